// Keys, characters and the error door: what the core receives for the key events the desktop
// really sends, the ANSI table against Qt's own decoder, and guarded().
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QStringDecoder>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "qt/Guarded.h"
#include "qt/QtKeys.h"
#include "runtime/CodePage.h"

namespace {
// Short names for Qt's modifier flags, so each case row below fits on one line; Keypad marks keys
// that come from the number pad.
const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;
const Qt::KeyboardModifiers Keypad = Qt::KeypadModifier;
// The shift states the core is expected to receive, compared against TMappedKey::Shift.
const TShiftState S = {ssShift};
const TShiftState C = {ssCtrl};
const TShiftState A = {ssAlt};
const TShiftState CS = {ssCtrl, ssShift};
}  // namespace

// Each row gives MapQtKey a Qt key, its modifiers, its text and, where present, the desktop's
// keycode and a release flag, then checks the virtual key, shift state and ANSI characters it
// yields; the rows show a given keycode deciding the virtual key over the key Qt names, Alt and
// Ctrl with a digit typing nothing, and characters outside code page 1252 becoming "?".
TEST(QtKeys, DesktopKeyEventsBecomeKeyCodesAndCharacters) {
  struct TCase {
    const char* Name;
    TQtKey In;
    TMappedKey Out;
  };
  const TCase Cases[] = {
      {"letter", {Qt::Key_A, None, "a"}, {'A', {}, "a"}},
      {"shifted letter", {Qt::Key_A, Shift, "A"}, {'A', S, "A"}},
      {"Ctrl+A types its control code", {Qt::Key_A, Ctrl, "\x01"}, {'A', C, "\x01"}},
      {"Ctrl+A without text still does", {Qt::Key_A, Ctrl, ""}, {'A', C, "\x01"}},
      {"Ctrl+3 drops the desktop's escape", {Qt::Key_3, Ctrl, "\x1b", 12}, {'3', C, ""}},
      {"Ctrl+Shift+3 is the key 3, not '#'", {Qt::Key_NumberSign, Ctrl | Shift, "#", 12}, {'3', CS, ""}},
      {"Shift+3 without keycode", {Qt::Key_NumberSign, Shift, "#"}, {'3', S, "#"}},
      {"Alt+letter types nothing", {Qt::Key_F, Alt, "f"}, {'F', A, ""}},
      {"Alt+Backspace types nothing", {Qt::Key_Backspace, Alt, "\b"}, {VK_BACK, A, ""}},
      {"Backspace", {Qt::Key_Backspace, None, "\b"}, {VK_BACK, {}, "\b"}},
      {"Backtab is Shift+Tab", {Qt::Key_Backtab, Shift, ""}, {VK_TAB, S, "\t"}},
      {"Ctrl+Shift+Tab", {Qt::Key_Backtab, Ctrl | Shift, ""}, {VK_TAB, CS, ""}},
      {"Return", {Qt::Key_Return, None, "\r"}, {VK_RETURN, {}, "\r"}},
      {"keypad Enter is Return", {Qt::Key_Enter, Keypad, "\r"}, {VK_RETURN, {}, "\r"}},
      {"keypad digit", {Qt::Key_1, Keypad, "1"}, {VK_NUMPAD0 + 1, {}, "1"}},
      {"keypad plus", {Qt::Key_Plus, Keypad, "+"}, {VK_ADD, {}, "+"}},
      {"keypad Home without NumLock", {Qt::Key_Home, Keypad, ""}, {VK_HOME, {}, ""}},
      {"Delete brings no character", {Qt::Key_Delete, None, "\x7f"}, {VK_DELETE, {}, ""}},
      {"Escape", {Qt::Key_Escape, None, "\x1b"}, {VK_ESCAPE, {}, "\x1b"}},
      {"F5", {Qt::Key_F5, None, ""}, {VK_F1 + 4, {}, ""}},
      {"Ctrl+PgDn", {Qt::Key_PageDown, Ctrl, ""}, {VK_NEXT, C, ""}},
      {"Shift alone holds Shift", {Qt::Key_Shift, None, ""}, {VK_SHIFT, S, ""}},
      {"Shift released", {Qt::Key_Shift, Shift, "", 0, true}, {VK_SHIFT, {}, ""}},
      {"Control alone", {Qt::Key_Control, Ctrl, ""}, {VK_CONTROL, C, ""}},
      {"Alt alone", {Qt::Key_Alt, None, ""}, {VK_MENU, A, ""}},
      {"punctuation by keycode", {Qt::Key_Question, Shift, "?", 61}, {VK_OEM_2, S, "?"}},
      {"punctuation without keycode", {Qt::Key_BraceLeft, Shift, "{"}, {VK_OEM_4, S, "{"}},
      {"euro sign in cp1252",
       {Qt::Key_E, Qt::GroupSwitchModifier, QString(QChar(0x20AC))},
       {'E', {}, "\x80"}},
      {"a letter cp1252 lacks", {0x159, None, QString(QChar(0x159))}, {0, {}, "?"}},
      {"Cyrillic layout keeps the key's place", {0x424, None, QString(QChar(0x444)), 38}, {'A', {}, "?"}},
      {"release types nothing", {Qt::Key_A, None, "a", 0, true}, {'A', {}, ""}},
  };
  // Each field is compared on its own with the case name attached, so a failure names its row
  // instead of only showing two unequal structs.
  for (const TCase& K : Cases) {
    TMappedKey M = MapQtKey(K.In);
    EXPECT_EQ(M.VirtualKey, K.Out.VirtualKey) << K.Name;
    EXPECT_EQ(M.Shift, K.Out.Shift) << K.Name;
    EXPECT_EQ(M.Chars, K.Out.Chars) << K.Name;
  }
  // The same through a real event, with its keycode.
  QKeyEvent E(QEvent::KeyPress, Qt::Key_NumberSign, Ctrl | Shift, 12, 0, 0, "#");
  // The QKeyEvent overload must agree with the TQtKey form: 12 is passed as the event's native
  // scan code and gives the same '3' as the table row.
  EXPECT_EQ(MapQtKey(E), (TMappedKey{'3', CS, ""}));
}

TEST(QtKeys, AnsiTableMatchesQtsDecoderForEveryByte) {
  QStringDecoder Decoder("windows-1252");
  // Without this codec in the Qt build there is nothing to compare against, so the test stops
  // here.
  ASSERT_TRUE(Decoder.isValid());
  for (int B = 0; B < 256; ++B) {
    // char may be signed, so bytes from 128 up hold negative values; the decoder reads the bits,
    // not the number.
    const char Byte = static_cast<char>(B);
    QString Qt = Decoder.decode(QByteArrayView(&Byte, 1));
    // A single byte must decode to exactly one UTF-16 unit, or Qt[0] below would not be the whole
    // character.
    ASSERT_EQ(Qt.size(), 1) << B;
    char32_t Ours = CodePage1252().ToUnicode(static_cast<uint8_t>(B));
    EXPECT_EQ(static_cast<char32_t>(Qt[0].unicode()), Ours) << "byte " << B;
    EXPECT_EQ(CodePage1252().FromUnicode(Ours), B) << "byte " << B;
  }
}

// guarded runs a callable and catches what it throws: Abort() and EAbort stay silent, other
// exceptions reach the error hook with their message, and a thrown non-exception is reported as
// "Unknown error".
TEST(Guarded, AbortIsSilentOtherFailuresAreReported) {
  std::vector<std::string> Shown;
  TErrorHook Old = SetErrorHook([&](const std::string& M) { Shown.push_back(M); });
  bool After = false;
  guarded([] { Abort(); });
  guarded([] { throw EAbort(); });
  guarded([] { throw EClipboardException("Clipboard copy operation failed"); });
  guarded([] { throw std::runtime_error("disk on fire"); });
  guarded([] { throw 42; });
  // Runs after five throwing calls, showing that none of their exceptions escaped guarded.
  guarded([&] { After = true; });
  // The previous hook is restored before the checks, so a failing expectation still leaves the
  // process's hook as it was.
  SetErrorHook(Old);
  EXPECT_TRUE(After);
  EXPECT_EQ(Shown,
            (std::vector<std::string>{"Clipboard copy operation failed", "disk on fire", "Unknown error"}));
}
