#pragma once
// The style sheet highlighter: comments, strings in apostrophes, numbers and colours, braces, and
// the words property names are made of, compared without regard to case.

#include <cstdint>
#include <string>
#include <string_view>

#include "highlighters/SrcScanHighlighter.h"

// The value TokenKind answers.
enum TCssTokenKind : uint8_t {
  cskBrace = 0,  // '{' or '}' with the digits after it; shown as a string
  cskComment = 1,
  cskIdentifier = 2,
  cskKey = 3,
  cskNull = 4,  // the end-of-line token
  cskNumber = 5,
  cskOther = 6,  // any other character alone (':', ';', '-', '"', ...); shown as an identifier
  cskSpace = 7,
  cskString = 8,
  cskSymbol = 9,
};

// The range value: what is open at the start of a line.
enum TCssRange : uint8_t {
  csrNormal = 0,
  csrComment = 1,  // inside a /* */ comment
};

class TSrcCssHighlighter final : public TSrcScanHighlighter {
 public:
  explicit TSrcCssHighlighter(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcCssHighlighter"; }

  std::string LanguageName() const override;

  void NextToken() override;
  // A value that is no range of this highlighter counts as csrNormal.
  void RestoreRange(TSrcEditRange Value) override;

  TSrcHighlighterAttributes* CommentAttri() const { return FCommentAttri; }
  TSrcHighlighterAttributes* IdentifierAttri() const { return FIdentifierAttri; }
  TSrcHighlighterAttributes* KeyAttri() const { return FKeyAttri; }
  TSrcHighlighterAttributes* NumberAttri() const { return FNumberAttri; }
  TSrcHighlighterAttributes* SpaceAttri() const { return FSpaceAttri; }
  TSrcHighlighterAttributes* StringAttri() const { return FStringAttri; }
  TSrcHighlighterAttributes* SymbolAttri() const { return FSymbolAttri; }

 private:
  void ScanNormal();
  void IdentProc();
  void NumberProc();
  void StringProc();
  void CommentContinuation();

  TSrcHighlighterAttributes* FCommentAttri;
  TSrcHighlighterAttributes* FIdentifierAttri;
  TSrcHighlighterAttributes* FKeyAttri;
  TSrcHighlighterAttributes* FNumberAttri;
  TSrcHighlighterAttributes* FSpaceAttri;
  TSrcHighlighterAttributes* FStringAttri;
  TSrcHighlighterAttributes* FSymbolAttri;
};
