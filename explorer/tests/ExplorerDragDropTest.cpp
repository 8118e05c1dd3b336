// Drag and drop of shell items between two explorer trees in real windows, through the
// platform's drag loop and the shell's folder drop targets on fixture folders: Ctrl copies,
// Shift moves, a right-button drop asks with the shell's drop menu, nodes of a tree without
// toDragDrop never leave it while its folders still take drops, and the drop target's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/com/DragDrop.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "tree/DragManager.h"

namespace vet::testing {
namespace {

namespace fs = std::filesystem;

class ExplorerDragDrop : public ExplorerFoldersTest {
protected:
  ExplorerDragDrop() {
    Make({"src/a.txt", "src/b.txt", "dest/in/", "dest/other/"});
    Form()->SetBounds(50, 50, 440, 300);
    session.PumpUntilIdle();
    // The nodes of "src", files included, may be dragged out.
    source = Side("src", 10, [](TTestExplorerTree* T) {
      T->SetFileObjects({shell::foFolders, shell::foNonFolders});
      T->TreeOptions()->SetVETShellOptions(T->TreeOptions()->VETShellOptions() + TVETShellOptions{toDragDrop});
    });
    // "dest" keeps the shell options of a new tree: no toDragDrop, but drops accepted.
    target = Side("dest", 220, nullptr);
  }
  ~ExplorerDragDrop() override { win::SetDialogResponder(nullptr); }

  TTestExplorerTree* Side(const std::string& Folder, int Left, std::function<void(TTestExplorerTree*)> Setup) {
    TTestExplorerTree* tree = TreeAt(Folder, std::move(Setup));
    tree->SetBounds(Left, 10, 200, 240);
    tree->SetNodeExpanded(tree->GetFirstNode(), true);
    session.PumpUntilIdle();
    return tree;
  }
  vt::PVirtualNode Node(TTestExplorerTree* T, const std::string& Text) {
    vt::PVirtualNode node = Child(T, T->GetFirstNode(), Text);
    EXPECT_NE(node, nullptr) << Text;
    return node;
  }
  win::POINT Label(TTestExplorerTree* T, vt::PVirtualNode Node) {
    const vt::TRect r = T->GetNodeDisplayRect(Node, vt::NoColumn, true);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(T->Handle(), &p);
    return p;
  }
  // Presses Button on Item's label in the source tree and moves past the drag distance; User
  // acts while the drag loop runs. Menus other than the drop menu are closed; the drop menu's
  // item captioned MenuChoice is chosen. False when no drag loop ran. From: the source tree.
  bool Drag(const std::string& Item, int Button, const std::string& MenuChoice, const std::function<void()>& User,
            TTestExplorerTree* From = nullptr) {
    if (!From) From = source;
    bool ran = false;
    win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind == "DragDrop" && !ran) {
        ran = true;
        User();
        return std::nullopt;
      }
      if (Info.Kind == "Menu")
        for (const win::DialogChoice& choice : Info.Choices)
          if (choice.Caption == MenuChoice) return choice.Result;
      return Info.Kind == "Menu" ? std::optional<intptr_t>(-1) : std::nullopt;
    });
    // The item is selected first: the press of a right button does not select it.
    const win::POINT start = Label(From, Node(From, Item));
    session.AdvanceTime(1000);
    session.Click(start);
    session.AdvanceTime(1000);
    session.MoveMouse(start);
    session.Press(Button);
    session.MoveMouse({start.x + 12, start.y});
    if (!ran) session.Release(Button);
    session.PumpUntilIdle();
    return ran;
  }
  // Over the folder's label with the keys held, then the button goes up there.
  std::function<void()> DropOn(const std::string& Folder, int Button, std::vector<win::UINT> Keys = {}) {
    return [=, this] {
      session.MoveMouse(Label(target, Node(target, "other")));
      for (win::UINT key : Keys) session.KeyDown(key);
      const win::POINT at = Label(target, Node(target, Folder));
      session.MoveMouse(at);
      session.MoveMouse({at.x + 1, at.y});
      SaveScreenshot(target->Handle(), "explorer_drop_over.png");
      session.Release(Button);
      for (win::UINT key : Keys) session.KeyUp(key);
    };
  }
  bool Exists(const std::string& Path) { return fs::exists(Tree / Path); }
  static std::vector<std::string> MenusShown() {
    std::vector<std::string> menus;
    for (const win::DialogInfo& shown : win::ShownDialogs())
      if (shown.Kind == "Menu") {
        std::string items;
        for (const win::DialogChoice& choice : shown.Choices) items += (items.empty() ? "" : "|") + choice.Caption;
        menus.push_back(items);
      }
    return menus;
  }

  TTestExplorerTree* source;
  TTestExplorerTree* target;
};

TEST_F(ExplorerDragDrop, AFileDroppedOnAFolderNodeIsCopiedOrMovedThereByTheShell) {
  struct Case {
    const char* Trace;
    int Button;
    std::vector<win::UINT> Keys;
    std::string MenuChoice;
    bool Copied, SourceRemains, MenuShown;
  };
  const std::vector<Case> cases = {
      {"Ctrl copies", 0, {win::VK_CONTROL}, "", true, true, false},
      {"Shift moves", 0, {win::VK_SHIFT}, "", true, false, false},
      {"right button, copy chosen", 1, {}, "&Copy Here", true, true, true},
      {"right button, move chosen", 1, {}, "&Move Here", true, false, true},
      {"right button, cancelled", 1, {}, "Cancel", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Trace);
    Make({"src/a.txt"});
    fs::remove(Tree / "dest/in/a.txt");
    source->RefreshNode(source->GetFirstNode(), true);  // a moved file comes back
    win::SetDialogResponder(nullptr);
    ASSERT_TRUE(Drag("a.txt", c.Button, c.MenuChoice, DropOn("in", c.Button, c.Keys)));
    EXPECT_EQ(Exists("dest/in/a.txt"), c.Copied);
    EXPECT_EQ(Exists("src/a.txt"), c.SourceRemains);
    EXPECT_FALSE(Exists("dest/other/a.txt"));
    EXPECT_EQ(MenusShown().size(), c.MenuShown ? 1u : 0u);
    if (c.MenuShown && !MenusShown().empty()) {
      EXPECT_EQ(MenusShown()[0], "&Copy Here|&Move Here|Create &Shortcuts Here|Cancel");
    }
    // The tree is left as it was: nothing waits for another drop.
    EXPECT_FALSE(target->TreeStates().Contains(vt::tsOLEDragging));
    EXPECT_EQ(target->DropTargetNode(), nullptr);
  }
}

// Without toDragDrop nothing leaves the tree, with either button; the folders of the same
// tree still take drops from elsewhere (the target tree has no toDragDrop either).
TEST_F(ExplorerDragDrop, WithoutDragDropNoNodeLeavesTheTreeButDropsAreTaken) {
  source->TreeOptions()->SetVETShellOptions(source->TreeOptions()->VETShellOptions() - TVETShellOptions{toDragDrop});
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(Drag("a.txt", button, "", [] {}));
    EXPECT_FALSE(source->TreeStates().Contains(vt::tsOLEDragPending));
  }
  EXPECT_TRUE(Exists("src/a.txt"));
  // The target's own items may not be dragged, and a file dragged in from the source is taken.
  source->TreeOptions()->SetVETShellOptions(source->TreeOptions()->VETShellOptions() + TVETShellOptions{toDragDrop});
  ASSERT_TRUE(Drag("b.txt", 0, "", DropOn("in", 0, {win::VK_CONTROL})));
  EXPECT_TRUE(Exists("dest/in/b.txt"));
  EXPECT_FALSE(Drag("in", 0, "", [] {}, target));
  EXPECT_TRUE(Exists("dest/in"));
}

class ExplorerDropTarget : public ExplorerDragDrop {
protected:
  win::ComPtr<win::IDropTarget> DropTargetOf(TTestExplorerTree* T) {
    win::ComPtr<win::IDropTarget> target;
    T->GetDragManager()->QueryInterface(win::IDropTarget::iid, reinterpret_cast<void**>(target.GetAddressOf()));
    return target;
  }
  win::ComPtr<win::IDataObject> FileData(const std::string& Path) {
    std::unique_ptr<shell::TNamespace> ns(shell::TNamespace::CreateFromFileName(win::PosixPathToWide(Tree / Path)));
    return ns ? ns->DataObjectForItems({ns.get()}) : nullptr;
  }
  win::POINTL Over(TTestExplorerTree* T, const std::string& Folder) {
    const win::POINT p = Label(T, Node(T, Folder));
    return {p.x, p.y};
  }
};

TEST_F(ExplorerDropTarget, ADragEnterWithoutAButtonIsRefusedAndAReadOnlyTreeTakesNothing) {
  win::ComPtr<win::IDropTarget> drop = DropTargetOf(target);
  win::ComPtr<win::IDataObject> data = FileData("src/a.txt");
  ASSERT_TRUE(drop && data);
  struct Case {
    const char* Trace;
    win::DWORD Keys;
    bool ReadOnly;
    win::HRESULT Result;
    bool Takes;
  };
  const std::vector<Case> cases = {
      {"no button", win::MK_CONTROL, false, win::E_INVALIDARG, false},
      {"left button", win::MK_LBUTTON | win::MK_CONTROL, false, win::S_OK, true},
      {"right button", win::MK_RBUTTON | win::MK_CONTROL, false, win::S_OK, true},
      {"read-only", win::MK_LBUTTON | win::MK_CONTROL, true, win::S_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Trace);
    TVETMiscOptions misc = target->TreeOptions()->VETMiscOptions();
    if (c.ReadOnly) misc.Include(toVETReadOnly);
    else misc.Exclude(toVETReadOnly);
    target->TreeOptions()->SetVETMiscOptions(misc);
    win::DWORD effect = win::DROPEFFECT_COPY | win::DROPEFFECT_MOVE;
    EXPECT_EQ(drop->DragEnter(data.Get(), c.Keys, Over(target, "in"), &effect), c.Result);
    // The item's drop target answers once the drag has moved over the node.
    effect = win::DROPEFFECT_COPY | win::DROPEFFECT_MOVE;
    drop->DragOver(c.Keys, Over(target, "in"), &effect);
    EXPECT_EQ(effect, c.Takes ? win::DROPEFFECT_COPY : win::DROPEFFECT_NONE);
    drop->DragLeave();
  }
  EXPECT_FALSE(Exists("dest/in/a.txt"));
}

}  // namespace
}  // namespace vet::testing
