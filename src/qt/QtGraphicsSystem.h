#pragma once
// Fonts and the screen for the core, made with Qt. A font handle stands for a QFont built from a
// logical font; its metrics are measured once, on one reference device, so that a font measures the
// same on the screen, in an image and on the printer (the preview must show what the printer gets).

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/Graphics.h"

// One font object: the QFont, its glyph source for cell-exact runs, and its metrics as Windows
// reports them.
class TQtFontData {
 public:
  explicit TQtFontData(const TLogFont& LogFont);

  const TLogFont& LogFont() const { return FLogFont; }
  const QFont& Font() const { return FFont; }
  const QRawFont& RawFont();
  const TTextMetrics& Metrics() const { return FMetrics; }
  // The whole-pixel advance of one character, as text output steps it.
  int Advance(char32_t Code);
  TAbcWidths AbcWidths(char32_t Code);
  // The face's own glyph for a character; 0 (.notdef) when it has none.
  quint32 Glyph(char32_t Code);
  // Where top-aligned text puts its baseline below the top: the ascent of the plain variant of the
  // face, so bold, italic and plain runs of one row share one baseline.
  int RowAscent() const { return FRowAscent; }
  int UnderlinePos() const { return FUnderlinePos; }
  int StrikeOutPos() const { return FStrikeOutPos; }
  int LineWidth() const { return FLineWidth; }

 private:
  TLogFont FLogFont;
  QFont FFont;
  QFontMetrics FFm;
  QRawFont FRaw;
  bool FRawMade = false;
  TTextMetrics FMetrics;
  std::array<int, 256> FAdvances;  // -1: not measured yet
  std::array<quint32, 256> FGlyphs;
  std::array<bool, 256> FGlyphKnown;
  int FRowAscent = 0;
  int FUnderlinePos = 0;
  int FStrikeOutPos = 0;
  int FLineWidth = 1;
};

class TQtGraphicsSystem : public TGraphicsSystem {
 public:
  TQtGraphicsSystem();
  ~TQtGraphicsSystem() override;

  TFontHandle CreateFont(const TLogFont& Font) override;
  void DeleteFont(TFontHandle Font) override;
  TLogFont LogFontOfHandle(TFontHandle Font) const override;
  bool FontIsDbcs(TFontHandle Font) override;
  TSurface* AcquireScreenSurface() override;
  void ReleaseScreenSurface(TSurface* Surface) override;
  int ScreenDpiX() const override;
  int ScreenDpiY() const override;

  // The font behind a handle; the stock font for 0 or a deleted handle. Shared, so a surface that
  // still has a font selected keeps it alive after DeleteFont.
  std::shared_ptr<TQtFontData> FontData(TFontHandle Font) const;
  // Font objects made and not yet deleted.
  int LiveFontCount() const { return static_cast<int>(FFonts.size()); }

 private:
  struct TScreenSurface;
  std::map<TFontHandle, std::shared_ptr<TQtFontData>> FFonts;
  TFontHandle FNextHandle = 1;
  std::shared_ptr<TQtFontData> FStockFont;
  std::vector<std::unique_ptr<TScreenSurface>> FScreenSurfaces;
};

// The graphics system InstallQtPlatform() made; asserts when there is none.
TQtGraphicsSystem& QtGraphics();
