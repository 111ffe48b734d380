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
#include "runtime/StrUtils.h"

namespace {
int Scale(int Value, int Num, int Den) { return Den == 0 ? Value : MulDiv(Value, Num, Den); }

QRect Normalized(int L, int T, int R, int B) {
  if (R < L) std::swap(L, R);
  if (B < T) std::swap(T, B);
  return QRect(L, T, R - L, B - T);
}
}  // namespace

TQtSurface::TQtSurface(QPainter& Painter, TQtGraphicsSystem& Graphics, const QRegion& Bounds, int DpiX,
                       int DpiY)
    : FPainter(Painter), FGraphics(Graphics) {
  FPainter.save();
  FBase = FPainter.worldTransform();
  QPaintDevice* Device = FPainter.device();
  FDpiX = DpiX > 0 ? DpiX : (Device != nullptr ? Device->logicalDpiX() : 96);
  FDpiY = DpiY > 0 ? DpiY : (Device != nullptr ? Device->logicalDpiY() : 96);
  if (!Bounds.isEmpty()) {
    FBounds = Bounds;
  } else if (Device != nullptr) {
    FBounds = QRegion(
        FPainter.combinedTransform().inverted().mapRect(QRect(0, 0, Device->width(), Device->height())));
  }
  // Pixel rules are the original platform's: no smoothing of lines and fills.
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  FPainter.setClipping(false);
  FState.Font = FGraphics.FontData(0);
}

TQtSurface::~TQtSurface() { FPainter.restore(); }

// ---- state ----------------------------------------------------------------------------------------

int TQtSurface::SaveState() {
  FSaved.push_back(FState);
  return static_cast<int>(FSaved.size());
}

void TQtSurface::RestoreState(int SavedState) {
  // Negative numbers count back from the latest save, as the original platform's do.
  int Target = SavedState < 0 ? static_cast<int>(FSaved.size()) + SavedState + 1 : SavedState;
  if (Target < 1 || Target > static_cast<int>(FSaved.size())) return;
  FState = FSaved[static_cast<size_t>(Target - 1)];
  FSaved.resize(static_cast<size_t>(Target - 1));
  ApplyClip();
}

TFontHandle TQtSurface::SelectFont(TFontHandle Font) {
  TFontHandle Old = FState.FontHandle;
  FState.FontHandle = Font;
  FState.Font = FGraphics.FontData(Font);
  return Old;
}

TTextMetrics TQtSurface::TextMetrics() { return FState.Font->Metrics(); }

bool TQtSurface::CharAbcWidths(uint32_t Code, TAbcWidths& Widths) {
  Widths = FState.Font->AbcWidths(Code);
  return true;
}

TSize TQtSurface::TextExtent(std::u32string_view Text) {
  int W = 0;
  for (char32_t C : Text) W += FState.Font->Advance(C) + FState.CharExtra;
  return TSize{W, FState.Font->Metrics().Height};
}

unsigned TQtSurface::SetTextAlign(unsigned Align) {
  unsigned Old = FState.TextAlign;
  FState.TextAlign = Align;
  return Old;
}

void TQtSurface::SetPen(TColor Rgb, int Width, TPenStyle Style) {
  FState.PenColor = Rgb;
  FState.PenWidth = Width;
  FState.PenStyle = Style;
}

void TQtSurface::SetBrush(TColor Rgb, TBrushStyle Style) {
  FState.BrushColor = Rgb;
  FState.BrushStyle = Style;
}

// ---- coordinates and clipping ---------------------------------------------------------------------

QTransform TQtSurface::MappingTransform() const {
  const TMapping& M = FState.Mapping;
  if (!M.Anisotropic || M.WindowExt.CX == 0 || M.WindowExt.CY == 0) return QTransform();
  double Sx = double(M.ViewportExt.CX) / M.WindowExt.CX;
  double Sy = double(M.ViewportExt.CY) / M.WindowExt.CY;
  return QTransform(Sx, 0, 0, Sy, M.ViewportOrg.X - M.WindowOrg.X * Sx, M.ViewportOrg.Y - M.WindowOrg.Y * Sy);
}

QPoint TQtSurface::ToDevice(TPoint P) const {
  const TMapping& M = FState.Mapping;
  if (!M.Anisotropic) return QPoint(P.X, P.Y);
  return QPoint(Scale(P.X - M.WindowOrg.X, M.ViewportExt.CX, M.WindowExt.CX) + M.ViewportOrg.X,
                Scale(P.Y - M.WindowOrg.Y, M.ViewportExt.CY, M.WindowExt.CY) + M.ViewportOrg.Y);
}

QRect TQtSurface::ToDevice(const TRect& R) const {
  QPoint A = ToDevice(TPoint{R.Left, R.Top});
  QPoint B = ToDevice(TPoint{R.Right, R.Bottom});
  return Normalized(A.x(), A.y(), B.x(), B.y());
}

TRect TQtSurface::ToLogical(const QRect& D) const {
  const TMapping& M = FState.Mapping;
  if (!M.Anisotropic) return TRect{D.left(), D.top(), D.left() + D.width(), D.top() + D.height()};
  auto X = [&](int V) {
    return Scale(V - M.ViewportOrg.X, M.WindowExt.CX, M.ViewportExt.CX) + M.WindowOrg.X;
  };
  auto Y = [&](int V) {
    return Scale(V - M.ViewportOrg.Y, M.WindowExt.CY, M.ViewportExt.CY) + M.WindowOrg.Y;
  };
  QRect N = Normalized(X(D.left()), Y(D.top()), X(D.left() + D.width()), Y(D.top() + D.height()));
  return TRect{N.left(), N.top(), N.left() + N.width(), N.top() + N.height()};
}

QRegion TQtSurface::ClipRegion() const { return FState.Clip ? *FState.Clip : FBounds; }

void TQtSurface::UseDevice() { FPainter.setWorldTransform(FBase); }

void TQtSurface::UseLogical() { FPainter.setWorldTransform(MappingTransform() * FBase); }

void TQtSurface::ApplyClip() {
  // The clip lives in device pixels, as the original platform keeps it: set with the mapping off,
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
  QRect B = ClipRegion().boundingRect();
  if (B.isEmpty()) return TRect{};
  return ToLogical(B);
}

void TQtSurface::IntersectClipRect(const TRect& R) {
  FState.Clip = ClipRegion().intersected(ToDevice(R));
  ApplyClip();
}

void TQtSurface::ExcludeClipRect(const TRect& R) {
  FState.Clip = ClipRegion().subtracted(ToDevice(R));
  ApplyClip();
}

void TQtSurface::SetMapping(const TMapping& Mapping) { FState.Mapping = Mapping; }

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
  TQtFontData& Font = *FState.Font;
  const TTextMetrics& M = Font.Metrics();
  if ((Options & ETO_OPAQUE) && R != nullptr) FillDevice(ToDevice(*R), FState.BkColor);
  if (Text.empty()) return;

  std::vector<int> Steps(Text.size());
  int Total = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    Steps[I] = Advances != nullptr ? Advances[I] : Font.Advance(Text[I]) + FState.CharExtra;
    Total += Steps[I];
  }
  // Top alignment puts the baseline the plain face's ascent below Y, so that bold and italic
  // tokens of a row stand on the same baseline as plain ones.
  const int Baseline = (FState.TextAlign & TA_BASELINE) == TA_BASELINE ? Y : Y + Font.RowAscent();
  const int Top = Baseline - M.Ascent;

  const bool Clipped = (Options & ETO_CLIPPED) && R != nullptr;
  if (Clipped) {
    UseDevice();
    QRegion Inside = ClipRegion().intersected(ToDevice(*R));
    if (Inside.isEmpty()) return;
    FPainter.setClipRegion(Inside);
  }
  if (FState.BkMode == bkOpaque)
    FillDevice(ToDevice(TRect{X, Top, X + Total, Top + M.Height}), FState.BkColor);

  // One glyph per character at the position the cells give; a character the face lacks stays its
  // .notdef glyph, never another font's glyph, so the grid cannot shift.
  const QRawFont& Raw = Font.RawFont();
  QList<quint32> Glyphs(static_cast<qsizetype>(Text.size()));
  QList<QPointF> Positions(static_cast<qsizetype>(Text.size()));
  int Pen = X;
  for (size_t I = 0; I < Text.size(); ++I) {
    Glyphs[static_cast<qsizetype>(I)] = Font.Glyph(Text[I]);
    Positions[static_cast<qsizetype>(I)] = QPointF(Pen, Baseline);
    Pen += Steps[I];
  }
  QGlyphRun Run;
  Run.setRawFont(Raw);
  Run.setGlyphIndexes(Glyphs);
  Run.setPositions(Positions);
  UseLogical();
  FPainter.setPen(ToQColor(FGraphics, FState.TextColor));
  FPainter.drawGlyphRun(QPointF(0, 0), Run);

  // Decorations span the cells, not the glyphs.
  const TLogFont& L = Font.LogFont();
  const int Line = Font.LineWidth();
  if (L.Underline) {
    int UTop = std::min(Baseline + Font.UnderlinePos() - Line / 2, Baseline + M.Descent - Line);
    FillDevice(ToDevice(TRect{X, UTop, X + Total, UTop + Line}), FState.TextColor);
  }
  if (L.StrikeOut) {
    int STop = Baseline - Font.StrikeOutPos() - Line / 2;
    FillDevice(ToDevice(TRect{X, STop, X + Total, STop + Line}), FState.TextColor);
  }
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
  QPoint W = ToDevice(TPoint{FState.PenWidth, FState.PenWidth}) - ToDevice(TPoint{0, 0});
  int Tx = std::clamp(std::abs(W.x()), 1, std::max(1, D.width() / 2));
  int Ty = std::clamp(std::abs(W.y()), 1, std::max(1, D.height() / 2));
  if (FState.PenWidth <= 1) Tx = Ty = 1;
  if (FState.BrushStyle == bsSolid) FillDevice(D.adjusted(Tx, Ty, -Tx, -Ty), FState.BrushColor);
  FillDevice(QRect(D.left(), D.top(), D.width(), Ty), FState.PenColor);
  FillDevice(QRect(D.left(), D.bottom() + 1 - Ty, D.width(), Ty), FState.PenColor);
  FillDevice(QRect(D.left(), D.top() + Ty, Tx, D.height() - 2 * Ty), FState.PenColor);
  FillDevice(QRect(D.right() + 1 - Tx, D.top() + Ty, Tx, D.height() - 2 * Ty), FState.PenColor);
}

void TQtSurface::ThinLine(TPoint From, TPoint To) {
  // A one-pixel line in device pixels, from the first point up to but not including the last.
  QPoint A = ToDevice(From);
  QPoint B = ToDevice(To);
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
  if (FState.PenWidth <= 1) {
    ThinLine(From, To);
    return;
  }
  UseLogical();
  FPainter.setPen(QPen(ToQColor(FGraphics, FState.PenColor), FState.PenWidth, Qt::SolidLine, Qt::RoundCap,
                       Qt::RoundJoin));
  FPainter.drawLine(QPoint(From.X, From.Y), QPoint(To.X, To.Y));
}

void TQtSurface::LineTo(int X, int Y) {
  PenLine(FState.Pos, TPoint{X, Y});
  FState.Pos = TPoint{X, Y};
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
