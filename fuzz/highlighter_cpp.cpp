// Walks arbitrary bytes through the C/C++ highlighter, with the rules of HighlighterFuzz.h. The
// main window's highlighters are fuzzed together by fuzz/highlighters.cpp under ctest; this target
// is for long runs of one language.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "HighlighterFuzz.h"
#include "highlighters/SrcHighlighterCpp.h"

using namespace highlighterfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const TFuzzLines Input(Data, Size);
  static TSrcCppHighlighter HL(nullptr);
  // Empty tokens are allowed: only a preprocessor line handing over to a comment makes one, and the
  // comment that follows is never empty.
  const auto CheckToken = [](std::string_view) {
    Check(HL.TokenKind() != ctkNull && HL.TokenKind() != ctkAsm && HL.TokenKind() <= ctkUnknown);
    Check(HL.TokenAttribute() != nullptr);
  };
  WalkDocument(HL, Input.Lines(), CheckToken, [](TSrcEditRange) {});
  return 0;
}
