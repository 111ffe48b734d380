/*
 * Keeps ordered chains of key-down and key-press listeners for the editor. Each Execute call fires
 * the published event first, then each chained listener from a copy of the chain, stopping once
 * the key is 0. A guard flag per kind turns a nested call of the same kind into a no-op until the
 * outer call returns.
 */
#include "editor/SrcEditKbdHandler.h"

#include <algorithm>

namespace {
// Clears the flag when the call ends, also by an exception, so the next key is heard again.
class TGuard {
 public:
  explicit TGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TGuard() { FFlag = false; }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

 private:
  bool& FFlag;
};

template <class E>
void AddUnique(std::vector<E>& Chain, const E& Handler) {
  // Null handlers and ones already in the chain are ignored, so each listener is called at most
  // once per key.
  if (Handler && std::find(Chain.begin(), Chain.end(), Handler) == Chain.end()) Chain.push_back(Handler);
}

template <class E>
void RemoveFrom(std::vector<E>& Chain, const E& Handler) {
  // Removes every equal entry; a handler not in the chain is ignored.
  Chain.erase(std::remove(Chain.begin(), Chain.end(), Handler), Chain.end());
}
}  // namespace

void TSrcEditKbdHandler::AddKeyDownHandler(const TKeyEvent& Handler) { AddUnique(FKeyDownChain, Handler); }
void TSrcEditKbdHandler::RemoveKeyDownHandler(const TKeyEvent& Handler) {
  RemoveFrom(FKeyDownChain, Handler);
}
void TSrcEditKbdHandler::AddKeyPressHandler(const TKeyPressEvent& Handler) {
  AddUnique(FKeyPressChain, Handler);
}
void TSrcEditKbdHandler::RemoveKeyPressHandler(const TKeyPressEvent& Handler) {
  RemoveFrom(FKeyPressChain, Handler);
}

void TSrcEditKbdHandler::ExecuteKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (FInKeyDown) return;
  TGuard Guard(FInKeyDown);
  DoEvent(OnKeyDown, Sender, Key, Shift);
  // A listener may remove itself or another while it runs: walk a copy.
  const std::vector<TKeyEvent> Chain = FKeyDownChain;
  for (const TKeyEvent& Handler : Chain) {
    if (Key == 0) break;
    Handler(Sender, Key, Shift);
  }
}

void TSrcEditKbdHandler::ExecuteKeyPress(TObject* Sender, uint8_t& Key) {
  if (FInKeyPress) return;
  TGuard Guard(FInKeyPress);
  DoEvent(OnKeyPress, Sender, Key);
  const std::vector<TKeyPressEvent> Chain = FKeyPressChain;
  for (const TKeyPressEvent& Handler : Chain) {
    if (Key == 0) break;
    Handler(Sender, Key);
  }
}
