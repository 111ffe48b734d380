/*
 * Records each drawing call on a surface as an op that snapshots the whole state (pen, brush,
 * font, mapping, clip) together with its logical and device coordinates, then answers questions
 * about the recording. The clip is a list of device rectangles that stays unbounded until first
 * narrowed, and an op's effective clip is the surface bounds narrowed by it. From the ops,
 * CellView rebuilds a character grid with colours and styles, Coverage counts how often each pixel
 * is painted opaquely, and PaintedOnce checks single coverage and reach. Dump, Describe and
 * LogicalContent produce text for goldens, while unbalanced restores and text drawn in deleted
 * fonts are collected as problems.
 */
#include "RecordingSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "runtime/CodePage.h"

namespace {
// Half the extent of the rectangle that an unbounded region reports as its bounds and that Exclude
// starts from.
constexpr int kHuge = 1 << 29;
constexpr TRect kHugeRect{-kHuge, -kHuge, kHuge, kHuge};

// Rounds toward negative infinity, so cells left of or above the grid origin get negative indices:
// FloorDiv(-1, 8) is -1, where -1 / 8 is 0. B must be positive.
int FloorDiv(int A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

std::string Hex(TColor C) {
  char Buf[16];
  // A colour prints as $ followed by at least six uppercase hex digits.
  std::snprintf(Buf, sizeof Buf, "$%06X", static_cast<unsigned>(C));
  return Buf;
}

std::string Str(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

std::string Str(TPoint P) { return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")"; }

std::string PenText(const TRecordedState& S) {
  return "pen=" + Hex(S.PenColor) + "/" + std::to_string(S.PenWidth) +
         (S.PenStyle == psClear ? "/clear" : "/solid");
}

std::string BrushText(const TRecordedState& S) {
  return "brush=" + Hex(S.BrushColor) + (S.BrushStyle == bsClear ? "/clear" : "/solid");
}

TFontStyles StylesOf(const TLogFont& Font) {
  TFontStyles S;
  // A weight of 700 or more counts as bold.
  if (Font.Weight >= 700) S.Include(fsBold);
  if (Font.Italic) S.Include(fsItalic);
  if (Font.Underline) S.Include(fsUnderline);
  if (Font.StrikeOut) S.Include(fsStrikeOut);
  return S;
}

// The four bands a frame of the given width draws just inside R.
std::vector<TRect> Frame(const TRect& R, int Width) {
  if (R.IsEmpty()) return {};
  // W is clamped between 1 and the shorter side. A 10x6 rectangle at the origin with Width 2 gives
  // bands (0,0,10,2), (0,4,10,6), (0,2,2,4) and (8,2,10,4).
  const int W = std::max(1, std::min({Width, R.Width(), R.Height()}));
  std::vector<TRect> Bands{
      TRect{R.Left, R.Top, R.Right, R.Top + W},
      TRect{R.Left, R.Bottom - W, R.Right, R.Bottom},
      TRect{R.Left, R.Top + W, R.Left + W, R.Bottom - W},
      TRect{R.Right - W, R.Top + W, R.Right, R.Bottom - W},
  };
  // The side bands come out empty once the top and bottom bands meet.
  std::erase_if(Bands, [](const TRect& B) { return B.IsEmpty(); });
  return Bands;
}

// The pixels of a line from A to B, B excluded, as one-pixel rectangles.
void LinePixels(TPoint A, TPoint B, std::vector<TRect>& Out) {
  // Integer Bresenham stepping with DY kept negative, so one test per axis decides each step. From
  // (0,0) to (3,1) it emits (0,0), (1,0) and (2,1).
  int X = A.X, Y = A.Y;
  const int DX = std::abs(B.X - A.X), DY = -std::abs(B.Y - A.Y);
  const int SX = A.X < B.X ? 1 : -1, SY = A.Y < B.Y ? 1 : -1;
  int Err = DX + DY;
  // The loop stops on reaching B, so B is never drawn and A equal to B draws nothing.
  while (X != B.X || Y != B.Y) {
    Out.push_back(TRect{X, Y, X + 1, Y + 1});
    const int E2 = 2 * Err;
    if (E2 >= DY) {
      Err += DY;
      X += SX;
    }
    if (E2 <= DX) {
      Err += DX;
      Y += SY;
    }
  }
}
}  // namespace

// ---- clip region --------------------------------------------------------------------------------

TClipRegion::TClipRegion(const TRect& R) : FUnbounded(false) {
  // An empty rectangle gives a bounded region with no rectangles, which clips everything away.
  if (!R.IsEmpty()) FRects.push_back(R);
}

void TClipRegion::Intersect(const TRect& R) {
  // An unbounded region narrowed by R becomes exactly R.
  if (FUnbounded) {
    *this = TClipRegion(R);
    return;
  }
  std::vector<TRect> Out;
  for (const TRect& A : FRects) {
    TRect I = IntersectRect(A, R);
    if (!I.IsEmpty()) Out.push_back(I);
  }
  FRects = std::move(Out);
}

void TClipRegion::Intersect(const TClipRegion& Other) {
  // An unbounded Other changes nothing; otherwise the result is the non-empty pairwise
  // intersections of both lists.
  if (Other.FUnbounded) return;
  if (FUnbounded) {
    *this = Other;
    return;
  }
  std::vector<TRect> Out;
  for (const TRect& A : FRects) {
    for (const TRect& B : Other.FRects) {
      TRect I = IntersectRect(A, B);
      if (!I.IsEmpty()) Out.push_back(I);
    }
  }
  FRects = std::move(Out);
}

void TClipRegion::Exclude(const TRect& R) {
  if (R.IsEmpty()) return;
  // An unbounded region first becomes the huge rectangle, so the hole has something to be cut
  // from.
  if (FUnbounded) *this = TClipRegion(kHugeRect);
  std::vector<TRect> Out;
  for (const TRect& A : FRects) {
    const TRect I = IntersectRect(A, R);
    if (I.IsEmpty()) {
      Out.push_back(A);
      continue;
    }
    // Each overlapped rectangle splits around the hole into full-width bands above and below, plus
    // side pieces only as tall as the hole, so the pieces never overlap. Excluding (2,2,4,4) from
    // (0,0,6,6) leaves (0,0,6,2), (0,4,6,6), (0,2,2,4) and (4,2,6,4).
    const TRect Pieces[] = {
        {A.Left, A.Top, A.Right, I.Top},
        {A.Left, I.Bottom, A.Right, A.Bottom},
        {A.Left, I.Top, I.Left, I.Bottom},
        {I.Right, I.Top, A.Right, I.Bottom},
    };
    for (const TRect& P : Pieces) {
      if (!P.IsEmpty()) Out.push_back(P);
    }
  }
  FRects = std::move(Out);
}

bool TClipRegion::Contains(TPoint P) const {
  if (FUnbounded) return true;
  return std::any_of(FRects.begin(), FRects.end(), [&](const TRect& R) { return R.Contains(P); });
}

TRect TClipRegion::Bounds() const {
  // A bounded region reports the union of its rectangles, which is a default TRect when it has
  // none.
  if (FUnbounded) return kHugeRect;
  TRect B;
  for (const TRect& R : FRects) B = UnionRect(B, R);
  return B;
}

std::vector<TRect> TClipRegion::Clip(const TRect& R) const {
  // An empty R yields no pieces even for an unbounded region; otherwise there is one piece per
  // region rectangle that R meets.
  if (R.IsEmpty()) return {};
  if (FUnbounded) return {R};
  std::vector<TRect> Out;
  for (const TRect& A : FRects) {
    TRect I = IntersectRect(A, R);
    if (!I.IsEmpty()) Out.push_back(I);
  }
  return Out;
}

// ---- ops ----------------------------------------------------------------------------------------

std::string TSurfaceOp::Utf8Text() const { return UnicodeToUtf8(Text); }

std::vector<int> TSurfaceOp::DevCharEdges() const {
  // Edges holds one more entry than Text: the device x where each character starts, plus the end
  // of the last. Advances are summed in logical units and each edge is mapped on its own; a
  // missing advance counts as 0.
  std::vector<int> Edges;
  Edges.reserve(Text.size() + 1);
  int X = Pos.X;
  const int Top = TextTop();
  Edges.push_back(State.Mapping.ToDevice(TPoint{X, Top}).X);
  for (size_t I = 0; I < Text.size(); ++I) {
    X += I < Advances.size() ? Advances[I] : 0;
    Edges.push_back(State.Mapping.ToDevice(TPoint{X, Top}).X);
  }
  return Edges;
}

// Text hangs downwards on the device from its top, whichever way logical y grows.
int TSurfaceOp::TextTop() const {
  const int Down = State.Mapping.YDirection();
  // The mask selects the vertical-alignment bits. With baseline alignment at Y 20, ascent 12 and a
  // direction of 1, the top is at 8. Values other than the two tested fall through to top
  // alignment.
  if ((State.TextAlign & TA_BASELINE) == TA_BASELINE) return Pos.Y - Down * Metrics.Ascent;
  if ((State.TextAlign & TA_BASELINE) == 8) return Pos.Y - Down * Metrics.Height;  // bottom alignment
  return Pos.Y;
}

TRect TSurfaceOp::DevTextBox() const {
  // The width is the sum of the recorded advances. The box runs from Top over one font height in
  // the mapping's y direction and is then mapped to device units.
  int Width = 0;
  for (int A : Advances) Width += A;
  const int Top = TextTop();
  return State.Mapping.ToDevice(
      TRect{Pos.X, Top, Pos.X + Width, Top + State.Mapping.YDirection() * Metrics.Height});
}

std::vector<TRect> TSurfaceOp::DevOpaqueAreas() const {
  // These are the device areas an op paints solidly, used for CellView backgrounds and for
  // Coverage; lines, focus rectangles and glyphs are not among them.
  switch (Kind) {
    case okText:
      // ETO_OPAQUE with a rectangle fills exactly that rectangle, whatever the size of the text
      // box.
      if ((Options & ETO_OPAQUE) != 0 && HasRect)
        return DevRect.IsEmpty() ? std::vector<TRect>{} : std::vector{DevRect};
      // Otherwise an opaque background mode fills the text box, trimmed to the rectangle when
      // ETO_CLIPPED comes with one.
      if (State.BkMode == bkOpaque && !Text.empty()) {
        TRect Box = DevTextBox();
        if ((Options & ETO_CLIPPED) != 0 && HasRect) Box = IntersectRect(Box, DevRect);
        if (!Box.IsEmpty()) return {Box};
      }
      return {};
    case okFillRect:
      if (State.BrushStyle == bsClear || DevRect.IsEmpty()) return {};
      return {DevRect};
    case okRectangle:
      // A solid brush already covers the frame's pixels, so the pen frame is returned only when
      // the brush is not solid.
      if (State.BrushStyle == bsSolid) return DevRect.IsEmpty() ? std::vector<TRect>{} : std::vector{DevRect};
      if (State.PenStyle == psSolid) return Frame(DevRect, State.PenWidth);
      return {};
    case okImage:
      return DevRect.IsEmpty() ? std::vector<TRect>{} : std::vector{DevRect};
    default:
      return {};
  }
}

std::string TSurfaceOp::Describe(bool Logical) const {
  std::ostringstream S;
  // Device coordinates only where a mapping makes them differ.
  auto Dev = [&](const std::string& Text, const std::string& AsGiven) {
    if (!Logical && Text != AsGiven) S << " dev " << Text;
  };
  switch (Kind) {
    case okText: {
      S << "text " << Str(Pos);
      Dev(Str(DevPos), Str(Pos));
      S << " \"" << Utf8Text() << "\"";
      if (Options != 0) {
        S << " opts=";
        if (Options & ETO_OPAQUE) S << "O";
        if (Options & ETO_CLIPPED) S << "C";
      }
      if (HasRect) {
        S << " rect=" << Str(Rect);
        Dev(Str(DevRect), Str(Rect));
      }
      if (!Text.empty()) {
        S << " adv=";
        // "adv=font" marks advances taken from the font rather than passed in by the caller.
        if (FontAdvances) {
          S << "font";
        } else {
          S << "[";
          for (size_t I = 0; I < Advances.size(); ++I) S << (I ? "," : "") << Advances[I];
          S << "]";
        }
      }
      S << " font=\"" << Font.FaceName << "\"/" << Font.Height << "/" << Font.Weight;
      if (Font.Italic) S << "/italic";
      if (Font.Underline) S << "/underline";
      if (Font.StrikeOut) S << "/strikeout";
      S << " fg=" << Hex(State.TextColor) << " bg=" << Hex(State.BkColor)
        << (State.BkMode == bkOpaque ? "/opaque" : "/transparent");
      if (State.TextAlign != TA_TOP) S << " align=" << State.TextAlign;
      if (State.CharExtra != 0) S << " extra=" << State.CharExtra;
      break;
    }
    case okFillRect:
      S << "fill " << Str(Rect);
      Dev(Str(DevRect), Str(Rect));
      S << " " << BrushText(State);
      break;
    case okRectangle:
      S << "rectangle " << Str(Rect);
      Dev(Str(DevRect), Str(Rect));
      S << " " << PenText(State) << " " << BrushText(State);
      break;
    case okFocusRect:
      S << "focusrect " << Str(Rect);
      Dev(Str(DevRect), Str(Rect));
      break;
    case okLine:
    case okPolyline:
      S << (Kind == okLine ? "line" : "polyline");
      for (TPoint P : Points) S << " " << Str(P);
      if (!Logical && DevPoints != Points) {
        S << " dev";
        for (TPoint P : DevPoints) S << " " << Str(P);
      }
      S << " " << PenText(State);
      break;
    case okImage:
      S << "image #" << ImageId << " " << Str(Source) << " -> " << Str(Rect);
      Dev(Str(DevRect), Str(Rect));
      break;
    case okSave:
      S << "save depth=" << Depth;
      break;
    case okRestore:
      S << "restore " << SavedState << " depth=" << Depth;
      break;
    case okSelectFont:
      S << "select font " << State.Font << " \"" << Font.FaceName << "\"/" << Font.Height << "/"
        << Font.Weight;
      break;
    case okSetMapping: {
      static const char* const Modes[] = {"text",      "lometric", "himetric",  "loenglish",
                                          "hienglish", "twips",    "isotropic", "anisotropic"};
      const TDeviceMapping& M = State.Mapping;
      // The names follow the map modes in order from MM_TEXT, so the index is the mode's offset
      // from it.
      S << "mapping " << Modes[M.MapMode() - MM_TEXT] << " window " << Str(M.WindowOrg()) << " "
        << M.WindowExt().CX << "x" << M.WindowExt().CY << " viewport " << Str(M.ViewportOrg()) << " "
        << M.ViewportExt().CX << "x" << M.ViewportExt().CY;
      break;
    }
    case okIntersectClip:
    case okExcludeClip:
      S << (Kind == okIntersectClip ? "intersectclip " : "excludeclip ") << Str(Rect);
      Dev(Str(DevRect), Str(Rect));
      break;
  }
  // The clip's bounds are shown only for drawing ops, in the device view, and only when the clip
  // is bounded.
  if (!Logical && IsDrawing() && !EffectiveClip.Unbounded()) S << " clip=" << Str(EffectiveClip.Bounds());
  return S.str();
}

// ---- cell view ------------------------------------------------------------------------------------

TCellView::TCellView(int Columns, int Rows)
    : FColumns(std::max(0, Columns)),
      FRows(std::max(0, Rows)),
      FCells(static_cast<size_t>(FColumns) * FRows) {}

// Unpainted cells become spaces and the right half of a double-width character is skipped, so a
// row's text holds one character per glyph drawn, not one per cell.
std::vector<std::string> TCellView::TextRows() const {
  std::vector<std::string> Out;
  for (int R = 0; R < FRows; ++R) {
    std::u32string Row;
    for (int C = 0; C < FColumns; ++C) {
      const TCell& Cell = At(C, R);
      if (!Cell.HasText) {
        Row += U' ';
      } else if (!Cell.Continuation) {
        Row += Cell.Char;
      }
    }
    Out.push_back(UnicodeToUtf8(Row));
  }
  return Out;
}

namespace {
char Letter(const TColorLegend& Legend, TColor C) {
  auto It = Legend.find(C);
  return It != Legend.end() ? It->second : '?';
}
}  // namespace

std::vector<std::string> TCellView::ForegroundRows(const TColorLegend& Legend) const {
  std::vector<std::string> Out;
  for (int R = 0; R < FRows; ++R) {
    std::string Row;
    // Letters appear only where text landed; a colour missing from the legend shows as '?'.
    for (int C = 0; C < FColumns; ++C) Row += At(C, R).HasText ? Letter(Legend, At(C, R).Fg) : ' ';
    Out.push_back(Row);
  }
  return Out;
}

std::vector<std::string> TCellView::BackgroundRows(const TColorLegend& Legend) const {
  std::vector<std::string> Out;
  for (int R = 0; R < FRows; ++R) {
    std::string Row;
    // Letters appear only where an opaque area painted the cell.
    for (int C = 0; C < FColumns; ++C) Row += At(C, R).Painted ? Letter(Legend, At(C, R).Bg) : ' ';
    Out.push_back(Row);
  }
  return Out;
}

std::vector<std::string> TCellView::StyleRows() const {
  std::vector<std::string> Out;
  for (int R = 0; R < FRows; ++R) {
    std::string Row;
    for (int C = 0; C < FColumns; ++C) {
      const TCell& Cell = At(C, R);
      char Ch = ' ';
      if (Cell.HasText) {
        const TFontStyles S = Cell.Style;
        // Each common single style, and bold with italic, has its own letter; any other mix shows
        // as '+'.
        if (S.Empty()) {
          Ch = '.';
        } else if (S == TFontStyles{fsBold}) {
          Ch = 'B';
        } else if (S == TFontStyles{fsItalic}) {
          Ch = 'I';
        } else if (S == TFontStyles{fsBold, fsItalic}) {
          Ch = 'X';
        } else if (S == TFontStyles{fsUnderline}) {
          Ch = 'U';
        } else if (S == TFontStyles{fsStrikeOut}) {
          Ch = 'S';
        } else {
          Ch = '+';
        }
      }
      Row += Ch;
    }
    Out.push_back(Row);
  }
  return Out;
}

std::string TCellView::Dump(const TColorLegend& Legend) const {
  std::ostringstream S;
  const auto Text = TextRows();
  const auto Fg = ForegroundRows(Legend);
  const auto Bg = BackgroundRows(Legend);
  const auto St = StyleRows();
  S << "legend:";
  for (const auto& [Color, Ch] : Legend) S << " " << Ch << "=" << Hex(Color);
  S << "\n";
  for (int R = 0; R < FRows; ++R) {
    char Num[8];
    // Row numbers padded to three places keep the grids in the dump aligned.
    std::snprintf(Num, sizeof Num, "%3d", R);
    S << Num << " |" << Text[R] << "| fg |" << Fg[R] << "| bg |" << Bg[R] << "| st |" << St[R] << "|\n";
  }
  for (const std::string& E : Errors) S << "error: " << E << "\n";
  return S.str();
}

// ---- the surface --------------------------------------------------------------------------------

TRecordingSurface::TRecordingSurface(TFakeGraphicsSystem& Graphics, const TRect& Bounds, int DpiX, int DpiY)
    : TStatefulSurface(DpiX, DpiY), FGraphics(Graphics), FBounds(Bounds) {}

TLogFont TRecordingSurface::SelectedLogFont() const { return FGraphics.LogFontOfHandle(FState.Font); }

// Each op snapshots the whole state and the selected font's description and metrics at record
// time, so later state changes leave earlier ops as they were.
TSurfaceOp& TRecordingSurface::Record(TSurfaceOpKind Kind) {
  TSurfaceOp Op;
  Op.Kind = Kind;
  Op.Index = static_cast<int>(FOps.size());
  Op.State = FState;
  Op.Font = SelectedLogFont();
  Op.Metrics = FGraphics.Metrics(Op.Font);
  // Handle 0 always counts as live.
  Op.FontLive = FState.Font == 0 || FGraphics.IsLive(FState.Font);
  // The effective clip is the surface bounds narrowed by the current clip, both in device
  // coordinates.
  Op.EffectiveClip = TClipRegion(FBounds);
  Op.EffectiveClip.Intersect(FState.Clip);
  FOps.push_back(std::move(Op));
  return FOps.back();
}

int TRecordingSurface::SaveState() {
  TStatefulSurface::SaveState();
  Record(okSave).Depth = Depth();
  if (FOnRecord) FOnRecord(FOps.back());
  return Depth();
}

void TRecordingSurface::RestoreState(int SavedState) {
  const int Before = Depth();
  // A failed restore is noted as a problem, which Balanced reports, and is still recorded along
  // with the depth it left.
  if (!RestoreSaved(SavedState)) {
    FProblems.push_back("RestoreState(" + std::to_string(SavedState) + ") at depth " +
                        std::to_string(Before));
  }
  TSurfaceOp& Op = Record(okRestore);
  Op.SavedState = SavedState;
  Op.Depth = Depth();
  if (FOnRecord) FOnRecord(Op);
}

TFontHandle TRecordingSurface::SelectFont(TFontHandle Font) {
  const TFontHandle Old = TStatefulSurface::SelectFont(Font);
  TSurfaceOp& Op = Record(okSelectFont);
  if (FOnRecord) FOnRecord(Op);
  return Old;
}

TTextMetrics TRecordingSurface::TextMetrics() { return FGraphics.Metrics(SelectedLogFont()); }

bool TRecordingSurface::CharAbcWidths(uint32_t Code, TAbcWidths& Widths) {
  return FGraphics.AbcWidths(SelectedLogFont(), Code, Widths);
}

std::vector<int> TRecordingSurface::FontAdvancesOf(std::u32string_view Text) const {
  const TLogFont Font = SelectedLogFont();
  std::vector<int> A;
  A.reserve(Text.size());
  // Each advance includes the state's extra character spacing.
  for (char32_t Ch : Text) A.push_back(FGraphics.Advance(Font, Ch) + FState.CharExtra);
  return A;
}

TSize TRecordingSurface::TextExtent(std::u32string_view Text) {
  int Width = 0;
  for (int A : FontAdvancesOf(Text)) Width += A;
  return {Width, FGraphics.Metrics(SelectedLogFont()).Height};
}

void TRecordingSurface::ExtTextOut(int X, int Y, unsigned Options, const TRect* R, std::u32string_view Text,
                                   const int* Advances) {
  TSurfaceOp& Op = Record(okText);
  Op.Pos = {X, Y};
  Op.DevPos = LPtoDP(Op.Pos);
  Op.Options = Options;
  Op.HasRect = R != nullptr;
  if (R != nullptr) {
    Op.Rect = *R;
    Op.DevRect = LPtoDP(*R);
  }
  Op.Text = Text;
  // Without caller advances the font's own are stored and flagged, so Describe prints adv=font.
  Op.FontAdvances = Advances == nullptr;
  Op.Advances =
      Advances != nullptr ? std::vector<int>(Advances, Advances + Text.size()) : FontAdvancesOf(Text);
  // Text drawn with a font handle that is no longer live is collected as a problem; empty text is
  // exempt.
  if (!Op.FontLive && !Text.empty()) {
    FProblems.push_back("op " + std::to_string(Op.Index) + ": text drawn with deleted font " +
                        std::to_string(Op.State.Font));
  }
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::FillRect(const TRect& R) {
  TSurfaceOp& Op = Record(okFillRect);
  Op.Rect = R;
  Op.DevRect = LPtoDP(R);
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::Rectangle(const TRect& R) {
  TSurfaceOp& Op = Record(okRectangle);
  Op.Rect = R;
  Op.DevRect = LPtoDP(R);
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::LineTo(int X, int Y) {
  TSurfaceOp& Op = Record(okLine);
  // A line runs from the current position, which then moves to the line's end.
  Op.Points = {FState.CurrentPos, TPoint{X, Y}};
  Op.DevPoints = {LPtoDP(Op.Points[0]), LPtoDP(Op.Points[1])};
  FState.CurrentPos = {X, Y};
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::Polyline(const TPoint* Points, int Count) {
  TSurfaceOp& Op = Record(okPolyline);
  for (int I = 0; I < Count; ++I) {
    Op.Points.push_back(Points[I]);
    Op.DevPoints.push_back(LPtoDP(Points[I]));
  }
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::DrawFocusRect(const TRect& R) {
  TSurfaceOp& Op = Record(okFocusRect);
  Op.Rect = R;
  Op.DevRect = LPtoDP(R);
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::DrawImage(const TPixelImage& Image, const TRect& Source, const TRect& Dest) {
  TSurfaceOp& Op = Record(okImage);
  Op.ImageId = Image.Id;
  Op.Source = Source;
  Op.Rect = Dest;
  Op.DevRect = LPtoDP(Dest);
  if (FOnRecord) FOnRecord(Op);
}

TRect TRecordingSurface::ClipBox() {
  TClipRegion E(FBounds);
  E.Intersect(FState.Clip);
  const TRect B = E.Bounds();
  // An empty rectangle comes back when nothing is visible; otherwise the clip bounds are mapped
  // back to logical units.
  if (B.IsEmpty()) return TRect{};
  return DPtoLP(B);
}

void TRecordingSurface::IntersectClipRect(const TRect& R) {
  // The rectangle is converted to device units at call time, so a later mapping change does not
  // move a clip already set.
  const TRect D = LPtoDP(R);
  FState.Clip.Intersect(D);
  TSurfaceOp& Op = Record(okIntersectClip);
  Op.Rect = R;
  Op.DevRect = D;
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::ExcludeClipRect(const TRect& R) {
  const TRect D = LPtoDP(R);
  FState.Clip.Exclude(D);
  TSurfaceOp& Op = Record(okExcludeClip);
  Op.Rect = R;
  Op.DevRect = D;
  if (FOnRecord) FOnRecord(Op);
}

void TRecordingSurface::SetMapping(const TDeviceMapping& Mapping) {
  TStatefulSurface::SetMapping(Mapping);
  TSurfaceOp& Op = Record(okSetMapping);
  if (FOnRecord) FOnRecord(Op);
}

// ---- queries and checks ---------------------------------------------------------------------------

std::vector<const TSurfaceOp*> TRecordingSurface::OpsOfKind(TSurfaceOpKind Kind) const {
  std::vector<const TSurfaceOp*> Out;
  for (const TSurfaceOp& Op : FOps) {
    if (Op.Kind == Kind) Out.push_back(&Op);
  }
  return Out;
}

std::string TRecordingSurface::Dump() const {
  std::string S;
  for (const TSurfaceOp& Op : FOps) S += "#" + std::to_string(Op.Index) + " " + Op.Describe() + "\n";
  return S;
}

::testing::AssertionResult TRecordingSurface::Balanced() const {
  std::vector<std::string> Bad;
  for (const std::string& P : FProblems) {
    // Only restore problems count here; text in a deleted font does not fail Balanced.
    if (P.rfind("RestoreState", 0) == 0) Bad.push_back(P);
  }
  // A save still open at the end of the recording also fails.
  if (Depth() != 0) Bad.push_back("save depth " + std::to_string(Depth()) + " at the end");
  if (Bad.empty()) return ::testing::AssertionSuccess();
  auto R = ::testing::AssertionFailure();
  for (const std::string& B : Bad) R << B << "\n";
  return R << Dump();
}

TCellView TRecordingSurface::CellView(const TCellGrid& Grid) const {
  TCellView View(Grid.Columns, Grid.Rows);
  const int CW = Grid.Cell.CX, CH = Grid.Cell.CY;
  // Without a positive cell size no grid can be formed, so the view stays blank and carries an
  // error.
  if (CW <= 0 || CH <= 0) {
    View.Errors.push_back("cell size " + std::to_string(CW) + "x" + std::to_string(CH));
    return View;
  }
  const TRect GridRect = ::Bounds(Grid.Origin.X, Grid.Origin.Y, Grid.Columns * CW, Grid.Rows * CH);
  // Cells are sampled at their centre: with 8x16 cells from (0,0), cell (2,1) is sampled at
  // (20,24).
  auto Centre = [&](int C, int R) {
    return TPoint{Grid.Origin.X + C * CW + CW / 2, Grid.Origin.Y + R * CH + CH / 2};
  };
  // Every cell whose centre lies in one of Pieces.
  auto ForCells = [&](const std::vector<TRect>& Pieces, auto&& Fn) {
    for (const TRect& P : Pieces) {
      const TRect I = IntersectRect(P, GridRect);
      if (I.IsEmpty()) continue;
      // The scan starts at the row and column containing the piece's top-left and stops once
      // centres pass its bottom or right edge.
      for (int R = std::max(0, FloorDiv(I.Top - Grid.Origin.Y, CH)); R < Grid.Rows; ++R) {
        if (Centre(0, R).Y >= I.Bottom) break;
        for (int C = std::max(0, FloorDiv(I.Left - Grid.Origin.X, CW)); C < Grid.Columns; ++C) {
          const TPoint Pt = Centre(C, R);
          if (Pt.X >= I.Right) break;
          // A cell is touched only when its centre lies in the piece, so a strip that misses the
          // centre leaves the cell alone.
          if (P.Contains(Pt)) Fn(View.At(C, R));
        }
      }
    }
  };
  // Areas are clipped by the op's effective clip before cells are marked, and later ops overwrite
  // earlier backgrounds.
  auto Paint = [&](const TSurfaceOp& Op, const std::vector<TRect>& Areas, TColor Color) {
    for (const TRect& A : Areas) {
      ForCells(Op.EffectiveClip.Clip(A), [&](TCell& Cell) {
        Cell.Painted = true;
        Cell.Bg = Color;
      });
    }
  };

  for (const TSurfaceOp& Op : FOps) {
    switch (Op.Kind) {
      case okFillRect:
        Paint(Op, Op.DevOpaqueAreas(), Op.State.BrushColor);
        break;
      case okRectangle:
        // The brush goes first, then the frame in the pen colour over it.
        if (Op.State.BrushStyle == bsSolid) Paint(Op, {Op.DevRect}, Op.State.BrushColor);
        if (Op.State.PenStyle == psSolid) Paint(Op, Frame(Op.DevRect, Op.State.PenWidth), Op.State.PenColor);
        break;
      case okImage:
        // An image only tags cells with its id; Painted and Bg stay as they were.
        ForCells(Op.EffectiveClip.Clip(Op.DevRect), [&](TCell& Cell) { Cell.ImageId = Op.ImageId; });
        break;
      case okText: {
        Paint(Op, Op.DevOpaqueAreas(), Op.State.BkColor);
        if (Op.Text.empty()) break;
        TClipRegion Visible = Op.EffectiveClip;
        // Glyphs show only within the effective clip, the ETO_CLIPPED rectangle and the grid.
        if ((Op.Options & ETO_CLIPPED) != 0 && Op.HasRect) Visible.Intersect(Op.DevRect);
        Visible.Intersect(GridRect);
        const TRect Box = Op.DevTextBox();
        if (Visible.Clip(Box).empty()) break;  // nothing of it shows on the grid

        const std::vector<int> Edges = Op.DevCharEdges();
        const int Top = Box.Top;
        const std::string Where = "text \"" + Op.Utf8Text() + "\" at " + Str(TPoint{Edges[0], Top});
        // Text starting inside one of the grid's loose areas skips the advance and alignment
        // checks below.
        const bool Loose = std::any_of(Grid.LooseAreas.begin(), Grid.LooseAreas.end(), [&](const TRect& A) {
          return A.Contains({Edges[0], Top});
        });
        if (!Loose) {
          for (size_t I = 0; I < Op.Text.size(); ++I) {
            const int Adv = Edges[I + 1] - Edges[I];
            const bool Wide = TFakeGraphicsSystem::IsDoubleWidth(Op.Text[I]);
            // A character must advance exactly one cell, or two for a double-width character; only
            // the first mismatch per op is reported.
            if (Adv != CW && !(Wide && Adv == 2 * CW)) {
              View.Errors.push_back(Where + ": advance " + std::to_string(Adv) + " of character " +
                                    std::to_string(I) + " is not the cell width " + std::to_string(CW));
              break;
            }
          }
          // The text's start must lie on a cell boundary counted from the grid origin.
          if ((Edges[0] - Grid.Origin.X) % CW != 0 || (Top - Grid.Origin.Y) % CH != 0) {
            View.Errors.push_back(Where + " starts off the grid (origin " + Str(Grid.Origin) + ", cell " +
                                  std::to_string(CW) + "x" + std::to_string(CH) + ")");
          }
        }
        // Characters go to the cell under their middle, so text that failed the checks above still
        // shows where it landed.
        const int Row = FloorDiv(Top + (Loose ? Box.Height() / 2 : 0) - Grid.Origin.Y, CH);
        const TFontStyles Style = StylesOf(Op.Font);
        for (size_t I = 0; I < Op.Text.size(); ++I) {
          const int Adv = Edges[I + 1] - Edges[I];
          // For strict text the column comes from the start plus half a cell, so a glyph starting
          // 3 pixels past a boundary with 8-pixel cells stays in that cell. Loose text uses half
          // its own advance instead, and its row comes from the middle of its box rather than its
          // top.
          const int Col = FloorDiv(Edges[I] + (Loose ? Adv / 2 : CW / 2) - Grid.Origin.X, CW);
          // A double-width character fills two cells only when it advanced at least two cell
          // widths; the second cell is marked as a continuation without a character.
          const int Span = TFakeGraphicsSystem::IsDoubleWidth(Op.Text[I]) && Adv >= 2 * CW ? 2 : 1;
          for (int K = 0; K < Span; ++K) {
            const int C = Col + K;
            // A character off the grid, or whose cell centre is clipped away, leaves the cell
            // unchanged.
            if (C < 0 || C >= Grid.Columns || Row < 0 || Row >= Grid.Rows) continue;
            if (!Visible.Contains(Centre(C, Row))) continue;
            TCell& Cell = View.At(C, Row);
            Cell.HasText = true;
            Cell.Continuation = K > 0;
            Cell.Char = K > 0 ? 0 : Op.Text[I];
            Cell.Fg = Op.State.TextColor;
            Cell.Style = Style;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return View;
}

namespace {
// Every device area an op touches, opaque or not (lines, frames, images too), before clipping.
std::vector<TRect> TouchedAreas(const TSurfaceOp& Op) {
  std::vector<TRect> A = Op.DevOpaqueAreas();
  // A rectangle with neither pen nor brush touches nothing.
  if (Op.Kind == okRectangle && Op.State.BrushStyle == bsClear && Op.State.PenStyle == psClear) return A;
  // A focus rectangle is counted as a one-pixel frame.
  if (Op.Kind == okFocusRect) return Frame(Op.DevRect, 1);
  if ((Op.Kind == okLine || Op.Kind == okPolyline) && Op.State.PenStyle == psSolid) {
    // Each segment leaves out its end point, which the next segment starts from, so the polyline's
    // last point is not counted.
    for (size_t I = 1; I < Op.DevPoints.size(); ++I) LinePixels(Op.DevPoints[I - 1], Op.DevPoints[I], A);
  }
  if (Op.Kind == okText && !Op.Text.empty()) {
    // The glyphs themselves: visible even over a transparent background.
    TRect Box = Op.DevTextBox();
    if ((Op.Options & ETO_CLIPPED) != 0 && Op.HasRect) Box = IntersectRect(Box, Op.DevRect);
    if (!Box.IsEmpty()) A.push_back(Box);
  }
  return A;
}
}  // namespace

TPixelCoverage TRecordingSurface::Coverage(const TRect& Area, bool IncludeImages) const {
  TPixelCoverage Cov;
  Cov.Area = Area;
  // Counts holds one entry per pixel of Area, row by row; a negative width or height gives none.
  Cov.Counts.assign(static_cast<size_t>(std::max(0, Area.Width())) * std::max(0, Area.Height()), 0);
  for (const TSurfaceOp& Op : FOps) {
    if (Op.Kind == okImage && !IncludeImages) continue;
    for (const TRect& A : Op.DevOpaqueAreas()) {
      // Areas are clipped by the op's clip state only, not by the surface bounds, so paint that
      // reaches beyond the bounds is still counted.
      for (const TRect& P : Op.State.Clip.Clip(A)) {
        const TRect I = IntersectRect(P, Area);
        for (int Y = I.Top; Y < I.Bottom; ++Y) {
          // For Area (10,20,30,40), pixel (12,21) is entry (21-20)*20 + (12-10) = 22.
          for (int X = I.Left; X < I.Right; ++X)
            ++Cov.Counts[(Y - Area.Top) * Area.Width() + (X - Area.Left)];
        }
      }
    }
  }
  return Cov;
}

::testing::AssertionResult TRecordingSurface::PaintedOnce(const TRect& Clip,
                                                          std::optional<TRect> Reach) const {
  // Reach, when given, sets the limit ops may touch, while single coverage is still checked only
  // over Clip.
  const TRect Limit = Reach.value_or(Clip);
  const TPixelCoverage Cov = Coverage(Clip);
  std::vector<std::string> Bad;
  // Pixels painted too rarely or too often, summed up as a count and a bounding box, with the ops
  // behind the first doubly painted pixel.
  TRect Unpainted, Twice;
  int UnpaintedCount = 0, TwiceCount = 0;
  TPoint FirstTwice{};
  for (int Y = Clip.Top; Y < Clip.Bottom; ++Y) {
    for (int X = Clip.Left; X < Clip.Right; ++X) {
      const int N = Cov.At(X, Y);
      if (N == 0) {
        // Unpainted and doubly painted pixels are summed up as a count and a bounding box rather
        // than listed.
        Unpainted = UnionRect(Unpainted, TRect{X, Y, X + 1, Y + 1});
        ++UnpaintedCount;
      } else if (N > 1) {
        if (TwiceCount == 0) FirstTwice = {X, Y};
        Twice = UnionRect(Twice, TRect{X, Y, X + 1, Y + 1});
        ++TwiceCount;
      }
    }
  }
  if (UnpaintedCount > 0) {
    Bad.push_back(std::to_string(UnpaintedCount) + " pixels never painted, within " + Str(Unpainted));
  }
  if (TwiceCount > 0) {
    std::string Who;
    for (const TSurfaceOp& Op : FOps) {
      if (Op.Kind == okImage) continue;
      bool Covers = false;
      for (const TRect& A : Op.DevOpaqueAreas()) {
        // An op is named when any of its clipped opaque pieces contains the first doubly painted
        // pixel.
        for (const TRect& P : Op.State.Clip.Clip(A)) Covers = Covers || P.Contains(FirstTwice);
      }
      if (Covers) Who += " #" + std::to_string(Op.Index);
    }
    Bad.push_back(std::to_string(TwiceCount) + " pixels painted more than once, within " + Str(Twice) +
                  "; pixel " + Str(FirstTwice) + " by ops" + Who);
  }
  for (const TSurfaceOp& Op : FOps) {
    TRect Outside;
    // Every touched area, opaque or not, is clipped, then cut by Limit; whatever remains lies
    // outside the limit.
    for (const TRect& A : TouchedAreas(Op)) {
      for (const TRect& P : Op.State.Clip.Clip(A)) {
        TClipRegion Out(P);
        Out.Exclude(Limit);
        Outside = UnionRect(Outside, Out.Bounds());
      }
    }
    if (!Outside.IsEmpty()) {
      Bad.push_back("op #" + std::to_string(Op.Index) + " paints outside " + Str(Limit) + " at " +
                    Str(Outside) + ": " + Op.Describe());
    }
  }
  if (Bad.empty()) return ::testing::AssertionSuccess();
  auto R = ::testing::AssertionFailure();
  for (const std::string& B : Bad) R << B << "\n";
  return R << Dump();
}

std::vector<const TSurfaceOp*> TRecordingSurface::TextIn(const TRect& Strip) const {
  std::vector<const TSurfaceOp*> Out;
  for (const TSurfaceOp& Op : FOps) {
    // A text op qualifies when any glyph column overlaps the visible part of Strip, and each op is
    // listed once.
    if (Op.Kind != okText || Op.Text.empty()) continue;
    TClipRegion Visible = Op.EffectiveClip;
    if ((Op.Options & ETO_CLIPPED) != 0 && Op.HasRect) Visible.Intersect(Op.DevRect);
    Visible.Intersect(Strip);
    const TRect Box = Op.DevTextBox();
    const std::vector<int> Edges = Op.DevCharEdges();
    for (size_t I = 0; I < Op.Text.size(); ++I) {
      // min and max keep the glyph rectangle well formed when a mapping makes device x run right
      // to left.
      const TRect Glyph{std::min(Edges[I], Edges[I + 1]), Box.Top, std::max(Edges[I], Edges[I + 1]),
                        Box.Bottom};
      if (!Visible.Clip(Glyph).empty()) {
        Out.push_back(&Op);
        break;
      }
    }
  }
  return Out;
}

std::vector<std::string> TRecordingSurface::LogicalContent() const {
  auto Mapped = [](const TSurfaceOp& Op) { return Op.State.Mapping.MapMode() != MM_TEXT; };
  // When any drawing op is mapped, only mapped drawing ops are listed; otherwise all drawing ops
  // are, each in logical form.
  const bool Scaled = std::any_of(FOps.begin(), FOps.end(),
                                  [&](const TSurfaceOp& Op) { return Op.IsDrawing() && Mapped(Op); });
  std::vector<std::string> Out;
  for (const TSurfaceOp& Op : FOps) {
    if (Op.IsDrawing() && (!Scaled || Mapped(Op))) Out.push_back(Op.Describe(true));
  }
  return Out;
}
