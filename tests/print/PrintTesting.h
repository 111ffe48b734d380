#pragma once
// What the print tests share: a fake printer holding A4 at 300 dpi (the no-printer sheet, so every
// pixel follows from the defaults by hand) and a print engine with "Courier New" 10 points, which
// prints 25 x 52 pixel cells: 80 characters a row from x 230, 56 rows a page from y 245.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakePrinter.h"
#include "FakeServices.h"
#include "RecordingSurface.h"
#include "highlighters/SrcHighlighterCpp.h"
#include "print/SrcEditPrint.h"
#include "runtime/Strings.h"

namespace printtesting {

constexpr int kLeft = 230;
constexpr int kTop = 245;
constexpr int kCell = 25;
constexpr int kRow = 52;

// Colours as the surface gets them.
inline const TColorLegend kLegend{{0x000000, 'k'}, {0xFFFFFF, 'w'}, {0x008000, 'g'},
                                  {0x0000FF, 'r'}, {0xFF0000, 'b'}, {0x00FFFF, 'y'}};

inline std::vector<std::string> TrimRows(std::vector<std::string> Rows) {
  for (auto& R : Rows) R.erase(R.find_last_not_of(' ') + 1);
  while (!Rows.empty() && Rows.back().empty()) Rows.pop_back();
  return Rows;
}

// The status reports and printed lines of a job, in order: "start 1", "page 2", "line 7/2",
// "end 3".
struct TJobLog : TObject {
  void Status(TObject*, TSrcPrintStatus S, int Page, bool& Abort) {
    static const char* const Names[] = {"start", "page", "end"};
    Events.push_back(std::string(Names[S]) + " " + std::to_string(Page));
    if (S == psPageStart && Page == AbortAtPage) Abort = true;
  }
  void Line(TObject*, int Line, int Page) {
    if (Lines) Events.push_back("line " + std::to_string(Line) + "/" + std::to_string(Page));
  }
  std::vector<std::string> Events;
  int AbortAtPage = 0;
  bool Lines = false;
};

class PrintFixture : public ::testing::Test {
 protected:
  PrintFixture() {
    Printer.Install("Laser");
    Cpp.CommentAttri()->SetForeground(clGreen);
    Cpp.StringAttri()->SetForeground(clRed);
    Cpp.NumberAttri()->SetForeground(clBlue);
    TFont F;
    F.SetName("Courier New");
    F.SetSize(10);
    F.SetColor(clBlack);
    Print.SetFont(F);
    Print.SetColors(true);
    Print.SetTitle("/src/a.cpp");
    Print.SetDocTitle("Quillo: a.cpp");
    Print.OnPrintStatus = TPrintStatusEvent::Of<&TJobLog::Status>(&Log);
    Print.OnPrintLine = TPrintLineEvent::Of<&TJobLog::Line>(&Log);
  }

  void SetText(const std::vector<std::string>& Lines, TSrcCustomHighlighter* Highlighter = nullptr) {
    TStringList L;
    for (const auto& S : Lines) L.Add(S);
    Print.SetLines(L);
    Print.SetHighlighter(Highlighter);
  }
  // N numbered lines "line 1", "line 2", ...
  void SetNumbered(int N) {
    std::vector<std::string> L;
    for (int I = 1; I <= N; ++I) L.push_back("line " + std::to_string(I));
    SetText(L);
  }
  TRecordingSurface& PrintedPage(int N) { return *Printer.LastJob()->Pages.at(static_cast<size_t>(N - 1)); }
  // The body of a page as cells of 25 x 52 from (Left, 245).
  TCellView Body(const TRecordingSurface& S, int Rows = 6, int Left = kLeft, int Columns = 80) const {
    return S.CellView(TCellGrid{Point(Left, kTop), TSize{kCell, kRow}, Columns, Rows, {}});
  }

  TScopedFakeGraphics G;
  TFakeServices Services;
  TScopedFakePrinter Printer{G};
  TSrcCppHighlighter Cpp{nullptr};
  TSrcEditPrint Print{nullptr};
  TJobLog Log;
};

}  // namespace printtesting
