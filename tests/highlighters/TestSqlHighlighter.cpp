// The SQL highlighter's token walk: golden samples per dialect, line-by-line against whole-document
// walks, line-break formats, the scanning rules at their edges, and the highlighter's face (names,
// attributes, character sets).

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "HighlighterWalk.h"
#include "TestFiles.h"
#include "highlighters/SrcHighlighterSql.h"
#include "runtime/CodePage.h"

namespace {

// Names are indexed by kind value, so their order must follow the TSQLTokenKind order from
// stkComment to stkVariable. A value outside 0..stkVariable prints as "?" and the number, for
// example 99 gives "?99", so an unexpected kind shows in a dump instead of reading past the array.
std::string KindName(int Kind) {
  static const char* const Names[] = {
      "stkComment", "stkDatatype", "stkDefaultPackage", "stkException", "stkFunction", "stkIdentifier",
      "stkKey",     "stkNull",     "stkNumber",         "stkPLSQL",     "stkSpace",    "stkSQLPlus",
      "stkString",  "stkSymbol",   "stkUnknown",        "stkVariable"};
  return Kind >= 0 && Kind <= stkVariable ? Names[Kind] : "?" + std::to_string(Kind);
}

// Gives readable names to the three range values that the dumps print at line ends.
std::string RangeName(TSrcEditRange Range) {
  return hltest::NameIn({{srNormal, "srNormal"}, {srComment, "srComment"}, {srString, "srString"}}, Range);
}

// Both namers together, in the form the hltest dump helpers take, so every dump in this file names
// kinds and ranges the same way.
const hltest::TNames Names{KindName, RangeName};

// QUILLO_TEST_DATA_DIR comes from the build. The trailing slash lets sample and golden file names
// be appended directly.
const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/highlighters/sql/";

// Each sample file is paired with the dialect it is scanned in and that dialect's printable name
// for the golden header.
const struct TSample {
  const char* File;
  TSQLDialect Dialect;
  const char* DialectName;
} Samples[] = {
    {"sample.sql", sqlStandard, "sqlStandard"}, {"interbase6.sql", sqlInterbase6, "sqlInterbase6"},
    {"mssql7.sql", sqlMSSQL7, "sqlMSSQL7"},     {"mysql.sql", sqlMySQL, "sqlMySQL"},
    {"oracle.sql", sqlOracle, "sqlOracle"},     {"sybase.sql", sqlSybase, "sqlSybase"},
    {"ingres.sql", sqlIngres, "sqlIngres"},
};

// One highlighter is reused for every sample. Only the dialect is switched, so the test also shows
// that a dialect change alone gives each sample its own tokens.
TEST(SqlHighlighter, SamplesGiveTheirGoldenTokens) {
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& S : Samples) {
    SCOPED_TRACE(S.File);
    // The dialect is set before the walk, since both the vocabulary and some scanning rules depend
    // on it.
    HL.SetSQLDialect(S.Dialect);
    const auto Lines = hltest::LoadLines(DataDir + S.File);
    const std::string Name = S.File;
    const std::string Header = "# Tokens of " + Name + " in the dialect " + S.DialectName +
                               ": \"line N [text]\", one \"<kind> [<text>]\" per\n"
                               "# token, then the range at the line's end. \\xHH is a byte outside printable "
                               "ASCII, \\\\ a backslash.\n"
                               "# QUILLO_UPDATE_GOLDEN=1 rewrites this file.\n";
    // Dropping the last four characters turns the sample name into the golden name, for example
    // "mssql7.sql" becomes "mssql7.tokens".
    ExpectGolden(DataDir + Name.substr(0, Name.size() - 4) + ".tokens",
                 Header + hltest::DumpDocument(HL, Lines, Names));
  }
}

// A line-by-line walk starts each line from the range the previous line ended in. Equality with
// the continuous walk shows that this one range carries everything the next line needs to be
// scanned the same way.
TEST(SqlHighlighter, LineByLineWalksEqualTheWholeDocumentWalk) {
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& S : Samples) {
    SCOPED_TRACE(S.File);
    HL.SetSQLDialect(S.Dialect);
    const auto Lines = hltest::LoadLines(DataDir + S.File);
    EXPECT_EQ(hltest::DumpLineByLine(HL, Lines, Names), hltest::DumpDocument(HL, Lines, Names));
  }
}

// Each LF sample is rewritten with CRLF and with lone CR breaks and must dump exactly like the
// original, so line loading has to strip every break form before scanning.
TEST(SqlHighlighter, CrLfAndCrGiveTheSameTokensAsLf) {
  TSrcSQLHighlighter HL(nullptr);
  TTempDir Dir;
  for (const auto& S : Samples) {
    SCOPED_TRACE(S.File);
    HL.SetSQLDialect(S.Dialect);
    const std::string Lf = ReadFileBytes(DataDir + S.File);
    // With a CR already in the sample, the rewritten files would not be pure CRLF or pure CR, and
    // the comparison would prove nothing.
    ASSERT_EQ(Lf.find('\r'), std::string::npos);
    std::string CrLf, Cr;
    // Each '\n' becomes "\r\n" in one copy and '\r' in the other, and every other byte is kept.
    // The same two temporary files are overwritten for each sample.
    for (char C : Lf) {
      CrLf += C == '\n' ? "\r\n" : std::string(1, C);
      Cr += C == '\n' ? '\r' : C;
    }
    WriteFileBytes(Dir.File("crlf.sql"), CrLf);
    WriteFileBytes(Dir.File("cr.sql"), Cr);
    const std::string Expected = hltest::DumpDocument(HL, hltest::LoadLines(DataDir + S.File), Names);
    EXPECT_EQ(hltest::DumpDocument(HL, hltest::LoadLines(Dir.File("crlf.sql")), Names), Expected);
    EXPECT_EQ(hltest::DumpDocument(HL, hltest::LoadLines(Dir.File("cr.sql")), Names), Expected);
  }
}

// "Kind[text] Kind[text] ... | range" for one line walked from Range.
std::string Walk(TSrcSQLHighlighter& HL, TSrcEditRange Range, const std::string& Line) {
  // The range is restored first, so the line is scanned as if the previous line had ended in that
  // range.
  HL.RestoreRange(Range);
  HL.BeginLine(Line, 1);
  std::string Out;
  // Each real token covers at least one character, so a line of n characters has at most n tokens.
  // The guard stops after n + 1 steps, which keeps a scanner that stops advancing from hanging the
  // test.
  for (int Guard = 0; !HL.AtLineEnd() && Guard <= static_cast<int>(Line.size()); ++Guard) {
    // substr(3) drops the "stk" prefix, so stkIdentifier prints as "Identifier[...]".
    Out += KindName(HL.TokenKind()).substr(3) + "[" + hltest::Escaped(HL.TokenText()) + "] ";
    HL.NextToken();
  }
  HL.NextToken();  // at the end it stays there
  EXPECT_TRUE(HL.AtLineEnd());
  // At line end the token start equals the line length, which shows that the tokens covered every
  // character, NULs included.
  EXPECT_EQ(HL.TokenStart(), static_cast<int>(Line.size()));
  // The range is printed as its number. As the cases below show, 0 means nothing is open, 1 an
  // open block comment and 2 an open apostrophe string.
  return Out + "| " + std::to_string(HL.CurrentRange());
}

// Each case gives the dialect, the range the line starts in, the line itself and the expected Walk
// output.
TEST(SqlHighlighter, ScanningRules) {
  // Lines containing a NUL are built as std::string with an explicit length, because a plain
  // literal would end at the NUL.
  const struct {
    TSQLDialect Dialect;
    TSrcEditRange Range;
    std::string Line;
    const char* Tokens;
  } Cases[] = {
      {sqlStandard, 0, "SELECT name FROM t WHERE id = :id",
       "Key[SELECT] Space[ ] Identifier[name] Space[ ] Key[FROM] Space[ ] Identifier[t] Space[ ] Key[WHERE] "
       "Space[ ] Identifier[id] Space[ ] Symbol[=] Space[ ] Symbol[:] Identifier[id] | 0"},
      {sqlOracle, 0, "id = :id", "Identifier[id] Space[ ] Symbol[=] Space[ ] Variable[:id] | 0"},
      {sqlIngres, 0, ":a1: :", "Variable[:a1] Variable[:] Space[ ] Variable[:] | 0"},
      // Strings in apostrophes: doubled quotes make two strings; an open one spans lines.
      {sqlStandard, 0, "'it''s'", "String['it'] String['s'] | 0"},
      {sqlStandard, 0, "'abc", "String['abc] | 2"},
      {sqlStandard, 2, "def' x", "String[def'] Space[ ] Identifier[x] | 0"},
      {sqlStandard, 2, "' x", "String['] Space[ ] Identifier[x] | 0"},
      {sqlStandard, 2, "", "| 2"},
      // Strings in double quotes never span lines; doubled and escaped quotes stay inside.
      {sqlStandard, 0, "\"a\"\"b\" c\"", "String[\"a\"\"b\"] Space[ ] Identifier[c] String[\"] | 0"},
      {sqlStandard, 0, "\"a\\\"b\" c", "String[\"a\\\\\"b\"] Space[ ] Identifier[c] | 0"},
      {sqlStandard, 0, "\"open", "String[\"open] | 0"},
      // Comments.
      {sqlStandard, 0, "a /* b */ c", "Identifier[a] Space[ ] Comment[/* b */] Space[ ] Identifier[c] | 0"},
      {sqlStandard, 0, "/*/ x", "Comment[/*/ x] | 1"},
      {sqlStandard, 1, "x */y", "Comment[x */] Identifier[y] | 0"},
      {sqlStandard, 1, "", "| 1"},
      {sqlStandard, 0, "a--b", "Identifier[a] Comment[--b] | 0"},
      {sqlStandard, 0, "a-b", "Identifier[a] Symbol[-] Identifier[b] | 0"},
      {sqlOracle, 0, "rem x 'y", "Comment[rem x 'y] | 0"},
      {sqlOracle, 0, "REMX y", "Identifier[REMX] Space[ ] Identifier[y] | 0"},
      {sqlStandard, 0, "REM x", "Identifier[REM] Space[ ] Identifier[x] | 0"},
      // Numbers take '-' and '.', but not "..".
      {sqlStandard, 0, "1-2 3.4.5 6..7",
       "Number[1-2] Space[ ] Number[3.4.5] Space[ ] Number[6] Symbol[.] "
       "Symbol[.] Number[7] | 0"},
      // Names carry '#' and '$'; alone they are shown as identifiers.
      {sqlStandard, 0, "V$SESSION t#1 #",
       "Identifier[V$SESSION] Space[ ] Identifier[t#1] Space[ ] Unknown[#] | 0"},
      {sqlMySQL, 0, "V$SESSION", "Identifier[V$SESSION] | 0"},
      {sqlMSSQL7, 0, "V$SESSION", "Identifier[V$SESSION] | 0"},
      // '@' by dialect.
      {sqlMSSQL7, 0, "@@ERROR @@x @a@b @",
       "Function[@@ERROR] Space[ ] Identifier[@@x] Space[ ] Variable[@a@b] "
       "Space[ ] Variable[@] | 0"},
      {sqlStandard, 0, "@a@b", "Variable[@a] Variable[@b] | 0"},
      {sqlMySQL, 0, "@a", "Symbol[@] Identifier[a] | 0"},
      {sqlOracle, 0, "@a", "Symbol[@] Identifier[a] | 0"},
      // Symbols.
      {sqlStandard, 0, "<<=<<<=<", "Symbol[<<=] Symbol[<<] Symbol[<=] Symbol[<] | 0"},
      {sqlStandard, 0, "==>=>>", "Symbol[==] Symbol[>=] Symbol[>>] | 0"},
      {sqlStandard, 0, "&&&=&|||=|++ +=+",
       "Symbol[&&] Symbol[&=] Symbol[&] Symbol[||] Symbol[|=] Symbol[|] "
       "Symbol[++] Space[ ] Symbol[+=] Symbol[+] | 0"},
      {sqlStandard, 0, "!=!%=%*=*^=^/=/",
       "Symbol[!=] Symbol[!] Symbol[%=] Symbol[%] Symbol[*=] Symbol[*] "
       "Symbol[^=] Symbol[^] Symbol[/=] Symbol[/] | 0"},
      {sqlStandard, 0, "(),.;?[]{}~",
       "Symbol[(] Symbol[)] Symbol[,] Symbol[.] Symbol[;] Symbol[?] Symbol[[] "
       "Symbol[]] Symbol[{] Symbol[}] Symbol[~] | 0"},
      {sqlStandard, 0, "\\`\x7F\xE9\xFF",
       "Unknown[\\\\] Unknown[`] Unknown[\\x7F] Unknown[\\xE9] Unknown[\\xFF] | 0"},
      // Spaces: a run of blanks and control characters; CR and LF stand alone.
      {sqlStandard, 0, " \t\x01\x1F x", "Space[ \\x09\\x01\\x1F ] Identifier[x] | 0"},
      // A NUL inside a line is a character like any other: the tokens cover the whole line.
      {sqlStandard, 0, std::string("a\0b", 3), "Identifier[a] Unknown[\\x00] Identifier[b] | 0"},
      {sqlStandard, 0, std::string("-- a\0b", 6), "Comment[-- a\\x00b] | 0"},
      {sqlStandard, 0, std::string("'a\0b", 4), "String['a\\x00b] | 2"},
      {sqlStandard, 1, std::string("\0*/", 3), "Comment[\\x00*/] | 0"},
      // CR and LF, which the line store never leaves in a line, break a run and are spaces.
      {sqlStandard, 1, "a\rb*/", "Comment[a] Space[\\x0D] Comment[b*/] | 0"},
      {sqlStandard, 2, "a\nb'", "String[a] Space[\\x0A] String[b'] | 0"},
      {sqlStandard, 0, "-- a\r\nb", "Comment[-- a] Space[\\x0D] Space[\\x0A] Identifier[b] | 0"},
      {sqlStandard, 0, "\"a\rb\"", "String[\"a] Space[\\x0D] Identifier[b] String[\"] | 0"},
      // Look-ahead at the very end of the line reads nothing beyond it.
      {sqlStandard, 0, "<", "Symbol[<] | 0"},
      {sqlStandard, 0, "<<", "Symbol[<<] | 0"},
      {sqlStandard, 0, "/", "Symbol[/] | 0"},
      {sqlStandard, 0, "/*", "Comment[/*] | 1"},
      {sqlStandard, 0, "\"\\", "String[\"\\\\] | 0"},
      {sqlStandard, 0, "1.", "Number[1.] | 0"},
      {sqlStandard, 1, "*", "Comment[*] | 1"},
      // Ranges this highlighter never gives count as nothing open.
      {sqlStandard, 7, "a'", "Identifier[a] String['] | 2"},
      {sqlStandard, -1, "x", "Identifier[x] | 0"},
  };
  // One highlighter serves every case. Each Walk restores its own starting range and the dialect
  // is set just before, so no state carries over from the previous case.
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& C : Cases) {
    HL.SetSQLDialect(C.Dialect);
    // A failure names the escaped line and the dialect's number, since the expected text alone
    // does not say which case failed.
    EXPECT_EQ(Walk(HL, C.Range, C.Line), C.Tokens)
        << hltest::Escaped(C.Line) << " in dialect " << int(C.Dialect);
  }
}

// The single Oracle line is built to hold at least one token of each kind listed in Expected.
// Unknown tokens such as '#' and the byte \xE9 share the "Identifier" attribute.
TEST(SqlHighlighter, EveryTokenKindHasItsAttribute) {
  TSrcSQLHighlighter HL(nullptr);
  HL.SetSQLDialect(sqlOracle);
  const std::string Line =
      "/* c */ 'a' \"b\" 1 x NUMBER TO_CHAR SELECT ELSIF OTHERS INSERTING DESCR :v + # \xE9";
  const struct {
    TSQLTokenKind Kind;
    const char* Attribute;
  } Expected[] = {
      {stkComment, "Comment"},
      {stkDatatype, "Data type"},
      {stkDefaultPackage, "Default packages"},
      {stkException, "Exception"},
      {stkFunction, "Function"},
      {stkIdentifier, "Identifier"},
      {stkKey, "Reserved word"},
      {stkNumber, "Number"},
      {stkPLSQL, "Reserved word (PL/SQL)"},
      {stkSpace, "Space"},
      {stkSQLPlus, "SQL*Plus command"},
      {stkString, "String"},
      {stkSymbol, "Symbol"},
      {stkUnknown, "Identifier"},
      {stkVariable, "Variable"},
  };
  // Seen is indexed by kind value, so it needs stkVariable + 1 slots.
  std::vector<bool> Seen(stkVariable + 1);
  // Clearing the range makes the line start with nothing open, whatever the highlighter held
  // before.
  HL.ClearRange();
  for (HL.BeginLine(Line, 0); !HL.AtLineEnd(); HL.NextToken()) {
    const int Kind = HL.TokenKind();
    for (const auto& E : Expected) {
      if (E.Kind != Kind) continue;
      ASSERT_NE(HL.TokenAttribute(), nullptr) << KindName(Kind);
      EXPECT_EQ(HL.TokenAttribute()->Name(), E.Attribute) << KindName(Kind);
      // The kind is marked only after its attribute name has been checked.
      Seen[static_cast<size_t>(Kind)] = true;
    }
  }
  // The loop leaves the highlighter on the end-of-line position, where the attribute is null.
  EXPECT_EQ(HL.TokenAttribute(), nullptr);  // the end-of-line token has none
  // Every listed kind has to appear in the line, so editing the line must keep one sample of each
  // kind.
  for (const auto& E : Expected) EXPECT_TRUE(Seen[E.Kind]) << KindName(E.Kind);
}

// The index order is the names' alphabetical order ignoring case, which is why "Space" comes
// before "SQL*Plus command". Each style must equal its default, and no colour is set.
TEST(SqlHighlighter, AttributesInNameOrderWithTheirBuiltInValues) {
  TSrcSQLHighlighter HL(nullptr);
  const struct {
    const char* Name;
    TFontStyles Style;
  } Expected[] = {
      {"Comment", {fsItalic}},
      {"Data type", {fsBold}},
      {"Default packages", {fsBold}},
      {"Exception", {fsItalic}},
      {"Function", {fsBold}},
      {"Identifier", {}},
      {"Number", {}},
      {"Reserved word", {fsBold}},
      {"Reserved word (PL/SQL)", {fsBold}},
      {"Space", {}},
      {"SQL*Plus command", {fsBold}},
      {"String", {}},
      {"Symbol", {}},
      {"Variable", {}},
  };
  // The count is asserted first, so Expected[I] below never reads past the table.
  ASSERT_EQ(HL.AttributeCount(), static_cast<int>(std::size(Expected)));
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    const TSrcHighlighterAttributes* A = HL.Attribute(I);
    EXPECT_EQ(A->Name(), Expected[I].Name);
    EXPECT_EQ(A->Style(), Expected[I].Style) << A->Name();
    EXPECT_EQ(A->StyleDefault(), Expected[I].Style) << A->Name();
    EXPECT_EQ(A->Foreground(), clNone) << A->Name();
    EXPECT_EQ(A->Background(), clNone) << A->Name();
  }
  // Each generic default slot must return the very same attribute object as the SQL-specific
  // getter.
  EXPECT_EQ(HL.DefaultAttribute(daComment), HL.CommentAttri());
  EXPECT_EQ(HL.DefaultAttribute(daIdentifier), HL.IdentifierAttri());
  EXPECT_EQ(HL.DefaultAttribute(daKeyword), HL.KeyAttri());
  EXPECT_EQ(HL.DefaultAttribute(daString), HL.StringAttri());
  EXPECT_EQ(HL.DefaultAttribute(daWhitespace), HL.SpaceAttri());
  EXPECT_EQ(HL.LanguageName(), "SQL");
  EXPECT_EQ(HL.DefaultFilter(), "SQL Files (*.sql,*.ddl,*.dml)|*.sql;*.ddl;*.dml");
  EXPECT_EQ(HL.Capabilities(), TSrcHighlighterCapabilities{hcRegistryStorage});
}

// The expected strings list the marked bytes in byte order. That is why '#' and '$' come before
// the digits for Oracle, and why '@' sits between '9' and 'A' for MSSQL7.
TEST(SqlHighlighter, IdentifierCharsFollowTheDialect) {
  // Digits, uppercase letters, '_' and lowercase letters in ASCII order, which is the order the
  // byte loop below produces.
  const std::string Base = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  const struct {
    TSQLDialect Dialect;
    std::string Chars;
  } Cases[] = {
      {sqlStandard, Base}, {sqlInterbase6, Base},    {sqlMSSQL7, "0123456789@" + Base.substr(10)},
      {sqlMySQL, Base},    {sqlOracle, "#$" + Base}, {sqlSybase, Base},
      {sqlIngres, Base},
  };
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& C : Cases) {
    HL.SetSQLDialect(C.Dialect);
    std::string Got;
    const TSrcIdentChars Chars = HL.IdentifierChars();
    // All 256 byte values are visited, so any marked byte above 127 would show up as an extra
    // character.
    for (int I = 0; I < 256; ++I)
      if (Chars[static_cast<size_t>(I)]) Got += static_cast<char>(I);
    EXPECT_EQ(Got, C.Chars) << int(C.Dialect);
  }
}

}  // namespace
