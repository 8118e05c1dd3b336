#pragma once
// The explorer tree's header and columns. TVETHeader keeps shell columns (rebuilt for every
// folder) out of form descriptions; TVETColumn carries a column kind and takes its caption,
// width and alignment from it.
#include "explorer/ExplorerTypes.h"
#include "tree/TreeColumn.h"
#include "tree/TreeHeader.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TVETHeader : public vt::TVTHeader {
  QUORVEX_CLASS(TVETHeader, vt::TVTHeader)

public:
  using vt::TVTHeader::TVTHeader;
  // False while the owner tree builds its columns from shell details.
  bool ShouldStoreColumns() const override;

  // Explorer descriptions store the main column also without columns (as -1).
  QUORVEX_PUBLISHED_DECL
};

class TVETColumn : public vt::TVirtualTreeColumn {
  QUORVEX_CLASS(TVETColumn, vt::TVirtualTreeColumn)

public:
  // A new column is a "Name" column, 200 wide (the kind is stored without its table width).
  explicit TVETColumn(gui::TCollection* Collection);

  TColumnDetails ColumnDetails() const { return FColumnDetails; }
  // Stores the kind and takes its caption and (outside loading) width; a size column turns
  // right-aligned with toRightAlignSizeColumn. On a tree with shell columns every kind is
  // stored as cdCustom and nothing else changes.
  void SetColumnDetails(TColumnDetails Value);

  // The tree whose header holds this column; nil outside a header or in another tree class.
  TCustomVirtualExplorerTree* OwnerTree() const;

  QUORVEX_PUBLISHED_DECL

private:
  TColumnDetails FColumnDetails = cdFileName;
};

// The caption and default width of a column kind.
struct TColumnKindLook {
  std::u16string Caption;
  int Width;
};
TColumnKindLook ColumnKindLook(TColumnDetails Kind);

}  // namespace vet
