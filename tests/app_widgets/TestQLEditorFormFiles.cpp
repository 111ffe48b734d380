// The main window's file commands on an offscreen display: Save through its action writes the
// file, the window's close request offers a modified document for saving and stays open on Cancel,
// and the window's settings are written when it goes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <string>
#include <utility>

#include "FakeServices.h"
#include "TestFiles.h"
#include "app/widgets/QLEditorForm.h"
#include "app/widgets/QLPageControl.h"
#include "editor/SrcEditKeyCmds.h"
#include "platform/Services.h"
#include "runtime/Registry.h"

namespace {
struct TMemoryRegistry {
  TRegistryStore Store;
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  ~TMemoryRegistry() { SetDefaultRegistryStore(Previous); }
};

// Scripted dialogs in place of the real boxes while it lives.
struct TScopedScriptedDialogs {
  TScriptedDialogs Dialogs;
  TDialogs* Previous = std::exchange(PlatformServices().Dialogs, &Dialogs);
  ~TScopedScriptedDialogs() { PlatformServices().Dialogs = Previous; }
};
}  // namespace

TEST(QLEditorFormFiles, SaveAndTheCloseQuery) {
  TMemoryRegistry Registry;
  TScopedScriptedDialogs Scripted;
  TTempDir Dir;
  WriteFileBytes(Dir.File("a.txt"), "old\n");
  {
    TfmQLEditor Window;
    Window.show();
    Window.FormCreate({Dir.File("a.txt")});
    QApplication::processEvents();
    TFileTab& Tab = *Window.Shell().ActiveTab();
    Tab.TextEditor().ProcessCommand(ecChar, 'x');

    QAction* Save = Window.Action("actSave");
    ASSERT_NE(Save, nullptr);
    EXPECT_EQ(Save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Window.Action("actClose")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    Window.ActionsUpdate();  // as the program falling idle does
    Save->trigger();
    EXPECT_EQ(ReadFileBytes(Dir.File("a.txt")), "xold\n");

    Tab.TextEditor().ProcessCommand(ecChar, 'y');
    Scripted.Dialogs.ExpectMessage("Save a.txt before closing?", mrCancel);
    EXPECT_FALSE(Window.close());
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.Pages()->count(), 1);

    Scripted.Dialogs.ExpectMessage("Save a.txt before closing?", mrNo);
    EXPECT_TRUE(Window.close());
    EXPECT_EQ(Window.Shell().TabCount(), 0);
    EXPECT_EQ(ReadFileBytes(Dir.File("a.txt")), "xold\n");
  }
  EXPECT_TRUE(Scripted.Dialogs.UsedUp());
  TRegIniFile UI(Registry.Store, "Software\\Tamberlyn\\Quillo\\1.0\\UIOptions", false);
  ASSERT_TRUE(UI.Opened());
  EXPECT_EQ(UI.ReadString("", "ToolbarVisible", ""), "1");
  TRegIniFile Options(Registry.Store, "Software\\Tamberlyn\\Quillo\\1.0\\EditorOptions", false);
  EXPECT_EQ(Options.ReadString("", "TabWidth", ""), "4");
}
