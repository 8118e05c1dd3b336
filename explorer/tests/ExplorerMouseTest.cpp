// The explorer tree under the user's hand on fixture folders: Alt+double click and Alt+Enter
// show the selection's properties (read from the message box the shell opens), plain Enter and
// right double clicks execute nothing, Alt is forgotten with the key-up or the focus, and a key
// focuses the first node.
#include <gtest/gtest.h>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/gui/controls/Edit.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"

namespace vet::testing {
namespace {

class ExplorerMouse : public ExplorerFoldersTest {
protected:
  ExplorerMouse() {
    win::SetShellLaunching(false);
    win::ClearShellExecuteLog();
    // Message boxes are confirmed; any menu is closed without a choice.
    win::SetDialogResponder([](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      return Info.Kind == "MessageBox" ? win::IDOK : -1;
    });
    Make({"x/a.txt", "x/b.txt", "x/sub/"});
  }
  ~ExplorerMouse() override {
    win::SetDialogResponder(nullptr);
    win::SetShellLaunching(true);
    win::ClearShellExecuteLog();
  }

  TTestExplorerTree* FilesTree() {
    TTestExplorerTree* tree = TreeAt("x", [](TTestExplorerTree* T) {
      T->SetFileObjects({shell::foFolders, shell::foNonFolders});
      T->TreeOptions()->SetSelectionOptions(T->TreeOptions()->SelectionOptions() + vt::TVTSelectionOptions{vt::toMultiSelect});
    });
    tree->SetNodeExpanded(tree->GetFirstNode(), true);
    session.PumpUntilIdle();
    return tree;
  }
  vt::PVirtualNode Node(TTestExplorerTree* T, const std::string& Text) { return Child(T, T->GetFirstNode(), Text); }
  // The middle of a node's label, in screen coordinates.
  win::POINT Label(TTestExplorerTree* T, vt::PVirtualNode Node) {
    const vt::TRect r = T->GetNodeDisplayRect(Node, vt::NoColumn, true);
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(T->Handle(), &p);
    return p;
  }
  void DoubleClick(win::POINT P, int Button = 0) {
    session.AdvanceTime(1000);
    session.Click(P, Button);
    session.Click(P, Button);
    session.PumpUntilIdle();
  }
  // The property sheets shown: the items' names, one sheet a line.
  static std::vector<std::string> Properties() {
    std::vector<std::string> sheets;
    for (const win::DialogInfo& shown : win::ShownDialogs()) {
      if (shown.Caption != "Properties") continue;
      std::string names;
      for (size_t at = shown.Text.find("Name: "); at != std::string::npos; at = shown.Text.find("Name: ", at + 1))
        names += (names.empty() ? "" : " ") + shown.Text.substr(at + 6, shown.Text.find('\n', at) - at - 6);
      sheets.push_back(names);
    }
    return sheets;
  }
  static size_t Executed() { return win::ShellExecuteLog().size(); }
};

TEST_F(ExplorerMouse, AltDoubleClickAndAltEnterShowThePropertiesOfTheSelection) {
  TTestExplorerTree* tree = FilesTree();
  vt::PVirtualNode a = Node(tree, "a.txt"), b = Node(tree, "b.txt");
  ASSERT_TRUE(a && b);
  // Alt is seen by the focused tree.
  session.Click(Label(tree, b));
  session.KeyDown(win::VK_MENU);
  DoubleClick(Label(tree, a));
  session.KeyUp(win::VK_MENU);
  EXPECT_EQ(Properties(), std::vector<std::string>{"a.txt"});

  session.KeyDown(win::VK_CONTROL);
  session.Click(Label(tree, b));
  session.KeyUp(win::VK_CONTROL);
  ASSERT_EQ(tree->SelectedCount(), 2);
  session.KeyDown(win::VK_MENU);
  session.Key(win::VK_RETURN);
  session.KeyUp(win::VK_MENU);
  // The focused item leads.
  EXPECT_EQ(Properties(), (std::vector<std::string>{"a.txt", "b.txt a.txt"}));
  EXPECT_EQ(Executed(), 0u);

  // Without Alt, Enter does nothing here, and a double click executes again.
  session.Key(win::VK_RETURN);
  EXPECT_EQ(Properties().size(), 2u);
  EXPECT_EQ(Executed(), 0u);
  DoubleClick(Label(tree, a));
  EXPECT_EQ(Properties().size(), 2u);
  EXPECT_EQ(Executed(), 1u);
}

// An Alt whose key-up went elsewhere is forgotten when the tree loses the focus.
TEST_F(ExplorerMouse, LosingTheFocusForgetsTheAltKey) {
  TTestExplorerTree* tree = FilesTree();
  auto* other = new gui::TEdit(Form());
  other->SetParent(Form());
  other->SetBounds(10, 220, 100, 24);
  session.PumpUntilIdle();
  vt::PVirtualNode a = Node(tree, "a.txt");
  session.Click(Label(tree, a));
  session.KeyDown(win::VK_MENU);
  other->SetFocus();
  session.PumpUntilIdle();
  tree->SetFocus();
  session.PumpUntilIdle();
  DoubleClick(Label(tree, a));
  session.KeyUp(win::VK_MENU);
  EXPECT_TRUE(Properties().empty());
  EXPECT_EQ(Executed(), 1u);
}

TEST_F(ExplorerMouse, ARightDoubleClickOnlyTellsTheApplication) {
  TTestExplorerTree* tree = FilesTree();
  vt::PVirtualNode a = Node(tree, "a.txt");
  std::vector<std::string> told;
  tree->OnTreeDblClick = [&](TCustomVirtualExplorerTree* T, vt::PVirtualNode N, gui::TMouseButton Button, gui::TPoint) {
    told.push_back((Button == gui::mbRight ? "right " : "left ") + win::Utf16ToUtf8(T->GetCellText(N, vt::NoColumn)));
  };
  DoubleClick(Label(tree, a), 1);
  EXPECT_EQ(told, std::vector<std::string>{"right a.txt"});
  EXPECT_EQ(Executed(), 0u);
  DoubleClick(Label(tree, a));
  EXPECT_EQ(told, (std::vector<std::string>{"right a.txt", "left a.txt"}));
  EXPECT_EQ(Executed(), 1u);
}

TEST_F(ExplorerMouse, AKeyFocusesTheFirstNodeWhenNoneIs) {
  TTestExplorerTree* tree = FilesTree();
  tree->SetFocus();
  tree->SetFocusedNode(nullptr);
  session.PumpUntilIdle();
  session.Key(win::VK_SHIFT);
  EXPECT_EQ(tree->FocusedNode(), tree->GetFirstNode());
}

}  // namespace
}  // namespace vet::testing
