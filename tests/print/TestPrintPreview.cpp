// The preview control in a fake window: its layout in each scale mode, paging, scrolling and the
// scroll bars, the page hint, mouse buttons, and a painted page that is the printed page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeWindowHost.h"
#include "PrintTesting.h"
#include "print/SrcEditPrintPreview.h"

using namespace printtesting;

namespace {

struct TPreviewLog : TObject {
  void Page(TObject*, int N) { Pages.push_back(N); }
  void Down(TObject*, TMouseButton B, TShiftState, int X, int Y) {
    Mouse.push_back("down " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void Up(TObject*, TMouseButton B, TShiftState, int, int) { Mouse.push_back("up " + std::to_string(B)); }
  void Click(TObject*) { Mouse.push_back("click"); }
  std::vector<int> Pages;
  std::vector<std::string> Mouse;
};

// A three-page job (120 lines) in a 600 x 500 window on a 96-dpi screen: at 100 % the A4 sheet is
// 794 x 1122 pixels.
class PrintPreview : public PrintFixture {
 protected:
  PrintPreview() {
    SetNumbered(120);
    Preview.SetSrcEditPrint(&Print);
    Preview.OnPreviewPage = TPreviewPageEvent::Of<&TPreviewLog::Page>(&Events);
    Preview.OnMouseDown = TMouseEvent::Of<&TPreviewLog::Down>(&Events);
    Preview.OnMouseUp = TMouseEvent::Of<&TPreviewLog::Up>(&Events);
    Preview.OnClick = TNotifyEvent::Of<&TPreviewLog::Click>(&Events);
    Driver = std::make_unique<THostDriver>(Preview, Host, G);
    Preview.UpdatePreview();
  }
  ~PrintPreview() override { Driver.reset(); }

  const TScrollInfo& Bar(TScrollBarKind K) const { return Host.ScrollBar(K).Info; }

  TSrcEditPrintPreview Preview{nullptr};
  TFakeWindowHost Host{{600, 500}};
  std::unique_ptr<THostDriver> Driver;
  TPreviewLog Events;
};

TEST_F(PrintPreview, LayoutInEachScaleMode) {
  struct TCase {
    const char* Name;
    TSrcPreviewScale Mode;
    int Percent;
    TPoint Size, Origin;
    bool Horizontal;
    TScrollInfo Vertical;
  };
  for (const TCase& C : std::vector<TCase>{
           {"100 %", pscUserScaled, 100, {794, 1122}, {12, 12}, true, {0, 1148, 500, 0, true}},
           {"50 %", pscUserScaled, 50, {397, 561}, {100, 12}, true, {0, 587, 500, 0, true}},
           // Fitted into 574 x 474 keeping the sheet's shape, centred across.
           {"whole page", pscWholePage, 0, {335, 474}, {131, 12}, false, {1, 3, 1, 1, true}},
           {"page width", pscPageWidth, 0, {574, 811}, {12, 12}, false, {0, 837, 500, 0, true}},
       }) {
    SCOPED_TRACE(C.Name);
    if (C.Mode == pscUserScaled)
      Preview.SetScalePercent(C.Percent);
    else
      Preview.SetScaleMode(C.Mode);
    EXPECT_EQ(Preview.ScaleMode(), C.Mode);
    EXPECT_EQ(Preview.PageSize(), C.Size);
    EXPECT_EQ(Preview.VirtualSize(), Point(C.Size.X + 26, C.Size.Y + 26));
    EXPECT_EQ(Preview.PageOrigin(), C.Origin);
    EXPECT_EQ(Host.ScrollBar(sbHorizontal).Shown, C.Horizontal);
    EXPECT_TRUE(Host.ScrollBar(sbVertical).Shown);
    EXPECT_EQ(Bar(sbVertical), C.Vertical);
  }
  // The percent it already has still switches to user scaling.
  Preview.SetScaleMode(pscWholePage);
  Preview.SetScalePercent(50);
  EXPECT_EQ(Preview.ScaleMode(), pscUserScaled);
  EXPECT_EQ(Preview.PageSize(), Point(397, 561));
  // UpdatePreview keeps the mode and the page.
  Preview.SetScaleMode(pscPageWidth);
  Preview.NextPage();
  Preview.UpdatePreview();
  EXPECT_EQ(Preview.ScaleMode(), pscPageWidth);
  EXPECT_EQ(Preview.PageSize(), Point(574, 811));
  EXPECT_EQ(Preview.PageNumber(), 2);
}

TEST_F(PrintPreview, PagingAndTheWholePageScrollBar) {
  Preview.SetScaleMode(pscWholePage);
  for (int I = 0; I < 4; ++I) Preview.NextPage();  // stays on the last page, and says so each time
  EXPECT_EQ(Events.Pages, (std::vector<int>{2, 3, 3, 3}));
  EXPECT_EQ(Bar(sbVertical), (TScrollInfo{1, 3, 1, 3, true}));  // the box follows the page
  Preview.PreviousPage();
  Preview.FirstPage();
  Preview.PreviousPage();
  Preview.LastPage();
  EXPECT_EQ(Events.Pages, (std::vector<int>{2, 3, 3, 3, 2, 1, 1, 3}));
  EXPECT_TRUE(Host.InvalidatedAll());

  // The vertical bar pages; dragging its box shows the page next to it.
  Events.Pages.clear();
  Preview.Scroll(sbVertical, scTop, 0);
  Preview.Scroll(sbVertical, scLineDown, 0);
  Preview.Scroll(sbVertical, scPageDown, 0);
  Preview.Scroll(sbVertical, scPageDown, 0);
  Preview.Scroll(sbVertical, scLineUp, 0);
  EXPECT_EQ(Events.Pages, (std::vector<int>{1, 2, 3, 3, 2}));
  Preview.Scroll(sbVertical, scTrack, 3);
  ASSERT_NE(Services.PageHint.Last(), nullptr);
  EXPECT_EQ(Services.PageHint.Last()->Text, "Page: 3");
  // "Page: 3" measures 42 x 13 here: the hint is 42 x 15, its top-right corner 4 pixels left of the
  // client's right edge and 10 below its top, on the screen.
  EXPECT_EQ(Services.PageHint.Last()->ScreenRect, Bounds(100 + 600 - 4 - 42, 200 + 10, 42, 15));
  EXPECT_EQ(Services.PageHint.Last()->Background, clInfoBk);
  EXPECT_TRUE(Services.PageHint.Visible());
  Preview.Scroll(sbVertical, scEndScroll, 0);
  EXPECT_FALSE(Services.PageHint.Visible());
  Preview.Scroll(sbVertical, scPosition, 99);  // held to the pages there are
  EXPECT_EQ(Preview.PageNumber(), 3);
  // The horizontal bar means nothing here.
  Preview.Scroll(sbHorizontal, scPageDown, 0);
  EXPECT_EQ(Preview.ScrollOffset(), Point(0, 0));
}

TEST_F(PrintPreview, ScrollingKeysAndMouse) {
  // 100 %: the sheet with its room is 820 x 1148 in a 600 x 500 window.
  Preview.ScrollVertBy(-75);  // the window's Down arrow
  EXPECT_EQ(Preview.ScrollOffset(), Point(0, -75));
  ASSERT_FALSE(Host.ScrollCalls().empty());
  EXPECT_EQ(Host.ScrollCalls().back().DY, -75);  // small steps move the pixels
  EXPECT_EQ(Bar(sbVertical).Pos, 75);
  Host.TakeInvalidations();
  Preview.ScrollVertTo(-10000);  // held to 500 - 1148; a big step repaints
  EXPECT_EQ(Preview.ScrollOffset(), Point(0, -648));
  EXPECT_TRUE(Host.InvalidatedAll());
  Preview.ScrollVertBy(75);
  EXPECT_EQ(Preview.ScrollOffset().Y, -573);
  Preview.Scroll(sbVertical, scTop, 0);
  EXPECT_EQ(Preview.ScrollOffset().Y, 0);
  Preview.Scroll(sbVertical, scLineDown, 0);  // a tenth of the window
  EXPECT_EQ(Preview.ScrollOffset().Y, -50);
  struct TCase {
    TScrollCode Code;
    int Pos;
    int Offset;
  };
  for (const TCase& C : std::vector<TCase>{{scPageDown, 0, -220},  // half the window, held to 600 - 820
                                           {scLineUp, 0, -160},
                                           {scTrack, 100, -100},
                                           {scTop, 0, 0},
                                           {scBottom, 0, -220},
                                           {scEndScroll, 0, -220}}) {
    Preview.Scroll(sbHorizontal, C.Code, C.Pos);
    EXPECT_EQ(Preview.ScrollOffset().X, C.Offset) << C.Code;
  }
  EXPECT_EQ(Bar(sbHorizontal), (TScrollInfo{0, 820, 600, 220, true}));
  // A new size lays the sheet out again from the start, the bars' boxes with it.
  Host.SetClientSize({620, 500});
  EXPECT_EQ(Preview.ScrollOffset(), Point(0, 0));
  EXPECT_EQ(Bar(sbHorizontal), (TScrollInfo{0, 820, 620, 0, true}));
  // A new mode starts at the top-left; a sheet narrower than the window does not scroll across.
  Preview.SetScaleMode(pscPageWidth);
  EXPECT_EQ(Preview.ScrollOffset(), Point(0, 0));
  Preview.ScrollHorzBy(-75);
  EXPECT_EQ(Preview.ScrollOffset().X, 0);

  // The control keeps no key; mouse buttons go to its host's events.
  EXPECT_EQ(Driver->Key(VK_DOWN), VK_DOWN);
  EXPECT_EQ(Driver->Key(VK_NEXT), VK_NEXT);
  EXPECT_EQ(Preview.PageNumber(), 1);
  Driver->Click(Point(100, 120));
  Driver->Click(Point(5, 6), {}, mbRight);
  EXPECT_EQ(Events.Mouse,
            (std::vector<std::string>{"down 0 100,120", "up 0", "click", "down 1 5,6", "up 1"}));
}

TEST_F(PrintPreview, ThePaintedPageIsThePrintedPage) {
  Print.Header().Add("$TITLE$ $PAGENUM$/$PAGECOUNT$", nullptr, haCenter, 1);
  std::vector<std::string> Doc;
  for (int I = 0; I < 120; ++I) Doc.push_back("x = " + std::to_string(I) + "; // c");
  SetText(Doc, &Cpp);
  Preview.UpdatePreview();
  Preview.NextPage();
  TRecordingSurface& S = Driver->PaintAll();
  EXPECT_TRUE(S.Balanced());
  EXPECT_TRUE(S.Problems().empty());

  // The sheet: background around it, a two-pixel shadow, the white sheet with its outline.
  std::vector<std::string> Frame;
  for (const TSurfaceOp& Op : S.Ops())
    if (Op.IsDrawing() && Op.State.Mapping.MapMode() == MM_TEXT) Frame.push_back(Op.Describe(true));
  EXPECT_EQ(Frame, (std::vector<std::string>{
                       "fill (0,0,600,500) brush=$808080/solid",
                       "polyline (13,1135) (807,1135) (807,13) pen=$000000/1/solid",
                       "polyline (14,1136) (808,1136) (808,14) pen=$000000/1/solid",
                       "rectangle (12,12,807,1135) pen=$000000/1/solid brush=$FFFFFF/solid",
                   }));
  const TSurfaceOp& Fill = *S.OpsOfKind(okFillRect).front();
  EXPECT_FALSE(Fill.EffectiveClip.Contains(Point(100, 100)));  // the sheet is painted once, by itself
  EXPECT_TRUE(Fill.EffectiveClip.Contains(Point(5, 100)));
  // The page: printer pixels scaled onto the sheet, moved by the unprintable strips.
  const std::vector<const TSurfaceOp*> Maps = S.OpsOfKind(okSetMapping);
  ASSERT_FALSE(Maps.empty());
  const TDeviceMapping& M = Maps.back()->State.Mapping;
  EXPECT_EQ(M.MapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(M.WindowExt(), (TSize{2481, 3507}));
  EXPECT_EQ(M.ViewportExt(), (TSize{794, 1122}));
  EXPECT_EQ(M.ViewportOrg(), Point(12 + 21, 12 + 16));

  // And it is page 2 exactly as the printer gets it.
  Print.PrintAll();
  EXPECT_EQ(S.LogicalContent(), PrintedPage(2).LogicalContent());
  EXPECT_NE(S.LogicalContent().size(), 0u);
}

TEST_F(PrintPreview, WindowsTooSmallOddPrintersAndNoJob) {
  // The document shrank under the preview standing on page 3: the pages are laid out again when
  // painted, page 3 is an empty sheet until the next move, which lands on a page that exists.
  Preview.LastPage();
  SetNumbered(10);
  TRecordingSurface& Shrunk = Driver->PaintAll();
  EXPECT_EQ(Shrunk.OpsOfKind(okRectangle).size(), 1u);
  EXPECT_TRUE(Shrunk.TextOps().empty());
  EXPECT_EQ(Preview.PageNumber(), 3);
  Preview.NextPage();
  EXPECT_EQ(Preview.PageNumber(), 1);

  // Smaller than the room around a sheet: the fitted sheet has no size, only the background shows.
  Preview.SetScaleMode(pscWholePage);
  Host.SetClientSize({20, 20});
  EXPECT_LE(Preview.PageSize().X, 0);
  TRecordingSurface& Small = Driver->PaintAll();
  EXPECT_EQ(Small.OpsOfKind(okFillRect).size(), 1u);
  EXPECT_TRUE(Small.OpsOfKind(okRectangle).empty());
  EXPECT_TRUE(Small.TextOps().empty());

  // A printer that reports no sheet: the shape of A4, and no page drawn on the sheet.
  Host.SetClientSize({600, 500});
  Printer.Install("Odd", TPrinterCaps{0, 0, 2000, 3000, 0, 0, 300, 300});
  Preview.UpdatePreview();
  EXPECT_EQ(Preview.PageSize(), Point(336, 474));
  TRecordingSurface& Odd = Driver->PaintAll();
  EXPECT_EQ(Odd.OpsOfKind(okRectangle).size(), 1u);
  EXPECT_TRUE(Odd.TextOps().empty());
  Preview.SetScalePercent(100);  // its 100 % has no size either
  EXPECT_EQ(Preview.PageSize(), Point(0, 0));

  // The job freed under the preview: dropped; a dummy sheet, and every page is page 1.
  auto Job = std::make_unique<TSrcEditPrint>(nullptr);
  Preview.SetSrcEditPrint(Job.get());
  Job.reset();
  EXPECT_EQ(Preview.SrcEditPrint(), nullptr);
  Preview.NextPage();
  Preview.LastPage();
  EXPECT_EQ(Preview.PageNumber(), 1);
  TRecordingSurface& Dummy = Driver->PaintAll();
  ASSERT_EQ(Dummy.OpsOfKind(okRectangle).size(), 1u);
  EXPECT_EQ(Dummy.OpsOfKind(okRectangle)[0]->Rect, Rect(12, 12, 55, 42));
}

}  // namespace
