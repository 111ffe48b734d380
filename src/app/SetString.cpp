/*
 * Converts sets held as 64-bit masks, and single ordinal values, to and from their settings text,
 * using the names and ranges of a TEnumTypeInfo. Bit V of a mask stands for the value V, and that
 * value's name is Names[V - Low]. Any error raises ESetStringError.
 */
#include "app/SetString.h"

#include "runtime/StrUtils.h"

namespace {
bool IsIdentChar(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// The set's upper bound is SetHigh when it is given, and otherwise the last named value: Low 2
// with three names gives 4.
int SetHighOf(const TEnumTypeInfo& Info) {
  return Info.SetHigh >= 0 ? Info.SetHigh : Info.Low + static_cast<int>(Info.Names.size()) - 1;
}
}  // namespace

std::string SetToString(const TEnumTypeInfo& Info, uint64_t Bits, std::string_view Separator,
                        std::string_view Open, std::string_view Close) {
  if (Info.Kind != tkSet)
    throw ESetStringError(
        Format("SetToString: argument must be a set type; %s not allowed", Info.KindName.c_str()));
  std::string R(Open);
  bool First = true;
  // Values of 64 and above have no bit in the mask, so the loop stops before them.
  for (int V = Info.SetLow; V <= SetHighOf(Info) && V < 64; ++V) {
    if ((Bits & (uint64_t{1} << V)) == 0) continue;
    if (!First) R += Separator;
    First = false;
    int I = V - Info.Low;
    // A member without a name is written in decimal.
    R += I >= 0 && I < static_cast<int>(Info.Names.size()) ? Info.Names[static_cast<size_t>(I)] : IntToStr(V);
  }
  R += Close;
  return R;
}

uint64_t StringToSet(std::string_view Text, const TEnumTypeInfo& Info) {
  uint64_t Bits = 0;
  size_t P = 0;
  auto SkipBlanks = [&] {
    while (P < Text.size() && static_cast<unsigned char>(Text[P]) <= ' ') ++P;
  };
  // Each pass skips blanks, at most one other non-identifier character, and blanks again, then
  // reads a name. "[a, b]" gives "a", then "b", and a last pass that only skips ']'. Every pass
  // moves P forward, so the loop always ends.
  while (P < Text.size()) {
    SkipBlanks();
    if (P < Text.size() && !IsIdentChar(Text[P])) ++P;
    SkipBlanks();
    size_t Start = P;
    while (P < Text.size() && IsIdentChar(Text[P])) ++P;
    if (P == Start) continue;
    std::string_view Name = Text.substr(Start, P - Start);
    int Value = -1;
    // Names are compared without regard to letter case, and the first match wins. -1 means no name
    // matched.
    for (size_t I = 0; I < Info.Names.size(); ++I)
      if (SameText(Info.Names[I], Name)) {
        Value = Info.Low + static_cast<int>(I);
        break;
      }
    if (Value < 0)
      throw ESetStringError(Format("StringToSet: '%.*s' is not a valid literal for the set type",
                                   static_cast<int>(Name.size()), Name.data()));
    // A named value that lies outside the set's range, or at 64 or above, cannot be stored as a
    // bit.
    if (Value < Info.SetLow || Value > SetHighOf(Info) || Value >= 64)
      throw ESetStringError(
          Format("StringToSet: %d is out of range [%d..%d]", Value, Info.SetLow, SetHighOf(Info)));
    Bits |= uint64_t{1} << Value;
  }
  return Bits;
}

std::string OrdToString(const TEnumTypeInfo& Info, int64_t Value) {
  switch (Info.Kind) {
    case tkEnumeration: {
      int64_t I = Value - Info.Low;
      if (I >= 0 && I < static_cast<int64_t>(Info.Names.size())) return Info.Names[static_cast<size_t>(I)];
      return IntToStr(Value);
    }
    case tkInteger:
      return IntToStr(Value);
    case tkChar:
      // Only codes 32 to 127 are quoted. Any other code is written as #n, so 9 becomes "#9".
      if (Value >= 32 && Value <= 127) return std::string("'") + static_cast<char>(Value) + "'";
      return "#" + IntToStr(Value);
    default:
      throw ESetStringError(Format("OrdToString: type kind must be ordinal, not %s", Info.KindName.c_str()));
  }
}
