#pragma once
// Exporting as the main window does, and checking that what comes out is well-formed HTML or RTF.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "TestFiles.h"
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

// "" when the HTML reads as markup should: every tag and comment ended, quotes balanced inside
// tags, no markup character or byte above 127 outside an entity or a tag, every entity terminated.
// Tags need not balance (HtmlShownWrongly tells whether that matters).
inline std::string HtmlProblem(const std::string& Html) {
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
    const std::string Tag = Html.substr(I + 1, End - I - 1);
    if (std::count(Tag.begin(), Tag.end(), '"') % 2 != 0) return "unbalanced quotes in <" + Tag + ">";
    if (Tag.find('<') != std::string::npos) return "'<' inside <" + Tag + ">";
    I = End + 1;
  }
  return "";
}

// "" when a browser shows every character of the exported Lines as its token's attribute says:
// the text colour and the styles (blanks aside, which take what is in force) and, with
// UseBackground, the background. The page is read as a browser builds it: an end tag closes the
// nearest open element of its name (one with none open is ignored), and the font and style
// elements it closes on the way are opened again for the text that follows.
inline std::string HtmlShownWrongly(const std::string& Html, const TSrcCustomExporter& E,
                                    TSrcCustomHighlighter& HL, const TStrings& Lines) {
  struct TElement {
    std::string Name;
    TColor Color = clNone;  // font: its colour; span: its background
  };
  struct TShown {
    char Ch;
    TColor Fg, Bg;
    TFontStyles Style;
  };
  auto ColorAfter = [&Html](size_t At, const char* Key) -> TColor {
    const size_t K = Html.find(Key, At);
    if (K == std::string::npos || K > Html.find('>', At)) return clNone;
    const uint32_t V = static_cast<uint32_t>(std::stoul(Html.substr(K + std::strlen(Key), 6), nullptr, 16));
    return static_cast<TColor>(((V >> 16) & 0xFF) | (V & 0xFF00) | ((V & 0xFF) << 16));
  };
  const size_t BodyTag = Html.find("<body");
  const TColor PageFg =
      BodyTag == std::string::npos ? ColorToRGB(E.Font().Color()) : ColorAfter(BodyTag, "text=\"#");
  const TColor PageBg =
      BodyTag == std::string::npos ? ColorToRGB(E.Color()) : ColorAfter(BodyTag, "bgcolor=\"#");
  static const std::vector<std::string> Formatting = {"font", "b", "i", "u", "strike", "code"};
  std::vector<TElement> Open;
  std::vector<TShown> Shown;
  size_t I = Html.find("<code>");
  if (I == std::string::npos) return "no <code>";
  while (I < Html.size()) {
    if (Html[I] == '<') {
      const size_t End = Html.find('>', I);
      const bool Closing = Html[I + 1] == '/';
      const size_t NameAt = I + (Closing ? 2 : 1);
      const std::string Name = Html.substr(NameAt, Html.find_first_of(" >", NameAt) - NameAt);
      if (!Closing) {
        TElement El{Name};
        if (Name == "font") El.Color = ColorAfter(I, "color=\"#");
        if (Name == "span") El.Color = ColorAfter(I, "background-color: #");
        Open.push_back(El);
      } else {
        auto Match =
            std::find_if(Open.rbegin(), Open.rend(), [&](const TElement& El) { return El.Name == Name; });
        if (Match != Open.rend()) {
          std::vector<TElement> Above(Match.base(), Open.end());
          Open.erase(Match.base() - 1, Open.end());
          for (const TElement& El : Above)
            if (std::find(Formatting.begin(), Formatting.end(), El.Name) != Formatting.end())
              Open.push_back(El);
        }
      }
      I = End + 1;
      continue;
    }
    char Ch = Html[I];
    if (Ch == '&') {
      Ch = '&';  // one character, whichever
      I = Html.find(';', I);
    }
    TShown S{Ch, PageFg, PageBg, {}};
    for (const TElement& El : Open) {
      if (El.Name == "font" && El.Color != clNone) S.Fg = El.Color;
      if (El.Name == "span" && El.Color != clNone) S.Bg = El.Color;
      if (El.Name == "b") S.Style.Include(fsBold);
      if (El.Name == "i") S.Style.Include(fsItalic);
      if (El.Name == "u") S.Style.Include(fsUnderline);
      if (El.Name == "strike") S.Style.Include(fsStrikeOut);
    }
    Shown.push_back(S);
    ++I;
  }

  const TColor FontColor = E.Font().Color();
  size_t At = 0;
  HL.ClearRange();
  for (int Y = 0; Y < Lines.Count(); ++Y) {
    const AnsiString Line = Lines.Get(Y);
    HL.BeginLine(Line, Y);
    for (; !HL.AtLineEnd(); HL.NextToken()) {
      const TSrcHighlighterAttributes* A = HL.TokenAttribute();
      const TColor Fg = ColorToRGB(A == nullptr || A->Foreground() == clNone ? FontColor : A->Foreground());
      const TColor Bg = ColorToRGB(
          !E.UseBackground() || A == nullptr || A->Background() == clNone ? E.Color() : A->Background());
      const TFontStyles Style = A == nullptr ? TFontStyles() : A->Style();
      for (char Ch : HL.TokenText()) {
        if (At >= Shown.size()) return "the page ends early";
        const TShown& S = Shown[At++];
        const std::string Where =
            "line " + std::to_string(Y + 1) + ", token \"" + std::string(HL.TokenText()) + "\": ";
        if (S.Bg != Bg) return Where + "background " + std::to_string(S.Bg);
        if (Ch != ' ' && S.Fg != Fg) return Where + "colour " + std::to_string(S.Fg);
        if (Ch != ' ' && S.Style != Style) return Where + "style " + std::to_string(S.Style.Bits());
      }
    }
    At += 2;  // the line break
  }
  return "";
}

// "" when the RTF is well-formed: groups balanced and the document one group, every backslash
// starting a control word, a control symbol or a \'hh escape.
inline std::string RtfProblem(const std::string& Rtf) {
  int Depth = 0;
  for (size_t I = 0; I < Rtf.size(); ++I) {
    const unsigned char C = Rtf[I];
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

}  // namespace exptest
