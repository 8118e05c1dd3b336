/*
 * Passes selection changes on to the form's handler and lists the settings and events that the
 * tree publishes.
 */
#include "explorer/VirtualExplorerTree.h"

namespace vet {

void TVirtualExplorerTree::DoChangeEvent(PVirtualNode Node) {
  // The inherited work comes first, so the handler runs after it and may find its effects already
  // in place.
  inherited::DoChangeEvent(Node);
  // The handler is optional; when set, it receives this tree as Sender and the node unchanged,
  // which may be nil.
  if (OnChange) OnChange(this, Node);
}

// Short names for the table below, undefined again right after it: VET_E marks events, VET_P
// settings.
#define VET_E QUORVEX_EVENT
#define VET_P QUORVEX_PROPERTY

// The order of entries matters, as settings are written in it; a new setting belongs before the
// events and in the header's list too.
QUORVEX_PUBLISHED_DEF(TVirtualExplorerTree,
    VET_P(Align).Default(gui::alNone), VET_P(Enabled).Default(true), VET_P(Visible).Default(true),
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

}  // namespace vet
