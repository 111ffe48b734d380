/*
 * Implements the shared string and number helpers: formatting, integer parsing and printing,
 * rounded multiply-divide, trimming, ASCII case handling and memory wiping. StrToIntDef and
 * StrToInt both rest on TryStrToInt, and Trim runs TrimRight and then TrimLeft.
 */
#include "runtime/StrUtils.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/Exceptions.h"

AnsiString Format(const char* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  va_list Copy;
  // The first pass only measures the length, and it runs on a copy because a va_list is used up by
  // one pass while the second pass needs its own.
  va_copy(Copy, Args);
  int N = std::vsnprintf(nullptr, 0, Fmt, Copy);
  va_end(Copy);
  AnsiString Result;
  if (N > 0) {
    Result.resize(static_cast<size_t>(N));
    // The size passed as size() + 1 lets vsnprintf write its terminator into the slot std::string
    // keeps past size(); a length of zero or below leaves the result empty.
    std::vsnprintf(Result.data(), Result.size() + 1, Fmt, Args);
  }
  va_end(Args);
  return Result;
}

AnsiString IntToStr(int64_t Value) { return std::to_string(Value); }

AnsiString IntToHex(uint64_t Value, int Digits) {
  static const char Hex[] = "0123456789ABCDEF";
  AnsiString S;
  // The do/while emits at least one digit, so 0 gives "0"; 255 with Digits 4 gives "FF", padded to
  // "00FF", and Digits never shortens a longer result.
  do {
    S.insert(S.begin(), Hex[Value & 15]);
    Value >>= 4;
  } while (Value != 0);
  if (static_cast<int>(S.size()) < Digits) S.insert(0, static_cast<size_t>(Digits) - S.size(), '0');
  return S;
}

bool TryStrToInt(std::string_view S, int& Value) {
  size_t I = 0, N = S.size();
  while (I < N && static_cast<unsigned char>(S[I]) <= ' ') ++I;
  while (N > I && static_cast<unsigned char>(S[N - 1]) <= ' ') --N;
  bool Negative = false;
  if (I < N && (S[I] == '-' || S[I] == '+')) {
    Negative = S[I] == '-';
    ++I;
  }
  unsigned Base = 10;
  if (I < N && S[I] == '$') {
    Base = 16;
    ++I;
  } else if (I + 1 < N && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Base = 16;
    I += 2;
  }
  // Nothing left after the sign or prefix, as in "-" or "$", fails.
  if (I >= N) return false;
  uint64_t Acc = 0;
  for (; I < N; ++I) {
    char C = S[I];
    unsigned D;
    if (C >= '0' && C <= '9')
      D = static_cast<unsigned>(C - '0');
    else if (Base == 16 && C >= 'a' && C <= 'f')
      D = static_cast<unsigned>(C - 'a' + 10);
    else if (Base == 16 && C >= 'A' && C <= 'F')
      D = static_cast<unsigned>(C - 'A' + 10);
    else
      return false;
    Acc = Acc * Base + D;
    // Hexadecimal may name any 32-bit pattern ($FFFFFFFF is -1); decimal must fit an int.
    if (Acc > (Base == 16 ? uint64_t{UINT32_MAX} : uint64_t{INT_MAX} + (Negative ? 1 : 0))) return false;
  }
  // Hexadecimal takes the low 32 bits as signed, so "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1;
  // decimal "-2147483648" reaches 2147483648, which the +1 bound allows, and negates to INT_MIN.
  int64_t V = Base == 16 ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(Acc)))
                         : static_cast<int64_t>(Acc);
  Value = static_cast<int>(Negative ? -V : V);
  return true;
}

int StrToIntDef(std::string_view S, int Default) {
  int V;
  return TryStrToInt(S, V) ? V : Default;
}

int StrToInt(std::string_view S) {
  int V;
  if (!TryStrToInt(S, V))
    throw EConvertError(Format("'%.*s' is not a valid integer value", static_cast<int>(S.size()), S.data()));
  return V;
}

int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  int64_t P = static_cast<int64_t>(A) * B;
  int64_t Q = P / C, R = P % C;
  // Rounds half away from zero: MulDiv(5, 3, 2) has P 15, Q 7, R 1, and 2 >= 2 makes it 8;
  // MulDiv(-5, 3, 2) goes from -7 to -8.
  if (2 * (R < 0 ? -R : R) >= (C < 0 ? -static_cast<int64_t>(C) : C)) Q += ((P < 0) != (C < 0)) ? -1 : 1;
  // A quotient outside int also answers -1, like a zero divisor.
  if (Q > INT_MAX || Q < INT_MIN) return -1;
  return static_cast<int>(Q);
}

AnsiString TrimRight(std::string_view S) {
  size_t N = S.size();
  while (N > 0 && static_cast<unsigned char>(S[N - 1]) <= ' ') --N;
  return AnsiString(S.substr(0, N));
}

AnsiString TrimLeft(std::string_view S) {
  size_t I = 0;
  while (I < S.size() && static_cast<unsigned char>(S[I]) <= ' ') ++I;
  return AnsiString(S.substr(I));
}

AnsiString Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

AnsiString UpperCase(std::string_view S) {
  AnsiString R(S);
  for (char& C : R)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  return R;
}

AnsiString LowerCase(std::string_view S) {
  AnsiString R(S);
  for (char& C : R)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  return R;
}

int CompareText(std::string_view A, std::string_view B) {
  size_t N = A.size() < B.size() ? A.size() : B.size();
  for (size_t I = 0; I < N; ++I) {
    unsigned char X = static_cast<unsigned char>(A[I]), Y = static_cast<unsigned char>(B[I]);
    if (X >= 'a' && X <= 'z') X = static_cast<unsigned char>(X - 32);
    if (Y >= 'a' && Y <= 'z') Y = static_cast<unsigned char>(Y - 32);
    if (X != Y) return X < Y ? -1 : 1;
  }
  // With equal common bytes, the shorter string sorts first.
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && CompareText(A, B) == 0;
}

void SecureWipe(void* Data, size_t Size) {
  if (Data == nullptr || Size == 0) return;
  // Writing through a volatile pointer and fencing the compiler keeps the stores even when the
  // buffer is freed right afterwards.
  volatile unsigned char* P = static_cast<volatile unsigned char*>(Data);
  for (size_t I = 0; I < Size; ++I) P[I] = 0;
  __asm__ __volatile__("" : : "r"(Data) : "memory");
}

void SecureWipe(std::string& S) {
  // The whole capacity is wiped, not just size(), so bytes left past the end by earlier, longer
  // contents are cleared too.
  SecureWipe(S.data(), S.capacity());
  S.clear();
}
