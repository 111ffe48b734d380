#pragma once
// The text drawer: every character the editor draws takes exactly one fixed-width cell, whatever its
// style and glyph, so that columns line up for every font. Behind it, the font stock keeps the sixteen
// style variants of one base font, and the process-wide fonts info manager shares them between all
// editors whose fonts are equal, so a second editor with the same font creates no font at all.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Graphics.h"
#include "runtime/CodePage.h"
#include "runtime/Colors.h"
#include "runtime/Exceptions.h"
#include "runtime/Font.h"
#include "runtime/Types.h"

QUILLO_DECLARE_EXCEPTION(EheTextDrawerException, Exception);
QUILLO_DECLARE_EXCEPTION(EheFontStockException, Exception);

// One style variant of a base font. The handle is made on first use; the measures are taken then.
struct TFontStyleEntry {
  TFontHandle Handle = 0;
  int CharAdvance = 0;
  int DBCharAdvance = 0;  // 2147483647 on a double-byte font whose wide glyphs are not one width
  int CharHeight = 0;
};

// Bold, italic, underline and strike-out in every combination: the style set taken as a number.
constexpr int FontStyleCount = 16;
int FontStyleIndex(TFontStyles Style);

// What all font stocks with equal base fonts share.
struct TFontsInfo {
  int RefCount = 0;   // font stocks that use the record
  int LockCount = 0;  // font stocks that currently hold its style handles
  std::unique_ptr<TFont> BaseFont;
  TLogFont BaseLogFont;  // the look-up key
  bool IsDBCS = false;
  bool IsTrueType = false;
  std::array<TFontStyleEntry, FontStyleCount> Styles{};
  // The graphics system that made the style handles and must delete them. Records of different
  // systems are never shared, so a font handle never reaches a system that did not make it.
  TGraphicsSystem* Graphics = nullptr;
};

class TheFontsInfoManager {
 public:
  TheFontsInfoManager() = default;
  // Frees the records still listed; their handles are left to the graphics system, which may
  // already be gone when the program ends.
  ~TheFontsInfoManager();
  TheFontsInfoManager(const TheFontsInfoManager&) = delete;
  TheFontsInfoManager& operator=(const TheFontsInfoManager&) = delete;

  // Finds or creates the record of Font on the installed graphics system; one more reference.
  TFontsInfo* GetFontsInfo(const TFont& Font);
  // One reference less; the last one frees the record.
  void ReleaseFontsInfo(TFontsInfo* Info);
  void ActivateFontsInfo(TFontsInfo* Info);
  // One lock less; the last one deletes the style handles, which are made again on next use.
  void DeactivateFontsInfo(TFontsInfo* Info);
  TFontsInfo* FindFontsInfo(const TLogFont& Key) const;
  int Count() const { return static_cast<int>(FFontsInfo.size()); }

  // The font's logical font with italic, underline and strike-out cleared (the weight stays)
  // and the face name ending at its first zero byte.
  static TLogFont GetLogFontKey(const TFont& Font);

 protected:
  TFontsInfo* CreateFontsInfo(const TFont& Font, const TLogFont& Key);
  void DestroyFontHandles(TFontsInfo* Info);

 private:
  std::vector<std::unique_ptr<TFontsInfo>> FFontsInfo;
};

// The one manager of the process, made on first use.
TheFontsInfoManager& FontsInfoManager();

// The style variants of one base font for one drawer, on the shared record of that font.
class TheFontStock {
 public:
  // Raises EheFontStockException without a font.
  explicit TheFontStock(const TFont* BaseFont);
  virtual ~TheFontStock();
  TheFontStock(const TheFontStock&) = delete;
  TheFontStock& operator=(const TheFontStock&) = delete;

 protected:
  // The screen surface, borrowed once for nested measurements; nullptr when there is no screen.
  virtual TSurface* AcquireScreenDC();
  virtual void ReleaseScreenDC(TSurface* DC);
  virtual TFontHandle CreateStyledFont(TFontStyles Style);
  // The advance of "M" in the font selected into DC; Height and DBCharAdvance are filled when given.
  virtual int MeasureFont(TSurface& DC, int* Height, int* DBCharAdvance);

 public:
  // Measures of the current style; 0 before a style is selected.
  virtual int CharAdvance() const;
  virtual int CharHeight() const;
  virtual int WideCharAdvance() const;
  virtual TFontStyleEntry& StyleEntry(TFontStyles Style);
  // Raises EheFontStockException without a font.
  virtual void SetBaseFont(const TFont* Value);
  virtual void SelectStyle(TFontStyles Style);
  // Gives up this stock's lock on the shared handles; the next SelectStyle takes it again.
  virtual void FreeFontHandles();

  bool IsDoubleByteFont() const { return FFontsInfo != nullptr && FFontsInfo->IsDBCS; }
  TFontHandle CurrentFont() const { return FCurrentFont; }
  TFontsInfo* FontsInfo() const { return FFontsInfo; }
  const TLogFont& BaseLogFont() const { return FBaseLF; }
  bool HoldsLock() const { return FUsingFontHandles; }
  TGraphicsSystem& Graphics() const;

 protected:
  void LockFontHandles();
  void DropFontsInfo();

 private:
  TGraphicsSystem* FScreenSystem = nullptr;
  TSurface* FScreenDC = nullptr;
  int FScreenDCRefCount = 0;
  TFontsInfo* FFontsInfo = nullptr;
  bool FUsingFontHandles = false;
  TFontStyleEntry* FCurrentEntry = nullptr;
  TFontHandle FCurrentFont = 0;
  TLogFont FBaseLF;
};

// One per editor. Painting brackets its drawing with StartDrawing/FinishDrawing and writes text with
// DrawCells; the editor's cell measurement reads CellWidth and CellHeight.
class TheTextDrawer {
 public:
  // Raises EheFontStockException without a font.
  TheTextDrawer(TFontStyles MeasureStyle, const TFont* BaseFont);
  virtual ~TheTextDrawer();
  TheTextDrawer(const TheTextDrawer&) = delete;
  TheTextDrawer& operator=(const TheTextDrawer&) = delete;

 protected:
  virtual void FlushAdvanceCache();
  virtual void ReselectFont();
  virtual void ApplyCharExtra(int Value);

 public:
  // Never below 1, so that callers may divide by them.
  virtual int CellWidth() const;
  virtual int CellHeight() const;
  // Attaches DC; nested calls with the same DC only count. The outermost call saves DC's state and
  // the last FinishDrawing restores it. Attaching another DC while one is attached is an internal
  // error.
  virtual void StartDrawing(TSurface& DC);
  virtual void FinishDrawing();
  // Text (ANSI bytes) at the font's own advances. Nothing happens while no DC is attached.
  virtual void DrawPlain(int X, int Y, std::string_view Text);
  void DrawPlain(int X, int Y, const char* Text, int Count);
  // Text (ANSI bytes) one cell per character, a double-byte character two cells; ETO_OPAQUE with no
  // text fills ARect only. Nothing happens while no DC is attached.
  virtual void DrawCells(int X, int Y, unsigned Options, const TRect& ARect, std::string_view Text);
  void DrawCells(int X, int Y, unsigned Options, const TRect& ARect, const char* Text, int Count);
  // Raises EheTextDrawerException without a font, changing nothing.
  virtual void SetBaseFont(const TFont* Value);
  virtual void SetMeasureStyle(TFontStyles Value);
  virtual void SelectStyle(TFontStyles Value);
  virtual void SetForegroundColor(TColor Value);
  virtual void SetBackgroundColor(TColor Value);
  virtual void SetCharExtra(int Value);
  virtual void FreeFontHandles();

  TSurface* DC() const { return FDC; }
  int DrawingCount() const { return FDrawingCount; }
  TFontStyles MeasureStyle() const { return FMeasureStyle; }
  TFontStyles CurrentStyle() const { return FCurrentStyle; }
  TFontHandle CurrentFont() const { return FCurrentFont; }
  TColor ForegroundColor() const { return FColor; }
  TColor BackgroundColor() const { return FBkColor; }
  int CharExtra() const { return FCharExtra; }
  int BaseCharWidth() const { return FBaseCharWidth; }
  int BaseCharHeight() const { return FBaseCharHeight; }
  // The advance array DrawCells hands out, one cell width per byte.
  int AdvanceCacheLength() const { return static_cast<int>(FAdvances.size()); }
  const int* AdvanceCache() const { return FAdvances.data(); }
  TheFontStock& FontStock() const { return *FFontStock; }
  // The page text bytes are read in; Windows-1252 unless a double-byte page is set.
  const TCodePage& CodePage() const { return *FCodePage; }
  void SetCodePage(const TCodePage& Value) { FCodePage = &Value; }

 private:
  void ReadBaseMeasures();
  void EnsureFont();
  // Converts Text to code points; with PerByte, also sums the per-byte advances of each character.
  void Convert(std::string_view Text, const int* PerByte);

  std::unique_ptr<TheFontStock> FFontStock;
  const TCodePage* FCodePage;
  TSurface* FDC = nullptr;
  int FSavedDC = 0;
  int FDrawingCount = 0;
  TFontStyles FMeasureStyle;
  TFontStyles FCurrentStyle;
  int FBaseCharWidth = 0;
  int FBaseCharHeight = 0;
  TFontHandle FCurrentFont = 0;
  int FCharExtra = 0;
  TColor FColor = clWindowText;
  TColor FBkColor = clWindow;
  std::vector<int> FAdvances;
  // Reused between calls so that drawing a run allocates nothing once the buffers have grown.
  std::u32string FText;
  std::vector<int> FTextAdvances;
};
