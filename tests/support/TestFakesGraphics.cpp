// The fake graphics system and the recording surface: the numbers painting tests will rely on, and
// the checkers that judge a paint.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "RecordingSurface.h"
#include "platform/Graphics.h"

namespace {

// For the rectangle arguments of ExtTextOut; lives until the end of the full expression.
const TRect* Ptr(const TRect& R) { return &R; }

// Builds the logical font most tests need. Bold only chooses weight 700 over 400, and the canvas
// test later reads that weight back from a recorded op.
TLogFont Face(const std::string& Name, int Height, bool Bold = false, bool Italic = false) {
  TLogFont L;
  L.FaceName = Name;
  L.Height = Height;
  L.Weight = Bold ? 700 : 400;
  L.Italic = Italic;
  return L;
}

// One row of the metrics table: the requested face and height, then the five numbers the fake must
// report for them.
struct TMetricsCase {
  const char* Face;
  int Height;
  int Ave, Max, TmHeight, Ascent, Descent;
};

// The rows fit one pattern: ascent is the absolute height, descent a quarter of it rounded down,
// and the cell height their sum. A fixed-pitch width is about 0.6 of the height, so 42 gives a
// height of 42 + 10 = 52 and a width of 25.2, rounded to 25.
TEST(FakeGraphics, MetricsFollowTheFixedRules) {
  const TMetricsCase Cases[] = {
      {"Courier New", -13, 8, 8, 16, 13, 3},     // the editor's 10 pt at 96 dpi
      {"Courier New", -42, 25, 25, 52, 42, 10},  // 10 pt at 300 dpi, a printed page
      {"courier", 13, 8, 8, 16, 13, 3},          // face compared without case; sign of the height ignored
      {"Terminal", -11, 7, 7, 13, 11, 2},        // the gutter's 8 pt
      {"Arial", -13, 6, 13, 16, 13, 3},          // proportional: average and maximum differ
  };
  TFakeGraphicsSystem G;
  for (const TMetricsCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Face) + " " + std::to_string(C.Height));
    // Each case goes straight to the system's Metrics without a surface, so only face, height and
    // style decide the result.
    const TTextMetrics M = G.Metrics(Face(C.Face, C.Height));
    EXPECT_EQ(M.AveCharWidth, C.Ave);
    EXPECT_EQ(M.MaxCharWidth, C.Max);
    EXPECT_EQ(M.Height, C.TmHeight);
    EXPECT_EQ(M.Ascent, C.Ascent);
    EXPECT_EQ(M.Descent, C.Descent);
    // External leading is expected to be zero for every face, so line height equals cell height.
    EXPECT_EQ(M.ExternalLeading, 0);
  }
}

// 10 point at the screen's 96 dpi is 10 * 96 / 72 = 13.3, so the canvas must ask for height -13,
// which gives an 8 x 16 cell. The six characters of "int x;" are then 6 * 8 = 48 pixels wide.
TEST(FakeGraphics, TenPointCourierThroughTheCanvasIsEightBySixteen) {
  TFakeGraphicsSystem G;
  TRecordingSurface S(G, Rect(0, 0, 100, 100));
  TCanvas C(S, G);
  C.Font().SetName("Courier New");
  C.Font().SetSize(10);
  EXPECT_EQ(C.TextExtent("M"), (TSize{8, 16}));
  EXPECT_EQ(C.TextWidth("int x;"), 48);
  TAbcWidths Abc;
  // The A, B and C parts must add up to the advance, so code that measures by ABC widths gets the
  // same 8 as TextExtent.
  ASSERT_TRUE(S.CharAbcWidths('M', Abc));
  EXPECT_EQ(Abc.A + Abc.B + Abc.C, 8);
}

TEST(FakeGraphics, ProportionalAdvancesByCharacter) {
  TFakeGraphicsSystem G;
  TRecordingSurface S(G, Rect(0, 0, 100, 100));
  // At height 16 the extent sums per-character advances, 16 + 4 + 4 + 8 + 8 = 40 wide. It is 16
  // ascent plus 4 descent tall.
  S.SelectFont(G.CreateFont(Face("Arial", -16)));
  // W = h, i and blank = h / 4, anything else h / 2.
  EXPECT_EQ(S.TextExtent(U"Wi x1"), (TSize{16 + 4 + 4 + 8 + 8, 20}));
}

TEST(FakeGraphics, StyleOverridesGiveTheCellOfTheWidestAndTallestFace) {
  TFakeGraphicsSystem G;
  // Overrides are keyed by face, height and style, and each changes one number: bold widens the
  // cell to 9 and italic heightens it to 17.
  G.SetOverride("Courier New", 13, {fsBold}, TMetricsOverride{.Width = 9});
  G.SetOverride("Courier New", 13, {fsItalic}, TMetricsOverride{.Height = 17});
  struct {
    bool Bold, Italic;
    int Width, Height;
  } const Cases[] = {{false, false, 8, 16}, {true, false, 9, 16}, {false, true, 8, 17}, {true, true, 9, 17}};
  // Bold italic matches neither override exactly, yet gets 9 x 17: the width of the bold override
  // and the height of the italic one.
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Bold) + std::to_string(C.Italic));
    const TLogFont F = Face("Courier New", -13, C.Bold, C.Italic);
    EXPECT_EQ(G.Metrics(F).AveCharWidth, C.Width);
    EXPECT_EQ(G.Metrics(F).MaxCharWidth, C.Width);
    // The per-character advance must agree with the average and maximum widths, so an overridden
    // fixed-pitch face stays fixed-pitch.
    EXPECT_EQ(G.Advance(F, 'x'), C.Width);
    EXPECT_EQ(G.Metrics(F).Height, C.Height);
  }
  // Another height of the same face keeps the rules.
  EXPECT_EQ(G.Metrics(Face("Courier New", -42, true)).AveCharWidth, 25);
}

TEST(FakeGraphics, DoubleByteCharactersAreTwoCellsWide) {
  TFakeGraphicsSystem G;
  const TLogFont F = Face("Courier New", -13);
  TAbcWidths A;
  // DBCS mode is a switch on the whole system, so the same character code measures differently
  // before and after SetDbcs.
  G.SetDbcs(true);
  ASSERT_TRUE(G.AbcWidths(F, 0x8201, A));
  // In DBCS mode the code 0x8201 gets a black part B of 16, which is two 8-pixel cells.
  EXPECT_EQ(A.B, 16);
  EXPECT_EQ(G.Advance(F, 0xFF61), 8);  // half-width katakana
  G.SetDbcs(false);
  // With DBCS off, the same code is an ordinary character of one 8-pixel cell.
  EXPECT_EQ(G.Advance(F, 0x8201), 8);
}

TEST(FakeGraphics, CountsFontsAndScreenSurfaces) {
  TFakeGraphicsSystem G;
  const TFontHandle A = G.CreateFont(Face("Courier New", -13));
  const TFontHandle B = G.CreateFont(Face("Courier New", -13, true));
  G.DeleteFont(A);
  // The counters count calls, not live fonts: two creations and one deletion, leaving only B
  // alive.
  EXPECT_EQ(G.CreateCount(), 2);
  EXPECT_EQ(G.DeleteCount(), 1);
  EXPECT_EQ(G.LiveFonts(), (std::set<TFontHandle>{B}));
  // Deleting A a second time is not a crash but a recorded problem naming the handle, which shows
  // as 1 for A.
  G.DeleteFont(A);
  EXPECT_EQ(G.Problems(), (std::vector<std::string>{"DeleteFont(1): already deleted"}));
  EXPECT_EQ(G.LogFontOfHandle(A).FaceName, "Courier New");  // stale handles stay recognisable

  TSurface* Screen = G.AcquireScreenSurface();
  ASSERT_NE(Screen, nullptr);
  EXPECT_EQ(Screen->DpiY(), 96);
  // Every acquired screen surface must be released, and this count lets a test catch one that is
  // not.
  EXPECT_EQ(G.ScreenSurfacesOutstanding(), 1);
  G.ReleaseScreenSurface(Screen);
  EXPECT_EQ(G.ScreenSurfacesOutstanding(), 0);
  G.SetScreenAvailable(false);
  // With the screen switched off, acquisition returns null, so callers' null paths can be
  // exercised.
  EXPECT_EQ(G.AcquireScreenSurface(), nullptr);
}

// ---- canvas through the surface ---------------------------------------------------------------------

TEST(FakeGraphics, CanvasRealisesFontPenAndBrush) {
  // A solid brush must give an opaque background, and a clear brush a transparent one.
  struct {
    TBrushStyle Brush;
    TBkMode Mode;
  } const Cases[] = {{bsSolid, bkOpaque}, {bsClear, bkTransparent}};
  for (const auto& Case : Cases) {
    // A fresh system and surface per case keep the font counts and recorded ops of one case out of
    // the next.
    TFakeGraphicsSystem G;
    TRecordingSurface S(G, Rect(0, 0, 100, 100));
    {
      // The canvas lives only in this block. Destroying it must delete the font it created, which
      // the check after the block relies on.
      TCanvas C(S, G);
      C.Font().SetName("Courier New");
      C.Font().SetSize(10);
      C.Font().SetStyle({fsBold});
      C.Font().SetColor(clWindowText);
      C.Brush().Color = clHighlight;
      C.Brush().Style = Case.Brush;
      C.Pen().Color = clRed;
      C.TextOut(4, 5, "ab");
      C.MoveTo(0, 0);
      C.LineTo(10, 0);
      EXPECT_EQ(G.LiveFonts().size(), 1u);
    }
    EXPECT_TRUE(G.LiveFonts().empty());  // the canvas frees what it made

    const auto Texts = S.TextOps();
    ASSERT_EQ(Texts.size(), 1u);
    const TSurfaceOp& T = *Texts[0];
    EXPECT_EQ(T.Font.FaceName, "Courier New");
    // -13 is the 10 pt size converted at the surface's 96 dpi.
    EXPECT_EQ(T.Font.Height, -13);
    EXPECT_EQ(T.Font.Weight, 700);
    EXPECT_EQ(T.State.TextColor, 0x000000);  // system colours arrive resolved
    EXPECT_EQ(T.State.BkMode, Case.Mode);
    if (Case.Mode == bkOpaque) EXPECT_EQ(T.State.BkColor, 0x800000);
    EXPECT_TRUE(T.FontAdvances);
    // Two Courier advances of 8 also give the opaque box below: from (4,5) across 2 * 8 to x 20,
    // and down one 16-pixel cell to y 21.
    EXPECT_EQ(T.Advances, (std::vector<int>{8, 8}));
    // An opaque background paints the text box, a clear one nothing.
    EXPECT_EQ(T.DevOpaqueAreas(),
              Case.Mode == bkOpaque ? std::vector<TRect>{Rect(4, 5, 20, 21)} : std::vector<TRect>{});
    const auto Lines = S.OpsOfKind(okLine);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0]->State.PenColor, clRed);
    // The line op keeps the pen colour of the state it was drawn in and both end points in order.
    EXPECT_EQ(Lines[0]->Points, (std::vector<TPoint>{{0, 0}, {10, 0}}));
  }
}

// ---- balance ----------------------------------------------------------------------------------------

TEST(RecordingSurface, BalanceOfSavesAndRestores) {
  // A positive restore counts save levels from the bottom and a negative one from the top, as the
  // cases show. So {0, 2} asks for a level that does not exist.
  struct {
    std::vector<int> Calls;  // 0 = save, else restore(n)
    const char* Problem;     // "" = balanced
  } const Cases[] = {
      {{0, 1}, ""},
      {{0, -1}, ""},
      {{0, 0, 1}, ""},  // restoring the first state drops the second too
      {{0, 0, -1, -1}, ""},
      {{0}, "save depth 1 at the end"},
      {{-1}, "RestoreState(-1) at depth 0"},
      {{0, 2}, "RestoreState(2) at depth 1"},
  };
  // Balanced judges the final depth and any bad restore met on the way, and its message must
  // contain the expected text.
  for (const auto& C : Cases) {
    TFakeGraphicsSystem G;
    TRecordingSurface S(G, Rect(0, 0, 10, 10));
    for (int Call : C.Calls) {
      if (Call == 0) {
        S.SaveState();
      } else {
        S.RestoreState(Call);
      }
    }
    const ::testing::AssertionResult R = S.Balanced();
    SCOPED_TRACE(C.Problem);
    if (*C.Problem == 0) {
      EXPECT_TRUE(R);
    } else {
      EXPECT_FALSE(R);
      EXPECT_NE(std::string(R.message()).find(C.Problem), std::string::npos) << R.message();
    }
  }
}

TEST(RecordingSurface, RestoreBringsBackTheWholeState) {
  TFakeGraphicsSystem G;
  TRecordingSurface S(G, Rect(0, 0, 100, 100));
  const TFontHandle F = G.CreateFont(Face("Courier New", -13));
  S.SelectFont(F);
  S.SetTextColor(clRed);
  // SaveState returns the new level, which RestoreState accepts to return to exactly this point.
  const int Saved = S.SaveState();
  S.SelectFont(G.CreateFont(Face("Arial", -13)));
  S.SetTextColor(clBlue);
  S.IntersectClipRect(Rect(0, 0, 5, 5));
  S.SetMapMode(MM_ANISOTROPIC);
  S.SetViewportExt(5, 5);
  // Restoring must undo every kind of state set after the save: font, text colour, clip and
  // mapping alike.
  S.RestoreState(Saved);
  EXPECT_EQ(S.State().Font, F);
  EXPECT_EQ(S.State().TextColor, clRed);
  EXPECT_TRUE(S.State().Clip.Unbounded());
  // The restored mapping is the plain one built from the surface's default 96 dpi in both
  // directions.
  EXPECT_EQ(S.State().Mapping, TDeviceMapping(96, 96));
  // With the clip unbounded again, ClipBox falls back to the surface bounds.
  EXPECT_EQ(S.ClipBox(), Rect(0, 0, 100, 100));
}

// ---- mapping ----------------------------------------------------------------------------------------

// The arithmetic of the mapping is tested with the mapping itself; here, that every op keeps both
// its logical and its mapped coordinates, and that clipping answers in logical units.
TEST(RecordingSurface, ClipBoxAnswersInLogicalUnits) {
  TFakeGraphicsSystem G;
  TRecordingSurface S(G, Rect(0, 0, 400, 400));
  S.SetMapMode(MM_ANISOTROPIC);
  S.SetWindowExt(2480, 3500);
  // Window 2480 x 3500 onto viewport 248 x 350 is a scale of one tenth, after which the origin
  // shifts by (20,30).
  S.SetViewportExt(248, 350);
  S.SetViewportOrg(20, 30);
  S.FillRect(Rect(100, 200, 1100, 1200));
  EXPECT_EQ(S.Ops().back().Rect, Rect(100, 200, 1100, 1200));
  // Logical (100,200,1100,1200) scales to (10,20,110,120) and shifts to (30,50,130,150).
  EXPECT_EQ(S.Ops().back().DevRect, Rect(30, 50, 130, 150));
  S.IntersectClipRect(Rect(0, 0, 2000, 3000));
  // Clip changes are recorded as ops with their mapped rectangle: (0,0,2000,3000) becomes
  // (20,30,220,330).
  EXPECT_EQ(S.Ops().back().DevRect, Rect(20, 30, 220, 330));
  // ClipBox answers with the logical rectangle, not the mapped one.
  EXPECT_EQ(S.ClipBox(), Rect(0, 0, 2000, 3000));
}

TEST(RecordingSurface, TextHangsDownwardsWhereLogicalYGrowsUpwards) {
  TFakeGraphicsSystem G;
  // The surface is given 100 dpi, so the low-English mapping (0.01 inch per unit) comes to one
  // device pixel per logical unit.
  TRecordingSurface S(G, Rect(0, 0, 400, 400), 100, 100);
  S.SelectFont(G.CreateFont(Face("Courier New", -20)));  // ascent 20, cell 12 x 25
  S.SetMapMode(MM_LOENGLISH);                            // one unit a pixel, y upwards
  // With y upwards, logical y 50 lands at device 100 - 50 = 50.
  S.SetViewportOrg(0, 100);
  S.ExtTextOut(10, 50, 0, nullptr, U"ab", nullptr);
  // Top-aligned text hangs down from the point even though logical y grows upwards. The box runs
  // from device x 10 to 10 + 2 * 12 = 34, and from y 50 to 50 + 25 = 75.
  EXPECT_EQ(S.TextOps().back()->DevTextBox(), Rect(10, 50, 34, 75));
  S.SetTextAlign(TA_BASELINE);
  S.ExtTextOut(10, 50, 0, nullptr, U"ab", nullptr);
  // Baseline alignment puts the baseline at device 50. The box then starts an ascent of 20 higher,
  // at 30, and ends a descent of 5 lower, at 55.
  EXPECT_EQ(S.TextOps().back()->DevTextBox(), Rect(10, 30, 34, 55));
}

TEST(RecordingSurface, APreviewPageHasThePrintedPagesLogicalContent) {
  TFakeGraphicsSystem G;
  const TFontHandle F = G.CreateFont(Face("Courier New", -42));
  const int Adv[] = {25, 25, 25};
  // Both surfaces run the same drawing, so any difference in LogicalContent comes only from how
  // each surface is set up.
  auto DrawPage = [&](TSurface& S) {
    S.SelectFont(F);
    S.SetBkMode(bkTransparent);
    S.ExtTextOut(300, 400, 0, nullptr, U"abc", Adv);
    S.MoveTo(0, 500);
    S.LineTo(2000, 500);
  };
  TRecordingSurface Printer(G, Rect(0, 0, 2395, 3424), 300, 300);
  DrawPage(Printer);

  TRecordingSurface Preview(G, Rect(0, 0, 400, 500));
  Preview.SetBrush(clGray, bsSolid);
  Preview.FillRect(Rect(0, 0, 400, 500));  // the background around the sheet is not page content
  // The mapping and clip are set inside a saved state, and the restore at the end leaves the
  // preview balanced.
  Preview.SaveState();
  Preview.SetMapMode(MM_ANISOTROPIC);
  Preview.SetWindowExt(2480, 3508);
  // One tenth scale again: the 2480 x 3508 sheet shows in 248 x 351 pixels, with its corner at
  // (24,34).
  Preview.SetViewportExt(248, 351);
  Preview.SetViewportOrg(24, 34);
  Preview.IntersectClipRect(Rect(0, 0, 2395, 3424));
  DrawPage(Preview);
  Preview.RestoreState(-1);

  // Logical content compares what was drawn in page coordinates, so the scaled preview and the
  // printed page must match op for op.
  EXPECT_EQ(Preview.LogicalContent(), Printer.LogicalContent());
  // Only two ops count as content, the text and the line; selecting the font and setting the
  // background mode add none.
  ASSERT_EQ(Printer.LogicalContent().size(), 2u);
  // The text's logical (300,400) scales to (30,40), and the viewport origin moves it to (54,74).
  EXPECT_EQ(Preview.TextOps()[0]->DevPos, (TPoint{54, 74}));
}

// ---- cell view --------------------------------------------------------------------------------------

// Paints like the editor: a gutter with a right-aligned number, cell-exact tokens, a selection and
// the area after the text, in a 6 x 2 grid of 8 x 16 cells starting at x 10.
class CellView : public ::testing::Test {
 protected:
  // Two handles of one face differing only in weight, so the style rows can tell bold cells from
  // regular ones.
  void SetUp() override {
    Regular = G.CreateFont(Face("Courier New", -13));
    Bold = G.CreateFont(Face("Courier New", -13, true));
  }
  // Paints a run the way the editor does: an opaque, clipped ExtTextOut with one advance per
  // character. Advance defaults to the 8-pixel cell, and a test can change it to paint a width
  // that does not fit the grid.
  void Cells(int X, int Y, const TRect& R, std::u32string_view Text, TColor Fg, TColor Bg, int Advance = 8) {
    std::vector<int> Adv(Text.size(), Advance);
    S.SetTextColor(Fg);
    S.SetBkColor(Bg);
    S.ExtTextOut(X, Y, ETO_OPAQUE | ETO_CLIPPED, &R, Text, Adv.data());
  }
  TFakeGraphicsSystem G;
  // The surface is exactly the gutter plus the grid: 10 + 6 * 8 = 58 wide and 2 * 16 = 32 high.
  TRecordingSurface S{G, Rect(0, 0, 58, 32)};
  TFontHandle Regular = 0, Bold = 0;
  // The grid starts at (10,0) with 8 x 16 cells, 6 columns and 2 rows. The gutter is its one loose
  // area, where text need not line up with cells.
  const TCellGrid Grid{{10, 0}, {8, 16}, 6, 2, {Rect(0, 0, 10, 32)}};
  // The legend maps each colour the tests use to the letter the colour rows are written in.
  const TColorLegend Legend{{clBlack, 'K'}, {clNavy, 'N'}, {clWhite, 'W'}, {clSilver, 'S'}};
};

TEST_F(CellView, RebuildsRowsOfCharactersAndColours) {
  S.SelectFont(Regular);
  S.SetBkColor(clSilver);
  // The gutter is an opaque text op with no characters, so it only fills its rectangle with the
  // background colour.
  S.ExtTextOut(0, 0, ETO_OPAQUE, Ptr(Rect(0, 0, 10, 32)), {}, nullptr);  // gutter
  S.SelectFont(Bold);
  Cells(10, 0, Rect(10, 0, 34, 16), U"int", clNavy, clWhite);
  S.SelectFont(Regular);
  Cells(34, 0, Rect(34, 0, 58, 16), U" x;", clBlack, clWhite);
  Cells(10, 16, Rect(10, 16, 18, 32), U"a", clBlack, clWhite);
  Cells(18, 16, Rect(18, 16, 34, 32), U"bc", clWhite, clNavy);  // selected
  // An empty run still fills its three cells with white, so the cells after the line get a
  // background but no character, foreground or style.
  Cells(34, 16, Rect(34, 16, 58, 32), U"", clBlack, clWhite);   // after the end of the line

  const TCellView V = S.CellView(Grid);
  EXPECT_TRUE(V.Errors.empty()) << V.Dump(Legend);
  EXPECT_EQ(V.TextRows(), (std::vector<std::string>{"int x;", "abc   "}));
  EXPECT_EQ(V.ForegroundRows(Legend), (std::vector<std::string>{"NNNKKK", "KWW   "}));
  EXPECT_EQ(V.BackgroundRows(Legend), (std::vector<std::string>{"WWWWWW", "WNNWWW"}));
  // B marks bold text, a dot regular text, and a space a cell with no text.
  EXPECT_EQ(V.StyleRows(), (std::vector<std::string>{"BBB...", "...   "}));
}

TEST_F(CellView, ReportsTextThatIsNotCellExact) {
  struct {
    int X, Y, Advance;
    const char* Error;  // "" = none
  } const Cases[] = {
      {18, 0, 8, ""},
      {18, 0, 7, "advance 7 of character 0 is not the cell width 8"},
      {21, 0, 8, "starts off the grid"},
      {18, 5, 8, "starts off the grid"},
      {58, 0, 7, ""},  // wholly right of the grid: not looked at
      {2, 8, 7, ""},   // in the gutter's loose area
  };
  // X 18 is the start of column 1 (10 + 8). X 21 falls inside that column and y 5 inside row 0, so
  // those starts are off the grid.
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y) + " adv " + std::to_string(C.Advance));
    // A wider surface lets the run at x 58 land on it, right of the grid.
    TRecordingSurface Fresh(G, Rect(0, 0, 100, 32));
    std::vector<int> Adv(2, C.Advance);
    Fresh.SelectFont(Regular);
    Fresh.ExtTextOut(C.X, C.Y, 0, nullptr, U"12", Adv.data());
    const TCellView V = Fresh.CellView(Grid);
    if (*C.Error == 0) {
      EXPECT_TRUE(V.Errors.empty()) << V.Dump(Legend);
    } else {
      // Both characters carry the bad advance, yet exactly one error is expected.
      ASSERT_EQ(V.Errors.size(), 1u) << V.Dump(Legend);
      EXPECT_NE(V.Errors[0].find(C.Error), std::string::npos) << V.Errors[0];
    }
  }
}

TEST_F(CellView, ClippingDecidesWhichCellsShowText) {
  S.SelectFont(Regular);
  // Scrolled one column: the text starts left of the grid and is clipped to it.
  Cells(2, 0, Rect(10, 0, 34, 16), U"abcdef", clBlack, clWhite);
  // Together with the op's own rectangle, this clip leaves only x 10 to 26 of the second row, so
  // only g and h show.
  S.IntersectClipRect(Rect(0, 16, 26, 32));
  Cells(10, 16, Rect(10, 16, 58, 32), U"ghijkl", clBlack, clWhite);
  TCellGrid Strict = Grid;
  Strict.LooseAreas.clear();  // the scrolled text starts left of the grid and must still be checked
  const TCellView V = S.CellView(Strict);
  EXPECT_TRUE(V.Errors.empty()) << V.Dump(Legend);
  EXPECT_EQ(V.TextRows(), (std::vector<std::string>{"bcd   ", "gh    "}));
  // Background shows only where both the op's rectangle and the clip allow it, so the cells cut
  // off stay empty.
  EXPECT_EQ(V.BackgroundRows(Legend), (std::vector<std::string>{"WWW   ", "WW    "}));
}

// ---- pixel coverage ---------------------------------------------------------------------------------

TEST(RecordingSurface, PixelCoverageFindsGapsDoublePaintsAndPaintOutsideTheClip) {
  // Clip is both the surface bounds and the area that must be painted exactly once.
  const TRect Clip = Rect(0, 0, 20, 10);
  struct {
    const char* Name;
    std::function<void(TSurface&)> Paint;
    const char* Problem;  // "" = every pixel once
    // When given, Reach widens the area painting may touch without being reported as outside.
    std::optional<TRect> Reach = std::nullopt;
  } const Cases[] = {
      {"two halves",
       [](TSurface& S) {
         S.FillRect(Rect(0, 0, 12, 10));
         S.Rectangle(Rect(12, 0, 20, 10));
       },
       ""},
      {"opaque text rectangle and a line over it",
       [](TSurface& S) {
         // The opaque box already covers all 200 pixels, and the line over it is expected not to
         // count as a second paint.
         S.ExtTextOut(0, 0, ETO_OPAQUE, Ptr(Rect(0, 0, 20, 10)), U"x", nullptr);
         S.MoveTo(5, 0);
         S.LineTo(5, 10);
       },
       ""},
      {"clipped by the context",
       [](TSurface& S) {
         S.IntersectClipRect(Rect(0, 0, 20, 10));
         // The context clip cuts the oversized fill back to the clip exactly, so nothing is
         // outside and nothing is painted twice.
         S.FillRect(Rect(-5, -5, 30, 30));
       },
       ""},
      {"overlap",
       [](TSurface& S) {
         S.FillRect(Rect(0, 0, 12, 10));
         // Column 11 lies in both fills over 10 rows: these are the 10 pixels the message names.
         S.FillRect(Rect(11, 0, 20, 10));
       },
       "10 pixels painted more than once, within (11,0,12,10); pixel (11,0) by ops #1 #2"},
      {"gap",
       [](TSurface& S) {
         S.FillRect(Rect(0, 0, 12, 10));
         // Column 12 lies in neither fill.
         S.FillRect(Rect(13, 0, 20, 10));
       },
       "10 pixels never painted, within (12,0,13,10)"},
      {"transparent text paints no background",
       [](TSurface& S) {
         S.SetBkMode(bkTransparent);
         // Transparent text adds no background, so the fill after it is the only paint of each
         // pixel.
         S.ExtTextOut(0, 0, 0, nullptr, U"x", nullptr);
         S.FillRect(Rect(0, 0, 20, 10));
       },
       ""},
      {"fill outside", [](TSurface& S) { S.FillRect(Rect(0, 0, 20, 11)); },
       "op #1 paints outside (0,0,20,10) at (0,10,20,11)"},
      {"line outside",
       [](TSurface& S) {
         S.FillRect(Rect(0, 0, 20, 10));
         S.MoveTo(19, 0);
         // The line at x 19 runs to y 12, so its part from y 10 to 12 lies outside the 10-pixel
         // clip.
         S.LineTo(19, 12);
       },
       "op #2 paints outside (0,0,20,10) at (19,10,20,12)"},
      // A clip that cuts a 16-pixel row: the row may be filled whole, but no further.
      {"the row the clip cuts", [](TSurface& S) { S.FillRect(Rect(0, 0, 20, 16)); }, "", Rect(0, 0, 20, 16)},
      {"beyond the row", [](TSurface& S) { S.FillRect(Rect(0, 0, 20, 17)); },
       "op #1 paints outside (0,0,20,16) at (0,16,20,17)", Rect(0, 0, 20, 16)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeGraphicsSystem G;
    TRecordingSurface S(G, Clip);
    // A small font is selected so text ops have metrics. The fresh surface per case numbers ops
    // from #1.
    S.SelectFont(G.CreateFont(Face("Courier New", -8)));
    C.Paint(S);
    const ::testing::AssertionResult R = S.PaintedOnce(Clip, C.Reach);
    if (*C.Problem == 0) {
      EXPECT_TRUE(R);
    } else {
      EXPECT_FALSE(R);
      EXPECT_NE(std::string(R.message()).find(C.Problem), std::string::npos) << R.message();
    }
  }
}

TEST(RecordingSurface, TextInAStripCountsOnlyVisibleCharacters) {
  TFakeGraphicsSystem G;
  TRecordingSurface S(G, Rect(0, 0, 100, 32));
  S.SelectFont(G.CreateFont(Face("Courier New", -13)));
  const int Adv[] = {8, 8, 8};
  const TRect Strip = Rect(30, 0, 32, 32);  // the two pixels after a 30-pixel gutter
  // Scrolled text starting in the strip but clipped to the text area shows nothing there.
  S.ExtTextOut(26, 0, ETO_OPAQUE | ETO_CLIPPED, Ptr(Rect(32, 0, 100, 16)), U"abc", Adv);
  // The first character spans 26 to 34 and would cover the strip, but the op's rectangle starts at
  // 32, so nothing shows there.
  EXPECT_TRUE(S.TextIn(Strip).empty());
  // Unclipped, its first character covers the strip.
  S.ExtTextOut(26, 16, 0, nullptr, U"abc", Adv);
  // Without clipping, the character spanning 26 to 34 covers the strip from 30 to 32.
  ASSERT_EQ(S.TextIn(Strip).size(), 1u);
  // TextIn returns the whole op, found by its logical start, not only the visible part.
  EXPECT_EQ(S.TextIn(Strip)[0]->Pos, (TPoint{26, 16}));
}

}  // namespace
