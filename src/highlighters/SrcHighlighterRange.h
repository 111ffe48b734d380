#pragma once
// The range value a highlighter carries from the end of one line to the start of the next. The
// line store keeps one per line; only equality matters outside the highlighter that made it.

#include <cstdint>

using TSrcEditRange = int32_t;

// One field of a range value that carries several states at once, for example a language's own
// state and the state of a language embedded in it, or a state and a nesting depth: Bits bits
// from bit Shift.
//   using TState = TSrcRangeField<0, 4>;
//   using TDepth = TSrcRangeField<4, 8>;
//   FRange = TDepth::Set(FRange, TDepth::Get(FRange) + 1);
template <unsigned Shift, unsigned Bits>
struct TSrcRangeField {
  static_assert(Bits > 0 && Bits < 32 && Shift + Bits <= 32);
  static constexpr uint32_t Mask = (uint32_t{1} << Bits) - 1;
  // The largest value the field holds.
  static constexpr int Max = static_cast<int>(Mask);

  static constexpr int Get(TSrcEditRange Range) {
    return static_cast<int>((static_cast<uint32_t>(Range) >> Shift) & Mask);
  }
  // Range with the field set to Value; bits of Value beyond the field are dropped.
  static constexpr TSrcEditRange Set(TSrcEditRange Range, int Value) {
    return static_cast<TSrcEditRange>((static_cast<uint32_t>(Range) & ~(Mask << Shift)) |
                                      ((static_cast<uint32_t>(Value) & Mask) << Shift));
  }
};
