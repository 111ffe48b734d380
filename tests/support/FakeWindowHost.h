#pragma once
// A window for a control core that shows nothing and records everything the core asks of it:
// invalidations, scrolling, the caret, scroll bars, capture, cursor, drags, timers and posted calls.
// The test drives it (size, focus, key state, pointer, timer ticks, the posted queue), and
// THostDriver paints the core onto recording surfaces as the real host would.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "RecordingSurface.h"
#include "platform/Window.h"

class TFakeWindowHost;

class TFakeTimer : public TTimer {
 public:
  explicit TFakeTimer(TFakeWindowHost* Host);
  ~TFakeTimer() override;
  void SetInterval(int Milliseconds) override { FInterval = Milliseconds; }
  void SetEnabled(bool Enabled) override { FEnabled = Enabled; }
  bool Enabled() const override { return FEnabled; }
  int Interval() const { return FInterval; }
  // One tick: runs OnTimer when enabled. True when it ran.
  bool Fire();

 private:
  friend class TFakeWindowHost;
  TFakeWindowHost* FHost;  // nullptr once the host is gone
  int FInterval = 1000;
  bool FEnabled = true;
};

struct TScrollCall {
  int DX = 0;
  int DY = 0;
  std::optional<TRect> Area;  // nothing: the whole client area
};

struct TScrollBarRecord {
  TScrollInfo Info;                  // the last one set
  std::vector<TScrollInfo> History;  // every SetScrollInfo, in order
  bool Shown = false;
  std::vector<bool> ShowHistory;  // every ShowScrollBar, in order
  unsigned Arrows = ESB_ENABLE_BOTH;
  std::vector<unsigned> ArrowHistory;
};

class TFakeWindowHost : public TWindowHost {
 public:
  explicit TFakeWindowHost(TSize ClientSize = {200, 150});
  ~TFakeWindowHost() override;

  // The core that gets Resized, FocusIn/FocusOut and CaptureLost (THostDriver sets it).
  void SetCore(TControlCore* Core) { FCore = Core; }
  TControlCore* Core() const { return FCore; }
  TRect ClientRect() const { return Rect(0, 0, FClientSize.CX, FClientSize.CY); }

  // ---- TWindowHost
  TSize ClientSize() const override { return FClientSize; }
  bool Focused() const override { return FFocused; }
  void SetFocus() override;  // the core gets FocusIn when the focus was elsewhere
  void Invalidate(const TRect* R) override;
  void Update() override;
  void ScrollContents(int DX, int DY, const TRect* Area) override;
  void CreateCaret(const TCaretShape& Shape) override;
  void DestroyCaret() override;
  void SetCaretPos(TPoint P) override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) override;
  void ShowScrollBar(TScrollBarKind Bar, bool Show) override;
  void EnableScrollArrows(TScrollBarKind Bar, unsigned Flags) override;
  void SetScrollBarStyle(TScrollBarStyle Style) override;
  void SetCapture() override { FCapture = true; }
  void ReleaseCapture() override { FCapture = false; }
  bool HasCapture() const override { return FCapture; }
  TPoint CursorPos() const override { return FPointer; }
  void SetCursor(TCursor Cursor) override;
  void BeginDrag(TDragSource& Source) override;
  void AcceptFiles(bool Accept) override;
  TShiftState KeyState() const override { return FKeyState; }
  TPoint ClientToScreen(TPoint P) const override { return {P.X + FScreenOrigin.X, P.Y + FScreenOrigin.Y}; }
  std::unique_ptr<TTimer> CreateTimer() override;
  void Post(std::function<void()> Call) override { FPosted.push_back(std::move(Call)); }
  void SetImePosition(TPoint P) override { FImePositions.push_back(P); }
  void SetImeFont(const TFont& Font) override;
  void Recreate() override { ++FRecreateCount; }

  // ---- driven by the test
  // Stores the size and tells the core (Resized); what growing uncovers becomes pending.
  void SetClientSize(TSize Size);
  // Focus arriving from or leaving to another window: FocusIn / FocusOut when it changes.
  void GiveFocus();
  void TakeFocus();
  // The capture taken away by the system: the core hears CaptureLost.
  void LoseCapture();
  void SetPointer(TPoint P) { FPointer = P; }
  void SetKeyState(TShiftState Shift) { FKeyState = Shift; }
  // Client (0, 0) on the screen; (100, 200) unless set, so client and screen points differ.
  void SetScreenOrigin(TPoint P) { FScreenOrigin = P; }
  // Runs the posted calls, also those posted while running; returns how many ran.
  int Pump();
  size_t PostedCount() const { return FPosted.size(); }
  // Live timers, oldest first; fire one with Timers()[i]->Fire().
  const std::vector<TFakeTimer*>& Timers() const { return FTimers; }
  // One tick of every enabled timer; returns how many ran.
  int FireTimers();
  // Runs inside BeginDrag, as the platform's modal drag loop would (drops happen in it).
  void SetOnBeginDrag(std::function<void(TDragSource&)> Handler) { FOnBeginDrag = std::move(Handler); }
  // Runs inside Update (THostDriver uses it to paint what is pending).
  void SetOnUpdate(std::function<void()> Handler) { FOnUpdate = std::move(Handler); }

  // ---- recorded
  // Invalidate calls since the last take (nullptr recorded as the client rectangle).
  const std::vector<TRect>& Invalidations() const { return FInvalidations; }
  bool InvalidatedAll() const { return FInvalidatedAll; }  // some Invalidate(nullptr) since the last take
  TRect InvalidUnion() const;
  // The union, and forget the list.
  TRect TakeInvalidUnion();
  std::vector<TRect> TakeInvalidations();
  // What a paint would cover now: the invalidations and the strips uncovered by scrolling since
  // the last pending paint, within the client area.
  TRect Pending() const { return IntersectRect(FPending, ClientRect()); }
  void ClearPending() { FPending = TRect{}; }
  int UpdateCount() const { return FUpdateCount; }
  const std::vector<TScrollCall>& ScrollCalls() const { return FScrollCalls; }
  int SetFocusCount() const { return FSetFocusCount; }

  // The caret, with the system caret's rules: created hidden, ShowCaret and HideCaret counted,
  // visible when created and the hide count is 0.
  bool CaretCreated() const { return FCaretCreated; }
  const TCaretShape& CaretShape() const { return FCaretShape; }
  TPoint CaretPos() const { return FCaretPos; }
  int CaretHideCount() const { return FCaretHideCount; }
  bool CaretVisible() const { return FCaretCreated && FCaretHideCount == 0; }
  // "Create 2x14", "Pos 31,0", "Show", "Hide", "Destroy", in order.
  const std::vector<std::string>& CaretLog() const { return FCaretLog; }
  void ClearCaretLog() { FCaretLog.clear(); }

  const TScrollBarRecord& ScrollBar(TScrollBarKind Bar) const { return FBars[Bar]; }
  TScrollBarStyle ScrollBarStyle() const { return FBarStyle; }
  int ScrollBarStyleCalls() const { return FBarStyleCalls; }
  TCursor Cursor() const { return FCursor; }
  const std::vector<TCursor>& CursorHistory() const { return FCursors; }
  const std::vector<TDragSource*>& DragsStarted() const { return FDrags; }
  bool FilesAccepted() const { return FFilesAccepted; }
  int AcceptFilesCalls() const { return FAcceptFilesCalls; }
  const std::vector<TPoint>& ImePositions() const { return FImePositions; }
  const std::string& ImeFontName() const { return FImeFontName; }
  int ImeFontHeight() const { return FImeFontHeight; }
  int RecreateCount() const { return FRecreateCount; }

 private:
  friend class TFakeTimer;
  void AddPending(const TRect& R) { FPending = UnionRect(FPending, R); }

  TControlCore* FCore = nullptr;
  TSize FClientSize;
  bool FFocused = false;
  int FSetFocusCount = 0;
  std::vector<TRect> FInvalidations;
  bool FInvalidatedAll = false;
  TRect FPending;
  int FUpdateCount = 0;
  std::vector<TScrollCall> FScrollCalls;
  bool FCaretCreated = false;
  TCaretShape FCaretShape;
  TPoint FCaretPos;
  int FCaretHideCount = 0;
  std::vector<std::string> FCaretLog;
  TScrollBarRecord FBars[2];
  TScrollBarStyle FBarStyle = ssRegular;
  int FBarStyleCalls = 0;
  bool FCapture = false;
  TPoint FPointer;
  TCursor FCursor = crDefault;
  std::vector<TCursor> FCursors;
  std::vector<TDragSource*> FDrags;
  std::function<void(TDragSource&)> FOnBeginDrag;
  std::function<void()> FOnUpdate;
  bool FFilesAccepted = false;
  int FAcceptFilesCalls = 0;
  TShiftState FKeyState;
  TPoint FScreenOrigin{100, 200};
  std::vector<TFakeTimer*> FTimers;
  std::deque<std::function<void()>> FPosted;
  std::vector<TPoint> FImePositions;
  std::string FImeFontName;
  int FImeFontHeight = 0;
  int FRecreateCount = 0;
};

// Hosts a core in a fake window and paints it the way the real host does: a fresh recording
// surface per paint, bounded by the paint's clip, with a canvas on it. The core is attached on
// construction and detached (Attach(nullptr)) on destruction, so declare the driver after the core.
class THostDriver {
 public:
  THostDriver(TControlCore& Core, TFakeWindowHost& Host, TFakeGraphicsSystem& Graphics);
  ~THostDriver();
  THostDriver(const THostDriver&) = delete;
  THostDriver& operator=(const THostDriver&) = delete;

  TControlCore& Core() { return FCore; }
  TFakeWindowHost& Host() { return FHost; }

  // Paints Clip; the recording lives as long as the driver. Pending invalidations are left alone.
  TRecordingSurface& Paint(const TRect& Clip);
  TRecordingSurface& PaintAll() { return Paint(FHost.ClientRect()); }
  // Paints what is pending and clears it; nullptr when nothing is.
  TRecordingSurface* PaintPending();
  // Host.Update() paints what is pending, as a real window does.
  void SetPaintOnUpdate(bool On);
  const std::deque<std::unique_ptr<TRecordingSurface>>& Paints() const { return FPaints; }
  TRecordingSurface* LastPaint() const { return FPaints.empty() ? nullptr : FPaints.back().get(); }

  // Input as the real host delivers it: KeyDown, then KeyPress with Char (if not 0) unless Alt is
  // held, also when KeyDown used the key. Returns the key as KeyDown left it.
  uint16_t Key(uint16_t Key, TShiftState Shift = {}, uint8_t Char = 0);
  // Each byte through KeyPress.
  void Type(const std::string& Ansi);
  // Press and release at P (left button by default); the pointer is put there, without a move.
  void Click(TPoint P, TShiftState Shift = {}, TMouseButton Button = mbLeft);

 private:
  TControlCore& FCore;
  TFakeWindowHost& FHost;
  TFakeGraphicsSystem& FGraphics;
  std::deque<std::unique_ptr<TRecordingSurface>> FPaints;
};
