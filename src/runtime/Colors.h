#pragma once
// Colours as the settings, highlighters, exporters and painting code hold them: a 32-bit value,
// 0x00BBGGRR for an explicit colour, 0x80000000 + index for a system colour, clNone for "no colour
// of its own" (the surface's colour shows through) and clDefault for "the control's default".

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr int SystemColorCount = 25;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGBToColor(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<TColor>(R | (G << 8) | (B << 16));
}
constexpr uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(C & 0xFF); }
constexpr uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }

bool IsSystemColor(TColor Color);
// The 0x00BBGGRR value a colour draws as. System colours come from one fixed table of the classic
// desktop scheme, so the editor, its exports and its prints look the same on every theme; an index
// outside the table gives black. Every other value, clNone and clDefault included, is returned as
// it is, and callers deal with those two.
TColor ColorToRGB(TColor Color);

struct TColorName {
  TColor Value;
  const char* Name;
};
// The named colours in their stored order: the sixteen basic colours, the system colours by index,
// then clNone.
std::span<const TColorName> ColorNames();
void GetColorValues(const std::function<void(const std::string&)>& Proc);
bool ColorToIdent(TColor Color, std::string& Ident);
bool IdentToColor(std::string_view Ident, TColor& Color);  // letter case ignored

// The stored form: the name when the colour has one, else "$" and eight upper-case hex digits.
std::string ColorToString(TColor Color);
// Accepts a name (letter case ignored), a decimal integer or "$" and hex digits. StringToColor
// raises EConvertError for anything else.
bool TryStringToColor(std::string_view S, TColor& Color);
TColor StringToColor(std::string_view S);
