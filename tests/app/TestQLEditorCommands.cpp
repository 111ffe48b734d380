// The main window's Edit commands on a real editor and the caret panels of the status bar, with
// scripted dialogs and the fake system information.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "FakeGraphicsSystem.h"
#include "FakeServices.h"
#include "app/QLEditor.h"

namespace {

// Only the status texts matter here; the pages are the shell's.
class TStatusView : public TQLEditorView {
 public:
  std::string Status[3] = {"", "Line 1", "Col 1"};
  void AddPage(TFileTab&) override {}
  void RemovePage(std::unique_ptr<TFileTab>) override {}
  void DetachView(TFileTab&) override {}
  void AttachView(TFileTab&) override {}
  void ActivatePage(TFileTab&) override {}
  void SetPageCaption(TFileTab&, const std::string&) override {}
  void SetStatusText(int Panel, const std::string& Text) override { Status[Panel] = Text; }
  void FocusView(TFileTab&) override {}
};

class QLEditorCommands : public ::testing::Test {
 protected:
  QLEditorCommands() {
    Shell->actNewExecute();
    Editor().SetText("one\ntwo\nthree\nfour");
  }
  TSrcEdit& Editor() { return *Shell->ActiveEditor(); }

  TScopedFakeGraphics Graphics;
  TFakeServices Services;
  TStatusView View;
  std::unique_ptr<TQLEditorShell> Shell = std::make_unique<TQLEditorShell>(View);
};

TEST_F(QLEditorCommands, CaretPanelsFollowTheCaret) {
  Editor().SetCaretXY(Point(3, 2));
  EXPECT_EQ(View.Status[1], "Line 2");
  EXPECT_EQ(View.Status[2], "Col  3");
}

TEST_F(QLEditorCommands, GotoLine) {
  struct TCase {
    std::optional<AnsiString> Answer;  // nothing: Cancel
    int Line;
  };
  const TCase Cases[] = {
      {AnsiString("3"), 3},  {AnsiString(" 1 "), 1}, {AnsiString("0"), 1},
      {AnsiString("-7"), 1}, {AnsiString("99"), 4},  {AnsiString("99999999999999999999"), 4},
      {AnsiString("2x"), 2}, {AnsiString(""), 2},    {std::nullopt, 2},
  };
  for (const TCase& C : Cases) {
    Editor().SetCaretXY(Point(3, 2));
    Services.Dialogs.ExpectInput("Line number", C.Answer);
    Shell->actGotoLineExecute();
    EXPECT_EQ(Editor().CaretY(), C.Line) << (C.Answer ? *C.Answer : "cancel");
    EXPECT_EQ(Editor().CaretX(), 1 + (Editor().CaretY() == 2 ? 2 : 0)) << (C.Answer ? *C.Answer : "cancel");
  }
  // The box shows the current line.
  EXPECT_EQ(Services.Dialogs.Log().back(), "InputQuery Goto Line | Line number [2] -> cancel");
}

TEST_F(QLEditorCommands, InsertsTypeAtTheCaret) {
  Services.SystemInfo.SetDateText(TSystemInfo::dfShortDate, "S");
  Services.SystemInfo.SetDateText(TSystemInfo::dfLongDate, "L");
  Services.SystemInfo.SetDateText(TSystemInfo::dfShortTime, "s");
  Services.SystemInfo.SetDateText(TSystemInfo::dfLongTime, "l");
  struct TCase {
    void (TQLEditorShell::*Command)();
    std::string Text;
  };
  const TCase Cases[] = {
      {&TQLEditorShell::actInsertGuidExecute, TFakeSystemInfo::kGuid},
      {&TQLEditorShell::actInsertShortDateExecute, "S"},
      {&TQLEditorShell::actInsertLongDateExecute, "L"},
      {&TQLEditorShell::actInsertShortDateTimeExecute, "S s"},
      {&TQLEditorShell::actInsertLongDateTimeExecute, "L l"},
  };
  for (const TCase& C : Cases) {
    Editor().SetText("ab");
    Editor().SetCaretXY(Point(2, 1));
    (Shell.get()->*C.Command)();
    EXPECT_EQ(Editor().Lines().Get(0), "a" + C.Text + "b");
    EXPECT_EQ(View.Status[2], "Col  " + std::to_string(2 + C.Text.size()));
  }
  // A read-only document refuses the typed characters.
  Editor().SetText("ab");
  Editor().SetReadOnly(true);
  Shell->actInsertGuidExecute();
  EXPECT_EQ(Editor().Lines().Get(0), "ab");
}

TEST_F(QLEditorCommands, ColumnSelectModeToggles) {
  Shell->actColumnSelectModeExecute();
  EXPECT_EQ(Editor().SelectionMode(), smColumn);
  Shell->actColumnSelectModeExecute();
  EXPECT_EQ(Editor().SelectionMode(), smNormal);
  Editor().SetSelectionMode(smLine);
  Shell->actColumnSelectModeExecute();
  EXPECT_EQ(Editor().SelectionMode(), smColumn);
}

}  // namespace
