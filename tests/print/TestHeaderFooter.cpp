// Headers and footers: the macros and Roman numbers as tables, and what a header and a footer draw
// on a page: lines, alignment, mirroring, frames, the canvas left as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakePrinter.h"
#include "FakeServices.h"
#include "RecordingSurface.h"
#include "print/SrcEditPrintHeaderFooter.h"

namespace {

TEST(HeaderFooterMacros, IntToRoman) {
  struct TCase {
    int N;
    const char* Roman;
  };
  for (const TCase& C : std::vector<TCase>{{-5, ""},
                                           {0, ""},
                                           {1, "I"},
                                           {4, "IV"},
                                           {9, "IX"},
                                           {14, "XIV"},
                                           {40, "XL"},
                                           {90, "XC"},
                                           {400, "CD"},
                                           {1994, "MCMXCIV"},
                                           {2024, "MMXXIV"},
                                           {3999, "MMMCMXCIX"}})
    EXPECT_EQ(IntToRoman(C.N), C.Roman) << C.N;
}

TEST(HeaderFooterMacros, ExpandMacros) {
  struct TCase {
    const char* Text;
    bool Roman;
    const char* Expected;
  };
  // Page 3 of 12 of "a.cpp", printed at 14:05:09 on 15 Mar 2024.
  for (const TCase& C : std::vector<TCase>{
           {"$pagenum$ of $PAGECOUNT$", false, "3 of 12"},
           {"$pagenum$ of $PAGECOUNT$", true, "III of 12"},  // the count is never Roman
           {"$Title$, $DATE$ $TIME$", false, "a.cpp, 15 Mar 2024 14:05:09"},
           {"[$DATETIME$] [$TIMEDATE$]", false, "[15 Mar 2024 14:05:09] [14:05:09 15 Mar 2024]"},
           {"Cost: $5", false, "Cost: $5"},  // a lone "$" stays
           {"$X$PAGENUM$", false, "$X3"},    // the closing "$" of a non-macro opens the next
           {"$PAGENUM$$PAGECOUNT$", false, "312"},
           {"a$b$c$d", false, "a$b$c$d"},
           {"$PAGENUM", false, "$PAGENUM"},
           {"$$", false, "$$"},
           {"   ", false, ""},  // blanks only
           {" $PAGENUM$ ", false, " 3 "},
       }) {
    THeaderFooterItem Item;
    Item.Text = C.Text;
    EXPECT_EQ(Item.ExpandMacros(12, 3, C.Roman, "a.cpp", "14:05:09", "15 Mar 2024"), C.Expected) << C.Text;
  }
}

// A printer page at 300 dpi with the default margins laid out: body 230..2239, header line at 127,
// footer line at 3280, text indents 254 and 2215, internal margin 6. Item fonts are "Arial" 10
// points: 42 pixels high, "W" 42 wide, "i" and the blank 10, anything else 21; a line 52 high with
// its baseline 42 down.
class HeaderFooterDrawing : public ::testing::Test {
 protected:
  HeaderFooterDrawing() {
    Canvas.Font().SetPixelsPerInch(300);
    Canvas.Font().SetName("Courier New");
    Canvas.Font().SetSize(10);
    TSrcEditPrinterInfo Info;
    Margins.LayoutPage(Canvas, 1, Info, false, false, 0);
  }

  // The drawing ops from From on, described without device detail.
  std::vector<std::string> Drawn(size_t From = 0) const {
    std::vector<std::string> Out;
    for (size_t I = From; I < Surface.Ops().size(); ++I)
      if (Surface.Ops()[I].IsDrawing()) Out.push_back(Surface.Ops()[I].Describe(true));
    return Out;
  }
  std::vector<std::string> Texts(size_t From = 0) const {
    std::vector<std::string> Out;
    for (size_t I = From; I < Surface.Ops().size(); ++I) {
      const TSurfaceOp& Op = Surface.Ops()[I];
      if (Op.Kind == okText)
        Out.push_back(std::to_string(Op.Pos.X) + "," + std::to_string(Op.Pos.Y) + " " + Op.Utf8Text());
    }
    return Out;
  }

  TScopedFakeGraphics G;
  TFakeServices Services;
  TScopedFakePrinter Printer{G};
  TRecordingSurface Surface{G, Rect(0, 0, 2358, 3407), 300, 300};
  TCanvas Canvas{Surface, G};
  TSrcEditPrintMargins Margins;
  THeader Header;
  TFooter Footer;
};

TEST_F(HeaderFooterDrawing, LinesAlignmentAndMirroring) {
  Header.Add("Left $PAGENUM$", nullptr, haLeft, 1);
  Header.Add("R", nullptr, haRight, 5);  // line 5 becomes line 2: gaps disappear
  Header.Add("$TITLE$", nullptr, haCenter, 1);
  Header.SetMirrorPosition(true);
  Footer.Add("$PAGENUM$ of $PAGECOUNT$", nullptr, haRight, 1);
  Header.StartPrinting(Canvas, 2, &Margins, "a.cpp");
  Footer.StartPrinting(Canvas, 2, &Margins, "a.cpp");
  EXPECT_EQ(Header.LineCount(), 2);
  EXPECT_EQ(Header.Items(2)->LineNumber, 2);
  EXPECT_EQ(Header.FrameHeight(), 2 * 52 + 2 * 6);
  EXPECT_EQ(Footer.FrameHeight(), 52 + 2 * 6);
  EXPECT_EQ(Header.DateText(), "15 Mar 2024");   // the user's short date
  EXPECT_EQ(Header.TimeText(), "14:05:09 UTC");  // and long time

  // The header grows upwards from its line at 127: its text starts at 127 - 116 + 6 = 17, the
  // baselines 42 and 94 further down. The footer hangs from its line at 3280.
  Header.DrawOnPage(Canvas, 1);
  Footer.DrawOnPage(Canvas, 1);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"254,59 Left 1", "1182,59 a.cpp", "2194,111 R", "2111,3328 1 of 2"}));
  const std::vector<std::string> Page1 = Drawn();
  EXPECT_EQ(Page1.front(), "line (230,127) (2239,127) pen=$000000/1/solid");
  EXPECT_EQ(Page1[4], "line (230,3280) (2239,3280) pen=$000000/1/solid");
  EXPECT_NE(Page1[1].find("font=\"Arial\"/-42/400 fg=$000000 bg=$FFFFFF/transparent align=24"),
            std::string::npos)
      << Page1[1];

  // Page 2, mirrored: left and right change places, the centred title stays.
  const size_t From = Surface.Ops().size();
  Header.DrawOnPage(Canvas, 2);
  EXPECT_EQ(Texts(From), (std::vector<std::string>{"2100,59 Left 2", "1182,59 a.cpp", "254,111 R"}));

  // The canvas is as it was: the body font, the pen, the brush.
  EXPECT_EQ(Canvas.Font().Name(), "Courier New");
  EXPECT_EQ(Canvas.Font().Height(), -42);
  EXPECT_EQ(Canvas.Pen().Style, psSolid);
  EXPECT_EQ(Canvas.Brush().Style, bsSolid);
  EXPECT_TRUE(Surface.Balanced());
}

TEST_F(HeaderFooterDrawing, FramesAndNothingWithoutItems) {
  // No items: nothing at all, not even the separator line.
  Header.StartPrinting(Canvas, 1, &Margins, "");
  EXPECT_EQ(Header.FrameHeight(), -1);
  Header.DrawOnPage(Canvas, 1);
  EXPECT_TRUE(Drawn().empty());

  struct TCase {
    TFrameTypes Frames;
    std::vector<std::string> Frame;  // the ops before the text
  };
  Header.Add("x", nullptr, haLeft, 1);
  Header.SetShadedColor(clYellow);
  Header.SetLineColor(clRed);
  for (const TCase& C : std::vector<TCase>{
           {{}, {}},
           {{ftShaded}, {"rectangle (230,63,2239,127) pen=$0000FF/1/clear brush=$00FFFF/solid"}},
           {{ftBox}, {"rectangle (230,63,2239,127) pen=$0000FF/1/solid brush=$00FFFF/clear"}},
           {{ftBox, ftShaded, ftLine},
            {"rectangle (230,63,2239,127) pen=$0000FF/1/solid brush=$00FFFF/solid",
             "line (230,127) (2239,127) pen=$0000FF/1/solid"}},
       }) {
    Header.SetFrameTypes(C.Frames);
    Header.StartPrinting(Canvas, 1, &Margins, "");
    const size_t From = Surface.Ops().size();
    Header.DrawOnPage(Canvas, 1);
    std::vector<std::string> Ops = Drawn(From);
    ASSERT_FALSE(Ops.empty());
    Ops.pop_back();  // the text
    EXPECT_EQ(Ops, C.Frame);
  }
}

TEST_F(HeaderFooterDrawing, FontsResolutionAndAssign) {
  TFont Big;
  Big.SetName("Courier New");
  Big.SetSize(20);
  Header.Add("a", &Big, haLeft, 1);
  Header.Add("b", nullptr, haLeft, 1);
  Header.SetPixelsPerInch(300);  // the point sizes stay
  EXPECT_EQ(Header.Items(0)->Font.Size(), 20);
  EXPECT_EQ(Header.Items(0)->Font.Height(), -83);
  EXPECT_EQ(Header.Items(1)->Font.Height(), -42);
  // One line as high as its tallest item, one baseline for both.
  Header.StartPrinting(Canvas, 1, &Margins, "");
  EXPECT_EQ(Header.LineInfo(1).LineHeight, 103);
  EXPECT_EQ(Header.LineInfo(1).MaxBaseLine, 83);

  TFooter Copy;
  Header.SetRomanNumbers(true);
  Header.SetFrameTypes({ftBox});
  Copy.Assign(Header);
  EXPECT_EQ(Copy.Kind(), hftHeader);  // the kind comes along
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_EQ(Copy.Items(0)->Text, "a");
  EXPECT_EQ(Copy.Items(0)->Font.Height(), -83);
  EXPECT_TRUE(Copy.RomanNumbers());
  EXPECT_EQ(Copy.FrameTypes(), TFrameTypes{ftBox});
}

}  // namespace
