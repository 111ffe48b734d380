/*
 * Implements the fake graphics system. Fonts stay in a map of every handle ever made, while a
 * separate live set tracks those not yet deleted, so a bad delete can be logged in FProblems as
 * "already deleted" or "never created" instead of throwing. Screen surfaces are recording
 * surfaces, held by shared pointers until released. Metrics and Advance compute values from the
 * pixel height that can be checked by hand, then apply the overrides that OverrideFor merges.
 */
#include "FakeGraphicsSystem.h"

#include <algorithm>
#include <cstdlib>

#include "FakeDbcsCodePage.h"
#include "RecordingSurface.h"
#include "runtime/CodePage.h"

namespace {
// What GDI hands out when nothing was selected: a bold proportional face.
TLogFont StockFont() {
  TLogFont L;
  L.Height = 16;
  L.Weight = 700;
  L.FaceName = "System";
  return L;
}

// Bold means weight 700 or more, the same rule the overrides use.
TFontStyles StylesOf(const TLogFont& Font) {
  TFontStyles S;
  if (Font.Weight >= 700) S.Include(fsBold);
  if (Font.Italic) S.Include(fsItalic);
  if (Font.Underline) S.Include(fsUnderline);
  if (Font.StrikeOut) S.Include(fsStrikeOut);
  return S;
}

template <class T>
void Take(std::optional<T>& Into, const std::optional<T>& From) {
  if (From) Into = From;
}
}  // namespace

TFakeGraphicsSystem::TFakeGraphicsSystem() = default;
TFakeGraphicsSystem::~TFakeGraphicsSystem() = default;

TFontHandle TFakeGraphicsSystem::CreateFont(const TLogFont& Font) {
  // The first handle is 1, and the counter only grows, so handles are never reused.
  TFontHandle H = FNextHandle++;
  FFonts[H] = Font;
  FLive.insert(H);
  ++FCreateCount;
  return H;
}

void TFakeGraphicsSystem::DeleteFont(TFontHandle Font) {
  if (Font == 0) return;  // deleting nothing is harmless, as with the real call
  // Erase returns 0 for a handle that is not live; FFonts tells whether it ever existed.
  if (FLive.erase(Font) == 0) {
    FProblems.push_back("DeleteFont(" + std::to_string(Font) +
                        "): " + (FFonts.count(Font) != 0 ? "already deleted" : "never created"));
    return;
  }
  ++FDeleteCount;
}

TLogFont TFakeGraphicsSystem::LogFontOfHandle(TFontHandle Font) const {
  auto It = FFonts.find(Font);
  // Deleted handles still answer, because FFonts keeps them.
  return It != FFonts.end() ? It->second : StockFont();
}

bool TFakeGraphicsSystem::FontIsDbcs(TFontHandle) { return FDbcs; }

TSurface* TFakeGraphicsSystem::AcquireScreenSurface() {
  if (!FScreenAvailable) return nullptr;
  ++FScreenAcquired;
  // FLastScreen keeps this surface reachable after its release.
  FLastScreen = std::make_shared<TRecordingSurface>(*this, Rect(0, 0, FScreenSize.CX, FScreenSize.CY),
                                                    FScreenDpiX, FScreenDpiY);
  FScreens.push_back(FLastScreen);
  return FLastScreen.get();
}

void TFakeGraphicsSystem::ReleaseScreenSurface(TSurface* Surface) {
  // Surfaces are matched by pointer identity.
  auto It = std::find_if(FScreens.begin(), FScreens.end(), [&](const auto& S) { return S.get() == Surface; });
  if (It == FScreens.end()) {
    FProblems.push_back("ReleaseScreenSurface of a surface not acquired");
    return;
  }
  // This drops only the list's share; FLastScreen may still hold the same surface.
  FScreens.erase(It);
}

void TFakeGraphicsSystem::SetScreenDpi(int X, int Y) {
  FScreenDpiX = X;
  FScreenDpiY = Y;
}

std::vector<TLogFont> TFakeGraphicsSystem::LiveLogFonts() const {
  std::vector<TLogFont> R;
  // at cannot miss, because CreateFont puts each handle into both FFonts and FLive.
  for (TFontHandle H : FLive) R.push_back(FFonts.at(H));
  return R;
}

// ---- metrics --------------------------------------------------------------------------------------

bool TFakeGraphicsSystem::IsFixedFace(const std::string& FaceName) {
  return AnsiSameText(FaceName, "Courier New") || AnsiSameText(FaceName, "Courier") ||
         AnsiSameText(FaceName, "Terminal");
}

void TFakeGraphicsSystem::SetOverride(const std::string& Face, int PixelHeight, TFontStyles Styles,
                                      const TMetricsOverride& Values) {
  FOverrides.push_back({Face, PixelHeight, Styles, Values});
}

TMetricsOverride TFakeGraphicsSystem::OverrideFor(const TLogFont& Font) const {
  TMetricsOverride R;
  // A negative Height counts by its absolute value.
  const int H = std::abs(Font.Height);
  const TFontStyles Has = StylesOf(Font);
  for (const TOverride& O : FOverrides) {
    if (!O.Face.empty() && !AnsiSameText(O.Face, Font.FaceName)) continue;
    if (O.PixelHeight != 0 && O.PixelHeight != H) continue;
    // The override's styles must be a subset of the font's: a bold override applies to bold italic
    // but not to regular.
    if (!(O.Styles <= Has)) continue;
    Take(R.Width, O.Values.Width);
    Take(R.Height, O.Values.Height);
    Take(R.Ascent, O.Values.Ascent);
    Take(R.Descent, O.Values.Descent);
    Take(R.InternalLeading, O.Values.InternalLeading);
    Take(R.ExternalLeading, O.Values.ExternalLeading);
    Take(R.MaxWidth, O.Values.MaxWidth);
    Take(R.Overhang, O.Values.Overhang);
  }
  return R;
}

TTextMetrics TFakeGraphicsSystem::Metrics(const TLogFont& Font) const {
  const int H = std::abs(Font.Height);
  const bool Fixed = IsFixedFace(Font.FaceName);
  TTextMetrics M;
  M.Ascent = H;
  M.Descent = H / 4;
  M.Height = H + H / 4;
  M.InternalLeading = H / 4;
  M.ExternalLeading = 0;
  // 0.6h rounded to nearest: h 20 gives (120 + 5) / 10 = 12 fixed, against 10 for a proportional
  // face.
  M.AveCharWidth = Fixed ? (6 * H + 5) / 10 : H / 2;
  M.MaxCharWidth = Fixed ? M.AveCharWidth : H;
  M.Overhang = 0;
  // Family in the high bits; the low bit set means variable pitch, as the real metrics have it.
  M.PitchAndFamily = Fixed ? 0x30 : 0x21;
  M.CharSet = Font.CharSet;

  const TMetricsOverride O = OverrideFor(Font);
  if (O.Width) {
    M.AveCharWidth = *O.Width;
    M.MaxCharWidth = *O.Width;
  }
  if (O.MaxWidth) M.MaxCharWidth = *O.MaxWidth;
  if (O.Ascent) M.Ascent = *O.Ascent;
  if (O.Height) {
    M.Height = *O.Height;
    // Ascent is applied first, so the descent comes from the final ascent: h 16 with Height 22
    // gives descent 22 - 16 = 6.
    M.Descent = M.Height - M.Ascent;
  }
  // An explicit descent wins over the derived one.
  if (O.Descent) M.Descent = *O.Descent;
  // With only Ascent given, the height follows: ascent 18 and descent 4 give 22.
  if (O.Ascent && !O.Height) M.Height = M.Ascent + M.Descent;
  if (O.InternalLeading) M.InternalLeading = *O.InternalLeading;
  if (O.ExternalLeading) M.ExternalLeading = *O.ExternalLeading;
  if (O.Overhang) M.Overhang = *O.Overhang;
  return M;
}

int TFakeGraphicsSystem::Advance(const TLogFont& Font, char32_t Code) const {
  const int H = std::abs(Font.Height);
  const TMetricsOverride O = OverrideFor(Font);
  int Single;
  if (O.Width || IsFixedFace(Font.FaceName)) {
    // A width override gives every character the same advance, even on a proportional face.
    Single = O.Width ? *O.Width : (6 * H + 5) / 10;
  } else if (Code == U'W') {
    Single = H;
  } else if (Code == U'i' || Code == U' ') {
    Single = H / 4;
  } else {
    Single = H / 2;
  }
  // The doubling comes after the base width: a fixed face at h 13 gives a double-byte character
  // 16.
  return FDbcs && IsDoubleWidth(Code) ? 2 * Single : Single;
}

bool TFakeGraphicsSystem::IsDoubleWidth(char32_t Code) {
  // There are two ranges: raw lead–trail codes and the fake page's pair points; starting at
  // U+F0100 leaves single undefined bytes single. Half-width katakana at U+FF61 lie above 0xFCFF
  // and stay single too.
  return (Code >= 0x8140 && Code <= 0xFCFF) ||
         (Code >= TFakeDbcsCodePage::kPairBase + 0x100 && Code <= 0xFFFFF);
}

bool TFakeGraphicsSystem::AbcWidths(const TLogFont& Font, char32_t Code, TAbcWidths& Widths) const {
  if (!FAbcAvailable) return false;
  // With A and C set to 0, B alone equals the advance.
  Widths = TAbcWidths{0, Advance(Font, Code), 0};
  return true;
}
