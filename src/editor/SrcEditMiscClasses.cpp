/*
 * Implements the painting settings objects: selected colours, gutter, bookmark options and the
 * built-in key-cap glyphs. Every setter stores a value only when it differs and then raises
 * OnChange once through DoEvent. Each Assign copies a source of its own class field by field and
 * raises one OnChange at the end; any other source goes to TPersistent::Assign. The gutter keeps
 * EffectiveDigits, widened by FitDigitCount, and uses it in LineNumberText and PixelWidth.
 * TSrcInternalImage instances count their users of one process-wide pixel strip, built by the
 * first and freed by the last.
 */
#include "editor/SrcEditMiscClasses.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "runtime/StrUtils.h"

// ---- selected colours -----------------------------------------------------------------------------

void TSrcSelectedColor::Assign(const TPersistent* Source) {
  const auto* Src = dynamic_cast<const TSrcSelectedColor*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FBG = Src->FBG;
  FFG = Src->FFG;
  // OnChange fires here even when both colours were already equal.
  DoEvent(OnChange, this);
}

void TSrcSelectedColor::SetBackground(TColor Value) {
  if (Value == FBG) return;
  FBG = Value;
  DoEvent(OnChange, this);
}

void TSrcSelectedColor::SetForeground(TColor Value) {
  if (Value == FFG) return;
  FFG = Value;
  DoEvent(OnChange, this);
}

// ---- gutter ---------------------------------------------------------------------------------------

TSrcGutter::TSrcGutter() {
  FFont.SetName("Terminal");
  FFont.SetSize(8);
  FFont.SetOnChange(TNotifyEvent::Of<&TSrcGutter::FontChanged>(this));
}

void TSrcGutter::Assign(const TPersistent* Source) {
  const auto* Src = dynamic_cast<const TSrcGutter*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // One notification for the whole copy, the font's included.
  FFont.SetOnChange(nullptr);
  // The font's handler is detached so the font's own notification adds no second OnChange; the
  // catch reattaches it before rethrowing, so a failed copy leaves the gutter still listening to
  // its font.
  try {
    FFont.Assign(Src->FFont);
  } catch (...) {
    FFont.SetOnChange(TNotifyEvent::Of<&TSrcGutter::FontChanged>(this));
    throw;
  }
  FFont.SetOnChange(TNotifyEvent::Of<&TSrcGutter::FontChanged>(this));
  FAutoSize = Src->FAutoSize;
  FColor = Src->FColor;
  FCursor = Src->FCursor;
  FDigitCount = Src->FDigitCount;
  // EffectiveDigits is copied too, so the copy has the same width before any FitDigitCount call.
  FEffectiveDigits = Src->FEffectiveDigits;
  FLeadingZeros = Src->FLeadingZeros;
  FLeftOffset = Src->FLeftOffset;
  FRightOffset = Src->FRightOffset;
  FShowLineNumbers = Src->FShowLineNumbers;
  FUseFontStyle = Src->FUseFontStyle;
  FVisible = Src->FVisible;
  FWidth = Src->FWidth;
  FZeroStart = Src->FZeroStart;
  Changed();
}

namespace {
// Returns whether the field changed, which lets each setter raise OnChange only on a real change.
template <class T>
bool Store(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TSrcGutter::SetAutoSize(bool Value) {
  if (Store(FAutoSize, Value)) Changed();
}
void TSrcGutter::SetColor(TColor Value) {
  if (Store(FColor, Value)) Changed();
}
void TSrcGutter::SetCursor(TCursor Value) {
  if (Store(FCursor, Value)) Changed();
}
void TSrcGutter::SetDigitCount(int Value) {
  // 1 becomes 2 and 20 becomes 12; resetting FEffectiveDigits drops any widening until
  // FitDigitCount runs again.
  Value = std::clamp(Value, 2, 12);
  if (Value == FDigitCount) return;
  FDigitCount = Value;
  FEffectiveDigits = Value;
  Changed();
}
void TSrcGutter::SetLeadingZeros(bool Value) {
  if (Store(FLeadingZeros, Value)) Changed();
}
void TSrcGutter::SetLeftOffset(int Value) {
  // The comparison is made after clamping, so setting -5 when the offset is already 0 raises
  // nothing.
  if (Store(FLeftOffset, std::max(Value, 0))) Changed();
}
void TSrcGutter::SetRightOffset(int Value) {
  if (Store(FRightOffset, std::max(Value, 0))) Changed();
}
void TSrcGutter::SetShowLineNumbers(bool Value) {
  if (Store(FShowLineNumbers, Value)) Changed();
}
void TSrcGutter::SetUseFontStyle(bool Value) {
  if (Store(FUseFontStyle, Value)) Changed();
}
void TSrcGutter::SetVisible(bool Value) {
  if (Store(FVisible, Value)) Changed();
}
void TSrcGutter::SetWidth(int Value) {
  if (Store(FWidth, std::max(Value, 0))) Changed();
}
void TSrcGutter::SetZeroStart(bool Value) {
  if (Store(FZeroStart, Value)) Changed();
}

void TSrcGutter::FitDigitCount(int LineCount) {
  if (FVisible && FAutoSize && FShowLineNumbers) {
    // Computed in 64 bits so subtracting 1 cannot overflow int. With ZeroStart, 1000 lines end at
    // 999, three digits, so DigitCount 4 wins; without it, 10000 lines need five digits and
    // EffectiveDigits becomes 5.
    int64_t N = int64_t{LineCount} - (FZeroStart ? 1 : 0);
    int Digits = std::max(static_cast<int>(IntToStr(N).size()), FDigitCount);
    if (Digits != FEffectiveDigits) {
      FEffectiveDigits = Digits;
      Changed();
    }
  } else {
    // Without auto-sizing the width falls back to DigitCount silently, with no OnChange.
    FEffectiveDigits = FDigitCount;
  }
}

AnsiString TSrcGutter::LineNumberText(int Line) const {
  AnsiString S = IntToStr(int64_t{Line} - (FZeroStart ? 1 : 0));
  if (static_cast<int>(S.size()) < FEffectiveDigits)
    S.insert(0, static_cast<size_t>(FEffectiveDigits) - S.size(), ' ');
  if (FLeadingZeros)
    for (int I = 0; I < FEffectiveDigits - 1 && S[static_cast<size_t>(I)] == ' '; ++I)
      S[static_cast<size_t>(I)] = '0';
  return S;
}

int TSrcGutter::PixelWidth(int CharWidth) const {
  if (!FVisible) return 0;
  if (!FShowLineNumbers) return FWidth;
  // With offsets 16 and 2, four digits and CharWidth 8 this is 16 + 2 + 32 + 2 = 52; the 64-bit
  // sum and the cap at INT32_MAX / 2 keep large settings from overflowing int.
  int64_t W = int64_t{FLeftOffset} + FRightOffset + int64_t{FEffectiveDigits} * CharWidth + 2;
  return static_cast<int>(std::min<int64_t>(W, INT32_MAX / 2));
}

// ---- bookmark options -----------------------------------------------------------------------------

void TSrcBookMarkOpt::Assign(const TPersistent* Source) {
  const auto* Src = dynamic_cast<const TSrcBookMarkOpt*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FDrawBookmarksFirst = Src->FDrawBookmarksFirst;
  FEnableKeys = Src->FEnableKeys;
  FGlyphsVisible = Src->FGlyphsVisible;
  FLeftMargin = Src->FLeftMargin;
  FXoffset = Src->FXoffset;
  // The list and its component are replaced only when the list differs, so the owner is asked for
  // a free notification only for a new list.
  if (Src->FBookmarkImages != FBookmarkImages) {
    FBookmarkImages = Src->FBookmarkImages;
    FImagesComponent = Src->FImagesComponent;
    if (FImagesComponent != nullptr && FOwner != nullptr) FOwner->FreeNotification(FImagesComponent);
  }
  Changed();
}

void TSrcBookMarkOpt::SetBookmarkImages(TCustomImageList* Value) {
  if (Value == FBookmarkImages) return;
  FBookmarkImages = Value;
  // An image list that lives in the component tree tells the editor when it goes, so the editor
  // never draws from a freed list. The component is found now: once it is being destroyed, its
  // image-list part is gone.
  FImagesComponent = dynamic_cast<TComponent*>(Value);
  if (FImagesComponent != nullptr && FOwner != nullptr) FOwner->FreeNotification(FImagesComponent);
  Changed();
}

void TSrcBookMarkOpt::SetDrawBookmarksFirst(bool Value) {
  if (Store(FDrawBookmarksFirst, Value)) Changed();
}
void TSrcBookMarkOpt::SetEnableKeys(bool Value) {
  if (Store(FEnableKeys, Value)) Changed();
}
void TSrcBookMarkOpt::SetGlyphsVisible(bool Value) {
  if (Store(FGlyphsVisible, Value)) Changed();
}
void TSrcBookMarkOpt::SetLeftMargin(int Value) {
  if (Store(FLeftMargin, Value)) Changed();
}
void TSrcBookMarkOpt::SetXoffset(int Value) {
  if (Store(FXoffset, Value)) Changed();
}

// ---- internal glyphs ------------------------------------------------------------------------------

const char* const SrcEditGlyphDigits[10][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
};

namespace {
constexpr const char* kInternalImagesName = "SrcEditInternalImages";
constexpr int kGlyphWidth = 11;
constexpr int kGlyphHeight = 14;
// The strip is 110 x 14 pixels, the ten glyphs side by side.
constexpr int kGlyphCount = 10;
constexpr uint32_t kInternalImagesId = 0x51490001;  // names the strip in recordings

// A key cap: white highlight top and left, grey and black shadow bottom and right, a silver face.
std::unique_ptr<TPixelImage> MakeKeyCapStrip() {
  const uint32_t White = 0xFFFFFFFF, Silver = 0xFFC0C0C0, Grey = 0xFF808080, Black = 0xFF000000;
  auto Image = std::make_unique<TPixelImage>();
  Image->Width = kGlyphWidth * kGlyphCount;
  Image->Height = kGlyphHeight;
  Image->Id = kInternalImagesId;
  // Every pixel starts silver, the key face colour.
  Image->Pixels.assign(static_cast<size_t>(Image->Width) * kGlyphHeight, Silver);
  auto Put = [&](int X, int Y, uint32_t C) { Image->Pixels[static_cast<size_t>(Y * Image->Width + X)] = C; };
  for (int G = 0; G < kGlyphCount; ++G) {
    int X0 = G * kGlyphWidth;
    for (int Y = 0; Y < kGlyphHeight; ++Y)
      for (int X = 0; X < kGlyphWidth; ++X) {
        uint32_t C = Silver;
        // Black is tested first, so the bottom and right edges win at corners: pixel (0, 13) is
        // black, not white. The grey inner ring lies one pixel inside, except where the white edge
        // already applies.
        if (X == kGlyphWidth - 1 || Y == kGlyphHeight - 1)
          C = Black;
        else if (X == 0 || Y == 0)
          C = White;
        else if (X == kGlyphWidth - 2 || Y == kGlyphHeight - 2)
          C = Grey;
        Put(X0 + X, Y, C);
      }
    // The 5 x 7 digit sits in columns 2 to 6 and rows 3 to 9 of its 11 x 14 cap.
    for (int Y = 0; Y < 7; ++Y)
      for (int X = 0; X < 5; ++X)
        if (SrcEditGlyphDigits[G][Y][X] == '#') Put(X0 + 2 + X, 3 + Y, Black);
  }
  return Image;
}

// The number of live TSrcInternalImage objects and the strip they share.
struct TSharedStrip {
  int Instances = 0;
  std::unique_ptr<TPixelImage> Bitmap;
};
TSharedStrip& SharedStrip() {
  static TSharedStrip Strip;
  return Strip;
}
}  // namespace

// Count is at least 1, so the width division below never divides by zero.
TSrcInternalImage::TSrcInternalImage(const std::string& Name, int Count) : FCount(std::max(Count, 1)) {
  if (Name != kInternalImagesName) throw Exception(Format("Resource %s not found", Name.c_str()));
  TSharedStrip& Strip = SharedStrip();
  // Only the first instance builds the strip; a later one after all were destroyed builds it
  // again.
  if (Strip.Instances == 0) Strip.Bitmap = MakeKeyCapStrip();
  ++Strip.Instances;
  // Rounded division: 110 wide with Count 10 gives (110 + 5) / 10 = 11; with Count 3, (110 + 1) /
  // 3 = 37.
  FWidth = (Strip.Bitmap->Width + FCount / 2) / FCount;
  FHeight = Strip.Bitmap->Height;
}

TSrcInternalImage::~TSrcInternalImage() {
  TSharedStrip& Strip = SharedStrip();
  // The last instance frees the strip.
  if (--Strip.Instances == 0) Strip.Bitmap.reset();
}

// This object holds a count on the strip, so the reference stays valid while it lives.
const TPixelImage& TSrcInternalImage::Bitmap() const { return *SharedStrip().Bitmap; }

int TSrcInternalImage::InstanceCount() { return SharedStrip().Instances; }

void TSrcInternalImage::DrawGlyph(TCanvas& ACanvas, int Number, int X, int Y, int LineHeight) {
  // Numbers outside 0 to Count - 1 draw nothing.
  if (Number < 0 || Number >= FCount) return;
  TRect Source;
  TRect Dest;
  // With a 14-pixel glyph and a 10-pixel row, Top is 2 and source rows 2 to 12 are copied; in a
  // 20-pixel row D is 3 and the glyph lands at Y + 3 to Y + 17.
  if (LineHeight < FHeight) {
    int Top = (FHeight - LineHeight) / 2;
    Source = Rect(Number * FWidth, Top, (Number + 1) * FWidth, Top + LineHeight);
    Dest = Rect(X, Y, X + FWidth, Y + LineHeight);
  } else {
    int D = (LineHeight - FHeight) / 2;
    Source = Rect(Number * FWidth, 0, (Number + 1) * FWidth, FHeight);
    Dest = Rect(X, Y + D, X + FWidth, Y + D + FHeight);
  }
  ACanvas.CopyRect(Dest, Bitmap(), Source);
}
