/*
 * Compares test output with golden files and reports differences as a compact line diff built from
 * a longest-common-subsequence table. ExpectGolden either rewrites the file, when the update
 * variable is 1, or reads it and fails the test with LineDiff's output.
 */
#include "Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "TestFiles.h"

namespace {

std::vector<std::string> SplitText(const std::string& S) {
  std::vector<std::string> Lines;
  std::istringstream In(S);
  // getline yields no extra empty line for a trailing newline, so "a\nb\n" and "a\nb" split alike.
  for (std::string L; std::getline(In, L);) Lines.push_back(L);
  return Lines;
}

}  // namespace

std::string LineDiff(const std::string& Expected, const std::string& Actual) {
  const auto A = SplitText(Expected), B = SplitText(Actual);
  const size_t N = A.size(), M = B.size();
  std::vector<std::vector<int>> L(N + 1, std::vector<int>(M + 1, 0));
  for (size_t I = N; I-- > 0;)
    for (size_t J = M; J-- > 0;)
      L[I][J] = A[I] == B[J] ? L[I + 1][J + 1] + 1 : std::max(L[I + 1][J], L[I][J + 1]);
  struct TOp {
    std::string Text;     // prefixed with ' ', '-' or '+'
    size_t ExpectedLine;  // 1-based line of the expected text at or after this one
  };
  std::vector<TOp> Ops;
  size_t I = 0, J = 0;
  while (I < N || J < M) {
    if (I < N && J < M && A[I] == B[J]) {
      Ops.push_back({" " + A[I++], I});
      ++J;
    } else if (I < N && (J == M || L[I + 1][J] >= L[I][J + 1])) {
      Ops.push_back({"-" + A[I++], I});
    } else {
      Ops.push_back({"+" + B[J++], I + 1});
    }
  }
  std::string Out;
  size_t LastShown = 0;
  bool Any = false;
  for (size_t K = 0; K < Ops.size(); ++K) {
    bool Near = false;
    // An op is shown when a change lies within two positions of it, giving two lines of context on
    // each side.
    for (size_t D = (K >= 2 ? K - 2 : 0); D <= std::min(Ops.size() - 1, K + 2); ++D)
      Near |= Ops[D].Text[0] != ' ';
    if (!Near) continue;
    if (!Any || K > LastShown + 1) {
      size_t Change = K;
      while (Ops[Change].Text[0] == ' ') ++Change;
      Out += std::string(Any ? "...\n" : "") + "@ line " + std::to_string(Ops[Change].ExpectedLine);
      for (size_t H = Change; H-- > 0;) {
        const std::string& Above = Ops[H].Text;
        if (Above[0] != '+' && Above.size() > 1 && Above[1] != ' ') {
          Out += ": " + Above.substr(1);
          break;
        }
      }
      Out += "\n";
    }
    Out += Ops[K].Text + "\n";
    LastShown = K;
    Any = true;
  }
  return Out;
}

void ExpectGolden(const std::string& GoldenFile, const std::string& Actual) {
  const char* Update = std::getenv("QUILLO_UPDATE_GOLDEN");
  if (Update != nullptr && std::string(Update) == "1") {
    // Rewriting returns without comparing, so the test passes while goldens are regenerated.
    WriteFileBytes(GoldenFile, Actual);
    return;
  }
  const std::string Expected = ReadFileBytes(GoldenFile);
  if (Expected != Actual) {
    ADD_FAILURE() << GoldenFile << " differs (- expected, + actual; QUILLO_UPDATE_GOLDEN=1 rewrites it):\n"
                  << LineDiff(Expected, Actual);
  }
}
