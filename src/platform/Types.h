#pragma once
// Plain geometry shared by the core: points and sizes in characters or pixels.

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

inline constexpr TPoint Point(int X, int Y) { return TPoint{X, Y}; }
