#pragma once
// The editor's keyboard listeners. The control's own OnKeyDown and OnKeyPress events are kept here,
// together with any further listeners added to the chains; each chain has a guard so that a
// listener that makes the control raise the same event again is not called back into.

#include <cstdint>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Keys.h"

using TKeyEvent = TMethod<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
// The same as the hex view's: a character in the ANSI code page, 0 once used.
using TKeyPressEvent = TMethod<void(TObject* Sender, uint8_t& Key)>;

class TSrcEditKbdHandler : public TObject {
 public:
  const char* ClassName() const override { return "TSrcEditKbdHandler"; }

  // The control's published events; called before the chains.
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  void AddKeyDownHandler(const TKeyEvent& Handler);
  void RemoveKeyDownHandler(const TKeyEvent& Handler);
  void AddKeyPressHandler(const TKeyPressEvent& Handler);
  void RemoveKeyPressHandler(const TKeyPressEvent& Handler);

  // Calls the listeners in order until one consumes the key (sets it to 0). Nothing while a call
  // of the same kind is already running.
  void ExecuteKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void ExecuteKeyPress(TObject* Sender, uint8_t& Key);

 private:
  std::vector<TKeyEvent> FKeyDownChain;
  std::vector<TKeyPressEvent> FKeyPressChain;
  bool FInKeyDown = false;
  bool FInKeyPress = false;
};
