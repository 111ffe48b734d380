#pragma once
// The object model the editor's classes share: a root with a class name, persistent objects that
// can copy each other, and components that live in an owner tree and tell each other when they go.

#include <string>
#include <vector>

#include "runtime/Events.h"

class TObject {
 public:
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {
 public:
  const char* ClassName() const override { return "TPersistent"; }
  // Copies Source into this object; classes that know Source override it. The default hands the
  // work to Source->AssignTo, which fails with EConvertError when neither side knows the other.
  virtual void Assign(const TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest) const;
};

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const;
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }

  // Asks to be told (through Notification with opRemove) when AComponent is destroyed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called once the component's properties are all set (after a form is built).
  virtual void Loaded() {}

 protected:
  // AComponent was inserted into or is being removed from the owner tree, or a component this one
  // watches is being destroyed. Overrides drop their references to AComponent on opRemove.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  bool Destroying() const { return FDestroying; }

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::string FName;
  bool FDestroying = false;
};
