#pragma once
// A device context over a QPainter: a window paint, an image or a printer page. It keeps the state
// the core expects of a device context (selected font, colours, background mode, alignment, pen,
// brush, current position, clip and mapping, saved as a stack) and draws with the original
// platform's pixel rules: text in exact cells with one baseline, end-exclusive lines and
// rectangles, clipping and mapping in device pixels.

#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Graphics.h"

class TQtGraphicsSystem;
class TQtFontData;

class TQtSurface : public TSurface {
 public:
  // Painter must be active. Bounds is what may be painted, in the painter's coordinates: the
  // paint event's region for a window, the whole device when empty. Dpi 0 takes the device's.
  TQtSurface(QPainter& Painter, TQtGraphicsSystem& Graphics, const QRegion& Bounds = {}, int DpiX = 0,
             int DpiY = 0);
  ~TQtSurface() override;

  int DpiX() const override { return FDpiX; }
  int DpiY() const override { return FDpiY; }
  int SaveState() override;
  void RestoreState(int SavedState) override;
  TFontHandle SelectFont(TFontHandle Font) override;
  TTextMetrics TextMetrics() override;
  bool CharAbcWidths(uint32_t Code, TAbcWidths& Widths) override;
  TSize TextExtent(std::u32string_view Text) override;
  void SetTextColor(TColor Rgb) override { FState.TextColor = Rgb; }
  void SetBkColor(TColor Rgb) override { FState.BkColor = Rgb; }
  void SetBkMode(TBkMode Mode) override { FState.BkMode = Mode; }
  unsigned SetTextAlign(unsigned Align) override;
  void SetCharExtra(int Extra) override { FState.CharExtra = Extra; }
  void ExtTextOut(int X, int Y, unsigned Options, const TRect* R, std::u32string_view Text,
                  const int* Advances) override;
  void SetPen(TColor Rgb, int Width, TPenStyle Style) override;
  void SetBrush(TColor Rgb, TBrushStyle Style) override;
  void FillRect(const TRect& R) override;
  void Rectangle(const TRect& R) override;
  void MoveTo(int X, int Y) override { FState.Pos = TPoint{X, Y}; }
  void LineTo(int X, int Y) override;
  void Polyline(const TPoint* Points, int Count) override;
  void DrawFocusRect(const TRect& R) override;
  void DrawImage(const TPixelImage& Image, const TRect& Source, const TRect& Dest) override;
  TRect ClipBox() override;
  void IntersectClipRect(const TRect& R) override;
  void ExcludeClipRect(const TRect& R) override;
  void SetMapping(const TMapping& Mapping) override;

 private:
  struct TState {
    TFontHandle FontHandle = 0;
    std::shared_ptr<TQtFontData> Font;
    TColor TextColor = 0;
    TColor BkColor = 0xFFFFFF;
    TBkMode BkMode = bkOpaque;
    unsigned TextAlign = TA_TOP;
    int CharExtra = 0;
    TColor PenColor = 0;
    int PenWidth = 1;
    TPenStyle PenStyle = psSolid;
    TColor BrushColor = 0xFFFFFF;
    TBrushStyle BrushStyle = bsSolid;
    TPoint Pos;
    std::optional<QRegion> Clip;  // device pixels; none: the bounds
    TMapping Mapping;
  };

  QTransform MappingTransform() const;
  QPoint ToDevice(TPoint P) const;
  QRect ToDevice(const TRect& R) const;
  TRect ToLogical(const QRect& Device) const;
  QRegion ClipRegion() const;
  void ApplyClip();
  void UseDevice();
  void UseLogical();
  void FillDevice(const QRect& R, TColor Rgb);
  void ThinLine(TPoint From, TPoint To);
  void PenLine(TPoint From, TPoint To);

  QPainter& FPainter;
  TQtGraphicsSystem& FGraphics;
  QTransform FBase;
  QRegion FBounds;
  int FDpiX;
  int FDpiY;
  TState FState;
  std::vector<TState> FSaved;
};
