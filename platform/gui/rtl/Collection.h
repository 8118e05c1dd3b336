#pragma once
// TCollection: an owned, ordered list of items of one class (ItemClass), each a
// TCollectionItem that knows its collection, its index and a unique ID. Collections are
// published properties stored as "< item ... end >" in form descriptions.
//
// Update(Item) runs after a change: with the item when one item changed, with nil after
// adding, deleting, moving or clearing. Between BeginUpdate and EndUpdate it is held back and
// runs once (with nil) at the last EndUpdate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Persistent.h"

namespace gui {

class TCollectionItem;

enum TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
  QUORVEX_CLASS(TCollection, TPersistent)

public:
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;

  // A new item of ItemClass at the end (Insert: at Index, 0..Count).
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  // Frees the item at Index.
  void Delete(int Index);
  void Clear();
  // EListError "List index out of bounds (%d)" for a bad index.
  TCollectionItem* Items(int Index) const;
  // Assigns Value to the item at Index.
  void SetItems(int Index, const TCollectionItem* Value);
  int Count() const noexcept { return int(FItems.size()); }
  TClass ItemClass() const noexcept { return FItemClass; }
  TCollectionItem* FindItemID(int ID) const;
  // The collection's owner (TOwnedCollection), nullptr for a free-standing one.
  TPersistent* Owner() const noexcept { return FOwner; }

  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const noexcept { return FUpdateCount; }

  // Replaces the items with copies (Assign) of Source's, a TCollection.
  void Assign(const TPersistent* Source) override;
  // The owner's name path and the name of the property that holds the collection.
  std::string GetNamePath() const override;

protected:
  // Told when an item was added, is being taken out, or is about to be freed. Delete and Clear
  // tell while the item is whole; an item freed directly is told of from its base destructor,
  // where it is a TCollectionItem only (use dynamic_cast there, or compare pointers).
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  virtual void Update(TCollectionItem* Item);
  void Changed();
  const TPersistent* GetOwner() const override { return FOwner; }
  TCollection(TPersistent* AOwner, TClass ItemClass);

private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void Added(TCollectionItem* Item);

  TClass FItemClass;
  TPersistent* FOwner = nullptr;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

class TCollectionItem : public TPersistent {
  QUORVEX_CLASS(TCollectionItem, TPersistent)

public:
  using TCreateArg = TCollection*;

  // Appends the item to Collection (when not nil), which then owns it. Notifications and
  // Update for the new item come from Add and Insert, once the item is fully built.
  explicit TCollectionItem(TCollection* Collection = nullptr);
  ~TCollectionItem() override;

  TCollection* Collection() const noexcept { return FCollection; }
  // Moves the item to another collection (or out of any, when nil).
  void SetCollection(TCollection* Value);
  int ID() const noexcept { return FID; }
  int Index() const;
  // Moves the item to position Value; EListError "List index out of bounds (%d)" outside the list.
  virtual void SetIndex(int Value);
  std::string DisplayName() const { return GetDisplayName(); }
  virtual void SetDisplayName(std::string_view Value);
  // The collection's name path with "[index]".
  std::string GetNamePath() const override;

protected:
  // Tells the collection: Update(this), or Update(nil) when AllItems.
  void Changed(bool AllItems);
  virtual std::string GetDisplayName() const;
  const TPersistent* GetOwner() const override { return FCollection; }

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

// A collection that belongs to an object (its GetOwner), as published collections do.
class TOwnedCollection : public TCollection {
  QUORVEX_CLASS(TOwnedCollection, TCollection)

public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass) : TCollection(AOwner, ItemClass) {}
};

}  // namespace gui
