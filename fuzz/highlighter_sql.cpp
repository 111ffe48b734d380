// Walks arbitrary bytes through the SQL highlighter in every dialect, with the rules of
// HighlighterFuzz.h. The main window's highlighters are fuzzed together by fuzz/highlighters.cpp
// under ctest; this target is for long runs of one language.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "HighlighterFuzz.h"
#include "highlighters/SrcHighlighterSql.h"

using namespace highlighterfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TFuzzLines Input(Data, Size);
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
    const auto CheckToken = [&HL](std::string_view Text) {
      // Every token but the end-of-line one holds at least one character.
      Check(!Text.empty());
      Check(HL.TokenKind() != stkNull && HL.TokenKind() <= stkVariable);
      Check(HL.TokenAttribute() != nullptr);
    };
    const auto CheckEnd = [](TSrcEditRange Range) {
      Check(Range == srNormal || Range == srComment || Range == srString);
    };
    WalkDocument(HL, Input.Lines(), CheckToken, CheckEnd);
  }
  return 0;
}
