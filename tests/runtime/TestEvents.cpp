/*
 * Tests three runtime pieces: method-reference events, sets keyed by an enumeration, and
 * components with owners. The event test builds references with TNotifyEvent::Of, compares them by
 * object and method, calls one, and passes an empty one to DoEvent. The set test checks that each
 * enumerator's bit sits at its value and exercises the set operators. The component tests check
 * that deleting an owner deletes what it owns, and that Notification reaches outside watchers
 * registered with FreeNotification as well as sibling components.
 */
#include <gtest/gtest.h>

#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Set.h"

namespace {
// Records how many times Changed ran and with which sender, so the test can see that a call went
// through the reference to A and not to B.
struct TListener : TObject {
  int Calls = 0;
  TObject* LastSender = nullptr;
  void Changed(TObject* Sender) {
    ++Calls;
    LastSender = Sender;
  }
  // A second method with the same signature, used only to show that a reference to it on the same
  // object compares unequal.
  void Other(TObject*) {}
};
}  // namespace

TEST(Events, MethodReferencesCompareByObjectAndMethod) {
  TListener A, B;
  auto AChanged = TNotifyEvent::Of<&TListener::Changed>(&A);
  EXPECT_EQ(AChanged, TNotifyEvent::Of<&TListener::Changed>(&A));
  EXPECT_NE(AChanged, TNotifyEvent::Of<&TListener::Changed>(&B));
  EXPECT_NE(AChanged, TNotifyEvent::Of<&TListener::Other>(&A));
  // A default-constructed event tests false, which is what lets DoEvent on the last line do
  // nothing.
  EXPECT_FALSE(TNotifyEvent());
  AChanged(&B);
  EXPECT_EQ(A.Calls, 1);
  EXPECT_EQ(A.LastSender, &B);
  DoEvent(TNotifyEvent(), &B);  // an empty event is skipped
}

namespace {
// ckLast is set to 40, so the set must use bit 40 rather than the enumerator's position; this is
// why Bits() is compared with bit 40 plus bit 0 for ckRed.
enum TColorKind { ckRed, ckGreen, ckBlue, ckLast = 40 };
}

TEST(Sets, BitsFollowTheEnumerationValues) {
  TSet<TColorKind> S{ckRed, ckLast};
  EXPECT_EQ(S.Bits(), (uint64_t{1} << 40) | 1);
  EXPECT_TRUE(S.Contains(ckLast));
  EXPECT_FALSE(S.Contains(ckGreen));
  S += TSet<TColorKind>{ckGreen};
  S -= TSet<TColorKind>{ckRed};
  EXPECT_EQ(S, (TSet<TColorKind>{ckGreen, ckLast}));
  // <= is used as subset here, and * on the next line as intersection: {ckGreen, ckLast} *
  // {ckGreen, ckBlue} leaves {ckGreen}.
  EXPECT_TRUE((TSet<TColorKind>{ckGreen}) <= S);
  EXPECT_EQ((S * TSet<TColorKind>{ckGreen, ckBlue}), TSet<TColorKind>{ckGreen});
}

namespace {
// Forgets its Watched pointer when told that this component is being removed; the base
// Notification runs first so the base class's own handling is kept.
struct TWatcher : TComponent {
  using TComponent::TComponent;
  TComponent* Watched = nullptr;
  void Notification(TComponent* C, TOperation Op) override {
    TComponent::Notification(C, Op);
    if (Op == opRemove && C == Watched) Watched = nullptr;
  }
};
}  // namespace

TEST(Components, OwnerFreesChildrenAndWatchersAreTold) {
  auto* Owner = new TComponent(nullptr);
  auto* Child = new TComponent(Owner);
  TWatcher Outside(nullptr);
  Outside.Watched = Child;
  // Outside has no owner, so only this registration makes it hear of Child's destruction.
  Outside.FreeNotification(Child);
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(Child->Owner(), Owner);
  delete Owner;  // frees the child too
  EXPECT_EQ(Outside.Watched, nullptr);
}

TEST(Components, SiblingsHearOfEachOthersRemoval) {
  TComponent Form(nullptr);
  // Watcher and Highlighter share Form as owner, so deleting Highlighter is expected to notify
  // Watcher without any FreeNotification call, leaving Watcher as Form's one component.
  auto* Watcher = new TWatcher(&Form);
  auto* Highlighter = new TComponent(&Form);
  Watcher->Watched = Highlighter;
  delete Highlighter;
  EXPECT_EQ(Watcher->Watched, nullptr);
  EXPECT_EQ(Form.ComponentCount(), 1);
}
