/*
 * Checks the C++ highlighter's tokens and the range left at each line's end. A sample file is
 * compared with a golden token dump, and must give the same dump when walked line by line from
 * stored ranges and when read with CR LF line ends. Further tests cover single lines started from
 * chosen ranges, every byte value alone, the reserved-word table and its hash, and the language's
 * names and attributes. Most cases go through Walk, which turns kinds, token boundaries and the
 * final range into one string, so a single comparison checks all three. One highlighter object is
 * reused, and each case sets its own starting range first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "HighlighterWalk.h"
#include "TestFiles.h"
#include "highlighters/SrcHighlighterCpp.h"

using namespace std::string_literals;

namespace {

// QUILLO_TEST_DATA_DIR comes from the build; the sample and its golden tokens sit under
// highlighters/cpp/ below it.
const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/highlighters/cpp/";

// The table is indexed by kind value, so its order must match the ctk enumeration from ctkAsm to
// ctkUnknown. A value outside that span prints as "kind" plus the number, so 11 gives "kind11"
// rather than reading past the array.
std::string KindName(int Kind) {
  static const char* const Names[] = {"ctkAsm",    "ctkComment", "ctkDirective", "ctkIdentifier",
                                      "ctkKey",    "ctkNull",    "ctkNumber",    "ctkSpace",
                                      "ctkString", "ctkSymbol",  "ctkUnknown"};
  if (Kind < 0 || Kind > ctkUnknown) return "kind" + std::to_string(Kind);
  return Names[Kind];
}

// Only the five ranges this test knows get names; NameIn prints any other value as its number, so
// an unexpected range still shows up in the golden dump.
std::string RangeName(TSrcEditRange Range) {
  return hltest::NameIn({{crNormal, "crNormal"},
                         {crBlockComment, "crBlockComment"},
                         {crDirectiveContinued, "crDirectiveContinued"},
                         {crDirectiveComment, "crDirectiveComment"},
                         {crStringContinued, "crStringContinued"}},
                        Range);
}

// The shared dump helpers call these two functions for every token and for every line end.
const hltest::TNames Names{KindName, RangeName};

// The tokens of one line as "Kind[text] Kind[text] ... | end range", kinds without their prefix.
std::string Walk(TSrcCppHighlighter& HL, const std::string& Line, TSrcEditRange Start = crNormal) {
  // RestoreRange rather than ClearRange lets a case begin inside a comment, a directive or a
  // string, as if an earlier line had left it open.
  HL.RestoreRange(Start);
  HL.BeginLine(Line, 0);
  std::string Out;
  // The 1000-token guard ends the loop if NextToken stops advancing, so a stuck scanner fails the
  // comparison instead of hanging the test.
  for (int Guard = 0; !HL.AtLineEnd() && Guard < 1000; ++Guard) {
    // substr(3) drops the "ctk" prefix, so ctkIdentifier prints as "Identifier". Each token is
    // followed by a blank, which is why every expected string has one before the bar.
    Out += KindName(HL.TokenKind()).substr(3) + "[" + std::string(HL.TokenText()) + "] ";
    HL.NextToken();
  }
  // The range prints as a bare number. The paired cases below show its values: 1 for an open block
  // comment, 6 for a continued directive, 7 for a comment opened in a directive, and 10 for a
  // continued string.
  return Out + "| " + std::to_string(HL.CurrentRange());
}

// The header is added only in the comparison, so the golden file explains its own format while
// DumpDocument's output stays just tokens.
const std::string GoldenHeader =
    "# Tokens of sample.cpp: \"line N [text]\", one \"<kind> [<text>]\" per token, then the range at the\n"
    "# line's end. \\xHH is a byte outside printable ASCII, \\\\ a backslash.\n"
    "# QUILLO_UPDATE_GOLDEN=1 rewrites this file.\n";

}  // namespace

TEST(CppHighlighter, SampleMatchesGoldenTokens) {
  TSrcCppHighlighter HL(nullptr);
  const auto Lines = hltest::LoadLines(DataDir + "sample.cpp");
  // DumpDocument clears the range once and carries it from line to line, as a full rescan does;
  // the two checks below must reproduce this exact text.
  const std::string Whole = hltest::DumpDocument(HL, Lines, Names);
  ExpectGolden(DataDir + "sample.tokens", GoldenHeader + Whole);

  // The editor walks each line on its own from its stored range; nothing may depend on the walk
  // before. And CR LF line ends must not show in the tokens.
  EXPECT_EQ(hltest::DumpLineByLine(HL, Lines, Names), Whole);
  // The CR LF copy goes into a scratch directory. The dump can equal Whole only if LoadLines drops
  // each CR together with its LF.
  TTempDir Dir;
  std::string CrLf;
  // Every line, the last included, is followed by CR LF.
  for (const auto& L : Lines) CrLf += L + "\r\n";
  WriteFileBytes(Dir.File("crlf.cpp"), CrLf);
  EXPECT_EQ(hltest::DumpDocument(HL, hltest::LoadLines(Dir.File("crlf.cpp")), Names), Whole);
}

TEST(CppHighlighter, TokensOfSingleLines) {
  struct TCase {
    std::string Line;
    TSrcEditRange Start;
    std::string Expected;
  };
  // The number cases record where the scanner splits. "1e-5" gives Number[1e], then the minus as a
  // symbol, then 5, so no sign is taken after the e. ".5" starts with a symbol, and "1..2" splits
  // at each dot. A directive swallows a "#" met in mid-line up to the line end. A comment inside a
  // directive is cut out as its own token, leaving an empty Directive token when a continued
  // directive line starts with a comment.
  const std::vector<TCase> Cases = {
      {"int x = 0x1F;", crNormal,
       "Key[int] Space[ ] Identifier[x] Space[ ] Symbol[=] Space[ ] Number[0x1F] Symbol[;] | 0"},
      {"Int INT __int64 reinterpret_cast", crNormal,
       "Identifier[Int] Space[ ] Identifier[INT] Space[ ] Key[__int64] Space[ ] Key[reinterpret_cast] | 0"},
      {"a<<=b p->q ...", crNormal,
       "Identifier[a] Symbol[<<=] Identifier[b] Space[ ] Identifier[p] Symbol[->] Identifier[q] Space[ ] "
       "Symbol[...] | 0"},
      {"12.5 10UL 1e5 1e-5 .5 1..2", crNormal,
       "Number[12.5] Space[ ] Number[10UL] Space[ ] Number[1e5] Space[ ] Number[1e] Symbol[-] Number[5] "
       "Space[ ] Symbol[.] Number[5] Space[ ] Number[1] Symbol[.] Symbol[.] Number[2] | 0"},
      {"x1_y2 _z", crNormal, "Identifier[x1_y2] Space[ ] Identifier[_z] | 0"},
      // Comments.
      {"/* open", crNormal, "Comment[/* open] | 1"},
      {"still */ x", crBlockComment, "Comment[still */] Space[ ] Identifier[x] | 0"},
      {"", crBlockComment, "| 1"},
      {"/*/ x", crNormal, "Comment[/*/ x] | 1"},
      {"a // b */", crNormal, "Identifier[a] Space[ ] Comment[// b */] | 0"},
      // Preprocessor lines.
      {"#define A 1 \\", crNormal, "Directive[#define A 1 \\] | 6"},
      {"  + 2", crDirectiveContinued, "Directive[  + 2] | 0"},
      {"", crDirectiveContinued, "| 0"},
      {"#include <x.h> // note", crNormal, "Directive[#include <x.h> ] Comment[// note] | 0"},
      {"#if X /* c */ && Y", crNormal, "Directive[#if X ] Comment[/* c */] Directive[ && Y] | 0"},
      {"#if X /* c", crNormal, "Directive[#if X ] Comment[/* c] | 7"},
      {"c */ Y", crDirectiveComment, "Comment[c */] Directive[ Y] | 0"},
      {"#if X /* c */", crNormal, "Directive[#if X ] Comment[/* c */] | 0"},
      {"// c", crDirectiveContinued, "Directive[] Comment[// c] | 0"},
      {"/* c */ \\", crDirectiveContinued, "Directive[] Comment[/* c */] Directive[ \\] | 6"},
      {"# a \\b", crNormal, "Directive[# a \\b] | 0"},
      {"j += #;", crNormal, "Identifier[j] Space[ ] Symbol[+=] Space[ ] Directive[#;] | 0"},
      // Strings and character literals.
      {"\"abc\\", crNormal, "String[\"abc\\] | 10"},
      {"def\" x", crStringContinued, "String[def\"] Space[ ] Identifier[x] | 0"},
      {"", crStringContinued, "| 10"},
      {"\"a\\\"b\" c", crNormal, "String[\"a\\\"b\"] Space[ ] Identifier[c] | 0"},
      {"'\\'' '\\\\' x", crNormal, "String['\\''] Space[ ] String['\\\\'] Space[ ] Identifier[x] | 0"},
      // A range value is one byte; anything unknown is the normal state.
      {"x", 0x100 | crBlockComment, "Comment[x] | 1"},
      {"", 5, "| 0"},
  };
  // Walk sets each case's start range before beginning its line, so a case's result does not rest
  // on the range the case before it left.
  TSrcCppHighlighter HL(nullptr);
  // The streamed line names the failing case in the test output.
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Line, C.Start), C.Expected) << C.Line;
}

// Faults of the scanner we were warned about, each as a small case.
TEST(CppHighlighter, Regressions) {
  // Name labels each failure, because several lines are empty or hold bytes that print badly.
  struct TCase {
    const char* Name;
    std::string Line;
    TSrcEditRange Start;
    std::string Expected;
  };
  // Lines holding a NUL are built with the s suffix, so the std::string keeps the byte rather than
  // ending there; the expected strings need the suffix for the same reason.
  const std::vector<TCase> Cases = {
      // Looking for a backslash before the end of an empty continued line must not read before it.
      {"directive continued onto an empty line", "", crDirectiveContinued, "| 0"},
      {"directive continued, backslash at offset 0", "\\", crDirectiveContinued, "Directive[\\] | 6"},
      // A NUL byte is part of the line: the tokens go on past it.
      {"NUL in code", "a\0b"s, crNormal, "Identifier[a] Unknown[\0] Identifier[b] | 0"s},
      {"NUL in a string", "\"a\0\" x"s, crNormal, "String[\"a\0\"] Space[ ] Identifier[x] | 0"s},
      {"NUL in a comment", "/* \0 */x"s, crNormal, "Comment[/* \0 */] Identifier[x] | 0"s},
      {"NUL in a directive", "#a\0b"s, crNormal, "Directive[#a\0b] | 0"s},
      // Constructs cut off by the end of the line.
      {"unterminated string", "\"abc", crNormal, "String[\"abc] | 0"},
      {"string ending in an escaped quote", "\"a\\\"", crNormal, "String[\"a\\\"] | 0"},
      {"unterminated character", "'a", crNormal, "String['a] | 0"},
      {"character ending in a backslash", "'\\", crNormal, "String['\\] | 0"},
      {"lone quote", "\"", crNormal, "String[\"] | 0"},
      {"lone apostrophe", "'", crNormal, "String['] | 0"},
      {"unterminated comment", "/*", crNormal, "Comment[/*] | 1"},
      {"comment opener cut after the slash", "/", crNormal, "Symbol[/] | 0"},
      {"continued comment ending in a star", "a *", crBlockComment, "Comment[a *] | 1"},
      {"three-character symbol cut short", "<<", crNormal, "Symbol[<<] | 0"},
      {"number ending in a dot", "1.", crNormal, "Number[1.] | 0"},
      // A continued string that closes at the very start of the next line ends there.
      {"continued string closing at offset 0", "\" x", crStringContinued,
       "String[\"] Space[ ] Identifier[x] | 0"},
      // A preprocessor comment written "/*/" opens a comment; it does not close it again.
      {"directive comment opener /*/", "#a /*/ b */ c", crNormal,
       "Directive[#a ] Comment[/*/ b */] Directive[ c] | 0"},
      // Stray line breaks inside a line are spaces; the line does not end early.
      {"CR after a continuation backslash", "#a \\\rb", crNormal,
       "Directive[#a \\] Space[\r] Identifier[b] | 0"},
      {"CR ends a string", "\"a\rb", crNormal, "String[\"a] Space[\r] Identifier[b] | 0"},
  };
  TSrcCppHighlighter HL(nullptr);
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Line, C.Start), C.Expected) << C.Name;

  // At the end of a line, and on an empty line, asking for more stays at the end.
  for (TSrcEditRange Start : {crNormal, crBlockComment, crDirectiveContinued, crStringContinued}) {
    // Each start range is tried on an empty line, which is at its end from the start. Three extra
    // NextToken calls must leave it there, with empty text at offset 0.
    HL.RestoreRange(Start);
    HL.BeginLine("", 0);
    for (int I = 0; I < 3; ++I) HL.NextToken();
    EXPECT_TRUE(HL.AtLineEnd());
    EXPECT_EQ(HL.TokenText(), "");
    EXPECT_EQ(HL.TokenStart(), 0);
  }
}

// Each of the 256 byte values, alone on a line and started from the normal range, must form
// exactly one token of the expected kind covering the whole line.
TEST(CppHighlighter, EveryCharacterAloneHasItsKind) {
  TSrcCppHighlighter HL(nullptr);
  for (int C = 0; C < 256; ++C) {
    const std::string Line(1, static_cast<char>(C));
    // Anything not picked out below stays ctkUnknown: NUL, DEL, every byte from 0x80 up, and signs
    // such as '@', '$', '`' and the backslash.
    int Expected = ctkUnknown;
    // Bytes 1 to 32, the control characters and the blank, are spaces; none of the sets below
    // overlaps this one.
    if ((C >= 1 && C <= 32)) Expected = ctkSpace;
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_') Expected = ctkIdentifier;
    if (C >= '0' && C <= '9') Expected = ctkNumber;
    if (C == '"' || C == '\'') Expected = ctkString;
    if (C == '#') Expected = ctkDirective;
    if (std::string_view("!%&()*+,-./:;<=>?[]^{|}~").find(static_cast<char>(C)) != std::string_view::npos)
      Expected = ctkSymbol;
    // Each byte starts from the normal range, whatever range the byte before it left.
    HL.ClearRange();
    HL.BeginLine(Line, 0);
    EXPECT_EQ(HL.TokenKind(), Expected) << "character " << C;
    EXPECT_EQ(HL.TokenText(), Line) << "character " << C;
    HL.NextToken();
    EXPECT_TRUE(HL.AtLineEnd()) << "character " << C;
  }
}

// Each reserved word must read as a keyword; its upper-case spelling and the word with an added
// letter must read as identifiers. Words from other languages and near-misses must not match
// either.
TEST(CppHighlighter, ReservedWords) {
  // All 94, in the order of their hash groups.
  const char* const List =
      "if do cdecl case _cdecl __cdecl char asm _asm __asm catch for break else new __int8 __int16 "
      "int __int32 __int64 false bool long void enum delete _pascal __pascal pascal class float this "
      "goto auto __thread while friend signed double __try try __dispid true public inline __rtti "
      "__classid __declspec using const default _stdcall union __stdcall static __except wchar_t "
      "mutable _fastcall __fastcall short typeid sizeof __finally namespace switch typedef throw "
      "extern __import _import private template __closure unsigned return volatile _export __export "
      "__published explicit typename struct register continue __automated virtual protected operator "
      "dynamic_cast const_cast static_cast __property reinterpret_cast ";
  std::vector<std::string> Words;
  // The loop splits the list on blanks; the last failed read pushes nothing, so the word count is
  // exact.
  for (std::istringstream In(List); In;) {
    std::string W;
    if (In >> W) Words.push_back(W);
  }
  // ASSERT stops the test if the list is miscounted, since the loops below would then test the
  // wrong set of words.
  ASSERT_EQ(Words.size(), 94u);
  TSrcCppHighlighter HL(nullptr);
  for (const auto& W : Words) {
    // Matching is case-sensitive and whole-word, which the upper-case and extended forms below
    // check.
    EXPECT_EQ(Walk(HL, W), "Key[" + W + "] | 0");
    std::string Upper = W;
    for (auto& Ch : Upper) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
    EXPECT_EQ(Walk(HL, Upper), "Identifier[" + Upper + "] | 0");
    EXPECT_EQ(Walk(HL, W + "x"), "Identifier[" + W + "x] | 0");
  }
  // Words of other languages, and words that share a hash value with a reserved word.
  for (const char* W : {"nullptr", "constexpr", "override", "fi", "od", "tni", "ifx"})
    EXPECT_EQ(Walk(HL, W), std::string("Identifier[") + W + "] | 0") << W;

  size_t Length = 0;
  // KeywordHash reads only the identifier at the start of its argument and reports that
  // identifier's length: "if(" gives a length of 2, so the parenthesis is not hashed.
  EXPECT_EQ(TSrcCppHighlighter::KeywordHash("if(", Length), 17u);
  EXPECT_EQ(Length, 2u);
  EXPECT_EQ(TSrcCppHighlighter::KeywordHash("reinterpret_cast", Length), 206u);
  EXPECT_EQ(TSrcCppHighlighter::KeywordHash("Int", Length), 45u);
}

// Checks the fixed facts the editor reads from the highlighter: its name, file filter,
// capabilities, identifier characters, default attributes, attribute list, and the attribute each
// token kind draws with.
TEST(CppHighlighter, LanguageFactsAndAttributes) {
  TSrcCppHighlighter HL(nullptr);
  EXPECT_EQ(HL.LanguageName(), "C++");
  EXPECT_EQ(HL.DefaultFilter(), "C++ Files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp");
  EXPECT_EQ(HL.Capabilities(), TSrcHighlighterCapabilities({hcImportSettings, hcRegistryStorage}));
  const TSrcIdentChars Ident = HL.IdentifierChars();
  // The 63 characters are 26 upper-case letters, 26 lower-case letters, 10 digits and the
  // underscore. No other ASCII sign counts, and no byte above 127 does either.
  EXPECT_EQ(Ident.count(), 63u);
  EXPECT_TRUE(Ident['_'] && Ident['0'] && Ident['Z'] && Ident['z']);
  EXPECT_FALSE(Ident['$'] || Ident[0xE9]);

  EXPECT_EQ(HL.DefaultAttribute(daComment), HL.CommentAttri());
  EXPECT_EQ(HL.DefaultAttribute(daIdentifier), HL.IdentifierAttri());
  EXPECT_EQ(HL.DefaultAttribute(daKeyword), HL.KeyAttri());
  EXPECT_EQ(HL.DefaultAttribute(daString), HL.StringAttri());
  EXPECT_EQ(HL.DefaultAttribute(daWhitespace), HL.SpaceAttri());
  // DefaultAttribute returns nullptr for the kind made from 5 instead of one of the attributes.
  EXPECT_EQ(HL.DefaultAttribute(static_cast<TSrcDefaultAttributeKind>(5)), nullptr);

  // Name order, case ignored; built-in values, which are also the defaults.
  struct TExpected {
    const char* Name;
    TColor Foreground;
    TFontStyles Style;
  };
  // Attributes are listed by name, ignoring case, so "Illegal char" falls between "Identifier" and
  // "Number". Only Space has a foreground colour (clWindow), and only Comment and Reserved word
  // carry a style.
  const std::vector<TExpected> Expected = {
      {"Assembler", clNone, {}},
      {"Comment", clNone, {fsItalic}},
      {"Identifier", clNone, {}},
      {"Illegal char", clNone, {}},
      {"Number", clNone, {}},
      {"Preprocessor", clNone, {}},
      {"Reserved word", clNone, {fsBold}},
      {"Space", clWindow, {}},
      {"String", clNone, {}},
      {"Symbol", clNone, {}},
  };
  // ASSERT ends the test before Expected could be indexed past its end.
  ASSERT_EQ(HL.AttributeCount(), static_cast<int>(Expected.size()));
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    const auto* A = HL.Attribute(I);
    EXPECT_EQ(A->Name(), Expected[I].Name);
    EXPECT_EQ(A->Background(), clNone) << A->Name();
    EXPECT_EQ(A->Foreground(), Expected[I].Foreground) << A->Name();
    EXPECT_EQ(A->Style(), Expected[I].Style) << A->Name();
    // Nothing here has changed the attributes, so each default must still equal its current value.
    EXPECT_EQ(A->ForegroundDefault(), A->Foreground());
    EXPECT_EQ(A->StyleDefault(), A->Style());
  }

  // Each token kind draws with its attribute; the end of the line with none.
  const std::vector<std::pair<std::string, TSrcHighlighterAttributes*>> Kinds = {
      {"/**/", HL.CommentAttri()}, {"#", HL.DirecAttri()},
      {"x", HL.IdentifierAttri()}, {"if", HL.KeyAttri()},
      {"1", HL.NumberAttri()},     {" ", HL.SpaceAttri()},
      {"\"\"", HL.StringAttri()},  {";", HL.SymbolAttri()},
      {"@", HL.InvalidAttri()},    {"", nullptr},
  };
  // Only the first token of each line is checked. "@" is an unknown character and draws with
  // InvalidAttri; the empty line is already at its end, where TokenAttribute gives nullptr.
  for (const auto& [Line, Attr] : Kinds) {
    HL.ClearRange();
    HL.BeginLine(Line, 0);
    EXPECT_EQ(HL.TokenAttribute(), Attr) << Line;
  }
}
