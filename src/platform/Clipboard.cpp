/*
 * Keeps one process-wide clipboard pointer and falls back to an in-memory clipboard while none is
 * installed, so Clipboard() always has a service to return; SetClipboardService swaps the pointer
 * and hands back the old one for restoring.
 */
#include "platform/Clipboard.h"

#include <map>

namespace {
// Until a real clipboard is installed (and in headless use) the clipboard is private to the process.
class TLocalClipboard : public TClipboardService {
 public:
  // Numbers follow the order of first registration: the first name gets 0xC000, the second 0xC001,
  // and asking again for a known name returns its stored number, so 0 is never handed out.
  unsigned RegisterFormat(const std::string& Name) override {
    auto It = FFormats.find(Name);
    if (It != FFormats.end()) return It->second;
    unsigned F = 0xC000 + static_cast<unsigned>(FFormats.size());
    FFormats.emplace(Name, F);
    return F;
  }
  bool HasText() override { return FText.has_value(); }
  bool HasFormat(unsigned Format) override { return FData.count(Format) != 0; }
  std::optional<AnsiString> Text() override { return FText; }
  std::optional<std::string> Data(unsigned Format) override {
    auto It = FData.find(Format);
    if (It == FData.end()) return std::nullopt;
    return It->second;
  }
  // Clearing first means a Set with Format 0 leaves no block behind from an earlier copy.
  void Set(const AnsiString& Text, unsigned Format, const std::string& Block) override {
    FData.clear();
    FText = Text;
    if (Format != 0) FData[Format] = Block;
  }

 private:
  std::map<std::string, unsigned> FFormats;
  std::optional<AnsiString> FText;
  std::map<unsigned, std::string> FData;
};

TLocalClipboard& Local() {
  static TLocalClipboard C;
  return C;
}
TClipboardService* Installed = nullptr;
}  // namespace

TClipboardService& Clipboard() { return Installed != nullptr ? *Installed : Local(); }

TClipboardService* SetClipboardService(TClipboardService* Service) {
  TClipboardService* Old = Installed;
  Installed = Service;
  return Old;
}
