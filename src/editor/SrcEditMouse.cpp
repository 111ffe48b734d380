// The editor control and the mouse: placing the caret and selecting, automatic scrolling while a
// selection is dragged past an edge, double-clicks on words, gutter clicks, dragging the selection
// within and between editors, files dropped from the desktop; the scroll bars, the scroll hint and
// the wheel; marks and bookmarks.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "editor/SrcEdit.h"
#include "editor/SrcEditMiscProcs.h"
#include "editor/SrcEditTextUtils.h"
#include "platform/Services.h"

using srcedit::ClampInt;
using srcedit::Len;

namespace {
// A strict order by line, then by column; equal points are not Before each other.
bool Before(TPoint A, TPoint B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); }

// The character index under 1-based display column Col of a line (tabs expanded to TabWidth).
int DisplayColumnToChar(std::string_view Line, int64_t Col, int TabWidth) {
  Line = Line.substr(0, static_cast<size_t>(Len(Line)));
  int64_t Pos = 0;
  // Col is 1-based, but CharsWithinColumns counts columns from 0.
  const size_t I = CharsWithinColumns(Line, TabWidth, Col - 1, Pos);
  // A character sits under the column, so its 0-based index becomes 1-based.
  if (I < Line.size()) return static_cast<int>(I) + 1;
  // Past the end, each column counts as one more character. For "ab" at width 4 and Col 6, Pos is
  // 2, so the result is 2 + 1 + (5 - 2) = 6.
  return ClampInt(Len(Line) + 1 + std::max<int64_t>(0, Col - 1 - Pos));
}

TSize DragThreshold() {
  TSystemInfo* Info = PlatformServices().SystemInfo;
  // Without system info, the threshold is 4 by 4 pixels.
  return Info != nullptr ? Info->DragThreshold() : TSize{4, 4};
}
}  // namespace

// ---- selection by the mouse -----------------------------------------------------------------------

bool TCustomSrcEdit::IsPointInSelection(TPoint P) const {
  const TPoint S = SelFirst();
  const TPoint E = SelLast();
  // Only the lines from SelFirst to SelLast can match. Column mode tests the half-open range from
  // the smaller X to the larger one; normal mode includes the start and excludes the end.
  if (P.Y < S.Y || P.Y > E.Y || !HasSelection()) return false;
  switch (FSelectionMode) {
    case smLine:
      return true;
    case smColumn:
      return P.X >= std::min(S.X, E.X) && P.X < std::max(S.X, E.X);
    case smNormal:
      if (P.Y == S.Y && P.X < S.X) return false;
      if (P.Y < E.Y) return true;
      return P.X < E.X;
  }
  return false;
}

void TCustomSrcEdit::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) {
  // A right press keeps the selection for the context menu.
  if (Button == mbRight && HasSelection()) return;
  bool WasSelected = false;
  if (Button == mbLeft) {
    // The second press of a double-click: DoubleClick has done the work.
    if (Shift.Contains(ssDouble)) return;
    // Recorded before the caret and block are moved below.
    WasSelected = HasSelection();
    // The press point is read again by MouseMove for the drag threshold, by DragOver when the drag
    // leaves, and by DoubleClick when there is no host.
    FMouseDownX = P.X;
    FMouseDownY = P.Y;
  }
  DoEvent(OnMouseDown, this, Button, Shift, P.X, P.Y);
  WithUpdateLock([&] {
    if (Button != mbRight) {
      SetCaretXY(PixelToCharPos(P.X, P.Y));
      FLastCaretX = FCaretX;
    }
    bool DragPending = false;
    if (Button == mbLeft) {
      if (FHost != nullptr) FHost->SetCapture();
      FStateFlags.Exclude(esDragPending);
      // A drag waits only for a press in the text area, at least gutter plus 2 pixels, in normal
      // mode and inside the old selection. The selection is then left untouched so the drag can
      // carry it.
      if (WasSelected && FOptions.Contains(eoDragDropEditing) && P.X >= FGutterWidth + 2 &&
          FSelectionMode == smNormal && IsPointInSelection(CaretXY())) {
        FStateFlags.Include(esDragPending);
        DragPending = true;
      }
    }
    // After a double-click, the word selection made by SetWordBlock is kept.
    if (!DragPending && !FStateFlags.Contains(esDoubleClicked)) {
      if (Shift.Contains(ssShift)) {
        SetBlockEnd(CaretXY());
      } else {
        // The mode first, so that a column block may start beyond the end of a line.
        if (FOptions.Contains(eoAltSetsColumnMode) && FSelectionMode != smLine)
          SetSelectionMode(Shift.Contains(ssAlt) ? smColumn : smNormal);
        SetBlockBegin(CaretXY());
      }
    }
    // MouseUp fires a gutter click only when this flag is set and the release is also in the
    // gutter.
    if (P.X < FGutterWidth) FStateFlags.Include(esGutterPressed);
  });
  if (FHost != nullptr) FHost->SetFocus();
}

void TCustomSrcEdit::MouseMove(TShiftState Shift, TPoint P) {
  DoEvent(OnMouseMove, this, Shift, P.X, P.Y);
  // Capture is taken only by a left press, so without it nothing but OnMouseMove happens.
  if (FHost == nullptr || !FHost->HasCapture()) return;
  if (FStateFlags.Contains(esDragPending)) {
    const TSize Threshold = DragThreshold();
    // Until the pointer moves the threshold along either axis, a pending drag changes nothing.
    if (std::abs(int64_t{P.X} - FMouseDownX) >= Threshold.CX ||
        std::abs(int64_t{P.Y} - FMouseDownY) >= Threshold.CY) {
      FStateFlags.Exclude(esDragPending);
      FHost->BeginDrag(FDragSource);
    }
    return;
  }
  if (!Shift.Contains(ssLeft)) return;
  WithUpdateLock([&] {
    TPoint C = PixelToCharPos(P.X, P.Y);
    // Outside the text area, the column or the line stays as it is, and the timer does the
    // scrolling.
    if (P.X < FGutterWidth || P.X >= ClientWidth()) C.X = FCaretX;
    if (P.Y < 0 || P.Y >= ClientHeight()) C.Y = FCaretY;
    SetCaretXY(C);
    SetBlockEnd(CaretXY());
  });
  // Beyond an edge the timer scrolls, the further out the faster.
  const int64_t CW = FCharWidth;
  const int64_t LH = FLineHeight;
  const int64_t DX = int64_t{P.X} - FGutterWidth;
  const int64_t TextWidth = int64_t{FCharsInWindow} * CW;
  // With CW 8 and TextWidth 640, a DX of 650 gives (10 + 8) / 8 = 2 columns per tick. On the left,
  // DX -3 gives -11 / 8 = -1 (truncated toward zero), and DX -20 gives -3.
  if (DX > TextWidth)
    FScrollDeltaX = ClampInt((DX - TextWidth + CW) / CW);
  else if (DX < 0)
    FScrollDeltaX = ClampInt((DX - CW) / CW);
  else
    FScrollDeltaX = 0;
  const int64_t TextHeight = int64_t{FLinesInWindow} * LH;
  // The same rule per line: with LH 16, a pointer 5 pixels below the text gives 21 / 16 = 1 line
  // per tick.
  if (P.Y > TextHeight)
    FScrollDeltaY = ClampInt((P.Y - TextHeight + LH) / LH);
  else if (P.Y < 0)
    FScrollDeltaY = ClampInt((P.Y - LH) / LH);
  else
    FScrollDeltaY = 0;
  // The timer runs only while a delta is nonzero; each tick calls ScrollTimerTick.
  if (FScrollTimer) FScrollTimer->SetEnabled(FScrollDeltaX != 0 || FScrollDeltaY != 0);
}

void TCustomSrcEdit::ScrollTimerTick() {
  if (FHost == nullptr) return;
  WithUpdateLock([&] {
    // The pointer is read again at each tick, so the caret follows it even while the mouse stays
    // still.
    const TPoint Pointer = FHost->CursorPos();
    const TPoint P = PixelToCharPos(Pointer.X, Pointer.Y);
    if (FScrollDeltaX != 0) {
      // FLeftChar is read back after SetLeftChar, so the caret goes to whichever column it settled
      // on: the first visible column, or FCharsInWindow beyond it when scrolling right.
      SetLeftChar(ClampInt(int64_t{FLeftChar} + FScrollDeltaX));
      int64_t X = FLeftChar;
      if (FScrollDeltaX > 0) X += FCharsInWindow;
      SetCaretXY(Point(ClampInt(X), P.Y));
      SetBlockEnd(CaretXY());
    }
    if (FScrollDeltaY != 0) {
      int64_t D = FScrollDeltaY;
      // With Shift held, each vertical step is a whole window of lines.
      if (FHost->KeyState().Contains(ssShift)) D *= FLinesInWindow;
      SetTopLine(ClampInt(FTopLine + D));
      int64_t Y = FTopLine;
      // The caret goes to the top visible line, or to the bottom one (top plus window minus 1)
      // when scrolling down.
      if (FScrollDeltaY > 0) Y += FLinesInWindow - 1;
      SetCaretXY(Point(P.X, ClampInt(Y)));
      SetBlockEnd(CaretXY());
    }
  });
}

void TCustomSrcEdit::StopScrollTimer() {
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
}

// Losing capture ends automatic scrolling just as a release does.
void TCustomSrcEdit::CaptureLost() { StopScrollTimer(); }

void TCustomSrcEdit::MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) {
  DoEvent(OnMouseUp, this, Button, Shift, P.X, P.Y);
  // The timer stops on every release, the right button's included.
  StopScrollTimer();
  // The right button's release belongs to the context menu.
  if (Button == mbRight) return;
  if (FHost != nullptr) FHost->ReleaseCapture();
  if (FStateFlags.Contains(esGutterPressed) && P.X < FGutterWidth) {
    FireGutterClick(P.X, P.Y);
  } else if (FStateFlags.Contains(esDragPending) && !FStateFlags.Contains(esDoubleClicked)) {
    // A press inside the selection that never became a drag is a plain click.
    WithUpdateLock([&] {
      SetCaretXY(PixelToCharPos(P.X, P.Y));
      SetBlockBegin(CaretXY());
    });
    FStateFlags.Exclude(esDragPending);
  }
  // Both flags are cleared on every release except the right one.
  FStateFlags.Exclude(esDoubleClicked);
  FStateFlags.Exclude(esGutterPressed);
}

void TCustomSrcEdit::DoubleClick() {
  const TPoint P = FHost != nullptr ? FHost->CursorPos() : Point(FMouseDownX, FMouseDownY);
  // On the gutter and the 2-pixel strip after it, only OnDblClick fires; no word is selected and
  // esDoubleClicked stays clear.
  if (P.X < FGutterWidth + 2) {
    DoEvent(OnDblClick, this);
    return;
  }
  if (!FOptions.Contains(eoNoSelection)) SetWordBlock(CaretXY());
  DoEvent(OnDblClick, this);
  // This keeps MouseDown and MouseUp from replacing the word selection; MouseUp clears the flag.
  FStateFlags.Include(esDoubleClicked);
  if (FHost != nullptr) FHost->ReleaseCapture();
}

void TCustomSrcEdit::SetWordBlock(TPoint Value) {
  const int Y = std::clamp(Value.Y, 1, std::max(LinesCount(), 1));
  const int X = std::clamp(Value.X, 1, FMaxLeftChar);
  std::string_view T = FLines->LineView(Y - 1);
  const int N = Len(T);
  WithUpdateLock([&] {
    // A click past the line's end leaves an empty selection right after the last character.
    if (X > N) {
      const TPoint End = Point(N + 1, Y);
      PlaceCaretAndSelection(End, End, End);
      return;
    }
    int WordBegin = X;
    int WordEnd = X;
    const uint8_t C = static_cast<uint8_t>(T[static_cast<size_t>(X - 1)]);
    // The highlighter's identifier table is used unless the character is a lead byte with a byte
    // after it; otherwise character-type classes decide.
    if (FHighlighter != nullptr && !(FCodePage->IsLeadByte(C) && X < N)) {
      const TSrcIdentChars W = FHighlighter->IdentifierChars();
      while (WordEnd <= N && W[static_cast<uint8_t>(T[static_cast<size_t>(WordEnd - 1)])]) ++WordEnd;
      while (WordBegin > 1 && W[static_cast<uint8_t>(T[static_cast<size_t>(WordBegin - 2)])]) --WordBegin;
    } else {
      constexpr uint16_t Mask =
          C3_KATAKANA | C3_HIRAGANA | C3_IDEOGRAPH | C3_SYMBOL | C3_FULLWIDTH | C3_HALFWIDTH | C3_ALPHA;
      const std::vector<uint16_t> Types = CharTypes3(*FCodePage, T);
      const uint16_t Class = Types[static_cast<size_t>(X - 1)] & Mask;
      // A symbol with no letter class leaves the caret and the selection unchanged.
      if ((Class & C3_SYMBOL) != 0 && (Class & (C3_ALPHA | C3_KATAKANA | C3_HIRAGANA | C3_IDEOGRAPH)) == 0)
        return;
      while (WordEnd <= N && (Types[static_cast<size_t>(WordEnd - 1)] & Mask) == Class) ++WordEnd;
      while (WordBegin > 1 && (Types[static_cast<size_t>(WordBegin - 2)] & Mask) == Class) --WordBegin;
    }
    // The caret goes to the word's end, with the block running from its start to its end.
    PlaceCaretAndSelection(Point(WordEnd, Y), Point(WordBegin, Y), Point(WordEnd, Y));
    InvalidateLine(Y);
    NoteStatusChange({stSelection});
  });
}

TCursor TCustomSrcEdit::CursorAt(TPoint P) {
  if (P.X < FGutterWidth) return FGutter->Cursor();
  if (FOptions.Contains(eoDragDropEditing) && HasSelection()) {
    // Line and display column come from the pixel position; P.X at gutter plus 2 with FLeftChar 1
    // gives column 1. The arrow over the selection shows that it can be dragged.
    const int64_t Line = P.Y / FLineHeight + int64_t{FTopLine};
    const int64_t Col = (int64_t{P.X} + int64_t{FLeftChar} * FCharWidth - FGutterWidth - 2) / FCharWidth;
    if (Line >= 1 && Line <= LinesCount()) {
      const int X = DisplayColumnToChar(FLines->LineView(static_cast<int>(Line) - 1), Col, FTabWidth);
      if (IsPointInSelection(Point(X, static_cast<int>(Line)))) return crArrow;
    }
  }
  return FCursor;
}

bool TCustomSrcEdit::WantsPopup(TPoint) { return true; }

void TCustomSrcEdit::FireGutterClick(int X, int Y) {
  if (!OnGutterClick) return;
  const int Line = PixelToCharPos(X, Y).Y;
  if (Line > LinesCount()) return;
  TSrcEditMark* Clicked = nullptr;
  int64_t Offset = 0;
  // The line's marks take slots of Xoffset pixels from X 0, in list order. With Xoffset 12, an X
  // of 15 picks the second mark.
  for (TSrcEditMark* M : FMarkList->MarksForLine(Line)) {
    if (X >= Offset && X < Offset + FBookMarkOptions->Xoffset()) {
      Clicked = M;
      break;
    }
    Offset += FBookMarkOptions->Xoffset();
  }
  OnGutterClick(this, X, Y, Line, Clicked);
}

// ---- drag and drop --------------------------------------------------------------------------------

TCustomSrcEdit* TCustomSrcEdit::EditorOf(TDragSource* Source) {
  return Source != nullptr ? dynamic_cast<TCustomSrcEdit*>(Source->Control()) : nullptr;
}

bool TCustomSrcEdit::DragOver(TDragSource* Source, TPoint P, TDragState State, TShiftState Shift,
                              TCursor& ACursor) {
  bool Accept = false;
  DoEvent(OnDragOver, this, Source, P.X, P.Y, State, Accept);
  TCustomSrcEdit* Src = EditorOf(Source);
  // OnDragOver's answer counts only for sources that are not editors, or when this editor is
  // read-only; otherwise the drag is accepted.
  if (Src == nullptr || ReadOnly()) return Accept;
  Accept = true;
  // The cursor tells what a drop here would do: within one editor Ctrl copies, from another one
  // Shift moves.
  const bool Copy = Src == this ? Shift.Contains(ssCtrl) : !Shift.Contains(ssShift);
  ACursor = Copy ? crMultiDrag : crDrag;
  // When the drag leaves, the caret goes back to where the press was.
  if (State == dsDragLeave)
    SetCaretXY(PixelToCharPos(FMouseDownX, FMouseDownY));
  else
    SetCaretXY(PixelToCharPos(P.X, P.Y));
  return Accept;
}

void TCustomSrcEdit::DragDrop(TDragSource* Source, TPoint P, TShiftState Shift) {
  TCustomSrcEdit* Src = EditorOf(Source);
  if (ReadOnly() || Src == nullptr || !Src->HasSelection()) {
    DoEvent(OnDragDrop, this, Source, P.X, P.Y);
    return;
  }
  WithUpdateLock([&] {
    DoEvent(OnDragDrop, this, Source, P.X, P.Y);
    SetCaretXY(PixelToCharPos(P.X, P.Y));
    TPoint Drop = CaretXY();
    const bool Same = Src == this;
    bool Move;
    TPoint NewDrop = Drop;
    if (Same) {
      const TPoint B = SelFirst();
      const TPoint E = SelLast();
      const bool DropAfter = Before(E, Drop);
      // A drop inside the selection does nothing more than OnDragDrop and the caret move.
      if (IsPointInSelection(Drop)) return;
      Move = !Shift.Contains(ssCtrl);
      // Where the drop point will be once the selection has gone.
      switch (FSelectionMode) {
        case smNormal:
          // A drop exactly at the selection's end is neither after it nor before its start, so it
          // is ignored too.
          if (!DropAfter && !Before(Drop, B)) return;
          // Text after the block on its last line moves up to the first line. For a block from
          // (5,2) to (3,4), a drop at (10,4) becomes (12,2); drops on later lines move up 2 lines.
          if (DropAfter && Drop.Y == E.Y)
            NewDrop = Point(Drop.X - E.X + B.X, B.Y);
          else if (DropAfter)
            NewDrop.Y -= E.Y - B.Y;
          break;
        case smLine:
          if (DropAfter) NewDrop.Y -= E.Y - B.Y + 1;
          break;
        case smColumn: {
          const int L = std::min(B.X, E.X);
          const int R = std::max(B.X, E.X);
          // On the block's lines, a drop right of it moves left by the characters removed there.
          // With L 4, R 8 and a line of 6, that is clamp(3, 0, 4) = 3.
          if (Drop.Y >= B.Y && Drop.Y <= E.Y && Drop.X >= R)
            NewDrop.X -= std::clamp(LineLength(Drop.Y) - L + 1, 0, R - L);
          break;
        }
      }
    } else {
      // Across editors the default is a copy, and Shift makes it a move, as DragOver's cursor
      // showed.
      Move = Shift.Contains(ssShift);
    }
    // The group is closed on the normal path and also when an exception is rethrown.
    OpenUndoGroup();
    try {
      // Taken before any deletion, which would change the source's selection.
      const AnsiString Text = Src->SelectedText();
      if (Move) {
        if (Same) {
          // The selection goes first; then the drop point shifted for its removal is used.
          DeleteSelectionRecorded(urDeleteSelEnd);
          Drop = NewDrop;
        } else {
          // Recorded in the other editor's own history.
          Src->ReplaceSelection(AnsiString());
        }
      }
      TPastEolScope PastEol(*this);
      SetCaretXY(Drop);
      SetBlockBegin(Drop);
      // The text goes in as a stream, so it is recorded as one, whatever the selection mode.
      InsertRecorded(Same ? urDragDropInsert : urInsert, smNormal, Text);
      // The caret after insertion marks the end; the new selection covers the inserted text, with
      // the caret at its start.
      const TPoint End = CaretXY();
      PlaceCaretAndSelection(Drop, Drop, End);
    } catch (...) {
      CloseUndoGroup();
      throw;
    }
    CloseUndoGroup();
  });
}

void TCustomSrcEdit::FilesDropped(const std::vector<std::string>& FileNames, TPoint P) {
  if (!FOptions.Contains(eoDropFiles) || !OnDropFiles) return;
  // Every name whole, in the order given, however long.
  TStringList Files;
  for (const std::string& Name : FileNames) Files.Add(Name);
  OnDropFiles(this, P.X, P.Y, &Files);
}

// ---- scroll bars, hint, wheel ---------------------------------------------------------------------

int64_t TCustomSrcEdit::VertScrollMax() const {
  const int64_t N = LinesCount();
  // The range is at least a window. When the top line lies past the end, it grows so the view
  // keeps its place: 100 lines, window 30 and top 90 give 100 + 19 = 119.
  return std::max<int64_t>(FLinesInWindow,
                           N + std::max<int64_t>(0, int64_t{FTopLine} + FLinesInWindow - N - 1));
}

void TCustomSrcEdit::Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) {
  if (Bar == sbVertical) {
    // A page is the window less one line with eoScrollByOneLess, and never less than 1.
    const int Page = std::max(1, FLinesInWindow - (FOptions.Contains(eoScrollByOneLess) ? 1 : 0));
    switch (Code) {
      case scLineUp:
        SetTopLine(FTopLine - 1);
        break;
      case scLineDown:
        SetTopLine(FTopLine + 1);
        break;
      case scPageUp:
        SetTopLine(ClampInt(int64_t{FTopLine} - Page));
        break;
      case scPageDown:
        SetTopLine(ClampInt(int64_t{FTopLine} + Page));
        break;
      case scTop:
        SetTopLine(1);
        break;
      case scBottom:
        SetTopLine(LinesCount());
        break;
      case scPosition:
      case scTrack: {
        // The same test as the one that scaled the bar down to 16 bits.
        int Line = Pos;
        if (VertScrollMax() > 32767) Line = MulDiv(LinesCount() + FLinesInWindow - 1, Pos, 32767);
        SetTopLine(Line);
        if (Code == scTrack && FOptions.Contains(eoShowScrollHint)) ShowScrollHint();
        break;
      }
      case scEndScroll:
        if (THintWindow* Hint = PlatformServices().ScrollHint) Hint->Hide();
        break;
    }
  } else {
    const int Page = std::max(1, FCharsInWindow - (FOptions.Contains(eoScrollByOneLess) ? 1 : 0));
    switch (Code) {
      case scLineUp:
        SetLeftChar(FLeftChar - 1);
        break;
      case scLineDown:
        SetLeftChar(FLeftChar + 1);
        break;
      case scPageUp:
        SetLeftChar(ClampInt(int64_t{FLeftChar} - Page));
        break;
      case scPageDown:
        SetLeftChar(ClampInt(int64_t{FLeftChar} + Page));
        break;
      case scTop:
        SetLeftChar(1);
        break;
      case scBottom:
        SetLeftChar(FMaxLeftChar);
        break;
      case scPosition:
      case scTrack:
        SetLeftChar(Pos);
        break;
      case scEndScroll:
        break;
    }
  }
  UpdateNow();
}

void TCustomSrcEdit::ShowScrollHint() {
  THintWindow* Hint = PlatformServices().ScrollHint;
  if (Hint == nullptr || FHost == nullptr) return;
  const int N = LinesCount();
  // Shows the first line and the last one shown: top 10, window 30 and 25 lines give "10 - 25".
  const std::string Text = Format("%d - %d", FTopLine, FTopLine + std::min(FLinesInWindow, N - FTopLine));
  const TSize Size = Hint->CalcSize(Text, 200);
  const int Left = ClientWidth() - Size.CX - 4;
  int Top = 10;
  if (FOptions.Contains(eoScrollHintFollows)) {
    const TScrollInfo& Info = FScrollBarSent[1].Info;
    TSystemInfo* System = PlatformServices().SystemInfo;
    const int Arrow = System != nullptr ? System->VertArrowHeight() : 0;
    if (Info.Max > 0)
      Top = MulDiv(ClientHeight() - 3 * Arrow, Info.Pos + Info.Page / 2, Info.Max) + Size.CY / 2;
  }
  const TPoint Screen = FHost->ClientToScreen(Point(Left, Top));
  Hint->Show(Bounds(Screen.X, Screen.Y, Size.CX, Size.CY), Text, FGutter->Color());
}

bool TCustomSrcEdit::MouseWheel(int WheelDelta, TShiftState Shift, TPoint) {
  int Lines;
  if (Shift.Contains(ssCtrl)) {
    Lines = FLinesInWindow;
    if (FOptions.Contains(eoHalfPageScroll)) Lines /= 2;
  } else {
    TSystemInfo* Info = PlatformServices().SystemInfo;
    Lines = Info != nullptr ? Info->WheelScrollLines() : 3;
    // -1, or more lines than fit, means a whole window.
    if (Lines == -1 || Lines > FLinesInWindow) Lines = FLinesInWindow;
  }
  Lines = std::max(Lines, 1);
  FWheelAccumulator += WheelDelta;
  // Deltas build up in steps of 120. Two deltas of 60 give one notch on the second; -200 gives -1
  // with -80 kept, since % keeps the sign. A positive notch moves the top line up.
  const int Notches = FWheelAccumulator / 120;
  FWheelAccumulator %= 120;
  if (Notches != 0) SetTopLine(ClampInt(int64_t{FTopLine} - int64_t{Notches} * Lines));
  UpdateNow();
  return true;
}

// ---- bookmarks ------------------------------------------------------------------------------------

void TCustomSrcEdit::FirePlaceBookmark(TSrcEditMark*& Mark) { DoEvent(OnPlaceBookmark, this, Mark); }

void TCustomSrcEdit::FireClearBookmark(TSrcEditMark*& Mark) { DoEvent(OnClearBookmark, this, Mark); }

void TCustomSrcEdit::SetBookmark(int Number, int X, int Y) {
  if (Number < 0 || Number > 9 || Y < 1 || Y > std::max(1, LinesCount())) return;
  auto Owned = std::make_unique<TSrcEditMark>(this);
  Owned->SetLine(Y);
  Owned->SetColumn(X);
  Owned->SetImageIndex(Number);
  Owned->SetBookmarkNumber(Number);
  Owned->SetVisible(true);
  Owned->SetInternalImage(FBookMarkOptions->BookmarkImages() == nullptr);
  TSrcEditMark* Mark = Owned.get();
  // The handler may swap or null the mark. Null cancels it and Owned deletes the prepared mark; a
  // swap makes Owned own the handler's mark and delete the prepared one.
  FirePlaceBookmark(Mark);
  if (Mark == nullptr) return;
  if (Mark != Owned.get()) Owned.reset(Mark);
  // One bookmark per line, and one line per bookmark.
  for (int I = 0; I <= 9; ++I)
    if (TSrcEditMark* B = Bookmark(I); B != nullptr && B->Line() == Mark->Line()) ClearBookmark(I);
  ClearBookmark(Number);
  // FBookmarks keeps a plain pointer; FMarkList->Add receives the pointer released from Owned.
  FBookmarks[static_cast<size_t>(Number)] = Owned.get();
  FMarkList->Add(Owned.release());
}

void TCustomSrcEdit::ClearBookmark(int Number) {
  TSrcEditMark* Mark = Bookmark(Number);
  // An empty slot is only reset, and only for a valid number.
  if (Mark == nullptr) {
    if (Number >= 0 && Number <= 9) FBookmarks[static_cast<size_t>(Number)] = nullptr;
    return;
  }
  TSrcEditMark* Told = Mark;
  // The handler gets a copy, so whatever it does to Told, Mark is the one removed.
  FireClearBookmark(Told);
  FBookmarks[static_cast<size_t>(Number)] = nullptr;
  FMarkList->Remove(Mark);
}

void TCustomSrcEdit::GotoBookmark(int Number) {
  TSrcEditMark* Mark = Bookmark(Number);
  // A bookmark whose line lies outside the document is not jumped to.
  if (Mark == nullptr || Mark->Line() < 1 || Mark->Line() > LinesCount()) return;
  WithUpdateLock([&] {
    SetCaretXY(Point(Mark->Column(), Mark->Line()));
    ScrollCaretIntoView();
  });
}

bool TCustomSrcEdit::GetBookmark(int Number, int& X, int& Y) const {
  // Searches FMarkList, not FBookmarks; the first bookmark mark with that number wins.
  for (int I = 0; I < FMarkList->Count(); ++I) {
    const TSrcEditMark* M = FMarkList->Items(I);
    if (M->IsBookmark() && M->BookmarkNumber() == Number) {
      X = M->Column();
      Y = M->Line();
      return true;
    }
  }
  return false;
}

bool TCustomSrcEdit::IsBookmarkSet(int Number) const {
  int X = 0;
  int Y = 0;
  return GetBookmark(Number, X, Y);
}
