#pragma once
// Form files (.dfm): the binary form in which the component streaming system stores a form, its
// text form, a converter between the two, and the routines that read a form file into text lines
// and write text lines back as a binary form file.
//
// A binary form is the signature "TPF0" and the root object. An object is an optional flags byte
// (0xF0 | flags: 1 inherited, 2 child position, 4 inline; with 2 an integer value follows), the
// class name and the object name as short strings (a length byte and the bytes), its properties
// (a short-string name and a value each) up to an empty name, and its child objects up to a zero
// byte. A value is a type byte and what the type needs: integers of 1, 2, 4 or 8 bytes, an 80-bit
// extended, a single, a double, a currency (a 64-bit integer in ten-thousandths), a date (a
// double), strings with an 8-bit or 32-bit length (bytes), a 32-bit count of UTF-16 units, or a
// 32-bit length of UTF-8 bytes, identifiers, False, True, nil, Null, binary data with a 32-bit
// length, sets of names up to an empty one, lists of values up to a zero byte, and collections of
// items (an optional integer index, then a property list up to a zero byte) up to a zero byte. All
// numbers are little-endian. A form file may carry a resource header before it: 0xFF, the 16-bit
// resource type 10, the resource name up to a zero byte, 16-bit flags and the 32-bit size of the
// form.
//
// The converter is exact both ways: every binary form it accepts comes back byte for byte from
// the text it makes, and text it makes comes back unchanged from that binary. A value stored in a
// way the usual text would not give back (a small number stored wide, a short string stored with
// a 32-bit length, a wide string of 8-bit characters, a UTF-8 string, a double, an identifier
// that reads like False or nil) is written with its type named: Int16(5), Int32(5), Int64(5),
// LString('a'), WString('a'), UTF8String('a'), Double(1.5), Ident(True).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Exceptions.h"
#include "runtime/Strings.h"

QUILLO_DECLARE_EXCEPTION(EFormFileError, Exception);

// Objects, lists and collections nest at most this deep, in either direction.
inline constexpr int MaxFormNesting = 256;
// A form file larger than this is refused rather than converted.
inline constexpr int64_t MaxFormFileSize = 64 * 1024 * 1024;

// What the first bytes of a file make of it: a binary form with a resource header (0xFF), a bare
// binary form ("TPF0"), a form in text form (a tab, byte 11, CR, a blank, or 'I', 'O', 'i', 'o' of
// "inherited", "inline" and "object"), or no form at all.
enum TFormFileKind { fkNotAForm, fkText, fkBinary, fkResource };
TFormFileKind FormFileKind(std::string_view Head);
// The kind of the file's first bytes; a file that cannot be opened raises EFOpenError.
TFormFileKind FormFileKindOf(const std::string& FileName);

// How a form file was stored, so that saving writes it back the same way.
struct TFormFileFormat {
  bool Binary = false;
  // A binary form with a resource header (without one, the file is the bare binary form).
  bool Resource = true;
  // The header's name field as it was stored, its zero byte included (or 0xFF and an ordinal),
  // and the class of the root object then. A save keeps the name while the root class is the same
  // and otherwise names the resource after the new class, upper-cased; empty: always the latter.
  std::string ResourceName;
  std::string RootClass;
  uint16_t ResourceFlags = 0x1030;
};

// The bare binary form to text lines and back. Errors (EFormFileError) say what is wrong and
// where: "... (at byte N)" counted from the start of Binary plus Offset, "line N: ..." for text.
// RootClass, when given, receives the class name of the root object.
std::vector<std::string> ObjectBinaryToText(std::string_view Binary, std::string* RootClass = nullptr,
                                            size_t Offset = 0);
std::string ObjectTextToBinary(const std::vector<std::string>& Lines, std::string* RootClass = nullptr);

// A binary form file's contents, with or without a resource header, to text lines; Stored
// receives how it was stored. And text lines to a file's contents stored that way.
std::vector<std::string> ObjectResourceToText(std::string_view Data, TFormFileFormat& Stored);
std::string ObjectTextToResource(const std::vector<std::string>& Lines, const TFormFileFormat& Stored);

// Reads a form file into Lines: a form in text form as it is (through Lines.LoadFromFile), a
// binary one converted to text. WasText tells which; Stored, when given, receives how the file was
// stored. Nothing is shown of a form that cannot be read: Lines stay as they were and
// EFormFileError names the file and what is wrong with it.
void LoadFormFile(const std::string& FileName, TStrings& Lines, bool& WasText,
                  TFormFileFormat* Stored = nullptr);
// Writes Lines to FileName as a binary form stored as Stored says, through the safe writer. Text
// that does not convert raises EFormFileError "Cannot save NAME: line N: ..." before the file is
// touched.
void SaveFormFile(const TStrings& Lines, const std::string& FileName, const TFormFileFormat& Stored);
