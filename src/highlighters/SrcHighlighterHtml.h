#pragma once
// The HTML highlighter: text, tags (known and unknown names), attribute names and values inside
// tags, character entities in text, comments and ASP blocks ("<% ... %>").

#include <cstdint>
#include <string>
#include <string_view>

#include "highlighters/SrcScanHighlighter.h"

// The value TokenKind answers.
enum THtmlTokenKind : uint8_t {
  htkAmpersand = 0,  // a character entity in text ("&amp;")
  htkASP = 1,
  htkComment = 2,
  htkIdentifier = 3,  // attribute names inside tags, and tag names too long to be known
  htkKey = 4,         // a known tag name
  htkNull = 5,        // the end-of-line token
  htkSpace = 6,
  htkString = 7,  // a value in double quotes
  htkSymbol = 8,
  htkText = 9,
  htkUndefKey = 10,  // an unknown tag name
  htkValue = 11,     // a value without quotes
};

// The range value: where the scan stands at the start of a line.
enum THtmlRange : uint8_t {
  // A text token stopped right before an entity; the entity is always taken on the same line, so
  // no line starts in this state unless it is handed in.
  hrEntity = 0,
  hrASP = 1,
  hrComment = 2,
  hrTagName = 3,  // after '<', where the tag name comes
  hrTag = 4,      // inside a tag, after its name
  hrText = 5,
  hrValue = 7,  // after '=' inside a tag, where a value comes
};

class TSrcHTMLHighlighter final : public TSrcScanHighlighter {
 public:
  explicit TSrcHTMLHighlighter(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcHTMLHighlighter"; }

  std::string LanguageName() const override;

  void NextToken() override;
  void BeginLine(std::string_view LineText, int LineNumber) override;
  // A value that is no range of this highlighter counts as text.
  void RestoreRange(TSrcEditRange Value) override;
  void ClearRange() override;

  TSrcHighlighterAttributes* ASPAttri() const { return FASPAttri; }
  TSrcHighlighterAttributes* CommentAttri() const { return FCommentAttri; }
  TSrcHighlighterAttributes* IdentifierAttri() const { return FIdentifierAttri; }
  TSrcHighlighterAttributes* KeyAttri() const { return FKeyAttri; }
  TSrcHighlighterAttributes* SpaceAttri() const { return FSpaceAttri; }
  TSrcHighlighterAttributes* SymbolAttri() const { return FSymbolAttri; }
  TSrcHighlighterAttributes* TextAttri() const { return FTextAttri; }
  TSrcHighlighterAttributes* UndefKeyAttri() const { return FUndefKeyAttri; }
  TSrcHighlighterAttributes* ValueAttri() const { return FValueAttri; }
  TSrcHighlighterAttributes* AndAttri() const { return FAndAttri; }

 private:
  void ScanByCharacter();
  void SpaceProc();
  void LessProc();
  void AmpersandProc();
  void TagNameProc();
  void TextContinuation();
  // Comment or ASP block up to and including its closer ("-->" or "%>"), or to the end of the
  // line; a line break inside the line is left to the character rules.
  void BlockContinuation(int Kind, std::string_view Closer);

  TSrcHighlighterAttributes* FASPAttri;
  TSrcHighlighterAttributes* FCommentAttri;
  TSrcHighlighterAttributes* FIdentifierAttri;
  TSrcHighlighterAttributes* FKeyAttri;
  TSrcHighlighterAttributes* FSpaceAttri;
  TSrcHighlighterAttributes* FSymbolAttri;
  TSrcHighlighterAttributes* FTextAttri;
  TSrcHighlighterAttributes* FUndefKeyAttri;
  TSrcHighlighterAttributes* FValueAttri;
  TSrcHighlighterAttributes* FAndAttri;

  // The length of the entity a text token stopped before, or 0. Lives only between two tokens of
  // one line.
  size_t FPendingEntity = 0;
};
