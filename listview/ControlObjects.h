#pragma once
// The control's auxiliary objects, as far as the model reads and calls them: check count,
// hot tracking, drag-select, drag, in-place edit, incremental search, sorting, selection,
// the shared selection groups; and the scroll manager.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "listview/ModelPersistent.h"
#include "listview/ScrollManager.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/com/Unknown.h"

namespace lv {

class TBriskCollection;
class TBriskCollectionItem;
class TBriskItem;
class TBriskColumn;

class TBriskCheckManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskCheckManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;
  int CheckedCount = 0;
};

class TBriskHotTrackManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskHotTrackManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  // The object whose check box is under the mouse: moving it moves CheckHot.
  TBriskCollectionItem* HotItem() const { return FHotItem; }
  void SetHotItem(TBriskCollectionItem* Item);
  // The object under the mouse, and the one about to become it; plain references.
  TBriskCollectionItem* HotObject = nullptr;
  TBriskCollectionItem* PendingObject = nullptr;
  // Whether the caption under the mouse is painted in Color (and underlined).
  bool Enabled = false;
  gui::TColor Color = gui::clHighlight;
  bool Underline = true;

private:
  TBriskCollectionItem* FHotItem = nullptr;
};

class TBriskDragSelectManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskDragSelectManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;
  TBriskItem* MarkerItem = nullptr;  // where a range selection by keyboard starts
  uint8_t State = 0;                 // bit 0: a drag-select is in progress
};

class TBriskDragManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskDragManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;
  uint8_t State = 0;  // bit 0: a drag is in progress
};

class TBriskEditManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskEditManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;
  bool Active() const { return FActive || Item; }
  void SetActive(bool Value) { FActive = Value; }
  TBriskItem* Item = nullptr;
  TBriskColumn* Column = nullptr;
  bool Enabled = false;  // whether captions may be edited in place

private:
  bool FActive = false;
};

class TBriskIncrementalSearch : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskIncrementalSearch, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  TBriskItem* SearchItem() const { return FSearchItem; }
  // Tells Notify first when the item changes.
  void SetSearchItem(TBriskItem* Value);
  // Forgets the typed text, tells Notify (unless Mode is 1), ends the search and stops its
  // timer.
  void ResetSearch();
  // Kills the timer when it runs. A failure is reported through the application's exception
  // handler rather than raised, since it comes from inside list changes; the timer counts as
  // stopped either way.
  void StopTimer();
  TBriskItem* LastSearchItem = nullptr;
  std::u16string SearchText;
  enum : uint8_t { TimerRunning = 0x01, Searching = 0x02 };
  uint8_t Flags = 0;
  uint8_t Mode = 0;
  uintptr_t TimerId = 0;

protected:
  // The control's reaction to a new search item or a reset.
  virtual void Notify() {}

private:
  TBriskItem* FSearchItem = nullptr;
};

// Supported by objects that compare themselves with another of their collection.
struct IBriskItemCompare : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("0761D4F5-D451-4A6D-BFDC-B3000FFD0299");
  virtual int Compare(TBriskColumn* Column, TBriskCollectionItem* Other) = 0;
};

// Orders the entries Min .. Max of a collection's list.
class TBriskSorter : public gui::TObject {
  QUORVEX_CLASS(TBriskSorter, gui::TObject)

public:
  using TCompare = int (*)(TCustomBriskListview* Owner, TBriskColumn* Column, TBriskCollectionItem* A,
                           TBriskCollectionItem* B);
  // With UseInterfaces every entry supports IBriskItemCompare, which then decides.
  virtual void Sort(std::vector<TBriskCollectionItem*>& List, int Min, int Max, TCustomBriskListview* Owner,
                    TBriskColumn* Column, TCompare Compare, bool UseInterfaces);
};

class TBriskSortManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskSortManager, TBriskOwnedPersistent)

public:
  explicit TBriskSortManager(TCustomBriskListview* AOwner);
  ~TBriskSortManager() override;

  // Sorts the groups and then each group's items by the focused column, inside one update,
  // and rebuilds the layout. Without Force nothing happens during an update or a sort.
  void SortAll(bool Force = false);
  TBriskSorter* Algorithm() const { return FAlgorithm.get(); }
  // Takes ownership; nil leaves nothing to sort with.
  void SetAlgorithm(TBriskSorter* Value) { FAlgorithm.reset(Value); }
  bool AutoSort = false;
  bool Sorting() const { return FSorting; }

private:
  // Sorts one collection, asking its entries for IBriskItemCompare first.
  void SortCollection(TBriskCollection* Collection, TBriskColumn* Column, TBriskSorter::TCompare Compare);

  std::unique_ptr<TBriskSorter> FAlgorithm;
  bool FSorting = false;
};

// The rectangle of a run of selected report rows, shared by the items of the run.
class TBriskSelectionGroup : public gui::TObject {
  QUORVEX_CLASS(TBriskSelectionGroup, gui::TObject)

public:
  void AddRef() { ++FRefCount; }
  // Drops one reference; the last frees the group.
  void Release();
  int RefCount() const { return FRefCount; }
  gui::TRect DisplayRect{};
  // The first item of the run, the one that paints the shared rectangle.
  TBriskItem* Anchor = nullptr;

private:
  int FRefCount = 0;
};

class TBriskSelectionManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskSelectionManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  int SelectedCount() const { return FSelectedCount; }
  TBriskItem* FocusedItem() const { return FFocusedItem; }
  // One focused item at a time: the previous one loses the focus first (and keeps it when
  // it refuses). nil forgets the focused item; an invisible or disabled item changes nothing.
  // The layout is rebuilt when the new item's full caption reaches below its group.
  void SetFocusedItem(TBriskItem* Value);
  TBriskItem* AnchorItem() const { return FAnchorItem; }
  // nil clears; only a visible, enabled item becomes the anchor.
  void SetAnchorItem(TBriskItem* Value);
  // The focused column, the header's first one when none is focused yet.
  TBriskColumn* FocusedColumn();
  TBriskColumn* FocusedColumnRef() const { return FFocusedColumn; }
  // The new column gains focus before the old one loses it.
  void SetFocusedColumn(TBriskColumn* Value);

  bool Enabled = true;  // the mass operations run only while on
  bool MultiSelect = false;
  // Runs of selected report rows share one selection rectangle.
  bool MergeSelections = false;
  // Report rows select as a whole.
  bool ReportRowSelect = false;
  // What selected images are tinted toward, with and without the focus, and how strongly
  // with it (apart from the level of the selection's own colour wash).
  gui::TColor FocusedFillColor = gui::clHighlight;
  gui::TColor UnfocusedFillColor = gui::clBtnFace;
  uint8_t ImageBlendLevel = 128;

  // How the painters draw selections. Blended styles wash or mix into what lies below.
  bool BlendSelection = false;
  uint8_t BlendLevel = 128;  // of the colour wash
  bool BlendImages = true;   // selected images are drawn half blended
  bool SmoothGradient = false;
  bool ImageBlendDefault = true;  // images blend toward the highlight, not FocusedFillColor
  bool WholeCellSelection = false;
  bool SelectionIncludesImage = false;
  bool GradientSelection = false;
  gui::TColor GradientTopColor = gui::TColor(0xFDEBD9);
  gui::TColor GradientBottomColor = gui::TColor(0xF5C994);
  gui::TColor FocusedFrameColor = gui::clHighlight;
  gui::TColor FocusedTextColor = gui::clHighlightText;
  gui::TColor UnfocusedFrameColor = gui::clBtnFace;
  gui::TColor UnfocusedTextColor = gui::clWindowText;
  // The focused colours apply also without the input focus.
  bool ShowWhenUnfocused = false;
  bool GrowAllGroupsForFocus = false;
  bool RoundedSelection = false;
  uint8_t CornerRadius = 4;
  // The focus rectangle is drawn, and the focused item's outline is silver.
  bool ShowFocusRect = true;

  enum TMassSelect { msSelectAll, msClear, msInvert };
  // Every item of every group but Except, inside one notification and grouping bracket.
  void MassSelect(TMassSelect Mode, TBriskItem* Except = nullptr);
  void ClearAllExcept(TBriskItem* Item);
  // The selected items in display order, as far as the expanded, enabled groups show them;
  // nil when there is none further.
  TBriskItem* FirstSelected() const;
  TBriskItem* NextSelected(TBriskItem* Item) const;
  // Every selected item FirstSelected and NextSelected reach, and no empty entries: items of
  // collapsed groups are not counted.
  void SelectedToArray(std::vector<TBriskItem*>& Items) const;

  // Notification bracket: one DoItemSelectionsChanged per burst of changes.
  void BeginUpdate();
  void EndUpdate();
  void BeginGroupUpdate() { ++FGroupLock; }
  void EndGroupUpdate();
  // The counting steps of an item's selection and unselection; without multi-select a
  // selected item is the only one and takes the focus.
  void ItemSelected(TBriskItem* Item);
  void ItemUnselected(TBriskItem* Item);
  // Rebuilds the shared selection groups of merged selections; the control does it.
  virtual void BuildSelectionGroups(bool Force);

private:
  void NotifyChanges();

  int FSelectedCount = 0;
  TBriskColumn* FFocusedColumn = nullptr;
  TBriskItem* FFocusedItem = nullptr;
  TBriskItem* FAnchorItem = nullptr;
  int FGroupLock = 0;
  int FChangeCount = 0;
  int FUpdateLock = 0;
};

}  // namespace lv
