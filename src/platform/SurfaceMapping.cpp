#include "platform/SurfaceMapping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {
constexpr int64_t kLimit = TDeviceMapping::kMappedLimit;
// Far beyond any clamped result, yet small enough that adding an origin cannot overflow.
constexpr int64_t kScaledLimit = int64_t{1} << 40;

// A * Num / Den rounded to the nearest integer, halves away from zero. Den is never 0 (extents
// never are); |A| < 2^32 and |Num|, |Den| <= 2^31, so neither A * Num nor the rounding overflows.
int64_t ScaleRound(int64_t A, int64_t Num, int64_t Den) {
  int64_t P = A * Num;
  if (Den < 0) {
    P = -P;
    Den = -Den;
  }
  return P >= 0 ? (P + Den / 2) / Den : -((-P + Den / 2) / Den);
}

// One axis: V measured from FromOrg in units of FromExt, to units of ToExt measured from ToOrg.
int MapAxis(int V, int FromOrg, int FromExt, int ToExt, int ToOrg) {
  const int64_t Scaled = ScaleRound(int64_t{V} - FromOrg, ToExt, FromExt);
  return static_cast<int>(
      std::clamp(std::clamp(Scaled, -kScaledLimit, kScaledLimit) + ToOrg, -kLimit, kLimit));
}

TRect Normalised(TPoint A, TPoint B) {
  return TRect{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// Logical units per inch of the fixed modes.
int UnitsPerInch(TMapMode Mode) {
  switch (Mode) {
    case MM_LOMETRIC:
      return 254;
    case MM_HIMETRIC:
      return 2540;
    case MM_LOENGLISH:
      return 100;
    case MM_HIENGLISH:
      return 1000;
    case MM_TWIPS:
      return 1440;
    default:
      return 1;
  }
}

// A narrowed isotropic extent: rounded like everything else, never 0, never beyond an int.
int NarrowedExtent(long double Magnitude, int Sign) {
  const long double R =
      std::min(std::max(std::floor(Magnitude + 0.5L), 1.0L), static_cast<long double>(INT_MAX));
  return Sign < 0 ? -static_cast<int>(R) : static_cast<int>(R);
}
}  // namespace

TDeviceMapping::TDeviceMapping(int DpiX, int DpiY)
    : FDpiX(DpiX > 0 ? DpiX : 96), FDpiY(DpiY > 0 ? DpiY : 96) {}

TMapMode TDeviceMapping::SetMapMode(TMapMode Mode) {
  const TMapMode Old = FMode;
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC || Mode == Old) return Old;
  FMode = Mode;
  if (Mode == MM_TEXT) {
    FWindowExt = FViewportExt = TSize{1, 1};
  } else if (Mode != MM_ANISOTROPIC) {
    const int Units = UnitsPerInch(Mode == MM_ISOTROPIC ? MM_LOMETRIC : Mode);
    FWindowExt = TSize{Units, Units};
    FViewportExt = TSize{FDpiX, -FDpiY};
  }
  return Old;
}

bool TDeviceMapping::SetExtent(TSize& Extent, int CX, int CY) {
  if ((FMode != MM_ISOTROPIC && FMode != MM_ANISOTROPIC) || CX == 0 || CY == 0) return false;
  Extent = TSize{CX, CY};
  if (FMode == MM_ISOTROPIC) MakeIsotropic();
  return true;
}

void TDeviceMapping::MakeIsotropic() {
  // A unit's physical width is |ViewportExt.CX| / (|WindowExt.CX| * DpiX) inches, its height
  // likewise; compare the two multiplied out, so nothing is divided yet.
  const long double Wx = std::abs(static_cast<long double>(FWindowExt.CX));
  const long double Wy = std::abs(static_cast<long double>(FWindowExt.CY));
  const long double Vx = std::abs(static_cast<long double>(FViewportExt.CX));
  const long double Vy = std::abs(static_cast<long double>(FViewportExt.CY));
  const long double UnitX = Vx * Wy * FDpiY;
  const long double UnitY = Vy * Wx * FDpiX;
  if (UnitX > UnitY) {
    FViewportExt.CX = NarrowedExtent(Wx * FDpiX * Vy / (Wy * FDpiY), FViewportExt.CX);
  } else if (UnitY > UnitX) {
    FViewportExt.CY = NarrowedExtent(Wy * FDpiY * Vx / (Wx * FDpiX), FViewportExt.CY);
  }
}

TPoint TDeviceMapping::SetWindowOrg(int X, int Y) { return std::exchange(FWindowOrg, TPoint{X, Y}); }

TPoint TDeviceMapping::SetViewportOrg(int X, int Y) { return std::exchange(FViewportOrg, TPoint{X, Y}); }

TPoint TDeviceMapping::ToDevice(TPoint L) const {
  return TPoint{MapAxis(L.X, FWindowOrg.X, FWindowExt.CX, FViewportExt.CX, FViewportOrg.X),
                MapAxis(L.Y, FWindowOrg.Y, FWindowExt.CY, FViewportExt.CY, FViewportOrg.Y)};
}

TPoint TDeviceMapping::ToLogical(TPoint D) const {
  return TPoint{MapAxis(D.X, FViewportOrg.X, FViewportExt.CX, FWindowExt.CX, FWindowOrg.X),
                MapAxis(D.Y, FViewportOrg.Y, FViewportExt.CY, FWindowExt.CY, FWindowOrg.Y)};
}

TRect TDeviceMapping::ToDevice(const TRect& L) const {
  return Normalised(ToDevice(TPoint{L.Left, L.Top}), ToDevice(TPoint{L.Right, L.Bottom}));
}

TRect TDeviceMapping::ToLogical(const TRect& D) const {
  return Normalised(ToLogical(TPoint{D.Left, D.Top}), ToLogical(TPoint{D.Right, D.Bottom}));
}

TSize TDeviceMapping::SizeToDevice(TSize L) const {
  return TSize{MapAxis(L.CX, 0, FWindowExt.CX, FViewportExt.CX, 0),
               MapAxis(L.CY, 0, FWindowExt.CY, FViewportExt.CY, 0)};
}

TSize TDeviceMapping::SizeToLogical(TSize D) const {
  return TSize{MapAxis(D.CX, 0, FViewportExt.CX, FWindowExt.CX, 0),
               MapAxis(D.CY, 0, FViewportExt.CY, FWindowExt.CY, 0)};
}
