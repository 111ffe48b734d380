/*
 * Keeps the preview's layout state (sheet size, origin, virtual extent, scroll offset and current
 * page) and turns it into scroll-bar settings, window scrolling and a painting of the job's page.
 * Setters and Resized call RecalcLayout, which sizes the sheet from the scale mode and the client
 * area, resets the offset and only then calls UpdateScrollBars. Scroll and ScrollAxis move the
 * offset, except in whole-page mode, where the vertical bar pages through the document through
 * FPageNumber. Paint draws background and shadow, then maps printer pixels onto the sheet and lets
 * the job draw the current page.
 */
#include "print/SrcEditPrintPreview.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Services.h"
#include "runtime/StrUtils.h"

TSrcEditPrintPreview::TSrcEditPrintPreview(TComponent* AOwner) : TComponent(AOwner) {}

// Goes through the setter, which also removes the free notification registered for the job.
TSrcEditPrintPreview::~TSrcEditPrintPreview() { SetSrcEditPrint(nullptr); }

TSize TSrcEditPrintPreview::ClientSize() const {
  // Without a host, the size set by SetBounds is reported.
  return FHost != nullptr ? FHost->ClientSize() : TSize{FWidth, FHeight};
}

void TSrcEditPrintPreview::SetBounds(int AWidth, int AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
}

void TSrcEditPrintPreview::Repaint() {
  if (FHost != nullptr) FHost->Invalidate(nullptr);
}

// ---- properties -----------------------------------------------------------------------------------

void TSrcEditPrintPreview::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The host rebuilds its window for the new border; the layout is not computed again here.
  if (FHost != nullptr) FHost->Recreate();
}

void TSrcEditPrintPreview::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Repaint();
}

void TSrcEditPrintPreview::SetPageBGColor(TColor Value) {
  if (Value == FPageBGColor) return;
  FPageBGColor = Value;
  Repaint();
}

void TSrcEditPrintPreview::SetSrcEditPrint(TSrcEditPrint* Value) {
  if (Value == FSrcEditPrint) return;
  // The old job is unregistered before the new one is registered, so at most one job is watched.
  if (FSrcEditPrint != nullptr) RemoveFreeNotification(FSrcEditPrint);
  FSrcEditPrint = Value;
  if (FSrcEditPrint != nullptr) FreeNotification(FSrcEditPrint);
}

void TSrcEditPrintPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The pointer is cleared when the job is freed, so later paints and paging see no job instead of
  // a freed one.
  if (Operation == opRemove && AComponent == FSrcEditPrint) FSrcEditPrint = nullptr;
}

void TSrcEditPrintPreview::SetScaleMode(TSrcPreviewScale Value) {
  if (Value == FScaleMode) return;
  FScaleMode = Value;
  FScrollOffset = TPoint{};
  RecalcLayout();
  Repaint();
}

void TSrcEditPrintPreview::SetScalePercent(int Value) {
  // The same percent still forces user-scaled mode; SetScaleMode does nothing more if that mode is
  // already set.
  if (Value == FScalePercent) {
    SetScaleMode(pscUserScaled);
    return;
  }
  // The mode is set directly rather than through SetScaleMode, so the layout is computed once,
  // with the new percent.
  FScaleMode = pscUserScaled;
  FScrollOffset = TPoint{};
  FScalePercent = Value;
  RecalcLayout();
  Repaint();
}

// ---- layout ---------------------------------------------------------------------------------------

int TSrcEditPrintPreview::HeightForWidth(int W) {
  // A printer reporting no paper size keeps A4's shape rather than dividing by zero.
  if (FSrcEditPrint != nullptr) {
    TSrcEditPrinterInfo& P = FSrcEditPrint->PrinterInfo();
    // Keeps the paper's proportion: 2480 x 3508 paper gives a 500-wide sheet the height
    // MulDiv(500, 3508, 2480) = 707.
    if (P.PaperWidth() > 0 && P.PaperHeight() > 0) return MulDiv(W, P.PaperHeight(), P.PaperWidth());
  }
  return MulDiv(W, 141, 100);
}

int TSrcEditPrintPreview::WidthForHeight(int H) {
  if (FSrcEditPrint != nullptr) {
    TSrcEditPrinterInfo& P = FSrcEditPrint->PrinterInfo();
    if (P.PaperWidth() > 0 && P.PaperHeight() > 0) return MulDiv(H, P.PaperWidth(), P.PaperHeight());
  }
  return MulDiv(H, 100, 141);
}

TPoint TSrcEditPrintPreview::SizeAt100() {
  if (FSrcEditPrint == nullptr) return TPoint{};
  TSrcEditPrinterInfo& P = FSrcEditPrint->PrinterInfo();
  TGraphicsSystem& G = GraphicsSystem();
  // Paper pixels over printer dpi gives inches, times screen dpi gives screen pixels: 4800 pixels
  // at 600 dpi on a 96 dpi screen gives 768. A printer with no dpi gives 0 for that axis.
  const int X = P.DpiX() > 0 ? MulDiv(P.PaperWidth(), G.ScreenDpiX(), P.DpiX()) : 0;
  const int Y = P.DpiY() > 0 ? MulDiv(P.PaperHeight(), G.ScreenDpiY(), P.DpiY()) : 0;
  return TPoint{X, Y};
}

void TSrcEditPrintPreview::RecalcLayout() {
  // Without a host or a job the previous layout stays as it was.
  if (FHost == nullptr || FSrcEditPrint == nullptr) return;
  const TSize Client = ClientSize();
  switch (FScaleMode) {
    case pscWholePage: {
      FPageSize = TPoint{Client.CX - kMargin, Client.CY - kMargin};
      const int W = WidthForHeight(FPageSize.Y);
      // With an 800 x 600 client the box is 774 x 574, and WidthForHeight(574) with no paper size
      // gives 407, narrower than 774, so the sheet is 407 x 574. When the width does not fit, the
      // width is kept and the height follows it.
      if (W < FPageSize.X)
        FPageSize.X = W;
      else
        FPageSize.Y = HeightForWidth(FPageSize.X);
      break;
    }
    case pscPageWidth:
      FPageSize.X = Client.CX - kMargin;
      // The height follows the width, so the sheet may be taller than the window and the vertical
      // bar scrolls it.
      FPageSize.Y = HeightForWidth(FPageSize.X);
      break;
    case pscUserScaled: {
      const TPoint Full = SizeAt100();
      FPageSize = TPoint{MulDiv(Full.X, FScalePercent, 100), MulDiv(Full.Y, FScalePercent, 100)};
      break;
    }
  }
  FVirtualSize = TPoint{FPageSize.X + kMargin, FPageSize.Y + kMargin};
  // The sheet starts 12 pixels in, plus half of the room the virtual extent leaves in the client:
  // in the 800-wide example the extent 433 leaves 367, so the left edge is 12 + 183 = 195. An
  // extent as large as the client adds nothing.
  FPageOrigin.X = 12 + (FVirtualSize.X < Client.CX ? (Client.CX - FVirtualSize.X) / 2 : 0);
  FPageOrigin.Y = 12 + (FVirtualSize.Y < Client.CY ? (Client.CY - FVirtualSize.Y) / 2 : 0);
  // Back to the start before the bars are set, so their boxes stand where the sheet does.
  FScrollOffset = TPoint{};
  UpdateScrollBars();
}

int TSrcEditPrintPreview::PageCountForPaging() {
  return FSrcEditPrint != nullptr ? std::max(FSrcEditPrint->CountPages(), 1) : 1;
}

void TSrcEditPrintPreview::UpdateScrollBars() {
  if (FHost == nullptr) return;
  const TSize Client = ClientSize();
  // Range, page, position and "grey out rather than hide" always go together.
  const TScrollInfo Vert{0, FVirtualSize.Y, Client.CY, -FScrollOffset.Y, true};
  switch (FScaleMode) {
    case pscWholePage:
      FHost->ShowScrollBar(sbHorizontal, false);
      FHost->ShowScrollBar(sbVertical, true);
      if (FSrcEditPrint != nullptr)
        FHost->SetScrollInfo(sbVertical, TScrollInfo{1, PageCountForPaging(), 1, FPageNumber, true});
      else
        FHost->SetScrollInfo(sbVertical, TScrollInfo{1, 1, 1, 1, true});
      break;
    case pscPageWidth:
      FHost->ShowScrollBar(sbHorizontal, false);
      FHost->ShowScrollBar(sbVertical, true);
      FHost->SetScrollInfo(sbVertical, Vert);
      break;
    case pscUserScaled:
      FHost->ShowScrollBar(sbHorizontal, true);
      FHost->ShowScrollBar(sbVertical, true);
      // Only user-scaled mode has a horizontal bar; the other modes fit the sheet's width to the
      // window.
      FHost->SetScrollInfo(sbHorizontal, TScrollInfo{0, FVirtualSize.X, Client.CX, -FScrollOffset.X, true});
      FHost->SetScrollInfo(sbVertical, Vert);
      break;
  }
}

TRect TSrcEditPrintPreview::SheetRect() const {
  const int Left = FPageOrigin.X + FScrollOffset.X;
  // In whole-page mode the vertical bar pages instead of scrolling, so the vertical offset is not
  // applied.
  const int Top = FPageOrigin.Y + (FScaleMode == pscWholePage ? 0 : FScrollOffset.Y);
  return TRect{Left, Top, Left + FPageSize.X, Top + FPageSize.Y};
}

// ---- scrolling ------------------------------------------------------------------------------------

void TSrcEditPrintPreview::ScrollHorzTo(int X) { ScrollAxis(sbHorizontal, X); }

void TSrcEditPrintPreview::ScrollVertTo(int Y) { ScrollAxis(sbVertical, Y); }

void TSrcEditPrintPreview::ScrollAxis(TScrollBarKind Bar, int To) {
  const bool Across = Bar == sbHorizontal;
  const int Client = Across ? ClientSize().CX : ClientSize().CY;
  int& Offset = Across ? FScrollOffset.X : FScrollOffset.Y;
  // A 600-high client over a virtual height of 1500 allows offsets from -900 up to 0.
  To = std::min(std::max(To, Client - (Across ? FVirtualSize.X : FVirtualSize.Y)),
                0);  // a small sheet stays at 0
  if (To == Offset) return;
  const int D = To - Offset;
  Offset = To;
  UpdateScrollBars();
  if (FHost == nullptr) return;
  // Steps of more than half the window repaint it all; smaller ones shift the present pixels by D,
  // and Update paints what needs painting at once.
  if (std::abs(D) > Client / 2) {
    Repaint();
  } else {
    FHost->ScrollContents(Across ? D : 0, Across ? 0 : D, nullptr);
    FHost->Update();
  }
}

void TSrcEditPrintPreview::ShowPageHint() {
  THintWindow* Hint = PlatformServices().PageHint;
  if (Hint == nullptr || FHost == nullptr) return;
  const std::string Text = Format("Page: %d", FPageNumber);
  // The platform's size for the text, two pixels taller: the text + 6 by its height + 4.
  const TSize Text1 = Hint->CalcSize(Text, 400);
  const TSize Size{Text1.CX, Text1.CY + 2};
  // Its top-right corner 4 pixels left of the client area's right edge, 10 below its top.
  const TPoint Screen = FHost->ClientToScreen(Point(ClientSize().CX - 4 - Size.CX, 10));
  TSystemInfo* Info = PlatformServices().SystemInfo;
  Hint->Show(Bounds(Screen.X, Screen.Y, Size.CX, Size.CY), Text,
             Info != nullptr ? Info->HintColor() : clInfoBk);
}

void TSrcEditPrintPreview::Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) {
  // Whole-page mode has no horizontal bar to act on.
  if (Bar == sbHorizontal && FScaleMode == pscWholePage) return;
  if (Bar == sbHorizontal || FScaleMode != pscWholePage) {
    const bool Across = Bar == sbHorizontal;
    const int Client = Across ? ClientSize().CX : ClientSize().CY;
    const int Offset = Across ? FScrollOffset.X : FScrollOffset.Y;
    // Through the virtual setters, which a derived control may refine.
    auto To = [&](int V) { Across ? ScrollHorzTo(V) : ScrollVertTo(V); };
    // Lines are a tenth of the window, pages half of it; towards the sheet's start for up and left.
    switch (Code) {
      case scLineUp:
        // With a 600-pixel client a line is 60 pixels and a page 300; adding moves the offset
        // towards 0, the sheet's start.
        return To(Offset + Client / 10);
      case scLineDown:
        return To(Offset - Client / 10);
      case scPageUp:
        return To(Offset + Client / 2);
      case scPageDown:
        return To(Offset - Client / 2);
      case scTop:
        return To(0);
      case scBottom:
        // Asks for minus the whole extent; ScrollAxis holds it to client size minus extent, the
        // sheet's end.
        return To(-(Across ? FVirtualSize.X : FVirtualSize.Y));
      case scPosition:
      case scTrack:
        // The bar's position is the negated offset, so it is negated back.
        return To(-Pos);
      default:
        return;
    }
  }
  // Whole pages: the vertical bar pages through the document.
  if (FSrcEditPrint == nullptr || Code < scLineUp || Code > scEndScroll) return;
  const int Count = PageCountForPaging();
  switch (Code) {
    case scLineUp:
    case scPageUp:
      FPageNumber = std::max(FPageNumber - 1, 1);
      break;
    case scLineDown:
    case scPageDown:
      // Paging stops at the last page; the event and the repaint below still follow when the page
      // stayed.
      FPageNumber = std::min(FPageNumber + 1, Count);
      break;
    case scTop:
      FPageNumber = 1;
      break;
    case scBottom:
      FPageNumber = Count;
      break;
    case scPosition:
    case scTrack:
      // A dragged position is held to the page range.
      FPageNumber = std::clamp(Pos, 1, Count);
      if (FShowScrollHint) ShowPageHint();
      break;
    case scEndScroll:
      if (FShowScrollHint) {
        // Ending the drag hides the hint; the page is unchanged, yet the event and repaint still
        // follow.
        if (THintWindow* Hint = PlatformServices().PageHint) Hint->Hide();
      }
      break;
  }
  UpdateScrollBars();
  DoEvent(OnPreviewPage, this, FPageNumber);
  Repaint();
}

// ---- pages ----------------------------------------------------------------------------------------

void TSrcEditPrintPreview::PageChanged() {
  // The whole-page scroll bar shows the page, so it follows every move.
  if (FScaleMode == pscWholePage) UpdateScrollBars();
  DoEvent(OnPreviewPage, this, FPageNumber);
  Repaint();
}

void TSrcEditPrintPreview::FirstPage() {
  FPageNumber = 1;
  PageChanged();
}

void TSrcEditPrintPreview::LastPage() {
  // Without a job the page stays as it is, and the event and repaint still happen.
  if (FSrcEditPrint != nullptr) FPageNumber = PageCountForPaging();
  PageChanged();
}

void TSrcEditPrintPreview::NextPage() {
  // Without a job, next and previous both go to page 1.
  FPageNumber = FSrcEditPrint != nullptr ? std::min(FPageNumber + 1, PageCountForPaging()) : 1;
  PageChanged();
}

void TSrcEditPrintPreview::PreviousPage() {
  FPageNumber = FSrcEditPrint != nullptr ? std::max(FPageNumber - 1, 1) : 1;
  PageChanged();
}

void TSrcEditPrintPreview::UpdatePreview() {
  // Mode and percent are saved because SetScalePercent(100) switches to user-scaled at 100 %, the
  // state the job is paginated in. Afterwards the saved mode is set again, which resets the offset
  // and lays the sheet out, and for user-scaled the saved percent too.
  const TSrcPreviewScale Mode = FScaleMode;
  const int Percent = FScalePercent;
  SetScalePercent(100);
  // Paginated on the screen, as the preview measures it.
  if (FSrcEditPrint != nullptr) FSrcEditPrint->PrepareOnScreen();
  RecalcLayout();
  SetScaleMode(Mode);
  if (Mode == pscUserScaled) SetScalePercent(Percent);
}

void TSrcEditPrintPreview::Print() {
  if (FSrcEditPrint == nullptr) return;
  FSrcEditPrint->PrintAll();
  UpdatePreview();
}

// ---- window ---------------------------------------------------------------------------------------

void TSrcEditPrintPreview::Attach(TWindowHost* AHost) {
  FHost = AHost;
  if (FHost == nullptr) return;
  // Both bars show at once; RecalcLayout then sets them for the mode when a job is set.
  FHost->ShowScrollBar(sbHorizontal, true);
  FHost->ShowScrollBar(sbVertical, true);
  RecalcLayout();
}

void TSrcEditPrintPreview::MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) {
  DoEvent(OnMouseDown, this, Button, Shift, P.X, P.Y);
}

void TSrcEditPrintPreview::MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) {
  DoEvent(OnMouseUp, this, Button, Shift, P.X, P.Y);
  // OnClick follows OnMouseUp, for the left button only.
  if (Button == mbLeft) DoEvent(OnClick, this);
}

void TSrcEditPrintPreview::Paint(TCanvas& Canvas, const TRect& Clip) {
  if (Clip.IsEmpty()) return;
  TSurface& Surface = Canvas.Surface();
  Canvas.Brush().Color = FColor;
  Canvas.Brush().Style = bsSolid;
  Canvas.Pen().Color = clBlack;
  Canvas.Pen().Width = 1;
  Canvas.Pen().Style = psSolid;
  if (FSrcEditPrint == nullptr) {
    Canvas.FillRect(Clip);
    Canvas.Brush().Color = FPageBGColor;
    // Without a job, a small 43 x 30 sheet at (12, 12) stands on the background.
    Canvas.Rectangle(Rect(12, 12, 55, 42));
    return;
  }
  // A window too small for a sheet shows only the background: a sheet of no size, or turned
  // inside out, is not drawn, and neither is its page.
  if (FPageSize.X <= 0 || FPageSize.Y <= 0) {
    Canvas.FillRect(Clip);
    return;
  }
  const TRect Sheet = SheetRect();
  // One pixel past the sheet on the right and bottom; it is used for the exclusion, the outline
  // and the clip.
  const TRect Framed{Sheet.Left, Sheet.Top, Sheet.Right + 1, Sheet.Bottom + 1};
  {
    // Background and shadow around the sheet, each pixel once.
    TSavedSurfaceState Saved(Surface);
    // Excluding the sheet keeps the fill off it; the saved state gives the clip back when the
    // block ends.
    Surface.ExcludeClipRect(Framed);
    Canvas.FillRect(Clip);
    for (int I = 1; I <= 2; ++I) {
      // Two lines, one and two pixels outside the sheet's bottom and right edges, form the shadow.
      const TPoint Shadow[3] = {Point(Sheet.Left + I, Sheet.Bottom + I),
                                Point(Sheet.Right + I, Sheet.Bottom + I),
                                Point(Sheet.Right + I, Sheet.Top + I)};
      Canvas.Polyline(Shadow, 3);
    }
  }
  TSavedSurfaceState Saved(Surface);
  Surface.IntersectClipRect(Framed);
  Canvas.Brush().Color = FPageBGColor;
  Canvas.Rectangle(Framed);
  // The page in printer pixels, scaled onto the sheet and moved by the unprintable strips.
  TSrcEditPrinterInfo& P = FSrcEditPrint->PrinterInfo();
  const int PaperWidth = P.PaperWidth();
  const int PaperHeight = P.PaperHeight();
  // No paper size leaves the sheet blank.
  if (PaperWidth <= 0 || PaperHeight <= 0) return;
  Surface.SetMapMode(MM_ANISOTROPIC);
  // The window extent is the paper in printer pixels and the viewport extent the sheet in screen
  // pixels, so printer coordinates shrink onto the sheet; if the surface refuses either, the sheet
  // stays blank.
  if (!Surface.SetWindowExt(PaperWidth, PaperHeight) || !Surface.SetViewportExt(FPageSize.X, FPageSize.Y))
    return;
  // Printer coordinates start at the printable corner, so the origin moves by the unprintable
  // strips scaled to the screen: a 100-pixel strip on 5000-pixel paper shown 500 wide moves it 10
  // pixels.
  Surface.SetViewportOrg(Sheet.Left + MulDiv(P.LeftUnprintable(), FPageSize.X, PaperWidth),
                         Sheet.Top + MulDiv(P.TopUnprintable(), FPageSize.Y, PaperHeight));
  // In printer pixels, so the job cannot draw into the unprintable strips.
  Surface.IntersectClipRect(Rect(0, 0, P.PrintableWidth(), P.PrintableHeight()));
  FSrcEditPrint->PrintPageOn(Canvas, FPageNumber);
}
