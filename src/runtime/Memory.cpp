#include "runtime/Memory.h"

#include <sys/mman.h>

#include "runtime/Exceptions.h"

void* AllocateLarge(size_t Size) {
  if (Size == 0) Size = 1;
  void* P = ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (P == MAP_FAILED) throw EOutOfMemory("Out of memory");
  ::madvise(P, Size, MADV_HUGEPAGE);  // a hint: without huge pages it is merely slower
  return P;
}

void FreeLarge(void* P, size_t Size) noexcept {
  if (P != nullptr) ::munmap(P, Size == 0 ? 1 : Size);
}
