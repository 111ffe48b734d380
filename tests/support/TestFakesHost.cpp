// The fake window host and its driver: what a core's requests leave behind, and painting the way
// the real host does.

#include <gtest/gtest.h>

#include "FakeGraphicsSystem.h"
#include "FakeWindowHost.h"
#include "RecordingSurface.h"

namespace {

// A core that paints its clip in one colour, hiding the caret meanwhile as the editor does, and
// notes the calls it gets.
class TProbeCore : public TControlCore {
 public:
  // Keeps the host for later calls; a null host means detachment and is logged as Detach.
  void Attach(TWindowHost* Host) override {
    FHost = Host;
    Log += Host != nullptr ? "Attach " : "Detach ";
  }
  // Hides the caret around the fill so the host test can check that no paint op happens with the
  // caret shown.
  void Paint(TCanvas& Canvas, const TRect& Clip) override {
    FHost->HideCaret();
    Canvas.Brush().Color = clWindow;
    Canvas.FillRect(Clip);
    FHost->ShowCaret();
  }
  void Resized() override { Log += "Resized "; }
  void FocusIn() override {
    Log += "FocusIn ";
    // Creates and shows a 2 x 14 caret on focus, so the caret exists only after focus arrives.
    FHost->CreateCaret({2, 14});
    FHost->ShowCaret();
  }
  void FocusOut() override { Log += "FocusOut "; }
  unsigned DialogCodes(TShiftState) override { return 0; }
  void KeyDown(uint16_t& Key, TShiftState) override {
    Log += "KeyDown(" + std::to_string(Key) + ") ";
    // Zeroing the key marks Return as used, and the driver test shows this does not stop the
    // character that follows.
    if (Key == VK_RETURN) Key = 0;
  }
  void KeyUp(uint16_t&, TShiftState) override {}
  void KeyPress(uint8_t& Char) override { Log += std::string("KeyPress(") + char(Char) + ") "; }
  void ImeResult(const AnsiString&) override {}
  void MouseDown(TMouseButton, TShiftState Shift, TPoint P) override {
    Log += "Down(" + std::to_string(P.X) + "," + std::to_string(P.Y) +
           (Shift.Contains(ssLeft) ? ",left) " : ") ");
  }
  void MouseMove(TShiftState, TPoint) override {}
  void MouseUp(TMouseButton, TShiftState, TPoint) override { Log += "Up "; }
  void DoubleClick() override {}
  bool MouseWheel(int, TShiftState, TPoint) override { return false; }
  void CaptureLost() override { Log += "CaptureLost "; }
  TCursor CursorAt(TPoint) override { return crIBeam; }
  void Scroll(TScrollBarKind, TScrollCode, int) override {}
  bool DragOver(TDragSource*, TPoint, TDragState, TShiftState, TCursor&) override { return false; }
  void DragDrop(TDragSource*, TPoint, TShiftState) override {}
  void FilesDropped(const std::vector<std::string>&, TPoint) override {}
  bool WantsPopup(TPoint) override { return false; }

  std::string Log;

 private:
  TWindowHost* FHost = nullptr;
};

// Members are built in declaration order, so the driver is made after the graphics, host and core
// it refers to. Its construction attaches the core, which is why every Log starts with Attach.
class FakeHost : public ::testing::Test {
 protected:
  TFakeGraphicsSystem G;
  TFakeWindowHost Host{{200, 150}};
  TProbeCore Core;
  THostDriver Driver{Core, Host, G};
};

TEST_F(FakeHost, TellsTheCoreAboutSizeFocusAndCapture) {
  Host.SetClientSize({300, 100});
  Host.SetFocus();
  Host.SetFocus();  // already focused: no second FocusIn
  Host.TakeFocus();
  Host.SetCapture();
  Host.LoseCapture();
  // Seven calls give five entries: the repeated SetFocus and the SetCapture add nothing to the
  // log. SetFocusCount still counts both SetFocus calls.
  EXPECT_EQ(Core.Log, "Attach Resized FocusIn FocusOut CaptureLost ");
  EXPECT_EQ(Host.ClientRect(), Rect(0, 0, 300, 100));
  EXPECT_EQ(Host.SetFocusCount(), 2);
  EXPECT_FALSE(Host.HasCapture());
}

TEST(FakeWindowHost, CaretFollowsTheSystemCaretsCounting) {
  struct {
    std::vector<std::string> Calls;
    bool Visible;
  } const Cases[] = {
      {{"Create"}, false},
      {{"Create", "Show"}, true},
      {{"Create", "Show", "Show"}, true},
      {{"Create", "Show", "Hide", "Hide", "Show"}, false},
      {{"Create", "Show", "Hide", "Hide", "Show", "Show"}, true},
      {{"Create", "Show", "Destroy"}, false},
      {{"Show"}, false},
  };
  // "Create Show Hide Hide Show" stays hidden because two hides need two shows. A Show without a
  // caret changes nothing.
  for (const auto& C : Cases) {
    TFakeWindowHost H;
    std::string Trace;
    for (const std::string& Call : C.Calls) {
      Trace += Call + " ";
      if (Call == "Create") H.CreateCaret({2, 14});
      if (Call == "Show") H.ShowCaret();
      if (Call == "Hide") H.HideCaret();
      if (Call == "Destroy") H.DestroyCaret();
    }
    EXPECT_EQ(H.CaretVisible(), C.Visible) << Trace;
  }
}

TEST(FakeWindowHost, ScrollingLeavesTheUncoveredStripPending) {
  struct {
    int DX, DY;
    std::optional<TRect> Area;
    TRect Pending;
  } const Cases[] = {
      {0, 32, std::nullopt, Rect(0, 0, 200, 32)},
      {0, -32, std::nullopt, Rect(0, 118, 200, 150)},
      {-16, 0, Rect(30, 0, 200, 150), Rect(184, 0, 200, 150)},
      {16, 0, Rect(30, 0, 200, 150), Rect(30, 0, 46, 150)},
      {0, 500, std::nullopt, Rect(0, 0, 200, 150)},
  };
  // On the default 200 x 150 client, scrolling down by 32 exposes rows 0 to 32, and scrolling up
  // exposes rows 118 to 150. A horizontal scroll inside an area exposes only its edge, e.g. 200 -
  // 16 = 184 to 200. A shift larger than the client leaves all of it pending.
  for (const auto& C : Cases) {
    TFakeWindowHost H;
    H.ScrollContents(C.DX, C.DY, C.Area ? &*C.Area : nullptr);
    EXPECT_EQ(H.Pending(), C.Pending) << C.DX << "," << C.DY;
    // Scrolling marks the uncovered strip pending without adding to the invalidations the core
    // made.
    EXPECT_TRUE(H.Invalidations().empty());  // the core asked for nothing itself
  }
}

TEST_F(FakeHost, PaintsThePendingUnionOnceWithTheCaretHidden) {
  Host.GiveFocus();
  const TRect A = Rect(0, 16, 50, 32), B = Rect(40, 48, 60, 64);
  Host.Invalidate(&A);
  Host.Invalidate(&B);
  // The two invalidations merge into their bounding union, (0,16,60,64), which includes the space
  // between them.
  EXPECT_EQ(Host.InvalidUnion(), Rect(0, 16, 60, 64));

  // One paint covers the whole union, recorded on a surface bounded by it, and the core fills it
  // exactly once.
  TRecordingSurface* Paint = Driver.PaintPending();
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->Bounds(), Rect(0, 16, 60, 64));
  EXPECT_TRUE(Paint->PaintedOnce(Rect(0, 16, 60, 64)));
  ASSERT_EQ(Paint->OpsOfKind(okFillRect).size(), 1u);
  // The fill happened with the caret hidden, and afterwards the caret shows again.
  EXPECT_FALSE(Paint->OpsOfKind(okFillRect)[0]->CaretShown);
  EXPECT_EQ(Paint->OpsOfKind(okFillRect)[0]->State.BrushColor, 0xFFFFFF);
  EXPECT_TRUE(Host.CaretVisible());
  EXPECT_EQ(Driver.PaintPending(), nullptr);  // nothing left

  // With paint on update, Update paints at once, which gives the second recorded paint.
  Driver.SetPaintOnUpdate(true);
  // Null invalidates the whole 200 x 150 client.
  Host.Invalidate(nullptr);
  Host.Update();
  EXPECT_EQ(Driver.Paints().size(), 2u);
  EXPECT_EQ(Driver.LastPaint()->Bounds(), Rect(0, 0, 200, 150));
  // The invalidation list keeps what the core asked for even after it was painted; taking the
  // union empties it.
  EXPECT_EQ(Host.TakeInvalidUnion(), Rect(0, 0, 200, 150));
  EXPECT_TRUE(Host.Invalidations().empty());
}

TEST_F(FakeHost, TimersAndPostedCallsRunWhenTheTestSays) {
  std::string Log;
  std::unique_ptr<TTimer> T = Host.CreateTimer();
  T->OnTimer = [&] { Log += "tick "; };
  T->SetInterval(100);
  T->SetEnabled(false);
  // A disabled timer does not fire, and FireTimers returns how many timers did.
  EXPECT_EQ(Host.FireTimers(), 0);
  T->SetEnabled(true);
  EXPECT_EQ(Host.FireTimers(), 1);
  EXPECT_EQ(Host.Timers()[0]->Interval(), 100);

  Host.Post([&] {
    Log += "first ";
    Host.Post([&] { Log += "nested "; });
  });
  EXPECT_EQ(Log, "tick ");  // posted calls wait for the loop
  // One pump runs the posted call and the call it posts, two in all.
  EXPECT_EQ(Host.Pump(), 2);
  EXPECT_EQ(Log, "tick first nested ");
  // Destroying the timer removes it from the host's list.
  T.reset();
  EXPECT_TRUE(Host.Timers().empty());
}

TEST_F(FakeHost, DriverDeliversKeysAndClicksAsTheHostWould) {
  Driver.Key('A', {}, 'a');
  Driver.Key(VK_RETURN, {}, '\r');  // used by KeyDown, yet the character still follows
  Driver.Key('F', {ssAlt}, 'f');    // Alt+letter is no character
  Driver.Click({5, 6});
  // A click gives a left-button Down at the point, then Up, and moves the host's cursor there.
  EXPECT_EQ(Core.Log,
            "Attach KeyDown(65) KeyPress(a) KeyDown(13) KeyPress(\r) KeyDown(70) Down(5,6,left) Up ");
  EXPECT_EQ(Host.CursorPos(), (TPoint{5, 6}));
}

TEST(FakeWindowHost, TimersOutliveTheirHost) {
  std::unique_ptr<TTimer> T;
  {
    TFakeWindowHost H;
    // The timer is used and destroyed after its host is gone, and it must survive that.
    T = H.CreateTimer();
  }
  T->SetEnabled(false);  // must not reach the freed host
  T.reset();
}

}  // namespace
