#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FakeDbcsCodePage.h"
#include "runtime/CodePage.h"

namespace {
std::string Byte(int B) { return std::string(1, static_cast<char>(B)); }

// Every adjacent pair strictly ascending.
void ExpectAscending(const TCodePage& CP, const std::vector<std::string>& Texts) {
  for (size_t I = 1; I < Texts.size(); ++I) {
    EXPECT_LT(CP.CompareText(Texts[I - 1], Texts[I]), 0) << Texts[I - 1] << " < " << Texts[I];
    EXPECT_GT(CP.CompareText(Texts[I], Texts[I - 1]), 0) << Texts[I] << " > " << Texts[I - 1];
  }
}
}  // namespace

TEST(CodePage, EveryByteRoundTripsThroughUnicode) {
  for (const TCodePage* CP : {&CodePage1252(), &CodePage437()})
    for (int B = 0; B < 256; ++B) {
      EXPECT_FALSE(CP->IsLeadByte(static_cast<uint8_t>(B)));
      EXPECT_EQ(CP->FromUnicode(CP->ToUnicode(static_cast<uint8_t>(B))), B) << B;
    }

  struct TCase {
    const TCodePage& CP;
    int Byte;
    char32_t Unicode;
  };
  const TCase Cases[] = {
      {CodePage1252(), 0x41, U'A'},  {CodePage1252(), 0x80, 0x20AC}, {CodePage1252(), 0x81, 0x81},
      {CodePage1252(), 0x8D, 0x8D},  {CodePage1252(), 0x8F, 0x8F},   {CodePage1252(), 0x90, 0x90},
      {CodePage1252(), 0x9D, 0x9D},  {CodePage1252(), 0x8C, 0x152},  {CodePage1252(), 0x9F, 0x178},
      {CodePage1252(), 0xA0, 0xA0},  {CodePage1252(), 0xFF, 0xFF},   {CodePage437(), 0x1A, 0x1A},
      {CodePage437(), 0x80, 0xC7},   {CodePage437(), 0x9E, 0x20A7},  {CodePage437(), 0xB0, 0x2591},
      {CodePage437(), 0xC4, 0x2500}, {CodePage437(), 0xE1, 0xDF},    {CodePage437(), 0xE6, 0xB5},
      {CodePage437(), 0xFC, 0x207F}, {CodePage437(), 0xFE, 0x25A0},  {CodePage437(), 0xFF, 0xA0},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.CP.ToUnicode(static_cast<uint8_t>(C.Byte)), C.Unicode) << C.Byte;

  EXPECT_EQ(CodePage1252().FromUnicode(0x80), -1);  // 0x80 is the euro sign, not U+0080
  EXPECT_EQ(CodePage1252().FromUnicode(0x2500), -1);
  EXPECT_EQ(CodePage437().FromUnicode(0x20AC), -1);
  EXPECT_EQ(CodePage1252().PairToUnicode(0x82, 0xA0), U'\xFFFD');
}

TEST(CodePage, CaseMappingAndLetters) {
  struct TCase {
    int Byte, Lower, Upper;
    bool AlphaNumeric;
  };
  auto Check = [](const TCodePage& CP, std::initializer_list<TCase> Cases) {
    for (const auto& C : Cases) {
      auto B = static_cast<uint8_t>(C.Byte);
      EXPECT_EQ(CP.ToLower(B), C.Lower) << C.Byte;
      EXPECT_EQ(CP.ToUpper(B), C.Upper) << C.Byte;
      EXPECT_EQ(CP.IsAlphaNumeric(B), C.AlphaNumeric) << C.Byte;
    }
  };
  // ANSI: the accented capitals, the four pairs in the 0x80 row, and the letters without partner.
  Check(CodePage1252(), {{'A', 'a', 'A', true},    {'z', 'z', 'Z', true},     {'5', '5', '5', true},
                         {'_', '_', '_', false},   {0x8A, 0x9A, 0x8A, true},  {0x9A, 0x9A, 0x8A, true},
                         {0x8C, 0x9C, 0x8C, true}, {0x9E, 0x9E, 0x8E, true},  {0x9F, 0xFF, 0x9F, true},
                         {0xFF, 0xFF, 0x9F, true}, {0xC0, 0xE0, 0xC0, true},  {0xE0, 0xE0, 0xC0, true},
                         {0xDE, 0xFE, 0xDE, true}, {0xD7, 0xD7, 0xD7, false}, {0xF7, 0xF7, 0xF7, false},
                         {0xDF, 0xDF, 0xDF, true}, {0xB5, 0xB5, 0xB5, true},  {0x83, 0x83, 0x83, true},
                         {0xAA, 0xAA, 0xAA, true}, {0xB2, 0xB2, 0xB2, false}, {0x80, 0x80, 0x80, false}});
  // OEM: pairs only where both forms are in the page, Greek included.
  Check(CodePage437(), {{0x80, 0x87, 0x80, true},
                        {0x81, 0x81, 0x9A, true},
                        {0x82, 0x82, 0x90, true},
                        {0x92, 0x91, 0x92, true},
                        {0xA4, 0xA4, 0xA5, true},
                        {0xE4, 0xE5, 0xE4, true},
                        {0xED, 0xED, 0xE8, true},
                        {0x85, 0x85, 0x85, true},
                        {0x98, 0x98, 0x98, true},
                        {0xE0, 0xE0, 0xE0, true},
                        {0xB3, 0xB3, 0xB3, false},
                        {0x9A, 0x81, 0x9A, true}});

  // The capitals of each page are exactly these, and the mapping is a pairing.
  auto Capitals = [](const TCodePage& CP) {
    std::vector<int> Result;
    for (int B = 0; B < 256; ++B) {
      auto U = static_cast<uint8_t>(B);
      if (CP.ToLower(U) != U) {
        Result.push_back(B);
        EXPECT_EQ(CP.ToUpper(CP.ToLower(U)), U) << B;
      }
      if (CP.ToUpper(U) != U) {
        EXPECT_EQ(CP.ToLower(CP.ToUpper(U)), U) << B;
      }
    }
    return Result;
  };
  std::vector<int> Ansi = {0x8A, 0x8C, 0x8E, 0x9F};
  std::vector<int> Oem = {0x80, 0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0xA5, 0xE4, 0xE8};
  for (int B = 'A'; B <= 'Z'; ++B) Ansi.push_back(B), Oem.push_back(B);
  for (int B = 0xC0; B <= 0xDE; ++B)
    if (B != 0xD7) Ansi.push_back(B);
  std::sort(Ansi.begin(), Ansi.end());
  std::sort(Oem.begin(), Oem.end());
  EXPECT_EQ(Capitals(CodePage1252()), Ansi);
  EXPECT_EQ(Capitals(CodePage437()), Oem);

  EXPECT_EQ(AnsiUpperCase("stra\xDF"
                          "e \xFF\xE9"),
            "STRA\xDF"
            "E \x9F\xC9");
  EXPECT_EQ(AnsiLowerCase("\x8C\xC6 ABC \xDE"), "\x9C\xE6 abc \xFE");
  EXPECT_TRUE(AnsiSameText("\xC9t\xE9", "\xE9T\xC9"));
  EXPECT_FALSE(AnsiSameText("ete", "\xE9t\xE9"));
  EXPECT_FALSE(AnsiSameText("ab", "abc"));
}

TEST(CodePage, CharacterClassesForWordSelection) {
  constexpr uint16_t Letter = C3_ALPHA | C3_HALFWIDTH, Digit = C3_HALFWIDTH,
                     Symbol = C3_SYMBOL | C3_HALFWIDTH;
  struct TCase {
    const TCodePage& CP;
    int Byte;
    uint16_t Type;
  };
  const TCase Cases[] = {
      {CodePage1252(), 'a', Letter},  {CodePage1252(), 'Z', Letter},  {CodePage1252(), 0xE9, Letter},
      {CodePage1252(), 0xAA, Letter}, {CodePage1252(), 0xBA, Letter}, {CodePage1252(), 0xB5, Letter},
      {CodePage1252(), '7', Digit},   {CodePage1252(), ' ', 0},       {CodePage1252(), '\t', 0},
      {CodePage1252(), 0xA0, 0},      {CodePage1252(), 0x81, 0},      {CodePage1252(), 0x01, 0},
      {CodePage1252(), '_', Symbol},  {CodePage1252(), '!', Symbol},  {CodePage1252(), 0x80, Symbol},
      {CodePage1252(), 0xD7, Symbol}, {CodePage437(), 0xC4, Symbol},  {CodePage437(), 0xE0, Letter},
      {CodePage437(), 0xFF, 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.CP.CharType3(static_cast<uint8_t>(C.Byte)), C.Type) << C.Byte;

  // Both bytes of a double-byte character carry its class; a lead byte that ends the text is alone.
  const TCodePage& Dbcs = FakeDbcsCodePage();
  EXPECT_EQ(CharTypes3(Dbcs, "a\x82\xA0\x88\x9F\xB1!\x82"),
            (std::vector<uint16_t>{
                Letter, C3_HIRAGANA | C3_ALPHA | C3_FULLWIDTH, C3_HIRAGANA | C3_ALPHA | C3_FULLWIDTH,
                C3_IDEOGRAPH | C3_ALPHA | C3_FULLWIDTH, C3_IDEOGRAPH | C3_ALPHA | C3_FULLWIDTH,
                C3_KATAKANA | C3_HALFWIDTH | C3_ALPHA, Symbol, 0}));
}

TEST(CodePage, CompareTextOrder) {
  const TCodePage& CP = CodePage1252();
  // Blanks and punctuation, other symbols, digits, letters.
  ExpectAscending(CP, {"", " x", "!x", "_x", "~x", "+x", "0x", "\xB9x", "9x", "ax", "zx", "\xFEx", "\xB5x"});
  // '_' before letters (the Tcl/Tk word list), prefixes first.
  ExpectAscending(CP, {"TK", "TK_BISQUE", "tk_setPalette", "TKERROR", "TKVARS", "tkwait", "TOPLEVEL"});
  ExpectAscending(CP, {"PID", "PKG_MKINDEX", "PLACE"});
  // The C++ highlighter's attribute names.
  ExpectAscending(CP, {"Assembler", "Comment", "Identifier", "Illegal char", "Number", "Preprocessor",
                       "Reserved word", "Space", "String", "Symbol"});
  // Accents sort with their base letter and decide only on a tie, a plain letter first.
  ExpectAscending(CP, {"e", "\xE9", "\xE8", "\xEA", "\xEB", "f"});
  ExpectAscending(CP, {"cote", "cot\xE9", "c\xF4te", "c\xF4t\xE9", "cotes"});
  ExpectAscending(CP, {"resume", "r\xE9sum\xE9", "resumes"});
  // Ligatures sort as their two letters.
  ExpectAscending(CP, {"ss", "\xDF", "st"});
  ExpectAscending(CP, {"ae", "\xC6", "af"});
  ExpectAscending(CP, {"oe", "\x8C", "of"});
  // The apostrophe and the hyphen are skipped, deciding only between otherwise equal texts.
  ExpectAscending(CP, {"co-op", "coop", "co-oq"});
  ExpectAscending(CP, {"don't", "dont", "don'u"});

  // Letter case never decides.
  const std::pair<std::string, std::string> Same[] = {{"comment", "COMMENT"},
                                                      {"\xE9t\xE9", "\xC9T\xC9"},
                                                      {"\xFF", "\x9F"},
                                                      {"Stra\xDF"
                                                       "e",
                                                       "STRA\xDF"
                                                       "E"},
                                                      {"", ""}};
  for (const auto& [A, B] : Same) {
    EXPECT_EQ(CP.CompareText(A, B), 0) << A;
    EXPECT_EQ(AnsiCompareText(A, B), 0) << A;
  }
  EXPECT_LT(AnsiCompareText("a", "B"), 0);
  EXPECT_LT(AnsiCompareText("A", "b"), 0);
}

TEST(CodePage, CompareTextIsATotalOrderIgnoringCase) {
  // All one-byte texts and the two-byte texts over some awkward bytes: the order must be consistent
  // (sorted texts stay sorted pairwise) and equal exactly for texts equal once lower-cased.
  const int Awkward[] = {0, 'a', 'A', '-', '\'', 'e', 0xE9, 0xC9, 0xDF, 's', '_', '0', 0xB2, 0xE6, ' ', 0x81};
  for (const TCodePage* CP : {&CodePage1252(), &CodePage437()}) {
    std::vector<std::string> Texts;
    for (int B = 0; B < 256; ++B) Texts.push_back(Byte(B));
    for (int A : Awkward)
      for (int B : Awkward) Texts.push_back(Byte(A) + Byte(B));
    for (size_t I = 1; I < Texts.size(); ++I)  // insertion sort: safe even if the order were broken
      for (size_t J = I; J > 0 && CP->CompareText(Texts[J], Texts[J - 1]) < 0; --J)
        std::swap(Texts[J], Texts[J - 1]);
    auto Lowered = [CP](std::string S) {
      for (char& C : S) C = static_cast<char>(CP->ToLower(static_cast<uint8_t>(C)));
      return S;
    };
    for (size_t I = 0; I < Texts.size(); ++I)
      for (size_t J = I; J < Texts.size(); ++J) {
        int Forward = CP->CompareText(Texts[I], Texts[J]), Backward = CP->CompareText(Texts[J], Texts[I]);
        ASSERT_LE(Forward, 0) << I << " " << J;
        ASSERT_EQ(Forward, -Backward);
        ASSERT_EQ(Forward == 0, Lowered(Texts[I]) == Lowered(Texts[J]));
      }
  }
}

TEST(CodePage, ConversionsToAndFromUnicode) {
  std::string All;
  for (int B = 0; B < 256; ++B) All += Byte(B);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(All)), All);
  EXPECT_EQ(FromUnicode(CodePage437(), ToUnicode(CodePage437(), All)), All);

  EXPECT_EQ(AnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(FromUnicode(CodePage1252(), U"a\u2500b\u00E9"), "a?b\xE9");
  EXPECT_EQ(FromUnicode(CodePage1252(), U"\u2500", '_'), "_");
  // OEM typing: an ANSI character through Unicode to the OEM page.
  EXPECT_EQ(FromUnicode(CodePage437(), ToUnicode(CodePage1252(), "\xC7\xE9\x80")), "\x80\x82?");

  // Malformed UTF-8: one substitute per bad sequence, and the next good character survives.
  struct TCase {
    std::string Utf8, Ansi;
  };
  const TCase Cases[] = {
      {"plain", "plain"},
      {"\xE2\x94\x80", "?"},         // a character cp1252 lacks
      {"a\xC3(b", "a?(b"},           // broken two-byte sequence
      {"\xE2\x82", "?"},             // truncated at the end
      {"\xC0\xAF", "??"},            // overlong
      {"\xED\xA0\x80", "???"},       // encoded surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80x", "?x"},   // a valid four-byte character
  };
  for (const auto& C : Cases) EXPECT_EQ(Utf8ToAnsi(C.Utf8), C.Ansi) << C.Utf8;

  EXPECT_EQ(Utf8ToUnicode("\xF0\x9F\x98\x80\xC3\xA9"), U"\U0001F600\u00E9");
  EXPECT_EQ(UnicodeToUtf8(U"\U0001F600\u00E9"), "\xF0\x9F\x98\x80\xC3\xA9");
  EXPECT_EQ(UnicodeToUtf8(std::u32string(1, 0xD800)), "\xEF\xBF\xBD");
}

TEST(CodePage, DoubleBytePairsBecomeOneCharacter) {
  const TCodePage& CP = FakeDbcsCodePage();
  const std::string Text =
      "a\x82\xA0\xB1\x88\x41";  // ASCII, pair, half-width katakana, pair with an ASCII trail
  const std::u32string Unicode = ToUnicode(CP, Text);
  EXPECT_EQ(Unicode, (std::u32string{U'a', 0xF82A0, 0xFF71, 0xF8841}));
  EXPECT_EQ(FromUnicode(CP, Unicode), Text);
  EXPECT_EQ(ToUnicode(CP, "x\x82"), (std::u32string{U'x', 0xFFFD}));  // a lead byte that ends the text
  // Case folding never touches a trail byte.
  EXPECT_EQ(CP.CompareText("AB", "ab"), 0);
  EXPECT_NE(CP.CompareText("\x88\x41", "\x88\x61"), 0);
}
