#include "highlighters/SrcHighlighterCpp.h"

#include <cstdint>

namespace {

// ---- tables that depend only on the language ------------------------------------------------------

constexpr const TSrcCharSet& Identifiers = SrcWordChars;

// A lower-case letter weighs one more than its capital, so "Int" and "int" hash apart.
constexpr TSrcCharMap HashWeight = [] {
  TSrcCharMap T;
  for (unsigned C = 'A'; C <= 'Z'; ++C) T.Of[C] = static_cast<uint8_t>(C - 'A' + 1);
  for (unsigned C = 'a'; C <= 'z'; ++C) T.Of[C] = static_cast<uint8_t>(C - 'a' + 2);
  return T;
}();

// The hash weight plus one for identifier characters, 0 for the others.
constexpr TSrcCharMap IdentWeight = [] {
  TSrcCharMap T;
  for (size_t C = 0; C < 256; ++C)
    T.Of[C] = Identifiers.Of[C] ? static_cast<uint8_t>(HashWeight.Of[C] + 1) : 0;
  return T;
}();

// The reserved words, with the calling-convention and extension words of PC compilers.
// clang-format off
constexpr std::string_view ReservedWords[] = {
    "__asm", "__automated", "__cdecl", "__classid", "__closure", "__declspec", "__dispid", "__except",
    "__export", "__fastcall", "__finally", "__import", "__int16", "__int32", "__int64", "__int8",
    "__pascal", "__property", "__published", "__rtti", "__stdcall", "__thread", "__try", "_asm",
    "_cdecl", "_export", "_fastcall", "_import", "_pascal", "_stdcall", "asm", "auto", "bool", "break",
    "case", "catch", "cdecl", "char", "class", "const", "const_cast", "continue", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "operator", "pascal",
    "private", "protected", "public", "register", "reinterpret_cast", "return", "short", "signed",
    "sizeof", "static", "static_cast", "struct", "switch", "template", "this", "throw", "true", "try",
    "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
    "wchar_t", "while",
};
// clang-format on
constexpr TSrcKeywordTable Keywords(SrcKeywordsOf(ctkKey, ReservedWords), HashWeight, SrcCaseSensitive);
static_assert(Keywords.Count() == 94);

// What a character starts when the scanner meets it outside any open construct.
enum TCharClass : uint8_t {
  ccSpace,
  ccLineBreak,  // CR or LF, a space of one character each
  ccIdent,
  ccDigit,
  ccQuote,
  ccApostrophe,
  ccHash,
  ccSlash,
  ccAmpersand,
  ccBar,
  ccPlus,
  ccMinus,
  ccOpEquals,  // '*', '%', '^', '!', '=': doubled by a following '='
  ccLess,
  ccGreater,
  ccColon,
  ccDot,
  ccSymbol,   // always one character
  ccUnknown,  // NUL, '@', '$', '\\', '`', 127, 128..255
};

constexpr auto CharClass = TSrcCharTable<TCharClass>(ccUnknown)
                               .SetRange(1, 32, ccSpace)
                               .Set("\n\r", ccLineBreak)
                               .Set(Identifiers, ccIdent)
                               .SetRange('0', '9', ccDigit)
                               .Set("\"", ccQuote)
                               .Set("'", ccApostrophe)
                               .Set("#", ccHash)
                               .Set("/", ccSlash)
                               .Set("&", ccAmpersand)
                               .Set("|", ccBar)
                               .Set("+", ccPlus)
                               .Set("-", ccMinus)
                               .Set("*%^!=", ccOpEquals)
                               .Set("<", ccLess)
                               .Set(">", ccGreater)
                               .Set(":", ccColon)
                               .Set(".", ccDot)
                               .Set("()[]{},;?~", ccSymbol);

constexpr auto NumberChars = TSrcCharSet().Set(".0123456789ABCDEFabcdefLlUuXx", true);

// The characters a run of white space goes on with: a line break is a token of its own.
constexpr auto SpaceRunChars = TSrcCharSet().SetRange(1, 32, true).Set("\n\r", false);

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

TSrcCppHighlighter::TSrcCppHighlighter(TComponent* AOwner) : TSrcScanHighlighter(AOwner, ctkNull, crNormal) {
  FAsmAttri = AddAttribute("Assembler", {ctkAsm});
  FCommentAttri = AddAttribute("Comment", {ctkComment}, {.Style = {fsItalic}});
  FIdentifierAttri = AddAttribute("Identifier", {ctkIdentifier});
  FInvalidAttri = AddAttribute("Illegal char", {ctkUnknown});
  FKeyAttri = AddAttribute("Reserved word", {ctkKey}, {.Style = {fsBold}});
  FNumberAttri = AddAttribute("Number", {ctkNumber});
  FSpaceAttri = AddAttribute("Space", {ctkSpace}, {.Foreground = clWindow});
  FStringAttri = AddAttribute("String", {ctkString});
  FSymbolAttri = AddAttribute("Symbol", {ctkSymbol});
  FDirecAttri = AddAttribute("Preprocessor", {ctkDirective});
  SetDefaultAttributes(FCommentAttri, FIdentifierAttri, FKeyAttri, FStringAttri, FSpaceAttri);
  WatchAttributes();
  SetDefaultFilter("C++ Files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp");
}

// ---- language facts --------------------------------------------------------------------------------

TSrcHighlighterCapabilities TSrcCppHighlighter::Capabilities() const {
  return {hcImportSettings, hcRegistryStorage};
}

std::string TSrcCppHighlighter::LanguageName() const { return "C++"; }

size_t TSrcCppHighlighter::KeywordHash(std::string_view Text, size_t& Length) {
  size_t Hash = 0;
  size_t I = 0;
  // One table look-up per character: IdentWeight is 0 where the identifier ends.
  for (; I < Text.size(); ++I) {
    const uint8_t W = IdentWeight[Text[I]];
    if (W == 0) break;
    Hash += W - 1u;
  }
  Length = I;
  return Hash;
}

// ---- the walk --------------------------------------------------------------------------------------

void TSrcCppHighlighter::BeginLine(std::string_view LineText, int LineNumber) {
  FDirectiveCommentOpens = false;
  TSrcScanHighlighter::BeginLine(LineText, LineNumber);
}

void TSrcCppHighlighter::RestoreRange(TSrcEditRange Value) {
  FRange = static_cast<uint8_t>(Value);
  FDirectiveCommentOpens = false;
}

void TSrcCppHighlighter::ClearRange() {
  TSrcScanHighlighter::ClearRange();
  FDirectiveCommentOpens = false;
}

void TSrcCppHighlighter::NextToken() {
  FTokenPos = FRun;
  switch (FRange) {
    case crBlockComment:
    case crDirectiveComment:
      BlockCommentContinuation();
      break;
    case crDirectiveContinued:
      DirectiveProc();
      break;
    case crStringContinued:
      StringContinuation();
      break;
    default:
      FRange = crNormal;
      ScanNormal();
      break;
  }
}

void TSrcCppHighlighter::ScanNormal() {
  // A NUL byte inside a line is an illegal character like any other.
  if (AtEnd()) return EndOfLine();
  const char C = FLine[FRun];
  const char Next = At(FRun + 1);
  switch (CharClass[C]) {
    case ccSpace:
      return SpaceProc();
    case ccLineBreak:
      return Take(ctkSpace, 1);
    case ccIdent:
      return IdentProc();
    case ccDigit:
      return NumberProc();
    case ccQuote:
      return StringProc();
    case ccApostrophe:
      return CharProc();
    case ccHash:
      return DirectiveProc();
    case ccSlash:
      return SlashProc();
    case ccAmpersand:
      return SymbolOf(NextIs("&=") ? 2 : 1);
    case ccBar:
      return SymbolOf(NextIs("|=") ? 2 : 1);
    case ccPlus:
      return SymbolOf(NextIs("+=") ? 2 : 1);
    case ccMinus:
      return SymbolOf(NextIs("-=>") ? 2 : 1);
    case ccOpEquals:
      return SymbolOf(NextIs("=") ? 2 : 1);
    case ccLess:
    case ccGreater:
      if (Next == C) return SymbolOf(At(FRun + 2) == '=' ? 3 : 2);
      return SymbolOf(NextIs("=") ? 2 : 1);
    case ccColon:
      return SymbolOf(NextIs(":") ? 2 : 1);
    case ccDot:
      return SymbolOf(Next == '.' && At(FRun + 2) == '.' ? 3 : 1);
    case ccSymbol:
      return SymbolOf(1);
    case ccUnknown:
      break;
  }
  Take(ctkUnknown, 1);
}

void TSrcCppHighlighter::SpaceProc() {
  Take(ctkSpace, 1);
  SkipWhile(SpaceRunChars);
}

void TSrcCppHighlighter::IdentProc() {
  // Hash and compare in place: no string is built for a lookup.
  size_t Length = 0;
  const size_t Hash = KeywordHash({FLine + FRun, FLineLen - FRun}, Length);
  FTokenKind = Keywords.KindOf({FLine + FRun, Length}, Hash, ctkIdentifier);
  FRun += Length;
}

void TSrcCppHighlighter::NumberProc() {
  FTokenKind = ctkNumber;
  FRun++;
  while (FRun < FLineLen && NumberChars[FLine[FRun]]) {
    // "1..2" is a number, a range symbol and another number.
    if (FLine[FRun] == '.' && At(FRun + 1) == '.') break;
    FRun++;
  }
}

void TSrcCppHighlighter::SlashProc() {
  switch (At(FRun + 1)) {
    case '*':
      // The closer is looked for after the opener, so "/*/" leaves the comment open.
      FTokenKind = ctkComment;
      FRun += 2;
      FRange = SkipPast("*/") ? crNormal : crBlockComment;
      return;
    case '/':
      FTokenKind = ctkComment;
      SkipToEnd();
      return;
    case '=':
      return SymbolOf(2);
    default:
      return SymbolOf(1);
  }
}

// The body shared by strings and character literals, from the character under the scan position
// (the opening delimiter or the first character of a continued line, which is consumed
// whatever it is). An escaped delimiter or backslash never ends the literal; a backslash as the
// last character continues a string on the next line but simply ends a character literal.
void TSrcCppHighlighter::QuotedBody(char Delimiter, bool MayContinue) {
  do {
    if (FLine[FRun] == '\\') {
      if (FRun + 1 >= FLineLen) {
        FRun++;
        if (MayContinue) FRange = crStringContinued;
        return;
      }
      if (FLine[FRun + 1] == Delimiter || FLine[FRun + 1] == '\\') FRun++;
    }
    FRun++;
  } while (FRun < FLineLen && FLine[FRun] != Delimiter && !IsLineBreak(FLine[FRun]));
  if (FRun < FLineLen && FLine[FRun] == Delimiter) FRun++;
}

void TSrcCppHighlighter::StringProc() {
  FTokenKind = ctkString;
  QuotedBody('"', true);
}

void TSrcCppHighlighter::CharProc() {
  FTokenKind = ctkString;
  QuotedBody('\'', false);
}

void TSrcCppHighlighter::StringContinuation() {
  // The string stays open across empty lines.
  if (AtEnd()) return EndOfLine();
  FRange = crNormal;
  FTokenKind = ctkString;
  // A continued string may close at the very start of the line; taking that quote for string
  // text would colour the rest of the line as a string.
  if (FLine[FRun] == '"') {
    FRun++;
    return;
  }
  QuotedBody('"', true);
}

void TSrcCppHighlighter::BlockCommentContinuation() {
  // The comment stays open across empty lines.
  if (AtEnd()) return EndOfLine();
  FTokenKind = ctkComment;
  if (FDirectiveCommentOpens) {
    // The preprocessor line stopped right before this comment's "/*".
    FDirectiveCommentOpens = false;
    FRun += 2;
  }
  if (SkipPast("*/")) FRange = FRange == crDirectiveComment ? crDirectiveContinued : crNormal;
}

void TSrcCppHighlighter::DirectiveProc() {
  if (AtEnd()) {
    // A continued directive ends at an empty line. At offset 0 there is no character before the
    // end to look at, so nothing before the line is ever read.
    if (FRun == 0 || FLine[FRun - 1] != '\\') FRange = crNormal;
    return EndOfLine();
  }
  if (IsLineBreak(FLine[FRun])) {
    // A stray line break ends the directive and is a space of its own: ending the line here
    // would leave the rest of it without tokens.
    FRange = crNormal;
    return ScanNormal();
  }
  FTokenKind = ctkDirective;
  while (FRun < FLineLen) {
    const char C = FLine[FRun];
    if (IsLineBreak(C)) {
      FRange = crNormal;
      return;
    }
    if (C == '/') {
      const char Next = At(FRun + 1);
      if (Next == '/') {
        FRange = crNormal;
        return;
      }
      if (Next == '*') {
        FRange = crDirectiveComment;
        FDirectiveCommentOpens = true;
        return;
      }
    } else if (C == '\\') {
      FRun++;
      if (FRun >= FLineLen || IsLineBreak(FLine[FRun])) {
        FRange = crDirectiveContinued;
        return;
      }
      continue;
    }
    FRun++;
  }
  FRange = crNormal;
}
