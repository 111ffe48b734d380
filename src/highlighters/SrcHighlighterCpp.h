#pragma once
// The C/C++ highlighter: comments, preprocessor lines, string and character literals, numbers,
// reserved words (with the calling-convention and extension words of PC compilers), symbols and
// illegal characters. Its keyword hashing is the model most other highlighters follow.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlighters/SrcScanHighlighter.h"

// The value TokenKind answers.
enum TCppTokenKind : uint8_t {
  ctkAsm = 0,  // listed with an attribute, but no token has it
  ctkComment = 1,
  ctkDirective = 2,
  ctkIdentifier = 3,
  ctkKey = 4,
  ctkNull = 5,  // the end-of-line token
  ctkNumber = 6,
  ctkSpace = 7,
  ctkString = 8,
  ctkSymbol = 9,
  ctkUnknown = 10,
};

// The range value: what is open at the start of a line.
enum TCppRange : uint8_t {
  crNormal = 0,
  crBlockComment = 1,
  // The previous line was a preprocessor line ending in a backslash, or a comment inside a
  // preprocessor line has just closed.
  crDirectiveContinued = 6,
  // A /* */ comment that began on a preprocessor line.
  crDirectiveComment = 7,
  // A "..." string whose previous line ended in a backslash.
  crStringContinued = 10,
};

class TSrcCppHighlighter final : public TSrcScanHighlighter {
 public:
  explicit TSrcCppHighlighter(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcCppHighlighter"; }

  TSrcHighlighterCapabilities Capabilities() const override;
  std::string LanguageName() const override;

  void NextToken() override;
  void BeginLine(std::string_view LineText, int LineNumber) override;
  // Only the low byte counts.
  void RestoreRange(TSrcEditRange Value) override;
  void ClearRange() override;

  TSrcHighlighterAttributes* AsmAttri() const { return FAsmAttri; }
  TSrcHighlighterAttributes* CommentAttri() const { return FCommentAttri; }
  TSrcHighlighterAttributes* DirecAttri() const { return FDirecAttri; }
  TSrcHighlighterAttributes* IdentifierAttri() const { return FIdentifierAttri; }
  TSrcHighlighterAttributes* InvalidAttri() const { return FInvalidAttri; }
  TSrcHighlighterAttributes* KeyAttri() const { return FKeyAttri; }
  TSrcHighlighterAttributes* NumberAttri() const { return FNumberAttri; }
  TSrcHighlighterAttributes* SpaceAttri() const { return FSpaceAttri; }
  TSrcHighlighterAttributes* StringAttri() const { return FStringAttri; }
  TSrcHighlighterAttributes* SymbolAttri() const { return FSymbolAttri; }

  // The keyword hash: the sum of the weights of the identifier characters from the start of Text
  // ('A'..'Z' weigh 1..26, 'a'..'z' 2..27, everything else 0); Length is how many there were.
  static size_t KeywordHash(std::string_view Text, size_t& Length);

 private:
  void SymbolOf(size_t Length) { Take(ctkSymbol, Length); }
  void ScanNormal();
  void IdentProc();
  void NumberProc();
  void SpaceProc();
  void SlashProc();
  void StringProc();
  void StringContinuation();
  void CharProc();
  void QuotedBody(char Delimiter, bool MayContinue);
  void DirectiveProc();
  void BlockCommentContinuation();

  TSrcHighlighterAttributes* FAsmAttri;
  TSrcHighlighterAttributes* FCommentAttri;
  TSrcHighlighterAttributes* FIdentifierAttri;
  TSrcHighlighterAttributes* FInvalidAttri;
  TSrcHighlighterAttributes* FKeyAttri;
  TSrcHighlighterAttributes* FNumberAttri;
  TSrcHighlighterAttributes* FSpaceAttri;
  TSrcHighlighterAttributes* FStringAttri;
  TSrcHighlighterAttributes* FSymbolAttri;
  TSrcHighlighterAttributes* FDirecAttri;

  // Set when a preprocessor line hands over to a comment at its "/*", so that the comment skips
  // its opener rather than taking "/*/" for an opener followed by a closer. Lives only between
  // two tokens of one line.
  bool FDirectiveCommentOpens = false;
};
