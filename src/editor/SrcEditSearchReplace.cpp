// SearchReplace of the editor control: the walk over the scope is TSrcSearchRun's; the control
// selects, asks, replaces and holds the update lock.

#include <algorithm>
#include <utility>

#include "editor/SrcEdit.h"

namespace {

template <class F>
class TScopeExit {
 public:
  explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
  ~TScopeExit() { FFn(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FFn;
};

}  // namespace

TSrcReplaceAction TCustomSrcEdit::AskReplaceText(const AnsiString& ASearch, const AnsiString& AReplace,
                                                 int Line, int Column) {
  TSrcReplaceAction Action = rpCancel;
  if (OnReplaceText) OnReplaceText(this, ASearch, AReplace, Line, Column, Action);
  return Action;
}

void TCustomSrcEdit::SelectSearchMatch(const TSrcSearchMatch& M, bool Backwards) {
  const TPoint Start = Point(M.X, M.Y);
  const TPoint End = Point(M.X + M.Length, M.Y);
  WithUpdateLock([&] {
    // Column 1 first, so that the start of the line scrolls into view before the match does.
    SetCaretXY(Point(1, M.Y));
    PlaceCaretAndSelection(Backwards ? Start : End, Start, End);
  });
}

void TCustomSrcEdit::ReplaceSearchMatch(const TSrcSearchMatch& M, const AnsiString& Text) {
  // The match is a run of characters; in line or column mode the selection would stand for whole
  // lines or a block, so the replacement goes through the stream mode as the delete commands do.
  const TSrcSelectionMode Mode = FSelectionMode;
  FSelectionMode = smNormal;
  TScopeExit RestoreMode([this, Mode] { FSelectionMode = Mode; });
  const TPoint Start = Point(M.X, M.Y);
  const TPoint End = Point(M.X + M.Length, M.Y);
  // Under the lock (Replace All) the match is normally selected already, and setting the same block
  // again would only repaint its line and note a selection change that is noted already.
  if (FUpdateLock == 0 || FBlockBegin != Start || FBlockEnd != End) {
    SetBlockBegin(Start);
    SetBlockEnd(End);
  }
  ReplaceSelection(Text);
}

int TCustomSrcEdit::SearchReplace(const AnsiString& ASearch, const AnsiString& AReplace,
                                  TSearchFlags AOptions) {
  if (ASearch.empty()) return 0;
  const bool HasSel = HasSelection();
  const bool InSelection = AOptions.Contains(sfSelectedOnly);
  if (!HasSel) AOptions.Exclude(sfSelectedOnly);
  const bool Backwards = AOptions.Contains(sfBackwards);
  // A read-only control cannot take a replacement, and the walk must not believe it did.
  const bool Replacing = !ReadOnly() && (AOptions.Contains(sfReplace) || AOptions.Contains(sfReplaceAll));
  bool ReplaceAll = Replacing && AOptions.Contains(sfReplaceAll);
  bool Prompt = AOptions.Contains(sfPrompt);

  const TPoint SelA = SelFirst();
  const TPoint SelB = SelLast();
  // The selection is still the match the last call left: a find-next goes on just past it, in
  // either direction, and a search in the selection stays in the selection it started in.
  const TSearchTrail& T = FSearchTrail;
  const bool OnTrail = T.Valid && T.Caret == CaretXY() && T.Begin == FBlockBegin && T.End == FBlockEnd &&
                       T.Mode == FSelectionMode && T.UndoState == FUndoList->TopStateId() &&
                       T.LineCount == LinesCount();
  const TPoint From = OnTrail && HasSel ? (Backwards ? SelA : SelB) : CaretXY();
  // A replacement leaves no selection, yet the rest of the selection it was in is still the scope.
  const bool KeepScope = OnTrail && T.SelectionScope && InSelection;
  const bool SelectionScope = KeepScope || (InSelection && HasSel);
  const TSrcSearchScope Scope =
      KeepScope ? T.Scope : SrcSearchScope(*FLines, AOptions, HasSel, SelA, SelB, FSelectionMode, From);

  FSearchEngine.SetSensitive(AOptions.Contains(sfMatchCase));
  FSearchEngine.SetWholeWord(AOptions.Contains(sfWholeWord));
  FSearchEngine.SetPattern(ASearch);

  int Count = 0;
  // The lock is taken once nothing more is asked: while asking, the user must see the match.
  bool Locked = false;
  auto Lock = [&] {
    if (Locked) return;
    LockUpdates();
    Locked = true;
  };
  TScopeExit Finish([&] {
    if (Locked) UnlockUpdates();
  });
  if (ReplaceAll && !Prompt) Lock();

  TSrcSearchRun Run(FSearchEngine, *FLines, Scope, Backwards);
  if (KeepScope) Run.SetFrom(From);
  TSrcSearchMatch M;
  while (Run.Next(M)) {
    ++Count;
    SelectSearchMatch(M, Backwards);
    if (!Replacing) break;
    TSrcReplaceAction Action = rpReplace;
    if (Prompt && OnReplaceText) Action = AskReplaceText(ASearch, AReplace, M.Y, M.X);
    if (Action == rpCancel) break;
    if (Action != rpSkip) {
      if (Action == rpReplaceAll) {
        ReplaceAll = true;
        Prompt = false;
        Lock();
      }
      // Each replacement is an undo group of its own. Their items share their kinds, so with
      // eoGroupUndo one Undo still takes back the whole run; without it, one replacement at a time.
      ReplaceSearchMatch(M, AReplace);
      Run.Replaced(M, AReplace);
      const TPoint Caret = Run.CaretAfter(M, true, AReplace);
      WithUpdateLock([&] {
        SetCaretXY(Caret);
        SetBlockBegin(Caret);
      });
    }
    if (!ReplaceAll) break;
  }

  FSearchTrail.Valid = Count > 0;
  FSearchTrail.SelectionScope = SelectionScope;
  FSearchTrail.Scope = Run.Scope();
  FSearchTrail.Caret = CaretXY();
  FSearchTrail.Begin = FBlockBegin;
  FSearchTrail.End = FBlockEnd;
  FSearchTrail.Mode = FSelectionMode;
  FSearchTrail.UndoState = FUndoList->TopStateId();
  FSearchTrail.LineCount = LinesCount();
  return Count;
}
