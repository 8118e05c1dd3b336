// Node records, creation as counts, lazy initialisation, user data, deletion, reset and
// check states.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "tree/TreeErrors.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

// A tree of the base class alone: no area reserved by a descendant.
class TBareTree : public TBaseVirtualTree {
  QUORVEX_CLASS(TBareTree, TBaseVirtualTree)

public:
  using TBaseVirtualTree::TBaseVirtualTree;
  using TBaseVirtualTree::AllocateInternalDataArea;
};

// A tree that notes, when loading ends, whether nodes existed before the base class's part.
class TLoadingTree : public TVirtualStringTree {
  QUORVEX_CLASS(TLoadingTree, TVirtualStringTree)

public:
  using TVirtualStringTree::TVirtualStringTree;
  // Starts true, so the expectation on it also fails if Loaded never runs.
  bool NodesWhileLoading = true;

protected:
  // The sample has to be taken before the inherited call, because the root nodes are made in that
  // call; afterwards FirstChild would be set in either case.
  void Loaded() override {
    NodesWhileLoading = RootNode()->FirstChild != nullptr;
    inherited::Loaded();
  }
};

class TreeNodes : public TreeTest {
protected:
  // The loading test names TLoadingTree in its description text, so the class is registered before
  // a test body runs.
  TreeNodes() { RegisterClasses({TLoadingTree::StaticClass()}); }
  // Makes the tree on first use and hands back the same one for the rest of the test. Tests that
  // build their own tree never call this, so no second tree exists beside theirs.
  TNodeTree* Tree() { return FTree ? FTree : FTree = MakeWindowlessTree<TNodeTree>(); }
  // Initialisations in order, as paths.
  std::vector<std::string> Inits;
  // Takes over OnInitNode, so call it before the nodes of interest are touched; initialisations
  // that came earlier are not in Inits.
  void RecordInits() {
    Tree()->OnInitNode = [this](TBaseVirtualTree*, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates&) {
      Inits.push_back(PathOf(Node));
    };
  }

private:
  TNodeTree* FTree = nullptr;
};

TEST_F(TreeNodes, TheRecordKeepsItsFieldsInOrderAndAreasFollowTheHeader) {
  // These compare relative positions, not exact offsets, so fields may change size or gain padding
  // as long as the order holds.
  EXPECT_LT(offsetof(TVirtualNodeRecord, ChildCount), offsetof(TVirtualNodeRecord, NodeHeight));
  EXPECT_LT(offsetof(TVirtualNodeRecord, CheckType), offsetof(TVirtualNodeRecord, Reserved));
  EXPECT_LT(offsetof(TVirtualNodeRecord, TotalHeight), offsetof(TVirtualNodeRecord, Parent));
  EXPECT_LT(offsetof(TVirtualNodeRecord, FirstChild), offsetof(TVirtualNodeRecord, LastChild));
  EXPECT_GE(TreeNodeSize, sizeof(TVirtualNodeRecord));

  auto* bare = new TBareTree(Form());
  // The return value is the offset of the new area from the start of the node.
  EXPECT_EQ(bare->AllocateInternalDataArea(6), TreeNodeSize);  // the first area follows the record
  EXPECT_EQ(bare->AllocateInternalDataArea(4), TreeNodeSize + 8);  // the first was rounded up to 8
  bare->SetRootNodeCount(1);
  // Area offsets are part of the node layout, so once a node exists a further reservation asserts.
  EXPECT_THROW(bare->AllocateInternalDataArea(4), EAssertionFailed);
  // 6 and 4 bytes each take 8, which gives 16; the refused request added nothing.
  EXPECT_EQ(bare->TotalInternalDataSize(), 16u);
  // A string tree reserves 4 bytes for itself; user data behind them still holds a pointer.
  auto* strings = MakeTree();
  strings->SetNodeDataSize(int(sizeof(void*)));
  strings->SetRootNodeCount(2);
  for (PVirtualNode node = strings->GetFirstNode(); node; node = node->NextSibling)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(strings->GetNodeUserData(node)) % alignof(void*), 0u);
}

TEST_F(TreeNodes, CountedNodesExistUninitialisedUntilFirstNeeded) {
  RecordInits();
  Tree()->SetRootNodeCount(3);
  for (uint32_t i = 0; i < 3; ++i) {
    // NodeAt finds a node without initialising it, otherwise the flag check below could not hold.
    PVirtualNode node = NodeAt(Tree(), {i});
    EXPECT_EQ(node->Index, i);
    EXPECT_FALSE(node->Flags.Contains(nfInitialized));
    EXPECT_EQ(node->NodeHeight, Tree()->DefaultNodeHeight());
    EXPECT_EQ(node->Align, 50);
    EXPECT_TRUE(node->Flags.Contains(nfVisible));
  }
  // The NoInit variant returns the same node as GetFirstNode but leaves Inits empty. The plain
  // variant initialises the node it returns, and no sibling.
  EXPECT_EQ(Tree()->GetFirstNodeNoInit(), NodeAt(Tree(), {0}));
  EXPECT_TRUE(Inits.empty());
  EXPECT_EQ(Tree()->GetFirstNode(), NodeAt(Tree(), {0}));
  EXPECT_EQ(Inits, std::vector<std::string>{"0"});
  // Stepping on initialises the node that is reached: Inits grows from "0" to "0", "1", while node
  // 2 stays untouched.
  EXPECT_EQ(Tree()->GetNextNode(NodeAt(Tree(), {0})), NodeAt(Tree(), {1}));
  EXPECT_EQ(Inits, (std::vector<std::string>{"0", "1"}));
}

TEST_F(TreeNodes, InitialStatesBecomeFlagsAndAnExpandedNodeGetsItsChildren) {
  // Parent is null for a top-level node, so the states go to node 0 alone and node 1 keeps the
  // defaults.
  Tree()->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& States) {
    if (!Parent && Node->Index == 0) States = {ivsHasChildren, ivsExpanded, ivsDisabled, ivsMultiline};
  };
  Tree()->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 2; };
  Tree()->SetRootNodeCount(2);
  // Read before GetFirstNode, because initialising node 0 expands it and creates its two children
  // at once. A value read later would already include them.
  const uint32_t visible = Tree()->VisibleCount();
  PVirtualNode first = Tree()->GetFirstNode();
  EXPECT_TRUE(first->Flags.Contains(nfDisabled));
  EXPECT_TRUE(first->Flags.Contains(nfMultiline));
  EXPECT_TRUE(first->Flags.Contains(nfExpanded));
  EXPECT_EQ(first->ChildCount, 2u);
  EXPECT_EQ(Tree()->VisibleCount(), visible + 2);
  // The check returns a description of what does not add up, so an empty string means that counts,
  // heights and links agree.
  EXPECT_EQ(CheckTreeBookkeeping(Tree()), "");
}

TEST_F(TreeNodes, ShrinkingDeletesFromTheEndAndReportsBothReasons) {
  // The nodes are made before the handlers are set, so the growth to 4 does not appear among the
  // recorded reasons.
  Tree()->SetRootNodeCount(4);
  std::vector<std::string> freed, reasons;
  Tree()->OnFreeNode = [&](TBaseVirtualTree*, PVirtualNode Node) { freed.push_back(PathOf(Node)); };
  Tree()->OnStructureChange = [&](TBaseVirtualTree*, PVirtualNode Node, TChangeReason Reason) {
    // Records whether a node was passed along with the numeric reason, so "nil 3" is reason 3
    // without a node.
    reasons.push_back(std::string(Node ? "node " : "nil ") + std::to_string(int(Reason)));
  };
  Tree()->EnsureNodeInitialized(nullptr, true);
  // A null parent stands for the root. Going from 4 to 2 removes index 3 and then index 2, which
  // is the order expected in freed.
  Tree()->SetNodeChildCount(nullptr, 2);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  EXPECT_EQ(freed, (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(reasons, (std::vector<std::string>{"nil 3", "nil 3", "nil 2"}));  // two deletions, then the count
  EXPECT_EQ(Tree()->RootNodeCount(), 2u);
  EXPECT_EQ(CheckTreeBookkeeping(Tree()), "");
  // The handlers refer to locals of this test, and the tree is still alive when the body returns.
  // Without the reset, a later event would write to destroyed vectors.
  Tree()->OnFreeNode = {};
  Tree()->OnStructureChange = {};
}

TEST_F(TreeNodes, PresetUserDataIsFreedWithoutInitialisationAndTooSmallAnAreaChangesNothing) {
  std::vector<void*> freed;
  Tree()->OnFreeNode = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
    void* data = nullptr;
    // The data area is raw bytes that hold a pointer, so the value is copied out instead of being
    // read through a cast.
    std::memcpy(&data, Sender->GetNodeUserData(Node), sizeof data);
    freed.push_back(data);
  };
  int payload = 7;
  Tree()->SetRootNodeCount(1);
  Tree()->SetNodeDataSize(0);
  try {
    // With a data size of 0 there is no room for the pointer. The call must throw before it links
    // the new node, which is why the count is still 1 and the bookkeeping still agrees afterwards.
    Tree()->AddChildNode(nullptr, &payload);
    FAIL() << "no error";
  } catch (const EVirtualTreeError& e) {
    EXPECT_EQ(e.HelpContext(), hcTFCannotSetUserData);
    EXPECT_EQ(e.Message(), "Cannot set initial user data because there is not enough user data space allocated.");
  }
  EXPECT_EQ(Tree()->RootNodeCount(), 1u);
  EXPECT_EQ(CheckTreeBookkeeping(Tree()), "");

  Tree()->SetNodeDataSize(int(sizeof(void*)));
  PVirtualNode node = Tree()->AddChildNode(nullptr, &payload);
  // Passing data marks the node as preset but does not initialise it. The preset flag is what lets
  // OnFreeNode come for a node that was never initialised, so its owner can release the data.
  EXPECT_TRUE(node->Flags.Contains(nfUserDataPreset));
  EXPECT_FALSE(node->Flags.Contains(nfInitialized));
  Tree()->RemoveNode(node);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  // The single entry also shows that the other top-level node, which had neither data nor
  // initialisation, raised no OnFreeNode while the data size changed.
  EXPECT_EQ(freed, std::vector<void*>{&payload});
  Tree()->OnFreeNode = {};
}

TEST_F(TreeNodes, ChangingTheDataSizeAtRunTimeMakesFreshTopLevelNodes) {
  Tree()->SetRootNodeCount(5);
  // Initialises node 0, so that the missing flag after the size change proves the node is a new
  // one.
  Tree()->GetFirstNode();
  Tree()->SetNodeDataSize(16);
  EXPECT_EQ(Tree()->RootNodeCount(), 5u);
  // Looked up again after the change: the nodes were replaced, so a pointer taken earlier must not
  // be used.
  EXPECT_FALSE(NodeAt(Tree(), {0})->Flags.Contains(nfInitialized));
  const auto* data = static_cast<const uint8_t*>(Tree()->GetNodeUserData(NodeAt(Tree(), {4})));
  EXPECT_EQ(std::count(data, data + 16, 0), 16);  // zero-filled
  EXPECT_EQ(CheckTreeBookkeeping(Tree()), "");
}

TEST_F(TreeNodes, UserDataNeedsADataSize) {
  Tree()->SetRootNodeCount(1);
  Tree()->SetNodeDataSize(0);
  // A data size of 0 is treated as a programming error for a real node, whereas null and the root
  // just give null, as checked below.
  EXPECT_THROW(Tree()->GetNodeUserData(NodeAt(Tree(), {0})), EAssertionFailed);
  Tree()->SetNodeDataSize(4);
  EXPECT_EQ(Tree()->GetNodeUserData(nullptr), nullptr);
  EXPECT_EQ(Tree()->GetNodeUserData(Tree()->RootNode()), nullptr);
  // User data starts behind the internal areas, so its offset within Data() is the sum of what the
  // tree classes reserved.
  EXPECT_EQ(static_cast<uint8_t*>(Tree()->GetNodeUserData(NodeAt(Tree(), {0}))),
            NodeAt(Tree(), {0})->Data() + Tree()->TotalInternalDataSize());
}

TEST_F(TreeNodes, RootNodeCountFromADescriptionWaitsForTheEndOfLoading) {
  // The second pass sets toReadOnly before RootNodeCount is read. A read-only tree otherwise
  // refuses new nodes, yet the count from the description must still take effect.
  for (const char* misc : {"", "  TreeOptions.MiscOptions = [toReadOnly]\n"}) {
    auto* tree = static_cast<TLoadingTree*>(ReadDescription(std::string("object Tree1: TLoadingTree\n") + misc +
                                                            "  RootNodeCount = 4\nend\n"));
    // False means that the root had no child when Loaded began, so the count was held back until
    // the base class's part.
    EXPECT_FALSE(tree->NodesWhileLoading) << misc;
    EXPECT_EQ(tree->RootNodeCount(), 4u) << misc;
    EXPECT_EQ(tree->VisibleCount(), 4u) << misc;
    EXPECT_EQ(CheckTreeBookkeeping(tree), "") << misc;
    EXPECT_EQ(tree->TreeOptions()->MiscOptions().Contains(toReadOnly), *misc != 0);
    delete tree;
  }
}

TEST_F(TreeNodes, ResetKeepsOnlyTheListedFlags) {
  Tree()->SetRootNodeCount(1);
  PVirtualNode node = NodeAt(Tree(), {0});
  // Two children and the expanded state give the reset something to remove; ChildCount must be 0
  // afterwards.
  Tree()->SetNodeChildCount(node, 2);
  Tree()->SetNodeExpanded(node, true);
  const TVirtualNodeFlags kept{nfSelected,          nfVisible,      nfDisabled,         nfUserDataPreset,
                               nfChildrenAllHidden, nfChildrenClearing, nfMultiline, nfToggleInProgress,
                               nfFilteredOut};
  const TVirtualNodeFlags cleared{nfInitialized, nfCheckUpdating, nfCutCopyMarked, nfBeingDeleted,
                                  nfExpanded,    nfHasChildren,   nfHeightKnown};
  // The flags are set directly, so that each one is present whether or not the tree would combine
  // them itself.
  node->Flags += kept;
  node->Flags += cleared;
  node->Flags.Exclude(nfChildrenClearing);  // would stop the deletion of the children
  node->Flags.Exclude(nfBeingDeleted);
  int resets = 0;
  Tree()->OnResetNode = [&](TBaseVirtualTree*, PVirtualNode) { ++resets; };
  Tree()->ResetNode(node);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(node->ChildCount, 0u);
  // The product is the intersection of the two sets; it must be empty.
  EXPECT_EQ(node->Flags * cleared, TVirtualNodeFlags{});
  // An exact comparison, so a flag that the reset added would fail here too. nfChildrenClearing is
  // taken out because it was excluded before the reset.
  EXPECT_EQ(node->Flags, kept - TVirtualNodeFlags{nfChildrenClearing});
}

// What InvalidateToBottom marks, read back from the window's update region: the band from the
// node's row to the bottom of the client area; the whole client for nil or the root; nothing
// for a node out of view. A removal that moved the scroll offset marks the whole window.
TEST_F(TreeNodes, InvalidateToBottomMarksTheBandFromTheRowDown) {
  // Update regions belong to a window, so this test makes its own tree with one instead of using
  // the windowless Tree().
  auto* tree = MakeTree<TNodeTree>();
  tree->SetBounds(10, 10, 200, 150);
  tree->SetRootNodeCount(20);
  session.PumpUntilIdle();
  const win::HWND window = tree->Handle();
  const int width = tree->ClientWidth(), height = tree->ClientHeight();
  const int row = int(tree->DefaultNodeHeight());
  // GetUpdateRgn copies into an existing region, hence the empty one made first. A complex region
  // is rejected because its bounding box would hide gaps between the parts. With nothing marked
  // the box is all zeros, which equals none.
  const auto marked = [&] {
    win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    const int kind = win::GetUpdateRgn(window, region, win::FALSE);
    win::RECT box{};
    win::GetRgnBox(region, &box);
    win::DeleteObject(region);
    EXPECT_NE(kind, win::COMPLEXREGION);
    return TRect{box.left, box.top, box.right, box.bottom};
  };
  // Messages are pumped first, so that pending work has done its own invalidating; validating then
  // empties the update region. In the other order, late work could leave marks that marked() would
  // report.
  const auto clean = [&] {
    session.PumpUntilIdle();
    win::ValidateRect(window, nullptr);
  };
  const TRect none{};
  // The nodes are given as functions, so they are looked up after clean() has run. For the third
  // row, index 2, the band starts at 2 * row and reaches down to the client height.
  const struct {
    const char* name;
    std::function<PVirtualNode()> node;
    TRect band;
  } cases[] = {
      {"the third row", [&] { return NodeAt(tree, {2}); }, {0, 2 * row, width, height}},
      {"the first row", [&] { return NodeAt(tree, {0}); }, {0, 0, width, height}},
      {"nil", [] { return nullptr; }, {0, 0, width, height}},
      {"the root", [&] { return tree->RootNode(); }, {0, 0, width, height}},
      {"below the client area", [&] { return NodeAt(tree, {12}); }, none},
      {"not initialised", [&] { return tree->RootNode()->LastChild; }, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clean();
    PVirtualNode node = c.node();
    // Guards the premise of this case: painting the visible rows must not have initialised the
    // last of the 20 nodes.
    if (std::string(c.name) == "not initialised") {
      ASSERT_FALSE(node->Flags.Contains(nfInitialized));
    }
    tree->InvalidateToBottom(node);
    EXPECT_EQ(marked(), c.band);
  }

  // Removals that leave the offsets alone mark from the parent's row down: a child's removal
  // can change its parent's button and its previous sibling's line, and for a top-level node
  // the parent is the root, so the whole window. The second top-level node has three expanded
  // children, shown below or above it.
  const auto paintOptions = tree->TreeOptions()->PaintOptions();
  // top counts rows from the top of the client area: 1 is where the block of the second top-level
  // node begins, 0 is the whole client. With the children above, they fill rows 1 to 3 and the
  // parent sits in row 4, yet the band still starts at row 1.
  const struct {
    const char* name;
    bool childrenAbove;
    std::function<void()> remove;
    int top;  // in rows
  } removals[] = {
      {"a child", false, [&] { tree->RemoveNode(NodeAt(tree, {1, 1})); }, 1},
      {"a child shown above its parent", true, [&] { tree->RemoveNode(NodeAt(tree, {1, 1})); }, 1},
      {"the children", false, [&] { tree->RemoveChildren(NodeAt(tree, {1})); }, 1},
      {"the children shown above their parent", true, [&] { tree->RemoveChildren(NodeAt(tree, {1})); }, 1},
      {"a top-level node", false, [&] { tree->RemoveNode(NodeAt(tree, {3})); }, 0},
  };
  for (const auto& c : removals) {
    SCOPED_TRACE(c.name);
    // Set in both directions, because the option from the previous pass is still in force.
    tree->TreeOptions()->SetPaintOptions(c.childrenAbove ? paintOptions + TVTPaintOptions{toChildrenAbove}
                                                         : paintOptions - TVTPaintOptions{toChildrenAbove});
    PVirtualNode parent = NodeAt(tree, {1});
    // Brings the parent back to three children, since the earlier passes removed one or all of
    // them.
    tree->SetNodeChildCount(parent, 3);
    tree->SetNodeExpanded(parent, true);
    tree->SetOffsetY(0);  // expanding with the children above scrolls to keep the node in place
    clean();
    c.remove();
    // A removal that scrolls marks the whole window, which would make the band check below
    // meaningless.
    ASSERT_EQ(tree->OffsetY(), 0);
    EXPECT_EQ(marked(), (TRect{0, c.top * row, width, height}));
  }
  tree->TreeOptions()->SetPaintOptions(paintOptions);

  // A removal that moved the scroll offset repaints the whole window.
  tree->SetOffsetY(-(tree->RangeY() - height));  // scrolled to the end
  clean();
  const int offset = tree->OffsetY();
  // The view is at the very end, so losing the last row shortens the range and forces the offset
  // to move.
  tree->RemoveNode(tree->RootNode()->LastChild);
  ASSERT_NE(tree->OffsetY(), offset);
  EXPECT_EQ(marked(), (TRect{0, 0, width, height}));
  delete tree;
}

TEST_F(TreeNodes, InsertingBeforeTheFirstChildShiftsTheIndexes) {
  Tree()->SetRootNodeCount(3);
  // Growing from 3 to 4 appends one node behind the existing ones, and that node is then moved to
  // the front.
  Tree()->SetRootNodeCount(4);
  PVirtualNode last = NodeAt(Tree(), {3});
  // Relinking is only done with the position cache's worker stopped, as every caller does.
  Tree()->InterruptValidation();
  Tree()->InternalDisconnectNode(last, false, true);
  // The order becomes 3, 0, 1, 2 by old index. The moved node takes index 0 and its siblings each
  // move up by one, which the bookkeeping check covers.
  Tree()->InternalConnectNode(last, NodeAt(Tree(), {0}), Tree(), amInsertBefore);
  EXPECT_EQ(Tree()->RootNode()->FirstChild, last);
  EXPECT_EQ(last->Index, 0u);
  EXPECT_EQ(CheckTreeBookkeeping(Tree()), "");
}

TEST_F(TreeNodes, NextCheckStateOfEveryType) {
  struct Case {
    TCheckType Type;
    TCheckState From, To;
  };
  // A pressed state leads to a normal one, and a checked tri-state box goes to unchecked, not to
  // mixed. A button falls back to unchecked, and a node without a check type gets csMixedNormal.
  const Case cases[] = {
      {ctCheckBox, csMixedNormal, csCheckedNormal},      {ctCheckBox, csCheckedNormal, csUncheckedNormal},
      {ctTriStateCheckBox, csUncheckedPressed, csCheckedNormal}, {ctTriStateCheckBox, csCheckedNormal, csUncheckedNormal},
      {ctRadioButton, csUncheckedNormal, csCheckedNormal}, {ctButton, csCheckedNormal, csUncheckedNormal},
      {ctNone, csCheckedNormal, csMixedNormal},
  };
  for (const Case& c : cases) EXPECT_EQ(Tree()->ComputeNextCheckState(c.Type, c.From), c.To) << int(c.Type) << int(c.From);
}

TEST_F(TreeNodes, TriStateParentsFollowTheirChildren) {
  struct Case {
    TCheckState First, Second, Parent;
  };
  const Case cases[] = {
      {csCheckedNormal, csUncheckedNormal, csMixedNormal},
      {csCheckedNormal, csCheckedNormal, csCheckedNormal},
      {csUncheckedNormal, csUncheckedNormal, csUncheckedNormal},
      {csMixedNormal, csUncheckedNormal, csMixedNormal},
  };
  Tree()->SetRootNodeCount(1);
  PVirtualNode parent = NodeAt(Tree(), {0});
  Tree()->SetNodeChildCount(parent, 2);
  // The parent needs the tri-state type before the children change, because it has to be able to
  // show the mixed state.
  Tree()->SetNodeCheckType(parent, ctTriStateCheckBox);
  for (PVirtualNode child = parent->FirstChild; child; child = child->NextSibling) Tree()->SetNodeCheckType(child, ctCheckBox);
  int checked = 0;
  Tree()->OnChecked = [&](TBaseVirtualTree*, PVirtualNode) { ++checked; };
  // States carry over from case to case, and the parent is compared after both children are set.
  // One checked and one unchecked child give mixed; a mixed child does the same.
  for (const Case& c : cases) {
    Tree()->SetNodeCheckState(parent->FirstChild, c.First);
    Tree()->SetNodeCheckState(parent->LastChild, c.Second);
    EXPECT_EQ(parent->CheckState, c.Parent) << int(c.First) << " " << int(c.Second);
  }
  EXPECT_GT(checked, 0);
  // Checking the parent checks its check-box children.
  Tree()->SetNodeCheckState(parent, csCheckedNormal);
  // The last case left the children mixed and unchecked, so both had to change here.
  EXPECT_EQ(parent->FirstChild->CheckState, csCheckedNormal);
  EXPECT_EQ(parent->LastChild->CheckState, csCheckedNormal);
  // The propagation state must be gone once the call returns, not just while the change travels
  // between parent and children.
  EXPECT_FALSE(Tree()->TreeStates().Contains(tsCheckPropagation));
  // A read-only tree refuses every change.
  Tree()->TreeOptions()->SetMiscOptions(Tree()->TreeOptions()->MiscOptions() + TVTMiscOptions{toReadOnly});
  Tree()->SetNodeCheckState(parent->FirstChild, csUncheckedNormal);
  EXPECT_EQ(parent->FirstChild->CheckState, csCheckedNormal);
}

TEST_F(TreeNodes, ReadOnlyTreesRefuseStructureChanges) {
  Tree()->SetRootNodeCount(2);
  // Set after the nodes are made, because from here on a new count is refused as well.
  Tree()->TreeOptions()->SetMiscOptions(Tree()->TreeOptions()->MiscOptions() + TVTMiscOptions{toReadOnly});
  // The refusal shows as a null result, so callers must be ready for one. The calls below are
  // ignored without an exception and leave both nodes in place.
  EXPECT_EQ(Tree()->AddChildNode(nullptr), nullptr);
  Tree()->RemoveNode(NodeAt(Tree(), {0}));
  Tree()->SetNodeChildCount(nullptr, 5);
  Tree()->RemoveAllNodes();
  EXPECT_EQ(Tree()->RootNodeCount(), 2u);
}

TEST_F(TreeNodes, UnselectingAllReportsAChangeOnlyWhenSomethingWasSelected) {
  Tree()->SetRootNodeCount(3);
  std::vector<std::string> changes;
  Tree()->OnChange = [&](TBaseVirtualTree*, PVirtualNode Node) { changes.push_back(Node ? PathOf(Node) : "nil"); };
  Tree()->UnselectAll();
  EXPECT_TRUE(changes.empty());
  Tree()->SetNodeSelected(NodeAt(Tree(), {1}), true);
  // Drops whatever the selection itself reported, so that what follows comes from UnselectAll
  // alone.
  changes.clear();
  Tree()->UnselectAll();
  // One report without a node stands for the whole change, not one report per node.
  EXPECT_EQ(changes, std::vector<std::string>{"nil"});
  EXPECT_THROW(Tree()->UnselectNodeRange(nullptr, nullptr), EAssertionFailed);
  Tree()->OnChange = {};
}

}  // namespace
}  // namespace vt::testing
