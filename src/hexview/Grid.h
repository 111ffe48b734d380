#pragma once
// The grid the hex view is built on: columns of their own widths (the first ones fixed, so they
// stay put when the rest scrolls sideways), rows of one height, a current cell that moves only
// when SelectCell agrees, the default keys and mouse handling, scroll bars with thumb tracking,
// and painting cell by cell through DrawCell. It is a control core like the editor: a window host
// shows it and feeds it input.
//
// Rows are counted in 64 bits: a grid over the bytes of a large file has more rows than an int
// holds. Columns stay ints.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Window.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Font.h"
#include "runtime/Keys.h"
#include "runtime/Set.h"
#include "runtime/Types.h"

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goTabs,
  goThumbTracking,
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;

class TCustomGrid : public TComponent, public TControlCore {
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;
  const char* ClassName() const override { return "TCustomGrid"; }

  // ---- the window
  TWindowHost* Host() const { return FHost; }
  bool HandleAllocated() const { return FHost != nullptr; }
  bool Focused() const { return FHost != nullptr && FHost->Focused(); }
  TSize ClientSize() const;
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value) { FParentColor = Value; }

  // ---- layout
  int ColCount() const { return static_cast<int>(FColWidths.size()); }
  void SetColCount(int Value);
  int64_t RowCount() const { return FRowCount; }
  void SetRowCount(int64_t Value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  // The grid has no fixed rows; the property is kept for the callers that set it to 0.
  int FixedRows() const { return 0; }
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);  // every column takes it
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value) { FOptions = Value; }
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }

  // ---- position
  int Col() const { return FCol; }
  void SetCol(int Value) { MoveColRow(Value, FRow, true, true); }
  int64_t Row() const { return FRow; }
  void SetRow(int64_t Value) { MoveColRow(FCol, Value, true, true); }
  int64_t TopRow() const { return FTopRow; }
  void SetTopRow(int64_t Value);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int Value);
  // Rows shown whole from TopRow on, at most the rows that are left.
  int VisibleRowCount() const;
  // Columns shown whole from LeftCol on.
  int VisibleColCount() const;
  // The cell's rectangle in the client area; an empty rectangle when it is not on screen.
  TRect CellRect(int ACol, int64_t ARow) const;
  // The rectangle that holds every cell of the block, as far as it is on screen.
  TRect BoxRect(int ALeft, int64_t ATop, int ARight, int64_t ABottom) const;
  // The cell under a client point; false when there is none.
  bool MouseToCell(TPoint P, int& ACol, int64_t& ARow) const;
  // Makes (ACol, ARow) the current cell if SelectCell agrees, and scrolls it into view when Show.
  // A cell outside the grid or in a fixed column is refused.
  void MoveColRow(int ACol, int64_t ARow, bool MoveAnchor, bool Show);

  // ---- painting requests
  void InvalidateCell(int ACol, int64_t ARow);
  // Rows ARow1..ARow2 (either order) from the first scrolling column to the right edge.
  void InvalidateRows(int64_t ARow1, int64_t ARow2);
  void InvalidateGrid();

  // ---- TControlCore
  void Attach(TWindowHost* AHost) override;
  void Paint(TCanvas& Canvas, const TRect& Clip) override;
  void Resized() override;
  void FocusIn() override;
  void FocusOut() override;
  unsigned DialogCodes(TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(uint8_t& Char) override;
  void ImeResult(const AnsiString& Text) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void MouseMove(TShiftState Shift, TPoint P) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void DoubleClick() override {}
  bool MouseWheel(int WheelDelta, TShiftState Shift, TPoint P) override;
  void CaptureLost() override;
  TCursor CursorAt(TPoint P) override;
  void Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) override;
  bool DragOver(TDragSource*, TPoint, TDragState, TShiftState, TCursor&) override { return false; }
  void DragDrop(TDragSource*, TPoint, TShiftState) override {}
  void FilesDropped(const std::vector<std::string>&, TPoint) override {}
  bool WantsPopup(TPoint) override { return true; }

 protected:
  // Asked before the current cell moves; false keeps it where it is.
  virtual bool SelectCell(int ACol, int64_t ARow);
  virtual void DrawCell(TCanvas& Canvas, int ACol, int64_t ARow, const TRect& ARect, TGridDrawState AState);
  // The font or the window changed; the grid re-measures what depends on it.
  virtual void FontChanged() {}
  // TopRow or LeftCol moved.
  virtual void TopLeftChanged() {}
  // The shift state of the input event being handled (keys and buttons held); empty outside one.
  TShiftState InputShift() const { return FInputShift; }
  // Makes (ACol, ARow) current without asking SelectCell (the data moved under the caret).
  void SetCurrent(int ACol, int64_t ARow, bool Show);
  // Keeps the scroll bars in step with the rows, the columns and the window.
  void UpdateScrollBars();
  // One opaque text clipped to R, starting at (X, Y): how every cell is drawn.
  static void TextRect(TCanvas& Canvas, const TRect& R, int X, int Y, std::u32string_view Text);

  // The input's shift state while a handler runs.
  class TInputScope {
   public:
    TInputScope(TCustomGrid& Grid, TShiftState Shift) : FGrid(Grid), FSaved(Grid.FInputShift) {
      Grid.FInputShift = Shift;
    }
    ~TInputScope() { FGrid.FInputShift = FSaved; }
    TInputScope(const TInputScope&) = delete;
    TInputScope& operator=(const TInputScope&) = delete;

   private:
    TCustomGrid& FGrid;
    TShiftState FSaved;
  };

 private:
  void FontChange(TObject* Sender);
  int FixedWidth() const;
  int64_t MaxTopRow() const;
  int MaxLeftCol() const;
  int FullVisibleRows() const;
  // The x of a column's left edge on screen, and whether it is (partly) shown.
  bool ColumnLeft(int ACol, int& X) const;
  void ClampInView();
  void ScrollToRow(int64_t NewTop);
  void SelectAtPoint(TPoint P, bool ClampOutside);
  void TimedScroll();
  // Vertical scroll positions: rows, or a fixed range when there are more rows than an int holds.
  int RowToScrollPos(int64_t ARow) const;
  int64_t ScrollPosToRow(int Pos) const;

  TWindowHost* FHost = nullptr;
  TFont FFont;
  TColor FColor = clWindow;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  bool FParentColor = false;
  TCursor FCursor = crDefault;

  std::vector<int> FColWidths;
  int64_t FRowCount = 0;
  int FFixedCols = 0;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions;
  bool FDefaultDrawing = true;

  int FCol = 0;
  int64_t FRow = 0;
  int64_t FTopRow = 0;
  int FLeftCol = 0;

  struct TSentBar {
    bool Valid = false;
    bool Shown = false;
    TScrollInfo Info;
  };
  TSentBar FSentBars[2];  // horizontal, vertical

  TShiftState FInputShift;
  bool FMouseSelecting = false;  // the left button went down on a cell and is held
  std::unique_ptr<TTimer> FScrollTimer;
};
