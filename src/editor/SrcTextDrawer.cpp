/*
 * Draws editor text so that each character takes a fixed-width cell, on fonts shared across the
 * process. A single manager keeps one record per base font and graphics system. Font stocks count
 * references on a record, and stocks holding its style handles also count a lock; the last lock
 * deletes the handles, and the next use makes them again. A font stock makes each style handle on
 * first use and measures it on a borrowed screen surface. The text drawer takes its cell size from
 * the measure style, brackets painting with StartDrawing/FinishDrawing, and turns bytes into code
 * points with one advance per character.
 */
#include "editor/SrcTextDrawer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr const char* kUnit = "SrcTextDrawer";
constexpr const char* kNoFont = "SetBaseFont: 'Value' must be specified.";

// Double-byte codes measured to find the advance of a wide glyph on a Shift-JIS font.
constexpr uint32_t kWideProbe1 = 0x8201;
constexpr uint32_t kWideProbe2 = 0x82A0;
// The largest int, reported as the wide advance when no single wide width was found.
constexpr int kNoWideAdvance = 2147483647;

// Saturates instead of wrapping: 3000000000 gives 2147483647.
int ClampToInt(int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, INT_MIN, INT_MAX)); }
// Adds the three parts in 64 bits, so large widths cannot overflow before clamping.
int64_t Total(const TAbcWidths& W) { return int64_t{W.A} + W.B + W.C; }
}  // namespace

// The style bits are used directly as an index into the sixteen entries of a record.
int FontStyleIndex(TFontStyles Style) {
  QUILLO_ASSERT(kUnit, Style.Bits() < static_cast<uint64_t>(FontStyleCount));
  return static_cast<int>(Style.Bits());
}

// ---- fonts info manager ------------------------------------------------------------------------

TheFontsInfoManager::~TheFontsInfoManager() = default;

// A function-local static: made on the first call and destroyed at program exit.
TheFontsInfoManager& FontsInfoManager() {
  static TheFontsInfoManager Manager;
  return Manager;
}

// Clearing the flags lets all style variants of a face share one record. A bold base font keeps
// its weight, so it gets a record of its own.
TLogFont TheFontsInfoManager::GetLogFontKey(const TFont& Font) {
  TLogFont Key = LogFontOf(Font);
  Key.Italic = false;
  Key.Underline = false;
  Key.StrikeOut = false;
  // Whatever follows the terminating zero of a face name is not part of it.
  if (auto Zero = Key.FaceName.find('\0'); Zero != AnsiString::npos) Key.FaceName.resize(Zero);
  return Key;
}

// A linear search that only matches records made by the installed graphics system, so an equal
// font on another system gets its own record.
TFontsInfo* TheFontsInfoManager::FindFontsInfo(const TLogFont& Key) const {
  TGraphicsSystem* System = &GraphicsSystem();
  for (const auto& Info : FFontsInfo)
    if (Info->Graphics == System && Info->BaseLogFont == Key) return Info.get();
  return nullptr;
}

// A new record starts at RefCount 0, so its first caller leaves it at 1. Each call must be paired
// with ReleaseFontsInfo.
TFontsInfo* TheFontsInfoManager::GetFontsInfo(const TFont& Font) {
  TLogFont Key = GetLogFontKey(Font);
  TFontsInfo* Info = FindFontsInfo(Key);
  if (Info == nullptr) Info = CreateFontsInfo(Font, Key);
  ++Info->RefCount;
  return Info;
}

TFontsInfo* TheFontsInfoManager::CreateFontsInfo(const TFont& Font, const TLogFont& Key) {
  TGraphicsSystem& System = GraphicsSystem();
  // Held by a smart pointer until it is listed, so a failure frees the partial record.
  auto Info = std::make_unique<TFontsInfo>();
  Info->BaseFont = std::make_unique<TFont>();
  // Same resolution first, so that Assign copies the pixel height exactly.
  Info->BaseFont->SetPixelsPerInch(Font.PixelsPerInch());
  Info->BaseFont->Assign(Font);
  Info->BaseLogFont = Key;
  Info->IsTrueType = (Key.PitchAndFamily & 0x04) != 0;
  Info->Graphics = &System;
  // Only a made font can tell whether it is double-byte; it serves for that question alone.
  if (TFontHandle Probe = System.CreateFont(LogFontOf(Font)); Probe != 0) {
    try {
      Info->IsDBCS = System.FontIsDbcs(Probe);
    } catch (...) {
      System.DeleteFont(Probe);
      throw;
    }
    System.DeleteFont(Probe);
  }
  FFontsInfo.push_back(std::move(Info));
  return FFontsInfo.back().get();
}

void TheFontsInfoManager::ReleaseFontsInfo(TFontsInfo* Info) {
  auto It =
      std::find_if(FFontsInfo.begin(), FFontsInfo.end(), [Info](const auto& P) { return P.get() == Info; });
  QUILLO_ASSERT(kUnit, It != FFontsInfo.end());
  // The releasing stock must already have given up its lock. Otherwise the locks would outnumber
  // the references that remain.
  if (Info->LockCount >= Info->RefCount)
    AssertionFailed(kUnit, "Call DeactivateFontsInfo before calling this.");
  // With two stocks, RefCount goes from 2 to 1. At 1, the record itself is erased and freed, and
  // the caller's pointer is left dangling.
  if (Info->RefCount < 2) {
    // The record is unlocked by now, so it holds no handles; this only makes sure of it.
    DestroyFontHandles(Info);
    FFontsInfo.erase(It);
  } else {
    --Info->RefCount;
  }
}

void TheFontsInfoManager::ActivateFontsInfo(TFontsInfo* Info) { ++Info->LockCount; }

void TheFontsInfoManager::DeactivateFontsInfo(TFontsInfo* Info) {
  QUILLO_ASSERT(kUnit, Info->LockCount > 0);
  // The entries keep their measures but get Handle 0, so the next SelectStyle makes and measures
  // them again.
  if (--Info->LockCount == 0) DestroyFontHandles(Info);
}

void TheFontsInfoManager::DestroyFontHandles(TFontsInfo* Info) {
  for (TFontStyleEntry& E : Info->Styles) {
    if (E.Handle == 0) continue;
    TFontHandle H = E.Handle;
    // The handle is cleared before deletion, so a throwing DeleteFont leaves no entry holding a
    // handle that was already handed over.
    E.Handle = 0;
    Info->Graphics->DeleteFont(H);
  }
}

// ---- font stock --------------------------------------------------------------------------------

TheFontStock::TheFontStock(const TFont* BaseFont) {
  // A failed constructor runs no destructor, so the reference and lock SetBaseFont may have taken
  // are given back here.
  try {
    SetBaseFont(BaseFont);
  } catch (...) {
    DropFontsInfo();
    throw;
  }
}

TheFontStock::~TheFontStock() {
  // A destructor must not throw; a graphics system that fails to delete a font loses only that.
  try {
    DropFontsInfo();
  } catch (...) {
  }
  // The surface goes back to the system that lent it, which FScreenSystem recorded.
  if (FScreenDC != nullptr) FScreenSystem->ReleaseScreenSurface(FScreenDC);
}

TGraphicsSystem& TheFontStock::Graphics() const {
  // Before any record is held, this falls back to the installed system.
  return FFontsInfo != nullptr ? *FFontsInfo->Graphics : GraphicsSystem();
}

TSurface* TheFontStock::AcquireScreenDC() {
  // Only the first of any nested acquisitions borrows the surface. If there is no screen, the
  // count stays 0.
  if (FScreenDCRefCount == 0) {
    TGraphicsSystem& System = Graphics();
    FScreenDC = System.AcquireScreenSurface();
    if (FScreenDC == nullptr) return nullptr;
    FScreenSystem = &System;
  }
  ++FScreenDCRefCount;
  return FScreenDC;
}

void TheFontStock::ReleaseScreenDC(TSurface* DC) {
  if (DC == nullptr) return;
  QUILLO_ASSERT(kUnit, DC == FScreenDC && FScreenDCRefCount > 0);
  if (--FScreenDCRefCount > 0) return;
  FScreenDC = nullptr;
  FScreenSystem->ReleaseScreenSurface(DC);
}

TFontHandle TheFontStock::CreateStyledFont(TFontStyles Style) {
  TLogFont LF = FBaseLF;
  // The base weight is replaced: 700 for bold and 400 otherwise.
  LF.Weight = Style.Contains(fsBold) ? 700 : 400;
  LF.Italic = Style.Contains(fsItalic);
  LF.Underline = Style.Contains(fsUnderline);
  LF.StrikeOut = Style.Contains(fsStrikeOut);
  return Graphics().CreateFont(LF);
}

int TheFontStock::MeasureFont(TSurface& DC, int* Height, int* DBCharAdvance) {
  TTextMetrics TM = DC.TextMetrics();
  TAbcWidths Abc;
  int64_t Overhang = TM.Overhang;
  bool Ok = DC.CharAbcWidths('M', Abc);
  if (!Ok) {
    // Without ABC widths, the average character width stands in, and the overhang is dropped.
    Abc = TAbcWidths{0, TM.AveCharWidth, 0};
    Overhang = 0;
  }
  // For example, A=1, B=7, C=0 with overhang 1 gives an advance of 9.
  int Result = ClampToInt(Total(Abc) + Overhang);
  if (Height != nullptr) *Height = ClampToInt(std::abs(int64_t{TM.Height}));
  if (DBCharAdvance != nullptr) {
    *DBCharAdvance = kNoWideAdvance;
    TAbcWidths W1, W2;
    // Only a wide glyph clearly wider than a narrow one, and as wide as another wide glyph, counts.
    if (IsDoubleByteFont() && TM.CharSet == SHIFTJIS_CHARSET && Ok && DC.CharAbcWidths(kWideProbe1, W1) &&
        DC.CharAbcWidths(kWideProbe2, W2)) {
      int64_t Wide = Total(W1);
      // With a narrow advance of 8, a wide total of 16 counts (32 > 24), but 11 does not (22 <
      // 24).
      if (Wide * 2 > int64_t{Result} * 3 && Wide == Total(W2)) *DBCharAdvance = ClampToInt(Wide);
    }
  }
  return Result;
}

int TheFontStock::CharAdvance() const { return FCurrentEntry != nullptr ? FCurrentEntry->CharAdvance : 0; }
int TheFontStock::CharHeight() const { return FCurrentEntry != nullptr ? FCurrentEntry->CharHeight : 0; }
int TheFontStock::WideCharAdvance() const {
  return FCurrentEntry != nullptr ? FCurrentEntry->DBCharAdvance : 0;
}

TFontStyleEntry& TheFontStock::StyleEntry(TFontStyles Style) {
  QUILLO_ASSERT(kUnit, FFontsInfo != nullptr);
  // The returned entry lives in the shared record, so every stock on that record sees its handle.
  return FFontsInfo->Styles[FontStyleIndex(Style)];
}

void TheFontStock::SetBaseFont(const TFont* Value) {
  if (Value == nullptr) throw EheFontStockException(kNoFont);
  TFontsInfo* Info = FontsInfoManager().GetFontsInfo(*Value);
  // The same record came back, so only the extra reference just taken is given up. The style is
  // not selected again.
  if (Info == FFontsInfo) {
    FontsInfoManager().ReleaseFontsInfo(Info);
    return;
  }
  // The old record goes first, giving up its lock and then its reference.
  DropFontsInfo();
  FFontsInfo = Info;
  FBaseLF = Info->BaseLogFont;
  SelectStyle(Value->Style());
}

void TheFontStock::LockFontHandles() {
  // One stock counts as one lock on the record, however many styles it selects.
  if (FUsingFontHandles) return;
  FontsInfoManager().ActivateFontsInfo(FFontsInfo);
  FUsingFontHandles = true;
}

void TheFontStock::SelectStyle(TFontStyles Style) {
  QUILLO_ASSERT(kUnit, FFontsInfo != nullptr);
  LockFontHandles();
  TFontStyleEntry& E = StyleEntry(Style);
  // An entry whose handle went with the last lock is made again rather than kept as current.
  if (&E == FCurrentEntry && E.Handle != 0) return;
  if (E.Handle == 0) {
    // Made and measured into a copy: a failure leaves the entry empty, to be tried again.
    TFontStyleEntry Made;
    Made.Handle = CreateStyledFont(Style);
    try {
      // Without a screen, the handle is kept but its measures stay 0.
      if (TSurface* DC = AcquireScreenDC()) {
        // The screen is shared: it gets its own font back and is returned whatever happens.
        try {
          TFontHandle Old = DC->SelectFont(Made.Handle);
          try {
            Made.CharAdvance =
                MeasureFont(*DC, &Made.CharHeight, IsDoubleByteFont() ? &Made.DBCharAdvance : nullptr);
          } catch (...) {
            DC->SelectFont(Old);
            throw;
          }
          DC->SelectFont(Old);
        } catch (...) {
          ReleaseScreenDC(DC);
          throw;
        }
        ReleaseScreenDC(DC);
      }
    } catch (...) {
      if (Made.Handle != 0) Graphics().DeleteFont(Made.Handle);
      throw;
    }
    // The entry is published only once the handle has been made and measured.
    E = Made;
  }
  // The entry's address stays valid while the record lives, because the array is inside the
  // record.
  FCurrentEntry = &E;
  FCurrentFont = E.Handle;
}

void TheFontStock::FreeFontHandles() {
  // After this, CharAdvance and the other measures read 0 until a style is selected again.
  FCurrentEntry = nullptr;
  FCurrentFont = 0;
  if (!FUsingFontHandles) return;
  FUsingFontHandles = false;
  FontsInfoManager().DeactivateFontsInfo(FFontsInfo);
}

void TheFontStock::DropFontsInfo() {
  // The qualified call never dispatches to an override. The lock must be given up before the
  // reference, as ReleaseFontsInfo requires.
  TheFontStock::FreeFontHandles();
  if (FFontsInfo == nullptr) return;
  TFontsInfo* Info = FFontsInfo;
  FFontsInfo = nullptr;
  FontsInfoManager().ReleaseFontsInfo(Info);
}

// ---- text drawer -------------------------------------------------------------------------------

TheTextDrawer::TheTextDrawer(TFontStyles MeasureStyle, const TFont* BaseFont)
    : FFontStock(std::make_unique<TheFontStock>(BaseFont)),
      FCodePage(&CodePage1252()),
      FMeasureStyle(MeasureStyle) {
  // The stock already holds this font, so its own SetBaseFont returns early. This call takes the
  // measures and selects the font's style.
  SetBaseFont(BaseFont);
}

TheTextDrawer::~TheTextDrawer() = default;

void TheTextDrawer::FlushAdvanceCache() {
  // Freeing the cache makes the next DrawCells refill it with the current CellWidth.
  FAdvances.clear();
  FAdvances.shrink_to_fit();
}

void TheTextDrawer::ReselectFont() {
  if (FDC != nullptr) FDC->SelectFont(FCurrentFont);
}

void TheTextDrawer::ApplyCharExtra(int Value) {
  if (FDC != nullptr) FDC->SetCharExtra(Value);
}

// For example, base 8 with extra -2 gives 6, while extra -10 is raised to 1.
int TheTextDrawer::CellWidth() const { return std::max(1, ClampToInt(int64_t{FBaseCharWidth} + FCharExtra)); }

int TheTextDrawer::CellHeight() const { return std::max(1, FBaseCharHeight); }

void TheTextDrawer::EnsureFont() {
  // The handles may have gone with the last lock on them (FreeFontHandles); draw with fresh ones.
  if (FCurrentFont != 0 && FFontStock->HoldsLock()) return;
  FFontStock->SelectStyle(FCurrentStyle);
  FCurrentFont = FFontStock->CurrentFont();
  ReselectFont();
}

void TheTextDrawer::StartDrawing(TSurface& DC) {
  if (FDC == &DC) {
    ++FDrawingCount;
    return;
  }
  QUILLO_ASSERT(kUnit, FDC == nullptr && FDrawingCount == 0);
  // The font is made before the state is saved, so a failure here leaves the surface untouched.
  EnsureFont();
  int Saved = DC.SaveState();
  FDC = &DC;
  FSavedDC = Saved;
  try {
    DC.SelectFont(FCurrentFont);
    TGraphicsSystem& G = FFontStock->Graphics();
    DC.SetTextColor(G.ColorToRGB(FColor));
    DC.SetBkColor(G.ColorToRGB(FBkColor));
    ApplyCharExtra(FCharExtra);
  } catch (...) {
    // Half-prepared: give the surface back as it was and stay idle.
    FDC = nullptr;
    DC.RestoreState(Saved);
    throw;
  }
  FDrawingCount = 1;
}

void TheTextDrawer::FinishDrawing() {
  QUILLO_ASSERT(kUnit, FDrawingCount > 0);
  // Only the outermost call restores the surface and detaches it.
  if (--FDrawingCount > 0) return;
  TSurface* DC = FDC;
  FDC = nullptr;
  DC->RestoreState(FSavedDC);
}

void TheTextDrawer::Convert(std::string_view Text, const int* PerByte) {
  FText.clear();
  FTextAdvances.clear();
  const TCodePage& CP = *FCodePage;
  for (size_t I = 0; I < Text.size(); ++I) {
    auto B = static_cast<uint8_t>(Text[I]);
    // A lead byte that ends the run stands alone: its trail byte is not ours to read.
    if (CP.IsLeadByte(B) && I + 1 < Text.size()) {
      // For "A" followed by a lead and trail pair, with 8 per byte, FText holds two code points
      // with advances 8 and 16.
      FText.push_back(CP.PairToUnicode(B, static_cast<uint8_t>(Text[I + 1])));
      if (PerByte != nullptr) FTextAdvances.push_back(PerByte[I] + PerByte[I + 1]);
      ++I;
    } else {
      FText.push_back(CP.ToUnicode(B));
      if (PerByte != nullptr) FTextAdvances.push_back(PerByte[I]);
    }
  }
}

void TheTextDrawer::DrawPlain(int X, int Y, std::string_view Text) {
  if (FDC == nullptr) return;
  EnsureFont();
  Convert(Text, nullptr);
  // Without an advance array, the font's own advances are used.
  FDC->ExtTextOut(X, Y, 0, nullptr, FText, nullptr);
}

void TheTextDrawer::DrawPlain(int X, int Y, const char* Text, int Count) {
  // A null text or a non-positive count draws an empty run.
  DrawPlain(X, Y, Text != nullptr && Count > 0 ? std::string_view(Text, Count) : std::string_view());
}

void TheTextDrawer::DrawCells(int X, int Y, unsigned Options, const TRect& ARect, std::string_view Text) {
  if (FDC == nullptr) return;
  EnsureFont();
  size_t Length = Text.size();
  // The cache only grows, to the next multiple of 64 above the length: a length of 100 gives 128,
  // and 64 gives 128. Only new slots are filled, which stays correct because any change of cell
  // width empties the cache.
  if (FAdvances.size() < Length) FAdvances.resize((Length & ~size_t{63}) + 64, CellWidth());
  Convert(Text, FAdvances.data());
  // Without double-byte characters there is one advance per byte, so the cached array serves as is.
  const int* Advances = FText.size() == Length ? FAdvances.data() : FTextAdvances.data();
  FDC->ExtTextOut(X, Y, Options, &ARect, FText, Advances);
}

void TheTextDrawer::DrawCells(int X, int Y, unsigned Options, const TRect& ARect, const char* Text,
                              int Count) {
  DrawCells(X, Y, Options, ARect,
            Text != nullptr && Count > 0 ? std::string_view(Text, Count) : std::string_view());
}

// The cell size comes from the measure style, so it does not change with the drawing style.
void TheTextDrawer::ReadBaseMeasures() {
  FBaseCharWidth = FFontStock->CharAdvance();
  FBaseCharHeight = FFontStock->CharHeight();
}

void TheTextDrawer::SetBaseFont(const TFont* Value) {
  if (Value == nullptr) throw EheTextDrawerException(kNoFont);
  // The cache is emptied before the stock changes, because the cell width may change.
  FlushAdvanceCache();
  FFontStock->SetBaseFont(Value);
  FFontStock->SelectStyle(FMeasureStyle);
  ReadBaseMeasures();
  SelectStyle(Value->Style());
}

void TheTextDrawer::SetMeasureStyle(TFontStyles Value) {
  if (Value == FMeasureStyle) return;
  FMeasureStyle = Value;
  FlushAdvanceCache();
  // This leaves the stock on the measure style, while the drawer's FCurrentFont still names the
  // drawing style's handle.
  FFontStock->SelectStyle(Value);
  ReadBaseMeasures();
}

void TheTextDrawer::SelectStyle(TFontStyles Value) {
  FFontStock->SelectStyle(Value);
  FCurrentStyle = Value;
  FCurrentFont = FFontStock->CurrentFont();
  ReselectFont();
}

void TheTextDrawer::SetForegroundColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // While no surface is attached, StartDrawing applies the stored color later.
  if (FDC != nullptr) FDC->SetTextColor(FFontStock->Graphics().ColorToRGB(Value));
}

void TheTextDrawer::SetBackgroundColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  if (FDC != nullptr) FDC->SetBkColor(FFontStock->Graphics().ColorToRGB(Value));
}

void TheTextDrawer::SetCharExtra(int Value) {
  if (FCharExtra == Value) return;
  FCharExtra = Value;
  // The cell width changed, and every advance handed out must be exactly one cell.
  FlushAdvanceCache();
  ApplyCharExtra(Value);
}

void TheTextDrawer::FreeFontHandles() {
  FFontStock->FreeFontHandles();
  // Clearing the handle makes EnsureFont make fresh handles before the next draw.
  FCurrentFont = 0;
}
