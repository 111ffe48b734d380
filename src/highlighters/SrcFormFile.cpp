/*
 * Converts forms between a binary stream of tagged values beginning with TPF0, that stream wrapped
 * in a resource header, and an indented text form. TBinaryReader walks the bytes recursively and
 * builds text lines. TTextReader tokenizes the lines with one token of lookahead and appends the
 * matching bytes. Both cap nesting at MaxFormNesting and throw EFormFileError with a byte offset
 * or a line number. The resource functions strip or add the header and carry its name and flags in
 * TFormFileFormat. LoadFormFile shows a non-text file only when its text converts back to
 * identical bytes, and SaveFormFile always rebuilds the file from the text.
 */
#include "highlighters/SrcFormFile.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "runtime/CodePage.h"
#include "runtime/StrUtils.h"
#include "runtime/Streams.h"

// DecodeExtended and EncodeExtended pass the 64-bit mantissa through a long double; with fewer
// mantissa bits it would be rounded and the exact round trip that LoadFormFile demands would fail.
static_assert(std::numeric_limits<long double>::digits >= 64, "an 80-bit extended must fit in a long double");

namespace {

// The tags that precede each value in the binary stream. A tag's byte is its position here, so
// vaNull is 0, vaList 1, vaInt8 2 and vaDouble 21, and reordering them would change every stream.
// Because 0 also ends property lists, lists and collections, a vaNull cannot stand where such an
// end may come.
enum TValueType : uint8_t {
  vaNull,
  vaList,
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaBinary,
  vaSet,
  vaLString,
  vaNil,
  vaCollection,
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,
  vaInt64,
  vaUTF8String,
  vaDouble,
};

// The flag bits sit in the low nibble of a byte whose high nibble is 0xF, which is how a reader
// tells the flags byte from the length byte of a class name.
enum : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Begins every binary form; FormFileKind also recognizes a bare binary file by it.
constexpr std::string_view Signature = "TPF0";
// Characters of a string per line of text once a string is long enough to be wrapped.
constexpr size_t StringChunk = 64;
// Bytes of binary data per line of text.
constexpr size_t BinaryRow = 32;
// Quoted characters of a string token carry this bit: they are bytes of the text (Windows-1252),
// where a #nnn is a character code of the string's own kind.
constexpr uint32_t RawByte = 0x80000000u;

// Bytes from 0x80 up count as letters, so the bytes of a multi-byte UTF-8 name pass one by one.
bool IsNameStart(uint8_t C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C >= 0x80;
}
bool IsNameChar(uint8_t C) { return IsNameStart(C) || (C >= '0' && C <= '9'); }
bool IsDigit(uint8_t C) { return C >= '0' && C <= '9'; }
// Gives -1 for anything that is not a hex digit, which the scanners use as their stop condition.
int HexValue(uint8_t C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// A name the text form can hold: letters, digits and '_' (bytes above 127 count as letters), not
// beginning with a digit; Dotted also allows such names joined by dots ("Font.Style").
bool IsName(std::string_view S, bool Dotted) {
  // AtStart means the next character must begin a name part; ending with it still set means the
  // text was empty or ended with a dot. With Dotted, "Font.Style" passes while "Font..Style" fails
  // at the second dot, because a dot is not a name start.
  bool AtStart = true;
  for (const char Ch : S) {
    const auto C = static_cast<uint8_t>(Ch);
    if (AtStart) {
      if (!IsNameStart(C)) return false;
      AtStart = false;
    } else if (C == '.' && Dotted) {
      AtStart = true;
    } else if (!IsNameChar(C)) {
      return false;
    }
  }
  return !AtStart;
}

// A name for a message: in double quotes, shortened, with what is not printable ASCII as #nnn.
std::string Quoted(std::string_view S) {
  // At most 40 characters are shown, and "..." marks a cut.
  std::string R = "\"";
  for (size_t I = 0; I < S.size() && I < 40; ++I) {
    const auto C = static_cast<uint8_t>(S[I]);
    if (C >= 32 && C < 127)
      R += static_cast<char>(C);
    else
      R += "#" + std::to_string(C);
  }
  if (S.size() > 40) R += "...";
  return R + "\"";
}

// ---- numbers --------------------------------------------------------------------------------------

// The narrowest integer type that holds V: what the text form gives a plain number.
TValueType IntegerType(int64_t V) {
  // For example, 100 gives vaInt8, -129 vaInt16, 40000 vaInt32 and 3000000000 vaInt64.
  if (V >= INT8_MIN && V <= INT8_MAX) return vaInt8;
  if (V >= INT16_MIN && V <= INT16_MAX) return vaInt16;
  if (V >= INT32_MIN && V <= INT32_MAX) return vaInt32;
  return vaInt64;
}

const char* IntegerTypeName(TValueType T) {
  switch (T) {
    case vaInt8:
      return "Int8";
    case vaInt16:
      return "Int16";
    case vaInt32:
      return "Int32";
    default:
      return "Int64";
  }
}

// Anything other than Int8, Int16 or Int32 counts as 8 bytes.
int IntegerSize(TValueType T) { return T == vaInt8 ? 1 : T == vaInt16 ? 2 : T == vaInt32 ? 4 : 8; }

uint64_t LoadLE(const uint8_t* P, int N) {
  uint64_t V = 0;
  // Walks from the last byte down so that P[0] ends up lowest: the bytes 34 12 give 0x1234. N is
  // at most 8.
  for (int I = N; I-- > 0;) V = V << 8 | P[I];
  return V;
}

void StoreLE(std::string& Out, uint64_t V, int N) {
  // Bits above the lowest 8*N are dropped, so StoreLE(Out, 0x1234, 1) writes only 0x34.
  for (int I = 0; I < N; ++I) Out += static_cast<char>((V >> (8 * I)) & 0xFF);
}

int64_t SignExtend(uint64_t V, int Bytes) {
  // Moves the value's top byte to the top of the 64 bits and shifts back arithmetically: 0xFF with
  // Bytes 1 becomes 0xFF00000000000000 and then -1, while Bytes 8 shifts by 0 and keeps V.
  const int Shift = 64 - 8 * Bytes;
  return static_cast<int64_t>(V << Shift) >> Shift;
}

// An 80-bit extended (64-bit mantissa with its integer bit, 15-bit exponent, sign) as a long
// double. Infinities, NaNs and the encodings no processor makes of a number (an exponent with the
// integer bit clear, or a denormal with it set) have no text form: the answer is false.
bool DecodeExtended(const uint8_t* P, long double& V) {
  const uint64_t Mantissa = LoadLE(P, 8);
  const unsigned SignExp = static_cast<unsigned>(LoadLE(P + 8, 2));
  const int Exp = static_cast<int>(SignExp & 0x7FFF);
  const bool IntegerBit = (Mantissa >> 63) != 0;
  if (Exp == 0x7FFF || (Exp != 0 && !IntegerBit) || (Exp == 0 && IntegerBit)) return false;
  // The value is Mantissa * 2^(Exp - 16383 - 63), with a zero exponent read as 1 for denormals.
  // For 1.0 the mantissa is 2^63 and the exponent 16383, so the result is 2^63 * 2^-63 = 1.
  V = std::ldexp(static_cast<long double>(Mantissa), (Exp == 0 ? 1 : Exp) - 16383 - 63);
  if (SignExp & 0x8000) V = -V;
  return true;
}

// False when V does not fit in an extended.
bool EncodeExtended(long double V, std::string& Out) {
  // Appends exactly ten bytes on success; every check comes before the first byte is written, so a
  // failure appends nothing.
  if (!std::isfinite(V)) return false;
  const bool Negative = std::signbit(V);
  V = std::fabs(V);
  uint64_t Mantissa = 0;
  int Exp = 0;
  // Zero, -0.0 included, keeps a zero mantissa and exponent and only its sign bit, so the sign
  // survives the round trip.
  if (V != 0) {
    int E;
    const long double M = std::frexp(V, &E);  // V = M * 2^E, 0.5 <= M < 1
    // frexp leaves M in [0.5, 1) while the extended keeps its integer bit at bit 63, hence
    // exponent E - 1 and mantissa M * 2^64. For 1.0, frexp gives 0.5 and E = 1, so Exp is 16383
    // and the mantissa 2^63.
    Exp = E - 1 + 16383;
    if (Exp >= 0x7FFF) return false;
    // Below the smallest normal exponent the value becomes a denormal with exponent field 0,
    // scaled by 2^(16382 + 63) to match the exponent 1 that DecodeExtended uses for such values.
    if (Exp <= 0) {
      Exp = 0;
      Mantissa = static_cast<uint64_t>(std::ldexp(V, 16382 + 63));
    } else {
      Mantissa = static_cast<uint64_t>(std::ldexp(M, 64));
    }
  }
  StoreLE(Out, Mantissa, 8);
  StoreLE(Out, static_cast<uint64_t>(Exp) | (Negative ? 0x8000u : 0u), 2);
  return true;
}

// The shortest decimal that reads back as V, in the text form's layout: a point and at least one
// digit after it always, plain digits for exponents from -4 to 17, else an exponent ("1.5E300",
// "2.0E-7").
template <class T>
std::string FormatFloat(T V) {
  char Buf[80];
  // Without a precision, to_chars gives the shortest scientific digits that read back as the same
  // T, so a float prints with float precision: 0.1f gives "1e-01", not the longer double
  // expansion. The digits and exponent are then pulled apart and laid out again.
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V, std::chars_format::scientific);
  const std::string_view S(Buf, static_cast<size_t>(R.ptr - Buf));
  std::string Result;
  size_t I = 0;
  if (S[I] == '-') {
    Result += '-';
    ++I;
  }
  std::string Digits;
  for (; I < S.size() && S[I] != 'e'; ++I)
    if (S[I] != '.') Digits += S[I];
  // The exponent after 'e' carries a sign and at least two digits, as in "e+02", which stoi reads
  // as 2.
  const int Exp = std::stoi(std::string(S.substr(I + 1)));
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  // For example, 123.0 is "1.23e+02", digits "123", exponent 2, giving "123.0"; 0.001 is "1e-03",
  // giving "0." then two zeros then "1"; 1e18 is "1e+18", giving "1.0E18"; zero gives "0.0".
  if (Exp >= -4 && Exp < 18) {
    if (Exp >= 0) {
      const size_t IntDigits = static_cast<size_t>(Exp) + 1;
      if (Digits.size() < IntDigits) Digits.append(IntDigits - Digits.size(), '0');
      Result +=
          Digits.substr(0, IntDigits) + "." + (Digits.size() > IntDigits ? Digits.substr(IntDigits) : "0");
    } else {
      Result += "0." + std::string(static_cast<size_t>(-Exp - 1), '0') + Digits;
    }
  } else {
    Result +=
        Digits.substr(0, 1) + "." + (Digits.size() > 1 ? Digits.substr(1) : "0") + "E" + std::to_string(Exp);
  }
  return Result;
}

// The standard library's long double parse reports a denormal result as out of range; strtold in
// the "C" locale (whatever locale the program runs in) takes it as it comes. The text is checked to
// be a decimal number before, so nothing else it would accept reaches it.
bool ParseExtended(const std::string& Text, long double& V) {
  // A single "C" locale is made on first use and kept, so the decimal point is '.' whatever locale
  // the process runs in.
  static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  char* End = nullptr;
  V = strtold_l(Text.c_str(), &End, CLocale);
  // The whole text must be consumed and the result must be finite.
  return End == Text.c_str() + Text.size() && std::isfinite(V);
}

// A currency: ten-thousandths, written exactly with at least one decimal ("12.5", "-0.0001").
std::string FormatCurrency(int64_t V) {
  // The magnitude is negated in unsigned arithmetic so INT64_MIN works too. For example, 125000
  // gives "12.5", -1 gives "-0.0001" and 0 gives "0.0".
  const uint64_t U = V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
  std::string Frac = std::to_string(U % 10000);
  Frac.insert(0, 4 - Frac.size(), '0');
  while (Frac.size() > 1 && Frac.back() == '0') Frac.pop_back();
  return (V < 0 ? "-" : "") + std::to_string(U / 10000) + "." + Frac;
}

// ---- strings --------------------------------------------------------------------------------------

// Characters in quotes where they are printable ASCII (an apostrophe doubled), as #nnn otherwise.
std::string RenderChars(const std::u32string& Chars, size_t From, size_t To) {
  // An empty range gives '' so that an empty string still has a text form. The letter a, code 10
  // and an apostrophe give 'a'#10''''.
  if (From == To) return "''";
  std::string S;
  bool InQuote = false;
  for (size_t I = From; I < To; ++I) {
    const char32_t C = Chars[I];
    if (C >= 32 && C <= 126) {
      if (!InQuote) S += '\'';
      InQuote = true;
      S += static_cast<char>(C);
      if (C == '\'') S += '\'';
    } else {
      if (InQuote) S += '\'';
      InQuote = false;
      S += "#" + std::to_string(static_cast<uint32_t>(C));
    }
  }
  if (InQuote) S += '\'';
  return S;
}

// ---- binary to text -------------------------------------------------------------------------------

class TBinaryReader {
 public:
  // Offset is where the form begins in the file; it is only added to byte positions in messages.
  TBinaryReader(std::string_view Data, size_t Offset)
      : FData(reinterpret_cast<const uint8_t*>(Data.data())), FSize(Data.size()), FOffset(Offset) {}

  std::vector<std::string> Convert(std::string* RootClass) {
    if (FSize < Signature.size() || std::memcmp(FData, Signature.data(), Signature.size()) != 0)
      Fail(0, "the signature TPF0 that begins a binary form is missing");
    FPos = Signature.size();
    ReadObject(0, RootClass);
    if (FPos != FSize) Fail(FPos, Format("%zu bytes follow the end of the form", FSize - FPos));
    // NewLine pushes a line only when the next one starts, so the root's closing "end" is still in
    // FLine here.
    FLines.push_back(std::move(FLine));
    return std::move(FLines);
  }

 private:
  [[noreturn]] void Fail(size_t At, const std::string& What) const {
    // At counts from the start of the form; adding FOffset turns it into a position in the whole
    // file.
    throw EFormFileError(What + Format(" (at byte %zu)", FOffset + At));
  }
  size_t Left() const { return FSize - FPos; }
  uint8_t Peek() const {
    // Every byte read goes through here or Take, so truncated input raises EFormFileError instead
    // of reading past FSize.
    if (FPos >= FSize) Fail(FPos, "the form ends too early");
    return FData[FPos];
  }
  uint8_t ReadByte() {
    const uint8_t B = Peek();
    ++FPos;
    return B;
  }
  const uint8_t* Take(size_t N) {
    if (N > Left()) Fail(FSize, "the form ends too early");
    const uint8_t* P = FData + FPos;
    FPos += N;
    return P;
  }
  uint64_t ReadLE(int N) { return LoadLE(Take(static_cast<size_t>(N)), N); }
  // Bytes counted by a length: Count units of UnitSize bytes, checked against what is left before
  // anything is taken, so that no length, however large, makes us read or reserve past the end.
  const uint8_t* TakeCounted(size_t At, uint64_t Count, uint64_t UnitSize, const char* What,
                             const char* Units) {
    // Divides instead of multiplying, so Count * UnitSize cannot overflow: with 10 bytes left and
    // 2-byte units, a Count of 6 fails since 6 > 5. UnitSize is 1 or 2 at every call.
    if (Count > Left() / UnitSize)
      Fail(At, Format("%s of %llu %s runs past the end of the form", What,
                      static_cast<unsigned long long>(Count), Units));
    return Take(static_cast<size_t>(Count * UnitSize));
  }
  std::string ReadShortString(const char* What) {
    const size_t At = FPos;
    // A short string has a one-byte length, so class names, object and property names, identifiers
    // and set elements are at most 255 bytes.
    const uint8_t Length = ReadByte();
    const uint8_t* P = TakeCounted(At, Length, 1, What, "bytes");
    return std::string(reinterpret_cast<const char*>(P), Length);
  }
  void Enter(size_t At) {
    // Bounds the recursion of objects, lists and collections so that deep input cannot exhaust the
    // stack. Each Enter is paired with a Leave on the normal path; after a Fail the exception
    // leaves the reader, so the count is not restored.
    if (++FDepth > MaxFormNesting)
      Fail(At, Format("objects, lists and collections are nested more than %d deep", MaxFormNesting));
  }
  void Leave() { --FDepth; }

  void NewLine(int Indent) {
    // The first call only starts a line; later calls push the finished one first. Indentation is
    // two spaces per level.
    if (FStarted) FLines.push_back(std::move(FLine));
    FStarted = true;
    FLine.assign(2 * static_cast<size_t>(Indent), ' ');
  }
  // True when FLine holds only its indentation, that is, nothing has been written on it yet.
  bool AtLineStart() const { return FLine.find_first_not_of(' ') == std::string::npos; }

  void ReadObject(int Indent, std::string* RootClass) {
    // The layout is an optional flags byte (followed by a position value when ffChildPos is set),
    // the class name, the object name (possibly empty), properties up to a 0 byte, and child
    // objects up to a 0 byte. The text line reads like "inherited inline Name: Class [2]".
    const size_t At = FPos;
    Enter(At);
    uint8_t Flags = 0;
    std::string Position;
    // Without a flags byte, the class name's length byte comes first; TTextReader refuses class
    // names of 0xF0 bytes or more so that such a length byte is never taken for flags.
    if ((Peek() & 0xF0) == 0xF0) {
      Flags = ReadByte() & 0x0F;
      if (Flags == 0) Fail(At, "an object's flags byte sets no flag");
      if ((Flags & ~(ffInherited | ffChildPos | ffInline)) != 0)
        Fail(At, Format("an object has unknown flags (%u)", static_cast<unsigned>(Flags)));
      // The position precedes the class name in the stream but follows it in the text.
      if (Flags & ffChildPos) Position = ReadIndex("an object's position");
    }
    const size_t ClassAt = FPos;
    const std::string Class = ReadShortString("a class name");
    if (!IsName(Class, false)) Fail(ClassAt, "the class name " + Quoted(Class) + " is not a name");
    const size_t NameAt = FPos;
    const std::string Name = ReadShortString("an object name");
    if (!Name.empty() && !IsName(Name, false))
      Fail(NameAt, "the object name " + Quoted(Name) + " is not a name");
    // After "inherited" the word "inline" is read as the flag.
    if ((Flags & (ffInherited | ffInline)) == ffInherited && SameText(Name.empty() ? Class : Name, "inline"))
      Fail(NameAt, "an inherited object named \"inline\" has no text form");
    // Only the root is read with RootClass set; children pass nullptr.
    if (RootClass != nullptr) *RootClass = Class;

    NewLine(Indent);
    if (Flags & ffInherited)
      FLine += (Flags & ffInline) ? "inherited inline " : "inherited ";
    else
      FLine += (Flags & ffInline) ? "inline " : "object ";
    if (!Name.empty()) FLine += Name + ": ";
    FLine += Class;
    if (Flags & ffChildPos) FLine += " [" + Position + "]";
    while (Peek() != 0) ReadProperty(Indent + 1, false);
    // Skips the 0 that ends the property list; the Peek in the loop has already shown it is there.
    ++FPos;
    while (Peek() != 0) ReadObject(Indent + 1, nullptr);
    ++FPos;
    NewLine(Indent);
    FLine += "end";
    Leave();
  }

  // An object's position or a collection item's index: an integer of up to 32 bits.
  std::string ReadIndex(const char* What) {
    const size_t At = FPos;
    // Int64 is refused along with non-integers, so a position always passes TTextReader's
    // ReadIndex, which makes the same check.
    const auto Type = static_cast<TValueType>(ReadByte());
    if (Type != vaInt8 && Type != vaInt16 && Type != vaInt32)
      Fail(At, std::string(What) + " is not an integer of up to 32 bits");
    return IntegerText(Type);
  }

  std::string IntegerText(TValueType Type) {
    const int Size = IntegerSize(Type);
    const int64_t V = SignExtend(ReadLE(Size), Size);
    const std::string Digits = std::to_string(V);
    // A value stored wider than it needs keeps its width through an explicit type: 5 stored as
    // vaInt32 gives "Int32(5)", while 5 as vaInt8 gives "5". The stored type is never narrower
    // than IntegerType(V), because V came from that many bytes.
    return IntegerType(V) == Type ? Digits : std::string(IntegerTypeName(Type)) + "(" + Digits + ")";
  }

  void ReadProperty(int Indent, bool InItem) {
    // The property starts its own line, one level below its object or item, before anything is
    // read.
    NewLine(Indent);
    const size_t At = FPos;
    const std::string Name = ReadShortString("a property name");
    if (!IsName(Name, true)) Fail(At, "the property name " + Quoted(Name) + " is not a name");
    // "end" would close the object or item. The object keywords are refused only outside items,
    // because TTextReader looks for child objects among an object's properties, while an item's
    // properties run until "end".
    if (SameText(Name, "end") ||
        (!InItem && (SameText(Name, "object") || SameText(Name, "inherited") || SameText(Name, "inline"))))
      Fail(At, "a property named " + Quoted(Name) + " would read as a keyword");
    FLine += Name + " = ";
    ReadValue(Indent);
  }

  void ReadValue(int Indent) {
    const size_t At = FPos;
    // Each case appends the value's text to FLine; values that hold others put each one on a line
    // one level deeper.
    const auto Type = static_cast<TValueType>(ReadByte());
    switch (Type) {
      case vaNull:
        FLine += "Null";
        break;
      case vaList:
        Enter(At);
        // A 0 byte ends the list, so a vaNull item cannot occur inside one; "()" is an empty list.
        if (Peek() == 0) {
          FLine += "()";
        } else {
          FLine += '(';
          while (Peek() != 0) {
            NewLine(Indent + 1);
            ReadValue(Indent + 1);
          }
          FLine += ')';
        }
        ++FPos;
        Leave();
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        FLine += IntegerText(Type);
        break;
      case vaExtended: {
        long double V;
        // Ten bytes: the 8-byte mantissa, then the sign and exponent. The text is a plain decimal
        // with no suffix, which TTextReader reads back as an extended.
        if (!DecodeExtended(Take(10), V)) Fail(At, "an extended value that is not a finite number");
        FLine += FormatFloat(V);
        break;
      }
      case vaSingle: {
        const auto Bits = static_cast<uint32_t>(ReadLE(4));
        float V;
        std::memcpy(&V, &Bits, sizeof V);
        if (!std::isfinite(V)) Fail(At, "a single value that is not a finite number");
        // The "s" suffix marks a single: 1.5 stored as a single becomes "1.5s", printed with float
        // precision.
        FLine += FormatFloat(V) + "s";
        break;
      }
      case vaDouble:
      case vaDate: {
        const uint64_t Bits = ReadLE(8);
        double V;
        std::memcpy(&V, &Bits, sizeof V);
        if (!std::isfinite(V))
          Fail(At, Type == vaDate ? "a date that is not a finite number"
                                  : "a double value that is not a finite number");
        // A date takes the suffix "d"; a double is wrapped as Double(...), because a plain decimal
        // would read back as an extended.
        FLine += Type == vaDate ? FormatFloat(V) + "d" : "Double(" + FormatFloat(V) + ")";
        break;
      }
      case vaCurrency:
        // Eight bytes of ten-thousandths: 125000 becomes "12.5c".
        FLine += FormatCurrency(static_cast<int64_t>(ReadLE(8))) + "c";
        break;
      case vaString:
      case vaLString: {
        // vaString has a one-byte length, vaLString a four-byte one, and the bytes become
        // character codes unchanged. An LString of up to 255 bytes is labelled LString(...),
        // because untyped text of that length would come back as a vaString.
        const uint64_t Length = Type == vaString ? ReadByte() : ReadLE(4);
        const uint8_t* P = TakeCounted(At, Length, 1, "a string", "bytes");
        WriteString(std::u32string(P, P + Length), Indent,
                    Type == vaLString && Length <= 255 ? "LString" : nullptr);
        break;
      }
      case vaWString: {
        const uint64_t Count = ReadLE(4);
        const uint8_t* P = TakeCounted(At, Count, 2, "a wide string", "characters");
        // Each UTF-16 unit is kept as its own code, surrogates included, and TTextReader writes a
        // code up to 0xFFFF back as one unit. When no unit exceeds 255 the string is labelled
        // WString, since untyped text would come back as an 8-bit string.
        std::u32string Units(Count, 0);
        bool Wide = false;
        for (size_t I = 0; I < Count; ++I) {
          Units[I] = static_cast<char32_t>(LoadLE(P + 2 * I, 2));
          Wide = Wide || Units[I] > 255;
        }
        WriteString(Units, Indent, Wide ? nullptr : "WString");
        break;
      }
      case vaUTF8String: {
        const uint64_t Length = ReadLE(4);
        const std::string_view Bytes(
            reinterpret_cast<const char*>(TakeCounted(At, Length, 1, "a UTF-8 string", "bytes")), Length);
        std::u32string Chars = Utf8ToUnicode(Bytes);
        // Malformed sequences decode to U+FFFD, which would not give the same bytes back.
        if (UnicodeToUtf8(Chars) != Bytes) Fail(At, "a UTF-8 string that is not valid UTF-8");
        // A UTF-8 string is always labelled, because untyped text never gives that kind.
        WriteString(Chars, Indent, "UTF8String");
        break;
      }
      case vaIdent: {
        const std::string Name = ReadShortString("an identifier");
        if (!IsName(Name, true)) Fail(At, "the identifier " + Quoted(Name) + " is not a name");
        // These four words are values of their own in the text, so an identifier spelled like one
        // is wrapped in Ident(...) to come back as an identifier.
        if (SameText(Name, "False") || SameText(Name, "True") || SameText(Name, "nil") ||
            SameText(Name, "Null"))
          FLine += "Ident(" + Name + ")";
        else
          FLine += Name;
        break;
      }
      case vaFalse:
        FLine += "False";
        break;
      case vaTrue:
        FLine += "True";
        break;
      case vaNil:
        FLine += "nil";
        break;
      case vaBinary: {
        const uint64_t Length = ReadLE(4);
        const uint8_t* P = TakeCounted(At, Length, 1, "binary data", "bytes");
        static const char Hex[] = "0123456789ABCDEF";
        FLine += '{';
        for (uint64_t I = 0; I < Length; ++I) {
          // A new line starts before each run of BinaryRow bytes, so "{" stays on the property's
          // line and "}" follows the last row; no data gives "{}".
          if (I % BinaryRow == 0) NewLine(Indent + 1);
          FLine += Hex[P[I] >> 4];
          FLine += Hex[P[I] & 15];
        }
        FLine += '}';
        break;
      }
      case vaSet: {
        FLine += '[';
        for (bool First = true;; First = false) {
          const size_t ElementAt = FPos;
          const std::string Element = ReadShortString("a set element");
          // An empty name ends the set, so two elements give "[A, B]".
          if (Element.empty()) break;
          if (!IsName(Element, false))
            Fail(ElementAt, "the set element " + Quoted(Element) + " is not a name");
          if (!First) FLine += ", ";
          FLine += Element;
        }
        FLine += ']';
        break;
      }
      case vaCollection:
        Enter(At);
        if (Peek() == 0) {
          FLine += "<>";
        } else {
          FLine += '<';
          while (Peek() != 0) {
            NewLine(Indent + 1);
            FLine += "item";
            // An item may start with an index value before its property list; the tag is only
            // peeked, so the list tag check below still sees its byte.
            if (const uint8_t Next = Peek(); Next == vaInt8 || Next == vaInt16 || Next == vaInt32)
              FLine += " [" + ReadIndex("a collection item's index") + "]";
            const size_t ListAt = FPos;
            // Item properties are read with InItem, which lets them be named like the object
            // keywords.
            if (ReadByte() != vaList) Fail(ListAt, "a collection item does not begin with its property list");
            while (Peek() != 0) ReadProperty(Indent + 2, true);
            ++FPos;
            NewLine(Indent + 1);
            FLine += "end";
          }
          FLine += '>';
        }
        // Consumes the 0 that ends the collection.
        ++FPos;
        Leave();
        break;
      default:
        Fail(At, Format("unknown value type %u", static_cast<unsigned>(Type)));
    }
  }

  // A string on the current line, or, when longer than a chunk, in chunks of StringChunk
  // characters on lines of their own joined by '+'. Type names the string's kind when the text
  // alone would give another.
  void WriteString(const std::u32string& Chars, int Indent, const char* Type) {
    // The label opens before the first chunk and closes after the last, so the whole joined string
    // sits inside one pair of parentheses.
    if (Type != nullptr) FLine += std::string(Type) + "(";
    if (Chars.size() <= StringChunk) {
      FLine += RenderChars(Chars, 0, Chars.size());
    } else {
      int ChunkIndent = Indent;
      // After "Name = " the trailing blank is dropped and the chunks start on the next line, one
      // level deeper; a list item's line is still empty, so its chunks stay at the item's indent.
      // A 150-character string gives chunks of 64, 64 and 22 on three lines, the first two ending
      // in " +".
      if (!AtLineStart()) {
        while (!FLine.empty() && FLine.back() == ' ') FLine.pop_back();
        ChunkIndent = Indent + 1;
        NewLine(ChunkIndent);
      }
      for (size_t I = 0; I < Chars.size(); I += StringChunk) {
        if (I > 0) {
          FLine += " +";
          NewLine(ChunkIndent);
        }
        FLine += RenderChars(Chars, I, std::min(Chars.size(), I + StringChunk));
      }
    }
    if (Type != nullptr) FLine += ")";
  }

  // FData and FSize span the form only, and FPos counts from its first byte.
  const uint8_t* FData;
  size_t FSize;
  size_t FOffset;
  size_t FPos = 0;
  int FDepth = 0;
  // FLines holds finished lines, FLine the one being built, and FStarted says whether FLine holds
  // a line yet.
  std::vector<std::string> FLines;
  std::string FLine;
  bool FStarted = false;
};

// ---- text to binary -------------------------------------------------------------------------------

struct TToken {
  // One token of lookahead; tkEnd marks the end of the text.
  enum TKind { tkEnd, tkName, tkInteger, tkFloat, tkString, tkSymbol } Kind = tkEnd;
  std::string Text;  // a name, a number without its suffix, a symbol
  char Suffix = 0;   // of a float: 's' single, 'c' currency, 'd' date
  // Marks an integer written with '$'; its Text holds only the digits.
  bool Hex = false;
  std::u32string Chars;  // of a string: codes, and quoted bytes with RawByte
  // The 1-based line the token starts on, for messages.
  int Line = 0;
};

class TTextReader {
 public:
  // Only a reference to Lines is kept, so the vector must outlive Convert.
  explicit TTextReader(const std::vector<std::string>& Lines) : FLines(Lines) {}

  std::string Convert(std::string* RootClass) {
    FOut = Signature;
    // Primes the lookahead: every parsing method expects FTok to hold its first token already.
    Next();
    if (FTok.Kind == TToken::tkEnd) Fail(1, "the text holds no form");
    ReadObject(RootClass);
    // Anything after the root's "end" is refused.
    if (FTok.Kind != TToken::tkEnd) Fail(FTok.Line, Describe() + " follows the end of the form");
    return std::move(FOut);
  }

 private:
  [[noreturn]] void Fail(int Line, const std::string& What) const {
    throw EFormFileError(Format("line %d: ", Line) + What);
  }

  // ---- tokens

  void Next() {
    // Skips every byte up to and including a space, control characters too, across lines. At the
    // end it yields tkEnd numbered as the last line, or 1 when there are no lines.
    FTok = TToken();
    for (;;) {
      if (FLineIndex >= FLines.size()) {
        FTok.Line = static_cast<int>(FLines.empty() ? 1 : FLines.size());
        return;
      }
      const std::string& L = FLines[FLineIndex];
      if (FCol >= L.size()) {
        ++FLineIndex;
        FCol = 0;
        continue;
      }
      if (static_cast<uint8_t>(L[FCol]) > ' ') break;
      ++FCol;
    }
    const std::string& L = FLines[FLineIndex];
    FTok.Line = static_cast<int>(FLineIndex + 1);
    // At gives 0 past the end of the line, so lookahead never indexes out of range, and 0 matches
    // no token character.
    auto At = [&](size_t I) -> uint8_t { return I < L.size() ? static_cast<uint8_t>(L[I]) : 0; };
    const uint8_t C = At(FCol);
    const size_t Start = FCol;
    if (IsNameStart(C)) {
      FTok.Kind = TToken::tkName;
      while (IsNameChar(At(FCol)) || (At(FCol) == '.' && IsNameStart(At(FCol + 1)))) ++FCol;
      FTok.Text = L.substr(Start, FCol - Start);
    } else if (IsDigit(C)) {
      FTok.Kind = TToken::tkInteger;
      while (IsDigit(At(FCol))) ++FCol;
      // A fraction needs a digit after the point; an exponent needs a digit after 'E', with an
      // optional sign between.
      if (At(FCol) == '.' && IsDigit(At(FCol + 1))) {
        FTok.Kind = TToken::tkFloat;
        for (++FCol; IsDigit(At(FCol));) ++FCol;
      }
      if ((At(FCol) == 'E' || At(FCol) == 'e') &&
          (IsDigit(At(FCol + 1)) ||
           ((At(FCol + 1) == '+' || At(FCol + 1) == '-') && IsDigit(At(FCol + 2))))) {
        FTok.Kind = TToken::tkFloat;
        FCol += 2;
        while (IsDigit(At(FCol))) ++FCol;
      }
      FTok.Text = L.substr(Start, FCol - Start);
      // OR-ing 0x20 folds 'S', 'C' and 'D' to lower case. Any suffix makes the token a float, even
      // without a point: "12c" is the currency 12. A suffix must not run into a name, so "12cm"
      // fails below.
      const uint8_t S = static_cast<uint8_t>(At(FCol) | 0x20);
      if ((S == 's' || S == 'c' || S == 'd') && !IsNameChar(At(FCol + 1))) {
        FTok.Kind = TToken::tkFloat;
        FTok.Suffix = static_cast<char>(S);
        ++FCol;
      }
      // The quoted text includes the offending character, so "12x" is reported as "12x".
      if (IsNameChar(At(FCol)) || At(FCol) == '.')
        Fail(FTok.Line, Quoted(L.substr(Start, FCol + 1 - Start)) + " is not a number");
    } else if (C == '$') {
      // "$FF" gives Text "FF"; a lone "$" or "$1G" fails.
      FTok.Kind = TToken::tkInteger;
      FTok.Hex = true;
      for (++FCol; HexValue(At(FCol)) >= 0;) ++FCol;
      FTok.Text = L.substr(Start + 1, FCol - Start - 1);
      if (FTok.Text.empty() || IsNameChar(At(FCol)))
        Fail(FTok.Line, Quoted(L.substr(Start, FCol + 1 - Start)) + " is not a number");
    } else if (C == '\'' || C == '#') {
      // Quoted parts and #codes may follow each other with no space, as in 'ab'#13#10'cd'. Quoted
      // characters carry RawByte, and a doubled apostrophe stands for one.
      FTok.Kind = TToken::tkString;
      while (At(FCol) == '\'' || At(FCol) == '#') {
        if (At(FCol) == '\'') {
          for (++FCol;; ++FCol) {
            // A string cannot span lines; '+' joins strings across them.
            if (FCol >= L.size()) Fail(FTok.Line, "a string is not closed on its line");
            if (At(FCol) == '\'') {
              if (At(FCol + 1) != '\'') break;
              ++FCol;
            }
            FTok.Chars += static_cast<char32_t>(RawByte | At(FCol));
          }
          ++FCol;
        } else {
          const size_t CodeAt = ++FCol;
          const bool Hex = At(FCol) == '$';
          if (Hex) ++FCol;
          uint64_t Code = 0;
          const size_t DigitsAt = FCol;
          for (;; ++FCol) {
            const int D = Hex ? HexValue(At(FCol)) : (IsDigit(At(FCol)) ? At(FCol) - '0' : -1);
            if (D < 0) break;
            // The code is clamped at 0xFFFFFFFF while accumulating, so a long digit run cannot
            // wrap into a valid code before the range check.
            Code = std::min<uint64_t>(Code * (Hex ? 16 : 10) + static_cast<uint64_t>(D), 0xFFFFFFFFu);
          }
          if (FCol == DigitsAt) Fail(FTok.Line, "'#' without a character code");
          // #$41 gives 65; #1114112 and above are refused.
          if (Code > 0x10FFFF)
            Fail(FTok.Line, "#" + L.substr(CodeAt, FCol - CodeAt) + " is beyond the last character code");
          FTok.Chars += static_cast<char32_t>(Code);
        }
      }
    } else if (std::strchr("=:[](),<>{}+-", C) != nullptr) {
      // Each symbol is one character; '-' is valid only before a number, and '+' only between
      // strings.
      FTok.Kind = TToken::tkSymbol;
      FTok.Text = std::string(1, static_cast<char>(C));
      ++FCol;
    } else {
      Fail(FTok.Line, (C >= 32 && C < 127 ? "the character '" + std::string(1, static_cast<char>(C)) + "'"
                                          : "the character #" + std::to_string(C)) +
                          " does not belong here");
    }
  }

  // A string token is named only as "a string"; its content is not quoted.
  std::string Describe() const {
    switch (FTok.Kind) {
      case TToken::tkEnd:
        return "the end of the text";
      case TToken::tkString:
        return "a string";
      default:
        return Quoted(FTok.Text);
    }
  }
  bool IsSymbol(char C) const { return FTok.Kind == TToken::tkSymbol && FTok.Text[0] == C; }
  bool IsWord(const char* Word) const { return FTok.Kind == TToken::tkName && SameText(FTok.Text, Word); }
  bool IsObjectStart() const { return IsWord("object") || IsWord("inherited") || IsWord("inline"); }
  void Expect(char C, const char* Where) {
    // Consumes the symbol on success, so callers go on with the token after it.
    if (!IsSymbol(C)) Fail(FTok.Line, Format("'%c' expected %s but ", C, Where) + Describe() + " found");
    Next();
  }
  std::string ExpectName(const char* What, bool Dotted) {
    // Dotted false refuses "A.B" for class names, object names and set elements.
    if (FTok.Kind != TToken::tkName || (!Dotted && FTok.Text.find('.') != std::string::npos))
      Fail(FTok.Line, std::string(What) + " expected but " + Describe() + " found");
    std::string Name = std::move(FTok.Text);
    Next();
    return Name;
  }
  void Enter(int Line) {
    if (++FDepth > MaxFormNesting)
      Fail(Line, Format("objects, lists and collections are nested more than %d deep", MaxFormNesting));
  }
  void Leave() { --FDepth; }

  // ---- output

  void WriteShortString(const std::string& S, int Line, const char* What) {
    // The length goes in a single byte, hence the 255 limit.
    if (S.size() > 255) Fail(Line, std::string(What) + " " + Quoted(S) + " is longer than 255 characters");
    FOut += static_cast<char>(S.size());
    FOut += S;
  }
  void WriteInteger(int64_t V, TValueType Type) {
    FOut += static_cast<char>(Type);
    StoreLE(FOut, static_cast<uint64_t>(V), IntegerSize(Type));
  }
  void WriteCounted(TValueType Type, uint64_t Count, int Line) {
    // The count is a 4-byte field, and counts above 0x7FFFFFFF are refused.
    if (Count > 0x7FFFFFFF) Fail(Line, "a string or binary data too long for a form");
    FOut += static_cast<char>(Type);
    StoreLE(FOut, Count, 4);
  }

  // ---- the form

  void ReadObject(std::string* RootClass) {
    // Reads "object", "inherited", "inherited inline" or "inline", then "Class" or "Name: Class",
    // an optional "[position]", properties, child objects and "end". It writes the same layout
    // that TBinaryReader reads.
    const int Line = FTok.Line;
    Enter(Line);
    uint8_t Flags = 0;
    if (IsWord("inherited")) {
      Flags = ffInherited;
      Next();
      if (IsWord("inline")) {
        Flags |= ffInline;
        Next();
      }
    } else if (IsWord("inline")) {
      Flags = ffInline;
      Next();
    } else if (IsWord("object")) {
      Next();
    } else {
      Fail(Line, "'object', 'inherited' or 'inline' expected but " + Describe() + " found");
    }
    // The first name is the class unless a ':' follows, in which case it was the object name and
    // the class comes next.
    std::string Name, Class = ExpectName("a class name", false);
    if (IsSymbol(':')) {
      Next();
      Name = std::move(Class);
      Class = ExpectName("a class name", false);
    }
    std::string Position;
    if (IsSymbol('[')) {
      Next();
      Position = ReadIndex("an object's position");
      Expect(']', "after the object's position");
      Flags |= ffChildPos;
    }
    // The flags byte, with high nibble 0xF, is written only when some flag is set, as
    // TBinaryReader expects.
    if (Flags != 0) {
      FOut += static_cast<char>(0xF0 | Flags);
      // Position holds the tag and bytes that ReadIndex cut from FOut, placed before the class
      // name as the stream requires.
      FOut += Position;
    } else if (Class.size() >= 0xF0) {
      // Its length byte would read as a flags byte.
      Fail(Line, "the class name " + Quoted(Class) + " is too long (239 characters at most)");
    }
    WriteShortString(Class, Line, "the class name");
    WriteShortString(Name, Line, "the object name");
    if (RootClass != nullptr) *RootClass = Class;
    while (FTok.Kind == TToken::tkName && !IsObjectStart() && !IsWord("end")) ReadProperty();
    // Ends the property list; the next loop takes children until "end".
    FOut += '\0';
    while (IsObjectStart()) ReadObject(nullptr);
    if (!IsWord("end")) Fail(FTok.Line, "'end' expected but " + Describe() + " found");
    Next();
    FOut += '\0';
    Leave();
  }

  void ReadProperty() {
    const int Line = FTok.Line;
    const std::string Name = ExpectName("a property name", true);
    Expect('=', ("after " + Quoted(Name)).c_str());
    // The name is written only once '=' has been seen, so its bytes come directly before the
    // value's.
    WriteShortString(Name, Line, "the property name");
    ReadValue(false);
  }

  // An object's position or a collection item's index, as the bytes of its value.
  std::string ReadIndex(const char* What) {
    const int Line = FTok.Line;
    // Writes the value to FOut, checks its tag, then cuts it back off and returns it, since an
    // object's position must go before the class name. "[$10]" gives vaInt8 16, "[Int16(3)]" keeps
    // Int16, and "[1.5]" fails.
    const size_t Start = FOut.size();
    ReadValue(false);
    const auto Type = static_cast<TValueType>(FOut[Start]);
    if (Type != vaInt8 && Type != vaInt16 && Type != vaInt32)
      Fail(Line, std::string(What) + " must be an integer of up to 32 bits");
    std::string Bytes = FOut.substr(Start);
    FOut.resize(Start);
    return Bytes;
  }

  void ReadValue(bool InList) {
    // InList is true only for the direct items of a "( )" list.
    const int Line = FTok.Line;
    switch (FTok.Kind) {
      case TToken::tkInteger:
      case TToken::tkFloat:
        ReadNumber(false, 0);
        return;
      case TToken::tkString:
        ReadString(nullptr);
        return;
      case TToken::tkName:
        // A name followed at once by '(' names the value's type, as in Int32(5); with a space
        // between, the name is read as an identifier.
        if (AdjacentParen()) {
          ReadTyped();
        } else if (IsWord("False")) {
          FOut += static_cast<char>(vaFalse);
          Next();
        } else if (IsWord("True")) {
          FOut += static_cast<char>(vaTrue);
          Next();
        } else if (IsWord("nil")) {
          FOut += static_cast<char>(vaNil);
          Next();
        } else if (IsWord("Null")) {
          // Its type byte is the one that ends a list.
          if (InList) Fail(Line, "Null cannot be an item of a list");
          FOut += static_cast<char>(vaNull);
          Next();
        } else {
          // Any other name, dots allowed, becomes an identifier.
          FOut += static_cast<char>(vaIdent);
          WriteShortString(ExpectName("an identifier", true), Line, "the identifier");
        }
        return;
      case TToken::tkSymbol:
        break;
      case TToken::tkEnd:
        Fail(Line, "a value expected but the text ends");
    }
    switch (FTok.Text[0]) {
      case '-':
        // The sign is passed on rather than applied later, so "-128" still fits Int8 and
        // "-9223372036854775808" fits Int64.
        Next();
        if (FTok.Kind != TToken::tkInteger && FTok.Kind != TToken::tkFloat)
          Fail(FTok.Line, "a number expected after '-' but " + Describe() + " found");
        ReadNumber(true, 0);
        return;
      case '[':
        Next();
        // Elements are short strings, and an empty one (a 0 byte) ends the set; "[]" gives just
        // the tag and the 0.
        FOut += static_cast<char>(vaSet);
        if (!IsSymbol(']')) {
          for (;;) {
            WriteShortString(ExpectName("a set element", false), Line, "the set element");
            if (!IsSymbol(',')) break;
            Next();
          }
        }
        Expect(']', "at the end of the set");
        FOut += '\0';
        return;
      case '(':
        Enter(Line);
        Next();
        FOut += static_cast<char>(vaList);
        while (!IsSymbol(')')) {
          if (FTok.Kind == TToken::tkEnd) Fail(FTok.Line, "')' expected but the text ends");
          ReadValue(true);
        }
        Next();
        FOut += '\0';
        Leave();
        return;
      case '<':
        Enter(Line);
        Next();
        FOut += static_cast<char>(vaCollection);
        while (!IsSymbol('>')) {
          // Each item is "item", an optional "[index]", properties and "end"; the index bytes go
          // before the item's vaList tag, where TBinaryReader reads them.
          if (!IsWord("item")) Fail(FTok.Line, "'item' or '>' expected but " + Describe() + " found");
          Next();
          if (IsSymbol('[')) {
            Next();
            FOut += ReadIndex("a collection item's index");
            Expect(']', "after the item's index");
          }
          FOut += static_cast<char>(vaList);
          while (!IsWord("end")) {
            if (FTok.Kind != TToken::tkName) Fail(FTok.Line, "'end' expected but " + Describe() + " found");
            ReadProperty();
          }
          Next();
          FOut += '\0';
        }
        Next();
        FOut += '\0';
        Leave();
        return;
      case '{':
        ReadBinary(Line);
        return;
      default:
        Fail(Line, "a value expected but " + Describe() + " found");
    }
  }

  // "Name(" with nothing between: a value of a named type.
  bool AdjacentParen() const {
    // Checks the raw character just past the current token, since Next has already moved FCol
    // beyond it.
    return FLineIndex < FLines.size() && FCol < FLines[FLineIndex].size() && FLines[FLineIndex][FCol] == '(';
  }

  void ReadTyped() {
    const int Line = FTok.Line;
    const std::string Type = FTok.Text;
    // These two calls consume the type name and the '(' that AdjacentParen found.
    Next();
    Next();
    if (SameText(Type, "Int8") || SameText(Type, "Int16") || SameText(Type, "Int32") ||
        SameText(Type, "Int64")) {
      bool Negative = IsSymbol('-');
      if (Negative) Next();
      if (FTok.Kind != TToken::tkInteger) Fail(FTok.Line, Type + "( ) holds an integer");
      // Int8(200) then fails in ReadNumber, because 200 does not fit in one byte.
      const TValueType T = SameText(Type, "Int8")    ? vaInt8
                           : SameText(Type, "Int16") ? vaInt16
                           : SameText(Type, "Int32") ? vaInt32
                                                     : vaInt64;
      ReadNumber(Negative, T);
    } else if (SameText(Type, "Double")) {
      bool Negative = IsSymbol('-');
      if (Negative) Next();
      // A suffix would name another kind, so Double( ) takes only an unsuffixed number; Double(3)
      // stores 3 as a double.
      if ((FTok.Kind != TToken::tkInteger && FTok.Kind != TToken::tkFloat) || FTok.Suffix != 0)
        Fail(FTok.Line, "Double( ) holds a plain number");
      ReadNumber(Negative, vaDouble);
    } else if (SameText(Type, "LString") || SameText(Type, "WString") || SameText(Type, "UTF8String")) {
      if (FTok.Kind != TToken::tkString) Fail(FTok.Line, Type + "( ) holds a string");
      ReadString(Type.c_str());
    } else if (SameText(Type, "Ident")) {
      FOut += static_cast<char>(vaIdent);
      WriteShortString(ExpectName("an identifier", true), Line, "the identifier");
    } else {
      Fail(Line, Quoted(Type) + " is not a type of value");
    }
    // Every typed value ends with ')', checked after its contents are written.
    Expect(')', ("to close " + Type + "(").c_str());
  }

  // A number at the current token (its '-' already read). Type: the integer type or vaDouble that
  // a typed value asks for, 0 for the number's own.
  void ReadNumber(bool Negative, int Type) {
    const int Line = FTok.Line;
    const std::string Text = (Negative ? "-" : "") + FTok.Text;
    auto OutOfRange = [&]() { Fail(Line, Quoted(Text) + " is out of range"); };
    // Integer tokens take the exact path unless a double is asked for. Limit allows one more for
    // negatives, so "-9223372036854775808" fits while the same digits without a sign are out of
    // range.
    if (FTok.Kind == TToken::tkInteger && Type != vaDouble) {
      uint64_t Magnitude = 0;
      const uint64_t Limit = Negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
      for (const char Ch : FTok.Text) {
        const auto D = static_cast<uint64_t>(FTok.Hex ? HexValue(static_cast<uint8_t>(Ch)) : Ch - '0');
        // Magnitude * base + D exceeds Limit exactly when Magnitude > (Limit - D) / base, so the
        // check runs before the product and the product never overflows.
        if (Magnitude > (Limit - D) / (FTok.Hex ? 16 : 10)) OutOfRange();
        Magnitude = Magnitude * (FTok.Hex ? 16 : 10) + D;
      }
      // 0 - Magnitude wraps in unsigned arithmetic, so a magnitude of 2^63 gives INT64_MIN without
      // signed overflow.
      const int64_t V = Negative ? static_cast<int64_t>(0 - Magnitude) : static_cast<int64_t>(Magnitude);
      const TValueType T = Type == 0 ? IntegerType(V) : static_cast<TValueType>(Type);
      // The chosen type must hold V: for Int8(200), V is 200 but sign-extending its one byte gives
      // -56, so the value is out of range. An 8-byte type always holds V.
      if (IntegerSize(T) < 8 && SignExtend(static_cast<uint64_t>(V), IntegerSize(T)) != V) OutOfRange();
      WriteInteger(V, T);
      Next();
      return;
    }
    // Hexadecimal numbers are integers only, inside Double( ) too.
    if (FTok.Hex)
      Fail(Line, "a hexadecimal number cannot be a " + std::string(Type == vaDouble ? "double" : "float"));
    const char* First = Text.data();
    const char* Last = First + Text.size();
    auto Parse = [&](auto& V) {
      const auto R = std::from_chars(First, Last, V, std::chars_format::general);
      if (R.ec != std::errc() || R.ptr != Last || !std::isfinite(V)) OutOfRange();
    };
    // 'r' marks the value of Double( ), which has no suffix of its own.
    const char Suffix = Type == vaDouble ? 'r' : FTok.Suffix;
    switch (Suffix) {
      case 's': {
        float V;
        Parse(V);
        uint32_t Bits;
        std::memcpy(&Bits, &V, sizeof Bits);
        FOut += static_cast<char>(vaSingle);
        StoreLE(FOut, Bits, 4);
        break;
      }
      case 'r':
      case 'd': {
        double V;
        Parse(V);
        uint64_t Bits;
        std::memcpy(&Bits, &V, sizeof Bits);
        FOut += static_cast<char>(Suffix == 'd' ? vaDate : vaDouble);
        StoreLE(FOut, Bits, 8);
        break;
      }
      case 'c':
        FOut += static_cast<char>(vaCurrency);
        // Currency goes through CurrencyValue rather than a float parse, so up to four decimals
        // are exact.
        StoreLE(FOut, static_cast<uint64_t>(CurrencyValue(Text, Line)), 8);
        break;
      default: {
        long double V;
        // With no suffix the number is an extended, parsed by ParseExtended so that denormals are
        // accepted, then encoded in ten bytes.
        if (!ParseExtended(Text, V)) OutOfRange();
        FOut += static_cast<char>(vaExtended);
        if (!EncodeExtended(V, FOut)) OutOfRange();
      }
    }
    Next();
  }

  // Ten-thousandths, exact for up to four decimals; more decimals or an exponent round.
  int64_t CurrencyValue(const std::string& Text, int Line) {
    // For example, "-12.5" gives Digits "12" and Frac "5", padded to "125000", hence -125000.
    // "1.23456" has five decimals, so it goes through long double and rounds to 12346.
    const bool Negative = Text[0] == '-';
    const size_t Point = Text.find('.');
    const bool Plain = Text.find_first_of("eE") == std::string::npos &&
                       (Point == std::string::npos || Text.size() - Point - 1 <= 4);
    auto OutOfRange = [&]() { Fail(Line, Quoted(Text) + "c is out of range"); };
    if (!Plain) {
      long double V;
      if (!ParseExtended(Text, V)) OutOfRange();
      V = std::round(V * 10000);
      // Only a result inside the int64 range is cast.
      if (!(V >= -9223372036854775808.0L && V < 9223372036854775808.0L)) OutOfRange();
      return static_cast<int64_t>(V);
    }
    std::string Digits = Text.substr(
        Negative ? 1 : 0, Point == std::string::npos ? std::string::npos : Point - (Negative ? 1 : 0));
    std::string Frac = Point == std::string::npos ? "" : Text.substr(Point + 1);
    Digits += Frac + std::string(4 - Frac.size(), '0');
    const uint64_t Limit = Negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t Magnitude = 0;
    for (const char Ch : Digits) {
      const auto D = static_cast<uint64_t>(Ch - '0');
      if (Magnitude > (Limit - D) / 10) OutOfRange();
      Magnitude = Magnitude * 10 + D;
    }
    return Negative ? static_cast<int64_t>(0 - Magnitude) : static_cast<int64_t>(Magnitude);
  }

  // A string and the strings joined to it by '+'. Type: the kind a typed value asks for, or none
  // for the kind the characters give (8-bit unless a code is above 255).
  void ReadString(const char* Type) {
    // Parts joined by '+' are merged into one string before its kind is chosen.
    const int Line = FTok.Line;
    std::u32string Chars = std::move(FTok.Chars);
    Next();
    while (IsSymbol('+')) {
      Next();
      if (FTok.Kind != TToken::tkString)
        Fail(FTok.Line, "a string expected after '+' but " + Describe() + " found");
      Chars += FTok.Chars;
      Next();
    }
    bool Wide = false;
    // Only codes written as #nnn count toward Wide; quoted characters are bytes and never force a
    // wide string.
    for (const char32_t C : Chars) Wide = Wide || ((C & RawByte) == 0 && C > 255);
    auto Unicode = [](char32_t C) -> char32_t {
      // A quoted byte stands for its Windows-1252 character once the string is wide or UTF-8; in
      // an 8-bit string it stays the byte.
      return (C & RawByte) != 0 ? CodePage1252().ToUnicode(static_cast<uint8_t>(C)) : C;
    };
    if (Type == nullptr ? Wide : SameText(Type, "WString")) {
      std::string Units;
      uint64_t Count = 0;
      for (const char32_t Ch : Chars) {
        const char32_t C = Unicode(Ch);
        // Codes above 0xFFFF become a surrogate pair counted as two units: #128512 gives 0xD83D
        // and then 0xDE00.
        if (C > 0xFFFF) {
          StoreLE(Units, 0xD800 + ((C - 0x10000) >> 10), 2);
          StoreLE(Units, 0xDC00 + ((C - 0x10000) & 0x3FF), 2);
          Count += 2;
        } else {
          StoreLE(Units, C, 2);
          ++Count;
        }
      }
      WriteCounted(vaWString, Count, Line);
      FOut += Units;
    } else if (Type != nullptr && SameText(Type, "UTF8String")) {
      std::u32string Code;
      for (const char32_t Ch : Chars) {
        const char32_t C = Unicode(Ch);
        // Lone surrogate codes, which a WString keeps, have no UTF-8 form.
        if (C >= 0xD800 && C <= 0xDFFF)
          Fail(Line,
               "#" + std::to_string(static_cast<uint32_t>(C)) + " is a surrogate, which UTF-8 cannot hold");
        Code += C;
      }
      const std::string Bytes = UnicodeToUtf8(Code);
      WriteCounted(vaUTF8String, Bytes.size(), Line);
      FOut += Bytes;
    } else {
      std::string Bytes;
      for (const char32_t C : Chars) {
        if ((C & RawByte) == 0 && C > 255)
          Fail(Line, "#" + std::to_string(static_cast<uint32_t>(C)) + " does not fit in an 8-bit string");
        Bytes += static_cast<char>(C & 0xFF);
      }
      // An untyped string of up to 255 bytes is a vaString with a one-byte length; longer ones and
      // LString( ) get a 4-byte count.
      if (Type == nullptr && Bytes.size() <= 255) {
        FOut += static_cast<char>(vaString);
        FOut += static_cast<char>(Bytes.size());
      } else {
        WriteCounted(vaLString, Bytes.size(), Line);
      }
      FOut += Bytes;
    }
  }

  // "{" hexadecimal digits, white space and line breaks allowed between them, "}".
  void ReadBinary(int Line) {
    // Reads raw characters from just after '{', bypassing the tokenizer, and calls Next only after
    // '}'. High holds the first digit of a pair, and -1 between pairs.
    std::string Bytes;
    int High = -1;
    for (;;) {
      if (FLineIndex >= FLines.size()) Fail(Line, "binary data is not closed by '}'");
      const std::string& L = FLines[FLineIndex];
      if (FCol >= L.size()) {
        ++FLineIndex;
        FCol = 0;
        continue;
      }
      const auto C = static_cast<uint8_t>(L[FCol++]);
      if (C == '}') break;
      if (C <= ' ') continue;
      const int D = HexValue(C);
      // The message names the line of the bad character, while the unclosed and odd-count cases
      // name the line of the '{'.
      if (D < 0)
        Fail(static_cast<int>(FLineIndex + 1),
             (C >= 32 && C < 127 ? "'" + std::string(1, static_cast<char>(C)) + "'"
                                 : "#" + std::to_string(C)) +
                 " is not a hexadecimal digit of binary data");
      if (High < 0) {
        High = D;
      } else {
        Bytes += static_cast<char>(High << 4 | D);
        High = -1;
      }
    }
    if (High >= 0) Fail(Line, "binary data has an odd number of hexadecimal digits");
    WriteCounted(vaBinary, Bytes.size(), Line);
    FOut += Bytes;
    Next();
  }

  // FLineIndex and FCol are the scan position just past FTok; FDepth counts the open objects,
  // lists and collections.
  const std::vector<std::string>& FLines;
  size_t FLineIndex = 0;
  size_t FCol = 0;
  TToken FTok;
  std::string FOut;
  int FDepth = 0;
};

// The resource header: 0xFF, the type (an ordinal: 0xFF is implied, then 16 bits), the name (a
// zero-terminated string, or 0xFF and a 16-bit ordinal), 16-bit flags, the 32-bit size.
constexpr uint16_t FormResourceType = 10;

// The upper-cased root class with its terminating zero, the zero-terminated name form that the
// header parser accepts.
std::string ResourceNameFor(const std::string& RootClass) { return UpperCase(RootClass) + '\0'; }

}  // namespace

// ---- the conversions ------------------------------------------------------------------------------

TFormFileKind FormFileKind(std::string_view Head) {
  // Decides from the first byte alone, except for the binary signature. 0xFF is a resource; a tab,
  // vertical tab, carriage return, space, or the first letter of "object", "inherited" or "inline"
  // in either case means text; TPF0 is a bare binary form.
  if (Head.empty()) return fkNotAForm;
  const auto C = static_cast<uint8_t>(Head[0]);
  if (C == 0xFF) return fkResource;
  if (C == 9 || C == 11 || C == 13 || C == ' ' || C == 'I' || C == 'O' || C == 'i' || C == 'o') return fkText;
  if (Head.starts_with(Signature)) return fkBinary;
  return fkNotAForm;
}

std::vector<std::string> ObjectBinaryToText(std::string_view Binary, std::string* RootClass, size_t Offset) {
  return TBinaryReader(Binary, Offset).Convert(RootClass);
}

std::string ObjectTextToBinary(const std::vector<std::string>& Lines, std::string* RootClass) {
  return TTextReader(Lines).Convert(RootClass);
}

std::vector<std::string> ObjectResourceToText(std::string_view Data, TFormFileFormat& Stored) {
  // Resets every field so that nothing from an earlier call survives; Binary is set for both
  // encodings this function accepts.
  Stored = TFormFileFormat();
  Stored.Binary = true;
  // Without the 0xFF marker the data is taken as a bare binary form.
  if (Data.empty() || static_cast<uint8_t>(Data[0]) != 0xFF) {
    Stored.Resource = false;
    return ObjectBinaryToText(Data, &Stored.RootClass);
  }
  auto Fail = [](size_t At, const std::string& What) {
    throw EFormFileError(What + Format(" (at byte %zu)", At));
  };
  const auto* P = reinterpret_cast<const uint8_t*>(Data.data());
  const size_t Size = Data.size();
  if (Size < 3) Fail(Size, "the resource header ends too early");
  const auto Type = static_cast<unsigned>(LoadLE(P + 1, 2));
  if (Type != FormResourceType) Fail(1, Format("the resource is of type %u, not a form (type 10)", Type));
  size_t Pos = 3;
  // The name is either 0xFF and a 16-bit ordinal, three bytes in all, or a zero-terminated string.
  if (Pos < Size && P[Pos] == 0xFF) {
    Pos += 3;
  } else {
    const void* Zero = Pos < Size ? std::memchr(P + Pos, 0, Size - Pos) : nullptr;
    if (Zero == nullptr) Fail(3, "the resource name has no end");
    Pos = static_cast<size_t>(static_cast<const uint8_t*>(Zero) - P) + 1;
  }
  if (Pos + 6 > Size) Fail(Size, "the resource header ends too early");
  // ResourceName keeps the raw bytes, ordinal marker or terminator included, so
  // ObjectTextToResource can write them back unchanged.
  Stored.ResourceName.assign(Data.substr(3, Pos - 3));
  Stored.ResourceFlags = static_cast<uint16_t>(LoadLE(P + Pos, 2));
  const uint64_t FormSize = LoadLE(P + Pos + 2, 4);
  Pos += 6;
  // The size must match the remaining bytes exactly; trailing data is refused, as is too little
  // data.
  if (FormSize != Size - Pos)
    Fail(Pos - 4, Format("the resource header gives the form %llu bytes, but %zu follow it",
                         static_cast<unsigned long long>(FormSize), Size - Pos));
  // Pos is passed as the offset, so errors inside the form name positions in the whole resource.
  return ObjectBinaryToText(Data.substr(Pos), &Stored.RootClass, Pos);
}

std::string ObjectTextToResource(const std::vector<std::string>& Lines, const TFormFileFormat& Stored) {
  std::string RootClass;
  std::string Form = ObjectTextToBinary(Lines, &RootClass);
  // Without a resource wrapper the bare binary form is the result.
  if (!Stored.Resource) return Form;
  std::string Out = "\xFF";
  StoreLE(Out, FormResourceType, 2);
  // The stored name is reused only while the root class is unchanged; otherwise the name is made
  // from the new class.
  Out += !Stored.ResourceName.empty() && RootClass == Stored.RootClass ? Stored.ResourceName
                                                                       : ResourceNameFor(RootClass);
  StoreLE(Out, Stored.ResourceFlags, 2);
  StoreLE(Out, Form.size(), 4);
  return Out + Form;
}

// ---- files ----------------------------------------------------------------------------------------

namespace {
// Up to Limit bytes of the file and whether there was more.
std::string ReadFileHead(const std::string& FileName, int64_t Limit, bool& More) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  std::string Data;
  char Buf[65536];
  for (;;) {
    // Asks for at most one byte past Limit, which is enough to tell whether the file is larger.
    // With Limit 4, at most 5 bytes are read; if 5 arrive, More is set and the data is cut back to
    // 4.
    const int64_t Want = std::min<int64_t>(sizeof Buf, Limit + 1 - static_cast<int64_t>(Data.size()));
    const int64_t N = Stream.Read(Buf, Want);
    if (N <= 0) break;
    Data.append(Buf, static_cast<size_t>(N));
    if (static_cast<int64_t>(Data.size()) > Limit) break;
  }
  More = static_cast<int64_t>(Data.size()) > Limit;
  if (More) Data.resize(static_cast<size_t>(Limit));
  return Data;
}
}  // namespace

TFormFileKind FormFileKindOf(const std::string& FileName) {
  bool More;
  // Only as many bytes as the signature has are read.
  return FormFileKind(ReadFileHead(FileName, Signature.size(), More));
}

void LoadFormFile(const std::string& FileName, TStrings& Lines, bool& WasText, TFormFileFormat* Stored) {
  TFormFileFormat Form;
  // Text files are loaded unchanged, with no conversion or size limit here.
  if (FormFileKindOf(FileName) == fkText) {
    Lines.LoadFromFile(FileName);
    WasText = true;
    if (Stored != nullptr) *Stored = Form;
    return;
  }
  auto Refuse = [&](const std::string& Why) {
    throw EFormFileError("The form file \"" + FileName + "\" cannot be read: " + Why);
  };
  bool More;
  const std::string Data = ReadFileHead(FileName, MaxFormFileSize, More);
  // The size limit is checked before any conversion.
  if (More) Refuse(Format("it is larger than %lld MiB", static_cast<long long>(MaxFormFileSize >> 20)));
  std::vector<std::string> Converted;
  try {
    Converted = ObjectResourceToText(Data, Form);
  } catch (const EFormFileError& E) {
    // A conversion error is thrown again with the file name in front.
    Refuse(E.what());
  }
  // Saving makes the bytes from the text: only a form that comes back exactly is shown, so that
  // saving it unchanged cannot change the file.
  bool Exact;
  try {
    // A conversion failure on the way back counts as not exact rather than as an error of its own.
    Exact = ObjectTextToResource(Converted, Form) == Data;
  } catch (const EFormFileError&) {
    Exact = false;
  }
  if (!Exact) Refuse("its text would not give the same form back");
  TStringList Text;
  // The lines are gathered apart from Lines, so Lines changes only after every check has passed,
  // and a refused file leaves it as it was.
  Text.SetCapacity(static_cast<int>(Converted.size()));
  for (const std::string& L : Converted) Text.Add(L);
  // Clear and AddStrings run inside one update; EndUpdate is also called on failure before the
  // exception goes on.
  Lines.BeginUpdate();
  try {
    Lines.Clear();
    Lines.AddStrings(Text);
  } catch (...) {
    Lines.EndUpdate();
    throw;
  }
  Lines.EndUpdate();
  WasText = false;
  if (Stored != nullptr) *Stored = Form;
}

void SaveFormFile(const TStrings& Lines, const std::string& FileName, const TFormFileFormat& Stored) {
  std::vector<std::string> Text;
  Text.reserve(static_cast<size_t>(Lines.Count()));
  for (int I = 0; I < Lines.Count(); ++I) Text.push_back(Lines.Get(I));
  std::string Data;
  try {
    // The whole file is built in memory first, so a text that fails to convert never opens the
    // file.
    Data = ObjectTextToResource(Text, Stored);
  } catch (const EFormFileError& E) {
    throw EFormFileError("Cannot save " + FileName + ": " + E.what());
  }
  TSafeFileStream Stream(FileName);
  Stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  // Commit comes only after the full buffer has been written.
  Stream.Commit();
}
