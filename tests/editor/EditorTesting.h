#pragma once
// A small notation for editor states, and an editor hosted in a fake window for tests that press
// keys and use the mouse.
//
// A state is the document's lines joined by "\n" with markers in them: "|" the caret, "[" the
// selection's anchor (BlockBegin) and "]" its moving end (BlockEnd). Without "|" the caret stands at
// "]". A "~" is a column beyond the end of its line, so "ab~~|" is the caret at column 5 of "ab".
// Texts in these tests hold none of the four marker characters.
//
// Keys are written as a blank-separated list: a single character is typed (KeyPress), "Space" types
// a blank, "#ecDeleteBOL" runs a command by name, anything else is a shortcut ("Ctrl+Shift+I",
// "Enter", "BkSp", "Del", "Tab") pressed through KeyDown and KeyPress as the host delivers it.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakeServices.h"
#include "FakeWindowHost.h"
#include "editor/SrcEdit.h"

namespace editortesting {

struct TDocState {
  std::vector<std::string> Lines{""};
  TPoint Caret{1, 1};
  TPoint Begin{1, 1};
  TPoint End{1, 1};
  bool HasBlock = false;
};

inline TDocState ParseDoc(std::string_view Notation) {
  TDocState S;
  TPoint P{1, 1};
  bool HasCaret = false;
  for (char C : Notation) {
    switch (C) {
      case '\n':
        S.Lines.emplace_back();
        P = Point(1, P.Y + 1);
        break;
      case '|':
        S.Caret = P;
        HasCaret = true;
        break;
      case '[':
        S.Begin = P;
        S.HasBlock = true;
        break;
      case ']':
        S.End = P;
        S.HasBlock = true;
        break;
      case '~':
        ++P.X;
        break;
      default:
        S.Lines.back() += C;
        ++P.X;
        break;
    }
  }
  if (!HasCaret) S.Caret = S.HasBlock ? S.End : P;
  return S;
}

// The text alone, lines joined by "\n".
inline std::string TextOf(const TCustomSrcEdit& E) {
  std::string R;
  for (int I = 0; I < E.Lines().Count(); ++I) {
    if (I > 0) R += '\n';
    R += E.Lines().Get(I);
  }
  return R;
}

inline std::string TextOf(std::string_view Notation) {
  TDocState S = ParseDoc(Notation);
  std::string R;
  for (size_t I = 0; I < S.Lines.size(); ++I) {
    if (I > 0) R += '\n';
    R += S.Lines[I];
  }
  return R;
}

// Loads lines, selection and caret. Positions past the end of a line need eoScrollPastEol (the
// default), column blocks smColumn set before.
inline void LoadDoc(TCustomSrcEdit& E, std::string_view Notation) {
  TDocState S = ParseDoc(Notation);
  E.Lines().Clear();
  for (const auto& L : S.Lines) E.Lines().Add(L);
  E.SetCaretXY(S.Caret);
  E.SetCaretX(S.Caret.X);  // also the column vertical moves keep
  if (S.HasBlock) {
    E.SetBlockBegin(S.Begin);
    E.SetBlockEnd(S.End);
  } else {
    E.SetBlockBegin(S.Caret);
  }
  E.SetCaretXY(S.Caret);
}

inline std::string ShowDoc(const TCustomSrcEdit& E) {
  std::vector<std::string> Lines;
  for (int I = 0; I < E.Lines().Count(); ++I) Lines.push_back(E.Lines().Get(I));
  if (Lines.empty()) Lines.emplace_back();
  struct TMarker {
    TPoint P;
    char C;
  };
  std::vector<TMarker> Markers;
  const bool Block = E.HasSelection();
  if (!Block || E.CaretXY() != E.BlockEnd()) Markers.push_back({E.CaretXY(), '|'});
  if (Block) {
    Markers.push_back({E.BlockBegin(), '['});
    Markers.push_back({E.BlockEnd(), ']'});
  }
  // From the back of each line, so earlier columns stay where they are.
  for (auto It = Markers.rbegin(); It != Markers.rend(); ++It) {
    if (It->P.Y < 1 || It->P.Y > static_cast<int>(Lines.size())) continue;
    std::string& L = Lines[static_cast<size_t>(It->P.Y - 1)];
    size_t At = static_cast<size_t>(It->P.X - 1);
    // Markers already placed on this line sit between characters; count real columns only.
    size_t Real = 0;
    size_t I = 0;
    for (; I < L.size() && Real < At; ++I)
      if (L[I] != '|' && L[I] != '[' && L[I] != ']') ++Real;
    while (Real < At) {
      L.insert(I++, 1, '~');
      ++Real;
    }
    L.insert(I, 1, It->C);
  }
  std::string R;
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I > 0) R += '\n';
    R += Lines[I];
  }
  return R;
}

// An editor in a 640 x 480 fake window (78 columns, 30 rows of 8 x 16 cells after the 30-pixel
// gutter), with the fake services installed.
class TEditorHarness {
 public:
  TEditorHarness() : Host(TSize{640, 480}), Driver(std::make_unique<THostDriver>(E, Host, G)) {}
  ~TEditorHarness() { Driver.reset(); }
  TEditorHarness(const TEditorHarness&) = delete;
  TEditorHarness& operator=(const TEditorHarness&) = delete;

  // Runs a list of keys as described above.
  void Keys(std::string_view List) {
    std::istringstream In{std::string(List)};
    std::string Token;
    while (In >> Token) {
      if (Token.size() == 1 || Token == "Space") {
        // A key that names no command goes down first, as a real keyboard sends it, so the
        // character is not taken for the one of an earlier command key.
        Driver->Key(0, {}, static_cast<uint8_t>(Token == "Space" ? ' ' : Token[0]));
      } else if (Token[0] == '#') {
        TSrcEditorCommand Command = ecNone;
        ASSERT_TRUE(CommandFromName(Token.substr(1), Command)) << Token;
        E.ProcessCommand(Command);
      } else {
        TShortCut S = TextToShortCut(Token);
        ASSERT_NE(S, 0) << Token;
        uint16_t Key;
        TShiftState Shift;
        ShortCutToKey(S, Key, Shift);
        uint8_t Char = 0;
        if (Key == VK_RETURN) Char = 13;
        if (Key == VK_TAB) Char = 9;
        if (Key == VK_BACK) Char = 8;
        if (Key >= 'A' && Key <= 'Z' && Shift.Contains(ssCtrl)) Char = static_cast<uint8_t>(Key - 'A' + 1);
        Driver->Key(Key, Shift, Char);
      }
    }
  }

  // The pixel of the boundary before character position P (which must be visible).
  TPoint PixelOf(TPoint P) const {
    TPoint D = E.DisplayPosToPixel(E.CharPosToDisplayPos(P));
    return Point(D.X, D.Y + 2);
  }

  TScopedFakeGraphics G;
  TFakeServices Services;
  TSrcEdit E{nullptr};
  TFakeWindowHost Host;
  std::unique_ptr<THostDriver> Driver;
};

}  // namespace editortesting
