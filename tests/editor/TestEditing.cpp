// Editing through the keyboard, as (state before, keys, state after) in the notation of
// EditorTesting.h. Every case is also undone to its start and redone to its end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTesting.h"
#include "FakeDbcsCodePage.h"

using namespace editortesting;

namespace {
struct TEditCase {
  const char* Before;
  const char* Keys;
  const char* After;
  TSrcEditorOptions Add{};
  TSrcEditorOptions Remove{};
  TSrcSelectionMode Mode = smNormal;
  int TabWidth = 8;
};

void RunCases(const std::vector<TEditCase>& Cases) {
  for (const TEditCase& C : Cases) {
    TEditorHarness H;
    H.E.SetOptions(H.E.Options() + C.Add - C.Remove);
    H.E.SetTabWidth(C.TabWidth);
    H.E.SetSelectionMode(C.Mode);
    LoadDoc(H.E, C.Before);
    H.Keys(C.Keys);
    EXPECT_EQ(ShowDoc(H.E), C.After) << C.Before << "  +  " << C.Keys;
    // The history takes the text back to where it was, and forward again.
    while (H.E.CanUndo()) H.E.Undo();
    EXPECT_EQ(TextOf(H.E), TextOf(C.Before)) << "undone: " << C.Before << "  +  " << C.Keys;
    EXPECT_FALSE(H.E.Modified()) << C.Before << "  +  " << C.Keys;
    while (H.E.CanRedo()) H.E.Redo();
    EXPECT_EQ(TextOf(H.E), TextOf(C.After)) << "redone: " << C.Before << "  +  " << C.Keys;
  }
}

const TSrcEditorOptions kTrim{eoTrimTrailingSpaces};
}  // namespace

TEST(Editing, TypingInsertsOverwritesPadsAndReplacesSelections) {
  RunCases({
      {"ab|c", "x Space y", "abx y|c"},
      // Past the end the line is padded; the blanks before the character are not trailing.
      {"abc~~~~~~|", "x", "abc      x|"},
      {"ab|c", "Ins x", "abx|"},
      {"a|bcd", "Ins x y", "axy|d"},
      {"a[bc]d", "x", "ax|d"},
      {"a]bc[d", "x", "ax|d"},
      // A trailing blank is trimmed at once, but the caret keeps its column.
      {"ab|", "Space c", "ab c|"},
      {"ab|", "Space", "ab~|"},
      {"ab|", "Space", "ab |", {}, kTrim},
      {"a[b\nc]d\ne", "x", "x|e", {}, {}, smLine},
      // A column block drawn from right to left.
      {"ab]cd\nefg[h", "x", "abx|d\nefh", {}, {}, smColumn},
      // Control characters and DEL are not text.
      {"a|b", "Ctrl+Q", "a|b"},
  });
}

TEST(Editing, BackspaceAndDeleteJoinLinesAndUnindent) {
  RunCases({
      {"ab|c", "BkSp", "a|c"},
      {"ab\n|cd", "BkSp", "ab|cd"},
      {"|ab", "BkSp", "|ab"},
      // Smart delete goes back to the indentation of the nearest line indented less.
      {"a\n    b\n        |c", "BkSp", "a\n    b\n    |c"},
      {"      |c", "BkSp", "  |c", {}, {eoSmartTabDelete}, smNormal, 4},
      {"ab~~~|", "BkSp", "ab|"},
      {"ab~~~|", "BkSp", "ab~~|", {}, {eoSmartTabDelete}},
      {"a]bc[d", "BkSp", "a|d"},
      {"a|bc", "Del", "a|c"},
      {"ab~~|\ncd", "Del", "ab  |cd"},
      {"ab|", "Del", "ab|"},
      {"a[bc]d", "Del", "a|d"},
      // A line joined to one with trailing blanks loses them when trimming is on.
      {"ab\n|cd  ", "BkSp", "ab|cd"},
  });
}

TEST(Editing, WordLineAndDocumentDeletes) {
  RunCases({
      {"foo |bar baz", "Ctrl+T", "foo |baz"},
      // What is left is trimmed; the caret keeps its column.
      {"foo bar|", "Ctrl+BkSp", "foo~|"},
      {"foo bar|", "Ctrl+BkSp", "foo |", {}, kTrim},
      {"ab|cd", "Ctrl+Shift+Y", "ab|"},
      {"ab|cd", "#ecDeleteBOL", "|cd"},
      {"abc~~|\ndef", "Ctrl+T", "abc|def"},
      {"a\nb|b\nc", "Ctrl+Y", "a\n|c"},
      {"a\nb|b", "Ctrl+Y", "|a"},
      {"ab|c", "Ctrl+Y", "|"},
  });
}

TEST(Editing, LineBreaksIndentWithBlanks) {
  RunCases({
      {"  ab|cd", "Enter", "  ab\n  |cd"},
      // A tab and two blanks of indentation become three blanks.
      {"\t  ab|cd", "Enter", "\t  ab\n   |cd"},
      // The indentation of a new line stays, trimming or not.
      {"    ab|", "Enter", "    ab\n    |"},
      {"|ab", "Enter", "\n|ab"},
      {"  x\n|", "Enter", "  x\n\n~~|"},
      {"  x\n|", "Enter", "  x\n\n|", {}, {eoScrollPastEol}},
      {"  ab|cd", "Enter", "  ab\n|cd", {}, {eoAutoIndent}},
      {"ab|cd", "Ctrl+N", "ab|\ncd"},
      {"ab|cd", "Ctrl+M", "ab\n|cd"},
      {"a[bc]d", "Enter", "a\n|d"},
  });
}

TEST(Editing, TabAndShiftTabAlignToTheLinesAbove) {
  RunCases({
      {"    word\n|x", "Tab", "    word\n    |x"},
      {"foo bar\n|x", "Tab", "foo bar\n    |x"},
      {"ab\nxyz|q", "Tab", "ab\nxyz     |q"},
      {"|x", "Tab", "        |x", {}, {eoSmartTabs}},
      {"|x", "Tab", "    |x", {}, {eoSmartTabs}, smNormal, 4},
      {"a[bc]d", "Tab", "a       |d"},
      // The blanks go in as a stream also in line mode, and come out again as one.
      {"ab|c", "Tab", "ab      |c", {}, {}, smLine},
      {"        |x", "Shift+Tab", "|x", {}, {eoSmartTabs}},
      {"    a   |x", "Shift+Tab", "    a|x", {}, {eoSmartTabs}},
      {"foo bar\n       |x", "Shift+Tab", "foo bar\n   |x"},
      {"  |ab", "Shift+Tab", "|ab", {}, {eoSmartTabs}, smLine},
  });
}

TEST(Editing, BlockIndentAndUnindentMoveTheSelectionWithTheText) {
  // The caret stays where it was; the selection's ends move by a tab width (indent) or by what the
  // first and the last line that lost blanks lost (unindent).
  RunCases({
      {"[ab\ncd\n]ef", "Ctrl+Shift+I", "  [ab\n  cd\n]ef", {}, {}, smNormal, 2},
      {"a[b\nc]d", "Ctrl+Shift+I", "    a[b\n |   c]d", {}, {}, smNormal, 4},
      {"[    ab\n  cd\n]ef", "Ctrl+Shift+U", "[ab\ncd\n]ef", {}, {}, smNormal, 4},
      {"  a[b\n    c]d", "Ctrl+Shift+U", "a[b\nc]d~~~|", {}, {}, smNormal, 4},
      {"ab[c\n    d\n  e]f", "Ctrl+Shift+U", "[abc\nd\ne]f~|", {}, {}, smNormal, 4},
      // A block ending in column 1 leaves its last line alone; trimming takes the blanks off empty
      // lines again.
      {"[a\n\n]b", "Ctrl+Shift+I", "  [a\n\n]b", {}, {}, smNormal, 2},
      {"[a\n\nb]", "Ctrl+Shift+I", "  [a\n\n | b]", {}, {}, smNormal, 2},
      {"a|b", "Ctrl+Shift+I", "a|b"},
  });
}

TEST(Editing, BlockIndentAndUnindentAreUndoneAndRedoneWithTheirSelection) {
  // Undo gives back the selection the command was given, with the caret at its end after an
  // indent and at its start after an unindent.
  struct TCase {
    const char* Before;
    const char* Keys;
    int TabWidth;
    const char* Undone;
    const char* Redone;
  };
  const TCase Cases[] = {
      {"a[b\nc]d", "Ctrl+Shift+I", 4, "a[b\nc]d", "    a[b\n|    c]d"},
      {"a]b\nc[d", "Ctrl+Shift+I", 4, "a[b\nc]d", "    a[b\n|    c]d"},
      {"[a\nb\n]c", "Ctrl+Shift+I", 2, "[a\nb\n]c", "  [a\n  b\n]c"},
      {"  a[b\n    c]d", "Ctrl+Shift+U", 4, "  a|[b\n    c]d", "|[ab\nc]d"},
      {"ab[c\n    d\n  e]f", "Ctrl+Shift+U", 4, "ab|[c\n    d\n  e]f", "|[abc\nd\ne]f"},
      {"[  a\n  b\n]c", "Ctrl+Shift+U", 2, "|[  a\n  b\n]c", "|[a\nb\n]c"},
  };
  for (const TCase& C : Cases) {
    TEditorHarness H;
    H.E.SetTabWidth(C.TabWidth);
    LoadDoc(H.E, C.Before);
    H.Keys(C.Keys);
    H.E.Undo();
    EXPECT_EQ(ShowDoc(H.E), C.Undone) << C.Before << "  +  " << C.Keys;
    H.E.Redo();
    EXPECT_EQ(ShowDoc(H.E), C.Redone) << C.Before << "  +  " << C.Keys;
  }
}

TEST(Editing, EverySelectionModeDeletesItsOwnShape) {
  RunCases({
      {"ab]cd\nefg[h", "BkSp", "ab|d\nefh", {}, {}, smColumn},
      {"a[bcdef\nx\nabc]def", "Del", "a|def\nx\nadef", {}, {}, smColumn},
      {"a\n[b\nc]", "Del", "a\n|", {}, {}, smLine},
      {"[a\nb]\nc", "Del", "|c", {}, {}, smLine},
      {"a[b\nc]d", "Del", "a|d"},
  });
}

TEST(Editing, CutCopyAndPasteKeepTheSelectionMode) {
  RunCases({
      {"a[bc]d\nxy", "Ctrl+X Down End Ctrl+V", "ad\nxybc|"},
      {"[a\nb]\nc", "Ctrl+C Ctrl+End Ctrl+V", "a\nb\na\nb\n|c", {}, {}, smLine},
      // A line block that ends at the document's last line is still whole lines.
      {"a\n[b\nc]", "Ctrl+C Ctrl+Home Ctrl+V", "b\nc\n|a\nb\nc", {}, {}, smLine},
      {"[ab\nc]d", "Ctrl+C End Ctrl+V", "ab\ncda\n  |c", {}, {}, smColumn},
      {"a[bc]d", "Ctrl+C Ctrl+V Ctrl+V", "abcbc|d"},
      {"a[bc]d", "Shift+Del Shift+Ins", "abc|d"},
  });
}

TEST(Editing, CaretMovesByCharacterWordLineAndBracket) {
  const TSrcEditorOptions Home{eoEnhanceHomeKey};
  const TSrcEditorOptions Keep{eoKeepCaretX};
  const TSrcEditorOptions PastEol{eoScrollPastEol};
  RunCases({
      {"ab|c\ndef", "Ctrl+Right", "abc\n|def"},
      {"abc\n|def", "Ctrl+Left", "abc|\ndef"},
      {"|foo bar", "Ctrl+Right", "foo |bar"},
      {"foo bar|", "Ctrl+Left", "foo |bar"},
      {"foo   |", "Ctrl+Left", "|foo   "},
      {"x\n   |", "Ctrl+Left", "x|\n   "},
      {"foo|", "Ctrl+Right", "foo|"},
      {"    abcdef|", "Home", "    |abcdef", Home},
      {"    abcdef|", "Home Home", "|    abcdef", Home},
      {"    abcdef|", "Home Home Home", "    |abcdef", Home},
      {"    abcdef|", "Home", "|    abcdef"},
      {"ab|c", "End", "abc|"},
      {"abcdefghij|k\nabcd\nabcdefghijklm", "Down Down", "abcdefghijk\nabcd\nabcdefghij|klm", Keep, PastEol},
      {"abcdefghij|k\nabcd\nabcdefghijklm", "Down Down", "abcdefghijk\nabcd\nabcd|efghijklm", {}, PastEol},
      {"ab|\ncdef", "Right", "ab\n|cdef", {}, PastEol},
      {"ab\n|cdef", "Left", "ab|\ncdef", {}, PastEol},
      {"ab|", "Right", "ab~|"},
      {"|((a)(b))", "Ctrl+Shift+B", "((a)(b)|)"},
      {"((a)(b)|)", "Ctrl+Shift+B", "|((a)(b))"},
      {"(x\ny|)", "Ctrl+Shift+B", "|(x\ny)"},
      {"|((a)", "Ctrl+Shift+B", "|((a)"},
      {"a|bc", "Shift+Right Shift+Right", "a[bc]"},
      {"ab\nc|d", "Ctrl+A", "[ab\ncd]"},
      {"a\nb|\nc", "Ctrl+Home", "|a\nb\nc"},
      {"a\nb|\nc", "Ctrl+Shift+End", "a\nb[\nc]"},
  });
}

// The commands that only some keys or none reach: pages sideways and to the window's edges, the
// typing and selection modes, the history, and a move to a given position.
TEST(Editing, PageModeHistoryAndGotoCommands) {
  const TSrcEditorOptions PastEol{eoScrollPastEol};
  RunCases({
      {"ab\nc|d", "Up", "a|b\ncd"},
      {"a\nb\nc|", "Ctrl+PgUp", "a|\nb\nc"},
      {"a|\nb\nc", "Ctrl+PgDn", "a\nb\nc|"},
      {"ab|cd", "#ecSelPageLeft", "]ab[cd"},
      {"|ab", "#ecPageRight", "ab|", {}, PastEol},
      {"a|bc", "#ecOverwriteMode x", "ax|c"},
      {"a|bc", "Ins #ecInsertMode x", "ax|bc"},
      {"a|b\ncd", "Shift+Ctrl+C Shift+Right Shift+Down Del", "a|\nc"},
      {"a|b\ncd\ne", "Shift+Ctrl+L Shift+Down Del", "|e"},
      {"a|b\ncd", "Shift+Ctrl+C Shift+Ctrl+N Shift+Down Del", "a|d"},
  });
  TEditorHarness H;
  LoadDoc(H.E, "a|b");
  H.Keys("x Ctrl+Z");
  EXPECT_EQ(ShowDoc(H.E), "a|b");
  H.Keys("Shift+Ctrl+Z");
  EXPECT_EQ(ShowDoc(H.E), "ax|b");
  LoadDoc(H.E, "ab\n|cd");
  TPoint To = Point(2, 1);
  H.E.ProcessCommand(ecSelGotoXY, 0, &To);
  EXPECT_EQ(ShowDoc(H.E), "a]b\n[cd");
  H.E.ProcessCommand(ecGotoXY);  // no position: nothing moves
  EXPECT_EQ(ShowDoc(H.E), "a]b\n[cd");
  To = Point(3, 2);
  H.E.ProcessCommand(ecGotoXY, 0, &To);
  EXPECT_EQ(ShowDoc(H.E), "ab\ncd|");
}

// What one undo brings back, and where the caret and selection go.
TEST(Editing, OneUndoRestoresTextCaretAndSelection) {
  struct TUndoCase {
    const char* Before;
    const char* Keys;
    const char* AfterUndo;
    TSrcEditorOptions Remove{};
    TSrcSelectionMode Mode = smNormal;
  };
  for (const TUndoCase& C : std::vector<TUndoCase>{
           {"ab\n|cd", "BkSp", "ab\n|cd"},
           {"ab|c", "BkSp", "ab|c"},
           {"a|bc", "Del", "a|bc"},
           {"a[bc]d", "Del", "a[bc]d"},
           {"a]bc[d", "BkSp", "a]bc[d"},
           {"a[bc]d", "Ctrl+X", "a[bc]d"},
           {"a\nb|b\nc", "Ctrl+Y", "a\n]bb\n[c"},
           {"ab|c", "Ins x", "ab|c"},
           // Without grouping each character is a step of its own.
           {"|", "a b c", "ab|", {eoGroupUndo}},
           {"|", "a b c", "|"},
           // A paste that replaced a selection is one change, grouping or not.
           {"a[bc]d", "Ctrl+C Ctrl+V", "a[bc]d", {eoGroupUndo}},
           // Whole lines come back as the line block they were.
           {"[a\nb]\nc", "Del", "[a\n]b\nc", {}, smLine},
           // A column block comes back as text, the caret at its corner.
           {"a[bcd\nefg]h", "Del", "a|bcd\nefgh", {}, smColumn},
       }) {
    TEditorHarness H;
    H.E.SetOptions(H.E.Options() - C.Remove);
    H.E.SetSelectionMode(C.Mode);
    LoadDoc(H.E, C.Before);
    H.Keys(C.Keys);
    H.E.Undo();
    EXPECT_EQ(ShowDoc(H.E), C.AfterUndo) << C.Before << "  +  " << C.Keys;
  }
}

// A document without any line (a new one, an empty file) typed into and undone is again without
// any line: one empty line would be saved as a line break.
TEST(Editing, UndoGivesBackAnEmptyStoreExactly) {
  TEditorHarness H;
  H.E.Lines().Clear();
  H.Keys("a b");
  H.E.Undo();
  EXPECT_EQ(H.E.Lines().Count(), 0);
  EXPECT_FALSE(H.E.Modified());
  H.E.Redo();
  EXPECT_EQ(H.E.Lines().Text(), "ab\r\n");
  H.E.Undo();
  EXPECT_EQ(H.E.Lines().Count(), 0);
  // A document that was one empty line keeps it.
  H.E.Lines().Clear();
  H.E.Lines().Add("");
  H.Keys("x");
  H.E.Undo();
  EXPECT_EQ(H.E.Lines().Count(), 1);
  // Whole lines pasted into it are its lines, and undone leave it without any line again.
  H.E.SetSelectionMode(smLine);
  LoadDoc(H.E, "[a\nb]");
  H.Keys("Ctrl+C");
  H.E.Lines().Clear();
  H.Keys("Ctrl+V");
  EXPECT_EQ(ShowDoc(H.E), "a\n|b");  // no line after the block for the caret
  H.E.Undo();
  EXPECT_EQ(H.E.Lines().Count(), 0);
}

TEST(Editing, RedoOfOverwriteTypingOverwritesAgain) {
  TEditorHarness H;
  LoadDoc(H.E, "|abcd");
  H.Keys("Ins x y");
  ASSERT_EQ(ShowDoc(H.E), "xy|cd");
  H.E.Undo();
  EXPECT_EQ(ShowDoc(H.E), "|abcd");
  H.E.Redo();
  EXPECT_EQ(ShowDoc(H.E), "xy|cd");
}

TEST(Editing, BlockIndentIsUndoneExactlyAfterTheTabWidthChanged) {
  TEditorHarness H;
  H.E.SetTabWidth(4);
  LoadDoc(H.E, "[a\nb]");
  H.Keys("Ctrl+Shift+I");
  ASSERT_EQ(TextOf(H.E), "    a\n    b");
  H.E.SetTabWidth(2);
  H.E.Undo();
  EXPECT_EQ(TextOf(H.E), "a\nb");
  H.E.SetTabWidth(8);
  H.E.Redo();
  EXPECT_EQ(TextOf(H.E), "    a\n    b");
}

TEST(Editing, AReadOnlyEditorChangesAndRecordsNothing) {
  TEditorHarness H;
  LoadDoc(H.E, "a[bc]d");
  H.E.SetReadOnly(true);
  H.Keys("x BkSp Del Enter Tab Ctrl+Y Ctrl+X Ctrl+V Ctrl+Shift+I");
  H.E.ReplaceSelection("zz");
  H.E.ClearAll();
  EXPECT_EQ(TextOf(H.E), "abcd");
  EXPECT_EQ(H.E.UndoList().Count(), 0);
  EXPECT_FALSE(H.E.Modified());
  EXPECT_FALSE(H.E.CanPaste());
}

TEST(Editing, ClearAllMarksTheDocumentModified) {
  TEditorHarness H;
  LoadDoc(H.E, "ab|c");
  H.E.SetModified(false);
  H.Keys("#ecClearAll");
  EXPECT_EQ(H.E.Lines().Count(), 0);
  EXPECT_TRUE(H.E.Modified());
  EXPECT_FALSE(H.E.CanUndo());
}

TEST(Editing, ReplaceSelectionIsOneChangeWithTheSearchEngineInMind) {
  TEditorHarness H;
  H.E.SetOptions(H.E.Options() - TSrcEditorOptions{eoGroupUndo});
  LoadDoc(H.E, "one [two] three");
  H.E.ReplaceSelection("2\n2");
  EXPECT_EQ(ShowDoc(H.E), "one 2\n2| three");
  H.E.Undo();
  EXPECT_EQ(ShowDoc(H.E), "one [two] three");
}

TEST(Editing, MarksFollowTheirLinesThroughChangesAndUndo) {
  TEditorHarness H;
  LoadDoc(H.E, "a\nb\n|c\nd");
  H.E.SetBookmark(1, 1, 3);
  H.E.SetBookmark(2, 1, 4);
  auto LineOf = [&](int N) {
    int X = 0, Y = 0;
    return H.E.GetBookmark(N, X, Y) ? Y : 0;
  };
  H.Keys("Enter");
  EXPECT_EQ(LineOf(1), 4);
  EXPECT_EQ(LineOf(2), 5);
  H.E.Undo();
  EXPECT_EQ(LineOf(1), 3);
  EXPECT_EQ(LineOf(2), 4);
  LoadDoc(H.E, "a\nb\n|c\nd");
  H.E.SetBookmark(1, 1, 3);
  H.E.SetBookmark(2, 1, 4);
  H.Keys("Ctrl+Y");
  // The deleted line's mark lands on the line before it.
  EXPECT_EQ(LineOf(1), 2);
  EXPECT_EQ(LineOf(2), 3);
}

// A double-byte character is one character to every command.
TEST(Editing, DoubleByteCharactersAreNeverSplit) {
  const std::string Pair = "\x88\x9f";
  struct TCase {
    int Caret;
    const char* Keys;
    std::string After;
    int CaretAfter;
  };
  for (const TCase& C : std::vector<TCase>{
           {2, "Right", "a" + Pair + "b", 4},
           {4, "Left", "a" + Pair + "b", 2},
           {4, "BkSp", "ab", 2},
           {2, "Del", "ab", 2},
           {2, "Ins x", "ax b", 3},
           {1, "Ctrl+Right", "a" + Pair + "b", 2},
       }) {
    TEditorHarness H;
    H.E.SetCodePage(FakeDbcsCodePage());
    H.E.Lines().Clear();
    H.E.Lines().Add("a" + Pair + "b");
    H.E.SetCaretX(C.Caret);
    H.Keys(C.Keys);
    EXPECT_EQ(TextOf(H.E), C.After) << C.Keys;
    EXPECT_EQ(H.E.CaretX(), C.CaretAfter) << C.Keys;
    while (H.E.CanUndo()) H.E.Undo();
    EXPECT_EQ(TextOf(H.E), "a" + Pair + "b") << C.Keys;
  }
}
