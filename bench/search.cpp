// Searching a large document: a generated file of about 100 MB of source lines (the same file the
// line store benchmark loads), walked from the first line to the last the way Find and Replace All
// walk it.

#include <benchmark/benchmark.h>

#include "BenchFiles.h"
#include "editor/SrcEditSearch.h"
#include "editor/SrcEditTextBuffer.h"

namespace {
const TSrcEditStringList& Document() {
  static TSrcEditStringList* Lines = [] {
    auto* L = new TSrcEditStringList;
    L->LoadFromFile(BenchFile());
    return L;
  }();
  return *Lines;
}

// Counts the matches of the whole document; the rate is over the file's size.
void SearchAll(benchmark::State& State, const char* Pattern, TSearchFlags Flags) {
  const TSrcEditStringList& Lines = Document();
  TSrcEditSearch Engine;
  Engine.SetSensitive(Flags.Contains(sfMatchCase));
  Engine.SetWholeWord(Flags.Contains(sfWholeWord));
  Engine.SetPattern(Pattern);
  const TSrcSearchScope Scope =
      SrcSearchScope(Lines, Flags + TSearchFlags{sfEntireScope}, false, {}, {}, smNormal, {});
  int64_t Count = 0;
  for (auto _ : State) {
    TSrcSearchRun Run(Engine, Lines, Scope, Flags.Contains(sfBackwards));
    Count = 0;
    for (TSrcSearchMatch M; Run.Next(M);) ++Count;
    benchmark::DoNotOptimize(Count);
  }
  State.counters["matches"] = static_cast<double>(Count);
  State.SetBytesProcessed(State.iterations() * FileAge(BenchFile()).Size);
}

void BM_FindNothing(benchmark::State& State) { SearchAll(State, "nowhere", {sfMatchCase}); }
void BM_FindNothingIgnoringCase(benchmark::State& State) { SearchAll(State, "NoWhere", {}); }
void BM_CountInt(benchmark::State& State) { SearchAll(State, "int", {sfMatchCase}); }
void BM_CountIntIgnoringCase(benchmark::State& State) { SearchAll(State, "INT", {}); }
void BM_CountIntWholeWords(benchmark::State& State) { SearchAll(State, "int", {sfMatchCase, sfWholeWord}); }
void BM_CountIntBackwards(benchmark::State& State) { SearchAll(State, "int", {sfMatchCase, sfBackwards}); }
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothingIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountInt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountIntIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountIntWholeWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountIntBackwards)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
