/*
 * Holds the state, data link, paint settings and repainting that items, groups and columns share.
 * Most flag setters ask MayChange, which may refuse, then change FState and call the descendant's
 * notification, mostly through ApplyFlag. Hiding and disabling first take focus and selection away
 * through those same setters, so the order inside a setter matters. Objects end through Free,
 * which cleans up while the descendant is still whole and then deletes. The paint getters go
 * through PaintInfo, which picks the object's own settings or a default.
 */
#include "listview/CollectionItem.h"

#include "listview/AccessibleManagers.h"
#include "listview/ControlObjects.h"
#include "listview/PaintInfo.h"
#include "listview/StreamFormat.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/WinEvents.h"
#include "shell/drawing/ControlQueries.h"

namespace lv {

TBriskCollectionItem::TBriskCollectionItem(TBriskCollection* ACollection)
    : FCollection(ACollection), FState(esosVisible | esosEnabled) {}

TBriskCollectionItem::~TBriskCollectionItem() {
  // A client may hold the accessibility object longer; it must not reach this object then.
  DetachAccessible(FAccessible.Get());
  if (FOwnsPaintInfo) delete FOwnPaintInfo;
}

void TBriskCollectionItem::CreateAccessible(gui::TClass Class) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || !owner->WantsAccessible()) return;
  gui::TInterfacedObject* manager = Class->CreateWith<TBriskAccessibleManager>(this);
  FAccessible = static_cast<win::IUnknown*>(manager);
}

void TBriskCollectionItem::Free() {
  // BeforeDestruction calls operations that are pure virtual here, Freeing among them, so it must
  // run before delete takes the descendant's part away. A plain delete would also skip detaching
  // the data hook.
  BeforeDestruction();
  delete this;
}

void TBriskCollectionItem::ReadFromStream(gui::TStream& Stream, int& Version) {
  const streaming::TRecordHead head = streaming::ReadRecordHead(Stream);
  Version = FStreamVersion = head.Version;
  // SetSelected does nothing on a hidden or disabled object, so it comes while a new object still
  // has both flags. Checked follows Visible because hiding may clear the check: for state 0x0081
  // (enabled, checked, hidden) SetVisible(false) runs first and SetChecked(true) then asks for the
  // check again. An object stored as selected but disabled loses the selection when
  // SetEnabled(false) is allowed.
  SetSelected(head.State & esosSelected);
  SetEnabled(head.State & esosEnabled);
  SetVisible(head.State & esosVisible);
  SetChecked(head.State & esosChecked);
  SetBold(head.State & esosBold);
}

void TBriskCollectionItem::WriteToStream(gui::TStream& Stream, int) { streaming::WriteRecordHead(Stream, FState); }

void TBriskCollectionItem::BeforeDestruction() {
  // Set first, so that flag requests made during the clean-up below can no longer be refused.
  Include(esosDestroying);
  SetDataInf(nullptr);
  if (TCustomBriskListview* owner = OwnerListview()) {
    TBriskHotTrackManager* hot = owner->HotTrack();
    if (hot->HotItem() == this) hot->SetHotItem(nullptr);
    if (hot->HotObject == this) hot->HotObject = nullptr;
  }
  Freeing();
}

bool TBriskCollectionItem::MayChange(uint16_t Flag, bool Value, TCanChange CanChange) {
  // The masked value is a bit such as 0x0800, so it becomes a bool before the comparison. During
  // destruction a differing request passes unasked, even a True one, which ApplyFlag then turns
  // into a clear.
  if (bool(FState & Flag) == Value) return false;
  return Destroying() || (this->*CanChange)(Value);
}

void TBriskCollectionItem::ApplyFlag(uint16_t Flag, bool Value, TNotify Set, TNotify Cleared) {
  if (Value && !Destroying()) {
    // The flag changes before the notification, so the descendant's override, reached by virtual
    // dispatch through the member pointer, already sees the new state.
    Include(Flag);
    (this->*Set)();
  } else {
    Exclude(Flag);
    (this->*Cleared)();
  }
}

void TBriskCollectionItem::Unfocus() {
  SetFocused(false);
  SetSelected(false);
}

void TBriskCollectionItem::SetBold(bool Value) {
  if (MayChange(esosBold, Value, &TBriskCollectionItem::CanChangeBold))
    ApplyFlag(esosBold, Value, &TBriskCollectionItem::BoldSet, &TBriskCollectionItem::BoldCleared);
}

void TBriskCollectionItem::SetChecked(bool Value) {
  // While destroying every request clears; an unchecked object has nothing to clear, and
  // telling the control of a cleared check would count it off the checked total again.
  if (Destroying() && !(FState & esosChecked)) return;
  if (!MayChange(esosChecked, Value, &TBriskCollectionItem::CanChangeCheck)) return;
  TCustomBriskListview* owner = OwnerListview();
  if (owner && owner->WindowHandle())
    win::NotifyWinEvent(win::EVENT_OBJECT_STATECHANGE, owner->WindowHandle(), win::OBJID_CLIENT, win::CHILDID_SELF);
  ApplyFlag(esosChecked, Value, &TBriskCollectionItem::CheckSet, &TBriskCollectionItem::CheckCleared);
}

void TBriskCollectionItem::SetEnabled(bool Value) {
  if (!MayChange(esosEnabled, Value, &TBriskCollectionItem::CanChangeEnable)) return;
  // Must come before the enabled flag goes: SetFocused and SetSelected return at once on a
  // disabled object, which would then keep both flags.
  if (!Value || Destroying()) Unfocus();
  ApplyFlag(esosEnabled, Value, &TBriskCollectionItem::EnableSet, &TBriskCollectionItem::EnableCleared);
}

void TBriskCollectionItem::SetFocused(bool Value) {
  if (!Visible() || !Enabled()) return;
  if (MayChange(esosFocused, Value, &TBriskCollectionItem::CanChangeFocus))
    ApplyFlag(esosFocused, Value, &TBriskCollectionItem::FocusSet, &TBriskCollectionItem::FocusCleared);
}

void TBriskCollectionItem::SetHot(bool Value, gui::TPoint MousePos) {
  if (!MayChange(esosHot, Value, &TBriskCollectionItem::CanChangeHot)) return;
  // Written out instead of using ApplyFlag because HotSet takes the mouse position and TNotify has
  // no arguments.
  if (Value && !Destroying()) {
    Include(esosHot);
    HotSet(MousePos);
  } else {
    Exclude(esosHot);
    HotCleared();
  }
}

void TBriskCollectionItem::SetSelected(bool Value) {
  if (!Visible() || !Enabled()) return;
  if (MayChange(esosSelected, Value, &TBriskCollectionItem::CanChangeSelection))
    ApplyFlag(esosSelected, Value, &TBriskCollectionItem::SelectionSet, &TBriskCollectionItem::SelectionCleared);
}

void TBriskCollectionItem::SetVisible(bool Value) {
  if (!MayChange(esosVisible, Value, &TBriskCollectionItem::CanChangeVisibility)) return;
  if (!Value || Destroying()) {
    Unfocus();
    // The check goes too, unless the control preserves checks. SetChecked still asks
    // CanChangeCheck, so outside destruction a refusal leaves a hidden object checked.
    TCustomBriskListview* owner = OwnerListview();
    if (!owner || !owner->PreserveChecksOnHide()) SetChecked(false);
  }
  ApplyFlag(esosVisible, Value, &TBriskCollectionItem::VisibilitySet, &TBriskCollectionItem::VisibilityCleared);
}

void TBriskCollectionItem::SetGhosted(bool Value) {
  if (Value && !Destroying()) {
    Include(esosGhosted);
    GhostedSet();
  } else {
    Exclude(esosGhosted);
    GhostedCleared();
  }
}

void TBriskCollectionItem::SetCut(bool Value) {
  if (Value == Cut()) return;
  Value ? Include(esosCut) : Exclude(esosCut);
  InvalidateItem(false);
}

void TBriskCollectionItem::SetCheckHot(bool Value) {
  if (Value == CheckHot()) return;
  Value ? Include(esosCheckHot) : Exclude(esosCheckHot);
  InvalidateItem(false);
}

void TBriskCollectionItem::SetInitialized(bool Value) {
  if (Value == Initialized()) return;
  if (Value) {
    // Set before Initialize, so a nested SetInitialized(true) returns at once. Clearing only drops
    // the flag, and the next True initializes again.
    Include(esosInitialized);
    Initialize();
  } else {
    Exclude(esosInitialized);
  }
}

void TBriskCollectionItem::SetControlFlag(uint16_t Flag, bool Value) { Value ? Include(Flag) : Exclude(Flag); }

void TBriskCollectionItem::SetDataInf(win::IUnknown* Value) {
  if (Value == FDataInf.Get()) return;
  // The hook is optional; an interface without it is simply held. Detached runs while the old
  // reference is still held and Attached once the new one is stored, so DataInf matches the call
  // in both.
  if (FDataInf) {
    win::ComPtr<IBriskDataHook> hook;
    if (FDataInf->QueryInterface(hook.ReleaseAndGetAddressOf()) == win::S_OK) hook->Detached(this);
  }
  FDataInf = Value;
  if (FDataInf) {
    win::ComPtr<IBriskDataHook> hook;
    if (FDataInf->QueryInterface(hook.ReleaseAndGetAddressOf()) == win::S_OK) hook->Attached(this);
  }
}

void TBriskCollectionItem::SetOwnPaintInfo(TBriskPaintInfoBasic* Value, bool Owned) {
  if (FOwnsPaintInfo && Value != FOwnPaintInfo) delete FOwnPaintInfo;
  FOwnPaintInfo = Value;
  FOwnsPaintInfo = Value && Owned;
}

// Never returns null, so the getters below use the result unchecked. The last fallback is one
// static object, so a write through it would show in every object that falls back to it.
TBriskPaintInfoBasic* TBriskCollectionItem::PaintInfo() const {
  if (FOwnPaintInfo) return FOwnPaintInfo;
  if (TBriskPaintInfoBasic* info = GetDefaultPaintInfo()) return info;
  // An object outside any control paints with the defaults.
  static TBriskPaintInfoBasic defaults;
  return &defaults;
}

gui::TAlignment TBriskCollectionItem::Alignment() const { return PaintInfo()->Alignment; }
gui::TColor TBriskCollectionItem::FrameColor() const { return PaintInfo()->FrameColor; }
TCommonVAlignment TBriskCollectionItem::VAlignment() const { return PaintInfo()->VAlignment; }
int TBriskCollectionItem::CaptionIndent() const { return PaintInfo()->CaptionIndent; }
int TBriskCollectionItem::CheckExtent() const { return PaintInfo()->CheckExtent; }
uint8_t TBriskCollectionItem::CheckKind() const { return PaintInfo()->CheckKind; }
int TBriskCollectionItem::CheckSpacing() const { return PaintInfo()->CheckSpacing; }
bool TBriskCollectionItem::FlatCheck() const { return PaintInfo()->FlatCheck; }
int TBriskCollectionItem::FrameWidth() const { return PaintInfo()->FrameWidth; }
int TBriskCollectionItem::ImageIndent() const { return PaintInfo()->ImageIndent; }

gui::TCustomImageList* TBriskCollectionItem::GetDefaultImageList(int ImageSize) const {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner) return nullptr;
  switch (ImageSize) {
    case isSmall:
      return owner->ImagesSmall();
    case isLarge:
      return owner->ImagesLarge();
    case isExtraLarge:
      return owner->ImagesExLarge();
    default:
      return nullptr;
  }
}

std::u16string TBriskCollectionItem::GetDisplayName() const {
  std::u16string caption = GetCaption();
  if (!caption.empty()) return caption;
  const std::string_view name = ClassName();
  return std::u16string(name.begin(), name.end());
}

int TBriskCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  // Searches the list instead of using the cached FIndex, so the answer is right before a re-index
  // too, at a cost that grows with the list.
  const auto& list = FCollection->List();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return int(i);
  return -1;
}

void TBriskCollectionItem::InvalidateItem(bool ImmediateUpdate) {
  TCustomBriskListview* owner = OwnerListview();
  if (!owner || owner->UpdateCount() > 0 || !owner->WindowHandle()) return;
  gui::TRect area = owner->Scrollbars()->MapContentToWindow(FDisplayRect, true);
  const gui::TRect client = owner->ClientRect();
  // Only the part inside the client area is invalidated: with a client 100 high, a mapped area
  // from y 90 to 110 shrinks to 90 to 100, and one from 120 to 140 is empty and asks for nothing.
  if (win::IntersectRect(&area, &area, &client))
    shell::InvalidateControlRect(owner, &area, ImmediateUpdate);
}

win::HRESULT TBriskCollectionItem::QueryInterface(win::REFIID, void** Object) {
  // Every interface is refused, so a data source has to use the IBriskItemNotify pointer handed to
  // Attached.
  if (Object) *Object = nullptr;
  return win::E_NOINTERFACE;
}

}  // namespace lv
