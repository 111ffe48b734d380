// The mouse in the fake window: placing and selecting, words, the gutter, automatic scrolling,
// dragging text within and between editors, dropped files, the scroll bars, the hint and the wheel;
// and bookmarks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTesting.h"
#include "highlighters/SrcHighlighterCpp.h"

using namespace editortesting;

namespace {
// Receives editor events through handlers bound with Of<>. Calls records drops and bookmark events
// in order. Gutter keeps only the most recent line and mark.
struct TMouseLog : TObject {
  std::vector<std::string> Calls;
  std::vector<std::string> Files;
  TSrcEditMark* Clicked = nullptr;
  int ClickedLine = 0;
  bool Discard = false;
  void Gutter(TObject*, int, int, int Line, TObject* Mark) {
    ClickedLine = Line;
    Clicked = static_cast<TSrcEditMark*>(Mark);
  }
  void Dropped(TObject*, int X, int Y, TStrings* List) {
    Calls.push_back("files at " + std::to_string(X) + "," + std::to_string(Y));
    for (int I = 0; I < List->Count(); ++I) Files.push_back(List->Get(I));
  }
  // The mark is passed by reference. With Discard set, the handler nulls it, and the editor then
  // keeps no bookmark (see bookmark 7 below).
  void Place(TObject*, TSrcEditMark*& Mark) {
    Calls.push_back("place " + std::to_string(Mark->BookmarkNumber()));
    if (Discard) Mark = nullptr;
  }
  void Clear(TObject*, TSrcEditMark*& Mark) {
    Calls.push_back("clear " + std::to_string(Mark->BookmarkNumber()));
  }
};

// A drag source whose control is another editor, so the editor under test sees a drag coming from
// elsewhere.
class TSourceOf : public TDragSource {
 public:
  explicit TSourceOf(TCustomSrcEdit& E) : FEdit(E) {}
  TControlCore* Control() override { return &FEdit; }

 private:
  TCustomSrcEdit& FEdit;
};

// Sends the sequence a host delivers for a double-click: press, release, DoubleClick, a second
// press flagged ssDouble, then release. The pointer is set first so that anything reading the
// pointer position sees P.
void DoubleClickAt(TEditorHarness& H, TPoint P) {
  H.Host.SetPointer(P);
  H.E.MouseDown(mbLeft, {ssLeft}, P);
  H.E.MouseUp(mbLeft, {}, P);
  H.E.DoubleClick();
  H.E.MouseDown(mbLeft, {ssLeft, ssDouble}, P);
  H.E.MouseUp(mbLeft, {}, P);
}

void Lines(TCustomSrcEdit& E, int Count) {
  E.Lines().BeginUpdate();
  E.Lines().Clear();
  for (int I = 1; I <= Count; ++I) E.Lines().Add("line " + std::to_string(I));
  E.Lines().EndUpdate();
}
}  // namespace

TEST(Mouse, ClicksPlaceTheCaretAndShiftExtendsTheSelection) {
  TEditorHarness H;
  LoadDoc(H.E, "abcdef\n|ghijkl");
  H.Driver->Click(H.PixelOf(Point(3, 1)));
  EXPECT_EQ(ShowDoc(H.E), "ab|cdef\nghijkl");
  H.Driver->Click(H.PixelOf(Point(5, 2)), {ssShift});
  EXPECT_EQ(ShowDoc(H.E), "ab[cdef\nghij]kl");
  H.Driver->Click(H.PixelOf(Point(6, 2)));
  EXPECT_EQ(ShowDoc(H.E), "abcdef\nghijk|l");
  EXPECT_FALSE(H.Host.HasCapture());
  EXPECT_GT(H.Host.SetFocusCount(), 0);
  // Beyond the end of a line the caret stands where the click was.
  H.Driver->Click(Point(32 + 9 * 8, 2));
  EXPECT_EQ(ShowDoc(H.E), "abcdef~~~|\nghijkl");
}

TEST(Mouse, APressInTheSelectionIsAClickUnlessTheMouseMovesFarEnough) {
  TEditorHarness H;
  LoadDoc(H.E, "a[bcde]f");
  H.Driver->Click(H.PixelOf(Point(3, 1)));
  EXPECT_EQ(ShowDoc(H.E), "ab|cdef");
  EXPECT_TRUE(H.Host.DragsStarted().empty());

  LoadDoc(H.E, "a[bcde]f");
  const TPoint P = H.PixelOf(Point(3, 1));
  H.E.MouseDown(mbLeft, {ssLeft}, P);
  // A 3-pixel move stays a click, while the 4-pixel move below starts the drag.
  H.E.MouseMove({ssLeft}, Point(P.X + 3, P.Y));
  EXPECT_TRUE(H.Host.DragsStarted().empty());
  H.E.MouseMove({ssLeft}, Point(P.X + 4, P.Y));
  ASSERT_EQ(H.Host.DragsStarted().size(), 1U);
  EXPECT_EQ(H.Host.DragsStarted()[0]->Control(), &H.E);
  // The release after the drag loop leaves the selection alone; the caret went where it was pressed.
  H.E.MouseUp(mbLeft, {}, P);
  EXPECT_EQ(ShowDoc(H.E), "a[b|cde]f");
  // Over the selection the pointer is an arrow, elsewhere in the text an I-beam, and in the gutter
  // the gutter's own cursor.
  EXPECT_EQ(H.E.CursorAt(H.PixelOf(Point(3, 1))), crArrow);
  EXPECT_EQ(H.E.CursorAt(H.PixelOf(Point(7, 1))), crIBeam);
  EXPECT_EQ(H.E.CursorAt(Point(5, 5)), H.E.Gutter().Cursor());
}

TEST(Mouse, ADoubleClickSelectsTheWordUnderThePointer) {
  TEditorHarness H;
  TSrcCppHighlighter Cpp(nullptr);
  H.E.SetHighlighter(&Cpp);
  LoadDoc(H.E, "int foo_bar = 1;");
  DoubleClickAt(H, H.PixelOf(Point(7, 1)));
  EXPECT_EQ(ShowDoc(H.E), "int [foo_bar] = 1;");
  // The blank right after a word still belongs to it.
  DoubleClickAt(H, H.PixelOf(Point(12, 1)));
  EXPECT_EQ(ShowDoc(H.E), "int [foo_bar] = 1;");
  // A double-click past the line's end selects nothing and puts the caret at the end, not out in
  // the blank area.
  DoubleClickAt(H, Point(32 + 30 * 8, 2));
  EXPECT_EQ(ShowDoc(H.E), "int foo_bar = 1;|");
  H.E.SetHighlighter(nullptr);
  // Without a highlighter, runs of one kind of character: letters, digits; symbols select nothing.
  LoadDoc(H.E, "abc123 !!");
  DoubleClickAt(H, H.PixelOf(Point(2, 1)));
  EXPECT_EQ(ShowDoc(H.E), "[abc]123 !!");
  DoubleClickAt(H, H.PixelOf(Point(5, 1)));
  EXPECT_EQ(ShowDoc(H.E), "abc[123] !!");
  // Column 8 is the first '!'. Nothing is selected, and the caret stays at the click.
  DoubleClickAt(H, H.PixelOf(Point(8, 1)));
  EXPECT_EQ(ShowDoc(H.E), "abc123 |!!");
}

TEST(Mouse, AGutterClickNamesTheLineAndTheMarkUnderThePointer) {
  TEditorHarness H;
  TMouseLog Log;
  H.E.OnGutterClick = TGutterClickEvent::Of<&TMouseLog::Gutter>(&Log);
  H.E.Gutter().SetWidth(40);
  LoadDoc(H.E, "a\nb");
  TSrcEditMark* Marks[2];
  for (TSrcEditMark*& M : Marks) {
    M = new TSrcEditMark(&H.E);
    M->SetLine(2);
    H.E.Marks().Add(M);
  }
  struct TCase {
    int X;
    TSrcEditMark* Mark;
  };
  for (const TCase& C : std::vector<TCase>{{5, Marks[0]}, {15, Marks[1]}, {30, nullptr}}) {
    // A non-null value that no handler would set, so a handler that never ran or left the mark
    // alone fails the check.
    Log.Clicked = reinterpret_cast<TSrcEditMark*>(1);
    H.Driver->Click(Point(C.X, 20));
    EXPECT_EQ(Log.ClickedLine, 2) << C.X;
    EXPECT_EQ(Log.Clicked, C.Mark) << C.X;
  }
}

TEST(Mouse, AltPressesSelectColumns) {
  TEditorHarness H;
  H.E.SetOptions(H.E.Options() + TSrcEditorOptions{eoAltSetsColumnMode});
  LoadDoc(H.E, "abcdef\nabcdef\nabcdef");
  H.E.MouseDown(mbLeft, {ssLeft, ssAlt}, H.PixelOf(Point(2, 1)));
  H.E.MouseMove({ssLeft, ssAlt}, H.PixelOf(Point(4, 3)));
  H.E.MouseUp(mbLeft, {ssAlt}, H.PixelOf(Point(4, 3)));
  EXPECT_EQ(H.E.SelectionMode(), smColumn);
  // The column from 2 to 4 on each of the three lines, joined with CR LF.
  EXPECT_EQ(H.E.SelectedText(), "bc\r\nbc\r\nbc");
  H.Driver->Click(H.PixelOf(Point(1, 1)));
  EXPECT_EQ(H.E.SelectionMode(), smNormal);
}

TEST(Mouse, DraggingPastAnEdgeScrollsEveryTickOfTheTimer) {
  TEditorHarness H;
  Lines(H.E, 100);
  ASSERT_EQ(H.E.LinesInWindow(), 30);
  H.E.MouseDown(mbLeft, {ssLeft}, H.PixelOf(Point(2, 5)));
  // The autoscroll timer exists from the press but stays off until the pointer leaves the text.
  ASSERT_EQ(H.Host.Timers().size(), 1U);
  TFakeTimer& Timer = *H.Host.Timers()[0];
  EXPECT_EQ(Timer.Interval(), 100);
  EXPECT_FALSE(Timer.Enabled());
  // 20 pixels below the last row: two lines a tick.
  H.Host.SetPointer(Point(60, 480 + 20));
  H.E.MouseMove({ssLeft}, Point(60, 480 + 20));
  EXPECT_EQ(H.E.ScrollDeltaY(), 2);
  EXPECT_TRUE(Timer.Enabled());
  Timer.Fire();
  EXPECT_EQ(H.E.TopLine(), 3);
  EXPECT_EQ(H.E.CaretY(), 32);
  EXPECT_EQ(H.E.BlockBegin(), Point(2, 5));
  EXPECT_EQ(H.E.BlockEnd(), H.E.CaretXY());
  // With Shift held, each tick scrolls a page: 2 × 30 lines.
  H.Host.SetKeyState({ssShift});
  Timer.Fire();
  EXPECT_EQ(H.E.TopLine(), 3 + 2 * 30);
  // Losing the capture stops the timer, just as the release does below.
  H.Host.LoseCapture();
  EXPECT_FALSE(Timer.Enabled());
  H.Driver->Click(H.PixelOf(Point(2, 70)));
  H.E.MouseDown(mbLeft, {ssLeft}, H.PixelOf(Point(2, 70)));
  H.E.MouseMove({ssLeft}, Point(60, -1));
  // Above the window the delta turns negative.
  EXPECT_EQ(H.E.ScrollDeltaY(), -1);
  H.E.MouseUp(mbLeft, {}, Point(60, -1));
  EXPECT_FALSE(Timer.Enabled());
}

TEST(Mouse, TextDraggedWithinAnEditorMovesOrCopiesAndIsOneUndo) {
  struct TCase {
    const char* Before;
    TPoint Drop;
    TShiftState Shift;
    const char* After;
  };
  // Case one: the drop point is counted after the selected text is removed. Case two: Ctrl copies.
  // Case three: moving backwards. Case four: dropping inside the selection changes nothing.
  for (const TCase& C : std::vector<TCase>{
           // The drop point is where the character that stood there stands once the text has gone.
           {"line one\na[bcdefgh\nABCD]EFGHIJ", {8, 3}, {}, "line one\naEFG[bcdefgh\nABCD]HIJ"},
           {"a[bc]def", {6, 1}, {ssCtrl}, "abcde[bc]f"},
           {"abc[de]f", {2, 1}, {}, "a[de]bcf"},
           {"a[bcd]ef", {3, 1}, {}, "a[bcd]ef"},
       }) {
    TEditorHarness H;
    LoadDoc(H.E, C.Before);
    TCursor Cursor = crDefault;
    // The fake host calls this when the drag starts, so DragOver and DragDrop run from within the
    // MouseMove that crossed the threshold.
    H.Host.SetOnBeginDrag([&](TDragSource& S) {
      EXPECT_TRUE(H.E.DragOver(&S, H.PixelOf(C.Drop), dsDragMove, C.Shift, Cursor));
      H.E.DragDrop(&S, H.PixelOf(C.Drop), C.Shift);
    });
    const TPoint Press = H.PixelOf(H.E.SelFirst());
    // One pixel inside the selection's first character, so the press lands on selected text.
    H.E.MouseDown(mbLeft, {ssLeft}, Point(Press.X + 1, Press.Y));
    H.E.MouseMove({ssLeft}, Point(Press.X + 20, Press.Y + 10));
    H.E.MouseUp(mbLeft, {}, Point(Press.X + 20, Press.Y + 10));
    // The notation shows the caret only where it differs from the selection's end.
    std::string Shown = ShowDoc(H.E);
    Shown.erase(std::remove(Shown.begin(), Shown.end(), '|'), Shown.end());
    EXPECT_EQ(Shown, C.After) << C.Before;
    EXPECT_EQ(Cursor, C.Shift.Contains(ssCtrl) ? crMultiDrag : crDrag) << C.Before;
    H.E.Undo();
    EXPECT_EQ(TextOf(H.E), TextOf(C.Before)) << C.Before;
    // The whole move, removal and insertion together, was one undo step.
    EXPECT_FALSE(H.E.CanUndo()) << C.Before;
  }
}

TEST(Mouse, TextDroppedFromAnotherEditorIsCopiedOrWithShiftMoved) {
  TEditorHarness H;
  TSrcEdit Source(nullptr);
  TSourceOf Drag(Source);
  for (bool Move : {false, true}) {
    LoadDoc(Source, "x[yz]");
    LoadDoc(H.E, "ab|c");
    TShiftState Shift = Move ? TShiftState{ssShift} : TShiftState{};
    TCursor Cursor = crDefault;
    EXPECT_TRUE(H.E.DragOver(&Drag, H.PixelOf(Point(2, 1)), dsDragEnter, Shift, Cursor));
    // Between editors the default is the opposite of a drag within one editor: a plain drop copies
    // and Shift moves.
    EXPECT_EQ(Cursor, Move ? crDrag : crMultiDrag);
    H.E.DragDrop(&Drag, H.PixelOf(Point(2, 1)), Shift);
    // The dropped text is selected, the caret at its start.
    EXPECT_EQ(ShowDoc(H.E), "a|[yz]bc");
    EXPECT_EQ(TextOf(Source), Move ? "x" : "xyz");
    // Each editor keeps its own part of the history.
    H.E.Undo();
    EXPECT_EQ(TextOf(H.E), "abc");
    Source.Undo();
    EXPECT_EQ(TextOf(Source), "xyz");
  }
  // A read-only editor takes no drop.
  H.E.SetReadOnly(true);
  TCursor Cursor = crDefault;
  EXPECT_FALSE(H.E.DragOver(&Drag, H.PixelOf(Point(2, 1)), dsDragEnter, {}, Cursor));
}

TEST(Mouse, DroppedFilesReachTheApplicationWithTheirWholeNames) {
  TEditorHarness H;
  TMouseLog Log;
  H.E.OnDropFiles = TSrcDropFilesEvent::Of<&TMouseLog::Dropped>(&Log);
  const std::string Long = "/tmp/" + std::string(400, 'n') + ".txt";
  H.E.FilesDropped({"/a/b.cpp", Long}, Point(50, 60));
  // Without eoDropFiles, the drop never reaches the handler.
  EXPECT_TRUE(Log.Calls.empty());
  H.E.SetOptions(H.E.Options() + TSrcEditorOptions{eoDropFiles});
  // Setting the option also tells the host to accept dropped files.
  EXPECT_TRUE(H.Host.FilesAccepted());
  H.E.FilesDropped({"/a/b.cpp", Long}, Point(50, 60));
  EXPECT_EQ(Log.Calls, std::vector<std::string>{"files at 50,60"});
  EXPECT_EQ(Log.Files, (std::vector<std::string>{"/a/b.cpp", Long}));
}

TEST(Mouse, TheVerticalBarScalesTo16BitsAndItsThumbMapsBack) {
  TEditorHarness H;
  Lines(H.E, 40000);
  const TScrollInfo& Info = H.Host.ScrollBar(sbVertical).Info;
  EXPECT_EQ(Info.Min, 0);
  EXPECT_EQ(Info.Max, 32767);
  // 40000 lines exceed 32767, so the bar works on a 0–32767 scale: the page and the position of
  // TopLine 1 are both scaled by 32767/40000.
  EXPECT_EQ(Info.Page, MulDiv(30, 32767, 40000));
  EXPECT_EQ(Info.Pos, MulDiv(1, 32767, 40000));
  H.E.Scroll(sbVertical, scTrack, 16384);
  EXPECT_EQ(H.E.TopLine(), MulDiv(40000 + 30 - 1, 16384, 32767));
  ASSERT_NE(H.Services.ScrollHint.Last(), nullptr);
  EXPECT_EQ(H.Services.ScrollHint.Last()->Text,
            std::to_string(H.E.TopLine()) + " - " + std::to_string(H.E.TopLine() + 30));
  EXPECT_TRUE(H.Services.ScrollHint.Visible());
  H.E.Scroll(sbVertical, scEndScroll, 0);
  EXPECT_FALSE(H.Services.ScrollHint.Visible());
  // Small documents use lines as they are; the caret never moves with the bar.
  Lines(H.E, 100);
  H.E.Scroll(sbVertical, scPosition, 40);
  EXPECT_EQ(H.E.TopLine(), 40);
  H.E.Scroll(sbVertical, scPageDown, 0);
  // PageDown moves a whole window of 30 lines. With eoScrollByOneLess, PageUp moves 29, back to
  // 41.
  EXPECT_EQ(H.E.TopLine(), 70);
  H.E.SetOptions(H.E.Options() + TSrcEditorOptions{eoScrollByOneLess});
  H.E.Scroll(sbVertical, scPageUp, 0);
  EXPECT_EQ(H.E.TopLine(), 41);
  H.E.Scroll(sbVertical, scBottom, 0);
  // Bottom puts the last of 100 lines at the bottom of the window: 100 - 30 + 1.
  EXPECT_EQ(H.E.TopLine(), 71);
  EXPECT_EQ(H.E.CaretXY(), Point(1, 1));
  H.E.Scroll(sbHorizontal, scLineDown, 0);
  EXPECT_EQ(H.E.LeftChar(), 2);
}

TEST(Mouse, TheWheelScrollsWholeNotchesAndCtrlScrollsPages) {
  TEditorHarness H;
  Lines(H.E, 200);
  H.E.SetTopLine(50);
  // Half a notch (120 per notch) is held back and scrolls nothing, yet the call still reports the
  // wheel as handled.
  EXPECT_TRUE(H.E.MouseWheel(-60, {}, Point(0, 0)));
  EXPECT_EQ(H.E.TopLine(), 50);
  H.E.MouseWheel(-60, {}, Point(0, 0));
  // The second half completes the notch, which scrolls 3 lines. Then +240 is two notches up: 53 -
  // 6 = 47.
  EXPECT_EQ(H.E.TopLine(), 53);
  H.E.MouseWheel(240, {}, Point(0, 0));
  EXPECT_EQ(H.E.TopLine(), 47);
  H.E.MouseWheel(-120, {ssCtrl}, Point(0, 0));
  EXPECT_EQ(H.E.TopLine(), 77);
  // A setting of -1 makes each notch scroll a page, so 77 - 30 = 47.
  H.Services.SystemInfo.SetWheelScrollLines(-1);
  H.E.MouseWheel(120, {}, Point(0, 0));
  EXPECT_EQ(H.E.TopLine(), 47);
  EXPECT_EQ(H.E.CaretXY(), Point(1, 1));
}

TEST(Mouse, ARightPressKeepsTheSelectionForTheMenu) {
  TEditorHarness H;
  LoadDoc(H.E, "a[bc]d");
  H.Driver->Click(H.PixelOf(Point(4, 1)), {}, mbRight);
  EXPECT_EQ(ShowDoc(H.E), "a[bc]d");
  LoadDoc(H.E, "a|bcd");
  H.Driver->Click(H.PixelOf(Point(4, 1)), {}, mbRight);
  EXPECT_EQ(ShowDoc(H.E), "a|bcd");
  EXPECT_TRUE(H.E.WantsPopup(Point(0, 0)));
}

TEST(Bookmarks, OneBookmarkPerLineAndTheApplicationHearsEveryChange) {
  TEditorHarness H;
  TMouseLog Log;
  H.E.OnPlaceBookmark = TSrcPlaceMarkEvent::Of<&TMouseLog::Place>(&Log);
  H.E.OnClearBookmark = TSrcPlaceMarkEvent::Of<&TMouseLog::Clear>(&Log);
  LoadDoc(H.E, "a\nb\nc");
  H.E.SetBookmark(5, 1, 2);
  H.E.SetBookmark(2, 1, 2);
  EXPECT_FALSE(H.E.IsBookmarkSet(5));
  EXPECT_TRUE(H.E.IsBookmarkSet(2));
  // Moving bookmark 2 places the new one before clearing the old, as the log shows ("place 2",
  // "clear 2").
  H.E.SetBookmark(2, 1, 3);
  int X = 0, Y = 0;
  ASSERT_TRUE(H.E.GetBookmark(2, X, Y));
  EXPECT_EQ(Y, 3);
  EXPECT_EQ(H.E.Marks().Count(), 1);
  Log.Discard = true;
  H.E.SetBookmark(7, 1, 1);
  EXPECT_FALSE(H.E.IsBookmarkSet(7));
  EXPECT_EQ(Log.Calls,
            (std::vector<std::string>{"place 5", "place 2", "clear 5", "place 2", "clear 2", "place 7"}));
  // Numbers and lines outside the document are ignored.
  H.E.SetBookmark(10, 1, 1);
  H.E.SetBookmark(1, 1, 4);
  EXPECT_EQ(H.E.Marks().Count(), 1);
  const TSrcEditMark* Mark = H.E.Bookmark(2);
  ASSERT_NE(Mark, nullptr);
  EXPECT_TRUE(Mark->Visible());
  EXPECT_TRUE(Mark->InternalImage());
  EXPECT_EQ(Mark->ImageIndex(), 2);
  H.E.GotoBookmark(2);
  EXPECT_EQ(H.E.CaretXY(), Point(1, 3));
  // Marks the application takes away itself leave no bookmark behind.
  H.E.Marks().Clear();
  EXPECT_FALSE(H.E.IsBookmarkSet(2));
  EXPECT_EQ(H.E.Bookmark(2), nullptr);
  H.E.GotoBookmark(2);
  H.E.ClearBookmark(2);
}
