#include "highlighters/SrcHighlighterCss.h"

#include <cstdint>

namespace {

// ---- tables that depend only on the language ------------------------------------------------------

// A letter weighs the same in both cases, so that the lookup ignores case.
constexpr TSrcCharMap HashWeight = [] {
  TSrcCharMap T;
  for (unsigned C = 'A'; C <= 'Z'; ++C) T.Of[C] = T.Of[C + 32] = static_cast<uint8_t>(C - 'A' + 1);
  return T;
}();

// The words property names are made of: "font-family" is "font", "-" and "family".
// clang-format off
constexpr std::string_view KeyWords[] = {
    "align", "background", "bottom", "color", "em", "face", "family", "font", "height", "horizontal", "left",
    "line", "margin", "overflow", "padding", "position", "pt", "px", "right", "shape", "size", "text", "top",
    "vertical", "weight", "width",
};
// clang-format on
constexpr TSrcKeywordTable Keywords(SrcKeywordsOf(cskKey, KeyWords), HashWeight, SrcIgnoreCase);
static_assert(Keywords.Count() == 26);

// What a character starts outside a comment.
enum TCharClass : uint8_t {
  ccOther,  // one character shown as an identifier; NUL too
  ccSpace,
  ccLineBreak,  // CR or LF, a space of one character each
  ccIdent,
  ccDigit,
  ccApostrophe,
  ccColour,  // '#', '$'
  ccSlash,
  ccBrace,
  ccParen,
};

constexpr auto CharClass = TSrcCharTable<TCharClass>(ccOther)
                               .SetRange(1, ' ', ccSpace)
                               .Set("\n\r", ccLineBreak)
                               .SetRange('A', 'Z', ccIdent)
                               .SetRange('a', 'z', ccIdent)
                               .Set("_", ccIdent)
                               .SetRange('0', '9', ccDigit)
                               .Set("'", ccApostrophe)
                               .Set("#$", ccColour)
                               .Set("/", ccSlash)
                               .Set("{}", ccBrace)
                               .Set("()", ccParen);

// The characters a run of white space goes on with: a line break is a token of its own.
constexpr auto SpaceRunChars = TSrcCharSet().SetRange(1, ' ', true).Set("\n\r", false);
constexpr auto NumberChars = TSrcCharSet(SrcDigits).Set(".Ee", true);
constexpr auto HexDigits = TSrcCharSet(SrcDigits).SetRange('A', 'F', true).SetRange('a', 'f', true);

// A string: when two more of the opening quote follow, the scan for the closing quote starts
// after them, so a run of three quotes opens a string rather than closing an empty one. The end
// of the string is the next quote of the same kind, or the end of the line; there are no escapes.
size_t StringEnd(std::string_view Line, size_t Open) {
  const char Quote = Line[Open];
  const bool Tripled = Open + 2 < Line.size() && Line[Open + 1] == Quote && Line[Open + 2] == Quote;
  const size_t Close = Line.find(Quote, Open + (Tripled ? 3 : 1));
  return Close == std::string_view::npos ? Line.size() : Close + 1;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

TSrcCssHighlighter::TSrcCssHighlighter(TComponent* AOwner) : TSrcScanHighlighter(AOwner, cskNull, csrNormal) {
  FCommentAttri = AddAttribute("Comment", {cskComment}, {.Style = {fsItalic}});
  FIdentifierAttri = AddAttribute("Identifier", {cskIdentifier, cskOther});
  FKeyAttri = AddAttribute("Key", {cskKey}, {.Style = {fsBold}});
  FNumberAttri = AddAttribute("Number", {cskNumber});
  FSpaceAttri = AddAttribute("Space", {cskSpace});
  FStringAttri = AddAttribute("String", {cskString, cskBrace});
  FSymbolAttri = AddAttribute("Symbol", {cskSymbol});
  SetDefaultAttributes(FCommentAttri, FIdentifierAttri, FKeyAttri, FStringAttri, FSpaceAttri);
  WatchAttributes();
  SetDefaultFilter("Cascading Stylesheets (*.css)|*.css");
}

std::string TSrcCssHighlighter::LanguageName() const { return "Cascading Stylesheets"; }

// ---- the walk --------------------------------------------------------------------------------------

void TSrcCssHighlighter::RestoreRange(TSrcEditRange Value) {
  FRange = Value == csrComment ? csrComment : csrNormal;
}

void TSrcCssHighlighter::NextToken() {
  FTokenPos = FRun;
  if (FRange == csrComment) return CommentContinuation();
  ScanNormal();
}

void TSrcCssHighlighter::ScanNormal() {
  if (AtEnd()) return EndOfLine();
  switch (CharClass[FLine[FRun]]) {
    case ccSpace:
      Take(cskSpace, 1);
      return SkipWhile(SpaceRunChars);
    case ccLineBreak:
      return Take(cskSpace, 1);
    case ccIdent:
      return IdentProc();
    case ccDigit:
      return NumberProc();
    case ccApostrophe:
      return StringProc();
    case ccColour:
      // "#ff0000"
      Take(cskNumber, 1);
      return SkipWhile(HexDigits);
    case ccSlash:
      if (At(FRun + 1) == '*') {
        // The closer is looked for right after the opener, so "/**/" is a closed comment.
        FTokenKind = cskComment;
        FRun += 2;
        FRange = SkipPast("*/") ? csrNormal : csrComment;
        return;
      }
      return Take(cskSymbol, 1);
    case ccBrace:
      Take(cskBrace, 1);
      return SkipWhile(SrcDigits);
    case ccParen:
      return Take(cskSymbol, 1);
    case ccOther:
      break;
  }
  Take(cskOther, 1);
}

void TSrcCssHighlighter::IdentProc() {
  // Hash while scanning, then compare in place: no string is built for a lookup.
  size_t Hash = 0;
  const size_t Start = FRun;
  while (FRun < FLineLen && SrcWordChars[FLine[FRun]]) Hash += HashWeight[FLine[FRun++]];
  FTokenKind = Keywords.KindOf(TextFrom(Start), Hash, cskIdentifier);
}

void TSrcCssHighlighter::NumberProc() {
  FTokenKind = cskNumber;
  FRun++;
  while (FRun < FLineLen && NumberChars[FLine[FRun]]) {
    // "1..2" is a number, two characters and another number.
    if (FLine[FRun] == '.' && At(FRun + 1) == '.') break;
    FRun++;
  }
}

void TSrcCssHighlighter::StringProc() {
  FTokenKind = cskString;
  FRun = StringEnd({FLine, FLineLen}, FRun);
}

void TSrcCssHighlighter::CommentContinuation() {
  // The comment stays open across empty lines.
  if (AtEnd()) return EndOfLine();
  FTokenKind = cskComment;
  if (SkipPast("*/")) FRange = csrNormal;
}
