/*
 * Tests colour text and RGB conversion and TFont's point/pixel bookkeeping. Colours read and write
 * as names or '$' hex and resolve system indices to fixed RGB values. TFont keeps Size and Height
 * in step through PixelsPerInch and raises OnChange only when a setter actually changes something.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Colors.h"
#include "runtime/Exceptions.h"
#include "runtime/Font.h"

// Each case is checked in both directions: named colours print as their names, others as '$' plus
// eight hex digits, with negative values shown as their unsigned bit pattern (-1 becomes
// $FFFFFFFF).
TEST(Colors, TextRoundTrips) {
  struct TCase {
    TColor Color;
    const char* Text;
  };
  const TCase Cases[] = {
      {clBlack, "clBlack"},     {clSilver, "clSilver"},
      {clWhite, "clWhite"},     {clScrollBar, "clScrollBar"},
      {clWindow, "clWindow"},   {clWindowText, "clWindowText"},
      {clBtnFace, "clBtnFace"}, {clInfoBk, "clInfoBk"},
      {clNone, "clNone"},       {0x123456, "$00123456"},
      {clDefault, "$20000000"}, {clSystemColor | 25, "$80000019"},
      {-1, "$FFFFFFFF"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ColorToString(C.Color), C.Text);
    EXPECT_EQ(StringToColor(C.Text), C.Color) << C.Text;
  }
  EXPECT_EQ(clWindow, static_cast<TColor>(0x80000005u));
  EXPECT_EQ(clInfoBk, static_cast<TColor>(0x80000018u));

  // The stored order: sixteen basic colours, the system colours by index, clNone.
  auto Names = ColorNames();
  // 42 is sixteen basic colours, twenty-five system colours (indices 0 to 24) and clNone at the
  // end.
  ASSERT_EQ(Names.size(), 42u);
  EXPECT_STREQ(Names[0].Name, "clBlack");
  EXPECT_STREQ(Names[15].Name, "clWhite");
  EXPECT_STREQ(Names[41].Name, "clNone");
  std::vector<std::string> Listed;
  GetColorValues([&](const std::string& S) { Listed.push_back(S); });
  ASSERT_EQ(Listed.size(), Names.size());
  for (size_t I = 0; I < Names.size(); ++I) {
    EXPECT_EQ(Listed[I], Names[I].Name);
    EXPECT_EQ(StringToColor(Names[I].Name), Names[I].Value);
    EXPECT_EQ(ColorToString(Names[I].Value), Names[I].Name);
    // Entry 16+n must be clSystemColor | n, so entry 21 carries 0x80000005, the value of clWindow.
    if (I >= 16 && I < 41) {
      EXPECT_EQ(Names[I].Value, clSystemColor | static_cast<TColor>(I - 16)) << Names[I].Name;
    }
  }
}

TEST(Colors, ReadingAcceptsNamesAndIntegers) {
  struct TCase {
    const char* Text;
    TColor Color;
  };
  // Names match in any letter case; numbers may be decimal or '$' hex, and -2147483643 is the
  // signed reading of 0x80000005, so both give clWindow.
  const TCase Good[] = {{"CLRED", clRed}, {"clwindowtext", clWindowText}, {"255", 255},
                        {"$ff", 255},     {"-2147483643", clWindow},      {"$80000005", clWindow}};
  for (const auto& C : Good) {
    TColor Color = 0;
    EXPECT_TRUE(TryStringToColor(C.Text, Color)) << C.Text;
    EXPECT_EQ(Color, C.Color) << C.Text;
  }
  // A failed read leaves the output untouched (7 stays 7) while StringToColor throws; a name with
  // trailing text such as "clRed2" is rejected.
  for (const char* Bad : {"", "clPink", "12ab", "$", "clRed2"}) {
    TColor Color = 7;
    EXPECT_FALSE(TryStringToColor(Bad, Color)) << Bad;
    EXPECT_EQ(Color, 7);
    EXPECT_THROW(StringToColor(Bad), EConvertError) << Bad;
  }
}

TEST(Colors, SystemColorsResolveThroughTheClassicTable) {
  struct TCase {
    TColor Color, RGB;
  };
  // System index 25, one past the named system colours, resolves to clBlack; plain RGB values,
  // clNone and clDefault pass through unchanged.
  const TCase Cases[] = {
      {clWindow, 0xFFFFFF},        {clWindowText, 0x000000},      {clHighlight, 0x800000},
      {clHighlightText, 0xFFFFFF}, {clBtnFace, 0xC0C0C0},         {clAppWorkSpace, 0x808080},
      {clBackground, 0x808000},    {clInfoText, 0x000000},        {clInfoBk, 0xE1FFFF},
      {clRed, 0x0000FF},           {0x123456, 0x123456},          {clNone, clNone},
      {clDefault, clDefault},      {clSystemColor | 25, clBlack},
  };
  for (const auto& C : Cases) EXPECT_EQ(ColorToRGB(C.Color), C.RGB) << ColorToString(C.Color);
  EXPECT_TRUE(IsSystemColor(clScrollBar));
  EXPECT_FALSE(IsSystemColor(clWhite));
  EXPECT_FALSE(IsSystemColor(clNone));
  // Red sits in the low byte, so R 0x12, G 0x34, B 0x56 pack to 0x563412.
  EXPECT_EQ(RGBToColor(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(GetRValue(0x563412), 0x12);
  EXPECT_EQ(GetGValue(0x563412), 0x34);
  EXPECT_EQ(GetBValue(0x563412), 0x56);
}

namespace {
// Counts OnChange calls so each step can check how many events one setter raised.
struct TChangeCounter : TObject {
  int Calls = 0;
  void Changed(TObject*) { ++Calls; }
};
}  // namespace

TEST(Font, DefaultsOfANewFont) {
  TFont F;
  EXPECT_EQ(F.Color(), clWindowText);
  EXPECT_TRUE(F.Style().Empty());
  EXPECT_EQ(F.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(F.Pitch(), fpDefault);
  EXPECT_EQ(F.PixelsPerInch(), 96);
  EXPECT_EQ(F.Size(), 8);
}

TEST(Font, SizeAndHeightFollowTheResolution) {
  struct TCase {
    int PixelsPerInch, Size, Height;
  };
  // Height is minus the rounded Size * PixelsPerInch / 72: 10 pt at 96 dpi is 13.33, so -13; at
  // 600 dpi it is 83.3, so -83.
  const TCase Cases[] = {{96, 10, -13}, {300, 10, -42}, {96, 8, -11},
                         {72, 12, -12}, {120, 9, -15},  {600, 10, -83}};
  for (const auto& C : Cases) {
    TFont F;
    F.SetPixelsPerInch(C.PixelsPerInch);
    F.SetSize(C.Size);
    EXPECT_EQ(F.Height(), C.Height) << C.PixelsPerInch << " " << C.Size;
    F.SetHeight(0);
    // The reverse rounds back to the same size, e.g. 13 pixels at 96 dpi is 9.75 points, read as
    // 10.
    F.SetHeight(C.Height);
    EXPECT_EQ(F.Size(), C.Size) << C.PixelsPerInch << " " << C.Height;
  }
  // A positive height is the cell height; its size comes out negative.
  TFont Cell;
  // 13 * 72 / 96 = 9.75 rounds to 10, negated because a positive height includes internal leading.
  Cell.SetHeight(13);
  EXPECT_EQ(Cell.Size(), -10);

  // A new resolution keeps the pixels; setting the size again gives device pixels (a printer).
  TFont F;
  F.SetSize(10);
  F.SetPixelsPerInch(300);
  EXPECT_EQ(F.Height(), -13);
  F.SetSize(10);
  EXPECT_EQ(F.Height(), -42);
}

TEST(Font, OneChangeEventPerChange) {
  TChangeCounter Counter;
  TFont F;
  F.SetOnChange(TNotifyEvent::Of<&TChangeCounter::Changed>(&Counter));
  auto Expect = [&](int Calls, const char* What) {
    EXPECT_EQ(Counter.Calls, Calls) << What;
    Counter.Calls = 0;
  };
  F.SetName("Courier New");
  Expect(1, "name");
  // Repeating the current name or passing an empty one raises no event.
  F.SetName("Courier New");
  F.SetName("");
  Expect(0, "same or empty name");
  F.SetSize(10);
  Expect(1, "size");
  F.SetSize(10);
  F.SetHeight(-13);
  Expect(0, "same size and height");
  F.SetColor(clRed);
  F.SetStyle({fsBold, fsItalic});
  F.SetPitch(fpFixed);
  F.SetCharset(SHIFTJIS_CHARSET);
  Expect(4, "colour, style, pitch, charset");
  // Styles compare as a set, so reordering them is no change; a new resolution alone raises
  // nothing either.
  F.SetStyle({fsItalic, fsBold});
  F.SetPixelsPerInch(120);
  Expect(0, "same style, resolution");

  TFont Other;
  Other.SetName("Arial");
  Other.SetSize(12);
  Other.SetStyle({fsUnderline, fsStrikeOut});
  // Assign copies name, size, style and colour with a single event, so F's red returns to Other's
  // clWindowText; the listener is not copied.
  F.Assign(Other);
  Expect(1, "assign");
  F.Assign(Other);
  Expect(0, "assign of an equal font");
  EXPECT_EQ(F.Name(), "Arial");
  EXPECT_EQ(F.Style(), (TFontStyles{fsUnderline, fsStrikeOut}));
  EXPECT_EQ(F.Color(), clWindowText);
  EXPECT_FALSE(Other.OnChange());  // the listener stays with its font
}

TEST(Font, AssignKeepsPointsAcrossResolutionsAndPixelsOtherwise) {
  TFont Screen, Printer, Same;
  Screen.SetName("Courier New");
  Screen.SetSize(10);
  Printer.SetPixelsPerInch(600);
  // Across different resolutions points are kept, so 10 pt becomes -83 pixels at 600 dpi; at equal
  // resolutions the pixel height is copied as is.
  Printer.Assign(Screen);
  EXPECT_EQ(Printer.PixelsPerInch(), 600);
  EXPECT_EQ(Printer.Size(), 10);
  EXPECT_EQ(Printer.Height(), -83);

  Screen.SetHeight(13);  // a cell height survives a copy at the same resolution exactly
  Same.Assign(Screen);
  EXPECT_EQ(Same.Height(), 13);

  TPersistent NotAFont;
  // A source that is not a TFont, or null, throws EConvertError.
  EXPECT_THROW(Same.Assign(&NotAFont), EConvertError);
  EXPECT_THROW(Same.Assign(static_cast<const TPersistent*>(nullptr)), EConvertError);
}
