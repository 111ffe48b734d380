// The SQL vocabularies as the scanner sees them: every word of every dialect is found with its
// kind in any letter case, near misses are identifiers, and words sharing a bucket stay apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "highlighters/SrcHighlighterSql.h"
#include "highlighters/SrcHighlighterSqlWords.h"

namespace {

// The kind of a line that must be one token, or -1 with a failure when it is not.
int KindOfWord(TSrcSQLHighlighter& HL, const std::string& Word) {
  // The range is cleared so that an open string or comment from an earlier word cannot change how
  // this word is scanned.
  HL.ClearRange();
  HL.BeginLine(Word, 0);
  const int Kind = HL.TokenKind();
  // The first token must be the whole word. Otherwise the word was split or absorbed, and the kind
  // below would belong to only part of it.
  EXPECT_EQ(HL.TokenText(), Word) << "not one token";
  HL.NextToken();
  EXPECT_TRUE(HL.AtLineEnd()) << Word;
  // -1 matches no token kind, so a word that is not a single token also fails the caller's
  // comparison.
  return HL.AtLineEnd() ? Kind : -1;
}

// GWords is filled by the Collect callback and cleared before each enumeration, so it holds the
// words of one list only.
std::vector<std::string> GWords;

// Collect fits the callback type EnumerateKeywords expects, ignores the highlighter and integer
// arguments, and stores each word as an owned std::string.
void Collect(TSrcCustomHighlighter*, std::string_view Word, int) { GWords.emplace_back(Word); }

// The lambda takes unsigned char, so bytes above 127 reach toupper and tolower as non-negative
// values, as <cctype> requires.
std::string Cased(std::string S, int (*Map)(int)) {
  std::transform(S.begin(), S.end(), S.begin(), [Map](unsigned char C) { return static_cast<char>(Map(C)); });
  return S;
}

// Each row gives a word list with the dialect and kind it belongs to, and the number of words it
// must split into.
TEST(SqlVocabulary, EveryWordIsFoundWithItsKindInAnyCase) {
  const struct {
    TSQLDialect Dialect;
    TSQLTokenKind Kind;
    const char* Text;
    size_t Count;
  } Texts[] = {
      {sqlStandard, stkKey, SQLStandardKeywords, 126},
      {sqlInterbase6, stkDatatype, SQLInterbase6DataTypes, 13},
      {sqlInterbase6, stkFunction, SQLInterbase6Functions, 8},
      {sqlInterbase6, stkKey, SQLInterbase6Keywords, 251},
      {sqlMSSQL7, stkKey, SQLMSSQL7Keywords, 197},
      {sqlMSSQL7, stkDatatype, SQLMSSQL7DataTypes, 24},
      {sqlMSSQL7, stkFunction, SQLMSSQL7Functions, 139},
      {sqlMySQL, stkKey, SQLMySQLKeywords, 161},
      {sqlMySQL, stkDatatype, SQLMySQLDataTypes, 27},
      {sqlMySQL, stkFunction, SQLMySQLFunctions, 143},
      {sqlOracle, stkKey, SQLOracleKeywords, 384},
      {sqlOracle, stkDatatype, SQLOracleDataTypes, 26},
      {sqlOracle, stkException, SQLOracleExceptions, 20},
      {sqlOracle, stkFunction, SQLOracleFunctions, 151},
      {sqlOracle, stkComment, SQLOracleCommentWords, 4},
      {sqlOracle, stkDefaultPackage, SQLOracleDefaultPackages, 5},
      {sqlOracle, stkPLSQL, SQLOraclePLSQLKeywords, 130},
      {sqlOracle, stkSQLPlus, SQLOracleSQLPlusCommands, 11},
      {sqlSybase, stkKey, SQLSybaseKeywords, 373},
      {sqlIngres, stkDatatype, SQLIngresDataTypes, 23},
      {sqlIngres, stkKey, SQLIngresKeywords, 315},
      {sqlIngres, stkFunction, SQLIngresFunctions, 102},
  };
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& T : Texts) {
    HL.SetSQLDialect(T.Dialect);
    GWords.clear();
    // The dialect's identifier characters are passed, so the list splits into words the same way
    // the scanner separates names, with '#', '$' or '@' inside a word where the dialect allows
    // them.
    EnumerateKeywords(0, T.Text, HL.IdentifierChars(), &Collect, &HL);
    // The count catches a list that splits into more or fewer words than intended, which the
    // per-word checks alone would not notice.
    EXPECT_EQ(GWords.size(), T.Count) << T.Text;
    for (const std::string& W : GWords) {
      // Each word is tried as listed, all uppercase and all lowercase, so a lookup that depends on
      // letter case fails here.
      for (const std::string& Form : {W, Cased(W, ::toupper), Cased(W, ::tolower)})
        EXPECT_EQ(KindOfWord(HL, Form), T.Kind) << Form << " in dialect " << int(T.Dialect);
    }
  }
}

// The near misses are prefixes, extensions, a leading or inner underscore, a digit in place of a
// letter, and words from another dialect's list. Each must scan as a plain identifier.
TEST(SqlVocabulary, NearMissesAreIdentifiers) {
  const struct {
    TSQLDialect Dialect;
    const char* Word;
  } Cases[] = {
      {sqlStandard, "selec"},   {sqlStandard, "selects"}, {sqlStandard, "_select"},
      {sqlStandard, "sel_ect"}, {sqlStandard, "se1ect"},  {sqlStandard, "absolute"},  // Sybase only
      {sqlStandard, "bq"},                              // the bucket and length of "as"
      {sqlSybase, "abso1ute"},  {sqlSybase, "active"},  // standard only
      {sqlOracle, "REMARKS"},   {sqlOracle, "RE"},        {sqlOracle, "DISCONNECT_"},
      {sqlOracle, "TO_CHAR$"},  {sqlMSSQL7, "@@ERRORS"},  {sqlMSSQL7, "@@"},
      {sqlMSSQL7, "GETDATE@"},  {sqlMySQL, "INT10"},      {sqlIngres, "_BINTIME"},
  };
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& C : Cases) {
    HL.SetSQLDialect(C.Dialect);
    EXPECT_EQ(KindOfWord(HL, C.Word), stkIdentifier) << C.Word;
  }
}

TEST(SqlVocabulary, DigitsAndNameSignsMatchEachOther) {
  // Comparison is by weight: letters ignore case, and digits, '#', '$' and '@' all weigh 0.
  const struct {
    TSQLDialect Dialect;
    const char* Word;
    TSQLTokenKind Kind;
  } Cases[] = {
      {sqlMySQL, "INT9", stkKey},
      {sqlMySQL, "int#", stkKey},
      {sqlMSSQL7, "LOG99", stkFunction},
      {sqlOracle, "NVARCHAR$", stkDatatype},
  };
  // A word that differs from a listed one only by a digit or name sign in the same place is taken
  // as that word, with that word's kind.
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& C : Cases) {
    HL.SetSQLDialect(C.Dialect);
    EXPECT_EQ(KindOfWord(HL, C.Word), C.Kind) << C.Word;
  }
}

// Walks the chain of one bucket and compares exact text. It does not compare by weight the way the
// scanner's lookup does.
bool InBucket(const TSrcSQLHighlighter& HL, int Bucket, const std::string& Word) {
  for (const TSrcHashEntry* E = HL.Keywords().Bucket(Bucket); E != nullptr; E = E->Next())
    if (E->Keyword() == Word) return true;
  return false;
}

// The hash ignores letter case, and "as" and "bq" collide at 24. '@' changes the hash only in
// MSSQL7, 119 outside it and 247 there, and the word is filed under the hash of the dialect that
// is active.
TEST(SqlVocabulary, WordsAreFiledUnderTheirHash) {
  TSrcSQLHighlighter HL(nullptr);
  HL.SetSQLDialect(sqlStandard);
  EXPECT_EQ(HL.KeyHash("select"), 125);
  EXPECT_EQ(HL.KeyHash("SELECT"), 125);
  EXPECT_EQ(HL.KeyHash("as"), 24);
  EXPECT_EQ(HL.KeyHash("bq"), 24);
  EXPECT_EQ(HL.KeyHash("@@ERROR"), 119);  // '@' weighs nothing outside T-SQL
  EXPECT_TRUE(InBucket(HL, 125, "select"));
  HL.SetSQLDialect(sqlMSSQL7);
  EXPECT_EQ(HL.KeyHash("@@ERROR"), 247);
  EXPECT_TRUE(InBucket(HL, 247, "@@ERROR"));
}

// MatchesKeyword accepts a whole listed word of any kind shown, in any case. It refuses
// extensions, text with a space, the empty string, "@ERROR" in MSSQL7, and REM and DESCR in
// Oracle, although the scanner gives REM a comment token there.
TEST(SqlVocabulary, MatchesKeywordAnswersForShownWordKinds) {
  const struct {
    TSQLDialect Dialect;
    const char* Word;
    bool Match;
  } Cases[] = {
      {sqlStandard, "select", true},    {sqlStandard, "SeLeCt", true}, {sqlStandard, "selects", false},
      {sqlStandard, "select x", false}, {sqlStandard, "", false},      {sqlOracle, "NO_DATA_FOUND", true},
      {sqlOracle, "INSERTING", true},   {sqlOracle, "ELSIF", true},    {sqlOracle, "VARCHAR2", true},
      {sqlOracle, "TO_CHAR", true},     {sqlOracle, "REM", false},     {sqlOracle, "DESCR", false},
      {sqlMSSQL7, "@@ERROR", true},     {sqlMSSQL7, "@ERROR", false},
  };
  TSrcSQLHighlighter HL(nullptr);
  for (const auto& C : Cases) {
    HL.SetSQLDialect(C.Dialect);
    EXPECT_EQ(HL.MatchesKeyword(C.Word), C.Match) << C.Word;
  }
}

// Counts notifications. Changed has the shape TNotifyEvent::Of needs for binding a member
// function.
struct TListener : TObject {
  void Changed(TObject*) { ++Calls; }
  int Calls = 0;
};

// A new highlighter starts in Sybase, where "absolute" is a keyword.
TEST(SqlVocabulary, ChangingTheDialectSwapsTheWordsAndTellsTheEditors) {
  TSrcSQLHighlighter HL(nullptr);
  EXPECT_EQ(HL.SQLDialect(), sqlSybase);
  EXPECT_EQ(KindOfWord(HL, "absolute"), stkKey);
  TListener L;
  HL.AddChangeListener(TNotifyEvent::Of<&TListener::Changed>(&L));
  // Setting the dialect already in use sends no notification.
  HL.SetSQLDialect(sqlSybase);
  EXPECT_EQ(L.Calls, 0);
  HL.SetSQLDialect(sqlStandard);
  EXPECT_EQ(L.Calls, 1);
  EXPECT_EQ(KindOfWord(HL, "absolute"), stkIdentifier);
  EXPECT_EQ(KindOfWord(HL, "active"), stkKey);
  // Each dialect in this list differs from the one before it, starting from standard, so all seven
  // calls notify: 1 + 7 = 8.
  for (TSQLDialect D : {sqlInterbase6, sqlMSSQL7, sqlMySQL, sqlOracle, sqlSybase, sqlIngres, sqlStandard})
    HL.SetSQLDialect(D);
  EXPECT_EQ(L.Calls, 8);
}

}  // namespace
