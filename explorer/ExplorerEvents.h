/*
 * Gives each explorer event a callable signature, so the tree can hand a decision or a text to a
 * handler and read the answer back. The tree fills the reference arguments with its defaults,
 * tests that a handler is set, calls it and then acts on what the arguments hold. A double click
 * shows the path: DoShellExecute passes Allow as true with both strings empty, stops if Allow
 * comes back false, and otherwise gives the strings to BrowseExecute. With no handler the defaults
 * stand.
 */
#pragma once
// The event types of the explorer tree. Sender is the tree; reference parameters are the ones
// a handler may change.
#include <string>

#include "explorer/ExplorerTypes.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/rtl/Events.h"
#include "tree/TreeTypes.h"

namespace shell {
// The item handed to a handler in DoShellExecute is the node's own, which DoReleaseNode deletes
// with the node, so a handler that needs it longer must take a clone. The text event can pass
// null, for a node that has no item.
class TNamespace;
class TVirtualShellEvent;
}  // namespace shell

namespace vt {
class TVTHeader;
}

namespace vet {

// A forward declaration is enough because the signatures hold only pointers to the tree; a handler
// that calls its methods must include the full class.
class TCustomVirtualExplorerTree;
using TExplorer = TCustomVirtualExplorerTree;
using shell::TNamespace;

// Passed by value in TNamespaceStructureChangeEvent, so a handler learns which change it was but
// cannot alter or veto it through this argument.
QUORVEX_ENUM(TNamespaceStructureChange, nscDelete, nscAdd)

using TVETOnClipboardCopy = gui::TEvent<void(TExplorer* Sender, bool& Handled)>;
using TVETOnClipboardCut = gui::TEvent<void(TExplorer* Sender, bool& MarkSelectedCut, bool& Handled)>;
using TVETOnClipboardPaste = gui::TEvent<void(TExplorer* Sender, bool& Handled)>;
using TVETOnContextMenuAfterCmd = gui::TEvent<void(TExplorer* Sender, TNamespace* Namespace, const std::u16string& Verb,
                                                   int MenuItemID, bool Successful)>;
using TVETOnContextMenuCmd = gui::TEvent<void(TExplorer* Sender, TNamespace* Namespace, const std::u16string& Verb,
                                              int MenuItemID, bool& Handled)>;
using TVETContextMenuItemChange = gui::TEvent<void(TExplorer* Sender, TNamespace* Namespace, int MenuItemID,
                                                   win::HMENU SubMenuID, bool MouseSelect)>;
using TVETOnContextMenuShow = gui::TEvent<void(TExplorer* Sender, TNamespace* Namespace, win::HMENU Menu, bool& Allow)>;
using TVETOnCustomColumnCompare = gui::TEvent<void(TExplorer* Sender, vt::TColumnIndex Column, vt::PVirtualNode Node1,
                                                   vt::PVirtualNode Node2, int& Result)>;
using TVETOnCustomNamespace = gui::TEvent<void(TExplorer* Sender, vt::PVirtualNode AParentNode)>;
using TVETOnEnumFolder = gui::TEvent<void(TExplorer* Sender, TNamespace* Namespace, bool& AllowAsChild)>;
using TVETOnDrawNodeText = gui::TEvent<void(TExplorer* Sender, vt::TColumnIndex Column, vt::PVirtualNode Node,
                                            TNamespace* Namespace, std::u16string& Text)>;
using TVETOnHeaderRebuild = gui::TEvent<void(TExplorer* Sender, vt::TVTHeader* Header)>;
using TNamespaceStructureChangeEvent = gui::TEvent<void(TExplorer* Sender, vt::PVirtualNode Node, TNamespace* NS,
                                                        TNamespaceStructureChange ChangeType)>;
using TVETOnRootChange = gui::TEvent<void(TExplorer* Sender)>;
// Namespace is the proposed root (nil for a special folder the system does not have).
using TVETOnRootChanging = gui::TEvent<void(TExplorer* Sender, TRootFolder NewValue, TNamespace* CurrentNamespace,
                                            TNamespace* Namespace, bool& Allow)>;
using TVETOnRootRebuild = gui::TEvent<void(TExplorer* Sender)>;
using TVETOnShellExecute = gui::TEvent<void(TExplorer* Sender, TNamespace* Namespace, std::u16string& WorkingDir,
                                            std::u16string& CmdLineArgument, bool& Allow)>;
using TVETOnShellNotify = gui::TEvent<void(TExplorer* Sender, shell::TVirtualShellEvent* ShellEvent)>;
using TVETOnTreeDblClick = gui::TEvent<void(TExplorer* Sender, vt::PVirtualNode Node, gui::TMouseButton Button,
                                            gui::TPoint Point)>;

}  // namespace vet
