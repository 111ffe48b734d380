// Random edits of every kind, then the whole history undone and redone: the text must come back
// byte for byte, each undo must land on a state the document had (in order), and redo must retrace
// the undos back to the edited text.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EditorTesting.h"

using namespace editortesting;

namespace {
class TSourceOf : public TDragSource {
 public:
  explicit TSourceOf(TCustomSrcEdit& E) : FEdit(E) {}
  TControlCore* Control() override { return &FEdit; }

 private:
  TCustomSrcEdit& FEdit;
};

// The document as plain strings: one per line, exactly as stored.
std::vector<std::string> Snapshot(const TCustomSrcEdit& E) {
  std::vector<std::string> R;
  for (int I = 0; I < E.Lines().Count(); ++I) R.push_back(E.Lines().Get(I));
  // An emptied store and one empty line are the same document to the editor.
  if (R.empty()) R.emplace_back();
  return R;
}

class TRandomEditor {
 public:
  explicit TRandomEditor(uint32_t Seed) : FRandom(Seed) {
    H.E.SetOptions(H.E.Options() - TSrcEditorOptions{eoGroupUndo});
    H.E.SetMaxUndo(100000);
    H.Host.SetClientSize(TSize{4000, 4000});
    static const char* const Pool[] = {"",       "abc",          "  foo bar", "\tx = 1;",
                                       "word  ", "  ",           "a\tb\tc",   "one two three four",
                                       "(a)(b)", "        deep", "z"};
    int N = Pick(1, 8);
    H.E.Lines().Clear();
    for (int I = 0; I < N; ++I) H.E.Lines().Add(Pool[Pick(0, 10)]);
    Other.Lines().Add("other text");
    Other.Lines().Add("  more");
    States.push_back(Snapshot(H.E));
  }

  int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(FRandom); }
  bool Chance(int Percent) { return Pick(1, 100) <= Percent; }

  TPoint RandomPos(TCustomSrcEdit& E) {
    int Y = Pick(1, std::max(E.Lines().Count(), 1));
    int X = Pick(1, static_cast<int>(E.Lines().Get(Y - 1).size()) + 3);
    return Point(X, Y);
  }

  std::string RandomText() {
    static const char* const Pieces[] = {"x", "ab", " ", "  ", "\t", "\r\n", "\n", "\r", "q w", "word"};
    std::string T;
    for (int I = Pick(1, 4); I > 0; --I) T += Pieces[Pick(0, 9)];
    return T;
  }

  void Select(TCustomSrcEdit& E) {
    static const TSrcSelectionMode Modes[] = {smNormal, smLine, smColumn};
    E.SetSelectionMode(Modes[Pick(0, 2)]);
    E.SetBlockBegin(RandomPos(E));
    E.SetBlockEnd(RandomPos(E));
    E.SetCaretXY(E.BlockEnd());
  }

  // One user action of any kind.
  void Act() {
    TCustomSrcEdit& E = H.E;
    Log += "\n" + ShowDoc(E) + "  mode " + std::to_string(E.SelectionMode()) + " tab " +
           std::to_string(E.TabWidth()) + " opts " + std::to_string(E.Options().Bits()) + " ins " +
           std::to_string(E.InsertMode()) + "  ->  ";
    Act1();
  }

  void Act1() {
    TCustomSrcEdit& E = H.E;
    static const char* const Keys[] = {
        "BkSp",         "Del", "Ctrl+T",    "Ctrl+BkSp",    "Ctrl+Y",       "Ctrl+Shift+Y", "Enter",
        "Ctrl+N",       "Tab", "Shift+Tab", "Ctrl+Shift+I", "Ctrl+Shift+U", "Ctrl+X",       "Ctrl+V",
        "#ecDeleteBOL", "x",   "Space",     "Ins",          "Ctrl+C",       "Shift+Ins"};
    switch (Pick(0, 12)) {
      case 0:
        Log += "caret";
        E.SetCaretXY(RandomPos(E));
        E.SetBlockBegin(E.CaretXY());
        break;
      case 1:
        Select(E);
        Log += "select " + ShowDoc(E) + " mode " + std::to_string(E.SelectionMode());
        break;
      case 2:
      case 3:
      case 4: {
        const char* K = Keys[Pick(0, 19)];
        Log += K;
        // A line break that replaces a selection is two changes; the state between them is the
        // selection deleted.
        if ((std::string(K) == "Enter" || std::string(K) == "Ctrl+N") && E.HasSelection()) NoteDeleted();
        H.Keys(K);
        break;
      }
      case 5:
        Log += "paste text";
        H.Services.Clipboard.PutText(RandomText());
        H.Keys("Ctrl+V");
        break;
      case 6:
        Log += "replace selection";
        E.ReplaceSelection(RandomText());
        break;
      case 7: {
        // Dragging this editor's selection somewhere else in it, moving or copying.
        if (!E.HasSelection()) Select(E);
        TSourceOf Source(E);
        TPoint P = RandomPos(E);
        bool Ctrl = Chance(50);
        Log += "drop at " + std::to_string(P.X) + "," + std::to_string(P.Y) + (Ctrl ? " ctrl" : "");
        E.DragDrop(&Source, H.PixelOf(P), Ctrl ? TShiftState{ssCtrl} : TShiftState{});
        break;
      }
      case 8: {
        Other.SetSelectionMode(Chance(50) ? smNormal : smColumn);
        Other.SetBlockBegin(Point(Pick(1, 6), 1));
        Other.SetBlockEnd(Point(Pick(1, 6), 2));
        Log += "drop from other";
        TSourceOf Source(Other);
        E.DragDrop(&Source, H.PixelOf(RandomPos(E)), Chance(50) ? TShiftState{ssShift} : TShiftState{});
        break;
      }
      case 9: {
        static const TSrcEditorOption Flags[] = {eoTrimTrailingSpaces, eoGroupUndo,      eoAutoIndent,
                                                 eoSmartTabs,          eoSmartTabDelete, eoScrollPastEol};
        TSrcEditorOption F = Flags[Pick(0, 5)];
        Log += "toggle option " + std::to_string(F);
        TSrcEditorOptions O = E.Options();
        E.SetOptions(O.Contains(F) ? O - TSrcEditorOptions{F} : O + TSrcEditorOptions{F});
        break;
      }
      case 10:
        Log += "tab width";
        E.SetTabWidth(Pick(1, 8));
        break;
      case 11: {
        AnsiString S = RandomText();
        Log += "ime";
        E.ImeResult(S);
        break;
      }
      case 12:
        // A run of typing, each key its own change.
        Log += "typing";
        for (int I = Pick(1, 5); I > 0; --I) {
          H.Keys(std::string(1, "abc d"[Pick(0, 4)]));
          if (I > 1) Note();
        }
        break;
    }
  }

  // The states the document went through, one per change.
  void Note() {
    std::vector<std::string> Now = Snapshot(H.E);
    if (Now != States.back()) States.push_back(Now);
  }

  // What deleting the selection would leave, worked out on a copy of the editor.
  void NoteDeleted() {
    TSrcEdit Copy(nullptr);
    Copy.SetOptions(H.E.Options());
    Copy.SetTabWidth(H.E.TabWidth());
    Copy.Lines().Assign(H.E.Lines());
    Copy.SetSelectionMode(H.E.SelectionMode());
    Copy.SetCaretXY(H.E.CaretXY());
    Copy.SetBlockBegin(H.E.BlockBegin());
    Copy.SetBlockEnd(H.E.BlockEnd());
    Copy.ProcessCommand(ecDeleteChar);
    States.push_back(Snapshot(Copy));
  }

  TEditorHarness H;
  TSrcEdit Other{nullptr};
  std::vector<std::vector<std::string>> States;
  // What was done, for the message of a failure.
  std::string Log;

 private:
  std::mt19937 FRandom;
};

std::string Show(const std::vector<std::string>& Lines) {
  std::string R;
  for (const auto& L : Lines) R += "[" + L + "]";
  return R;
}
}  // namespace

TEST(UndoRedoProperty, RandomEditsUndoToTheOriginalAndRedoToTheEditedTextExactly) {
  for (uint32_t Seed = 1; Seed <= 500; ++Seed) {
    TRandomEditor R(Seed);
    TCustomSrcEdit& E = R.H.E;
    const std::vector<std::vector<std::string>>& States = R.States;
    for (int Step = R.Pick(5, 40); Step > 0; --Step) {
      R.Act();
      R.Note();
      // Now and then part of the history is taken back and given again in the middle.
      if (R.Chance(10)) {
        int Back = R.Pick(1, 3);
        for (int I = 0; I < Back; ++I) E.Undo();
        while (E.CanRedo()) E.Redo();
        ASSERT_EQ(Show(Snapshot(E)), Show(States.back()))
            << "seed " << Seed << ": undo then redo in the middle";
      }
    }
    const std::vector<std::string> Edited = Snapshot(E);

    // Every undo and every redo lands on a state the document had.
    auto Had = [&](const std::vector<std::string>& Now) {
      return std::find(States.begin(), States.end(), Now) != States.end();
    };
    int Guard = 0;
    while (E.CanUndo() && ++Guard < 10000) {
      E.Undo();
      ASSERT_TRUE(Had(Snapshot(E))) << "seed " << Seed << ": undo reached " << Show(Snapshot(E)) << R.Log;
    }
    ASSERT_EQ(Show(Snapshot(E)), Show(States.front())) << "seed " << Seed << ": undone to the start" << R.Log;
    EXPECT_FALSE(E.Modified()) << "seed " << Seed;
    while (E.CanRedo() && ++Guard < 20000) {
      E.Redo();
      ASSERT_TRUE(Had(Snapshot(E))) << "seed " << Seed << ": redo reached " << Show(Snapshot(E)) << R.Log;
    }
    ASSERT_EQ(Show(Snapshot(E)), Show(Edited)) << "seed " << Seed << ": redone to the end";
    EXPECT_EQ(E.Modified(), States.size() > 1) << "seed " << Seed;
  }
}
