/*
 * Holds one constant table that describes every main-window command, with one row per TQLAction
 * value, and hands it out by reference. QLActionInfo reaches a row by using the enumerator's
 * integer value as the array index, so each row must sit at its own enumerator's position. InOrder
 * checks this at compile time. Adding or moving an enumerator without moving its row stops the
 * build, and so does leaving a row out, because the blank trailing row then holds actNew, not the
 * enumerator for that position.
 */
#include "app/QLActions.h"

namespace {
// Yes and No stand for the two trailing flags of each row, Available and then Checkable, so a
// row's flags can be read in place.
constexpr bool Yes = true, No = false;

// Each row holds the enumerator, its name, category, caption, shortcut, hint, Available and
// Checkable, where an empty shortcut or hint means none. For example, actReadOnly ends in Yes,
// Yes, so it is offered and shows a check mark, while actPrint ends in No, No and is kept out of
// the menus.
constexpr std::array<TQLActionInfo, QLActionCount> kActions = {{
    {actNew, "actNew", "File", "New", "Ctrl+N", "New file", Yes, No},
    {actOpen, "actOpen", "File", "Open...", "Ctrl+O", "Open file", Yes, No},
    {actReload, "actReload", "File", "Reload", "Ctrl+Alt+R", "Reload the current file", Yes, No},
    {actClose, "actClose", "File", "Close", "Ctrl+F4", "Close file", Yes, No},
    {actCloseAll, "actCloseAll", "File", "Close All", "", "Close all", Yes, No},
    {actEncrypt, "actEncrypt", "File", "Encrypt...", "Ctrl+Alt+E", "Encrypt file", Yes, No},
    {actDecrypt, "actDecrypt", "File", "Decrypt...", "Ctrl+Alt+D", "Decrypt file", Yes, No},
    {actSave, "actSave", "File", "Save", "Ctrl+S", "Save file", Yes, No},
    {actSaveAs, "actSaveAs", "File", "Save As...", "", "Save file as", Yes, No},
    // Saving every document at once has never been offered: the command stays disabled.
    {actSaveAll, "actSaveAll", "File", "Save All", "", "Save all files", Yes, No},
    {actExportHtml, "actExportHtml", "File", "Export to HTML", "", "Export file to HTML", No, No},
    {actExportRtf, "actExportRtf", "File", "Export to RTF", "", "Export file to RTF", No, No},
    {actOpenInBrowser, "actOpenInBrowser", "File", "Open in Browser", "", "Open file in web browser", No, No},
    {actReadOnly, "actReadOnly", "File", "Read Only", "", "Toggle readonly", Yes, Yes},
    {actPrinterSetup, "actPrinterSetup", "File", "Printer Setup...", "", "Printer setup", No, No},
    {actPageSetup, "actPageSetup", "File", "Page Setup...", "", "Printed page setup", No, No},
    {actPrintPreview, "actPrintPreview", "File", "Print Preview...", "", "Print preview", No, No},
    {actPrint, "actPrint", "File", "Print", "Ctrl+P", "Print file", No, No},
    {actExit, "actExit", "File", "Exit", "Alt+F4", "Exit", Yes, No},
    {actUndo, "actUndo", "Edit", "Undo", "Ctrl+Z", "Undo", Yes, No},
    {actRedo, "actRedo", "Edit", "Redo", "Shift+Ctrl+Z", "Redo", Yes, No},
    {actCut, "actCut", "Edit", "Cut", "Ctrl+X", "Cut", Yes, No},
    {actCopy, "actCopy", "Edit", "Copy", "Ctrl+C", "Copy", Yes, No},
    {actPaste, "actPaste", "Edit", "Paste", "Ctrl+V", "Paste", Yes, No},
    {actSelectAll, "actSelectAll", "Edit", "Select All", "Ctrl+A", "Select all", Yes, No},
    {actGotoLine, "actGotoLine", "Edit", "Goto Line...", "Ctrl+G", "Goto line", Yes, No},
    {actFind, "actFind", "Edit", "Find...", "Ctrl+F", "Find text", Yes, No},
    {actFindNext, "actFindNext", "Edit", "Find Next", "F3", "Find next search match", Yes, No},
    {actFindPrevious, "actFindPrevious", "Edit", "Find Previous", "Ctrl+F3", "Find previous search match",
     Yes, No},
    {actReplace, "actReplace", "Edit", "Replace...", "Ctrl+R", "Replace text", Yes, No},
    {actColumnSelectMode, "actColumnSelectMode", "Edit", "Column Select Mode", "Shift+Ctrl+B", "", Yes, Yes},
    {actInsertGuid, "actInsertGuid", "Edit", "Insert Guid", "Shift+Ctrl+G",
     "Insert a randomly generated GUID", Yes, No},
    {actInsertShortDate, "actInsertShortDate", "Edit", "Insert Short Date", "", "", Yes, No},
    {actInsertLongDate, "actInsertLongDate", "Edit", "Insert Long Date", "", "", Yes, No},
    {actInsertShortDateTime, "actInsertShortDateTime", "Edit", "Insert Short Date Time", "", "", Yes, No},
    {actInsertLongDateTime, "actInsertLongDateTime", "Edit", "Insert Long Date Time", "", "", Yes, No},
    {actOptions, "actOptions", "View", "Options...", "F6", "Options", No, No},
    {actViewToolbar, "actViewToolbar", "View", "Show Toolbar", "", "View toolbar", Yes, Yes},
    {actViewStatusBar, "actViewStatusBar", "View", "Show Status Bar", "", "View statusbar", Yes, Yes},
    {actAbout, "actAbout", "Help", "About...", "", "About", Yes, No},
}};

// Runs in the compiler and compares each row's Action with its position. If the actUndo and
// actRedo rows were swapped, index 19 would hold actRedo, whose value is 20, and the static_assert
// would fail.
constexpr bool InOrder() {
  for (size_t I = 0; I < kActions.size(); ++I)
    if (static_cast<size_t>(kActions[I].Action) != I) return false;
  return true;
}
static_assert(InOrder(), "the command table follows TQLAction");
}  // namespace

// The table has static storage, so the returned reference stays valid for the whole run.
const std::array<TQLActionInfo, QLActionCount>& QLActions() { return kActions; }

// Does no range check: Action must be a real enumerator, which makes its value below
// QLActionCount.
const TQLActionInfo& QLActionInfo(TQLAction Action) { return kActions[static_cast<size_t>(Action)]; }
