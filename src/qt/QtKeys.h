#pragma once
// Qt key events as the core expects keys: a virtual-key code with a shift state for KeyDown/KeyUp,
// and separately the ANSI (Windows-1252) characters that follow as KeyPress. Pure functions of the
// event's fields, so the rules can be checked without a display.

#include <QString>
#include <Qt>
#include <cstdint>
#include <string>

#include "runtime/Keys.h"

class QKeyEvent;

struct TQtKey {
  int Key = 0;  // Qt::Key
  Qt::KeyboardModifiers Modifiers;
  QString Text;
  uint32_t NativeScanCode = 0;  // the X keycode where the platform gives one, else 0
  bool Release = false;
};

struct TMappedKey {
  uint16_t VirtualKey = 0;  // 0: no key code (the key still may type characters)
  TShiftState Shift;
  std::string Chars;  // bytes for KeyPress, in order; empty on release
  bool operator==(const TMappedKey&) const = default;
};

TShiftState QtModifiersToShift(Qt::KeyboardModifiers Modifiers);
TShiftState QtButtonsToShift(Qt::MouseButtons Buttons);
uint16_t QtKeyToVirtualKey(int Key, Qt::KeyboardModifiers Modifiers, uint32_t NativeScanCode);
TMappedKey MapQtKey(const TQtKey& Key);
TMappedKey MapQtKey(const QKeyEvent& Event);
