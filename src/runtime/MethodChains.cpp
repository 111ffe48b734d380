#include "runtime/MethodChains.h"

#include "runtime/StrUtils.h"

void TSrcMethodChain::AddEntry(TEntry Entry) {
  if (Entry.Code != nullptr) FEntries.push_back(Entry);
}

void TSrcMethodChain::RemoveEntry(TEntry Entry) {
  for (size_t I = FEntries.size(); I-- > 0;) {
    if (!(FEntries[I] == Entry)) continue;
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(I));
    // A firing already past this entry must not skip the handler that moves into its place.
    for (size_t* Pos : FFiring)
      if (I < *Pos) --*Pos;
  }
}

void TSrcMethodChain::FireAll() {
  size_t I = 0;
  FFiring.push_back(&I);
  struct TPop {
    std::vector<size_t*>& Firing;
    ~TPop() { Firing.pop_back(); }
  } Pop{FFiring};
  // The count is read again after every call, so the list may change while it fires.
  while (I < FEntries.size()) {
    TEntry Entry = FEntries[I++];
    try {
      Fire(Entry);
    } catch (Exception& E) {
      if (!DoHandleException(E)) break;
    }
  }
}

bool TSrcMethodChain::DoHandleException(Exception& E) {
  if (!ExceptionHandler) throw;
  bool DoContinue = true;
  try {
    ExceptionHandler(this, E, DoContinue);
  } catch (...) {
    throw ESrcMethodChain(Format(
        "%s.DoHandleException : MUST NOT occur any kind of exception in ExceptionHandler", ClassName()));
  }
  return DoContinue;
}

void TSrcNotifyEventChain::Add(const TNotifyEvent& Handler) {
  AddEntry({reinterpret_cast<void (*)()>(Handler.Code()), Handler.Data()});
}

void TSrcNotifyEventChain::Remove(const TNotifyEvent& Handler) {
  RemoveEntry({reinterpret_cast<void (*)()>(Handler.Code()), Handler.Data()});
}

void TSrcNotifyEventChain::Fire(const TEntry& Entry) {
  TNotifyEvent Handler(Entry.Data, reinterpret_cast<TNotifyEvent::TCode>(Entry.Code));
  Handler(FSender);
}
