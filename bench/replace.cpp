// Replace All and Find in the editor control on the large generated document, the way the Replace
// dialog runs them: the whole scope, case-sensitive, every match replaced without asking.
//
// Besides the benchmarks, two one-shot modes let bench/peers.sh set the editor against command-line
// tools on the same file:
//   bench_replace --replace-all FILE FROM TO   loads FILE, replaces every FROM by TO, saves FILE
//   bench_replace --find FILE PATTERN          loads FILE and finds the first PATTERN
//   bench_replace --bench-file                 prints the shared file's name, making it if need be
// The first two print the count and the time of each step on stderr.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "BenchFiles.h"
#include "FakeGraphicsSystem.h"
#include "editor/SrcEdit.h"

namespace {
const TSearchFlags ReplaceAllFlags{sfReplace, sfReplaceAll, sfEntireScope, sfMatchCase};
const TSearchFlags FindFlags{sfEntireScope, sfMatchCase};

struct TDocument {
  TScopedFakeGraphics Graphics;
  TSrcEdit Editor{nullptr};
};

double MillisecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

int ReplaceAllOnce(const char* File, const char* From, const char* To) {
  TDocument D;
  auto Start = std::chrono::steady_clock::now();
  D.Editor.Lines().LoadFromFile(File);
  const double Load = MillisecondsSince(Start);
  Start = std::chrono::steady_clock::now();
  const int Count = D.Editor.SearchReplace(From, To, ReplaceAllFlags);
  const double Replace = MillisecondsSince(Start);
  Start = std::chrono::steady_clock::now();
  D.Editor.Lines().SaveToFile(File);
  const double Save = MillisecondsSince(Start);
  std::fprintf(stderr, "replacements %d; load %.1f ms, replace %.1f ms, save %.1f ms\n", Count, Load, Replace,
               Save);
  return 0;
}

int FindOnce(const char* File, const char* Pattern) {
  TDocument D;
  auto Start = std::chrono::steady_clock::now();
  D.Editor.Lines().LoadFromFile(File);
  const double Load = MillisecondsSince(Start);
  Start = std::chrono::steady_clock::now();
  const int Count = D.Editor.SearchReplace(Pattern, "", FindFlags);
  const double Find = MillisecondsSince(Start);
  std::fprintf(stderr, "found %d; load %.1f ms, find %.1f ms\n", Count, Load, Find);
  return 0;
}

// Every iteration starts from the file as generated; only the replacement is timed.
void BM_ReplaceAllInt(benchmark::State& State) {
  TDocument D;
  int Count = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // Loading empties the undo history and puts the caret back at the start.
    D.Editor.Lines().LoadFromFile(BenchFile());
    State.ResumeTiming();
    Count = D.Editor.SearchReplace("int", "long", ReplaceAllFlags);
  }
  State.counters["replacements"] = Count;
  State.SetBytesProcessed(State.iterations() * FileAge(BenchFile()).Size);
}
BENCHMARK(BM_ReplaceAllInt)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FindNothingInEditor(benchmark::State& State) {
  TDocument D;
  D.Editor.Lines().LoadFromFile(BenchFile());
  for (auto _ : State) {
    D.Editor.SetCaretXY(Point(1, 1));
    benchmark::DoNotOptimize(D.Editor.SearchReplace("nowhere", "", FindFlags));
  }
  State.SetBytesProcessed(State.iterations() * FileAge(BenchFile()).Size);
}
BENCHMARK(BM_FindNothingInEditor)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 5 && std::strcmp(argv[1], "--replace-all") == 0)
      return ReplaceAllOnce(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "--find") == 0) return FindOnce(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "--bench-file") == 0) {
      std::printf("%s\n", BenchFile().c_str());
      return 0;
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", argv[0], E.what());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
