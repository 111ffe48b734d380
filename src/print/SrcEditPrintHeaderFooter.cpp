/*
 * Expands header and footer macros, and lays out, measures and draws the items of a header or
 * footer. Add keeps owned copies of the items and their fonts. StartPrinting takes the date and
 * time, sorts the items by line, renumbers the lines consecutively, and records each line's height
 * and baseline plus the total frame height. DrawOnPage then places the frame and the items from
 * those values and the kept Margins pointer, so StartPrinting must run before it. Both methods
 * save the canvas's font, pen and brush first and restore them at the end.
 */
#include "print/SrcEditPrintHeaderFooter.h"

#include <algorithm>
#include <ctime>

#include "platform/Services.h"
#include "runtime/CodePage.h"

// ---- macros ---------------------------------------------------------------------------------------

std::string THeaderFooterItem::ExpandMacros(int PageCount, int PageNumber, bool Roman,
                                            const std::string& Title, const std::string& Time,
                                            const std::string& Date) const {
  // A text made only of blanks gives "", so its item draws no visible text.
  if (Trim(Text).empty()) return std::string();
  // The replacement of a "$NAME$" run, or false when NAME is no macro.
  auto Replace = [&](std::string_view Run, std::string& Out) {
    // Names are compared upper-cased, so "$pagenum$" and "$PageNum$" also match.
    const std::string Name = UpperCase(Run);
    if (Name == "$PAGENUM$") {
      Out += Roman ? IntToRoman(PageNumber) : IntToStr(PageNumber);
    } else if (Name == "$PAGECOUNT$") {
      Out += IntToStr(PageCount);
    } else if (Name == "$TITLE$") {
      Out += Title;
    } else if (Name == "$DATE$") {
      Out += Date;
    } else if (Name == "$TIME$") {
      Out += Time;
    } else if (Name == "$DATETIME$") {
      Out += Date + " " + Time;
    } else if (Name == "$TIMEDATE$") {
      Out += Time + " " + Date;
    } else {
      return false;
    }
    return true;
  };
  const std::string_view T = Text;
  std::string Out;
  size_t Start = 0;
  // Example: "a$x$PAGENUM$b" on page 3. "$x$" is no macro, so "$x" is copied and its closing "$"
  // opens "$PAGENUM$", which becomes "3". The result is "a$x3b".
  size_t P = T.find('$');
  while (P != std::string_view::npos) {
    Out += T.substr(Start, P - Start);
    Start = P;
    // Look for the closing "$"; a run that names no macro is copied and its closing "$" may open
    // the next one.
    size_t Q = T.find('$', P + 1);
    while (Q != std::string_view::npos && !Replace(T.substr(Start, Q - Start + 1), Out)) {
      Out += T.substr(Start, Q - Start);
      Start = Q;
      Q = T.find('$', Q + 1);
    }
    // No closing "$": Start still points at the open "$", and the copy below keeps it with the
    // rest of the text. For example, "cost $5" stays "cost $5".
    if (Q == std::string_view::npos) break;
    Start = Q + 1;
    P = T.find('$', Start);
  }
  Out += T.substr(Start);
  return Out;
}

// ---- header and footer ----------------------------------------------------------------------------

THeaderFooter::THeaderFooter(THeaderFooterType Kind) : FKind(Kind) {
  FDefaultFont.SetName("Arial");
  FDefaultFont.SetSize(10);
  FDefaultFont.SetColor(clBlack);
}

THeaderFooter::~THeaderFooter() = default;

int THeaderFooter::Add(const std::string& Text, const TFont* Font, THeaderFooterAlignment Alignment,
                       int LineNumber) {
  auto Item = std::make_unique<THeaderFooterItem>();
  Item->Text = Text;
  // Same resolution first, so the copy keeps the exact height.
  const TFont& From = Font != nullptr ? *Font : FDefaultFont;
  Item->Font.SetPixelsPerInch(From.PixelsPerInch());
  Item->Font.Assign(From);
  Item->LineNumber = LineNumber;
  Item->Alignment = Alignment;
  // The position at the time of adding; the later sort by line in StartPrinting does not change
  // it.
  Item->Index = Count();
  FItems.push_back(std::move(Item));
  return Count() - 1;
}

void THeaderFooter::Clear() {
  FItems.clear();
  FLineInfos.clear();
  // With -1, DrawOnPage draws nothing until StartPrinting measures again.
  FFrameHeight = -1;
}

THeaderFooterItem* THeaderFooter::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

void THeaderFooter::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const THeaderFooter*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this, Clear would empty the very list about to be copied.
  if (Other == this) return;
  Clear();
  FKind = Other->FKind;
  FFrameTypes = Other->FFrameTypes;
  FShadedColor = Other->FShadedColor;
  FLineColor = Other->FLineColor;
  // Re-adding gives each copy a fresh Index in the source's order and copies its current
  // LineNumber as it is.
  for (const auto& Item : Other->FItems) Add(Item->Text, &Item->Font, Item->Alignment, Item->LineNumber);
  FDefaultFont.SetPixelsPerInch(Other->FDefaultFont.PixelsPerInch());
  FDefaultFont.Assign(Other->FDefaultFont);
  FRomanNumbers = Other->FRomanNumbers;
  FMirrorPosition = Other->FMirrorPosition;
}

void THeaderFooter::SetPixelsPerInch(int Dpi) {
  for (const auto& Item : FItems) {
    // The point size is read before the resolution changes and then set again, so the pixel height
    // follows the new Dpi.
    const int Size = Item->Font.Size();
    Item->Font.SetPixelsPerInch(Dpi);
    Item->Font.SetSize(Size);
  }
}

void THeaderFooter::SaveCanvas(TCanvas& Canvas) {
  // At the canvas's resolution, so that restoring gives back the exact height.
  FSavedFont.SetPixelsPerInch(Canvas.Font().PixelsPerInch());
  FSavedFont.Assign(Canvas.Font());
  FSavedPen = Canvas.Pen();
  FSavedBrush = Canvas.Brush();
}

void THeaderFooter::RestoreCanvas(TCanvas& Canvas) {
  Canvas.Font().Assign(FSavedFont);
  Canvas.Pen() = FSavedPen;
  Canvas.Brush() = FSavedBrush;
}

namespace {
// The user's short date and long time, in the ANSI code page; a fixed form when the platform has
// no system information (headless use).
void TakeDateAndTime(std::string& Date, std::string& Time) {
  if (TSystemInfo* Info = PlatformServices().SystemInfo) {
    Date = Utf8ToAnsi(Info->FormatNow(TSystemInfo::dfShortDate));
    Time = Utf8ToAnsi(Info->FormatNow(TSystemInfo::dfLongTime));
    return;
  }
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Buffer[32];
  std::strftime(Buffer, sizeof Buffer, "%Y-%m-%d", &Local);
  Date = Buffer;
  std::strftime(Buffer, sizeof Buffer, "%H:%M:%S", &Local);
  Time = Buffer;
}
}  // namespace

void THeaderFooter::StartPrinting(TCanvas& Canvas, int PageCount, TSrcEditPrintMargins* Margins,
                                  const std::string& Title) {
  SaveCanvas(Canvas);
  // Taken once, so every page of one job shows the same date and time.
  TakeDateAndTime(FDate, FTime);
  FPageCount = PageCount;
  FMargins = Margins;
  FTitle = Title;
  // A stable sort keeps the items of one line in the order they were added, which is their drawing
  // order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& A, const auto& B) { return A->LineNumber < B->LineNumber; });
  // Consecutive line numbers: gaps disappear.
  FLineInfos.clear();
  int Previous = 0;
  for (const auto& Item : FItems) {
    if (FLineInfos.empty() || Item->LineNumber != Previous) {
      Previous = Item->LineNumber;
      FLineInfos.emplace_back();
    }
    Item->LineNumber = LineCount();
  }
  if (FItems.empty()) {
    FFrameHeight = -1;
  } else {
    FFrameHeight = 0;
    int LineTop = 0;
    int Line = 0;
    for (const auto& Item : FItems) {
      if (Item->LineNumber != Line) {
        Line = Item->LineNumber;
        LineTop = FFrameHeight;
      }
      Canvas.Font().Assign(Item->Font);
      const int H = Canvas.TextHeight("W");
      const TTextMetrics M = Canvas.Handle().TextMetrics();
      TLineInfo& Info = FLineInfos[static_cast<size_t>(Line - 1)];
      Info.LineHeight = std::max(Info.LineHeight, H);
      // The ascent (Height minus Descent); the largest ascent on a line sets the shared baseline.
      Info.MaxBaseLine = std::max(Info.MaxBaseLine, M.Height - M.Descent);
      FFrameHeight = std::max(FFrameHeight, LineTop + H);
    }
    // One internal margin above the items and one below.
    FFrameHeight += 2 * (Margins != nullptr ? Margins->PixHFInternalMargin() : 0);
  }
  RestoreCanvas(Canvas);
}

void THeaderFooter::DrawOnPage(TCanvas& Canvas, int PageNumber) {
  // This covers no items, or StartPrinting not having run since Clear.
  if (FFrameHeight <= 0 || FMargins == nullptr) return;
  const TSrcEditPrintMargins& M = *FMargins;
  SaveCanvas(Canvas);
  const bool Header = FKind == hftHeader;
  if (!FFrameTypes.Empty()) {
    Canvas.Pen().Color = FLineColor;
    Canvas.Brush().Color = FShadedColor;
    // Shaded alone fills without an outline, and box alone outlines without a fill.
    Canvas.Brush().Style = FFrameTypes.Contains(ftShaded) ? bsSolid : bsClear;
    Canvas.Pen().Style = FFrameTypes.Contains(ftBox) ? psSolid : psClear;
    if (FFrameTypes.Contains(ftBox) || FFrameTypes.Contains(ftShaded)) {
      // The header's frame ends at PixHeader and reaches upwards; the footer's starts at PixFooter
      // and reaches down.
      if (Header)
        Canvas.Rectangle(Rect(M.PixLeft(), M.PixHeader() - FFrameHeight, M.PixRight(), M.PixHeader()));
      else
        Canvas.Rectangle(Rect(M.PixLeft(), M.PixFooter(), M.PixRight(), M.PixFooter() + FFrameHeight));
    }
    if (FFrameTypes.Contains(ftLine)) {
      // Next to the body: the header's lower edge, the footer's upper edge.
      const int Y = Header ? M.PixHeader() : M.PixFooter();
      // Solid even when the box style left the pen clear.
      Canvas.Pen().Style = psSolid;
      Canvas.MoveTo(M.PixLeft(), Y);
      Canvas.LineTo(M.PixRight(), Y);
    }
  }
  Canvas.Brush().Style = bsClear;  // the text is drawn transparently
  // The top of the frame plus the internal margin, in 64 bits and clamped when passed to TextOut.
  int64_t Y = (Header ? int64_t{M.PixHeader()} - FFrameHeight : M.PixFooter()) + M.PixHFInternalMargin();
  int Line = 1;
  for (const auto& Item : FItems) {
    Canvas.Font().Assign(Item->Font);
    // Lines are consecutive after StartPrinting, so a change of line moves Y down by one line: the
    // height of the line just finished.
    if (Item->LineNumber != Line) {
      Y += LineInfo(Line).LineHeight;
      Line = Item->LineNumber;
    }
    const std::string S = Item->ExpandMacros(FPageCount, PageNumber, FRomanNumbers, FTitle, FTime, FDate);
    THeaderFooterAlignment Align = Item->Alignment;
    // Example: on page 2, haLeft becomes haRight; haCenter never moves.
    if (FMirrorPosition && PageNumber % 2 == 0 && Align != haCenter)
      Align = Align == haLeft ? haRight : haLeft;
    const int64_t Width = Canvas.TextWidth(S);
    int64_t X = M.PixLeftTextIndent();
    if (Align == haRight)
      X = M.PixRightTextIndent() - Width;
    else if (Align == haCenter)
      X = (int64_t{M.PixLeftTextIndent()} + M.PixRightTextIndent() - Width) / 2;
    // All items of one line share one baseline.
    const unsigned Before = Canvas.Surface().SetTextAlign(TA_BASELINE);
    Canvas.TextOut(
        static_cast<int>(std::clamp<int64_t>(X, INT32_MIN, INT32_MAX)),
        static_cast<int>(std::clamp<int64_t>(Y + LineInfo(Line).MaxBaseLine, INT32_MIN, INT32_MAX)), S);
    // Restores the previous alignment, so later text on this canvas is placed as before.
    Canvas.Surface().SetTextAlign(Before);
  }
  RestoreCanvas(Canvas);
}
