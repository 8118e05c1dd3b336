#pragma once
// TVirtualExplorerTree: the explorer tree as forms store it. It adds no behaviour of its own;
// it publishes the explorer's settings and events, and reports selection changes to a
// handler that takes the tree as a plain object, as form classes declare their handlers.
//
// Published settings are written in this order: Align, Enabled, Visible, Active,
// ColumnDetails, ColumnMenuItemCount, DefaultNodeHeight, DragHeight, DragWidth, FileObjects,
// FileSizeFormat, FileSort, Header, HintMode, NodeDataSize, RootFolder, RootFolderCustomPath,
// ShellContextSubMenu, ShellContextSubMenuCaption, TabOrder, TabStop, TreeOptions,
// VirtualExplorerTree, then the events.
#include "explorer/ExplorerTree.h"

namespace vet {

// A node of the tree; nullptr for none.
using PVirtualNode = vt::PVirtualNode;
// (Sender: the tree; Node: the node whose selection changed, nil when the selection was
// cleared).
using TVTChangeEvent = gui::TEvent<void(gui::TObject* Sender, PVirtualNode Node)>;

class TVirtualExplorerTree : public TCustomVirtualExplorerTree {
  QUORVEX_CLASS(TVirtualExplorerTree, TCustomVirtualExplorerTree)

public:
  using TCustomVirtualExplorerTree::TCustomVirtualExplorerTree;

  // Fires for every selection change the tree reports, after linked controls were told.
  TVTChangeEvent OnChange;

  QUORVEX_PUBLISHED_DECL

protected:
  void DoChangeEvent(PVirtualNode Node) override;
};

}  // namespace vet
