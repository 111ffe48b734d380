#pragma once
// Code pages: how the 8-bit text Quillo keeps in its lines meets Unicode, and the character tables
// (case, letters, character classes, collation) that searching, word selection and sorted lists use.
// Document text is Windows-1252 throughout; code page 437 serves the hex view's OEM display.
// Double-byte code pages never occur in the product, but the double-byte paths of the editor stay in
// the code and are exercised through a fake code page in the tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Character class bits in the form word selection expects them. A character is a "plain symbol"
// when it has C3_SYMBOL and none of the alpha, kana or ideograph bits.
constexpr uint16_t C3_NONSPACING = 0x0001;
constexpr uint16_t C3_DIACRITIC = 0x0002;
constexpr uint16_t C3_VOWELMARK = 0x0004;
constexpr uint16_t C3_SYMBOL = 0x0008;
constexpr uint16_t C3_KATAKANA = 0x0010;
constexpr uint16_t C3_HIRAGANA = 0x0020;
constexpr uint16_t C3_HALFWIDTH = 0x0040;
constexpr uint16_t C3_FULLWIDTH = 0x0080;
constexpr uint16_t C3_IDEOGRAPH = 0x0100;
constexpr uint16_t C3_KASHIDA = 0x0200;
constexpr uint16_t C3_LEXICAL = 0x0400;
constexpr uint16_t C3_ALPHA = 0x8000;

class TCodePage {
 public:
  virtual ~TCodePage() = default;

  // A single byte as Unicode. A lead byte of a double-byte page has no meaning alone; such pages
  // answer U+FFFD for it.
  virtual char32_t ToUnicode(uint8_t Byte) const = 0;
  // A lead byte and its trail byte as one character; U+FFFD on single-byte pages.
  virtual char32_t PairToUnicode(uint8_t Lead, uint8_t Trail) const;
  // The page's code for a character: 0..255 for a single byte, Lead * 256 + Trail for a pair,
  // -1 when the page cannot represent it.
  virtual int FromUnicode(char32_t Ch) const = 0;
  virtual bool IsLeadByte(uint8_t Byte) const = 0;

  // Byte-to-byte case mapping over all 256 codes; bytes without a partner in the page map to
  // themselves.
  virtual uint8_t ToLower(uint8_t Byte) const = 0;
  virtual uint8_t ToUpper(uint8_t Byte) const = 0;
  // Letters (accented ones included) and digits of the page.
  virtual bool IsAlphaNumeric(uint8_t Byte) const = 0;
  // Class bits (C3_...) of a single byte, and of a double-byte character. Both bytes of a pair carry
  // the pair's class (see CharTypes3).
  virtual uint16_t CharType3(uint8_t Byte) const = 0;
  virtual uint16_t PairCharType3(uint8_t Lead, uint8_t Trail) const;

  // Case-insensitive, language-aware order for sorted lists, look-ups and file-name lists.
  // Negative, zero or positive; zero exactly when the texts are equal once lower-cased.
  virtual int CompareText(std::string_view A, std::string_view B) const = 0;
};

const TCodePage& CodePage1252();
const TCodePage& CodePage437();

// Bytes to Unicode; a lead byte and the byte after it become one character (a lead byte that ends
// the text is converted alone).
std::u32string ToUnicode(const TCodePage& CP, std::string_view Bytes);
// Unicode to bytes; a character the page lacks becomes Substitute.
std::string FromUnicode(const TCodePage& CP, std::u32string_view Text, char Substitute = '?');
// The class of every byte of a text; both bytes of a double-byte character get the pair's class.
std::vector<uint16_t> CharTypes3(const TCodePage& CP, std::string_view Bytes);

// UTF-8, for file names and interface texts. Malformed input decodes to U+FFFD per bad sequence;
// code points that UTF-8 cannot carry (surrogates, beyond U+10FFFF) encode as U+FFFD.
std::string UnicodeToUtf8(std::u32string_view Text);
std::u32string Utf8ToUnicode(std::string_view Utf8);

// Conversions and text helpers over the ANSI page, Windows-1252.
std::string AnsiToUtf8(std::string_view Ansi);
std::string Utf8ToAnsi(std::string_view Utf8, char Substitute = '?');
std::string AnsiUpperCase(std::string_view S);
std::string AnsiLowerCase(std::string_view S);
int AnsiCompareText(std::string_view A, std::string_view B);
bool AnsiSameText(std::string_view A, std::string_view B);
