// The find and replace commands against scripted dialogs and a real editor.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakeServices.h"
#include "app/QLEditor.h"
#include "app/QLSearch.h"

namespace {

// The dialogs as a script: each search dialog edits the state it is given and answers OK or Cancel;
// each question gets the next answer.
class TScriptedSearchUI : public TQLSearchUI {
 public:
  // One scripted dialog: Replace is the kind the test expects to be opened, and Edit changes the
  // state as the user would before OK. An empty Edit makes the dialog answer Cancel.
  struct TDialog {
    bool Replace;
    std::function<void(TQLSearchState&)> Edit;  // nothing: Cancel
  };
  // Consumed front first, one per ExecuteSearchDialog call; a call with none left fails the test
  // and answers Cancel.
  std::deque<TDialog> Dialogs;
  // Handed out in order to ConfirmReplace; running out fails the test and answers rpCancel.
  std::deque<TSrcReplaceAction> Answers;
  // The search text of each confirmation asked, so a test can count the questions.
  std::vector<std::string> Questions;
  std::vector<std::string> Status;
  // How many times EndConfirmations ran; each replace test expects exactly one.
  int Ended = 0;

  bool ExecuteSearchDialog(bool Replace, TQLSearchState& State) override {
    EXPECT_FALSE(Dialogs.empty());
    if (Dialogs.empty()) return false;
    TDialog D = Dialogs.front();
    Dialogs.pop_front();
    EXPECT_EQ(D.Replace, Replace);
    if (!D.Edit) return false;
    D.Edit(State);
    return true;
  }
  TSrcReplaceAction ConfirmReplace(const AnsiString& SearchText, int, int, int) override {
    Questions.push_back(SearchText);
    EXPECT_FALSE(Answers.empty());
    if (Answers.empty()) return rpCancel;
    TSrcReplaceAction A = Answers.front();
    Answers.pop_front();
    return A;
  }
  void EndConfirmations() override { ++Ended; }
  void ShowStatusMessage(const std::string& Text) override { Status.push_back(Text); }
};

// Members are built in declaration order, so the fake graphics exist before the editor, and UI
// exists before Search, which is built with a reference to it.
struct TFixture {
  TScopedFakeGraphics G;
  TFakeServices Services;
  TSrcEdit E{nullptr};
  TScriptedSearchUI UI;
  TQLSearch Search{UI};

  // Caret and block begin at the same point leave the editor with no selection.
  void Load(const std::string& Text, TPoint Caret) {
    E.SetText(Text);
    E.SetCaretXY(Caret);
    E.SetBlockBegin(Caret);
  }
  // What the dialog's user types: a text accepted with OK goes on top of the history first.
  void Dialog(bool Replace, const std::string& Text, const std::string& With = "",
              std::function<void(TQLSearchState&)> More = nullptr) {
    // The lambda captures by value because it runs later, when ShowSearchDialog calls the script.
    UI.Dialogs.push_back({Replace, [=](TQLSearchState& S) {
                            std::vector<AnsiString> H = QLHistoryItems(S.SearchTextHistory);
                            QLAddToHistory(H, Text);
                            S.SearchText = Text;
                            S.SearchTextHistory = QLHistoryText(H);
                            if (Replace) S.ReplaceText = With;
                            if (More) More(S);
                          }});
  }
};

}  // namespace

// Each case feeds its texts through the same read, add and write cycle that the fixture's dialog
// uses. A repeat that differs only in letter case replaces the older entry: "a", "b", "A" keeps
// "A" and "b". An empty text is dropped. The eleventh entry pushes out "1".
TEST(QLSearchHistory, KeepsTenEntriesMostRecentFirstWithoutRepeats) {
  struct TCase {
    std::vector<std::string> Accepted;
    std::string Expected;
  };
  const TCase Cases[] = {
      {{"a", "b"}, "b\r\na"},
      {{"a", "b", "A"}, "A\r\nb"},
      {{"a", "", "b", "a"}, "a\r\nb"},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
       "11\r\n10\r\n9\r\n8\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2"},
  };
  for (const TCase& C : Cases) {
    AnsiString History;
    for (const std::string& Text : C.Accepted) {
      std::vector<AnsiString> Items = QLHistoryItems(History);
      QLAddToHistory(Items, Text);
      History = QLHistoryText(Items);
    }
    EXPECT_EQ(History, C.Expected);
  }
  // A trailing line break yields no empty item.
  EXPECT_EQ(QLHistoryItems("x\r\ny\r\n"), (std::vector<AnsiString>{"x", "y"}));
}

TEST(QLSearchCommands, FindGoesOnFromTheMatchBothWaysAndReportsWhatItCannotFind) {
  TFixture F;
  F.Load("ab ab\nab", Point(4, 2));
  F.Dialog(false, "ab");
  EXPECT_FALSE(F.Search.CanFindNext());
  F.Search.ShowSearchDialog(&F.E, false);
  // Not from the caret: the first match of the text; from then on the caret counts.
  EXPECT_EQ(F.E.SelFirst(), Point(1, 1));
  EXPECT_TRUE(F.Search.State().SearchFromCaret);
  EXPECT_TRUE(F.Search.CanFindNext());
  F.Search.FindNext(&F.E);
  EXPECT_EQ(F.E.SelFirst(), Point(4, 1));
  F.Search.FindNext(&F.E);
  EXPECT_EQ(F.E.SelFirst(), Point(1, 2));
  F.Search.FindPrevious(&F.E);
  EXPECT_EQ(F.E.SelFirst(), Point(4, 1));
  EXPECT_TRUE(F.UI.Status.empty());
  EXPECT_TRUE(F.Services.Dialogs.Beeps().empty());

  // Forward from (4,1) the first call finds (1,2), and the second finds nothing after it. It
  // reports and beeps, and the selection collapses onto the end of the last match, (3,2).
  F.Search.FindNext(&F.E);
  F.Search.FindNext(&F.E);
  EXPECT_EQ(F.UI.Status, std::vector<std::string>{"Search string \"ab\" not found"});
  EXPECT_EQ(F.Services.Dialogs.Beeps(), std::vector<TMsgDlgType>{mtInformation});
  EXPECT_FALSE(F.E.HasSelection());
  EXPECT_EQ(F.E.CaretXY(), Point(3, 2));

  // Backwards, the selection collapses onto its start.
  F.E.SetBlockBegin(Point(1, 1));
  F.E.SetBlockEnd(Point(2, 1));
  F.E.SetCaretXY(Point(2, 1));
  F.Search.FindPrevious(&F.E);
  EXPECT_FALSE(F.E.HasSelection());
  EXPECT_EQ(F.E.CaretXY(), Point(1, 1));
}

TEST(QLSearchCommands, ACancelledOrEmptyDialogRunsNothing) {
  TFixture F;
  F.Load("ab", Point(1, 1));
  // A null Edit, so the dialog is cancelled.
  F.UI.Dialogs.push_back({false, nullptr});
  F.Search.ShowSearchDialog(&F.E, false);
  // Accepted with OK but with empty text, which also runs no search.
  F.Dialog(false, "");
  F.Search.ShowSearchDialog(&F.E, false);
  EXPECT_FALSE(F.Search.CanFindNext());
  EXPECT_FALSE(F.E.HasSelection());
  EXPECT_TRUE(F.UI.Status.empty());
  EXPECT_FALSE(F.Search.State().SearchFromCaret);
}

TEST(QLSearchCommands, ReplaceAsksBeforeEachMatchAndFollowsTheAnswers) {
  using A = std::vector<TSrcReplaceAction>;
  struct TCase {
    const char* With;
    A Answers;
    const char* Expected;
    size_t Questions;
  };
  // The caret is at the end, yet replacing starts at the first "a". Skip it, replace the second,
  // then replace all the rest unasked: "a b b b" after 3 questions. Cancel stops at the first
  // question. Replacing "a" with "a" asks nothing and keeps the text, yet still ends the
  // confirmations once.
  const TCase Cases[] = {
      {"b", {rpSkip, rpReplace, rpReplaceAll}, "a b b b", 3},
      {"b", {rpCancel}, "a a a a", 1},
      {"a", {}, "a a a a", 0},
  };
  for (const TCase& C : Cases) {
    TFixture F;
    F.Load("a a a a", Point(8, 1));
    F.Dialog(true, "a", C.With);
    F.UI.Answers.assign(C.Answers.begin(), C.Answers.end());
    F.Search.ShowSearchDialog(&F.E, true);
    EXPECT_EQ(F.E.Lines().Get(0), C.Expected) << C.With;
    EXPECT_EQ(F.UI.Questions.size(), C.Questions);
    EXPECT_EQ(F.UI.Ended, 1);
    EXPECT_TRUE(F.UI.Answers.empty());
    EXPECT_TRUE(F.UI.Status.empty());
    // The replacement text stays in the state whatever the answers were.
    EXPECT_EQ(F.Search.State().ReplaceText, C.With);
  }
  // Nothing to replace: the beep and the message, no question.
  TFixture F;
  // No "a" anywhere, so no confirmation is ever shown.
  F.Load("xyz", Point(1, 1));
  F.Dialog(true, "a", "b");
  F.Search.ShowSearchDialog(&F.E, true);
  EXPECT_EQ(F.UI.Status, std::vector<std::string>{"Search string \"a\" not found"});
  EXPECT_EQ(F.Services.Dialogs.Beeps().size(), 1u);
}

TEST(QLSearchCommands, OneUndoTakesBackAReplaceAllWithTheWindowsOptions) {
  for (const char* With : {"bb", ""}) {
    TFixture F;
    // The options are set before Load. For both replacements, one Undo must restore both lines and
    // leave nothing more to undo.
    F.E.SetOptions(QLEDITOR_DEFAULT_OPTIONS);
    F.Load("a-a\na a", Point(1, 1));
    F.Dialog(true, "a", With);
    F.UI.Answers = {rpReplace, rpReplaceAll};
    F.Search.ShowSearchDialog(&F.E, true);
    // Makes sure the replace changed the text, so the undo check below has something to take back.
    ASSERT_NE(F.E.Lines().Get(1), "a a") << With;
    F.E.Undo();
    EXPECT_EQ(F.E.Lines().Text(), "a-a\r\na a\r\n") << With;
    EXPECT_FALSE(F.E.CanUndo());
  }
}

TEST(QLSearchCommands, TheConfirmationSitsBelowTheLineOrAboveItInTheLowerThird) {
  struct TCase {
    TRect Window;
    int X, Y1, Y2;
    TPoint Expected;
  };
  const TSize Dialog{100, 50};
  // With the 100x50 dialog, a line at 100..116 puts the dialog 4 below it, at y 120. A line at
  // 190..206, low in the 300-high window, puts it 4 above its top: 190-50-4=136. At x 350 it would
  // pass the right edge 400, so x becomes 400-100=300. In a window from 10 to 70 the same rule
  // gives 70-100=-10.
  const TCase Cases[] = {
      {{0, 0, 400, 300}, 30, 100, 116, {30, 120}},
      {{0, 0, 400, 300}, 30, 190, 206, {30, 136}},
      {{0, 0, 400, 300}, 350, 10, 26, {300, 30}},
      {{10, 0, 70, 300}, 30, 10, 26, {-10, 30}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(QLConfirmReplacePosition(C.Window, Dialog, C.X, C.Y1, C.Y2), C.Expected) << C.X << "," << C.Y2;
  // The question quotes the search text as typed, blanks included.
  EXPECT_EQ(QLConfirmReplaceQuestion("x y"), "Replace this occurence of \"x y\"?");
}
