// Walks arbitrary bytes through the C/C++ highlighter, with the rules of HighlighterFuzz.h; then the
// range scan the editor runs after an edit must agree with the walk.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "HighlighterFuzz.h"
#include "highlighters/SrcHighlighterCpp.h"

using namespace highlighterfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TFuzzLines Input(Data, Size);
  const std::vector<std::string_view>& Lines = Input.Lines();
  static TSrcCppHighlighter HL(nullptr);
  // Empty tokens are allowed: only a preprocessor line handing over to a comment makes one, and the
  // comment that follows is never empty.
  const auto CheckToken = [](std::string_view) {
    Check(HL.TokenKind() != ctkNull && HL.TokenKind() != ctkAsm && HL.TokenKind() <= ctkUnknown);
  };
  const TDocumentWalk Whole = WalkDocument(HL, Lines, CheckToken, [](TSrcEditRange) {});

  // The range scan skips through each line without reading tokens.
  HL.ClearRange();
  for (size_t I = 0; I < Lines.size(); ++I) {
    Check(HL.CurrentRange() == Whole.StartRanges[I]);
    HL.BeginLine(Lines[I], static_cast<int>(I));
    HL.SkipToLineEnd();
    Check(HL.CurrentRange() == Whole.Lines[I].EndRange);
  }
  return 0;
}
