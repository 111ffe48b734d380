// The logical-to-device mapping every surface uses: each mode, origins, flipped and refused
// extents, rounding, overflow and the way back.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "FakeGraphicsSystem.h"
#include "RecordingSurface.h"
#include "platform/SurfaceMapping.h"

namespace {
// kLimit is the largest magnitude a mapped coordinate may take.
constexpr int kLimit = TDeviceMapping::kMappedLimit;

// A case is written with designated initializers. Unset fields stay MM_TEXT at 300 dpi on both
// axes, zero origins and no extents.
struct TCase {
  const char* What;
  TMapMode Mode = MM_TEXT;
  int DpiX = 300;
  int DpiY = 300;
  TPoint WindowOrg;
  std::optional<TSize> WindowExt;  // set after the mode when given
  TPoint ViewportOrg;
  std::optional<TSize> ViewportExt;
  TPoint Logical;
  TPoint Device;  // where Logical lands
  TPoint Back;    // where Device goes back to: Logical, unless the device is the coarser side
};

// The mode is set first because setting a mode resets the extents. Extents therefore come after
// it, and they are refused outside the anisotropic and isotropic modes. Origins are set last.
TDeviceMapping Make(const TCase& C) {
  TDeviceMapping M(C.DpiX, C.DpiY);
  M.SetMapMode(C.Mode);
  if (C.WindowExt) M.SetWindowExt(C.WindowExt->CX, C.WindowExt->CY);
  if (C.ViewportExt) M.SetViewportExt(C.ViewportExt->CX, C.ViewportExt->CY);
  M.SetWindowOrg(C.WindowOrg.X, C.WindowOrg.Y);
  M.SetViewportOrg(C.ViewportOrg.X, C.ViewportOrg.Y);
  return M;
}
}  // namespace

// Readable failures.
static void PrintTo(TPoint P, std::ostream* S) { *S << "(" << P.X << ", " << P.Y << ")"; }
// gtest prints values through a PrintTo overload, so failures show coordinates instead of raw
// bytes.
static void PrintTo(TSize Z, std::ostream* S) { *S << Z.CX << " x " << Z.CY; }
static void PrintTo(const TRect& R, std::ostream* S) {
  *S << "(" << R.Left << ", " << R.Top << ")-(" << R.Right << ", " << R.Bottom << ")";
}

// Lometric at 300 dpi: 100 tenths of a millimetre are 10/25.4 inch, 118.1 pixels, giving 118, and
// y -100 flips to +118. Twips: -7 × 300 / 1440 = -1.46, which gives 1 after the flip, and back 1 ×
// 1440 / 300 = 4.8, which gives -5. Preview: 100 × 248 / 2481 = 9.996 ≈ 10, plus 24 gives 34.
// Halves: 125 - 100 = 25 over 10 is 2.5, rounded to 3.
TEST(SurfaceMapping, MapsPointsBothWays) {
  const TCase Cases[] = {
      {.What = "text is the identity", .Logical = {5, -7}, .Device = {5, -7}, .Back = {5, -7}},
      {.What = "text moves by the origins",
       .WindowOrg = {10, 20},
       .ViewportOrg = {3, 4},
       .Logical = {15, 25},
       .Device = {8, 9},
       .Back = {15, 25}},
      {.What = "lometric at 300 dpi, y up",
       .Mode = MM_LOMETRIC,
       .Logical = {100, -100},
       .Device = {118, 118},
       .Back = {100, -100}},
      {.What = "himetric",
       .Mode = MM_HIMETRIC,
       .Logical = {2540, -1270},
       .Device = {300, 150},
       .Back = {2540, -1270}},
      {.What = "loenglish", .Mode = MM_LOENGLISH, .Logical = {1, -1}, .Device = {3, 3}, .Back = {1, -1}},
      {.What = "hienglish",
       .Mode = MM_HIENGLISH,
       .Logical = {1000, -333},
       .Device = {300, 100},
       .Back = {1000, -333}},
      {.What = "twips: the device is coarser, so the way back rounds",
       .Mode = MM_TWIPS,
       .Logical = {1440, -7},
       .Device = {300, 1},
       .Back = {1440, -5}},
      {.What = "a fixed mode keeps the origins",
       .Mode = MM_LOENGLISH,
       .ViewportOrg = {0, 600},
       .Logical = {10, 100},
       .Device = {30, 300},
       .Back = {10, 100}},
      {.What = "the print preview: an A4 page a tenth of its size on a sheet at (24, 34)",
       .Mode = MM_ANISOTROPIC,
       .WindowExt = TSize{2481, 3507},
       .ViewportOrg = {24, 34},
       .ViewportExt = TSize{248, 351},
       .Logical = {100, 200},
       .Device = {34, 54},
       .Back = {100, 200}},
      {.What = "halves round away from zero, after the window origin",
       .Mode = MM_ANISOTROPIC,
       .WindowOrg = {100, 100},
       .WindowExt = TSize{10, 10},
       .ViewportExt = TSize{1, 1},
       .Logical = {125, 75},
       .Device = {3, -3},
       .Back = {130, 70}},
      {.What = "a negative viewport extent flips y",
       .Mode = MM_ANISOTROPIC,
       .ViewportOrg = {0, 100},
       .ViewportExt = TSize{1, -1},
       .Logical = {10, 10},
       .Device = {10, 90},
       .Back = {10, 10}},
      {.What = "a negative window extent flips x",
       .Mode = MM_ANISOTROPIC,
       .WindowExt = TSize{-2, 2},
       .ViewportExt = TSize{4, 4},
       .Logical = {3, 3},
       .Device = {-6, 6},
       .Back = {3, 3}},
      {.What = "a zero extent is refused and the mapping stays whole",
       .Mode = MM_ANISOTROPIC,
       .WindowExt = TSize{0, 5},
       .ViewportExt = TSize{2, 0},
       .Logical = {3, 3},
       .Device = {3, 3},
       .Back = {3, 3}},
      {.What = "isotropic narrows the axis with the larger units",
       .Mode = MM_ISOTROPIC,
       .WindowExt = TSize{100, 100},
       .ViewportExt = TSize{400, 200},
       .Logical = {50, 50},
       .Device = {100, 100},
       .Back = {50, 50}},
      {.What = "isotropic narrows y as well, keeping its sign",
       .Mode = MM_ISOTROPIC,
       .WindowExt = TSize{1000, 1000},
       .ViewportExt = TSize{200, -300},
       .Logical = {500, 500},
       .Device = {100, -100},
       .Back = {500, 500}},
      {.What = "isotropic units are square on a device with oblong pixels",
       .Mode = MM_ISOTROPIC,
       .DpiY = 600,
       .WindowExt = TSize{100, 100},
       .ViewportExt = TSize{100, 100},
       .Logical = {100, 100},
       .Device = {50, 100},
       .Back = {100, 100}},
      {.What = "results beyond the limit are clamped",
       .Mode = MM_ANISOTROPIC,
       .ViewportExt = TSize{1000, -1000},
       .Logical = {3000000, 3000000},
       .Device = {kLimit, -kLimit},
       .Back = {1073742, 1073742}},
      {.What = "an origin difference beyond an int is computed, then clamped",
       .WindowOrg = {INT_MIN, INT_MAX},
       .Logical = {INT_MAX, INT_MIN},
       .Device = {kLimit, -kLimit},
       .Back = {-kLimit, kLimit}},
  };
  // Each case maps its logical point to the device and then maps that device point back to logical
  // coordinates.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const TDeviceMapping M = Make(C);
    EXPECT_EQ(M.ToDevice(C.Logical), C.Device);
    EXPECT_EQ(M.ToLogical(C.Device), C.Back);
  }
}

// Whichever side is coarser, going there and back from the finer side is exact.
TEST(SurfaceMapping, TheCoarserSideRoundTrips) {
  // The 96 dpi preview and the twips paper, 1440 units an inch against 300 pixels, both have the
  // device as the coarser side. A device point taken to logical and back must therefore return
  // unchanged, even with a flipped x extent and odd origins.
  TDeviceMapping Preview(96, 96);
  Preview.SetMapMode(MM_ANISOTROPIC);
  Preview.SetWindowExt(2481, 3507);
  Preview.SetViewportExt(-794, 1123);
  Preview.SetViewportOrg(13, -7);
  TDeviceMapping Paper(300, 300);
  Paper.SetMapMode(MM_TWIPS);
  Paper.SetWindowOrg(-50, 30);
  for (int V = -400; V <= 400; ++V) {
    // x and y get opposite signs, so both rounding directions are covered on each axis.
    const TPoint D{V, -V};
    ASSERT_EQ(Preview.ToDevice(Preview.ToLogical(D)), D) << V;
    ASSERT_EQ(Paper.ToDevice(Paper.ToLogical(D)), D) << V;
  }
  // Loenglish at 300 dpi makes 3 device pixels per logical unit, so here logical is the coarser
  // side and logical-to-device-and-back must be exact.
  TDeviceMapping Fine(300, 300);
  Fine.SetMapMode(MM_LOENGLISH);
  Fine.SetViewportOrg(11, 12);
  for (int V = -400; V <= 400; ++V) {
    const TPoint L{V, 3 * V};
    ASSERT_EQ(Fine.ToLogical(Fine.ToDevice(L)), L) << V;
  }
}

// With window origin 1000 and viewport origin (7, 9) at 3 pixels per unit, y = 990 lands at (1000
// - 990) × 3 + 9 = 39. Sizes ignore the origins, and 1 pixel back to logical is 1/3, which rounds
// to 0.
TEST(SurfaceMapping, SizesLeaveOutTheOriginsAndRectanglesComeBackNormal) {
  TDeviceMapping M(300, 300);
  M.SetMapMode(MM_LOENGLISH);
  M.SetWindowOrg(1000, 1000);
  M.SetViewportOrg(7, 9);
  EXPECT_EQ(M.SizeToDevice(TSize{10, 10}), (TSize{30, -30}));
  EXPECT_EQ(M.SizeToLogical(TSize{30, -30}), (TSize{10, 10}));
  EXPECT_EQ(M.SizeToLogical(TSize{1, 1}), (TSize{0, 0}));
  // y up: the logical top edge (the larger y) becomes the device top.
  EXPECT_EQ(M.ToDevice(Rect(1000, 1000, 1010, 990)), Rect(7, 9, 37, 39));
  // Both vertical orders of the logical rectangle map to the same device rectangle, and the way
  // back also gives top below bottom.
  EXPECT_EQ(M.ToDevice(Rect(1000, 990, 1010, 1000)), Rect(7, 9, 37, 39));
  EXPECT_EQ(M.ToLogical(Rect(7, 9, 37, 39)), Rect(1000, 990, 1010, 1000));
}

// Lometric at 300 × 600 dpi sets the window extent to 254 tenths of a millimetre (one inch) and
// the viewport extent to (300, -600). The negative y gives YDirection -1.
TEST(SurfaceMapping, ModesAndExtentsFollowTheDeviceContextRules) {
  TDeviceMapping M(300, 600);
  EXPECT_EQ(M.MapMode(), MM_TEXT);
  EXPECT_EQ(M.YDirection(), 1);
  // Extents belong to the mode in MM_TEXT and the fixed modes.
  EXPECT_FALSE(M.SetWindowExt(10, 10));
  EXPECT_FALSE(M.SetViewportExt(10, 10));
  M.SetViewportOrg(5, 6);
  // SetMapMode returns the previous mode, and the viewport origin survives the change.
  EXPECT_EQ(M.SetMapMode(MM_LOMETRIC), MM_TEXT);
  EXPECT_EQ(M.WindowExt(), (TSize{254, 254}));
  EXPECT_EQ(M.ViewportExt(), (TSize{300, -600}));
  EXPECT_EQ(M.ViewportOrg(), (TPoint{5, 6}));
  EXPECT_EQ(M.YDirection(), -1);
  EXPECT_FALSE(M.SetWindowExt(10, 10));
  // Anisotropic starts from the mode before; isotropic from lometric's extents.
  EXPECT_EQ(M.SetMapMode(MM_ANISOTROPIC), MM_LOMETRIC);
  EXPECT_EQ(M.ViewportExt(), (TSize{300, -600}));
  // A positive y viewport extent makes y point down again, so YDirection goes back to 1.
  EXPECT_TRUE(M.SetViewportExt(-4, 8));
  EXPECT_EQ(M.YDirection(), 1);
  // An extent of zero on either axis is refused and the previous extents are kept.
  EXPECT_FALSE(M.SetViewportExt(0, 8));
  EXPECT_FALSE(M.SetWindowExt(3, 0));
  EXPECT_EQ(M.ViewportExt(), (TSize{-4, 8}));
  EXPECT_EQ(M.WindowExt(), (TSize{254, 254}));
  // Setting anisotropic again keeps the custom extents, while switching to isotropic below resets
  // them to lometric's.
  EXPECT_EQ(M.SetMapMode(MM_ANISOTROPIC), MM_ANISOTROPIC);
  EXPECT_EQ(M.ViewportExt(), (TSize{-4, 8}));
  M.SetMapMode(MM_ISOTROPIC);
  EXPECT_EQ(M.ViewportExt(), (TSize{300, -600}));
  // A value that is no mode changes nothing.
  EXPECT_EQ(M.SetMapMode(static_cast<TMapMode>(0)), MM_ISOTROPIC);
  EXPECT_EQ(M.MapMode(), MM_ISOTROPIC);
  // A resolution below 1 counts as 96.
  TDeviceMapping Odd(0, -5);
  Odd.SetMapMode(MM_LOENGLISH);
  EXPECT_EQ(Odd.ViewportExt(), (TSize{96, -96}));
}

// The calls on a surface change its mapping through the same rules, and a refused call leaves the
// surface alone.
TEST(SurfaceMapping, SurfaceCallsChangeTheSurfacesMapping) {
  // The surface is 2400 × 3300 pixels at 300 dpi. Its calls return the previous mode or origin,
  // and the refused extent call changes nothing.
  TFakeGraphicsSystem G;
  TRecordingSurface S(G, Rect(0, 0, 2400, 3300), 300, 300);
  EXPECT_FALSE(S.SetWindowExt(10, 10));
  EXPECT_EQ(S.SetMapMode(MM_LOENGLISH), MM_TEXT);
  EXPECT_EQ(S.SetMapMode(MM_LOENGLISH), MM_LOENGLISH);
  EXPECT_EQ(S.SetViewportOrg(0, 3300), (TPoint{0, 0}));
  // The four calls above leave exactly two okSetMapping records.
  EXPECT_EQ(S.OpsOfKind(okSetMapping).size(), 2u);
  // Loenglish gives 3 pixels per unit with y up: x 100 gives 300, and y -100 gives 300 + 3300 =
  // 3600. Device (300, 0) goes back to (100, 1100).
  EXPECT_EQ(S.LPtoDP(TPoint{100, -100}), (TPoint{300, 3600}));
  EXPECT_EQ(S.DPtoLP(TPoint{300, 0}), (TPoint{100, 1100}));
  const int Saved = S.SaveState();
  S.SetMapMode(MM_TEXT);
  // Restoring the saved state brings back the loenglish mapping. The clip box is then the whole
  // surface in logical units, 2400 / 3 by 3300 / 3, which is (0, 0)-(800, 1100).
  S.RestoreState(Saved);
  EXPECT_EQ(S.Mapping().MapMode(), MM_LOENGLISH);
  EXPECT_EQ(S.ClipBox(), Rect(0, 0, 800, 1100));
}
