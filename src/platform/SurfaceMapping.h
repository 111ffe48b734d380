#pragma once
// How a surface turns logical units into device pixels, kept the way a Windows device context
// keeps it: a mapping mode with window and viewport origins and extents. On each axis a logical
// coordinate L lands on the device at
//
//   D = (L - WindowOrg) * ViewportExt / WindowExt + ViewportOrg
//
// and a device coordinate goes back by the inverse. Every surface (window paint, printer page,
// print preview, the tests' recording surface) keeps one of these in its state, so a mapped point
// lands on the same pixel everywhere.
//
// The rules where the arithmetic could go wrong:
// - Rounding: each division rounds to the nearest integer, halves away from zero (as MulDiv does),
//   the same way logical to device, device to logical, and for sizes.
// - Zero extents are refused: SetWindowExt and SetViewportExt with a 0 in either value return
//   false and change nothing, as Windows refuses them, so no mapping ever divides by zero.
// - Negative extents flip their axis (the metric and English modes have y growing upwards).
//   Mapped rectangles come back normalised (Left <= Right, Top <= Bottom).
// - Overflow: the arithmetic is 64-bit and every mapped coordinate is clamped to
//   [-kMappedLimit, kMappedLimit], so that the width or height of any mapped rectangle still fits
//   in an int.

#include <cstdint>

#include "runtime/Types.h"

// The mapping modes, with Windows' values.
enum TMapMode {
  MM_TEXT = 1,     // one logical unit a device pixel, y downwards
  MM_LOMETRIC,     // 0.1 mm, y upwards
  MM_HIMETRIC,     // 0.01 mm, y upwards
  MM_LOENGLISH,    // 0.01 inch, y upwards
  MM_HIENGLISH,    // 0.001 inch, y upwards
  MM_TWIPS,        // 1/1440 inch, y upwards
  MM_ISOTROPIC,    // extents set by the caller, units of the same physical size on both axes
  MM_ANISOTROPIC,  // extents set by the caller, each axis scaled on its own
};

class TDeviceMapping {
 public:
  static constexpr int kMappedLimit = (1 << 30) - 1;

  // The device's resolution decides what a millimetre or an inch is in the fixed modes and what
  // "the same physical size" means in MM_ISOTROPIC; a value below 1 counts as 96. The mapping
  // starts in MM_TEXT with both origins at (0, 0).
  explicit TDeviceMapping(int DpiX = 96, int DpiY = 96);

  TMapMode MapMode() const { return FMode; }
  int DpiX() const { return FDpiX; }
  int DpiY() const { return FDpiY; }
  TPoint WindowOrg() const { return FWindowOrg; }
  TSize WindowExt() const { return FWindowExt; }
  TPoint ViewportOrg() const { return FViewportOrg; }
  TSize ViewportExt() const { return FViewportExt; }

  // Returns the mode before; a value that is no mode changes nothing. MM_TEXT and the fixed modes
  // set both extents (the origins stay). MM_ANISOTROPIC keeps the extents of the mode before, so
  // switching to it from MM_LOMETRIC starts from 0.1 mm units; MM_ISOTROPIC starts from
  // MM_LOMETRIC's extents. Setting the mode in force again changes nothing.
  TMapMode SetMapMode(TMapMode Mode);
  // Only in MM_ISOTROPIC and MM_ANISOTROPIC, and never to a zero extent: false, and nothing
  // changed, otherwise. In MM_ISOTROPIC the viewport extent is then narrowed on the axis whose
  // units came out physically larger, keeping its sign, so that both axes' units are the same size
  // and the whole window extent fits into the viewport: set the window extent first.
  bool SetWindowExt(int CX, int CY) { return SetExtent(FWindowExt, CX, CY); }
  bool SetViewportExt(int CX, int CY) { return SetExtent(FViewportExt, CX, CY); }
  // In every mode; return the origin before.
  TPoint SetWindowOrg(int X, int Y);
  TPoint SetViewportOrg(int X, int Y);

  TPoint ToDevice(TPoint Logical) const;
  TRect ToDevice(const TRect& Logical) const;
  TPoint ToLogical(TPoint Device) const;
  TRect ToLogical(const TRect& Device) const;
  // A distance rather than a place: scaled, without the origins, keeping its sign (a height in a
  // y-up mode maps to a negative device height).
  TSize SizeToDevice(TSize Logical) const;
  TSize SizeToLogical(TSize Device) const;
  // 1 when logical y grows downwards on the device, -1 when it grows upwards. Text cells always
  // hang downwards on the device, whatever the mapping.
  int YDirection() const { return (FWindowExt.CY < 0) == (FViewportExt.CY < 0) ? 1 : -1; }

  bool operator==(const TDeviceMapping&) const = default;

 private:
  bool SetExtent(TSize& Extent, int CX, int CY);
  void MakeIsotropic();

  TMapMode FMode = MM_TEXT;
  int FDpiX;
  int FDpiY;
  TPoint FWindowOrg;
  TSize FWindowExt{1, 1};
  TPoint FViewportOrg;
  TSize FViewportExt{1, 1};
};
