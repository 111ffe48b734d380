#pragma once
// Keys as the core sees them: virtual-key codes, shift states and 16-bit shortcuts
// (key | 0x2000 Shift | 0x4000 Ctrl | 0x8000 Alt).

#include <cstdint>
#include <string>

#include "runtime/Set.h"
#include "runtime/StrUtils.h"

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Cursor shapes, with their customary numbers.
enum TCursor : int {
  crDefault = 0,
  crArrow = -2,
  crIBeam = -4,
  crHourGlass = -11,
  crDrag = -12,
  crMultiDrag = -16
};

using TShortCut = uint16_t;
enum : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };

// Virtual-key codes.
enum : uint16_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_CLEAR = 12,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_PAUSE = 19,
  VK_CAPITAL = 20,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_SNAPSHOT = 44,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_0 = 48,  // '0'..'9' and 'A'..'Z' are their ASCII codes
  VK_A = 65,
  VK_APPS = 93,
  VK_NUMPAD0 = 96,
  VK_MULTIPLY = 106,
  VK_ADD = 107,
  VK_SEPARATOR = 108,
  VK_SUBTRACT = 109,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,
  VK_F12 = 123,
  VK_NUMLOCK = 144,
  VK_SCROLL = 145,
  VK_OEM_1 = 186,  // ;:
  VK_OEM_PLUS = 187,
  VK_OEM_COMMA = 188,
  VK_OEM_MINUS = 189,
  VK_OEM_PERIOD = 190,
  VK_OEM_2 = 191,  // /?
  VK_OEM_3 = 192,  // `~
  VK_OEM_4 = 219,  // [{
  VK_OEM_5 = 220,  // \|
  VK_OEM_6 = 221,  // ]}
  VK_OEM_7 = 222,  // '"
};

TShortCut ShortCut(uint16_t Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, TShiftState& Shift);
// "Shift+Ctrl+Alt+Key", with our own names for the keys ("PgUp", "Del", "F5", "A").
AnsiString ShortCutToText(TShortCut ShortCut);
// The reverse; 0 when the text names no shortcut.
TShortCut TextToShortCut(std::string_view Text);
