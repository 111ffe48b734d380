#pragma once
// Windows as the core sees them. A control's logic (the editor, the hex view, the print preview)
// is a TControlCore; the window that shows it is a TWindowHost. The Qt layer hosts a core in a
// widget; tests host it in a fake that records what the core asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "runtime/Keys.h"
#include "runtime/Types.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
// Scroll requests, with the codes of the platform's scroll messages.
enum TScrollCode : int {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scPosition = 4,  // thumb released at Pos
  scTrack = 5,     // thumb dragged to Pos
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8,
};
// Max is the last unit (not one past it); Page is the visible part; DisableNoScroll greys the
// bar instead of hiding it when nothing can scroll.
struct TScrollInfo {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  bool DisableNoScroll = false;
  bool operator==(const TScrollInfo&) const = default;
};
enum TScrollBarStyle { ssRegular, ssFlat, ssHotTrack };
enum : unsigned { ESB_ENABLE_BOTH = 0, ESB_DISABLE_LTUP = 1, ESB_DISABLE_RTDN = 2, ESB_DISABLE_BOTH = 3 };
enum TScrollStyle { ssNone, ssHorizontalOnly, ssVerticalOnly, ssBoth };
enum TDragState { dsDragEnter, dsDragMove, dsDragLeave };
enum TBorderStyle { bsNone, bsSingle };

// Bitmap nullptr: a solid block that inverts what it covers.
struct TCaretShape {
  int Width = 0;
  int Height = 0;
  const TPixelImage* Bitmap = nullptr;
  bool operator==(const TCaretShape&) const = default;
};

// What a control's keyboard handling claims, so the host does not use those keys for dialog
// navigation.
enum : unsigned { DLGC_WANTARROWS = 1, DLGC_WANTTAB = 2, DLGC_WANTALLKEYS = 4, DLGC_WANTCHARS = 0x80 };

class TTimer {
 public:
  virtual ~TTimer() = default;
  virtual void SetInterval(int Milliseconds) = 0;
  virtual void SetEnabled(bool Enabled) = 0;
  virtual bool Enabled() const = 0;
  std::function<void()> OnTimer;
};

class TControlCore;

// A drag in progress within the process; its source is a control core.
class TDragSource {
 public:
  virtual ~TDragSource() = default;
  virtual TControlCore* Control() = 0;
};

class TWindowHost {
 public:
  virtual ~TWindowHost() = default;
  virtual TSize ClientSize() const = 0;
  virtual bool Focused() const = 0;
  virtual void SetFocus() = 0;
  // nullptr: the whole client area.
  virtual void Invalidate(const TRect* R) = 0;
  // Paints what is invalid now.
  virtual void Update() = 0;
  // Moves the pixels of Area (or everything) by DX, DY and invalidates what was uncovered.
  virtual void ScrollContents(int DX, int DY, const TRect* Area) = 0;
  virtual void CreateCaret(const TCaretShape& Shape) = 0;
  virtual void DestroyCaret() = 0;
  virtual void SetCaretPos(TPoint P) = 0;
  // Hide and show are counted like the system caret's.
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) = 0;
  virtual void ShowScrollBar(TScrollBarKind Bar, bool Show) = 0;
  virtual void EnableScrollArrows(TScrollBarKind Bar, unsigned Flags) = 0;
  virtual void SetScrollBarStyle(TScrollBarStyle Style) = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;
  virtual TPoint CursorPos() const = 0;  // client coordinates
  virtual void SetCursor(TCursor Cursor) = 0;
  virtual void BeginDrag(TDragSource& Source) = 0;
  virtual void AcceptFiles(bool Accept) = 0;
  virtual TShiftState KeyState() const = 0;
  virtual TPoint ClientToScreen(TPoint P) const = 0;
  virtual std::unique_ptr<TTimer> CreateTimer() = 0;
  // Runs Call later, from the event loop (a message posted to the window itself).
  virtual void Post(std::function<void()> Call) = 0;
  virtual void SetImePosition(TPoint P) = 0;
  virtual void SetImeFont(const TFont& Font) = 0;
  // The window is made again (border or scroll-bar style changed).
  virtual void Recreate() = 0;
};

class TControlCore {
 public:
  virtual ~TControlCore() = default;
  // The window was created (Host) or is going (nullptr).
  virtual void Attach(TWindowHost* Host) = 0;
  virtual void Paint(TCanvas& Canvas, const TRect& Clip) = 0;
  virtual void Resized() = 0;
  virtual void FocusIn() = 0;
  virtual void FocusOut() = 0;
  virtual unsigned DialogCodes(TShiftState Shift) = 0;
  // Key may be set to 0 to say the key was used.
  virtual void KeyDown(uint16_t& Key, TShiftState Shift) = 0;
  virtual void KeyUp(uint16_t& Key, TShiftState Shift) = 0;
  // A typed character in the ANSI code page; 0 after use.
  virtual void KeyPress(uint8_t& Char) = 0;
  // A composed string from an input method.
  virtual void ImeResult(const AnsiString& Text) = 0;
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) = 0;
  virtual void MouseMove(TShiftState Shift, TPoint P) = 0;
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) = 0;
  virtual void DoubleClick() = 0;
  // True when the wheel was used.
  virtual bool MouseWheel(int WheelDelta, TShiftState Shift, TPoint P) = 0;
  virtual void CaptureLost() = 0;
  virtual TCursor CursorAt(TPoint P) = 0;
  virtual void Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) = 0;
  // True when a drop would be accepted here; Cursor may be changed.
  virtual bool DragOver(TDragSource* Source, TPoint P, TDragState State, TShiftState Shift,
                        TCursor& Cursor) = 0;
  virtual void DragDrop(TDragSource* Source, TPoint P, TShiftState Shift) = 0;
  virtual void FilesDropped(const std::vector<std::string>& FileNames, TPoint P) = 0;
  // True when a right click at P should open the control's pop-up menu.
  virtual bool WantsPopup(TPoint P) = 0;
};
