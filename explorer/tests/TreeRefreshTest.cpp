// Reading the shell again as the user asks for it: F5 rebuilds the tree keeping what was
// open and selected (and the scroll position when asked), F3 reloads one node keeping what
// lies below it; neither runs while a node is edited.
#include "explorer/tests/RefreshKit.h"
#include "platform/gui/graphics/Colors.h"

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;

// The tests share one pattern: build folders on disk, show them in a tree, then ask for a refresh
// by key or by direct call and compare nodes, selection and scroll position. Three of the four
// also change the folders in between, so the tree has something new to find.
class TreeRefresh : public RefreshTest {
protected:
  // root/a with a1 (not empty, open) and a2 (selected), root/b, root/c.
  TRefreshTree* ATree(std::function<void(TRefreshTree*)> Setup = nullptr) {
    // a1 needs the folder deep below it, since an empty folder would have nothing to open. c is
    // left empty.
    Make({"root/a/a1/deep/", "root/a/a2/", "root/b/b1/", "root/c/"});
    TRefreshTree* tree = TreeAt("root", Setup);
    Open(tree, "a/a1");
    Select(tree, "a/a2");
    return tree;
  }
  // Clearing first leaves exactly one selected node even with multi-selection. It returns void
  // because ASSERT_NE needs that; a failed assertion leaves only this helper, not the calling
  // test.
  static void Select(TRefreshTree* T, const std::string& Path) {
    vt::PVirtualNode node = At(T, Path);
    ASSERT_NE(node, nullptr) << Path;
    T->ClearSelection();
    T->SetNodeSelected(node, true);
    T->SetFocusedNode(node);
  }
  // A null node reads as "", so a lost top node or selection shows up as a failed comparison.
  static std::string Text(TRefreshTree* T, vt::PVirtualNode Node) {
    return Node ? win::Utf16ToUtf8(T->GetCellText(Node, vt::NoColumn)) : "";
  }
  // A key pressed on the focused tree, through the input path.
  void Press(TRefreshTree* T, win::UINT Vk) {
    // The focus has to settle before the key is sent, and the second pump lets the refresh finish
    // before the caller checks anything.
    T->SetFocus();
    session.PumpUntilIdle();
    session.Key(Vk);
    session.PumpUntilIdle();
  }
};

TEST_F(TreeRefresh, F5ShowsNewFoldersAndKeepsWhatWasOpenAndSelected) {
  TRefreshTree* tree = ATree();
  // a0 sorts before a1 and moves both old children down by one. Restoring by position would open
  // a0 and select a1, so the checks below hold only if nodes are matched by what they stand for.
  Make({"root/a/a0/", "root/d/"});
  std::filesystem::remove_all(Tree / "root/c");
  Press(tree, win::VK_F5);

  EXPECT_EQ(ChildrenAt(tree, ""), (Names{"a+", "b+", "d"}));
  EXPECT_EQ(ChildrenAt(tree, "a"), (Names{"a0", "a1+", "a2"}));
  EXPECT_TRUE(tree->GetNodeExpanded(At(tree, "a")));
  EXPECT_TRUE(tree->GetNodeExpanded(At(tree, "a/a1")));
  EXPECT_FALSE(tree->GetNodeExpanded(At(tree, "b")));
  // Looked up after the refresh, because a rebuilt tree need not hold the earlier node records.
  vt::PVirtualNode a2 = At(tree, "a/a2");
  EXPECT_EQ(tree->GetFirstSelectedNode(), a2);
  EXPECT_EQ(tree->FocusedNode(), a2);
  EXPECT_EQ(tree->SelectedCount(), 1);

  // The selected row shows the selection colour, the row above it does not.
  tree->Invalidate();
  session.PumpUntilIdle();
  const gui::TRect row = tree->GetNodeDisplayRect(a2, vt::NoColumn, true);
  const gui::TRect above = tree->GetNodeDisplayRect(At(tree, "a/a1"), vt::NoColumn, true);
  // The focused colour applies because Press gave the tree the focus.
  const win::COLORREF selection = gui::ColorToRGB(tree->Colors()->FocusedSelectionColor());
  EXPECT_EQ(session.PixelAt(tree->Handle(), row.left + 1, row.top + 1), selection);
  EXPECT_NE(session.PixelAt(tree->Handle(), above.left + 1, above.top + 1), selection);
  SaveScreenshot(tree->Handle(), "explorer_refresh_f5.png");
}

TEST_F(TreeRefresh, F5KeepsTheTopNodeOnlyWhenAsked) {
  struct Case {
    bool restoreTop;
    const char* top;  // the top node afterwards
  };
  // Without restoring, the selected f05 is expected on top instead of the scrolled-to f20.
  for (const Case c : {Case{true, "f20"}, Case{false, "f05"}}) {
    SCOPED_TRACE(c.restoreTop);
    std::filesystem::remove_all(Tree / "root");
    // Padding makes text order equal number order: 5 becomes f05 and sorts before f20. Forty
    // folders leave 19 rows below f20, room to scroll it to the top.
    for (int i = 0; i < 40; ++i) Make({"root/many/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/"});
    TRefreshTree* tree = TreeAt("root", [&](TRefreshTree* t) {
      TVETMiscOptions misc = t->TreeOptions()->VETMiscOptions();
      if (c.restoreTop)
        misc.Include(toRestoreTopNodeOnRefresh);
      else
        misc.Exclude(toRestoreTopNodeOnRefresh);
      // misc is a local copy, so the change counts only once it is written back.
      t->TreeOptions()->SetVETMiscOptions(misc);
    });
    Open(tree, "many");
    Select(tree, "many/f05");
    tree->SetTopNode(At(tree, "many/f20"));
    ASSERT_EQ(Text(tree, tree->GetTopNode()), "f20");
    Press(tree, win::VK_F5);
    EXPECT_EQ(Text(tree, tree->GetTopNode()), c.top);
    EXPECT_EQ(Text(tree, tree->GetFirstSelectedNode()), "f05");
    delete tree;
  }
}

TEST_F(TreeRefresh, F3ReloadsTheSelectedNodeKeepingWhatLiesBelowIt) {
  TRefreshTree* tree = ATree();
  vt::PVirtualNode a = At(tree, "a"), b = At(tree, "b");
  Select(tree, "a");
  // b gets a new folder too, although only a is selected for reloading.
  Make({"root/a/a3/", "root/b/b2/"});
  Press(tree, win::VK_F3);

  EXPECT_EQ(At(tree, "a"), a) << "the node itself stays";
  EXPECT_EQ(ChildrenAt(tree, "a"), (Names{"a1+", "a2", "a3"}));
  EXPECT_TRUE(tree->GetNodeExpanded(At(tree, "a/a1")));
  EXPECT_EQ(tree->GetFirstSelectedNode(), a);
  EXPECT_EQ(At(tree, "b"), b) << "other nodes are not read again";
}

TEST_F(TreeRefresh, NothingIsReadAgainWhileANodeIsEdited) {
  // Editing has to be switched on, or EditNode could not open the editor this test depends on.
  TRefreshTree* tree = ATree([](TRefreshTree* t) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toEditable});
  });
  vt::PVirtualNode a2 = At(tree, "a/a2");
  ASSERT_TRUE(tree->EditNode(a2, vt::NoColumn));
  Make({"root/a/a3/"});
  EXPECT_FALSE(tree->RefreshTree(true));
  EXPECT_FALSE(tree->ReloadNode(At(tree, "a")));
  EXPECT_EQ(ChildrenAt(tree, "a"), (Names{"a1+", "a2"}));
  EXPECT_EQ(At(tree, "a/a2"), a2);
  tree->CancelEditNode();
  // The same call that was refused now succeeds, which ties the refusal to the open edit.
  EXPECT_TRUE(tree->ReloadNode(At(tree, "a")));
  EXPECT_EQ(ChildrenAt(tree, "a"), (Names{"a1+", "a2", "a3"}));
}

}  // namespace
}  // namespace vet::testing
