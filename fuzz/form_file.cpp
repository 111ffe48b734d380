// Reads arbitrary bytes as a binary form file and, split into lines, as the text of a form. What
// the binary reader accepts must come back byte for byte from its text; what the text reader
// accepts must convert to a binary form that the binary reader takes and gives back unchanged.
// Anything refused is refused with EFormFileError, never read past its end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "highlighters/SrcFormFile.h"

namespace {
std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> Lines;
  size_t I = 0;
  while (I < Text.size()) {
    size_t J = Text.find_first_of("\r\n", I);
    if (J == std::string_view::npos) J = Text.size();
    Lines.emplace_back(Text.substr(I, J - I));
    if (J < Text.size() && Text[J] == '\r') ++J;
    if (J < Text.size() && Text[J] == '\n') ++J;
    I = J;
  }
  return Lines;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);

  TFormFileFormat Stored;
  std::vector<std::string> Text;
  bool Read = true;
  try {
    Text = ObjectResourceToText(Bytes, Stored);
  } catch (const EFormFileError&) {
    Read = false;
  }
  if (Read && ObjectTextToResource(Text, Stored) != Bytes) __builtin_trap();

  std::string Binary;
  try {
    Binary = ObjectTextToBinary(SplitLines(Bytes));
  } catch (const EFormFileError&) {
    return 0;
  }
  // The text a binary form gives is the canonical one: it converts to the same binary and to
  // itself again.
  const std::vector<std::string> Canonical = ObjectBinaryToText(Binary);
  if (ObjectTextToBinary(Canonical) != Binary) __builtin_trap();
  if (ObjectBinaryToText(ObjectTextToBinary(Canonical)) != Canonical) __builtin_trap();
  return 0;
}
