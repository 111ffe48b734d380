#pragma once
// The large generated source file the benchmarks share: about 100 MB of C++ lines in $TMPDIR, made
// once and kept for later runs (and for the `wc -l` comparison of `make bench`).

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "runtime/Files.h"

inline const int64_t BenchFileSize = 100 * 1000 * 1000;

inline std::string BenchFile() {
  static const std::string Name = [] {
    std::string N = GetTempDirectory() + "quillo-bench-100mb.cpp";
    if (FileAge(N).Size >= BenchFileSize) return N;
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
    if (F == nullptr) return N;
    int64_t Written = 0;
    while (Written < BenchFileSize) {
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

// Line I of a screen of varied C++: every token kind the highlighter knows, a little over 120
// characters, a different mix on every line.
inline std::string ScreenLine(int I) {
  static const char* const Pieces[] = {
      "#include <vector>  // the containers",
      "namespace quillo {",
      "/* Rows of cells, painted in runs of equal attributes. */",
      "template <class T> struct TRow { std::vector<T> Cells; int Width = 120; };",
      "static const char* Names[] = {\"alpha\", \"beta\", 'd', 0x1F, 3.25e-4};",
      "\tfor (int i = 0; i < count; ++i) total += values[i] * weights[i];",
      "if (result == nullptr) { return false; } else { asm(\"nop\"); }",
      "}  // namespace quillo",
  };
  std::string Line;
  for (int J = I; Line.size() < 130; ++J) Line += std::string(Pieces[J % 8]) + " ";
  return Line;
}
