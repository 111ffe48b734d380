#pragma once
// A device context over a QPainter: a window paint, an image or a printer page. It keeps the state
// the core expects of a device context (selected font, colours, background mode, alignment, pen,
// brush, current position, clip and mapping, saved as a stack) and draws with Windows' pixel
// rules: text in exact cells with one baseline, end-exclusive lines and rectangles, clipping and
// mapping in device pixels.

#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <optional>

#include "platform/SurfaceState.h"

class TQtGraphicsSystem;
class TQtFontData;

// What a Qt surface keeps beyond the common state: the selected font's glyph data and the clip.
struct TQtSurfaceState : TSurfaceState {
  std::shared_ptr<TQtFontData> FontData;
  std::optional<QRegion> Clip;  // device pixels; none: the bounds
};

class TQtSurface : public TStatefulSurface<TQtSurfaceState> {
 public:
  // Painter must be active. Bounds is what may be painted, in the painter's coordinates: the
  // paint event's region for a window, the whole device when empty. Dpi 0 takes the device's.
  TQtSurface(QPainter& Painter, TQtGraphicsSystem& Graphics, const QRegion& Bounds = {}, int DpiX = 0,
             int DpiY = 0);
  ~TQtSurface() override;

  void RestoreState(int SavedState) override;
  TFontHandle SelectFont(TFontHandle Font) override;
  TTextMetrics TextMetrics() override;
  bool CharAbcWidths(uint32_t Code, TAbcWidths& Widths) override;
  TSize TextExtent(std::u32string_view Text) override;
  void ExtTextOut(int X, int Y, unsigned Options, const TRect* R, std::u32string_view Text,
                  const int* Advances) override;
  void FillRect(const TRect& R) override;
  void Rectangle(const TRect& R) override;
  void LineTo(int X, int Y) override;
  void Polyline(const TPoint* Points, int Count) override;
  void DrawFocusRect(const TRect& R) override;
  void DrawImage(const TPixelImage& Image, const TRect& Source, const TRect& Dest) override;
  TRect ClipBox() override;
  void IntersectClipRect(const TRect& R) override;
  void ExcludeClipRect(const TRect& R) override;

 private:
  QRect ToDevice(const TRect& R) const;
  QRegion ClipRegion() const;
  void ApplyClip();
  void UseDevice();
  void FillDevice(const QRect& R, TColor Rgb);
  void ThinLine(TPoint From, TPoint To);
  void PenLine(TPoint From, TPoint To);

  QPainter& FPainter;
  TQtGraphicsSystem& FGraphics;
  QTransform FBase;
  QRegion FBounds;
};
