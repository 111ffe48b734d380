/*
 * Implements the persistent copy fallback and the owner tree of components. A component joins its
 * owner's list when it is constructed. Its destructor tells each watcher it is going, deletes the
 * components it owns newest first, and then leaves its owner. Free-notification lists are mutual,
 * so whichever side is destroyed first can unlink both.
 */
#include "runtime/Component.h"

#include <algorithm>

#include "runtime/Exceptions.h"
#include "runtime/StrUtils.h"

void TPersistent::Assign(const TPersistent* Source) {
  // A null source is refused here because there is no object whose AssignTo could answer.
  if (Source == nullptr) throw EConvertError(Format("Cannot assign a nil to a %s", ClassName()));
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EConvertError(Format("Cannot assign a %s to a %s", ClassName(), Dest ? Dest->ClassName() : "nil"));
}

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first, so overrides reached through the notifications below can test Destroying().
  FDestroying = true;
  // Tell every watcher first, so none keeps a reference to a half-destroyed object.
  while (!FFreeNotifies.empty()) {
    TComponent* Watcher = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& Back = Watcher->FFreeNotifies;
    // Dropping this object from the watcher's list before notifying it leaves no pointer to it in
    // the watcher.
    Back.erase(std::remove(Back.begin(), Back.end(), this), Back.end());
    Watcher->Notification(this, opRemove);
  }
  // Owned components go in reverse order of creation.
  while (!FComponents.empty()) {
    TComponent* Child = FComponents.back();
    // RemoveComponent notifies the tree and clears the child's owner, so the child's own
    // destructor does not try to leave this owner again.
    RemoveComponent(Child);
    delete Child;
  }
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return FComponents[static_cast<size_t>(Index)];
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // A null or self watch is ignored, and the find checks keep each pair listed once on each side
  // however often this is called.
  if (AComponent == nullptr || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                      FFreeNotifies.end());
  auto& Other = AComponent->FFreeNotifies;
  Other.erase(std::remove(Other.begin(), Other.end(), this), Other.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) RemoveFreeNotification(AComponent);
  // The owner passes the news on to everything it owns.
  for (size_t I = 0; I < FComponents.size(); ++I) FComponents[I]->Notification(AComponent, Operation);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // Notifying before the erase means the component being removed still hears the news as one of
  // the owned ones.
  Notification(AComponent, opRemove);
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
  AComponent->FOwner = nullptr;
}
