#pragma once
// Common controls of the class library over the system's windows: the progress bar
// ("msctls_progress32") and the report-view list view ("SysListView32").
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/rtl/Collection.h"
#include "platform/gui/rtl/Published.h"

namespace gui {

class TProgressBar : public TWinControl {
  QUORVEX_CLASS(TProgressBar, TWinControl)

public:
  explicit TProgressBar(TComponent* AOwner = nullptr);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Step() const { return FStep; }
  void SetStep(int Value);
  // The position the window shows (kept here while there is no window).
  int Position();
  void SetPosition(int Value);
  // One step forward; past the maximum the bar starts over from the minimum.
  void StepIt();

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;

private:
  int FMin = 0, FMax = 100, FStep = 10, FPosition = 0;
};

QUORVEX_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
QUORVEX_ENUM(TSortType, stNone, stData, stText, stBoth)

class TListView;

class TListColumn : public TCollectionItem {
  QUORVEX_CLASS(TListColumn, TCollectionItem)

public:
  using TCollectionItem::TCollectionItem;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);

  QUORVEX_PUBLISHED_DECL

private:
  std::string FCaption;
  int FWidth = 50;
};

class TListColumns : public TOwnedCollection {
  QUORVEX_CLASS(TListColumns, TOwnedCollection)

public:
  explicit TListColumns(TListView* AOwner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(int Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }

protected:
  void Update(TCollectionItem* Item) override;
};

class TListItems;

class TListItem : public TPersistent {
  QUORVEX_CLASS(TListItem, TPersistent)

public:
  explicit TListItem(TListItems* Owner) : FOwner(Owner) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string_view Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Selected() const;
  void SetSelected(bool Value);
  // The item's place in the list (sorted lists move items as captions change).
  int Index() const;

private:
  friend class TListItems;
  TListItems* FOwner;
  std::string FCaption;
  int FImageIndex = -1;
};

class TListItems : public TPersistent {
  QUORVEX_CLASS(TListItems, TPersistent)

public:
  explicit TListItems(TListView* Owner) : FOwner(Owner) {}
  // A new item with an empty caption; a sorted list places it when its caption is set.
  TListItem* Add() { return Add({}); }
  // A new item with the caption, put in its place at once: a sorted list moves no rows
  // for it twice.
  TListItem* Add(std::string_view Caption);
  void Clear();
  void Delete(int Index);
  int Count() const { return int(FItems.size()); }
  // EListError for a bad index.
  TListItem* Item(int Index) const;
  TListView* Owner() const { return FOwner; }

private:
  friend class TListItem;
  friend class TListView;
  int IndexOf(const TListItem* Item) const;
  // Moves an item to its sorted place, and puts it there in the window.
  void Place(TListItem* Item, bool InWindow);

  TListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
};

class TListView : public TWinControl {
  QUORVEX_CLASS(TListView, TWinControl)

public:
  explicit TListView(TComponent* AOwner = nullptr);
  ~TListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  TListItems* Items() const { return FItems.get(); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value) { FViewStyle = Value; }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  // The window draws item images from this list and follows its changes.
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  // The first selected item, nullptr when none.
  TListItem* Selected();
  void SetSelected(TListItem* Value);

  bool SortedByText() const { return FSortType == stText || FSortType == stBoth; }

  QUORVEX_PUBLISHED_DECL

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TListItems;
  friend class TListItem;
  friend class TListColumns;
  void UpdateColumns();
  void UpdateExStyle();
  void InsertWindowItem(int Index, const TListItem* Item);
  void UpdateImages();

  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  bool FGridLines = false, FRowSelect = false, FReadOnly = false, FHideSelection = true;
  TSortType FSortType = stNone;
  TCustomImageList* FSmallImages = nullptr;
  TChangeLink FSmallChangeLink;
};

}  // namespace gui
