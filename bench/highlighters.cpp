// The token walk every painter, exporter and range scan runs: a document of varied C++ and one of
// SQL walked line by line through the main window's highlighters, reading each token's start, text,
// attribute and kind the way painting does.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "app/QLEditorFiles.h"
#include "highlighters/SrcEditHighlighter.h"

namespace {

constexpr int DocumentLines = 20000;

std::vector<std::string> CppDocument() {
  std::vector<std::string> Lines;
  for (int I = 0; I < DocumentLines; ++I) Lines.push_back(ScreenLine(I));
  return Lines;
}

std::vector<std::string> SqlDocument() {
  static const char* const Pieces[] = {
      "SELECT c.name, SUM(o.total) AS revenue FROM customers c",
      "  JOIN orders o ON o.customer_id = c.id -- the paying ones",
      "WHERE o.placed >= '2001-01-01' AND o.state <> 'cancelled'",
      "/* grouped by customer, largest first */ GROUP BY c.name",
      "ORDER BY revenue DESC, c.name; UPDATE stock SET qty = qty - 1",
      "INSERT INTO log (id, note) VALUES (42, 'it''s done'), (43, \"x\")",
      "CREATE TABLE t (id INTEGER PRIMARY KEY, price DECIMAL(10, 2));",
      "  /* a comment that runs on",
      "     to the next line */ DELETE FROM t WHERE id IN (1, 2, 3.5)",
  };
  std::vector<std::string> Lines;
  for (int I = 0; I < DocumentLines; ++I) {
    std::string Line;
    for (int J = I; Line.size() < 120; ++J) Line += std::string(Pieces[J % 9]) + " ";
    Lines.push_back(Line);
  }
  return Lines;
}

void Walk(benchmark::State& State, size_t Index, const std::vector<std::string>& Lines) {
  TComponent Owner(nullptr);
  const std::vector<TSrcCustomHighlighter*> Highlighters = CreateMainWindowHighlighters(&Owner);
  TSrcCustomHighlighter& HL = *Highlighters.at(Index);
  size_t Bytes = 0;
  for (const auto& L : Lines) Bytes += L.size();
  size_t Tokens = 0;
  for (auto _ : State) {
    size_t Sum = 0;
    Tokens = 0;
    HL.ClearRange();
    for (size_t I = 0; I < Lines.size(); ++I) {
      HL.BeginLine(Lines[I], static_cast<int>(I));
      for (; !HL.AtLineEnd(); HL.NextToken()) {
        Sum += static_cast<size_t>(HL.TokenStart()) + HL.TokenText().size() +
               static_cast<size_t>(HL.TokenKind()) + (HL.TokenAttribute() != nullptr ? 1 : 0);
        ++Tokens;
      }
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
  State.counters["tokens"] = static_cast<double>(Tokens);
}

void BM_WalkCpp(benchmark::State& State) { Walk(State, 0, CppDocument()); }
BENCHMARK(BM_WalkCpp)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WalkSql(benchmark::State& State) { Walk(State, 1, SqlDocument()); }
BENCHMARK(BM_WalkSql)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
