#pragma once
// The SQL highlighter: comments, strings, numbers, variables, symbols, and a vocabulary of reserved
// words, data types, functions and more that depends on the SQL dialect chosen. The words live in
// a keyword hash list that is rebuilt whenever the dialect changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlighters/SrcEditHighlighter.h"
#include "highlighters/SrcHighlighterHashEntries.h"

enum TSQLDialect : uint8_t {
  sqlStandard = 0,
  sqlInterbase6 = 1,
  sqlMSSQL7 = 2,
  sqlMySQL = 3,
  sqlOracle = 4,
  sqlSybase = 5,
  sqlIngres = 6,
};

// The value TokenKind answers. The word kinds (comment word to SQL*Plus command) are also the kinds
// stored with the words of the keyword list.
enum TSQLTokenKind : uint8_t {
  stkComment = 0,  // also the Oracle comment words (REM ...), which run to the end of the line
  stkDatatype = 1,
  stkDefaultPackage = 2,
  stkException = 3,
  stkFunction = 4,
  stkIdentifier = 5,
  stkKey = 6,
  stkNull = 7,  // the end-of-line token
  stkNumber = 8,
  stkPLSQL = 9,
  stkSpace = 10,
  stkSQLPlus = 11,
  stkString = 12,
  stkSymbol = 13,
  stkUnknown = 14,  // '#', '$', backslash, '`', NUL and 127..255 alone; shown as identifiers
  stkVariable = 15,
};

// The range value: what is open at the start of a line.
enum TSQLRange : uint8_t {
  srNormal = 0,
  srComment = 1,  // inside a /* */ comment
  srString = 2,   // inside a string in apostrophes
};

class TSrcSQLHighlighter : public TSrcCustomHighlighter {
 public:
  // A new highlighter speaks sqlSybase; the main window switches it to sqlStandard.
  explicit TSrcSQLHighlighter(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcSQLHighlighter"; }

  TSrcHighlighterAttributes* DefaultAttribute(TSrcDefaultAttributeKind Index) const override;
  // Digits, letters and '_'; sqlMSSQL7 adds '@', sqlOracle '#' and '$'.
  TSrcIdentChars IdentifierChars() const override;
  std::string LanguageName() const override;

  bool AtLineEnd() const override { return FTokenID == stkNull; }
  TSrcEditRange CurrentRange() const override { return FRange; }
  std::string_view TokenText() const override { return {FLine + FTokenPos, FRun - FTokenPos}; }
  TSrcHighlighterAttributes* TokenAttribute() const override;
  int TokenKind() const override { return FTokenID; }
  int TokenStart() const override { return static_cast<int>(FTokenPos); }
  // True for the words of the list shown as data types, default packages, exceptions, functions
  // and reserved words (plain and PL/SQL); false for comment words, SQL*Plus commands, unknown
  // words and anything that is not a single run of name characters.
  bool MatchesKeyword(std::string_view AKeyword) const override;
  void NextToken() override;
  void BeginLine(std::string_view LineText, int LineNumber) override;
  // A value that is no range of this highlighter counts as srNormal.
  void RestoreRange(TSrcEditRange Value) override;
  void ClearRange() override;

  // Choosing another dialect rebuilds the keyword list and the character tables and fires the
  // change chain; choosing the current one does nothing.
  TSQLDialect SQLDialect() const { return FDialect; }
  void SetSQLDialect(TSQLDialect Value);

  // Read access to the keyword list, for tests and tools that list the vocabulary.
  const TSrcHashEntryList& Keywords() const { return FKeywords; }

  TSrcHighlighterAttributes* CommentAttri() const { return FCommentAttri; }
  TSrcHighlighterAttributes* DataTypeAttri() const { return FDataTypeAttri; }
  TSrcHighlighterAttributes* DefaultPackageAttri() const { return FDefaultPackageAttri; }
  TSrcHighlighterAttributes* ExceptionAttri() const { return FExceptionAttri; }
  TSrcHighlighterAttributes* FunctionAttri() const { return FFunctionAttri; }
  TSrcHighlighterAttributes* IdentifierAttri() const { return FIdentifierAttri; }
  TSrcHighlighterAttributes* KeyAttri() const { return FKeyAttri; }
  TSrcHighlighterAttributes* NumberAttri() const { return FNumberAttri; }
  TSrcHighlighterAttributes* PLSQLAttri() const { return FPLSQLAttri; }
  TSrcHighlighterAttributes* SpaceAttri() const { return FSpaceAttri; }
  TSrcHighlighterAttributes* SQLPlusAttri() const { return FSQLPlusAttri; }
  TSrcHighlighterAttributes* StringAttri() const { return FStringAttri; }
  TSrcHighlighterAttributes* SymbolAttri() const { return FSymbolAttri; }
  TSrcHighlighterAttributes* VariableAttri() const { return FVariableAttri; }

  // The bucket of a word under the current dialect's tables (the word taken as one run of name
  // characters), as the keyword list files it.
  int KeyHash(std::string_view AKeyword) const;

 private:
  using TProcTableProc = void (TSrcSQLHighlighter::*)();

  // The add routine handed to EnumerateKeywords.
  static void DoAddKeyword(TSrcCustomHighlighter* Highlighter, std::string_view AKeyword, int AKind);
  void MakeMethodTables();
  // The kind of the run of name characters at FRun (advanced past it): a word of the list or an
  // identifier.
  TSQLTokenKind IdentKind();
  TSQLTokenKind Lookup(const char* Word, size_t Length, unsigned Hash) const;

  // What the character at Pos is; a NUL past the end, so that look-ahead never leaves the line.
  char At(size_t Pos) const { return Pos < FLineLen ? FLine[Pos] : '\0'; }
  // Where a comment or string stops: the end of the line, or a CR or LF, which then is a space of
  // its own (lines from the line store hold neither). The end of the line is its length: a NUL
  // inside it is a character like any other, so the tokens always cover the whole line.
  bool AtRunEnd() const {
    if (FRun >= FLineLen) return true;
    const char C = FLine[FRun];
    return C == '\r' || C == '\n';
  }
  void SkipToRunEnd() {
    while (!AtRunEnd()) ++FRun;
  }
  void SkipNameChars();
  void SymbolOf(size_t Length) {
    FRun += Length;
    FTokenID = stkSymbol;
  }

  void AndSymbolProc();
  void AsciiCharProc();
  void AtSymbolProc();
  void BreakProc();
  void ColonProc();
  void CommentContinuation();
  void EqualProc();
  void IdentProc();
  void LowerProc();
  void MinusProc();
  void NumberProc();
  void OrSymbolProc();
  void PlusProc();
  void SlashProc();
  void SpaceProc();
  void StringContinuation();
  void StringProc();
  void SymbolAssignProc();
  void SymbolProc();
  void UnknownProc();

  TProcTableProc FProcTable[256];
  TSrcHashEntryList FKeywords;
  TSQLDialect FDialect = sqlStandard;
  // The character tables of the dialect: which characters make up names, and their hash weights.
  const bool* FNameChars;
  const uint8_t* FHashWeights;

  TSrcHighlighterAttributes* FCommentAttri;
  TSrcHighlighterAttributes* FDataTypeAttri;
  TSrcHighlighterAttributes* FDefaultPackageAttri;
  TSrcHighlighterAttributes* FExceptionAttri;
  TSrcHighlighterAttributes* FFunctionAttri;
  TSrcHighlighterAttributes* FIdentifierAttri;
  TSrcHighlighterAttributes* FKeyAttri;
  TSrcHighlighterAttributes* FNumberAttri;
  TSrcHighlighterAttributes* FPLSQLAttri;
  TSrcHighlighterAttributes* FSpaceAttri;
  TSrcHighlighterAttributes* FSQLPlusAttri;
  TSrcHighlighterAttributes* FStringAttri;
  TSrcHighlighterAttributes* FSymbolAttri;
  TSrcHighlighterAttributes* FVariableAttri;

  // The walk: a view of the caller's line, the scan position and the current token.
  const char* FLine = "";
  size_t FLineLen = 0;
  size_t FRun = 0;
  size_t FTokenPos = 0;
  TSQLTokenKind FTokenID = stkNull;
  TSQLRange FRange = srNormal;
  int FLineNumber = 0;
};
