// Cut, copy and paste through the clipboard: the marks of a pending cut or copy, the clipboard
// refusing the data, and the tree's data put on it.
#include <gtest/gtest.h>

#include "platform/win/com/OleClipboard.h"
#include "platform/win/tests/ComTestSupport.h"
#include "platform/win/user/Clipboard.h"
#include "tree/DataObject.h"
#include "tree/TreeErrors.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using win::ComPtr;

class TClipTree : public TNodeTree {
  QUORVEX_CLASS(TClipTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  using TBaseVirtualTree::TreeFromDataObject;
};

class ClipboardTest : public TreeTest {
protected:
  ClipboardTest() { win::OleSetClipboard(nullptr); }
  ~ClipboardTest() override { win::OleSetClipboard(nullptr); }

  // Three top-level nodes "0" "1" "2" with two children each, multi-selection on, captions
  // from the paths, the tree focused.
  TClipTree* MakeClipTree() {
    auto* tree = MakeTree<TClipTree>();
    tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode, TVirtualNodeInitStates& States) {
      if (!Parent) States = {ivsHasChildren};
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, std::u16string& Text) {
      const std::string path = PathOf(Node);
      Text.assign(path.begin(), path.end());
    };
    tree->SetRootNodeCount(3);
    tree->SetFocus();
    session.PumpUntilIdle();
    return tree;
  }
  static void Select(TBaseVirtualTree* Tree, std::initializer_list<PVirtualNode> Nodes) {
    for (PVirtualNode node : Nodes) Tree->SetNodeSelected(node, true);
  }
  // The marked nodes in tree order, as paths.
  static std::string Marked(TBaseVirtualTree* Tree) {
    std::string text;
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = Tree->GetNextNodeNoInit(node))
      if (node->Flags.Contains(nfCutCopyMarked)) text += (text.empty() ? "" : " ") + PathOf(node);
    return text;
  }
  static std::string Pending(TBaseVirtualTree* Tree) {
    return std::string(Tree->TreeStates().Contains(tsCopyPending) ? "copy" : "") +
           (Tree->TreeStates().Contains(tsCutPending) ? "cut" : "");
  }
  // A key pressed with Ctrl held, as the user types it.
  void CtrlKey(win::UINT Vk) {
    session.KeyDown(win::VK_CONTROL);
    session.Key(Vk);
    session.KeyUp(win::VK_CONTROL);
    session.PumpUntilIdle();
  }
  ComPtr<win::IDataObject> Clipboard() {
    ComPtr<win::IDataObject> data;
    EXPECT_EQ(win::OleGetClipboard(data.ReleaseAndGetAddressOf()), win::S_OK);
    return data;
  }
};

TEST_F(ClipboardTest, CopyAndCutMarkTheEnabledSelectedNodesAndPutTheTreeOnTheClipboard) {
  TClipTree* tree = MakeClipTree();
  win::test::BytesDataObject::Counts counts;
  ComPtr<win::IDataObject> before =
      win::Make<win::test::BytesDataObject>(std::map<win::UINT, std::string>{{win::CF_TEXT, "before"}}, &counts);
  win::OleSetClipboard(before.Get());
  CtrlKey('C');  // nothing selected: the clipboard keeps what it had
  EXPECT_EQ(win::OleIsCurrentClipboard(before.Get()), win::S_OK);
  EXPECT_EQ(Pending(tree), "");

  Select(tree, {NodeAt(tree, {0}), NodeAt(tree, {2})});
  NodeAt(tree, {2})->Flags.Include(nfDisabled);
  CtrlKey('C');
  EXPECT_EQ(Marked(tree), "0");
  EXPECT_EQ(Pending(tree), "copy");
  EXPECT_EQ(win::OleIsCurrentClipboard(before.Get()), win::S_FALSE);
  EXPECT_EQ(tree->TreeFromDataObject(Clipboard().Get()), tree);

  CtrlKey('X');
  EXPECT_EQ(Marked(tree), "0");
  EXPECT_EQ(Pending(tree), "cut");

  // Another program takes the clipboard: the marks are stale and go.
  win::OleSetClipboard(nullptr);
  EXPECT_EQ(Marked(tree), "");
  EXPECT_EQ(Pending(tree), "");
}

TEST_F(ClipboardTest, AReadOnlyTreeCopiesButDoesNotCut) {
  TClipTree* tree = MakeClipTree();
  Select(tree, {NodeAt(tree, {1})});
  tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toReadOnly});
  Send(tree, win::WM_CUT);
  EXPECT_EQ(Pending(tree), "");
  EXPECT_EQ(Marked(tree), "");
  Send(tree, win::WM_COPY);
  EXPECT_EQ(Pending(tree), "copy");
  EXPECT_EQ(Marked(tree), "1");
}

TEST_F(ClipboardTest, AClipboardThatRefusesTheDataRaisesAndMarksNothing) {
  TClipTree* tree = MakeClipTree();
  Select(tree, {NodeAt(tree, {0})});
  tree->CopyToClipboard();
  ComPtr<win::IDataObject> held = Clipboard();
  Select(tree, {NodeAt(tree, {1})});
  ASSERT_TRUE(win::OpenClipboard(Form()->Handle()));  // open elsewhere: nobody else can set it
  for (auto operation : {&TBaseVirtualTree::CopyToClipboard, &TBaseVirtualTree::CutToClipboard}) {
    try {
      (tree->*operation)();
      ADD_FAILURE() << "no error";
    } catch (const EVirtualTreeError& e) {
      EXPECT_EQ(e.HelpContext(), hcTFClipboardFailed);
      EXPECT_EQ(e.Message(), "Clipboard operation failed.");
    }
    // The earlier copy stands as it was.
    EXPECT_EQ(Marked(tree), "0");
    EXPECT_EQ(Pending(tree), "copy");
  }
  win::CloseClipboard();
  EXPECT_EQ(win::OleIsCurrentClipboard(held.Get()), win::S_OK);
}

}  // namespace
}  // namespace vt::testing
