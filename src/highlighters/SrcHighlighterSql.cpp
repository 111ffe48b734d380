#include "highlighters/SrcHighlighterSql.h"

#include <memory>

#include "highlighters/SrcHighlighterSqlWords.h"

namespace {

// Which characters make up names, and the weights a word's hash and comparison use. Letters weigh
// the same in both cases, so the lookup ignores case; digits, '#' and '$' all weigh 0 and match
// one another.
struct TSQLCharTables {
  bool NameChars[256] = {};
  uint8_t Weights[256] = {};
};

constexpr TSQLCharTables MakeCharTables(bool MSSQL) {
  TSQLCharTables T;
  for (int C = '0'; C <= '9'; ++C) T.NameChars[C] = true;
  for (int C = 'A'; C <= 'Z'; ++C) {
    T.NameChars[C] = T.NameChars[C + 32] = true;
    T.Weights[C] = T.Weights[C + 32] = static_cast<uint8_t>(C - 'A' + 2);
  }
  for (uint8_t C : {'_', '#', '$'}) T.NameChars[C] = true;
  T.Weights[uint8_t{'_'}] = 1;
  // T-SQL variables and system functions ("@@ERROR") are names of their own.
  if (MSSQL) {
    T.NameChars[uint8_t{'@'}] = true;
    T.Weights[uint8_t{'@'}] = 28;
  }
  return T;
}

constexpr TSQLCharTables StandardTables = MakeCharTables(false);
constexpr TSQLCharTables MSSQLTables = MakeCharTables(true);

inline uint8_t Byte(char C) { return static_cast<uint8_t>(C); }

}  // namespace

TSrcSQLHighlighter::TSrcSQLHighlighter(TComponent* AOwner)
    : TSrcCustomHighlighter(AOwner),
      FNameChars(StandardTables.NameChars),
      FHashWeights(StandardTables.Weights) {
  auto Make = [this](const char* Name, TFontStyles Style) {
    auto Attr = std::make_unique<TSrcHighlighterAttributes>(Name);
    Attr->SetStyle(Style);
    return RegisterAttribute(std::move(Attr));
  };
  FCommentAttri = Make("Comment", {fsItalic});
  FDataTypeAttri = Make("Data type", {fsBold});
  FDefaultPackageAttri = Make("Default packages", {fsBold});
  FExceptionAttri = Make("Exception", {fsItalic});
  FFunctionAttri = Make("Function", {fsBold});
  FIdentifierAttri = Make("Identifier", {});
  FKeyAttri = Make("Reserved word", {fsBold});
  FNumberAttri = Make("Number", {});
  FPLSQLAttri = Make("Reserved word (PL/SQL)", {fsBold});
  FSpaceAttri = Make("Space", {});
  FSQLPlusAttri = Make("SQL*Plus command", {fsBold});
  FStringAttri = Make("String", {});
  FSymbolAttri = Make("Symbol", {});
  FVariableAttri = Make("Variable", {});
  WatchAttributes();
  MakeMethodTables();
  SetDefaultFilter("SQL Files (*.sql,*.ddl,*.dml)|*.sql;*.ddl;*.dml");
  FRange = srNormal;
  FDialect = sqlStandard;
  SetSQLDialect(sqlSybase);
}

void TSrcSQLHighlighter::MakeMethodTables() {
  for (int I = 0; I < 256; ++I) {
    TProcTableProc Proc = &TSrcSQLHighlighter::SymbolProc;
    switch (I) {
      case '\n':
      case '\r':
        Proc = &TSrcSQLHighlighter::BreakProc;
        break;
      case '!':
      case '%':
      case '*':
      case '^':
        Proc = &TSrcSQLHighlighter::SymbolAssignProc;
        break;
      case '"':
        Proc = &TSrcSQLHighlighter::StringProc;
        break;
      case 0:
      case '#':
      case '$':
      case '\\':
      case '`':
        Proc = &TSrcSQLHighlighter::UnknownProc;
        break;
      case '&':
        Proc = &TSrcSQLHighlighter::AndSymbolProc;
        break;
      case '\'':
        Proc = &TSrcSQLHighlighter::AsciiCharProc;
        break;
      case '+':
        Proc = &TSrcSQLHighlighter::PlusProc;
        break;
      case '-':
        Proc = &TSrcSQLHighlighter::MinusProc;
        break;
      case '/':
        Proc = &TSrcSQLHighlighter::SlashProc;
        break;
      case ':':
        Proc = &TSrcSQLHighlighter::ColonProc;
        break;
      case '<':
        Proc = &TSrcSQLHighlighter::LowerProc;
        break;
      case '=':
      case '>':
        Proc = &TSrcSQLHighlighter::EqualProc;
        break;
      case '@':
        Proc = &TSrcSQLHighlighter::AtSymbolProc;
        break;
      case '_':
        Proc = &TSrcSQLHighlighter::IdentProc;
        break;
      case '|':
        Proc = &TSrcSQLHighlighter::OrSymbolProc;
        break;
      default:
        if (I <= ' ')
          Proc = &TSrcSQLHighlighter::SpaceProc;
        else if (I >= '0' && I <= '9')
          Proc = &TSrcSQLHighlighter::NumberProc;
        else if ((I >= 'A' && I <= 'Z') || (I >= 'a' && I <= 'z'))
          Proc = &TSrcSQLHighlighter::IdentProc;
        else if (I >= 127)
          Proc = &TSrcSQLHighlighter::UnknownProc;
    }
    FProcTable[I] = Proc;
  }
}

// ---- vocabulary ------------------------------------------------------------------------------------

void TSrcSQLHighlighter::SetSQLDialect(TSQLDialect Value) {
  if (Value == FDialect) return;
  FDialect = Value;
  FKeywords.Clear();
  const TSQLCharTables& Tables = Value == sqlMSSQL7 ? MSSQLTables : StandardTables;
  FNameChars = Tables.NameChars;
  FHashWeights = Tables.Weights;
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
  for (char C : AKeyword) Hash = (Hash * 2 + FHashWeights[Byte(C)]) & 0xFFFFFF;
  return static_cast<int>(Hash & 0xFF);
}

TSQLTokenKind TSrcSQLHighlighter::Lookup(const char* Word, size_t Length, unsigned Hash) const {
  // Comparison always uses the standard weights, also where the hash gave '@' a weight of its own.
  const uint8_t* Weights = StandardTables.Weights;
  for (const TSrcHashEntry* Entry = FKeywords.Bucket(static_cast<int>(Hash)); Entry != nullptr;
       Entry = Entry->Next()) {
    const size_t KeyLen = static_cast<size_t>(Entry->KeyLen());
    if (KeyLen > Length) break;
    if (KeyLen < Length) continue;
    const char* Key = Entry->Keyword().data();
    size_t I = 0;
    while (I < Length && Weights[Byte(Word[I])] == Weights[Byte(Key[I])]) ++I;
    if (I == Length) return static_cast<TSQLTokenKind>(Entry->Kind());
  }
  return stkIdentifier;
}

TSQLTokenKind TSrcSQLHighlighter::IdentKind() {
  const size_t Start = FRun;
  unsigned Hash = 0;
  while (FRun < FLineLen && FNameChars[Byte(FLine[FRun])]) {
    Hash = (Hash * 2 + FHashWeights[Byte(FLine[FRun])]) & 0xFFFFFF;
    ++FRun;
  }
  return Lookup(FLine + Start, FRun - Start, Hash & 0xFF);
}

bool TSrcSQLHighlighter::MatchesKeyword(std::string_view AKeyword) const {
  if (AKeyword.empty()) return false;
  for (char C : AKeyword)
    if (!FNameChars[Byte(C)]) return false;
  switch (Lookup(AKeyword.data(), AKeyword.size(), static_cast<unsigned>(KeyHash(AKeyword)))) {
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

TSrcHighlighterAttributes* TSrcSQLHighlighter::DefaultAttribute(TSrcDefaultAttributeKind Index) const {
  switch (Index) {
    case daComment:
      return FCommentAttri;
    case daIdentifier:
      return FIdentifierAttri;
    case daKeyword:
      return FKeyAttri;
    case daString:
      return FStringAttri;
    case daWhitespace:
      return FSpaceAttri;
  }
  return nullptr;
}

TSrcIdentChars TSrcSQLHighlighter::IdentifierChars() const {
  TSrcIdentChars Result;
  for (int C = '0'; C <= '9'; ++C) Result.set(static_cast<size_t>(C));
  for (int C = 'A'; C <= 'Z'; ++C) Result.set(static_cast<size_t>(C)).set(static_cast<size_t>(C + 32));
  Result.set('_');
  if (FDialect == sqlMSSQL7) Result.set('@');
  if (FDialect == sqlOracle) Result.set('#').set('$');
  return Result;
}

std::string TSrcSQLHighlighter::LanguageName() const { return "SQL"; }

// ---- the walk --------------------------------------------------------------------------------------

TSrcHighlighterAttributes* TSrcSQLHighlighter::TokenAttribute() const {
  switch (FTokenID) {
    case stkComment:
      return FCommentAttri;
    case stkDatatype:
      return FDataTypeAttri;
    case stkDefaultPackage:
      return FDefaultPackageAttri;
    case stkException:
      return FExceptionAttri;
    case stkFunction:
      return FFunctionAttri;
    case stkIdentifier:
    case stkUnknown:
      return FIdentifierAttri;
    case stkKey:
      return FKeyAttri;
    case stkNull:
      return nullptr;
    case stkNumber:
      return FNumberAttri;
    case stkPLSQL:
      return FPLSQLAttri;
    case stkSpace:
      return FSpaceAttri;
    case stkSQLPlus:
      return FSQLPlusAttri;
    case stkString:
      return FStringAttri;
    case stkSymbol:
      return FSymbolAttri;
    case stkVariable:
      return FVariableAttri;
  }
  return nullptr;
}

void TSrcSQLHighlighter::BeginLine(std::string_view LineText, int LineNumber) {
  FLine = LineText.empty() ? "" : LineText.data();
  FLineLen = LineText.size();
  FRun = 0;
  FLineNumber = LineNumber;
  NextToken();
}

void TSrcSQLHighlighter::RestoreRange(TSrcEditRange Value) {
  FRange = Value == srComment || Value == srString ? static_cast<TSQLRange>(Value) : srNormal;
}

void TSrcSQLHighlighter::ClearRange() { FRange = srNormal; }

void TSrcSQLHighlighter::NextToken() {
  FTokenPos = FRun;
  if (FRun >= FLineLen) {
    FTokenID = stkNull;
    return;
  }
  // An open comment or string goes on, except at a line-break character, which the table takes.
  if (FRange == srComment && !AtRunEnd())
    CommentContinuation();
  else if (FRange == srString && !AtRunEnd())
    StringContinuation();
  else
    (this->*FProcTable[Byte(FLine[FRun])])();
}

void TSrcSQLHighlighter::SkipNameChars() {
  while (FRun < FLineLen && FNameChars[Byte(FLine[FRun])]) ++FRun;
}

void TSrcSQLHighlighter::CommentContinuation() {
  FTokenID = stkComment;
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
  FTokenID = stkString;
  while (!AtRunEnd()) {
    if (FLine[FRun++] == '\'') {
      FRange = srNormal;
      return;
    }
  }
}

void TSrcSQLHighlighter::AsciiCharProc() {
  ++FRun;
  FRange = srString;
  StringContinuation();
}

void TSrcSQLHighlighter::StringProc() {
  FTokenID = stkString;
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
  FTokenID = IdentKind();
  // A comment word (REM) makes the rest of the line a remark.
  if (FTokenID == stkComment) SkipToRunEnd();
}

void TSrcSQLHighlighter::NumberProc() {
  FTokenID = stkNumber;
  ++FRun;
  while (FRun < FLineLen) {
    const char C = FLine[FRun];
    if (C == '.') {
      if (At(FRun + 1) == '.') break;
    } else if (C != '-' && (C < '0' || C > '9')) {
      break;
    }
    ++FRun;
  }
}

void TSrcSQLHighlighter::SpaceProc() {
  FTokenID = stkSpace;
  ++FRun;
  while (FRun < FLineLen) {
    const uint8_t C = Byte(FLine[FRun]);
    if (C == 0 || C == '\n' || C == '\r' || C > ' ') break;
    ++FRun;
  }
}

void TSrcSQLHighlighter::BreakProc() {
  FTokenID = stkSpace;
  ++FRun;
}

void TSrcSQLHighlighter::MinusProc() {
  if (At(FRun + 1) == '-') {
    FTokenID = stkComment;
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

void TSrcSQLHighlighter::ColonProc() {
  // Oracle and Ingres bind variables (":name"); elsewhere a colon is punctuation.
  if (FDialect == sqlOracle || FDialect == sqlIngres) {
    ++FRun;
    SkipNameChars();
    FTokenID = stkVariable;
  } else {
    SymbolOf(1);
  }
}

void TSrcSQLHighlighter::AtSymbolProc() {
  switch (FDialect) {
    case sqlMSSQL7:
      if (At(FRun + 1) == '@') {
        IdentProc();  // a system function such as @@ERROR, or an identifier
        return;
      }
      break;
    case sqlMySQL:
    case sqlOracle:
      SymbolOf(1);
      return;
    default:
      break;
  }
  ++FRun;
  SkipNameChars();
  FTokenID = stkVariable;
}

void TSrcSQLHighlighter::SymbolAssignProc() { SymbolOf(At(FRun + 1) == '=' ? 2 : 1); }

void TSrcSQLHighlighter::AndSymbolProc() {
  const char Next = At(FRun + 1);
  SymbolOf(Next == '&' || Next == '=' ? 2 : 1);
}

void TSrcSQLHighlighter::OrSymbolProc() {
  const char Next = At(FRun + 1);
  SymbolOf(Next == '|' || Next == '=' ? 2 : 1);
}

void TSrcSQLHighlighter::PlusProc() {
  const char Next = At(FRun + 1);
  SymbolOf(Next == '+' || Next == '=' ? 2 : 1);
}

void TSrcSQLHighlighter::LowerProc() {
  if (At(FRun + 1) == '<')
    SymbolOf(At(FRun + 2) == '=' ? 3 : 2);
  else
    SymbolOf(At(FRun + 1) == '=' ? 2 : 1);
}

void TSrcSQLHighlighter::EqualProc() {
  const char Next = At(FRun + 1);
  SymbolOf(Next == '=' || Next == '>' ? 2 : 1);
}

void TSrcSQLHighlighter::UnknownProc() {
  FTokenID = stkUnknown;
  ++FRun;
}

void TSrcSQLHighlighter::SymbolProc() { SymbolOf(1); }
