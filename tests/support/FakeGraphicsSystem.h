#pragma once
// A graphics system with metrics anyone can work out by hand, so painting, printing and preview
// tests can state exact pixels.
//
// Fixed faces ("Courier New", "Courier", "Terminal", letter case ignored), for pixel height
// h = |Height|: every character advances (6h + 5) / 10, which is both the average and the maximum
// width; ascent h, descent h / 4, height h + h / 4, internal leading h / 4, external leading 0,
// overhang 0; ABC widths (0, advance, 0). 10 points at 96 dpi is h 13: a cell of 8 x 16; 10 points
// at 300 dpi is h 42: width 25, height 52.
// Any other face is proportional: "W" advances h, "i" and the blank h / 4, everything else h / 2;
// the average is h / 2 and the maximum h, so the fixed-pitch rule rejects it. Vertical metrics as
// for fixed faces.
// On a double-byte font (SetDbcs) a double-byte character is twice as wide as "M": a raw code
// 0x8140..0xFCFF (as the ABC widths are asked for) or a pair of the fake double-byte code page
// (U+F0100 and above). Half-width katakana stay single.
//
// Every value can be overridden per face, height and style (SetOverride), e.g. a bold face one
// pixel wider than the regular one.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Graphics.h"

class TRecordingSurface;

struct TMetricsOverride {
  std::optional<int> Width;   // every advance (and the average; the maximum too unless given)
  std::optional<int> Height;  // tmHeight; the descent follows unless given
  std::optional<int> Ascent;
  std::optional<int> Descent;
  std::optional<int> InternalLeading;
  std::optional<int> ExternalLeading;
  std::optional<int> MaxWidth;
  std::optional<int> Overhang;
};

class TFakeGraphicsSystem : public TGraphicsSystem {
 public:
  TFakeGraphicsSystem();
  ~TFakeGraphicsSystem() override;
  TFakeGraphicsSystem(const TFakeGraphicsSystem&) = delete;
  TFakeGraphicsSystem& operator=(const TFakeGraphicsSystem&) = delete;

  // ---- TGraphicsSystem
  // Handles count up from 1 and are never reused, so a stale handle stays recognisable.
  TFontHandle CreateFont(const TLogFont& Font) override;
  void DeleteFont(TFontHandle Font) override;
  // Also answers for deleted handles; 0 and unknown handles give the stock "System" font.
  TLogFont LogFontOfHandle(TFontHandle Font) const override;
  bool FontIsDbcs(TFontHandle Font) override;
  // A recording surface over the screen; nullptr after SetScreenAvailable(false).
  TSurface* AcquireScreenSurface() override;
  void ReleaseScreenSurface(TSurface* Surface) override;
  int ScreenDpiX() const override { return FScreenDpiX; }
  int ScreenDpiY() const override { return FScreenDpiY; }

  // ---- metrics of a logical font (what a surface reports for the selected font)
  static bool IsFixedFace(const std::string& FaceName);
  TTextMetrics Metrics(const TLogFont& Font) const;
  // The font's own advance of one character, without character extra.
  int Advance(const TLogFont& Font, char32_t Code) const;
  // False after SetAbcAvailable(false), as for fonts without ABC tables.
  bool AbcWidths(const TLogFont& Font, char32_t Code, TAbcWidths& Widths) const;
  static bool IsDoubleWidth(char32_t Code);

  // ---- configuration
  // Applies to fonts of Face (letter case ignored; "" = any face) and pixel height PixelHeight
  // (|Height|; 0 = any height) whose style holds every style in Styles (bold = weight >= 700).
  // Later overrides win over earlier ones field by field.
  void SetOverride(const std::string& Face, int PixelHeight, TFontStyles Styles,
                   const TMetricsOverride& Values);
  void ClearOverrides() { FOverrides.clear(); }
  void SetDbcs(bool Dbcs) { FDbcs = Dbcs; }
  void SetAbcAvailable(bool Available) { FAbcAvailable = Available; }
  void SetScreenDpi(int X, int Y);
  void SetScreenSize(TSize Size) { FScreenSize = Size; }
  TSize ScreenSize() const { return FScreenSize; }
  void SetScreenAvailable(bool Available) { FScreenAvailable = Available; }

  // ---- accounting
  int CreateCount() const { return FCreateCount; }
  int DeleteCount() const { return FDeleteCount; }
  const std::set<TFontHandle>& LiveFonts() const { return FLive; }
  bool IsLive(TFontHandle Font) const { return FLive.count(Font) != 0; }
  // The logical fonts of the live handles, in handle order.
  std::vector<TLogFont> LiveLogFonts() const;
  int ScreenSurfacesAcquired() const { return FScreenAcquired; }
  int ScreenSurfacesOutstanding() const { return static_cast<int>(FScreens.size()); }
  // The surface handed out last (also after release, until the next acquire); nullptr if none.
  TRecordingSurface* LastScreenSurface() const { return FLastScreen.get(); }
  // Misuse seen so far: deleting a dead or unknown handle, releasing a surface not acquired.
  const std::vector<std::string>& Problems() const { return FProblems; }

 private:
  struct TOverride {
    std::string Face;
    int PixelHeight;
    TFontStyles Styles;
    TMetricsOverride Values;
  };
  TMetricsOverride OverrideFor(const TLogFont& Font) const;

  std::map<TFontHandle, TLogFont> FFonts;  // every handle ever made
  std::set<TFontHandle> FLive;
  TFontHandle FNextHandle = 1;
  int FCreateCount = 0;
  int FDeleteCount = 0;
  std::vector<TOverride> FOverrides;
  bool FDbcs = false;
  bool FAbcAvailable = true;
  int FScreenDpiX = 96;
  int FScreenDpiY = 96;
  TSize FScreenSize{1024, 768};
  bool FScreenAvailable = true;
  int FScreenAcquired = 0;
  std::vector<std::shared_ptr<TRecordingSurface>> FScreens;
  std::shared_ptr<TRecordingSurface> FLastScreen;
  std::vector<std::string> FProblems;
};

// Installs a fake graphics system as the process's for the lifetime of this object, and puts the
// previous one back afterwards.
class TScopedFakeGraphics : public TFakeGraphicsSystem {
 public:
  TScopedFakeGraphics() : FPrevious(SetGraphicsSystem(this)) {}
  ~TScopedFakeGraphics() override { SetGraphicsSystem(FPrevious); }
  TScopedFakeGraphics(const TScopedFakeGraphics&) = delete;
  TScopedFakeGraphics& operator=(const TScopedFakeGraphics&) = delete;

 private:
  TGraphicsSystem* FPrevious;
};
