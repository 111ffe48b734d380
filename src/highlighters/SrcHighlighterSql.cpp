#include "highlighters/SrcHighlighterSql.h"

#include <memory>

#include "highlighters/SrcHighlighterSqlWords.h"

namespace {

// Which characters make up names, and the weights a word's hash and comparison use. Letters weigh
// the same in both cases, so the lookup ignores case; digits, '#' and '$' all weigh 0 and match
// one another.
struct TSQLCharTables {
  TSrcCharSet NameChars;
  TSrcCharMap Weights;
};

constexpr TSQLCharTables MakeCharTables(bool MSSQL) {
  TSQLCharTables T;
  T.NameChars = SrcWordChars;
  T.NameChars.Set("#$", true);
  for (unsigned C = 'A'; C <= 'Z'; ++C)
    T.Weights.Of[C] = T.Weights.Of[C + 32] = static_cast<uint8_t>(C - 'A' + 2);
  T.Weights.Of['_'] = 1;
  // T-SQL variables and system functions ("@@ERROR") are names of their own.
  if (MSSQL) {
    T.NameChars.Set("@", true);
    T.Weights.Of['@'] = 28;
  }
  return T;
}

constexpr TSQLCharTables StandardTables = MakeCharTables(false);
constexpr TSQLCharTables MSSQLTables = MakeCharTables(true);

// What a character starts when no comment or string is open.
enum TSQLCharClass : uint8_t {
  scSymbol,  // one character
  scSpace,
  scLineBreak,     // CR or LF, a space of one character each
  scSymbolAssign,  // '!', '%', '*', '^': doubled by a following '='
  scQuote,
  scApostrophe,
  scAmpersand,
  scBar,
  scPlus,
  scMinus,
  scSlash,
  scColon,
  scLess,
  scEqualOrGreater,
  scAt,
  scIdent,
  scDigit,
  scUnknown,
};

constexpr auto CharClass = TSrcCharTable<TSQLCharClass>(scSymbol)
                               .SetRange(1, ' ', scSpace)
                               .SetRange('0', '9', scDigit)
                               .SetRange('A', 'Z', scIdent)
                               .SetRange('a', 'z', scIdent)
                               .Set("_", scIdent)
                               .SetRange(127, 255, scUnknown)
                               .Set(std::string_view("\0#$\\`", 5), scUnknown)
                               .Set("\n\r", scLineBreak)
                               .Set("!%*^", scSymbolAssign)
                               .Set("\"", scQuote)
                               .Set("'", scApostrophe)
                               .Set("&", scAmpersand)
                               .Set("|", scBar)
                               .Set("+", scPlus)
                               .Set("-", scMinus)
                               .Set("/", scSlash)
                               .Set(":", scColon)
                               .Set("<", scLess)
                               .Set("=>", scEqualOrGreater)
                               .Set("@", scAt);

// The characters a run of white space goes on with: a line break is a token of its own.
constexpr auto SpaceRunChars = TSrcCharSet().SetRange(1, ' ', true).Set("\n\r", false);

constexpr auto NumberChars = TSrcCharSet(SrcDigits).Set("-.", true);

}  // namespace

TSrcSQLHighlighter::TSrcSQLHighlighter(TComponent* AOwner)
    : TSrcScanHighlighter(AOwner, stkNull, srNormal),
      FNameChars(&StandardTables.NameChars),
      FHashWeights(&StandardTables.Weights) {
  FCommentAttri = AddAttribute("Comment", {stkComment}, {.Style = {fsItalic}});
  FDataTypeAttri = AddAttribute("Data type", {stkDatatype}, {.Style = {fsBold}});
  FDefaultPackageAttri = AddAttribute("Default packages", {stkDefaultPackage}, {.Style = {fsBold}});
  FExceptionAttri = AddAttribute("Exception", {stkException}, {.Style = {fsItalic}});
  FFunctionAttri = AddAttribute("Function", {stkFunction}, {.Style = {fsBold}});
  FIdentifierAttri = AddAttribute("Identifier", {stkIdentifier, stkUnknown});
  FKeyAttri = AddAttribute("Reserved word", {stkKey}, {.Style = {fsBold}});
  FNumberAttri = AddAttribute("Number", {stkNumber});
  FPLSQLAttri = AddAttribute("Reserved word (PL/SQL)", {stkPLSQL}, {.Style = {fsBold}});
  FSpaceAttri = AddAttribute("Space", {stkSpace});
  FSQLPlusAttri = AddAttribute("SQL*Plus command", {stkSQLPlus}, {.Style = {fsBold}});
  FStringAttri = AddAttribute("String", {stkString});
  FSymbolAttri = AddAttribute("Symbol", {stkSymbol});
  FVariableAttri = AddAttribute("Variable", {stkVariable});
  SetDefaultAttributes(FCommentAttri, FIdentifierAttri, FKeyAttri, FStringAttri, FSpaceAttri);
  WatchAttributes();
  SetDefaultFilter("SQL Files (*.sql,*.ddl,*.dml)|*.sql;*.ddl;*.dml");
  FDialect = sqlStandard;
  SetSQLDialect(sqlSybase);
}

// ---- vocabulary ------------------------------------------------------------------------------------

void TSrcSQLHighlighter::SetSQLDialect(TSQLDialect Value) {
  if (Value == FDialect) return;
  FDialect = Value;
  FKeywords.Clear();
  const TSQLCharTables& Tables = Value == sqlMSSQL7 ? MSSQLTables : StandardTables;
  FNameChars = &Tables.NameChars;
  FHashWeights = &Tables.Weights;
  const TSrcIdentChars WordChars = IdentifierChars();
  auto Add = [&](TSQLTokenKind Kind, const char* Text) {
    EnumerateKeywords(Kind, Text, WordChars, &TSrcSQLHighlighter::DoAddKeyword, this);
  };
  // Within a bucket, words of equal length keep the order they are added in; the lookup takes the
  // first that matches, so the order of the texts below is part of the vocabulary.
  switch (Value) {
    case sqlStandard:
      Add(stkKey, SQLStandardKeywords);
      break;
    case sqlInterbase6:
      Add(stkDatatype, SQLInterbase6DataTypes);
      Add(stkFunction, SQLInterbase6Functions);
      Add(stkKey, SQLInterbase6Keywords);
      break;
    case sqlMSSQL7:
      Add(stkKey, SQLMSSQL7Keywords);
      Add(stkDatatype, SQLMSSQL7DataTypes);
      Add(stkFunction, SQLMSSQL7Functions);
      break;
    case sqlMySQL:
      Add(stkKey, SQLMySQLKeywords);
      Add(stkDatatype, SQLMySQLDataTypes);
      Add(stkFunction, SQLMySQLFunctions);
      break;
    case sqlOracle:
      Add(stkKey, SQLOracleKeywords);
      Add(stkDatatype, SQLOracleDataTypes);
      Add(stkException, SQLOracleExceptions);
      Add(stkFunction, SQLOracleFunctions);
      Add(stkComment, SQLOracleCommentWords);
      Add(stkDefaultPackage, SQLOracleDefaultPackages);
      Add(stkPLSQL, SQLOraclePLSQLKeywords);
      Add(stkSQLPlus, SQLOracleSQLPlusCommands);
      break;
    case sqlSybase:
      Add(stkKey, SQLSybaseKeywords);
      break;
    case sqlIngres:
      Add(stkDatatype, SQLIngresDataTypes);
      Add(stkKey, SQLIngresKeywords);
      Add(stkFunction, SQLIngresFunctions);
      break;
  }
  AttributesChanged(this);
}

void TSrcSQLHighlighter::DoAddKeyword(TSrcCustomHighlighter* Highlighter, std::string_view AKeyword,
                                      int AKind) {
  auto* Self = static_cast<TSrcSQLHighlighter*>(Highlighter);
  Self->FKeywords.SetBucket(Self->KeyHash(AKeyword), std::make_unique<TSrcHashEntry>(AKeyword, AKind));
}

int TSrcSQLHighlighter::KeyHash(std::string_view AKeyword) const {
  unsigned Hash = 0;
  for (char C : AKeyword) Hash = (Hash * 2 + (*FHashWeights)[C]) & 0xFFFFFF;
  return static_cast<int>(Hash & 0xFF);
}

TSQLTokenKind TSrcSQLHighlighter::Lookup(std::string_view Word, unsigned Hash) const {
  // Comparison always uses the standard weights, also where the hash gave '@' a weight of its own.
  const TSrcHashEntry* Entry = FKeywords.Find(static_cast<int>(Hash), Word, StandardTables.Weights);
  return Entry != nullptr ? static_cast<TSQLTokenKind>(Entry->Kind()) : stkIdentifier;
}

TSQLTokenKind TSrcSQLHighlighter::IdentKind() {
  const size_t Start = FRun;
  unsigned Hash = 0;
  while (FRun < FLineLen && (*FNameChars)[FLine[FRun]]) {
    Hash = (Hash * 2 + (*FHashWeights)[FLine[FRun]]) & 0xFFFFFF;
    ++FRun;
  }
  return Lookup(TextFrom(Start), Hash & 0xFF);
}

bool TSrcSQLHighlighter::MatchesKeyword(std::string_view AKeyword) const {
  if (AKeyword.empty()) return false;
  for (char C : AKeyword)
    if (!(*FNameChars)[C]) return false;
  switch (Lookup(AKeyword, static_cast<unsigned>(KeyHash(AKeyword)))) {
    case stkDatatype:
    case stkDefaultPackage:
    case stkException:
    case stkFunction:
    case stkKey:
    case stkPLSQL:
      return true;
    default:
      return false;
  }
}

// ---- language facts --------------------------------------------------------------------------------

TSrcIdentChars TSrcSQLHighlighter::IdentifierChars() const {
  TSrcIdentChars Result = ToIdentChars(SrcWordChars);
  if (FDialect == sqlMSSQL7) Result.set('@');
  if (FDialect == sqlOracle) Result.set('#').set('$');
  return Result;
}

std::string TSrcSQLHighlighter::LanguageName() const { return "SQL"; }

// ---- the walk --------------------------------------------------------------------------------------

void TSrcSQLHighlighter::RestoreRange(TSrcEditRange Value) {
  FRange = Value == srComment || Value == srString ? Value : srNormal;
}

void TSrcSQLHighlighter::NextToken() {
  FTokenPos = FRun;
  if (AtEnd()) return EndOfLine();
  // An open comment or string goes on, except at a line-break character, which the table takes.
  if (FRange == srComment && !AtRunEnd()) return CommentContinuation();
  if (FRange == srString && !AtRunEnd()) return StringContinuation();
  switch (CharClass[FLine[FRun]]) {
    case scSymbol:
      return SymbolOf(1);
    case scSpace:
      return SpaceProc();
    case scLineBreak:
      return Take(stkSpace, 1);
    case scSymbolAssign:
      return SymbolOf(NextIs("=") ? 2 : 1);
    case scQuote:
      return StringProc();
    case scApostrophe:
      ++FRun;
      FRange = srString;
      return StringContinuation();
    case scAmpersand:
      return SymbolOf(NextIs("&=") ? 2 : 1);
    case scBar:
      return SymbolOf(NextIs("|=") ? 2 : 1);
    case scPlus:
      return SymbolOf(NextIs("+=") ? 2 : 1);
    case scMinus:
      return MinusProc();
    case scSlash:
      return SlashProc();
    case scColon:
      return ColonProc();
    case scLess:
      if (NextIs("<")) return SymbolOf(At(FRun + 2) == '=' ? 3 : 2);
      return SymbolOf(NextIs("=") ? 2 : 1);
    case scEqualOrGreater:
      return SymbolOf(NextIs("=>") ? 2 : 1);
    case scAt:
      return AtSymbolProc();
    case scIdent:
      return IdentProc();
    case scDigit:
      return NumberProc();
    case scUnknown:
      break;
  }
  Take(stkUnknown, 1);
}

void TSrcSQLHighlighter::CommentContinuation() {
  FTokenKind = stkComment;
  while (!AtRunEnd()) {
    if (FLine[FRun] == '*' && At(FRun + 1) == '/') {
      FRun += 2;
      FRange = srNormal;
      return;
    }
    ++FRun;
  }
}

void TSrcSQLHighlighter::StringContinuation() {
  FTokenKind = stkString;
  while (!AtRunEnd()) {
    if (FLine[FRun++] == '\'') {
      FRange = srNormal;
      return;
    }
  }
}

void TSrcSQLHighlighter::StringProc() {
  FTokenKind = stkString;
  ++FRun;
  while (!AtRunEnd()) {
    const char C = FLine[FRun];
    // An escaped quote and a doubled quote both stay inside the string.
    if ((C == '\\' || C == '"') && At(FRun + 1) == '"') {
      FRun += 2;
    } else {
      ++FRun;
      if (C == '"') return;
    }
  }
}

void TSrcSQLHighlighter::IdentProc() {
  FTokenKind = IdentKind();
  // A comment word (REM) makes the rest of the line a remark.
  if (FTokenKind == stkComment) SkipToRunEnd();
}

void TSrcSQLHighlighter::NumberProc() {
  FTokenKind = stkNumber;
  ++FRun;
  while (FRun < FLineLen && NumberChars[FLine[FRun]]) {
    // "1..2" is a number, a range symbol and another number.
    if (FLine[FRun] == '.' && At(FRun + 1) == '.') break;
    ++FRun;
  }
}

void TSrcSQLHighlighter::SpaceProc() {
  Take(stkSpace, 1);
  SkipWhile(SpaceRunChars);
}

void TSrcSQLHighlighter::MinusProc() {
  if (At(FRun + 1) == '-') {
    FTokenKind = stkComment;
    SkipToRunEnd();
  } else {
    SymbolOf(1);
  }
}

void TSrcSQLHighlighter::SlashProc() {
  switch (At(FRun + 1)) {
    case '*':
      // The closer is looked for after the opener, so "/*/" leaves the comment open.
      FRun += 2;
      FRange = srComment;
      CommentContinuation();
      break;
    case '=':
      SymbolOf(2);
      break;
    default:
      SymbolOf(1);
  }
}

void TSrcSQLHighlighter::VariableProc() {
  ++FRun;
  SkipWhile(*FNameChars);
  FTokenKind = stkVariable;
}

void TSrcSQLHighlighter::ColonProc() {
  // Oracle and Ingres bind variables (":name"); elsewhere a colon is punctuation.
  if (FDialect == sqlOracle || FDialect == sqlIngres)
    VariableProc();
  else
    SymbolOf(1);
}

void TSrcSQLHighlighter::AtSymbolProc() {
  switch (FDialect) {
    case sqlMSSQL7:
      if (At(FRun + 1) == '@') return IdentProc();  // a system function such as @@ERROR, or an identifier
      break;
    case sqlMySQL:
    case sqlOracle:
      return SymbolOf(1);
    default:
      break;
  }
  VariableProc();
}
