// The selection: the nfSelected flags and the address-sorted array kept in step through
// merges, removals, marks and packs; ranges, toggles, constraints, inversion and deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include <sys/mman.h>

#include "tree/TreeErrors.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using Paths = std::vector<std::string>;

// The using-declarations make single steps of the base tree callable from the tests, so that an
// entry can be marked and the array packed separately, with no input events involved.
class TSelectionTree : public TNodeTree {
  QUORVEX_CLASS(TSelectionTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  using TBaseVirtualTree::AddNodeToSelection;
  using TBaseVirtualTree::FindNodeInSelection;
  using TBaseVirtualTree::InternalAddToSelection;
  using TBaseVirtualTree::InternalClearSelection;
  using TBaseVirtualTree::InternalRemoveFromSelection;
  using TBaseVirtualTree::PackNodeArray;
  using TBaseVirtualTree::PackSelection;
  using TBaseVirtualTree::RemoveNodeFromSelection;
  using TBaseVirtualTree::ResetRangeAnchor;
  using TBaseVirtualTree::SelectNodeRange;
  using TBaseVirtualTree::ToggleSelectionRange;
};

// Where the array and the flags disagree: every flagged node must be found, at positions
// that follow the address order and fill the counted entries exactly.
std::string SelectionFaults(TSelectionTree* Tree) {
  // The map is ordered by std::less on the pointers, a total order of addresses, so the second
  // loop meets the nodes in the order the selection array must have.
  std::map<PVirtualNode, int, std::less<PVirtualNode>> found;
  std::string faults;
  for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = Tree->GetNextNodeNoInit(node)) {
    int index = -1;
    const bool inArray = Tree->FindNodeInSelection(node, index, -1, -1);
    // The comparison catches both kinds of disagreement: a node in the array without the flag, and
    // a flagged node the lookup cannot find.
    if (inArray != node->Flags.Contains(nfSelected)) faults += PathOf(node) + (inArray ? " unflagged\n" : " missing\n");
    if (inArray) found[node] = index;
  }
  // Only nodes reachable by walking the tree get into the map, so an entry left behind for a
  // deleted node shows up as a SelectedCount larger than the map.
  if (int(found.size()) != Tree->SelectedCount())
    faults += "count " + std::to_string(Tree->SelectedCount()) + " for " + std::to_string(found.size()) + " nodes\n";
  // In address order the positions must be exactly 0, 1, 2 and so on. Positions 0 and 2 for two
  // nodes would report the second as out of order, because 1 was expected.
  int expected = 0;
  for (const auto& [node, index] : found)
    if (index != expected++) faults += PathOf(node) + " out of order\n";
  return faults;
}

Paths SelectedPaths(TBaseVirtualTree* Tree) {
  Paths paths;
  for (PVirtualNode node = Tree->GetFirstSelectedNode(); node; node = Tree->GetNextSelectedNode(node))
    paths.push_back(PathOf(node));
  return paths;
}

class TreeSelection : public TreeTest {
protected:
  // Three top-level nodes with three children each, all expanded, multi-select on.
  TSelectionTree* MakeSelectionTree(TVTSelectionOptions Options = {toMultiSelect}) {
    auto* tree = MakeTree<TSelectionTree>();
    tree->TreeOptions()->SetSelectionOptions(Options);
    // Only top-level nodes have no Parent here, so only they get children. The second level keeps
    // its states as given, which ends the tree at 3 + 3 * 3 = 12 nodes.
    tree->OnInitNode = [](TBaseVirtualTree*, PVirtualNode Parent, PVirtualNode, TVirtualNodeInitStates& States) {
      if (!Parent) States = {ivsHasChildren, ivsExpanded};
    };
    tree->OnInitChildren = [](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = 3; };
    tree->SetRootNodeCount(3);
    // Initialises the nodes up front, because At follows the child links and needs the children to
    // exist already.
    tree->EnsureNodeInitialized(nullptr, true);
    // Attached last, so that building the tree records nothing. The handler holds its own
    // reference to the list, and a change that names no single node is recorded as "nil".
    tree->OnChange = [changes = FChanges](TBaseVirtualTree*, PVirtualNode Node) {
      changes->push_back(Node ? PathOf(Node) : "nil");
    };
    return tree;
  }
  // The node at a path of child positions.
  PVirtualNode At(const std::vector<uint32_t>& Path) {
    // An empty path gives the root node. {1, 2} steps to the root's second child and then to that
    // node's third child. Positions must exist, since the sibling steps do not check for the end
    // of the list.
    PVirtualNode node = FTree->RootNode();
    for (uint32_t position : Path) {
      node = node->FirstChild;
      for (uint32_t i = 0; i < position; ++i) node = node->NextSibling;
    }
    return node;
  }
  Paths& Changes() { return *FChanges; }

  // Each test sets this before it calls At. The form owns the tree, so tests that loop over cases
  // simply replace the pointer, and the earlier trees stay until the form goes.
  TSelectionTree* FTree = nullptr;

private:
  // Outlives the tree, which the form frees after the fixture's members are gone.
  std::shared_ptr<Paths> FChanges = std::make_shared<Paths>();
};

TEST_F(TreeSelection, ArrayAndFlagsAgreeAfterRandomOperations) {
  FTree = MakeSelectionTree();
  // A fixed seed repeats the same run, so a failing step number can be reached again.
  std::mt19937 random(7);
  int mostSelected = 0;
  const auto anyNode = [&]() -> PVirtualNode {
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode node = FTree->GetFirstNodeNoInit(); node; node = FTree->GetNextNodeNoInit(node))
      nodes.push_back(node);
    // Needs at least one node, as the remainder by zero is undefined. The main loop therefore
    // refills an empty tree before each operation.
    return nodes[random() % nodes.size()];
  };
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"add", [&] { FTree->AddNodeToSelection(anyNode()); }},
      {"remove", [&] { FTree->RemoveNodeFromSelection(anyNode()); }},
      {"select", [&] { FTree->SetNodeSelected(anyNode(), random() % 2 == 0); }},
      {"range", [&] { FTree->SelectNodeRange(anyNode(), anyNode(), random() % 2 == 0); }},
      {"toggle", [&] { FTree->ToggleSelectionRange(anyNode(), anyNode()); }},
      {"invert", [&] { FTree->InvertSelection(random() % 2 == 0); }},
      {"unselect range", [&] { FTree->UnselectNodeRange(anyNode(), anyNode()); }},
      {"mark and pack", [&] {
         // The removal only marks the entry in the array, and PackSelection then takes it out.
         // Both must run before the array is compared with the flags.
         FTree->InternalRemoveFromSelection(anyNode());
         FTree->PackSelection();
       }},
      {"delete", [&] {
         // Removing a node takes its whole subtree along, so small trees are left alone to keep
         // enough nodes for the other operations.
         if (FTree->RootNode()->TotalCount > 8) FTree->RemoveNode(anyNode());
       }},
      {"delete while updating", [&] {
         FTree->BeginTreeUpdate();
         // Inside the update the array may still hold the entry of the removed node while the next
         // line adds another, which is the mix this operation is after.
         if (FTree->RootNode()->TotalCount > 8) FTree->RemoveNode(anyNode());
         // The removal may have taken the last node, and anyNode cannot choose from none.
         if (FTree->GetFirstNodeNoInit()) FTree->SetNodeSelected(anyNode(), true);
         FTree->EndTreeUpdate();
       }},
      {"grow", [&] { FTree->SetNodeChildCount(anyNode(), 2); }},
  };
  for (int step = 0; step < 400; ++step) {
    if (!FTree->GetFirstNodeNoInit()) FTree->SetRootNodeCount(3);
    const auto& [name, operation] = operations[random() % operations.size()];
    operation();
    const std::string faults = SelectionFaults(FTree);
    ASSERT_EQ(faults, "") << "after step " << step << ": " << name;
    mostSelected = std::max(mostSelected, FTree->SelectedCount());
  }
  // Keeps the run from passing with a selection that stayed almost empty, where order and packing
  // would hardly be tested.
  EXPECT_GT(mostSelected, 5);
}

// Node records far apart in the address space: their differences do not fit 32 bits, so
// only one true order of addresses finds every entry.
TEST_F(TreeSelection, NodesMoreThan2GiBApartAreAllFound) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "the thread sanitizer keeps the fixed addresses this test maps for its own shadow memory";
#endif
  FTree = MakeSelectionTree();
  // Neighbouring records lie 2^31 + 4096 bytes apart. Cut to a signed 32-bit integer that
  // difference becomes -2147479552, the wrong sign, while records two steps apart differ by 2^32 +
  // 8192, which is cut to 8192.
  const size_t page = 4096, span = size_t(1) << 31;
  std::vector<std::pair<void*, PVirtualNode>> records;
  // The second base is tried only if the first range has no room for all five records.
  for (uintptr_t base : {uintptr_t(0x500000000000), uintptr_t(0x520000000000)}) {
    records.clear();
    for (size_t i = 0; i < 5; ++i) {
      void* want = reinterpret_cast<void*>(base + i * (span + page));
      void* got = mmap(want, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      // MAP_FIXED_NOREPLACE fails where something is mapped already. A kernel that does not know
      // the flag takes the address as a hint and may map elsewhere, so a block in the wrong place
      // is given back.
      if (got != want) {
        if (got != MAP_FAILED) munmap(got, page);
        break;
      }
      // The node is constructed inside the mapped page, so it must later be destroyed by an
      // explicit destructor call and unmapped, not deleted.
      records.emplace_back(got, new (got) TVirtualNode());
    }
    if (records.size() == 5) break;
    for (auto [block, node] : records) munmap(block, page);
  }
  ASSERT_EQ(records.size(), 5u) << "no room for the records";
  // Real nodes between them, added in a scrambled order.
  std::vector<PVirtualNode> nodes{records[3].second, At({0}), records[0].second, records[4].second, At({2, 1}),
                                  records[1].second, At({1}), records[2].second};
  // The mapped records are not linked into the tree. SelectionFaults, which walks the tree, would
  // never reach them, so the test adds and looks up each node directly.
  for (PVirtualNode node : nodes) EXPECT_TRUE(FTree->InternalAddToSelection(node, false));
  for (PVirtualNode node : nodes) {
    int index = -1;
    EXPECT_TRUE(FTree->FindNodeInSelection(node, index, -1, -1)) << node;
  }
  // Must come before the unmapping: clearing resets the flag inside each record, and the array
  // would otherwise keep pointers to pages that are gone.
  FTree->InternalClearSelection();
  for (auto [block, node] : records) {
    EXPECT_FALSE(node->Flags.Contains(nfSelected));
    node->~TVirtualNode();
    munmap(block, page);
  }
}

TEST_F(TreeSelection, ConstraintsAdmitOneLevelOrTheAnchorsSiblings) {
  struct Case {
    const char* Name;
    TVTSelectionOption Option;
    std::vector<std::vector<uint32_t>> Added;  // the first fixes the level or the anchor
    Paths Selected;
  };
  // In "level of a child", 0.1 fixes the second level, so 2 is refused while 2.0 and 1.1 get in.
  // In "sibling", 1.0 is the anchor: 1.2 shares its parent, 0.2 is on the same level under another
  // parent, and 1 is the parent itself.
  const Case cases[] = {
      {"level", toLevelSelectConstraint, {{0}, {0, 1}, {2}, {1, 2}}, {"0", "2"}},
      {"level of a child", toLevelSelectConstraint, {{0, 1}, {2}, {2, 0}, {1, 1}}, {"0.1", "1.1", "2.0"}},
      {"sibling", toSiblingSelectConstraint, {{1, 0}, {1, 2}, {0, 2}, {1}}, {"1.0", "1.2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh tree, as a selection left from the previous case would already have
    // fixed the level or the anchor.
    FTree = MakeSelectionTree({toMultiSelect, c.Option});
    for (const auto& path : c.Added) FTree->AddNodeToSelection(At(path));
    EXPECT_EQ(SelectedPaths(FTree), c.Selected);
    EXPECT_EQ(SelectionFaults(FTree), "");
  }
}

TEST_F(TreeSelection, AShiftRangeFromATopLevelNodeToAChildSelectsOnlyTopLevelNodes) {
  FTree = MakeSelectionTree({toMultiSelect, toLevelSelectConstraint});
  // The range runs over 0, 0.0, 0.1, 0.2, 1, 1.0 and 1.1. The start node sets the level, so only 0
  // and 1 remain, and even the end node stays unselected.
  FTree->SelectNodeRange(At({0}), At({1, 1}), false);
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"0", "1"}));
}

TEST_F(TreeSelection, DisabledOrSelectedNodesChangeNothingAndFireNoChange) {
  FTree = MakeSelectionTree();
  FTree->AddNodeToSelection(At({0}));
  // The flag is set directly, with no notification, so the check for disabled nodes is the only
  // thing under test.
  At({1})->Flags.Include(nfDisabled);
  Changes().clear();
  FTree->AddNodeToSelection(At({0}));
  FTree->AddNodeToSelection(At({1}));
  EXPECT_TRUE(Changes().empty());
  EXPECT_EQ(FTree->SelectedCount(), 1);
  // Forcing passes a disabled node but never puts a node in twice.
  EXPECT_TRUE(FTree->InternalAddToSelection(At({1}), true));
  // The result tells whether the node was put in, so a second entry for the same node is refused
  // even when forced.
  EXPECT_FALSE(FTree->InternalAddToSelection(At({0}), true));
  EXPECT_EQ(SelectionFaults(FTree), "");
  EXPECT_THROW(FTree->AddNodeToSelection(nullptr), EAssertionFailed);
}

TEST_F(TreeSelection, RangesReplaceOrAddAndKeepTheAnchor) {
  FTree = MakeSelectionTree();
  FTree->SetFocusedNode(At({0}));
  FTree->SetNodeSelected(At({0}), true);
  FTree->SetNodeSelected(At({2, 2}), true);
  // The first node selected became the anchor, and selecting 2.2 did not move it.
  ASSERT_EQ(FTree->RangeAnchor(), At({0}));
  // The ends are given bottom up. The last argument true adds 1 to 1.2 to what was selected, so 0
  // and 2.2 stay.
  FTree->SelectNodeRange(At({1, 2}), At({1}), true);
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"0", "1", "1.0", "1.1", "1.2", "2.2"}));
  EXPECT_EQ(FTree->RangeAnchor(), At({0}));
  Changes().clear();
  FTree->SelectNodeRange(At({1, 1}), At({2}), false);
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"1.1", "1.2", "2"}));
  // Replacing the selection drops and adds several nodes but is reported once, without a node.
  EXPECT_EQ(Changes(), Paths{"nil"});
  // A start node out of view counts from the visible node before it.
  FTree->ToggleNodeExpansion(At({0}));
  // With 0 collapsed, its child 0.1 is out of view, so the range starts at 0 and takes in just 0
  // and 1.
  FTree->SelectNodeRange(At({0, 1}), At({1}), false);
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"0", "1"}));
  FTree->SetSelectionLocked(true);
  FTree->SelectNodeRange(At({2}), At({2, 2}), false);
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"0", "1"}));
  // The selection is still locked here, so a missing end node is rejected even when the call would
  // have changed nothing.
  EXPECT_THROW(FTree->SelectNodeRange(At({2}), nullptr, false), EAssertionFailed);
}

TEST_F(TreeSelection, ToggledRangesFlipTheNodesBetweenAndKeepTheAnchor) {
  using Path = std::vector<uint32_t>;
  struct Case {
    const char* Name;
    Path Anchor, Start, End;
    std::vector<Path> Before;
    Paths After;
    // How many times OnChange must fire for the whole toggle, however many nodes flip.
    size_t Reports;
  };
  // Across the anchor, the range covers 0.0, 0.1, 0.2, 1 and 1.0. Flipping turns 0.0, 0.2 and 1
  // off and 0.1 and 1.0 on; then the anchor 0.2 is put back, which leaves 0.1, 0.2 and 1.0. A
  // range of one node flips nothing and reports nothing.
  const Case cases[] = {
      // The end at the anchor stays as it is; the far end flips.
      {"down from the anchor", {0, 1}, {0, 1}, {1}, {{0, 1}, {0, 2}}, {"0.1", "1"}, 1},
      {"up to the anchor", {1}, {0, 1}, {1}, {{0, 2}, {1}}, {"0.1", "1"}, 1},
      {"ends given backwards", {1}, {1}, {0, 1}, {{0, 2}, {1}}, {"0.1", "1"}, 1},
      // The anchor between the ends flips off and is selected again.
      {"across the anchor", {0, 2}, {0, 0}, {1, 0}, {{0, 0}, {0, 2}, {1}}, {"0.1", "0.2", "1.0"}, 1},
      {"one node", {0}, {2}, {2}, {{2}}, {"2"}, 0},
      // Only removals: repainted and reported all the same.
      {"unselecting between", {0}, {0}, {0, 2}, {{0}, {0, 0}, {0, 1}, {0, 2}}, {"0"}, 1},
      {"unselecting the far end", {0}, {0}, {0, 0}, {{0}, {0, 0}}, {"0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FTree = MakeSelectionTree();
    FTree->SetFocusedNode(At(c.Anchor));
    for (const Path& path : c.Before) FTree->AddNodeToSelection(At(path));
    // Puts the anchor on the focused node after the earlier nodes are selected, since selecting
    // can set the anchor too. Clearing the changes comes last, so that only the toggle is counted.
    FTree->ResetRangeAnchor();
    Changes().clear();
    FTree->ToggleSelectionRange(At(c.Start), At(c.End));
    EXPECT_EQ(SelectedPaths(FTree), c.After);
    EXPECT_EQ(Changes().size(), c.Reports);
    EXPECT_EQ(SelectionFaults(FTree), "");
  }
}

TEST_F(TreeSelection, PackingDropsMarkedEntriesAndAnEmptyArrayPacksToMinusOne) {
  TVirtualNode a, b, c;
  // A node's address is even because of its alignment, which leaves the lowest bit free as the
  // mark. A marked pointer must not be dereferenced.
  const auto marked = [](TVirtualNode& n) { return reinterpret_cast<PVirtualNode>(reinterpret_cast<uintptr_t>(&n) | 1); };
  struct Case {
    const char* Name;
    std::vector<PVirtualNode> Entries;
    // Count is the number of entries in use, which may be less than the vector's size. Packed is
    // the expected result: the entries left, or -1 when there were none to begin with.
    int Count, Packed;
    std::vector<PVirtualNode> Front;
  };
  // With marks in between, four entries lose the first and third, and the other two move to the
  // front in their old order, so the result is 2.
  const Case cases[] = {
      {"empty", {}, 0, -1, {}},
      {"empty with capacity", {&a, &b}, 0, -1, {}},
      {"nothing marked", {&a, &b, &c}, 3, 3, {&a, &b, &c}},
      {"marks in between", {marked(a), &b, marked(c), &a}, 4, 2, {&b, &a}},
      {"all marked", {marked(a), marked(b)}, 2, 0, {}},
      {"beyond the count untouched", {&a, marked(b), &c}, 2, 1, {&a}},
  };
  // Copied by value, because packing rewrites the entries in place.
  for (Case c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TSelectionTree::PackNodeArray(c.Entries, c.Count), c.Packed);
    // Only the front is compared, as packing does not promise what lies behind it. The maximum
    // turns the result -1 into an empty range.
    EXPECT_EQ(std::vector<PVirtualNode>(c.Entries.begin(), c.Entries.begin() + std::max(c.Packed, 0)), c.Front);
  }
}

TEST_F(TreeSelection, TheAnchorFollowsTheFocusWhenTheSelectionEmpties) {
  FTree = MakeSelectionTree();
  FTree->SetFocusedNode(At({2}));
  FTree->SetNodeSelected(At({1}), true);
  // Selecting the first node moves the anchor to it, although the focus stays on 2.
  EXPECT_EQ(FTree->RangeAnchor(), At({1}));
  Changes().clear();
  FTree->RemoveNodeFromSelection(At({1}));
  EXPECT_EQ(FTree->RangeAnchor(), At({2}));
  // Removing one node names that node in the report, unlike the changes of whole ranges.
  EXPECT_EQ(Changes(), Paths{"1"});
  EXPECT_EQ(FTree->SelectedCount(), 0);
}

TEST_F(TreeSelection, SingleSelectionReplacesAndFocusesTheMainColumn) {
  // Without toMultiSelect each newly selected node replaces the one before.
  FTree = MakeSelectionTree({});
  for (int i = 0; i < 3; ++i) FTree->Header()->Columns()->AddColumn();
  FTree->Header()->Columns()->ItemAt(0)->SetOptions(FTree->Header()->Columns()->ItemAt(0)->Options() - TVTColumnOptions{coAllowFocus});
  FTree->Header()->SetMainColumn(0);
  FTree->SetNodeSelected(At({0}), true);
  FTree->SetNodeSelected(At({1, 1}), true);
  EXPECT_EQ(SelectedPaths(FTree), Paths{"1.1"});
  // The main column does not take the focus: the first focusable visible one does.
  EXPECT_EQ(FTree->FocusedColumn(), 1);
  FTree->SetNodeSelected(At({1, 1}), false);
  EXPECT_EQ(FTree->SelectedCount(), 0);
  // The root node is only the invisible parent of the top level, so the request is ignored.
  FTree->SetNodeSelected(FTree->RootNode(), true);
  EXPECT_EQ(FTree->SelectedCount(), 0);
}

TEST_F(TreeSelection, SelectingAllAndInvertingHonourVisibilityLockAndMultiSelect) {
  FTree = MakeSelectionTree();
  FTree->ToggleNodeExpansion(At({1}));
  FTree->SetNodeSelected(At({0, 0}), true);
  // True limits the inversion to nodes in view. Nine are in view with 1 collapsed, and 0.0 was
  // selected, so eight end up selected and the children of 1 are left out.
  FTree->InvertSelection(true);
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"0", "0.1", "0.2", "1", "2", "2.0", "2.1", "2.2"}));
  FTree->SelectAllNodes(false);
  // False reaches into the collapsed node as well: 3 top-level nodes and 9 children.
  EXPECT_EQ(FTree->SelectedCount(), 12);
  Changes().clear();
  FTree->InvertSelection(false);
  EXPECT_EQ(FTree->SelectedCount(), 0);
  EXPECT_EQ(Changes(), Paths{"nil"});  // only removals: reported once
  FTree->SetSelectionLocked(true);
  FTree->SelectAllNodes(false);
  // The selection is empty at this point, so without the lock either call would select every node.
  FTree->InvertSelection(false);
  EXPECT_EQ(FTree->SelectedCount(), 0);
  FTree->SetSelectionLocked(false);
  FTree->TreeOptions()->SetSelectionOptions({});
  FTree->SelectAllNodes(true);
  EXPECT_EQ(FTree->SelectedCount(), 0);
  EXPECT_EQ(SelectionFaults(FTree), "");
}

TEST_F(TreeSelection, DeletingTheSelectionRemovesTopLevelSelectedSubtreesOnce) {
  FTree = MakeSelectionTree();
  // 1.1 lies inside 1, which is selected too, so it must go with its parent and not be deleted a
  // second time.
  for (auto* node : {At({0, 0}), At({0, 2}), At({1}), At({1, 1}), At({2, 1})}) FTree->AddNodeToSelection(node);
  std::vector<std::string> freed;
  FTree->OnFreeNode = [&freed](TBaseVirtualTree*, PVirtualNode Node) { freed.push_back(PathOf(Node)); };
  FTree->DeleteSelectedNodes();
  session.PumpUntilIdle();  // the clean-up frees what was removed
  // The handler refers to a local list, and the form frees the remaining nodes only after this
  // test body has ended.
  FTree->OnFreeNode = {};
  EXPECT_EQ(freed.size(), 7u);  // 1 with its three children, 0.0, 0.2 and 2.1
  EXPECT_EQ(FTree->SelectedCount(), 0);
  EXPECT_EQ(FTree->RootNodeCount(), 2u);
  EXPECT_EQ(NodeAt(FTree, {0})->ChildCount, 1u);
  EXPECT_EQ(CheckTreeBookkeeping(FTree), "");
  EXPECT_EQ(SelectionFaults(FTree), "");
}

TEST_F(TreeSelection, NodesDeletedInsideAnUpdateLeaveTheArrayAtItsEnd) {
  FTree = MakeSelectionTree();
  FTree->SelectNodeRange(At({0}), At({2}), false);
  // 0 with its three children, 1 with its three children, and 2.
  ASSERT_EQ(FTree->SelectedCount(), 9);
  FTree->BeginTreeUpdate();
  FTree->RemoveNode(At({1}));
  FTree->RemoveNode(At({0, 1}));
  FTree->EndTreeUpdate();
  // Removing 1 takes four selected nodes and removing 0.1 takes one, which leaves 0, 0.0, 0.2 and
  // 2.
  EXPECT_EQ(FTree->SelectedCount(), 4);
  EXPECT_EQ(SelectionFaults(FTree), "");
  // Children cleared outside an update leave nothing behind either.
  FTree->RemoveChildren(At({0}));
  // The former node 2 is now at position 1, because 1 was removed.
  EXPECT_EQ(SelectedPaths(FTree), (Paths{"0", "1"}));
  EXPECT_EQ(SelectionFaults(FTree), "");
}

}  // namespace
}  // namespace vt::testing
