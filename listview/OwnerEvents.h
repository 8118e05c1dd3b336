#pragma once
// The control's events for one object: permission events start with Allow set and may
// refuse; notifications only tell. Nothing without an owning control.
#include "listview/Listview.h"

namespace lv {

template <class T>
bool AskOwner(T* Object, void (TCustomBriskListview::*Event)(T*, bool&)) {
  bool allow = true;
  if (TCustomBriskListview* owner = Object->OwnerListview()) (owner->*Event)(Object, allow);
  return allow;
}

template <class T>
void TellOwner(T* Object, void (TCustomBriskListview::*Event)(T*)) {
  if (TCustomBriskListview* owner = Object->OwnerListview()) (owner->*Event)(Object);
}

}  // namespace lv
