#pragma once
// The settings objects of the editor's painting: gutter, selected colours, bookmark options, and
// the built-in bookmark glyphs.

#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Exceptions.h"
#include "runtime/Font.h"
#include "runtime/Keys.h"
#include "runtime/MethodChains.h"

// ---- settings objects of the editor's painting ----------------------------------------------------

class TSrcSelectedColor : public TPersistent {
 public:
  const char* ClassName() const override { return "TSrcSelectedColor"; }
  // From another TSrcSelectedColor: both colours, then one OnChange.
  void Assign(const TPersistent* Source) override;

  TColor Background() const { return FBG; }
  void SetBackground(TColor Value);
  TColor Foreground() const { return FFG; }
  void SetForeground(TColor Value);

  TNotifyEvent OnChange;

 private:
  TColor FBG = clHighlight;
  TColor FFG = clHighlightText;
};

class TSrcGutter : public TPersistent {
 public:
  TSrcGutter();
  const char* ClassName() const override { return "TSrcGutter"; }
  // From another TSrcGutter: the font and every setting, EffectiveDigits included, then one OnChange.
  void Assign(const TPersistent* Source) override;

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // 2..12; also resets EffectiveDigits.
  int DigitCount() const { return FDigitCount; }
  void SetDigitCount(int Value);
  // Changing the font (through its own setters too) raises OnChange.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value) { FFont.Assign(Value); }
  bool LeadingZeros() const { return FLeadingZeros; }
  void SetLeadingZeros(bool Value);
  int LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(int Value);  // at least 0
  int RightOffset() const { return FRightOffset; }
  void SetRightOffset(int Value);  // at least 0
  bool ShowLineNumbers() const { return FShowLineNumbers; }
  void SetShowLineNumbers(bool Value);
  bool UseFontStyle() const { return FUseFontStyle; }
  void SetUseFontStyle(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The width without line numbers; at least 0.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  bool ZeroStart() const { return FZeroStart; }
  void SetZeroStart(bool Value);

  // The digits actually used: DigitCount, or more when auto-sizing needs them.
  int EffectiveDigits() const { return FEffectiveDigits; }
  // Widens the numbers for LineCount lines when auto-sizing line numbers of a visible gutter.
  void FitDigitCount(int LineCount);
  // The text shown for a line: right-aligned in EffectiveDigits characters, never cut.
  AnsiString LineNumberText(int Line) const;
  // The width these settings need; the digits are counted in the editor's cell width CharWidth.
  int PixelWidth(int CharWidth) const;

  TNotifyEvent OnChange;

 private:
  void Changed() { DoEvent(OnChange, this); }
  void FontChanged(TObject*) { Changed(); }

  bool FAutoSize = false;
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  int FDigitCount = 4;
  int FEffectiveDigits = 4;
  TFont FFont;
  bool FLeadingZeros = false;
  int FLeftOffset = 16;
  int FRightOffset = 2;
  bool FShowLineNumbers = false;
  bool FUseFontStyle = true;
  bool FVisible = true;
  int FWidth = 30;
  bool FZeroStart = false;
};

class TSrcBookMarkOpt : public TPersistent {
 public:
  // Owner is told (FreeNotification) when an image list that is also a component goes away.
  explicit TSrcBookMarkOpt(TComponent* AOwner) : FOwner(AOwner) {}
  const char* ClassName() const override { return "TSrcBookMarkOpt"; }
  // From another TSrcBookMarkOpt: every value, then one OnChange.
  void Assign(const TPersistent* Source) override;

  TCustomImageList* BookmarkImages() const { return FBookmarkImages; }
  void SetBookmarkImages(TCustomImageList* Value);
  // The image list as a component, when it is one: what a free notification names.
  TComponent* BookmarkImagesComponent() const { return FImagesComponent; }
  bool DrawBookmarksFirst() const { return FDrawBookmarksFirst; }
  void SetDrawBookmarksFirst(bool Value);
  bool EnableKeys() const { return FEnableKeys; }
  void SetEnableKeys(bool Value);
  bool GlyphsVisible() const { return FGlyphsVisible; }
  void SetGlyphsVisible(bool Value);
  int LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int Value);
  int Xoffset() const { return FXoffset; }
  void SetXoffset(int Value);

  TComponent* Owner() const { return FOwner; }

  TNotifyEvent OnChange;

 private:
  void Changed() { DoEvent(OnChange, this); }

  TComponent* FOwner;
  TCustomImageList* FBookmarkImages = nullptr;
  TComponent* FImagesComponent = nullptr;
  bool FDrawBookmarksFirst = true;
  bool FEnableKeys = true;
  bool FGlyphsVisible = true;
  int FLeftMargin = 2;
  int FXoffset = 12;
};

// The digits 0 to 9 drawn on mark glyphs, 5 x 7 pixels, one string per row, '#' for ink.
extern const char* const SrcEditGlyphDigits[10][7];

// The built-in mark glyphs: raised grey key caps with the digits 0 to 9, 11 x 14 pixels each, in
// one strip that every instance of the process shares.
class TSrcInternalImage : public TObject {
 public:
  // Only "SrcEditInternalImages" names a strip this program has.
  TSrcInternalImage(const std::string& Name, int Count);
  ~TSrcInternalImage() override;
  TSrcInternalImage(const TSrcInternalImage&) = delete;
  TSrcInternalImage& operator=(const TSrcInternalImage&) = delete;
  const char* ClassName() const override { return "TSrcInternalImage"; }

  // Glyph Number with its top at Y in a row LineHeight high: centred, or cropped evenly top and
  // bottom when the row is lower than the glyph.
  void DrawGlyph(TCanvas& ACanvas, int Number, int X, int Y, int LineHeight);

  int Count() const { return FCount; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  const TPixelImage& Bitmap() const;
  // How many instances share the strip now.
  static int InstanceCount();

 private:
  int FCount;
  int FWidth;
  int FHeight;
};
