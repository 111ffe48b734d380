#include "print/SrcEditPrint.h"

#include <algorithm>
#include <climits>

#include "editor/SrcEdit.h"
#include "editor/SrcEditMiscProcs.h"
#include "platform/Printer.h"
#include "runtime/CodePage.h"

namespace {
constexpr int kPixelLimit = TDeviceMapping::kMappedLimit;
// Far more characters than any sheet holds in a row; a row is never made longer, whatever the
// margins say.
constexpr int kMaxColLimit = 1 << 16;

int ToPixel(int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, -kPixelLimit, kPixelLimit)); }

const std::array<char32_t, 256>& AnsiTable() {
  static const std::array<char32_t, 256> Table = [] {
    std::array<char32_t, 256> T{};
    for (int B = 0; B < 256; ++B)
      T[static_cast<size_t>(B)] = CodePage1252().ToUnicode(static_cast<uint8_t>(B));
    return T;
  }();
  return Table;
}

// Keeps the exact height: same resolution first, then the copy.
void CopyFont(TFont& To, const TFont& From) {
  To.SetPixelsPerInch(From.PixelsPerInch());
  To.Assign(From);
}
}  // namespace

// The body font in each style a token asks for, made on first use and deleted at the end of the job;
// tokens are drawn by selecting these on the surface, inside a saved state, so the canvas's own font
// is never disturbed.
class TSrcEditPrint::TStyleFonts {
 public:
  TStyleFonts(TGraphicsSystem& Graphics, const TFont& Base) : FGraphics(Graphics), FBase(LogFontOf(Base)) {}
  ~TStyleFonts() {
    for (TFontHandle H : FHandles) FGraphics.DeleteFont(H);
  }
  TStyleFonts(const TStyleFonts&) = delete;
  TStyleFonts& operator=(const TStyleFonts&) = delete;

  TFontHandle Get(TFontStyles Style) {
    TFontHandle& H = FHandles[static_cast<size_t>(Style.Bits() & 15)];
    if (H == 0) {
      TLogFont L = FBase;
      L.Weight = Style.Contains(fsBold) ? 700 : 400;
      L.Italic = Style.Contains(fsItalic);
      L.Underline = Style.Contains(fsUnderline);
      L.StrikeOut = Style.Contains(fsStrikeOut);
      H = FGraphics.CreateFont(L);
    }
    return H;
  }

 private:
  TGraphicsSystem& FGraphics;
  TLogFont FBase;
  std::array<TFontHandle, 16> FHandles{};
};

TSrcEditPrint::TSrcEditPrint(TComponent* AOwner) : TComponent(AOwner) {}

TSrcEditPrint::~TSrcEditPrint() { SetHighlighter(nullptr); }

// ---- what to print --------------------------------------------------------------------------------

void TSrcEditPrint::TakeEditorSettings(const TCustomSrcEdit& Editor) {
  SetTabWidth(Editor.TabWidth());
  SetLines(Editor.Lines());
  SetHighlighter(Editor.Highlighter());
  SetFont(Editor.Font());
  // The copy has its tabs expanded, so the selection is kept in display columns.
  TPoint B = Editor.CharPosToDisplayPos(Editor.SelFirst());
  TPoint E = Editor.CharPosToDisplayPos(Editor.SelLast());
  if (Editor.SelectionMode() == smColumn && B.X > E.X) std::swap(B.X, E.X);
  SetSelection(Editor.HasSelection(), Editor.SelectionMode(), B, E);
}

void TSrcEditPrint::SetSelection(bool Available, TSrcSelectionMode Mode, TPoint Begin, TPoint End) {
  FSelAvail = Available;
  FSelMode = Mode;
  FSelBegin = Begin;
  FSelEnd = End;
}

void TSrcEditPrint::SetLines(const TStrings& Source) {
  const TConvertTabsProc Convert = BestTabConverter(FTabWidth);
  FLines.Clear();
  const int N = Source.Count();
  FLines.SetCapacity(N);
  for (int I = 0; I < N; ++I) FLines.Add(Convert(Source.Get(I), FTabWidth));
  FRangesValid = false;
  FPagesValid = false;
}

void TSrcEditPrint::SetFont(const TFont& Value) {
  FFont.Assign(Value);
  FPagesValid = false;
}

void TSrcEditPrint::SetHighlighter(TSrcCustomHighlighter* Value) {
  if (Value != FHighlighter) {
    if (FHighlighter != nullptr) RemoveFreeNotification(FHighlighter);
    FHighlighter = Value;
    if (FHighlighter != nullptr) FreeNotification(FHighlighter);
  }
  FRangesValid = false;
  FPagesValid = false;
}

void TSrcEditPrint::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHighlighter) {
    FHighlighter = nullptr;
    FHighlightActive = false;
    FRangesValid = false;
    FPagesValid = false;
  }
}

// ---- events ---------------------------------------------------------------------------------------

void TSrcEditPrint::NotifyStatus(TSrcPrintStatus Status, int PageNumber, bool& Abort) {
  Abort = false;
  DoEvent(OnPrintStatus, this, Status, PageNumber, Abort);
  if (Abort && FPrinting) Printer().Abort();
}

void TSrcEditPrint::NotifyLine(int LineNumber, int PageNumber) {
  DoEvent(OnPrintLine, this, LineNumber, PageNumber);
}

// ---- pagination -----------------------------------------------------------------------------------

void TSrcEditPrint::ComputeRanges() {
  const int N = FLines.Count();
  FRanges.assign(static_cast<size_t>(N), 0);
  TSrcCustomHighlighter& HL = *FHighlighter;
  HL.ClearRange();
  FRanges[0] = HL.CurrentRange();
  for (int I = 1; I < N; ++I) {
    const AnsiString Line = FLines.Get(I - 1);
    HL.BeginLine(Line, I - 1);
    HL.SkipToLineEnd();
    FRanges[static_cast<size_t>(I)] = HL.CurrentRange();
  }
  FRangesValid = true;
}

bool TSrcEditPrint::WordWrap(std::string_view Line, std::string_view BreakChars, int MaxCol,
                             std::vector<TWrapPos>& Breaks) {
  const int64_t Len = static_cast<int64_t>(Line.size());
  if (Len <= MaxCol) return true;
  std::array<bool, 256> IsBreak{};
  for (char C : BreakChars) IsBreak[static_cast<uint8_t>(C)] = true;
  const size_t Mark = Breaks.size();
  int64_t Previous = 0;
  int64_t Last = 0;
  bool Seen = false;
  for (int64_t I = 1; I <= Len; ++I) {
    if (IsBreak[static_cast<uint8_t>(Line[static_cast<size_t>(I - 1)])]) {
      Last = I;
      Seen = true;
    }
    if (I - Previous == MaxCol || I == Len) {
      if (!Seen) {
        Breaks.resize(Mark);
        return false;
      }
      Breaks.push_back(static_cast<TWrapPos>(Last));
      Previous = Last;
      Seen = false;
      if (Len - Last <= MaxCol || I == Len) return true;
    }
  }
  return true;
}

void TSrcEditPrint::BreakLine(std::string_view Line, int MaxCol, std::vector<TWrapPos>& Breaks) {
  Breaks.clear();
  MaxCol = std::max(MaxCol, 1);
  if (WordWrap(Line, std::string_view("\t ,-", 4), MaxCol, Breaks)) return;
  if (WordWrap(Line, ").;", MaxCol, Breaks)) return;
  for (int64_t P = MaxCol; P < static_cast<int64_t>(Line.size()); P += MaxCol)
    Breaks.push_back(static_cast<int>(P));
}

bool TSrcEditPrint::Wider(TCanvas& Canvas, std::string_view Line) {
  const int64_t Len = static_cast<int64_t>(Line.size());
  // No character is wider than the widest, so a short line needs no measuring.
  if (Len * std::max(FMetrics.MaxCharWidth, 0) <= FMaxWidth) return false;
  // In a fixed-pitch font every character is as wide as the average one.
  if (FMetrics.MaxCharWidth == FMetrics.AveCharWidth && FMetrics.Overhang == 0)
    return Len * FMetrics.AveCharWidth > FMaxWidth;
  // One too long to measure in an int is wider than any sheet.
  if (Len > kMaxColLimit * 16) return true;
  return Canvas.TextWidth(Line) > FMaxWidth;
}

void TSrcEditPrint::Paginate(TCanvas& Canvas) {
  const int N = FLines.Count();
  if (!FRangesValid && FHighlighter != nullptr && N > 0) ComputeRanges();
  FPages.clear();
  const int64_t Room = int64_t{FMargins.PixRight()} - FMargins.PixLeft();
  // The most "W" that fit below the body's width; at least one, so every row prints something
  // however narrow the margins leave the body.
  const int W = Canvas.TextWidth("W");
  int Cols = 0;
  if (W <= 0) {
    Cols = Room > 0 ? kMaxColLimit : 0;  // a font without width: nothing ever needs wrapping
  } else {
    // Start from the estimate and settle on the exact count, as growing a row of "W" one letter
    // at a time would.
    auto Width = [&](int N) { return Canvas.TextWidth(std::string(static_cast<size_t>(N), 'W')); };
    Cols = static_cast<int>(std::clamp<int64_t>(Room / W, 0, kMaxColLimit));
    while (Cols > 0 && Width(Cols) >= Room) --Cols;
    while (Cols < kMaxColLimit && Width(Cols + 1) < Room) ++Cols;
  }
  FMaxCol = std::max(Cols, 1);
  FMaxWidth = Canvas.TextWidth(std::string(static_cast<size_t>(FMaxCol), 'W'));
  // A row is at least a pixel high, so pages always advance.
  FRowHeight = std::max(FMetrics.Height + std::max(FMetrics.ExternalLeading, 0), 1);

  FPages.push_back(0);
  int64_t Y = FMargins.PixTop();
  for (int I = 0; I < N; ++I) {
    // A new page only after the page got a line: a body too small for one row still prints one
    // line a page rather than empty pages.
    if (Y + FRowHeight > FMargins.PixBottom() && I > FPages.back()) {
      FPages.push_back(I);
      Y = FMargins.PixTop();
    }
    int64_t Rows = 1;
    if (FWrap) {
      const AnsiString Line = FLines.Get(I);
      if (Wider(Canvas, Line)) {
        BreakLine(Line, FMaxCol, FBreaks);
        Rows += static_cast<int64_t>(FBreaks.size());
      }
    }
    Y += Rows * FRowHeight;
  }
  FPageCount = static_cast<int>(FPages.size());
  FPagesValid = true;
}

void TSrcEditPrint::SetupCanvasFont(TCanvas& Canvas) {
  if (!FPrinting) {
    // Measured in printer pixels even on the screen: every font gets the printer's resolution and
    // keeps its point size.
    const int Dpi = FPrinterInfo.DpiY();
    FHeader.SetPixelsPerInch(Dpi);
    FFooter.SetPixelsPerInch(Dpi);
    const int Size = FFont.Size();
    FFont.SetPixelsPerInch(Dpi);
    FFont.SetSize(Size);
    Canvas.Font().SetPixelsPerInch(Dpi);
  }
  Canvas.Font().Assign(FFont);
}

bool TSrcEditPrint::PrepareOn(TCanvas& Canvas) {
  FPrinterInfo.Refresh();
  FFontColor = FFont.Color();
  SetupCanvasFont(Canvas);
  FMetrics = Canvas.Handle().TextMetrics();
  FCellPitch = FMetrics.AveCharWidth;
  std::fill(FAdvances.begin(), FAdvances.end(), FCellPitch);
  FMargins.LayoutPage(Canvas, 1, FPrinterInfo, FLineNumbers, FLineNumbersInMargin,
                      AddClamped(FLines.Count(), FLineOffset));
  Paginate(Canvas);
  const std::string Title = Utf8ToAnsi(FTitle);
  FHeader.StartPrinting(Canvas, FPageCount, &FMargins, Title);
  FFooter.StartPrinting(Canvas, FPageCount, &FMargins, Title);
  FHighlightActive = FHighlight && FHighlighter != nullptr && FLines.Count() > 0;
  return FHighlightActive;
}

bool TSrcEditPrint::PrepareOnScreen() {
  TGraphicsSystem& G = GraphicsSystem();
  TSurface* Screen = G.AcquireScreenSurface();
  if (Screen == nullptr) return false;
  struct TRelease {
    TGraphicsSystem& G;
    TSurface* S;
    ~TRelease() { G.ReleaseScreenSurface(S); }
  } Release{G, Screen};
  TCanvas Canvas(*Screen, G);
  PrepareOn(Canvas);
  return true;
}

int TSrcEditPrint::CountPages() {
  if (FPagesValid) return FPageCount;
  return PrepareOnScreen() ? FPageCount : 0;
}

// ---- drawing --------------------------------------------------------------------------------------

void TSrcEditPrint::PrintPageOn(TCanvas& Canvas, int PageNumber) {
  if (!FPagesValid) {
    PrepareOn(Canvas);
  } else {
    SetupCanvasFont(Canvas);
  }
  if (PageNumber < 1 || PageNumber > FPageCount) return;
  TStyleFonts Fonts(Canvas.Graphics(), Canvas.Font());
  PrintPage(Canvas, Fonts, PageNumber);
}

bool TSrcEditPrint::SelectedPart(int Index, size_t Length, size_t& From, size_t& To) const {
  const int Line = Index + 1;
  if (Line < FSelBegin.Y || Line > FSelEnd.Y) return false;
  auto Col = [&](int X) { return std::min(static_cast<size_t>(std::max(X, 1) - 1), Length); };
  From = 0;
  To = Length;
  switch (FSelMode) {
    case smLine:
      break;
    case smColumn:
      From = Col(std::min(FSelBegin.X, FSelEnd.X));
      To = Col(std::max(FSelBegin.X, FSelEnd.X));
      break;
    case smNormal:
    default:
      if (Line == FSelBegin.Y) From = Col(FSelBegin.X);
      if (Line == FSelEnd.Y) To = Col(FSelEnd.X);
      break;
  }
  To = std::max(From, To);
  return true;
}

void TSrcEditPrint::PrintPage(TCanvas& Canvas, TStyleFonts& Fonts, int PageNumber) {
  NotifyStatus(psPageStart, PageNumber, FAbort);
  if (FAbort) return;
  FMargins.LayoutPage(Canvas, PageNumber, FPrinterInfo, FLineNumbers, FLineNumbersInMargin,
                      AddClamped(FLines.Count(), FLineOffset));
  Canvas.Brush().Color = FColor;
  Canvas.Brush().Style = bsSolid;
  Canvas.FillRect(Rect(FMargins.PixLeft(), FMargins.PixTop(), FMargins.PixRight(), FMargins.PixBottom()));
  const int ShownPage = AddClamped(PageNumber, FPageOffset);
  FHeader.DrawOnPage(Canvas, ShownPage);

  FY = FMargins.PixTop();
  const int First = FPages[static_cast<size_t>(PageNumber - 1)];
  const int Last = PageNumber < FPageCount ? FPages[static_cast<size_t>(PageNumber)] : FLines.Count();
  for (int I = First; I < Last; ++I) {
    FLineNumber = I + 1;
    const AnsiString Line = FLines.Get(I);
    size_t From = 0;
    size_t To = Line.size();
    if (FSelectedOnly && !SelectedPart(I, Line.size(), From, To)) continue;
    PrintLine(Canvas, Fonts, I, Line, From, To);
    NotifyLine(I + 1, PageNumber);
  }
  FFooter.DrawOnPage(Canvas, ShownPage);
}

void TSrcEditPrint::PrintLine(TCanvas& Canvas, TStyleFonts& Fonts, int Index, const AnsiString& Line,
                              size_t From, size_t To) {
  if (FLineNumbers) {
    // Black, no style, ending exactly at the body's left edge.
    TFont Saved;
    CopyFont(Saved, Canvas.Font());
    Canvas.Font().SetStyle({});
    Canvas.Font().SetColor(clBlack);
    const std::string Number = IntToStr(AddClamped(FLineNumber, FLineOffset)) + ": ";
    Canvas.TextOut(ToPixel(int64_t{FMargins.PixLeft()} - Canvas.TextWidth(Number)), ToPixel(FY), Number);
    Canvas.Font().Assign(Saved);
  }
  const std::string_view S = std::string_view(Line).substr(From, To - From);
  FBreaks.clear();
  if (FWrap && Wider(Canvas, S)) BreakLine(S, FMaxCol, FBreaks);
  if (FHighlightActive)
    WriteHighlighted(Canvas, Fonts, Index, Line, From, To);
  else
    WritePlain(Canvas, S);
  FY += FRowHeight;
}

void TSrcEditPrint::DrawRun(TSurface& Surface, int64_t X, std::string_view Text) {
  if (Text.empty()) return;
  const auto& Table = AnsiTable();
  FRun.resize(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) FRun[I] = Table[static_cast<uint8_t>(Text[I])];
  // As long as the run: one advance per character, whatever its length.
  if (FAdvances.size() < Text.size()) FAdvances.resize(Text.size(), FCellPitch);
  Surface.ExtTextOut(ToPixel(X), ToPixel(FY), 0, nullptr, FRun, FAdvances.data());
}

void TSrcEditPrint::WriteHighlighted(TCanvas& Canvas, TStyleFonts& Fonts, int Index, const AnsiString& Line,
                                     size_t From, size_t To) {
  TSurface& Surface = Canvas.Handle();
  TGraphicsSystem& G = Canvas.Graphics();
  const TSavedSurfaceState Saved(Surface);
  TColor Fg = Canvas.Font().Color();
  TColor Bg = Canvas.Brush().Color;
  TFontStyles Style = Canvas.Font().Style();
  TSrcCustomHighlighter& HL = *FHighlighter;
  HL.RestoreRange(FRanges[static_cast<size_t>(Index)]);
  // The whole line is walked, so a selection that starts inside a string or a comment keeps its
  // colours; only the part From..To is drawn, from the body's left edge.
  HL.BeginLine(Line, FLineNumber);
  const int64_t Left = FMargins.PixLeft();
  const int64_t Pitch = FCellPitch;
  int64_t RowStart = 0;
  size_t Next = 0;
  const size_t Breaks = FBreaks.size();
  for (; !HL.AtLineEnd(); HL.NextToken()) {
    const std::string_view Token = HL.TokenText();
    const size_t TokenFrom = std::max(static_cast<size_t>(HL.TokenStart()), From);
    const size_t TokenTo = std::min(static_cast<size_t>(HL.TokenStart()) + Token.size(), To);
    if (TokenFrom >= TokenTo) continue;
    const std::string_view T = std::string_view(Line).substr(TokenFrom, TokenTo - TokenFrom);
    const int64_t P = static_cast<int64_t>(TokenFrom - From);
    const int64_t End = P + static_cast<int64_t>(T.size());
    if (const TSrcHighlighterAttributes* A = HL.TokenAttribute()) {
      Style = A->Style();
      if (FColors) {
        Fg = A->Foreground() == clNone ? FFontColor : A->Foreground();
        Bg = A->Background() == clNone ? FColor : A->Background();
      }
    } else {
      Fg = FFontColor;
      Bg = FColor;
    }
    Surface.SelectFont(Fonts.Get(Style));
    Surface.SetTextColor(G.ColorToRGB(Fg));
    Surface.SetBkMode(bkOpaque);
    Surface.SetBkColor(G.ColorToRGB(Bg));
    if (Next < Breaks && P >= FBreaks[Next]) {
      // The token begins a new row.
      while (Next < Breaks && P >= FBreaks[Next]) {
        ++Next;
        FY += FRowHeight;
      }
      RowStart = P;
      DrawRun(Surface, Left, T);
    } else if (Next < Breaks && FBreaks[Next] < End) {
      // The token crosses the end of its row: each piece up to a break ends a row, the first
      // continuing its row at its own column.
      int64_t Cut = P;
      int64_t X = Left + (P - RowStart) * Pitch;
      while (Next < Breaks && FBreaks[Next] < End) {
        DrawRun(Surface, X, T.substr(static_cast<size_t>(Cut - P), static_cast<size_t>(FBreaks[Next] - Cut)));
        FY += FRowHeight;
        Cut = FBreaks[Next++];
        X = Left;
      }
      DrawRun(Surface, Left, T.substr(static_cast<size_t>(Cut - P)));
      RowStart = Cut;
    } else {
      DrawRun(Surface, Left + (P - RowStart) * Pitch, T);
    }
  }
}

void TSrcEditPrint::WritePlain(TCanvas& Canvas, std::string_view S) {
  // Cut every MaxCol characters; without wrapping only the first piece is printed.
  while (!S.empty()) {
    const size_t Piece = std::min(S.size(), static_cast<size_t>(FMaxCol));
    Canvas.TextOut(FMargins.PixLeft(), ToPixel(FY), S.substr(0, Piece));
    if (!FWrap) break;
    S.remove_prefix(Piece);
    if (!S.empty()) FY += FRowHeight;
  }
}

// ---- the print job --------------------------------------------------------------------------------

void TSrcEditPrint::PrintRange(int FirstPage, int LastPage) {
  if (FSelectedOnly && !FSelAvail) return;
  TPrinter& P = Printer();
  FAbort = false;
  P.SetTitle(FDocTitle.empty() ? FTitle : FDocTitle);
  FPrinting = true;
  try {
    P.BeginDoc();
  } catch (...) {
    FPrinting = false;
    throw;
  }
  const int First = std::max(FirstPage, 1);
  int Last = LastPage;
  bool Started = false;
  // Fonts are made for the printer's resolution: the canvas's font has it from the start.
  auto PageCanvas = [&] {
    auto C = std::make_unique<TCanvas>(P.Surface(), GraphicsSystem());
    C->Font().SetPixelsPerInch(P.Surface().DpiY());
    return C;
  };
  try {
    NotifyStatus(psJobStart, First, FAbort);
    Started = true;
    if (!FAbort) {
      std::unique_ptr<TCanvas> Canvas = PageCanvas();
      PrepareOn(*Canvas);
      Last = LastPage < 0 || LastPage > FPageCount ? FPageCount : LastPage;
      if (First > Last || FCopies < 1) {
        // Nothing to print: the job is dropped rather than ending with an empty sheet.
        P.Abort();
      } else {
        // Every page's canvas carries the same body font: its styles are made once a job.
        TStyleFonts Fonts(Canvas->Graphics(), Canvas->Font());
        bool FirstSheet = true;
        for (int Copy = 1; Copy <= FCopies && !FAbort; ++Copy) {
          for (int Page = First; Page <= Last && !FAbort; ++Page) {
            if (!FirstSheet) {
              P.NewPage();
              Canvas = PageCanvas();
              SetupCanvasFont(*Canvas);
            }
            FirstSheet = false;
            PrintPage(*Canvas, Fonts, Page);
          }
        }
      }
    }
    NotifyStatus(psJobEnd, Last, FAbort);
    P.EndDoc();
  } catch (...) {
    // A failing printer (or anything else) ends the job; the caller reports the error.
    P.Abort();
    FPrinting = false;
    if (Started) {
      try {
        bool Ignored = false;
        NotifyStatus(psJobEnd, Last, Ignored);
      } catch (...) {
      }
    }
    throw;
  }
  FPrinting = false;
}
