/*
 * Checks the CSS highlighter in the same way as the C++ one: a golden dump of a sample file,
 * repeated line by line and with CR LF line ends, then single lines, the keyword list and the
 * language facts. This scanner has only two ranges, normal and inside a comment, so Walk ends
 * every case in 0 or 1. Most expected strings record how the scanner splits CSS text, including
 * splits that differ from the language, such as braces that take the digits after them and double
 * quotes that start no string.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "HighlighterWalk.h"
#include "TestFiles.h"
#include "highlighters/SrcHighlighterCss.h"

using namespace std::string_literals;

namespace {

const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/highlighters/css/";

// The order must follow the csk enumeration from cskBrace to cskSymbol; any other value prints as
// "kind" plus the number.
std::string KindName(int Kind) {
  static const char* const Names[] = {"cskBrace",  "cskComment", "cskIdentifier", "cskKey",    "cskNull",
                                      "cskNumber", "cskOther",   "cskSpace",      "cskString", "cskSymbol"};
  if (Kind < 0 || Kind > cskSymbol) return "kind" + std::to_string(Kind);
  return Names[Kind];
}

// Any range other than these two prints as its number in the dump.
std::string RangeName(TSrcEditRange Range) {
  return hltest::NameIn({{csrNormal, "csrNormal"}, {csrComment, "csrComment"}}, Range);
}

const hltest::TNames Names{KindName, RangeName};

// The tokens of one line as "Kind[text] Kind[text] ... | end range", kinds without their prefix.
std::string Walk(TSrcCssHighlighter& HL, const std::string& Line, TSrcEditRange Start = csrNormal) {
  HL.RestoreRange(Start);
  HL.BeginLine(Line, 0);
  std::string Out;
  for (int Guard = 0; !HL.AtLineEnd() && Guard < 1000; ++Guard) {
    Out += KindName(HL.TokenKind()).substr(3) + "[" + std::string(HL.TokenText()) + "] ";
    HL.NextToken();
  }
  return Out + "| " + std::to_string(HL.CurrentRange());
}

const std::string GoldenHeader =
    "# Tokens of sample.css: \"line N [text]\", one \"<kind> [<text>]\" per token, then the range at the\n"
    "# line's end. \\xHH is a byte outside printable ASCII, \\\\ a backslash.\n"
    "# QUILLO_UPDATE_GOLDEN=1 rewrites this file.\n";

}  // namespace

TEST(CssHighlighter, SampleMatchesGoldenTokens) {
  TSrcCssHighlighter HL(nullptr);
  const auto Lines = hltest::LoadLines(DataDir + "sample.css");
  const std::string Whole = hltest::DumpDocument(HL, Lines, Names);
  // The single pass is the reference; the line-by-line walk and the CR LF copy below must
  // reproduce it exactly.
  ExpectGolden(DataDir + "sample.tokens", GoldenHeader + Whole);

  EXPECT_EQ(hltest::DumpLineByLine(HL, Lines, Names), Whole);
  TTempDir Dir;
  std::string CrLf;
  for (const auto& L : Lines) CrLf += L + "\r\n";
  WriteFileBytes(Dir.File("crlf.css"), CrLf);
  EXPECT_EQ(hltest::DumpDocument(HL, hltest::LoadLines(Dir.File("crlf.css")), Names), Whole);
}

TEST(CssHighlighter, TokensOfSingleLines) {
  struct TCase {
    std::string Line;
    TSrcEditRange Start;
    std::string Expected;
  };
  // A brace takes the digits after it, as in "{12". "#" and "$" start hexadecimal numbers, so
  // "$0aG" ends its number before the G. "10px" splits into Number and the keyword px, while
  // "1.5em" gives Number[1.5e] and then Identifier[m]. A double quote is Other, so only
  // apostrophes make strings. "//" is two symbols. The ranges 0x101 and -1 both fall back to
  // normal.
  const std::vector<TCase> Cases = {
      {"h1 { color: #ff0000; }", csrNormal,
       "Identifier[h1] Space[ ] Brace[{] Space[ ] Key[color] Other[:] Space[ ] Number[#ff0000] Other[;] "
       "Space[ ] Brace[}] | 0"},
      {"font-family:Font-Weight", csrNormal,
       "Key[font] Other[-] Key[family] Other[:] Key[Font] Other[-] Key[Weight] | 0"},
      {"{12}3 $0aG 10px 1.5em 1..2 ()", csrNormal,
       "Brace[{12] Brace[}3] Space[ ] Number[$0a] Identifier[G] Space[ ] Number[10] Key[px] Space[ ] "
       "Number[1.5e] Identifier[m] Space[ ] "
       "Number[1] Other[.] Other[.] Number[2] Space[ ] Symbol[(] Symbol[)] | 0"},
      {"\"a\" / * ,", csrNormal,
       "Other[\"] Identifier[a] Other[\"] Space[ ] Symbol[/] Space[ ] Other[*] Space[ ] Other[,] | 0"},
      // Strings are in apostrophes; three of them open a string rather than close an empty one.
      {"'a b' ''' c' 'open", csrNormal, "String['a b'] Space[ ] String[''' c'] Space[ ] String['open] | 0"},
      {"'' x", csrNormal, "String[''] Space[ ] Identifier[x] | 0"},
      // Comments.
      {"/**/x", csrNormal, "Comment[/**/] Identifier[x] | 0"},
      {"/*/ x", csrNormal, "Comment[/*/ x] | 1"},
      {"a */ b", csrComment, "Comment[a */] Space[ ] Identifier[b] | 0"},
      {"", csrComment, "| 1"},
      {"// not a comment", csrNormal,
       "Symbol[/] Symbol[/] Space[ ] Identifier[not] Space[ ] Identifier[a] Space[ ] Identifier[comment] | "
       "0"},
      // A range value that is none of ours is the normal state.
      {"x", 0x101, "Identifier[x] | 0"},
      {"x", -1, "Identifier[x] | 0"},
      // A NUL byte is a character of the line.
      {"a\0b"s, csrNormal, "Identifier[a] Other[\0] Identifier[b] | 0"s},
  };
  TSrcCssHighlighter HL(nullptr);
  // The streamed line names the failing case.
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Line, C.Start), C.Expected) << C.Line;
}

// Each of the 26 property words must be a keyword in both lower and upper case, since this match
// ignores case, unlike the C++ one. Adding an "s" must turn it into an identifier, and common CSS
// words missing from the list stay identifiers.
TEST(CssHighlighter, Keywords) {
  const char* const List =
      "align background bottom color em face family font height horizontal left line margin overflow "
      "padding position pt px right shape size text top vertical weight width ";
  std::vector<std::string> Words;
  std::istringstream In(List);
  // The loop condition reads each word, so no empty word is pushed at the end.
  for (std::string W; In >> W;) Words.push_back(W);
  ASSERT_EQ(Words.size(), 26u);
  TSrcCssHighlighter HL(nullptr);
  for (const auto& W : Words) {
    std::string Upper = W;
    for (auto& Ch : Upper) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
    EXPECT_EQ(Walk(HL, W), "Key[" + W + "] | 0");
    EXPECT_EQ(Walk(HL, Upper), "Key[" + Upper + "] | 0");
    EXPECT_EQ(Walk(HL, W + "s"), "Identifier[" + W + "s] | 0");
  }
  for (const char* W : {"border", "display", "style", "url", "em1"})
    EXPECT_EQ(Walk(HL, W), std::string("Identifier[") + W + "] | 0") << W;
}

TEST(CssHighlighter, LanguageFactsAndAttributes) {
  TSrcCssHighlighter HL(nullptr);
  EXPECT_EQ(HL.LanguageName(), "Cascading Stylesheets");
  EXPECT_EQ(HL.DefaultFilter(), "Cascading Stylesheets (*.css)|*.css");
  EXPECT_EQ(HL.Capabilities(), TSrcHighlighterCapabilities({hcRegistryStorage}));
  EXPECT_EQ(HL.IdentifierChars().count(), 63u);
  // A new highlighter reports the normal range before any line is begun.
  EXPECT_EQ(HL.CurrentRange(), csrNormal);
  EXPECT_EQ(HL.DefaultAttribute(daComment), HL.CommentAttri());
  EXPECT_EQ(HL.DefaultAttribute(daIdentifier), HL.IdentifierAttri());
  EXPECT_EQ(HL.DefaultAttribute(daKeyword), HL.KeyAttri());
  EXPECT_EQ(HL.DefaultAttribute(daString), HL.StringAttri());
  EXPECT_EQ(HL.DefaultAttribute(daWhitespace), HL.SpaceAttri());

  // Attributes are listed in name order; only Comment and Key carry a style, and none has a
  // colour.
  const std::vector<std::pair<const char*, TFontStyles>> Expected = {
      {"Comment", {fsItalic}}, {"Identifier", {}}, {"Key", {fsBold}}, {"Number", {}},
      {"Space", {}},           {"String", {}},     {"Symbol", {}},
  };
  ASSERT_EQ(HL.AttributeCount(), static_cast<int>(Expected.size()));
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    const auto* A = HL.Attribute(I);
    EXPECT_EQ(A->Name(), Expected[I].first);
    EXPECT_EQ(A->Style(), Expected[I].second) << A->Name();
    EXPECT_EQ(A->Foreground(), clNone) << A->Name();
    EXPECT_EQ(A->Background(), clNone) << A->Name();
  }

  // Braces draw as strings, the characters no rule names as identifiers.
  const std::vector<std::pair<std::string, TSrcHighlighterAttributes*>> Kinds = {
      {"/**/", HL.CommentAttri()}, {"x", HL.IdentifierAttri()},
      {":", HL.IdentifierAttri()}, {"top", HL.KeyAttri()},
      {"1", HL.NumberAttri()},     {" ", HL.SpaceAttri()},
      {"''", HL.StringAttri()},    {"{", HL.StringAttri()},
      {"(", HL.SymbolAttri()},     {"", nullptr},
  };
  // Braces draw with StringAttri and Other tokens such as ':' draw with IdentifierAttri, since
  // neither kind has an attribute of its own. The empty line gives nullptr.
  for (const auto& [Line, Attr] : Kinds) {
    HL.ClearRange();
    HL.BeginLine(Line, 0);
    EXPECT_EQ(HL.TokenAttribute(), Attr) << Line;
  }
}
