// A core hosted in the Qt widget: Qt's events reach the core as the calls a Windows control gets, and
// the core's requests reach Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Window.h"
#include "qt/Guarded.h"
#include "qt/QtControlWidget.h"

namespace {
// Records every call as a line of text; paints its client area in one colour.
class TLogCore : public TControlCore {
 public:
  std::vector<std::string> Log;  // input and scrolling, in order
  int Paints = 0;
  TWindowHost* Host = nullptr;
  TColor Fill = 0xFFFFFF;
  unsigned Codes = DLGC_WANTARROWS | DLGC_WANTCHARS;
  bool UseKeys = true;
  TScrollInfo VertInfo{1, 100, 10, 1};

  void Attach(TWindowHost* H) override { Host = H; }
  void Paint(TCanvas& Canvas, const TRect& Clip) override {
    Canvas.Brush().Color = Fill;
    Canvas.FillRect(Clip);
    ++Paints;
  }
  void Resized() override {}
  void FocusIn() override {}
  void FocusOut() override {}
  unsigned DialogCodes(TShiftState) override { return Codes; }
  void KeyDown(uint16_t& Key, TShiftState Shift) override {
    Log.push_back("KeyDown " + std::to_string(Key) + Flags(Shift));
    if (UseKeys) Key = 0;
  }
  void KeyUp(uint16_t& Key, TShiftState Shift) override {
    Log.push_back("KeyUp " + std::to_string(Key) + Flags(Shift));
  }
  void KeyPress(uint8_t& Char) override {
    Log.push_back("KeyPress " + std::to_string(Char));
    if (UseKeys) Char = 0;
  }
  void ImeResult(const AnsiString& Text) override { Log.push_back("Ime " + Text); }
  void MouseDown(TMouseButton B, TShiftState Shift, TPoint P) override {
    Log.push_back("MouseDown " + std::to_string(B) + Flags(Shift) + At(P));
  }
  void MouseMove(TShiftState Shift, TPoint P) override { Log.push_back("MouseMove" + Flags(Shift) + At(P)); }
  void MouseUp(TMouseButton B, TShiftState Shift, TPoint P) override {
    Log.push_back("MouseUp " + std::to_string(B) + Flags(Shift) + At(P));
  }
  void DoubleClick() override { Log.push_back("DoubleClick"); }
  bool MouseWheel(int Delta, TShiftState Shift, TPoint P) override {
    Log.push_back("Wheel " + std::to_string(Delta) + Flags(Shift) + At(P));
    return true;
  }
  void CaptureLost() override { Log.push_back("CaptureLost"); }
  TCursor CursorAt(TPoint) override { return crIBeam; }
  void Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) override {
    Log.push_back("Scroll " + std::to_string(Bar) + " " + std::to_string(Code) + " " + std::to_string(Pos));
    // Like the editor: a line down moves by one, clamped; the bar follows what the core decides.
    if (Bar == sbVertical && Code == scLineDown) {
      VertInfo.Pos = std::min(VertInfo.Pos + 1, VertInfo.Max - VertInfo.Page + 1);
      Host->SetScrollInfo(sbVertical, VertInfo);
    }
  }
  bool DragOver(TDragSource*, TPoint, TDragState, TShiftState, TCursor&) override { return false; }
  void DragDrop(TDragSource*, TPoint, TShiftState) override {}
  void FilesDropped(const std::vector<std::string>&, TPoint) override {}
  bool WantsPopup(TPoint) override { return true; }

  std::vector<std::string> Take() { return std::exchange(Log, {}); }

 private:
  static std::string Flags(TShiftState S) {
    std::string R;
    const char* Names = "SACLRMD";
    for (int I = 0; I < 7; ++I)
      if (S.Contains(static_cast<TShiftStateFlag>(I))) R += Names[I];
    return R.empty() ? "" : " [" + R + "]";
  }
  static std::string At(TPoint P) { return " @" + std::to_string(P.X) + "," + std::to_string(P.Y); }
};

// The control in a window with one more field, so Tab has somewhere to go.
struct THosted {
  QWidget Window;
  TLogCore Core;
  TQtControlWidget Widget{Core, &Window};
  QLineEdit Other{&Window};
  THosted() {
    Window.resize(200, 160);
    Widget.setGeometry(0, 0, 200, 120);
    Other.setGeometry(0, 130, 100, 20);
    Window.show();
    Window.activateWindow();
    Widget.setFocus();
    QApplication::processEvents();
    Core.Take();
  }
  // Runs the event loop until Done holds or a second has passed.
  bool Wait(const std::function<bool()>& Done, int Milliseconds = 1000) {
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < Milliseconds)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return Done();
  }
};

void Send(QWidget* W, QEvent* E) { QApplication::sendEvent(W, E); }
}  // namespace

TEST(QtControlWidget, PaintReachesTheCoreAndTheCaretInvertsItsRect) {
  THosted H;
  H.Core.Fill = 0x0000FF;  // red
  H.Core.Paints = 0;
  H.Widget.Invalidate(nullptr);
  H.Widget.Update();
  EXPECT_EQ(H.Core.Paints, 1);
  H.Widget.CreateCaret(TCaretShape{2, 10});
  H.Widget.SetCaretPos(TPoint{20, 5});
  EXPECT_FALSE(H.Widget.CaretVisible());  // created hidden
  H.Widget.ShowCaret();
  ASSERT_TRUE(H.Widget.CaretVisible());
  QImage Shot = H.Widget.viewport()->grab().toImage();
  EXPECT_EQ(Shot.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Shot.pixel(20, 5) & 0xFFFFFF, 0x00FFFFu);  // red inverted
  EXPECT_EQ(Shot.pixel(21, 14) & 0xFFFFFF, 0x00FFFFu);
  EXPECT_EQ(Shot.pixel(22, 5) & 0xFFFFFF, 0xFF0000u);
  H.Widget.HideCaret();
  H.Widget.HideCaret();
  H.Widget.ShowCaret();
  EXPECT_FALSE(H.Widget.CaretVisible());  // hidden twice, shown once
}

TEST(QtControlWidget, ABlinkingCaretTurnsOverWithoutPaintingTheCore) {
  THosted H;
  H.Core.Fill = 0x0000FF;  // red
  H.Widget.CreateCaret(TCaretShape{2, 10});
  H.Widget.SetCaretPos(TPoint{20, 5});
  H.Widget.ShowCaret();
  QApplication::processEvents();
  const int Paints = H.Core.Paints;
  // What the screen shows at the caret, from the window's own pixels.
  auto Shown = [&] {
    const QImage Shot = H.Window.screen()->grabWindow(H.Window.winId()).toImage();
    return Shot.pixel(H.Widget.viewport()->mapTo(&H.Window, QPoint(20, 5))) & 0xFFFFFF;
  };
  ASSERT_EQ(Shown(), 0x00FFFFu);  // red inverted
  for (bool On : {false, true, false}) {
    ASSERT_TRUE(H.Wait([&] { return H.Widget.CaretVisible() == On; }, 3000));
    QApplication::processEvents();
    EXPECT_EQ(Shown(), On ? 0x00FFFFu : 0xFF0000u);
  }
  EXPECT_EQ(H.Core.Paints, Paints);
  // Moved pixels are not known pixels: the next turn paints the core again.
  H.Widget.ScrollContents(0, 1, nullptr);
  QApplication::processEvents();
  EXPECT_GT(H.Core.Paints, Paints);
  EXPECT_EQ(Shown(), H.Widget.CaretVisible() ? 0x00FFFFu : 0xFF0000u);
}

TEST(QtControlWidget, KeysReachTheCoreAsKeyDownThenKeyPress) {
  THosted H;
  QKeyEvent A(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
  Send(&H.Widget, &A);
  EXPECT_TRUE(A.isAccepted());
  QKeyEvent Up(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
  Send(&H.Widget, &Up);
  EXPECT_EQ(H.Core.Take(), (std::vector<std::string>{"KeyDown 65 [S]", "KeyPress 65", "KeyUp 65 [S]"}));

  // Tab goes to the core only when it asks for tabs; otherwise Qt may move the focus.
  H.Core.Codes |= DLGC_WANTTAB;
  QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  Send(&H.Widget, &Tab);
  EXPECT_EQ(H.Core.Take(), (std::vector<std::string>{"KeyDown 9", "KeyPress 9"}));
  H.Core.Codes &= ~DLGC_WANTTAB;
  QKeyEvent Tab2(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
  Send(&H.Widget, &Tab2);
  EXPECT_EQ(H.Core.Take(), std::vector<std::string>{});

  // A key the core leaves alone goes on to the window around it.
  H.Core.UseKeys = false;
  QKeyEvent F5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  Send(&H.Widget, &F5);
  EXPECT_FALSE(F5.isAccepted());
  EXPECT_EQ(H.Core.Take(), std::vector<std::string>{"KeyDown 116"});
}

TEST(QtControlWidget, MouseAndWheelReachTheCore) {
  THosted H;
  QWidget* V = H.Widget.viewport();
  const QPointF P(30, 40);
  const QPointF G = V->mapToGlobal(P);
  QMouseEvent Press(QEvent::MouseButtonPress, P, G, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  QMouseEvent Move(QEvent::MouseMove, P + QPointF(5, 1), G, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, P, G, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent Double(QEvent::MouseButtonDblClick, P, G, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QWheelEvent Wheel(P, G, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                    false);
  for (QEvent* E : std::initializer_list<QEvent*>{&Press, &Move, &Release, &Double, &Wheel}) Send(V, E);
  EXPECT_EQ(H.Core.Take(),
            (std::vector<std::string>{"MouseDown 0 [SL] @30,40", "MouseMove [L] @35,41", "MouseUp 0 @30,40",
                                      "DoubleClick", "MouseDown 0 [LD] @30,40", "Wheel -120 [C] @30,40"}));
  // A right click asks the core, then offers the pop-up menu.
  int Popups = 0;
  QObject::connect(&H.Widget, &TQtControlWidget::PopupRequested, [&](QPoint) { ++Popups; });
  QMouseEvent Right(QEvent::MouseButtonRelease, P, G, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  Send(V, &Right);
  EXPECT_EQ(Popups, 1);
}

TEST(QtControlWidget, ScrollInfoRoundTripsThroughTheBar) {
  THosted H;
  QScrollBar* Bar = H.Widget.verticalScrollBar();
  struct TCase {
    TScrollInfo Info;
    bool Visible, Enabled;
    int Minimum, Maximum, PageStep, Value;
  };
  const TCase Cases[] = {
      {{1, 100, 10, 5}, true, true, 1, 91, 10, 5},
      {{1, 100, 10, 95}, true, true, 1, 91, 10, 91},    // position past the last thumb place
      {{0, 9, 10, 0}, false, false, 0, 0, 10, 0},       // nothing to scroll: hidden
      {{0, 9, 10, 0, true}, true, false, 0, 0, 10, 0},  // ... or greyed
  };
  for (const TCase& K : Cases) {
    H.Widget.SetScrollInfo(sbVertical, K.Info);
    QApplication::processEvents();
    EXPECT_EQ(Bar->isVisible(), K.Visible) << K.Info.Max;
    EXPECT_EQ(Bar->isEnabled(), K.Enabled) << K.Info.Max;
    EXPECT_EQ(Bar->minimum(), K.Minimum);
    EXPECT_EQ(Bar->maximum(), K.Maximum);
    EXPECT_EQ(Bar->pageStep(), K.PageStep);
    EXPECT_EQ(Bar->value(), K.Value);
  }
  H.Widget.ShowScrollBar(sbVertical, false);
  QApplication::processEvents();
  EXPECT_FALSE(Bar->isVisible());

  // The bar's actions become scroll codes; the thumb then sits where the core put it.
  H.Core.Take();
  H.Core.VertInfo = TScrollInfo{1, 100, 10, 90};
  H.Widget.SetScrollInfo(sbVertical, H.Core.VertInfo);
  Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the core clamps at 91
  Bar->triggerAction(QAbstractSlider::SliderPageStepSub);    // the core ignores it
  Bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(H.Core.Take(),
            (std::vector<std::string>{"Scroll 1 1 91", "Scroll 1 8 91", "Scroll 1 1 91", "Scroll 1 8 91",
                                      "Scroll 1 2 81", "Scroll 1 8 91", "Scroll 1 6 1", "Scroll 1 8 91"}));
  EXPECT_EQ(Bar->value(), 91);
}

TEST(QtControlWidget, PostedCallsAndTimersRunFromTheEventLoop) {
  THosted H;
  std::vector<std::string> Shown;
  TErrorHook Old = SetErrorHook([&](const std::string& M) { Shown.push_back(M); });
  int Posted = 0;
  H.Widget.Post([&] { ++Posted; });
  H.Widget.Post([] { throw std::runtime_error("posted failure"); });
  EXPECT_EQ(Posted, 0);  // later, not now
  EXPECT_TRUE(H.Wait([&] { return Posted == 1 && !Shown.empty(); }));
  EXPECT_EQ(Shown, std::vector<std::string>{"posted failure"});

  std::unique_ptr<TTimer> Timer = H.Widget.CreateTimer();
  int Ticks = 0;
  Timer->OnTimer = [&] { ++Ticks; };
  Timer->SetInterval(10);
  EXPECT_FALSE(Timer->Enabled());
  QApplication::processEvents();
  EXPECT_EQ(Ticks, 0);  // a new timer waits to be enabled
  Timer->SetEnabled(true);
  EXPECT_TRUE(H.Wait([&] { return Ticks >= 2; }));
  Timer->SetEnabled(false);
  const int Stopped = Ticks;
  H.Wait([] { return false; }, 100);
  EXPECT_EQ(Ticks, Stopped);
  SetErrorHook(Old);
}
