#pragma once
// The print engine: prints a copy of a document's lines. It takes the text, font, tab width,
// highlighter and selection of an editor, lays the lines out on pages between the margins (wrapping
// long lines at word breaks), and draws each page (body background, line numbers, highlighted or
// plain text, header and footer) either on the printer or on any canvas, which is how the preview
// shows pages: page N on the preview is drawn by the same code as page N on paper.
//
// How the window uses it (Print and Print Preview):
//   Print.TakeEditorSettings(Editor);            // lines, font, tab width, highlighter, selection
//   Print.SetTitle(FullPath);                     // $TITLE$ of header and footer
//   Print.SetDocTitle("Quillo: " + FileName);     // the job's name in the printer queue
//   Print.PrintAll();                             // on Printer(); EPrinter and the like propagate
//   Print.CountPages();                           // "Page 2 of 7"
// A headless caller without an editor sets Lines, Font, TabWidth (before Lines) and Highlighter
// itself.
//
// All distances are device pixels of the printer. Without a printer installed the sheet is A4 at
// 300 dpi (TSrcEditPrinterInfo), so page counting and the preview work anyway.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SrcEditTypes.h"
#include "highlighters/SrcEditHighlighter.h"
#include "platform/Graphics.h"
#include "print/SrcEditPrintHeaderFooter.h"
#include "print/SrcEditPrintMargins.h"
#include "print/SrcEditPrintTypes.h"
#include "print/SrcEditPrinterInfo.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Font.h"
#include "runtime/Strings.h"
#include "runtime/Types.h"

class TCustomSrcEdit;

class TSrcEditPrint : public TComponent {
 public:
  explicit TSrcEditPrint(TComponent* AOwner);
  ~TSrcEditPrint() override;
  const char* ClassName() const override { return "TSrcEditPrint"; }

  // ---- what to print
  // Tab width, lines (tabs expanded), highlighter and font of Editor, and its selection in display
  // columns (for SelectedOnly).
  void TakeEditorSettings(const TCustomSrcEdit& Editor);
  // The selection to print with SelectedOnly: Begin and End are (display column, line), both from
  // 1, Begin before End; End's column is not included (in smColumn mode the columns between the two
  // are printed on every line of the block).
  void SetSelection(bool Available, TSrcSelectionMode Mode, TPoint Begin, TPoint End);
  // The copy being printed, tabs expanded. Setting it copies Source with the tabs expanded for
  // TabWidth, so set TabWidth first.
  const TStrings& Lines() const { return FLines; }
  void SetLines(const TStrings& Source);
  // Only read when Lines is set. 8 unless changed.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value) { FTabWidth = Value; }
  // The body font (a copy; its point size is kept whatever the resolution).
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  // Must outlive the engine or be taken away first; it is dropped if it is freed before.
  TSrcCustomHighlighter* Highlighter() const { return FHighlighter; }
  void SetHighlighter(TSrcCustomHighlighter* Value);

  // ---- published properties
  // Copies of the page range, printed one after another. Fewer than 1 prints nothing.
  int Copies() const { return FCopies; }
  void SetCopies(int Value) { FCopies = Value; }
  THeader& Header() { return FHeader; }
  TFooter& Footer() { return FFooter; }
  TSrcEditPrintMargins& Margins() { return FMargins; }
  // UTF-8. Title is "$TITLE$" of header and footer (in the ANSI code page there) and the job's name
  // when DocTitle is empty.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  const std::string& DocTitle() const { return FDocTitle; }
  void SetDocTitle(const std::string& Value) { FDocTitle = Value; }
  // Wrap lines wider than the body (on), or cut them at its right edge.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  // Use the highlighter's token styles (on).
  bool Highlight() const { return FHighlight; }
  void SetHighlight(bool Value) { FHighlight = Value; }
  // Print only the selection (off); a job with nothing selected prints nothing.
  bool SelectedOnly() const { return FSelectedOnly; }
  void SetSelectedOnly(bool Value) { FSelectedOnly = Value; }
  // Use the highlighter's token colours (off).
  bool Colors() const { return FColors; }
  void SetColors(bool Value) { FColors = Value; }
  bool LineNumbers() const { return FLineNumbers; }
  void SetLineNumbers(bool Value) { FLineNumbers = Value; }
  // Added to printed line numbers.
  int LineOffset() const { return FLineOffset; }
  void SetLineOffset(int Value) { FLineOffset = Value; }
  // Added to the page number header and footer show ($PAGECOUNT$ stays the real count).
  int PageOffset() const { return FPageOffset; }
  void SetPageOffset(int Value) { FPageOffset = Value; }
  // The numbers go into the left margin (on) or take room from the body (off).
  bool LineNumbersInMargin() const { return FLineNumbersInMargin; }
  void SetLineNumbersInMargin(bool Value) { FLineNumbersInMargin = Value; }
  // The body's background (white).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

  TPrintLineEvent OnPrintLine;
  TPrintStatusEvent OnPrintStatus;

  // ---- printing
  // Every page on the current printer (Printer()).
  void PrintAll() { PrintRange(1, -1); }
  // Pages FirstPage..LastPage (-1: to the last), each range held to the pages there are. The job is
  // named DocTitle (or Title). A printer error (EPrinter from BeginDoc or NewPage) or any other
  // failure while printing aborts the job, reports psJobEnd, and propagates for the caller to
  // show. A range with no page in it prints nothing: the job is dropped.
  void PrintRange(int FirstPage, int LastPage);
  // The number of pages: the last count while Lines, Font and Highlighter stay as they are,
  // otherwise paginated on the screen's surface; 0 when there is no screen surface.
  int CountPages();
  // Draws one page on any canvas (the preview's), in printer pixels; the canvas's mapping scales
  // them. Paginates first when Lines, Font or Highlighter changed since. A page outside
  // 1..PageCount draws nothing.
  void PrintPageOn(TCanvas& Canvas, int PageNumber);
  // Refreshes the printer information and paginates on Canvas (fonts at the printer's resolution
  // unless Canvas is the printer's own). Returns whether the text will be highlighted.
  bool PrepareOn(TCanvas& Canvas);
  // PrepareOn a canvas on the screen's surface, borrowed for the while; false when there is none.
  bool PrepareOnScreen();

  TSrcEditPrinterInfo& PrinterInfo() { return FPrinterInfo; }
  // True only between BeginDoc and EndDoc of a printer job.
  bool Printing() const { return FPrinting; }

  // ---- the last pagination
  int PageCount() const { return FPageCount; }
  // 0-based index of the first line of each page.
  const std::vector<int>& PageFirstLines() const { return FPages; }
  // Characters per row (at least 1), its width, the row pitch and the character cell, in device
  // pixels.
  int MaxCol() const { return FMaxCol; }
  int MaxWidth() const { return FMaxWidth; }
  int RowHeight() const { return FRowHeight; }
  int CellPitch() const { return FCellPitch; }

  // Where Line (bytes, tabs expanded) breaks into rows of at most MaxCol characters: after a blank,
  // tab, comma or hyphen; failing that after ")", "." or ";"; failing that every MaxCol characters.
  // Each position is the 1-based index of the character that ends its row. Empty when it fits.
  static void BreakLine(std::string_view Line, int MaxCol, std::vector<TWrapPos>& Breaks);
  // One word-wrap pass with one set of break characters: true (with the positions appended) when
  // every row can end on one of them, else false with nothing appended.
  static bool WordWrap(std::string_view Line, std::string_view BreakChars, int MaxCol,
                       std::vector<TWrapPos>& Breaks);

 protected:
  // Abort := false, then OnPrintStatus; an Abort set there while printing aborts the printer job.
  virtual void NotifyStatus(TSrcPrintStatus Status, int PageNumber, bool& Abort);
  virtual void NotifyLine(int LineNumber, int PageNumber);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  class TStyleFonts;

  void ComputeRanges();
  void Paginate(TCanvas& Canvas);
  // The canvas's font becomes the body font, at the printer's resolution unless Canvas is the
  // printer's own (whose font has it already).
  void SetupCanvasFont(TCanvas& Canvas);
  // The line is wider than the body.
  bool Wider(TCanvas& Canvas, std::string_view Line);
  void PrintPage(TCanvas& Canvas, TStyleFonts& Fonts, int PageNumber);
  // The part From..To (0-based, To excluded) of line Index.
  void PrintLine(TCanvas& Canvas, TStyleFonts& Fonts, int Index, const AnsiString& Line, size_t From,
                 size_t To);
  void WriteHighlighted(TCanvas& Canvas, TStyleFonts& Fonts, int Index, const AnsiString& Line, size_t From,
                        size_t To);
  void WritePlain(TCanvas& Canvas, std::string_view S);
  // Text at (X, FY) with every character CellPitch wide, in the surface's current font and colours.
  void DrawRun(TSurface& Surface, int64_t X, std::string_view Text);
  // The selected part of line Index (0-based) as From..To; false when the line is not selected.
  bool SelectedPart(int Index, size_t Length, size_t& From, size_t& To) const;

  int FCopies = 1;
  THeader FHeader;
  TFooter FFooter;
  TSrcEditPrintMargins FMargins;
  TStringList FLines;
  TFont FFont;
  std::string FTitle;
  std::string FDocTitle;
  bool FWrap = true;
  bool FHighlight = true;
  bool FSelectedOnly = false;
  bool FColors = false;
  bool FLineNumbers = false;
  int FLineOffset = 0;
  int FPageOffset = 0;
  TSrcCustomHighlighter* FHighlighter = nullptr;
  bool FLineNumbersInMargin = false;
  int FTabWidth = 8;
  TColor FColor = clWhite;

  int FPageCount = 0;
  TSrcEditPrinterInfo FPrinterInfo;
  std::vector<int> FPages;
  std::vector<TSrcEditRange> FRanges;  // the range at the start of each copied line
  TTextMetrics FMetrics;
  int FCellPitch = 0;
  // One entry per character of the run being drawn, every one CellPitch.
  std::vector<int> FAdvances;
  std::u32string FRun;
  std::vector<TWrapPos> FBreaks;
  int64_t FY = 0;
  int FRowHeight = 1;
  bool FHighlightActive = false;
  int FLineNumber = 0;
  bool FAbort = false;
  bool FPrinting = false;
  bool FRangesValid = false;
  int FMaxWidth = 0;
  int FMaxCol = 1;
  bool FPagesValid = false;
  TColor FFontColor = clBlack;
  bool FSelAvail = false;
  TSrcSelectionMode FSelMode = smNormal;
  TPoint FSelBegin;
  TPoint FSelEnd;
};
