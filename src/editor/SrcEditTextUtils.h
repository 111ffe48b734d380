#pragma once
// Small helpers the editor's units share for reading parts of lines safely.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

namespace srcedit {
inline constexpr const char* kCrLf = "\r\n";

// The part of S from the 0-based Start on, at most Count bytes, never leaving S.
inline std::string_view Slice(std::string_view S, int64_t Start, int64_t Count) {
  if (Start < 0) {
    Count += Start;
    Start = 0;
  }
  if (Start >= static_cast<int64_t>(S.size()) || Count <= 0) return {};
  return S.substr(static_cast<size_t>(Start),
                  static_cast<size_t>(std::min<int64_t>(Count, S.size() - Start)));
}

// V held to the int range.
inline int ClampInt(int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, INT_MIN, INT_MAX)); }

// A line's length as the editor's int columns hold it.
inline int Len(std::string_view S) { return static_cast<int>(std::min<size_t>(S.size(), INT_MAX - 1)); }
}  // namespace srcedit
