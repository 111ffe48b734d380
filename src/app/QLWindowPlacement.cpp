#include "app/QLWindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {
struct TBox {
  int64_t Left, Top, Right, Bottom;
  int64_t Width() const { return Right - Left; }
  int64_t Height() const { return Bottom - Top; }
};

TBox BoxOf(const TRect& R) { return TBox{R.Left, R.Top, R.Right, R.Bottom}; }

int64_t Overlap(const TBox& A, const TBox& B) {
  const int64_t W = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
  const int64_t H = std::min(A.Bottom, B.Bottom) - std::max(A.Top, B.Top);
  return W > 0 && H > 0 ? W * H : 0;
}
}  // namespace

TRect FitWindowToScreens(const TRect& Stored, const TRect& Fallback, const std::vector<TRect>& Areas,
                         const TRect& Frame) {
  TBox R = BoxOf(Stored);
  if (R.Width() <= 0 || R.Height() <= 0) R = BoxOf(Fallback);
  // A window nobody can see is no better than none: a size of nothing becomes the initial size.
  if (R.Width() <= 0 || R.Height() <= 0) R = TBox{R.Left, R.Top, R.Left + 571, R.Top + 470};
  // From here on the window with its frame.
  const auto Margin = [](int V) { return std::clamp<int64_t>(V, 0, 4096); };
  const TBox M{Margin(Frame.Left), Margin(Frame.Top), Margin(Frame.Right), Margin(Frame.Bottom)};
  R = TBox{R.Left - M.Left, R.Top - M.Top, R.Right + M.Right, R.Bottom + M.Bottom};

  std::vector<TBox> Screens;
  for (const TRect& A : Areas)
    if (BoxOf(A).Width() > 0 && BoxOf(A).Height() > 0) Screens.push_back(BoxOf(A));
  if (Screens.empty()) Screens.push_back(TBox{0, 0, 1024, 768});
  const TBox* Best = &Screens.front();
  int64_t BestOverlap = 0;
  for (const TBox& S : Screens) {
    const int64_t O = Overlap(R, S);
    if (O > BestOverlap) {
      BestOverlap = O;
      Best = &S;
    }
  }

  const TBox& A = *Best;
  // The frame alone wider than the screen still leaves a pixel inside it.
  const int64_t W = std::max<int64_t>(std::min(R.Width(), A.Width()), M.Left + M.Right + 1);
  const int64_t H = std::max<int64_t>(std::min(R.Height(), A.Height()), M.Top + M.Bottom + 1);
  const int64_t Left = std::max(std::min(R.Left, A.Right - W), A.Left);
  const int64_t Top = std::max(std::min(R.Top, A.Bottom - H), A.Top);
  // Inside a screen whose edges are ints, every value is an int again.
  return TRect{static_cast<int>(Left + M.Left), static_cast<int>(Top + M.Top),
               static_cast<int>(Left + W - M.Right), static_cast<int>(Top + H - M.Bottom)};
}
