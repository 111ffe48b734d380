// Arbitrary bytes as a settings file: reading must never crash, what was read must come out in a form
// that reads back to the same tree without complaint, and every key and value the reader made must
// be reachable through TRegistry by its own name and type.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Registry.h"

namespace {

void Check(bool Ok) {
  if (!Ok) __builtin_trap();
}

void Walk(TRegistry& Reg) {
  std::vector<std::string> Names;
  Reg.GetValueNames(Names);
  for (const std::string& Name : Names) {
    TRegDataType Type = Reg.GetDataType(Name);
    Check(Type == rdString || Type == rdInteger);
    bool Raised = false;
    try {
      if (Type == rdString)
        Reg.ReadInteger(Name);
      else
        Reg.ReadString(Name);
    } catch (const ERegistryException&) {
      Raised = true;
    }
    Check(Raised);
  }
  Reg.GetKeyNames(Names);
  std::string Here = "\\" + Reg.CurrentPath();
  for (const std::string& Name : Names) {
    Check(Reg.OpenKeyReadOnly(Name));
    Walk(Reg);
    Check(Reg.OpenKeyReadOnly(Here));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Input(reinterpret_cast<const char*>(Data), Size);
  TRegistryStore First;
  First.LoadFromString(Input);
  std::string Written = First.SaveToString();

  TRegistryStore Second;
  Check(Second.LoadFromString(Written));
  Check(Second.LastLoadError().empty());
  Check(First.SameTree(Second));
  Check(Second.SaveToString() == Written);

  // Only key names may carry raw bytes; everything else is written as printable ASCII.
  size_t LineStart = 0;
  for (size_t I = 0; I < Written.size(); ++I) {
    unsigned char B = static_cast<unsigned char>(Written[I]);
    if (B == '\n') {
      LineStart = I + 1;
      continue;
    }
    Check(Written[LineStart] == '[' || (B >= 0x20 && B < 0x7F));
  }

  TRegistry Reg(First);
  Walk(Reg);
  return 0;
}
