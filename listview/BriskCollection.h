#pragma once
// TBriskCollection: the owned, ordered list of collection items of one class, with a
// second list of the visible ones in display order (filled by the layouts). TBriskItems
// holds the items of one group.
#include <cstdint>
#include <vector>

#include "listview/ModelPersistent.h"

namespace gui {
class TFiler;
class TStream;
}  // namespace gui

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
  // Visible entries in display order, kept by the layouts: the control's layout rebuild for
  // the groups, the header's for the columns (an item collection's are its group's).
  std::vector<TBriskCollectionItem*>& VisibleList() { return FVisibleList; }
  virtual int VisibleCount() const { return int(FVisibleList.size()); }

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
  // The ends of the visible list; nil when it is empty.
  virtual TBriskCollectionItem* FirstVisible() const;
  virtual TBriskCollectionItem* LastVisible() const;
  // The nearest item after (before) Item in collection order whose Visible flag is set; nil
  // for nil, for an item of another collection and when there is none.
  virtual TBriskCollectionItem* NextVisible(TBriskCollectionItem* Item) const;
  virtual TBriskCollectionItem* PrevVisible(TBriskCollectionItem* Item) const;
  // Shows every item (each may refuse, as SetVisible lets it).
  virtual void MakeAllVisible();

  // The "Items" data: a version, a count and the records, each after its class name. A
  // reader refuses a short or inconsistent stream, and a class outside the collection's
  // family, with EReadError and leaves the collection as it was; a class that is not
  // registered raises EAssertionFailed, also without a change.
  virtual void ReadItemsData(gui::TStream& Stream);
  virtual void WriteItemsData(gui::TStream& Stream);
  // Declares "Items" when there are items and the collection is not hidden from the form.
  void DefineProperties(gui::TFiler* Filer) override;
  bool HideFromStoredForm() const { return FHideFromStoredForm; }
  void SetHideFromStoredForm(bool Value) { FHideFromStoredForm = Value; }
  // The class every streamed object of this collection must descend from.
  virtual gui::TClass FamilyClass() const;

protected:
  virtual void DoItemAdd(TBriskCollectionItem*, int) {}
  // Called with the items read from a stream before they replace the collection's: raises
  // EReadError for values that only the whole set can judge.
  virtual void CheckReadItems(const std::vector<TBriskCollectionItem*>&) const {}
  void ClearItems(bool FreeItems);

private:
  friend class TBriskSortManager;
  std::vector<TBriskCollectionItem*>& SortableList() { return FList; }
  // Item's place in the list; -1 for nil or an item of another collection.
  int PositionOf(TBriskCollectionItem* Item) const;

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
  // The visible list of items is their group's visible-item list, which the grid layouts
  // fill: empty while the group is hidden or collapsed.
  int VisibleCount() const override;
  TBriskCollectionItem* FirstVisible() const override;
  TBriskCollectionItem* LastVisible() const override;
  // Also drops the item from the group's visible items.
  void Delete(int Index) override;
  // Inside the selection manager's notification and grouping brackets, so that the control
  // hears of the selection changes once.
  void Clear(bool FreeItems = true) override;
  gui::TClass FamilyClass() const override;
  // Resets the incremental search, rebuilds the layout, re-sorts when sorting is automatic
  // and reports the change (at once, or at the end of the control's update).
  void DoStructureChange() override;

private:
  TBriskGroup* FOwnerGroup;
};

}  // namespace lv
