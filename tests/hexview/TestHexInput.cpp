#include <string>
#include <utility>
#include <vector>

#include "HexFixture.h"

// Bytes per row are 16: byte k of a row has its nibbles in columns 2 + 2k and 3 + 2k and its
// character in column 35 + k; the gap is column 34. The window shows 9 rows.
using HexInput = HexViewTest;

namespace {
struct TGridCell {
  int Col;
  int64_t Row;
  bool operator==(const TGridCell&) const = default;
};
void PrintTo(const TGridCell& C, std::ostream* Os) { *Os << "(" << C.Col << ", " << C.Row << ")"; }
const TShiftState kNone{}, kShift{ssShift}, kCtrl{ssCtrl}, kCtrlShift{ssCtrl, ssShift};

struct TKeyCase {
  const char* Name;
  size_t Size;
  TGridCell From;
  int64_t Top;  // -1: as MoveColRow leaves it
  uint16_t Key;
  TShiftState Shift;
  TGridCell To;
  int64_t ToTop;  // -1: not checked
};
}  // namespace

TEST_F(HexInput, MovementKeys) {
  for (const TKeyCase& C : std::vector<TKeyCase>{
           {"End stops at the row's last byte", 17, {2, 0}, -1, VK_END, kNone, {32, 0}, -1},
           {"Ctrl+End goes to the last byte", 17, {2, 0}, -1, VK_END, kCtrl, {2, 1}, -1},
           {"End in the character pane", 17, {35, 0}, -1, VK_END, kNone, {50, 0}, -1},
           {"Home", 17, {20, 0}, -1, VK_HOME, kNone, {2, 0}, -1},
           {"Ctrl+Home keeps the pane", 17, {35, 1}, -1, VK_HOME, kCtrl, {35, 0}, -1},
           {"Left from a first nibble", 17, {4, 0}, -1, VK_LEFT, kNone, {3, 0}, -1},
           {"Left from a second nibble", 17, {3, 0}, -1, VK_LEFT, kNone, {2, 0}, -1},
           {"Left at byte 0", 17, {2, 0}, -1, VK_LEFT, kNone, {2, 0}, -1},
           {"Left to the row above", 17, {2, 1}, -1, VK_LEFT, kNone, {33, 0}, -1},
           {"Left in the character pane", 17, {35, 1}, -1, VK_LEFT, kNone, {50, 0}, -1},
           {"Right to the next row", 17, {33, 0}, -1, VK_RIGHT, kNone, {2, 1}, -1},
           {"Right at the last nibble", 17, {3, 1}, -1, VK_RIGHT, kNone, {3, 1}, -1},
           {"Right at the last character", 17, {35, 1}, -1, VK_RIGHT, kNone, {35, 1}, -1},
           {"Ctrl+Right to the row's last column", 17, {2, 0}, -1, VK_RIGHT, kCtrl, {50, 0}, -1},
           {"Ctrl+Right in the character pane", 17, {40, 0}, -1, VK_RIGHT, kCtrl, {50, 0}, -1},
           // Beyond the data: the last byte, in the pane the caret is in.
           {"Ctrl+Right on a short row", 17, {2, 1}, -1, VK_RIGHT, kCtrl, {2, 1}, -1},
           {"Ctrl+Right on a short row, characters", 17, {35, 1}, -1, VK_RIGHT, kCtrl, {35, 1}, -1},
           {"Down past the data", 17, {12, 0}, -1, VK_DOWN, kNone, {2, 1}, -1},
           {"Down past the data, characters", 17, {40, 0}, -1, VK_DOWN, kNone, {35, 1}, -1},
           {"Down at the last row", 17, {2, 1}, -1, VK_DOWN, kNone, {2, 1}, -1},
           {"Up", 17, {3, 1}, -1, VK_UP, kNone, {3, 0}, -1},
           {"Tab to the characters", 17, {13, 0}, -1, VK_TAB, kNone, {40, 0}, -1},
           {"Shift+Tab back", 17, {40, 0}, -1, VK_TAB, kShift, {12, 0}, -1},
           {"Ctrl+T", 17, {12, 0}, -1, 'T', kCtrl, {40, 0}, -1},
           {"Backspace is the grid's Left", 17, {3, 0}, -1, VK_BACK, kNone, {2, 0}, -1},
           {"Backspace stops at the gap", 17, {35, 0}, -1, VK_BACK, kNone, {35, 0}, -1},
           {"Backspace stops at column 2", 17, {2, 0}, -1, VK_BACK, kNone, {2, 0}, -1},
           {"Page Down", 4800, {4, 0}, 0, VK_NEXT, kNone, {4, 8}, 8},
           {"Page Down at the end", 4800, {4, 295}, 291, VK_NEXT, kNone, {4, 299}, 291},
           {"Page Up", 4800, {4, 20}, 16, VK_PRIOR, kNone, {4, 12}, 8},
           {"Ctrl+Page Up", 4800, {4, 20}, 16, VK_PRIOR, kCtrl, {4, 16}, 16},
           {"Ctrl+Page Down", 4800, {4, 16}, 16, VK_NEXT, kCtrl, {4, 24}, 16},
           {"Ctrl+Up scrolls only", 4800, {4, 20}, 16, VK_UP, kCtrl, {4, 20}, 15},
           {"Ctrl+Left is the grid's page left", 4800, {40, 20}, 16, VK_LEFT, kCtrl, {2, 20}, 16},
       }) {
    SCOPED_TRACE(C.Name);
    Load(Counting(C.Size));
    if (C.Top >= 0) H.SetTopRow(C.Top);
    H.MoveColRow(C.From.Col, C.From.Row, true, true);
    ASSERT_EQ((TGridCell{H.Col(), H.Row()}), C.From);
    if (C.Top >= 0) ASSERT_EQ(H.TopRow(), C.Top);
    EXPECT_EQ(Driver->Key(C.Key, C.Shift), 0);
    EXPECT_EQ((TGridCell{H.Col(), H.Row()}), C.To);
    if (C.ToTop >= 0) EXPECT_EQ(H.TopRow(), C.ToTop);
  }

  // With no data nothing moves off column 2 of row 0.
  Load("");
  for (uint16_t Key : {VK_RIGHT, VK_DOWN, VK_END, VK_TAB, VK_NEXT}) {
    Driver->Key(Key);
    EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{2, 0}));
  }
  Driver->Click(Inside(40, 0));
  EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{2, 0}));

  // Keys the view does not take go back unused, and the caret stays.
  Load(Counting(17));
  for (const auto& [Key, Shift] :
       std::vector<std::pair<uint16_t, TShiftState>>{{'T', kNone}, {VK_TAB, kCtrl}}) {
    H.MoveColRow(40, 0, true, true);
    EXPECT_EQ(Driver->Key(Key, Shift), Key);
    EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{40, 0}));
  }
}

TEST_F(HexInput, ShiftSelectsAndMarkersJump) {
  struct TCase {
    const char* Name;
    TGridCell From;
    uint16_t Key;
    int Presses;
    int64_t Start, End, Anchor;
  };
  for (const TCase& C : std::vector<TCase>{{"characters", {39, 0}, VK_RIGHT, 3, 4, 7, 4},
                                           {"nibbles", {10, 0}, VK_RIGHT, 3, 4, 5, 4},
                                           {"backwards", {43, 0}, VK_LEFT, 2, 6, 8, 8},
                                           {"down a row", {39, 0}, VK_DOWN, 1, 4, 20, 4}}) {
    SCOPED_TRACE(C.Name);
    Load(Counting(40));
    H.MoveColRow(C.From.Col, C.From.Row, true, true);
    Driver->Key(VK_SHIFT, kShift);
    for (int I = 0; I < C.Presses; ++I) Driver->Key(C.Key, kShift);
    EXPECT_EQ(H.SelStart(), C.Start);
    EXPECT_EQ(H.SelEnd(), C.End);
    EXPECT_EQ(H.SelAnchor(), C.Anchor);
    EXPECT_EQ(H.SelectionLength(), C.End - C.Start + 1);
    Driver->Key(VK_LEFT);  // without Shift: gone
    EXPECT_EQ(H.SelectionLength(), 0);
  }
  // Shift pressed while Ctrl is held starts no selection.
  H.MoveColRow(39, 0, true, true);
  EXPECT_EQ(Driver->Key(VK_SHIFT, kCtrlShift), VK_SHIFT);
  Driver->Key(VK_RIGHT, kShift);
  EXPECT_EQ(H.SelectionLength(), 0);

  Load(Counting(4800));
  H.MoveColRow(20, 7, true, true);
  Driver->Key('3', kCtrlShift);
  EXPECT_EQ(H.Marker(3), 7);
  H.MoveColRow(40, 100, true, true);
  Driver->Key('3', kCtrl);
  EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{2, 7}));
  H.MoveColRow(40, 100, true, true);
  Driver->Key('5', kCtrl);  // unset: column 2 of the current row
  EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{2, 100}));
  Load(Counting(40));  // markers outlive a load; one past the data leads nowhere
  EXPECT_EQ(H.Marker(3), 7);
  H.MoveColRow(6, 1, true, true);
  Driver->Key('3', kCtrl);
  EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{6, 1}));
}

TEST_F(HexInput, TypingInBothPanes) {
  struct TCase {
    const char* Name;
    TGridCell At;
    std::string Typed;
    TTranslationType Translation;
    bool Swap, ReadOnly;
    const char* Head;  // the first four bytes afterwards
    TGridCell Caret;
  };
  const char* Zeros = "\0\0\0\0";
  for (const TCase& C : std::vector<TCase>{
           {"two digits make a byte", {2, 0}, "ab", ttAnsi, false, false, "\xAB\0\0\0", {4, 0}},
           {"upper case digits", {2, 0}, "C3", ttAnsi, false, false, "\xC3\0\0\0", {4, 0}},
           {"second nibble", {3, 0}, "7", ttAnsi, false, false, "\x07\0\0\0", {4, 0}},
           {"swapped nibbles", {2, 0}, "5", ttAnsi, true, false, "\x05\0\0\0", {3, 0}},
           {"not a digit", {2, 0}, "gx ", ttAnsi, false, false, Zeros, {2, 0}},
           {"read-only view", {2, 0}, "ab", ttAnsi, false, true, Zeros, {2, 0}},
           {"characters", {36, 0}, "Hi", ttAnsi, false, false, "\0Hi\0", {38, 0}},
           {"control characters refused", {36, 0}, "\t\r", ttAnsi, false, false, Zeros, {36, 0}},
           {"EBCDIC characters", {35, 0}, "A1", ttEBCDIC, false, false, "\xC1\xF1\0\0", {37, 0}},
           {"OEM characters", {35, 0}, "\xE9", ttDos8, false, false, "\x82\0\0\0", {36, 0}},
       }) {
    SCOPED_TRACE(C.Name);
    Load(std::string(17, '\0'));
    H.SetTranslation(C.Translation);
    H.SetSwapNibbles(C.Swap);
    H.SetReadOnlyView(C.ReadOnly);
    H.MoveColRow(C.At.Col, C.At.Row, true, true);
    Driver->Type(C.Typed);
    EXPECT_EQ(H.ReadBlock(0, 4), std::string(C.Head, 4));
    EXPECT_EQ((TGridCell{H.Col(), H.Row()}), C.Caret);
    const bool Changed = std::string(C.Head, 4) != std::string(Zeros, 4);
    EXPECT_EQ(H.Modified(), Changed);
    EXPECT_EQ(H.ByteChanged(0) || H.ByteChanged(1), Changed);
  }
  H.SetTranslation(ttAnsi);
  H.SetSwapNibbles(false);
  H.SetReadOnlyView(false);

  // Nothing is typed past the data; the last byte's second nibble stays put.
  Load(std::string(17, '\0'));
  H.MoveColRow(3, 1, true, true);
  Driver->Type("12");
  EXPECT_EQ(H.ReadByte(16), 0x02);
  EXPECT_EQ((TGridCell{H.Col(), H.Row()}), (TGridCell{3, 1}));

  // The key-press event sees the character first and may change it.
  struct TUpper : TObject {
    void Press(TObject*, uint8_t& Key) { Key = Key == 'q' ? 0 : static_cast<uint8_t>(Key & ~0x20); }
  } Upper;
  H.OnKeyPress = TKeyPressEvent::Of<&TUpper::Press>(&Upper);
  H.MoveColRow(35, 0, true, true);
  Driver->Type("aqb");
  EXPECT_EQ(H.ReadBlock(0, 3), std::string("AB\0", 3));
  H.OnKeyPress = nullptr;

  // A character composed with Alt on the number pad is an OEM code, control characters included.
  H.MoveColRow(40, 0, true, true);
  uint16_t Alt = VK_MENU;
  H.KeyUp(Alt, kNone);
  Driver->Type("\xE9");
  H.KeyUp(Alt, kNone);
  Driver->Type("\x01");
  EXPECT_EQ(H.ReadBlock(5, 2), "\x82\x01");
  Driver->Type("\xE9");  // typed, not composed
  EXPECT_EQ(H.ReadByte(7), 0xE9);

  // Insert takes the changed colouring away; the bytes and Modified stay.
  Driver->Key(VK_INSERT);
  EXPECT_FALSE(H.ByteChanged(0));
  EXPECT_TRUE(H.Modified());
  EXPECT_EQ(H.ReadByte(0), 'A');
}

TEST_F(HexInput, DeleteKeys) {
  struct TCase {
    TShiftState Shift;
    bool ReadOnly;
    int64_t Size;
  };
  for (const TCase& C : std::vector<TCase>{
           {kCtrl, false, 16}, {kNone, false, 17}, {kCtrl, true, 17}, {kCtrlShift, false, 17}}) {
    Load(Counting(17));
    H.SetReadOnlyView(C.ReadOnly);
    H.MoveColRow(4, 0, true, true);
    Driver->Key(VK_DELETE, C.Shift);
    EXPECT_EQ(H.DataSize(), C.Size);
    EXPECT_EQ(H.ReadByte(1), C.Size == 16 ? 2 : 1);
  }
}

TEST_F(HexInput, MouseClicksAndDrags) {
  Load(Counting(17));
  struct TCase {
    const char* Name;
    TGridCell Clicked, Before, After;
  };
  for (const TCase& C : std::vector<TCase>{
           {"a nibble", {20, 0}, {2, 0}, {20, 0}},
           {"right of the last byte", {20, 1}, {2, 0}, {2, 1}},
           {"right of the last character", {44, 1}, {40, 0}, {35, 1}},
           {"the gap: the nibble before it", {34, 0}, {6, 0}, {33, 0}},
           {"the offset column", {0, 0}, {6, 0}, {6, 0}},
       }) {
    SCOPED_TRACE(C.Name);
    H.MoveColRow(C.Before.Col, C.Before.Row, true, true);
    Driver->Click(Inside(C.Clicked.Col, C.Clicked.Row));
    EXPECT_EQ((TGridCell{H.Col(), H.Row()}), C.After);
    EXPECT_EQ(H.SelectionLength(), 0);
  }
  EXPECT_TRUE(Host.Focused());  // a press takes the focus

  // Dragging selects from the pressed byte; over the gap it keeps to the last nibble.
  H.MouseDown(mbLeft, TShiftState{ssLeft}, Inside(6, 0));
  H.MouseMove(TShiftState{ssLeft}, Inside(14, 0));
  EXPECT_EQ(H.SelStart(), 2);
  EXPECT_EQ(H.SelEnd(), 6);
  H.MouseMove(TShiftState{ssLeft}, Inside(34, 0));
  EXPECT_EQ(H.SelEnd(), 15);
  EXPECT_EQ(H.Col(), 33);
  H.MouseUp(mbLeft, {}, Inside(34, 0));
  EXPECT_FALSE(Host.HasCapture());
  H.MouseMove({}, Inside(8, 0));  // no button: nothing happens
  EXPECT_EQ(H.SelEnd(), 15);

  // Below the window the drag scrolls, and goes on scrolling on the timer while the mouse is out.
  Load(Counting(4800));
  H.MouseDown(mbLeft, TShiftState{ssLeft}, Inside(6, 0));
  Host.SetPointer(Point(100, 250));
  H.MouseMove(TShiftState{ssLeft}, Point(100, 250));
  EXPECT_EQ(H.Row(), 9);
  EXPECT_EQ(H.TopRow(), 1);
  ASSERT_EQ(Host.FireTimers(), 1);
  EXPECT_EQ(H.Row(), 10);
  EXPECT_EQ(H.TopRow(), 2);
  EXPECT_EQ(H.SelStart(), 2);
  EXPECT_EQ(H.SelEnd(), 10 * 16 + 1);  // x 100 is the second nibble of byte 1
  H.MouseUp(mbLeft, {}, Point(100, 250));
  EXPECT_EQ(Host.FireTimers(), 0);

  // A double click moves nothing and starts no selection.
  H.MouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, Inside(20, 5));
  H.MouseMove(TShiftState{ssLeft}, Inside(30, 5));
  EXPECT_EQ(H.SelectionLength(), 0);
}

TEST_F(HexInput, ScrollingFocusAndDialogCodes) {
  Load(Counting(4800));
  Host.GiveFocus();
  EXPECT_EQ(Host.ScrollBar(sbVertical).Info, (TScrollInfo{0, 299, 9, 0}));
  // 650 pixels of columns in 640: the first nibble column can scroll away.
  EXPECT_TRUE(Host.ScrollBar(sbHorizontal).Shown);
  EXPECT_EQ(Host.ScrollBar(sbHorizontal).Info, (TScrollInfo{0, 48, 48, 0}));
  H.MoveColRow(6, 3, true, true);
  H.Scroll(sbVertical, scTrack, 100);
  EXPECT_EQ(H.TopRow(), 100);
  EXPECT_EQ(Host.ScrollBar(sbVertical).Info.Pos, 100);
  EXPECT_EQ(Host.CaretPos(), Point(-50, -50));  // the current cell is off screen
  H.Scroll(sbVertical, scTop, 0);
  EXPECT_EQ(Host.CaretPos(), CellCorner(6, 3));
  EXPECT_TRUE(H.MouseWheel(-120, {}, Point(0, 0)));
  EXPECT_EQ(H.TopRow(), 3);
  H.Scroll(sbVertical, scBottom, 0);
  EXPECT_EQ(H.TopRow(), 291);

  // A narrow window scrolls sideways and the caret follows its cell.
  Host.SetClientSize({300, 198});
  EXPECT_TRUE(Host.ScrollBar(sbHorizontal).Shown);
  H.MoveColRow(50, 291, true, true);
  EXPECT_GT(H.LeftCol(), 2);
  EXPECT_FALSE(H.CellRect(50, 291).IsEmpty());
  EXPECT_LE(H.CellRect(50, 291).Right, 300);

  EXPECT_EQ(H.DialogCodes({}), unsigned{DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB});
  H.SetWantTabs(false);
  EXPECT_EQ(H.DialogCodes({}), unsigned{DLGC_WANTARROWS | DLGC_WANTCHARS});
  EXPECT_EQ(H.CursorAt(Point(10, 10)), crIBeam);
}
