// Walks arbitrary bytes through the C/C++ highlighter. The input is split at LF only, so CR and
// NUL bytes stay inside lines. Every line's tokens must lie inside the line, follow each other
// without gap or overlap and cover it exactly; walking each line alone from its stored range (the
// editor's way, here last line first) must give the same tokens and ranges as one walk of the
// whole document.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "highlighters/SrcHighlighterCpp.h"

namespace {

struct TToken {
  int Start;
  size_t Length;
  int Kind;
  bool operator==(const TToken&) const = default;
};

struct TLineWalk {
  std::vector<TToken> Tokens;
  TSrcEditRange EndRange = 0;
  bool operator==(const TLineWalk&) const = default;
};

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

TLineWalk WalkLine(TSrcCppHighlighter& HL, std::string_view Line) {
  TLineWalk W;
  HL.BeginLine(Line, 0);
  size_t Pos = 0;
  while (!HL.AtLineEnd()) {
    const std::string_view Text = HL.TokenText();
    Check(HL.TokenStart() >= 0 && static_cast<size_t>(HL.TokenStart()) == Pos);
    Check(Text.data() == Line.data() + Pos && Text.size() <= Line.size() - Pos);
    Check(HL.TokenKind() != ctkNull && HL.TokenKind() != ctkAsm && HL.TokenKind() <= ctkUnknown);
    Check(HL.TokenAttribute() != nullptr);
    W.Tokens.push_back({HL.TokenStart(), Text.size(), HL.TokenKind()});
    Pos += Text.size();
    // Only a preprocessor line handing over to a comment makes an empty token, and the comment
    // that follows is never empty; more tokens than this means the walk is stuck.
    Check(W.Tokens.size() <= 2 * Line.size() + 1);
    HL.NextToken();
  }
  Check(Pos == Line.size());
  Check(HL.TokenText().empty() && static_cast<size_t>(HL.TokenStart()) == Line.size());
  Check(HL.TokenAttribute() == nullptr);
  W.EndRange = HL.CurrentRange();
  // Asking past the end stays at the end and keeps the range.
  HL.NextToken();
  Check(HL.AtLineEnd() && HL.CurrentRange() == W.EndRange);
  return W;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Each line gets its own allocation, so a read past its end is caught.
  std::vector<std::string> Lines;
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  for (size_t Start = 0;;) {
    const size_t End = Input.find('\n', Start);
    Lines.emplace_back(
        Input.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start));
    if (End == std::string_view::npos) break;
    Start = End + 1;
  }

  static TSrcCppHighlighter HL(nullptr);
  std::vector<TLineWalk> Whole;
  std::vector<TSrcEditRange> StartRanges;
  HL.ClearRange();
  for (const auto& L : Lines) {
    StartRanges.push_back(HL.CurrentRange());
    Whole.push_back(WalkLine(HL, L));
  }

  // The range scan the editor runs after an edit skips through each line without reading tokens.
  HL.ClearRange();
  for (size_t I = 0; I < Lines.size(); ++I) {
    Check(HL.CurrentRange() == StartRanges[I]);
    HL.BeginLine(Lines[I], static_cast<int>(I));
    HL.SkipToLineEnd();
    Check(HL.CurrentRange() == Whole[I].EndRange);
  }

  for (size_t I = Lines.size(); I-- > 0;) {
    if (I == 0) {
      HL.ClearRange();
    } else {
      HL.RestoreRange(Whole[I - 1].EndRange);
    }
    Check(WalkLine(HL, Lines[I]) == Whole[I]);
  }
  return 0;
}
