#pragma once
// Exporting as the main window does, and checking that what comes out is well-formed HTML or RTF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ExportCommand.h"
#include "app/QLEditorFiles.h"
#include "editor/SrcEditTextBuffer.h"
#include "highlighters/SrcHighlighterCpp.h"
#include "runtime/Strings.h"

namespace exptest {

inline const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/export/";

// The main window's highlighters (with the window's settings, nothing loaded from the registry).
struct TMainWindow {
  TComponent Owner{nullptr};
  std::vector<TSrcCustomHighlighter*> Highlighters = CreateMainWindowHighlighters(&Owner);
  TSrcCppHighlighter& Cpp() const { return dynamic_cast<TSrcCppHighlighter&>(*Highlighters.at(0)); }
};

inline std::unique_ptr<TStringList> LinesOf(const std::string& Text) {
  auto L = std::make_unique<TStringList>();
  L->SetText(Text);
  return L;
}

// The document the main window's Export command writes for Text, titled after FileName.
template <class TExporter>
std::string ExportAsMainWindow(TSrcCustomHighlighter& HL, const std::string& Text,
                               const std::string& FileName = "a.cpp") {
  TExporter Exporter(nullptr);
  SetUpMainWindowExporter(Exporter);
  ExportDocument(Exporter, &HL, *LinesOf(Text), FileName);
  return Exporter.Buffer();
}

// The same for a file read by the line store, titled with its name.
template <class TExporter>
std::string ExportFileAsMainWindow(TSrcCustomHighlighter& HL, const std::string& FileName) {
  TSrcEditStringList Lines;
  Lines.LoadFromFile(FileName);
  TExporter Exporter(nullptr);
  SetUpMainWindowExporter(Exporter);
  ExportDocument(Exporter, &HL, Lines, FileName);
  return Exporter.Buffer();
}

// Gives every attribute of the highlighter colours and styles drawn from Seed: a mix of no colour,
// system colours, the page's own colours and plain ones, and any set of styles.
inline void ScrambleAttributes(TSrcCustomHighlighter& HL, unsigned Seed) {
  static const TColor Palette[] = {clNone, clNone, clWindow, clBlack, clNavy, clRed, clLime, clWindowText};
  uint32_t State = Seed * 2654435761u + 1;
  auto Next = [&State](uint32_t N) {
    State = State * 1664525u + 1013904223u;
    return (State >> 16) % N;
  };
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    TSrcHighlighterAttributes* A = HL.Attribute(I);
    A->SetBackground(Palette[Next(8)]);
    A->SetForeground(Palette[Next(8)]);
    A->SetStyle(TFontStyles::FromBits(Next(16)));
  }
}

// "" when the HTML is well-formed: every tag closed in the order it was opened, no markup
// character or byte above 127 outside an entity or a tag, every entity terminated.
inline std::string HtmlProblem(const std::string& Html) {
  std::vector<std::string> Open;
  size_t I = 0;
  while (I < Html.size()) {
    const unsigned char C = Html[I];
    if (C >= 0x80) return "raw byte above 127 at " + std::to_string(I);
    if (C == '>' || C == '"')
      return std::string("raw ") + static_cast<char>(C) + " in text at " + std::to_string(I);
    if (C == '&') {
      size_t J = I + 1;
      if (J < Html.size() && Html[J] == '#') ++J;
      while (J < Html.size() && std::isalnum(static_cast<unsigned char>(Html[J]))) ++J;
      if (J == I + 1 || J >= Html.size() || Html[J] != ';')
        return "unterminated entity at " + std::to_string(I);
      I = J + 1;
      continue;
    }
    if (C != '<') {
      ++I;
      continue;
    }
    if (Html.compare(I, 4, "<!--") == 0) {
      const size_t End = Html.find("-->", I);
      if (End == std::string::npos) return "unterminated comment";
      I = End + 3;
      continue;
    }
    const size_t End = Html.find('>', I);
    if (End == std::string::npos) return "unterminated tag at " + std::to_string(I);
    std::string Tag = Html.substr(I + 1, End - I - 1);
    if (std::count(Tag.begin(), Tag.end(), '"') % 2 != 0) return "unbalanced quotes in <" + Tag + ">";
    if (Tag.find('<') != std::string::npos) return "'<' inside <" + Tag + ">";
    const bool Closing = !Tag.empty() && Tag[0] == '/';
    std::string Name = Tag.substr(Closing ? 1 : 0, Tag.find(' ') - (Closing ? 1 : 0));
    if (Closing) {
      if (Open.empty() || Open.back() != Name)
        return "</" + Name + "> closes " + (Open.empty() ? std::string("nothing") : "<" + Open.back() + ">") +
               " at " + std::to_string(I);
      Open.pop_back();
    } else {
      Open.push_back(Name);
    }
    I = End + 1;
  }
  if (!Open.empty()) return "<" + Open.back() + "> is never closed";
  return "";
}

// "" when the RTF is well-formed: groups balanced and the document one group, only ASCII, no
// control characters but line breaks and tabs, every backslash starting a control word, a control
// symbol or a \'hh escape.
inline std::string RtfProblem(const std::string& Rtf) {
  int Depth = 0;
  for (size_t I = 0; I < Rtf.size(); ++I) {
    const unsigned char C = Rtf[I];
    if (C >= 0x80 || (C < 0x20 && C != '\r' && C != '\n' && C != '\t'))
      return "raw byte " + std::to_string(C) + " at " + std::to_string(I);
    if (C == '{') {
      ++Depth;
    } else if (C == '}') {
      if (--Depth < 0) return "unbalanced } at " + std::to_string(I);
      if (Depth == 0 && I + 1 != Rtf.size()) return "text after the document's group";
    } else if (C == '\\') {
      if (I + 1 >= Rtf.size()) return "backslash at the end";
      const char N = Rtf[I + 1];
      if (N == '\\' || N == '{' || N == '}') {
        ++I;
      } else if (N == '\'') {
        if (I + 3 >= Rtf.size() || !std::isxdigit(static_cast<unsigned char>(Rtf[I + 2])) ||
            !std::isxdigit(static_cast<unsigned char>(Rtf[I + 3])))
          return "bad \\' escape at " + std::to_string(I);
        I += 3;
      } else if (!std::isalpha(static_cast<unsigned char>(N))) {
        return "bad control symbol at " + std::to_string(I);
      }
    }
  }
  return Depth == 0 ? "" : "unclosed group";
}

inline std::string ReadText(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Compares with the golden file; QUILLO_UPDATE_GOLDEN=1 rewrites it instead.
inline void ExpectGolden(const std::string& GoldenFile, const std::string& Actual) {
  const char* Update = std::getenv("QUILLO_UPDATE_GOLDEN");
  if (Update != nullptr && std::string(Update) == "1") {
    std::ofstream(GoldenFile, std::ios::binary) << Actual;
    return;
  }
  EXPECT_EQ(ReadText(GoldenFile), Actual) << GoldenFile << " differs; QUILLO_UPDATE_GOLDEN=1 rewrites it";
}

}  // namespace exptest
