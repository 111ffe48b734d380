#pragma once
// The scanning base of the language highlighters, and the compile-time tables they scan with.
//
// TSrcScanHighlighter holds the walk (a view of the caller's line, the scan position, the current
// token and the range) and answers every token question of TSrcCustomHighlighter from it; token
// kinds and default roles map to attributes through tables the language fills in its constructor.
// A language is then its attributes, its keyword table, its range states and its scanning
// functions: NextToken sets FTokenPos to FRun, continues an open construct or dispatches on the
// character at FRun, and leaves FRun past the token with FTokenKind set (and FRange, when the
// token opens or closes a construct that spans lines). At the end of the line it calls EndOfLine.
//
// The end of a line is its length, not a NUL: a NUL byte inside a line is a character like any
// other, so the tokens always cover the whole line. At() answers NUL past the end, so look-ahead
// never leaves the line.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "highlighters/SrcEditHighlighter.h"

// ---- compile-time character tables ----------------------------------------------------------------

// A value for each of the 256 character codes, built in constant expressions:
//   constexpr auto Classes =
//       TSrcCharTable<TCharClass>(ccSymbol).SetRange('0', '9', ccDigit).Set("\"'", ccQuote);
template <class T>
struct TSrcCharTable {
  std::array<T, 256> Of{};

  constexpr TSrcCharTable() = default;
  constexpr explicit TSrcCharTable(T Default) { Of.fill(Default); }

  constexpr TSrcCharTable& Set(std::string_view Chars, T Value) {
    for (char C : Chars) Of[static_cast<unsigned char>(C)] = Value;
    return *this;
  }
  constexpr TSrcCharTable& SetRange(unsigned char First, unsigned char Last, T Value) {
    for (unsigned C = First; C <= Last; ++C) Of[C] = Value;
    return *this;
  }
  // Value for every character of a set.
  constexpr TSrcCharTable& Set(const TSrcCharTable<bool>& Chars, T Value) {
    for (size_t C = 0; C < 256; ++C)
      if (Chars.Of[C]) Of[C] = Value;
    return *this;
  }
  constexpr T operator[](char C) const { return Of[static_cast<unsigned char>(C)]; }
};

// A set of characters.
using TSrcCharSet = TSrcCharTable<bool>;
// A byte for each character: hash weights, or the values under which characters compare equal.
using TSrcCharMap = TSrcCharTable<uint8_t>;

inline constexpr TSrcCharSet SrcDigits = TSrcCharSet().SetRange('0', '9', true);
// Digits, letters and '_': the identifier characters of most languages.
inline constexpr TSrcCharSet SrcWordChars =
    TSrcCharSet().SetRange('0', '9', true).SetRange('A', 'Z', true).SetRange('a', 'z', true).Set("_", true);

// Comparison maps: every character as itself, or the capitals as their small letters.
constexpr TSrcCharMap SrcCaseSensitiveMap() {
  TSrcCharMap M;
  for (size_t C = 0; C < 256; ++C) M.Of[C] = static_cast<uint8_t>(C);
  return M;
}
constexpr TSrcCharMap SrcIgnoreCaseMap() {
  TSrcCharMap M = SrcCaseSensitiveMap();
  for (unsigned C = 'A'; C <= 'Z'; ++C) M.Of[C] = static_cast<uint8_t>(C + 32);
  return M;
}
inline constexpr TSrcCharMap SrcCaseSensitive = SrcCaseSensitiveMap();
inline constexpr TSrcCharMap SrcIgnoreCase = SrcIgnoreCaseMap();

inline TSrcIdentChars ToIdentChars(const TSrcCharSet& Chars) {
  TSrcIdentChars Result;
  for (size_t C = 0; C < 256; ++C) Result[C] = Chars.Of[C];
  return Result;
}

// ---- compile-time keyword tables ------------------------------------------------------------------

struct TSrcKeyword {
  std::string_view Word;
  int Kind;
};

// Words that all give one kind, and lists of several kinds joined into one:
//   constexpr std::string_view Reserved[] = {"do", "if"}, Operators[] = {"and", "or"};
//   constexpr auto Words =
//       SrcJoinKeywords(SrcKeywordsOf(tkKey, Reserved), SrcKeywordsOf(tkOperator, Operators));
template <size_t N>
constexpr std::array<TSrcKeyword, N> SrcKeywordsOf(int Kind, const std::string_view (&Words)[N]) {
  std::array<TSrcKeyword, N> Result{};
  for (size_t I = 0; I < N; ++I) Result[I] = {Words[I], Kind};
  return Result;
}
template <size_t... Ns>
constexpr std::array<TSrcKeyword, (Ns + ...)> SrcJoinKeywords(const std::array<TSrcKeyword, Ns>&... Lists) {
  std::array<TSrcKeyword, (Ns + ...)> Result{};
  size_t K = 0;
  ((std::copy(Lists.begin(), Lists.end(), Result.begin() + static_cast<std::ptrdiff_t>(K)), K += Ns), ...);
  return Result;
}

// A language's fixed vocabulary, grouped by hash at compile time so that a lookup compares a word
// with only the few keywords of its group, in place, without building a string:
//   constexpr TSrcKeyword Words[] = {{"if", tkKey}, {"and", tkOperator}};
//   constexpr TSrcKeywordTable Keywords(Words, Weights, SrcIgnoreCase);
// A word's hash is the sum of the Weights of its characters, so a language that hashes while it
// scans an identifier can pass that sum and spare a second pass. Characters compare equal when
// Compare maps them to the same byte (SrcCaseSensitive, SrcIgnoreCase, or a language's own, for
// example one where every digit matches every other). The Weights must give characters that
// compare equal the same weight, or a word would be looked for in the wrong group. Where several
// keywords match one word, the first in the list wins.
template <size_t N, size_t Buckets = 256>
class TSrcKeywordTable {
  static_assert(N < 65536 && Buckets > 0);

 public:
  constexpr TSrcKeywordTable(const TSrcKeyword (&Words)[N], const TSrcCharMap& Weights,
                             const TSrcCharMap& Compare)
      : TSrcKeywordTable(std::to_array(Words), Weights, Compare) {}
  constexpr TSrcKeywordTable(const std::array<TSrcKeyword, N>& Words, const TSrcCharMap& Weights,
                             const TSrcCharMap& Compare)
      : FWeights(Weights), FCompare(Compare) {
    // Characters that compare equal must weigh the same, or a word would be looked for in the
    // wrong group; a table that breaks this does not compile.
    std::array<int, 256> ClassWeight{};
    ClassWeight.fill(-1);
    for (size_t C = 0; C < 256; ++C) {
      int& W = ClassWeight[Compare.Of[C]];
      if (W == -1) W = Weights.Of[C];
      if (W != Weights.Of[C]) throw "characters that compare equal weigh differently";
      FExact = FExact && Compare.Of[C] == C;
    }
    // Grouped by bucket, keeping the list's order within a group (a counting sort).
    std::array<size_t, N> BucketOf{};
    for (size_t K = 0; K < N; ++K) {
      BucketOf[K] = HashOf(Words[K].Word) % Buckets;
      ++FFirst[BucketOf[K] + 1];
    }
    for (size_t B = 0; B < Buckets; ++B) FFirst[B + 1] = static_cast<uint16_t>(FFirst[B + 1] + FFirst[B]);
    std::array<uint16_t, Buckets> Next{};
    for (size_t B = 0; B < Buckets; ++B) Next[B] = FFirst[B];
    for (size_t K = 0; K < N; ++K) FWords[Next[BucketOf[K]]++] = Words[K];
  }

  constexpr size_t HashOf(std::string_view Word) const {
    size_t H = 0;
    for (char C : Word) H += FWeights[C];
    return H;
  }

  // The kind of the keyword Word is, or Otherwise. Hash must be HashOf(Word).
  constexpr int KindOf(std::string_view Word, size_t Hash, int Otherwise) const {
    const size_t B = Hash % Buckets;
    for (size_t K = FFirst[B]; K < FFirst[B + 1]; ++K) {
      if (FWords[K].Word.size() == Word.size() && Equal(FWords[K].Word, Word)) return FWords[K].Kind;
    }
    return Otherwise;
  }
  constexpr int KindOf(std::string_view Word, int Otherwise) const {
    return KindOf(Word, HashOf(Word), Otherwise);
  }

  static constexpr size_t Count() { return N; }

 private:
  constexpr bool Equal(std::string_view Key, std::string_view Word) const {
    if (FExact && !std::is_constant_evaluated())
      return std::memcmp(Key.data(), Word.data(), Word.size()) == 0;
    for (size_t I = 0; I < Word.size(); ++I)
      if (FCompare[Key[I]] != FCompare[Word[I]]) return false;
    return true;
  }

  std::array<TSrcKeyword, N> FWords{};
  std::array<uint16_t, Buckets + 1> FFirst{};
  TSrcCharMap FWeights;
  TSrcCharMap FCompare;
  bool FExact = true;
};

// ---- the scanning base ----------------------------------------------------------------------------

// The built-in look of an attribute: AddAttribute("Comment", {tkComment}, {.Style = {fsItalic}}).
struct TSrcAttributeDefaults {
  TFontStyles Style;
  TColor Foreground = clNone;
  TColor Background = clNone;
};

class TSrcScanHighlighter : public TSrcCustomHighlighter {
 public:
  // Token kinds are 0..MaxTokenKinds-1.
  static constexpr int MaxTokenKinds = 64;

  const char* ClassName() const override { return "TSrcScanHighlighter"; }

  // From the table SetDefaultAttributes filled.
  TSrcHighlighterAttributes* DefaultAttribute(TSrcDefaultAttributeKind Index) const override;
  // Digits, letters and '_' unless the language says otherwise.
  TSrcIdentChars IdentifierChars() const override;

  bool AtLineEnd() const final { return FTokenKind == FEndKind; }
  TSrcEditRange CurrentRange() const override { return FRange; }
  std::string_view TokenText() const final { return {FLine + FTokenPos, FRun - FTokenPos}; }
  TSrcHighlighterAttributes* TokenAttribute() const final {
    return static_cast<unsigned>(FTokenKind) < MaxTokenKinds
               ? FKindAttributes[static_cast<size_t>(FTokenKind)]
               : nullptr;
  }
  int TokenKind() const final { return FTokenKind; }
  int TokenStart() const final { return static_cast<int>(FTokenPos); }
  // Stores the view of the line, starts at offset 0 and scans the first token. A language with
  // state that lives only within a line resets it here before calling this.
  void BeginLine(std::string_view LineText, int LineNumber) override;
  // Takes the value as it is; a language that knows only some values overrides this.
  void RestoreRange(TSrcEditRange Value) override { FRange = Value; }
  void ClearRange() override { FRange = FInitialRange; }

 protected:
  // EndKind is the kind of the end-of-line token, InitialRange the range ClearRange sets (and
  // the range of a new highlighter).
  TSrcScanHighlighter(TComponent* AOwner, int EndKind, TSrcEditRange InitialRange);

  // Creates and registers an attribute with its built-in look, and gives it to the token kinds
  // listed (several kinds may share an attribute; a kind without one is drawn plainly).
  TSrcHighlighterAttributes* AddAttribute(std::string Name, std::initializer_list<int> Kinds,
                                          const TSrcAttributeDefaults& Defaults = {});
  // The attributes that play the default roles; none where the language has no such attribute.
  void SetDefaultAttributes(TSrcHighlighterAttributes* Comment, TSrcHighlighterAttributes* Identifier,
                            TSrcHighlighterAttributes* Keyword, TSrcHighlighterAttributes* String,
                            TSrcHighlighterAttributes* Whitespace);

  // ---- scanning helpers ----
  char At(size_t Pos) const { return Pos < FLineLen ? FLine[Pos] : '\0'; }
  bool AtEnd() const { return FRun >= FLineLen; }
  // Whether the character after the one at FRun is one of Chars: "symbol of 2 when followed by
  // '&' or '=', else 1" is SymbolOf(NextIs("&=") ? 2 : 1).
  bool NextIs(std::string_view Chars) const {
    if (FRun + 1 >= FLineLen) return false;
    for (char C : Chars)
      if (FLine[FRun + 1] == C) return true;
    return false;
  }
  void EndOfLine() { FTokenKind = FEndKind; }
  // A token of Length characters from FRun.
  void Take(int Kind, size_t Length) {
    FRun += Length;
    FTokenKind = Kind;
  }
  void SkipWhile(const TSrcCharSet& Chars) {
    size_t Run = FRun;
    while (Run < FLineLen && Chars[FLine[Run]]) ++Run;
    FRun = Run;
  }
  void SkipToEnd() { FRun = FLineLen; }
  // Past the next Closer at or after FRun (true), or to the end of the line when there is none.
  bool SkipPast(std::string_view Closer) {
    const size_t Found = std::string_view(FLine, FLineLen).find(Closer, FRun);
    FRun = Found == std::string_view::npos ? FLineLen : Found + Closer.size();
    return Found != std::string_view::npos;
  }
  // The characters from Start to FRun.
  std::string_view TextFrom(size_t Start) const { return {FLine + Start, FRun - Start}; }
  static constexpr bool IsLineBreak(char C) { return C == '\n' || C == '\r'; }

  // ---- the walk ----
  const char* FLine = "";
  size_t FLineLen = 0;
  size_t FRun = 0;
  size_t FTokenPos = 0;
  int FTokenKind;
  TSrcEditRange FRange;
  // Informational: no result depends on it.
  int FLineNumber = 0;

 private:
  const int FEndKind;
  const TSrcEditRange FInitialRange;
  std::array<TSrcHighlighterAttributes*, MaxTokenKinds> FKindAttributes{};
  std::array<TSrcHighlighterAttributes*, daWhitespace + 1> FDefaultAttributes{};
};
