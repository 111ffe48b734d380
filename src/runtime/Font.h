#pragma once
// A font as plain data only: face name, size, colour, style, pitch and character set. Turning it
// into glyphs is the graphics system's business; the editor, the exporters and the printer share
// these fonts and copy them with Assign.

#include <cstdint>
#include <string>

#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Set.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset OEM_CHARSET = 255;

class TFont : public TPersistent {
 public:
  TFont() = default;
  // A font is copied with Assign, which leaves the listener of the copy alone.
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const char* ClassName() const override { return "TFont"; }

  // Copies another font's settings in one change. The resolution is not copied: when the two
  // resolutions differ the point size is taken over (so a screen font keeps its size on a printer
  // canvas), otherwise the pixel height, exactly.
  void Assign(const TPersistent* Source) override;
  void Assign(const TFont& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);  // an empty name is ignored: a font always has a face
  // Points, derived from the height through the resolution.
  int Size() const;
  void SetSize(int Value);
  // Pixels; negative for the character height without internal leading, positive for the cell.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // Changing the resolution keeps the height in pixels, so the size in points follows; the font
  // draws the same and no change is reported.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);

  // Raised once for every change of a setting.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

 protected:
  virtual void Changed();

 private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;  // 8 points at 96 pixels per inch
  int FPixelsPerInch = 96;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TNotifyEvent FOnChange;
};
