#pragma once
// A surface that draws nothing and remembers everything: every call becomes an op with the state
// it ran under, so a test can state exactly what a paint, a printed page or a preview did. Metrics
// come from a TFakeGraphicsSystem for the selected font.
//
// The surface follows the device-context rules the core relies on: state saved and restored as a
// stack; logical coordinates mapped to device pixels by the state's TDeviceMapping, as on every
// surface; rectangles and lines end-exclusive; ETO_OPAQUE fills the rectangle, ETO_CLIPPED clips
// the text to it; opaque background mode without ETO_OPAQUE fills the text box; a clear brush or
// pen paints nothing.
//
// On top of the record: a balance check, a cell view (the painted screen as rows of characters and
// colours), pixel coverage, and a page's content in logical units.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "platform/Graphics.h"
#include "platform/SurfaceState.h"

// A clip region in device pixels: unbounded, or a set of disjoint rectangles.
class TClipRegion {
 public:
  TClipRegion() = default;
  explicit TClipRegion(const TRect& R);
  bool Unbounded() const { return FUnbounded; }
  const std::vector<TRect>& Rects() const { return FRects; }
  void Intersect(const TRect& R);
  void Intersect(const TClipRegion& Other);
  void Exclude(const TRect& R);
  bool Contains(TPoint P) const;
  TRect Bounds() const;  // empty when nothing is left; a huge rectangle when unbounded
  // The parts of R inside the region.
  std::vector<TRect> Clip(const TRect& R) const;
  bool operator==(const TClipRegion&) const = default;

 private:
  bool FUnbounded = true;
  std::vector<TRect> FRects;
};

enum TSurfaceOpKind {
  okText,  // ExtTextOut (also an opaque fill without text)
  okFillRect,
  okRectangle,
  okFocusRect,
  okLine,  // LineTo: Points = {from, to}
  okPolyline,
  okImage,
  okSave,
  okRestore,
  okSelectFont,
  okSetMapping,
  okIntersectClip,
  okExcludeClip,
};

// The device context's state, with the clip as this surface keeps it.
struct TRecordedState : TSurfaceState {
  TClipRegion Clip;  // the context's own clip region (device), without the paint's bounds
};

struct TSurfaceOp {
  TSurfaceOpKind Kind = okText;
  int Index = 0;  // position in the record
  // The state the op ran under; for state ops, the state after the change.
  TRecordedState State;
  TLogFont Font;              // of State.Font
  TTextMetrics Metrics;       // of State.Font
  bool FontLive = true;       // State.Font is 0 or not deleted yet
  TClipRegion EffectiveClip;  // device: the surface's bounds and the context's own clip together
  bool CaretShown = false;    // set by THostDriver: the host's caret was visible while it ran

  // Text: reference point (logical and device), options, rectangle, characters and advances.
  TPoint Pos, DevPos;
  unsigned Options = 0;
  bool HasRect = false;
  TRect Rect, DevRect;  // text rectangle; fill / rectangle / focus / image destination; clip argument
  std::u32string Text;
  std::vector<int> Advances;  // logical, one per character: as given, or the font's own
  bool FontAdvances = false;  // no advance array was given
  // Lines: the points as given (logical) and mapped.
  std::vector<TPoint> Points, DevPoints;
  // Images.
  uint32_t ImageId = 0;
  TRect Source;
  // Save / restore: the depth after the op; SavedState is RestoreState's argument.
  int Depth = 0;
  int SavedState = 0;

  bool IsDrawing() const { return Kind <= okImage; }
  std::string Utf8Text() const;
  // Device x of each character's left edge, and of the end of the last (Text.size() + 1 values).
  std::vector<int> DevCharEdges() const;
  // The top of the text in logical units, from the alignment (top, bottom or baseline).
  int TextTop() const;
  // The text's glyph box (every character's full cell height) in device pixels.
  TRect DevTextBox() const;
  // The areas this op paints opaquely (device, before any clipping except ETO_CLIPPED): fills,
  // rectangle fill and outline, opaque text backgrounds, image destinations.
  std::vector<TRect> DevOpaqueAreas() const;
  // One line describing the op; Logical leaves out device coordinates and clipping, so the same
  // page drawn on a printer and on a scaled preview reads the same.
  std::string Describe(bool Logical = false) const;
};

// ---- cell view ----------------------------------------------------------------------------------

// The screen as a grid of character cells, in device pixels.
struct TCellGrid {
  TPoint Origin;  // top-left of cell (0, 0)
  TSize Cell;
  int Columns = 0;
  int Rows = 0;
  // Text starting inside these areas is placed by the nearest cell instead of being checked for
  // cell exactness (the gutter's right-aligned line numbers).
  std::vector<TRect> LooseAreas;
};

struct TCell {
  char32_t Char = 0;
  bool HasText = false;
  bool Continuation = false;  // second cell of a double-width character
  TColor Fg = clNone;
  TColor Bg = clNone;
  bool Painted = false;  // an opaque paint covered the cell's centre
  TFontStyles Style;
  uint32_t ImageId = 0;  // an image covered the cell's centre
};

using TColorLegend = std::map<TColor, char>;

class TCellView {
 public:
  TCellView(int Columns, int Rows);
  int Columns() const { return FColumns; }
  int Rows() const { return FRows; }
  TCell& At(int Col, int Row) { return FCells[Row * FColumns + Col]; }
  const TCell& At(int Col, int Row) const { return FCells[Row * FColumns + Col]; }

  // One UTF-8 string per row; a cell without text is a blank, a continuation cell adds nothing.
  std::vector<std::string> TextRows() const;
  // One letter per cell from the legend; '?' for a colour not in it; a blank for a cell without
  // text (foreground) or never painted (background).
  std::vector<std::string> ForegroundRows(const TColorLegend& Legend) const;
  std::vector<std::string> BackgroundRows(const TColorLegend& Legend) const;
  // '.' plain, 'B' bold, 'I' italic, 'X' bold italic, 'U' underlined, 'S' struck out, '+' other
  // mixtures; a blank for a cell without text.
  std::vector<std::string> StyleRows() const;
  // Everything above, side by side, for failure messages.
  std::string Dump(const TColorLegend& Legend) const;

  // Text that is not cell-exact: advances that are not the cell width, or a start off the grid.
  std::vector<std::string> Errors;

 private:
  int FColumns;
  int FRows;
  std::vector<TCell> FCells;
};

// ---- pixel coverage -----------------------------------------------------------------------------

struct TPixelCoverage {
  TRect Area;
  std::vector<int> Counts;  // opaque paints per pixel of Area, row by row
  int At(int X, int Y) const { return Counts[(Y - Area.Top) * Area.Width() + (X - Area.Left)]; }
};

// ---- the surface --------------------------------------------------------------------------------

class TRecordingSurface : public TStatefulSurface<TRecordedState> {
 public:
  // Bounds: the device pixels the surface can paint (a paint's clip, a printer page, the screen).
  TRecordingSurface(TFakeGraphicsSystem& Graphics, const TRect& Bounds, int DpiX = 96, int DpiY = 96);

  // ---- TSurface (the plain state setters are TStatefulSurface's)
  int SaveState() override;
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
  void SetMapping(const TDeviceMapping& Mapping) override;

  // ---- the record
  const std::vector<TSurfaceOp>& Ops() const { return FOps; }
  std::vector<const TSurfaceOp*> OpsOfKind(TSurfaceOpKind Kind) const;
  std::vector<const TSurfaceOp*> TextOps() const { return OpsOfKind(okText); }
  const TRect& Bounds() const { return FBounds; }
  // Misuse: restore without a save or to a state never saved, drawing with a deleted font.
  const std::vector<std::string>& Problems() const { return FProblems; }
  // Called for every op as it is recorded (the host driver notes the caret's state this way).
  void SetOnRecord(std::function<void(TSurfaceOp&)> Hook) { FOnRecord = std::move(Hook); }
  // Everything, one op per line.
  std::string Dump() const;

  // ---- checks
  // The save depth is back where it started and no restore went wrong.
  ::testing::AssertionResult Balanced() const;
  // Replays opaque fills and text into cells; text that should be cell-exact but is not goes to
  // Errors. Ops that touch no visible pixel of the grid are left out.
  TCellView CellView(const TCellGrid& Grid) const;
  // Opaque paints per device pixel of Area (fills, rectangles, opaque text backgrounds, and images
  // when asked), after the context's own clipping but not the surface's bounds.
  TPixelCoverage Coverage(const TRect& Area, bool IncludeImages = false) const;
  // Every pixel of Clip painted exactly once by fills, rectangles and opaque text backgrounds;
  // nothing (lines, images, focus frames and glyphs included) painted outside Reach, which is Clip
  // unless given. A paint whose clip cuts through a row may fill that whole row: pass the rows the
  // clip touches as Reach. Images, lines and focus frames are drawn over what is there and do not
  // count as painting a pixel.
  ::testing::AssertionResult PaintedOnce(const TRect& Clip, std::optional<TRect> Reach = std::nullopt) const;
  // Text ops with a visible character whose glyph box meets Strip (device pixels).
  std::vector<const TSurfaceOp*> TextIn(const TRect& Strip) const;
  // A page's content in logical units: the drawing ops made while a mode other than MM_TEXT was
  // in force, or all drawing ops when none was ever set, described without device coordinates.
  std::vector<std::string> LogicalContent() const;

 private:
  TSurfaceOp& Record(TSurfaceOpKind Kind);
  TLogFont SelectedLogFont() const;
  std::vector<int> FontAdvancesOf(std::u32string_view Text) const;

  TFakeGraphicsSystem& FGraphics;
  TRect FBounds;
  std::vector<TSurfaceOp> FOps;
  std::vector<std::string> FProblems;
  std::function<void(TSurfaceOp&)> FOnRecord;
};
