#pragma once
// Drawing as the core sees it: a device context (a window paint, a printer page, the screen), the
// process-wide graphics system that makes fonts and measures them, and TCanvas on top. The Qt
// layer implements TSurface and TGraphicsSystem; tests use a recording surface with fixed metrics.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SurfaceMapping.h"
#include "runtime/Colors.h"
#include "runtime/Font.h"
#include "runtime/StrUtils.h"
#include "runtime/Types.h"

// A logical font: the description a font object is made from, and the key two editors compare
// to share one. Equal descriptions make equal fonts.
struct TLogFont {
  int Height = 0;  // pixels; negative = character height
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = DEFAULT_CHARSET;
  uint8_t PitchAndFamily = 0;
  AnsiString FaceName;  // at most 31 bytes
  bool operator==(const TLogFont&) const = default;
};
// The logical font a TFont describes (weight 700 for bold).
TLogFont LogFontOf(const TFont& Font);

struct TTextMetrics {
  int Height = 0;
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
  int Overhang = 0;
  uint8_t PitchAndFamily = 0;
  uint8_t CharSet = 0;
};

struct TAbcWidths {
  int A = 0;
  int B = 0;
  int C = 0;
};

using TFontHandle = uint32_t;  // 0: none

// A bitmap: 32-bit ARGB pixels, row by row. Id names it in recordings.
struct TPixelImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t Id = 0;
};

enum TBkMode { bkTransparent, bkOpaque };
enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };

// Text alignment flags and ExtTextOut options, with the values the drawing code expects.
enum : unsigned { TA_TOP = 0, TA_BASELINE = 24 };
enum : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };

// A device context. Colours given to it are explicit RGB values (0x00BBGGRR): system colours are
// resolved by the caller (TGraphicsSystem::ColorToRGB).
class TSurface {
 public:
  virtual ~TSurface() = default;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // SaveDC / RestoreDC: RestoreState(n) goes back to the state saved as n.
  virtual int SaveState() = 0;
  virtual void RestoreState(int SavedState) = 0;
  // Returns the font selected before.
  virtual TFontHandle SelectFont(TFontHandle Font) = 0;
  virtual TTextMetrics TextMetrics() = 0;
  virtual bool CharAbcWidths(uint32_t Code, TAbcWidths& Widths) = 0;
  virtual TSize TextExtent(std::u32string_view Text) = 0;
  virtual void SetTextColor(TColor Rgb) = 0;
  virtual void SetBkColor(TColor Rgb) = 0;
  virtual void SetBkMode(TBkMode Mode) = 0;
  // Returns the alignment before.
  virtual unsigned SetTextAlign(unsigned Align) = 0;
  virtual void SetCharExtra(int Extra) = 0;
  // One code point per character; Advances (one per character, logical units) place every
  // character in its own cell whatever its glyph; nullptr uses the font's own advances. With
  // ETO_OPAQUE the rectangle is filled with the background colour first (also without text);
  // with ETO_CLIPPED the text is clipped to it.
  virtual void ExtTextOut(int X, int Y, unsigned Options, const TRect* R, std::u32string_view Text,
                          const int* Advances) = 0;
  virtual void SetPen(TColor Rgb, int Width, TPenStyle Style) = 0;
  virtual void SetBrush(TColor Rgb, TBrushStyle Style) = 0;
  virtual void FillRect(const TRect& R) = 0;   // the current brush
  virtual void Rectangle(const TRect& R) = 0;  // outline with the pen, filled with the brush
  virtual void MoveTo(int X, int Y) = 0;
  virtual void LineTo(int X, int Y) = 0;  // the end point is not drawn
  virtual void Polyline(const TPoint* Points, int Count) = 0;
  virtual void DrawFocusRect(const TRect& R) = 0;
  virtual void DrawImage(const TPixelImage& Image, const TRect& Source, const TRect& Dest) = 0;
  virtual TRect ClipBox() = 0;  // logical units
  virtual void IntersectClipRect(const TRect& R) = 0;
  virtual void ExcludeClipRect(const TRect& R) = 0;

  // Logical units to device pixels; part of the state SaveState keeps. A mapping is made for one
  // device's resolution: change the one Mapping() gives, or use the calls below.
  virtual const TDeviceMapping& Mapping() const = 0;
  virtual void SetMapping(const TDeviceMapping& Mapping) = 0;
  // The device context's mapping calls, each a change of Mapping() with TDeviceMapping's rules;
  // a call refused there leaves the surface untouched.
  TMapMode SetMapMode(TMapMode Mode);
  bool SetWindowExt(int CX, int CY);
  bool SetViewportExt(int CX, int CY);
  TPoint SetWindowOrg(int X, int Y);
  TPoint SetViewportOrg(int X, int Y);
  TPoint LPtoDP(TPoint Logical) const { return Mapping().ToDevice(Logical); }
  TRect LPtoDP(const TRect& Logical) const { return Mapping().ToDevice(Logical); }
  TPoint DPtoLP(TPoint Device) const { return Mapping().ToLogical(Device); }
  TRect DPtoLP(const TRect& Device) const { return Mapping().ToLogical(Device); }
};

class TGraphicsSystem {
 public:
  virtual ~TGraphicsSystem() = default;
  virtual TFontHandle CreateFont(const TLogFont& Font) = 0;
  virtual void DeleteFont(TFontHandle Font) = 0;
  virtual TLogFont LogFontOfHandle(TFontHandle Font) const = 0;
  virtual bool FontIsDbcs(TFontHandle Font) = 0;
  // A surface on the screen for measuring; nullptr when there is none. Give it back with
  // ReleaseScreenSurface.
  virtual TSurface* AcquireScreenSurface() = 0;
  virtual void ReleaseScreenSurface(TSurface* Surface) = 0;
  virtual int ScreenDpiX() const = 0;
  virtual int ScreenDpiY() const = 0;
  // System colours from one fixed classic table unless an implementation knows better.
  virtual TColor SystemColorRgb(int Index) const;
  TColor ColorToRGB(TColor Color) const;
};

// The process's graphics system: the application installs the Qt one, tests a fake.
TGraphicsSystem& GraphicsSystem();
TGraphicsSystem* SetGraphicsSystem(TGraphicsSystem* System);

class TPen {
 public:
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

class TBrush {
 public:
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// The canvas of a surface: keeps a font, pen and brush and realises them on the surface when it
// draws. A solid brush also makes text backgrounds opaque in the brush colour.
class TCanvas {
 public:
  TCanvas(TSurface& Surface, TGraphicsSystem& Graphics);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont& Font() { return FFont; }
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  // The surface with font, pen and brush realised.
  TSurface& Handle();
  TSurface& Surface() { return FSurface; }
  TGraphicsSystem& Graphics() { return FGraphics; }

  void TextOut(int X, int Y, std::string_view Ansi);
  int TextWidth(std::string_view Ansi);
  int TextHeight(std::string_view Ansi);
  TSize TextExtent(std::string_view Ansi);
  void FillRect(const TRect& R);
  void Rectangle(const TRect& R);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(const TPoint* Points, int Count);
  void CopyRect(const TRect& Dest, const TPixelImage& Image, const TRect& Source);
  void DrawFocusRect(const TRect& R);
  TRect ClipRect();

 private:
  void RealizeFont();
  TSurface& FSurface;
  TGraphicsSystem& FGraphics;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TFontHandle FFontHandle = 0;
  TLogFont FRealizedFont;
  // Fonts replaced during the canvas's life; a state saved on the surface may still hold one,
  // so they go only when the canvas does.
  std::vector<TFontHandle> FRetiredFonts;
};

class TCustomImageList {
 public:
  virtual ~TCustomImageList() = default;
  virtual int Count() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) = 0;
};
