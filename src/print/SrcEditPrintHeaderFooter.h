#pragma once
// Headers and footers of printed pages. Each holds text items arranged in lines, every item with its
// own font and alignment and with macros for the page number, the page count, the title, the date
// and the time; a frame (a separator line next to the body, an outline, a fill) may surround it.
// The print engine owns one header and one footer, prepares them once per pagination
// (StartPrinting) and draws them on every page (DrawOnPage), on paper and in the preview alike.
//
// Texts are bytes in the ANSI code page, like the document. The header stands above the line
// Margins.Header and grows upwards; the footer stands below Margins.Footer and grows downwards.

#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "print/SrcEditPrintMargins.h"
#include "print/SrcEditPrintTypes.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Font.h"

class THeaderFooterItem {
 public:
  THeaderFooterItem() = default;
  THeaderFooterItem(const THeaderFooterItem&) = delete;
  THeaderFooterItem& operator=(const THeaderFooterItem&) = delete;

  // The text with its macros replaced: $PAGENUM$ (Roman when asked), $PAGECOUNT$, $TITLE$, $DATE$,
  // $TIME$, $DATETIME$ (date, blank, time) and $TIMEDATE$, in any letter case. Anything else
  // between two "$", and a lone "$", stays as it is; a text of blanks gives "".
  std::string ExpandMacros(int PageCount, int PageNumber, bool Roman, const std::string& Title,
                           const std::string& Time, const std::string& Date) const;

  std::string Text;
  TFont Font;
  // The line of the header or footer, from 1; renumbered to consecutive lines when printing starts.
  int LineNumber = 1;
  THeaderFooterAlignment Alignment = haLeft;
  // Where it was added.
  int Index = 0;
};

// One line of a header or footer: its height (the tallest "W" of its items) and its baseline (the
// largest ascent), device pixels.
struct TLineInfo {
  int LineHeight = 0;
  int MaxBaseLine = 0;
};

enum THeaderFooterType { hftHeader = 0, hftFooter = 1 };

class THeaderFooter : public TPersistent {
 public:
  ~THeaderFooter() override;
  const char* ClassName() const override { return "THeaderFooter"; }

  // A new item with a copy of Font (of DefaultFont when nullptr); returns its index in the list.
  int Add(const std::string& Text, const TFont* Font, THeaderFooterAlignment Alignment, int LineNumber);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // In list order (sorted by line once printing started); nullptr outside the list.
  THeaderFooterItem* Items(int Index) const;
  // From another header or footer: its kind, frame, colours, items (in its order), default font,
  // Roman numbers and mirroring. Anything else goes the TPersistent way.
  void Assign(const TPersistent* Source) override;
  void Assign(const THeaderFooter& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

  // Gives every item font the resolution Dpi, keeping its point size, so that the fonts measure in
  // the printer's pixels on any surface.
  void SetPixelsPerInch(int Dpi);
  // Prepares one pagination on Canvas (carrying the page's layout in Margins, which must outlive the
  // job): takes the date and time once, keeps the page count and the title (ANSI), sorts the items
  // by line and numbers the lines 1, 2, 3..., and measures the lines. The canvas's font, pen and
  // brush are left as they were.
  void StartPrinting(TCanvas& Canvas, int PageCount, TSrcEditPrintMargins* Margins, const std::string& Title);
  // Draws the frame and the items of one page (nothing when there are no items). The canvas's font,
  // pen and brush are left as they were.
  void DrawOnPage(TCanvas& Canvas, int PageNumber);

  THeaderFooterType Kind() const { return FKind; }
  // ---- published properties
  TFrameTypes FrameTypes() const { return FFrameTypes; }
  void SetFrameTypes(TFrameTypes Value) { FFrameTypes = Value; }
  TColor ShadedColor() const { return FShadedColor; }
  void SetShadedColor(TColor Value) { FShadedColor = Value; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  // "Arial", 10 points, black unless changed.
  TFont& DefaultFont() { return FDefaultFont; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& Value) { FDefaultFont.Assign(Value); }
  bool RomanNumbers() const { return FRomanNumbers; }
  void SetRomanNumbers(bool Value) { FRomanNumbers = Value; }
  // On even pages left and right alignment change places.
  bool MirrorPosition() const { return FMirrorPosition; }
  void SetMirrorPosition(bool Value) { FMirrorPosition = Value; }

  // ---- what StartPrinting found
  // Device pixels, the internal margins included; -1 when there are no items.
  int FrameHeight() const { return FFrameHeight; }
  int LineCount() const { return static_cast<int>(FLineInfos.size()); }
  const TLineInfo& LineInfo(int Line) const { return FLineInfos[static_cast<size_t>(Line - 1)]; }
  const std::string& DateText() const { return FDate; }
  const std::string& TimeText() const { return FTime; }

 protected:
  explicit THeaderFooter(THeaderFooterType Kind);

 private:
  void SaveCanvas(TCanvas& Canvas);
  void RestoreCanvas(TCanvas& Canvas);

  THeaderFooterType FKind;
  TFrameTypes FFrameTypes{ftLine};
  TColor FShadedColor = clSilver;
  TColor FLineColor = clBlack;
  std::vector<std::unique_ptr<THeaderFooterItem>> FItems;
  TFont FDefaultFont;
  std::string FDate;
  std::string FTime;
  int FPageCount = 0;
  std::string FTitle;
  TSrcEditPrintMargins* FMargins = nullptr;
  int FFrameHeight = -1;
  TFont FSavedFont;
  TPen FSavedPen;
  TBrush FSavedBrush;
  bool FRomanNumbers = false;
  std::vector<TLineInfo> FLineInfos;
  bool FMirrorPosition = false;
};

class THeader : public THeaderFooter {
 public:
  THeader() : THeaderFooter(hftHeader) {}
  const char* ClassName() const override { return "THeader"; }
};

class TFooter : public THeaderFooter {
 public:
  TFooter() : THeaderFooter(hftFooter) {}
  const char* ClassName() const override { return "TFooter"; }
};
