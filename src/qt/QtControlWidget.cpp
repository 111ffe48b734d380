#include "qt/QtControlWidget.h"

#include <QApplication>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "qt/Guarded.h"
#include "qt/QtGraphicsSystem.h"
#include "qt/QtKeys.h"
#include "qt/QtSurface.h"
#include "runtime/CodePage.h"

namespace {
// A text drag names its source control only within this process; another running copy of the
// program sees a format it does not take.
const char* const DragMime = "application/x-quillo-text-drag";
TDragSource* ActiveDrag = nullptr;

QByteArray DragToken() { return QByteArray::number(QCoreApplication::applicationPid()); }

TPoint ToPoint(QPointF P) {
  return TPoint{static_cast<int>(std::floor(P.x())), static_cast<int>(std::floor(P.y()))};
}
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

bool MapButton(Qt::MouseButton B, TMouseButton& Out) {
  switch (B) {
    case Qt::LeftButton:
      Out = mbLeft;
      return true;
    case Qt::RightButton:
      Out = mbRight;
      return true;
    case Qt::MiddleButton:
      Out = mbMiddle;
      return true;
    default:
      return false;
  }
}

TShiftState EventShift(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  return QtModifiersToShift(Modifiers) + QtButtonsToShift(Buttons);
}

class TQtTimer : public TTimer {
 public:
  TQtTimer() {
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] {
      if (!OnTimer) return;
      std::function<void()> Call = OnTimer;
      guarded(Call);
    });
  }
  void SetInterval(int Milliseconds) override {
    if (Milliseconds == FInterval) return;
    FInterval = Milliseconds;
    Apply();
  }
  void SetEnabled(bool Enabled) override {
    if (Enabled == FEnabled) return;
    FEnabled = Enabled;
    Apply();
  }
  bool Enabled() const override { return FEnabled; }

 private:
  // An interval of 0 stops the timer, as a Windows timer does; a zero QTimer would spin.
  void Apply() {
    if (FEnabled && FInterval > 0)
      FTimer.start(FInterval);
    else
      FTimer.stop();
  }
  QTimer FTimer;
  int FInterval = 1000;
  bool FEnabled = false;  // a new timer waits until the core enables it
};
}  // namespace

TQtControlWidget::TQtControlWidget(TControlCore& Core, QWidget* Parent)
    : QAbstractScrollArea(Parent), FCore(Core) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  // The core paints every pixel of what it is asked to paint.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
    QScrollBar* B = Bar(Kind);
    B->setTracking(true);
    B->installEventFilter(this);
    connect(B, &QAbstractSlider::actionTriggered, this,
            [this, Kind](int Action) { BarAction(Kind, Action); });
    connect(B, &QAbstractSlider::sliderReleased, this, [this, Kind] { BarReleased(Kind); });
    ApplyBar(Kind);
  }
  connect(&FBlinkTimer, &QTimer::timeout, this, [this] { Blink(); });
  FLastViewportSize = viewport()->size();
  guarded([&] { FCore.Attach(this); });
  FAttached = true;
}

TQtControlWidget::~TQtControlWidget() {
  FBlinkTimer.stop();
  if (FAttached) guarded([&] { FCore.Attach(nullptr); });
}

// ---- window ---------------------------------------------------------------------------------------

TSize TQtControlWidget::ClientSize() const { return TSize{viewport()->width(), viewport()->height()}; }

bool TQtControlWidget::Focused() const { return hasFocus(); }

void TQtControlWidget::SetFocus() { setFocus(Qt::OtherFocusReason); }

void TQtControlWidget::Invalidate(const TRect* R) {
  QRect Q = R != nullptr ? ToQRect(*R) : viewport()->rect();
  if (Q.isEmpty()) return;
  FPending += Q;
  viewport()->update(Q);
}

void TQtControlWidget::Update() {
  // The core asks for its pending areas at once, after a command or a scroll; not from within a
  // paint, which Qt could not nest.
  if (FInPaint || FPending.isEmpty() || !viewport()->isVisible()) return;
  viewport()->repaint(FPending);
}

void TQtControlWidget::ScrollContents(int DX, int DY, const TRect* Area) {
  QRect Rect = Area != nullptr ? ToQRect(*Area) : viewport()->rect();
  const bool CaretShown = FCaretCreated && FCaretHideCount == 0;
  viewport()->scroll(DX, DY, Rect);
  FCaretPixelsKnown = false;
  // Pending areas travel with the pixels; the strip uncovered is pending too.
  QRegion Moved = FPending.intersected(Rect).translated(DX, DY).intersected(Rect);
  FPending = FPending.subtracted(Rect) + Moved + QRegion(Rect).subtracted(Rect.translated(DX, DY));
  // The inverted caret moved with the pixels: clean its old image up and draw it where it is.
  if (CaretShown) {
    viewport()->update(CaretRect().translated(DX, DY));
    viewport()->update(CaretRect());
  }
}

TPoint TQtControlWidget::CursorPos() const { return ToPoint(viewport()->mapFromGlobal(QCursor::pos())); }

TPoint TQtControlWidget::ClientToScreen(TPoint P) const {
  QPoint G = viewport()->mapToGlobal(QPoint(P.X, P.Y));
  return TPoint{G.x(), G.y()};
}

TShiftState TQtControlWidget::KeyState() const {
  return EventShift(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}

void TQtControlWidget::SetCursor(TCursor Cursor) { ApplyCursor(Cursor); }

void TQtControlWidget::ApplyCursor(TCursor Cursor) {
  Qt::CursorShape Shape = Qt::ArrowCursor;
  switch (Cursor) {
    case crIBeam:
      Shape = Qt::IBeamCursor;
      break;
    case crHourGlass:
      Shape = Qt::WaitCursor;
      break;
    case crDrag:
      Shape = Qt::DragMoveCursor;
      break;
    case crMultiDrag:
      Shape = Qt::DragCopyCursor;
      break;
    default:
      break;
  }
  if (viewport()->cursor().shape() != Shape) viewport()->setCursor(Shape);
}

std::unique_ptr<TTimer> TQtControlWidget::CreateTimer() { return std::make_unique<TQtTimer>(); }

void TQtControlWidget::Post(std::function<void()> Call) {
  // Queued on this widget: a call still waiting when the widget goes is dropped with it.
  QMetaObject::invokeMethod(
      this, [Call = std::move(Call)] { guarded(Call); }, Qt::QueuedConnection);
}

void TQtControlWidget::SetImePosition(TPoint P) {
  FImePos = QPoint(P.X, P.Y);
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TQtControlWidget::SetImeFont(const TFont& Font) {
  FImeFont = std::make_unique<QFont>(QString::fromStdString(AnsiToUtf8(Font.Name())));
  FImeFont->setPixelSize(std::max(1, std::abs(Font.Height())));
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImFont);
}

void TQtControlWidget::Recreate() {
  // The window is made anew at once, as Windows recreates a window handle: the core sees its window
  // destroyed and created, with the focus going and coming back.
  const bool HadFocus = hasFocus();
  if (HadFocus) guarded([&] { FCore.FocusOut(); });
  guarded([&] { FCore.Attach(nullptr); });
  DestroyCaret();
  FHorz = TBarState{};
  FVert = TBarState{};
  ApplyBar(sbHorizontal);
  ApplyBar(sbVertical);
  guarded([&] { FCore.Attach(this); });
  guarded([&] { FCore.Resized(); });
  if (HadFocus) guarded([&] { FCore.FocusIn(); });
  Invalidate(nullptr);
}

bool TQtControlWidget::event(QEvent* E) {
  // Tab moves the focus unless the control takes it; ask the control before Qt decides.
  if (E->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(E);
    if ((K->key() == Qt::Key_Tab || K->key() == Qt::Key_Backtab) && WantsTab(K->modifiers())) {
      keyPressEvent(K);
      return true;
    }
  }
  return QAbstractScrollArea::event(E);
}

bool TQtControlWidget::WantsTab(Qt::KeyboardModifiers Modifiers) {
  unsigned Codes = 0;
  guarded([&] { Codes = FCore.DialogCodes(QtModifiersToShift(Modifiers)); });
  return (Codes & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
}

bool TQtControlWidget::viewportEvent(QEvent* E) {
  if (E->type() == QEvent::Resize) {
    bool Result = QAbstractScrollArea::viewportEvent(E);
    if (viewport()->size() != FLastViewportSize) {
      FLastViewportSize = viewport()->size();
      guarded([&] { FCore.Resized(); });
    }
    return Result;
  }
  return QAbstractScrollArea::viewportEvent(E);
}

void TQtControlWidget::scrollContentsBy(int, int) {
  // The core scrolls its contents itself, through ScrollContents.
}

// ---- paint and caret ------------------------------------------------------------------------------

void TQtControlWidget::paintEvent(QPaintEvent* E) {
  QPainter P(viewport());
  // Not a paint into some other device (a grab), which leaves the window's pixels as they are.
  QBackingStore* Store = viewport()->backingStore();
  const bool OnScreen = Store != nullptr && P.paintEngine() != nullptr &&
                        P.paintEngine()->paintDevice() == Store->paintDevice();
  if (OnScreen && FCaretPixelsKnown && E->region() == QRegion(CaretRect()) &&
      !FPending.intersects(CaretRect())) {
    // Only the caret changed: the core's pixels under it are still there, so it is turned over
    // without painting them again. A blinking caret then costs nothing, however long its line.
    if (CaretVisible() != FCaretDrawn) InvertCaret(P);
    FCaretDrawn = CaretVisible();
    return;
  }
  FPending -= E->region();
  const bool ShownBefore = FCaretCreated && FCaretHideCount == 0;
  const QRect RectBefore = CaretRect();
  FInPaint = true;
  guarded([&] {
    TQtGraphicsSystem& G = QtGraphics();
    TQtSurface Surface(P, G, E->region());
    TCanvas Canvas(Surface, G);
    QRect B = E->rect();
    FCore.Paint(Canvas, TRect{B.left(), B.top(), B.left() + B.width(), B.top() + B.height()});
  });
  FInPaint = false;
  if (CaretVisible()) InvertCaret(P);
  if (OnScreen && E->region().contains(CaretRect())) {
    FCaretPixelsKnown = true;
    FCaretDrawn = CaretVisible();
  } else if (OnScreen && E->region().intersects(CaretRect())) {
    FCaretPixelsKnown = false;
  }
  // The core hides the caret while it paints and shows it after; only a net change is news for
  // the parts of the caret outside this paint.
  const bool ShownAfter = FCaretCreated && FCaretHideCount == 0;
  if (ShownBefore != ShownAfter || RectBefore != CaretRect()) {
    viewport()->update(RectBefore);
    viewport()->update(CaretRect());
  }
}

void TQtControlWidget::InvertCaret(QPainter& P) const {
  P.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  if (FCaretImage.isNull())
    P.fillRect(CaretRect(), Qt::white);
  else
    P.drawImage(CaretRect().topLeft(), FCaretImage);
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool TQtControlWidget::CaretVisible() const { return FCaretCreated && FCaretHideCount == 0 && FBlinkOn; }

QRect TQtControlWidget::CaretRect() const {
  return QRect(FCaretPos.X, FCaretPos.Y, std::max(1, FCaretSize.CX), std::max(1, FCaretSize.CY));
}

void TQtControlWidget::InvalidateCaret() {
  if (FCaretCreated && !FInPaint) viewport()->update(CaretRect());
}

void TQtControlWidget::RestartBlink() {
  FBlinkOn = true;
  int Half = QGuiApplication::styleHints()->cursorFlashTime() / 2;
  if (FCaretCreated && FCaretHideCount == 0 && Half > 0)
    FBlinkTimer.start(Half);
  else
    FBlinkTimer.stop();
}

void TQtControlWidget::Blink() {
  FBlinkOn = !FBlinkOn;
  InvalidateCaret();
}

void TQtControlWidget::CreateCaret(const TCaretShape& Shape) {
  if (FCaretCreated && FCaretHideCount == 0) InvalidateCaret();
  FCaretCreated = true;
  FCaretPixelsKnown = false;
  FCaretHideCount = 1;  // a new caret is hidden until shown
  FCaretSize = TSize{Shape.Width, Shape.Height};
  FCaretImage = QImage();
  if (Shape.Bitmap != nullptr && Shape.Bitmap->Width > 0 && Shape.Bitmap->Height > 0 &&
      Shape.Bitmap->Pixels.size() >= size_t(Shape.Bitmap->Width) * size_t(Shape.Bitmap->Height)) {
    const TPixelImage& B = *Shape.Bitmap;
    FCaretImage = QImage(reinterpret_cast<const uchar*>(B.Pixels.data()), B.Width, B.Height, B.Width * 4,
                         QImage::Format_ARGB32)
                      .copy();
    if (FCaretSize.CX <= 0) FCaretSize.CX = B.Width;
    if (FCaretSize.CY <= 0) FCaretSize.CY = B.Height;
  }
  FBlinkTimer.stop();
  FBlinkOn = true;
}

void TQtControlWidget::DestroyCaret() {
  if (!FCaretCreated) return;
  if (FCaretHideCount == 0) InvalidateCaret();
  FCaretCreated = false;
  FBlinkTimer.stop();
}

void TQtControlWidget::SetCaretPos(TPoint P) {
  const bool Shown = FCaretCreated && FCaretHideCount == 0;
  if (Shown) InvalidateCaret();
  if (FCaretPos.X != P.X || FCaretPos.Y != P.Y) FCaretPixelsKnown = false;
  FCaretPos = P;
  if (Shown) {
    RestartBlink();
    InvalidateCaret();
  }
}

void TQtControlWidget::ShowCaret() {
  if (!FCaretCreated || FCaretHideCount == 0) return;
  if (--FCaretHideCount == 0) {
    RestartBlink();
    InvalidateCaret();
  }
}

void TQtControlWidget::HideCaret() {
  if (!FCaretCreated) return;
  if (++FCaretHideCount == 1) {
    FBlinkTimer.stop();
    InvalidateCaret();
  }
}

// ---- scroll bars ----------------------------------------------------------------------------------

QScrollBar* TQtControlWidget::Bar(TScrollBarKind Kind) const {
  return Kind == sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

void TQtControlWidget::ApplyBar(TScrollBarKind Kind) {
  TBarState& S = BarState(Kind);
  QScrollBar* B = Bar(Kind);
  const TScrollInfo& I = S.Info;
  // Max is the last unit and Page the visible part; the thumb's last position is Max - Page + 1.
  const int Page = std::max(0, I.Page);
  const int Last = std::max(I.Min, I.Max - std::max(Page - 1, 0));
  FSettingBar = true;
  {
    QSignalBlocker Block(B);
    B->setRange(I.Min, Last);
    B->setSingleStep(1);
    B->setPageStep(std::max(1, Page));
    // A thumb being dragged stays under the pointer; it takes the core's position when let go.
    if (!B->isSliderDown()) B->setValue(std::clamp(I.Pos, I.Min, Last));
    B->setEnabled(S.Scrollable && S.Arrows != ESB_DISABLE_BOTH);
  }
  Qt::ScrollBarPolicy Policy = S.Shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (Kind == sbHorizontal) {
    if (horizontalScrollBarPolicy() != Policy) setHorizontalScrollBarPolicy(Policy);
  } else if (verticalScrollBarPolicy() != Policy) {
    setVerticalScrollBarPolicy(Policy);
  }
  FSettingBar = false;
}

void TQtControlWidget::SetScrollInfo(TScrollBarKind Kind, const TScrollInfo& Info) {
  TBarState& S = BarState(Kind);
  S.Info = Info;
  const int Page = std::max(0, Info.Page);
  S.Scrollable = Info.Max > Info.Min && (Page == 0 || Page <= Info.Max - Info.Min);
  // A bar with nothing to scroll goes away, unless it is to be greyed instead.
  S.Shown = S.Scrollable || Info.DisableNoScroll;
  ApplyBar(Kind);
}

void TQtControlWidget::ShowScrollBar(TScrollBarKind Kind, bool Show) {
  BarState(Kind).Shown = Show;
  ApplyBar(Kind);
}

void TQtControlWidget::EnableScrollArrows(TScrollBarKind Kind, unsigned Flags) {
  // Qt cannot disable one arrow; both disabled greys the bar.
  BarState(Kind).Arrows = Flags;
  ApplyBar(Kind);
}

void TQtControlWidget::SendScroll(TScrollBarKind Kind, TScrollCode Code, int Pos) {
  guarded([&] { FCore.Scroll(Kind, Code, Pos); });
}

void TQtControlWidget::BarAction(TScrollBarKind Kind, int Action) {
  if (FSettingBar) return;
  QScrollBar* B = Bar(Kind);
  TScrollCode Code;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd:
      Code = scLineDown;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      Code = scLineUp;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      Code = scPageDown;
      break;
    case QAbstractSlider::SliderPageStepSub:
      Code = scPageUp;
      break;
    case QAbstractSlider::SliderToMinimum:
      Code = scTop;
      break;
    case QAbstractSlider::SliderToMaximum:
      Code = scBottom;
      break;
    case QAbstractSlider::SliderMove:
      Code = scTrack;
      break;
    default:
      return;
  }
  QPointer<TQtControlWidget> Self(this);
  SendScroll(Kind, Code, B->sliderPosition());
  if (!Self) return;
  TBarState& S = BarState(Kind);
  if (Code != scTrack) {
    // The end of a scroll comes when the button on the bar goes up; without one, at once.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
      S.EndScrollPending = true;
    } else {
      SendScroll(Kind, scEndScroll, S.Info.Pos);
      if (!Self) return;
    }
  }
  // The core alone moves the thumb: it may clamp, or page instead of scrolling. While the thumb is
  // dragged it stays under the pointer.
  if (!B->isSliderDown()) B->setSliderPosition(std::clamp(S.Info.Pos, B->minimum(), B->maximum()));
}

void TQtControlWidget::BarReleased(TScrollBarKind Kind) {
  if (FSettingBar) return;
  QPointer<TQtControlWidget> Self(this);
  SendScroll(Kind, scPosition, Bar(Kind)->sliderPosition());
  if (!Self) return;
  BarState(Kind).EndScrollPending = false;
  SendScroll(Kind, scEndScroll, BarState(Kind).Info.Pos);
  if (Self) ApplyBar(Kind);
}

bool TQtControlWidget::eventFilter(QObject* Watched, QEvent* E) {
  for (TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
    QScrollBar* B = Bar(Kind);
    if (Watched != B) continue;
    if (E->type() == QEvent::Wheel) {
      // The wheel over a bar scrolls the control as it does over its text.
      auto* W = static_cast<QWheelEvent*>(E);
      WheelAt(W, viewport()->mapFromGlobal(W->globalPosition().toPoint()));
      return true;
    }
    if (E->type() == QEvent::MouseButtonRelease && BarState(Kind).EndScrollPending) {
      BarState(Kind).EndScrollPending = false;
      SendScroll(Kind, scEndScroll, BarState(Kind).Info.Pos);
    }
  }
  return QAbstractScrollArea::eventFilter(Watched, E);
}

// ---- focus and keys -------------------------------------------------------------------------------

void TQtControlWidget::focusInEvent(QFocusEvent*) {
  // Not the base class: it repaints the whole widget on every focus change.
  guarded([&] { FCore.FocusIn(); });
}

void TQtControlWidget::focusOutEvent(QFocusEvent*) {
  if (FCapture) LoseCapture();
  guarded([&] { FCore.FocusOut(); });
}

void TQtControlWidget::changeEvent(QEvent* E) {
  if (E->type() == QEvent::ActivationChange && !isActiveWindow() && FCapture) LoseCapture();
  QAbstractScrollArea::changeEvent(E);
}

bool TQtControlWidget::DialogTakes(uint16_t VirtualKey, TShiftState Shift) {
  // In a dialog, Return presses the default button and Escape cancels, before the control sees the
  // key, unless the control claims every key.
  if (VirtualKey != VK_RETURN && VirtualKey != VK_ESCAPE) return false;
  auto* Dialog = qobject_cast<QDialog*>(window());
  if (Dialog == nullptr) return false;
  unsigned Codes = 0;
  guarded([&] { Codes = FCore.DialogCodes(Shift); });
  if (Codes & DLGC_WANTALLKEYS) return false;
  if (VirtualKey == VK_ESCAPE) return true;
  const auto Buttons = Dialog->findChildren<QPushButton*>();
  return std::any_of(Buttons.begin(), Buttons.end(),
                     [](QPushButton* B) { return B->isDefault() && B->isVisible() && B->isEnabled(); });
}

void TQtControlWidget::keyPressEvent(QKeyEvent* E) {
  TMappedKey M = MapQtKey(*E);
  if (DialogTakes(M.VirtualKey, M.Shift)) {
    E->ignore();
    return;
  }
  QPointer<TQtControlWidget> Self(this);
  bool Used = false;
  if (M.VirtualKey != 0) {
    uint16_t Key = M.VirtualKey;
    guarded([&] { FCore.KeyDown(Key, M.Shift); });
    if (!Self) return;
    Used = Key == 0;
  }
  // The characters follow the key-down even when it used the key, as Windows delivers them;
  // the core decides whether to swallow them.
  for (char C : M.Chars) {
    uint8_t Char = static_cast<uint8_t>(C);
    guarded([&] { FCore.KeyPress(Char); });
    if (!Self) return;
    Used = Used || Char == 0;
  }
  // A key the control left alone goes on to the window around it.
  E->setAccepted(Used);
}

void TQtControlWidget::keyReleaseEvent(QKeyEvent* E) {
  // Held keys repeat as key-downs only.
  if (E->isAutoRepeat()) return;
  TMappedKey M = MapQtKey(*E);
  if (M.VirtualKey == 0) {
    E->ignore();
    return;
  }
  uint16_t Key = M.VirtualKey;
  guarded([&] { FCore.KeyUp(Key, M.Shift); });
  E->setAccepted(Key == 0);
}

void TQtControlWidget::inputMethodEvent(QInputMethodEvent* E) {
  if (!E->commitString().isEmpty()) {
    AnsiString Text = Utf8ToAnsi(E->commitString().toStdString());
    guarded([&] { FCore.ImeResult(Text); });
  }
  E->accept();
}

QVariant TQtControlWidget::inputMethodQuery(Qt::InputMethodQuery Query) const {
  switch (Query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      QPoint P = FImePos.isNull() ? QPoint(FCaretPos.X, FCaretPos.Y) : FImePos;
      return QRect(viewport()->mapTo(this, P), QSize(1, std::max(1, FCaretSize.CY)));
    }
    case Qt::ImFont:
      return FImeFont ? *FImeFont : font();
    default:
      return QAbstractScrollArea::inputMethodQuery(Query);
  }
}

// ---- mouse ----------------------------------------------------------------------------------------

void TQtControlWidget::SetCapture() {
  FCapture = true;
  // While a button is down Qt already sends every mouse event here.
  if (QGuiApplication::mouseButtons() == Qt::NoButton && !FGrabbed) {
    viewport()->grabMouse();
    FGrabbed = true;
  }
}

void TQtControlWidget::ReleaseCapture() {
  FCapture = false;
  if (FGrabbed) {
    viewport()->releaseMouse();
    FGrabbed = false;
  }
}

void TQtControlWidget::LoseCapture() {
  // Qt has no event for a lost capture; losing the focus or the active window is one.
  ReleaseCapture();
  guarded([&] { FCore.CaptureLost(); });
}

void TQtControlWidget::mousePressEvent(QMouseEvent* E) {
  TMouseButton B;
  if (!MapButton(E->button(), B)) return;
  guarded([&] { FCore.MouseDown(B, EventShift(E->modifiers(), E->buttons()), ToPoint(E->position())); });
  E->accept();
}

void TQtControlWidget::mouseDoubleClickEvent(QMouseEvent* E) {
  TMouseButton B;
  if (!MapButton(E->button(), B)) return;
  QPointer<TQtControlWidget> Self(this);
  // A second click counts as a double click and then as a press marked double.
  if (B == mbLeft) guarded([&] { FCore.DoubleClick(); });
  if (!Self) return;
  TShiftState Shift = EventShift(E->modifiers(), E->buttons());
  Shift.Include(ssDouble);
  guarded([&] { FCore.MouseDown(B, Shift, ToPoint(E->position())); });
  E->accept();
}

void TQtControlWidget::mouseMoveEvent(QMouseEvent* E) {
  QPointer<TQtControlWidget> Self(this);
  TPoint P = ToPoint(E->position());
  guarded([&] { FCore.MouseMove(EventShift(E->modifiers(), E->buttons()), P); });
  if (!Self) return;
  // The control chooses the pointer's shape wherever the pointer is, except while it holds it.
  if (E->buttons() == Qt::NoButton && !FCapture) {
    TCursor C = crDefault;
    guarded([&] { C = FCore.CursorAt(P); });
    ApplyCursor(C);
  }
  E->accept();
}

void TQtControlWidget::mouseReleaseEvent(QMouseEvent* E) {
  TMouseButton B;
  if (!MapButton(E->button(), B)) return;
  QPointer<TQtControlWidget> Self(this);
  TPoint P = ToPoint(E->position());
  guarded([&] { FCore.MouseUp(B, EventShift(E->modifiers(), E->buttons()), P); });
  if (!Self) return;
  if (B == mbRight) {
    bool Wants = false;
    guarded([&] { Wants = FCore.WantsPopup(P); });
    if (Self && Wants) emit PopupRequested(E->globalPosition().toPoint());
  }
  E->accept();
}

void TQtControlWidget::contextMenuEvent(QContextMenuEvent* E) {
  // A right click opens the menu on release (above); here only the keyboard's menu key.
  if (E->reason() != QContextMenuEvent::Keyboard) {
    E->accept();
    return;
  }
  bool Wants = false;
  TPoint P = ToPoint(E->pos());
  guarded([&] { Wants = FCore.WantsPopup(P); });
  if (Wants) emit PopupRequested(E->globalPos());
  E->accept();
}

void TQtControlWidget::WheelAt(QWheelEvent* E, QPoint ViewportPos) {
  const int Delta = E->angleDelta().y();
  if (Delta == 0) {
    E->ignore();
    return;
  }
  bool Used = false;
  guarded([&] {
    Used = FCore.MouseWheel(Delta, EventShift(E->modifiers(), E->buttons()),
                            TPoint{ViewportPos.x(), ViewportPos.y()});
  });
  E->setAccepted(Used);
}

void TQtControlWidget::wheelEvent(QWheelEvent* E) { WheelAt(E, E->position().toPoint()); }

// ---- drag and drop --------------------------------------------------------------------------------

void TQtControlWidget::BeginDrag(TDragSource& Source) {
  auto* Data = new QMimeData;
  Data->setData(DragMime, DragToken());
  auto* Drag = new QDrag(this);
  Drag->setMimeData(Data);
  QPointer<TQtControlWidget> Self(this);
  ActiveDrag = &Source;
  FCapture = false;
  Drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  ActiveDrag = nullptr;
  if (!Self) return;
  // Qt's drag loop took the button's release; the source still expects it to end its drag.
  TPoint P = CursorPos();
  guarded([&] { FCore.MouseUp(mbLeft, KeyState(), P); });
}

TDragSource* TQtControlWidget::IncomingDrag(const QMimeData* Data) const {
  if (ActiveDrag == nullptr || Data == nullptr || !Data->hasFormat(DragMime)) return nullptr;
  return Data->data(DragMime) == DragToken() ? ActiveDrag : nullptr;
}

namespace {
std::vector<std::string> LocalFiles(const QMimeData* Data) {
  std::vector<std::string> Files;
  if (Data == nullptr || !Data->hasUrls()) return Files;
  for (const QUrl& U : Data->urls())
    if (U.isLocalFile()) Files.push_back(U.toLocalFile().toStdString());
  return Files;
}

Qt::DropAction ActionOf(TCursor C) { return C == crMultiDrag ? Qt::CopyAction : Qt::MoveAction; }
}  // namespace

void TQtControlWidget::dragEnterEvent(QDragEnterEvent* E) {
  TPoint P = ToPoint(E->position());
  if (TDragSource* Source = IncomingDrag(E->mimeData())) {
    FDragInside = true;
    TCursor Cursor = (E->modifiers() & Qt::ControlModifier) ? crMultiDrag : crDrag;
    bool Accept = false;
    guarded([&] {
      Accept = FCore.DragOver(Source, P, dsDragEnter, EventShift(E->modifiers(), E->buttons()), Cursor);
    });
    // Accepted either way, so the moves keep coming; the action tells whether it may drop here.
    E->setDropAction(Accept ? ActionOf(Cursor) : Qt::IgnoreAction);
    E->accept();
    return;
  }
  if (FAcceptFiles && !LocalFiles(E->mimeData()).empty()) {
    E->setDropAction(Qt::CopyAction);
    E->accept();
    return;
  }
  E->ignore();
}

void TQtControlWidget::dragMoveEvent(QDragMoveEvent* E) {
  TPoint P = ToPoint(E->position());
  if (TDragSource* Source = IncomingDrag(E->mimeData())) {
    TCursor Cursor = (E->modifiers() & Qt::ControlModifier) ? crMultiDrag : crDrag;
    bool Accept = false;
    guarded([&] {
      Accept = FCore.DragOver(Source, P, dsDragMove, EventShift(E->modifiers(), E->buttons()), Cursor);
    });
    if (Accept) {
      E->setDropAction(ActionOf(Cursor));
      E->accept();
    } else {
      E->ignore();
    }
    return;
  }
  if (FAcceptFiles && !LocalFiles(E->mimeData()).empty()) {
    E->setDropAction(Qt::CopyAction);
    E->accept();
    return;
  }
  E->ignore();
}

void TQtControlWidget::dragLeaveEvent(QDragLeaveEvent* E) {
  if (FDragInside && ActiveDrag != nullptr) {
    TCursor Cursor = crDrag;
    TPoint P = CursorPos();
    guarded([&] { FCore.DragOver(ActiveDrag, P, dsDragLeave, KeyState(), Cursor); });
  }
  FDragInside = false;
  E->accept();
}

void TQtControlWidget::dropEvent(QDropEvent* E) {
  TPoint P = ToPoint(E->position());
  TShiftState Shift = EventShift(E->modifiers(), E->buttons());
  if (TDragSource* Source = IncomingDrag(E->mimeData())) {
    FDragInside = false;
    guarded([&] { FCore.DragDrop(Source, P, Shift); });
    // The cores moved or copied the text themselves; Qt has nothing left to do.
    E->setDropAction(Qt::IgnoreAction);
    E->accept();
    return;
  }
  std::vector<std::string> Files = LocalFiles(E->mimeData());
  if (!FAcceptFiles || Files.empty()) {
    E->ignore();
    return;
  }
  guarded([&] { FCore.FilesDropped(Files, P); });
  E->setDropAction(Qt::CopyAction);
  E->accept();
}
