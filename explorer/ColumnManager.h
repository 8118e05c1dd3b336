#pragma once
// TColumnManager: what one node remembers of the header's column widths, so a header click
// can fit a column to its content or collapse it and a second click brings back the width
// it had before.
#include <cstdint>
#include <vector>

#include "platform/gui/rtl/Object.h"
#include "tree/TreeTypes.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TColumnManager : public gui::TObject {
  QUORVEX_CLASS(TColumnManager, gui::TObject)

public:
  enum TColumnState : uint8_t { cmsNormal, cmsFitted, cmsCollapsed };
  struct TColumnWidth {
    int ColumnID = -1;  // the column's ID in the header's collection, which no other column takes
    int Width = 0;      // the width remembered
    TColumnState State = cmsNormal;
  };

  explicit TColumnManager(TCustomVirtualExplorerTree* AOwner) : FOwner(AOwner) {}

  // One entry per header column, in the header's column order, once any operation has run.
  const std::vector<TColumnWidth>& ColumnWidths() const { return FColumnWidths; }

  // Each first brings the memory in line with the header's columns: a column keeps its entry
  // wherever it moves, the entry of a deleted column goes, a new column starts with none. A
  // column the header does not have changes nothing.
  void StoreWidth(vt::TColumnIndex Column);
  // Fitted: back to the remembered width. Otherwise the width is remembered and the column
  // takes the width its widest content needs.
  void ToggleFitColumn(vt::TColumnIndex Column);
  // Collapsed: back to the remembered width. Otherwise the width is remembered and becomes 0.
  void ToggleCollapseColumn(vt::TColumnIndex Column);

private:
  // The column's entry, nil when the header has no such column.
  TColumnWidth* Entry(vt::TColumnIndex Column);
  void Toggle(vt::TColumnIndex Column, TColumnState State, int NewWidth);

  TCustomVirtualExplorerTree* FOwner;
  std::vector<TColumnWidth> FColumnWidths;
};

}  // namespace vet
