// The main window's documents: start-up with its command line, opening files with every check and
// message, New and Open, dropped files, the highlighter an extension selects, and the settings each
// new editor receives. The shell runs against a view that records pages, captions and status
// texts, scripted dialogs, and real files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakeServices.h"
#include "TestFiles.h"
#include "app/QLEditor.h"
#include "runtime/Files.h"
#include "runtime/Registry.h"

namespace {

// The window as the shell sees it, behaving like a page control: the first page becomes active,
// and closing the active page activates the one that moves into its place, else the last.
class TRecordingView : public TQLEditorView {
 public:
  // One page of the fake control, kept in the order the shell added it.
  struct TPage {
    TFileTab* Tab;
    std::string Caption;
    TControlCore* Shown;  // the view the page hosts
  };
  std::vector<TPage> Pages;
  // -1 while there are no pages.
  int Active = -1;
  // Panels 0 to 2 start with the texts of a fresh window. The tests read the shell's messages from
  // panel 0 and the caret position from panels 1 and 2.
  std::string Status[3] = {"", "Line 1", "Col 1"};
  TFileTab* Focused = nullptr;

  // Only the first page becomes active here. Any later activation has to come from the shell
  // through ActivatePage.
  void AddPage(TFileTab& Tab) override {
    Pages.push_back({&Tab, Tab.Caption(), &Tab.View()});
    if (Pages.size() == 1) Active = 0;
  }
  // The removed tab is owned here and destroyed when the function returns, after its page is gone.
  // Removing the active page activates the one that moves into its place. With three pages and
  // page 1 active, removing page 1 leaves Active at 1. With page 2 active, removing it drops
  // Active to 1, the new last page.
  void RemovePage(std::unique_ptr<TFileTab> Tab) override {
    const int I = IndexOf(Tab.get());
    // An ASSERT in a void function returns at once, so an unknown tab leaves Pages unchanged.
    ASSERT_GE(I, 0);
    Pages.erase(Pages.begin() + I);
    if (Focused == Tab.get()) Focused = nullptr;
    if (Pages.empty()) {
      Active = -1;
    } else if (I < Active || Active >= static_cast<int>(Pages.size())) {
      --Active;
    }
  }
  void DetachView(TFileTab& Tab) override { Pages.at(static_cast<size_t>(IndexOf(&Tab))).Shown = nullptr; }
  // Expects DetachView to have run first, so attaching a view twice fails the test.
  void AttachView(TFileTab& Tab) override {
    TPage& P = Pages.at(static_cast<size_t>(IndexOf(&Tab)));
    EXPECT_EQ(P.Shown, nullptr);
    P.Shown = &Tab.View();
  }
  void ActivatePage(TFileTab& Tab) override { Active = IndexOf(&Tab); }
  void SetPageCaption(TFileTab& Tab, const std::string& Caption) override {
    Pages.at(static_cast<size_t>(IndexOf(&Tab))).Caption = Caption;
  }
  void SetStatusText(int Panel, const std::string& Text) override { Status[Panel] = Text; }
  void FocusView(TFileTab& Tab) override { Focused = &Tab; }

  // A linear search by identity that gives -1 when the tab has no page.
  int IndexOf(const TFileTab* Tab) const {
    for (size_t I = 0; I < Pages.size(); ++I) {
      if (Pages[I].Tab == Tab) return static_cast<int>(I);
    }
    return -1;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> Result;
    for (const TPage& P : Pages) Result.push_back(P.Caption);
    return Result;
  }
  std::string ActiveCaption() const { return Active < 0 ? "" : Pages[static_cast<size_t>(Active)].Caption; }
};

// Stands in for the user's settings while it lives.
struct TMemoryRegistry {
  TRegistryStore Store;
  // Store is declared first, so it exists when its address is installed. The destructor restores
  // the earlier store before Store is destroyed.
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  ~TMemoryRegistry() { SetDefaultRegistryStore(Previous); }
};

// Works in Dir for a while.
struct TScopedCurrentDir {
  // Previous is read in its initializer, before the constructor body changes the folder, so the
  // destructor returns to the starting folder.
  std::string Previous = GetCurrentDir();
  explicit TScopedCurrentDir(const std::string& Dir) { EXPECT_EQ(::chdir(Dir.c_str()), 0); }
  ~TScopedCurrentDir() { EXPECT_EQ(::chdir(Previous.c_str()), 0); }
};

using TStringVector = std::vector<std::string>;

class QLEditorShell : public ::testing::Test {
 protected:
  // Each test starts with a.c in its temporary folder.
  QLEditorShell() { WriteFileBytes(Dir.File("a.c"), "int a;\n"); }

  // What start-up or a command raised, "" when nothing.
  template <class F>
  static std::string Failure(F&& Command) {
    try {
      Command();
    } catch (const std::exception& E) {
      return E.what();
    }
    return "";
  }
  std::string Start(const TStringVector& Arguments) {
    return Failure([&] { Shell->FormCreate(Arguments); });
  }
  std::string Open(const std::string& FileName) {
    return Failure([&] { Shell->OpenFile(FileName, false); });
  }
  // The view and the shell agree on the pages and on the active one.
  void ExpectInStep() const {
    // ASSERT on the count comes first, so the loop below never indexes past the view's pages.
    ASSERT_EQ(static_cast<int>(View.Pages.size()), Shell->TabCount());
    for (int I = 0; I < Shell->TabCount(); ++I) {
      EXPECT_EQ(View.Pages[static_cast<size_t>(I)].Tab, &Shell->Tabs(I));
      EXPECT_EQ(View.Pages[static_cast<size_t>(I)].Caption, Shell->Tabs(I).Caption());
      EXPECT_EQ(View.Pages[static_cast<size_t>(I)].Shown, &Shell->Tabs(I).View());
    }
    // The view's active page must be the shell's active tab.
    EXPECT_EQ(View.Active, Shell->IndexOfTab(Shell->ActiveTab()));
  }

  // Members are built in this order and destroyed in reverse. Shell is built last with a reference
  // to View, so it goes first, while View and the fakes still exist.
  TScopedFakeGraphics Graphics;
  TFakeServices Services;
  TMemoryRegistry Registry;
  TTempDir Dir;
  TRecordingView View;
  std::unique_ptr<TQLEditorShell> Shell = std::make_unique<TQLEditorShell>(View);
};

}  // namespace

TEST_F(QLEditorShell, StartUpOpensTheArgumentsAndEndsWithADocument) {
  // A folder for the patterns: hidden files count, folders, pipes and other masks do not.
  ASSERT_EQ(::mkdir(Dir.File("sub").c_str(), 0755), 0);
  // The hidden file and C.C should match *.c, and note.txt should not. The folder and the pipe
  // created below carry a .c name but are not regular files.
  for (const char* Name : {"sub/b.c", "sub/A.c", "sub/.hidden.c", "sub/note.txt", "sub/C.C", "rel.c"})
    WriteFileBytes(Dir.File(Name), "x\n");
  ASSERT_EQ(::mkdir(Dir.File("sub/folder.c").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(Dir.File("sub/pipe.c").c_str(), 0644), 0);
  // Relative names in the arguments resolve against Dir while Here lives.
  TScopedCurrentDir Here(Dir.Path());

  struct TCase {
    TStringVector Arguments;
    TStringVector Captions;
    std::string Failure;
  };
  // Captions come in name order regardless of letter case, with the hidden file first. The "-x"
  // option and the empty argument are skipped, and the untitled document appears only when nothing
  // opened.
  const std::vector<TCase> Cases = {
      // The pattern's folder does not become the current one: rel.c is still found after it.
      {{"-x", "sub/*.c", "rel.c"}, {".hidden.c", "A.c", "b.c", "C.C", "rel.c"}, ""},
      {{"sub/?.c"}, {"A.c", "b.c", "C.C"}, ""},
      {{"nothing*.zz"}, {"Untitled.txt"}, ""},
      {{}, {"Untitled.txt"}, ""},
      // A failure ends the arguments; the document opened so far stays.
      {{"a.c", "missing/*.c", "rel.c"}, {"a.c"}, "The folder \"missing/\" does not exist."},
      {{"gone.c", "a.c"}, {"Untitled.txt"}, "The file \"gone.c\" does not exist."},
      {{"", "-x", "a.c"}, {"a.c"}, ""},
  };
  // A new shell per case, each starting from the same files and the same current folder.
  for (const TCase& C : Cases) {
    Shell = std::make_unique<TQLEditorShell>(View);
    EXPECT_EQ(Start(C.Arguments), C.Failure) << C.Arguments.size();
    EXPECT_EQ(View.Captions(), C.Captions);
    // Opening files by pattern never changes the current folder.
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
    ExpectInStep();
  }
  // The last case leaves a.c in tab 0, stored under its full path though given as a relative name,
  // with the file's age recorded.
  EXPECT_EQ(Shell->Tabs(0).FFileName, Dir.File("a.c"));
  EXPECT_FALSE(Shell->Tabs(0).FUntitled);
  EXPECT_EQ(Shell->Tabs(0).FFileAge, FileAge(Dir.File("a.c")));
  // Listing ignores letter case and returns full paths, so "a.?" finds A.c alone.
  EXPECT_EQ(ListWildcardFiles("sub/a.?"), TStringVector{Dir.File("sub/A.c")});
}

TEST_F(QLEditorShell, StartUpRemovesTheWorkingCopiesAKilledRunLeft) {
  // TMPDIR points at a folder of the test's own, so start-up looks for leftover working copies
  // only there.
  TTempDir Temp;
  TScopedEnv Folder("TMPDIR", Temp.Path());
  // A working copy's name carries the id of an ended process, so start-up deletes it as left by a
  // killed run. notes.txt, not named as a working copy, stays.
  const std::string Left = "Quillo-" + std::to_string(EndedProcessId()) + "-a1b2c3.ZQWK";
  WriteFileBytes(Temp.File(Left), "a user's bytes");
  WriteFileBytes(Temp.File("notes.txt"), "not ours");
  EXPECT_EQ(Start({}), "");
  EXPECT_EQ(ListDir(Temp.Path()), "notes.txt");
}

TEST_F(QLEditorShell, OpenFileRefusesWhatIsNoFile) {
  ASSERT_EQ(::mkdir(Dir.File("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(Dir.File("pipe").c_str(), 0644), 0);
  WriteFileBytes(Dir.File("locked.c"), "int x;\n");
  ASSERT_EQ(::chmod(Dir.File("locked.c").c_str(), 0), 0);
  // The superuser can read a file with no permissions, so the unreadable-file case is left out
  // when running as root.
  const bool Root = ::geteuid() == 0;  // reads anything
  struct TCase {
    std::string Name;
    std::string Failure;
    TStringVector Captions;  // after the failure, starting from a pristine "Untitled.txt"
  };
  std::vector<TCase> Cases = {
      {Dir.File("folder"), "Quillo can not open directories: (" + Dir.File("folder") + ")", {"Untitled.txt"}},
      {Dir.File("none.c"), "The file \"" + Dir.File("none.c") + "\" does not exist.", {"Untitled.txt"}},
      {Dir.File("pipe"),
       "Quillo opens only regular files; \"" + Dir.File("pipe") + "\" is a pipe, a device or a socket.",
       {"Untitled.txt"}},
  };
  // A file that cannot be read fails once the pristine document made way, as loading does.
  if (!Root) Cases.push_back({Dir.File("locked.c"), "Cannot open file " + Dir.File("locked.c"), {}});
  for (const TCase& C : Cases) {
    Shell = std::make_unique<TQLEditorShell>(View);
    // Each case starts from a single untitled document that the open could replace.
    Shell->actNewExecute();
    EXPECT_EQ(Open(C.Name), C.Failure);
    // For folders, missing files and pipes the untitled page stays. The unreadable file leaves no
    // page at all, because the untitled one was closed before loading failed.
    EXPECT_EQ(View.Captions(), C.Captions) << C.Name;
    ExpectInStep();
  }
}

TEST_F(QLEditorShell, ABinaryFileOpensInAReadOnlyHexView) {
  // Sixteen bytes containing many zero bytes, more binary bytes than the text test allows a short
  // file.
  WriteFileBytes(Dir.File("data.bin"), std::string("MZ\0\0\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF", 16));
  Shell->actNewExecute();
  ASSERT_EQ(Open(Dir.File("data.bin")), "");
  ASSERT_EQ(View.Captions(), TStringVector{"data.bin"});
  TFileTab& Tab = *Shell->ActiveTab();
  EXPECT_FALSE(Tab.IsTextDocument());
  // A hex view has no text editor, so ActiveEditor is null and the highlighter menu reports -1.
  EXPECT_EQ(Shell->ActiveEditor(), nullptr);
  EXPECT_EQ(Tab.HexEditor().DataSize(), 16);
  EXPECT_TRUE(Tab.GetReadOnly());
  EXPECT_FALSE(Tab.GetModified());
  EXPECT_FALSE(Tab.FBinaryForm);
  EXPECT_EQ(Tab.FFileName, Dir.File("data.bin"));
  EXPECT_EQ(View.Focused, &Tab);
  EXPECT_EQ(Shell->mitViewHighlightClick(), -1);
  // Panel 1 shows a byte offset instead of a line, and panel 2 is cleared.
  EXPECT_EQ(View.Status[1], "Byte 0");
  EXPECT_EQ(View.Status[2], "");
  ExpectInStep();

  // The caret panels follow the active tab.
  Shell->actNewExecute();
  EXPECT_EQ(View.Status[1], "Line 1");
  // The shell writes the column with two spaces, unlike the view's initial "Col 1".
  EXPECT_EQ(View.Status[2], "Col  1");
  // Returning to the hex tab restores its byte panel.
  Shell->PageSelected(&Tab);
  EXPECT_EQ(View.Status[1], "Byte 0");
  // Closes the new untitled document, so the hex tab is the only one again.
  Shell->CloseFile(Shell->Tabs(1));

  // The Open dialog's cleared box makes the view writable.
  Services.Dialogs.ExpectOpenFiles({Dir.File("data.bin")}, 1, false);
  // The file is already open, so no tab is added. It is activated and takes the box's state,
  // becoming writable.
  Shell->actOpenExecute();
  EXPECT_FALSE(Tab.GetReadOnly());
  EXPECT_EQ(Shell->TabCount(), 1);
}

TEST_F(QLEditorShell, TheSameFileUnderAnotherNameIsAlreadyOpen) {
  ASSERT_EQ(::mkdir(Dir.File("sub").c_str(), 0755), 0);
  WriteFileBytes(Dir.File("b.c"), "int b;\n");
  // link.c is a symbolic link to a.c, giving a third name for the same file.
  ASSERT_EQ(::symlink(Dir.File("a.c").c_str(), Dir.File("link.c").c_str()), 0);
  ASSERT_EQ(Open(Dir.File("a.c")), "");
  ASSERT_EQ(Open(Dir.File("b.c")), "");
  struct TCase {
    std::string Spelling;
    std::string Status;   // "" when it opened or failed
    std::string Failure;  // "" when it was already open
  };
  const std::vector<TCase> Cases = {
      {Dir.Path() + "/sub/../a.c", "a.c is already open", ""},
      {Dir.Path() + "//./a.c", "a.c is already open", ""},
      {Dir.File("link.c"), "a.c is already open", ""},
      // Names differ in letter case: another file, and here none.
      {Dir.File("A.c"), "", "The file \"" + Dir.File("A.c") + "\" does not exist."},
  };
  for (const TCase& C : Cases) {
    // b.c is made active and panel 0 cleared before each case, so a case's effect on both can be
    // seen.
    View.Active = 1;
    Shell->PageSelected(&Shell->Tabs(1));
    View.Status[0].clear();
    EXPECT_EQ(Open(C.Spelling), C.Failure) << C.Spelling;
    EXPECT_EQ(View.Status[0], C.Status) << C.Spelling;
    EXPECT_EQ(View.Captions(), (TStringVector{"a.c", "b.c"}));
    // An already open file is activated rather than opened again, while a failure leaves b.c
    // active.
    EXPECT_EQ(View.ActiveCaption(), C.Status.empty() ? "b.c" : "a.c");
    ExpectInStep();
  }
}

TEST_F(QLEditorShell, ReadOnlyComesFromTheFileOrTheOpenDialog) {
  WriteFileBytes(Dir.File("ro.c"), "const;\n");
  // Mode 0444 gives read permission only, and the file opens read-only.
  ASSERT_EQ(::chmod(Dir.File("ro.c").c_str(), 0444), 0);
  ASSERT_EQ(Open(Dir.File("ro.c")), "");
  EXPECT_TRUE(Shell->ActiveTab()->GetReadOnly());
  ASSERT_EQ(Open(Dir.File("a.c")), "");
  EXPECT_FALSE(Shell->ActiveTab()->GetReadOnly());
  // The file's LF comes back as CR LF, since Text ends every line that way.
  EXPECT_EQ(Shell->ActiveEditor()->Lines().Text(), "int a;\r\n");
  EXPECT_FALSE(Shell->ActiveTab()->GetModified());

  // The dialog's box decides for every file chosen, whatever the file's own attribute; a file
  // already open is only activated, and takes the box's state too.
  Shell->BuildHighlighterMenu();
  WriteFileBytes(Dir.File("b.sql"), "select 1;\n");
  // Two scripted dialogs, both with filter index 3. The first picks b.sql and the already open
  // ro.c with the box checked; the second picks ro.c alone with the box cleared.
  Services.Dialogs.ExpectOpenFiles({Dir.File("b.sql"), Dir.File("ro.c")}, 3, true);
  Services.Dialogs.ExpectOpenFiles({Dir.File("ro.c")}, 3, false);
  Shell->actOpenExecute();
  // b.sql is added at the end. ro.c, already open, keeps its place and is activated last.
  EXPECT_EQ(View.Captions(), (TStringVector{"ro.c", "a.c", "b.sql"}));
  EXPECT_TRUE(Shell->Tabs(2).GetReadOnly());
  EXPECT_TRUE(Shell->Tabs(0).GetReadOnly());
  EXPECT_EQ(View.ActiveCaption(), "ro.c");
  Shell->actOpenExecute();
  // The cleared box makes ro.c writable even though its mode is still 0444.
  EXPECT_FALSE(Shell->Tabs(0).GetReadOnly());
  EXPECT_TRUE(Services.Dialogs.UsedUp());

  const auto& Asked = Services.Dialogs.FileDialogSettings();
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_TRUE(Asked[0].MultiSelect && Asked[0].MustExist && Asked[0].ShowReadOnlyBox);
  EXPECT_EQ(Asked[0].Filter, Shell->OpenFilter());
  // The first dialog starts on the first filter with the box cleared. The second starts where the
  // first was left.
  EXPECT_EQ(Asked[0].FilterIndex, 1);
  EXPECT_FALSE(Asked[0].ReadOnlyChecked);
  // The dialog comes back as it was left.
  EXPECT_EQ(Asked[1].FilterIndex, 3);
  EXPECT_TRUE(Asked[1].ReadOnlyChecked);
}

TEST_F(QLEditorShell, APristineUntitledDocumentMakesWay) {
  WriteFileBytes(Dir.File("b.c"), "int b;\n");
  Shell->actNewExecute();
  ASSERT_EQ(View.Captions(), TStringVector{"Untitled.txt"});
  EXPECT_TRUE(Shell->ActiveTab()->FUntitled);
  EXPECT_EQ(Shell->ActiveTab()->FFileName, "Untitled.txt");
  EXPECT_EQ(View.Focused, Shell->ActiveTab());
  ASSERT_EQ(Open(Dir.File("a.c")), "");
  EXPECT_EQ(View.Captions(), TStringVector{"a.c"});

  // A modified untitled document does not make way, so b.c is added after it and becomes active.
  Shell->actNewExecute();
  Shell->ActiveTab()->SetModified(true);
  ASSERT_EQ(Open(Dir.File("b.c")), "");
  EXPECT_EQ(View.Captions(), (TStringVector{"a.c", "Untitled.txt", "b.c"}));
  EXPECT_EQ(View.ActiveCaption(), "b.c");
  ExpectInStep();

  Shell->EnsureDocument();  // there are documents: nothing new
  EXPECT_EQ(Shell->TabCount(), 3);
}

TEST_F(QLEditorShell, DroppedFilesOpenAndEachFailureIsShownOnce) {
  WriteFileBytes(Dir.File("c.c"), "int c;\n");
  Shell->actNewExecute();
  TStringList Dropped;
  // b.c was never written, so the middle name fails.
  for (const char* Name : {"a.c", "b.c", "c.c"}) Dropped.Add(Dir.File(Name));
  // The missing file must produce exactly one error message, answered with OK.
  Services.Dialogs.ExpectMessage("The file \"" + Dir.File("b.c") + "\" does not exist.", mtError,
                                 TMsgDlgButtons{mbOK}, mrOk);
  // Dropped on the untitled document's own editor, which makes way for the first file.
  Shell->EditorDropFiles(&Shell->ActiveTab()->TextEditor(), 10, 10, &Dropped);
  // The failure does not stop the drop: a.c replaced the untitled document, and c.c still opened
  // and became active.
  EXPECT_EQ(View.Captions(), (TStringVector{"a.c", "c.c"}));
  EXPECT_EQ(View.ActiveCaption(), "c.c");
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

TEST_F(QLEditorShell, TheExtensionChoosesTheHighlighter) {
  // The part after the last dot decides, in any letter case. A name without a listed extension, or
  // without a dot, gets no highlighter.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"data.x.cpp", "C++"}, {"UPPER.H", "C++"}, {"q.sql", "SQL"}, {"notes.txt", ""}, {"Makefile", ""},
  };
  for (const auto& [Name, Language] : Cases) {
    WriteFileBytes(Dir.File(Name), "x\n");
    ASSERT_EQ(Open(Dir.File(Name)), "");
    const TSrcCustomHighlighter* H = Shell->ActiveEditor()->Highlighter();
    EXPECT_EQ(H == nullptr ? "" : H->LanguageName(), Language) << Name;
  }
}

TEST_F(QLEditorShell, HighlighterMenuAndFilters) {
  Shell->BuildHighlighterMenu();
  // "All Files" and "Text Files" come first, then each highlighter's filter in the order of the
  // menu checked below.
  const std::string Filter =
      "All Files (*.*)|*.*|Text Files (*.txt, *.ini, *.me, *.asc, *.diz)|*.txt;*.ini;*.me;*.asc;*.diz"
      "|C/C++ Files (*.cpp,*.h,*.hpp,*.c)|*.cpp;*.h;*.hpp;*.c"
      "|Cascading Stylesheets (*.css)|*.css"
      "|HTML Documents (*.htm,*.html)|*.htm;*.html"
      "|Javascript Files (*.js)|*.js"
      "|SQL Files (*.sql;*.ddl;*.dml)|*.sql;*.ddl;*.dml";
  EXPECT_EQ(Shell->OpenFilter(), Filter);
  EXPECT_EQ(Shell->SaveFilter(), Filter);
  const auto& Menu = Shell->HighlighterMenu();
  const auto& H = Shell->Highlighters();
  ASSERT_EQ(Menu.size(), 6u);
  struct TItem {
    std::string Caption, Name;
    TSrcCustomHighlighter* Tag;
    int FilterIndex;
  };
  // None is menu entry 0 and has filter index 0. The highlighters take filter indexes 3 to 7,
  // after the filter's two fixed entries, so HighlighterTag gives each one's filter index.
  const std::vector<TItem> Expected = {{"None", "mitHighLighterNone", nullptr, 0},
                                       {"C++", "mitHighLighter0", H[0], 3},
                                       {"Cascading Stylesheets", "mitHighLighter1", H[1], 4},
                                       {"HTML", "mitHighLighter2", H[2], 5},
                                       {"Javascript", "mitHighLighter3", H[3], 6},
                                       {"SQL", "mitHighLighter4", H[4], 7}};
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(Menu[I].Caption, Expected[I].Caption);
    EXPECT_EQ(Menu[I].Name, Expected[I].Name);
    EXPECT_EQ(Menu[I].Highlighter, Expected[I].Tag);
    EXPECT_EQ(Shell->HighlighterTag(Menu[I].Highlighter), Expected[I].FilterIndex);
  }

  // The menu shows and changes the active editor's highlighter.
  EXPECT_EQ(Shell->mitViewHighlightClick(), -1);
  ASSERT_EQ(Open(Dir.File("a.c")), "");
  // a.c gets the C++ highlighter, which is menu entry 1.
  EXPECT_EQ(Shell->mitViewHighlightClick(), 1);
  // Entry 5 is SQL, H[4]. Entry 0 then removes the highlighter, and the menu afterwards reports 0.
  Shell->mitHighlightersClick(5);
  EXPECT_EQ(Shell->ActiveEditor()->Highlighter(), H[4]);
  Shell->mitHighlightersClick(0);
  EXPECT_EQ(Shell->ActiveEditor()->Highlighter(), nullptr);
  EXPECT_EQ(Shell->mitViewHighlightClick(), 0);
}

TEST_F(QLEditorShell, NewEditorsTakeTheSettingsRecord) {
  // The defaults, as a new document gets them.
  Shell->actNewExecute();
  const TSrcEdit& Fresh = *Shell->ActiveEditor();
  // The default option set as one bit mask, compared whole.
  EXPECT_EQ(Fresh.Options().Bits(), 0x29780Eu);
  EXPECT_EQ(Fresh.TabWidth(), 4);
  EXPECT_EQ(Fresh.MaxUndo(), 40);
  EXPECT_EQ(Fresh.Font().Name(), "Courier New");
  EXPECT_EQ(Fresh.Font().Size(), 10);
  EXPECT_TRUE(Fresh.WantTabs());

  TEditorOptions O;
  O.Options = TSrcEditorOptions({eoAutoIndent, eoScrollPastEol});
  O.Font.SetName("Courier New");
  O.Font.SetSize(12);
  O.Font.SetStyle({fsBold});
  O.TabWidth = 3;
  O.GutterVisible = true;
  O.AutoSizeGutter = false;
  O.ExtraLineSpacing = 2;
  O.MaxUndo = 7;
  O.RightEdge = 100;
  O.RightEdgeColor = clRed;
  O.ShowBookmarkImages = false;
  O.GutterColor = clYellow;
  O.ShowLineNumbers = true;
  O.LineNumbersFromZero = true;
  O.ShowLeadingZeros = true;
  O.LineNumberDigits = 6;
  // Applying a copy checks that Assign carries every field that ApplyOptions uses.
  TEditorOptions Copy;
  Copy.Assign(O);
  // A standalone editor with no owner, outside the shell.
  TSrcEdit E(nullptr);
  ApplyOptions(E, Copy);
  EXPECT_EQ(E.Options(), O.Options);
  EXPECT_EQ(E.Font().Size(), 12);
  EXPECT_EQ(E.Font().Style(), TFontStyles({fsBold}));
  EXPECT_EQ(E.TabWidth(), 3);
  EXPECT_TRUE(E.Gutter().Visible());
  EXPECT_FALSE(E.Gutter().AutoSize());
  EXPECT_EQ(E.ExtraLineSpacing(), 2);
  EXPECT_EQ(E.MaxUndo(), 7);
  EXPECT_EQ(E.RightEdge(), 100);
  EXPECT_EQ(E.RightEdgeColor(), clRed);
  EXPECT_FALSE(E.BookMarkOptions().GlyphsVisible());
  EXPECT_EQ(E.Gutter().Color(), clYellow);
  EXPECT_TRUE(E.Gutter().ShowLineNumbers());
  EXPECT_TRUE(E.Gutter().ZeroStart());
  EXPECT_TRUE(E.Gutter().LeadingZeros());
  EXPECT_EQ(E.Gutter().DigitCount(), 6);
}

TEST(QLEditorWildcards, Masks) {
  struct TCase {
    const char* Name;
    const char* Mask;
    bool Match;
  };
  // Per these cases, masks ignore letter case. '?' takes exactly one character, a non-ASCII letter
  // included. '*' takes any run, including an empty one and a leading dot, and an empty mask does
  // not match "x".
  const std::vector<TCase> Cases = {
      {"a.c", "*.c", true},   {"A.C", "*.c", true},   {"a.cpp", "*.c", false}, {"a.c", "?.c", true},
      {"ab.c", "?.c", false}, {"é.c", "?.c", true},   {".h", "*", true},       {"abc", "a*b*c", true},
      {"abcb", "a*b", true},  {"abcd", "a*b", false}, {"", "*", true},         {"x", "", false},
  };
  for (const TCase& C : Cases) EXPECT_EQ(MatchesWildcard(C.Name, C.Mask), C.Match) << C.Name << " " << C.Mask;
}
