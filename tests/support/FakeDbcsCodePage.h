#pragma once
// A double-byte code page for tests, shaped like the Japanese one: lead bytes 0x81..0x9F and
// 0xE0..0xFC, single-byte half-width katakana 0xA1..0xDF, ASCII below 0x80. Pairs map to private-use
// code points (U+F0000 + Lead * 256 + Trail), so every pair round-trips; the single bytes the real
// page leaves undefined (0x80, 0xA0, 0xFD..0xFF) map to U+F0000 + byte.
//
// Character classes of pairs follow the real page's rows: lead 0x81 full-width symbols; lead 0x82
// full-width digits (trail 0x4F..0x58), full-width Latin letters (0x60..0x9A) and hiragana
// (0x9F..0xF1); lead 0x83 katakana (trail below 0x97) and Greek letters; leads 0x84..0x87 symbols;
// leads 0x88..0x9F and 0xE0..0xFC ideographs. Case mapping and collation touch ASCII only; letter
// case never changes a trail byte inside CompareText.

#include "runtime/CodePage.h"

class TFakeDbcsCodePage final : public TCodePage {
 public:
  static constexpr char32_t kPairBase = 0xF0000;

  char32_t ToUnicode(uint8_t Byte) const override;
  char32_t PairToUnicode(uint8_t Lead, uint8_t Trail) const override;
  int FromUnicode(char32_t Ch) const override;
  bool IsLeadByte(uint8_t Byte) const override;
  uint8_t ToLower(uint8_t Byte) const override;
  uint8_t ToUpper(uint8_t Byte) const override;
  bool IsAlphaNumeric(uint8_t Byte) const override;
  uint16_t CharType3(uint8_t Byte) const override;
  uint16_t PairCharType3(uint8_t Lead, uint8_t Trail) const override;
  int CompareText(std::string_view A, std::string_view B) const override;
};

const TCodePage& FakeDbcsCodePage();
