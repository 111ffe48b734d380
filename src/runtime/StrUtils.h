#pragma once
// Small string and number helpers shared by every subsystem. Text is bytes (Windows-1252).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using AnsiString = std::string;

// printf-style formatting into a string ("Invalid stringlist index %d").
AnsiString Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

AnsiString IntToStr(int64_t Value);
// Upper-case hexadecimal, at least Digits digits.
AnsiString IntToHex(uint64_t Value, int Digits);
// Decimal, or hexadecimal after '$' or "0x"; blanks around the number are allowed.
bool TryStrToInt(std::string_view S, int& Value);
int StrToIntDef(std::string_view S, int Default);
// Raises EConvertError "'%s' is not a valid integer value".
int StrToInt(std::string_view S);

// (A * B) / C rounded half away from zero, computed in 64 bits; -1 when C is 0.
int MulDiv(int A, int B, int C);

// Trimming removes bytes 0..32.
AnsiString TrimRight(std::string_view S);
AnsiString TrimLeft(std::string_view S);
AnsiString Trim(std::string_view S);
// ASCII-only case mapping and comparison.
AnsiString UpperCase(std::string_view S);
AnsiString LowerCase(std::string_view S);
int CompareText(std::string_view A, std::string_view B);
bool SameText(std::string_view A, std::string_view B);

// Overwrites memory in a way the compiler cannot drop as a dead store. Used for key material,
// pass phrases and digests.
void SecureWipe(void* Data, size_t Size);
void SecureWipe(std::string& S);
