#pragma once
// The main window's commands: what each one is called, where it is filed, its short cut and hint,
// and the states the window gives them after every user action. The window builds its menus and
// tool bar from this table; the shell decides the states (TQLEditorShell::ActionsUpdate).

#include <array>
#include <cstddef>

enum TQLAction {
  actNew,
  actOpen,
  actReload,
  actClose,
  actCloseAll,
  actEncrypt,
  actDecrypt,
  actSave,
  actSaveAs,
  actSaveAll,
  actExportHtml,
  actExportRtf,
  actOpenInBrowser,
  actReadOnly,
  actPrinterSetup,
  actPageSetup,
  actPrintPreview,
  actPrint,
  actExit,
  actUndo,
  actRedo,
  actCut,
  actCopy,
  actPaste,
  actSelectAll,
  actGotoLine,
  actFind,
  actFindNext,
  actFindPrevious,
  actReplace,
  actColumnSelectMode,
  actInsertGuid,
  actInsertShortDate,
  actInsertLongDate,
  actInsertShortDateTime,
  actInsertLongDateTime,
  actOptions,
  actViewToolbar,
  actViewStatusBar,
  actAbout,
};
inline constexpr size_t QLActionCount = static_cast<size_t>(actAbout) + 1;

struct TQLActionInfo {
  TQLAction Action;
  const char* Name;      // the action's name, "actNew"
  const char* Category;  // "File", "Edit", "View" or "Help"
  const char* Caption;
  const char* ShortCut;  // "Shift+Ctrl+Alt+Key" order; empty for none
  const char* Hint;      // empty for none
  // The command works in this build. The others (printing, export, options) keep their
  // row so that their menu places are settled, and are left out of the menus until they do.
  bool Available;
  bool Checkable;
};

// In the order of TQLAction.
const std::array<TQLActionInfo, QLActionCount>& QLActions();
const TQLActionInfo& QLActionInfo(TQLAction Action);

struct TQLActionState {
  bool Enabled = false;
  bool Checked = false;
  bool operator==(const TQLActionState&) const = default;
};

struct TQLActionStates {
  std::array<TQLActionState, QLActionCount> Actions{};
  bool HighlightMenu = false;  // "Highlight Mode" can be opened
  bool BookmarkMenus = false;  // the pop-up menu's "Toggle Bookmarks" and "Goto Bookmarks"
  const TQLActionState& operator[](TQLAction A) const { return Actions[static_cast<size_t>(A)]; }
  TQLActionState& operator[](TQLAction A) { return Actions[static_cast<size_t>(A)]; }
};
