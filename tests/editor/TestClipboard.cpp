// Copy, cut and paste through the clipboard: plain text for other programs, and the private block
// that carries the selection mode between editors.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EditorTesting.h"

using namespace editortesting;

namespace {
// A clipboard that names the private format but cannot hand its block out.
class TLockedClipboard : public TClipboardService {
 public:
  unsigned RegisterFormat(const std::string&) override { return 0xC123; }
  bool HasText() override { return true; }
  bool HasFormat(unsigned) override { return true; }
  std::optional<AnsiString> Text() override { return AnsiString("text"); }
  std::optional<std::string> Data(unsigned) override { return std::nullopt; }
  void Set(const AnsiString&, unsigned, const std::string&) override {}
};
}  // namespace

TEST(Clipboard, CopyPutsPlainTextAndThePrivateBlockWithTheMode) {
  TEditorHarness H;
  H.E.SetSelectionMode(smColumn);
  LoadDoc(H.E, "a[bcd\nefg]h\nx");
  H.E.CopyToClipboard();
  TFakeClipboard& C = H.Services.Clipboard;
  EXPECT_EQ(C.Text(), AnsiString("bc\r\nfg"));
  const unsigned Format = TCustomSrcEdit::ClipboardFormat();
  EXPECT_EQ(C.FormatName(Format), "SrcEdit Control Block Type");
  EXPECT_EQ(C.Data(Format), std::string("\x02"
                                        "bc\r\nfg",
                                        7) +
                                '\0');
  // Nothing selected: the clipboard is left alone.
  LoadDoc(H.E, "a|b");
  H.E.CopyToClipboard();
  EXPECT_EQ(C.SetCount(), 1);
}

TEST(Clipboard, BlocksTravelBetweenEditorsInTheirSelectionMode) {
  struct TCase {
    TSrcSelectionMode Mode;
    const char* Source;
    const char* Target;
    const char* Pasted;
  };
  for (const TCase& C : std::vector<TCase>{
           {smNormal, "a[bc\nd]ef", "x|y", "xbc\nd|y"},
           {smLine, "a[bc\nd]ef\ng", "x|y\nz", "abc\ndef\n|xy\nz"},
           {smLine, "abc\n[def]", "x|y", "def\n|xy"},
           {smColumn, "a[bcd\nefg]h", "x|y\nz", "xbcy\nz|fg"},
           // Beyond the last line a column block adds lines, and takes them away again on undo.
           {smColumn, "a[bcd\nefg]h", "x\n|z", "x\nbcz\n|fg"},
       }) {
    TEditorHarness H;
    TSrcEdit Target(nullptr);
    H.E.SetSelectionMode(C.Mode);
    LoadDoc(H.E, C.Source);
    H.E.CopyToClipboard();
    LoadDoc(Target, C.Target);
    Target.PasteFromClipboard();
    EXPECT_EQ(ShowDoc(Target), C.Pasted) << C.Source;
    Target.Undo();
    EXPECT_EQ(TextOf(Target), TextOf(C.Target)) << C.Source;
  }
}

TEST(Clipboard, AColumnPasteLeavesTheCaretBelowTheBlock) {
  TEditorHarness H;
  H.E.Lines().Clear();
  for (int I = 0; I < 5; ++I) H.E.Lines().Add("abcdefgh");
  H.Services.Clipboard.Set("12\r\n34\r\n56", TCustomSrcEdit::ClipboardFormat(),
                           std::string("\x02"
                                       "12\r\n34\r\n56",
                                       11) +
                               '\0');
  H.E.SetCaretXY(Point(5, 1));
  H.E.PasteFromClipboard();
  EXPECT_EQ(H.E.CaretXY(), Point(5, 4));
  EXPECT_EQ(TextOf(H.E), "abcd12efgh\nabcd34efgh\nabcd56efgh\nabcdefgh\nabcdefgh");
}

TEST(Clipboard, ADamagedOrForeignBlockIsNotUsedAndThePlainTextIs) {
  for (const std::string& Block : {std::string(),
                                   std::string("\x07"
                                               "zz",
                                               3) +
                                       '\0',
                                   std::string("\x01"
                                               "zz",
                                               3),
                                   std::string(1, '\0')}) {
    TEditorHarness H;
    LoadDoc(H.E, "a|b");
    H.Services.Clipboard.Set("plain\nnext", TCustomSrcEdit::ClipboardFormat(), Block);
    ASSERT_TRUE(H.E.CanPaste());
    H.E.PasteFromClipboard();
    // LF alone breaks lines as CR LF does.
    EXPECT_EQ(ShowDoc(H.E), "aplain\nnext|b") << Block.size();
  }
}

TEST(Clipboard, FailuresAreReportedWithTheirMessages) {
  TEditorHarness H;
  LoadDoc(H.E, "a[bc]d");
  H.Services.Clipboard.FailNextSet();
  try {
    H.E.CutToClipboard();
    FAIL() << "no error";
  } catch (const ESrcEditError& E) {
    EXPECT_EQ(E.Message(), "Clipboard copy operation failed");
  }
  // Nothing was cut when nothing was copied.
  EXPECT_EQ(ShowDoc(H.E), "a[bc]d");

  TLockedClipboard Locked;
  TClipboardService* Previous = SetClipboardService(&Locked);
  try {
    H.E.PasteFromClipboard();
    ADD_FAILURE() << "no error";
  } catch (const ESrcEditError& E) {
    EXPECT_EQ(E.Message(), "Clipboard paste operation failed.");
  }
  SetClipboardService(Previous);
  // The paste's undo group was closed on the way out: the next change is a change of its own.
  H.Keys("x");
  EXPECT_EQ(H.E.UndoList().BlockCount(), 0);
}

TEST(Clipboard, CanPasteFollowsTheClipboardAndTheReadOnlyState) {
  TEditorHarness H;
  H.Services.Clipboard.Empty();
  EXPECT_FALSE(H.E.CanPaste());
  H.Services.Clipboard.PutText("x");
  EXPECT_TRUE(H.E.CanPaste());
  H.E.SetReadOnly(true);
  EXPECT_FALSE(H.E.CanPaste());
}
