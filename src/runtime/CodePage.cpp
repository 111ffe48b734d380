#include "runtime/CodePage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// ---- Unicode facts for the characters our pages hold ---------------------------------------------
// We only table two small pages, so rather than carry a Unicode database we know the handful of
// characters they contain. Every per-page table below is derived from these facts, which keeps
// the two pages consistent with each other and with Unicode.

constexpr char32_t kReplacement = 0xFFFD;

char32_t SimpleLower(char32_t U) {
  if ((U >= 'A' && U <= 'Z') || (U >= 0xC0 && U <= 0xDE && U != 0xD7)) return U + 0x20;
  if (U >= 0x391 && U <= 0x3A9 && U != 0x3A2) return U + 0x20;  // Greek capitals
  switch (U) {
    case 0x152:
      return 0x153;  // OE ligature
    case 0x160:
      return 0x161;  // S caron
    case 0x178:
      return 0xFF;  // Y diaeresis
    case 0x17D:
      return 0x17E;  // Z caron
    case 0x191:
      return 0x192;  // F hook
    default:
      return U;
  }
}

char32_t SimpleUpper(char32_t U) {
  if ((U >= 'a' && U <= 'z') || (U >= 0xE0 && U <= 0xFE && U != 0xF7)) return U - 0x20;
  if (U >= 0x3B1 && U <= 0x3C9 && U != 0x3C2) return U - 0x20;
  switch (U) {
    case 0xB5:
      return 0x39C;  // micro sign: its capital is Greek, which neither page has
    case 0xFF:
      return 0x178;
    case 0x153:
      return 0x152;
    case 0x161:
      return 0x160;
    case 0x17E:
      return 0x17D;
    case 0x192:
      return 0x191;
    default:
      return U;
  }
}

bool IsBlank(char32_t U) { return (U >= 0x09 && U <= 0x0D) || U == 0x20 || U == 0xA0; }
bool IsControl(char32_t U) { return (U < 0x20 || (U >= 0x7F && U <= 0x9F)) && !IsBlank(U); }

// Secondary weights: how a letter differs from its base letter. A plain letter has none, so it
// sorts before all its variants ("e" < "é" < "è" < "ê" < "ë").
enum TAccent : uint8_t {
  acNone,
  acAcute,
  acGrave,
  acCircumflex,
  acDiaeresis,
  acTilde,
  acRing,
  acCedilla,
  acCaron,
  acStroke,
  acHook,
  acOrdinal,
  acSuperscript,
  acLigature,
  acCompat
};

struct TDecomposition {
  char32_t Ch;
  char Base[3];
  TAccent Accent;
};

// Lower-case letters that sort with a Latin base letter (or two, for the ligatures).
constexpr TDecomposition kDecompositions[] = {
    {0xAA, "a", acOrdinal},    {0xBA, "o", acOrdinal},       {0xDF, "ss", acLigature},
    {0xE0, "a", acGrave},      {0xE1, "a", acAcute},         {0xE2, "a", acCircumflex},
    {0xE3, "a", acTilde},      {0xE4, "a", acDiaeresis},     {0xE5, "a", acRing},
    {0xE6, "ae", acLigature},  {0xE7, "c", acCedilla},       {0xE8, "e", acGrave},
    {0xE9, "e", acAcute},      {0xEA, "e", acCircumflex},    {0xEB, "e", acDiaeresis},
    {0xEC, "i", acGrave},      {0xED, "i", acAcute},         {0xEE, "i", acCircumflex},
    {0xEF, "i", acDiaeresis},  {0xF0, "d", acStroke},        {0xF1, "n", acTilde},
    {0xF2, "o", acGrave},      {0xF3, "o", acAcute},         {0xF4, "o", acCircumflex},
    {0xF5, "o", acTilde},      {0xF6, "o", acDiaeresis},     {0xF8, "o", acStroke},
    {0xF9, "u", acGrave},      {0xFA, "u", acAcute},         {0xFB, "u", acCircumflex},
    {0xFC, "u", acDiaeresis},  {0xFD, "y", acAcute},         {0xFF, "y", acDiaeresis},
    {0x153, "oe", acLigature}, {0x161, "s", acCaron},        {0x17E, "z", acCaron},
    {0x192, "f", acHook},      {0x207F, "n", acSuperscript},
};

const TDecomposition* FindDecomposition(char32_t Lower) {
  for (const auto& D : kDecompositions)
    if (D.Ch == Lower) return &D;
  return nullptr;
}

constexpr char32_t kThorn = 0xFE, kMicro = 0xB5;
bool IsGreekLower(char32_t U) { return U >= 0x3B1 && U <= 0x3C9; }

bool IsLetter(char32_t U) {
  char32_t L = SimpleLower(U);
  return (L >= 'a' && L <= 'z') || L == kThorn || L == kMicro || IsGreekLower(L) ||
         FindDecomposition(L) != nullptr;
}

// Punctuation and symbols in collation order: blanks first, then the ASCII marks, the typographic
// marks, currency, the mathematical signs, the remaining signs and the vulgar fractions. Symbols not
// listed here (box drawing, the rest of the mathematical signs) follow in code-point order.
constexpr char32_t kSymbolOrder[] = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,                        // blanks
    '!',    '"',    '#',    '$',    '%',    '&',    '(',    ')',    '*',   ',',  // ASCII marks
    '.',    '/',    ':',    ';',    '?',    '@',    '[',    '\\',   ']',   '^',  //
    '_',    '`',    '{',    '|',    '}',    '~',                                 //
    0xA1,   0xA6,   0xA8,   0xAF,   0xB4,   0xB8,   0xBF,   0x2C6,  0x2DC,       // Latin-1 marks
    0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2039, 0x203A,              // quotes
    0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2013, 0x2014,                      // typography
    0xA2,   0xA3,   0xA4,   0xA5,   0x20A7, 0x20AC,                              // currency
    '+',    0xB1,   0xAB,   0xBB,   '<',    '=',    '>',    0xD7,   0xF7,        // mathematics
    0xA7,   0xA9,   0xAC,   0xAE,   0xB0,   0xB6,   0xB7,   0x2122,              // signs
    0xBC,   0xBD,   0xBE,                                                        // fractions
};

// Primary weights: listed symbols, other symbols by code point, digits, then letters.
constexpr uint32_t kOtherSymbolBase = 0x100;
constexpr uint32_t kDigitBase = 0x200000;
constexpr uint32_t kLetterBase = 0x300000;
constexpr uint32_t kThornWeight = kLetterBase + 26;  // after z, as in the Nordic alphabets
constexpr uint32_t kGreekBase = kLetterBase + 100;

// What one byte contributes to the comparison: nothing (an ignored character), or one or two
// collation elements (two for the ligatures ß, æ, œ).
struct TCollationElement {
  uint32_t Primary[2] = {0, 0};
  uint8_t Secondary[2] = {0, 0};
  uint8_t Count = 0;
};

TCollationElement CollationOf(char32_t U) {
  TCollationElement E;
  U = SimpleLower(U);
  // Word-sort rule: the apostrophe and the hyphens do not separate words, so "don't" files with
  // "dont" and "co-op" with "coop"; control characters have no weight at all.
  if (U == '\'' || U == '-' || U == 0xAD || IsControl(U)) return E;
  E.Count = 1;
  if (U >= '0' && U <= '9') {
    E.Primary[0] = kDigitBase + (U - '0');
  } else if (U == 0xB9 || U == 0xB2 || U == 0xB3) {
    E.Primary[0] = kDigitBase + (U == 0xB9 ? 1 : U == 0xB2 ? 2 : 3);
    E.Secondary[0] = acSuperscript;
  } else if (U >= 'a' && U <= 'z') {
    E.Primary[0] = kLetterBase + (U - 'a');
  } else if (U == kThorn) {
    E.Primary[0] = kThornWeight;
  } else if (IsGreekLower(U)) {
    E.Primary[0] = kGreekBase + (U - 0x3B1);
  } else if (U == kMicro) {
    E.Primary[0] = kGreekBase + (0x3BC - 0x3B1);  // sorts as the Greek mu it stands for
    E.Secondary[0] = acCompat;
  } else if (const TDecomposition* D = FindDecomposition(U)) {
    E.Count = D->Base[1] != 0 ? 2 : 1;
    for (int I = 0; I < E.Count; ++I) E.Primary[I] = kLetterBase + static_cast<uint32_t>(D->Base[I] - 'a');
    E.Secondary[0] = D->Accent;
  } else {
    const auto* Begin = std::begin(kSymbolOrder);
    const auto* It = std::find(Begin, std::end(kSymbolOrder), U);
    E.Primary[0] =
        It != std::end(kSymbolOrder) ? static_cast<uint32_t>(1 + (It - Begin)) : kOtherSymbolBase + U;
  }
  return E;
}

// ---- single-byte pages ---------------------------------------------------------------------------

class TSingleByteCodePage final : public TCodePage {
 public:
  explicit TSingleByteCodePage(const std::array<char32_t, 256>& Table) : FToUnicode(Table) {
    FLatin.fill(-1);
    for (int B = 0; B < 256; ++B) {
      char32_t U = FToUnicode[B];
      if (U < 0x100)
        FLatin[U] = static_cast<int16_t>(B);
      else
        FOthers.emplace_back(U, static_cast<uint8_t>(B));
    }
    std::sort(FOthers.begin(), FOthers.end());
    // Case pairs exist only where both partners are in the page; everything else is classified
    // through the character's Unicode identity.
    for (int B = 0; B < 256; ++B) {
      char32_t U = FToUnicode[B];
      int Lower = FromUnicode(SimpleLower(U)), Upper = FromUnicode(SimpleUpper(U));
      FLower[B] = static_cast<uint8_t>(Lower >= 0 ? Lower : B);
      FUpper[B] = static_cast<uint8_t>(Upper >= 0 ? Upper : B);
      bool Digit = U >= '0' && U <= '9';
      bool Letter = IsLetter(U);
      FAlphaNumeric[B] = Digit || Letter;
      if (IsBlank(U) || IsControl(U))
        FType[B] = 0;
      else if (Letter)
        FType[B] = C3_ALPHA | C3_HALFWIDTH;
      else if (Digit)
        FType[B] = C3_HALFWIDTH;
      else
        FType[B] = C3_SYMBOL | C3_HALFWIDTH;
      FCollation[B] = CollationOf(U);
    }
  }

  char32_t ToUnicode(uint8_t Byte) const override { return FToUnicode[Byte]; }
  int FromUnicode(char32_t Ch) const override {
    if (Ch < 0x100) return FLatin[Ch];
    auto It = std::lower_bound(FOthers.begin(), FOthers.end(), std::pair<char32_t, uint8_t>(Ch, 0));
    return It != FOthers.end() && It->first == Ch ? It->second : -1;
  }
  bool IsLeadByte(uint8_t) const override { return false; }
  uint8_t ToLower(uint8_t Byte) const override { return FLower[Byte]; }
  uint8_t ToUpper(uint8_t Byte) const override { return FUpper[Byte]; }
  bool IsAlphaNumeric(uint8_t Byte) const override { return FAlphaNumeric[Byte]; }
  uint16_t CharType3(uint8_t Byte) const override { return FType[Byte]; }

  // The order, level by level, the first difference deciding:
  //  1. Primary: the texts as sequences of base characters, case and accents ignored; ß, æ and œ
  //     count as "ss", "ae" and "oe"; the apostrophe, the hyphen, the soft hyphen and control
  //     characters are skipped. Blanks and punctuation come first, then the other symbols, then the
  //     digits (superscripts with their digit), then the letters a..z, þ, and the Greek letters
  //     (µ with mu). So "_" sorts before every letter and "TK_BISQUE" before "TKERROR". A text that
  //     is a prefix of the other comes first.
  //  2. Secondary: the first accent that differs, a plain letter before its accented forms.
  //  3. The lower-cased bytes in byte order, which orders texts that differ only in skipped
  //     characters. Letter case never decides: two texts compare equal exactly when they are equal
  //     once lower-cased, which is what sorted lists with duplicates refused and look-ups that
  //     ignore case need.
  int CompareText(std::string_view A, std::string_view B) const override {
    TCursor CA{A}, CB{B};
    int SecondaryOrder = 0;
    for (;;) {
      uint32_t PA, PB;
      uint8_t SA, SB;
      bool HasA = Next(CA, PA, SA), HasB = Next(CB, PB, SB);
      if (!HasA || !HasB) {
        if (HasA != HasB) return HasA ? 1 : -1;
        break;
      }
      if (PA != PB) return PA < PB ? -1 : 1;
      if (SecondaryOrder == 0 && SA != SB) SecondaryOrder = SA < SB ? -1 : 1;
    }
    if (SecondaryOrder != 0) return SecondaryOrder;
    size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
      uint8_t LA = FLower[static_cast<uint8_t>(A[I])], LB = FLower[static_cast<uint8_t>(B[I])];
      if (LA != LB) return LA < LB ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
  }

 private:
  struct TCursor {
    std::string_view S;
    size_t Pos = 0;
    int Sub = 0;  // element within the current byte's expansion
  };

  bool Next(TCursor& C, uint32_t& Primary, uint8_t& Secondary) const {
    while (C.Pos < C.S.size()) {
      const TCollationElement& E = FCollation[static_cast<uint8_t>(C.S[C.Pos])];
      if (C.Sub < E.Count) {
        Primary = E.Primary[C.Sub];
        Secondary = E.Secondary[C.Sub];
        if (++C.Sub == E.Count) {
          C.Sub = 0;
          ++C.Pos;
        }
        return true;
      }
      ++C.Pos;  // an ignored character
      C.Sub = 0;
    }
    return false;
  }

  std::array<char32_t, 256> FToUnicode;
  std::array<int16_t, 256> FLatin;
  std::vector<std::pair<char32_t, uint8_t>> FOthers;
  std::array<uint8_t, 256> FLower{}, FUpper{};
  std::array<bool, 256> FAlphaNumeric{};
  std::array<uint16_t, 256> FType{};
  std::array<TCollationElement, 256> FCollation{};
};

constexpr std::array<char32_t, 256> IdentityLowHalf() {
  std::array<char32_t, 256> T{};
  for (char32_t I = 0; I < 0x80; ++I) T[I] = I;
  return T;
}

std::array<char32_t, 256> Table1252() {
  std::array<char32_t, 256> T = IdentityLowHalf();
  // The five bytes the page leaves undefined pass through as the C1 controls of the same value.
  constexpr char32_t High[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
  };
  for (int I = 0; I < 32; ++I) T[0x80 + I] = High[I];
  for (char32_t I = 0xA0; I < 0x100; ++I) T[I] = I;  // the rest is Latin-1
  return T;
}

std::array<char32_t, 256> Table437() {
  std::array<char32_t, 256> T = IdentityLowHalf();
  constexpr char32_t High[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
  };
  for (int I = 0; I < 128; ++I) T[0x80 + I] = High[I];
  return T;
}

// ---- UTF-8 ---------------------------------------------------------------------------------------

void AppendUtf8(std::string& Out, char32_t U) {
  if ((U >= 0xD800 && U <= 0xDFFF) || U > 0x10FFFF) U = kReplacement;
  if (U < 0x80) {
    Out += static_cast<char>(U);
  } else if (U < 0x800) {
    Out += static_cast<char>(0xC0 | (U >> 6));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  } else if (U < 0x10000) {
    Out += static_cast<char>(0xE0 | (U >> 12));
    Out += static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (U >> 18));
    Out += static_cast<char>(0x80 | ((U >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  }
}

// Decodes the character at Pos and moves past it. A malformed sequence gives one U+FFFD and is
// skipped up to the first byte that cannot continue it, so one bad byte costs one character.
char32_t DecodeUtf8(std::string_view S, size_t& Pos) {
  uint8_t B0 = static_cast<uint8_t>(S[Pos++]);
  if (B0 < 0x80) return B0;
  int Count;
  char32_t U;
  uint8_t Low = 0x80, High = 0xBF;  // allowed range of the first continuation byte
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Count = 1;
    U = B0 & 0x1F;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Count = 2;
    U = B0 & 0x0F;
    if (B0 == 0xE0) Low = 0xA0;   // overlong
    if (B0 == 0xED) High = 0x9F;  // surrogates
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Count = 3;
    U = B0 & 0x07;
    if (B0 == 0xF0) Low = 0x90;   // overlong
    if (B0 == 0xF4) High = 0x8F;  // beyond U+10FFFF
  } else {
    return kReplacement;
  }
  for (int I = 0; I < Count; ++I) {
    if (Pos >= S.size()) return kReplacement;
    uint8_t B = static_cast<uint8_t>(S[Pos]);
    if (B < Low || B > High) return kReplacement;
    Low = 0x80;
    High = 0xBF;
    U = (U << 6) | (B & 0x3F);
    ++Pos;
  }
  return U;
}

}  // namespace

char32_t TCodePage::PairToUnicode(uint8_t, uint8_t) const { return kReplacement; }

uint16_t TCodePage::PairCharType3(uint8_t, uint8_t) const { return 0; }

const TCodePage& CodePage1252() {
  static const TSingleByteCodePage CP(Table1252());
  return CP;
}

const TCodePage& CodePage437() {
  static const TSingleByteCodePage CP(Table437());
  return CP;
}

std::u32string ToUnicode(const TCodePage& CP, std::string_view Bytes) {
  std::u32string Result;
  Result.reserve(Bytes.size());
  for (size_t I = 0; I < Bytes.size(); ++I) {
    auto B = static_cast<uint8_t>(Bytes[I]);
    if (CP.IsLeadByte(B) && I + 1 < Bytes.size())
      Result += CP.PairToUnicode(B, static_cast<uint8_t>(Bytes[++I]));
    else
      Result += CP.ToUnicode(B);
  }
  return Result;
}

std::string FromUnicode(const TCodePage& CP, std::u32string_view Text, char Substitute) {
  std::string Result;
  Result.reserve(Text.size());
  for (char32_t U : Text) {
    int Code = CP.FromUnicode(U);
    if (Code < 0) {
      Result += Substitute;
    } else {
      if (Code > 0xFF) Result += static_cast<char>(Code >> 8);
      Result += static_cast<char>(Code & 0xFF);
    }
  }
  return Result;
}

std::vector<uint16_t> CharTypes3(const TCodePage& CP, std::string_view Bytes) {
  std::vector<uint16_t> Result(Bytes.size());
  for (size_t I = 0; I < Bytes.size(); ++I) {
    auto B = static_cast<uint8_t>(Bytes[I]);
    if (CP.IsLeadByte(B) && I + 1 < Bytes.size()) {
      Result[I] = Result[I + 1] = CP.PairCharType3(B, static_cast<uint8_t>(Bytes[I + 1]));
      ++I;
    } else {
      Result[I] = CP.CharType3(B);
    }
  }
  return Result;
}

std::string UnicodeToUtf8(std::u32string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (char32_t U : Text) AppendUtf8(Result, U);
  return Result;
}

std::u32string Utf8ToUnicode(std::string_view Utf8) {
  std::u32string Result;
  Result.reserve(Utf8.size());
  for (size_t Pos = 0; Pos < Utf8.size();) Result += DecodeUtf8(Utf8, Pos);
  return Result;
}

std::string AnsiToUtf8(std::string_view Ansi) {
  const TCodePage& CP = CodePage1252();
  std::string Result;
  Result.reserve(Ansi.size());
  for (char C : Ansi) AppendUtf8(Result, CP.ToUnicode(static_cast<uint8_t>(C)));
  return Result;
}

std::string Utf8ToAnsi(std::string_view Utf8, char Substitute) {
  const TCodePage& CP = CodePage1252();
  std::string Result;
  Result.reserve(Utf8.size());
  for (size_t Pos = 0; Pos < Utf8.size();) {
    int Code = CP.FromUnicode(DecodeUtf8(Utf8, Pos));
    Result += Code >= 0 ? static_cast<char>(Code) : Substitute;
  }
  return Result;
}

std::string AnsiUpperCase(std::string_view S) {
  const TCodePage& CP = CodePage1252();
  std::string Result(S);
  for (char& C : Result) C = static_cast<char>(CP.ToUpper(static_cast<uint8_t>(C)));
  return Result;
}

std::string AnsiLowerCase(std::string_view S) {
  const TCodePage& CP = CodePage1252();
  std::string Result(S);
  for (char& C : Result) C = static_cast<char>(CP.ToLower(static_cast<uint8_t>(C)));
  return Result;
}

int AnsiCompareText(std::string_view A, std::string_view B) { return CodePage1252().CompareText(A, B); }

bool AnsiSameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  const TCodePage& CP = CodePage1252();
  for (size_t I = 0; I < A.size(); ++I)
    if (CP.ToLower(static_cast<uint8_t>(A[I])) != CP.ToLower(static_cast<uint8_t>(B[I]))) return false;
  return true;
}
