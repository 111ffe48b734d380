// Loads arbitrary bytes as a document and checks the lines against a plain splitter, and the
// cached expanded lengths against the expanded lines.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ReferenceSplit.h"
#include "editor/SrcEditTextBuffer.h"

namespace {
std::string MemFileName(int Fd) { return "/proc/self/fd/" + std::to_string(Fd); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  int Fd = ::memfd_create("quillo-fuzz", 0);
  if (Fd < 0) return 0;
  if (Size > 0 && ::write(Fd, Data, Size) != static_cast<ssize_t>(Size)) {
    ::close(Fd);
    return 0;
  }
  TSrcEditStringList Lines;
  Lines.LoadFromFile(MemFileName(Fd));
  ::close(Fd);

  bool SawCR;
  std::vector<std::string> Expected = ReferenceSplit(Bytes, SawCR);
  if (Lines.Count() != static_cast<int>(Expected.size())) __builtin_trap();
  for (int I = 0; I < Lines.Count(); ++I)
    if (Lines[I] != Expected[static_cast<size_t>(I)]) __builtin_trap();
  if (Lines.LineBreakFormat() != (SawCR ? lbfCRLF : lbfLF)) __builtin_trap();

  // Every line's expansion agrees with its cached length.
  Lines.SetTabWidth(static_cast<int>(Size % 9));
  int Longest = 0;
  for (int I = 0; I < Lines.Count(); ++I)
    Longest = std::max(Longest, static_cast<int>(Lines.ExpandedLine(I).size()));
  if (Lines.LongestLineLength() != Longest) __builtin_trap();
  return 0;
}
