// Saving, reloading and closing documents, the window's close query, change watching on
// activation, encrypting and decrypting files in place, and the settings store. The shell runs against a
// small recording view, scripted dialogs, real files in a temporary folder and a registry held in memory or
// in a file there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakeServices.h"
#include "TestFiles.h"
#include "app/QLEditor.h"
#include "app/QLEditorFiles.h"
#include "app/QLEditorSettings.h"
#include "app/QLEncrypt.h"
#include "app/QLWindowPlacement.h"
#include "editor/SrcEditKeyCmds.h"
#include "runtime/Files.h"
#include "runtime/Registry.h"

namespace {

class TPagesView : public TQLEditorView {
 public:
  std::vector<TFileTab*> Pages;
  TWindowPlacement Placement{0, TRect{10, 20, 610, 420}, TRect{}};
  bool Toolbar = true;
  bool StatusBar = true;

  void AddPage(TFileTab& Tab) override { Pages.push_back(&Tab); }
  void RemovePage(std::unique_ptr<TFileTab> Tab) override { std::erase(Pages, Tab.get()); }
  void DetachView(TFileTab&) override {}
  void AttachView(TFileTab&) override {}
  void ActivatePage(TFileTab&) override {}
  void SetPageCaption(TFileTab&, const std::string&) override {}
  void SetStatusText(int, const std::string&) override {}
  void FocusView(TFileTab&) override {}
  TWindowPlacement GetWindowPlacement() const override { return Placement; }
  void SetWindowPlacement(const TWindowPlacement& P) override { Placement = P; }
  void ShowToolbar(bool Visible) override { Toolbar = Visible; }
  void ShowStatusBar(bool Visible) override { StatusBar = Visible; }
};

struct TMemoryRegistry {
  TRegistryStore Store;
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  ~TMemoryRegistry() { SetDefaultRegistryStore(Previous); }
};

// The global settings record goes back to its defaults after each test.
struct TDefaultEditorOptions {
  TDefaultEditorOptions() { Reset(); }
  ~TDefaultEditorOptions() { Reset(); }
  static void Reset() {
    const TEditorOptions Defaults;
    EditorOptions().Assign(Defaults);
  }
};

class QLEditorFiles : public ::testing::Test {
 protected:
  std::string Make(const std::string& Name, const std::string& Bytes) {
    WriteFileBytes(Dir.File(Name), Bytes);
    return Dir.File(Name);
  }
  TFileTab& Open(const std::string& Name, const std::string& Bytes = "old\n") {
    Shell.OpenFile(Make(Name, Bytes), false);
    return *Shell.ActiveTab();
  }
  static void Type(TFileTab& Tab, char C = 'x') { Tab.TextEditor().ProcessCommand(ecChar, C); }
  template <class F>
  static std::string Failure(F&& Command) {
    try {
      Command();
    } catch (const EAbort&) {
      return "abort";
    } catch (const std::exception& E) {
      return E.what();
    }
    return "";
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> Result;
    for (int I = 0; I < Shell.TabCount(); ++I) Result.push_back(Shell.Tabs(I).Caption());
    return Result;
  }
  // Another program writes the file: new contents, and a stamp surely different.
  void Rewrite(const std::string& Path, const std::string& Bytes, long Seconds = 1000) const {
    WriteFileBytes(Path, Bytes);
    Touch(Path, Seconds);
  }
  static void Touch(const std::string& Path, long Seconds) {
    const timespec Times[2] = {{Seconds, 0}, {Seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
  }

  TScopedFakeGraphics Graphics;
  TFakeServices Services;
  TMemoryRegistry Registry;
  TDefaultEditorOptions Defaults;
  TTempDir Dir;
  TPagesView View;
  TQLEditorShell Shell{View};
};

TEST_F(QLEditorFiles, CloseAsksToSaveAModifiedDocument) {
  struct TCase {
    TModalResult Answer;
    std::string Failure;
    bool TabStays;
    std::string OnDisk;
  };
  const TCase Cases[] = {
      {mrCancel, "abort", true, "old\n"},
      {mrNo, "", false, "old\n"},
      {mrYes, "", false, "xold\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Answer);
    TFileTab& Tab = Open("a.c");
    Type(Tab);
    Services.Dialogs.ExpectMessage("Save a.c before closing?", mtConfirmation,
                                   TMsgDlgButtons{mbYes, mbNo, mbCancel}, C.Answer);
    EXPECT_EQ(Failure([&] { Shell.CloseFile(Tab); }), C.Failure);
    EXPECT_EQ(Shell.TabCount() == 1, C.TabStays);
    EXPECT_EQ(ReadFileBytes(Dir.File("a.c")), C.OnDisk);
    if (C.TabStays) {
      Shell.Tabs(0).SetModified(false);
      Shell.CloseFile(Shell.Tabs(0));
    }
  }
}

TEST_F(QLEditorFiles, CloseAsksAgainAfterUndoingPastASave) {
  TFileTab& Tab = Open("a.c");
  Type(Tab);
  EXPECT_TRUE(Shell.Save(Tab));
  EXPECT_FALSE(Tab.GetModified());
  Tab.TextEditor().Undo();
  EXPECT_TRUE(Tab.GetModified());
  Services.Dialogs.ExpectMessage("Save a.c before closing?", mrNo);
  Shell.CloseFile(Tab);
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

TEST_F(QLEditorFiles, ExitOffersEachModifiedDocumentFirstTabFirst) {
  struct TCase {
    std::vector<TModalResult> Answers;
    std::vector<std::string> Left;
    std::string A, B;
  };
  const TCase Cases[] = {
      {{mrCancel}, {"a.c", "b.c"}, "old\n", "old\n"},
      {{mrNo, mrYes}, {}, "old\n", "xold\n"},
      {{mrYes, mrCancel}, {"b.c"}, "xold\n", "old\n"},
  };
  for (const TCase& C : Cases) {
    Type(Open("a.c"));
    Type(Open("b.c"));
    const char* Order[] = {"Save a.c before closing?", "Save b.c before closing?"};
    for (size_t I = 0; I < C.Answers.size(); ++I) Services.Dialogs.ExpectMessage(Order[I], C.Answers[I]);
    const std::string Result = Failure([&] { Shell.FormCloseQuery(); });
    EXPECT_EQ(Result, C.Left.empty() ? "" : "abort");
    EXPECT_EQ(Names(), C.Left);
    EXPECT_EQ(ReadFileBytes(Dir.File("a.c")), C.A);
    EXPECT_EQ(ReadFileBytes(Dir.File("b.c")), C.B);
    while (Shell.HasTabs()) {
      Shell.Tabs(0).SetModified(false);
      Shell.CloseFile(Shell.Tabs(0));
    }
  }
  // The menu's Close All leaves a document to work in; the close query does not.
  Open("a.c");
  Shell.actCloseAllExecute();
  EXPECT_EQ(Names(), std::vector<std::string>{"Untitled.txt"});
}

TEST_F(QLEditorFiles, FailedSavesOnClose) {
  // An untitled document whose Save As is cancelled.
  Shell.OpenFile("", false);
  Type(*Shell.ActiveTab());
  Services.Dialogs.ExpectMessage("Save Untitled.txt before closing?", mrYes).ExpectSaveFile(std::nullopt);
  EXPECT_EQ(Failure([&] { Shell.FormCloseQuery(); }), "Unable to save file!");
  EXPECT_EQ(Names(), std::vector<std::string>{"Untitled.txt"});

  // A file without write permission.
  const std::string Path = Make("ro.c", "old\n");
  ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
  Shell.OpenFile(Path, false);
  TFileTab& Tab = *Shell.ActiveTab();
  Tab.SetReadOnly(false);
  Type(Tab);
  Services.Dialogs.ExpectMessage("Save ro.c before closing?", mrYes);
  EXPECT_EQ(Failure([&] { Shell.CloseFile(Tab); }),
            Path + " is read-only.  Please save to another filename.");
  EXPECT_EQ(Shell.IndexOfTab(&Tab), 1);
  EXPECT_EQ(ReadFileBytes(Path), "old\n");
}

TEST_F(QLEditorFiles, SaveKeepsPermissionsAndTakesTheNewStamp) {
  const std::string Path = Make("p.sh", "old\n");
  ASSERT_EQ(::chmod(Path.c_str(), 0750), 0);
  Shell.OpenFile(Path, false);
  TFileTab& Tab = *Shell.ActiveTab();
  Type(Tab);
  Shell.actSaveExecute();
  struct stat S;
  ASSERT_EQ(::stat(Path.c_str(), &S), 0);
  EXPECT_EQ(S.st_mode & 07777, 0750u);
  EXPECT_EQ(ReadFileBytes(Path), "xold\n");
  EXPECT_EQ(Tab.FFileAge, FileAge(Path));
  // The program's own write is no outside change.
  Shell.ApplicationFocused();
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

TEST_F(QLEditorFiles, SaveAsksBeforeOverwritingAnOutsideChange) {
  const std::string Path = Dir.File("a.c");
  const std::string Prompt =
      Path + " was changed by another program since it was loaded or saved.  Overwrite it?";
  struct TCase {
    const char* What;
    std::function<void()> Change;
  };
  const TCase Cases[] = {
      {"rewritten", [&] { Rewrite(Path, "theirs\n"); }},
      // As version control and synchronisers do: same size, same modification time, new file.
      {"replaced by a rename",
       [&] {
         WriteFileBytes(Path + ".new", "new\n");
         struct stat Old;
         ASSERT_EQ(::stat(Path.c_str(), &Old), 0);
         const timespec Times[2] = {Old.st_atim, Old.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, (Path + ".new").c_str(), Times, 0), 0);
         ASSERT_EQ(::rename((Path + ".new").c_str(), Path.c_str()), 0);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TFileTab& Tab = Open("a.c");
    Type(Tab);
    C.Change();
    const std::string Theirs = ReadFileBytes(Path);
    Services.Dialogs.ExpectMessage(Prompt, mtWarning, TMsgDlgButtons{mbYes, mbNo}, mrNo);
    EXPECT_EQ(Failure([&] { Shell.Save(Tab); }), "abort");
    EXPECT_EQ(ReadFileBytes(Path), Theirs);
    EXPECT_TRUE(Tab.GetModified());
    Services.Dialogs.ExpectMessage(Prompt, mrYes);
    EXPECT_TRUE(Shell.Save(Tab));
    EXPECT_EQ(ReadFileBytes(Path), "xold\n");
    Shell.CloseFile(Tab);
  }
}

TEST_F(QLEditorFiles, SaveAs) {
  // The dialog opens on the filter of the file's language and names the new file.
  TFileTab& Tab = Open("a.c");
  TSrcCustomHighlighter* C = Tab.TextEditor().Highlighter();
  ASSERT_NE(C, nullptr);
  Services.Dialogs.ExpectSaveFile(Dir.File("b.c"), Shell.HighlighterTag(C));
  EXPECT_TRUE(Shell.SaveAs(Tab));
  ASSERT_EQ(Services.Dialogs.FileDialogSettings().size(), 1u);
  EXPECT_EQ(Services.Dialogs.FileDialogSettings()[0].FilterIndex, Shell.HighlighterTag(C));
  EXPECT_EQ(Services.Dialogs.FileDialogSettings()[0].FileName, "a.c");
  EXPECT_TRUE(Services.Dialogs.FileDialogSettings()[0].OverwritePrompt);
  EXPECT_EQ(Tab.Caption(), "b.c");
  EXPECT_EQ(ReadFileBytes(Dir.File("b.c")), "old\n");

  // An untitled document saved as an SQL script gets the SQL highlighter.
  Shell.OpenFile("", false);
  TFileTab& New = *Shell.ActiveTab();
  Type(New);
  Services.Dialogs.ExpectSaveFile(Dir.File("script.sql"));
  EXPECT_TRUE(Shell.Save(New));
  EXPECT_FALSE(New.FUntitled);
  ASSERT_NE(Shell.HighlighterForExtension(".sql"), nullptr);
  EXPECT_EQ(New.TextEditor().Highlighter(), Shell.HighlighterForExtension(".sql"));

  // A save that fails keeps the tab's name and untitled state, and the old file.
  Shell.OpenFile("", false);
  TFileTab& Failing = *Shell.ActiveTab();
  Services.Dialogs.ExpectSaveFile(Dir.File("no-such-folder/x.c"));
  EXPECT_NE(Failure([&] { Shell.SaveAs(Failing); }), "");
  EXPECT_TRUE(Failing.FUntitled);
  EXPECT_EQ(Failing.FFileName, "Untitled.txt");
  Services.Dialogs.ExpectSaveFile(Dir.File("no-such-folder/y.c"));
  EXPECT_NE(Failure([&] { Shell.SaveAs(Tab); }), "");
  EXPECT_EQ(Tab.FFileName, Dir.File("b.c"));
  EXPECT_EQ(ReadFileBytes(Dir.File("b.c")), "old\n");
}

TEST_F(QLEditorFiles, Reload) {
  TFileTab& Tab = Open("a.c");
  Type(Tab);
  Rewrite(Dir.File("a.c"), "new\n");
  const std::string Prompt = Dir.File("a.c") + " has been modified.  Continue reload?";
  Services.Dialogs.ExpectMessage(Prompt, mtWarning, TMsgDlgButtons{mbYes, mbNo}, mrNo);
  Shell.actReloadExecute();
  EXPECT_EQ(Tab.TextEditor().Lines().Get(0), "xold");
  Services.Dialogs.ExpectMessage(Prompt, mrYes);
  Shell.actReloadExecute();
  EXPECT_EQ(Tab.TextEditor().Lines().Get(0), "new");
  EXPECT_EQ(Tab.FFileAge, FileAge(Dir.File("a.c")));
  // The document is the file again: not modified, with a fresh history.
  EXPECT_FALSE(Tab.GetModified());
  EXPECT_FALSE(Tab.TextEditor().CanUndo());
  Type(Tab);
  Tab.TextEditor().Undo();
  EXPECT_FALSE(Tab.GetModified());
  EXPECT_EQ(Tab.TextEditor().Lines().Get(0), "new");
  // A file that cannot be read leaves the document as it was.
  Tab.SetModified(false);
  ASSERT_TRUE(DeleteFile(Dir.File("a.c")));
  EXPECT_NE(Failure([&] { Shell.Reload(Tab); }), "");
  EXPECT_EQ(Tab.TextEditor().Lines().Get(0), "new");
}

TEST_F(QLEditorFiles, ChangeWatchingReportsOutsideChangesLastTabFirst) {
  Open("a.c");
  Open("b.c");
  Open("c.c");
  Shell.OpenFile("", false);  // never watched
  Type(*Shell.ActiveTab());   // and, modified, not closed when a file opens
  Rewrite(Dir.File("a.c"), "new a\n");
  Touch(Dir.File("c.c"), 2000);  // same size, only the stamp differs
  const auto Changed = [&](const char* Name) {
    return Dir.File(Name) + " was changed by another program.  Reload the file?";
  };
  Services.Dialogs.ExpectMessage(Changed("c.c"), mtWarning, TMsgDlgButtons{mbYes, mbNo}, mrNo)
      .ExpectMessage(Changed("a.c"), mrYes);
  Shell.ApplicationFocused();
  EXPECT_TRUE(Services.Dialogs.UsedUp());
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.c", "c.c", "Untitled.txt", "a.c"}));
  EXPECT_EQ(Shell.Tabs(3).TextEditor().Lines().Get(0), "new a");
  EXPECT_FALSE(Shell.Tabs(3).GetModified());
  EXPECT_FALSE(Shell.Tabs(3).TextEditor().CanUndo());
  EXPECT_FALSE(Shell.WatchGuard());
  // Each change is reported once.
  Shell.ApplicationFocused();

  // A Cancel in the save prompt ends the pass and asks again next time.
  Type(Shell.Tabs(0));
  Rewrite(Dir.File("b.c"), "new b\n", 3000);
  Services.Dialogs.ExpectMessage(Changed("b.c"), mrYes).ExpectMessage("Save b.c before closing?", mrCancel);
  EXPECT_EQ(Failure([&] { Shell.ApplicationFocused(); }), "abort");
  EXPECT_FALSE(Shell.WatchGuard());
  // Reloaded without saving, it comes back as the file, unmodified.
  Services.Dialogs.ExpectMessage(Changed("b.c"), mrYes).ExpectMessage("Save b.c before closing?", mrNo);
  Shell.ApplicationFocused();
  EXPECT_TRUE(Services.Dialogs.UsedUp());
  EXPECT_EQ(Names(), (std::vector<std::string>{"c.c", "Untitled.txt", "a.c", "b.c"}));
  EXPECT_EQ(Shell.Tabs(3).TextEditor().Lines().Get(0), "new b");
  EXPECT_FALSE(Shell.Tabs(3).GetModified());
  EXPECT_FALSE(Shell.Tabs(3).TextEditor().CanUndo());
}

TEST_F(QLEditorFiles, ChangeWatchingReportsDeletedFiles) {
  TFileTab& Kept = Open("kept.c");
  Open("gone.c");
  ASSERT_TRUE(DeleteFile(Dir.File("kept.c")));
  ASSERT_TRUE(DeleteFile(Dir.File("gone.c")));
  const auto Deleted = [&](const char* Name) {
    return Dir.File(Name) + " was deleted by another program.  Keep the file loaded?";
  };
  Services.Dialogs.ExpectMessage(Deleted("gone.c"), mtWarning, TMsgDlgButtons{mbYes, mbNo}, mrNo)
      .ExpectMessage(Deleted("kept.c"), mrYes);
  Shell.ApplicationFocused();
  EXPECT_EQ(Names(), std::vector<std::string>{"kept.c"});
  EXPECT_TRUE(Kept.GetModified());
  Shell.ApplicationFocused();  // no second report
  // Saving writes the file again and watching resumes.
  EXPECT_TRUE(Shell.Save(Kept));
  EXPECT_EQ(ReadFileBytes(Dir.File("kept.c")), "old\n");
  Rewrite(Dir.File("kept.c"), "again\n");
  Services.Dialogs.ExpectMessage(Dir.File("kept.c") + " was changed by another program.  Reload the file?",
                                 mrNo);
  Shell.ApplicationFocused();
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

// The box's closing activates the application again while the pass is still running.
class TReactivatingDialogs : public TScriptedDialogs {
 public:
  TQLEditorShell* Shell = nullptr;
  TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) override {
    if (TQLEditorShell* Once = std::exchange(Shell, nullptr)) Once->ApplicationFocused();
    return TScriptedDialogs::MessageDlg(Text, Type, Buttons);
  }
};

TEST_F(QLEditorFiles, AnActivationDuringAPromptStartsNoSecondPass) {
  Open("a.c");
  Rewrite(Dir.File("a.c"), "new\n");
  TReactivatingDialogs Dialogs;
  Dialogs.Shell = &Shell;
  TDialogs* Previous = std::exchange(PlatformServices().Dialogs, &Dialogs);
  Dialogs.ExpectMessage(Dir.File("a.c") + " was changed by another program.  Reload the file?", mrNo);
  Shell.ApplicationFocused();
  PlatformServices().Dialogs = Previous;
  EXPECT_TRUE(Dialogs.UsedUp());
  EXPECT_FALSE(Shell.WatchGuard());
}

// ---- form files ----------------------------------------------------------------------------------

std::string FormFixture(const std::string& Name) {
  return ReadFileBytes(std::string(QUILLO_TEST_DATA_DIR) + "/formfiles/" + Name);
}

std::string LinesText(const TFileTab& Tab) {
  std::string S;
  const TSrcEditStringList& Lines = Tab.TextEditor().Lines();
  for (int I = 0; I < Lines.Count(); ++I) S += Lines.Get(I) + "\n";
  return S;
}

TEST_F(QLEditorFiles, ABinaryFormOpensAsTextAndIsSavedBackInBinaryForm) {
  const std::string Form = FormFixture("values.dfm");
  const std::string Path = Make("values.dfm", Form);
  Services.Dialogs.ExpectOpenFiles({Path});
  Shell.actOpenExecute();
  TFileTab& Tab = *Shell.ActiveTab();
  EXPECT_TRUE(Tab.FBinaryForm);
  EXPECT_EQ(LinesText(Tab), FormFixture("values.txt"));
  EXPECT_FALSE(Tab.GetModified());
  // Saved as it is, the file keeps every byte; an edit is saved in binary form.
  EXPECT_TRUE(Shell.Save(Tab));
  EXPECT_EQ(ReadFileBytes(Path), Form);
  ASSERT_EQ(Tab.TextEditor().Lines().Get(1), "  Int8 = 127");
  Tab.TextEditor().Lines().Put(1, "  Int8 = 5");
  EXPECT_TRUE(Shell.Save(Tab));
  TFormFileFormat Stored;
  const std::vector<std::string> Saved = ObjectResourceToText(ReadFileBytes(Path), Stored);
  EXPECT_TRUE(Stored.Resource);
  EXPECT_EQ(Saved[1], "  Int8 = 5");
  // Save As keeps the binary form too, and a reload reads it as text again.
  Services.Dialogs.ExpectSaveFile(Dir.File("copy.dfm"));
  EXPECT_TRUE(Shell.SaveAs(Tab));
  EXPECT_EQ(ReadFileBytes(Dir.File("copy.dfm")), ReadFileBytes(Path));
  Shell.Reload(Tab);
  EXPECT_TRUE(Tab.FBinaryForm);
  EXPECT_EQ(Tab.TextEditor().Lines().Get(1), "  Int8 = 5");
}

TEST_F(QLEditorFiles, AFormInTextFormStaysText) {
  const std::string Path = Make("text.dfm", "object A: TA\n  Left = 1\nend\n");
  Shell.OpenFile(Path, false);
  TFileTab& Tab = *Shell.ActiveTab();
  EXPECT_FALSE(Tab.FBinaryForm);
  // Saved as the text it is, even where it would not convert.
  Type(Tab);
  EXPECT_TRUE(Shell.Save(Tab));
  EXPECT_EQ(ReadFileBytes(Path), "xobject A: TA\n  Left = 1\nend\n");
}

TEST_F(QLEditorFiles, ADamagedBinaryFormIsRefusedAndNeverWrittenOver) {
  const std::string Form = FormFixture("values.dfm");
  const std::string Damaged = Form.substr(0, Form.size() - 5);
  const std::string Path = Make("damaged.dfm", Damaged);
  EXPECT_EQ(Failure([&] { Shell.OpenFile(Path, false); }),
            "The form file \"" + Path + "\" cannot be read: the resource header gives the form " +
                std::to_string(Form.size() - 17) + " bytes, but " + std::to_string(Damaged.size() - 17) +
                " follow it (at byte 13)");
  EXPECT_EQ(Shell.TabCount(), 0);
  // A form on a tab that another program damages: reloading refuses it and keeps the text.
  WriteFileBytes(Path, Form);
  Shell.OpenFile(Path, false);
  TFileTab& Tab = *Shell.ActiveTab();
  WriteFileBytes(Path, Damaged);
  EXPECT_NE(Failure([&] { Shell.Reload(Tab); }), "");
  EXPECT_EQ(LinesText(Tab), FormFixture("values.txt"));
  EXPECT_TRUE(Tab.FBinaryForm);
  EXPECT_EQ(ReadFileBytes(Path), Damaged);
}

TEST_F(QLEditorFiles, TextThatNoLongerConvertsIsNotSaved) {
  const std::string Form = FormFixture("inherited.dfm");
  TFileTab& Tab = Open("frame.dfm", Form);
  Tab.TextEditor().Lines().Put(1, "  Left = 'oops");
  Tab.SetModified(true);
  Services.Dialogs.ExpectMessage("Save frame.dfm before closing?", mrYes);
  EXPECT_EQ(Failure([&] { Shell.CloseFile(Tab); }),
            "Cannot save " + Dir.File("frame.dfm") + ": line 2: a string is not closed on its line");
  EXPECT_EQ(Shell.TabCount(), 1);
  EXPECT_TRUE(Tab.GetModified());
  EXPECT_EQ(ReadFileBytes(Dir.File("frame.dfm")), Form);
  EXPECT_EQ(ListDir(Dir.Path()), "frame.dfm");
}

TEST_F(QLEditorFiles, AFormFileThatHoldsNoFormOpensAsAnyOtherFile) {
  // Not a form by its first byte: text opens as text, anything else in the hex view.
  TFileTab& Notes = Open("notes.dfm", "// a note\n");
  EXPECT_TRUE(Notes.IsTextDocument());
  EXPECT_FALSE(Notes.FBinaryForm);
  TFileTab& Encrypted = Open("secret.dfm", std::string("\x01\x9C\x00\x07\x02\x11\x05\x1F\x00\x1E\x1B", 11));
  EXPECT_FALSE(Encrypted.IsTextDocument());
  // A text marker first and bytes that fail the text test: also the hex view.
  TFileTab& Odd = Open("odd.dfm", std::string("o\x01\x02\x03\x04\x05\x06\x07\x08", 9));
  EXPECT_FALSE(Odd.IsTextDocument());
}

// ---- settings -------------------------------------------------------------------------------------

std::string StoredValue(TRegistryStore& Store, const std::string& Key, const std::string& Name) {
  TRegIniFile Ini(Store, "Software\\Tamberlyn\\Quillo\\1.0\\" + Key, false);
  return Ini.Opened() ? Ini.ReadString("", Name, "<missing>") : "<no key>";
}

TEST_F(QLEditorFiles, AFirstRunWritesTheDefaults) {
  Shell.SaveSettings();
  const std::pair<const char*, const char*> Expected[] = {
      {"TabWidth", "4"},
      {"GutterVisible", "0"},
      {"AutoSizeGutter", "1"},
      {"RightEdgeColor", "clSilver"},
      {"GutterColor", "clBtnFace"},
      {"Options",
       "[eoAutoIndent,eoDragDropEditing,eoDropFiles,eoShowScrollHint,eoSmartTabs,eoTabsToSpaces,"
       "eoTrimTrailingSpaces,eoSmartTabDelete,eoEnhanceHomeKey,eoGroupUndo]"},
      {"Font", "\"Courier New\", 10, [], [clWindowText]"},
      {"LineNumberDigits", "0"},
      {"ShowBookmarkImages", "1"},
      {"MaxUndo", "40"},
  };
  for (const auto& [Name, Text] : Expected)
    EXPECT_EQ(StoredValue(Registry.Store, "EditorOptions", Name), Text) << Name;
  EXPECT_EQ(StoredValue(Registry.Store, "UIOptions", "ToolbarVisible"), "1");
  EXPECT_EQ(StoredValue(Registry.Store, "EditWindow", "Right"), "610");
  EXPECT_EQ(StoredValue(Registry.Store, "EditWindow", "WindowState"), "0");
}

TEST_F(QLEditorFiles, AnUnreadableSettingsFileIsReportedAtStartAndLeftAlone) {
  // Root reads any file, so the settings file is one that cannot be read as such: a pipe.
  const std::string File = Dir.File("config/registry.reg");
  ASSERT_EQ(::mkdir(Dir.File("config").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(File.c_str(), 0600), 0);
  TRegistryStore Store(File);
  Store.Load();
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  Services.Dialogs.ExpectMessage(
      "The settings file \"" + File +
          "\" could not be read (it is not a regular file); Quillo starts with its "
          "defaults. The file is left as it is, and settings changed now are not saved.",
      mtWarning, TMsgDlgButtons{mbOK}, mrOk);
  EXPECT_EQ(Failure([&] { Shell.FormCreate({}); }), "");
  EditorOptions().TabWidth = 7;
  EXPECT_EQ(Failure([&] { Shell.SaveSettings(); }), "");
  SetDefaultRegistryStore(Previous);
  EXPECT_TRUE(Services.Dialogs.UsedUp());
  struct stat St;
  ASSERT_EQ(::lstat(File.c_str(), &St), 0);
  EXPECT_TRUE(S_ISFIFO(St.st_mode));
  EXPECT_EQ(ListDir(Dir.File("config")), "registry.reg");
}

TEST_F(QLEditorFiles, SettingsWrittenOnOneRunAreReadOnTheNext) {
  const std::string File = Dir.File("config/registry.reg");
  {
    TRegistryStore Store(File);
    TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
    TEditorOptions& O = EditorOptions();
    O.TabWidth = 8;
    O.GutterVisible = true;
    O.MaxUndo = 0;
    O.RightEdgeColor = 0x123456;
    O.Font.SetName("Mono");
    O.Font.SetStyle(TFontStyles{fsBold, fsItalic});
    O.Font.SetColor(clRed);
    O.Options = TSrcEditorOptions{eoAutoIndent};
    O.SmartHome = true;
    View.Placement = {2, TRect{5, 6, 405, 306}, TRect{}};
    Shell.SetStatusBarVisible(false);
    Shell.SaveSettings();
    SetDefaultRegistryStore(Previous);
  }
  TDefaultEditorOptions::Reset();
  TRegistryStore Store(File);
  ASSERT_TRUE(Store.Load());
  EXPECT_EQ(StoredValue(Store, "EditorOptions", "Font"), "\"Mono\", 10, [Bold|Italic], [clRed]");
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  TPagesView NextView;
  TQLEditorShell Next(NextView);
  Next.LoadSettings();
  SetDefaultRegistryStore(Previous);
  const TEditorOptions& O = EditorOptions();
  EXPECT_EQ(O.TabWidth, 8);
  EXPECT_TRUE(O.GutterVisible);
  EXPECT_EQ(O.MaxUndo, 0);
  EXPECT_EQ(O.RightEdgeColor, 0x123456);
  EXPECT_EQ(FontToString(O.Font), "\"Mono\", 10, [Bold|Italic], [clRed]");
  EXPECT_EQ(O.Options, TSrcEditorOptions{eoAutoIndent});
  EXPECT_TRUE(O.SmartHome);
  EXPECT_EQ(NextView.Placement.State, 2);
  EXPECT_EQ(NextView.Placement.Restored.Right, 405);
  EXPECT_FALSE(NextView.StatusBar);
  EXPECT_TRUE(NextView.Toolbar);
}

TEST_F(QLEditorFiles, ABadStoredValueKeepsItsDefaultAndTheOthersAreRead) {
  struct TCase {
    const char* Name;
    const char* Text;
  };
  const TCase Bad[] = {
      {"TabWidth", "abc"},
      {"TabWidth", "0"},
      {"TabWidth", "300"},
      {"MaxUndo", "-1"},
      {"Options", "[eoBogus]"},
      {"Font", "garbage"},
      {"Font", "\"X\", 0, [], [clRed]"},
      {"GutterColor", "nocolor"},
      {"RightEdgeColor", ""},
      {"LineNumberDigits", "x"},
  };
  for (const TCase& C : Bad) {
    SCOPED_TRACE(std::string(C.Name) + " = " + C.Text);
    Registry.Store.Clear();
    TDefaultEditorOptions::Reset();
    {
      TRegIniFile Key(Registry.Store, "Software\\Tamberlyn\\Quillo\\1.0\\EditorOptions");
      Key.WriteString("", "SmartHome", "1");  // read last of all
      Key.WriteString("", "GutterVisible", "1");
      Key.WriteString("", C.Name, C.Text);
    }
    Shell.LoadSettings();
    const TEditorOptions Defaults;
    const TEditorOptions& O = EditorOptions();
    EXPECT_EQ(O.TabWidth, Defaults.TabWidth);
    EXPECT_EQ(O.MaxUndo, Defaults.MaxUndo);
    EXPECT_EQ(O.Options, Defaults.Options);
    EXPECT_EQ(FontToString(O.Font), FontToString(Defaults.Font));
    EXPECT_EQ(O.GutterColor, Defaults.GutterColor);
    EXPECT_EQ(O.RightEdgeColor, Defaults.RightEdgeColor);
    EXPECT_EQ(O.LineNumberDigits, Defaults.LineNumberDigits);
    EXPECT_TRUE(O.GutterVisible);
    EXPECT_TRUE(O.SmartHome);
  }
  // A value of the wrong registry type, in every key.
  Registry.Store.Clear();
  TDefaultEditorOptions::Reset();
  for (const char* Key : {"EditWindow", "EditorOptions", "UIOptions"}) {
    TRegistry R(Registry.Store);
    ASSERT_TRUE(R.OpenKey(std::string("\\Software\\Tamberlyn\\Quillo\\1.0\\") + Key, true));
    for (const char* Name : {"Left", "TabWidth", "ToolbarVisible"}) R.WriteInteger(Name, 7);
  }
  EXPECT_EQ(Failure([&] { Shell.LoadSettings(); }), "");
  EXPECT_EQ(EditorOptions().TabWidth, 4);
  EXPECT_TRUE(View.Toolbar);
  EXPECT_EQ(View.Placement.Restored.Left, 10);
}

TEST_F(QLEditorFiles, TheStoredWindowComesBackOnTheWorkArea) {
  Services.SystemInfo.SetWorkArea(TRect{0, 0, 1000, 700});
  struct TCase {
    int State;
    TRect Stored;
    int ExpectedState;
    TRect Expected;
  };
  const TCase Cases[] = {
      {0, {100, 100, 500, 400}, 0, {100, 100, 500, 400}},
      {1, {100, 100, 500, 400}, 0, {100, 100, 500, 400}},
      {0, {900, 650, 1300, 950}, 0, {600, 400, 1000, 700}},
      {0, {-50, -20, 350, 280}, 0, {0, 0, 400, 300}},
      {0, {0, 0, 2000, 1000}, 0, {0, 0, 1000, 700}},
      {0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, {0, 0, 1000, 700}},
      {0, {-100000, -100000, 100000, 100000}, 0, {0, 0, 1000, 700}},
      {0, {300, 300, 300, 200}, 0, {10, 20, 610, 420}},  // inverted: the window as it is
      // A maximised window returns to its rectangle some day, and is made at its size.
      {2, {900, 650, 1300, 950}, 2, {600, 400, 1000, 700}},
      {2, {-100000, -100000, 100000, 100000}, 2, {0, 0, 1000, 700}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Stored.Left);
    View.Placement = {0, TRect{10, 20, 610, 420}, TRect{}};
    TRegIniFile Key(Registry.Store, "Software\\Tamberlyn\\Quillo\\1.0\\EditWindow");
    Key.WriteInteger("", "WindowState", C.State);
    Key.WriteInteger("", "Left", C.Stored.Left);
    Key.WriteInteger("", "Top", C.Stored.Top);
    Key.WriteInteger("", "Right", C.Stored.Right);
    Key.WriteInteger("", "Bottom", C.Stored.Bottom);
    Shell.LoadWindowPlacement(Key);
    EXPECT_EQ(View.Placement.State, C.ExpectedState);
    const TRect& R = View.Placement.Restored;
    EXPECT_EQ((std::vector<int>{R.Left, R.Top, R.Right, R.Bottom}),
              (std::vector<int>{C.Expected.Left, C.Expected.Top, C.Expected.Right, C.Expected.Bottom}));
  }
}

// ---- encryption ----------------------------------------------------------------------------------

class QLEditorEncrypt : public QLEditorFiles {
 protected:
  void ExpectPhrases(const AnsiString& Phrase, const AnsiString& Again) {
    Services.Dialogs.ExpectInput("Encryption phrase", Phrase, true)
        .ExpectInput("Confirm encryption phrase", Again, true);
  }
  void Encrypt(const AnsiString& Phrase) {
    ExpectPhrases(Phrase, Phrase);
    Shell.actEncryptExecute();
  }
  void Decrypt(const AnsiString& Phrase) {
    Services.Dialogs.ExpectInput("Decryption phrase", Phrase, true);
    Shell.actDecryptExecute();
  }
  // N bytes of text with both kinds of line break, a tab and bytes above 127.
  static std::string PlainText(size_t N) {
    const std::string Piece = "if (x)\r\n\treturn \"caf\xE9\";\n";
    std::string Text;
    while (Text.size() < N) Text += Piece;
    return Text.substr(0, N);
  }
  bool OnlyFiles(const std::string& Names) const { return ListDir(Dir.Path()) == Names; }
};

TEST_F(QLEditorEncrypt, EncryptThenDecryptGivesTheFileBackOnANewLastTab) {
  for (const size_t N : {0, 1, 7, 8, 9, 1000}) {
    SCOPED_TRACE(N);
    const std::string Plain = PlainText(N);
    const std::string Path = Dir.File("doc.txt");
    TFileTab& Tab = Open("doc.txt", Plain);
    TFileTab& After = Open("after.txt");
    Shell.PageSelected(&Tab);
    Encrypt("pass phrase");
    const std::string Encrypted = ReadFileBytes(Path);
    EXPECT_EQ(Encrypted.size(), N);
    if (N > 0) EXPECT_NE(Encrypted, Plain);
    ASSERT_EQ(Shell.TabCount(), 2);
    EXPECT_EQ(&Shell.Tabs(0), &After);
    EXPECT_EQ(Shell.ActiveTab(), &Shell.Tabs(1));
    EXPECT_EQ(Shell.ActiveTab()->FFileName, Path);
    // A thousand encrypted bytes are no text: they come back in the hex view.
    EXPECT_EQ(Shell.ActiveTab()->IsTextDocument(), N < 1000);

    Decrypt("pass phrase");
    EXPECT_EQ(ReadFileBytes(Path), Plain);
    ASSERT_EQ(Shell.TabCount(), 2);
    EXPECT_TRUE(Shell.ActiveTab()->IsTextDocument());
    EXPECT_EQ(Shell.ActiveTab()->FFileName, Path);
    EXPECT_TRUE(Services.Dialogs.UsedUp());
    EXPECT_TRUE(OnlyFiles("after.txt doc.txt"));
    while (Shell.HasTabs()) Shell.CloseFile(Shell.Tabs(0));
  }
}

TEST_F(QLEditorEncrypt, ABinaryFormDecryptsWithoutAskingAndOpensAsText) {
  const std::string Form = FormFixture("inherited.dfm");
  const std::string Path = Dir.File("frame.dfm");
  Open("frame.dfm", Form);
  Encrypt("pass phrase");
  // Encrypted, it holds no form and opens in the hex view.
  EXPECT_FALSE(Shell.ActiveTab()->IsTextDocument());
  // Decrypted, it is no text but a form again, which opens as the text of the form.
  Decrypt("pass phrase");
  EXPECT_EQ(ReadFileBytes(Path), Form);
  EXPECT_TRUE(Services.Dialogs.UsedUp());
  EXPECT_TRUE(Shell.ActiveTab()->FBinaryForm);
  EXPECT_EQ(LinesText(*Shell.ActiveTab()), FormFixture("inherited.txt"));
}

// The vectors come from a separate implementation of the format, written from the published IDEA
// algorithm and checked against IDEA's published test vectors, with RFC 1321 MD5: the key is digest
// bytes 1 to 15 and a zero byte, the chaining starts from the encryption of eight 0xFF bytes, and a
// tail shorter than a block is xored with the encryption of the last cipher block.
TEST_F(QLEditorEncrypt, KnownAnswersPinTheFileFormat) {
  struct TCase {
    AnsiString Phrase;
    std::string Plain;
    std::vector<uint8_t> Encrypted;
  };
  const TCase Cases[] = {
      // Three whole blocks and a tail of one byte.
      {"Quillo secret", "int main() { return 0; }\n", {0x9A, 0x05, 0xE1, 0x83, 0xA0, 0xD9, 0x85, 0x04, 0xB9,
                                                       0x68, 0xD9, 0x2C, 0x58, 0x0E, 0xE5, 0x8E, 0x16, 0xE3,
                                                       0x6B, 0x4D, 0xB5, 0x60, 0x22, 0xB1, 0xF7}},
      // The empty phrase still makes a key (from the digest of no bytes); a tail without a block.
      {"", "abc", {0xA2, 0x83, 0x8E}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Phrase);
    const std::string Encrypted(C.Encrypted.begin(), C.Encrypted.end());
    Open("vector.txt", C.Plain);
    Encrypt(C.Phrase);
    EXPECT_EQ(ReadFileBytes(Dir.File("vector.txt")), Encrypted);
    Decrypt(C.Phrase);
    EXPECT_EQ(ReadFileBytes(Dir.File("vector.txt")), C.Plain);

    std::string Bytes = C.Plain;
    auto* Data = reinterpret_cast<uint8_t*>(Bytes.data());
    EncryptDocumentBytes(C.Phrase, Data, Bytes.size());
    EXPECT_EQ(Bytes, Encrypted);
    DecryptDocumentBytes(C.Phrase, Data, Bytes.size());
    EXPECT_EQ(Bytes, C.Plain);
  }
}

TEST_F(QLEditorEncrypt, TheCommandsNeedASavedFile) {
  // An untitled document with nothing in it: nothing to save, nothing to encrypt, nothing asked.
  Shell.OpenFile("", false);
  Shell.actEncryptExecute();
  Shell.actDecryptExecute();
  EXPECT_EQ(Names(), std::vector<std::string>{"Untitled.txt"});

  // A typed-in untitled document is saved first; cancelling the Save As dialog ends the command.
  Type(*Shell.ActiveTab());
  Services.Dialogs.ExpectSaveFile(std::nullopt);
  Shell.actEncryptExecute();
  EXPECT_TRUE(Services.Dialogs.UsedUp());
  Services.Dialogs.ExpectSaveFile(Dir.File("new.txt"));
  Encrypt("k");
  EXPECT_NE(ReadFileBytes(Dir.File("new.txt")), "x\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"new.txt"});

  // A modified document is saved, without a question, before its file is encrypted.
  TFileTab& Tab = Open("a.c");
  Type(Tab);
  Encrypt("k");
  Decrypt("k");
  EXPECT_EQ(ReadFileBytes(Dir.File("a.c")), "xold\n");

  // A modified hex view cannot be saved: both commands end without a word.
  Shell.OpenFile(Make("data.bin", std::string("\0\1\2\3\4\5\6\7\10\11\12", 11)), false);
  ASSERT_FALSE(Shell.ActiveTab()->IsTextDocument());
  Shell.ActiveTab()->SetModified(true);
  Shell.actEncryptExecute();
  Shell.actDecryptExecute();
  EXPECT_EQ(ReadFileBytes(Dir.File("data.bin")), std::string("\0\1\2\3\4\5\6\7\10\11\12", 11));
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

TEST_F(QLEditorEncrypt, ThePhraseIsAskedTwiceAndMustMatch) {
  struct TCase {
    std::optional<AnsiString> First, Second;
    bool Differ;
  };
  const TCase Cases[] = {
      {std::nullopt, std::nullopt, false},  // cancelled at once
      {"secret", std::nullopt, false},      // cancelled at the second box
      {"Secret", "secret", true},           // letter case counts
      {"secret", "secret ", true},
  };
  TFileTab& Tab = Open("a.txt");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.First.value_or("(cancel)"));
    Services.Dialogs.ExpectInput("Encryption phrase", C.First, true);
    if (C.First) Services.Dialogs.ExpectInput("Confirm encryption phrase", C.Second, true);
    if (C.Differ)
      Services.Dialogs.ExpectMessage("The two encryption phrases differ.  The file was not encrypted.",
                                     mtError, TMsgDlgButtons{mbOK}, mrOk);
    Shell.actEncryptExecute();
    EXPECT_TRUE(Services.Dialogs.UsedUp());
    EXPECT_EQ(ReadFileBytes(Dir.File("a.txt")), "old\n");
    EXPECT_EQ(Shell.ActiveTab(), &Tab);
  }
  // Cancelling the decryption box does nothing either.
  Services.Dialogs.ExpectInput("Decryption phrase", std::nullopt, true);
  Shell.actDecryptExecute();
  EXPECT_EQ(ReadFileBytes(Dir.File("a.txt")), "old\n");
  EXPECT_EQ(Shell.ActiveTab(), &Tab);
}

// A wrong phrase is not detected by the format; the text test catches it before the encrypted file
// is replaced. Written anyway, the wrong bytes encrypt back under the same wrong phrase.
TEST_F(QLEditorEncrypt, ADecryptThatGivesNoTextAsksBeforeWriting) {
  const std::string Plain = PlainText(1000);
  const std::string Path = Dir.File("doc.txt");
  Open("doc.txt", Plain);
  Encrypt("right");
  const std::string Encrypted = ReadFileBytes(Path);
  // A hex view opens read-only: one that is not is still the tab from before.
  TFileTab* Hex = Shell.ActiveTab();
  Hex->SetReadOnly(false);
  const std::string Prompt = Path +
                             " does not decrypt to text with this phrase; the phrase may be wrong.  Replace "
                             "the file with the decrypted bytes anyway?";

  Services.Dialogs.ExpectInput("Decryption phrase", "wrong", true)
      .ExpectMessage(Prompt, mtWarning, TMsgDlgButtons{mbYes, mbNo}, mrNo);
  Shell.actDecryptExecute();
  EXPECT_EQ(ReadFileBytes(Path), Encrypted);
  EXPECT_EQ(Shell.TabCount(), 1);
  EXPECT_FALSE(Shell.ActiveTab()->GetReadOnly());

  Services.Dialogs.ExpectInput("Decryption phrase", "wrong", true).ExpectMessage(Prompt, mrYes);
  Shell.actDecryptExecute();
  const std::string Garbled = ReadFileBytes(Path);
  EXPECT_EQ(Garbled.size(), Plain.size());
  EXPECT_NE(Garbled, Plain);
  EXPECT_FALSE(Shell.ActiveTab()->IsTextDocument());

  Encrypt("wrong");
  EXPECT_EQ(ReadFileBytes(Path), Encrypted);
  Decrypt("right");
  EXPECT_EQ(ReadFileBytes(Path), Plain);
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

TEST_F(QLEditorEncrypt, AReadOnlyFileIsRefusedBeforeAnythingIsAsked) {
  const std::string Path = Make("ro.txt", "old\n");
  ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
  Shell.OpenFile(Path, false);
  TFileTab& Tab = *Shell.ActiveTab();
  const std::string Message = Path + " is read-only.  Please save to another filename.";
  EXPECT_EQ(Failure([&] { Shell.actEncryptExecute(); }), Message);
  EXPECT_EQ(Failure([&] { Shell.actDecryptExecute(); }), Message);
  EXPECT_EQ(ReadFileBytes(Path), "old\n");
  EXPECT_EQ(Shell.ActiveTab(), &Tab);
}

// The file is written whole through the safe writer: when that fails, the old file is there byte
// for byte, no temporary file is left, and the document's tab stays where it was.
TEST_F(QLEditorEncrypt, AFailedReadOrWriteLeavesFileAndTab) {
  const std::string Plain = PlainText(1000);
  const std::string Path = Dir.File("doc.txt");
  TFileTab& Tab = Open("doc.txt", Plain);
  Open("other.txt");
  Shell.PageSelected(&Tab);
  {
    TFileSizeLimit Limit(100);  // for root as for anyone
    ExpectPhrases("k", "k");
    EXPECT_EQ(Failure([&] { Shell.actEncryptExecute(); }), "Cannot save " + Path + ": File too large");
  }
  EXPECT_EQ(ReadFileBytes(Path), Plain);
  EXPECT_TRUE(OnlyFiles("doc.txt other.txt"));
  EXPECT_EQ(&Shell.Tabs(0), &Tab);
  EXPECT_EQ(Shell.ActiveTab(), &Tab);

  Encrypt("k");
  const std::string Encrypted = ReadFileBytes(Path);
  // A hex view opens read-only: one that is not is still the tab from before.
  TFileTab& Hex = *Shell.ActiveTab();
  Hex.SetReadOnly(false);
  {
    TFileSizeLimit Limit(100);
    Services.Dialogs.ExpectInput("Decryption phrase", "k", true);
    EXPECT_EQ(Failure([&] { Shell.actDecryptExecute(); }), "Cannot save " + Path + ": File too large");
  }
  EXPECT_EQ(ReadFileBytes(Path), Encrypted);
  EXPECT_TRUE(OnlyFiles("doc.txt other.txt"));
  EXPECT_EQ(Shell.ActiveTab(), &Hex);
  EXPECT_FALSE(Hex.GetReadOnly());

  // A file that went away cannot be read: the file layer's message, and the tab stays.
  ASSERT_TRUE(DeleteFile(Path));
  Services.Dialogs.ExpectInput("Decryption phrase", "k", true);
  EXPECT_EQ(Failure([&] { Shell.actDecryptExecute(); }), "Cannot open file " + Path);
  EXPECT_EQ(Shell.ActiveTab(), &Hex);
  EXPECT_TRUE(Services.Dialogs.UsedUp());
}

TEST(WindowPlacement, TheStoredRectangleIsHeldToTheScreenItOverlapsMost) {
  const TRect Window{10, 20, 610, 420};  // where the window is before the settings are read
  const std::vector<TRect> One{{0, 0, 1000, 700}};
  // A primary screen with a panel at its bottom, one to its left, one to its right a little higher.
  const std::vector<TRect> Three{{0, 0, 1920, 1050}, {-1280, 0, 0, 1024}, {1920, -300, 3840, 780}};
  struct TCase {
    const char* Name;
    TRect Stored;
    const std::vector<TRect>& Areas;
    TRect Expected;
  };
  const TCase Cases[] = {
      {"inside", {100, 100, 500, 400}, One, {100, 100, 500, 400}},
      {"past the right and bottom", {900, 650, 1300, 950}, One, {600, 400, 1000, 700}},
      {"above and left", {-50, -20, 350, 280}, One, {0, 0, 400, 300}},
      {"larger than the screen", {0, 0, 2000, 1000}, One, {0, 0, 1000, 700}},
      {"the whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, One, {0, 0, 1000, 700}},
      {"inverted int range", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, One, {10, 20, 610, 420}},
      {"far off, small", {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX}, One, {990, 690, 1000, 700}},
      {"far off, negative", {INT_MIN, INT_MIN, INT_MIN + 300, INT_MIN + 200}, One, {0, 0, 300, 200}},
      {"plus and minus 100000", {-100000, -100000, 100000, 100000}, One, {0, 0, 1000, 700}},
      {"off the screen", {100000, 100000, 100500, 100300}, One, {500, 400, 1000, 700}},
      {"no width", {100, 100, 100, 300}, One, {10, 20, 610, 420}},
      {"no height", {100, 100, 300, 100}, One, {10, 20, 610, 420}},
      {"on the left screen", {-1000, 100, -200, 700}, Three, {-1000, 100, -200, 700}},
      {"mostly on the left screen", {-900, 100, 100, 700}, Three, {-1000, 100, 0, 700}},
      {"over the top of the right screen", {2000, -500, 2600, 0}, Three, {2000, -300, 2600, 200}},
      {"taller than the left screen", {-1280, 0, 0, 2000}, Three, {-1280, 0, 0, 1024}},
      {"on no screen", {5000, 5000, 5600, 5400}, Three, {1320, 650, 1920, 1050}},
      {"over the primary's panel", {100, 900, 700, 1200}, Three, {100, 750, 700, 1050}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRect R = FitWindowToScreens(C.Stored, Window, C.Areas);
    EXPECT_EQ((std::vector<int>{R.Left, R.Top, R.Right, R.Bottom}),
              (std::vector<int>{C.Expected.Left, C.Expected.Top, C.Expected.Right, C.Expected.Bottom}));
  }
  // Without any screen to go by (or only empty ones), a 1024 x 768 one; a window of no size gets
  // the window's first size.
  for (const std::vector<TRect>& None : {std::vector<TRect>{}, std::vector<TRect>{{5, 5, 5, 900}}}) {
    const TRect R = FitWindowToScreens({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Window, None);
    EXPECT_EQ((std::vector<int>{R.Left, R.Top, R.Right, R.Bottom}), (std::vector<int>{0, 0, 1024, 768}));
  }
  const TRect R = FitWindowToScreens({7, 7, 7, 7}, {40, 30, 40, 30}, One);
  EXPECT_EQ((std::vector<int>{R.Left, R.Top, R.Right, R.Bottom}), (std::vector<int>{40, 30, 611, 500}));
  // The frame has to fit too: the title bar above the rectangle, the borders around it.
  const TRect Framed = FitWindowToScreens({-100000, -100000, 100000, 100000}, Window, One, {4, 30, 4, 4});
  EXPECT_EQ((std::vector<int>{Framed.Left, Framed.Top, Framed.Right, Framed.Bottom}),
            (std::vector<int>{4, 30, 996, 696}));
  const TRect Moved = FitWindowToScreens({100, 10, 500, 300}, Window, One, {4, 30, 4, 4});
  EXPECT_EQ((std::vector<int>{Moved.Left, Moved.Top, Moved.Right, Moved.Bottom}),
            (std::vector<int>{100, 30, 500, 320}));
}

}  // namespace
