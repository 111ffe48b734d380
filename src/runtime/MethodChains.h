#pragma once
// Method chains: ordered lists of event handlers with an exception policy. A general event
// mechanism: a highlighter tells every editor that shows it, through one chain, that its
// attributes changed, and anything else with several listeners can do the same.

#include <cstddef>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Exceptions.h"

QUILLO_DECLARE_EXCEPTION(ESrcMethodChain, Exception);

using TSrcExceptionEvent = TMethod<void(TObject* Sender, Exception& E, bool& DoContinue)>;

class TSrcMethodChain : public TObject {
 public:
  const char* ClassName() const override { return "TSrcMethodChain"; }
  // Calls every handler in the order added. Handlers added while firing are called in the same
  // firing; removed ones are not called if their turn had not come.
  void FireAll();
  int Count() const { return static_cast<int>(FEntries.size()); }

  TSrcExceptionEvent ExceptionHandler;

 protected:
  // A handler as its code and object pointers; two handlers are the same when both match.
  struct TEntry {
    void (*Code)() = nullptr;
    void* Data = nullptr;
    bool operator==(const TEntry&) const = default;
  };
  void AddEntry(TEntry Entry);
  void RemoveEntry(TEntry Entry);
  virtual void Fire(const TEntry& Entry) = 0;
  // Decides after a handler raised E: true goes on with the next handler, false stops the firing.
  virtual bool DoHandleException(Exception& E);

 private:
  std::vector<TEntry> FEntries;
  // Positions of the firings in progress (a handler may fire the chain again).
  std::vector<size_t*> FFiring;
};

class TSrcNotifyEventChain : public TSrcMethodChain {
 public:
  explicit TSrcNotifyEventChain(TObject* ASender) : FSender(ASender) {}
  const char* ClassName() const override { return "TSrcNotifyEventChain"; }
  void Add(const TNotifyEvent& Handler);
  void Remove(const TNotifyEvent& Handler);
  TObject* Sender() const { return FSender; }
  void SetSender(TObject* Value) { FSender = Value; }

 protected:
  void Fire(const TEntry& Entry) override;

 private:
  TObject* FSender;
};
