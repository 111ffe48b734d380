#pragma once
// The print preview control: one page of a print job on the screen, a white sheet with a shadow on
// a grey background, scaled to the whole window, to the window's width or to a percentage of its
// printed size, and scrollable. The page is drawn by the print engine itself onto the control's
// canvas, with a mapping that lands the printer's pixels on the sheet, so the preview shows
// exactly what the printer gets.
//
// A control core like the editor and the hex view: a window host shows it (the Qt host widget, or
// the tests' fake) and feeds it paints, sizes, scroll-bar actions and mouse buttons. It takes no keys
// of its own; the preview window drives it:
//   Preview.SetSrcEditPrint(&Print);  Preview.SetScaleMode(pscPageWidth);
//   Preview.UpdatePreview();  Preview.FirstPage();      // when the window shows
//   Preview.NextPage(); ...   Preview.SetScalePercent(200);
//   Preview.ScrollVertBy(75);                           // the window's arrow keys, +-75
//   Preview.OnPreviewPage = ...                         // "Page 2 of 7"
//   Preview.OnMouseDown = ...                           // zoom on click

#include "platform/Graphics.h"
#include "platform/Window.h"
#include "print/SrcEditPrint.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Keys.h"
#include "runtime/Types.h"

// How the sheet is scaled: to fit the window, to fit its width, or ScalePercent of its printed size.
enum TSrcPreviewScale { pscWholePage, pscPageWidth, pscUserScaled };

using TPreviewPageEvent = TMethod<void(TObject* Sender, int PageNumber)>;
// The same as the editor's mouse event.
using TMouseEvent = TMethod<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TSrcEditPrintPreview : public TComponent, public TControlCore {
 public:
  // The room around the sheet: 12 pixels before it and 14 after it (its shadow included), per axis.
  static constexpr int kMargin = 26;

  explicit TSrcEditPrintPreview(TComponent* AOwner);
  ~TSrcEditPrintPreview() override;
  const char* ClassName() const override { return "TSrcEditPrintPreview"; }

  // ---- published properties
  // Changing it makes the window again.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The background around the sheet (clAppWorkSpace).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The sheet (clWhite).
  TColor PageBGColor() const { return FPageBGColor; }
  void SetPageBGColor(TColor Value);
  // The job shown; not owned, dropped if it is freed first.
  TSrcEditPrint* SrcEditPrint() const { return FSrcEditPrint; }
  void SetSrcEditPrint(TSrcEditPrint* Value);
  // Changing it scrolls back to the start and lays the sheet out again.
  TSrcPreviewScale ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TSrcPreviewScale Value);
  // Percent of the printed size (100: a sheet as large on the screen as on paper). Setting it, also
  // to the value it has, switches to pscUserScaled.
  int ScalePercent() const { return FScalePercent; }
  void SetScalePercent(int Value);
  // "Page: n" next to the scroll bar while its box is dragged in whole-page mode.
  bool ShowScrollHint() const { return FShowScrollHint; }
  void SetShowScrollHint(bool Value) { FShowScrollHint = Value; }
  // The size asked for before a window shows the control (200 x 120).
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int AWidth, int AHeight);

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  // The current page changed (also when it stayed at the first or last page).
  TPreviewPageEvent OnPreviewPage;

  // ---- operations
  // Paginates the job again and lays the sheet out; the current page stays. Call it whenever the
  // job's content or the printer changed.
  void UpdatePreview();
  void FirstPage();
  void LastPage();
  void NextPage();
  void PreviousPage();
  // Prints every page of the job, then UpdatePreview.
  void Print();
  // The current page, from 1.
  int PageNumber() const { return FPageNumber; }

  // Scroll offsets are <= 0: the sheet moved left or up by that much. Each is held to its range
  // (from client size - VirtualSize up to 0). Small steps move the window's pixels, steps of more
  // than half the window repaint it.
  virtual void ScrollHorzTo(int X);
  virtual void ScrollVertTo(int Y);
  virtual void UpdateScrollBars();
  // The sheet's size and place for the scale mode and the window's size; back to the start.
  virtual void RecalcLayout();
  // ScrollHorzTo(ScrollOffset().X + D): positive steps show more of the sheet's left.
  void ScrollHorzBy(int D) { ScrollHorzTo(FScrollOffset.X + D); }
  void ScrollVertBy(int D) { ScrollVertTo(FScrollOffset.Y + D); }

  // ---- the layout
  TPoint ScrollOffset() const { return FScrollOffset; }
  // The scrollable extent: the sheet and the room around it.
  TPoint VirtualSize() const { return FVirtualSize; }
  // The sheet's top-left corner before scrolling, and its size in screen pixels.
  TPoint PageOrigin() const { return FPageOrigin; }
  TPoint PageSize() const { return FPageSize; }
  // Where the sheet is drawn now (scrolled; in whole-page mode the vertical offset does not apply).
  TRect SheetRect() const;

  // ---- TControlCore
  void Attach(TWindowHost* AHost) override;
  void Paint(TCanvas& Canvas, const TRect& Clip) override;
  void Resized() override { RecalcLayout(); }
  void FocusIn() override {}
  void FocusOut() override {}
  unsigned DialogCodes(TShiftState) override { return 0; }
  void KeyDown(uint16_t&, TShiftState) override {}
  void KeyUp(uint16_t&, TShiftState) override {}
  void KeyPress(uint8_t&) override {}
  void ImeResult(const AnsiString&) override {}
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void MouseMove(TShiftState, TPoint) override {}
  void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void DoubleClick() override {}
  bool MouseWheel(int, TShiftState, TPoint) override { return false; }
  void CaptureLost() override {}
  TCursor CursorAt(TPoint) override { return crDefault; }
  void Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) override;
  bool DragOver(TDragSource*, TPoint, TDragState, TShiftState, TCursor&) override { return false; }
  void DragDrop(TDragSource*, TPoint, TShiftState) override {}
  void FilesDropped(const std::vector<std::string>&, TPoint) override {}
  bool WantsPopup(TPoint) override { return true; }

  TWindowHost* Host() const { return FHost; }
  TSize ClientSize() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Screen sizes of the sheet keeping the paper's shape (A4's 141 : 100 when there is no paper).
  int HeightForWidth(int W);
  int WidthForHeight(int H);
  // The sheet at 100 %: the paper at the screen's resolution.
  TPoint SizeAt100();
  // At least 1, so paging always has a page to stand on.
  int PageCountForPaging();
  void ScrollAxis(TScrollBarKind Bar, int To);
  void PageChanged();
  void ShowPageHint();
  void Repaint();

  TWindowHost* FHost = nullptr;
  TBorderStyle FBorderStyle = bsSingle;
  TSrcEditPrint* FSrcEditPrint = nullptr;
  TSrcPreviewScale FScaleMode = pscUserScaled;
  int FScalePercent = 100;
  TPoint FVirtualSize;
  TPoint FPageOrigin;
  TPoint FPageSize;
  TPoint FScrollOffset;
  TColor FPageBGColor = clWhite;
  int FPageNumber = 1;
  bool FShowScrollHint = true;
  TColor FColor = clAppWorkSpace;
  int FWidth = 200;
  int FHeight = 120;
};
