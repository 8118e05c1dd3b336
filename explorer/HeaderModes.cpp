// The explorer tree's header modes: columns the form owns (cdUser), the nine fixed explorer
// columns (cdVETColumns) or one column per detail the root folder reports (cdShellColumns),
// and the column layout kept per root folder in the node storage.
#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include "explorer/ExplorerTree.h"
#include "shell/StandardFolders.h"
#include "tree/TreeColumns.h"

namespace vet {
using namespace gui;
using vt::TVirtualTreeColumn;

namespace {

// Default widths of shell columns 0..36 for the default font.
constexpr int kShellColumnWidths[] = {180, 96,  120, 120, 60,  180, 120, 120, 120, 120, 120, 120, 120,
                                      60,  120, 120, 120, 120, 120, 120, 72,  90,  102, 30,  30,  108,
                                      60,  48,  180, 180, 180, 180, 180, 180, 180, 180, 180};

int ShellColumnWidth(shell::TNamespace* Folder, int Index, int Count) {
  const shell::TNamespace* network = shell::SpecialFolderNetwork;
  const bool inNetwork =
      Folder->IsNetworkNeighborhood() ||
      (network && shell::ILIsParentSafe(network->AbsolutePIDL(), Folder->AbsolutePIDL(), false));
  if (Folder->IsMyComputer() && Index < 4) return std::array{180, 120, 96, 96}[size_t(Index)];
  if ((Folder->IsControlPanel() || (inNetwork && Count < 3)) && Index < 2) return Index == 0 ? 180 : 300;
  return Index < int(std::size(kShellColumnWidths)) ? kShellColumnWidths[Index] : 120;
}

// Sets a flag for a scope and puts the previous value back, also when the scope raises.
struct TFlagScope {
  explicit TFlagScope(bool& Flag) : Flag(Flag), Saved(std::exchange(Flag, true)) {}
  ~TFlagScope() { Flag = Saved; }
  bool& Flag;
  bool Saved;
};

}  // namespace

void TCustomVirtualExplorerTree::SetColumnDetails(TColumnDetailType Value) {
  if (FColumnDetails == Value) return;
  FColumnDetails = Value;
  vt::TVTHeader* header = Header();
  header->Columns()->Clear();
  if (Value == cdUser) {
    header->SetOptions(header->Options() - vt::TVTHeaderOptions{vt::hoVisible});
  } else {
    header->SetOptions(header->Options() + vt::TVTHeaderOptions{vt::hoVisible});
    RebuildHeader(FRootNamespace);
  }
}

void TCustomVirtualExplorerTree::RebuildHeader(shell::TNamespace* Namespace) {
  if (FColumnDetails == cdShellColumns)
    RebuildShellHeader(Namespace);
  else if (FColumnDetails == cdVETColumns)
    RebuildVETHeader();
}

void TCustomVirtualExplorerTree::RebuildVETHeader() {
  if (!HandleAllocated()) return;
  const TFlagScope rebuilding(FRebuildingHeader);
  vt::TVirtualTreeColumns* columns = Header()->Columns();
  columns->Clear();
  static constexpr TColumnDetails kKinds[] = {cdFileName, cdSize,    cdType,    cdModified, cdAttributes,
                                              cdAccessed, cdCreated, cdDOSName, cdPath};
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    auto* column = static_cast<TVETColumn*>(columns->AddColumn());
    column->SetColumnDetails(kKinds[i]);
    // The last four are there for the asking.
    if (i >= 5) column->SetOptions(column->Options() - vt::TVTColumnOptions{vt::coVisible});
  }
  DoHeaderRebuild();
}

void TCustomVirtualExplorerTree::RebuildShellHeader(shell::TNamespace* Namespace) {
  if (!Namespace) return;
  vt::TVTHeader* header = Header();
  vt::TVirtualTreeColumns* columns = header->Columns();
  const bool keepSort = TreeOptions()->VETMiscOptions().Contains(toPersistListviewColumnSort);
  const vt::TColumnIndex sortColumn = keepSort ? header->SortColumn() : (columns->Count() > 0 ? 0 : vt::NoColumn);
  const vt::TSortDirection sortDirection = keepSort ? header->SortDirection() : vt::sdAscending;
  if (!HandleAllocated() || FColumnDetails != cdShellColumns) return;

  const TFlagScope rebuilding(FRebuildingHeader);
  BeginTreeUpdate();
  struct TFinish {
    TCustomVirtualExplorerTree* Tree;
    vt::TColumnIndex Column;
    vt::TSortDirection Direction;
    ~TFinish() {
      Tree->EndTreeUpdate();
      vt::TVTHeader* header = Tree->Header();
      if (Column < header->Columns()->Count()) {
        header->SetSortColumn(Column);
        header->SetSortDirection(Direction);
      }
      Tree->SortTree(header->SortColumn(), header->SortDirection());
    }
  } finish{this, sortColumn, sortDirection};

  FShellColumnCount = 0;
  columns->Clear();
  header->SetOptions(header->Options() + vt::TVTHeaderOptions{vt::hoVisible});
  const bool alignSize = TreeOptions()->VETShellOptions().Contains(toRightAlignSizeColumn) && FRootNamespace &&
                         FRootNamespace->IsFileSystem();
  const int count = Namespace->ColumnCount();
  for (int i = 0; i < count; ++i) {
    auto* column = static_cast<TVETColumn*>(columns->AddColumn());
    column->SetText(Namespace->ColumnTitle(i));
    if (i == 1 && alignSize) column->SetAlignment(taRightJustify);
    column->SetWidth(ShellColumnWidth(Namespace, i, count));
    column->SetColumnDetails(cdCustom);
    if (!(Namespace->ColumnState(i) & shell::csOnByDefault))
      column->SetOptions(column->Options() - vt::TVTColumnOptions{vt::coVisible});
    ++FShellColumnCount;
  }
  DoHeaderRebuild();
  RestorePersistentColumns();
}

bool TCustomVirtualExplorerTree::KeepsPersistentColumns() {
  return Header()->Columns()->Count() > 0 && TreeOptions()->VETMiscOptions().Contains(toPersistentColumns) &&
         FColumnDetails == cdShellColumns;
}

void TCustomVirtualExplorerTree::RestorePersistentColumns() {
  if (!KeepsPersistentColumns()) return;
  const TFlagScope rebuilding(FRebuildingHeader);
  shell::TNamespace* root = NodeNamespace(RootNode());
  if (!root || !root->IsFolder()) return;
  TNodeStorage* storage = GetRootNodeStorage()->Find(root->AbsolutePIDL(), stColumns);
  if (!storage) return;
  const TColumnStorage& stored = storage->Storage.Columns;
  vt::TVirtualTreeColumns* columns = Header()->Columns();
  const int count = columns->Count();
  if (int(stored.Widths.size()) != count) {
    // A layout of another set of columns says nothing about this one.
    GetRootNodeStorage()->Delete(root->AbsolutePIDL(), stColumns, false, false);
    return;
  }
  columns->BeginUpdate();
  // Positions are given in the stored order, lowest first; each move shifts only columns
  // not yet placed, so any stored numbering (even one with gaps or repeats) ends up whole.
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int A, int B) { return stored.Positions[size_t(A)] < stored.Positions[size_t(B)]; });
  for (int i = 0; i < count; ++i) {
    TVirtualTreeColumn* column = columns->ItemAt(i);
    column->SetWidth(stored.Widths[size_t(i)]);
    vt::TVTColumnOptions options = column->Options();
    if (stored.Visible[size_t(i)])
      options.Include(vt::coVisible);
    else
      options.Exclude(vt::coVisible);
    column->SetOptions(options);
  }
  for (int position = 0; position < count; ++position)
    columns->ItemAt(order[size_t(position)])->SetPosition(vt::TColumnPosition(position));
  columns->EndUpdate();
}

void TCustomVirtualExplorerTree::StorePersistentColumns() {
  if (!KeepsPersistentColumns()) return;
  shell::TNamespace* root = NodeNamespace(RootNode());
  if (!root || !root->IsFolder()) return;
  TNodeStorage* storage = GetRootNodeStorage()->Store(root->AbsolutePIDL(), stColumns);
  if (!storage) return;
  vt::TVirtualTreeColumns* columns = Header()->Columns();
  // Exactly the header's columns: a longer record left from another layout would later be
  // refused as stale, and the folder's layout with it.
  const size_t count = size_t(columns->Count());
  TColumnStorage& stored = storage->Storage.Columns;
  stored.Widths.resize(count);
  stored.Positions.resize(count);
  stored.Visible.resize(count);
  for (size_t i = 0; i < count; ++i) {
    TVirtualTreeColumn* column = columns->ItemAt(vt::TColumnIndex(i));
    stored.Widths[i] = uint16_t(std::clamp(column->Width(), 0, 0xFFFF));
    stored.Positions[i] = uint16_t(column->Position());
    stored.Visible[i] = column->Options().Contains(vt::coVisible) ? 1 : 0;
  }
}

void TCustomVirtualExplorerTree::DoColumnResize(vt::TColumnIndex Column) {
  // Reading removable drives shows no system error box here, so the process error mode
  // needs no change around it.
  inherited::DoColumnResize(Column);
  if (!FRebuildingHeader) StorePersistentColumns();
}

void TCustomVirtualExplorerTree::DoHeaderMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::DoHeaderMouseUp(Button, Shift, X, Y);
  vt::TVTHeader* header = Header();
  if (!header->PopupMenu() && Button == mbRight && TreeOptions()->VETShellOptions().Contains(toShellColumnMenu)) {
    FColumnMenu->SetPopupComponent(this);
    const TPoint at = ClientToScreen(TPoint{X, Y - header->Height()});
    FColumnMenu->Popup(at.x, at.y);
  }
  // A column moved with the mouse is a new layout of the folder.
  if (header->States().Contains(vt::hstDragging)) StorePersistentColumns();
}

}  // namespace vet
