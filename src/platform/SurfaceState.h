#pragma once
// The state of a device context, kept one way by every surface: what the plain setters change,
// what SaveState copies and RestoreState brings back. A surface that keeps more (its clip in its
// own region type, its font's glyph data) extends the state and derives from TStatefulSurface with
// it, so the extra parts are saved and restored with the rest.

#include <utility>
#include <vector>

#include "platform/Graphics.h"
#include "platform/SurfaceMapping.h"

struct TSurfaceState {
  TFontHandle Font = 0;
  TColor TextColor = clBlack;
  TColor BkColor = clWhite;
  TBkMode BkMode = bkOpaque;
  unsigned TextAlign = TA_TOP;
  int CharExtra = 0;
  TColor PenColor = clBlack;
  int PenWidth = 1;
  TPenStyle PenStyle = psSolid;
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = bsSolid;
  TPoint CurrentPos;  // logical
  TDeviceMapping Mapping;
};

template <class TState = TSurfaceState>
class TStatefulSurface : public TSurface {
 public:
  int DpiX() const override { return FDpiX; }
  int DpiY() const override { return FDpiY; }
  int SaveState() override {
    FSaved.push_back(FState);
    return Depth();
  }
  void RestoreState(int SavedState) override { RestoreSaved(SavedState); }
  TFontHandle SelectFont(TFontHandle Font) override { return std::exchange(FState.Font, Font); }
  void SetTextColor(TColor Rgb) override { FState.TextColor = Rgb; }
  void SetBkColor(TColor Rgb) override { FState.BkColor = Rgb; }
  void SetBkMode(TBkMode Mode) override { FState.BkMode = Mode; }
  unsigned SetTextAlign(unsigned Align) override { return std::exchange(FState.TextAlign, Align); }
  void SetCharExtra(int Extra) override { FState.CharExtra = Extra; }
  void SetPen(TColor Rgb, int Width, TPenStyle Style) override {
    FState.PenColor = Rgb;
    FState.PenWidth = Width;
    FState.PenStyle = Style;
  }
  void SetBrush(TColor Rgb, TBrushStyle Style) override {
    FState.BrushColor = Rgb;
    FState.BrushStyle = Style;
  }
  void MoveTo(int X, int Y) override { FState.CurrentPos = TPoint{X, Y}; }
  const TDeviceMapping& Mapping() const override { return FState.Mapping; }
  void SetMapping(const TDeviceMapping& Mapping) override { FState.Mapping = Mapping; }

  const TState& State() const { return FState; }
  int Depth() const { return static_cast<int>(FSaved.size()); }

 protected:
  TStatefulSurface(int DpiX, int DpiY) : FDpiX(DpiX), FDpiY(DpiY) {
    FState.Mapping = TDeviceMapping(DpiX, DpiY);
  }

  // Back to the state saved as SavedState, a negative number counting back from the latest save
  // (-1 is the latest), as Windows' RestoreDC does. False, and nothing changed, when there is no
  // such state.
  bool RestoreSaved(int SavedState) {
    const int Target = SavedState > 0 ? SavedState : Depth() + 1 + SavedState;
    if (SavedState == 0 || Target < 1 || Target > Depth()) return false;
    FState = FSaved[static_cast<size_t>(Target - 1)];
    FSaved.resize(static_cast<size_t>(Target - 1));
    return true;
  }

  TState FState;

 private:
  int FDpiX;
  int FDpiY;
  std::vector<TState> FSaved;
};
