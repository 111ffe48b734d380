/*
 * Implements the fake window host, its timers and the driver that ties a control core to them. The
 * host records each request the core makes and grows a pending rectangle from invalidations, the
 * strips a resize uncovers and the trails a scroll leaves; THostDriver's PaintPending paints that
 * rectangle onto a new recording surface and clears it. Timers add themselves to the host's list
 * when built and remove themselves when destroyed, and a dying host nulls their back pointer.
 * Posted calls wait in a queue until Pump runs them.
 */
#include "FakeWindowHost.h"

#include <algorithm>

// ---- timers -------------------------------------------------------------------------------------

TFakeTimer::TFakeTimer(TFakeWindowHost* Host) : FHost(Host) {
  // Registering lets FireTimers and Timers() see this timer; a timer built with a null host is
  // never ticked by FireTimers.
  if (FHost != nullptr) FHost->FTimers.push_back(this);
}

TFakeTimer::~TFakeTimer() {
  // Unregistering lets FireTimers skip a timer that an earlier tick freed, since it checks
  // membership before each tick.
  if (FHost != nullptr) std::erase(FHost->FTimers, this);
}

bool TFakeTimer::Fire() {
  // A disabled timer, or one without a handler, counts as not run, so FireTimers leaves it out of
  // its count.
  if (!FEnabled || !OnTimer) return false;
  OnTimer();
  return true;
}

// ---- host ---------------------------------------------------------------------------------------

TFakeWindowHost::TFakeWindowHost(TSize ClientSize) : FClientSize(ClientSize) {}

TFakeWindowHost::~TFakeWindowHost() {
  // Timers may outlive the window (a core freed after its host); they must not reach back.
  for (TFakeTimer* T : FTimers) T->FHost = nullptr;
}

// Every call is counted, even when the window is already focused; the core hears FocusIn only
// through GiveFocus's change check.
void TFakeWindowHost::SetFocus() {
  ++FSetFocusCount;
  GiveFocus();
}

void TFakeWindowHost::GiveFocus() {
  // A repeated gain is ignored, so the core never gets two FocusIn in a row.
  if (FFocused) return;
  FFocused = true;
  if (FCore != nullptr) FCore->FocusIn();
}

void TFakeWindowHost::TakeFocus() {
  if (!FFocused) return;
  FFocused = false;
  if (FCore != nullptr) FCore->FocusOut();
}

// Capture is cleared before the core is told, so HasCapture is already false inside CaptureLost.
void TFakeWindowHost::LoseCapture() {
  FCapture = false;
  if (FCore != nullptr) FCore->CaptureLost();
}

void TFakeWindowHost::SetClientSize(TSize Size) {
  // The window does not redraw on resize: only what growing uncovers needs painting.
  if (Size.CX > FClientSize.CX) AddPending(TRect{FClientSize.CX, 0, Size.CX, Size.CY});
  // Each axis adds its own strip. Growing 200x150 to 250x180 adds (200,0,250,180) and
  // (0,150,250,180); shrinking adds nothing.
  if (Size.CY > FClientSize.CY) AddPending(TRect{0, FClientSize.CY, Size.CX, Size.CY});
  FClientSize = Size;
  // The size is stored first, so the core reads the new ClientSize inside Resized.
  if (FCore != nullptr) FCore->Resized();
}

void TFakeWindowHost::Invalidate(const TRect* R) {
  // A null rectangle means the whole current client area, both in the record and in the pending
  // area.
  const TRect Area = R != nullptr ? *R : ClientRect();
  if (R == nullptr) FInvalidatedAll = true;
  FInvalidations.push_back(Area);
  AddPending(Area);
}

void TFakeWindowHost::Update() {
  ++FUpdateCount;
  if (FOnUpdate) FOnUpdate();
}

void TFakeWindowHost::ScrollContents(int DX, int DY, const TRect* Area) {
  FScrollCalls.push_back({DX, DY, Area != nullptr ? std::optional<TRect>(*Area) : std::nullopt});
  // What the moved pixels leave behind needs painting; it is pending, not an Invalidate of the core.
  const TRect A = Area != nullptr ? *Area : ClientRect();
  // A positive DX uncovers the left strip, DX wide but no wider than the area: DX 10 on
  // (0,0,200,150) adds (0,0,10,150).
  if (DX > 0) AddPending(TRect{A.Left, A.Top, std::min(A.Right, A.Left + DX), A.Bottom});
  // A negative DX uncovers the right strip: DX -10 on (0,0,200,150) adds (190,0,200,150).
  if (DX < 0) AddPending(TRect{std::max(A.Left, A.Right + DX), A.Top, A.Right, A.Bottom});
  if (DY > 0) AddPending(TRect{A.Left, A.Top, A.Right, std::min(A.Bottom, A.Top + DY)});
  if (DY < 0) AddPending(TRect{A.Left, std::max(A.Top, A.Bottom + DY), A.Right, A.Bottom});
}

TRect TFakeWindowHost::InvalidUnion() const {
  TRect U;
  for (const TRect& R : FInvalidations) U = UnionRect(U, R);
  return U;
}

TRect TFakeWindowHost::TakeInvalidUnion() {
  const TRect U = InvalidUnion();
  TakeInvalidations();
  return U;
}

std::vector<TRect> TFakeWindowHost::TakeInvalidations() {
  // The list is moved out and then cleared, so it is empty afterwards whatever the moved-from
  // state; the InvalidatedAll flag resets with it.
  std::vector<TRect> L = std::move(FInvalidations);
  FInvalidations.clear();
  FInvalidatedAll = false;
  return L;
}

void TFakeWindowHost::CreateCaret(const TCaretShape& Shape) {
  FCaretCreated = true;
  FCaretShape = Shape;
  FCaretHideCount = 1;  // a new caret starts hidden
  // Entries look like CaretLog's examples, with " bitmap" appended when the shape carries one.
  FCaretLog.push_back("Create " + std::to_string(Shape.Width) + "x" + std::to_string(Shape.Height) +
                      (Shape.Bitmap != nullptr ? " bitmap" : ""));
}

void TFakeWindowHost::DestroyCaret() {
  FCaretCreated = false;
  // The hide count is reset, so a later CreateCaret starts again from its own count of 1.
  FCaretHideCount = 0;
  FCaretLog.push_back("Destroy");
}

void TFakeWindowHost::SetCaretPos(TPoint P) {
  FCaretPos = P;
  FCaretLog.push_back("Pos " + std::to_string(P.X) + "," + std::to_string(P.Y));
}

void TFakeWindowHost::ShowCaret() {
  // Showing a caret that is not hidden does nothing, as with the system caret.
  if (FCaretCreated && FCaretHideCount > 0) --FCaretHideCount;
  FCaretLog.push_back("Show");
}

void TFakeWindowHost::HideCaret() {
  // A hide made before any caret exists is logged but not counted.
  if (FCaretCreated) ++FCaretHideCount;
  FCaretLog.push_back("Hide");
}

void TFakeWindowHost::SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info) {
  // FBars has two entries indexed by the bar kind, so the kind must index within them.
  FBars[Bar].Info = Info;
  FBars[Bar].History.push_back(Info);
}

void TFakeWindowHost::ShowScrollBar(TScrollBarKind Bar, bool Show) {
  FBars[Bar].Shown = Show;
  FBars[Bar].ShowHistory.push_back(Show);
}

void TFakeWindowHost::EnableScrollArrows(TScrollBarKind Bar, unsigned Flags) {
  FBars[Bar].Arrows = Flags;
  FBars[Bar].ArrowHistory.push_back(Flags);
}

void TFakeWindowHost::SetScrollBarStyle(TScrollBarStyle Style) {
  FBarStyle = Style;
  ++FBarStyleCalls;
}

void TFakeWindowHost::SetCursor(TCursor Cursor) {
  FCursor = Cursor;
  FCursors.push_back(Cursor);
}

void TFakeWindowHost::BeginDrag(TDragSource& Source) {
  FDrags.push_back(&Source);
  if (FOnBeginDrag) FOnBeginDrag(Source);
}

void TFakeWindowHost::AcceptFiles(bool Accept) {
  FFilesAccepted = Accept;
  ++FAcceptFilesCalls;
}

// The caller owns the timer; the host keeps only the raw pointer that the timer's constructor
// registered.
std::unique_ptr<TTimer> TFakeWindowHost::CreateTimer() { return std::make_unique<TFakeTimer>(this); }

void TFakeWindowHost::SetImeFont(const TFont& Font) {
  FImeFontName = Font.Name();
  FImeFontHeight = Font.Height();
}

int TFakeWindowHost::Pump() {
  int N = 0;
  while (!FPosted.empty()) {
    std::function<void()> Call = std::move(FPosted.front());
    FPosted.pop_front();
    // Each call is moved out and popped before it runs, so calls it posts are appended and run in
    // this same Pump.
    Call();
    ++N;
  }
  return N;
}

int TFakeWindowHost::FireTimers() {
  int N = 0;
  // A tick may free or create timers, so walk a copy and skip the ones gone meanwhile.
  const std::vector<TFakeTimer*> Now = FTimers;
  for (TFakeTimer* T : Now) {
    // A timer freed by an earlier tick is no longer in FTimers and is skipped; timers created
    // during this pass are not in the copy and wait for the next call.
    if (std::find(FTimers.begin(), FTimers.end(), T) != FTimers.end() && T->Fire()) ++N;
  }
  return N;
}

// ---- driver -------------------------------------------------------------------------------------

THostDriver::THostDriver(TControlCore& Core, TFakeWindowHost& Host, TFakeGraphicsSystem& Graphics)
    : FCore(Core), FHost(Host), FGraphics(Graphics) {
  FHost.SetCore(&FCore);
  FCore.Attach(&FHost);
}

// The teardown runs in reverse order: the update handler captures this driver, so it is cleared
// first, then the core detaches and the host forgets it.
THostDriver::~THostDriver() {
  FHost.SetOnUpdate(nullptr);
  FCore.Attach(nullptr);
  FHost.SetCore(nullptr);
}

TRecordingSurface& THostDriver::Paint(const TRect& Clip) {
  // Each surface lives behind its own unique_ptr, so references returned by earlier paints stay
  // valid as more are added.
  FPaints.push_back(std::make_unique<TRecordingSurface>(FGraphics, Clip));
  TRecordingSurface& Surface = *FPaints.back();
  // Each recorded op notes whether the caret was visible at the moment it was drawn.
  Surface.SetOnRecord([this](TSurfaceOp& Op) { Op.CaretShown = FHost.CaretVisible(); });
  TCanvas Canvas(Surface, FGraphics);
  FCore.Paint(Canvas, Clip);
  return Surface;
}

TRecordingSurface* THostDriver::PaintPending() {
  // Pending is already limited to the client area. It is cleared before painting, so invalidations
  // made during the paint stay pending for the next one.
  const TRect Clip = FHost.Pending();
  FHost.ClearPending();
  if (Clip.IsEmpty()) return nullptr;
  return &Paint(Clip);
}

void THostDriver::SetPaintOnUpdate(bool On) {
  if (On) {
    // The handler captures this driver; the destructor clears it so the host cannot call into a
    // freed driver.
    FHost.SetOnUpdate([this] { PaintPending(); });
  } else {
    FHost.SetOnUpdate(nullptr);
  }
}

uint16_t THostDriver::Key(uint16_t Key, TShiftState Shift, uint8_t Char) {
  FCore.KeyDown(Key, Shift);
  // The character follows even when the key was used: swallowing it is the core's business.
  if (Char != 0 && !Shift.Contains(ssAlt)) FCore.KeyPress(Char);
  return Key;
}

void THostDriver::Type(const std::string& Ansi) {
  for (char C : Ansi) {
    uint8_t Ch = static_cast<uint8_t>(C);
    // Going through uint8_t keeps bytes above 127 from turning negative.
    FCore.KeyPress(Ch);
  }
}

void THostDriver::Click(TPoint P, TShiftState Shift, TMouseButton Button) {
  // The pressed button's own flag is added for MouseDown only; MouseUp gets Shift without it.
  const TShiftStateFlag Held = Button == mbLeft ? ssLeft : Button == mbRight ? ssRight : ssMiddle;
  // The pointer moves without a MouseMove, so CursorPos returns P throughout the click.
  FHost.SetPointer(P);
  FCore.MouseDown(Button, Shift + TShiftState{Held}, P);
  FCore.MouseUp(Button, Shift, P);
}
