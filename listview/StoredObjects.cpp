#include "listview/StoredObjects.h"

#include "listview/Collection.h"
#include "listview/Groups.h"
#include "listview/StreamFormat.h"
#include "platform/gui/Controls.h"
#include "shell/ControlHelpers.h"

namespace lv {

template <class Base, class Data>
TBriskPaintInfoBasic* TBriskStoredData<Base, Data>::SharedPaintInfo() const {
  TCustomBriskListview* owner = this->OwnerListview();
  if (!owner) return nullptr;
  if constexpr (std::is_base_of_v<TBriskItem, Base>)
    return owner->PaintInfoItem();
  else if constexpr (std::is_base_of_v<TBriskGroup, Base>)
    return owner->PaintInfoGroup();
  else
    return owner->PaintInfoColumn();
}

template <class Base, class Data>
void TBriskStoredData<Base, Data>::SetDetailCount(int Value) {
  TBriskPaintInfoBasic* info = SharedPaintInfo();
  if (!info || info->CaptionLines == Value) return;
  info->CaptionLines = Value;
  // Every object of the kind shows the new number of lines.
  TCustomBriskListview* owner = this->OwnerListview();
  if (owner->WindowHandle() && owner->UpdateCount() == 0) shell::InvalidateControlRect(owner, nullptr, false);
}

template class TBriskStoredData<TBriskItem, TBriskItemDynamicDataHelper>;
template class TBriskStoredData<TBriskGroup, TBriskDynamicDataHelper>;
template class TBriskStoredData<TBriskColumn, TBriskDynamicDataHelper>;

TBriskItemStored::~TBriskItemStored() = default;

void TBriskItemStored::SetStateImageIndexes(int Column, int Value) {
  DynamicData()->SetStateImageIndexAt(Column, Value);
  InvalidateItem(false);
}

TBriskBaseGroupStored::TBriskBaseGroupStored(TBriskCollection* ACollection) : TBriskStoredData(ACollection) {
  Items()->SetItemClass(TBriskItemStored::StaticClass());
}

TBriskBaseGroupStored::~TBriskBaseGroupStored() = default;

TBriskGroupTaskPanel::~TBriskGroupTaskPanel() { FTaskWindow.reset(); }

void TBriskGroupTaskPanel::SetTaskWindow(gui::TControl* Value) { FTaskWindow.reset(Value); }

void TBriskGroupTaskPanel::SetExpanded(bool Value) {
  TBriskBaseGroupStored::SetExpanded(Value);
  if (FTaskWindow) FTaskWindow->SetHeight(Expanded() ? FHeight : 0);
}

void TBriskGroupTaskPanel::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  if (TCustomBriskListview* owner = OwnerListview(); owner && owner->Groups()) owner->Groups()->Rebuild(true);
}

void TBriskGroupTaskPanel::ReadFromStream(gui::TStream& Stream, int& Version) {
  TBriskBaseGroupStored::ReadFromStream(Stream, Version);
  FHeight = streaming::ReadInt32(Stream);
}

void TBriskGroupTaskPanel::WriteToStream(gui::TStream& Stream, int Version) {
  TBriskBaseGroupStored::WriteToStream(Stream, Version);
  streaming::WriteInt32(Stream, FHeight);
}

TBriskColumnStored::~TBriskColumnStored() = default;

}  // namespace lv
