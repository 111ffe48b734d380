/*
 * Checks the conversion between a set's bitmask and its text of names, where bit N stands for the
 * Nth name of the type info. It also checks ordinal values as text and the message each bad input
 * raises. One type info serves all tests, changed only in kind or range where a case needs it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/SetString.h"

namespace {
// Four names, so bits 0 to 3.
TEnumTypeInfo Options() {
  TEnumTypeInfo I;
  I.Kind = tkSet;
  I.Names = {"eoAltSetsColumnMode", "eoAutoIndent", "eoDragDropEditing", "eoDropFiles"};
  return I;
}
}  // namespace

TEST(SetString, SetsRoundTripThroughTheirText) {
  TEnumTypeInfo I = Options();
  struct TCase {
    uint64_t Bits;
    const char* Text;
  };
  // 0b0110 has bits 1 and 2 set, naming the second and third names; zero gives empty brackets.
  const TCase Cases[] = {{0, "[]"}, {0b0110, "[eoAutoIndent,eoDragDropEditing]"}, {0b1001, "[eoAltSetsColumnMode,eoDropFiles]"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(SetToString(I, C.Bits), C.Text);
    EXPECT_EQ(StringToSet(C.Text, I), C.Bits);
  }
  // The last three arguments choose the separator and the brackets.
  EXPECT_EQ(SetToString(I, 0b0110, " ", "(", ")"), "(eoAutoIndent eoDragDropEditing)");
  // Blanks after commas, blanks only, and any letter case are read too.
  EXPECT_EQ(StringToSet("[eoautoindent, EODROPFILES]", I), 0b1010u);
  EXPECT_EQ(StringToSet("eoAutoIndent eoDropFiles", I), 0b1010u);
  EXPECT_EQ(StringToSet("", I), 0u);
}

TEST(SetString, ErrorsUseTheirMessages) {
  TEnumTypeInfo I = Options();
  struct TCase {
    std::function<void()> Do;
    const char* Message;
  };
  TEnumTypeInfo NotASet = I;
  NotASet.Kind = tkInteger;
  NotASet.KindName = "tkInteger";
  TEnumTypeInfo Narrow = I;
  // With SetHigh 2, eoDropFiles at index 3 falls outside the range, as the third case expects.
  Narrow.SetHigh = 2;
  TEnumTypeInfo Float;
  Float.Kind = tkFloat;
  Float.KindName = "tkFloat";
  const TCase Cases[] = {
      {[&] { SetToString(NotASet, 1); }, "SetToString: argument must be a set type; tkInteger not allowed"},
      {[&] { StringToSet("[eoAutoIndent,eoBogus]", I); }, "StringToSet: 'eoBogus' is not a valid literal for the set type"},
      {[&] { StringToSet("[eoDropFiles]", Narrow); }, "StringToSet: 3 is out of range [0..2]"},
      {[&] { OrdToString(Float, 1); }, "OrdToString: type kind must be ordinal, not tkFloat"},
  };
  // Any other exception type escapes the loop and fails the test.
  for (const auto& C : Cases) {
    try {
      C.Do();
      ADD_FAILURE() << "no error: " << C.Message;
    } catch (const ESetStringError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}

TEST(SetString, OrdinalValuesAsText) {
  TEnumTypeInfo Enum = Options();
  Enum.Kind = tkEnumeration;
  TEnumTypeInfo Int;
  Int.Kind = tkInteger;
  TEnumTypeInfo Char;
  Char.Kind = tkChar;
  EXPECT_EQ(OrdToString(Enum, 2), "eoDragDropEditing");
  EXPECT_EQ(OrdToString(Int, -42), "-42");
  EXPECT_EQ(OrdToString(Char, 'x'), "'x'");
  // 'x' is written quoted, while code 9 is written as #9.
  EXPECT_EQ(OrdToString(Char, 9), "#9");
}
