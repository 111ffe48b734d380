// Walks arbitrary bytes through every highlighter of the main window, with the rules of
// HighlighterFuzz.h: the first byte picks the highlighter, the rest is the document. A language
// added to the main window is fuzzed here without a change to this file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HighlighterFuzz.h"
#include "app/QLEditorFiles.h"

using namespace highlighterfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TComponent Owner(nullptr);
  static const std::vector<TSrcCustomHighlighter*> Highlighters = CreateMainWindowHighlighters(&Owner);
  if (Size == 0) return 0;
  TSrcCustomHighlighter& HL = *Highlighters[Data[0] % Highlighters.size()];
  const TFuzzLines Input(Data + 1, Size - 1);
  WalkDocument(HL, Input.Lines());
  return 0;
}
