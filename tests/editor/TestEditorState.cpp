#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakeWindowHost.h"
#include "editor/SrcEdit.h"
#include "highlighters/SrcHighlighterCpp.h"

namespace {
// Collects what OnStatusChange reports, one entry per call.
struct TStatusLog : TObject {
  std::vector<TSrcStatusChanges> Calls;
  void Changed(TObject*, TSrcStatusChanges Changes) { Calls.push_back(Changes); }
  void Listen(TCustomSrcEdit& E) { E.OnStatusChange = TSrcStatusChangeEvent::Of<&TStatusLog::Changed>(this); }
};

void SetLines(TCustomSrcEdit& E, const std::vector<std::string>& Lines) {
  E.Lines().Clear();
  for (const auto& L : Lines) E.Lines().Add(L);
}

// A change as the editing commands record it.
void RecordEdit(TCustomSrcEdit& E) {
  E.UndoList().RecordChange(urInsert, Point(1, 1), Point(2, 1), "", smNormal);
}

// An undo or redo step as far as the lists see it: the top item moves over, keeping its state.
void MoveTop(TSrcEditUndoList& From, TSrcEditUndoList& To) {
  auto Item = From.TakeTopItem();
  ASSERT_TRUE(Item);
  To.RecordChange(Item->Reason, Item->StartPos, Item->EndPos, Item->ChangeText, Item->SelMode, Item->StateId);
}
}  // namespace

// 200 x 150 with a 30-pixel gutter and an 8 x 16 cell: text starts at x 32, 21 columns and 9 rows.
TEST(EditorState, CharacterAndDisplayPositionsConvertWithTabsAndHalfCellRounding) {
  TScopedFakeGraphics G;
  TSrcEdit E(nullptr);
  SetLines(E, {"\tab", "abc", "a\tb"});
  E.SetTabWidth(4);
  ASSERT_EQ(E.CharWidth(), 8);
  ASSERT_EQ(E.LineHeight(), 16);
  ASSERT_EQ(E.TextOffset(), 32);

  struct TCharCase {
    TPoint Char;
    int Column;
  };
  for (const TCharCase& C : std::vector<TCharCase>{
           {{1, 1}, 1},
           {{2, 1}, 5},
           {{3, 1}, 6},
           {{4, 1}, 7},
           {{6, 1}, 9},  // beyond the end one column each
           {{3, 3}, 5},
           {{4, 2}, 4},
           {{5, 9}, 5},  // no line 9: X unchanged
       })
    EXPECT_EQ(E.CharPosToDisplayPos(C.Char), Point(C.Column, C.Char.Y)) << C.Char.X << "," << C.Char.Y;

  EXPECT_EQ(E.DisplayPosToPixel(Point(1, 1)), Point(32, 1));
  EXPECT_EQ(E.DisplayPosToPixel(Point(5, 2)), Point(64, 17));

  struct TPixelCase {
    int X, Y;
    TPoint Char;
  };
  for (const TPixelCase& C : std::vector<TPixelCase>{
           {32 + 4 * 8 + 3, 0, {2, 1}},  // left half of 'a': before it
           {32 + 4 * 8 + 4, 0, {3, 1}},  // the half-cell rounds up: after it
           {32 + 5 * 8, 5, {3, 1}},
           {32 + 2 * 8, 0, {2, 1}},  // inside the tab's span: after the tab
           {32 + 1, 15, {1, 1}},
           {0, 0, {1, 1}},                // in the gutter
           {32 + 10 * 8, 16, {11, 2}},    // past the end of "abc"
           {32 + 3 * 8, 3 * 16, {4, 4}},  // below the text: as on an empty line
           {40, -5, {2, 1}},              // above the window: the top row
           {40, 10000, {2, 9}},           // below it: the last whole row
       })
    EXPECT_EQ(E.PixelToCharPos(C.X, C.Y), C.Char) << C.X << "," << C.Y;

  E.SetLeftChar(3);
  EXPECT_EQ(E.TextOffset(), 16);
  EXPECT_EQ(E.PixelToCharPos(32, 16), Point(3, 2));
  EXPECT_EQ(E.DisplayPosToPixel(Point(3, 2)), Point(32, 17));
}

TEST(EditorState, SelectionOrdersItsEndsAndCopiesPerMode) {
  TScopedFakeGraphics G;
  TSrcEdit E(nullptr);
  SetLines(E, {"abcdef", "x", "line3"});
  struct TCase {
    TSrcSelectionMode Mode;
    TPoint Begin, End;
    TPoint First, Last;
    bool Has;
    std::string Text;
  };
  for (const TCase& C : std::vector<TCase>{
           {smNormal, {2, 1}, {5, 1}, {2, 1}, {5, 1}, true, "bcd"},
           {smNormal, {3, 3}, {2, 1}, {2, 1}, {3, 3}, true, "bcdef\r\nx\r\nli"},
           {smNormal, {2, 1}, {2, 2}, {2, 1}, {2, 2}, true, "bcdef\r\nx"},
           {smLine, {1, 2}, {1, 3}, {1, 2}, {1, 3}, true, "x\r\nline3"},  // the last line gets no break
           {smLine, {1, 2}, {1, 1}, {1, 1}, {1, 2}, true, "abcdef\r\nx\r\n"},
           {smColumn, {2, 1}, {4, 2}, {2, 1}, {4, 2}, true, "bc\r\n  "},  // the short line padded
           {smColumn, {5, 3}, {2, 1}, {2, 1}, {5, 3}, true, "bcd\r\n   \r\nine"},
           {smColumn, {2, 1}, {2, 3}, {2, 1}, {2, 3}, false, ""},  // no width, no selection
           {smNormal, {2, 1}, {2, 1}, {2, 1}, {2, 1}, false, ""},
       }) {
    E.SetSelectionMode(C.Mode);
    E.SetBlockBegin(C.Begin);
    E.SetBlockEnd(C.End);
    SCOPED_TRACE(std::to_string(C.Mode) + " " + std::to_string(C.Begin.X) + "," + std::to_string(C.Begin.Y));
    EXPECT_EQ(E.BlockBegin(), C.Begin);
    EXPECT_EQ(E.SelFirst(), C.First);
    EXPECT_EQ(E.SelLast(), C.Last);
    EXPECT_EQ(E.HasSelection(), C.Has);
    EXPECT_EQ(E.SelectedText(), C.Text);
  }
  E.SetSelectionMode(smNormal);
  E.SelectAll();
  EXPECT_EQ(E.SelectedText(), "abcdef\r\nx\r\nline3");
  EXPECT_EQ(E.CaretXY(), Point(6, 3));
}

TEST(EditorState, PositionsAndSettingsAreLimitedNotRejected) {
  TScopedFakeGraphics G;
  TSrcEdit E(nullptr);
  SetLines(E, {"abc", "de"});
  struct TCase {
    bool PastEol;
    int MaxLeftChar;
    TPoint Asked, Caret;
  };
  for (const TCase& C : std::vector<TCase>{
           {false, 1024, {100, 1}, {4, 1}},
           {true, 1024, {100, 1}, {100, 1}},
           {true, 50, {100, 1}, {50, 1}},
           {false, 1024, {0, 7}, {1, 2}},
           {true, 1024, {5, 0}, {5, 1}},
       }) {
    TSrcEditorOptions O = E.Options();
    E.SetOptions(C.PastEol ? O.Include(eoScrollPastEol) : O.Exclude(eoScrollPastEol));
    E.SetMaxLeftChar(C.MaxLeftChar);
    E.SetCaretXY(Point(1, 1));
    E.SetCaretXY(C.Asked);
    EXPECT_EQ(E.CaretXY(), C.Caret) << C.Asked.X << "," << C.Asked.Y;
  }
  E.SetMaxLeftChar(1024);

  // The anchor of a stream selection stays on the text; a column may stand past the end.
  E.SetBlockBegin(Point(9, 1));
  EXPECT_EQ(E.BlockEnd(), Point(4, 1));
  E.SetSelectionMode(smColumn);
  E.SetBlockBegin(Point(9, 1));
  EXPECT_EQ(E.BlockEnd(), Point(9, 1));
  E.SetSelectionMode(smNormal);

  TSrcEditorOptions O = E.Options();
  E.SetOptions(O.Include(eoNoSelection));
  E.SetBlockBegin(Point(1, 1));
  E.SetBlockEnd(Point(3, 1));
  EXPECT_FALSE(E.HasSelection());
  E.SetOptions(O.Exclude(eoNoSelection));

  E.Lines().Clear();
  E.SetOptions(O.Exclude(eoScrollPastEol));
  E.SetCaretXY(Point(5, 0));
  EXPECT_EQ(E.CaretXY(), Point(1, 1));

  struct TLimit {
    int Asked, TabWidth, MaxLeftChar;
  };
  for (const TLimit& C : std::vector<TLimit>{{0, 1, 1}, {-5, 1, 1}, {300, 256, 300}, {40000, 256, 32767}}) {
    E.SetTabWidth(C.Asked);
    E.SetMaxLeftChar(C.Asked);
    EXPECT_EQ(E.TabWidth(), C.TabWidth) << C.Asked;
    EXPECT_EQ(E.Lines().TabWidth(), C.TabWidth) << C.Asked;
    EXPECT_EQ(E.MaxLeftChar(), C.MaxLeftChar) << C.Asked;
  }
}

TEST(EditorState, StatusChangesUnderTheLockAreReportedOnceAtItsEnd) {
  TScopedFakeGraphics G;
  TSrcEdit E(nullptr);
  SetLines(E, {"abcdef", "xyz", "line3"});
  TStatusLog Log;
  Log.Listen(E);

  E.LockUpdates();
  E.LockUpdates();
  E.SetCaretXY(Point(2, 1));
  E.SetCaretXY(Point(3, 2));
  E.SetCaretXY(Point(1, 2));
  E.UnlockUpdates();
  EXPECT_TRUE(Log.Calls.empty());
  EXPECT_EQ(E.PendingStatusChanges(), (TSrcStatusChanges{stCaretX, stCaretY}));
  E.UnlockUpdates();
  ASSERT_EQ(Log.Calls.size(), 1u);
  EXPECT_EQ(Log.Calls[0], (TSrcStatusChanges{stCaretX, stCaretY}));
  EXPECT_TRUE(E.PendingStatusChanges().Empty());

  // Unlocked, each change reports at once; setting a value it already has reports nothing.
  Log.Calls.clear();
  E.SetInsertMode(false);
  E.SetInsertMode(false);
  E.SetReadOnly(true);
  E.SetSelectionMode(smLine);
  E.SetBlockBegin(Point(1, 2));
  std::vector<TSrcStatusChanges> Expected{{stInsertMode}, {stReadOnly}, {stSelection}, {stSelection}};
  EXPECT_EQ(Log.Calls, Expected);
  EXPECT_FALSE(E.CanUndo());

  // Inside an outer bracket of the store, the selection collapses onto the caret only at its end.
  E.SetSelectionMode(smNormal);
  E.SetCaretXY(Point(3, 1));
  E.SetBlockBegin(Point(1, 1));
  E.SetBlockEnd(Point(3, 1));
  E.Lines().BeginUpdate();
  E.Lines().Put(1, "changed");
  E.Lines().Put(2, "again");
  EXPECT_TRUE(E.HasSelection());
  E.Lines().EndUpdate();
  EXPECT_FALSE(E.HasSelection());
  EXPECT_EQ(E.BlockBegin(), Point(3, 1));

  // Clearing the store puts everything back to the start and says so.
  Log.Calls.clear();
  E.SetCaretXY(Point(4, 3));
  E.Lines().Clear();
  EXPECT_EQ(E.CaretXY(), Point(1, 1));
  EXPECT_EQ(E.TopLine(), 1);
  ASSERT_FALSE(Log.Calls.empty());
  EXPECT_TRUE(Log.Calls.back().Contains(stAll));
}

TEST(EditorState, TopLineAndLeftCharStayInRangeAndTheCaretReturnsToTheMiddle) {
  TScopedFakeGraphics G;
  TSrcEdit E(nullptr);
  std::vector<std::string> Lines;
  for (int I = 1; I <= 100; ++I) Lines.push_back("line " + std::to_string(I));
  SetLines(E, Lines);
  TFakeWindowHost Host({200, 20 * 16});
  THostDriver Driver(E, Host, G);
  ASSERT_EQ(E.LinesInWindow(), 20);
  ASSERT_EQ(E.CharsInWindow(), 21);

  struct TCase {
    int Top, CaretY, NewTop;
  };
  for (const TCase& C :
       std::vector<TCase>{{30, 29, 20}, {30, 50, 41}, {30, 49, 30}, {30, 30, 30}, {5, 1, 1}}) {
    E.SetCaretXY(Point(1, C.Top));
    E.SetTopLine(C.Top);
    E.SetCaretXY(Point(1, C.CaretY));
    EXPECT_EQ(E.TopLine(), C.NewTop) << C.Top << " -> " << C.CaretY;
  }

  E.SetTopLine(1000);
  EXPECT_EQ(E.TopLine(), 81);  // the last line stays at the bottom
  TSrcEditorOptions O = E.Options();
  E.SetOptions(O.Include(eoScrollPastEof));
  E.SetTopLine(1000);
  EXPECT_EQ(E.TopLine(), 100);
  E.SetTopLine(-3);
  EXPECT_EQ(E.TopLine(), 1);
  E.SetOptions(O);

  // A move of less than a window scrolls the pixels; a longer one repaints.
  size_t Scrolls = Host.ScrollCalls().size();
  E.SetTopLine(6);
  ASSERT_EQ(Host.ScrollCalls().size(), Scrolls + 1);
  EXPECT_EQ(Host.ScrollCalls().back().DY, -5 * 16);
  Host.TakeInvalidations();
  E.SetTopLine(60);
  EXPECT_EQ(Host.ScrollCalls().size(), Scrolls + 1);
  EXPECT_TRUE(Host.InvalidatedAll());

  // The scroll bar follows, once, when the lock ends.
  E.LockUpdates();
  E.SetTopLine(40);
  EXPECT_EQ(Host.ScrollBar(sbVertical).Info.Pos, 60);
  E.UnlockUpdates();
  EXPECT_EQ(Host.ScrollBar(sbVertical).Info, (TScrollInfo{1, 100, 20, 40, false}));

  E.SetLeftChar(5000);
  EXPECT_EQ(E.LeftChar(), 1024 - 21 + 1);
  E.SetOptions(O.Exclude(eoScrollPastEol));
  EXPECT_EQ(E.LeftChar(), 1);  // every line fits
  E.SetOptions(O);

  // A window of one row still shows the caret's line.
  Host.SetClientSize({200, 16});
  ASSERT_EQ(E.LinesInWindow(), 1);
  E.SetTopLine(10);
  E.SetCaretXY(Point(1, 5));
  EXPECT_EQ(E.TopLine(), 5);
  E.SetCaretXY(Point(1, 8));
  EXPECT_EQ(E.TopLine(), 8);
}

TEST(EditorState, RangesAreRescannedFromAChangeUntilAStoredRangeIsUnchanged) {
  TScopedFakeGraphics G;
  TSrcCppHighlighter Cpp(nullptr);
  TSrcEdit E(nullptr);
  SetLines(E, {"int a;", "int b;", "int c;", "x */", "int d;", "int e;"});
  E.SetHighlighter(&Cpp);
  auto Ranges = [&] {
    std::vector<int> R;
    for (int I = 0; I < E.Lines().Count(); ++I) R.push_back(E.Lines().Ranges(I));
    return R;
  };
  EXPECT_EQ(Ranges(), (std::vector<int>{0, 0, 0, 0, 0, 0}));

  TFakeWindowHost Host({200, 150});
  THostDriver Driver(E, Host, G);
  // A wrong value behind the first unchanged range shows where the scan stopped.
  E.Lines().SetRanges(5, 77);
  Host.TakeInvalidations();
  E.Lines().Put(1, "int b; /* open");
  EXPECT_EQ(Ranges(), (std::vector<int>{0, 0, crBlockComment, crBlockComment, 0, 77}));
  // Only the rows whose text or range changed are painted again: lines 2 to 4.
  EXPECT_EQ(Host.TakeInvalidUnion(), Rect(30, 16, 200, 4 * 16));

  E.Lines().Put(1, "int b;");
  EXPECT_EQ(Ranges(), (std::vector<int>{0, 0, 0, 0, 0, 77}));
  E.Lines().Insert(0, "/*");
  EXPECT_EQ(Ranges(),
            (std::vector<int>{0, crBlockComment, crBlockComment, crBlockComment, crBlockComment, 0, 77}));
  E.Lines().Delete(0);
  EXPECT_EQ(Ranges(), (std::vector<int>{0, 0, 0, 0, 0, 77}));

  // The token under a position, through the same walk.
  TSrcTokenAtPosition T = E.AttributeAtPosition(Point(2, 1));
  ASSERT_TRUE(T.Found);
  EXPECT_EQ(T.Token, "int");
  EXPECT_EQ(T.Attribute, Cpp.KeyAttri());
  EXPECT_EQ(T.Start, 1);
  EXPECT_FALSE(E.AttributeAtPosition(Point(7, 1)).Found);

  // A highlighter that goes away is forgotten.
  {
    TSrcCppHighlighter Other(nullptr);
    E.SetHighlighter(&Other);
  }
  EXPECT_EQ(E.Highlighter(), nullptr);
}

TEST(EditorState, ModifiedFollowsTheSavePointOfTheUndoList) {
  TScopedFakeGraphics G;
  TSrcEdit E(nullptr);
  SetLines(E, {"abc"});
  TStatusLog Log;
  Log.Listen(E);
  auto Reports = [&] {
    int N = 0;
    for (auto C : Log.Calls) N += C.Contains(stModified);
    return N;
  };
  EXPECT_FALSE(E.Modified());

  RecordEdit(E);
  EXPECT_TRUE(E.Modified());
  E.SetModified(false);  // saved
  EXPECT_FALSE(E.Modified());
  RecordEdit(E);
  EXPECT_TRUE(E.Modified());
  MoveTop(E.UndoList(), E.RedoList());  // undo back to the save
  EXPECT_FALSE(E.Modified());
  MoveTop(E.UndoList(), E.RedoList());  // and past it
  EXPECT_TRUE(E.Modified());
  MoveTop(E.RedoList(), E.UndoList());  // redo back to the save
  EXPECT_FALSE(E.Modified());
  EXPECT_EQ(Reports(), 6);

  // Clearing the store changes nothing about it; forcing it on makes the save unreachable.
  E.Lines().Clear();
  EXPECT_FALSE(E.Modified());
  E.SetModified(true);
  RecordEdit(E);
  MoveTop(E.UndoList(), E.RedoList());
  EXPECT_TRUE(E.Modified());

  // Without history every change stays a modification.
  E.SetModified(false);
  E.SetMaxUndo(-1);
  EXPECT_EQ(E.MaxUndo(), 1024);
  E.SetMaxUndo(0);
  RecordEdit(E);
  EXPECT_FALSE(E.CanUndo());
  EXPECT_TRUE(E.Modified());
}
