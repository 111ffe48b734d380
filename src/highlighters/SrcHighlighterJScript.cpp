#include "highlighters/SrcHighlighterJScript.h"

#include <cstdint>

namespace {

// ---- tables that depend only on the language ------------------------------------------------------

// Letters compare without regard to case, and a digit matches any digit ("atan2" matches "atan7").
constexpr TSrcCharMap KeywordCompare = [] {
  TSrcCharMap M = SrcIgnoreCase;
  for (unsigned C = '0'; C <= '9'; ++C) M.Of[C] = '0';
  return M;
}();
// A letter weighs the same in both cases; digits and '_' weigh nothing.
constexpr TSrcCharMap HashWeight = [] {
  TSrcCharMap T;
  for (unsigned C = 'A'; C <= 'Z'; ++C) T.Of[C] = T.Of[C + 32] = static_cast<uint8_t>(C - 'A' + 1);
  return T;
}();

// clang-format off
constexpr std::string_view ReservedWords[] = {
    "abs", "acos", "action", "alert", "alinkColor", "Anchor", "anchors", "appCodeName", "Applet", "applets",
    "appName", "appVersion", "Area", "arguments", "Array", "asin", "atan", "atan2", "back", "bgColor", "big",
    "blink", "blur", "bold", "Boolean", "border", "break", "Button", "caller", "ceil", "charAt", "Checkbox",
    "checked", "clearTimeout", "click", "close", "closed", "comment", "complete", "confirm", "constructor",
    "continue", "cookie", "cos", "current", "Date", "defaultChecked", "defaultSelected", "defaultStatus",
    "defaultValue", "description", "document", "domain", "E", "elements", "else", "embeds", "enabledPlugin",
    "encoding", "escape", "eval", "exp", "fgColor", "filename", "FileUpload", "fixed", "floor", "focus",
    "fontcolor", "fontsize", "for", "Form", "forms", "forward", "Frame", "frames", "Function", "getDate",
    "getDay", "getHours", "getMinutes", "getMonth", "getSeconds", "getTime", "getTimezoneOffset", "getYear",
    "go", "hash", "height", "Hidden", "history", "host", "hostname", "href", "hspace", "if", "Image",
    "images", "in", "index", "indexOf", "isNaN", "italics", "javaEnabled", "join", "lastIndexOf",
    "lastModified", "length", "Link", "linkColor", "links", "LN10", "LN2", "location", "log", "LOG10E",
    "LOG2E", "loop", "lowsrc", "Math", "max", "MAX_VALUE", "method", "MimeType", "mimeTypes", "min",
    "MIN_VALUE", "moveBy", "moveTo", "name", "NaN", "navigator", "NEGATIVE_INFINITY", "new", "next",
    "Number", "object", "onAbort", "onBlur", "onChange", "onClick", "onError", "onFocus", "onLoad",
    "onMouseOut", "onMouseOver", "onReset", "onSelect", "onSubmit", "onUnload", "open", "opener", "Option",
    "options", "parent", "parse", "parseFloat", "parseInt", "Password", "pathname", "PI", "Plugin",
    "plugins", "port", "POSITIVE_INFINITY", "pow", "previous", "prompt", "property", "protocol", "prototype",
    "Radio", "random", "referrer", "refresh", "reload", "replace", "reset", "resizeBy", "resizeTo", "return",
    "reverse", "round", "scroll", "search", "Select", "selected", "selectedIndex", "self", "setDate",
    "setHours", "setInterval", "setMinutes", "setMonth", "setSeconds", "setTime", "setTimeout", "setYear",
    "sin", "small", "sort", "split", "sqrt", "SQRT1_2", "SQRT2", "src", "status", "strike", "String", "sub",
    "submit", "substring", "suffixes", "sup", "taint", "taintEnabled", "tan", "target", "Text", "Textarea",
    "this", "title", "toGMTString", "toLocaleString", "toLowerCase", "top", "toString", "toUpperCase",
    "type", "unescape", "untaint", "URL", "userAgent", "UTC", "value", "valueOf", "var", "vlinkColor",
    "vspace", "while", "width", "window", "with", "write", "writeln",
};
// clang-format on
constexpr TSrcKeywordTable Keywords(SrcKeywordsOf(jtkKey, ReservedWords), HashWeight, KeywordCompare);
static_assert(Keywords.Count() == 245);

// What a character starts outside a comment.
enum TCharClass : uint8_t {
  ccSymbol,  // one character; NUL too
  ccSpace,
  ccLineBreak,  // CR or LF, a space of one character each
  ccIdent,
  ccDigit,
  ccQuote,
  ccHash,
  ccDollar,
  ccSlash,
  ccOpEquals,  // '%', '*': doubled by a following '='
  ccAmpersand,
  ccPlus,
  ccMinus,
  ccBar,
  ccDot,
  ccUnknown,  // '?', '@', backslash, '^', '`', 127..255
};

constexpr auto CharClass = TSrcCharTable<TCharClass>(ccSymbol)
                               .SetRange(1, ' ', ccSpace)
                               .Set("\n\r", ccLineBreak)
                               .SetRange('A', 'Z', ccIdent)
                               .SetRange('a', 'z', ccIdent)
                               .Set("_", ccIdent)
                               .SetRange('0', '9', ccDigit)
                               .Set("\"'", ccQuote)
                               .Set("#", ccHash)
                               .Set("$", ccDollar)
                               .Set("/", ccSlash)
                               .Set("%*", ccOpEquals)
                               .Set("&", ccAmpersand)
                               .Set("+", ccPlus)
                               .Set("-", ccMinus)
                               .Set("|", ccBar)
                               .Set(".", ccDot)
                               .Set("?@\\^`", ccUnknown)
                               .SetRange(127, 255, ccUnknown);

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

TSrcJScriptHighlighter::TSrcJScriptHighlighter(TComponent* AOwner)
    : TSrcScanHighlighter(AOwner, jtkNull, jrNormal) {
  FCommentAttri = AddAttribute("Comment", {jtkComment}, {.Style = {fsItalic}});
  FIdentifierAttri = AddAttribute("Identifier", {jtkIdentifier});
  FKeyAttri = AddAttribute("Reserved word", {jtkKey}, {.Style = {fsBold}});
  FNumberAttri = AddAttribute("Number", {jtkNumber});
  FSpaceAttri = AddAttribute("Space", {jtkSpace});
  FStringAttri = AddAttribute("String", {jtkString, jtkUnknown});
  FSymbolAttri = AddAttribute("Symbol", {jtkSymbol});
  SetDefaultAttributes(FCommentAttri, FIdentifierAttri, FKeyAttri, FStringAttri, FSpaceAttri);
  WatchAttributes();
  SetDefaultFilter("Javascript Files (*.js)|*.js");
}

std::string TSrcJScriptHighlighter::LanguageName() const { return "Javascript"; }

// ---- the walk --------------------------------------------------------------------------------------

void TSrcJScriptHighlighter::RestoreRange(TSrcEditRange Value) {
  FRange = Value == jrComment ? jrComment : jrNormal;
}

void TSrcJScriptHighlighter::NextToken() {
  FTokenPos = FRun;
  if (FRange == jrComment) return CommentContinuation();
  ScanNormal();
}

void TSrcJScriptHighlighter::ScanNormal() {
  if (AtEnd()) return EndOfLine();
  switch (CharClass[FLine[FRun]]) {
    case ccSpace:
      Take(jtkSpace, 1);
      return SkipWhile(SpaceRunChars);
    case ccLineBreak:
      return Take(jtkSpace, 1);
    case ccIdent:
      return IdentProc();
    case ccDigit:
      return NumberProc();
    case ccQuote:
      return StringProc();
    case ccHash:
      Take(jtkString, 1);
      return SkipWhile(SrcDigits);
    case ccDollar:
      Take(jtkNumber, 1);
      return SkipWhile(HexDigits);
    case ccSlash:
      return SlashProc();
    case ccOpEquals:
      return Take(jtkSymbol, NextIs("=") ? 2 : 1);
    case ccAmpersand:
      return Take(jtkSymbol, NextIs("&=") ? 2 : 1);
    case ccPlus:
      return Take(jtkSymbol, NextIs("+=") ? 2 : 1);
    case ccMinus:
      return Take(jtkSymbol, NextIs("-=>") ? 2 : 1);
    case ccBar:
      return Take(jtkSymbol, NextIs("=|") ? 2 : 1);
    case ccDot:
      return Take(jtkSymbol, At(FRun + 1) == '.' && At(FRun + 2) == '.' ? 3 : 1);
    case ccUnknown:
      return Take(jtkUnknown, 1);
    case ccSymbol:
      break;
  }
  Take(jtkSymbol, 1);
}

void TSrcJScriptHighlighter::IdentProc() {
  // Hash while scanning, then compare in place: no string is built for a lookup.
  size_t Hash = 0;
  const size_t Start = FRun;
  while (FRun < FLineLen && SrcWordChars[FLine[FRun]]) Hash += HashWeight[FLine[FRun++]];
  FTokenKind = Keywords.KindOf(TextFrom(Start), Hash, jtkIdentifier);
}

void TSrcJScriptHighlighter::NumberProc() {
  FTokenKind = jtkNumber;
  FRun++;
  while (FRun < FLineLen && NumberChars[FLine[FRun]]) {
    // "1..2" is a number, a symbol and another number.
    if (FLine[FRun] == '.' && At(FRun + 1) == '.') break;
    FRun++;
  }
}

void TSrcJScriptHighlighter::SlashProc() {
  switch (At(FRun + 1)) {
    case '*':
      // The closer is looked for after the opener, so "/*/" leaves the comment open.
      FTokenKind = jtkComment;
      FRun += 2;
      FRange = SkipPast("*/") ? jrNormal : jrComment;
      return;
    case '/':
      FTokenKind = jtkComment;
      return SkipToEnd();
    case '=':
      return Take(jtkSymbol, 2);
    default:
      return Take(jtkSymbol, 1);
  }
}

void TSrcJScriptHighlighter::StringProc() {
  FTokenKind = jtkString;
  FRun = StringEnd({FLine, FLineLen}, FRun);
}

void TSrcJScriptHighlighter::CommentContinuation() {
  // The comment stays open across empty lines.
  if (AtEnd()) return EndOfLine();
  FTokenKind = jtkComment;
  if (SkipPast("*/")) FRange = jrNormal;
}
