// The main window's commands on an offscreen display: the menus, tool bar and pop-up menu built from
// the command table, their states for each kind of document, hints in the status bar, the bars'
// toggles, and the keys that reach commands while an editor has the focus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>
#include <string>

#include "TestFiles.h"
#include "app/widgets/QLEditorForm.h"
#include "app/widgets/QLPageControl.h"
#include "qt/QtControlWidget.h"
#include "runtime/Registry.h"

namespace {
struct TMemoryRegistry {
  TRegistryStore Store;
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  ~TMemoryRegistry() { SetDefaultRegistryStore(Previous); }
};

// A menu or tool bar as a line: item texts (the caption without its short cut), "-" for separators,
// "name>" for sub-menus.
std::string Layout(const QList<QAction*>& Actions) {
  std::string Text;
  for (const QAction* A : Actions) {
    if (!Text.empty()) Text += " | ";
    if (A->isSeparator()) {
      Text += "-";
    } else {
      Text += A->text().section(QLatin1Char('\t'), 0, 0).toStdString();
      if (A->menu() != nullptr) Text += ">";
    }
  }
  return Text;
}

QMenu* TopMenu(TfmQLEditor& Window, const char* Title) {
  for (QAction* A : Window.menuBar()->actions())
    if (A->text() == QString::fromLatin1(Title)) return A->menu();
  return nullptr;
}

class QLEditorFormCommands : public ::testing::Test {
 protected:
  QLEditorFormCommands() {
    WriteFileBytes(Dir.File("a.cpp"), "int f(int x) { return (x); }\n");
    WriteFileBytes(Dir.File("data.bin"), std::string("MZ\0\0\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF", 16));
    Window.show();
  }
  void Open(const std::string& Name) {
    Window.Shell().OpenFile(Dir.File(Name), false);
    QApplication::processEvents();
    Window.ActionsUpdate();
  }
  bool Enabled(TQLAction A) { return Window.Action(A)->isEnabled(); }

  TMemoryRegistry Registry;
  TTempDir Dir;
  TfmQLEditor Window;
};

TEST_F(QLEditorFormCommands, MenusToolBarAndPopupComeFromTheCommandTable) {
  Window.FormCreate({});
  EXPECT_EQ(Layout(Window.menuBar()->actions()), "&File> | &Edit> | &View> | &Help>");
  EXPECT_EQ(
      Layout(TopMenu(Window, "&File")->actions()),
      "Open... | New | Reload | Close | Close All | - | Encrypt... | Decrypt... | - | Save | Save As... | "
      "Save All | Read Only | - | Exit");
  EXPECT_EQ(Layout(TopMenu(Window, "&Edit")->actions()),
            "Undo | Redo | - | Cut | Copy | Paste | Select All | - | Goto Line... | Find... | Find Next | "
            "Find Previous | Replace... | - | Column Select Mode | - | Insert>");
  EXPECT_EQ(Layout(TopMenu(Window, "&View")->actions()), "Highlight Mode> | Show Toolbar | Show Status Bar");
  EXPECT_EQ(Layout(Window.ToolBar()->actions()),
            "New | Open... | Save | Close | - | Encrypt... | Decrypt... | - | Cut | Copy | Paste | - | Undo "
            "| Redo | "
            "- | Find... | Replace... | Goto Line...");
  for (QAction* A : Window.ToolBar()->actions())
    if (!A->isSeparator()) EXPECT_FALSE(A->icon().isNull()) << A->objectName().toStdString();

  // Short cuts, spelled in the menus the program's way, and hints.
  EXPECT_EQ(Window.Action(actRedo)->text(), "Redo\tShift+Ctrl+Z");
  EXPECT_EQ(Window.Action(actRedo)->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(Window.Action(actReload)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
  EXPECT_EQ(Window.Action(actFindNext)->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(Window.Action(actEncrypt)->text(), "Encrypt...\tCtrl+Alt+E");
  EXPECT_EQ(Window.Action(actEncrypt)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
  EXPECT_EQ(Window.Action(actDecrypt)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
  EXPECT_EQ(Window.Action(actEncrypt)->statusTip(), "Encrypt file");
  EXPECT_EQ(Window.Action(actDecrypt)->statusTip(), "Decrypt file");
  EXPECT_EQ(Window.Action(actInsertGuid)->statusTip(), "Insert a randomly generated GUID");
  EXPECT_EQ(Window.Action(actAbout)->statusTip(), "About Quillo");
  // Commands of features this build lacks are not offered at all.
  EXPECT_EQ(Window.Action(actPrint), nullptr);

  QMenu* Popup = Window.EditorPopup();
  EXPECT_EQ(Layout(Popup->actions()),
            "Close | - | Cut | Copy | Paste | - | Toggle Bookmarks> | Goto Bookmarks>");
  QMenu* Toggle = Popup->findChild<QMenu*>("mitPToggleBookmark");
  ASSERT_NE(Toggle, nullptr);
  ASSERT_EQ(Toggle->actions().size(), 10);
  EXPECT_EQ(Toggle->actions()[0]->text(), "Bookmark &1");
  EXPECT_EQ(Toggle->actions()[9]->text(), "Bookmark 1&0");
  EXPECT_EQ(Toggle->actions()[9]->data().toInt(), 0);
  EXPECT_FALSE(Toggle->actions()[9]->icon().isNull());
}

TEST_F(QLEditorFormCommands, StatesAndPanelsFollowTheActiveTab) {
  Window.FormCreate({Dir.File("a.cpp")});
  Window.ActionsUpdate();
  QMenu* Toggle = Window.EditorPopup()->findChild<QMenu*>("mitPToggleBookmark");
  EXPECT_TRUE(Enabled(actFind));
  EXPECT_TRUE(Enabled(actClose));
  EXPECT_FALSE(Enabled(actSave));
  EXPECT_TRUE(Window.HighlightMenu()->isEnabled());
  EXPECT_TRUE(Toggle->isEnabled());

  // Toggling bookmark 1 from the pop-up menu sets it at the caret; the second time clears it.
  TSrcEdit& Editor = *Window.Shell().ActiveEditor();
  Toggle->actions()[0]->trigger();
  EXPECT_TRUE(Editor.IsBookmarkSet(1));
  Toggle->actions()[0]->trigger();
  EXPECT_FALSE(Editor.IsBookmarkSet(1));

  Editor.ProcessCommand(ecChar, 'x');
  Window.ActionsUpdate();
  EXPECT_TRUE(Enabled(actSave));
  EXPECT_TRUE(Enabled(actUndo));
  EXPECT_EQ(Window.StatusPanel(2)->text(), "Col  2");

  Open("data.bin");
  for (TQLAction A : {actFind, actSave, actSaveAs, actGotoLine, actInsertGuid, actUndo, actPaste})
    EXPECT_FALSE(Enabled(A)) << QLActionInfo(A).Name;
  for (TQLAction A : {actClose, actReadOnly, actReload, actEncrypt, actDecrypt})
    EXPECT_TRUE(Enabled(A)) << QLActionInfo(A).Name;
  EXPECT_TRUE(Window.Action(actReadOnly)->isChecked());
  EXPECT_FALSE(Window.HighlightMenu()->isEnabled());
  EXPECT_FALSE(Toggle->isEnabled());
  EXPECT_EQ(Window.StatusPanel(1)->text(), "Byte 0");
  EXPECT_EQ(Window.StatusPanel(2)->text(), "");

  // Back on the text document, its caret again.
  Window.Pages()->setCurrentIndex(0);
  Window.ActionsUpdate();
  EXPECT_EQ(Window.StatusPanel(1)->text(), "Line 1");
  EXPECT_TRUE(Enabled(actFind));
}

TEST_F(QLEditorFormCommands, HintsGoToTheFirstPanelAndTheBarsToggle) {
  Window.FormCreate({});
  QStatusTipEvent Tip(QStringLiteral("Open file"));
  QApplication::sendEvent(&Window, &Tip);
  EXPECT_EQ(Window.StatusPanel(0)->text(), "Open file");
  // The tip does not take over the bar: the caret panels stay.
  EXPECT_TRUE(Window.StatusPanel(1)->isVisible());

  EXPECT_TRUE(Window.Action(actViewToolbar)->isChecked());
  Window.Action(actViewToolbar)->trigger();
  EXPECT_FALSE(Window.ToolBar()->isVisible());
  EXPECT_FALSE(Window.Action(actViewToolbar)->isChecked());
  Window.Action(actViewStatusBar)->trigger();
  EXPECT_FALSE(Window.statusBar()->isVisible());
  EXPECT_FALSE(Window.Action(actViewStatusBar)->isChecked());
  Window.Action(actViewToolbar)->trigger();
  EXPECT_TRUE(Window.ToolBar()->isVisible());

  // About names the program and goes with OK.
  std::string AboutText;
  QTimer::singleShot(0, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      AboutText = Box->text().toStdString();
      Box->accept();
    }
  });
  Window.Action(actAbout)->trigger();
  EXPECT_NE(AboutText.find("Quillo"), std::string::npos);
  EXPECT_NE(AboutText.find("@"), std::string::npos);
}

TEST_F(QLEditorFormCommands, KeysInTheEditorReachTheCommands) {
  WriteFileBytes(Dir.File("b.cpp"), "(a)\n");
  Window.FormCreate({Dir.File("b.cpp")});
  Window.activateWindow();
  TSrcEdit& Editor = *Window.Shell().ActiveEditor();
  TQtControlWidget* Control = Window.ControlOf(*Window.Shell().ActiveTab());
  Control->setFocus();
  QApplication::processEvents();
  Window.ActionsUpdate();

  // Shift+Ctrl+B is Column Select Mode, as its menu item says.
  QTest::keyClick(Control, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Editor.SelectionMode(), smColumn);
  Window.ActionsUpdate();
  EXPECT_TRUE(Window.Action(actColumnSelectMode)->isChecked());
  QTest::keyClick(Control, Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(Editor.SelectionMode(), smNormal);

  // The bracket jump moved to Ctrl+].
  Editor.SetCaretXY(Point(1, 1));
  QTest::keyClick(Control, Qt::Key_BracketRight, Qt::ControlModifier);
  EXPECT_EQ(Editor.CaretXY(), Point(3, 1));

  // Ctrl+A and Ctrl+C go through the window's commands to the editor.
  QTest::keyClick(Control, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Editor.SelectedText(), "(a)");
}
}  // namespace
