/*
 * Holds the out-of-line parts of the scanning base: construction, attribute registration and line
 * start. AddAttribute fills the kind-to-attribute table that TokenAttribute reads, and
 * SetDefaultAttributes fills the role table that DefaultAttribute reads.
 */
#include "highlighters/SrcScanHighlighter.h"

#include <memory>

#include "runtime/Exceptions.h"

// FTokenKind starts as EndKind, so AtLineEnd is already true before the first BeginLine.
TSrcScanHighlighter::TSrcScanHighlighter(TComponent* AOwner, int EndKind, TSrcEditRange InitialRange)
    : TSrcCustomHighlighter(AOwner),
      FTokenKind(EndKind),
      FRange(InitialRange),
      FEndKind(EndKind),
      FInitialRange(InitialRange) {}

TSrcHighlighterAttributes* TSrcScanHighlighter::DefaultAttribute(TSrcDefaultAttributeKind Index) const {
  const auto I = static_cast<size_t>(Index);
  // An index past the role table answers nullptr instead of reading outside the array.
  return I < FDefaultAttributes.size() ? FDefaultAttributes[I] : nullptr;
}

TSrcIdentChars TSrcScanHighlighter::IdentifierChars() const { return ToIdentChars(SrcWordChars); }

void TSrcScanHighlighter::BeginLine(std::string_view LineText, int LineNumber) {
  // A default-constructed view has null data; "" keeps FLine valid for At and TokenText.
  FLine = LineText.data() != nullptr ? LineText.data() : "";
  FLineLen = LineText.size();
  FRun = 0;
  FLineNumber = LineNumber;
  NextToken();
}

TSrcHighlighterAttributes* TSrcScanHighlighter::AddAttribute(std::string Name,
                                                             std::initializer_list<int> Kinds,
                                                             const TSrcAttributeDefaults& Defaults) {
  for (int Kind : Kinds) {
    // A language's own tables are wrong here, never the user's input.
    if (Kind < 0 || Kind >= MaxTokenKinds || Kind == FEndKind)
      throw Exception("Token kind " + std::to_string(Kind) + " cannot have an attribute");
  }
  auto Attr = std::make_unique<TSrcHighlighterAttributes>(std::move(Name));
  Attr->SetStyle(Defaults.Style);
  Attr->SetForeground(Defaults.Foreground);
  Attr->SetBackground(Defaults.Background);
  TSrcHighlighterAttributes* Result = RegisterAttribute(std::move(Attr));
  // A kind listed again in a later call now maps to that later attribute.
  for (int Kind : Kinds) FKindAttributes[static_cast<size_t>(Kind)] = Result;
  return Result;
}

void TSrcScanHighlighter::SetDefaultAttributes(TSrcHighlighterAttributes* Comment,
                                               TSrcHighlighterAttributes* Identifier,
                                               TSrcHighlighterAttributes* Keyword,
                                               TSrcHighlighterAttributes* String,
                                               TSrcHighlighterAttributes* Whitespace) {
  FDefaultAttributes = {Comment, Identifier, Keyword, String, Whitespace};
}
