#pragma once
// The popup menu over an explorer tree's header that lists its columns with check marks:
// clicking one shows or hides its column. With shell columns it lists at most the tree's
// ColumnMenuItemCount columns, leaving out those meant for the secondary interface, those
// without a caption and repeated captions, and ends with "More ..." when it left any out.
#include "platform/gui/Menus.h"

namespace vet {

class TCustomVirtualExplorerTree;

class TColumnMenu : public gui::TPopupMenu {
  QUORVEX_CLASS(TColumnMenu, gui::TPopupMenu)

public:
  // Owned by Tree.
  explicit TColumnMenu(TCustomVirtualExplorerTree* Tree);

  TCustomVirtualExplorerTree* Tree() const { return FTree; }
  // Rebuilds the items from the tree's columns, then pops up at the screen point.
  void Popup(int X, int Y) override;

private:
  void RebuildItems();
  TCustomVirtualExplorerTree* FTree;
};

class TColumnMenuItem : public gui::TMenuItem {
  QUORVEX_CLASS(TColumnMenuItem, gui::TMenuItem)

public:
  static constexpr int MoreIndex = -2;

  // ColumnIndex: the column's collection index, MoreIndex for "More ...", 0 for the separator.
  TColumnMenuItem(gui::TComponent* AOwner, int ColumnIndex);

  int ColumnIndex() const { return FColumnIndex; }
  // Shows or hides the column (keeping the folder's layout and telling the tree), then fires
  // OnClick.
  void Click() override;

private:
  TCustomVirtualExplorerTree* Tree() const;
  int FColumnIndex;
};

}  // namespace vet
