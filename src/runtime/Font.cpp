/*
 * Stores a font's settings as plain values. Every setter writes only a value that differs and then
 * raises OnChange through Changed. Assign copies all settings with one notification at most.
 * Height in pixels is the stored quantity, and points are derived from it through FPixelsPerInch
 * with MulDiv, so Size and SetSize convert in opposite directions.
 */
#include "runtime/Font.h"

#include "runtime/StrUtils.h"

void TFont::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const TFont*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this) return;
  // Example: a source at 96 ppi with height -11 has Size 8. Assigned into a 300 ppi font, that
  // becomes -MulDiv(8, 300, 72) = -33 pixels.
  int NewHeight =
      Other->FPixelsPerInch == FPixelsPerInch ? Other->FHeight : -MulDiv(Other->Size(), FPixelsPerInch, 72);
  // If nothing differs after the conversion, the font returns without raising a change.
  if (FName == Other->FName && FHeight == NewHeight && FColor == Other->FColor && FStyle == Other->FStyle &&
      FPitch == Other->FPitch && FCharset == Other->FCharset)
    return;
  FName = Other->FName;
  FHeight = NewHeight;
  FColor = Other->FColor;
  FStyle = Other->FStyle;
  FPitch = Other->FPitch;
  FCharset = Other->FCharset;
  Changed();
}

void TFont::SetName(const std::string& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int Value) {
  // A zero or negative resolution would make every size conversion meaningless.
  if (Value > 0) FPixelsPerInch = Value;
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::Changed() { DoEvent(FOnChange, this); }
