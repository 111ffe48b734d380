// Page geometry: what the printer information reads (no printer, other sheets), millimetres to
// pixels with their rounding, the margins in every unit, and the pixel rectangle of a page.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakePrinter.h"
#include "RecordingSurface.h"
#include "print/SrcEditPrintMargins.h"
#include "print/SrcEditPrinterInfo.h"
#include "runtime/Exceptions.h"

namespace {

struct TInfoRow {
  int PaperWidth, PaperHeight, PrintableWidth, PrintableHeight, Left, Right, Top, Bottom, DpiX, DpiY;
  bool operator==(const TInfoRow&) const = default;
};

TInfoRow Read(TSrcEditPrinterInfo& I) {
  return {I.PaperWidth(),
          I.PaperHeight(),
          I.PrintableWidth(),
          I.PrintableHeight(),
          I.LeftUnprintable(),
          I.RightUnprintable(),
          I.TopUnprintable(),
          I.BottomUnprintable(),
          I.DpiX(),
          I.DpiY()};
}

class PrintGeometry : public ::testing::Test {
 protected:
  // The canvas the body font is measured on: a printer page at 300 dpi, "Courier New" 10 points
  // (25 pixels a character).
  TCanvas& Canvas() {
    Canvas_.Font().SetPixelsPerInch(300);
    Canvas_.Font().SetName("Courier New");
    Canvas_.Font().SetSize(10);
    return Canvas_;
  }

  TScopedFakeGraphics G;
  TScopedFakePrinter Printer{G};
  TRecordingSurface Surface{G, Rect(0, 0, 2358, 3407), 300, 300};
  TCanvas Canvas_{Surface, G};
};

TEST_F(PrintGeometry, PrinterInformationOfTheSheetsWeMeet) {
  struct TCase {
    const char* Name;
    std::optional<TPrinterCaps> Caps;  // nothing: no printer installed
    TInfoRow Expected;
  };
  for (const TCase& C : std::vector<TCase>{
           {"no printer: A4 at 300 dpi", std::nullopt, {2481, 3507, 2358, 3407, 65, 58, 50, 50, 300, 300}},
           {"A4 turned to landscape",
            TPrinterCaps{3507, 2481, 3407, 2358, 50, 58, 300, 300},
            {3507, 2481, 3407, 2358, 50, 50, 58, 65, 300, 300}},
           {"Letter at 600 by 300 dpi",
            TPrinterCaps{5100, 3300, 4900, 3200, 100, 50, 600, 300},
            {5100, 3300, 4900, 3200, 100, 100, 50, 50, 600, 300}},
           // An odd driver's offset beyond its own strip: used as it comes, the strip negative.
           {"inconsistent offsets",
            TPrinterCaps{2000, 3000, 1990, 2990, 20, 30, 300, 300},
            {2000, 3000, 1990, 2990, 20, -10, 30, -20, 300, 300}},
       }) {
    SCOPED_TRACE(C.Name);
    Printer.Uninstall();
    if (C.Caps) Printer.Install("P", *C.Caps);
    TSrcEditPrinterInfo Info;
    EXPECT_FALSE(Info.Valid());
    EXPECT_EQ(Read(Info), C.Expected);  // the first read refreshes
    EXPECT_TRUE(Info.Valid());
    EXPECT_FLOAT_EQ(Info.PixPerMMX(), static_cast<float>(C.Expected.DpiX / 25.4));
    EXPECT_FLOAT_EQ(Info.PixPerMMY(), static_cast<float>(C.Expected.DpiY / 25.4));
  }
}

TEST_F(PrintGeometry, MillimetresToPixelsFromEachEdge) {
  TSrcEditPrinterInfo Info;                   // no printer: 11.811024 pixels a millimetre
  EXPECT_EQ(Info.PixelsFromLeft(25), 230);    // R(295.2756 - 65)
  EXPECT_EQ(Info.PixelsFromRight(15), 119);   // R(177.1654 - 58)
  EXPECT_EQ(Info.PixelsFromTop(25), 245);     // R(295.2756 - 50)
  EXPECT_EQ(Info.PixelsFromBottom(25), 245);  // R(295.2756 - 50)
  EXPECT_EQ(Info.PixelsFromLeft(0), -65);     // inside the unprintable strip

  // 254 dpi is exactly 10 pixels a millimetre: halves go to the even neighbour.
  Printer.Install("P", TPrinterCaps{2000, 3000, 2000, 3000, 0, 0, 254, 254});
  Info.Refresh();
  EXPECT_EQ(Info.PixelsFromLeft(0.25), 2);
  EXPECT_EQ(Info.PixelsFromLeft(0.75), 8);
  EXPECT_EQ(Info.PixelsFromTop(-0.25), -2);
  EXPECT_EQ(Info.PixelsFromTop(1.25), 12);
  // Beyond 32 bits (or not a number) is a range error, not a wrapped value.
  EXPECT_THROW(Info.PixelsFromRight(1e9), ERangeError);
  EXPECT_THROW(Info.PixelsFromBottom(std::nan("")), ERangeError);
}

TEST_F(PrintGeometry, MarginsInEveryUnit) {
  TSrcEditPrintMargins M;
  EXPECT_EQ(M.UnitSystem(), usMM);
  EXPECT_EQ(
      std::vector<double>({M.Left(), M.Right(), M.Top(), M.Bottom(), M.Header(), M.Footer(),
                           M.LeftHFTextIndent(), M.RightHFTextIndent(), M.HFInternalMargin(), M.Gutter()}),
      std::vector<double>({25, 15, 25, 25, 15, 15, 2, 2, 0.5, 0}));
  struct TCase {
    TUnitSystem Unit;
    double Written;   // as Left, in Unit
    double StoredMM;  // read back in millimetres
    double Top;       // the default 25 mm of Top, in Unit
  };
  for (const TCase& C : std::vector<TCase>{{usMM, 30, 30, 25},
                                           {usCM, 2.5, 25, 2.5},
                                           {usInch, 1, 25.4, 25 / 25.4},
                                           {muThousandthsOfInches, 1000, 25.4, 25 * 1000 / 25.4}}) {
    SCOPED_TRACE(C.Unit);
    TSrcEditPrintMargins N;
    N.SetUnitSystem(C.Unit);
    EXPECT_DOUBLE_EQ(N.Top(), C.Top);
    N.SetLeft(C.Written);
    EXPECT_DOUBLE_EQ(N.Left(), C.Written);
    N.SetUnitSystem(usMM);  // converts nothing: only the presentation changes
    EXPECT_DOUBLE_EQ(N.Left(), C.StoredMM);
    EXPECT_DOUBLE_EQ(N.Top(), 25);
  }
  // Assign copies the millimetres, the mirroring and the unit.
  TSrcEditPrintMargins From;
  From.SetUnitSystem(usInch);
  From.SetGutter(0.5);
  From.SetMirrorMargins(true);
  M.Assign(From);
  EXPECT_EQ(M.UnitSystem(), usInch);
  EXPECT_DOUBLE_EQ(M.Gutter(), 0.5);
  EXPECT_TRUE(M.MirrorMargins());
}

TEST_F(PrintGeometry, LayoutOfAPage) {
  struct TRow {
    int Left, Right, Top, Bottom, Header, Footer, LeftIndent, RightIndent, Internal, Gutter;
    bool operator==(const TRow&) const = default;
  };
  auto Layout = [&](TSrcEditPrintMargins& M, int Page, bool Numbers = false, bool InMargin = false,
                    int Max = 0) {
    TSrcEditPrinterInfo Info;
    M.LayoutPage(Canvas(), Page, Info, Numbers, InMargin, Max);
    return TRow{M.PixLeft(),           M.PixRight(),           M.PixTop(),
                M.PixBottom(),         M.PixHeader(),          M.PixFooter(),
                M.PixLeftTextIndent(), M.PixRightTextIndent(), M.PixHFInternalMargin(),
                M.PixGutter()};
  };
  TSrcEditPrintMargins M;
  // The defaults on the no-printer sheet; the internal margin 0.5 mm is R(5.905512) = 6, a text
  // indent of 2 mm R(23.62) = 24.
  const TRow Default{230, 2239, 245, 3162, 127, 3280, 254, 2215, 6, 0};
  EXPECT_EQ(Layout(M, 1), Default);
  EXPECT_EQ(Layout(M, 2), Default);  // no mirroring: every page alike
  // Line numbers of a 120-line document take "120: " (5 x 25 pixels) from the body, and header
  // and footer text moves with it; in the margin they take nothing.
  TRow Numbered = Default;
  Numbered.Left += 125;
  Numbered.LeftIndent += 125;
  EXPECT_EQ(Layout(M, 1, true, false, 120), Numbered);
  EXPECT_EQ(Layout(M, 1, true, true, 120), Default);

  // Mirrored with a 10 mm gutter: on page 1 the left margin is 10 mm (118 pixels) wider, on page 2
  // the right one, and the left margin is the right margin's 15 mm.
  M.SetMirrorMargins(true);
  M.SetGutter(10);
  const TRow Odd = Layout(M, 1);
  EXPECT_EQ(Odd.Left, 348);
  EXPECT_EQ(Odd.Right, 2239);
  EXPECT_EQ(Odd.Gutter, 118);
  const TRow Even = Layout(M, 2);
  EXPECT_EQ(Even.Left, 112);
  EXPECT_EQ(Even.Right, 2003);
  EXPECT_EQ(Even.Right - Even.Left, Odd.Right - Odd.Left);

  // A tiny label (50 x 30 mm, no strips): the default margins overlap; the layout says so as it
  // is, and the engine copes (one character and one line at least, see the engine's tests).
  Printer.Install("Labels", TPrinterCaps{591, 354, 591, 354, 0, 0, 300, 300});
  TSrcEditPrintMargins Label;
  const TRow Tiny = Layout(Label, 1);
  EXPECT_EQ(Tiny.Left, 295);
  EXPECT_EQ(Tiny.Right, 591 - 177);
  EXPECT_EQ(Tiny.Top, 295);
  EXPECT_EQ(Tiny.Bottom, 354 - 295);
  EXPECT_LT(Tiny.Bottom, Tiny.Top);

  // Absurd margins are refused rather than wrapped round.
  Label.SetLeft(1e10);
  EXPECT_THROW(Layout(Label, 1), ERangeError);
}

}  // namespace
