// The main window's Edit commands on a real editor and the caret panels of the status bar, with
// scripted dialogs and the fake system information.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "FakeGraphicsSystem.h"
#include "FakeServices.h"
#include "TestFiles.h"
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

// The commands enabled and checked, by name, in the table's order.
std::string Describe(const TQLActionStates& S) {
  std::string Text;
  for (const TQLActionInfo& A : QLActions()) {
    if (!S[A.Action].Enabled && !S[A.Action].Checked) continue;
    Text += std::string(Text.empty() ? "" : " ") + std::string(A.Name).substr(3) +
            (S[A.Action].Checked ? "*" : "") + (S[A.Action].Enabled ? "" : "(off)");
  }
  return Text + (S.HighlightMenu ? " +Highlight" : "") + (S.BookmarkMenus ? " +Bookmarks" : "");
}

TEST(QLEditorActions, StatesFollowTheActiveDocument) {
  TScopedFakeGraphics Graphics;
  TFakeServices Services;
  TTempDir Dir;
  WriteFileBytes(Dir.File("a.cpp"), "int a;\n");
  WriteFileBytes(Dir.File("ro.cpp"), "int b;\n");
  chmod(Dir.File("ro.cpp").c_str(), 0444);
  WriteFileBytes(Dir.File("data.bin"), std::string("MZ\0\0\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF", 16));
  TStatusView View;
  TQLEditorShell Shell(View);
  EXPECT_EQ(Describe(Shell.ActionsUpdate(true)),
            "New Open PrinterSetup Exit ViewToolbar* ViewStatusBar* About");

  // A lone untitled document: nothing to close or reload, nothing to cut, undo or save.
  Shell.actNewExecute();
  EXPECT_EQ(
      Describe(Shell.ActionsUpdate(false)),
      "New Open Encrypt Decrypt SaveAs ReadOnly PrinterSetup PrintPreview Print Exit SelectAll GotoLine "
      "Find Replace ColumnSelectMode InsertGuid InsertShortDate InsertLongDate InsertShortDateTime "
      "InsertLongDateTime Options ViewToolbar* ViewStatusBar* About +Highlight +Bookmarks");

  // A file with a highlighter, edited, with a selection and a search to repeat, in column mode.
  Shell.OpenFile(Dir.File("a.cpp"), false);
  TSrcEdit& Editor = *Shell.ActiveEditor();
  Editor.SelectAll();
  Editor.ProcessCommand(ecChar, 'x');
  Editor.SelectAll();
  Editor.SetSelectionMode(smColumn);
  Services.Clipboard.Set("clip");
  EXPECT_EQ(Describe(Shell.ActionsUpdate(true)),
            "New Open Reload Close CloseAll Encrypt Decrypt Save SaveAs ExportHtml ExportRtf ReadOnly "
            "PrinterSetup PrintPreview Print Exit Undo Cut Copy Paste SelectAll GotoLine Find FindNext "
            "FindPrevious Replace ColumnSelectMode* InsertGuid InsertShortDate InsertLongDate "
            "InsertShortDateTime InsertLongDateTime Options ViewToolbar* ViewStatusBar* About +Highlight "
            "+Bookmarks");
  Editor.Undo();
  const TQLActionStates AfterUndo = Shell.ActionsUpdate(true);
  EXPECT_TRUE(AfterUndo[actRedo].Enabled);
  EXPECT_FALSE(AfterUndo[actSave].Enabled);

  // Read only: no replacing and no dates, but Insert Guid stays (the editor refuses its characters).
  Shell.OpenFile(Dir.File("ro.cpp"), false);
  const TQLActionStates ReadOnly = Shell.ActionsUpdate(true);
  EXPECT_TRUE(ReadOnly[actReadOnly].Checked);
  for (TQLAction A : {actReplace, actInsertShortDate, actInsertLongDate, actInsertShortDateTime,
                      actInsertLongDateTime, actUndo, actPaste})
    EXPECT_FALSE(ReadOnly[A].Enabled) << QLActionInfo(A).Name;
  for (TQLAction A : {actFind, actFindNext, actInsertGuid, actGotoLine, actCopy})
    EXPECT_EQ(ReadOnly[A].Enabled, A != actCopy) << QLActionInfo(A).Name;

  // The hex view: file commands only, and the byte offset in the status bar.
  Shell.OpenFile(Dir.File("data.bin"), false);
  EXPECT_EQ(Describe(Shell.ActionsUpdate(true)),
            "New Open Reload Close CloseAll Encrypt Decrypt ReadOnly* PrinterSetup Exit ViewToolbar* "
            "ViewStatusBar* About");
  EXPECT_EQ(View.Status[1], "Byte 0");
  EXPECT_EQ(View.Status[2], "");

  // The bars' check marks follow their visibility; the panels keep their texts without tabs.
  Shell.actViewToolbarExecute();
  Shell.actViewStatusBarExecute();
  Shell.CloseAll(false);
  const TQLActionStates NoTabs = Shell.ActionsUpdate(false);
  EXPECT_FALSE(NoTabs[actViewToolbar].Checked);
  EXPECT_FALSE(NoTabs[actViewStatusBar].Checked);
  EXPECT_TRUE(NoTabs[actViewToolbar].Enabled);
  EXPECT_EQ(View.Status[1], "Byte 0");
}

TEST(QLEditorActions, OpenInBrowserFollowsTheHtmlHighlighter) {
  TScopedFakeGraphics Graphics;
  TFakeServices Services;
  TTempDir Dir;
  WriteFileBytes(Dir.File("page.HTM"), "<p>x</p>\n");
  WriteFileBytes(Dir.File("a.cpp"), "int a;\n");
  WriteFileBytes(Dir.File("bin.html"), std::string("MZ\0\0\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF", 16));
  TStatusView View;
  TQLEditorShell Shell(View);
  TSrcCustomHighlighter* Html = nullptr;
  for (TSrcCustomHighlighter* H : Shell.Highlighters())
    if (H->Name() == "hlHtml") Html = H;
  ASSERT_NE(Html, nullptr);
  auto Enabled = [&Shell] { return Shell.ActionsUpdate(false)[actOpenInBrowser].Enabled; };

  EXPECT_FALSE(Enabled());  // no document
  Shell.OpenFile(Dir.File("page.HTM"), false);
  EXPECT_TRUE(Enabled());
  Shell.ActiveEditor()->SetHighlighter(nullptr);
  EXPECT_FALSE(Enabled());
  // What counts is the highlighter the document is shown with, not the file's name.
  Shell.OpenFile(Dir.File("a.cpp"), false);
  EXPECT_FALSE(Enabled());
  Shell.ActiveEditor()->SetHighlighter(Html);
  EXPECT_TRUE(Enabled());
  Shell.actNewExecute();
  EXPECT_FALSE(Enabled());
  Shell.ActiveEditor()->SetHighlighter(Html);
  EXPECT_TRUE(Enabled());
  // A file that is not text has no highlighter.
  Shell.OpenFile(Dir.File("bin.html"), false);
  EXPECT_FALSE(Enabled());
}

TEST_F(QLEditorCommands, EditCommandsActOnTheActiveEditor) {
  Editor().SelectAll();
  Shell->actCopyExecute();
  EXPECT_EQ(Services.Clipboard.Text(), AnsiString("one\r\ntwo\r\nthree\r\nfour"));
  Shell->actCutExecute();
  EXPECT_EQ(Editor().Lines().Count(), 1);
  Editor().SetCaretXY(Point(1, 1));
  Editor().ProcessCommand(ecChar, '>');
  Shell->actPasteExecute();
  EXPECT_EQ(Editor().Lines().Get(0), ">one");
  EXPECT_EQ(Editor().Lines().Count(), 4);
  Shell->actUndoExecute();
  EXPECT_EQ(Editor().Lines().Get(0), ">");
  Shell->actRedoExecute();
  EXPECT_EQ(Editor().Lines().Get(3), "four");
  Shell->actSelectAllExecute();
  EXPECT_TRUE(Editor().HasSelection());
}

TEST_F(QLEditorCommands, BookmarkMenuItems) {
  Editor().SetCaretXY(Point(2, 3));
  Shell->mitToggleBookmarkClick(1);
  EXPECT_TRUE(Editor().IsBookmarkSet(1));
  Editor().SetCaretXY(Point(1, 1));
  Shell->mitGotoBookmarkClick(1);
  EXPECT_EQ(Editor().CaretXY(), Point(2, 3));
  // Going to a bookmark that is not set does nothing; toggling twice clears.
  Shell->mitGotoBookmarkClick(5);
  EXPECT_EQ(Editor().CaretXY(), Point(2, 3));
  Shell->mitToggleBookmarkClick(1);
  EXPECT_FALSE(Editor().IsBookmarkSet(1));
  // Bookmark 0 is the tenth item's.
  Shell->mitToggleBookmarkClick(0);
  EXPECT_TRUE(Editor().IsBookmarkSet(0));
  // Every document draws its bookmarks from the window's list.
  EXPECT_EQ(Editor().BookMarkOptions().BookmarkImages(), &Shell->imgBookmarks());
}

}  // namespace
