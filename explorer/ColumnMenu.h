#pragma once
// The popup menu over an explorer tree's header that lists its columns with check marks:
// clicking one shows or hides its column. With shell columns it lists at most the tree's
// ColumnMenuItemCount columns, leaving out those meant for the secondary interface, those
// without a caption and repeated captions, and ends with "More ..." when it left any out.
#include "platform/gui/controls/MenuComponents.h"

namespace vt {
class TBaseVirtualTree;
}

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
  // Shows or hides the column (keeping the folder's layout and telling the tree), or for
  // "More ..." runs the column settings dialog, then fires OnClick.
  void Click() override;

  // Writes the settings dialog's list (rows of TColumnData) into Tree's columns: visibility
  // and width, and the listed columns' order, in list order, over the display positions the
  // listed columns hold; columns left out of the list keep their positions.
  static void ApplySettings(TCustomVirtualExplorerTree* Tree, vt::TBaseVirtualTree* List);
  // The dialog's live-update callback: applies the dialog (Sender) to the menu's tree.
  void LiveUpdate(gui::TObject* Sender);

private:
  TCustomVirtualExplorerTree* Tree() const;
  // Runs the dialog over Tree's columns; OK keeps its settings, anything else restores the
  // header as it was.
  void ShowSettings(TCustomVirtualExplorerTree* Tree);
  int FColumnIndex;
};

}  // namespace vet
