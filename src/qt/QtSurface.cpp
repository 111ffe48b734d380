#include "qt/QtSurface.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygon>
#include <QRawFont>
#include <algorithm>
#include <cstdlib>

#include "qt/QtGraphicsSystem.h"

namespace {
// The resolution asked for, else the device's.
int DeviceDpi(const QPainter& Painter, int Dpi, bool Horizontal) {
  const QPaintDevice* Device = Painter.device();
  if (Dpi > 0 || Device == nullptr) return Dpi > 0 ? Dpi : 96;
  return Horizontal ? Device->logicalDpiX() : Device->logicalDpiY();
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
}  // namespace

TQtSurface::TQtSurface(QPainter& Painter, TQtGraphicsSystem& Graphics, const QRegion& Bounds, int DpiX,
                       int DpiY)
    : TStatefulSurface(DeviceDpi(Painter, DpiX, true), DeviceDpi(Painter, DpiY, false)),
      FPainter(Painter),
      FGraphics(Graphics) {
  FPainter.save();
  FBase = FPainter.worldTransform();
  QPaintDevice* Device = FPainter.device();
  if (!Bounds.isEmpty()) {
    FBounds = Bounds;
  } else if (Device != nullptr) {
    FBounds = QRegion(
        FPainter.combinedTransform().inverted().mapRect(QRect(0, 0, Device->width(), Device->height())));
  }
  // Pixel rules are Windows': no smoothing of lines and fills.
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  FPainter.setClipping(false);
  FState.FontData = FGraphics.FontData(0);
}

TQtSurface::~TQtSurface() { FPainter.restore(); }

// ---- state ----------------------------------------------------------------------------------------

void TQtSurface::RestoreState(int SavedState) {
  if (RestoreSaved(SavedState)) ApplyClip();
}

TFontHandle TQtSurface::SelectFont(TFontHandle Font) {
  FState.FontData = FGraphics.FontData(Font);
  return TStatefulSurface::SelectFont(Font);
}

TTextMetrics TQtSurface::TextMetrics() { return FState.FontData->Metrics(); }

bool TQtSurface::CharAbcWidths(uint32_t Code, TAbcWidths& Widths) {
  Widths = FState.FontData->AbcWidths(Code);
  return true;
}

TSize TQtSurface::TextExtent(std::u32string_view Text) {
  int W = 0;
  for (char32_t C : Text) W += FState.FontData->Advance(C) + FState.CharExtra;
  return TSize{W, FState.FontData->Metrics().Height};
}

// ---- coordinates and clipping ---------------------------------------------------------------------

// Everything is mapped by the state's mapping and drawn in device pixels, so each point lands
// where the mapping's rounding puts it; only glyph shapes are scaled by the painter.
QRect TQtSurface::ToDevice(const TRect& R) const { return ToQRect(FState.Mapping.ToDevice(R)); }

QRegion TQtSurface::ClipRegion() const { return FState.Clip ? *FState.Clip : FBounds; }

void TQtSurface::UseDevice() { FPainter.setWorldTransform(FBase); }

void TQtSurface::ApplyClip() {
  // The clip lives in device pixels, as Windows keeps it: set with the mapping off,
  // it stays put when the mapping changes later.
  UseDevice();
  if (!FState.Clip) {
    FPainter.setClipping(false);
  } else if (FState.Clip->isEmpty()) {
    // An empty region would read as "no clip"; a rectangle outside everything clips all.
    FPainter.setClipRect(QRect(-2, -2, 1, 1));
  } else {
    FPainter.setClipRegion(*FState.Clip);
  }
}

TRect TQtSurface::ClipBox() {
  const QRect B = ClipRegion().boundingRect();
  if (B.isEmpty()) return TRect{};
  return FState.Mapping.ToLogical(TRect{B.left(), B.top(), B.left() + B.width(), B.top() + B.height()});
}

void TQtSurface::IntersectClipRect(const TRect& R) {
  FState.Clip = ClipRegion().intersected(ToDevice(R));
  ApplyClip();
}

void TQtSurface::ExcludeClipRect(const TRect& R) {
  FState.Clip = ClipRegion().subtracted(ToDevice(R));
  ApplyClip();
}

// ---- drawing --------------------------------------------------------------------------------------

namespace {
QColor ToQColor(TQtGraphicsSystem& G, TColor C) {
  TColor Rgb = G.ColorToRGB(C);
  return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}
}  // namespace

void TQtSurface::FillDevice(const QRect& R, TColor Rgb) {
  if (R.isEmpty()) return;
  UseDevice();
  FPainter.fillRect(R, ToQColor(FGraphics, Rgb));
}

void TQtSurface::ExtTextOut(int X, int Y, unsigned Options, const TRect* R, std::u32string_view Text,
                            const int* Advances) {
  TQtFontData& Font = *FState.FontData;
  const TTextMetrics& M = Font.Metrics();
  const TDeviceMapping& Map = FState.Mapping;
  if ((Options & ETO_OPAQUE) && R != nullptr) FillDevice(ToDevice(*R), FState.BkColor);
  if (Text.empty()) return;

  std::vector<int> Steps(Text.size());
  int Total = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    Steps[I] = Advances != nullptr ? Advances[I] : Font.Advance(Text[I]) + FState.CharExtra;
    Total += Steps[I];
  }
  // Top alignment puts the baseline the plain face's ascent below Y, so that bold and italic
  // tokens of a row stand on the same baseline as plain ones. Below means down on the device,
  // whichever way logical y grows: text hangs from its reference point in every mapping.
  const int Down = Map.YDirection();
  const int Baseline = (FState.TextAlign & TA_BASELINE) == TA_BASELINE ? Y : Y + Down * Font.RowAscent();
  // A band across the whole text, Offset below the baseline and Height high.
  auto Band = [&](int Offset, int Height) {
    const int Top = Baseline + Down * Offset;
    return ToDevice(TRect{X, Top, X + Total, Top + Down * Height});
  };

  const bool Clipped = (Options & ETO_CLIPPED) && R != nullptr;
  if (Clipped) {
    UseDevice();
    QRegion Inside = ClipRegion().intersected(ToDevice(*R));
    if (Inside.isEmpty()) return;
    FPainter.setClipRegion(Inside);
  }
  if (FState.BkMode == bkOpaque) FillDevice(Band(-M.Ascent, M.Height), FState.BkColor);

  // One glyph per character at the device point the cells give; a character the face lacks stays
  // its .notdef glyph, never another font's glyph, so the grid cannot shift. The painter only
  // scales the glyphs' shapes (never mirrors them); the positions are mapped points divided by
  // that scale.
  const double ScaleX = std::abs(double(Map.ViewportExt().CX) / Map.WindowExt().CX);
  const double ScaleY = std::abs(double(Map.ViewportExt().CY) / Map.WindowExt().CY);
  QList<quint32> Glyphs(static_cast<qsizetype>(Text.size()));
  QList<QPointF> Positions(static_cast<qsizetype>(Text.size()));
  int Pen = X;
  for (size_t I = 0; I < Text.size(); ++I) {
    const TPoint P = Map.ToDevice(TPoint{Pen, Baseline});
    Glyphs[static_cast<qsizetype>(I)] = Font.Glyph(Text[I]);
    Positions[static_cast<qsizetype>(I)] = QPointF(P.X / ScaleX, P.Y / ScaleY);
    Pen += Steps[I];
  }
  QGlyphRun Run;
  Run.setRawFont(Font.RawFont());
  Run.setGlyphIndexes(Glyphs);
  Run.setPositions(Positions);
  FPainter.setWorldTransform(QTransform::fromScale(ScaleX, ScaleY) * FBase);
  FPainter.setPen(ToQColor(FGraphics, FState.TextColor));
  FPainter.drawGlyphRun(QPointF(0, 0), Run);

  // Decorations span the cells, not the glyphs.
  const TLogFont& L = Font.LogFont();
  const int Line = Font.LineWidth();
  if (L.Underline)
    FillDevice(Band(std::min(Font.UnderlinePos() - Line / 2, M.Descent - Line), Line), FState.TextColor);
  if (L.StrikeOut) FillDevice(Band(-Font.StrikeOutPos() - Line / 2, Line), FState.TextColor);
  if (Clipped) ApplyClip();
}

void TQtSurface::FillRect(const TRect& R) {
  if (FState.BrushStyle == bsSolid) FillDevice(ToDevice(R), FState.BrushColor);
}

void TQtSurface::Rectangle(const TRect& R) {
  QRect D = ToDevice(R);
  if (D.isEmpty()) return;
  if (FState.PenStyle == psClear) {
    if (FState.BrushStyle == bsSolid) FillDevice(D, FState.BrushColor);
    return;
  }
  // The outline lies inside the rectangle: Right and Bottom are outside it, as everywhere.
  const TSize W = FState.Mapping.SizeToDevice(TSize{FState.PenWidth, FState.PenWidth});
  int Tx = std::clamp(std::abs(W.CX), 1, std::max(1, D.width() / 2));
  int Ty = std::clamp(std::abs(W.CY), 1, std::max(1, D.height() / 2));
  if (FState.PenWidth <= 1) Tx = Ty = 1;
  if (FState.BrushStyle == bsSolid) FillDevice(D.adjusted(Tx, Ty, -Tx, -Ty), FState.BrushColor);
  FillDevice(QRect(D.left(), D.top(), D.width(), Ty), FState.PenColor);
  FillDevice(QRect(D.left(), D.bottom() + 1 - Ty, D.width(), Ty), FState.PenColor);
  FillDevice(QRect(D.left(), D.top() + Ty, Tx, D.height() - 2 * Ty), FState.PenColor);
  FillDevice(QRect(D.right() + 1 - Tx, D.top() + Ty, Tx, D.height() - 2 * Ty), FState.PenColor);
}

void TQtSurface::ThinLine(TPoint From, TPoint To) {
  // A one-pixel line in device pixels, from the first point up to but not including the last.
  const TPoint DA = FState.Mapping.ToDevice(From);
  const TPoint DB = FState.Mapping.ToDevice(To);
  const QPoint A(DA.X, DA.Y);
  const QPoint B(DB.X, DB.Y);
  if (A == B) return;
  if (A.y() == B.y()) {
    int L = A.x() < B.x() ? A.x() : B.x() + 1;
    FillDevice(QRect(L, A.y(), std::abs(B.x() - A.x()), 1), FState.PenColor);
    return;
  }
  if (A.x() == B.x()) {
    int T = A.y() < B.y() ? A.y() : B.y() + 1;
    FillDevice(QRect(A.x(), T, 1, std::abs(B.y() - A.y())), FState.PenColor);
    return;
  }
  QPolygon Points;
  int Dx = std::abs(B.x() - A.x()), Sx = A.x() < B.x() ? 1 : -1;
  int Dy = -std::abs(B.y() - A.y()), Sy = A.y() < B.y() ? 1 : -1;
  int Err = Dx + Dy;
  int X = A.x(), Y = A.y();
  while (X != B.x() || Y != B.y()) {
    Points << QPoint(X, Y);
    int E2 = 2 * Err;
    if (E2 >= Dy) {
      Err += Dy;
      X += Sx;
    }
    if (E2 <= Dx) {
      Err += Dx;
      Y += Sy;
    }
  }
  UseDevice();
  FPainter.setPen(QPen(ToQColor(FGraphics, FState.PenColor), 0));
  FPainter.drawPoints(Points);
}

void TQtSurface::PenLine(TPoint From, TPoint To) {
  if (FState.PenStyle == psClear) return;
  // A pen's width is logical, like its ends; one that comes out a pixel or less draws as a thin line.
  const int Width = std::abs(FState.Mapping.SizeToDevice(TSize{FState.PenWidth, 0}).CX);
  if (FState.PenWidth <= 1 || Width <= 1) {
    ThinLine(From, To);
    return;
  }
  const TPoint A = FState.Mapping.ToDevice(From);
  const TPoint B = FState.Mapping.ToDevice(To);
  UseDevice();
  FPainter.setPen(
      QPen(ToQColor(FGraphics, FState.PenColor), Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  FPainter.drawLine(QPoint(A.X, A.Y), QPoint(B.X, B.Y));
}

void TQtSurface::LineTo(int X, int Y) {
  PenLine(FState.CurrentPos, TPoint{X, Y});
  FState.CurrentPos = TPoint{X, Y};
}

void TQtSurface::Polyline(const TPoint* Points, int Count) {
  for (int I = 1; I < Count; ++I) PenLine(Points[I - 1], Points[I]);
}

void TQtSurface::DrawFocusRect(const TRect& R) {
  QRect D = ToDevice(R);
  if (D.isEmpty()) return;
  // Every other pixel of the border, inverted, so drawing it twice takes it away again.
  QPolygon Points;
  auto Add = [&](int X, int Y) {
    if (((X + Y) & 1) == 0) Points << QPoint(X, Y);
  };
  for (int X = D.left(); X <= D.right(); ++X) {
    Add(X, D.top());
    if (D.height() > 1) Add(X, D.bottom());
  }
  for (int Y = D.top() + 1; Y < D.bottom(); ++Y) {
    Add(D.left(), Y);
    if (D.width() > 1) Add(D.right(), Y);
  }
  UseDevice();
  QPaintEngine* Engine = FPainter.paintEngine();
  bool CanInvert = Engine != nullptr && Engine->hasFeature(QPaintEngine::RasterOpModes);
  if (CanInvert) {
    FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    FPainter.setPen(QPen(Qt::white, 0));
  } else {
    FPainter.setPen(QPen(Qt::black, 0));
  }
  FPainter.drawPoints(Points);
  if (CanInvert) FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtSurface::DrawImage(const TPixelImage& Image, const TRect& Source, const TRect& Dest) {
  if (Image.Width <= 0 || Image.Height <= 0 ||
      Image.Pixels.size() < static_cast<size_t>(Image.Width) * static_cast<size_t>(Image.Height))
    return;
  // The pixels are 0xAARRGGBB words, which is this format's layout in memory; no copy needed.
  QImage Img(reinterpret_cast<const uchar*>(Image.Pixels.data()), Image.Width, Image.Height, Image.Width * 4,
             QImage::Format_ARGB32);
  UseDevice();
  FPainter.drawImage(ToDevice(Dest), Img, QRect(Source.Left, Source.Top, Source.Width(), Source.Height()));
}
