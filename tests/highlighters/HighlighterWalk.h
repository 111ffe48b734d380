#pragma once
// Walking a document through a highlighter the ways its users do, printing the tokens in the
// golden-file form, and comparing with a golden file. Any highlighter's tests can use it.
//
// Golden form: for each line "line N [text]", then one "  <kind> [<token text>]" per token, then
// "  end <range>" with the range at the end of the line. Bytes below 0x20 and from 0x7F up print
// as \xHH and a backslash as \\, so the file is plain ASCII and every byte difference shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SrcEditTextBuffer.h"
#include "highlighters/SrcEditHighlighter.h"

namespace hltest {

using TKindNameFunc = std::string (*)(int Kind);

inline std::string Escaped(std::string_view S) {
  std::string R;
  for (unsigned char C : S) {
    if (C == '\\') {
      R += "\\\\";
    } else if (C < 0x20 || C >= 0x7F) {
      char Buf[5];
      std::snprintf(Buf, sizeof Buf, "\\x%02X", C);
      R += Buf;
    } else {
      R += static_cast<char>(C);
    }
  }
  return R;
}

// The tokens of one line from the range in force, as golden lines; leaves the highlighter at the
// line's end. Stops with a failure rather than looping when the tokens do not advance.
inline std::string DumpLine(TSrcCustomHighlighter& HL, const std::string& Line, int Index,
                            TKindNameFunc KindName) {
  std::string Out = "line " + std::to_string(Index + 1) + " [" + Escaped(Line) + "]\n";
  HL.BeginLine(Line, Index);
  int Expected = 0;
  size_t Guard = 0;
  while (!HL.AtLineEnd()) {
    const std::string_view Text = HL.TokenText();
    if (HL.TokenStart() != Expected) ADD_FAILURE() << "gap or overlap at line " << Index + 1;
    Expected = HL.TokenStart() + static_cast<int>(Text.size());
    Out += "  " + KindName(HL.TokenKind()) + " [" + Escaped(Text) + "]\n";
    HL.NextToken();
    if (++Guard > 2 * Line.size() + 2) {
      ADD_FAILURE() << "tokens do not advance at line " << Index + 1;
      break;
    }
  }
  if (Expected != static_cast<int>(Line.size())) ADD_FAILURE() << "tokens stop short at line " << Index + 1;
  Out += "  end " + std::to_string(HL.CurrentRange()) + "\n";
  return Out;
}

// One walk from the first line to the last, the range carried inside the highlighter.
inline std::string DumpDocument(TSrcCustomHighlighter& HL, const std::vector<std::string>& Lines,
                                TKindNameFunc KindName) {
  std::string Out;
  HL.ClearRange();
  for (size_t I = 0; I < Lines.size(); ++I) Out += DumpLine(HL, Lines[I], static_cast<int>(I), KindName);
  return Out;
}

// The editor's way: a range scan stores each line's start range, then every line is walked on its
// own from its stored range, last line first, so that nothing a walk leaves behind can help the
// next one.
inline std::string DumpLineByLine(TSrcCustomHighlighter& HL, const std::vector<std::string>& Lines,
                                  TKindNameFunc KindName) {
  std::vector<TSrcEditRange> Ranges(Lines.size());
  HL.ClearRange();
  for (size_t I = 0; I < Lines.size(); ++I) {
    Ranges[I] = HL.CurrentRange();
    HL.BeginLine(Lines[I], static_cast<int>(I));
    HL.SkipToLineEnd();
  }
  std::vector<std::string> Parts(Lines.size());
  for (size_t I = Lines.size(); I-- > 0;) {
    if (I == 0) {
      HL.ClearRange();
    } else {
      HL.RestoreRange(Ranges[I]);
    }
    Parts[I] = DumpLine(HL, Lines[I], static_cast<int>(I), KindName);
  }
  std::string Out;
  for (const auto& P : Parts) Out += P;
  return Out;
}

// The lines of a file as the editor reads them.
inline std::vector<std::string> LoadLines(const std::string& FileName) {
  TSrcEditStringList List;
  List.LoadFromFile(FileName);
  std::vector<std::string> Lines;
  for (int I = 0; I < List.Count(); ++I) Lines.push_back(List[I]);
  return Lines;
}

inline std::vector<std::string> SplitText(const std::string& S) {
  std::vector<std::string> Lines;
  std::istringstream In(S);
  for (std::string L; std::getline(In, L);) Lines.push_back(L);
  return Lines;
}

// A line diff (longest common subsequence) with two lines of context around each change.
inline std::string LineDiff(const std::string& Expected, const std::string& Actual) {
  const auto A = SplitText(Expected), B = SplitText(Actual);
  const size_t N = A.size(), M = B.size();
  std::vector<std::vector<int>> L(N + 1, std::vector<int>(M + 1, 0));
  for (size_t I = N; I-- > 0;)
    for (size_t J = M; J-- > 0;)
      L[I][J] = A[I] == B[J] ? L[I + 1][J + 1] + 1 : std::max(L[I + 1][J], L[I][J + 1]);
  std::vector<std::string> Ops;  // each prefixed with ' ', '-' or '+'
  size_t I = 0, J = 0;
  while (I < N || J < M) {
    if (I < N && J < M && A[I] == B[J]) {
      Ops.push_back(" " + A[I++]);
      ++J;
    } else if (J < M && (I == N || L[I][J + 1] >= L[I + 1][J])) {
      Ops.push_back("+" + B[J++]);
    } else {
      Ops.push_back("-" + A[I++]);
    }
  }
  std::string Out;
  size_t LastShown = 0;
  bool Any = false;
  for (size_t K = 0; K < Ops.size(); ++K) {
    bool Near = false;
    for (size_t D = (K >= 2 ? K - 2 : 0); D <= std::min(Ops.size() - 1, K + 2); ++D) Near |= Ops[D][0] != ' ';
    if (!Near) continue;
    if (!Any || K > LastShown + 1) {
      // Name the document line the change belongs to.
      size_t H = K;
      while (H > 0 && Ops[H].compare(1, 5, "line ") != 0) --H;
      Out += (Any ? "...\n@ " : "@ ") + Ops[H].substr(1) + "\n";
    }
    Out += Ops[K] + "\n";
    LastShown = K;
    Any = true;
  }
  return Out;
}

inline std::string ReadText(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Compares Actual with the golden file; with QUILLO_UPDATE_GOLDEN=1 in the environment the file is
// rewritten instead.
inline void ExpectGolden(const std::string& GoldenFile, const std::string& Header,
                         const std::string& Actual) {
  const std::string Text = Header + Actual;
  const char* Update = std::getenv("QUILLO_UPDATE_GOLDEN");
  if (Update != nullptr && std::string(Update) == "1") {
    std::ofstream(GoldenFile, std::ios::binary) << Text;
    return;
  }
  const std::string Expected = ReadText(GoldenFile);
  if (Expected != Text) {
    ADD_FAILURE() << GoldenFile << " differs (- expected, + actual; QUILLO_UPDATE_GOLDEN=1 rewrites it):\n"
                  << LineDiff(Expected, Text);
  }
}

}  // namespace hltest
