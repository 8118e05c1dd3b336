#include "explorer/ExplorerTreeDriver.h"

#include <memory>
#include <type_traits>

#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"
#include "shell/StandardFolders.h"

namespace vet {

namespace {

using TOwnedPIDL = std::unique_ptr<std::remove_pointer_t<shell::PItemIDList>, void (*)(shell::PItemIDList)>;

TOwnedPIDL Own(shell::PItemIDList PIDL) {
  return {PIDL, [](shell::PItemIDList P) { shell::GlobalPIDLManager->FreePIDL(P); }};
}

// The deepest node already made on the way to PIDL: the node of its longest prefix.
vt::PVirtualNode Nearest(TCustomVirtualExplorerTree& Tree, shell::PItemIDList PIDL) {
  shell::TCommonPIDLManager& pidls = *shell::GlobalPIDLManager;
  TOwnedPIDL prefix = Own(pidls.DuplicatePIDL(PIDL));
  for (int depth = pidls.ItemIDCount(PIDL);; --depth) {
    if (vt::PVirtualNode node = Tree.FindLoadedNodeByPIDL(prefix.get())) return node;
    if (depth == 0) return nullptr;
    pidls.StripLastItemID(prefix.get());
  }
}

}  // namespace

bool SelectFolderByInput(TCustomVirtualExplorerTree& Tree, std::u16string_view Path, const TClickProc& Click,
                         const TKeyProc& Key) {
  const TOwnedPIDL target = Own(shell::ParsePathToPIDL(std::u16string(Path), nullptr, false));
  if (!target) return false;
  win::RECT client;
  win::GetClientRect(Tree.Handle(), &client);
  win::POINT corner{client.right - 3, client.bottom - 3};
  win::ClientToScreen(Tree.Handle(), &corner);
  Click(corner);
  Key(win::VK_HOME);
  for (;;) {
    const vt::PVirtualNode caret = Tree.FocusedNode();
    const vt::PVirtualNode nearest = Nearest(Tree, target.get());
    if (!caret || !nearest) return false;
    const bool wasExpanded = Tree.GetNodeExpanded(caret);
    if (caret == nearest) {
      shell::TNamespace* ns = Tree.NodeNamespace(caret);
      if (ns && shell::ILIsEqualSafe(ns->AbsolutePIDL(), target.get())) return Tree.GetNodeSelected(caret);
      // The deepest folder made on the way: open it, or give up when it holds nothing more.
      if (wasExpanded || !caret->Flags.Contains(vt::nfHasChildren)) return false;
      Key(win::VK_RIGHT);
    } else if (Tree.NodeHasAncestor(nearest, caret) && !wasExpanded) {
      Key(win::VK_RIGHT);
    } else {
      // Rows below lead, in order, to the next folder on the way.
      Key(win::VK_DOWN);
    }
    if (Tree.FocusedNode() == caret && Tree.GetNodeExpanded(caret) == wasExpanded) return false;
  }
}

}  // namespace vet
