#pragma once
// Where the main window comes back at start: the stored rectangle held to the screens, whatever
// the settings hold.

#include <vector>

#include "runtime/Types.h"

// The restored rectangle the window is given, from the Stored one read from the settings (any
// values, also inverted or far beyond the int range of a width). Areas are the available areas of
// the screens (without panels and docks), the primary screen first; empty ones do not count, and
// with none at all a 1024 x 768 screen is assumed.
// - An empty or inverted Stored rectangle takes the size and place of Fallback (the window as it
//   is), which is then held to the screens like any other.
// - The window stays on the screen it overlaps most, or goes to the primary one when it overlaps
//   none; it is made no larger than that screen's area and moved inside it, so that its whole
//   frame shows. Sizes and positions are computed in 64 bits: no value overflows.
// Frame holds the widths of the window's frame around the rectangle (the title bar in Top), which
// must fit on the screen too; the rectangles themselves are those inside the frame.
TRect FitWindowToScreens(const TRect& Stored, const TRect& Fallback, const std::vector<TRect>& Areas,
                         const TRect& Frame = TRect{});
