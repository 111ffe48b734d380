#pragma once
// The main window's Find, Replace, Find Next and Find Previous commands, without widgets: the
// search state the dialogs and commands share, its translation into the editor's search options,
// the histories, the not-found handling and the questions before each replacement. The dialogs
// themselves are behind TQLSearchUI, which the Qt layer implements.

#include <string>
#include <string_view>
#include <vector>

#include "editor/SrcEdit.h"
#include "runtime/Types.h"

// The search state of one main window; all false or empty when the window opens, never stored.
struct TQLSearchState {
  bool SearchDone = false;  // a search ran since the window opened: Find Next and Previous work
  bool SearchBackwards = false;
  bool SearchCaseSensitive = false;
  bool SearchFromCaret = false;
  bool SearchSelectionOnly = false;
  bool SearchWholeWords = false;
  AnsiString SearchText;
  AnsiString SearchTextHistory;  // most recent first, CR LF between the entries
  AnsiString ReplaceText;
  AnsiString ReplaceTextHistory;
};

// ---- histories ------------------------------------------------------------------------------------

// A history keeps this many entries.
constexpr int QLSearchHistoryLimit = 10;

// The entries of a history text, one a line.
std::vector<AnsiString> QLHistoryItems(std::string_view History);
// The first QLSearchHistoryLimit entries joined by CR LF.
AnsiString QLHistoryText(const std::vector<AnsiString>& Items);
// A text accepted in a dialog moves to the top of its list; an equal entry (ignoring case) goes, so
// the list never holds it twice. An empty text changes nothing.
void QLAddToHistory(std::vector<AnsiString>& Items, const AnsiString& Text);

// ---- the editor's options -------------------------------------------------------------------------

// What a search with the stored state asks of the editor. A replace replaces every match in the
// scope, asking before each one.
TSearchFlags QLSearchFlags(const TQLSearchState& State, bool Replace, bool Backwards);

// ---- the confirmation dialog ----------------------------------------------------------------------

// The question before one replacement.
AnsiString QLConfirmReplaceQuestion(const AnsiString& SearchText);
// Where the confirmation dialog of size DialogSize goes (top-left, screen coordinates) for a match
// whose line runs from Y1 to Y2 and starts at X, inside the window's client area EditorRect: beside
// the line, above it when it is in the lower third, never past the area's right edge.
TPoint QLConfirmReplacePosition(const TRect& EditorRect, TSize DialogSize, int X, int Y1, int Y2);

// ---- the dialogs, as the logic sees them ----------------------------------------------------------

class TQLSearchUI {
 public:
  virtual ~TQLSearchUI() = default;
  // Shows the search dialog, or the replace dialog when Replace, filled from State (only its
  // replace fields for the replace dialog), modally. On OK it has updated the histories and written
  // every field back into State (the replace fields only for the replace dialog) and answers true;
  // Cancel changes nothing.
  virtual bool ExecuteSearchDialog(bool Replace, TQLSearchState& State) = 0;
  // Asks whether to replace the match of SearchText whose line runs from screen Y1 to Y2 and that
  // starts at screen X: rpReplace (Yes), rpSkip (No), rpReplaceAll (Yes to all) or rpCancel. One
  // dialog serves every question of a replace run.
  virtual TSrcReplaceAction ConfirmReplace(const AnsiString& SearchText, int X, int Y1, int Y2) = 0;
  // The replace run is over: the confirmation dialog, if any, goes.
  virtual void EndConfirmations() = 0;
  // Status panel 0 of the main window; the text is UTF-8.
  virtual void ShowStatusMessage(const std::string& Text) = 0;
};

// ---- the commands ---------------------------------------------------------------------------------

class TQLSearch {
 public:
  explicit TQLSearch(TQLSearchUI& UI) : FUI(UI) {}

  TQLSearchState& State() { return FState; }
  const TQLSearchState& State() const { return FState; }
  // Find Next and Find Previous are enabled (with a text document active).
  bool CanFindNext() const { return FState.SearchDone; }

  // Find (Replace false) and Replace (true): the dialog, then a search or replace run with what it
  // gives. The editor is the active text document.
  void ShowSearchDialog(TCustomSrcEdit* Editor, bool Replace);
  void FindNext(TCustomSrcEdit* Editor) { DoSearch(Editor, false, false); }
  void FindPrevious(TCustomSrcEdit* Editor) { DoSearch(Editor, false, true); }
  // One run of the editor's SearchReplace with the stored state; not found: a beep, the status
  // message and no selection left. Returns the editor's count.
  int DoSearch(TCustomSrcEdit* Editor, bool Replace, bool Backwards);

  // The editor's OnReplaceText: equal texts are skipped without asking, anything else is asked.
  // DoSearch installs it for its run; a window may also give it to its editors itself.
  void EditorReplaceText(TObject* Sender, const AnsiString& ASearch, const AnsiString& AReplace, int Line,
                         int Column, TSrcReplaceAction& Action);

 private:
  TQLSearchUI& FUI;
  TQLSearchState FState;
};
