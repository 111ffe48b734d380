/*
 * Number helpers for printing: rounding to pixels with a range check, Roman numerals, and clamped
 * addition.
 */
#include "print/SrcEditPrintTypes.h"

#include <climits>
#include <cmath>

#include "runtime/Exceptions.h"

int RoundToPixels(long double V) {
  // The current rounding mode is to nearest, halves to even, as the processor's default.
  const long double R = std::nearbyint(V);
  // Written as a negated range test so that NaN, for which both comparisons are false, also
  // throws.
  if (!(R >= static_cast<long double>(INT_MIN) && R <= static_cast<long double>(INT_MAX)))
    throw ERangeError("Range check error");
  return static_cast<int>(R);
}

std::string IntToRoman(int Value) {
  std::string S;
  int N = Value;
  auto Repeat = [&](int Step, const char* Digits) {
    while (N >= Step) {
      S += Digits;
      N -= Step;
    }
  };
  auto Once = [&](int Step, const char* Digits) {
    if (N >= Step) {
      S += Digits;
      N -= Step;
    }
  };
  Repeat(1000, "M");
  // Subtractive pairs are added at most once, after the larger step's repeats: 48 gives XL, then
  // VIII.
  Once(900, "CM");
  Repeat(500, "D");
  Once(400, "CD");
  Repeat(100, "C");
  Once(90, "XC");
  Repeat(50, "L");
  Once(40, "XL");
  Repeat(10, "X");
  Once(9, "IX");
  Repeat(5, "V");
  Once(4, "IV");
  Repeat(1, "I");
  return S;
}

int AddClamped(int A, int B) {
  const int64_t S = int64_t{A} + B;
  return S > INT_MAX ? INT_MAX : S < INT_MIN ? INT_MIN : static_cast<int>(S);
}
