#pragma once
// TComponent: named objects that own other components and free them, tell each other when
// they come and go, and are stored in form descriptions (Filer.h).
//
// A component built with an owner is inserted in it and freed by it (the owned ones last
// inserted first). Construct a component through its class reference with
// `cls->CreateWith<TComponent>(owner)`.
//
// C++ destroys the derived parts of an object before ~TComponent runs. A class whose owned
// components or free-notification partners reach back into its derived state (forms, windowed
// controls) calls Destroying() and DestroyComponents() first thing in its own destructor.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"

namespace gui {

QUORVEX_EXCEPTION(EComponentError, Exception);

class TReader;
class TWriter;

enum TOperation : uint8_t { opInsert, opRemove };

enum TComponentStateFlag : uint8_t {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag, 16>;

class TComponent;
using TGetChildProc = TEvent<void(TComponent* Child)>;

// A letter or '_' followed by letters, digits and '_' (ASCII).
bool IsValidIdent(std::string_view Ident);

class TComponent : public TPersistent {
  QUORVEX_CLASS(TComponent, TPersistent)

public:
  using TCreateArg = TComponent*;

  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  TComponent* Owner() const noexcept { return FOwner; }
  // EListError "List index out of bounds (%d)" for a bad index.
  TComponent* Components(int Index) const;
  int ComponentCount() const noexcept { return int(FComponents.size()); }
  // The place in the owner's list; -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  const std::string& Name() const noexcept { return FName; }
  // EComponentError "'%s' is not a valid component name" for a name that is not an identifier,
  // "A component named %s already exists" for one the owner already has (case ignored).
  virtual void SetName(std::string_view NewName);
  int32_t Tag() const noexcept { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  TComponentState ComponentState() const noexcept { return FComponentState; }
  // Where the designer shows a non-visual component: left in the low word, top in the high.
  int32_t DesignInfo() const noexcept { return FDesignInfo; }
  void SetDesignInfo(int32_t Value) { FDesignInfo = Value; }

  // The owned component of that name (case ignored); nullptr when there is none.
  TComponent* FindComponent(std::string_view AName) const;
  // Takes AComponent over from its previous owner, if any.
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees the owned components, the last inserted first.
  void DestroyComponents();
  // Marks this component and the ones it owns as being destroyed.
  void Destroying();
  // Tells the free-notification partners and the owner that this component goes. ~TComponent
  // does it after the derived destructors; a class whose partners may still read it calls it
  // first in its own destructor, while it is whole.
  void NotifyFreed();
  // Links this component and AComponent so that each is told (Notification opRemove) when the
  // other is freed; components of one owner are told through the owner anyway.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  std::string GetNamePath() const override;

  // The object tree that form descriptions store: which components a component writes as its
  // children, and where the ones read inside it go. Windowed controls override these.
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual void SetParentComponent(TComponent*) {}
  // Moves Child to position Order among this component's children; windowed controls order
  // their child controls, other components have no order to change.
  virtual void SetChildOrder(TComponent*, int) {}
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);

  void SetDesigning(bool Value, bool SetChildren = true);

protected:
  // Runs once the whole description this component was read from is in, all references
  // resolved; leaves the loading state.
  virtual void Loaded();
  // AComponent was inserted into or is being removed from the owner, or a free-notification
  // partner is being freed. The base forwards it to every owned component.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName);
  void Updating() { FComponentState.Include(csUpdating); }
  void Updated() { FComponentState.Exclude(csUpdating); }
  void DefineProperties(TFiler* Filer) override;
  const TPersistent* GetOwner() const override { return FOwner; }

  QUORVEX_PUBLISHED_DECL

private:
  friend class TReader;
  friend class TWriter;

  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void NotifyPartnersFreed();
  // Stores this component in (or clears) the owner's published field of its name.
  void SetReference(bool Enable);
  void CheckReference(std::string_view AName) const;
  void ReadLeft(TReader* Reader);
  void ReadTop(TReader* Reader);
  void WriteLeft(TWriter* Writer);
  void WriteTop(TWriter* Writer);

  TComponent* FOwner = nullptr;
  std::string FName;
  int32_t FTag = 0;
  int32_t FDesignInfo = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

}  // namespace gui
