#pragma once
// The one door from Qt's event loop into the core. Every event handler, slot, timer tick and posted
// call runs its core code through guarded(): a user's Cancel (EAbort) ends the command silently,
// any other failure is shown in the application's standard error box, and the loop goes on. No
// exception may unwind through Qt, which is not built to survive it.

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "runtime/Exceptions.h"

// Shows Message in the standard error box ("Quillo" caption, OK) or hands it to the hook below.
// Never throws.
void ReportError(const std::string& Message) noexcept;

// Tests capture the messages instead of facing a modal box. Returns the hook before; an empty hook
// brings the box back.
using TErrorHook = std::function<void(const std::string&)>;
TErrorHook SetErrorHook(TErrorHook Hook);

template <class F>
void guarded(F&& Fn) noexcept {
  try {
    std::forward<F>(Fn)();
  } catch (const EAbort&) {
    // The user cancelled: nothing to say.
  } catch (const std::exception& E) {
    ReportError(E.what());
  } catch (...) {
    ReportError("Unknown error");
  }
}
