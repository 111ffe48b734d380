#include "highlighters/SrcHighlighterCpp.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

// ---- tables that depend only on the language ------------------------------------------------------

constexpr bool IsIdentChar(unsigned char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || C == '_' || (C >= 'a' && C <= 'z');
}

constexpr std::array<bool, 256> MakeIdentTable() {
  std::array<bool, 256> T{};
  for (int C = 0; C < 256; ++C) T[static_cast<size_t>(C)] = IsIdentChar(static_cast<unsigned char>(C));
  return T;
}
constexpr std::array<bool, 256> Identifiers = MakeIdentTable();

// A lower-case letter weighs one more than its capital, so "Int" and "int" hash apart.
constexpr std::array<uint8_t, 256> MakeHashWeights() {
  std::array<uint8_t, 256> T{};
  for (int C = 'A'; C <= 'Z'; ++C) T[static_cast<size_t>(C)] = static_cast<uint8_t>(C - 'A' + 1);
  for (int C = 'a'; C <= 'z'; ++C) T[static_cast<size_t>(C)] = static_cast<uint8_t>(C - 'a' + 2);
  return T;
}
constexpr std::array<uint8_t, 256> HashWeight = MakeHashWeights();

// The hash weight plus one for identifier characters, 0 for the others.
constexpr std::array<uint8_t, 256> MakeIdentWeights() {
  std::array<uint8_t, 256> T{};
  for (size_t C = 0; C < 256; ++C) T[C] = Identifiers[C] ? static_cast<uint8_t>(HashWeight[C] + 1) : 0;
  return T;
}
constexpr std::array<uint8_t, 256> IdentWeight = MakeIdentWeights();

constexpr size_t MaxKeyHash = 206;

struct TKeyword {
  uint8_t Hash;
  std::string_view Word;
};

// The reserved words by hash value; within a group the order is the order of comparison.
// clang-format off
constexpr TKeyword Keywords[] = {
    {17, "if"},
    {21, "do"},
    {32, "cdecl"}, {32, "case"}, {32, "_cdecl"}, {32, "__cdecl"},
    {34, "char"},
    {36, "asm"}, {36, "_asm"}, {36, "__asm"},
    {40, "catch"},
    {42, "for"}, {42, "break"},
    {45, "else"}, {45, "new"},
    {46, "__int8"}, {46, "__int16"}, {46, "int"}, {46, "__int32"}, {46, "__int64"},
    {48, "false"}, {48, "bool"},
    {52, "long"},
    {54, "void"},
    {57, "enum"}, {57, "delete"},
    {58, "_pascal"}, {58, "__pascal"}, {58, "pascal"},
    {59, "class"}, {59, "float"},
    {60, "this"},
    {61, "goto"}, {61, "auto"},
    {62, "__thread"}, {62, "while"}, {62, "friend"},
    {64, "signed"},
    {65, "double"},
    {66, "__try"}, {66, "try"},
    {67, "__dispid"},
    {68, "true"},
    {69, "public"}, {69, "inline"},
    {71, "__rtti"},
    {74, "__classid"},
    {75, "__declspec"}, {75, "using"},
    {76, "const"}, {76, "default"},
    {78, "_stdcall"}, {78, "union"}, {78, "__stdcall"}, {78, "static"},
    {79, "__except"}, {79, "wchar_t"},
    {81, "mutable"},
    {82, "_fastcall"}, {82, "__fastcall"},
    {85, "short"}, {85, "typeid"},
    {86, "sizeof"}, {86, "__finally"}, {86, "namespace"},
    {88, "switch"}, {88, "typedef"},
    {89, "throw"},
    {92, "extern"},
    {97, "__import"}, {97, "_import"},
    {98, "private"},
    {100, "template"}, {100, "__closure"},
    {101, "unsigned"},
    {102, "return"},
    {104, "volatile"}, {104, "_export"}, {104, "__export"},
    {105, "__published"},
    {106, "explicit"},
    {107, "typename"}, {107, "struct"},
    {109, "register"}, {109, "continue"}, {109, "__automated"},
    {110, "virtual"},
    {115, "protected"},
    {116, "operator"},
    {123, "dynamic_cast"}, {123, "const_cast"},
    {125, "static_cast"},
    {141, "__property"},
    {206, "reinterpret_cast"},
};
// clang-format on
constexpr size_t KeywordCount = sizeof(Keywords) / sizeof(Keywords[0]);

constexpr size_t HashOf(std::string_view S) {
  size_t H = 0;
  for (char C : S) H += HashWeight[static_cast<unsigned char>(C)];
  return H;
}

constexpr bool KeywordTableIsSound() {
  for (size_t I = 0; I < KeywordCount; ++I) {
    if (HashOf(Keywords[I].Word) != Keywords[I].Hash) return false;
    if (I > 0 && Keywords[I - 1].Hash > Keywords[I].Hash) return false;
  }
  return true;
}
// Each word sits in the group its own characters hash to, and the groups are in order, so the
// dispatch below finds every word.
static_assert(KeywordTableIsSound());
static_assert(KeywordCount == 94);

// The keyword dispatch: for each hash value 0..206, the range of Keywords holding its group.
// Values without a group have an empty range and so answer "identifier".
struct TDispatch {
  std::array<uint8_t, MaxKeyHash + 2> First{};
};
constexpr TDispatch MakeDispatch() {
  TDispatch D;
  size_t K = 0;
  for (size_t H = 0; H <= MaxKeyHash + 1; ++H) {
    while (K < KeywordCount && Keywords[K].Hash < H) ++K;
    D.First[H] = static_cast<uint8_t>(K);
  }
  return D;
}
constexpr TDispatch KeyDispatch = MakeDispatch();

// What a character starts when the scanner meets it outside any open construct.
enum TCharClass : uint8_t {
  ccNul,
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
  ccSymbol,  // always one character
  ccUnknown,
};

constexpr std::array<TCharClass, 256> MakeCharClasses() {
  std::array<TCharClass, 256> T{};
  for (auto& C : T) C = ccUnknown;  // '@', '$', '\\', '`', 127, 128..255
  T[0] = ccNul;
  for (int C = 1; C <= 32; ++C) T[static_cast<size_t>(C)] = ccSpace;
  T['\n'] = ccLineBreak;
  T['\r'] = ccLineBreak;
  for (int C = 0; C < 256; ++C) {
    if (IsIdentChar(static_cast<unsigned char>(C))) T[static_cast<size_t>(C)] = ccIdent;
  }
  for (int C = '0'; C <= '9'; ++C) T[static_cast<size_t>(C)] = ccDigit;
  T['"'] = ccQuote;
  T['\''] = ccApostrophe;
  T['#'] = ccHash;
  T['/'] = ccSlash;
  T['&'] = ccAmpersand;
  T['|'] = ccBar;
  T['+'] = ccPlus;
  T['-'] = ccMinus;
  for (char C : std::string_view("*%^!=")) T[static_cast<unsigned char>(C)] = ccOpEquals;
  T['<'] = ccLess;
  T['>'] = ccGreater;
  T[':'] = ccColon;
  T['.'] = ccDot;
  for (char C : std::string_view("()[]{},;?~")) T[static_cast<unsigned char>(C)] = ccSymbol;
  return T;
}
constexpr std::array<TCharClass, 256> CharClass = MakeCharClasses();

constexpr std::array<bool, 256> MakeNumberChars() {
  std::array<bool, 256> T{};
  for (char C : std::string_view(".0123456789ABCDEFabcdefLlUuXx")) T[static_cast<unsigned char>(C)] = true;
  return T;
}
constexpr std::array<bool, 256> NumberChars = MakeNumberChars();

constexpr bool IsSpaceRunChar(unsigned char C) { return C >= 1 && C <= 32 && C != '\n' && C != '\r'; }

constexpr bool IsLineBreak(char C) { return C == '\n' || C == '\r'; }

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

TSrcCppHighlighter::TSrcCppHighlighter(TComponent* AOwner) : TSrcCustomHighlighter(AOwner) {
  auto Make = [this](const char* Name) {
    return RegisterAttribute(std::make_unique<TSrcHighlighterAttributes>(Name));
  };
  FAsmAttri = Make("Assembler");
  FCommentAttri = Make("Comment");
  FCommentAttri->SetStyle({fsItalic});
  FIdentifierAttri = Make("Identifier");
  FInvalidAttri = Make("Illegal char");
  FKeyAttri = Make("Reserved word");
  FKeyAttri->SetStyle({fsBold});
  FNumberAttri = Make("Number");
  FSpaceAttri = Make("Space");
  FSpaceAttri->SetForeground(clWindow);
  FStringAttri = Make("String");
  FSymbolAttri = Make("Symbol");
  FDirecAttri = Make("Preprocessor");
  WatchAttributes();
  FRange = crNormal;
  SetDefaultFilter("C++ Files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp");
}

// ---- language facts --------------------------------------------------------------------------------

TSrcHighlighterAttributes* TSrcCppHighlighter::DefaultAttribute(TSrcDefaultAttributeKind Index) const {
  switch (Index) {
    case daComment:
      return FCommentAttri;
    case daIdentifier:
      return FIdentifierAttri;
    case daKeyword:
      return FKeyAttri;
    case daString:
      return FStringAttri;
    case daWhitespace:
      return FSpaceAttri;
  }
  return nullptr;
}

TSrcIdentChars TSrcCppHighlighter::IdentifierChars() const {
  TSrcIdentChars Result;
  for (size_t C = 0; C < 256; ++C) Result[C] = Identifiers[C];
  return Result;
}

TSrcHighlighterCapabilities TSrcCppHighlighter::Capabilities() const {
  return {hcImportSettings, hcRegistryStorage};
}

std::string TSrcCppHighlighter::LanguageName() const { return "C++"; }

size_t TSrcCppHighlighter::KeywordHash(std::string_view Text, size_t& Length) {
  size_t Hash = 0;
  size_t I = 0;
  // One table look-up per character: IdentWeight is 0 where the identifier ends.
  for (; I < Text.size(); ++I) {
    const uint8_t W = IdentWeight[static_cast<unsigned char>(Text[I])];
    if (W == 0) break;
    Hash += W - 1u;
  }
  Length = I;
  return Hash;
}

TSrcHighlighterAttributes* TSrcCppHighlighter::TokenAttribute() const {
  switch (FTokenID) {
    case ctkAsm:
      return FAsmAttri;
    case ctkComment:
      return FCommentAttri;
    case ctkDirective:
      return FDirecAttri;
    case ctkIdentifier:
      return FIdentifierAttri;
    case ctkKey:
      return FKeyAttri;
    case ctkNumber:
      return FNumberAttri;
    case ctkSpace:
      return FSpaceAttri;
    case ctkString:
      return FStringAttri;
    case ctkSymbol:
      return FSymbolAttri;
    case ctkUnknown:
      return FInvalidAttri;
    case ctkNull:
      break;
  }
  return nullptr;
}

// ---- the walk --------------------------------------------------------------------------------------

void TSrcCppHighlighter::BeginLine(std::string_view LineText, int LineNumber) {
  FLine = LineText.data();
  FLineLen = LineText.size();
  if (FLine == nullptr) FLine = "";
  FRun = 0;
  FLineNumber = LineNumber;
  FDirectiveCommentOpens = false;
  NextToken();
}

void TSrcCppHighlighter::RestoreRange(TSrcEditRange Value) {
  FRange = static_cast<TCppRange>(static_cast<uint8_t>(Value));
  FDirectiveCommentOpens = false;
}

void TSrcCppHighlighter::ClearRange() {
  FRange = crNormal;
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

void TSrcCppHighlighter::SymbolOf(size_t Length) {
  FRun += Length;
  FTokenID = ctkSymbol;
}

void TSrcCppHighlighter::ScanNormal() {
  // The end of the line is its length, not a NUL: a NUL byte inside a line is an illegal
  // character like any other, so the tokens still cover the whole line.
  if (AtEnd()) return LineEnd();
  const char C = FLine[FRun];
  const char Next = At(FRun + 1);
  switch (CharClass[static_cast<unsigned char>(C)]) {
    case ccSpace:
      return SpaceProc();
    case ccLineBreak:
      FRun++;
      FTokenID = ctkSpace;
      return;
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
      return SymbolOf(Next == '&' || Next == '=' ? 2 : 1);
    case ccBar:
      return SymbolOf(Next == '|' || Next == '=' ? 2 : 1);
    case ccPlus:
      return SymbolOf(Next == '+' || Next == '=' ? 2 : 1);
    case ccMinus:
      return SymbolOf(Next == '-' || Next == '=' || Next == '>' ? 2 : 1);
    case ccOpEquals:
      return SymbolOf(Next == '=' ? 2 : 1);
    case ccLess:
    case ccGreater:
      if (Next == C) return SymbolOf(At(FRun + 2) == '=' ? 3 : 2);
      return SymbolOf(Next == '=' ? 2 : 1);
    case ccColon:
      return SymbolOf(Next == ':' ? 2 : 1);
    case ccDot:
      return SymbolOf(Next == '.' && At(FRun + 2) == '.' ? 3 : 1);
    case ccSymbol:
      return SymbolOf(1);
    case ccNul:
    case ccUnknown:
      break;
  }
  FRun++;
  FTokenID = ctkUnknown;
}

void TSrcCppHighlighter::SpaceProc() {
  FTokenID = ctkSpace;
  do {
    FRun++;
  } while (FRun < FLineLen && IsSpaceRunChar(static_cast<unsigned char>(FLine[FRun])));
}

void TSrcCppHighlighter::IdentProc() {
  // Hash and compare in place: no string is built for a lookup.
  size_t Length = 0;
  const size_t Hash = KeywordHash({FLine + FRun, FLineLen - FRun}, Length);
  FTokenID = ctkIdentifier;
  if (Hash <= MaxKeyHash) {
    for (size_t K = KeyDispatch.First[Hash]; K < KeyDispatch.First[Hash + 1]; ++K) {
      const std::string_view Word = Keywords[K].Word;
      if (Word.size() == Length && std::memcmp(Word.data(), FLine + FRun, Length) == 0) {
        FTokenID = ctkKey;
        break;
      }
    }
  }
  FRun += Length;
}

void TSrcCppHighlighter::NumberProc() {
  FTokenID = ctkNumber;
  FRun++;
  while (FRun < FLineLen && NumberChars[static_cast<unsigned char>(FLine[FRun])]) {
    // "1..2" is a number, a range symbol and another number.
    if (FLine[FRun] == '.' && At(FRun + 1) == '.') break;
    FRun++;
  }
}

void TSrcCppHighlighter::SlashProc() {
  switch (At(FRun + 1)) {
    case '*':
      FTokenID = ctkComment;
      FRange = crBlockComment;
      FRun += 2;
      while (FRun < FLineLen) {
        if (FLine[FRun] == '*' && At(FRun + 1) == '/') {
          FRun += 2;
          FRange = crNormal;
          return;
        }
        FRun++;
      }
      return;
    case '/':
      FTokenID = ctkComment;
      FRun = FLineLen;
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
  FTokenID = ctkString;
  QuotedBody('"', true);
}

void TSrcCppHighlighter::CharProc() {
  FTokenID = ctkString;
  QuotedBody('\'', false);
}

void TSrcCppHighlighter::StringContinuation() {
  // The string stays open across empty lines.
  if (AtEnd()) return LineEnd();
  FRange = crNormal;
  FTokenID = ctkString;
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
  if (AtEnd()) return LineEnd();
  FTokenID = ctkComment;
  if (FDirectiveCommentOpens) {
    // The preprocessor line stopped right before this comment's "/*".
    FDirectiveCommentOpens = false;
    FRun += 2;
  }
  while (FRun < FLineLen) {
    if (FLine[FRun] == '*' && At(FRun + 1) == '/') {
      FRun += 2;
      FRange = FRange == crDirectiveComment ? crDirectiveContinued : crNormal;
      return;
    }
    FRun++;
  }
}

void TSrcCppHighlighter::DirectiveProc() {
  if (AtEnd()) {
    // A continued directive ends at an empty line. At offset 0 there is no character before the
    // end to look at, so nothing before the line is ever read.
    if (FRun == 0 || FLine[FRun - 1] != '\\') FRange = crNormal;
    return LineEnd();
  }
  if (IsLineBreak(FLine[FRun])) {
    // A stray line break ends the directive and is a space of its own: ending the line here
    // would leave the rest of it without tokens.
    FRange = crNormal;
    return ScanNormal();
  }
  FTokenID = ctkDirective;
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
