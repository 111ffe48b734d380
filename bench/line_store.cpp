// Loading and saving a large document: a generated file of about 100 MB of source lines.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "BenchFiles.h"
#include "editor/SrcEditTextBuffer.h"
#include "runtime/Files.h"

namespace {
void BM_LoadFromFile(benchmark::State& State) {
  std::string Name = BenchFile();
  // The size is read once from the file and multiplied by the iteration count for the byte rate.
  int64_t Size = FileAge(Name).Size;
  for (auto _ : State) {
    // The list is declared inside the loop, so destroying each loaded copy counts in the timed
    // region.
    TSrcEditStringList Lines;
    Lines.LoadFromFile(Name);
    benchmark::DoNotOptimize(Lines.Count());
  }
  State.SetBytesProcessed(State.iterations() * Size);
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_SaveToFile(benchmark::State& State) {
  std::string Name = BenchFile();
  TSrcEditStringList Lines;
  Lines.LoadFromFile(Name);
  // Every iteration overwrites the same output file. Its size after the loop gives the byte rate,
  // and it is unlinked afterwards.
  std::string Out = GetTempDirectory() + "quillo-bench-save.cpp";
  for (auto _ : State) Lines.SaveToFile(Out);
  State.SetBytesProcessed(State.iterations() * FileAge(Out).Size);
  ::unlink(Out.c_str());
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LongestLineLength(benchmark::State& State) {
  TSrcEditStringList Lines;
  Lines.LoadFromFile(BenchFile());
  for (auto _ : State) {
    // The width alternates every pass: from 4 it goes to 8, and from anything else to 4, so each
    // call starts with a changed width.
    Lines.SetTabWidth(Lines.TabWidth() == 4 ? 8 : 4);  // forget the caches
    benchmark::DoNotOptimize(Lines.LongestLineLength());
  }
}
BENCHMARK(BM_LongestLineLength)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
