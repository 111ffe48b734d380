/*
 * Tests the editor's text drawer and the shared font records behind it against a fake graphics
 * system and a surface that records every call. A font stock finds or creates a record keyed on
 * the font's logical description and creates style variants only when they are first selected. The
 * drawer measures its cell from the stock and places each character on that cell grid. Drawing
 * happens between StartDrawing and FinishDrawing, which save the surface state once and restore it
 * at the outermost finish. The fixture's teardown turns any problem logged by the fake or the
 * surface, or any screen surface left open, into a test failure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeDbcsCodePage.h"
#include "FakeGraphicsSystem.h"
#include "RecordingSurface.h"
#include "editor/SrcTextDrawer.h"

namespace {
// 10 points at 96 dpi: the fake's fixed faces give a cell of 8 x 16.
void MakeFont(TFont& F, const char* Name = "Courier New", int Size = 10) {
  F.SetName(Name);
  F.SetSize(Size);
}

struct TextDrawer : ::testing::Test {
  TScopedFakeGraphics G;
  TFont Font;
  // Declared after G on purpose: members are built in declaration order, so the fake graphics
  // exists before the surface that is constructed from it.
  TRecordingSurface Surface{G, Rect(0, 0, 640, 480)};
  TextDrawer() { MakeFont(Font); }
  void TearDown() override {
    // The streamed front() is evaluated only when the expectation fails, that is, only when the
    // list is non-empty.
    EXPECT_TRUE(G.Problems().empty()) << G.Problems().front();
    EXPECT_TRUE(Surface.Problems().empty()) << Surface.Problems().front();
    // Each screen surface the stock borrowed for measuring must have been handed back by the end
    // of the test.
    EXPECT_EQ(G.ScreenSurfacesOutstanding(), 0);
  }
};

// The same fixture, for what the font stock and the manager do on their own.
using FontStock = TextDrawer;

// Builds expected advance arrays, for example Repeat(8, 3) gives {8, 8, 8}.
std::vector<int> Repeat(int Value, size_t Count) { return std::vector<int>(Count, Value); }
}  // namespace

TEST_F(TextDrawer, EditorsWithEqualFontsShareOneRecordAndTheLastUserDeletesTheHandles) {
  // Other tests may leave records behind, so the check is relative to this count.
  const int RecordsBefore = FontsInfoManager().Count();
  auto First = std::make_unique<TheTextDrawer>(TFontStyles{fsBold}, &Font);
  const int Created = G.CreateCount();
  const auto Live = G.LiveFonts();
  // Lazily: only the measuring style and the font's own style exist.
  EXPECT_EQ(Live.size(), 2u);

  TFont Same;
  MakeFont(Same);
  // A separate but equal font must map to the same record, so no new handle may appear.
  auto Second = std::make_unique<TheTextDrawer>(TFontStyles{fsBold}, &Same);
  EXPECT_EQ(G.CreateCount(), Created);
  EXPECT_EQ(G.LiveFonts(), Live);
  TFontsInfo* Info = First->FontStock().FontsInfo();
  EXPECT_EQ(Second->FontStock().FontsInfo(), Info);
  EXPECT_EQ(Second->CurrentFont(), First->CurrentFont());
  // Each drawer holds one reference and one lock on the shared record.
  EXPECT_EQ(Info->RefCount, 2);
  EXPECT_EQ(Info->LockCount, 2);
  EXPECT_EQ(FontsInfoManager().Count(), RecordsBefore + 1);

  // The second drawer still holds a lock, so the handles stay live.
  First.reset();
  EXPECT_EQ(G.LiveFonts(), Live);
  EXPECT_EQ(Info->RefCount, 1);
  // The last release deletes every handle and removes the record from the manager.
  Second.reset();
  EXPECT_TRUE(G.LiveFonts().empty());
  EXPECT_EQ(FontsInfoManager().Count(), RecordsBefore);
  EXPECT_EQ(FontsInfoManager().FindFontsInfo(TheFontsInfoManager::GetLogFontKey(Font)), nullptr);
}

TEST_F(FontStock, TheSharingKeyIgnoresOnlyItalicUnderlineAndStrikeOut) {
  struct TCase {
    const char* What;
    std::function<void(TFont&)> Change;
    bool Shared;
  };
  const TCase Cases[] = {
      {"italic", [](TFont& F) { F.SetStyle({fsItalic}); }, true},
      {"underline and strike-out",
       [](TFont& F) {
         F.SetStyle({fsUnderline, fsStrikeOut});
       },
       true},
      {"colour", [](TFont& F) { F.SetColor(clRed); }, true},
      {"bold", [](TFont& F) { F.SetStyle({fsBold}); }, false},
      {"size", [](TFont& F) { F.SetSize(12); }, false},
      {"face", [](TFont& F) { F.SetName("Courier"); }, false},
      {"character set", [](TFont& F) { F.SetCharset(ANSI_CHARSET); }, false},
  };
  // Every case compares a stock built on a changed copy against this unchanged base.
  TheFontStock Base(&Font);
  for (const TCase& C : Cases) {
    TFont Other;
    MakeFont(Other);
    C.Change(Other);
    TheFontStock Stock(&Other);
    // Italic, underline, strike-out and colour are left out of the key, so those copies share the
    // base's record. Bold, size, face and character set each produce a record of their own.
    EXPECT_EQ(Stock.FontsInfo() == Base.FontsInfo(), C.Shared) << C.What;
  }
}

TEST_F(FontStock, StyleVariantsAreMadeOnFirstUseWithTheirWeightAndFlags) {
  TMetricsOverride Bold;
  Bold.Width = 9;
  // 10 points at 96 dpi is 13.3 pixels, giving the height 13 that the override is keyed on and
  // that the logical font later reports as -13.
  G.SetOverride("Courier New", 13, {fsBold}, Bold);
  TheFontStock Stock(&Font);
  // Visits every combination of the style flags. The 16 live handles checked at the end mean each
  // combination gets one handle of its own.
  for (uint64_t Bits = 0; Bits < FontStyleCount; ++Bits) {
    const TFontStyles S = TFontStyles::FromBits(Bits);
    const int Created = G.CreateCount();
    // The measuring style and the font's own style may already have been created by the
    // constructor, so they must not count as new.
    const bool Existed = Stock.StyleEntry(S).Handle != 0;
    Stock.SelectStyle(S);
    EXPECT_EQ(G.CreateCount(), Created + (Existed ? 0 : 1)) << Bits;
    // A second select of the same style must reuse the handle it just created.
    Stock.SelectStyle(S);
    EXPECT_EQ(G.CreateCount(), Created + (Existed ? 0 : 1)) << Bits;

    const TFontHandle H = Stock.CurrentFont();
    ASSERT_TRUE(G.IsLive(H)) << Bits;
    const TLogFont LF = G.LogFontOfHandle(H);
    EXPECT_EQ(LF.Weight, S.Contains(fsBold) ? 700 : 400) << Bits;
    EXPECT_EQ(LF.Italic, S.Contains(fsItalic)) << Bits;
    EXPECT_EQ(LF.Underline, S.Contains(fsUnderline)) << Bits;
    EXPECT_EQ(LF.StrikeOut, S.Contains(fsStrikeOut)) << Bits;
    EXPECT_EQ(LF.FaceName, "Courier New");
    EXPECT_EQ(LF.Height, -13);
    // Only the bold variants pick up the width-9 override. The height stays 16 for all of them.
    EXPECT_EQ(Stock.CharAdvance(), S.Contains(fsBold) ? 9 : 8) << Bits;
    EXPECT_EQ(Stock.CharHeight(), 16) << Bits;
  }
  EXPECT_EQ(G.LiveFonts().size(), 16u);
}

TEST_F(FontStock, MeasuresFollowTheFontsMetrics) {
  struct TCase {
    const char* What;
    bool Abc;
    int Overhang;
    bool Dbcs;
    TFontCharset Charset;
    // Per the table, the largest int is the expected wide advance for a double-byte font that is
    // not Shift-JIS or that lacks ABC widths.
    int Advance, Wide;  // Wide 0: not measured
  };
  const TCase Cases[] = {
      {"ABC widths of M", true, 0, false, DEFAULT_CHARSET, 8, 0},
      {"overhang added", true, 2, false, DEFAULT_CHARSET, 10, 0},
      {"average width and no overhang without ABC widths", false, 2, false, DEFAULT_CHARSET, 8, 0},
      {"double-byte Shift-JIS font", true, 0, true, SHIFTJIS_CHARSET, 8, 16},
      {"double-byte font of another set", true, 0, true, DEFAULT_CHARSET, 8, 2147483647},
      {"double-byte font without ABC widths", false, 0, true, SHIFTJIS_CHARSET, 8, 2147483647},
  };
  for (const TCase& C : Cases) {
    // A fresh fake for each case, so that the ABC, double-byte and override settings of one case
    // do not leak into the next.
    TScopedFakeGraphics Local;
    Local.SetAbcAvailable(C.Abc);
    Local.SetDbcs(C.Dbcs);
    TMetricsOverride O;
    O.Overhang = C.Overhang;
    Local.SetOverride("", 0, {}, O);
    TFont F;
    MakeFont(F);
    F.SetCharset(C.Charset);
    TheFontStock Stock(&F);
    EXPECT_EQ(Stock.IsDoubleByteFont(), C.Dbcs) << C.What;
    // With ABC widths the overhang is added, 8 + 2 = 10. Without them the average width of 8 is
    // used and the overhang is ignored.
    EXPECT_EQ(Stock.CharAdvance(), C.Advance) << C.What;
    EXPECT_EQ(Stock.CharHeight(), 16) << C.What;
    EXPECT_EQ(Stock.WideCharAdvance(), C.Wide) << C.What;
  }
}

TEST_F(TextDrawer, CellsAreNeverEmptyEvenWithoutAScreenToMeasureOn) {
  G.SetScreenAvailable(false);
  TheTextDrawer Drawer({}, &Font);
  // With no screen to measure on, the cell falls back to 1 x 1 instead of 0.
  EXPECT_EQ(Drawer.CellWidth(), 1);
  EXPECT_EQ(Drawer.CellHeight(), 1);
  G.SetScreenAvailable(true);
  TheTextDrawer Measured({}, &Font);
  // 8 - 20 would be negative, so the width is clamped to 1.
  Measured.SetCharExtra(-20);
  EXPECT_EQ(Measured.CellWidth(), 1);
}

TEST_F(TextDrawer, EveryCharacterAdvancesExactlyOneCellWhateverItsGlyph) {
  TMetricsOverride Bold;
  Bold.Width = 9;
  G.SetOverride("Courier New", 13, {fsBold}, Bold);
  TheTextDrawer Drawer({}, &Font);
  // The cell is measured with the plain measuring style, so it stays 8 even after bold (width 9)
  // is selected.
  ASSERT_EQ(Drawer.CellWidth(), 8);
  Drawer.SelectStyle({fsBold});
  Drawer.DrawCells(0, 0, ETO_OPAQUE, Rect(0, 0, 8, 16), "idle");  // nothing attached: nothing drawn
  Drawer.StartDrawing(Surface);

  struct TStep {
    size_t Length;
    int CacheAfter;
    bool SameArray;  // the array of the step before is reused
  };
  const TStep Steps[] = {
      {64, 128, false}, {100, 128, true}, {50, 128, true}, {129, 192, false}, {1, 192, true}};
  const int* Before = nullptr;
  for (const TStep& S : Steps) {
    std::string Text(S.Length, 'W');
    Text[0] = '\x80';  // cp1252 euro sign
    const TRect R = Rect(16, 32, 16 + 8 * static_cast<int>(S.Length), 48);
    Drawer.DrawCells(16, 32, ETO_OPAQUE | ETO_CLIPPED, R, Text);
    const TSurfaceOp& Op = *Surface.TextOps().back();
    EXPECT_EQ(Op.Advances, Repeat(8, S.Length)) << S.Length;
    EXPECT_EQ(Op.Text, ToUnicode(CodePage1252(), Text));
    EXPECT_EQ(Op.Text[0], U'\u20AC');
    EXPECT_EQ(Op.Options, ETO_OPAQUE | ETO_CLIPPED);
    EXPECT_EQ(Op.Rect, R);
    EXPECT_EQ(Op.Pos, Point(16, 32));
    // The drawn font is bold, yet every advance is still the 8-pixel cell, so bold glyphs never
    // shift the grid.
    EXPECT_EQ(Op.Font.Weight, 700);
    EXPECT_EQ(Drawer.AdvanceCacheLength(), S.CacheAfter) << S.Length;
    if (S.SameArray) EXPECT_EQ(Drawer.AdvanceCache(), Before) << S.Length;
    Before = Drawer.AdvanceCache();
  }
  EXPECT_EQ(Surface.TextOps().size(), std::size(Steps));

  // An opaque call without text only fills.
  Drawer.DrawCells(0, 0, ETO_OPAQUE, Rect(0, 0, 40, 16), "");
  EXPECT_TRUE(Surface.TextOps().back()->Text.empty());
  EXPECT_EQ(Surface.TextOps().back()->Rect, Rect(0, 0, 40, 16));

  // Extra spacing widens the cell, and the advances handed out follow it.
  Drawer.SetCharExtra(2);
  EXPECT_EQ(Surface.State().CharExtra, 2);
  // The cell widens to 8 + 2 = 10.
  EXPECT_EQ(Drawer.CellWidth(), 10);
  Drawer.DrawCells(0, 0, 0, Rect(0, 0, 30, 16), "abc");
  EXPECT_EQ(Surface.TextOps().back()->Advances, Repeat(10, 3));

  // Plain text goes at the font's own advances.
  Drawer.DrawPlain(4, 5, "ab");
  // DrawPlain passes no advances, so the surface spaces the text by the font's own widths.
  EXPECT_TRUE(Surface.TextOps().back()->FontAdvances);
  EXPECT_EQ(Surface.TextOps().back()->Text, U"ab");
  Drawer.FinishDrawing();
  EXPECT_TRUE(Surface.Balanced());
}

TEST_F(TextDrawer, RunsOfMixedStylesLineUpOnTheCellGrid) {
  TMetricsOverride Wide;
  Wide.Width = 9;
  G.SetOverride("Courier New", 13, {fsBold}, Wide);
  TheTextDrawer Drawer({}, &Font);
  Drawer.StartDrawing(Surface);
  struct TRun {
    const char* Text;
    TFontStyles Style;
  };
  const TRun Runs[] = {{"int", {fsBold}}, {" x", {}}, {" = ", {fsItalic}}, {"42;", {fsBold, fsItalic}}};
  int Col = 0;
  for (const TRun& R : Runs) {
    const int Len = static_cast<int>(std::string_view(R.Text).size());
    Drawer.SelectStyle(R.Style);
    // Each run starts at its column times the 8-pixel cell. Col adds the run's length, so the next
    // run begins where this one ended.
    Drawer.DrawCells(Col * 8, 0, ETO_OPAQUE, Bounds(Col * 8, 0, Len * 8, 16), R.Text);
    Col += Len;
  }
  Drawer.FinishDrawing();
  // A grid of 12 cells of 8 x 16 in one row. "int x = 42;" fills 11 cells and the 12th stays
  // blank.
  const TCellView View = Surface.CellView(TCellGrid{Point(0, 0), TSize{8, 16}, 12, 1, {}});
  EXPECT_TRUE(View.Errors.empty()) << View.Errors.front();
  EXPECT_EQ(View.TextRows(), (std::vector<std::string>{"int x = 42; "}));
  EXPECT_EQ(View.StyleRows(), (std::vector<std::string>{"BBB..IIIXXX "}));
}

TEST_F(TextDrawer, ADoubleByteCharacterTakesTwoCellsAndNothingIsReadPastTheRun) {
  TheTextDrawer Drawer({}, &Font);
  Drawer.SetCodePage(FakeDbcsCodePage());
  Drawer.StartDrawing(Surface);
  const std::string Buffer =
      "a\x82\xA0"
      "b\x82\xA0";
  // The run ends with a lead byte whose trail byte lies beyond it.
  Drawer.DrawCells(0, 0, ETO_OPAQUE, Rect(0, 0, 48, 16), Buffer.data(), 5);
  const TSurfaceOp& Op = *Surface.TextOps().back();
  const char32_t Pair = TFakeDbcsCodePage::kPairBase + 0x82A0;
  EXPECT_EQ(Op.Text, (std::u32string{U'a', Pair, U'b', FakeDbcsCodePage().ToUnicode(0x82)}));
  // The pair takes two cells (16); the stray lead byte takes one.
  EXPECT_EQ(Op.Advances, (std::vector<int>{8, 16, 8, 8}));
  // Three bytes cover "a" and one complete pair.
  Drawer.DrawPlain(0, 0, Buffer.data(), 3);
  EXPECT_EQ(Surface.TextOps().back()->Text, (std::u32string{U'a', Pair}));
  Drawer.FinishDrawing();
}

TEST_F(TextDrawer, OnlyARealChangeOfFontOrMeasuringStyleEmptiesTheAdvanceArray) {
  TMetricsOverride Bold;
  Bold.Width = 9;
  G.SetOverride("Courier New", 13, {fsBold}, Bold);
  TheTextDrawer Drawer({}, &Font);
  Drawer.StartDrawing(Surface);
  Drawer.DrawCells(0, 0, 0, Rect(0, 0, 8, 16), "x");
  ASSERT_EQ(Drawer.AdvanceCacheLength(), 64);
  // These calls set values that are already in effect, so the cached array must survive them.
  Drawer.SetMeasureStyle({});
  Drawer.SelectStyle({fsItalic});
  Drawer.SetCharExtra(0);
  EXPECT_EQ(Drawer.AdvanceCacheLength(), 64);
  // A new measuring style changes the cell from 8 to 9, so the cached advances are stale and
  // dropped.
  Drawer.SetMeasureStyle({fsBold});
  EXPECT_EQ(Drawer.AdvanceCacheLength(), 0);
  EXPECT_EQ(Drawer.CellWidth(), 9);
  Drawer.DrawCells(0, 0, 0, Rect(0, 0, 8, 16), "x");
  EXPECT_EQ(Surface.TextOps().back()->Advances, Repeat(9, 1));
  TFont Bigger;
  MakeFont(Bigger, "Courier New", 12);
  // 12 points at 96 dpi is 16 pixels, matching the height -16 checked below.
  Drawer.SetBaseFont(&Bigger);
  EXPECT_EQ(Drawer.AdvanceCacheLength(), 0);
  // h 16: width (6 * 16 + 5) / 10, height 16 + 4; the new font is selected at once.
  EXPECT_EQ(Drawer.CellWidth(), 10);
  EXPECT_EQ(Drawer.CellHeight(), 20);
  EXPECT_EQ(G.LogFontOfHandle(Surface.State().Font).Height, -16);
  Drawer.FinishDrawing();
}

TEST_F(TextDrawer, NestedDrawingSavesOnceAndRestoresAtTheOutermostFinish) {
  TheTextDrawer Drawer({fsBold}, &Font);
  Drawer.SetForegroundColor(clRed);
  Drawer.StartDrawing(Surface);
  // The first start saves the surface once and applies the drawer's font and colours.
  EXPECT_EQ(Surface.Depth(), 1);
  EXPECT_EQ(Surface.State().Font, Drawer.CurrentFont());
  EXPECT_EQ(Surface.State().TextColor, clRed);
  // clWindow is a system colour, so it is applied as its resolved RGB value.
  EXPECT_EQ(Surface.State().BkColor, G.ColorToRGB(clWindow));
  Drawer.StartDrawing(Surface);
  // A nested start only counts; it saves nothing more.
  EXPECT_EQ(Surface.Depth(), 1);
  // Settings apply at once while a surface is attached, system colours resolved.
  Drawer.SetBackgroundColor(clHighlight);
  Drawer.SetForegroundColor(clHighlightText);
  EXPECT_EQ(Surface.State().BkColor, G.ColorToRGB(clHighlight));
  EXPECT_EQ(Surface.State().TextColor, G.ColorToRGB(clHighlightText));
  Drawer.SelectStyle({fsItalic});
  EXPECT_TRUE(G.LogFontOfHandle(Surface.State().Font).Italic);
  Drawer.FinishDrawing();
  // The inner finish keeps the surface attached and saved.
  EXPECT_EQ(Surface.Depth(), 1);
  EXPECT_EQ(Drawer.DC(), &Surface);
  Drawer.FinishDrawing();
  EXPECT_EQ(Drawer.DC(), nullptr);
  EXPECT_EQ(Surface.State().BkColor, clWhite);  // the surface's own state is back
  EXPECT_TRUE(Surface.Balanced());
  EXPECT_EQ(Surface.OpsOfKind(okSave).size(), 1u);
  EXPECT_EQ(Surface.OpsOfKind(okRestore).size(), 1u);

  // Misuse is an internal error, not a silent imbalance.
  TRecordingSurface Other{G, Rect(0, 0, 10, 10)};
  // Nothing is attached any more, so a further finish throws.
  EXPECT_THROW(Drawer.FinishDrawing(), EInternalError);
  Drawer.StartDrawing(Surface);
  // Starting on a different surface while one is attached throws before touching it, which the
  // empty op list of Other confirms.
  EXPECT_THROW(Drawer.StartDrawing(Other), EInternalError);
  Drawer.FinishDrawing();
  EXPECT_TRUE(Surface.Balanced());
  EXPECT_TRUE(Other.Ops().empty());
}

TEST_F(TextDrawer, ASurfaceThatFailsWhileBeingPreparedGetsItsStateBack) {
  struct TFailingSurface : TRecordingSurface {
    using TRecordingSurface::TRecordingSurface;
    int Failures = 1;
    void SetBkColor(TColor Rgb) override {
      if (Failures > 0) {
        --Failures;
        throw Exception("device lost");
      }
      TRecordingSurface::SetBkColor(Rgb);
    }
  } Failing{G, Rect(0, 0, 100, 100)};
  TheTextDrawer Drawer({}, &Font);
  // The background colour fails after the save, so StartDrawing must restore the surface and reset
  // its own count before passing on the exception.
  EXPECT_THROW(Drawer.StartDrawing(Failing), Exception);
  EXPECT_TRUE(Failing.Balanced());
  EXPECT_EQ(Failing.Depth(), 0);
  EXPECT_EQ(Drawer.DC(), nullptr);
  EXPECT_EQ(Drawer.DrawingCount(), 0);
  // And the drawer is fit to draw again.
  Drawer.StartDrawing(Failing);
  Drawer.DrawCells(0, 0, 0, Rect(0, 0, 8, 16), "x");
  Drawer.FinishDrawing();
  EXPECT_TRUE(Failing.Balanced());
  EXPECT_TRUE(Failing.Problems().empty());
}

TEST_F(TextDrawer, FreedHandlesGoWithTheLastLockAndComeBackOnNextUse) {
  TheTextDrawer First({}, &Font);
  TheTextDrawer Second({}, &Font);
  const auto Live = G.LiveFonts();
  // Both drawers share one record, and the handles go only when the last lock is given up.
  First.FreeFontHandles();
  EXPECT_EQ(G.LiveFonts(), Live);
  Second.FreeFontHandles();
  EXPECT_TRUE(G.LiveFonts().empty());
  // Freeing handles keeps the record itself alive.
  EXPECT_NE(FontsInfoManager().FindFontsInfo(TheFontsInfoManager::GetLogFontKey(Font)), nullptr);

  // The same style again, and drawing straight away: both get a live font.
  First.SelectStyle({});
  EXPECT_TRUE(G.IsLive(First.CurrentFont()));
  Second.StartDrawing(Surface);
  Second.DrawCells(0, 0, 0, Rect(0, 0, 8, 16), "x");
  Second.FinishDrawing();
  EXPECT_TRUE(Surface.TextOps().back()->FontLive);
  EXPECT_EQ(Surface.TextOps().back()->State.Font, First.CurrentFont());
  EXPECT_EQ(Second.CellWidth(), 8);
}

TEST_F(TextDrawer, FailuresCarryTheirExactMessagesAndChangeNothing) {
  TheTextDrawer Drawer({fsBold}, &Font);
  Drawer.StartDrawing(Surface);
  Drawer.DrawCells(0, 0, 0, Rect(0, 0, 8, 16), "x");
  const int Created = G.CreateCount();
  const TFontHandle Current = Drawer.CurrentFont();
  struct TCase {
    const char* ClassName;
    std::function<void()> Run;
  };
  // Every path that takes a null base font must fail with the same message and before changing
  // anything.
  const TCase Cases[] = {
      {"EheTextDrawerException", [&] { Drawer.SetBaseFont(nullptr); }},
      {"EheFontStockException", [&] { Drawer.FontStock().SetBaseFont(nullptr); }},
      {"EheFontStockException", [&] { TheTextDrawer Orphan({}, nullptr); }},
      {"EheFontStockException", [&] { TheFontStock Orphan(nullptr); }},
  };
  for (const TCase& C : Cases) {
    try {
      C.Run();
      ADD_FAILURE() << C.ClassName << " not raised";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), C.ClassName);
      EXPECT_EQ(E.Message(), "SetBaseFont: 'Value' must be specified.");
    }
  }
  // The failures create no fonts and leave the current font, the cell and the cached advances as
  // they were.
  EXPECT_EQ(G.CreateCount(), Created);
  EXPECT_EQ(Drawer.CurrentFont(), Current);
  EXPECT_EQ(Drawer.CellWidth(), 8);
  EXPECT_EQ(Drawer.AdvanceCacheLength(), 64);
  Drawer.FinishDrawing();

  // Releasing a record that a stock still holds locked.
  TheFontsInfoManager& M = FontsInfoManager();
  // The drawer still holds its own reference and lock, and this adds one more reference.
  TFontsInfo* Info = M.GetFontsInfo(Font);
  M.ActivateFontsInfo(Info);  // two references, two locks
  try {
    // The record is still locked, so dropping a reference must be refused.
    M.ReleaseFontsInfo(Info);
    ADD_FAILURE() << "released while locked";
  } catch (const EInternalError& E) {
    EXPECT_NE(E.Message().find("Call DeactivateFontsInfo before calling this."), std::string::npos);
  }
  // Unlock first, then release, in the order the error message asks for.
  M.DeactivateFontsInfo(Info);
  M.ReleaseFontsInfo(Info);
}
