#pragma once
// The stored variants: items, groups and columns that keep their per-column values in a
// dynamic data object, write them after their stream record and read them back. The
// task-panel group adds a height.
#include <memory>

#include "listview/DataVariants.h"
#include "listview/DynamicData.h"
#include "listview/PaintInfo.h"
#include "listview/ViewClasses.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Published.h"

namespace gui {
class TControl;
}

namespace lv {

// The per-column operations over a dynamic data object of class Data. The detail count is
// a setting of the control's paint info for this kind of object, so it is shared by all.
// Custom image drawing goes to the control's events.
template <class Base, class Data>
class TBriskStoredData : public TBriskEventDrawn<Base> {
public:
  explicit TBriskStoredData(TBriskCollection* ACollection)
      : TBriskEventDrawn<Base>(ACollection), FData(std::make_unique<Data>(ACollection ? ACollection->OwnerListview() : nullptr)) {}

  Data* DynamicData() const { return FData.get(); }

  std::u16string GetCaptions(int Column) const override { return FData->GetCaptionAt(Column); }
  void SetCaptions(int Column, const std::u16string& Value) override {
    FData->SetCaptionAt(Column, Value);
    this->InvalidateItem(false);
  }
  int GetImageIndexes(int Column) const override { return FData->GetImageIndexAt(Column); }
  void SetImageIndexes(int Column, int Value) override {
    FData->SetImageIndexAt(Column, Value);
    this->InvalidateItem(false);
  }
  int GetImageOverlayIndexes(int Column) const override { return FData->GetOverlayIndexAt(Column); }
  void SetImageOverlayIndexes(int Column, int Value) override {
    FData->SetOverlayIndexAt(Column, Value);
    this->InvalidateItem(false);
  }
  gui::TCustomImageList* GetImageList(int, int ImageSize) const override {
    return this->GetDefaultImageList(ImageSize);
  }
  int GetDetails(int Line) const override { return FData->GetDetailAt(Line); }
  void SetDetails(int Line, int Value) override {
    FData->SetDetailAt(Line, Value);
    this->InvalidateItem(false);
  }
  int GetDetailCount() const override {
    TBriskPaintInfoBasic* info = SharedPaintInfo();
    return info ? info->CaptionLines : 0;
  }
  void SetDetailCount(int Value) override;

  // The record, then the arrays (by the record's own version).
  void ReadFromStream(gui::TStream& Stream, int& Version) override {
    Base::ReadFromStream(Stream, Version);
    FData->ReadFromStream(Stream, Version);
  }
  void WriteToStream(gui::TStream& Stream, int Version) override {
    Base::WriteToStream(Stream, Version);
    FData->WriteToStream(Stream, Version);
  }

protected:
  // The control's paint info for this kind of object; nil without a control.
  TBriskPaintInfoBasic* SharedPaintInfo() const;

private:
  std::unique_ptr<Data> FData;
};

extern template class TBriskStoredData<TBriskItem, TBriskItemDynamicDataHelper>;
extern template class TBriskStoredData<TBriskGroup, TBriskDynamicDataHelper>;
extern template class TBriskStoredData<TBriskColumn, TBriskDynamicDataHelper>;

class TBriskItemStored : public TBriskStoredData<TBriskItem, TBriskItemDynamicDataHelper> {
  QUORVEX_CLASS(TBriskItemStored, TBriskItem)

public:
  using TBriskStoredData::TBriskStoredData;
  ~TBriskItemStored() override;

  int GetColumnKey(int Column) const override { return DynamicData()->GetColumnKeyAt(Column); }
  void SetColumnKey(int Column, int Value) override { DynamicData()->SetColumnKeyAt(Column, Value); }
  int GetStateImageIndexes(int Column) const override { return DynamicData()->GetStateImageIndexAt(Column); }
  void SetStateImageIndexes(int Column, int Value) override;
  gui::TCustomImageList* GetStateImageList(int) const override { return GetDefaultStateImageList(); }

  QUORVEX_PUBLISHED_DECL
};

class TBriskBaseGroupStored : public TBriskStoredData<TBriskGroup, TBriskDynamicDataHelper> {
  QUORVEX_CLASS(TBriskBaseGroupStored, TBriskGroup)

public:
  // Its items are stored items.
  explicit TBriskBaseGroupStored(TBriskCollection* ACollection);
  ~TBriskBaseGroupStored() override;
};

// The published properties every stored group has.

class TBriskGroupStored : public TBriskBaseGroupStored {
  QUORVEX_CLASS(TBriskGroupStored, TBriskBaseGroupStored)

public:
  using TBriskBaseGroupStored::TBriskBaseGroupStored;

  QUORVEX_PUBLISHED_DECL
};

// A group that hosts a task window of Height pixels (200 after construction, and the
// height a stored form leaves out).
class TBriskGroupTaskPanel : public TBriskBaseGroupStored {
  QUORVEX_CLASS(TBriskGroupTaskPanel, TBriskBaseGroupStored)

public:
  static constexpr int DefaultHeight = 200;
  using TBriskBaseGroupStored::TBriskBaseGroupStored;
  // The task window goes before the group.
  ~TBriskGroupTaskPanel() override;

  int Height() const { return FHeight; }
  // A change re-lays-out the groups at once.
  void SetHeight(int Value);
  // The window the control made for the panel, owned by the panel; nil before.
  gui::TControl* TaskWindow() const { return FTaskWindow.get(); }
  void SetTaskWindow(gui::TControl* Value);
  bool TaskWindowCreated() const { return FTaskWindow != nullptr; }
  // Then the task window is Height tall while the panel is expanded, else 0.
  void SetExpanded(bool Value) override;
  // The stored group's record, then the height.
  void ReadFromStream(gui::TStream& Stream, int& Version) override;
  void WriteToStream(gui::TStream& Stream, int Version) override;

  QUORVEX_PUBLISHED_DECL

private:
  int FHeight = DefaultHeight;
  std::unique_ptr<gui::TControl> FTaskWindow;
};

class TBriskColumnStored : public TBriskStoredData<TBriskColumn, TBriskDynamicDataHelper> {
  QUORVEX_CLASS(TBriskColumnStored, TBriskColumn)

public:
  using TBriskStoredData::TBriskStoredData;
  ~TBriskColumnStored() override;

  QUORVEX_PUBLISHED_DECL
};

}  // namespace lv
