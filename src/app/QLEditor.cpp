#include "app/QLEditor.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "app/QLEditorFiles.h"
#include "app/QLWindowPlacement.h"
#include "editor/SrcEditKeyCmds.h"
#include "platform/Services.h"
#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"
#include "runtime/Keys.h"
#include "runtime/Registry.h"
#include "runtime/StrUtils.h"

namespace {
constexpr const char* Unit = "QLEditor";
}  // namespace

TDialogs& TQLEditorShell::Dialogs() {
  TDialogs* D = PlatformServices().Dialogs;
  QUILLO_ASSERT(Unit, D != nullptr);
  return *D;
}

// ---- the editor settings --------------------------------------------------------------------------

TEditorOptions::TEditorOptions() : Options(QLEDITOR_DEFAULT_OPTIONS) {
  Font.SetName("Courier New");
  Font.SetSize(10);
}

void TEditorOptions::Assign(const TEditorOptions& Source) {
  if (&Source == this) return;
  Options = Source.Options;
  Font.Assign(Source.Font);
  TabWidth = Source.TabWidth;
  GutterVisible = Source.GutterVisible;
  AutoSizeGutter = Source.AutoSizeGutter;
  ExtraLineSpacing = Source.ExtraLineSpacing;
  MaxUndo = Source.MaxUndo;
  RightEdge = Source.RightEdge;
  RightEdgeColor = Source.RightEdgeColor;
  ShowBookmarkImages = Source.ShowBookmarkImages;
  GutterColor = Source.GutterColor;
  ShowLineNumbers = Source.ShowLineNumbers;
  LineNumbersFromZero = Source.LineNumbersFromZero;
  ShowLeadingZeros = Source.ShowLeadingZeros;
  LineNumberDigits = Source.LineNumberDigits;
  KeepCaretX = Source.KeepCaretX;
  GroupUndo = Source.GroupUndo;
  SmartHome = Source.SmartHome;
}

TEditorOptions& EditorOptions() {
  static TEditorOptions Instance;
  return Instance;
}

void ApplyOptions(TCustomSrcEdit& Editor, const TEditorOptions& O) {
  Editor.SetOptions(O.Options);
  Editor.SetTabWidth(O.TabWidth);
  Editor.Gutter().SetVisible(O.GutterVisible);
  Editor.SetFont(O.Font);
  Editor.Gutter().SetVisible(O.GutterVisible);
  Editor.Gutter().SetAutoSize(O.AutoSizeGutter);
  Editor.SetExtraLineSpacing(O.ExtraLineSpacing);
  Editor.SetMaxUndo(O.MaxUndo);
  Editor.SetRightEdge(O.RightEdge);
  Editor.SetRightEdgeColor(O.RightEdgeColor);
  Editor.BookMarkOptions().SetGlyphsVisible(O.ShowBookmarkImages);
  Editor.Gutter().SetColor(O.GutterColor);
  Editor.Gutter().SetShowLineNumbers(O.ShowLineNumbers);
  Editor.Gutter().SetZeroStart(O.LineNumbersFromZero);
  Editor.Gutter().SetLeadingZeros(O.ShowLeadingZeros);
  Editor.Gutter().SetDigitCount(O.LineNumberDigits);
}

// ---- document tabs --------------------------------------------------------------------------------

TFileTab::TFileTab(TQLEditorShell* AOwnerForm) : TComponent(nullptr), FOwnerForm(AOwnerForm) {}

TFileTab::~TFileTab() = default;

void TFileTab::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (FOwnerForm->IndexOfTab(this) >= 0) FOwnerForm->FView.SetPageCaption(*this, FCaption);
}

TSrcEdit& TFileTab::TextEditor() const {
  QUILLO_ASSERT(Unit, FEditor != nullptr);
  return *FEditor;
}

THexEditor& TFileTab::HexEditor() const {
  QUILLO_ASSERT(Unit, FHexEditor != nullptr);
  return *FHexEditor;
}

TControlCore& TFileTab::View() const {
  if (IsTextDocument()) return *FEditor;
  return HexEditor();
}

bool TFileTab::GetModified() const { return IsTextDocument() ? FEditor->Modified() : HexEditor().Modified(); }

void TFileTab::SetModified(bool Value) {
  if (IsTextDocument()) {
    FEditor->SetModified(Value);
  } else {
    HexEditor().SetModified(Value);
  }
}

bool TFileTab::GetReadOnly() const {
  return IsTextDocument() ? FEditor->ReadOnly() : HexEditor().ReadOnlyView();
}

void TFileTab::SetReadOnly(bool Value) {
  if (IsTextDocument()) {
    FEditor->SetReadOnly(Value);
  } else {
    HexEditor().SetReadOnlyView(Value);
  }
}

void TFileTab::ApplyOptions(const TEditorOptions& Options) {
  if (IsTextDocument()) ::ApplyOptions(*FEditor, Options);
}

// ---- wildcards ------------------------------------------------------------------------------------

namespace {
char FoldCase(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// The length of the UTF-8 character that starts at S[I] (a stray byte counts as one), so that "?"
// stands for one character of a name, not one byte of it.
size_t CharLength(std::string_view S, size_t I) {
  size_t N = 1;
  while (I + N < S.size() && (static_cast<unsigned char>(S[I + N]) & 0xC0) == 0x80) ++N;
  return N;
}
}  // namespace

bool MatchesWildcard(std::string_view Name, std::string_view Mask) {
  // Greedy matching with one backtrack point: the last "*" seen and where in the name it resumes.
  size_t N = 0, M = 0;
  size_t StarM = std::string_view::npos, StarN = 0;
  while (N < Name.size()) {
    if (M < Mask.size() && Mask[M] == '*') {
      StarM = M++;
      StarN = N;
    } else if (M < Mask.size() && Mask[M] == '?') {
      N += CharLength(Name, N);
      ++M;
    } else if (M < Mask.size() && FoldCase(Mask[M]) == FoldCase(Name[N])) {
      ++N;
      ++M;
    } else if (StarM != std::string_view::npos) {
      M = StarM + 1;
      StarN += CharLength(Name, StarN);
      N = StarN;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == '*') ++M;
  return M == Mask.size();
}

std::vector<std::string> ListWildcardFiles(const std::string& Pattern) {
  const std::string DirPart = ExtractFilePath(Pattern);
  const std::string Mask = ExtractFileName(Pattern);
  const std::string Dir = DirPart.empty() ? std::string(".") : DirPart;
  if (!DirectoryExists(Dir)) throw EFOpenError("The folder \"" + DirPart + "\" does not exist.");
  DIR* D = ::opendir(Dir.c_str());
  if (D == nullptr) throw EFOpenError("Cannot list the folder \"" + Dir + "\"");
  std::vector<std::string> Names;
  while (const dirent* Entry = ::readdir(D)) {
    const std::string Name = Entry->d_name;
    if (!MatchesWildcard(Name, Mask)) continue;
    // Only what opens as a document: regular files, also through links; never folders, pipes or
    // devices.
    if (IsRegularFile(DirPart + Name)) Names.push_back(Name);
  }
  ::closedir(D);
  std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
    const int C = CompareText(A, B);
    return C != 0 ? C < 0 : A < B;  // a.c and A.c both exist: keep a fixed order
  });
  std::vector<std::string> Result;
  Result.reserve(Names.size());
  for (const std::string& Name : Names) Result.push_back(ExpandFileName(DirPart + Name));
  return Result;
}

// ---- the shell ------------------------------------------------------------------------------------

TQLEditorShell::TQLEditorShell(TQLEditorView& View) : TComponent(nullptr), FView(View) {
  FHighlighters = CreateMainWindowHighlighters(this);
  // After the highlighters: their menu items are named by their place among the components.
  FBookmarkImages = new TQLBookmarkImages(this);
  FHighlighterTags.assign(FHighlighters.size(), 0);
}

TQLEditorShell::~TQLEditorShell() {
  if (TAppHost* Host = PlatformServices().AppHost) Host->SetHintHandler(nullptr);
  // The window lets go of every page before the highlighters the editors use are freed.
  FActiveTab = nullptr;
  while (!FTabs.empty()) {
    std::unique_ptr<TFileTab> Tab = std::move(FTabs.back());
    FTabs.pop_back();
    FView.RemovePage(std::move(Tab));
  }
}

void TQLEditorShell::FormCreate(const std::vector<std::string>& Arguments) {
  BuildHighlighterMenu();
  // The working copies of hex views that a killed run left behind hold a user's file's bytes.
  THexEditor::RemoveLeftoverWorkingFiles(GetTempDirectory());
  const std::string& SettingsProblem = DefaultRegistryStore().LastLoadError();
  if (!SettingsProblem.empty()) Dialogs().MessageDlg(SettingsProblem, mtWarning, TMsgDlgButtons{mbOK});
  LoadSettings();
  try {
    for (const std::string& Argument : Arguments) {
      // An empty argument is skipped like an option: there is nothing to open.
      if (Argument.empty() || Argument[0] == '-') continue;
      if (Argument.find_first_of("*?") == std::string::npos) {
        OpenFile(Argument, false);
      } else {
        for (const std::string& FileName : ListWildcardFiles(Argument)) OpenFile(FileName, false);
      }
    }
  } catch (...) {
    FinishStartUp();
    throw;
  }
  FinishStartUp();
}

void TQLEditorShell::FinishStartUp() {
  EnsureDocument();
  if (TAppHost* Host = PlatformServices().AppHost)
    Host->SetHintHandler([this](const std::string& Hint) { ApplicationHint(Hint); });
}

void TQLEditorShell::ApplicationHint(const std::string& Hint) {
  // A hint "short|long" shows its long part; one without a bar is both.
  const size_t Bar = Hint.find('|');
  FView.SetStatusText(0, Bar == std::string::npos ? Hint : Hint.substr(Bar + 1));
}

void TQLEditorShell::BuildHighlighterMenu() {
  FOpenFilter =
      "All Files (*.*)|*.*|Text Files (*.txt, *.ini, *.me, *.asc, *.diz)|*.txt;*.ini;*.me;*.asc;*.diz";
  FHighlighterMenu.clear();
  FHighlighterMenu.push_back({"None", "mitHighLighterNone", nullptr});
  int N = 2;
  for (int K = 0; K < ComponentCount(); ++K) {
    auto* H = dynamic_cast<TSrcCustomHighlighter*>(Components(K));
    if (H == nullptr) continue;
    // The tag is the highlighter's place in the file dialogs' filter list, after the two fixed ones.
    ++N;
    const auto Found = std::find(FHighlighters.begin(), FHighlighters.end(), H);
    if (Found != FHighlighters.end())
      FHighlighterTags[static_cast<size_t>(Found - FHighlighters.begin())] = N;
    FHighlighterMenu.push_back({H->LanguageName(), "mitHighLighter" + std::to_string(K), H});
    const std::string Filter = H->DefaultFilter();
    if (!Filter.empty()) FOpenFilter += "|" + Filter;
    // One language's damaged settings cost that language its stored colours, not the others theirs
    // nor the window its documents.
    try {
      LoadHighlighterSettings(*H);
    } catch (const std::exception& E) {
      Dialogs().ShowException("The stored settings of the " + H->LanguageName() +
                              " highlighter could not all be read: " + E.what());
    }
  }
  FSaveFilter = FOpenFilter;
}

void TQLEditorShell::OpenFile(const std::string& FileName, bool ReadOnly) {
  if (!FileName.empty()) {
    if (TFileTab* Open = FindOpenFile(ExpandFileName(FileName))) {
      ActivateTab(*Open);
      ShowStatusMessage(ExtractFileName(Open->FFileName) + " is already open");
      return;
    }
    if (!FileExists(FileName)) {
      if (DirectoryExists(FileName)) throw Exception("Quillo can not open directories: (" + FileName + ")");
      throw Exception("The file \"" + FileName + "\" does not exist.");
    }
    // Reading a pipe or a device would block or never end, and saving would replace it.
    if (!IsRegularFile(FileName))
      throw Exception("Quillo opens only regular files; \"" + FileName +
                      "\" is a pipe, a device or a socket.");
  }

  auto Owned = std::make_unique<TFileTab>(this);
  TFileTab& Tab = *Owned;
  Tab.FEditor = new TSrcEdit(&Tab);
  bool Added = false;
  try {
    TSrcEdit& Editor = *Tab.FEditor;
    Editor.SetReadOnly(ReadOnly);
    Editor.OnDropFiles = TSrcDropFilesEvent::Of<&TQLEditorShell::EditorDropFiles>(this);
    Editor.OnStatusChange = TSrcStatusChangeEvent::Of<&TQLEditorShell::EditorStatusChange>(this);
    Editor.SetWantTabs(true);
    Editor.BookMarkOptions().SetBookmarkImages(FBookmarkImages);
    Editor.SetMaxUndo(40);
    Tab.ApplyOptions(EditorOptions());
    // The window's Column Select Mode owns Shift+Ctrl+B (a menu short cut is taken before the
    // editor sees the key), so the bracket jump also answers to Ctrl+] to stay at hand.
    TSrcEditKeyStrokes& Keys = Editor.Keystrokes();
    if (Keys.FindKeycode(VK_OEM_6, TShiftState{ssCtrl}) < 0) {
      TSrcEditKeyStroke* Key = Keys.Add();
      Key->SetCommand(ecMatchBracket);
      Key->SetShortCut(ShortCut(VK_OEM_6, TShiftState{ssCtrl}));
    }

    Tab.FBinaryForm = false;
    AddTab(std::move(Owned));
    Added = true;
    // A pristine untitled document makes way for the one opened; it has nothing to lose.
    if (FActiveTab != nullptr && FActiveTab != &Tab && FActiveTab->FUntitled && !FActiveTab->GetModified())
      CloseFile(*FActiveTab);
    ActivateTab(Tab);

    if (!FileName.empty()) {
      const std::string Ext = AnsiUpperCase(ExtractFileExt(FileName));
      TSrcCustomHighlighter* Highlighter = Ext.empty() ? nullptr : HighlighterForExtension(Ext);
      // A form file is read through the form-file routines when it is a form in binary form, or
      // one in text form that passes the text test; anything else in a .dfm file (an encrypted
      // form, say) opens as any other file would.
      const TFormFileKind FormKind = Ext == ".DFM" ? FormFileKindOf(FileName) : fkNotAForm;
      bool WasText = true;
      if (FormKind == fkBinary || FormKind == fkResource || (FormKind == fkText && IsTextFile(FileName))) {
        LoadFormFile(FileName, Editor.Lines(), WasText, &Tab.FFormFormat);
        FView.FocusView(Tab);
        Editor.SetHighlighter(Highlighter);
      } else if (IsTextFile(FileName)) {
        FView.FocusView(Tab);
        Editor.Lines().LoadFromFile(FileName);
        Tab.SetReadOnly(IsFileReadOnly(FileName));
        // Given after the lines are in, the highlighter scans every line's range once; given
        // before, the load would rescan line by line as each one is added, at twice the cost.
        if (!Ext.empty()) Editor.SetHighlighter(Highlighter);
      } else {
        LoadBinaryDocument(Tab, FileName);
      }
      Tab.SetCaption(ExtractFileName(FileName));
      Tab.FFileName = ExpandFileName(FileName);
      Tab.FBinaryForm = !WasText;
    } else {
      Tab.SetCaption(UntitledCaption);
      Tab.FFileName = UntitledCaption;
      Editor.SetHighlighter(nullptr);
      FView.FocusView(Tab);
    }
    Tab.FUntitled = FileName.empty();
    Tab.FFileAge = FileName.empty() ? TFileAge::None() : FileAge(FileName);
  } catch (...) {
    if (Added) DestroyTab(Tab);
    throw;
  }
}

void TQLEditorShell::LoadBinaryDocument(TFileTab& Tab, const std::string& FileName) {
  FView.DetachView(Tab);
  delete Tab.FEditor;
  Tab.FEditor = nullptr;
  Tab.FHexEditor = new THexEditor(&Tab);
  Tab.FHexEditor->SetReadOnlyView(true);
  Tab.FHexEditor->OnStateChanged = TNotifyEvent::Of<&TQLEditorShell::HexStateChanged>(this);
  FView.AttachView(Tab);
  // The file was there and regular a moment ago; an empty view must not pass for it.
  if (!Tab.FHexEditor->LoadFromFile(FileName))
    throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
  FView.FocusView(Tab);
}

void TQLEditorShell::CloseFile(TFileTab& Tab) {
  if (Tab.GetModified()) {
    const TModalResult Answer =
        Dialogs().MessageDlg(Format("Save %s before closing?", ExtractFileName(Tab.FFileName).c_str()),
                             mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel});
    if (Answer == mrYes) {
      if (!Save(Tab)) throw Exception("Unable to save file!");
    } else if (Answer != mrNo) {
      Abort();
    }
  }
  DestroyTab(Tab);
}

bool TQLEditorShell::Save(TFileTab& Tab) {
  if (!Tab.IsTextDocument()) throw Exception("Can not save binary files");
  if (Tab.FUntitled) return SaveAs(Tab);
  return WriteFile(Tab, true);
}

bool TQLEditorShell::WriteFile(TFileTab& Tab, bool AskIfChanged) {
  if (IsFileReadOnly(Tab.FFileName))
    throw Exception(Tab.FFileName + " is read-only.  Please save to another filename.");
  // Another program's changes would be lost without a word; a kept deleted file has no changes to
  // lose.
  if (AskIfChanged && !Tab.FKeepDeleted && FileExists(Tab.FFileName) &&
      FileAge(Tab.FFileName) != Tab.FFileAge) {
    if (Dialogs().MessageDlg(Tab.FFileName + " was changed by another program since it was loaded or saved." +
                                 "  Overwrite it?",
                             mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
      Abort();
  }
  // Both write through the safe writer, which keeps the old file whole when writing fails, and
  // keeps its permissions, owner and other names. A form converts before the file is touched, so
  // text that no longer converts leaves the file as it was.
  if (Tab.FBinaryForm) {
    SaveFormFile(Tab.TextEditor().Lines(), Tab.FFileName, Tab.FFormFormat);
  } else {
    Tab.TextEditor().Lines().SaveToFile(Tab.FFileName);
  }
  Tab.FKeepDeleted = false;
  Tab.SetCaption(ExtractFileName(Tab.FFileName));
  Tab.FFileAge = FileAge(Tab.FFileName);
  Tab.TextEditor().SetModified(false);
  return true;
}

bool TQLEditorShell::SaveAs(TFileTab& Tab) {
  QUILLO_ASSERT(Unit, Tab.IsTextDocument());
  TSrcEdit& Editor = Tab.TextEditor();
  const std::string Ext = ExtractFileExt(Tab.FFileName);
  if (!Ext.empty()) {
    if (TSrcCustomHighlighter* H = HighlighterForExtension(Ext)) {
      FSaveFilterIndex = HighlighterTag(H);
    } else if (Editor.Highlighter() != nullptr) {
      FSaveFilterIndex = HighlighterTag(Editor.Highlighter());
    }
  }
  TFileDialogOptions Request;
  Request.Filter = FSaveFilter;
  Request.FilterIndex = FSaveFilterIndex;
  Request.FileName = Tab.Caption();
  Request.OverwritePrompt = true;
  const std::optional<TFileDialogResult> Chosen = Dialogs().SaveFile(Request);
  if (!Chosen || Chosen->Files.empty()) return false;
  FSaveFilterIndex = Chosen->FilterIndex;

  const std::string OldName = Tab.FFileName;
  const bool OldUntitled = Tab.FUntitled;
  Tab.FFileName = ExpandFileName(Chosen->Files.front());
  Tab.FUntitled = false;
  bool Result;
  try {
    // The dialog asked before replacing the chosen file.
    Result = WriteFile(Tab, false);
  } catch (...) {
    // The tab still stands for the file it was loaded from, which it still matches.
    Tab.FFileName = OldName;
    Tab.FUntitled = OldUntitled;
    throw;
  }
  if (Editor.Highlighter() == nullptr) {
    const std::string NewExt = ExtractFileExt(Tab.FFileName);
    if (!NewExt.empty()) {
      if (TSrcCustomHighlighter* H = HighlighterForExtension(NewExt)) Editor.SetHighlighter(H);
    }
  }
  return Result;
}

void TQLEditorShell::Reload(TFileTab& Tab) {
  if (Tab.GetModified() && Dialogs().MessageDlg(Tab.FFileName + " has been modified.  Continue reload?",
                                                mtWarning, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
    return;
  bool WasText = true;
  if (Tab.IsTextDocument()) {
    // A document read from a binary form reads only a form again: a file that is no form any more
    // is refused and the document stays as it was.
    TSrcEditStringList& Lines = Tab.TextEditor().Lines();
    if (Tab.FBinaryForm || (AnsiUpperCase(ExtractFileExt(Tab.FFileName)) == ".DFM" &&
                            FormFileKindOf(Tab.FFileName) != fkNotAForm)) {
      TFormFileFormat Stored;
      LoadFormFile(Tab.FFileName, Lines, WasText, &Stored);
      Tab.FFormFormat = Stored;
    } else {
      Lines.LoadFromFile(Tab.FFileName);
    }
  } else if (!Tab.HexEditor().LoadFromFile(Tab.FFileName)) {
    throw EFOpenError(Format("Cannot open file %s", Tab.FFileName.c_str()));
  }
  Tab.FBinaryForm = !WasText;
  Tab.FFileAge = FileAge(Tab.FFileName);
  // The document is now the file: nothing of it is unsaved, and no undo leads back to the text it
  // replaced (loading the lines ended that history).
  Tab.SetModified(false);
}

void TQLEditorShell::CloseAll(bool EnsureDocumentAfter) {
  while (HasTabs()) CloseFile(*FTabs.front());
  if (EnsureDocumentAfter) EnsureDocument();
}

void TQLEditorShell::actSaveExecute() {
  QUILLO_ASSERT(Unit, ActiveEditor() != nullptr);
  Save(*FActiveTab);
}

void TQLEditorShell::actSaveAsExecute() {
  QUILLO_ASSERT(Unit, ActiveEditor() != nullptr);
  SaveAs(*FActiveTab);
}

void TQLEditorShell::actCloseExecute() {
  if (FActiveTab != nullptr) CloseFile(*FActiveTab);
  EnsureDocument();
}

void TQLEditorShell::actReloadExecute() {
  if (HasTabs() && FActiveTab != nullptr) Reload(*FActiveTab);
}

void TQLEditorShell::actReadOnlyExecute() {
  if (FActiveTab != nullptr) FActiveTab->SetReadOnly(!FActiveTab->GetReadOnly());
}

void TQLEditorShell::ApplicationFocused() {
  if (FWatchGuard) return;
  struct TGuard {
    bool& Flag;
    explicit TGuard(bool& F) : Flag(F) { Flag = true; }
    ~TGuard() { Flag = false; }
  };
  // From the last tab to the first. Reopening a file may also close a pristine untitled tab, so the
  // tabs to visit are taken down first and each is checked to be still there.
  std::vector<TFileTab*> ToVisit;
  for (const auto& Tab : FTabs) ToVisit.push_back(Tab.get());
  for (auto It = ToVisit.rbegin(); It != ToVisit.rend(); ++It) {
    if (IndexOfTab(*It) < 0) continue;
    TFileTab& Tab = **It;
    // An untitled document has no file; one of its caption's name in the current folder is not it.
    if (Tab.FUntitled || Tab.FKeepDeleted) continue;
    const std::string Name = Tab.FFileName;
    if (FileExists(Name)) {
      const TFileAge Now = FileAge(Name);
      if (Now == Tab.FFileAge) continue;
      TGuard Guard(FWatchGuard);
      if (Dialogs().MessageDlg(Name + " was changed by another program.  Reload the file?", mtWarning,
                               TMsgDlgButtons{mbYes, mbNo}) == mrYes) {
        CloseFile(Tab);
        OpenFile(Name, false);
      } else {
        Tab.FFileAge = Now;
      }
    } else {
      TGuard Guard(FWatchGuard);
      if (Dialogs().MessageDlg(Name + " was deleted by another program.  Keep the file loaded?", mtWarning,
                               TMsgDlgButtons{mbYes, mbNo}) == mrNo) {
        CloseFile(Tab);
        EnsureDocument();
      } else {
        Tab.FKeepDeleted = true;
        Tab.SetModified(true);
      }
    }
  }
}

// ---- settings -------------------------------------------------------------------------------------

namespace {
constexpr const char* ProductKey = "Software\\Tamberlyn\\Quillo\\1.0";
std::string SubKey(const char* Name) { return std::string(ProductKey) + "\\" + Name; }
}  // namespace

void TQLEditorShell::LoadSettings() {
  {
    TRegIniFile Key(SubKey("EditWindow"), false);
    if (Key.Opened()) LoadWindowPlacement(Key);
  }
  {
    TRegIniFile Key(SubKey("EditorOptions"), false);
    if (Key.Opened()) EditorOptions().ReadFromRegistry(Key);
  }
  TRegIniFile Key(SubKey("UIOptions"), false);
  if (Key.Opened()) {
    // A damaged value is one setting lost, not the start-up.
    auto ReadBool = [&](const char* Name) {
      try {
        return Key.ReadBool("", Name, true);
      } catch (const ERegistryException&) {
        return true;
      }
    };
    SetToolbarVisible(ReadBool("ToolbarVisible"));
    SetStatusBarVisible(ReadBool("StatusBarVisible"));
  }
}

void TQLEditorShell::SaveSettings() {
  {
    TRegIniFile Key(SubKey("EditWindow"), true);
    if (Key.Opened()) SaveWindowPlacement(Key);
  }
  {
    TRegIniFile Key(SubKey("EditorOptions"), true);
    if (Key.Opened()) {
      EditorOptions().WriteToRegistry(Key);
      if (TSrcEdit* Editor = ActiveEditor(); Editor != nullptr && Editor->Highlighter() != nullptr) {
        TSrcCustomHighlighter& H = *Editor->Highlighter();
        H.SaveAttributesToRegistry(HKEY_CURRENT_USER,
                                   std::string(HighlightersRegistryKey) + "\\" + H.LanguageName());
      }
    }
  }
  {
    TRegIniFile Key(SubKey("UIOptions"), true);
    if (Key.Opened()) {
      Key.WriteBool("", "ToolbarVisible", FToolbarVisible);
      Key.WriteBool("", "StatusBarVisible", FStatusBarVisible);
    }
  }
  // The keys write quietly as they close; a failure to write the file is the user's to know.
  DefaultRegistryStore().Flush();
}

void TQLEditorShell::LoadWindowPlacement(TRegIniFile& Key) {
  const TWindowPlacement Current = FView.GetWindowPlacement();
  auto ReadInt = [&](const char* Name, int Default) {
    try {
      return Key.ReadInteger("", Name, Default);
    } catch (const ERegistryException&) {
      return Default;
    }
  };
  TWindowPlacement P;
  P.State = ReadInt("WindowState", 0) == 2 ? 2 : 0;
  const TRect& C = Current.Restored;
  P.Restored.Left = ReadInt("Left", C.Left);
  P.Restored.Top = ReadInt("Top", C.Top);
  P.Restored.Right = ReadInt("Right", C.Right);
  P.Restored.Bottom = ReadInt("Bottom", C.Bottom);
  // Whatever the settings hold, the window comes back on a screen and no larger than it: a stored
  // rectangle off every screen, or one of a million pixels, would otherwise repeat at every start.
  // Also the rectangle of a maximised window, which it returns to and whose size it is made at.
  std::vector<TRect> Areas;
  if (TSystemInfo* Info = PlatformServices().SystemInfo) {
    Areas = Info->WorkAreas();
    if (std::none_of(Areas.begin(), Areas.end(), [](const TRect& A) { return !A.IsEmpty(); })) {
      const TSize Screen = Info->ScreenSize();
      Areas = {TRect{0, 0, Screen.CX, Screen.CY}};
    }
  }
  P.Restored = FitWindowToScreens(P.Restored, C, Areas, Current.Frame);
  FView.SetWindowPlacement(P);
}

void TQLEditorShell::SaveWindowPlacement(TRegIniFile& Key) {
  const TWindowPlacement P = FView.GetWindowPlacement();
  Key.WriteInteger("", "WindowState", P.State);
  Key.WriteInteger("", "Left", P.Restored.Left);
  Key.WriteInteger("", "Top", P.Restored.Top);
  Key.WriteInteger("", "Right", P.Restored.Right);
  Key.WriteInteger("", "Bottom", P.Restored.Bottom);
}

void TQLEditorShell::ApplyOptionsToAll(const TEditorOptions& Options) {
  for (const auto& Tab : FTabs) Tab->ApplyOptions(Options);
}

void TQLEditorShell::SetToolbarVisible(bool Value) {
  FToolbarVisible = Value;
  FView.ShowToolbar(Value);
}

void TQLEditorShell::SetStatusBarVisible(bool Value) {
  FStatusBarVisible = Value;
  FView.ShowStatusBar(Value);
}

void TQLEditorShell::actNewExecute() { OpenFile("", false); }

void TQLEditorShell::actOpenExecute() {
  TFileDialogOptions Request;
  Request.Filter = FOpenFilter;
  Request.FilterIndex = FOpenFilterIndex;
  Request.MultiSelect = true;
  Request.MustExist = true;
  Request.ShowReadOnlyBox = true;
  Request.ReadOnlyChecked = FOpenReadOnly;
  const std::optional<TFileDialogResult> Chosen = Dialogs().OpenFiles(Request);
  if (!Chosen) return;
  // The dialog comes back as the user left it.
  FOpenFilterIndex = Chosen->FilterIndex;
  FOpenReadOnly = Chosen->ReadOnlyChecked;
  for (const std::string& FileName : Chosen->Files) {
    OpenFile(FileName, false);
    ActiveTab()->SetReadOnly(Chosen->ReadOnlyChecked);
  }
}

void TQLEditorShell::EditorDropFiles(TObject*, int, int, TStrings* Files) {
  if (Files == nullptr) return;
  std::vector<std::string> Names;
  for (int I = 0; I < Files->Count(); ++I) Names.push_back(Files->Get(I));
  for (const std::string& Name : Names) {
    try {
      OpenFile(Name, false);
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      Dialogs().MessageDlg(E.what(), mtError, TMsgDlgButtons{mbOK});
    }
  }
}

void TQLEditorShell::EnsureDocument() {
  if (!HasTabs()) actNewExecute();
}

void TQLEditorShell::ShowStatusMessage(const std::string& Text) { FView.SetStatusText(0, Text); }

void TQLEditorShell::UpdateCaretPanels() {
  if (FActiveTab == nullptr) return;
  if (FActiveTab->IsTextDocument()) {
    const TSrcEdit& Editor = FActiveTab->TextEditor();
    FView.SetStatusText(1, "Line " + std::to_string(Editor.CaretY()));
    FView.SetStatusText(2, "Col  " + std::to_string(Editor.CaretX()));
  } else {
    FView.SetStatusText(1, "Byte " + std::to_string(FActiveTab->HexEditor().CaretOffset()));
    FView.SetStatusText(2, "");
  }
}

void TQLEditorShell::EditorStatusChange(TObject* Sender, TSrcStatusChanges) {
  if (FActiveTab != nullptr && Sender == static_cast<TObject*>(FActiveTab->FEditor)) UpdateCaretPanels();
}

void TQLEditorShell::HexStateChanged(TObject* Sender) {
  if (FActiveTab != nullptr && Sender == static_cast<TObject*>(FActiveTab->FHexEditor)) UpdateCaretPanels();
}

namespace {
// The active editor of a command that is enabled only with one.
TSrcEdit& Required(TSrcEdit* Editor) {
  QUILLO_ASSERT(Unit, Editor != nullptr);
  return *Editor;
}

// The line a Goto Line entry names, or none when it is no integer. A number beyond the int range is
// held at its edge rather than overflowing: the editor then limits it to the document.
std::optional<int> ParseLineNumber(const std::string& Text) {
  const std::string S = Trim(Text);
  size_t I = 0;
  const bool Negative = I < S.size() && S[I] == '-';
  if (I < S.size() && (S[I] == '-' || S[I] == '+')) ++I;
  if (I == S.size()) return std::nullopt;
  constexpr long long Limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  long long Value = 0;
  for (; I < S.size(); ++I) {
    if (S[I] < '0' || S[I] > '9') return std::nullopt;
    Value = std::min(Value * 10 + (S[I] - '0'), Limit);
  }
  if (Negative)
    return static_cast<int>(std::max(-Value, static_cast<long long>(std::numeric_limits<int>::min())));
  return static_cast<int>(std::min(Value, static_cast<long long>(std::numeric_limits<int>::max())));
}
}  // namespace

void TQLEditorShell::actGotoLineExecute() {
  TSrcEdit* Editor = &Required(ActiveEditor());
  AnsiString Text = std::to_string(Editor->CaretY());
  if (!Dialogs().InputQuery("Goto Line", "Line number", Text)) return;
  // Anything but an integer is ignored without a word.
  if (const std::optional<int> Line = ParseLineNumber(Text)) Editor->SetCaretXY(Point(0, *Line));
}

void TQLEditorShell::actColumnSelectModeExecute() {
  TSrcEdit* Editor = ActiveEditor();
  QUILLO_ASSERT(Unit, Editor != nullptr);
  Editor->SetSelectionMode(Editor->SelectionMode() == smColumn ? smNormal : smColumn);
}

void TQLEditorShell::TypeText(const std::string& Text) {
  TSrcEdit* Editor = ActiveEditor();
  QUILLO_ASSERT(Unit, Editor != nullptr);
  for (const char C : Text) Editor->ProcessCommand(ecChar, C);
}

void TQLEditorShell::actInsertGuidExecute() {
  TSystemInfo* Info = PlatformServices().SystemInfo;
  QUILLO_ASSERT(Unit, Info != nullptr);
  TypeText(Info->NewGuidText());
}

void TQLEditorShell::InsertDate(TSystemInfo::TDateFormat DateFormat,
                                std::optional<TSystemInfo::TDateFormat> TimeFormat) {
  TSystemInfo* Info = PlatformServices().SystemInfo;
  QUILLO_ASSERT(Unit, Info != nullptr);
  std::string Text = Info->FormatNow(DateFormat);
  if (TimeFormat) Text += " " + Info->FormatNow(*TimeFormat);
  TypeText(Text);
}

void TQLEditorShell::actInsertShortDateExecute() { InsertDate(TSystemInfo::dfShortDate, std::nullopt); }
void TQLEditorShell::actInsertLongDateExecute() { InsertDate(TSystemInfo::dfLongDate, std::nullopt); }
void TQLEditorShell::actInsertShortDateTimeExecute() {
  InsertDate(TSystemInfo::dfShortDate, TSystemInfo::dfShortTime);
}
void TQLEditorShell::actInsertLongDateTimeExecute() {
  InsertDate(TSystemInfo::dfLongDate, TSystemInfo::dfLongTime);
}

void TQLEditorShell::actUndoExecute() { Required(ActiveEditor()).Undo(); }
void TQLEditorShell::actRedoExecute() { Required(ActiveEditor()).Redo(); }
void TQLEditorShell::actCutExecute() { Required(ActiveEditor()).CutToClipboard(); }
void TQLEditorShell::actCopyExecute() { Required(ActiveEditor()).CopyToClipboard(); }
void TQLEditorShell::actPasteExecute() { Required(ActiveEditor()).PasteFromClipboard(); }
void TQLEditorShell::actSelectAllExecute() { Required(ActiveEditor()).SelectAll(); }

TQLActionStates TQLEditorShell::ActionsUpdate(bool SearchDone) {
  TQLActionStates S;
  const bool H = HasTabs();
  TFileTab* Tab = FActiveTab;
  TSrcEdit* E = ActiveEditor();
  const bool T = H && E != nullptr;
  const bool Writable = T && !Tab->GetReadOnly();
  auto Enable = [&S](std::initializer_list<TQLAction> Actions, bool Value) {
    for (const TQLAction A : Actions) S[A].Enabled = Value;
  };
  Enable({actNew, actOpen, actExit, actPrinterSetup, actAbout, actViewToolbar, actViewStatusBar}, true);
  // A lone pristine untitled document is what an empty window shows: there is nothing to close.
  Enable({actClose, actCloseAll}, H && !(TabCount() == 1 && Tab != nullptr && Tab->FUntitled));
  Enable({actEncrypt, actDecrypt, actReadOnly}, H);
  S[actReadOnly].Checked = H && Tab != nullptr && Tab->GetReadOnly();
  Enable({actReload}, H && Tab != nullptr && !Tab->FUntitled);
  Enable({actFind, actSaveAs, actPrint, actPrintPreview, actSelectAll, actGotoLine, actOptions, actInsertGuid,
          actColumnSelectMode},
         T);
  S.HighlightMenu = T;
  S[actColumnSelectMode].Checked = T && E->SelectionMode() == smColumn;
  Enable({actFindNext, actFindPrevious}, T && SearchDone);
  Enable({actReplace, actInsertShortDate, actInsertLongDate, actInsertShortDateTime, actInsertLongDateTime},
         Writable);
  Enable({actCut, actCopy}, T && E->HasSelection());
  Enable({actPaste}, T && E->CanPaste());
  Enable({actUndo}, T && E->CanUndo());
  Enable({actRedo}, T && E->CanRedo());
  Enable({actSave}, T && E->Modified());
  Enable({actExportHtml, actExportRtf}, T && E->Highlighter() != nullptr);
  // Open in Browser is offered for what the window shows as HTML, whatever the file is called.
  Enable({actOpenInBrowser}, T && E->Highlighter() != nullptr && E->Highlighter()->Name() == "hlHtml");
  Enable({actSaveAll, actPageSetup}, false);
  S[actViewToolbar].Checked = FToolbarVisible;
  S[actViewStatusBar].Checked = FStatusBarVisible;
  S.BookmarkMenus = T;
  UpdateCaretPanels();
  return S;
}

void TQLEditorShell::mitToggleBookmarkClick(int Tag) {
  TSrcEdit* Editor = ActiveEditor();
  if (Editor == nullptr) return;
  if (Editor->IsBookmarkSet(Tag)) {
    Editor->ClearBookmark(Tag);
  } else {
    Editor->SetBookmark(Tag, Editor->CaretX(), Editor->CaretY());
  }
}

void TQLEditorShell::mitGotoBookmarkClick(int Tag) {
  TSrcEdit* Editor = ActiveEditor();
  if (Editor != nullptr && Editor->IsBookmarkSet(Tag)) Editor->GotoBookmark(Tag);
}

int TQLEditorShell::mitViewHighlightClick() const {
  const TSrcEdit* Editor = ActiveEditor();
  if (Editor == nullptr) return -1;
  for (size_t I = 0; I < FHighlighterMenu.size(); ++I) {
    if (FHighlighterMenu[I].Highlighter == Editor->Highlighter()) return static_cast<int>(I);
  }
  return -1;
}

void TQLEditorShell::mitHighlightersClick(int Index) {
  QUILLO_ASSERT(Unit, Index >= 0 && Index < static_cast<int>(FHighlighterMenu.size()));
  TSrcEdit* Editor = ActiveEditor();
  QUILLO_ASSERT(Unit, Editor != nullptr);
  Editor->SetHighlighter(FHighlighterMenu[static_cast<size_t>(Index)].Highlighter);
}

TSrcEdit* TQLEditorShell::ActiveEditor() const {
  if (FActiveTab == nullptr || !FActiveTab->IsTextDocument()) return nullptr;
  return &FActiveTab->TextEditor();
}

TFileTab& TQLEditorShell::Tabs(int Index) const {
  QUILLO_ASSERT(Unit, Index >= 0 && Index < TabCount());
  return *FTabs[static_cast<size_t>(Index)];
}

int TQLEditorShell::IndexOfTab(const TFileTab* Tab) const {
  for (size_t I = 0; I < FTabs.size(); ++I) {
    if (FTabs[I].get() == Tab) return static_cast<int>(I);
  }
  return -1;
}

void TQLEditorShell::PageSelected(TFileTab* Tab) {
  if (Tab != nullptr && IndexOfTab(Tab) >= 0) FActiveTab = Tab;
  UpdateCaretPanels();
}

TSrcCustomHighlighter* TQLEditorShell::HighlighterForExtension(std::string_view Ext) const {
  return ::HighlighterForExtension(Ext, FHighlighters);
}

int TQLEditorShell::HighlighterTag(const TSrcCustomHighlighter* Highlighter) const {
  const auto Found = std::find(FHighlighters.begin(), FHighlighters.end(), Highlighter);
  return Found == FHighlighters.end() ? 0
                                      : FHighlighterTags[static_cast<size_t>(Found - FHighlighters.begin())];
}

TFileTab& TQLEditorShell::AddTab(std::unique_ptr<TFileTab> Tab) {
  TFileTab& Added = *Tab;
  FTabs.push_back(std::move(Tab));
  FView.AddPage(Added);
  if (FTabs.size() == 1) FActiveTab = &Added;
  return Added;
}

void TQLEditorShell::ActivateTab(TFileTab& Tab) {
  FActiveTab = &Tab;
  FView.ActivatePage(Tab);
  UpdateCaretPanels();
}

void TQLEditorShell::DestroyTab(TFileTab& Tab) {
  const int Index = IndexOfTab(&Tab);
  QUILLO_ASSERT(Unit, Index >= 0);
  const bool WasActive = FActiveTab == &Tab;
  if (WasActive) FActiveTab = nullptr;
  std::unique_ptr<TFileTab> Owned = std::move(FTabs[static_cast<size_t>(Index)]);
  FTabs.erase(FTabs.begin() + Index);
  FView.RemovePage(std::move(Owned));
  // As the page control does it: the page that moved into the closed one's place, else the last.
  if (WasActive && !FTabs.empty())
    ActivateTab(*FTabs[std::min(static_cast<size_t>(Index), FTabs.size() - 1)]);
}

TFileTab* TQLEditorShell::FindOpenFile(const std::string& FullName) const {
  // The same file under another name (a link, a hard link) is the same document: two tabs on it
  // would overwrite each other's changes.
  struct stat Wanted;
  const bool WantedKnown = ::stat(FullName.c_str(), &Wanted) == 0;
  for (const auto& Tab : FTabs) {
    if (Tab->FUntitled) continue;  // its name is a caption, not a path
    if (Tab->FFileName == FullName) return Tab.get();
    struct stat Have;
    if (WantedKnown && ::stat(Tab->FFileName.c_str(), &Have) == 0 && Have.st_dev == Wanted.st_dev &&
        Have.st_ino == Wanted.st_ino)
      return Tab.get();
  }
  return nullptr;
}
