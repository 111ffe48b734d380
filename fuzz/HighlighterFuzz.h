#pragma once
// What the highlighter fuzz targets have in common: the input cut into lines, and the walks whose
// rules hold for every language. Every line's tokens must lie inside the line, follow each other
// without gap or overlap and cover it exactly; walking each line alone from its stored range (the
// editor's way, here last line first) must give the same tokens and ranges as one walk of the
// whole document, and so must the range scan, which skips through lines without reading tokens:
// the range after a line depends only on the range before it and the line's text. A target adds
// what its own language promises through two checks of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "highlighters/SrcEditHighlighter.h"

namespace highlighterfuzz {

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

struct TDocumentWalk {
  // The range in force as each line begins.
  std::vector<TSrcEditRange> StartRanges;
  std::vector<TLineWalk> Lines;
};

inline void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

// The input split at LF only, so CR and NUL bytes stay inside lines. Each line gets an allocation of
// exactly its size, so a read past its end is caught.
class TFuzzLines {
 public:
  TFuzzLines(const uint8_t* Data, size_t Size) {
    const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
    for (size_t Start = 0;;) {
      const size_t End = Input.find('\n', Start);
      const std::string_view Line =
          Input.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start);
      FBuffers.push_back(std::make_unique<char[]>(Line.size()));
      if (!Line.empty()) std::memcpy(FBuffers.back().get(), Line.data(), Line.size());
      FLines.emplace_back(FBuffers.back().get(), Line.size());
      if (End == std::string_view::npos) break;
      Start = End + 1;
    }
  }
  const std::vector<std::string_view>& Lines() const { return FLines; }

 private:
  std::vector<std::unique_ptr<char[]>> FBuffers;
  std::vector<std::string_view> FLines;
};

// CheckToken(Text) runs on each token before the walk moves on, CheckEnd(Range) on the range the
// line hands to the next.
template <class TCheckToken, class TCheckEnd>
TLineWalk WalkLine(TSrcCustomHighlighter& HL, std::string_view Line, const TCheckToken& CheckToken,
                   const TCheckEnd& CheckEnd) {
  TLineWalk W;
  HL.BeginLine(Line, 0);
  size_t Pos = 0;
  while (!HL.AtLineEnd()) {
    const std::string_view Text = HL.TokenText();
    Check(HL.TokenStart() >= 0 && static_cast<size_t>(HL.TokenStart()) == Pos);
    Check(Text.data() == Line.data() + Pos && Text.size() <= Line.size() - Pos);
    CheckToken(Text);
    W.Tokens.push_back({HL.TokenStart(), Text.size(), HL.TokenKind()});
    Pos += Text.size();
    // An empty token is never followed by another; more tokens than this means the walk is stuck.
    Check(W.Tokens.size() <= 2 * Line.size() + 1);
    HL.NextToken();
  }
  Check(Pos == Line.size());
  Check(HL.TokenText().empty() && static_cast<size_t>(HL.TokenStart()) == Line.size());
  Check(HL.TokenAttribute() == nullptr);
  W.EndRange = HL.CurrentRange();
  CheckEnd(W.EndRange);
  // Asking past the end stays at the end and keeps the range.
  HL.NextToken();
  Check(HL.AtLineEnd() && HL.CurrentRange() == W.EndRange);
  return W;
}

// The range scan the editor runs after an edit must agree with the walk.
inline void CheckRangeScan(TSrcCustomHighlighter& HL, const std::vector<std::string_view>& Lines,
                           const TDocumentWalk& Whole) {
  HL.ClearRange();
  for (size_t I = 0; I < Lines.size(); ++I) {
    Check(HL.CurrentRange() == Whole.StartRanges[I]);
    HL.BeginLine(Lines[I], static_cast<int>(I));
    HL.SkipToLineEnd();
    Check(HL.CurrentRange() == Whole.Lines[I].EndRange);
  }
}

// One walk of the whole document, then each line alone, last line first, from its stored range.
template <class TCheckToken, class TCheckEnd>
TDocumentWalk WalkDocument(TSrcCustomHighlighter& HL, const std::vector<std::string_view>& Lines,
                           const TCheckToken& CheckToken, const TCheckEnd& CheckEnd) {
  TDocumentWalk Whole;
  HL.ClearRange();
  for (std::string_view L : Lines) {
    Whole.StartRanges.push_back(HL.CurrentRange());
    Whole.Lines.push_back(WalkLine(HL, L, CheckToken, CheckEnd));
  }
  for (size_t I = Lines.size(); I-- > 0;) {
    if (I == 0) {
      HL.ClearRange();
    } else {
      HL.RestoreRange(Whole.StartRanges[I]);
    }
    Check(WalkLine(HL, Lines[I], CheckToken, CheckEnd) == Whole.Lines[I]);
  }
  CheckRangeScan(HL, Lines, Whole);
  return Whole;
}

inline TDocumentWalk WalkDocument(TSrcCustomHighlighter& HL, const std::vector<std::string_view>& Lines) {
  return WalkDocument(
      HL, Lines, [](std::string_view) {}, [](TSrcEditRange) {});
}

}  // namespace highlighterfuzz
