// The editor control's commands: keys and characters turned into commands through the keystroke
// table, the one entry point every command goes through, and the built-in commands that move the
// caret, scroll, switch modes and find words and brackets. The commands that change the text are in
// SrcEditTextChanges.cpp.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "editor/SrcEdit.h"
#include "editor/SrcEditTextUtils.h"

using srcedit::ClampInt;
using srcedit::Len;

namespace {
// Returns the character as an unsigned byte, so it can index the word-character set and the
// code-page lead-byte test without going negative for bytes above 127.
uint8_t At(std::string_view S, int I) { return static_cast<uint8_t>(S[static_cast<size_t>(I)]); }
}  // namespace

// ---- keys -----------------------------------------------------------------------------------------

void TCustomSrcEdit::SetKeystrokes(const TSrcEditKeyStrokes* Value) {
  // A null table removes every binding, so no key runs a command until keystrokes are set or reset
  // again; otherwise the items are copied into this editor's own table.
  if (Value == nullptr)
    FKeystrokes->Clear();
  else
    FKeystrokes->Assign(Value);
}

void TCustomSrcEdit::LoadDefaultKeystrokes() { FKeystrokes->ResetDefaults(); }

// Keyboard listeners run first and may consume the key by setting it to 0. Only Shift, Alt and
// Ctrl then take part in matching.
void TCustomSrcEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  FKbdHandler->ExecuteKeyDown(this, Key, Shift);
  Shift = KeyModifiers(Shift);
  int Found = -1;
  if (Key != 0) {
    // The sequence started by the remembered previous key is tried before any single-key binding,
    // so a two-key binding wins over a single binding of its second key.
    if (FLastKey != 0) Found = FKeystrokes->FindKeycode2(FLastKey, FLastShift, Key, Shift);
    if (Found < 0) Found = FKeystrokes->FindKeycode(Key, Shift);
  }
  // The remembered first key is dropped once a command is found, or when the key is outside
  // 30..145. A key consumed by a listener is 0, so it is dropped too.
  if (Found >= 0 || Key < 30 || Key > 145) {
    FLastKey = 0;
    FLastShift = {};
  } else {
    // Perhaps the first key of a sequence of two.
    FLastKey = Key;
    FLastShift = Shift;
  }
  // A found command zeroes Key so the host goes no further with it. It also sets esSwallowChar, so
  // the character KeyPress gets for the same key is not typed as well.
  if (Found >= 0) {
    Key = 0;
    FStateFlags.Include(esSwallowChar);
    ProcessCommand(FKeystrokes->Items(Found)->Command());
  } else {
    FStateFlags.Exclude(esSwallowChar);
  }
}

void TCustomSrcEdit::KeyUp(uint16_t&, TShiftState) {}

void TCustomSrcEdit::KeyPress(uint8_t& Char) {
  // Each pending skip drops one character without calling listeners or running any command.
  if (FImeCharsToSkip > 0) {
    --FImeCharsToSkip;
    return;
  }
  // The character of a key that already ran a command.
  if (FStateFlags.Contains(esSwallowChar)) {
    FStateFlags.Exclude(esSwallowChar);
    return;
  }
  // Listeners see the character before it becomes an ecChar command.
  FKbdHandler->ExecuteKeyPress(this, Char);
  ProcessCommand(ecChar, static_cast<char>(Char), nullptr);
}

void TCustomSrcEdit::ImeResult(const AnsiString& Text) {
  // The hosts deliver a composed string once, not again as key presses, so nothing is skipped.
  ProcessCommand(ecImeStr, 0, const_cast<AnsiString*>(&Text));
}

// ---- the entry point ------------------------------------------------------------------------------

void TCustomSrcEdit::ProcessCommand(TSrcEditorCommand Command, char AChar, void* Data) {
  // The events get Command and AChar by reference. A handler that sets Command to ecNone stops the
  // hooks and the built-in run, but OnCommandProcessed still fires.
  FireProcessCommand(Command, AChar, Data);
  if (Command != ecNone) {
    CallCommandHooks(Command, AChar, Data, false);
    // Commands at or above ecUserFirst have no built-in action; only the events and hooks see
    // them.
    if (Command < ecUserFirst) RunCommand(Command, AChar, Data);
    CallCommandHooks(Command, AChar, Data, true);
  }
  FireCommandProcessed(Command, AChar, Data);
}

void TCustomSrcEdit::FireProcessCommand(TSrcEditorCommand& Command, char& AChar, void* Data) {
  // Exactly one of the two events fires, chosen by whether the command is a user command.
  if (Command >= ecUserFirst)
    DoEvent(OnProcessUserCommand, this, Command, AChar, Data);
  else
    DoEvent(OnProcessCommand, this, Command, AChar, Data);
}

void TCustomSrcEdit::FireCommandProcessed(TSrcEditorCommand Command, char AChar, void* Data) {
  DoEvent(OnCommandProcessed, this, Command, AChar, Data);
}

// The hooks are called with false before the built-in run and true after it; in this class they do
// nothing.
void TCustomSrcEdit::CallCommandHooks(TSrcEditorCommand&, char&, void*, bool) {}

// Repaints at once through the host; does nothing when there is no host.
void TCustomSrcEdit::UpdateNow() {
  if (FHost != nullptr) FHost->Update();
}

void TCustomSrcEdit::RunCommand(TSrcEditorCommand Command, char AChar, void* Data) {
  // All built-in work runs under one update lock. The three groups are tried in order, and the
  // first group that claims the command ends the search.
  WithUpdateLock([&] {
    if (RunCaretCommand(Command, Data) || RunEditCommand(Command, AChar, Data)) return;
    RunViewCommand(Command);
  });
}

bool TCustomSrcEdit::RunCaretCommand(TSrcEditorCommand Command, void* Data) {
  // The ecSel commands mirror the plain moves at an offset of ecSelection. Subtracting it maps,
  // for example, ecSelLeft to ecLeft with Selecting true.
  const bool Selecting = Command >= ecSelLeft && Command <= ecSelGotoXY;
  const TSrcEditorCommand Move = Selecting ? static_cast<TSrcEditorCommand>(Command - ecSelection) : Command;
  switch (Move) {
    case ecLeft:
    case ecRight:
      MoveCaretHorz(Move == ecLeft ? -1 : 1, Selecting);
      return true;
    case ecUp:
    case ecDown:
      MoveCaretVert(Move == ecUp ? -1 : 1, Selecting);
      UpdateNow();
      return true;
    case ecWordLeft:
    case ecWordRight:
      // Commands that set the column on purpose store FLastCaretX, so a later vertical move with
      // eoKeepCaretX returns to this column.
      MoveCaretTo(Move == ecWordLeft ? PrevWordStart() : NextWordStart(), Selecting);
      FLastCaretX = FCaretX;
      return true;
    case ecLineStart:
      MoveCaretTo(Point(HomeColumn(), FCaretY), Selecting);
      FLastCaretX = FCaretX;
      return true;
    case ecLineEnd:
      MoveCaretTo(LineEndPos(FCaretY), Selecting);
      FLastCaretX = FCaretX;
      return true;
    case ecPageUp:
    case ecPageDown:
      PageCaretVert(Move == ecPageUp, Selecting);
      return true;
    case ecPageLeft:
    case ecPageRight:
      // Horizontal paging goes through MoveCaretHorz, so the end-of-line clamp and the double-byte
      // rule still apply.
      MoveCaretHorz(Move == ecPageLeft ? -FCharsInWindow : FCharsInWindow, Selecting);
      return true;
    case ecPageTop:
    case ecPageBottom:
      MoveCaretTo(
          Point(FCaretX, Move == ecPageTop ? FTopLine : ClampInt(int64_t{FTopLine} + FLinesInWindow - 1)),
          Selecting);
      UpdateNow();
      return true;
    case ecEditorTop:
    case ecEditorBottom:
      MoveCaretTo(Move == ecEditorTop ? Point(1, 1) : LineEndPos(std::max(LinesCount(), 1)), Selecting);
      UpdateNow();
      return true;
    case ecGotoXY:
      // A null Data is still reported as handled and moves nothing.
      if (Data != nullptr) {
        MoveCaretTo(*static_cast<const TPoint*>(Data), Selecting);
        FLastCaretX = FCaretX;
        UpdateNow();
      }
      return true;
    default:
      return false;
  }
}

int TCustomSrcEdit::HomeColumn() const {
  if (!FOptions.Contains(eoEnhanceHomeKey)) return 1;
  std::string_view T = FLines->LineView(FCaretY - 1);
  // Without eoEnhanceHomeKey this is always 1. With line "   int", the caret at 8 goes to 4, at 4
  // or 2 goes to 1, and at 1 goes back to 4.
  int First = 1;
  while (First <= Len(T) && T[static_cast<size_t>(First - 1)] == ' ') ++First;
  // Home goes to the first non-blank, and from there (or from before it) to column 1.
  return FCaretX <= First && FCaretX != 1 ? 1 : First;
}

void TCustomSrcEdit::PageCaretVert(bool Up, bool Selecting) {
  // For example, 20 rows with both eoHalfPageScroll and eoScrollByOneLess page by 20/2-1 = 9
  // lines.
  int N = FLinesInWindow;
  if (FOptions.Contains(eoHalfPageScroll)) N /= 2;
  if (FOptions.Contains(eoScrollByOneLess)) --N;
  // A window of one row (or none) still pages by a line.
  N = std::max(N, 1);
  if (Up) N = -N;
  // The view and the caret are moved by the same signed number of lines.
  SetTopLine(ClampInt(int64_t{FTopLine} + N));
  MoveCaretVert(N, Selecting);
  UpdateNow();
}

bool TCustomSrcEdit::RunEditCommand(TSrcEditorCommand Command, char AChar, void* Data) {
  // Every listed command counts as handled even when it changes nothing, such as a cut with no
  // selection, so view commands are never tried for it.
  switch (Command) {
    case ecDeleteLastChar:
      DoDeleteLastChar();
      break;
    case ecDeleteChar:
      DoDeleteChar();
      break;
    case ecDeleteWord: {
      // The read-only check comes first, so a read-only editor does not move the caret either.
      if (ReadOnly()) break;
      // From beyond the end of a line the word is looked for from its end.
      if (FCaretX > LineLength(FCaretY) + 1) SetCaretXY(LineEndPos(FCaretY));
      DoDeleteTo(NextWordStart(), urDeleteForward, true);
      break;
    }
    case ecDeleteLastWord:
      DoDeleteTo(PrevWordStart(), urDeleteBack, false);
      break;
    case ecDeleteBOL:
      DoDeleteTo(Point(1, FCaretY), urDeleteBack, false);
      break;
    case ecDeleteEOL:
      DoDeleteTo(LineEndPos(FCaretY), urDeleteForward, true);
      break;
    case ecDeleteLine:
      DoDeleteLine();
      break;
    case ecClearAll:
      ClearAll();
      break;
    case ecLineBreak:
    case ecInsertLine:
      DoLineBreak(Command == ecLineBreak);
      break;
    case ecChar:
      DoTypeChar(AChar);
      break;
    case ecImeStr:
      if (Data != nullptr) DoImeString(*static_cast<const AnsiString*>(Data));
      break;
    case ecUndo:
      Undo();
      break;
    case ecRedo:
      Redo();
      break;
    case ecCut:
      if (HasSelection()) CutToClipboard();
      break;
    case ecPaste:
      PasteFromClipboard();
      break;
    case ecBlockIndent:
      DoBlockIndent();
      break;
    case ecBlockUnindent:
      DoBlockUnindent();
      break;
    case ecTab:
      DoTab();
      break;
    case ecShiftTab:
      DoShiftTab();
      break;
    default:
      return false;
  }
  return true;
}

void TCustomSrcEdit::RunViewCommand(TSrcEditorCommand Command) {
  // Anything not handled here or by the caret and edit groups is ignored silently.
  switch (Command) {
    case ecSelectAll:
      SelectAll();
      break;
    case ecCopy:
      CopyToClipboard();
      break;
    case ecScrollUp:
      SetTopLine(FTopLine - 1);
      if (FCaretY > int64_t{FTopLine} + FLinesInWindow - 1) SetCaretY(FTopLine + FLinesInWindow - 1);
      UpdateNow();
      break;
    case ecScrollDown:
      SetTopLine(FTopLine + 1);
      if (FCaretY < FTopLine) SetCaretY(FTopLine);
      UpdateNow();
      break;
    case ecScrollLeft:
      // The same rule holds horizontally: the caret is kept inside the visible columns after the
      // view shifts.
      SetLeftChar(FLeftChar - 1);
      if (FCaretX > int64_t{FLeftChar} + FCharsInWindow) SetCaretX(FLeftChar + FCharsInWindow);
      UpdateNow();
      break;
    case ecScrollRight:
      SetLeftChar(FLeftChar + 1);
      if (FCaretX < FLeftChar) SetCaretX(FLeftChar);
      UpdateNow();
      break;
    case ecInsertMode:
      SetInsertMode(true);
      break;
    case ecOverwriteMode:
      SetInsertMode(false);
      break;
    case ecToggleMode:
      SetInsertMode(!FInsertMode);
      break;
    case ecNormalSelect:
      SetSelectionMode(smNormal);
      break;
    case ecColumnSelect:
      SetSelectionMode(smColumn);
      break;
    case ecLineSelect:
      SetSelectionMode(smLine);
      break;
    case ecMatchBracket:
      GotoMatchingBracket();
      break;
    case ecContextHelp:
      // Runs only when a handler is assigned.
      if (OnContextHelp) OnContextHelp(this, WordAtCaret());
      break;
    default:
      // Marker commands are recognised by range. While bookmark keys are disabled, they are
      // consumed without effect.
      if (Command >= ecGotoMarker0 && Command <= ecGotoMarker9) {
        if (FBookMarkOptions->EnableKeys()) GotoBookmark(Command - ecGotoMarker0);
      } else if (Command >= ecSetMarker0 && Command <= ecSetMarker9) {
        if (FBookMarkOptions->EnableKeys()) ToggleBookmarkAtCaret(Command - ecSetMarker0);
      }
      break;
  }
}

// ---- caret moves ----------------------------------------------------------------------------------

void TCustomSrcEdit::MoveCaretTo(TPoint P, bool Selecting) { MoveCaret(CaretXY(), P, Selecting); }

void TCustomSrcEdit::MoveCaretHorz(int DX, bool Selecting) {
  std::string_view T = FLines->LineView(FCaretY - 1);
  const int N = Len(T);
  const bool PastEol = FOptions.Contains(eoScrollPastEol);
  TPoint Dest;
  // Without eoScrollPastEol, single steps wrap across lines. Left at column 1 goes to the end of
  // the previous line, and right past the last character goes to column 1 of the next.
  if (!PastEol && DX == -1 && FCaretX == 1 && FCaretY > 1) {
    Dest = LineEndPos(FCaretY - 1);
  } else if (!PastEol && DX == 1 && FCaretX > N && FCaretY < LinesCount()) {
    Dest = Point(1, FCaretY + 1);
  } else {
    // The column never goes below 1. Without eoScrollPastEol a rightward move stops at N+1; for
    // "abc", moving right by 10 from column 2 lands on 4.
    int64_t X = std::max<int64_t>(1, int64_t{FCaretX} + DX);
    if (!PastEol && DX > 0) X = std::min<int64_t>(X, N + 1);
    int XI = ClampInt(X);
    // Never inside a double-byte character: on to its boundary in the direction of the move.
    if (IsTrailByte(T, XI - 1)) XI += DX < 0 ? -1 : 1;
    Dest = Point(XI, FCaretY);
  }
  // A horizontal move ends any pending double-byte correction from vertical moves.
  FDoubleByteVertMove = false;
  MoveCaretTo(Dest, Selecting);
  FLastCaretX = FCaretX;
}

void TCustomSrcEdit::MoveCaretVert(int DY, bool Selecting) {
  // The target line is clamped to 1..max(LinesCount(),1). At the first or last line the caret
  // stays where it is.
  int NewY = ClampInt(std::clamp<int64_t>(int64_t{FCaretY} + DY, 1, std::max(LinesCount(), 1)));
  TPoint Dest = CaretXY();
  if (NewY != FCaretY) {
    int X = FOptions.Contains(eoKeepCaretX) ? FLastCaretX : FCaretX;
    // If the previous vertical move shifted one column left to avoid splitting a double-byte
    // character, that column is restored first. The new line is then checked again.
    if (FDoubleByteVertMove) {
      ++X;
      FDoubleByteVertMove = false;
    }
    if (IsTrailByte(FLines->LineView(NewY - 1), X - 1)) {
      --X;
      FDoubleByteVertMove = true;
    }
    Dest = Point(X, NewY);
  }
  MoveCaretTo(Dest, Selecting);
}

// ---- words and brackets ---------------------------------------------------------------------------

TSrcIdentChars TCustomSrcEdit::WordChars() const {
  // Without a highlighter every byte from 33 to 255 is a word character, so only spaces and
  // control characters separate words.
  if (FHighlighter != nullptr) return FHighlighter->IdentifierChars();
  TSrcIdentChars W;
  for (int C = 33; C <= 255; ++C) W.set(static_cast<size_t>(C));
  return W;
}

TPoint TCustomSrcEdit::NextWordStart() {
  const TSrcIdentChars W = WordChars();
  std::string_view T = FLines->LineView(FCaretY - 1);
  const int N = Len(T);
  // A lead byte counts only if a following byte exists on the line. A double-byte character then
  // acts as a word of its own, and the runs below stop at it.
  auto Lead = [&](std::string_view S, int I) { return FCodePage->IsLeadByte(At(S, I)) && I + 1 < Len(S); };
  // With "foo  bar" and the caret at 1, the word run ends at index 3 and the spaces end at 5,
  // giving column 6.
  if (FCaretX < N) {
    int I = FCaretX - 1;
    // Every step leaves the caret's own character behind, so the move never stalls.
    if (Lead(T, I)) {
      I += 2;
    } else if (W[At(T, I)]) {
      while (I < N && W[At(T, I)] && !Lead(T, I)) ++I;
    }
    while (I < N && !W[At(T, I)] && !Lead(T, I)) ++I;
    return Point(I + 1, FCaretY);
  }
  // From the last character or beyond, the result is the first word character on the next line, or
  // column 1 there if it has none. On the last line it is the line end.
  if (FCaretY < LinesCount()) {
    std::string_view Next = FLines->LineView(FCaretY);
    int I = 0;
    while (I < Len(Next) && !W[At(Next, I)] && !Lead(Next, I)) ++I;
    return Point(I < Len(Next) ? I + 1 : 1, FCaretY + 1);
  }
  return LineEndPos(FCaretY);
}

TPoint TCustomSrcEdit::PrevWordStart() {
  const TSrcIdentChars W = WordChars();
  std::string_view T = FLines->LineView(FCaretY - 1);
  // Boundary(J) is true when the character ending at index J is a double-byte one, so its start is
  // column J-1.
  int I = std::min(FCaretX, Len(T) + 1) - 1;  // characters before the caret: T[0, I)
  auto Boundary = [&](int J) { return IsTrailByte(T, J - 1); };
  if (I > 0) {
    while (I > 0 && !Boundary(I) && !W[At(T, I - 1)]) --I;
    if (I > 0 && Boundary(I)) return Point(I - 1, FCaretY);  // the start of that double-byte character
    if (I > 0) {
      while (I > 0 && !Boundary(I) && W[At(T, I - 1)]) --I;
      return Point(I + 1, FCaretY);
    }
  }
  // Nothing but separators before the caret: the word before is on an earlier line.
  if (FCaretY > 1) return LineEndPos(FCaretY - 1);
  return Point(1, 1);
}

TPoint TCustomSrcEdit::CurrentWordStart() {
  const TSrcIdentChars W = WordChars();
  std::string_view T = FLines->LineView(FCaretY - 1);
  int X = std::min(FCaretX, Len(T) + 1);
  // At column 1 of any line but the first, the result is the end of the previous line; WordAtCaret
  // replaces that with column 1.
  if (X == 1 && FCaretY > 1) return LineEndPos(FCaretY - 1);
  while (X > 1 && W[At(T, X - 2)]) --X;
  return Point(X, FCaretY);
}

TPoint TCustomSrcEdit::CurrentWordEnd() {
  const TSrcIdentChars W = WordChars();
  std::string_view T = FLines->LineView(FCaretY - 1);
  // The scan runs right over word characters from the caret. On a separator the caret column
  // itself is returned, and the result never passes Len+1.
  int X = FCaretX;
  while (X <= Len(T) && W[At(T, X - 1)]) ++X;
  return Point(std::min(X, Len(T) + 1), FCaretY);
}

AnsiString TCustomSrcEdit::WordAtCaret() {
  // For "foo bar" with the caret at 6, the start is 5 and the end is 8, giving "bar". With no word
  // at the caret the result is empty.
  TPoint Start = CurrentWordStart();
  // A word never reaches across a line break.
  if (Start.Y != FCaretY) Start = Point(1, FCaretY);
  const TPoint End = CurrentWordEnd();
  AnsiString Result;
  if (End.X > Start.X)
    Result = AnsiString(FLines->LineView(FCaretY - 1)
                            .substr(static_cast<size_t>(Start.X - 1), static_cast<size_t>(End.X - Start.X)));
  // The block begin is set to the caret on every call, including when the result is empty.
  SetBlockBegin(CaretXY());
  return Result;
}

void TCustomSrcEdit::GotoMatchingBracket() {
  static const char kPairs[] = "()[]{}";
  std::string_view T = FLines->LineView(FCaretY - 1);
  // Only a bracket under the caret counts; past the line end nothing happens.
  if (FCaretX > Len(T)) return;
  const char C = T[static_cast<size_t>(FCaretX - 1)];
  // An even index in "()[]{}" is an opening bracket whose partner follows it; an odd index is a
  // closing bracket whose partner precedes it.
  const char* P = std::char_traits<char>::find(kPairs, 6, C);
  if (P == nullptr) return;
  const int Index = static_cast<int>(P - kPairs);
  const bool Opening = Index % 2 == 0;
  const char Partner = kPairs[Opening ? Index + 1 : Index - 1];
  // Depth counts nested brackets of the same kind across lines. With "(a(b)c)" and the caret at 1,
  // depth goes 1, 2, 1, 0 and the caret lands on column 7. Hitting either end of the text leaves
  // the caret unchanged.
  int Depth = 1;
  int Y = FCaretY;
  int I = FCaretX - 1;
  const int N = LinesCount();
  for (;;) {
    std::string_view Line = FLines->LineView(Y - 1);
    if (Opening) {
      for (++I; I < Len(Line); ++I) {
        if (Line[static_cast<size_t>(I)] == C) ++Depth;
        if (Line[static_cast<size_t>(I)] == Partner && --Depth == 0) {
          SetCaretXY(Point(I + 1, Y));
          return;
        }
      }
      if (++Y > N) return;
      I = -1;
    } else {
      for (--I; I >= 0; --I) {
        if (Line[static_cast<size_t>(I)] == C) ++Depth;
        if (Line[static_cast<size_t>(I)] == Partner && --Depth == 0) {
          SetCaretXY(Point(I + 1, Y));
          return;
        }
      }
      if (--Y < 1) return;
      I = Len(FLines->LineView(Y - 1));
    }
  }
}

void TCustomSrcEdit::ToggleBookmarkAtCaret(int Number) {
  int X = 0;
  int Y = 0;
  // A bookmark on the caret's line is toggled off, one on another line is moved to the caret, and
  // an unset one is set.
  if (GetBookmark(Number, X, Y)) {
    ClearBookmark(Number);
    if (Y != FCaretY) SetBookmark(Number, FCaretX, FCaretY);
  } else {
    SetBookmark(Number, FCaretX, FCaretY);
  }
}
