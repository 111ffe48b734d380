#pragma once
// Method references: an object and one of its methods, the way every event in Quillo is stored.
// Two references are equal when they name the same method of the same object, which lets a
// listener remove itself from a chain.

#include <utility>

class TObject;

template <class Sig>
class TMethod;

template <class R, class... A>
class TMethod<R(A...)> {
 public:
  using TCode = R (*)(void*, A...);

  constexpr TMethod() = default;
  constexpr TMethod(std::nullptr_t) {}
  constexpr TMethod(void* Data, TCode Code) : FData(Data), FCode(Code) {}

  // TMethod<void(TObject*)>::Of<&TEditor::HighlighterChanged>(this)
  template <auto Method, class C>
  static TMethod Of(C* Obj) {
    return TMethod(static_cast<void*>(Obj), &MemberThunk<Method, C>);
  }
  // A free function as an event; its data pointer is empty.
  template <R (*Fn)(A...)>
  static TMethod OfFunction() {
    return TMethod(nullptr, &FunctionThunk<Fn>);
  }

  explicit operator bool() const { return FCode != nullptr; }
  R operator()(A... Args) const { return FCode(FData, std::forward<A>(Args)...); }
  bool operator==(const TMethod&) const = default;

  void* Data() const { return FData; }
  TCode Code() const { return FCode; }

 private:
  template <auto Method, class C>
  static R MemberThunk(void* P, A... Args) {
    return (static_cast<C*>(P)->*Method)(std::forward<A>(Args)...);
  }
  template <R (*Fn)(A...)>
  static R FunctionThunk(void*, A... Args) {
    return Fn(std::forward<A>(Args)...);
  }

  void* FData = nullptr;
  TCode FCode = nullptr;
};

// Calls an event when it is assigned; an empty event is skipped.
template <class R, class... A, class... P>
inline void DoEvent(const TMethod<R(A...)>& Event, P&&... Args) {
  if (Event) Event(std::forward<P>(Args)...);
}

using TNotifyEvent = TMethod<void(TObject*)>;
