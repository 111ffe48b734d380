/*
 * Converts between a key with a shift state and a 16-bit shortcut word, and between that word and
 * text. The low byte holds the key and the top three bits hold the modifiers. KeyName is the one
 * table that both ShortCutToText and TextToShortCut read, so a name added there is printed and
 * parsed alike.
 */
#include "runtime/Keys.h"

#include <cstdio>
#include <cstring>

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  // A key above 255 would collide with the modifier bits, so it yields scNone instead of a garbled
  // shortcut.
  if ((Key & 0xFF00) != 0) return scNone;
  TShortCut R = Key;
  if (Shift.Contains(ssShift)) R |= scShift;
  if (Shift.Contains(ssCtrl)) R |= scCtrl;
  if (Shift.Contains(ssAlt)) R |= scAlt;
  return R;
}

void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift) {
  // Bits 8 to 12 are dropped, leaving only the key byte and the three modifier flags.
  Key = ShortCut & 0xFF;
  Shift = {};
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

namespace {
// Our own key names, so shortcut texts are the same on every desktop.
const char* KeyName(uint16_t Key, char (&Buf)[8]) {
  switch (Key) {
    case VK_BACK:
      return "BkSp";
    case VK_TAB:
      return "Tab";
    case VK_RETURN:
      return "Enter";
    case VK_ESCAPE:
      return "Esc";
    case VK_SPACE:
      return "Space";
    case VK_PRIOR:
      return "PgUp";
    case VK_NEXT:
      return "PgDn";
    case VK_END:
      return "End";
    case VK_HOME:
      return "Home";
    case VK_LEFT:
      return "Left";
    case VK_UP:
      return "Up";
    case VK_RIGHT:
      return "Right";
    case VK_DOWN:
      return "Down";
    case VK_INSERT:
      return "Ins";
    case VK_DELETE:
      return "Del";
    case VK_MULTIPLY:
      return "Num *";
    case VK_ADD:
      return "Num +";
    case VK_SUBTRACT:
      return "Num -";
    case VK_DECIMAL:
      return "Num .";
    case VK_DIVIDE:
      return "Num /";
    case VK_OEM_1:
      return ";";
    case VK_OEM_PLUS:
      return "=";
    case VK_OEM_COMMA:
      return ",";
    case VK_OEM_MINUS:
      return "-";
    case VK_OEM_PERIOD:
      return ".";
    case VK_OEM_2:
      return "/";
    case VK_OEM_3:
      return "`";
    case VK_OEM_4:
      return "[";
    case VK_OEM_5:
      return "\\";
    case VK_OEM_6:
      return "]";
    case VK_OEM_7:
      return "'";
    default:
      break;
  }
  // Digits and capital letters name themselves, for example 65 becomes "A". The result then points
  // into Buf, so Buf must outlive it.
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) {
    Buf[0] = static_cast<char>(Key);
    Buf[1] = 0;
    return Buf;
  }
  // Covers F1 to F24; for example key 116 gives "F5". The longest text produced, "Num 9" with its
  // terminator, fits the 8-byte buffer.
  if (Key >= VK_F1 && Key <= VK_F1 + 23) {
    std::snprintf(Buf, sizeof Buf, "F%d", Key - VK_F1 + 1);
    return Buf;
  }
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD0 + 9) {
    std::snprintf(Buf, sizeof Buf, "Num %d", Key - VK_NUMPAD0);
    return Buf;
  }
  return nullptr;
}
}  // namespace

AnsiString ShortCutToText(TShortCut ShortCut) {
  char Buf[8];
  const char* Name = KeyName(ShortCut & 0xFF, Buf);
  // A key without a name gives an empty text, even when modifier bits are set.
  if (Name == nullptr) return AnsiString();
  AnsiString R;
  // Modifiers are written as Shift, Ctrl, Alt in that order; the parser accepts them in any order.
  if (ShortCut & scShift) R += "Shift+";
  if (ShortCut & scCtrl) R += "Ctrl+";
  if (ShortCut & scAlt) R += "Alt+";
  return R + Name;
}

TShortCut TextToShortCut(std::string_view Text) {
  TShortCut Mods = 0;
  for (;;) {
    // The strict size test means a prefix must be followed by more text, so "Ctrl+" alone stays as
    // the key text and matches nothing. Prefixes may come in any order, for example "Alt+Shift+F2"
    // gives 0x8000 | 0x2000 | 113 = 0xA071.
    if (Text.size() > 6 && SameText(Text.substr(0, 6), "Shift+")) {
      Mods |= scShift;
      Text.remove_prefix(6);
    } else if (Text.size() > 5 && SameText(Text.substr(0, 5), "Ctrl+")) {
      Mods |= scCtrl;
      Text.remove_prefix(5);
    } else if (Text.size() > 4 && SameText(Text.substr(0, 4), "Alt+")) {
      Mods |= scAlt;
      Text.remove_prefix(4);
    } else {
      break;
    }
  }
  char Buf[8];
  // Every code from 1 to 255 is tried through KeyName, so parsing accepts the same names printing
  // produces, and the lowest matching code wins.
  for (uint16_t Key = 1; Key < 256; ++Key) {
    const char* Name = KeyName(Key, Buf);
    if (Name != nullptr && SameText(Text, Name)) return static_cast<TShortCut>(Key | Mods);
  }
  return scNone;
}
