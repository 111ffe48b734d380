/*
 * Holds a set of enumeration values in one 64-bit word, so union, difference, intersection and the
 * subset test are each a single bitwise operation and all of them work in constant expressions.
 * Members come in through the initializer list, Include, or FromBits, which takes a raw mask as it
 * is.
 */
#pragma once
// A set of enumeration values as a bit set; bit n stands for the enumeration value n.

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Values) {
    for (E V : Values) FBits |= Bit(V);
  }
  static constexpr TSet FromBits(uint64_t Bits) {
    TSet S;
    S.FBits = Bits;
    return S;
  }

  constexpr bool Contains(E V) const { return (FBits & Bit(V)) != 0; }
  constexpr TSet& Include(E V) {
    FBits |= Bit(V);
    return *this;
  }
  constexpr TSet& Exclude(E V) {
    FBits &= ~Bit(V);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint64_t Bits() const { return FBits; }

  constexpr TSet operator+(TSet O) const { return FromBits(FBits | O.FBits); }
  // Difference keeps the bits of this set that O lacks: {1,2,5} - {2} gives {1,5}.
  constexpr TSet operator-(TSet O) const { return FromBits(FBits & ~O.FBits); }
  constexpr TSet operator*(TSet O) const { return FromBits(FBits & O.FBits); }
  constexpr TSet& operator+=(TSet O) {
    FBits |= O.FBits;
    return *this;
  }
  constexpr TSet& operator-=(TSet O) {
    FBits &= ~O.FBits;
    return *this;
  }
  constexpr TSet& operator*=(TSet O) {
    FBits &= O.FBits;
    return *this;
  }
  constexpr bool operator==(const TSet&) const = default;
  // A <= B: every member of A is in B.
  constexpr bool operator<=(TSet O) const { return (FBits & ~O.FBits) == 0; }

 private:
  // Value n maps to bit 1 << n, so enumeration value 3 becomes mask 8.
  static constexpr uint64_t Bit(E V) { return uint64_t{1} << static_cast<unsigned>(V); }
  uint64_t FBits = 0;
};
