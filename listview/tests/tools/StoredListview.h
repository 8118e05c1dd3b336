#pragma once
// The windowless control the probe and the fuzz target load streams into: multi-select on,
// checks not preserved on hide, every permission allowed, stored groups and columns. A
// stream file holds the group collection's "Items" data followed at once by the column
// collection's; nothing may follow.
#include <memory>

#include "listview/ControlObjects.h"
#include "listview/Groups.h"
#include "listview/Header.h"
#include "listview/Listview.h"
#include "listview/StoredObjects.h"
#include "listview/StreamFormat.h"

namespace lv::probe {

inline std::unique_ptr<TCustomBriskListview> MakeStoredListview() {
  auto control = std::make_unique<TCustomBriskListview>();
  control->Selection()->MultiSelect = true;
  control->SetPreserveChecksOnHide(false);
  control->Groups()->SetItemClass(TBriskGroupStored::StaticClass());
  control->Header()->Columns()->SetItemClass(TBriskColumnStored::StaticClass());
  return control;
}

inline void LoadStreamFile(TCustomBriskListview& Control, gui::TStream& Stream) {
  Control.Groups()->ReadItemsData(Stream);
  Control.Header()->Columns()->ReadItemsData(Stream);
  if (Stream.Position() != Stream.Size()) throw gui::EReadError("Unexpected data after the columns");
}

inline void SaveStreamFile(TCustomBriskListview& Control, gui::TStream& Stream) {
  Control.Groups()->WriteItemsData(Stream);
  Control.Header()->Columns()->WriteItemsData(Stream);
}

// Frees the model's objects while the control is whole.
inline void ClearStoredListview(TCustomBriskListview& Control) {
  Control.Groups()->Clear(true);
  Control.Header()->Columns()->Clear(true);
}

}  // namespace lv::probe
