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

#define VET_P QUORVEX_PROPERTY
#define VET_E QUORVEX_EVENT
  QUORVEX_PUBLISHED(VET_P(Align).Default(gui::alNone), VET_P(Enabled).Default(true), VET_P(Visible).Default(true),
                    VET_P(Active), VET_P(ColumnDetails), VET_P(ColumnMenuItemCount),
                    VET_P(DefaultNodeHeight).Default(18), VET_P(DragHeight).Default(350),
                    VET_P(DragWidth).Default(200), VET_P(FileObjects).Default(DefaultFileObjects),
                    VET_P(FileSizeFormat), VET_P(FileSort), VET_P(Header), VET_P(HintMode).Default(vt::hmDefault),
                    VET_P(NodeDataSize).Default(-1), VET_P(RootFolder), VET_P(RootFolderCustomPath),
                    VET_P(ShellContextSubMenu), VET_P(ShellContextSubMenuCaption), VET_P(TabOrder),
                    VET_P(TabStop), VET_P(TreeOptions), VET_P(VirtualExplorerTree), VET_E(OnChange),
                    VET_E(OnClipboardCopy), VET_E(OnClipboardCut), VET_E(OnClipboardPaste),
                    VET_E(OnColumnUserChangedVisiblility), VET_E(OnContextMenuAfterCmd), VET_E(OnContextMenuCmd),
                    VET_E(OnContextMenuItemChange), VET_E(OnContextMenuShow), VET_E(OnCustomColumnCompare),
                    VET_E(OnCustomNamespace), VET_E(OnEnumFolder), VET_E(OnGetVETText), VET_E(OnHeaderRebuild),
                    VET_E(OnInvalidRootNamespace), VET_E(OnNamespaceStructureChange), VET_E(OnRootChange),
                    VET_E(OnRootChanging), VET_E(OnRootRebuild), VET_E(OnShellExecute), VET_E(OnShellNotify),
                    VET_E(OnAfterShellNotify), VET_E(OnTreeDblClick))
#undef VET_E
#undef VET_P

protected:
  void DoChangeEvent(PVirtualNode Node) override;
};

}  // namespace vet
