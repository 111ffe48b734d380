// The keystroke table, the command names, the path from a key to a command, and the commands that
// page, scroll and jump to bookmarks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTesting.h"
#include "highlighters/SrcHighlighterCpp.h"

using namespace editortesting;

namespace {
// Records each hook call as a "stage name" string so the tests can compare the order of stages;
// Cancel names the one command that Process turns into ecNone.
struct TCommandLog : TObject {
  std::vector<std::string> Calls;
  TSrcEditorCommand Cancel = ecNone;
  void Process(TObject*, TSrcEditorCommand& Command, char&, void*) {
    Calls.push_back("process " + CommandToName(Command));
    // Setting the command to ecNone cancels it: the log then shows "processed ecNone", and the
    // document is left as it was.
    if (Command == Cancel) Command = ecNone;
  }
  // The log in the entry-point test shows only 2975 and ecUserFirst reaching this handler, while
  // the editor's own commands go through Process.
  void User(TObject*, TSrcEditorCommand& Command, char& AChar, void*) {
    Calls.push_back("user " + CommandToName(Command));
    // As the indentation helper of the Python documents does: an application command types a blank.
    if (Command == 2975) {
      Command = ecChar;
      AChar = ' ';
    }
  }
  void Processed(TObject*, TSrcEditorCommand& Command, char&, void*) {
    Calls.push_back("processed " + CommandToName(Command));
  }
  void Help(TObject*, const AnsiString& Word) { Calls.push_back("help " + Word); }
  void KeyDown(TObject*, uint16_t& Key, TShiftState) {
    // Zeroing the key stops Delete here, before it becomes a command, so "x|y" keeps its 'y'.
    if (Key == VK_DELETE) Key = 0;
  }
  // With "x|y", the keys Del, a and r give "xbzr|y": Delete is swallowed, 'a' becomes 'b', and the
  // nested 'z' is typed before the 'r' that called it.
  void KeyPress(TObject* Sender, uint8_t& Key) {
    if (Key == 'a') Key = 'b';
    // Pressing a key from inside the handler does not call the handler again.
    if (Key == 'r') {
      uint8_t Again = 'z';
      static_cast<TCustomSrcEdit*>(Sender)->KeyPress(Again);
    }
  }
};
}  // namespace

TEST(Keystrokes, TheDefaultTableBindsTheStandardKeysInOrder) {
  TSrcEditKeyStrokes K;
  K.ResetDefaults();
  // The default table has 81 entries, so the first entry added later sits at index 81.
  ASSERT_EQ(K.Count(), 81);
  struct TCase {
    const char* Key;
    TSrcEditorCommand Command;
  };
  for (const TCase& C : std::vector<TCase>{
           {"Up", ecUp},
           {"Shift+Up", ecSelUp},
           {"Ctrl+Up", ecScrollUp},
           {"Ctrl+Down", ecScrollDown},
           {"Shift+Ctrl+Left", ecSelWordLeft},
           {"Ctrl+PgDn", ecPageBottom},
           {"Shift+Ctrl+PgUp", ecSelPageTop},
           {"Ctrl+Home", ecEditorTop},
           {"Shift+Ctrl+End", ecSelEditorBottom},
           {"Ins", ecToggleMode},
           {"Shift+Ins", ecPaste},
           {"Ctrl+Ins", ecCopy},
           {"Del", ecDeleteChar},
           {"Shift+Del", ecCut},
           {"BkSp", ecDeleteLastChar},
           {"Shift+BkSp", ecDeleteLastChar},
           {"Ctrl+BkSp", ecDeleteLastWord},
           {"Alt+BkSp", ecUndo},
           {"Shift+Alt+BkSp", ecRedo},
           {"Enter", ecLineBreak},
           {"Tab", ecTab},
           {"Shift+Tab", ecShiftTab},
           {"Ctrl+F1", ecContextHelp},
           {"Ctrl+A", ecSelectAll},
           {"Shift+Ctrl+B", ecMatchBracket},
           {"Ctrl+C", ecCopy},
           {"Shift+Ctrl+C", ecColumnSelect},
           {"Shift+Ctrl+I", ecBlockIndent},
           {"Shift+Ctrl+L", ecLineSelect},
           {"Ctrl+M", ecLineBreak},
           {"Ctrl+N", ecInsertLine},
           {"Shift+Ctrl+N", ecNormalSelect},
           {"Ctrl+T", ecDeleteWord},
           {"Shift+Ctrl+U", ecBlockUnindent},
           {"Ctrl+V", ecPaste},
           {"Ctrl+X", ecCut},
           {"Ctrl+Y", ecDeleteLine},
           {"Shift+Ctrl+Y", ecDeleteEOL},
           {"Ctrl+Z", ecUndo},
           {"Shift+Ctrl+Z", ecRedo},
           {"Ctrl+0", ecGotoMarker0},
           {"Ctrl+9", ecGotoMarker9},
           {"Shift+Ctrl+3", ecSetMarker0 + 3},
       }) {
    // A second key of 0 looks up single-key bindings; a negative result means the key is not
    // bound.
    int I = K.FindShortcut2(TextToShortCut(C.Key), 0);
    ASSERT_GE(I, 0) << C.Key;
    EXPECT_EQ(K.Items(I)->Command(), C.Command) << C.Key;
  }
  // The arrows and paging keys first; the last four are the selection modes and the bracket.
  EXPECT_EQ(K.Items(0)->DisplayName(), "ecUp - Up");
  // Entries 0 to 29 are movement and selection keys; the editing keys begin at 30.
  EXPECT_EQ(K.Items(29)->DisplayName(), "ecSelEditorBottom - Shift+Ctrl+End");
  EXPECT_EQ(K.Items(30)->DisplayName(), "ecToggleMode - Ins");
  EXPECT_EQ(K.Items(80)->DisplayName(), "ecMatchBracket - Shift+Ctrl+B");
  // No default binding uses a second key.
  for (int I = 0; I < K.Count(); ++I) EXPECT_EQ(K.Items(I)->ShortCut2(), 0) << I;
}

TEST(Keystrokes, AShortcutTheTableHasAlreadyIsRefusedAndNothingChanges) {
  TSrcEditKeyStrokes K;
  K.ResetDefaults();
  TSrcEditKeyStroke* New = K.Add();
  New->SetCommand(ecUndo);
  try {
    // Ctrl+A already belongs to ecSelectAll, so SetShortCut throws ESrcKeyError instead of binding
    // a duplicate.
    New->SetShortCut(TextToShortCut("Ctrl+A"));
    FAIL() << "no error";
  } catch (const ESrcKeyError& E) {
    EXPECT_EQ(E.Message(), "Shortcut already exists");
  }
  // A refused key leaves the earlier value in place, here 0.
  EXPECT_EQ(New->ShortCut(), 0);
  // Ctrl+K alone is free, and so is Ctrl+A followed by a second key.
  New->SetShortCut(TextToShortCut("Ctrl+K"));
  New->SetShortCut2(TextToShortCut("B"));
  // The display name joins both keys with a blank after the command's name.
  EXPECT_EQ(New->DisplayName(), "ecUndo - Ctrl+K B");
  // Setting an entry's own keys again is no conflict.
  New->SetShortCut(TextToShortCut("Ctrl+K"));
  TSrcEditKeyStroke* Other = K.Add();
  Other->SetShortCut(TextToShortCut("Ctrl+K"));
  // Other already has Ctrl+K, so adding B would repeat New's Ctrl+K B pair; the call throws and
  // ShortCut2 stays 0.
  EXPECT_THROW(Other->SetShortCut2(TextToShortCut("B")), ESrcKeyError);
  EXPECT_EQ(Other->ShortCut2(), 0);

  TSrcEditKeyStrokes Copy;
  // Assign copies the added entries as well as the defaults, which is why index 81 holds New.
  Copy.Assign(&K);
  ASSERT_EQ(Copy.Count(), K.Count());
  EXPECT_EQ(Copy.Items(81)->DisplayName(), "ecUndo - Ctrl+K B");
}

TEST(Keystrokes, CommandNamesConvertBothWaysAndReadAsWords) {
  // The name table is indexed by command, with ecSelectAll at 35 and ecSetMarker9 at 91.
  ASSERT_EQ(EditorCommandNames().size(), 92U);
  EXPECT_STREQ(EditorCommandNames()[35].Name, "ecSelectAll");
  EXPECT_STREQ(EditorCommandNames()[91].Name, "ecSetMarker9");
  EXPECT_EQ(CommandToName(ecGotoXY), "ecGotoXY");
  // A command with no name in the table is written as its number.
  EXPECT_EQ(CommandToName(2975), "2975");
  TSrcEditorCommand C = ecNone;
  // The name lookup ignores case, as "ECDELETEEOL" still finds ecDeleteEOL.
  EXPECT_TRUE(CommandFromName("ECDELETEEOL", C));
  EXPECT_EQ(C, ecDeleteEOL);
  EXPECT_FALSE(CommandFromName("ecNothing", C));
  // The expected strings show the "ec" prefix dropped, words split at capitals, runs of capitals
  // such as EOL kept whole, Sel, Goto and Marker written out, and a name without the prefix left
  // as it is.
  for (auto [Name, Shown] : std::vector<std::pair<const char*, const char*>>{
           {"ecSelWordLeft", "Select Word Left"},
           {"ecGotoMarker3", "Goto Bookmark 3"},
           {"ecDeleteEOL", "Delete EOL"},
           {"ecImeStr", "Ime Str"},
           {"ecSelectAll", "Select All"},
           {"ecSetMarker0", "Set Bookmark 0"},
           {"Custom", "Custom"},
       })
    EXPECT_EQ(CommandDisplayName(Name), Shown) << Name;
}

TEST(Keystrokes, KeysBecomeCommandsThroughTheTableAndTheCharacterIsSwallowed) {
  TEditorHarness H;
  LoadDoc(H.E, "ab|c");
  // A key that ran a command does not also type its character.
  EXPECT_EQ(H.Driver->Key(VK_RETURN, {}, 13), 0);
  EXPECT_EQ(ShowDoc(H.E), "ab\n|c");
  // Two keys in a row: the first alone names nothing. A key of its own in between, a modifier
  // among them, ends the sequence.
  TSrcEditKeyStroke* Two = H.E.Keystrokes().Add();
  Two->SetCommand(ecEditorTop);
  Two->SetShortCut(TextToShortCut("Ctrl+K"));
  Two->SetShortCut2(TextToShortCut("T"));
  // Ctrl+K alone matches no entry, so the editor waits; T then completes the pair and moves the
  // caret to the top.
  H.Driver->Key('K', {ssCtrl}, 11);
  H.Driver->Key('T', {}, 't');
  EXPECT_EQ(ShowDoc(H.E), "|ab\nc");
  H.Keys("End");
  H.Driver->Key('K', {ssCtrl}, 11);
  // The Shift key pressed on its own ends the pending sequence, so Shift+T just types 'T' at the
  // end of "ab".
  H.Driver->Key(VK_SHIFT, {ssShift});
  H.Driver->Key('T', {ssShift}, 'T');
  EXPECT_EQ(ShowDoc(H.E), "abT|\nc");
  // Passing null empties the table, so Enter then runs nothing and the text stays unchanged.
  H.E.SetKeystrokes(nullptr);
  EXPECT_EQ(H.E.Keystrokes().Count(), 0);
  H.Keys("Enter");
  EXPECT_EQ(TextOf(H.E), "abT\nc");
  H.E.LoadDefaultKeystrokes();
  EXPECT_EQ(H.E.Keystrokes().Count(), 81);
}

TEST(Keystrokes, EveryCommandPassesTheOneEntryPoint) {
  TEditorHarness H;
  TCommandLog Log;
  // Of binds the member function to the log object.
  H.E.OnProcessCommand = TSrcProcessCommandEvent::Of<&TCommandLog::Process>(&Log);
  H.E.OnProcessUserCommand = TSrcProcessCommandEvent::Of<&TCommandLog::User>(&Log);
  H.E.OnCommandProcessed = TSrcProcessCommandEvent::Of<&TCommandLog::Processed>(&Log);
  H.E.OnContextHelp = TSrcContextHelpEvent::Of<&TCommandLog::Help>(&Log);
  LoadDoc(H.E, "foo b|ar");
  Log.Cancel = ecDeleteChar;
  H.Keys("Del Ctrl+F1");
  // 2975 goes to the user hook, which turns it into ecChar with a blank, so the blank is typed at
  // the caret and reported as "processed ecChar".
  H.E.ProcessCommand(2975);
  // ecUserFirst passes through the user hook unchanged and is reported as processed without
  // editing anything.
  H.E.ProcessCommand(ecUserFirst);
  EXPECT_EQ(Log.Calls,
            (std::vector<std::string>{"process ecDeleteChar", "processed ecNone", "process ecContextHelp",
                                      "help bar", "processed ecContextHelp", "user 2975", "processed ecChar",
                                      "user ecUserFirst", "processed ecUserFirst"}));
  // The cancelled delete changed nothing; the application command became a typed blank.
  EXPECT_EQ(ShowDoc(H.E), "foo b |ar");
}

TEST(Keystrokes, TheKeyboardHandlersSeeKeysFirstAndAreNotReentered) {
  TEditorHarness H;
  TCommandLog Log;
  H.E.SetOnKeyDown(TKeyEvent::Of<&TCommandLog::KeyDown>(&Log));
  H.E.SetOnKeyPress(TKeyPressEvent::Of<&TCommandLog::KeyPress>(&Log));
  LoadDoc(H.E, "x|y");
  H.Keys("Del a r");
  EXPECT_EQ(ShowDoc(H.E), "xbzr|y");
  // The application's input method string goes in as typed text, without control characters.
  H.E.ImeResult("12\r\n3");
  EXPECT_EQ(ShowDoc(H.E), "xbzr123|y");
}

TEST(Keystrokes, PagesMoveViewAndCaretByAWindowAndNeverByNothing) {
  struct TCase {
    TSrcEditorOptions Add;
    int Rows;
    int Moved;
  };
  // Each case gives the added options, the window height in rows and the expected move. Half of 1
  // row or one less than 1 row would be 0, yet the expected move is 1.
  for (const TCase& C : std::vector<TCase>{
           {{}, 20, 20},
           {{eoScrollByOneLess}, 20, 19},
           {{eoHalfPageScroll}, 20, 10},
           {{eoScrollByOneLess}, 1, 1},
           {{eoHalfPageScroll}, 1, 1},
       }) {
    TEditorHarness H;
    // Rows are 16 pixels high, so the window shows exactly C.Rows lines.
    H.Host.SetClientSize(TSize{640, C.Rows * 16});
    H.E.SetOptions(H.E.Options() + C.Add);
    H.E.Lines().Clear();
    for (int I = 1; I <= 100; ++I) H.E.Lines().Add("line " + std::to_string(I));
    H.E.SetCaretXY(Point(1, 30));
    H.E.SetTopLine(30);
    H.Keys("PgDn");
    EXPECT_EQ(H.E.TopLine(), 30 + C.Moved) << C.Rows;
    EXPECT_EQ(H.E.CaretY(), 30 + C.Moved) << C.Rows;
    // Shift+PgUp moves back by the same amount and leaves a selection across the lines passed
    // over.
    H.Keys("Shift+PgUp");
    EXPECT_EQ(H.E.CaretY(), 30) << C.Rows;
    EXPECT_EQ(H.E.SelectedText().empty(), false) << C.Rows;
  }
}

TEST(Keystrokes, ScrollingCommandsKeepTheCaretInTheWindow) {
  TEditorHarness H;
  H.Host.SetClientSize(TSize{640, 10 * 16});
  H.E.Lines().Clear();
  for (int I = 1; I <= 50; ++I) H.E.Lines().Add("line");
  H.E.SetCaretXY(Point(1, 1));
  H.Keys("Ctrl+Down Ctrl+Down");
  EXPECT_EQ(H.E.TopLine(), 3);
  EXPECT_EQ(H.E.CaretY(), 3);
  H.E.SetCaretXY(Point(1, 12));
  H.Keys("Ctrl+Up");
  EXPECT_EQ(H.E.CaretY(), H.E.TopLine() + H.E.LinesInWindow() - 1);
  // Sideways the same, with the caret kept between the first and the last column shown.
  H.E.SetCaretXY(Point(1, 1));
  // Scrolling right twice takes LeftChar from 1 to 3 and drags the caret from column 1 to 3, the
  // first column shown.
  H.Keys("#ecScrollRight #ecScrollRight");
  EXPECT_EQ(H.E.LeftChar(), 3);
  EXPECT_EQ(H.E.CaretX(), 3);
  // With LeftChar 3 and 21 columns this puts the caret at 24; after scrolling left to 2 it is
  // limited to 2 + 21 = 23.
  H.E.SetCaretX(H.E.LeftChar() + H.E.CharsInWindow());
  H.Keys("#ecScrollLeft");
  EXPECT_EQ(H.E.LeftChar(), 2);
  EXPECT_EQ(H.E.CaretX(), H.E.LeftChar() + H.E.CharsInWindow());
}

TEST(Keystrokes, BookmarkKeysSetMoveClearAndGoTo) {
  TEditorHarness H;
  LoadDoc(H.E, "a\nb|\nc");
  int X = 0, Y = 0;
  // Shift+Ctrl+3 sets bookmark 3 at the caret, (2,2).
  H.Keys("Shift+Ctrl+3");
  ASSERT_TRUE(H.E.GetBookmark(3, X, Y));
  EXPECT_EQ(Point(X, Y), Point(2, 2));
  // The same key on another line moves the bookmark there rather than clearing it.
  H.Keys("Down Shift+Ctrl+3");
  ASSERT_TRUE(H.E.GetBookmark(3, X, Y));
  EXPECT_EQ(Y, 3);
  // Pressed on the bookmark's own line, the key clears the bookmark.
  H.Keys("Shift+Ctrl+3");
  EXPECT_FALSE(H.E.IsBookmarkSet(3));
  H.Keys("Shift+Ctrl+5 Ctrl+Home Ctrl+5");
  EXPECT_EQ(H.E.CaretXY(), Point(2, 3));
  // With bookmark keys off, Ctrl+5 no longer moves the caret and Shift+Ctrl+7 sets nothing.
  H.E.BookMarkOptions().SetEnableKeys(false);
  H.Keys("Ctrl+Home Ctrl+5 Shift+Ctrl+7");
  EXPECT_EQ(H.E.CaretXY(), Point(1, 1));
  EXPECT_FALSE(H.E.IsBookmarkSet(7));
}

TEST(Keystrokes, WordMovesUseTheHighlightersIdentifierCharacters) {
  TEditorHarness H;
  TSrcCppHighlighter Cpp(nullptr);
  H.E.SetHighlighter(&Cpp);
  // '.', '(', ')' and ';' end words, while x_1 counts as one word, so the stops are bar, x_1 and
  // then the end of the line.
  LoadDoc(H.E, "|foo.bar(x_1);");
  std::vector<std::string> Stops;
  for (int I = 0; I < 4; ++I) {
    H.Keys("Ctrl+Right");
    Stops.push_back(ShowDoc(H.E));
  }
  // To the start of each word, then the end of the line, where it stays.
  EXPECT_EQ(Stops, (std::vector<std::string>{"foo.|bar(x_1);", "foo.bar(|x_1);", "foo.bar(x_1);|",
                                             "foo.bar(x_1);|"}));
  // Ctrl+Left from the end of the line stops at the start of x_1, the last word.
  H.Keys("End Ctrl+Left");
  EXPECT_EQ(ShowDoc(H.E), "foo.bar(|x_1);");
  // Detaches the highlighter before Cpp, a local, is destroyed.
  H.E.SetHighlighter(nullptr);
}
