#pragma once
// Walking a document through a highlighter the ways its users do, and printing the tokens in the
// golden-file form (compared with ExpectGolden of Golden.h). Any highlighter's tests can use it.
//
// Golden form: for each line "line N [text]", then one "  <kind> [<token text>]" per token, then
// "  end <range>" with the name of the range at the end of the line. Kinds and ranges are named by
// the language's test. Bytes below 0x20 and from 0x7F up print as \xHH and a backslash as \\, so
// the file is plain ASCII and every byte difference shows.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Golden.h"
#include "editor/SrcEditTextBuffer.h"
#include "highlighters/SrcEditHighlighter.h"

namespace hltest {

// The names a language's test gives its token kinds and range values.
struct TNames {
  std::string (*Kind)(int Kind);
  std::string (*Range)(TSrcEditRange Range);
};

struct TName {
  int Value;
  const char* Name;
};

// The name of Value in a small table, or the bare number when it has none.
inline std::string NameIn(std::initializer_list<TName> Table, int Value) {
  for (const TName& N : Table)
    if (N.Value == Value) return N.Name;
  return std::to_string(Value);
}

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
                            const TNames& Names) {
  std::string Out = "line " + std::to_string(Index + 1) + " [" + Escaped(Line) + "]\n";
  HL.BeginLine(Line, Index);
  int Expected = 0;
  size_t Guard = 0;
  while (!HL.AtLineEnd()) {
    const std::string_view Text = HL.TokenText();
    if (HL.TokenStart() != Expected) ADD_FAILURE() << "gap or overlap at line " << Index + 1;
    Expected = HL.TokenStart() + static_cast<int>(Text.size());
    Out += "  " + Names.Kind(HL.TokenKind()) + " [" + Escaped(Text) + "]\n";
    HL.NextToken();
    if (++Guard > 2 * Line.size() + 2) {
      ADD_FAILURE() << "tokens do not advance at line " << Index + 1;
      break;
    }
  }
  if (Expected != static_cast<int>(Line.size())) ADD_FAILURE() << "tokens stop short at line " << Index + 1;
  Out += "  end " + Names.Range(HL.CurrentRange()) + "\n";
  return Out;
}

// One walk from the first line to the last, the range carried inside the highlighter.
inline std::string DumpDocument(TSrcCustomHighlighter& HL, const std::vector<std::string>& Lines,
                                const TNames& Names) {
  std::string Out;
  HL.ClearRange();
  for (size_t I = 0; I < Lines.size(); ++I) Out += DumpLine(HL, Lines[I], static_cast<int>(I), Names);
  return Out;
}

// The editor's way: a range scan stores each line's start range, then every line is walked on its
// own from its stored range, last line first, so that nothing a walk leaves behind can help the
// next one.
inline std::string DumpLineByLine(TSrcCustomHighlighter& HL, const std::vector<std::string>& Lines,
                                  const TNames& Names) {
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
    Parts[I] = DumpLine(HL, Lines[I], static_cast<int>(I), Names);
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

}  // namespace hltest
