#pragma once
// TBriskCollection: the owned, ordered list of collection items of one class, with a
// second list of the visible ones in display order (filled by the layouts). TBriskItems
// holds the items of one group.
#include <cstdint>
#include <vector>

#include "listview/Persistent.h"

namespace lv {

class TBriskCollectionItem;
class TBriskItem;

class TBriskCollection : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskCollection, TBriskOwnedPersistent)

public:
  explicit TBriskCollection(TCustomBriskListview* AOwner = nullptr);
  // Frees every item (Clear with FreeItems).
  ~TBriskCollection() override;

  int Count() const { return int(FList.size()); }
  // The entry at Index; the caller keeps 0 <= Index < Count.
  TBriskCollectionItem* Items(int Index) const { return FList[size_t(Index)]; }
  const std::vector<TBriskCollectionItem*>& List() const { return FList; }
  // Visible entries in display order, kept by the layouts.
  std::vector<TBriskCollectionItem*>& VisibleList() { return FVisibleList; }
  int VisibleCount() const { return int(FVisibleList.size()); }

  // The class Add creates, a TBriskCollectionItem descendant with a constructor taking the
  // collection.
  gui::TClass ItemClass() const { return FItemClass; }
  void SetItemClass(gui::TClass Value) { FItemClass = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  // A new item of the item class at the end, with Data; nil when the class makes none.
  TBriskCollectionItem* Add(gui::TObject* Data = nullptr);
  // Frees the item at Index after unfocusing and unselecting it.
  virtual void Delete(int Index);
  // Unfocuses and unselects every item, then empties the lists (freeing the items when asked).
  virtual void Clear(bool FreeItems = true);
  // Refreshes every item's cached index, unless the group collection holds a lock.
  virtual void ReIndexItems(bool Force = false);
  virtual void BeginUpdate();
  virtual void EndUpdate(bool Invalidate = true);
  // Told after the list changed.
  virtual void DoStructureChange() {}

protected:
  virtual void DoItemAdd(TBriskCollectionItem*, int) {}
  void ClearItems(bool FreeItems);

private:
  friend class TBriskSortManager;
  std::vector<TBriskCollectionItem*>& SortableList() { return FList; }

  bool FHideFromStoredForm = false;
  std::vector<TBriskCollectionItem*> FList;
  int FTag = 0;
  std::vector<TBriskCollectionItem*> FVisibleList;
  gui::TClass FItemClass;
};

class TBriskGroup;

class TBriskItems : public TBriskCollection {
  QUORVEX_CLASS(TBriskItems, TBriskCollection)

public:
  TBriskItems(TCustomBriskListview* AOwner, TBriskGroup* AGroup);

  TBriskGroup* OwnerGroup() const { return FOwnerGroup; }
  TBriskItem* Items(int Index) const;
  // Also drops the item from the group's visible items.
  void Delete(int Index) override;
  // Inside the selection manager's notification and grouping brackets, so that the control
  // hears of the selection changes once.
  void Clear(bool FreeItems = true) override;
  // Resets the incremental search, rebuilds the layout, re-sorts when sorting is automatic
  // and reports the change (at once, or at the end of the control's update).
  void DoStructureChange() override;

private:
  TBriskGroup* FOwnerGroup;
};

}  // namespace lv
