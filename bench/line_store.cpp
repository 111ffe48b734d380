// Loading and saving a large document: a generated file of about 100 MB of source lines.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "editor/SrcEditTextBuffer.h"
#include "platform/Files.h"

namespace {
const int64_t TargetSize = 100 * 1000 * 1000;

std::string BenchFile() {
  static std::string Name = [] {
    std::string N = GetTempDirectory() + "quillo-bench-100mb.cpp";
    TFileAge Age = FileAge(N);
    if (Age.Size >= TargetSize) return N;
    const char* Samples[] = {
        "  for (int i = 0; i < count; ++i) {",
        "    total += values[i] * weights[i];  // accumulate",
        "  }",
        "",
        "\tif (result == nullptr) return false;",
        "static const char* names[] = {\"alpha\", \"beta\", \"gamma\", \"delta\"};",
        "/* a block comment that runs across a good part of the line */",
        "int main(int argc, char** argv) {",
    };
    std::mt19937 Rng(1);
    std::string Chunk;
    FILE* F = std::fopen(N.c_str(), "wb");
    int64_t Written = 0;
    while (Written < TargetSize) {
      Chunk.clear();
      for (int I = 0; I < 10000; ++I) {
        Chunk += Samples[Rng() % 8];
        Chunk += '\n';
      }
      std::fwrite(Chunk.data(), 1, Chunk.size(), F);
      Written += static_cast<int64_t>(Chunk.size());
    }
    std::fclose(F);
    return N;
  }();
  return Name;
}

void BM_LoadFromFile(benchmark::State& State) {
  std::string Name = BenchFile();
  int64_t Size = FileAge(Name).Size;
  for (auto _ : State) {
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
    Lines.SetTabWidth(Lines.TabWidth() == 4 ? 8 : 4);  // forget the caches
    benchmark::DoNotOptimize(Lines.LongestLineLength());
  }
}
BENCHMARK(BM_LongestLineLength)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
