/*
 * Each operation first goes through Entry, which rebuilds the remembered widths to match the
 * header's present columns, then stores a width or switches one column between its own width and a
 * fitted or collapsed one.
 */
#include "explorer/ColumnManager.h"

#include <algorithm>

#include "explorer/ExplorerTree.h"
#include "tree/TreeColumns.h"

namespace vet {

// Entries are matched to columns by ID: an index names another column once columns are
// deleted or inserted before it.
TColumnManager::TColumnWidth* TColumnManager::Entry(vt::TColumnIndex Column) {
  // The returned pointer lasts until the next call, which replaces the whole vector.
  vt::TVirtualTreeColumns* columns = FOwner->Header()->Columns();
  std::vector<TColumnWidth> entries(size_t(columns->Count()));
  for (int i = 0; i < columns->Count(); ++i) {
    const int id = columns->ItemAt(i)->ID();
    const auto kept = std::find_if(FColumnWidths.begin(), FColumnWidths.end(),
                                   [id](const TColumnWidth& Entry) { return Entry.ColumnID == id; });
    entries[size_t(i)] = kept != FColumnWidths.end() ? *kept : TColumnWidth{id};
  }
  FColumnWidths = std::move(entries);
  return columns->ColumnIndexValid(Column) ? &FColumnWidths[size_t(Column)] : nullptr;
}

void TColumnManager::StoreWidth(vt::TColumnIndex Column) {
  if (TColumnWidth* entry = Entry(Column)) entry->Width = FOwner->Header()->Columns()->ItemAt(Column)->Width();
}

void TColumnManager::Toggle(vt::TColumnIndex Column, TColumnState State, int NewWidth) {
  TColumnWidth* entry = Entry(Column);
  if (!entry) return;
  vt::TVirtualTreeColumn* column = FOwner->Header()->Columns()->ItemAt(Column);
  // From a normal width of 120, a fit to 200 remembers 120; fitting again finds the state equal
  // and restores it.
  if (entry->State == State) {
    entry->State = cmsNormal;
    column->SetWidth(entry->Width);
  } else {
    entry->Width = column->Width();
    entry->State = State;
    column->SetWidth(NewWidth);
  }
}

void TColumnManager::ToggleFitColumn(vt::TColumnIndex Column) {
  // The state is copied out before Toggle calls Entry again. A fitted column skips the measuring,
  // as Toggle then ignores the 0 passed.
  const TColumnWidth* entry = Entry(Column);
  const bool fitted = entry && entry->State == cmsFitted;
  Toggle(Column, cmsFitted, fitted ? 0 : FOwner->ComputeMaxColumnWidth(Column, false));
}

void TColumnManager::ToggleCollapseColumn(vt::TColumnIndex Column) { Toggle(Column, cmsCollapsed, 0); }

}  // namespace vet
