// The hex view's input: where the current cell may go, the selection, keys, typing and the mouse.

#include <algorithm>
#include <cstring>

#include "hexview/hexeditor.h"
#include "runtime/CodePage.h"

namespace {

// True when any of Shift, Ctrl or Alt is held; mouse buttons in the set are ignored. KeyDown uses
// it to let only unmodified keys end the selection.
bool HasModifier(TShiftState Shift) {
  return Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
}

// Exactly these of Shift, Ctrl and Alt are held (buttons do not count).
bool ExactlyHeld(TShiftState Shift, TShiftState Wanted) {
  // Intersecting with the three modifiers drops the button flags before comparing. For example,
  // Ctrl+Shift with Wanted {ssCtrl} is false, while Ctrl plus the left button is true.
  return (Shift * TShiftState{ssShift, ssCtrl, ssAlt}) == Wanted;
}

}  // namespace

// ---- current cell and selection -------------------------------------------------------------------

bool THexEditor::SelectCell(int ACol, int64_t ARow) {
  // With no data, only the first hex cell (column 2, row 0) may hold the caret, and every other
  // cell is refused.
  if (FDataSize <= 0 && (ACol != 2 || ARow != 0)) return false;
  // The base grid's veto comes first, so nothing below runs for a cell it refuses.
  if (!TCustomGrid::SelectCell(ACol, ARow)) return false;
  // FInSelectCell keeps the redirect block from running twice if MoveColRow below re-enters
  // SelectCell; that nested call only does the repaint, selection and caret part.
  if (!FInSelectCell && FDataSize > 0) {
    FInSelectCell = true;
    // The guard clears the flag on every way out, including the early return false for the gap
    // column.
    struct TGuard {
      bool& Flag;
      ~TGuard() { Flag = false; }
    } Guard{FInSelectCell};
    const TShiftState Shift = InputShift();
    // Neither Shift held nor the left button down means a plain move, which discards any
    // selection.
    if (!Shift.Contains(ssShift) && !Shift.Contains(ssLeft)) DropSelection(true);
    int C = ACol;
    int64_t R = ARow;
    bool Redirect = false;
    // The caret can never rest on the gap between the panes; only a left-button drag over it is
    // redirected.
    if (ACol == GapColumn()) {
      if (!Shift.Contains(ssLeft)) return false;
      // Dragging over the gap keeps to the last nibble before it.
      C = std::max(2, ACol - 1);
      Redirect = true;
    }
    // The pane is read before redirecting, so a position past the data end is pulled back into the
    // pane the caret is already in. A gap redirect always uses the hex pane instead.
    const bool CurrentCharPane = IsCharColumn(Col());
    // Cells on a partly filled last row map past the data and go to the last byte. For example,
    // with 10 bytes and 16 per line, a byte-12 cell is redirected to byte 9.
    if (ByteAtCell(C, R) >= FDataSize) {
      CellOfByte(FDataSize - 1, Redirect ? false : CurrentCharPane, C, R);
      Redirect = true;
    }
    // A redirect moves to the substitute cell and refuses the requested one.
    if (Redirect) {
      MoveColRow(C, R, true, true);
      return false;
    }
  }
  // The twins of both the old and the new cell are repainted, because DrawCell frames the current
  // byte's twin in the other pane.
  InvalidateCell(TwinColumn(Col()), Row());
  InvalidateCell(TwinColumn(ACol), ARow);
  if (FSelecting)
    ExtendSelection(Col(), Row(), ACol, ARow);
  else
    DropSelection(true);
  // An empty cell rectangle means the cell is scrolled out of view, so the caret is parked at
  // (-50,-50), outside the view.
  if (Focused()) {
    const TRect R = CellRect(ACol, ARow);
    Host()->SetCaretPos(R.IsEmpty() ? Point(-50, -50) : Point(R.Left, R.Top));
  }
  return true;
}

// FSelStart < 0 means no selection. Only the rows of the old range are repainted, and only when
// Repaint is set.
void THexEditor::DropSelection(bool Repaint) {
  FSelecting = false;
  // A byte's row is its offset divided by FBytesPerLine. For example, with 16 bytes per line, a
  // selection of 20..40 repaints rows 1 to 2.
  if (FSelStart >= 0 && Repaint) InvalidateRows(FSelStart / FBytesPerLine, FSelEnd / FBytesPerLine);
  FSelAnchor = FSelStart = FSelEnd = -1;
  StateChanged();
}

// The anchor is the byte where selecting began. Start and end are the inclusive minimum and
// maximum of the anchor and the current byte.
void THexEditor::ExtendSelection(int OldCol, int64_t OldRow, int NewCol, int64_t NewRow) {
  if (FDataSize <= 0) return;
  const int64_t Last = FDataSize - 1;
  // The byte is clamped to the last byte, since cells past the end of the last row map beyond the
  // data.
  const int64_t N = std::min(ByteAtCell(NewCol, NewRow), Last);
  const int64_t OldStart = FSelStart, OldEnd = FSelEnd;
  // On the first extension, the anchor is the old cell's byte. For example, at byte 5 Shift+Right
  // gives anchor 5 and a selection of 5..6.
  if (FSelStart < 0) {
    FSelAnchor = std::min(ByteAtCell(OldCol, OldRow), Last);
    FSelStart = std::min(N, FSelAnchor);
    FSelEnd = std::max(N, FSelAnchor);
    InvalidateRows(FSelStart / FBytesPerLine, FSelEnd / FBytesPerLine);
  } else {
    // The anchor stays fixed and the other end follows the caret. For example, with anchor 10,
    // moving back to byte 7 gives 7..10.
    if (N < FSelAnchor) {
      FSelStart = N;
      FSelEnd = FSelAnchor;
    } else {
      FSelStart = FSelAnchor;
      FSelEnd = N;
    }
    // Only the rows where an end moved change.
    if (OldStart != FSelStart) InvalidateRows(OldStart / FBytesPerLine, FSelStart / FBytesPerLine);
    if (OldEnd != FSelEnd) InvalidateRows(OldEnd / FBytesPerLine, FSelEnd / FBytesPerLine);
  }
  StateChanged();
}

// Converts the offset to its first cell in the chosen pane and moves the current cell there
// through MoveColRow.
void THexEditor::MoveTo(int64_t Offset, bool CharPane) {
  int C;
  int64_t R;
  CellOfByte(Offset, CharPane, C, R);
  MoveColRow(C, R, true, true);
}

// Each byte takes two hex columns. From the first column the caret goes to the second; from the
// second it goes to the next byte's first column. In the char pane it moves one byte. At the last
// byte it stays put.
void THexEditor::StepRight() {
  bool CharPane = false;
  const int64_t Offset = ByteAtCell(Col(), Row(), &CharPane);
  if (CharPane) {
    if (Offset < FDataSize - 1) MoveTo(Offset + 1, true);
  } else if ((Col() - 2) % 2 == 0) {
    MoveColRow(Col() + 1, Row(), true, true);
  } else if (Offset + 1 < FDataSize) {
    MoveTo(Offset + 1, false);
  }
}

// This mirrors StepRight. From the first column of a byte the caret goes to the previous byte's
// second column, which is CellOfByte's column + 1. At byte 0 nothing moves.
void THexEditor::StepLeft() {
  bool CharPane = false;
  const int64_t Offset = ByteAtCell(Col(), Row(), &CharPane);
  if (CharPane) {
    if (Offset > 0) MoveTo(Offset - 1, true);
  } else if ((Col() - 2) % 2 == 1) {
    MoveColRow(Col() - 1, Row(), true, true);
  } else if (Offset > 0) {
    int C;
    int64_t R;
    CellOfByte(Offset - 1, false, C, R);
    MoveColRow(C + 1, R, true, true);
  }
}

// ---- focus and scrolling --------------------------------------------------------------------------

void THexEditor::FocusIn() {
  // A fresh caret is built on every focus gain and parked out of view. The repaint then positions
  // it, because DrawCell sets the caret on the current cell.
  TCustomGrid::FocusIn();
  if (Host() == nullptr) return;
  CreateHexCaret();
  Host()->SetCaretPos(Point(-50, -50));
  Host()->ShowCaret();
  InvalidateGrid();
}

// The caret is destroyed only if one was made. FSelecting is cleared so that a Shift press or drag
// begun before focus left does not keep extending the selection.
void THexEditor::FocusOut() {
  TCustomGrid::FocusOut();
  if (Host() != nullptr && FCaretCreated) {
    Host()->HideCaret();
    Host()->DestroyCaret();
  }
  FCaretCreated = false;
  FSelecting = false;
  InvalidateGrid();
}

// Scrolling moves the current cell on screen, so the caret is placed again.
void THexEditor::Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) {
  TCustomGrid::Scroll(Bar, Code, Pos);
  PlaceCaret();
}

bool THexEditor::MouseWheel(int WheelDelta, TShiftState Shift, TPoint P) {
  const bool Used = TCustomGrid::MouseWheel(WheelDelta, Shift, P);
  PlaceCaret();
  return Used;
}

// Arrows and characters are always requested. Tab is requested only when FWantTabs is set;
// otherwise its bit is cleared so Tab goes to the dialog.
unsigned THexEditor::DialogCodes(TShiftState Shift) {
  unsigned Codes = TCustomGrid::DialogCodes(Shift) | DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FWantTabs)
    Codes |= DLGC_WANTTAB;
  else
    Codes &= ~unsigned{DLGC_WANTTAB};
  return Codes;
}

// ---- keys -----------------------------------------------------------------------------------------

void THexEditor::KeyDown(uint16_t& Key, TShiftState Shift) {
  TInputScope Scope(*this, Shift);
  // Alt and the digits typed with it on the number pad come before the character; any other key
  // pressed after Alt went up means the next character was typed, not composed.
  if (Key != VK_MENU) FAltReleased = false;

  // Insert only toggles the mode and is consumed before anything else sees it.
  if (Key == VK_INSERT) {
    ToggleInsertMode();
    Key = 0;
    return;
  }
  // The original key is kept because EditKey may rewrite Key.
  const uint16_t Pressed = Key;
  const bool ToGrid = EditKey(Key, Shift);
  // Any unmodified key other than Shift itself ends the selection, except in insert mode.
  if (!HasModifier(Shift) && Pressed != VK_SHIFT && !InsertMode()) DropSelection(true);
  // A zero Key means EditKey consumed it.
  if (Key == 0) return;
  // A Backspace rewritten to Left goes straight to the grid's own handling.
  if (ToGrid) {
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  // Each key belongs to one of these at most.
  if (MoveKey(Key, Shift) || SwitchKey(Key, Shift) || MarkerKey(Key, Shift)) {
    // Consumed keys are zeroed so the grid does not act on them again.
    Key = 0;
    return;
  }
  TCustomGrid::KeyDown(Key, Shift);
}

// Changed-byte colouring applies only in overwrite mode, so switching modes clears the record of
// changed bytes.
void THexEditor::ToggleInsertMode() {
  FInsertFlag = !FInsertFlag;
  if (FAutoCaretMode) ApplyAutoCaret();
  FChangedBytes.clear();
  InvalidateGrid();
  StateChanged();
}

// Backspace acts as Left unless the view is editable and in insert mode. In an editable view
// Delete is always consumed, but only Ctrl alone with it deletes the range. Returns true when the
// rewritten key belongs to the grid.
bool THexEditor::EditKey(uint16_t& Key, TShiftState Shift) {
  bool ToGrid = false;
  if (Key == VK_BACK && !(InsertMode() && !FReadOnlyView)) {
    Key = VK_LEFT;
    ToGrid = true;
  }
  if (Key == VK_DELETE && !FReadOnlyView) {
    Key = 0;
    if (ExactlyHeld(Shift, TShiftState{ssCtrl})) DeleteRange();
  }
  return ToGrid;
}

bool THexEditor::MoveKey(uint16_t Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  const int B = FBytesPerLine;
  bool CharPane = false;
  // Only the pane flag is needed here.
  ByteAtCell(Col(), Row(), &CharPane);
  // For example, with 16 bytes per line the char pane starts at column 35.
  const int PaneFirst = CharPane ? 2 * B + 3 : 2;
  const int Visible = VisibleRowCount();
  // A page moves by the rows shown less one, and always by at least a row.
  const int64_t Step = std::max(Visible - 1, 1);
  bool Used = true;
  switch (Key) {
    // Ctrl+PgUp goes to the top visible row. Otherwise the caret and the view both rise by Step,
    // clamped at 0. For example, with 20 visible rows (Step 19), row 30 and top 25 become row 11
    // and top 6.
    case VK_PRIOR:
      if (Ctrl) {
        MoveColRow(Col(), TopRow(), true, true);
      } else {
        const int64_t NewRow = std::max<int64_t>(0, Row() - Step);
        SetTopRow(std::max<int64_t>(0, TopRow() - Step));
        MoveColRow(Col(), NewRow, true, true);
      }
      break;
    case VK_NEXT:
      // The top row is capped so that the last page stays full: with 100 rows and 20 visible, the
      // top is at most 80.
      if (Ctrl) {
        MoveColRow(Col(), std::clamp<int64_t>(TopRow() + Visible - 1, 0, RowCount() - 1), true, true);
      } else {
        const int64_t NewRow = std::min(RowCount() - 1, Row() + Step);
        SetTopRow(std::min(std::max<int64_t>(0, RowCount() - Visible), TopRow() + Step));
        MoveColRow(Col(), NewRow, true, true);
      }
      break;
    case VK_HOME:
      MoveColRow(PaneFirst, Ctrl ? 0 : Row(), true, true);
      break;
    // End goes to the row's last byte, clamped on a short last row. For example, with 16 per line,
    // row 2 gives 47, but with 40 bytes it gives 39.
    case VK_END:
      if (Ctrl)
        MoveTo(FDataSize - 1, CharPane);
      else
        MoveTo(std::min((Row() + 1) * B - 1, FDataSize - 1), CharPane);
      break;
    case VK_LEFT:
      // Ctrl+Left, like Ctrl+Up and Ctrl+Down, is reported unused and falls through to the grid.
      if (Ctrl)
        Used = false;
      else
        StepLeft();
      break;
    case VK_RIGHT:
      // Ctrl+Right goes to the row's last column, its last character, from either pane.
      if (Ctrl)
        MoveColRow(ColCount() - 1, Row(), true, true);
      else
        StepRight();
      break;
    case VK_DOWN:
    case VK_UP: {
      if (Ctrl) {
        Used = false;
        break;
      }
      const int64_t NewRow = Row() + (Key == VK_DOWN ? 1 : -1);
      // Up on row 0 and Down on the last row are ignored.
      if (NewRow >= 0 && NewRow < RowCount()) MoveColRow(Col(), NewRow, true, true);
      break;
    }
    default:
      Used = false;
  }
  return Used;
}

// Ctrl+T, whatever other modifiers are held, and Tab or Shift+Tab jump to the same byte in the
// other pane.
bool THexEditor::SwitchKey(uint16_t Key, TShiftState Shift) {
  bool Used = true;
  switch (Key) {
    case 'T':
      if (!Shift.Contains(ssCtrl)) {
        Used = false;
        break;
      }
      if (FDataSize > 0) MoveColRow(TwinColumn(Col()), Row(), true, true);
      break;
    case VK_TAB:
      if (!ExactlyHeld(Shift, {}) && !ExactlyHeld(Shift, TShiftState{ssShift})) {
        Used = false;
        break;
      }
      if (FDataSize > 0) MoveColRow(TwinColumn(Col()), Row(), true, true);
      break;
    case VK_SHIFT:
      if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) {
        Used = false;
        break;
      }
      // A fresh Shift press drops any old selection and starts selecting mode. Auto-repeat while
      // Shift stays down finds FSelecting already set and keeps the selection. The anchor is set
      // by the first ExtendSelection.
      if (!FSelecting) DropSelection(true);
      FSelecting = true;
      break;
    default:
      Used = false;
  }
  return Used;
}

// Ctrl+Shift+digit stores the current row under that digit. Ctrl+digit jumps to the first hex cell
// of the stored row. An unset (negative) marker means the current row, so the caret goes to that
// row's start.
bool THexEditor::MarkerKey(uint16_t Key, TShiftState Shift) {
  if (Key < '0' || Key > '9') return false;
  if (ExactlyHeld(Shift, TShiftState{ssCtrl, ssShift})) {
    SetMarker(Key - '0', Row());
    return true;
  }
  if (!ExactlyHeld(Shift, TShiftState{ssCtrl})) return false;
  DropSelection(true);
  const int64_t Marked = FMarkers[static_cast<size_t>(Key - '0')];
  const int64_t Target = Marked >= 0 ? Marked : Row();
  // A marker left behind by data that got shorter leads nowhere; the caret stays.
  if (Target < RowCount()) MoveColRow(2, Target, true, true);
  return true;
}

void THexEditor::KeyUp(uint16_t& Key, TShiftState Shift) {
  // The flag is true only right after Alt is released. Any other key-up, or a key-down other than
  // Alt in KeyDown, clears it.
  FAltReleased = Key == VK_MENU;
  TCustomGrid::KeyUp(Key, Shift);
}

// ---- typing ---------------------------------------------------------------------------------------

void THexEditor::KeyPress(uint8_t& Char) {
  // The OnKeyPress handler can veto a character by setting it to 0. Handled characters are zeroed
  // so the grid does not process them too.
  DoEvent(OnKeyPress, this, Char);
  if (Char == 0) return;
  TypeChar(Char);
  Char = 0;
}

void THexEditor::TypeChar(uint8_t Char) {
  if (FReadOnlyView) return;
  bool CharPane = false;
  const int64_t Offset = ByteAtCell(Col(), Row(), &CharPane);
  // A cell past the data end is typed into only in insert mode.
  if (Offset >= FDataSize && !InsertMode()) return;

  if (CharPane) {
    int Value;
    if (FAltReleased) {
      // Composed with Alt on the number pad: the code is an OEM one.
      const int Oem = CodePage437().FromUnicode(CodePage1252().ToUnicode(Char));
      if (Oem < 0) return;
      Value = Oem;
    } else {
      Value = TypedCharToByte(Char);
    }
    // Control codes below 32 are rejected for plain typing but accepted when composed with Alt.
    if (Value < 32 && !FAltReleased) return;
    FAltReleased = false;
    DropSelection(true);
    ChangeByte(ReadByte(Offset), static_cast<uint8_t>(Value), Offset);
    StepRight();
    return;
  }

  static constexpr char Digits[] = "0123456789abcdef0123456789ABCDEF";
  // The size minus one keeps the terminating NUL out of the search, so a zero character is not
  // taken as a digit.
  if (std::memchr(Digits, Char, sizeof Digits - 1) == nullptr) return;
  // For example, '7' gives 7 and 'C' | 0x20 is 'c', which gives 12.
  const int Digit = Char <= '9' ? Char - '0' : (Char | 0x20) - 'a' + 10;
  DropSelection(true);
  const uint8_t Old = ReadByte(Offset);
  // The first column holds the high nibble unless FSwapNibbles is set. For example, with Old 0x3A,
  // typing 'f' into the high column gives 0xFA and into the low column gives 0x3F.
  const bool High = ((Col() - 2) % 2 == 0) != FSwapNibbles;
  const auto New = static_cast<uint8_t>(High ? (Digit << 4) | (Old & 0x0F) : (Old & 0xF0) | Digit);
  ChangeByte(Old, New, Offset);
  StepRight();
}

// ---- mouse ----------------------------------------------------------------------------------------

void THexEditor::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) {
  TInputScope Scope(*this, Shift);
  TCustomGrid::MouseDown(Button, Shift, P);
  // Only the left button drops the selection and starts selecting; a double click does not start
  // selecting.
  if (Button != mbLeft) return;
  DropSelection(true);
  // Moving the pressed mouse selects from the pressed cell on.
  if (!Shift.Contains(ssDouble)) FSelecting = true;
}
