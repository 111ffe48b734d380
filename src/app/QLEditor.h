#pragma once
// The main window's logic without its widgets: the editor settings every new editor receives, the
// document tabs, and the shell that owns tabs and highlighters and opens documents from the command
// line, the New and Open commands and dropped files. The window (src/app/widgets) shows what the
// shell decides through TQLEditorView; tests put a recording view in its place.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/QLActions.h"
#include "app/QLBookmarkImages.h"
#include "editor/SrcEdit.h"
#include "editor/SrcEditTypes.h"
#include "hexview/hexeditor.h"
#include "highlighters/SrcEditHighlighter.h"
#include "highlighters/SrcFormFile.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Files.h"
#include "runtime/Font.h"
#include "runtime/Strings.h"

class TRegIniFile;

// ---- the editor settings --------------------------------------------------------------------------

// The settings every new editor receives. One record, EditorOptions(), lives from before the main
// window until the program ends; reading and writing the user's registry join it with the settings
// store.
class TEditorOptions {
 public:
  TEditorOptions();
  TEditorOptions(const TEditorOptions&) = delete;
  TEditorOptions& operator=(const TEditorOptions&) = delete;
  // Every field, the font by value.
  void Assign(const TEditorOptions& Source);
  // The "EditorOptions" values of an open key. Each value is read on its own: one that is missing,
  // of the wrong type, unreadable or out of range keeps the field's current value and the others are
  // still read, so one damaged setting never costs the user the rest of them.
  void ReadFromRegistry(TRegIniFile& Key);
  void WriteToRegistry(TRegIniFile& Key) const;

  TSrcEditorOptions Options;
  TFont Font;
  int TabWidth = 4;
  bool GutterVisible = false;
  bool AutoSizeGutter = true;
  int ExtraLineSpacing = 0;
  int MaxUndo = 40;
  int RightEdge = 80;
  TColor RightEdgeColor = clSilver;
  bool ShowBookmarkImages = true;
  TColor GutterColor = clBtnFace;
  bool ShowLineNumbers = false;
  bool LineNumbersFromZero = false;
  bool ShowLeadingZeros = false;
  int LineNumberDigits = 0;
  bool KeepCaretX = false;
  bool GroupUndo = false;
  bool SmartHome = false;
};

// Bits 1, 2, 3, 11, 12, 13, 14, 16, 19 and 21.
inline constexpr TSrcEditorOptions QLEDITOR_DEFAULT_OPTIONS = TSrcEditorOptions::FromBits(0x29780E);

TEditorOptions& EditorOptions();

// Copies the record onto an editor. The order is the one the settings have always been applied in;
// the gutter's visibility is set on both sides of the font because a font change re-measures it.
void ApplyOptions(TCustomSrcEdit& Editor, const TEditorOptions& Options);

// ---- document tabs --------------------------------------------------------------------------------

class TQLEditorShell;

// One document: its view (the editor of a text document, the hex view of any other file) and what
// the shell knows of its file.
class TFileTab : public TComponent {
 public:
  explicit TFileTab(TQLEditorShell* AOwnerForm);
  ~TFileTab() override;
  const char* ClassName() const override { return "TFileTab"; }

  // The file's modification time and size when it was loaded, saved or last acknowledged;
  // TFileAge::None() when there is no such file.
  TFileAge FFileAge;
  // The full path name; for an untitled document its caption, "Untitled.txt".
  std::string FFileName;
  // Read from a form file stored in binary form; saving converts the text back to that form.
  bool FBinaryForm = false;
  // How that form file was stored (its resource header), so that it is written back the same way.
  TFormFileFormat FFormFormat;
  // No file yet (made by New).
  bool FUntitled = false;
  // The file vanished and the user chose to keep the document.
  bool FKeepDeleted = false;

  // The file name without its directory, or "Untitled.txt".
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);

  bool IsTextDocument() const { return FEditor != nullptr; }
  // The editor of a text document, the hex view of a binary one; an internal error for the other.
  TSrcEdit& TextEditor() const;
  THexEditor& HexEditor() const;
  // What the window hosts on the tab's page.
  TControlCore& View() const;
  bool GetModified() const;
  void SetModified(bool Value);
  bool GetReadOnly() const;
  void SetReadOnly(bool Value);
  void ApplyOptions(const TEditorOptions& Options);
  TQLEditorShell& OwnerForm() const { return *FOwnerForm; }

 private:
  friend class TQLEditorShell;
  TQLEditorShell* FOwnerForm;
  std::string FCaption;
  TSrcEdit* FEditor = nullptr;  // the view, owned as a component of the tab: one of the two
  THexEditor* FHexEditor = nullptr;
};

// ---- what the shell asks of the window ----------------------------------------------------------

struct TWindowPlacement {
  int State = 0;  // 0 normal, 1 minimised, 2 maximised
  TRect Restored;
  // The widths of the frame around Restored (the title bar's height in Top), as far as the window
  // knows them; only reported, never set.
  TRect Frame;
};

class TQLEditorView {
 public:
  virtual ~TQLEditorView() = default;
  // A page for Tab after the last one, showing Tab's view over the whole page. The first page of an
  // empty window becomes the active page at once.
  virtual void AddPage(TFileTab& Tab) = 0;
  // The page of Tab goes, and Tab with it. The window may destroy the tab a little later (never
  // after itself), once control has left every handler of the tab's view, so that a document
  // closed from its own editor's event is not destroyed under that event.
  virtual void RemovePage(std::unique_ptr<TFileTab> Tab) = 0;
  // The page lets go of the tab's view, which is about to be replaced; AttachView then shows the new
  // one.
  virtual void DetachView(TFileTab& Tab) = 0;
  virtual void AttachView(TFileTab& Tab) = 0;
  virtual void ActivatePage(TFileTab& Tab) = 0;
  virtual void SetPageCaption(TFileTab& Tab, const std::string& Caption) = 0;
  virtual void SetStatusText(int Panel, const std::string& Text) = 0;
  // The tab's view becomes the window's active control.
  virtual void FocusView(TFileTab& Tab) = 0;
  // The window's state and restored (normal-state) rectangle in screen coordinates. A view without a
  // window keeps none.
  virtual TWindowPlacement GetWindowPlacement() const { return {}; }
  virtual void SetWindowPlacement(const TWindowPlacement&) {}
  virtual void ShowToolbar(bool) {}
  virtual void ShowStatusBar(bool) {}
};

// ---- the shell ------------------------------------------------------------------------------------

// A "Highlight Mode" menu entry: None (no highlighter) or one of the window's highlighters.
struct THighlighterMenuItem {
  std::string Caption;
  std::string Name;
  TSrcCustomHighlighter* Highlighter = nullptr;  // the item's tag
};

// Every regular file of the pattern's folder whose name matches its mask ("*" and "?", letter case
// ignored; hidden files too, folders never), as full paths in ascending name order ignoring case.
// The folder is the pattern's directory part, taken relative to the current directory, which does
// not change. A folder that does not exist raises EFOpenError.
std::vector<std::string> ListWildcardFiles(const std::string& Pattern);
// Whether Name matches Mask, "*" and "?" as wildcards, letter case ignored.
bool MatchesWildcard(std::string_view Name, std::string_view Mask);

inline constexpr const char* UntitledCaption = "Untitled.txt";

class TQLEditorShell : public TComponent {
 public:
  // The view must outlive the shell.
  explicit TQLEditorShell(TQLEditorView& View);
  ~TQLEditorShell() override;
  const char* ClassName() const override { return "TQLEditorShell"; }

  // Start-up: the highlighter menu and filters, then every argument of the command line (the
  // program's name not among them), and one document at least. A failure ends the arguments and
  // is raised again once the window has its document.
  void FormCreate(const std::vector<std::string>& Arguments);
  void BuildHighlighterMenu();

  // Opens FileName on a new tab and makes it the active tab; an empty name makes a new untitled
  // document. Raises an exception with the message on failure.
  void OpenFile(const std::string& FileName, bool ReadOnly);
  // Asks to save a modified document, then destroys the tab. A Cancel is a silent EAbort; a failed
  // save raises. In both cases the tab stays.
  void CloseFile(TFileTab& Tab);
  // Writes a text document to its file; false when the Save As dialog of an untitled one was
  // cancelled. Failures raise and leave the old file as it was.
  bool Save(TFileTab& Tab);
  // False when the dialog was cancelled. A save that fails leaves the tab's name and untitled state
  // as they were.
  bool SaveAs(TFileTab& Tab);
  // Reads the document again from its file; a failed read leaves the document as it was.
  void Reload(TFileTab& Tab);
  // Closes every tab, first tab first; a Cancel or a failure ends it with the rest still open.
  void CloseAll(bool EnsureDocumentAfter);
  void actSaveExecute();
  void actSaveAsExecute();
  void actCloseExecute();
  void actCloseAllExecute() { CloseAll(true); }
  void actReloadExecute();
  void actReadOnlyExecute();
  // Encrypt and Decrypt the active tab's file in place on disk with a pass phrase asked for (twice
  // to encrypt), then show the file again on a new last tab (QLEncrypt.cpp). A modified or untitled
  // document is saved first; the file is written whole through the safe writer, so a failure
  // leaves it and its tab as they were.
  void actEncryptExecute();
  void actDecryptExecute();
  // The window is asked to close: returns normally when every document is closed.
  void FormCloseQuery() { CloseAll(false); }
  void FormDestroy() { SaveSettings(); }
  // The application became active: reports files changed or deleted by another program.
  void ApplicationFocused();
  bool WatchGuard() const { return FWatchGuard; }

  // The user's settings: the window placement, the editor settings and the bars.
  void LoadSettings();
  void SaveSettings();
  void LoadWindowPlacement(TRegIniFile& Key);
  void SaveWindowPlacement(TRegIniFile& Key);
  void ApplyOptionsToAll(const TEditorOptions& Options);
  bool ToolbarVisible() const { return FToolbarVisible; }
  bool StatusBarVisible() const { return FStatusBarVisible; }
  void SetToolbarVisible(bool Value);
  void SetStatusBarVisible(bool Value);
  void actNewExecute();
  void actOpenExecute();
  void EditorDropFiles(TObject* Sender, int X, int Y, TStrings* Files);
  void EnsureDocument();
  void ShowStatusMessage(const std::string& Text);
  // The hint of the menu item or tool button under the mouse goes to status panel 0.
  void ApplicationHint(const std::string& Hint);
  // Status panels 1 and 2: the active text document's caret line and column, or the active hex
  // view's byte offset. Without tabs they keep their last texts.
  void UpdateCaretPanels();
  // The Edit commands on the active text document. Each needs one: reaching them without it is an
  // internal error (their actions are disabled then).
  void actGotoLineExecute();
  void actColumnSelectModeExecute();
  void actInsertGuidExecute();
  void actInsertShortDateExecute();
  void actInsertLongDateExecute();
  void actInsertShortDateTimeExecute();
  void actInsertLongDateTimeExecute();
  // The clipboard, undo and Select All commands on the active text document.
  void actUndoExecute();
  void actRedoExecute();
  void actCutExecute();
  void actCopyExecute();
  void actPasteExecute();
  void actSelectAllExecute();
  // Show the bar when hidden, hide it when shown.
  void actViewToolbarExecute() { SetToolbarVisible(!FToolbarVisible); }
  void actViewStatusBarExecute() { SetStatusBarVisible(!FStatusBarVisible); }
  // Every command's enabled and checked state for the document state now, and the caret panels.
  // SearchDone: a search ran that Find Next and Find Previous can repeat.
  TQLActionStates ActionsUpdate(bool SearchDone);
  // The pop-up menu's bookmark items (tag 0 to 9): toggling sets bookmark Tag at the caret or
  // clears it when set; going to one that is not set does nothing. Both want an active editor.
  void mitToggleBookmarkClick(int Tag);
  void mitGotoBookmarkClick(int Tag);
  TQLBookmarkImages& imgBookmarks() const { return *FBookmarkImages; }
  // "Highlight Mode": which entry is checked (the active editor's highlighter, -1 with no active
  // editor) and choosing one.
  int mitViewHighlightClick() const;
  void mitHighlightersClick(int Index);

  bool HasTabs() const { return !FTabs.empty(); }
  TFileTab* ActiveTab() const { return FActiveTab; }
  // None without tabs or for a binary document.
  TSrcEdit* ActiveEditor() const;
  int TabCount() const { return static_cast<int>(FTabs.size()); }
  TFileTab& Tabs(int Index) const;
  int IndexOfTab(const TFileTab* Tab) const;
  // The user chose another page.
  void PageSelected(TFileTab* Tab);

  const std::vector<TSrcCustomHighlighter*>& Highlighters() const { return FHighlighters; }
  TSrcCustomHighlighter* HighlighterForExtension(std::string_view Ext) const;
  // The highlighter's place in the file dialogs' filter list (1-based; 0 for none).
  int HighlighterTag(const TSrcCustomHighlighter* Highlighter) const;
  const std::vector<THighlighterMenuItem>& HighlighterMenu() const { return FHighlighterMenu; }
  const AnsiString& OpenFilter() const { return FOpenFilter; }
  const AnsiString& SaveFilter() const { return FSaveFilter; }

 private:
  friend class TFileTab;
  // The dialogs the commands show; none installed is an internal error.
  static TDialogs& Dialogs();
  // The end of start-up, also after a failure: one document at least, and the hints shown.
  void FinishStartUp();
  // Adds Tab as the last page; the first page of an empty window becomes the active one.
  TFileTab& AddTab(std::unique_ptr<TFileTab> Tab);
  void ActivateTab(TFileTab& Tab);
  // Takes the tab away; the page to its right (or else the last one) becomes active if it was.
  void DestroyTab(TFileTab& Tab);
  // The open tab holding the file FullName, if any.
  TFileTab* FindOpenFile(const std::string& FullName) const;
  void EditorStatusChange(TObject* Sender, TSrcStatusChanges Changes);
  void HexStateChanged(TObject* Sender);
  // Text goes in character by character as typed, so the editor's typing rules apply to it.
  void TypeText(const std::string& Text);
  void InsertDate(TSystemInfo::TDateFormat DateFormat, std::optional<TSystemInfo::TDateFormat> TimeFormat);
  void LoadBinaryDocument(TFileTab& Tab, const std::string& FileName);
  // Save's writing, once the name is settled. AskIfChanged: the file is the one the tab was loaded
  // from, so a change on disk since then is asked about before it is overwritten.
  bool WriteFile(TFileTab& Tab, bool AskIfChanged);

  TQLEditorView& FView;
  TQLBookmarkImages* FBookmarkImages = nullptr;  // owned as a component
  std::vector<std::unique_ptr<TFileTab>> FTabs;
  TFileTab* FActiveTab = nullptr;
  std::vector<TSrcCustomHighlighter*> FHighlighters;
  std::vector<int> FHighlighterTags;
  std::vector<THighlighterMenuItem> FHighlighterMenu;
  AnsiString FOpenFilter;
  AnsiString FSaveFilter;
  int FOpenFilterIndex = 1;
  bool FOpenReadOnly = false;
  int FSaveFilterIndex = 1;
  // Set while a change-watching prompt is open, so that the activation its closing brings does not
  // start a second pass.
  bool FWatchGuard = false;
  bool FToolbarVisible = true;
  bool FStatusBarVisible = true;
};
