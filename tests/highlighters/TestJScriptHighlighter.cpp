/*
 * Checks the JavaScript highlighter in four ways: against a golden token dump of a sample file,
 * against hand-written token walks of single lines, one byte at a time, and against its full
 * reserved-word list. It also checks the highlighter's name, file filter and attributes. KindName
 * and RangeName turn kinds and ranges into text for the shared hltest dump routines. Walk renders
 * one line, from a chosen start range, as a compact token string. The helpers reset the range
 * before each BeginLine, so a reused highlighter gives the same answer whatever line came before.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "HighlighterWalk.h"
#include "TestFiles.h"
#include "highlighters/SrcHighlighterJScript.h"

namespace {

// Holds sample.js and its golden sample.tokens; the trailing slash lets file names be appended
// directly.
const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/highlighters/javascript/";

std::string KindName(int Kind) {
  // The array is indexed directly by kind value, so its order must follow the jtk enumeration with
  // jtkUnknown last.
  static const char* const Names[] = {"jtkComment", "jtkIdentifier", "jtkKey",    "jtkNull",   "jtkNumber",
                                      "jtkSpace",   "jtkString",     "jtkSymbol", "jtkUnknown"};
  // Values outside the array print as a number instead of reading past it, e.g. a kind of 12 gives
  // "kind12".
  if (Kind < 0 || Kind > jtkUnknown) return "kind" + std::to_string(Kind);
  return Names[Kind];
}

std::string RangeName(TSrcEditRange Range) {
  return hltest::NameIn({{jrNormal, "jrNormal"}, {jrComment, "jrComment"}}, Range);
}

// Passed to every hltest dump so that kinds and ranges print by name rather than by number.
const hltest::TNames Names{KindName, RangeName};

// The tokens of one line as "Kind[text] Kind[text] ... | end range", kinds without their prefix.
std::string Walk(TSrcJScriptHighlighter& HL, const std::string& Line, TSrcEditRange Start = jrNormal) {
  // The same highlighter serves many cases, so the start range is restored first; otherwise a
  // comment left open by the previous case would leak into this one.
  HL.RestoreRange(Start);
  HL.BeginLine(Line, 0);
  std::string Out;
  // The guard stops the walk after 1000 tokens, so a highlighter that stops advancing fails the
  // expectation instead of hanging the test.
  for (int Guard = 0; !HL.AtLineEnd() && Guard < 1000; ++Guard) {
    // substr(3) drops the "jtk" prefix, so jtkIdentifier prints as "Identifier".
    Out += KindName(HL.TokenKind()).substr(3) + "[" + std::string(HL.TokenText()) + "] ";
    HL.NextToken();
  }
  // The range ends the string as a plain number, 0 for jrNormal and 1 for jrComment in the
  // expected texts below.
  return Out + "| " + std::to_string(HL.CurrentRange());
}

const std::string GoldenHeader =
    "# Tokens of sample.js: \"line N [text]\", one \"<kind> [<text>]\" per token, then the range at the\n"
    "# line's end. \\xHH is a byte outside printable ASCII, \\\\ a backslash.\n"
    "# QUILLO_UPDATE_GOLDEN=1 rewrites this file.\n";

}  // namespace

TEST(JScriptHighlighter, SampleMatchesGoldenTokens) {
  TSrcJScriptHighlighter HL(nullptr);
  const auto Lines = hltest::LoadLines(DataDir + "sample.js");
  const std::string Whole = hltest::DumpDocument(HL, Lines, Names);
  ExpectGolden(DataDir + "sample.tokens", GoldenHeader + Whole);

  // The line-by-line dump must give exactly the same text as the whole-document dump.
  EXPECT_EQ(hltest::DumpLineByLine(HL, Lines, Names), Whole);
  TTempDir Dir;
  std::string CrLf;
  // Rewrites the sample with CR LF endings; the dump of the reloaded file must equal the first, so
  // no carriage return may surface as a token.
  for (const auto& L : Lines) CrLf += L + "\r\n";
  WriteFileBytes(Dir.File("crlf.js"), CrLf);
  EXPECT_EQ(hltest::DumpDocument(HL, hltest::LoadLines(Dir.File("crlf.js")), Names), Whole);
}

TEST(JScriptHighlighter, TokensOfSingleLines) {
  struct TCase {
    std::string Line;
    TSrcEditRange Start;
    std::string Expected;
  };
  // Each case gives its start range and the expected walk. Some pairs stay one token ("%=", "&&",
  // "->", "..."), but "==", "!=", "**" and ".." come out as one-character symbols.
  const std::vector<TCase> Cases = {
      {"x %= 2", jrNormal, "Identifier[x] Space[ ] Symbol[%=] Space[ ] Number[2] | 0"},
      {"a == b != c", jrNormal,
       "Identifier[a] Space[ ] Symbol[=] Symbol[=] Space[ ] Identifier[b] Space[ ] Symbol[!] Symbol[=] "
       "Space[ ] Identifier[c] | 0"},
      {"a&&b&=c&d||h|=f|g", jrNormal,
       "Identifier[a] Symbol[&&] Identifier[b] Symbol[&=] Identifier[c] Symbol[&] Identifier[d] Symbol[||] "
       "Identifier[h] Symbol[|=] Identifier[f] Symbol[|] Identifier[g] | 0"},
      {"++ += + -- -= -> - ** *= ... .. .", jrNormal,
       "Symbol[++] Space[ ] Symbol[+=] Space[ ] Symbol[+] Space[ ] Symbol[--] Space[ ] Symbol[-=] Space[ ] "
       "Symbol[->] Space[ ] Symbol[-] Space[ ] Symbol[*] Symbol[*] Space[ ] Symbol[*=] Space[ ] Symbol[...] "
       "Space[ ] Symbol[.] Symbol[.] Space[ ] Symbol[.] | 0"},
      // Keywords ignore case, and a digit matches any digit.
      {"LN7 WINDOW atan9 Atan Sqrt5_7 windows", jrNormal,
       "Key[LN7] Space[ ] Key[WINDOW] Space[ ] Key[atan9] Space[ ] Key[Atan] Space[ ] Key[Sqrt5_7] Space[ ] "
       "Identifier[windows] | 0"},
      // Strings: no escapes; three quotes open a string rather than close an empty one.
      {"'it''s'", jrNormal, "String['it'] String['s'] | 0"},
      {"\"a\\\" b\"", jrNormal, "String[\"a\\\"] Space[ ] Identifier[b] String[\"] | 0"},
      {"'''a'' b''' c", jrNormal, "String['''a'] String[' b'] String[''] Space[ ] Identifier[c] | 0"},
      {"''' x", jrNormal, "String[''' x] | 0"},
      {"'''", jrNormal, "String['''] | 0"},
      {"'' \"\"", jrNormal, "String[''] Space[ ] String[\"\"] | 0"},
      {"'open", jrNormal, "String['open] | 0"},
      // Numbers, colours and the like.
      {"1.5e3 1..2 0.5.6 $fFx #12a", jrNormal,
       "Number[1.5e3] Space[ ] Number[1] Symbol[.] Symbol[.] Number[2] Space[ ] Number[0.5.6] Space[ ] "
       "Number[$fF] Identifier[x] Space[ ] String[#12] Identifier[a] | 0"},
      {"$ #", jrNormal, "Number[$] Space[ ] String[#] | 0"},
      // Comments.
      {"/* open", jrNormal, "Comment[/* open] | 1"},
      {"still */ x", jrComment, "Comment[still */] Space[ ] Identifier[x] | 0"},
      {"", jrComment, "| 1"},
      {"/*/ x", jrNormal, "Comment[/*/ x] | 1"},
      {"/**/x", jrNormal, "Comment[/**/] Identifier[x] | 0"},
      {"a // b */", jrNormal, "Identifier[a] Space[ ] Comment[// b */] | 0"},
      {"a /= b / c", jrNormal,
       "Identifier[a] Space[ ] Symbol[/=] Space[ ] Identifier[b] Space[ ] Symbol[/] Space[ ] Identifier[c] | "
       "0"},
  };
  TSrcJScriptHighlighter HL(nullptr);
  // The line is streamed with a failure so the failing case can be found among the others.
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Line, C.Start), C.Expected) << C.Line;
}

TEST(JScriptHighlighter, EveryCharacterAloneHasItsKind) {
  TSrcJScriptHighlighter HL(nullptr);
  // Each byte value becomes a one-character line. Later assignments override earlier ones: 'e'
  // first becomes an identifier, then a key; '$' and the digits end as numbers.
  for (int C = 0; C < 256; ++C) {
    const std::string Line(1, static_cast<char>(C));
    int Expected = jtkSymbol;  // NUL too: it is a character of the line
    if (C >= 1 && C <= 32) Expected = jtkSpace;
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_') Expected = jtkIdentifier;
    if (C == 'E' || C == 'e') Expected = jtkKey;  // the one reserved word of one letter
    if ((C >= '0' && C <= '9') || C == '$') Expected = jtkNumber;
    if (C == '"' || C == '\'' || C == '#') Expected = jtkString;
    // These punctuation marks and every byte from 127 up are of unknown kind. The attribute test
    // below shows "@" drawn with the string attribute.
    if (C == '?' || C == '@' || C == '\\' || C == '^' || C == '`' || C >= 127) Expected = jtkUnknown;
    // ClearRange puts the highlighter back in its normal state before each line, in place of
    // Walk's RestoreRange.
    HL.ClearRange();
    HL.BeginLine(Line, 0);
    EXPECT_EQ(HL.TokenKind(), Expected) << "character " << C;
    // A lone character must make a whole token, and the next step must reach the line end.
    EXPECT_EQ(HL.TokenText(), Line) << "character " << C;
    HL.NextToken();
    EXPECT_TRUE(HL.AtLineEnd()) << "character " << C;
  }
  // A range value that is none of ours is the normal state.
  EXPECT_EQ(Walk(HL, "x", 0x101), "Identifier[x] | 0");
  EXPECT_EQ(Walk(HL, "x", -1), "Identifier[x] | 0");
}

TEST(JScriptHighlighter, ReservedWords) {
  const char* const List =
      "abs acos action alert alinkColor Anchor anchors appCodeName Applet applets appName appVersion Area "
      "arguments Array asin atan atan2 back bgColor big blink blur bold Boolean border break Button caller "
      "ceil charAt Checkbox checked clearTimeout click close closed comment complete confirm constructor "
      "continue cookie cos current Date defaultChecked defaultSelected defaultStatus defaultValue "
      "description document domain E elements else embeds enabledPlugin encoding escape eval exp fgColor "
      "filename FileUpload fixed floor focus fontcolor fontsize for Form forms forward Frame frames "
      "Function getDate getDay getHours getMinutes getMonth getSeconds getTime getTimezoneOffset getYear "
      "go hash height Hidden history host hostname href hspace if Image images in index indexOf isNaN "
      "italics javaEnabled join lastIndexOf lastModified length Link linkColor links LN10 LN2 location log "
      "LOG10E LOG2E loop lowsrc Math max MAX_VALUE method MimeType mimeTypes min MIN_VALUE moveBy moveTo "
      "name NaN navigator NEGATIVE_INFINITY new next Number object onAbort onBlur onChange onClick onError "
      "onFocus onLoad onMouseOut onMouseOver onReset onSelect onSubmit onUnload open opener Option options "
      "parent parse parseFloat parseInt Password pathname PI Plugin plugins port POSITIVE_INFINITY pow "
      "previous prompt property protocol prototype Radio random referrer refresh reload replace reset "
      "resizeBy resizeTo return reverse round scroll search Select selected selectedIndex self setDate "
      "setHours setInterval setMinutes setMonth setSeconds setTime setTimeout setYear sin small sort split "
      "sqrt SQRT1_2 SQRT2 src status strike String sub submit substring suffixes sup taint taintEnabled "
      "tan target Text Textarea this title toGMTString toLocaleString toLowerCase top toString toUpperCase "
      "type unescape untaint URL userAgent UTC value valueOf var vlinkColor vspace while width window with "
      "write writeln ";
  std::vector<std::string> Words;
  std::istringstream In(List);
  for (std::string W; In >> W;) Words.push_back(W);
  // Counting the words catches a missing space in the list, which would merge two words and
  // quietly shrink the coverage.
  ASSERT_EQ(Words.size(), 245u);
  TSrcJScriptHighlighter HL(nullptr);
  for (const auto& W : Words) {
    EXPECT_EQ(Walk(HL, W), "Key[" + W + "] | 0");
    // Other letter case, other digits.
    std::string Other = W;
    // Swaps the case of each letter and shifts each digit by five: "atan2" becomes "ATAN7" and
    // "LN10" becomes "ln65", and both must still be keys.
    for (auto& Ch : Other) {
      const auto U = static_cast<unsigned char>(Ch);
      if (std::isdigit(U)) {
        Ch = static_cast<char>('0' + (U - '0' + 5) % 10);
      } else {
        Ch = static_cast<char>(std::islower(U) ? std::toupper(U) : std::tolower(U));
      }
    }
    EXPECT_EQ(Walk(HL, Other), "Key[" + Other + "] | 0");
    // With one extra letter the word must fall back to an identifier, so a key must match the
    // whole word, not a prefix.
    EXPECT_EQ(Walk(HL, W + "x"), "Identifier[" + W + "x] | 0");
  }
  // Words of the language that are not in the vocabulary.
  for (const char* W : {"let", "const", "typeof", "null", "undefined", "switch"})
    EXPECT_EQ(Walk(HL, W), std::string("Identifier[") + W + "] | 0") << W;
}

TEST(JScriptHighlighter, LanguageFactsAndAttributes) {
  TSrcJScriptHighlighter HL(nullptr);
  EXPECT_EQ(HL.LanguageName(), "Javascript");
  EXPECT_EQ(HL.DefaultFilter(), "Javascript Files (*.js)|*.js");
  EXPECT_EQ(HL.Capabilities(), TSrcHighlighterCapabilities({hcRegistryStorage}));
  // Only the size of the identifier set is checked here, not which characters it holds.
  EXPECT_EQ(HL.IdentifierChars().count(), 63u);
  // A newly built highlighter starts in jrNormal.
  EXPECT_EQ(HL.CurrentRange(), jrNormal);
  EXPECT_EQ(HL.DefaultAttribute(daComment), HL.CommentAttri());
  EXPECT_EQ(HL.DefaultAttribute(daIdentifier), HL.IdentifierAttri());
  EXPECT_EQ(HL.DefaultAttribute(daKeyword), HL.KeyAttri());
  EXPECT_EQ(HL.DefaultAttribute(daString), HL.StringAttri());
  EXPECT_EQ(HL.DefaultAttribute(daWhitespace), HL.SpaceAttri());

  // Attributes in index order. Only comments are italic and reserved words bold, and none has a
  // foreground or background colour.
  const std::vector<std::pair<const char*, TFontStyles>> Expected = {
      {"Comment", {fsItalic}}, {"Identifier", {}}, {"Number", {}}, {"Reserved word", {fsBold}},
      {"Space", {}},           {"String", {}},     {"Symbol", {}},
  };
  // An assertion, so the loop below never indexes past Expected when the counts differ.
  ASSERT_EQ(HL.AttributeCount(), static_cast<int>(Expected.size()));
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    const auto* A = HL.Attribute(I);
    EXPECT_EQ(A->Name(), Expected[I].first);
    EXPECT_EQ(A->Style(), Expected[I].second) << A->Name();
    EXPECT_EQ(A->Foreground(), clNone) << A->Name();
    EXPECT_EQ(A->Background(), clNone) << A->Name();
  }

  // Each token kind draws with its attribute; the odd characters as strings.
  const std::vector<std::pair<std::string, TSrcHighlighterAttributes*>> Kinds = {
      {"/**/", HL.CommentAttri()}, {"x", HL.IdentifierAttri()}, {"if", HL.KeyAttri()},
      {"1", HL.NumberAttri()},     {" ", HL.SpaceAttri()},      {"''", HL.StringAttri()},
      {"@", HL.StringAttri()},     {";", HL.SymbolAttri()},     {"", nullptr},
  };
  // The empty line has no token, so its attribute is null.
  for (const auto& [Line, Attr] : Kinds) {
    HL.ClearRange();
    HL.BeginLine(Line, 0);
    EXPECT_EQ(HL.TokenAttribute(), Attr) << Line;
  }
}
