/*
 * Tests TSrcNotifyEventChain. Handlers fire in the order they were added, duplicates fire each
 * time, Remove deletes every copy, and changes made from inside a handler apply to the firing in
 * progress. A fixture supplies three THandler objects that append their names to a shared log and
 * may run an extra Action. The last test sets an ExceptionHandler that decides whether firing goes
 * on after a handler throws, and checks that a throwing ExceptionHandler is turned into
 * ESrcMethodChain.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/MethodChains.h"

namespace {
// Appends Name to the shared log, then runs Action if one is set, so a test can change the chain
// from inside a call.
struct THandler : TObject {
  THandler(std::string AName, std::string* ALog) : Name(std::move(AName)), Log(ALog) {}
  std::string Name;
  std::string* Log = nullptr;
  std::function<void()> Action;
  void Changed(TObject*) {
    *Log += Name;
    if (Action) Action();
  }
  TNotifyEvent Event() { return TNotifyEvent::Of<&THandler::Changed>(this); }
};

struct TFixture {
  std::string Log;
  TObject Sender;
  // Members are built in declaration order, so Sender already exists when the chain receives its
  // address.
  TSrcNotifyEventChain Chain{&Sender};
  THandler A{"A", &Log}, B{"B", &Log}, C{"C", &Log};
};
}  // namespace

TEST(MethodChain, FiresInOrderAndRemoveDeletesEveryCopy) {
  TFixture F;
  F.Chain.FireAll();  // empty: nothing happens
  F.Chain.Add(F.A.Event());
  F.Chain.Add(F.B.Event());
  F.Chain.Add(F.A.Event());
  F.Chain.FireAll();
  EXPECT_EQ(F.Log, "ABA");
  // A was added twice; one Remove is expected to drop both copies, leaving only B.
  F.Chain.Remove(F.A.Event());
  F.Log.clear();
  F.Chain.FireAll();
  EXPECT_EQ(F.Log, "B");
}

TEST(MethodChain, ChangesWhileFiringTakeEffectAtOnce) {
  TFixture F;
  F.Chain.Add(F.A.Event());
  F.Chain.Add(F.B.Event());
  F.Chain.Add(F.C.Event());
  // B adds A again (called in this firing) and removes C (not called: its turn had not come).
  F.B.Action = [&] {
    F.Chain.Add(F.A.Event());
    F.Chain.Remove(F.C.Event());
  };
  F.Chain.FireAll();
  // A, then B, whose Action appends another A and removes C, so the new A runs and C never does.
  EXPECT_EQ(F.Log, "ABA");

  // Removing a handler that already ran must not make the next one be skipped.
  TFixture G;
  G.Chain.Add(G.A.Event());
  G.Chain.Add(G.B.Event());
  G.Chain.Add(G.C.Event());
  // Removing A after it ran takes out an entry before the current position; firing must still go
  // on to C.
  G.B.Action = [&] { G.Chain.Remove(G.A.Event()); };
  G.Chain.FireAll();
  EXPECT_EQ(G.Log, "ABC");
}

namespace {
struct TPolicy : TObject {
  bool Continue = true;
  bool Raise = false;
  std::string Seen;
  void Handle(TObject*, Exception& E, bool& DoContinue) {
    Seen += E.Message();
    if (Raise) throw Exception("handler failed");
    DoContinue = Continue;
  }
};
}  // namespace

TEST(MethodChain, TheExceptionHandlerDecidesWhetherFiringGoesOn) {
  TFixture F;
  F.Chain.Add(F.A.Event());
  F.Chain.Add(F.B.Event());
  F.Chain.Add(F.C.Event());
  F.A.Action = [] { throw Exception("boom"); };
  // With no ExceptionHandler the exception leaves FireAll right after A, so B and C do not run.
  EXPECT_THROW(F.Chain.FireAll(), Exception);  // no handler: it propagates
  EXPECT_EQ(F.Log, "A");

  TPolicy Policy;
  F.Chain.ExceptionHandler = TSrcExceptionEvent::Of<&TPolicy::Handle>(&Policy);
  F.Log.clear();
  // Policy sets DoContinue to true, so after A throws, B and C still run, and Seen records the
  // message.
  F.Chain.FireAll();
  EXPECT_EQ(F.Log, "ABC");
  EXPECT_EQ(Policy.Seen, "boom");

  Policy.Continue = false;
  F.Log.clear();
  F.Chain.FireAll();
  // With Continue false, firing stops after A's exception without raising.
  EXPECT_EQ(F.Log, "A");

  Policy.Raise = true;
  try {
    F.Chain.FireAll();
    ADD_FAILURE();
  } catch (const ESrcMethodChain& E) {
    EXPECT_EQ(
        E.Message(),
        "TSrcNotifyEventChain.DoHandleException : MUST NOT occur any kind of exception in ExceptionHandler");
  }
}
