// Walks arbitrary bytes through the SQL highlighter in every dialect. The input is split at LF
// only, so CR and NUL bytes stay inside lines. Every line's tokens must lie inside the line, follow
// each other without gap or overlap and cover it exactly; walking each line alone from its stored
// range (the editor's way, here last line first) must give the same tokens and ranges as one walk
// of the whole document.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "highlighters/SrcHighlighterSql.h"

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

TLineWalk WalkLine(TSrcSQLHighlighter& HL, std::string_view Line) {
  TLineWalk W;
  HL.BeginLine(Line, 0);
  size_t Pos = 0;
  while (!HL.AtLineEnd()) {
    const std::string_view Text = HL.TokenText();
    Check(HL.TokenStart() >= 0 && static_cast<size_t>(HL.TokenStart()) == Pos);
    Check(Text.data() == Line.data() + Pos && Text.size() <= Line.size() - Pos);
    // Every token but the end-of-line one holds at least one character.
    Check(!Text.empty());
    Check(HL.TokenKind() != stkNull && HL.TokenKind() <= stkVariable);
    Check(HL.TokenAttribute() != nullptr);
    W.Tokens.push_back({HL.TokenStart(), Text.size(), HL.TokenKind()});
    Pos += Text.size();
    HL.NextToken();
  }
  Check(Pos == Line.size());
  Check(HL.TokenText().empty() && static_cast<size_t>(HL.TokenStart()) == Line.size());
  Check(HL.TokenAttribute() == nullptr);
  W.EndRange = HL.CurrentRange();
  Check(W.EndRange == srNormal || W.EndRange == srComment || W.EndRange == srString);
  // Asking past the end stays at the end and keeps the range.
  HL.NextToken();
  Check(HL.AtLineEnd() && HL.CurrentRange() == W.EndRange);
  return W;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Each line gets an allocation of exactly its size, so a read past its end is caught.
  std::vector<std::unique_ptr<char[]>> Buffers;
  std::vector<std::string_view> Lines;
  const std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  for (size_t Start = 0;;) {
    const size_t End = Input.find('\n', Start);
    const std::string_view Line =
        Input.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start);
    Buffers.push_back(std::make_unique<char[]>(Line.size()));
    if (!Line.empty()) std::memcpy(Buffers.back().get(), Line.data(), Line.size());
    Lines.emplace_back(Buffers.back().get(), Line.size());
    if (End == std::string_view::npos) break;
    Start = End + 1;
  }

  // One highlighter per dialect, so that no input pays for rebuilding a vocabulary.
  static const std::vector<std::unique_ptr<TSrcSQLHighlighter>> Highlighters = [] {
    std::vector<std::unique_ptr<TSrcSQLHighlighter>> R;
    for (TSQLDialect D : {sqlStandard, sqlInterbase6, sqlMSSQL7, sqlMySQL, sqlOracle, sqlSybase, sqlIngres}) {
      R.push_back(std::make_unique<TSrcSQLHighlighter>(nullptr));
      R.back()->SetSQLDialect(D);
    }
    return R;
  }();
  for (const auto& Each : Highlighters) {
    TSrcSQLHighlighter& HL = *Each;
    std::vector<TLineWalk> Whole;
    std::vector<TSrcEditRange> StartRanges;
    HL.ClearRange();
    for (std::string_view L : Lines) {
      StartRanges.push_back(HL.CurrentRange());
      Whole.push_back(WalkLine(HL, L));
    }
    for (size_t I = Lines.size(); I-- > 0;) {
      if (I == 0)
        HL.ClearRange();
      else
        HL.RestoreRange(StartRanges[I]);
      Check(WalkLine(HL, Lines[I]) == Whole[I]);
    }
  }
  return 0;
}
