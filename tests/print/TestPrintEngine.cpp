// The print engine through the fake printer's recording pages: pagination, the rows of a page with
// their colours, line numbers, wrapping, page ranges and copies, selection printing, the job's
// failures, and the odd page (empty document, tiny sheet, a run longer than any fixed array).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintTesting.h"
#include "editor/SrcEdit.h"

using namespace printtesting;

namespace {

class PrintEngine : public PrintFixture {};

TEST(PrintWrap, BreakPositions) {
  struct TCase {
    const char* Line;
    int MaxCol;
    std::vector<TWrapPos> Breaks;
  };
  for (const TCase& C : std::vector<TCase>{
           {"aaa bbb ccc", 11, {}},            // fits
           {"aaa bbb ccc", 5, {4, 8}},         // after the blanks, which end their rows
           {"a,b-c\td e", 2, {2, 4, 6, 8}},    // comma, hyphen, tab and blank all break
           {"f(a).g(b).h(c)", 5, {5, 10}},     // no blank: after ")" "." or ";"
           {"a.b cd.efgh.ij", 5, {2, 7, 12}},  // the blanks fail on the second row: ")" "." ";" for all
           {"ab cdefgh;ijk", 4, {4, 8, 12}},   // both sets fail: pieces of exactly MaxCol
           {"abcdefghij", 4, {4, 8}},          // nowhere to break: pieces of exactly MaxCol
           {"abcdefgh", 4, {4}},
           {"ab", 0, {1}},  // at least one character a row
       }) {
    std::vector<TWrapPos> Breaks{99};  // emptied first
    TSrcEditPrint::BreakLine(C.Line, C.MaxCol, Breaks);
    EXPECT_EQ(Breaks, C.Breaks) << C.Line << " / " << C.MaxCol;
  }
}

TEST_F(PrintEngine, PagesOfAJobOnThePrinter) {
  SetNumbered(120);
  EXPECT_EQ(Print.CountPages(), 3);  // 56 rows a page
  EXPECT_EQ(Print.PageFirstLines(), (std::vector<int>{0, 56, 112}));
  EXPECT_EQ(Print.MaxCol(), 80);
  EXPECT_EQ(Print.RowHeight(), kRow);
  EXPECT_EQ(Print.CellPitch(), kCell);

  Print.PrintAll();
  EXPECT_EQ(Printer.Log(),
            (std::vector<std::string>{"BeginDoc Quillo: a.cpp", "NewPage", "NewPage", "EndDoc"}));
  ASSERT_EQ(Printer.LastJob()->Pages.size(), 3u);
  EXPECT_FALSE(Print.Printing());
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"start 1", "page 1", "page 2", "page 3", "end 3"}));
  for (int P = 1; P <= 3; ++P) {
    EXPECT_TRUE(PrintedPage(P).Balanced());
    EXPECT_TRUE(PrintedPage(P).Problems().empty());
    EXPECT_TRUE(G.Problems().empty());
  }
  // The last page: lines 113 to 120, plain text on the white body.
  const TCellView Last = Body(PrintedPage(3), 9);
  EXPECT_EQ(TrimRows(Last.TextRows()).size(), 8u);
  EXPECT_EQ(TrimRows(Last.TextRows()).front(), "line 113");
  EXPECT_TRUE(Last.Errors.empty());
  const std::vector<const TSurfaceOp*> Fills = PrintedPage(3).OpsOfKind(okFillRect);
  ASSERT_FALSE(Fills.empty());
  EXPECT_EQ(Fills.front()->Rect, Rect(230, 245, 2239, 3162));
  // The no-printer sheet is the same: page counting needs no printer.
  Printer.Uninstall();
  SetNumbered(120);
  EXPECT_EQ(Print.CountPages(), 3);
  EXPECT_TRUE(Print.PrinterInfo().Valid());
}

TEST_F(PrintEngine, RowsOfAHighlightedPageWithTheirColours) {
  Print.SetTabWidth(4);
  SetText({"int x = 1; // hi", "\tx = \"s\";", "}"}, &Cpp);
  Print.PrintAll();
  const TCellView V = Body(PrintedPage(1), 3);
  EXPECT_TRUE(V.Errors.empty()) << V.Dump(kLegend);
  EXPECT_EQ(TrimRows(V.TextRows()), (std::vector<std::string>{"int x = 1; // hi", "    x = \"s\";", "}"}));
  // Keywords and identifiers in the body colour, the number blue, the string red, the comment
  // green, blanks in the space attribute's white; every token on the white body.
  EXPECT_EQ(TrimRows(V.ForegroundRows(kLegend)),
            (std::vector<std::string>{"kkkwkwkwbkwggggg", "wwwwkwkwrrrk", "k"}));
  EXPECT_EQ(TrimRows(V.BackgroundRows(kLegend)),
            (std::vector<std::string>{std::string(80, 'w'), std::string(80, 'w'), std::string(80, 'w')}));
  EXPECT_EQ(TrimRows(V.StyleRows()), (std::vector<std::string>{"BBB........IIIII", "............", "."}));

  // Colours off: the styles stay, everything in the body font's colour.
  Print.SetColors(false);
  Print.PrintAll();
  const TCellView Plain = Body(PrintedPage(1), 3);
  EXPECT_EQ(TrimRows(Plain.ForegroundRows(kLegend)),
            (std::vector<std::string>{"kkkkkkkkkkkkkkkk", "kkkkkkkkkkkk", "k"}));
  EXPECT_EQ(TrimRows(Plain.StyleRows()), (std::vector<std::string>{"BBB........IIIII", "............", "."}));
  // Without highlighting: one plain run a row, the font's own advances.
  Print.SetHighlight(false);
  Print.PrintAll();
  const std::vector<const TSurfaceOp*> Texts = PrintedPage(1).TextOps();
  ASSERT_EQ(Texts.size(), 3u);
  EXPECT_EQ(Texts[0]->Describe(true),
            "text (230,245) \"int x = 1; // hi\" adv=font font=\"Courier New\"/-42/400 fg=$000000 "
            "bg=$FFFFFF/opaque");
}

TEST_F(PrintEngine, LineNumbersAndOffsets) {
  SetNumbered(100);
  Print.SetLineNumbers(true);
  Print.SetPageOffset(4);
  Print.Header().Add("$PAGENUM$/$PAGECOUNT$", nullptr, haLeft, 1);
  EXPECT_EQ(Print.CountPages(), 2);
  // "100: " is 125 pixels: the body starts at 355 and holds 75 characters.
  EXPECT_EQ(Print.MaxCol(), 75);
  Print.PrintAll();
  auto TextAt = [&](int Page, const std::string& Text) -> const TSurfaceOp* {
    for (const TSurfaceOp* Op : PrintedPage(Page).TextOps())
      if (Op->Utf8Text() == Text) return Op;
    return nullptr;
  };
  // Line 100 is row 44 of page 2; its number ends exactly at the body's edge, in black.
  const TSurfaceOp* N100 = TextAt(2, "100: ");
  ASSERT_NE(N100, nullptr);
  EXPECT_EQ(N100->Pos, Point(355 - 125, kTop + 43 * kRow));
  EXPECT_EQ(N100->State.TextColor, clBlack);
  ASSERT_NE(TextAt(2, "line 100"), nullptr);
  EXPECT_EQ(TextAt(2, "line 100")->Pos, Point(355, kTop + 43 * kRow));
  ASSERT_NE(TextAt(1, "1: "), nullptr);
  EXPECT_EQ(TextAt(1, "1: ")->Pos, Point(355 - 75, kTop));
  // The header's page number is offset; the count is the real one.
  EXPECT_NE(TextAt(1, "5/2"), nullptr);
  EXPECT_NE(TextAt(2, "6/2"), nullptr);

  Print.SetLineOffset(10);
  Print.PrintAll();
  EXPECT_NE(TextAt(1, "11: "), nullptr);
  EXPECT_NE(TextAt(2, "110: "), nullptr);
  // In the margin the numbers take nothing from the body.
  Print.SetLineNumbersInMargin(true);
  Print.PrintAll();
  EXPECT_EQ(Print.MaxCol(), 80);
  EXPECT_EQ(TextAt(1, "11: ")->Pos, Point(kLeft - 100, kTop));
}

TEST_F(PrintEngine, WrappingOfLongLines) {
  // 6 characters, then a comment of twenty "abcdefgh " words: it breaks after the blanks at 78
  // and 150, so the comment token crosses two breaks.
  std::string Long = "x; // ";
  for (int I = 0; I < 20; ++I) Long += "abcdefgh ";
  std::vector<std::string> Doc(55, "a");
  Doc.push_back(Long);
  Doc.push_back(std::string(170, 'z'));  // nowhere to break
  SetText(Doc, &Cpp);
  // The long line starts on the last row of page 1 and keeps its three rows there, below the
  // bottom margin; the next line starts page 2.
  EXPECT_EQ(Print.CountPages(), 2);
  EXPECT_EQ(Print.PageFirstLines(), (std::vector<int>{0, 56}));
  Print.PrintAll();
  std::vector<std::string> Comment;
  for (const TSurfaceOp* Op : PrintedPage(1).TextOps())
    if (Op->Pos.Y >= kTop + 55 * kRow && Op->Utf8Text().find("abc") != std::string::npos)
      Comment.push_back(std::to_string(Op->Pos.X) + "," + std::to_string(Op->Pos.Y) + " " +
                        std::to_string(Op->Text.size()));
  // The first piece continues its row at its own column (3), the others start rows.
  EXPECT_EQ(Comment, (std::vector<std::string>{"305,3105 75", "230,3157 72", "230,3209 36"}));
  const TCellView V = Body(PrintedPage(2), 4);
  EXPECT_EQ(TrimRows(V.TextRows()),
            (std::vector<std::string>{std::string(80, 'z'), std::string(80, 'z'), std::string(10, 'z')}));
  // Without wrapping the line is cut at the body's edge when plain, or runs on when highlighted.
  Print.SetWrap(false);
  EXPECT_EQ(Print.CountPages(), 2);  // other settings keep the count until printing again
  Print.PrintAll();
  EXPECT_EQ(Printer.LastJob()->Pages.size(), 2u);
  EXPECT_EQ(TrimRows(Body(PrintedPage(2), 2).TextRows()), (std::vector<std::string>{std::string(80, 'z')}));
  Print.SetHighlight(false);
  Print.PrintAll();
  EXPECT_EQ(TrimRows(Body(PrintedPage(2), 2).TextRows()), (std::vector<std::string>{std::string(80, 'z')}));
}

TEST_F(PrintEngine, PageRangesAndCopies) {
  SetNumbered(120);  // 3 pages
  struct TCase {
    int First, Last, Copies;
    std::vector<std::string> Pages;  // the pages started, in order
    std::vector<std::string> Printer;
  };
  const std::string Begin = "BeginDoc Quillo: a.cpp";
  for (const TCase& C : std::vector<TCase>{
           {1, -1, 1, {"page 1", "page 2", "page 3"}, {Begin, "NewPage", "NewPage", "EndDoc"}},
           {2, 2, 1, {"page 2"}, {Begin, "EndDoc"}},
           {1,
            3,
            2,  // 1, 2, 3, 1, 2, 3 with a break between every two and none after the last
            {"page 1", "page 2", "page 3", "page 1", "page 2", "page 3"},
            {Begin, "NewPage", "NewPage", "NewPage", "NewPage", "NewPage", "EndDoc"}},
           {0, 99, 1, {"page 1", "page 2", "page 3"}, {Begin, "NewPage", "NewPage", "EndDoc"}},
           // No page in the range: the job is dropped, not ended with an empty sheet.
           {3, 2, 1, {}, {Begin, "Abort"}},
           {5, 9, 1, {}, {Begin, "Abort"}},
           {1, -1, 0, {}, {Begin, "Abort"}},
       }) {
    SCOPED_TRACE(std::to_string(C.First) + ".." + std::to_string(C.Last) + " x" + std::to_string(C.Copies));
    TScopedFakePrinter P(G);
    P.Install("Laser");
    Log.Events.clear();
    Print.SetCopies(C.Copies);
    Print.PrintRange(C.First, C.Last);
    std::vector<std::string> Pages;
    for (const auto& E : Log.Events)
      if (E.rfind("page", 0) == 0) Pages.push_back(E);
    EXPECT_EQ(Pages, C.Pages);
    EXPECT_EQ(P.Log(), C.Printer);
    EXPECT_EQ(Log.Events.back().rfind("end", 0), 0u);
  }
  // Page 2 alone is page 2 of the whole job.
  TScopedFakePrinter P(G);
  P.Install("Laser");
  Print.SetCopies(1);
  Print.PrintRange(2, 2);
  EXPECT_EQ(TrimRows(Body(*P.LastJob()->Pages[0], 1).TextRows()), (std::vector<std::string>{"line 57"}));
}

TEST_F(PrintEngine, SelectionPrinting) {
  TSrcEdit E(nullptr);
  E.SetTabWidth(4);
  for (const char* L : {"int a = 1;", "\tchar* s = \"hello world\";", "int b = 2;", "int c = 3;"})
    E.Lines().Add(L);
  E.SetHighlighter(&Cpp);
  Print.SetSelectedOnly(true);

  // Nothing selected: nothing printed.
  Print.TakeEditorSettings(E);
  Print.PrintAll();
  EXPECT_TRUE(Printer.Jobs().empty());

  struct TCase {
    const char* Name;
    TSrcSelectionMode Mode;
    TPoint Begin, End;  // characters, as the editor has them
    std::vector<std::string> Rows;
    std::vector<std::string> Colours;
  };
  for (const TCase& C : std::vector<TCase>{
           // From inside the string on line 2 (after its tab) to before "b" on line 3: the
           // string keeps its colour although its opening quote is not printed.
           {"normal", smNormal, {13, 2}, {5, 3}, {"hello world\";", "int"}, {"rrrrrrrrrrrrk", "kkkw"}},
           {"line", smLine, {3, 2}, {2, 3}, {"    char* s = \"hello world\";", "int b = 2;"}, {}},
           {"column", smColumn, {1, 3}, {4, 4}, {"int", "int"}, {"kkk", "kkk"}},
       }) {
    SCOPED_TRACE(C.Name);
    E.SetSelectionMode(C.Mode);
    E.SetBlockBegin(C.Begin);
    E.SetBlockEnd(C.End);
    Print.TakeEditorSettings(E);
    Print.PrintAll();
    // The selected lines print from the top of their page.
    const TCellView V = Body(PrintedPage(1), 3);
    EXPECT_EQ(TrimRows(V.TextRows()), C.Rows);
    if (!C.Colours.empty()) EXPECT_EQ(TrimRows(V.ForegroundRows(kLegend)), C.Colours);
  }
}

TEST_F(PrintEngine, PrinterErrorsEndTheJob) {
  SetNumbered(120);
  // No printer: the printer's message, nothing reported, the engine not left printing.
  Printer.Uninstall();
  try {
    Print.PrintAll();
    ADD_FAILURE() << "printed without a printer";
  } catch (const EPrinter& E) {
    EXPECT_STREQ(E.what(), SNoPrinterInstalled);
  }
  EXPECT_FALSE(Print.Printing());
  EXPECT_TRUE(Log.Events.empty());

  // The printer fails at the second sheet: the job is aborted, its end reported, the error passed on.
  Printer.Install("Laser");
  Printer.FailNewPage(1, "Out of paper");
  EXPECT_THROW(Print.PrintAll(), EPrinter);
  EXPECT_FALSE(Print.Printing());
  EXPECT_FALSE(Printer.Printing());
  EXPECT_EQ(Printer.Log().back(), "Abort");
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"start 1", "page 1", "end 3"}));
  // And the next job runs.
  Print.PrintAll();
  EXPECT_EQ(Printer.Log().back(), "EndDoc");

  // A status handler aborts at page 2: no further page, the end still reported, no EndDoc.
  Log.Events.clear();
  Log.AbortAtPage = 2;
  Print.PrintAll();
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"start 1", "page 1", "page 2", "end 3"}));
  EXPECT_TRUE(Printer.LastJob()->Aborted);
  EXPECT_FALSE(Printer.LastJob()->Ended);
  EXPECT_EQ(Printer.LastJob()->Pages[1]->TextOps().size(), 0u);
  EXPECT_FALSE(Print.Printing());
}

TEST_F(PrintEngine, EmptyDocumentsTinySheetsAndLongRuns) {
  // An empty document prints one page with its header and footer only.
  SetText({}, &Cpp);
  Print.Footer().Add("$PAGENUM$ of $PAGECOUNT$", nullptr, haCenter, 1);
  Log.Lines = true;
  Print.PrintAll();
  ASSERT_EQ(Printer.LastJob()->Pages.size(), 1u);
  ASSERT_EQ(PrintedPage(1).TextOps().size(), 1u);
  EXPECT_EQ(PrintedPage(1).TextOps()[0]->Utf8Text(), "1 of 1");
  EXPECT_EQ(Log.Events, (std::vector<std::string>{"start 1", "page 1", "end 1"}));
  Print.Footer().Clear();
  Log.Lines = false;

  // A label whose margins leave no room: still one character a row and one line a page.
  Printer.Install("Labels", TPrinterCaps{591, 354, 591, 354, 0, 0, 300, 300});
  Print.Margins().SetLeft(30);
  Print.Margins().SetRight(25);
  SetText({"ab", "c"});
  EXPECT_EQ(Print.CountPages(), 2);
  EXPECT_EQ(Print.MaxCol(), 1);
  Print.PrintAll();
  std::vector<std::string> Page1;
  for (const TSurfaceOp* Op : PrintedPage(1).TextOps())
    Page1.push_back(Op->Utf8Text() + "@" + std::to_string(Op->Pos.Y));
  EXPECT_EQ(Page1, (std::vector<std::string>{"a@295", "b@347"}));
  Print.Margins().Assign(TSrcEditPrintMargins());

  // A highlighted run far longer than 1024 characters, unwrapped: one run, one advance each.
  Printer.Install("Laser");
  Print.SetWrap(false);
  SetText({"// " + std::string(3000, 'x')}, &Cpp);
  Print.PrintAll();
  ASSERT_EQ(PrintedPage(1).TextOps().size(), 1u);
  const TSurfaceOp& Run = *PrintedPage(1).TextOps()[0];
  EXPECT_EQ(Run.Text.size(), 3003u);
  EXPECT_EQ(Run.Advances, std::vector<int>(3003, kCell));
}

TEST_F(PrintEngine, CountingPages) {
  SetNumbered(57);
  EXPECT_EQ(Print.CountPages(), 2);
  const int Acquired = G.ScreenSurfacesAcquired();
  EXPECT_EQ(Print.CountPages(), 2);  // kept while the text stays
  EXPECT_EQ(G.ScreenSurfacesAcquired(), Acquired);
  EXPECT_EQ(G.ScreenSurfacesOutstanding(), 0);
  SetNumbered(56);
  EXPECT_EQ(Print.CountPages(), 1);
  // No screen to measure on: 0.
  SetNumbered(10);
  G.SetScreenAvailable(false);
  EXPECT_EQ(Print.CountPages(), 0);
}

}  // namespace
