#include "qt/QtKeys.h"

#include <QKeyEvent>

#include "runtime/CodePage.h"

TShiftState QtModifiersToShift(Qt::KeyboardModifiers Modifiers) {
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  return S;
}

TShiftState QtButtonsToShift(Qt::MouseButtons Buttons) {
  TShiftState S;
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

namespace {
// Keys that are the same on every layout.
uint16_t SpecialKey(int Key) {
  switch (Key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Clear:
      return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Print:
      return VK_SNAPSHOT;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Menu:
      return VK_APPS;
    case Qt::Key_NumLock:
      return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
      return VK_SCROLL;
    default:
      break;
  }
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (Key - Qt::Key_F1));
  return 0;
}

uint16_t KeypadKey(int Key) {
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<uint16_t>(VK_NUMPAD0 + (Key - Qt::Key_0));
  switch (Key) {
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return VK_DECIMAL;
    case Qt::Key_Slash:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

// X keycodes of the main block, by position. Shift turns the key's symbol into another one
// (Ctrl+Shift+3 arrives as '#'), and other layouts put other letters there; the code a shortcut
// means is the key's place, as Windows reports it.
uint16_t KeyOfScanCode(uint32_t Code) {
  static const char Digits[] = "1234567890";
  static const char Row1[] = "QWERTYUIOP";
  static const char Row2[] = "ASDFGHJKL";
  static const char Row3[] = "ZXCVBNM";
  if (Code >= 10 && Code <= 19) return static_cast<uint16_t>(Digits[Code - 10]);
  if (Code >= 24 && Code <= 33) return static_cast<uint16_t>(Row1[Code - 24]);
  if (Code >= 38 && Code <= 46) return static_cast<uint16_t>(Row2[Code - 38]);
  if (Code >= 52 && Code <= 58) return static_cast<uint16_t>(Row3[Code - 52]);
  switch (Code) {
    case 20:
      return VK_OEM_MINUS;
    case 21:
      return VK_OEM_PLUS;
    case 34:
      return VK_OEM_4;
    case 35:
      return VK_OEM_6;
    case 47:
      return VK_OEM_1;
    case 48:
      return VK_OEM_7;
    case 49:
      return VK_OEM_3;
    case 51:
      return VK_OEM_5;
    case 59:
      return VK_OEM_COMMA;
    case 60:
      return VK_OEM_PERIOD;
    case 61:
      return VK_OEM_2;
    default:
      return 0;
  }
}

// Punctuation on a US keyboard, shifted or not, when no keycode tells the key.
uint16_t KeyOfSymbol(int Key) {
  switch (Key) {
    case ')':
      return '0';
    case '!':
      return '1';
    case '@':
      return '2';
    case '#':
      return '3';
    case '$':
      return '4';
    case '%':
      return '5';
    case '^':
      return '6';
    case '&':
      return '7';
    case '*':
      return '8';
    case '(':
      return '9';
    case ';':
    case ':':
      return VK_OEM_1;
    case '=':
    case '+':
      return VK_OEM_PLUS;
    case ',':
    case '<':
      return VK_OEM_COMMA;
    case '-':
    case '_':
      return VK_OEM_MINUS;
    case '.':
    case '>':
      return VK_OEM_PERIOD;
    case '/':
    case '?':
      return VK_OEM_2;
    case '`':
    case '~':
      return VK_OEM_3;
    case '[':
    case '{':
      return VK_OEM_4;
    case '\\':
    case '|':
      return VK_OEM_5;
    case ']':
    case '}':
      return VK_OEM_6;
    case '\'':
    case '"':
      return VK_OEM_7;
    default:
      return 0;
  }
}

// Keys that never type: on Windows they bring no WM_CHAR, whatever text
// the desktop attaches (Delete comes with 0x7F here, which the hex view would type).
bool TypesNothing(uint16_t Vk) {
  return Vk == VK_SHIFT || Vk == VK_CONTROL || Vk == VK_MENU || Vk == VK_PAUSE || Vk == VK_CAPITAL ||
         (Vk >= VK_PRIOR && Vk <= VK_DELETE) || Vk == VK_APPS || (Vk >= VK_F1 && Vk <= VK_F1 + 23) ||
         Vk == VK_NUMLOCK || Vk == VK_SCROLL || Vk == VK_CLEAR;
}
}  // namespace

uint16_t QtKeyToVirtualKey(int Key, Qt::KeyboardModifiers Modifiers, uint32_t NativeScanCode) {
  if (uint16_t Vk = SpecialKey(Key)) return Vk;
  if (Modifiers & Qt::KeypadModifier) {
    if (uint16_t Vk = KeypadKey(Key)) return Vk;
  }
  if ((Key >= Qt::Key_A && Key <= Qt::Key_Z) || (Key >= Qt::Key_0 && Key <= Qt::Key_9))
    return static_cast<uint16_t>(Key);
  if (uint16_t Vk = KeyOfScanCode(NativeScanCode)) return Vk;
  return KeyOfSymbol(Key);
}

TMappedKey MapQtKey(const TQtKey& K) {
  TMappedKey M;
  M.VirtualKey = QtKeyToVirtualKey(K.Key, K.Modifiers, K.NativeScanCode);
  M.Shift = QtModifiersToShift(K.Modifiers);
  if (K.Key == Qt::Key_Backtab) M.Shift.Include(ssShift);
  // A modifier pressed alone counts as held from its own key-down on, and as released on its key-up,
  // whatever the desktop reports in the event.
  auto Own = [&](int QtKey, TShiftStateFlag Flag) {
    if (K.Key != QtKey) return;
    if (K.Release)
      M.Shift.Exclude(Flag);
    else
      M.Shift.Include(Flag);
  };
  Own(Qt::Key_Shift, ssShift);
  Own(Qt::Key_Control, ssCtrl);
  Own(Qt::Key_Alt, ssAlt);
  if (K.Release || TypesNothing(M.VirtualKey)) return M;

  const bool Ctrl = (K.Modifiers & Qt::ControlModifier) != 0;
  const bool Alt = (K.Modifiers & Qt::AltModifier) != 0;
  // Alt+key is a menu key, not typing (AltGr is no Alt modifier in Qt's events).
  if (Alt) return M;
  if (Ctrl) {
    // With Ctrl only control characters arrive, as Windows makes them, whatever the
    // desktop sends along (Ctrl+3 comes with 0x1B, Ctrl+Shift+3 with '#').
    if (K.Key >= Qt::Key_A && K.Key <= Qt::Key_Z)
      M.Chars.push_back(static_cast<char>(K.Key - Qt::Key_A + 1));
    else if (K.Key == Qt::Key_BracketLeft)
      M.Chars.push_back('\x1B');
    else if (K.Key == Qt::Key_Backslash)
      M.Chars.push_back('\x1C');
    else if (K.Key == Qt::Key_BracketRight)
      M.Chars.push_back('\x1D');
    else if (M.VirtualKey == VK_RETURN)
      M.Chars.push_back('\n');
    else if (M.VirtualKey == VK_BACK)
      M.Chars.push_back('\x7F');
    return M;
  }
  if (!K.Text.isEmpty()) {
    std::u32string Points;
    for (char32_t C : K.Text.toStdU32String()) Points.push_back(C);
    M.Chars = FromUnicode(CodePage1252(), Points, '?');
    return M;
  }
  // Some desktops leave the text of these keys empty; the core still expects their characters.
  switch (M.VirtualKey) {
    case VK_TAB:
      M.Chars = "\t";
      break;
    case VK_RETURN:
      M.Chars = "\r";
      break;
    case VK_ESCAPE:
      M.Chars = "\x1B";
      break;
    case VK_BACK:
      M.Chars = "\b";
      break;
    default:
      break;
  }
  return M;
}

TMappedKey MapQtKey(const QKeyEvent& E) {
  TQtKey K;
  K.Key = E.key();
  K.Modifiers = E.modifiers();
  K.Text = E.text();
  K.NativeScanCode = E.nativeScanCode();
  K.Release = E.type() == QEvent::KeyRelease;
  return MapQtKey(K);
}
