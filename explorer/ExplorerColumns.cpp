/*
 * Gives columns their captions, widths and stored form according to a column kind and the tree
 * that owns them. A column finds its tree through its collection's header. Choosing a kind looks
 * up one row of a preset table and pushes the result through the inherited setters. A tree that
 * builds its columns from shell details overrides both: its columns stay out of the form
 * description, and their kind becomes cdCustom.
 */
#include "explorer/ExplorerColumns.h"

#include "explorer/ExplorerTree.h"
#include "shell/CommonResources.h"
#include "shell/StandardFolders.h"
#include "tree/TreeColumns.h"

namespace vet {
using namespace gui;

bool TVETHeader::ShouldStoreColumns() const {
  const auto* tree = dynamic_cast<const TCustomVirtualExplorerTree*>(Treeview());
  return !tree || tree->ColumnDetails() != cdShellColumns;
}

TColumnKindLook ColumnKindLook(TColumnDetails Kind) {
  // The caption's index among the shell library's column titles, and the width's among its
  // default detail widths (negative: the width itself).
  struct TEntry {
    int Title;
    int Width;
  };
  // Rows stand in the order of TColumnDetails. The fifth, {6, 5}, takes title 6 and default width
  // 5; {7, -150} takes title 7 and is 150 wide.
  static constexpr TEntry kKinds[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 3}, {6, 5}, {5, 6}, {4, 4}, {7, -150}, {8, -80}, {9, -80},
  };
  const TEntry& entry = kKinds[size_t(Kind)];
  return {shell::STR_COLUMN_TITLES[size_t(entry.Title)],
          entry.Width < 0 ? -entry.Width : shell::ShellColumnDefaultWidths[size_t(entry.Width)]};
}

TVETColumn::TVETColumn(TCollection* Collection) : vt::TVirtualTreeColumn(Collection) {
  // Set directly, because FColumnDetails already starts as cdFileName and SetColumnDetails would
  // return early.
  SetText(ColumnKindLook(cdFileName).Caption);
  SetWidth(200);
}

TCustomVirtualExplorerTree* TVETColumn::OwnerTree() const {
  vt::TVirtualTreeColumns* columns = Owner();
  return columns ? dynamic_cast<TCustomVirtualExplorerTree*>(columns->Header()->Treeview()) : nullptr;
}

void TVETColumn::SetColumnDetails(TColumnDetails Value) {
  if (Value == FColumnDetails) return;
  TCustomVirtualExplorerTree* tree = OwnerTree();
  if (tree && tree->ColumnDetails() == cdShellColumns) {
    FColumnDetails = cdCustom;
    return;
  }
  FColumnDetails = Value;
  const TColumnKindLook look = ColumnKindLook(Value);
  SetText(look.Caption);
  // A width read from the form description must not be replaced while the tree loads.
  if (!tree || !tree->ComponentState().Contains(csLoading)) SetWidth(look.Width);
  if (Value == cdSize && tree && tree->TreeOptions()->VETShellOptions().Contains(toRightAlignSizeColumn))
    SetAlignment(taRightJustify);
  if (tree) tree->Invalidate();
}

QUORVEX_PUBLISHED_DEF(TVETHeader, QUORVEX_PROPERTY(MainColumn))

QUORVEX_PUBLISHED_DEF(TVETColumn, QUORVEX_PROPERTY(ColumnDetails))

}  // namespace vet
