#include "explorer/ExplorerTreeDriver.h"

#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"

namespace vet {

namespace {

bool Within(const gui::TTreeNode* node, const gui::TTreeNode* ancestor) {
  for (; node; node = node->Parent())
    if (node == ancestor) return true;
  return false;
}

}  // namespace

bool SelectFolderByInput(TVirtualExplorerTree& Tree, std::u16string_view Path, const TClickProc& Click,
                         const TKeyProc& Key) {
  win::RECT client;
  win::GetClientRect(Tree.Handle(), &client);
  win::POINT corner{client.right - 3, client.bottom - 3};
  win::ClientToScreen(Tree.Handle(), &corner);
  Click(corner);
  Key(win::VK_HOME);
  for (;;) {
    gui::TTreeNode* caret = Tree.Selected();
    const auto* nearest = reinterpret_cast<gui::TTreeNode*>(Tree.FindNearest(Path));
    if (!caret || !nearest) return false;
    const bool wasExpanded = caret->Expanded();
    if (caret == nearest) {
      if (Tree.FindNode(Path)) return true;
      // The deepest folder listed on the way: open it, or give up when it holds nothing more.
      if (wasExpanded || !caret->HasChildren()) return false;
      Key(win::VK_RIGHT);
    } else if (Within(nearest, caret) && !wasExpanded) {
      Key(win::VK_RIGHT);
    } else {
      // Rows below lead, in order, to the next folder on the way.
      Key(win::VK_DOWN);
    }
    if (Tree.Selected() == caret && caret->Expanded() == wasExpanded) return false;
  }
}

}  // namespace vet
