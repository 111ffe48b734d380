/*
 * Implements the fake double-byte page from byte ranges alone: ASCII passes through, single
 * undefined bytes and lead–trail pairs map to private-use points at kPairBase plus the byte or the
 * pair, and half-width katakana start at U+FF61. FromUnicode reverses each mapping and gives -1
 * for anything else. CharType3 and CompareText consult IsLeadByte, so a lead byte is not classed
 * on its own, and CompareText never case-folds a trail byte.
 */
#include "FakeDbcsCodePage.h"

namespace {
bool IsAsciiUpper(uint8_t B) { return B >= 'A' && B <= 'Z'; }
bool IsAsciiLower(uint8_t B) { return B >= 'a' && B <= 'z'; }
bool IsAsciiDigit(uint8_t B) { return B >= '0' && B <= '9'; }
bool IsKatakana(uint8_t B) { return B >= 0xA6 && B <= 0xDD; }
bool IsUndefined(uint8_t B) { return B == 0x80 || B == 0xA0 || B >= 0xFD; }
}  // namespace

char32_t TFakeDbcsCodePage::ToUnicode(uint8_t Byte) const {
  if (Byte < 0x80) return Byte;
  // A lone lead byte has no character; pairs go through PairToUnicode.
  if (IsLeadByte(Byte)) return 0xFFFD;
  // 0x80 gives U+F0080. Pairs start at U+F8100, so the two never collide.
  if (IsUndefined(Byte)) return kPairBase + Byte;
  // 0xA1 gives U+FF61 and 0xDF gives U+FF9F; the bytes above 0xDF are lead or undefined bytes.
  return 0xFF61 + (Byte - 0xA1);  // half-width katakana block
}

char32_t TFakeDbcsCodePage::PairToUnicode(uint8_t Lead, uint8_t Trail) const {
  // Lead 0x82 with trail 0xA0 gives U+F82A0.
  return IsLeadByte(Lead) ? kPairBase + (char32_t{Lead} << 8) + Trail : 0xFFFD;
}

int TFakeDbcsCodePage::FromUnicode(char32_t Ch) const {
  if (Ch < 0x80) return static_cast<int>(Ch);
  if (Ch >= 0xFF61 && Ch <= 0xFF9F) return static_cast<int>(Ch - 0xFF61 + 0xA1);
  // The low 16 bits give back the byte or the pair: U+F0080 yields 0x80 and U+F82A0 yields 0x82A0.
  // A one-byte code must be an undefined byte and a two-byte code must start with a lead byte, so
  // U+F0041 or U+F4142 gives -1.
  if (Ch >= kPairBase && Ch <= kPairBase + 0xFFFF) {
    int Code = static_cast<int>(Ch - kPairBase);
    if (Code <= 0xFF) return IsUndefined(static_cast<uint8_t>(Code)) ? Code : -1;
    return IsLeadByte(static_cast<uint8_t>(Code >> 8)) ? Code : -1;
  }
  return -1;
}

bool TFakeDbcsCodePage::IsLeadByte(uint8_t Byte) const {
  return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}

uint8_t TFakeDbcsCodePage::ToLower(uint8_t Byte) const {
  return IsAsciiUpper(Byte) ? static_cast<uint8_t>(Byte + 0x20) : Byte;
}

uint8_t TFakeDbcsCodePage::ToUpper(uint8_t Byte) const {
  return IsAsciiLower(Byte) ? static_cast<uint8_t>(Byte - 0x20) : Byte;
}

bool TFakeDbcsCodePage::IsAlphaNumeric(uint8_t Byte) const {
  return IsAsciiUpper(Byte) || IsAsciiLower(Byte) || IsAsciiDigit(Byte) || IsKatakana(Byte);
}

uint16_t TFakeDbcsCodePage::CharType3(uint8_t Byte) const {
  if (IsAsciiUpper(Byte) || IsAsciiLower(Byte)) return C3_ALPHA | C3_HALFWIDTH;
  if (IsAsciiDigit(Byte)) return C3_HALFWIDTH;
  // Controls, blank, delete, lead and undefined bytes get no class.
  if (Byte <= 0x20 || Byte == 0x7F || IsLeadByte(Byte) || IsUndefined(Byte)) return 0;
  if (IsKatakana(Byte)) return C3_KATAKANA | C3_HALFWIDTH | C3_ALPHA;
  // 0xDE and 0xDF lie past the katakana range checked above; 0xA1..0xA5 fall through to symbols.
  if (Byte == 0xDE || Byte == 0xDF) return C3_KATAKANA | C3_HALFWIDTH | C3_DIACRITIC;  // sound marks
  return C3_SYMBOL | C3_HALFWIDTH;
}

uint16_t TFakeDbcsCodePage::PairCharType3(uint8_t Lead, uint8_t Trail) const {
  if (!IsLeadByte(Lead)) return 0;
  switch (Lead) {
    case 0x81:
      return Trail == 0x40 ? 0 : C3_SYMBOL | C3_FULLWIDTH;  // 0x8140 is the ideographic space
    case 0x82:
      if (Trail >= 0x4F && Trail <= 0x58) return C3_FULLWIDTH;
      if (Trail >= 0x60 && Trail <= 0x9A) return C3_ALPHA | C3_FULLWIDTH;
      if (Trail >= 0x9F && Trail <= 0xF1) return C3_HIRAGANA | C3_ALPHA | C3_FULLWIDTH;
      return C3_SYMBOL | C3_FULLWIDTH;
    case 0x83:
      // From trail 0x97 on, row 0x83 is classed as letters without katakana.
      return Trail < 0x97 ? C3_KATAKANA | C3_ALPHA | C3_FULLWIDTH : C3_ALPHA | C3_FULLWIDTH;
    case 0x84:
    case 0x85:
    case 0x86:
    case 0x87:
      return C3_SYMBOL | C3_FULLWIDTH;
    default:
      // The remaining lead bytes, 0x88..0x9F and 0xE0..0xFC, are ideographs.
      return C3_IDEOGRAPH | C3_ALPHA | C3_FULLWIDTH;
  }
}

int TFakeDbcsCodePage::CompareText(std::string_view A, std::string_view B) const {
  // Character by character: ASCII letters compare without case, everything else (pairs included,
  // taken whole so a trail byte is never case-folded) by its code.
  size_t I = 0, J = 0;
  // Reads one code and advances Pos: a lead byte followed by a byte gives a two-byte code (0x82,
  // 0xA0 gives 0x82A0); a lead byte at the very end stands alone.
  auto NextCode = [this](std::string_view S, size_t& Pos) {
    auto B0 = static_cast<uint8_t>(S[Pos++]);
    if (IsLeadByte(B0) && Pos < S.size()) return (int{B0} << 8) | static_cast<uint8_t>(S[Pos++]);
    return int{ToLower(B0)};
  };
  while (I < A.size() && J < B.size()) {
    int CA = NextCode(A, I), CB = NextCode(B, J);
    // Pair codes are at least 0x8100 and single codes at most 0xFF, so any pair sorts after any
    // single byte.
    if (CA != CB) return CA < CB ? -1 : 1;
  }
  // When one string runs out, the longer one sorts after: "abc" against "AB" gives 1.
  return I < A.size() ? 1 : J < B.size() ? -1 : 0;
}

const TCodePage& FakeDbcsCodePage() {
  // One instance, built on first call; the class has no fields, so tests share no state through
  // it.
  static const TFakeDbcsCodePage CP;
  return CP;
}
