// The control's SearchReplace: scopes, directions, selection modes, replacements and prompts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditorTesting.h"

using namespace editortesting;

namespace {

// Members are built in declaration order, so the fake graphics exist before the control and
// outlive it.
struct TEditor {
  TScopedFakeGraphics G;
  TFakeServices Services;
  TSrcEdit E{nullptr};
};

// Answers the questions in turn and keeps where they were asked.
struct TScriptedPrompt {
  // Answers are given in order; questions past the script leave Action as the control set it.
  std::vector<TSrcReplaceAction> Answers;
  std::vector<TPoint> Asked;
  void Answer(TObject*, const AnsiString&, const AnsiString&, int Line, int Column,
              TSrcReplaceAction& Action) {
    // Stored as (Column, Line), so X is the column.
    Asked.push_back(Point(Column, Line));
    if (Asked.size() <= Answers.size()) Action = Answers[Asked.size() - 1];
  }
};

// Adds sfReplace, so one replacement per call.
TSearchFlags Replacing(TSearchFlags F) { return F + TSearchFlags{sfReplace}; }
// Adds sfReplace and sfReplaceAll, so every match in the scope is replaced.
TSearchFlags All(TSearchFlags F) { return F + TSearchFlags{sfReplace, sfReplaceAll}; }

}  // namespace

TEST(EditorSearchReplace, FindsAndReplacesInEveryScopeAndDirection) {
  struct TCase {
    TSrcSelectionMode Mode;
    const char* Doc;
    const char* Search;
    const char* Replace;
    TSearchFlags Flags;
    const char* Expected;
    int Count;
  };
  const TCase Cases[] = {
      // finding
      {smNormal, "ab ab|", "ab", "", {sfEntireScope}, "[ab] ab", 1},
      {smNormal, "ab| ab ab", "ab", "", {}, "ab [ab] ab", 1},
      {smNormal, "abab|ab", "ab", "", {}, "abab[ab]", 1},
      {smNormal, "ab ab| ab", "ab", "", {sfBackwards}, "ab |[ab] ab", 1},
      {smNormal, "a|b ab", "ab", "", {sfBackwards, sfEntireScope}, "ab |[ab]", 1},
      {smNormal, "a|bc ab", "ab", "", {sfBackwards}, "a|bc ab", 0},
      {smNormal, "abc", "x", "", {sfEntireScope}, "abc|", 0},
      {smNormal, "abc", "", "", {sfEntireScope}, "abc|", 0},
      {smNormal, "abc ab1 ab_", "ab", "", {sfEntireScope, sfWholeWord}, "abc ab1 [ab]_", 1},
      {smNormal, "x AB", "ab", "", {sfEntireScope}, "x [AB]", 1},
      {smNormal, "x AB", "ab", "", {sfEntireScope, sfMatchCase}, "x AB|", 0},
      {smNormal, "ab [ab ab] ab", "ab", "", {sfSelectedOnly, sfBackwards}, "ab ab |[ab] ab", 1},
      {smNormal, "ab a[b ab] ab", "ab", "", {sfSelectedOnly}, "ab ab [ab] ab", 1},
      {smLine, "ab\nx[x] ab\nab", "ab", "", {sfSelectedOnly}, "ab\nxx [ab]\nab", 1},
      {smColumn, "abab\nx[aba\nxab]b", "ab", "", {sfSelectedOnly}, "abab\nx[ab]a\nxabb", 1},
      // one replacement per call
      {smNormal, "ab ab", "ab", "xyz", Replacing({sfEntireScope}), "xyz| ab", 1},
      {smNormal, "ab ab", "ab", "xyz", Replacing({sfEntireScope, sfBackwards}), "ab |xyz", 1},
      // everything in the scope
      {smNormal, "aaa", "a", "bb", All({sfEntireScope}), "bbbbbb|", 3},
      {smNormal, "ab ab", "ab", "abab", All({sfEntireScope, sfBackwards}), "|abab abab", 2},
      {smNormal, "ab ab", "ab", "abab", All({sfEntireScope}), "abab abab|", 2},
      {smNormal, "ab ab", "ab", "1\r\n2", All({sfEntireScope}), "1\n2 1\n2|", 2},
      {smNormal, "ab [ab ab] ab", "ab", "x", All({sfSelectedOnly}), "ab x x| ab", 2},
      {smNormal, "ab [ab ab] ab", "ab", "x", All({sfSelectedOnly, sfBackwards}), "ab |x x ab", 2},
      // a match is replaced, not the line or block the mode would make of it
      {smLine, "ab\n[a]b ab\nab", "ab", "x", All({sfSelectedOnly}), "ab\nx x|\nab", 2},
      {smLine, "ab a|b", "ab", "x", All({sfEntireScope}), "x x|", 2},
      {smColumn, "a[bab\naba]b\nabab", "ba", "X", All({sfSelectedOnly}), "aXb\naX|b\nabab", 2},
      {smColumn, "abab\nab|ab", "ab", "X", All({sfEntireScope}), "XX\nXX|", 4},
  };
  // A fresh control for each case, with the mode set before the text is loaded. The case checks
  // the count, the shown text, and that the search leaves the selection mode as it was.
  for (const TCase& C : Cases) {
    TEditor T;
    T.E.SetSelectionMode(C.Mode);
    LoadDoc(T.E, C.Doc);
    const int Count = T.E.SearchReplace(C.Search, C.Replace, C.Flags);
    EXPECT_EQ(Count, C.Count) << C.Doc << " / " << C.Search;
    EXPECT_EQ(ShowDoc(T.E), C.Expected) << C.Doc << " / " << C.Search;
    EXPECT_EQ(T.E.SelectionMode(), C.Mode);
  }
}

TEST(EditorSearchReplace, FindNextVisitsEveryMatchOnceInEveryModeAndTurnsBack) {
  // The shell's Find Next: the first search from the start, the next ones from the match.
  const std::vector<TPoint> Forward = {{1, 1}, {4, 1}, {2, 2}, {1, 3}};
  for (TSrcSelectionMode Mode : {smNormal, smLine, smColumn}) {
    for (bool Backwards : {false, true}) {
      TEditor T;
      T.E.SetSelectionMode(Mode);
      LoadDoc(T.E, "ab ab\nxab\nab");
      TSearchFlags Flags{sfEntireScope};
      if (Backwards) Flags.Include(sfBackwards);
      std::vector<TPoint> Found;
      // The first search, with sfEntireScope, starts at the text's start or end. Later searches
      // drop it and go on from the selected match. The size guard stops a search that never ends.
      while (Found.size() <= Forward.size() && T.E.SearchReplace("ab", "", Flags) == 1) {
        Found.push_back(T.E.SelFirst());
        Flags.Exclude(sfEntireScope);
      }
      std::vector<TPoint> Expected = Forward;
      if (Backwards) std::reverse(Expected.begin(), Expected.end());
      EXPECT_EQ(Found, Expected) << "mode " << Mode << (Backwards ? " backwards" : "");
    }
    // Find Previous after Find Next goes to the match before the selected one.
    TEditor T;
    T.E.SetSelectionMode(Mode);
    LoadDoc(T.E, "|ab ab\nxab\nab");
    ASSERT_EQ(T.E.SearchReplace("ab", "", {}), 1);
    ASSERT_EQ(T.E.SearchReplace("ab", "", {}), 1);
    ASSERT_EQ(T.E.SearchReplace("ab", "", {sfBackwards}), 1);
    EXPECT_EQ(T.E.SelFirst(), Point(1, 1)) << "mode " << Mode;
  }
}

TEST(EditorSearchReplace, FindNextInASelectionStaysInIt) {
  struct TCase {
    TSrcSelectionMode Mode;
    const char* Doc;
    bool Backwards;
    std::vector<TPoint> Expected;
  };
  const TCase Cases[] = {
      {smNormal, "ab [ab ab] ab", false, {{4, 1}, {7, 1}}},
      {smNormal, "ab [ab ab] ab", true, {{7, 1}, {4, 1}}},
      {smLine, "ab\n[x]ab ab\nab", false, {{2, 2}, {5, 2}}},
      {smColumn, "ab ab\nx[ab ab\nxab] ab\nab", true, {{2, 3}, {2, 2}}},
  };
  for (const TCase& C : Cases) {
    TEditor T;
    T.E.SetSelectionMode(C.Mode);
    LoadDoc(T.E, C.Doc);
    TSearchFlags Flags{sfSelectedOnly};
    if (C.Backwards) Flags.Include(sfBackwards);
    std::vector<TPoint> Found;
    // Repeated finds in a selection must stop after the matches inside it.
    while (Found.size() <= C.Expected.size() && T.E.SearchReplace("ab", "", Flags) == 1)
      Found.push_back(T.E.SelFirst());
    EXPECT_EQ(Found, C.Expected) << C.Doc;
  }
}

TEST(EditorSearchReplace, ReplaceAllFollowsTheAnswersToItsQuestions) {
  using A = std::vector<TSrcReplaceAction>;
  struct TCase {
    TSearchFlags Flags;
    A Answers;
    const char* Expected;
    std::vector<int> AskedColumns;
    int Count;
  };
  const TSearchFlags Forward = All({sfEntireScope, sfPrompt});
  const TSearchFlags Back = All({sfEntireScope, sfPrompt, sfBackwards});
  // The expected count includes skipped and cancelled matches: four skips give 4 with the text
  // unchanged. After rpReplaceAll, the rest are replaced without asking. The asked columns shift
  // after each "bb": in the first case, the third "a" is asked at 6.
  const TCase Cases[] = {
      {Forward, {rpSkip, rpReplace, rpReplaceAll}, "a bb bb bb", {1, 3, 6}, 4},
      {Forward, {rpCancel}, "a a a a", {1}, 1},
      {Forward, {rpReplace, rpSkip, rpCancel}, "bb a a a", {1, 4, 6}, 3},
      {Forward, {rpSkip, rpSkip, rpSkip, rpSkip}, "a a a a", {1, 3, 5, 7}, 4},
      {Back, {rpReplace, rpSkip, rpReplaceAll}, "bb bb a bb", {7, 5, 3}, 4},
      {Replacing({sfEntireScope, sfPrompt}), {rpSkip}, "a a a a", {1}, 1},
  };
  for (const TCase& C : Cases) {
    TEditor T;
    LoadDoc(T.E, "a a a a");
    // P outlives the search, and the event calls Answer on it.
    TScriptedPrompt P{C.Answers, {}};
    T.E.OnReplaceText = TReplaceTextEvent::Of<&TScriptedPrompt::Answer>(&P);
    EXPECT_EQ(T.E.SearchReplace("a", "bb", C.Flags), C.Count) << C.Expected;
    EXPECT_EQ(TextOf(T.E), C.Expected);
    std::vector<int> Columns;
    for (TPoint At : P.Asked) Columns.push_back(At.X);
    EXPECT_EQ(Columns, C.AskedColumns) << C.Expected;
  }
}

TEST(EditorSearchReplace, EachReplacementIsAnUndoGroupAndAReadOnlyControlOnlyFinds) {
  // The replacements' items share their kinds, so with eoGroupUndo one Undo takes back the whole
  // Replace All, also when the replacement is empty and only deletes; without it, one at a time.
  struct TCase {
    bool GroupUndo;
    const char* With;
    std::vector<std::string> AfterEachUndo;
  };
  const TCase Cases[] = {
      {true, "bb", {"a-a\na"}},
      {true, "", {"a-a\na"}},
      {false, "bb", {"bb-bb\na", "bb-a\na", "a-a\na"}},
      {false, "", {"-\na", "-a\na", "a-a\na"}},
  };
  for (const TCase& C : Cases) {
    TEditor T;
    T.E.SetOptions(C.GroupUndo ? T.E.Options() + TSrcEditorOptions{eoGroupUndo}
                               : T.E.Options() - TSrcEditorOptions{eoGroupUndo});
    LoadDoc(T.E, "a-a\na");
    ASSERT_EQ(T.E.SearchReplace("a", C.With, All({sfEntireScope})), 3);
    // The Replace All must leave no update lock held.
    EXPECT_EQ(T.E.UpdateLock(), 0);
    for (const std::string& Expected : C.AfterEachUndo) {
      T.E.Undo();
      EXPECT_EQ(TextOf(T.E), Expected) << C.GroupUndo << " \"" << C.With << "\"";
    }
    // Once the expected undos are done, nothing is left to undo.
    EXPECT_FALSE(T.E.CanUndo());
  }

  TEditor T;
  T.E.SetReadOnly(true);
  LoadDoc(T.E, "a a");
  // A read-only control only finds: it returns 1 and selects the first match.
  EXPECT_EQ(T.E.SearchReplace("a", "bb", All({sfEntireScope})), 1);
  EXPECT_EQ(ShowDoc(T.E), "[a] a");
}

namespace {
// Where caret, selection and view stand: "caret X,Y block X,Y-X,Y top N left N".
std::string Where(const TCustomSrcEdit& E) {
  auto P = [](TPoint Q) { return std::to_string(Q.X) + "," + std::to_string(Q.Y); };
  return "caret " + P(E.CaretXY()) + " block " + P(E.BlockBegin()) + "-" + P(E.BlockEnd()) + " top " +
         std::to_string(E.TopLine()) + " left " + std::to_string(E.LeftChar());
}
}  // namespace

TEST(EditorSearchReplace, AReplaceAllOverManyLinesIsUndoneAndRedoneExactlyInEveryMode) {
  // Tabs before matches, a match whose removal leaves blanks that the line's end loses, lines
  // longer than the window, several matches to a line, a line break in the replacement.
  const std::string Shapes[] = {"\tint a = int(b);", "x int ", std::string(100, ' ') + "int", "intint int"};
  std::string Doc;
  for (int I = 1; I <= 120; ++I) Doc += Shapes[I % 4] + (I < 120 ? "\n" : "");
  struct TCase {
    TSrcSelectionMode Mode;
    TPoint From, To;  // the selection before, none when equal
    const char* Replace;
    TSearchFlags Flags;
    int Count;
    const char* Where[3];
  };
  // Where caret, selection and view stand after the Replace All, the Undo and the Redo.
  const TCase Cases[] = {
      {smNormal,
       {1, 1},
       {1, 1},
       "long",
       All({sfEntireScope}),
       210,
       {"caret 15,120 block 15,120-15,120 top 91 left 1", "caret 7,1 block 2,1-7,1 top 1 left 2",
        "caret 15,120 block 15,120-15,120 top 91 left 1"}},
      {smNormal,
       {1, 1},
       {1, 1},
       "",
       All({sfEntireScope, sfBackwards}),
       210,
       {"caret 3,1 block 2,1-2,1 top 1 left 1", "caret 13,120 block 10,120-13,120 top 91 left 4",
        "caret 2,1 block 2,1-2,1 top 1 left 1"}},
      {smNormal,
       {3, 10},
       {5, 60},
       "a\r\nb",
       All({sfSelectedOnly}),
       89,
       {"caret 2,149 block 2,149-2,149 top 129 left 1", "caret 104,10 block 1,10-104,10 top 5 left 29",
        "caret 2,149 block 2,149-2,149 top 133 left 1"}},
      {smLine,
       {2, 30},
       {2, 90},
       "long",
       All({sfSelectedOnly}),
       106,
       {"caret 105,90 block 105,90-105,90 top 64 left 29", "caret 104,30 block 104,30-104,30 top 19 left 29",
        "caret 105,90 block 105,90-105,90 top 67 left 30"}},
      {smLine,
       {1, 1},
       {1, 1},
       "long",
       All({sfEntireScope}),
       210,
       {"caret 15,120 block 15,120-15,120 top 91 left 1", "caret 7,1 block 7,1-7,1 top 1 left 2",
        "caret 15,120 block 15,120-15,120 top 91 left 1"}},
      {smColumn,
       {2, 20},
       {8, 70},
       "long",
       All({sfSelectedOnly}),
       38,
       {"caret 7,69 block 7,69-7,69 top 54 left 1", "caret 5,20 block 5,20-5,20 top 7 left 1",
        "caret 7,69 block 7,69-7,69 top 55 left 1"}},
      {smColumn,
       {1, 1},
       {1, 1},
       "i",
       All({sfEntireScope, sfBackwards}),
       210,
       {"caret 3,1 block 3,1-3,1 top 1 left 1", "caret 13,120 block 13,120-13,120 top 91 left 1",
        "caret 4,1 block 4,1-4,1 top 1 left 2"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + " -> " + C.Replace);
    TEditorHarness H;
    H.E.SetSelectionMode(C.Mode);
    H.E.Lines().SetText(Doc);
    // Clearing Modified lets the Undo be checked for bringing back the unmodified state.
    H.E.SetModified(false);
    // The caret goes to To before the block is set, as a selection ending at the caret.
    H.E.SetCaretXY(C.To);
    H.E.SetBlockBegin(C.From);
    H.E.SetBlockEnd(C.To);
    const std::string Before = TextOf(H.E);

    EXPECT_EQ(H.E.SearchReplace("int", C.Replace, C.Flags), C.Count);
    const std::string After = TextOf(H.E);
    EXPECT_EQ(Where(H.E), C.Where[0]);
    EXPECT_TRUE(H.E.Modified());

    H.E.Undo();
    EXPECT_EQ(TextOf(H.E), Before);
    EXPECT_EQ(Where(H.E), C.Where[1]);
    EXPECT_FALSE(H.E.Modified());
    // The whole Replace All must be one undo step.
    EXPECT_FALSE(H.E.CanUndo());

    H.E.Redo();
    EXPECT_EQ(TextOf(H.E), After);
    EXPECT_EQ(Where(H.E), C.Where[2]);
    EXPECT_TRUE(H.E.Modified());
    // Redo must rebuild exactly the replaced text and leave nothing more to redo.
    EXPECT_FALSE(H.E.CanRedo());
  }
}
