// The control's SearchReplace: scopes, directions, selection modes, replacements and prompts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditorTesting.h"

using namespace editortesting;

namespace {

struct TEditor {
  TScopedFakeGraphics G;
  TFakeServices Services;
  TSrcEdit E{nullptr};
};

// Answers the questions in turn and keeps where they were asked.
struct TScriptedPrompt {
  std::vector<TSrcReplaceAction> Answers;
  std::vector<TPoint> Asked;
  void Answer(TObject*, const AnsiString&, const AnsiString&, int Line, int Column,
              TSrcReplaceAction& Action) {
    Asked.push_back(Point(Column, Line));
    if (Asked.size() <= Answers.size()) Action = Answers[Asked.size() - 1];
  }
};

TSearchFlags Replacing(TSearchFlags F) { return F + TSearchFlags{sfReplace}; }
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
    TScriptedPrompt P{C.Answers, {}};
    T.E.OnReplaceText = TReplaceTextEvent::Of<&TScriptedPrompt::Answer>(&P);
    EXPECT_EQ(T.E.SearchReplace("a", "bb", C.Flags), C.Count) << C.Expected;
    EXPECT_EQ(TextOf(T.E), C.Expected);
    std::vector<int> Columns;
    for (TPoint At : P.Asked) Columns.push_back(At.X);
    EXPECT_EQ(Columns, C.AskedColumns) << C.Expected;
  }
}

TEST(EditorSearchReplace, AReplaceAllIsOneUndoStepAndAReadOnlyControlOnlyFinds) {
  TEditor T;
  LoadDoc(T.E, "a a\na");
  ASSERT_EQ(T.E.SearchReplace("a", "bb", All({sfEntireScope})), 3);
  EXPECT_EQ(TextOf(T.E), "bb bb\nbb");
  EXPECT_EQ(T.E.UpdateLock(), 0);
  T.E.Undo();
  EXPECT_EQ(TextOf(T.E), "a a\na");

  T.E.SetReadOnly(true);
  LoadDoc(T.E, "a a");
  EXPECT_EQ(T.E.SearchReplace("a", "bb", All({sfEntireScope})), 1);
  EXPECT_EQ(ShowDoc(T.E), "[a] a");
}
