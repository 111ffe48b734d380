#pragma once
// Large allocations for documents. On the machines we run on, the first write to fresh memory
// costs far more than the work done in it; large blocks therefore come straight from the kernel
// with transparent huge pages requested, which cuts the page faults of a big file by hundreds.

#include <cstddef>
#include <memory>
#include <new>

// At least Size bytes, zero-filled; raises EOutOfMemory when the memory cannot be had.
void* AllocateLarge(size_t Size);
void FreeLarge(void* P, size_t Size) noexcept;
// Blocks from this size up go to the kernel directly.
inline constexpr size_t LargeAllocationThreshold = size_t{2} << 20;

// A std::allocator that sends large arrays through AllocateLarge.
template <class T>
struct TLargeBlockAllocator {
  using value_type = T;
  TLargeBlockAllocator() = default;
  template <class U>
  TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept {}
  T* allocate(size_t N) {
    size_t Bytes = N * sizeof(T);
    if (Bytes >= LargeAllocationThreshold) return static_cast<T*>(AllocateLarge(Bytes));
    return std::allocator<T>().allocate(N);
  }
  void deallocate(T* P, size_t N) noexcept {
    size_t Bytes = N * sizeof(T);
    if (Bytes >= LargeAllocationThreshold)
      FreeLarge(P, Bytes);
    else
      std::allocator<T>().deallocate(P, N);
  }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};
