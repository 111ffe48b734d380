#include "runtime/Colors.h"

#include "runtime/StrUtils.h"

namespace {
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
};

// The classic desktop scheme, by system colour index, as 0x00BBGGRR.
constexpr TColor kSystemColors[SystemColorCount] = {
    0xC0C0C0,  // scroll bar
    0x808000,  // desktop background
    0x800000,  // active caption
    0x808080,  // inactive caption
    0xC0C0C0,  // menu
    0xFFFFFF,  // window
    0x000000,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0xFFFFFF,  // caption text
    0xC0C0C0,  // active border
    0xC0C0C0,  // inactive border
    0x808080,  // application work space
    0x800000,  // highlight
    0xFFFFFF,  // highlight text
    0xC0C0C0,  // button face
    0x808080,  // button shadow
    0x808080,  // grey text
    0x000000,  // button text
    0xC0C0C0,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x000000,  // 3D dark shadow
    0xC0C0C0,  // 3D light
    0x000000,  // tool-tip text
    0xE1FFFF,  // tool-tip background
};
}  // namespace

bool IsSystemColor(TColor Color) { return Color < 0; }

TColor ColorToRGB(TColor Color) {
  if (!IsSystemColor(Color)) return Color;
  int Index = Color & 0xFF;
  return Index < SystemColorCount ? kSystemColors[Index] : clBlack;
}

std::span<const TColorName> ColorNames() { return kColorNames; }

void GetColorValues(const std::function<void(const std::string&)>& Proc) {
  for (const auto& C : kColorNames) Proc(C.Name);
}

bool ColorToIdent(TColor Color, std::string& Ident) {
  for (const auto& C : kColorNames)
    if (C.Value == Color) {
      Ident = C.Name;
      return true;
    }
  return false;
}

bool IdentToColor(std::string_view Ident, TColor& Color) {
  for (const auto& C : kColorNames)
    if (SameText(Ident, C.Name)) {
      Color = C.Value;
      return true;
    }
  return false;
}

std::string ColorToString(TColor Color) {
  std::string Ident;
  if (ColorToIdent(Color, Ident)) return Ident;
  return "$" + IntToHex(static_cast<uint32_t>(Color), 8);
}

bool TryStringToColor(std::string_view S, TColor& Color) {
  if (IdentToColor(S, Color)) return true;
  int Value;
  if (!TryStrToInt(S, Value)) return false;
  Color = Value;
  return true;
}

TColor StringToColor(std::string_view S) {
  TColor Color;
  if (IdentToColor(S, Color)) return Color;
  return StrToInt(S);  // raises the integer conversion error for anything else
}
