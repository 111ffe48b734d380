/*
 * Supports the editor's Find and Replace: the line-separated history text and its list form, the
 * flags a search runs with, and the wording and placement of the replace question. TQLSearch keeps
 * the search state in FState. ShowSearchDialog lets FUI edit a copy, takes it over on OK, and
 * calls DoSearch. DoSearch runs the editor's SearchReplace with EditorReplaceText installed as the
 * handler. That handler asks FUI about each replacement at the match's screen position, and
 * DoSearch restores the previous handler and ends the confirmations whether the search returns or
 * throws.
 */
#include "app/QLSearch.h"

#include <algorithm>

#include "platform/Services.h"
#include "runtime/CodePage.h"
#include "runtime/StrUtils.h"

// CR, LF and CRLF each end one entry: "a\r\nb\n\nc" gives "a", "b", "" and "c".
std::vector<AnsiString> QLHistoryItems(std::string_view History) {
  std::vector<AnsiString> Items;
  if (History.empty()) return Items;
  size_t Start = 0;
  for (size_t I = 0; I < History.size(); ++I) {
    if (History[I] != '\r' && History[I] != '\n') continue;
    Items.emplace_back(History.substr(Start, I - Start));
    // Only CR followed by LF is one break; LF followed by CR is two and leaves an empty entry
    // between them.
    if (History[I] == '\r' && I + 1 < History.size() && History[I + 1] == '\n') ++I;
    Start = I + 1;
  }
  // A closing line break ends the last entry rather than starting an empty one.
  if (Start < History.size()) Items.emplace_back(History.substr(Start));
  return Items;
}

AnsiString QLHistoryText(const std::vector<AnsiString>& Items) {
  AnsiString Text;
  // Only the first QLSearchHistoryLimit items are written, joined by CRLF with none after the
  // last; the list itself is not shortened.
  const size_t N = std::min(Items.size(), static_cast<size_t>(QLSearchHistoryLimit));
  for (size_t I = 0; I < N; ++I) {
    if (I > 0) Text += "\r\n";
    Text += Items[I];
  }
  return Text;
}

void QLAddToHistory(std::vector<AnsiString>& Items, const AnsiString& Text) {
  if (Text.empty()) return;
  // An entry equal to Text, ignoring case, is removed before Text goes to the front, so adding
  // "Foo" to ["foo", "bar"] gives ["Foo", "bar"]. No length cap is applied here.
  std::erase_if(Items, [&](const AnsiString& Item) { return SameText(Item, Text); });
  Items.insert(Items.begin(), Text);
}

TSearchFlags QLSearchFlags(const TQLSearchState& State, bool Replace, bool Backwards) {
  TSearchFlags Flags;
  if (Replace) Flags.Include(sfPrompt).Include(sfReplaceAll).Include(sfReplace);
  if (Backwards) Flags.Include(sfBackwards);
  if (State.SearchCaseSensitive) Flags.Include(sfMatchCase);
  // The search covers the whole scope only when SearchFromCaret is off.
  if (!State.SearchFromCaret) Flags.Include(sfEntireScope);
  if (State.SearchSelectionOnly) Flags.Include(sfSelectedOnly);
  if (State.SearchWholeWords) Flags.Include(sfWholeWord);
  return Flags;
}

AnsiString QLConfirmReplaceQuestion(const AnsiString& SearchText) {
  return "Replace this occurence of \"" + SearchText + "\"?";
}

TPoint QLConfirmReplacePosition(const TRect& EditorRect, TSize DialogSize, int X, int Y1, int Y2) {
  int Left;
  // A dialog at least as wide as the editor is centred over it: for an editor at 100..500 and a
  // dialog 600 wide, Left is 0. Otherwise the dialog starts at X, moved left to line up with the
  // right edge if it would stick out.
  if (EditorRect.Width() <= DialogSize.CX)
    Left = EditorRect.Left - (DialogSize.CX - EditorRect.Width()) / 2;
  else if (X + DialogSize.CX > EditorRect.Right)
    Left = EditorRect.Right - DialogSize.CX;
  else
    Left = X;
  // A match whose bottom lies below two thirds of the editor's height puts the dialog 4 pixels
  // above the line. With Top 0 and height 300 the limit is 200, so a line at 210..226 puts a
  // 100-high dialog at 106.
  const int Limit = EditorRect.Top + MulDiv(EditorRect.Height(), 2, 3);
  const int Top = Y2 > Limit ? Y1 - DialogSize.CY - 4 : Y2 + 4;
  return Point(Left, Top);
}

void TQLSearch::ShowSearchDialog(TCustomSrcEdit* Editor, bool Replace) {
  // The dialog edits a copy, so Cancel leaves FState unchanged; only the Replace dialog's replace
  // text and history are taken over.
  TQLSearchState Edited = FState;
  if (!FUI.ExecuteSearchDialog(Replace, Edited)) return;
  FState.SearchBackwards = Edited.SearchBackwards;
  FState.SearchCaseSensitive = Edited.SearchCaseSensitive;
  FState.SearchFromCaret = Edited.SearchFromCaret;
  FState.SearchSelectionOnly = Edited.SearchSelectionOnly;
  FState.SearchWholeWords = Edited.SearchWholeWords;
  FState.SearchText = Edited.SearchText;
  FState.SearchTextHistory = Edited.SearchTextHistory;
  if (Replace) {
    FState.ReplaceText = Edited.ReplaceText;
    FState.ReplaceTextHistory = Edited.ReplaceTextHistory;
  }
  // With an empty search text or no editor, the settings are kept but no search runs.
  if (FState.SearchText.empty() || Editor == nullptr) return;
  DoSearch(Editor, Replace, FState.SearchBackwards);
  // The next Find Next goes on from the match, and the next dialog shows it so.
  FState.SearchFromCaret = true;
}

int TQLSearch::DoSearch(TCustomSrcEdit* Editor, bool Replace, bool Backwards) {
  if (Editor == nullptr) return 0;
  const TSearchFlags Flags = QLSearchFlags(FState, Replace, Backwards);
  FState.SearchDone = true;
  // The questions come here for this run, whatever handler the window gave the editor.
  const TReplaceTextEvent Previous = Editor->OnReplaceText;
  Editor->OnReplaceText = TReplaceTextEvent::Of<&TQLSearch::EditorReplaceText>(this);
  int Count = 0;
  // If SearchReplace throws, the handler is restored and the confirmations are ended before the
  // exception moves on.
  try {
    Count = Editor->SearchReplace(FState.SearchText, FState.ReplaceText, Flags);
  } catch (...) {
    Editor->OnReplaceText = Previous;
    FUI.EndConfirmations();
    throw;
  }
  Editor->OnReplaceText = Previous;
  // When nothing is found, the selection collapses to its start for a backward search and to its
  // end otherwise, and the caret moves there.
  if (Count == 0) {
    if (PlatformServices().Dialogs != nullptr) PlatformServices().Dialogs->Beep(mtInformation);
    FUI.ShowStatusMessage("Search string \"" + AnsiToUtf8(FState.SearchText) + "\" not found");
    if (Backwards)
      Editor->SetBlockEnd(Editor->BlockBegin());
    else
      Editor->SetBlockBegin(Editor->BlockEnd());
    Editor->SetCaretXY(Editor->BlockBegin());
  }
  FUI.EndConfirmations();
  return Count;
}

void TQLSearch::EditorReplaceText(TObject* Sender, const AnsiString& ASearch, const AnsiString& AReplace,
                                  int Line, int Column, TSrcReplaceAction& Action) {
  // Replacing a text with the same text is skipped without asking.
  if (ASearch == AReplace) {
    Action = rpSkip;
    return;
  }
  auto* Editor = dynamic_cast<TCustomSrcEdit*>(Sender);
  TPoint P = Point(0, 0);
  int LineHeight = 0;
  if (Editor != nullptr) {
    // The column is a character index; tabs before it widen the line on screen.
    P = Editor->DisplayPosToPixel(Editor->CharPosToDisplayPos(Point(Column, Line)));
    // Without a host, P stays in the editor's client coordinates; without an editor, the question
    // is given (0, 0) and a line height of 0.
    if (Editor->Host() != nullptr) P = Editor->Host()->ClientToScreen(P);
    LineHeight = Editor->LineHeight();
  }
  // The match line's top and bottom on screen are passed as the last two arguments.
  Action = FUI.ConfirmReplace(ASearch, P.X, P.Y, P.Y + LineHeight);
}
