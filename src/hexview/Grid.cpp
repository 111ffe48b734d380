/*
 * Lays out a grid of columns with their own widths over rows of one height. The first FFixedCols
 * columns stay at the left edge, while the rest scroll from FLeftCol and the rows scroll from
 * FTopRow. Most layout and position setters clamp their value, ask the host to repaint and call
 * UpdateScrollBars, which sends the host only the scroll bar fields that changed since the last
 * send. Geometry queries such as CellRect, MouseToCell and VisibleRowCount derive positions from
 * FTopRow, FLeftCol and the column widths. Keyboard, mouse, wheel and scroll bar input end in
 * SetTopRow, SetLeftCol or MoveColRow, and Paint hands each visible cell to the virtual DrawCell.
 */
#include "hexview/Grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Past this many rows the vertical bar works on a fixed range and scales: scroll positions are ints.
constexpr int64_t kScrollLimit = int64_t{1} << 30;
// How often a drag beyond the edge scrolls one more row or column.
constexpr int kDragScrollInterval = 60;
}  // namespace

// Starts with five columns of the default width and five rows. One column is fixed, so the current
// cell and the left column both start at column 1, the first scrolling one. The font's change
// handler is bound to this grid, and the destructor clears it again.
TCustomGrid::TCustomGrid(TComponent* AOwner) : TComponent(AOwner) {
  FColWidths.assign(5, FDefaultColWidth);
  FRowCount = 5;
  FFixedCols = 1;
  FCol = 1;
  FLeftCol = 1;
  FOptions = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  FFont.SetOnChange(TNotifyEvent::Of<&TCustomGrid::FontChange>(this));
}

// Clears the font's change handler and drops the drag-scroll timer before the grid's members are
// destroyed.
TCustomGrid::~TCustomGrid() {
  FFont.SetOnChange(nullptr);
  FScrollTimer.reset();
}

// ---- window ---------------------------------------------------------------------------------------

TSize TCustomGrid::ClientSize() const { return FHost != nullptr ? FHost->ClientSize() : TSize{}; }

// Setting a colour directly stops the grid from following its parent's colour.
void TCustomGrid::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  InvalidateGrid();
}

// Font changes are passed to FontChanged only while a host is attached; with no host, nothing is
// re-measured.
void TCustomGrid::FontChange(TObject*) {
  if (HandleAllocated()) FontChanged();
}

// ---- layout ---------------------------------------------------------------------------------------

void TCustomGrid::SetColCount(int Value) {
  // At least one scrolling column is kept after the fixed ones: with 2 fixed columns, a request
  // for 1 becomes 3. New columns get the default width, and the current column and FLeftCol are
  // pulled back inside the new count.
  Value = std::max(Value, FFixedCols + 1);
  if (Value == ColCount()) return;
  FColWidths.resize(static_cast<size_t>(Value), FDefaultColWidth);
  FCol = std::min(FCol, Value - 1);
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  InvalidateGrid();
  UpdateScrollBars();
}

// At least one row always exists, so FRowCount - 1 is a valid row for the clamps here and in
// SetCurrent and KeyDown.
void TCustomGrid::SetRowCount(int64_t Value) {
  Value = std::max<int64_t>(Value, 1);
  if (Value == FRowCount) return;
  FRowCount = Value;
  // MaxTopRow reads the new FRowCount, so the count must be stored before the current row and the
  // top row are pulled back.
  FRow = std::min(FRow, FRowCount - 1);
  FTopRow = std::min(FTopRow, MaxTopRow());
  InvalidateGrid();
  UpdateScrollBars();
}

// The fixed columns can cover all but one column, which leaves a scrolling column. Growing them
// moves FCol and FLeftCol out of the fixed range; with 1 fixed column and FCol 1, setting 2 moves
// FCol to 2.
void TCustomGrid::SetFixedCols(int Value) {
  Value = std::clamp(Value, 0, ColCount() - 1);
  if (Value == FFixedCols) return;
  FFixedCols = Value;
  FCol = std::max(FCol, FFixedCols);
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  InvalidateGrid();
  UpdateScrollBars();
}

// Overwrites every column, including widths set one by one through SetColWidths, and does so even
// when the value is unchanged.
void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = std::max(Value, 0);
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  InvalidateGrid();
  UpdateScrollBars();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  // A row of no height would leave nothing to divide the window by.
  Value = std::max(Value, 1);
  if (Value == FDefaultRowHeight) return;
  FDefaultRowHeight = Value;
  // The last possible top row depends on how many rows fit, so a taller row can lower it.
  FTopRow = std::min(FTopRow, MaxTopRow());
  InvalidateGrid();
  UpdateScrollBars();
}

// A column out of range reads as width 0 rather than failing.
int TCustomGrid::ColWidths(int ACol) const {
  if (ACol < 0 || ACol >= ColCount()) return 0;
  return FColWidths[static_cast<size_t>(ACol)];
}

// A column out of range is ignored, and a negative width becomes 0. MouseToCell and Paint skip a
// column of width 0.
void TCustomGrid::SetColWidths(int ACol, int Value) {
  if (ACol < 0 || ACol >= ColCount()) return;
  Value = std::max(Value, 0);
  if (FColWidths[static_cast<size_t>(ACol)] == Value) return;
  FColWidths[static_cast<size_t>(ACol)] = Value;
  InvalidateGrid();
  UpdateScrollBars();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  // The cells are laid side by side; a grid line would only be drawn, never measured, so it stays 0.
  FGridLineWidth = std::max(Value, 0);
}

// The sum of the fixed column widths, which is the x where FLeftCol is drawn.
int TCustomGrid::FixedWidth() const {
  int W = 0;
  for (int I = 0; I < FFixedCols; ++I) W += FColWidths[static_cast<size_t>(I)];
  return W;
}

// Rows that fit whole in the client height. This is 0 when the window is shorter than a row or
// when there is no host, because ClientSize is then empty.
int TCustomGrid::FullVisibleRows() const { return ClientSize().CY / FDefaultRowHeight; }

// The largest top row that still fills the window: with 100 rows and 20 fitting, it is 80. At
// least one row is assumed to fit, so in a tiny window the last row can still reach the top.
int64_t TCustomGrid::MaxTopRow() const {
  return std::max<int64_t>(0, FRowCount - std::max(1, FullVisibleRows()));
}

// Walks left from the last column and adds widths while they fit in the room beside the fixed
// columns, giving the smallest left column that still shows the last column whole. With room 100
// and last columns 40, 40, 40, the widths sum to 80 after two columns and adding the third would
// exceed the room, so L is ColCount() - 2.
int TCustomGrid::MaxLeftCol() const {
  const int Room = ClientSize().CX - FixedWidth();
  int L = ColCount() - 1;
  int Used = ColWidths(L);
  while (L - 1 >= FFixedCols && Used + ColWidths(L - 1) <= Room) {
    --L;
    Used += ColWidths(L);
  }
  return std::max(L, FFixedCols);
}

// The rows left after the top row, capped by the rows that fit whole; 0 when none are left.
int TCustomGrid::VisibleRowCount() const {
  return static_cast<int>(std::clamp<int64_t>(FRowCount - FTopRow, 0, FullVisibleRows()));
}

// Counts the columns from FLeftCol whose right edge stays within the client width. A column cut by
// the edge is not counted.
int TCustomGrid::VisibleColCount() const {
  const int Right = ClientSize().CX;
  int X = FixedWidth(), N = 0;
  for (int C = FLeftCol; C < ColCount(); ++C) {
    X += ColWidths(C);
    if (X > Right) break;
    ++N;
  }
  return N;
}

// ---- position -------------------------------------------------------------------------------------

void TCustomGrid::SetTopRow(int64_t Value) {
  // Clamped to 0..MaxTopRow. Only a real change repaints, updates the bars and calls
  // TopLeftChanged, so callers may pass any value.
  Value = std::clamp<int64_t>(Value, 0, MaxTopRow());
  if (Value == FTopRow) return;
  FTopRow = Value;
  InvalidateGrid();
  UpdateScrollBars();
  TopLeftChanged();
}

// Clamped between the first scrolling column and MaxLeftCol, with the same change-only
// notification as SetTopRow.
void TCustomGrid::SetLeftCol(int Value) {
  Value = std::clamp(Value, FFixedCols, MaxLeftCol());
  if (Value == FLeftCol) return;
  FLeftCol = Value;
  InvalidateGrid();
  UpdateScrollBars();
  TopLeftChanged();
}

// Fixed columns always count as shown and are placed from x 0. Scrolling columns left of FLeftCol
// are hidden; the others start at FixedWidth and count as shown while their left edge is inside
// the client width.
bool TCustomGrid::ColumnLeft(int ACol, int& X) const {
  if (ACol < 0 || ACol >= ColCount()) return false;
  if (ACol < FFixedCols) {
    X = 0;
    for (int I = 0; I < ACol; ++I) X += ColWidths(I);
    return true;
  }
  if (ACol < FLeftCol) return false;
  X = FixedWidth();
  for (int I = FLeftCol; I < ACol; ++I) {
    X += ColWidths(I);
    if (X >= ClientSize().CX) return false;
  }
  return X < ClientSize().CX;
}

// Rows above the top row or past the last row give an empty rectangle.
TRect TCustomGrid::CellRect(int ACol, int64_t ARow) const {
  if (ARow < FTopRow || ARow >= FRowCount) return TRect{};
  const TSize Client = ClientSize();
  // The test lets through one row beyond those that fit whole, so a partly shown bottom row still
  // gets its rectangle.
  if (ARow - FTopRow > Client.CY / FDefaultRowHeight) return TRect{};
  // Rows are stacked from y 0: row FTopRow + 3 at height 24 starts at y 72.
  const int Y = static_cast<int>(ARow - FTopRow) * FDefaultRowHeight;
  int X = 0;
  if (!ColumnLeft(ACol, X)) return TRect{};
  TRect R = Bounds(X, Y, ColWidths(ACol), FDefaultRowHeight);
  return R.IsEmpty() ? TRect{} : R;
}

// The corners may come in either order. Rows are trimmed to those on screen, including a partly
// shown last one. Columns are joined through CellRect of the top row so that hidden scrolling
// columns drop out, and the bottom edge is then set to the last row kept.
TRect TCustomGrid::BoxRect(int ALeft, int64_t ATop, int ARight, int64_t ABottom) const {
  if (ALeft > ARight) std::swap(ALeft, ARight);
  if (ATop > ABottom) std::swap(ATop, ABottom);
  const int64_t LastShown = std::min(FRowCount - 1, FTopRow + ClientSize().CY / FDefaultRowHeight);
  ATop = std::max(ATop, FTopRow);
  ABottom = std::min(ABottom, LastShown);
  if (ATop > ABottom) return TRect{};
  TRect R;
  for (int C = std::max(ALeft, 0); C <= std::min(ARight, ColCount() - 1); ++C) {
    R = UnionRect(R, CellRect(C, ATop));
  }
  if (R.IsEmpty()) return TRect{};
  // With top row 10 and block rows 12..15 at height 20, Bottom = (15 - 10 + 1) * 20 = 120.
  R.Bottom = static_cast<int>(ABottom - FTopRow + 1) * FDefaultRowHeight;
  return R;
}

// A point outside the client area or below the last row finds no cell. Fixed columns are tried
// first from x 0 and then scrolling columns from FLeftCol, in the same layout Paint uses. Hit
// moves X past each column it misses.
bool TCustomGrid::MouseToCell(TPoint P, int& ACol, int64_t& ARow) const {
  const TSize Client = ClientSize();
  if (P.X < 0 || P.Y < 0 || P.X >= Client.CX || P.Y >= Client.CY) return false;
  const int64_t R = FTopRow + P.Y / FDefaultRowHeight;
  if (R >= FRowCount) return false;
  int X = 0;
  auto Hit = [&](int C) {
    const int W = ColWidths(C);
    if (W > 0 && P.X >= X && P.X < X + W) {
      ACol = C;
      ARow = R;
      return true;
    }
    X += W;
    return false;
  };
  for (int C = 0; C < FFixedCols; ++C)
    if (Hit(C)) return true;
  // Stops once X passes the client width, so hidden columns to the right are never hit.
  for (int C = FLeftCol; C < ColCount() && X < Client.CX; ++C)
    if (Hit(C)) return true;
  return false;
}

// Accepts every cell; a derived grid overrides it to refuse moves.
bool TCustomGrid::SelectCell(int, int64_t) { return true; }

void TCustomGrid::MoveColRow(int ACol, int64_t ARow, bool, bool Show) {
  // Targets out of range or in a fixed column are dropped before SelectCell is asked. Both the old
  // and the new cell are then invalidated so the highlight moves.
  if (ACol < FFixedCols || ACol >= ColCount() || ARow < 0 || ARow >= FRowCount) return;
  if (!SelectCell(ACol, ARow)) return;
  const int OldCol = FCol;
  const int64_t OldRow = FRow;
  FCol = ACol;
  FRow = ARow;
  InvalidateCell(OldCol, OldRow);
  InvalidateCell(FCol, FRow);
  if (Show) ClampInView();
}

// Unlike MoveColRow, it clamps instead of refusing and skips SelectCell. The old cell is
// invalidated before FCol and FRow change.
void TCustomGrid::SetCurrent(int ACol, int64_t ARow, bool Show) {
  ACol = std::clamp(ACol, FFixedCols, ColCount() - 1);
  ARow = std::clamp<int64_t>(ARow, 0, FRowCount - 1);
  InvalidateCell(FCol, FRow);
  FCol = ACol;
  FRow = ARow;
  InvalidateCell(FCol, FRow);
  if (Show) ClampInView();
}

// Scrolls the least amount that brings the current cell into view. For rows, the top moves just
// enough: with current row 50, 20 rows fitting and top 10, the new top is 31. For columns, the
// left column advances until the span from it to FCol fits beside the fixed columns. SetTopRow and
// SetLeftCol clamp the results.
void TCustomGrid::ClampInView() {
  const int64_t Full = std::max(1, FullVisibleRows());
  int64_t Top = FTopRow;
  if (FRow < Top)
    Top = FRow;
  else if (FRow >= Top + Full)
    Top = FRow - Full + 1;
  int Left = FLeftCol;
  // A current cell in a fixed column is always on screen, so the left column stays where it is.
  if (FCol >= FFixedCols) {
    if (FCol < Left) {
      Left = FCol;
    } else {
      const int Room = ClientSize().CX - FixedWidth();
      auto Span = [&](int From) {
        int W = 0;
        for (int C = From; C <= FCol; ++C) W += ColWidths(C);
        return W;
      };
      while (Left < FCol && Span(Left) > Room) ++Left;
    }
  }
  SetTopRow(Top);
  SetLeftCol(Left);
}

// ---- painting requests ----------------------------------------------------------------------------

void TCustomGrid::InvalidateCell(int ACol, int64_t ARow) {
  // A cell off screen gives an empty rectangle, so nothing is requested.
  if (FHost == nullptr) return;
  const TRect R = CellRect(ACol, ARow);
  if (!R.IsEmpty()) FHost->Invalidate(&R);
}

// Rows are clipped to those on screen, including a partly shown last one. The band starts at
// FixedWidth, so the fixed columns of those rows are not repainted.
void TCustomGrid::InvalidateRows(int64_t ARow1, int64_t ARow2) {
  if (FHost == nullptr) return;
  if (ARow1 > ARow2) std::swap(ARow1, ARow2);
  const TSize Client = ClientSize();
  const int64_t First = std::max(ARow1, FTopRow);
  const int64_t Last = std::min(ARow2, FTopRow + Client.CY / FDefaultRowHeight);
  if (First > Last) return;
  const TRect R = Rect(FixedWidth(), static_cast<int>(First - FTopRow) * FDefaultRowHeight, Client.CX,
                       static_cast<int>(Last - FTopRow + 1) * FDefaultRowHeight);
  if (!R.IsEmpty()) FHost->Invalidate(&R);
}

void TCustomGrid::InvalidateGrid() {
  if (FHost != nullptr) FHost->Invalidate(nullptr);
}

// ---- painting -------------------------------------------------------------------------------------

void TCustomGrid::TextRect(TCanvas& Canvas, const TRect& R, int X, int Y, std::u32string_view Text) {
  // Text is always clipped to R; the rectangle is painted opaque only while the canvas brush is
  // solid.
  const unsigned Options = ETO_CLIPPED | (Canvas.Brush().Style == bsSolid ? ETO_OPAQUE : 0u);
  Canvas.Handle().ExtTextOut(X, Y, Options, &R, Text, nullptr);
}

// With default drawing on, each cell is only filled with the grid colour, and derived grids
// override this to draw contents. With it off, nothing is drawn here.
void TCustomGrid::DrawCell(TCanvas& Canvas, int, int64_t, const TRect& ARect, TGridDrawState) {
  if (!FDefaultDrawing) return;
  Canvas.Brush().Color = FColor;
  Canvas.Brush().Style = bsSolid;
  Canvas.FillRect(ARect);
}

// Collects the columns that meet the clip rectangle, fixed ones first. It then draws each clipped
// row column by column through DrawCell, setting gdFixed, gdSelected and gdFocused from the column
// and the current cell.
void TCustomGrid::Paint(TCanvas& Canvas, const TRect& Clip) {
  Canvas.Font().Assign(FFont);
  Canvas.Brush().Color = FColor;
  Canvas.Brush().Style = bsSolid;
  const TSize Client = ClientSize();
  const int RH = FDefaultRowHeight;

  struct TColumn {
    int Col, X, W;
  };
  std::vector<TColumn> Columns;
  int X = 0;
  // X advances even for a column outside the clip, so later columns keep their true x.
  auto Take = [&](int C) {
    const int W = ColWidths(C);
    if (W > 0 && X < Clip.Right && X + W > Clip.Left) Columns.push_back({C, X, W});
    X += W;
  };
  for (int C = 0; C < FFixedCols; ++C) Take(C);
  // The scrolling columns stop once X passes the client width or the clip's right edge.
  for (int C = FLeftCol; C < ColCount() && X < std::min(Client.CX, Clip.Right); ++C) Take(C);
  const int GridRight = X;

  // One more row than fit whole is painted, so a partly shown bottom row is drawn; fewer are
  // painted when the rows run out. With client height 100 and rows of 24, this is 100 / 24 + 1 = 5
  // rows.
  const int64_t RowsShown = std::min<int64_t>(FRowCount - FTopRow, Client.CY / RH + 1);
  const int GridBottom = static_cast<int>(std::max<int64_t>(RowsShown, 0)) * RH;
  // First and Last keep the rows inside the clip: a clip from y 30 to 70 at height 24 paints rows
  // FTopRow + 1 and FTopRow + 2.
  const int64_t First = FTopRow + std::max(Clip.Top, 0) / RH;
  const int64_t Last = std::min<int64_t>(FTopRow + RowsShown - 1, FTopRow + (Clip.Bottom - 1) / RH);
  for (int64_t R = First; R <= Last; ++R) {
    const int Y = static_cast<int>(R - FTopRow) * RH;
    for (const TColumn& C : Columns) {
      TGridDrawState State;
      if (C.Col < FFixedCols) State.Include(gdFixed);
      if (C.Col == FCol && R == FRow) {
        State.Include(gdSelected);
        if (Focused()) State.Include(gdFocused);
      }
      DrawCell(Canvas, C.Col, R, Bounds(C.X, Y, C.W, RH), State);
    }
  }

  // What no cell covers shows the grid's colour.
  Canvas.Brush().Color = FColor;
  Canvas.Brush().Style = bsSolid;
  // The strip right of the cells is only as tall as the painted rows, and the strip below spans
  // the full width, so the lower right corner is filled once.
  const TRect Right = IntersectRect(Rect(GridRight, 0, Client.CX, GridBottom), Clip);
  if (!Right.IsEmpty()) Canvas.FillRect(Right);
  const TRect Below = IntersectRect(Rect(0, GridBottom, Client.CX, Client.CY), Clip);
  if (!Below.IsEmpty()) Canvas.FillRect(Below);
}

// ---- control core ---------------------------------------------------------------------------------

void TCustomGrid::Attach(TWindowHost* AHost) {
  // Switching hosts cancels any drag selection and its timer. It also forgets what the bars last
  // showed, so UpdateScrollBars sends everything to the new host. FTopRow is re-clamped because
  // the new client size can change how many rows fit.
  if (AHost == FHost) return;
  FScrollTimer.reset();
  FMouseSelecting = false;
  FHost = AHost;
  FSentBars[0] = FSentBars[1] = TSentBar{};
  if (FHost == nullptr) return;
  FTopRow = std::min(FTopRow, MaxTopRow());
  UpdateScrollBars();
}

// A new client size changes how many rows and columns fit, so the top and left are re-clamped
// before the bars are recomputed.
void TCustomGrid::Resized() {
  FTopRow = std::min(FTopRow, MaxTopRow());
  FLeftCol = std::clamp(FLeftCol, FFixedCols, MaxLeftCol());
  UpdateScrollBars();
  InvalidateGrid();
}

// Only the current cell is repainted, because focus changes only its gdFocused state.
void TCustomGrid::FocusIn() { InvalidateCell(FCol, FRow); }
void TCustomGrid::FocusOut() { InvalidateCell(FCol, FRow); }

// Arrow keys always reach the grid; Tab reaches it only when goTabs is set.
unsigned TCustomGrid::DialogCodes(TShiftState) {
  return DLGC_WANTARROWS | (FOptions.Contains(goTabs) ? unsigned{DLGC_WANTTAB} : 0u);
}

// Works on copies of the current cell and of the top and left, applies the scroll first and then
// moves the cell, so a page move carries the view and the cell together. A handled key is set to
// 0; other keys are left for the caller.
void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  // While the handler runs, InputShift reports Shift, including to any SelectCell override reached
  // through MoveColRow.
  TInputScope Scope(*this, Shift);
  int NewCol = FCol, NewLeft = FLeftCol;
  int64_t NewRow = FRow, NewTop = FTopRow;
  // Page sizes are at least 1, so paging still moves in a window shorter than a row.
  const int64_t Page = std::max(1, VisibleRowCount());
  const int PageWidth = std::max(1, VisibleColCount());
  bool Used = true;
  // With Ctrl, Up and Down scroll by a row without moving the cell, Left and Right shift both cell
  // and view by a page of columns, Page Up and Page Down go to the first or last whole row shown,
  // and Home and End go to the grid's first or last cell.
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      case VK_UP:
        --NewTop;
        break;
      case VK_DOWN:
        ++NewTop;
        break;
      case VK_LEFT:
        NewCol -= PageWidth;
        NewLeft -= PageWidth;
        break;
      case VK_RIGHT:
        NewCol += PageWidth;
        NewLeft += PageWidth;
        break;
      case VK_PRIOR:
        NewRow = FTopRow;
        break;
      case VK_NEXT:
        NewRow = FTopRow + Page - 1;
        break;
      case VK_HOME:
        NewCol = FFixedCols;
        NewRow = 0;
        break;
      case VK_END:
        NewCol = ColCount() - 1;
        NewRow = FRowCount - 1;
        break;
      default:
        Used = false;
    }
  } else {
    switch (Key) {
      case VK_UP:
        --NewRow;
        break;
      case VK_DOWN:
        ++NewRow;
        break;
      case VK_LEFT:
        --NewCol;
        break;
      case VK_RIGHT:
        ++NewCol;
        break;
      case VK_NEXT:
        NewRow += Page;
        NewTop += Page;
        break;
      case VK_PRIOR:
        NewRow -= Page;
        NewTop -= Page;
        break;
      case VK_HOME:
        NewCol = FFixedCols;
        break;
      case VK_END:
        NewCol = ColCount() - 1;
        break;
      // Tab goes past the last column to the first scrolling column of the next row, and past the
      // last row back to row 0; Shift+Tab wraps the other way.
      case VK_TAB:
        if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt)) {
          Used = false;
        } else if (Shift.Contains(ssShift)) {
          if (--NewCol < FFixedCols) {
            NewCol = ColCount() - 1;
            if (--NewRow < 0) NewRow = FRowCount - 1;
          }
        } else if (++NewCol >= ColCount()) {
          NewCol = FFixedCols;
          if (++NewRow >= FRowCount) NewRow = 0;
        }
        break;
      default:
        Used = false;
    }
  }
  if (!Used) return;
  Key = 0;
  if (NewTop != FTopRow) SetTopRow(NewTop);
  if (NewLeft != FLeftCol) SetLeftCol(NewLeft);
  // These clamps keep End, Tab and page moves inside the grid and out of the fixed columns.
  NewCol = std::clamp(NewCol, FFixedCols, ColCount() - 1);
  NewRow = std::clamp<int64_t>(NewRow, 0, FRowCount - 1);
  if (NewCol != FCol || NewRow != FRow) MoveColRow(NewCol, NewRow, !Shift.Contains(ssShift), true);
}

void TCustomGrid::KeyUp(uint16_t&, TShiftState) {}
void TCustomGrid::KeyPress(uint8_t&) {}

// Each byte of the composed text goes to KeyPress as if typed, so a character of several bytes
// arrives as several calls.
void TCustomGrid::ImeResult(const AnsiString& Text) {
  for (char Ch : Text) {
    uint8_t C = static_cast<uint8_t>(Ch);
    KeyPress(C);
  }
}

// A click with any button takes focus. Only a single left click on a scrolling cell starts a drag
// selection, captures the mouse so moves outside the window keep arriving, and moves the current
// cell.
void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) {
  TInputScope Scope(*this, Shift);
  if (FHost != nullptr && !FHost->Focused()) FHost->SetFocus();
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  int C = 0;
  int64_t R = 0;
  if (!MouseToCell(P, C, R) || C < FFixedCols) return;
  FMouseSelecting = true;
  if (FHost != nullptr) FHost->SetCapture();
  MoveColRow(C, R, true, true);
}

// Maps a point to a cell during a drag. A point beyond an edge picks the row or column just past
// the visible ones, so MoveColRow and ClampInView scroll one step. With top row 40 and 20 rows
// fitting, a point below the grid gives row 60, one past the last whole row 59.
void TCustomGrid::SelectAtPoint(TPoint P, bool ClampOutside) {
  const TSize Client = ClientSize();
  const int RH = FDefaultRowHeight;
  const int Full = FullVisibleRows();
  int64_t R;
  if (P.Y < 0)
    R = FTopRow - 1;
  else if (P.Y >= std::max(Full, 1) * RH)
    R = FTopRow + std::max(Full, 1);
  else
    R = FTopRow + P.Y / RH;
  int C = FCol;
  const int Fixed = FixedWidth();
  // A point over the fixed columns picks the column before FLeftCol, which scrolls left.
  if (P.X < Fixed) {
    C = FLeftCol - 1;
  } else if (P.X >= Client.CX) {
    C = FLeftCol + VisibleColCount();
  } else {
    int X = Fixed;
    // A point right of every column picks the last column.
    C = ColCount() - 1;
    for (int I = FLeftCol; I < ColCount(); ++I) {
      X += ColWidths(I);
      if (P.X < X) {
        C = I;
        break;
      }
    }
  }
  // Without ClampOutside, a point outside the client area changes nothing.
  if (!ClampOutside && (P.X < 0 || P.Y < 0 || P.X >= Client.CX || P.Y >= Client.CY)) return;
  C = std::clamp(C, FFixedCols, ColCount() - 1);
  R = std::clamp<int64_t>(R, 0, FRowCount - 1);
  if (C != FCol || R != FRow) MoveColRow(C, R, false, true);
}

// Ignored unless a drag started in MouseDown and the left button is still held. When the mouse
// leaves the client area, a repeating timer is made the first time and enabled, so the selection
// keeps scrolling while the mouse is still. Moving back inside disables the timer.
void TCustomGrid::MouseMove(TShiftState Shift, TPoint P) {
  if (!FMouseSelecting || !Shift.Contains(ssLeft)) return;
  TInputScope Scope(*this, Shift);
  SelectAtPoint(P, true);
  const TSize Client = ClientSize();
  const bool Outside = P.X < 0 || P.Y < 0 || P.X >= Client.CX || P.Y >= Client.CY;
  if (FHost == nullptr) return;
  if (Outside && FScrollTimer == nullptr) {
    FScrollTimer = FHost->CreateTimer();
    FScrollTimer->SetInterval(kDragScrollInterval);
    FScrollTimer->OnTimer = [this] { TimedScroll(); };
  }
  if (FScrollTimer != nullptr) FScrollTimer->SetEnabled(Outside);
}

// Each tick selects again at the current cursor position with the left button treated as held,
// which pushes one more row or column past the edge. A tick that arrives after the drag ended only
// switches the timer off.
void TCustomGrid::TimedScroll() {
  if (!FMouseSelecting || FHost == nullptr) {
    if (FScrollTimer != nullptr) FScrollTimer->SetEnabled(false);
    return;
  }
  TInputScope Scope(*this, FHost->KeyState() + TShiftState{ssLeft});
  SelectAtPoint(FHost->CursorPos(), true);
}

// Ends the drag: the timer stops and the capture taken in MouseDown is released.
void TCustomGrid::MouseUp(TMouseButton Button, TShiftState, TPoint) {
  if (Button != mbLeft || !FMouseSelecting) return;
  FMouseSelecting = false;
  if (FScrollTimer != nullptr) FScrollTimer->SetEnabled(false);
  if (FHost != nullptr) FHost->ReleaseCapture();
}

// Losing capture ends the drag without releasing capture again.
void TCustomGrid::CaptureLost() {
  FMouseSelecting = false;
  if (FScrollTimer != nullptr) FScrollTimer->SetEnabled(false);
}

bool TCustomGrid::MouseWheel(int WheelDelta, TShiftState, TPoint) {
  // Three rows a notch, as the desktop scrolls lists.
  int64_t Rows = int64_t{WheelDelta} * 3 / 120;
  // A wheel step under 40 units rounds to 0 rows, so it still scrolls one row in its direction. A
  // delta of 120 scrolls 3 rows up; a delta of -30 gives -1, one row down.
  if (Rows == 0) Rows = WheelDelta > 0 ? 1 : -1;
  ScrollToRow(FTopRow - Rows);
  return true;
}

TCursor TCustomGrid::CursorAt(TPoint) { return FCursor; }

void TCustomGrid::ScrollToRow(int64_t NewTop) { SetTopRow(NewTop); }

// Turns scroll bar codes into top row and left column moves, with a page equal to the whole rows
// or columns shown. Dragging the thumb moves the view only with goThumbTracking, but the final
// position always does. Horizontal positions count from the first scrolling column.
void TCustomGrid::Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) {
  if (Bar == sbVertical) {
    const int64_t Page = std::max(1, VisibleRowCount());
    switch (Code) {
      case scLineUp:
        ScrollToRow(FTopRow - 1);
        break;
      case scLineDown:
        ScrollToRow(FTopRow + 1);
        break;
      case scPageUp:
        ScrollToRow(FTopRow - Page);
        break;
      case scPageDown:
        ScrollToRow(FTopRow + Page);
        break;
      case scTrack:
        if (FOptions.Contains(goThumbTracking)) ScrollToRow(ScrollPosToRow(Pos));
        break;
      case scPosition:
        ScrollToRow(ScrollPosToRow(Pos));
        break;
      case scTop:
        ScrollToRow(0);
        break;
      case scBottom:
        ScrollToRow(MaxTopRow());
        break;
      case scEndScroll:
        break;
    }
  } else {
    const int Page = std::max(1, VisibleColCount());
    switch (Code) {
      case scLineUp:
        SetLeftCol(FLeftCol - 1);
        break;
      case scLineDown:
        SetLeftCol(FLeftCol + 1);
        break;
      case scPageUp:
        SetLeftCol(FLeftCol - Page);
        break;
      case scPageDown:
        SetLeftCol(FLeftCol + Page);
        break;
      case scTrack:
        if (FOptions.Contains(goThumbTracking)) SetLeftCol(FFixedCols + Pos);
        break;
      case scPosition:
        SetLeftCol(FFixedCols + Pos);
        break;
      case scTop:
        SetLeftCol(FFixedCols);
        break;
      case scBottom:
        SetLeftCol(MaxLeftCol());
        break;
      case scEndScroll:
        break;
    }
  }
}

// Up to kScrollLimit, positions are rows. Beyond it they are scaled so that MaxTopRow maps to
// kScrollLimit: with MaxTopRow 2^31, row 2^30 gives position 2^29.
int TCustomGrid::RowToScrollPos(int64_t ARow) const {
  const int64_t Max = MaxTopRow();
  if (Max <= kScrollLimit) return static_cast<int>(ARow);
  return static_cast<int>(std::llround(static_cast<long double>(ARow) * kScrollLimit / Max));
}

// The inverse of RowToScrollPos. The row is rounded, and SetTopRow clamps it afterwards.
int64_t TCustomGrid::ScrollPosToRow(int Pos) const {
  const int64_t Max = MaxTopRow();
  if (Max <= kScrollLimit) return Pos;
  return static_cast<int64_t>(std::llround(static_cast<long double>(Pos) * Max / kScrollLimit));
}

// The vertical bar covers rows 0..FRowCount - 1 with a page of the rows that fit, or the scaled
// range once MaxTopRow passes kScrollLimit; either way its largest position is the top row limit.
// The horizontal bar counts scrolling columns, with a page of the columns from MaxLeftCol on, so
// the thumb's end reaches MaxLeftCol. A bar is shown only when there is room to scroll.
void TCustomGrid::UpdateScrollBars() {
  if (FHost == nullptr) return;
  const int Full = std::max(1, FullVisibleRows());
  const int64_t MaxTop = MaxTopRow();
  TScrollInfo V;
  if (MaxTop <= kScrollLimit) {
    V = TScrollInfo{0, static_cast<int>(FRowCount - 1), Full, static_cast<int>(FTopRow)};
  } else {
    V = TScrollInfo{0, static_cast<int>(kScrollLimit) + Full - 1, Full, RowToScrollPos(FTopRow)};
  }
  const int MaxLeft = MaxLeftCol();
  const TScrollInfo H{0, ColCount() - FFixedCols - 1, ColCount() - MaxLeft, FLeftCol - FFixedCols};
  // Only what changed goes to the window: showing or hiding a bar resizes it, which comes back here.
  auto Send = [&](TScrollBarKind Bar, TSentBar& Sent, bool Shown, const TScrollInfo& Info) {
    if (!Sent.Valid || Sent.Shown != Shown) FHost->ShowScrollBar(Bar, Shown);
    if (!Sent.Valid || !(Sent.Info == Info)) FHost->SetScrollInfo(Bar, Info);
    Sent = TSentBar{true, Shown, Info};
  };
  Send(sbVertical, FSentBars[1], MaxTop > 0, V);
  Send(sbHorizontal, FSentBars[0], MaxLeft > FFixedCols, H);
}
