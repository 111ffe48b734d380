#pragma once
// The SQL highlighter: comments, strings, numbers, variables, symbols, and a vocabulary of reserved
// words, data types, functions and more that depends on the SQL dialect chosen. The words live in
// a keyword hash list that is rebuilt whenever the dialect changes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlighters/SrcHighlighterHashEntries.h"
#include "highlighters/SrcScanHighlighter.h"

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

class TSrcSQLHighlighter final : public TSrcScanHighlighter {
 public:
  // A new highlighter speaks sqlSybase; the main window switches it to sqlStandard.
  explicit TSrcSQLHighlighter(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcSQLHighlighter"; }

  // Digits, letters and '_'; sqlMSSQL7 adds '@', sqlOracle '#' and '$'.
  TSrcIdentChars IdentifierChars() const override;
  std::string LanguageName() const override;

  // True for the words of the list shown as data types, default packages, exceptions, functions
  // and reserved words (plain and PL/SQL); false for comment words, SQL*Plus commands, unknown
  // words and anything that is not a single run of name characters.
  bool MatchesKeyword(std::string_view AKeyword) const override;
  void NextToken() override;
  // A value that is no range of this highlighter counts as srNormal.
  void RestoreRange(TSrcEditRange Value) override;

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
  // The add routine handed to EnumerateKeywords.
  static void DoAddKeyword(TSrcCustomHighlighter* Highlighter, std::string_view AKeyword, int AKind);
  // The kind of the run of name characters at FRun (advanced past it): a word of the list or an
  // identifier.
  TSQLTokenKind IdentKind();
  TSQLTokenKind Lookup(std::string_view Word, unsigned Hash) const;

  // Where a comment or string stops: the end of the line, or a CR or LF, which then is a space of
  // its own (lines from the line store hold neither).
  bool AtRunEnd() const { return AtEnd() || IsLineBreak(FLine[FRun]); }
  void SkipToRunEnd() {
    while (!AtRunEnd()) ++FRun;
  }
  void SymbolOf(size_t Length) { Take(stkSymbol, Length); }

  void AtSymbolProc();
  void ColonProc();
  void CommentContinuation();
  void IdentProc();
  void MinusProc();
  void NumberProc();
  void SlashProc();
  void SpaceProc();
  void StringContinuation();
  void StringProc();
  void VariableProc();

  TSrcHashEntryList FKeywords;
  TSQLDialect FDialect = sqlStandard;
  // The character tables of the dialect: which characters make up names, and their hash weights.
  const TSrcCharSet* FNameChars;
  const TSrcCharMap* FHashWeights;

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
};
