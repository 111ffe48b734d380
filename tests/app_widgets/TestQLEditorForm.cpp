// The main window on an offscreen display: start-up with two files shows them on two tabs, each
// hosting its editor, with the status bar's three panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "app/widgets/QLEditorForm.h"
#include "app/widgets/QLPageControl.h"
#include "qt/Guarded.h"
#include "qt/QtControlWidget.h"
#include "runtime/Registry.h"

namespace {
// Stands in for the user's settings while it lives.
struct TMemoryRegistry {
  TRegistryStore Store;
  // Previous is set after Store because members are built in declaration order. So the swap
  // installs Store and keeps the old store for the destructor to restore.
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  ~TMemoryRegistry() { SetDefaultRegistryStore(Previous); }
};
}  // namespace

TEST(QLEditorForm, TwoFilesOnTwoTabs) {
  TMemoryRegistry Registry;
  TTempDir Dir;
  WriteFileBytes(Dir.File("a.cpp"), "int main() { return 0; }\n");
  WriteFileBytes(Dir.File("b.sql"), "select * from t;\n");
  std::vector<std::string> Errors;
  // Errors reported while the window lives are collected. The hook is restored only after the
  // inner scope destroys the window, so errors during its teardown count too.
  TErrorHook Before = SetErrorHook([&](const std::string& M) { Errors.push_back(M); });

  {
    TfmQLEditor Window;
    Window.show();
    // The files open in order and the last one, b.sql, ends up active.
    Window.FormCreate({"-x", Dir.File("a.cpp"), Dir.File("b.sql")});
    QApplication::processEvents();

    EXPECT_EQ(Window.windowTitle(), "Quillo");
    TQLPageControl* Pages = Window.Pages();
    ASSERT_EQ(Pages->count(), 2);
    EXPECT_EQ(Pages->tabText(0), "a.cpp");
    EXPECT_EQ(Pages->tabText(1), "b.sql");
    EXPECT_EQ(Pages->currentIndex(), 1);
    EXPECT_EQ(Window.DescribeTabs(), "tab 1: a.cpp [C++]\ntab 2: b.sql [SQL] (active)\n");
    for (int I = 0; I < 2; ++I) {
      TFileTab& Tab = Window.Shell().Tabs(I);
      TQtControlWidget* Control = Window.ControlOf(Tab);
      ASSERT_NE(Control, nullptr);
      // Each tab's hosted control wraps that tab's own text editor.
      EXPECT_EQ(&Control->Core(), static_cast<TControlCore*>(&Tab.TextEditor()));
      EXPECT_TRUE(Pages->widget(I)->isAncestorOf(Control));
    }

    // Choosing a page is the shell's active tab; the Highlight Mode menu follows it.
    Pages->setCurrentIndex(0);
    EXPECT_EQ(Window.Shell().ActiveTab(), &Window.Shell().Tabs(0));
    // Emitting aboutToShow by hand lets the menu refresh its items for the now active tab before
    // they are read.
    emit Window.HighlightMenu()->aboutToShow();
    const QList<QAction*> Items = Window.HighlightMenu()->actions();
    ASSERT_GE(Items.size(), 3);
    EXPECT_EQ(Items[0]->text(), "None");
    EXPECT_EQ(Items[1]->text(), "C++");
    EXPECT_TRUE(Items[1]->isChecked());
    const auto Sql = std::find_if(Items.begin(), Items.end(), [](QAction* A) { return A->text() == "SQL"; });
    ASSERT_NE(Sql, Items.end());
    (*Sql)->trigger();
    EXPECT_EQ(Window.Shell().ActiveEditor()->Highlighter()->LanguageName(), "SQL");

    // Status bar: the message panel, then the active document's caret line and column.
    EXPECT_EQ(Window.StatusPanel(1)->text(), "Line 1");
    EXPECT_EQ(Window.StatusPanel(2)->text(), "Col  1");
    EXPECT_EQ(Window.StatusPanel(1)->width(), 75);
    EXPECT_EQ(Window.StatusPanel(2)->width(), 75);
    // Opening a file that is already open adds no tab; it puts a message in the first panel.
    Window.Shell().OpenFile(Dir.File("a.cpp"), false);
    EXPECT_EQ(Window.StatusPanel(0)->text(), "a.cpp is already open");
    EXPECT_EQ(Window.StatusPanel(0)->parentWidget(), Window.statusBar());
  }
  SetErrorHook(Before);
  // The streamed front() is evaluated only when the check fails, that is when Errors is not empty.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST(QLEditorForm, ADocumentClosedFromItsOwnEditorGoesAfterTheEvent) {
  TMemoryRegistry Registry;
  TTempDir Dir;
  // 64 zero bytes make the file binary, so its page opens in the hex view.
  WriteFileBytes(Dir.File("data.bin"), std::string(64, '\0'));
  TfmQLEditor Window;
  Window.FormCreate({});
  ASSERT_EQ(Window.Pages()->count(), 1);
  TSrcEdit& Untitled = Window.Shell().Tabs(0).TextEditor();
  QPointer<TQtControlWidget> Control = Window.ControlOf(Window.Shell().Tabs(0));
  ASSERT_FALSE(Control.isNull());

  // A file dropped on the pristine document: it makes way for the file while its editor is still
  // inside the drop. The file is binary: its page shows the hex view in place of an editor.
  TStringList Dropped;
  Dropped.Add(Dir.File("data.bin"));
  // The drop comes from the untitled editor itself, so its widget is still in use when its
  // document goes.
  Window.Shell().EditorDropFiles(&Untitled, 5, 5, &Dropped);
  ASSERT_EQ(Window.Pages()->count(), 1);
  EXPECT_EQ(Window.Pages()->tabText(0), "data.bin");
  TFileTab& Binary = Window.Shell().Tabs(0);
  ASSERT_NE(Window.ControlOf(Binary), nullptr);
  EXPECT_FALSE(Binary.IsTextDocument());
  EXPECT_EQ(&Window.ControlOf(Binary)->Core(), static_cast<TControlCore*>(&Binary.HexEditor()));
  EXPECT_EQ(Window.DescribeTabs(), "tab 1: data.bin [Hex] (active)\n");

  // The old control outlives the swap and still wraps the untitled editor until the deferred
  // deletes run.
  EXPECT_FALSE(Control.isNull());
  EXPECT_EQ(&Control->Core(), static_cast<TControlCore*>(&Untitled));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Control.isNull());
}

TEST(QLEditorForm, WithManyDocumentsEveryTabIsInSight) {
  TMemoryRegistry Registry;
  TTempDir Dir;
  std::vector<std::string> Files;
  // Forty long names are enough to need more than one tab row.
  for (int I = 0; I < 40; ++I) {
    Files.push_back(Dir.File("source-file-" + std::to_string(I) + ".cpp"));
    WriteFileBytes(Files.back(), "int x;\n");
  }
  TfmQLEditor Window;
  Window.show();
  Window.FormCreate(Files);
  QApplication::processEvents();
  ASSERT_EQ(Window.Pages()->count(), 40);
  const TQLTabRows& Bar = *Window.Pages()->tabBar();
  EXPECT_GT(Bar.rowCount(), 1);
  const QRect Shown = Window.centralWidget()->geometry();
  for (int I = 0; I < 40; ++I) {
    // Tab rectangles are in the tab bar's coordinates. Mapping the top left to the window lets
    // them be compared with the central widget's geometry.
    const QRect Tab(Bar.mapTo(&Window, Bar.tabRect(I).topLeft()), Bar.tabRect(I).size());
    EXPECT_TRUE(Shown.contains(Tab)) << I;
  }
  // A click on a tab of the first row and on one of the last shows that document.
  for (int I : {0, 39}) {
    QTest::mouseClick(Window.Pages()->tabBar(), Qt::LeftButton, {}, Bar.tabRect(I).center());
    EXPECT_EQ(Window.Shell().ActiveTab(), &Window.Shell().Tabs(I));
  }
  // From the keyboard, on from the last tab to the first and back.
  QTest::keyClick(Window.ControlOf(Window.Shell().Tabs(39)), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Window.Shell().ActiveTab(), &Window.Shell().Tabs(0));
  QTest::keyClick(Window.ControlOf(Window.Shell().Tabs(0)), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Window.Shell().ActiveTab(), &Window.Shell().Tabs(39));
}

TEST(QLEditorForm, StoredPlacementBeyondAnyScreenStartsOnTheScreen) {
  struct TCase {
    int State;
    int Left, Top, Right, Bottom;
  };
  // The stored placements are the whole integer range, a rectangle far larger than any screen, the
  // same rectangle stored as maximised (state 2), and a normal-sized window placed far off screen.
  for (const TCase& C :
       {TCase{0, INT_MIN, INT_MIN, INT_MAX, INT_MAX}, TCase{0, -100000, -100000, 100000, 100000},
        TCase{2, -100000, -100000, 100000, 100000}, TCase{0, 90000, 90000, 90400, 90300}}) {
    SCOPED_TRACE(C.Left);
    TMemoryRegistry Registry;
    {
      // Written in its own scope, so the key is closed before the window reads the placement.
      TRegIniFile Key(Registry.Store, "Software\\Tamberlyn\\Quillo\\1.0\\EditWindow");
      Key.WriteInteger("", "WindowState", C.State);
      Key.WriteInteger("", "Left", C.Left);
      Key.WriteInteger("", "Top", C.Top);
      Key.WriteInteger("", "Right", C.Right);
      Key.WriteInteger("", "Bottom", C.Bottom);
    }
    TfmQLEditor Window;
    Window.show();
    Window.FormCreate({});
    QApplication::processEvents();
    const QRect Screen = Window.screen()->availableGeometry();
    // The whole window, frame and all; a maximised one also when it is restored.
    const QRect Frame = Window.frameGeometry();
    // A maximised window is also checked at its restored size, so restoring it cannot move it off
    // the screen.
    const QRect Restored = Window.isMaximized() ? Window.normalGeometry() : Frame;
    EXPECT_TRUE(Screen.contains(Frame))
        << Frame.x() << "," << Frame.y() << " " << Frame.width() << "x" << Frame.height();
    EXPECT_TRUE(Screen.contains(Restored));
    EXPECT_EQ(Window.isMaximized(), C.State == 2);
  }
}

TEST(QLEditorForm, CaretPanelsWidenForLongNumbersAndComeBack) {
  TMemoryRegistry Registry;
  TfmQLEditor Window;
  Window.show();
  Window.FormCreate({});
  QApplication::processEvents();
  // True when the label's content width is at least the pixel width of its text.
  auto ShowsAll = [](QLabel* Panel) {
    return Panel->contentsRect().width() >= Panel->fontMetrics().horizontalAdvance(Panel->text());
  };
  // Line, byte and column texts up to the largest 64-bit value must widen their panel so nothing
  // is cut off. Each panel must also stay at least 75 wide.
  for (const auto& [Panel, Text] : std::vector<std::pair<int, std::string>>{{1, "Line 5000000"},
                                                                            {1, "Byte 2147483632"},
                                                                            {1, "Byte 9223372036854775807"},
                                                                            {2, "Col  2147483647"}}) {
    SCOPED_TRACE(Text);
    Window.SetStatusText(Panel, Text);
    QApplication::processEvents();
    EXPECT_EQ(Window.StatusPanel(Panel)->text().toStdString(), Text);
    EXPECT_TRUE(ShowsAll(Window.StatusPanel(Panel)));
    EXPECT_GE(Window.StatusPanel(Panel)->width(), 75);
  }
  // Short texts keep the panels' own width.
  Window.SetStatusText(1, "Line 1");
  Window.SetStatusText(2, "Col  1");
  QApplication::processEvents();
  EXPECT_EQ(Window.StatusPanel(1)->width(), 75);
  EXPECT_EQ(Window.StatusPanel(2)->width(), 75);
}
