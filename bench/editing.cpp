// Editing a large document: one keystroke near the top of a 1M-line C++ file, inside and outside a
// block comment, against the same in a 100-line file; and undoing 10,000 grouped edits.

#include <benchmark/benchmark.h>

#include <string>

#include "FakeGraphicsSystem.h"
#include "editor/SrcEdit.h"
#include "editor/SrcEditKeyCmds.h"
#include "highlighters/SrcHighlighterCpp.h"

namespace {
// Lines 2..5 sit inside a block comment; the rest is ordinary code.
std::string Source(int Lines) {
  std::string S = "int main() {\n/* a comment\n   that runs\n   over lines\n*/\n";
  for (int I = 5; I < Lines; ++I) S += "  total += values[i] * weights[i];  // accumulate\n";
  return S;
}

struct TDocument {
  TScopedFakeGraphics Graphics;
  TSrcCppHighlighter Highlighter{nullptr};
  TSrcEdit Editor{nullptr};
  explicit TDocument(int Lines) {
    Editor.SetText(Source(Lines));
    Editor.SetHighlighter(&Highlighter);
  }
};

void BM_Keystroke(benchmark::State& State) {
  TDocument D(static_cast<int>(State.range(0)));
  const int Line = State.range(1) ? 3 : 7;  // inside the comment, or in code
  for (auto _ : State) {
    D.Editor.SetCaretXY(Point(4, Line));
    D.Editor.ProcessCommand(ecChar, 'x');
    D.Editor.ProcessCommand(ecDeleteLastChar);
  }
  State.SetItemsProcessed(State.iterations() * 2);
  State.SetLabel(std::string(State.range(1) ? "in comment" : "in code") + ", " +
                 std::to_string(State.range(0)) + " lines");
}
BENCHMARK(BM_Keystroke)->Args({100, 0})->Args({1000000, 0})->Args({100, 1})->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_UndoGroupedEdits(benchmark::State& State) {
  TDocument D(1000);
  for (auto _ : State) {
    State.PauseTiming();
    D.Editor.SetCaretXY(Point(1, 10));
    D.Editor.OpenUndoGroup();
    for (int I = 0; I < 10000; ++I) D.Editor.ProcessCommand(ecChar, 'a');
    D.Editor.CloseUndoGroup();
    State.ResumeTiming();
    D.Editor.Undo();
  }
}
BENCHMARK(BM_UndoGroupedEdits)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
