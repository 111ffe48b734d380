/*
 * Builds the ten numbered bookmark glyphs once, at construction, as two pixel strips: one coloured
 * for enabled glyphs and one grey for disabled ones. Each strip is ten 11 by 14 cells laid side by
 * side. MakeStrip paints the ribbon pattern into every cell and then stamps that cell's digit from
 * SrcEditGlyphDigits on top. Draw copies a single cell out of the chosen strip.
 */
#include "app/QLBookmarkImages.h"

#include <cstdint>

#include "editor/SrcEditMiscClasses.h"

namespace {
constexpr int kWidth = 11;
constexpr int kHeight = 14;
constexpr uint32_t kStripId = 0x51490002;
constexpr uint32_t kDisabledId = 0x51490003;

// A ribbon hanging from the top with a notch cut into its lower end, the digit in white on it.
// o: outline, b: body, h: highlight, .: transparent.
constexpr const char* kRibbon[kHeight] = {
    "ooooooooooo", "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbbbbbbbo",
    "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbbbbbbbo", "ohbbboobbbo", "ohbbo..obbo", "ooo.....ooo",
};

// Enabled picks the coloured set of four colours; otherwise the grey set is used, with the digit
// drawn in the outline's grey.
TPixelImage MakeStrip(bool Enabled) {
  const uint32_t Outline = Enabled ? 0xFF00305Au : 0xFF808080u;
  const uint32_t Body = Enabled ? 0xFF1F6FC5u : 0xFFC0C0C0u;
  const uint32_t Highlight = Enabled ? 0xFF6AA8E8u : 0xFFE0E0E0u;
  const uint32_t Digit = Enabled ? 0xFFFFFFFFu : 0xFF808080u;
  TPixelImage Image;
  Image.Width = kWidth * 10;
  Image.Height = kHeight;
  Image.Id = Enabled ? kStripId : kDisabledId;
  // A 110 by 14 strip is 1540 pixels. All of them start at 0, and cells marked '.' are never
  // written, so they keep that value.
  Image.Pixels.assign(static_cast<size_t>(Image.Width) * kHeight, 0u);
  // Writes in row-major order with no bounds check. For example, X 12 and Y 1 land at index 1 *
  // 110 + 12 = 122.
  auto Put = [&](int X, int Y, uint32_t C) { Image.Pixels[static_cast<size_t>(Y * Image.Width + X)] = C; };
  for (int G = 0; G < 10; ++G) {
    // Glyph G starts at X0 = G * 11, so glyph 3 covers columns 33 to 43.
    const int X0 = G * kWidth;
    for (int Y = 0; Y < kHeight; ++Y)
      for (int X = 0; X < kWidth; ++X) {
        switch (kRibbon[Y][X]) {
          case 'o':
            Put(X0 + X, Y, Outline);
            break;
          case 'b':
            Put(X0 + X, Y, Body);
            break;
          case 'h':
            Put(X0 + X, Y, Highlight);
            break;
          default:
            break;
        }
      }
    // The 5 by 7 digit pattern sits 3 pixels from the cell's left edge and 2 pixels down, inside
    // the ribbon body. Only its '#' cells are painted; the rest keep the ribbon's colour.
    for (int Y = 0; Y < 7; ++Y)
      for (int X = 0; X < 5; ++X)
        if (SrcEditGlyphDigits[G][Y][X] == '#') Put(X0 + 3 + X, 2 + Y, Digit);
  }
  return Image;
}
}  // namespace

TQLBookmarkImages::TQLBookmarkImages(TComponent* AOwner)
    : TComponent(AOwner), FStrip(MakeStrip(true)), FDisabled(MakeStrip(false)) {}

int TQLBookmarkImages::Width() const { return kWidth; }
int TQLBookmarkImages::Height() const { return kHeight; }

void TQLBookmarkImages::Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) {
  // An index outside 0 to 9 draws nothing.
  if (Index < 0 || Index >= Count()) return;
  // Copies the source rectangle from Index * 11 to (Index + 1) * 11 into an 11 by 14 area at X, Y.
  // For example, index 4 reads columns 44 to 54.
  Canvas.CopyRect(Rect(X, Y, X + kWidth, Y + kHeight), Strip(Enabled),
                  Rect(Index * kWidth, 0, (Index + 1) * kWidth, kHeight));
}
