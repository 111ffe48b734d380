#pragma once
// The JavaScript highlighter: comments, strings, numbers, symbols, and a vocabulary of reserved
// words, built-in objects, properties, methods and event handlers, compared without regard to case.

#include <cstdint>
#include <string>
#include <string_view>

#include "highlighters/SrcScanHighlighter.h"

// The value TokenKind answers.
enum TJScriptTokenKind : uint8_t {
  jtkComment = 0,
  jtkIdentifier = 1,
  jtkKey = 2,
  jtkNull = 3,  // the end-of-line token
  jtkNumber = 4,
  jtkSpace = 5,
  jtkString = 6,
  jtkSymbol = 7,
  jtkUnknown = 8,  // '?', '@', backslash, '^', '`' and 127..255 alone; shown as strings
};

// The range value: what is open at the start of a line.
enum TJScriptRange : uint8_t {
  jrNormal = 0,
  jrComment = 1,  // inside a /* */ comment
};

class TSrcJScriptHighlighter final : public TSrcScanHighlighter {
 public:
  explicit TSrcJScriptHighlighter(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcJScriptHighlighter"; }

  std::string LanguageName() const override;

  void NextToken() override;
  // A value that is no range of this highlighter counts as jrNormal.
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
  void SlashProc();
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
