// Sorting sibling lists and whole trees.
#include <gtest/gtest.h>

#include <map>

#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

class TreeSort : public TreeTest {
protected:
  // Without a window nothing initialises nodes for display, which the test of uninitialised levels
  // depends on.
  TreeSort() { tree = MakeWindowlessTree<TNodeTree>(); }
  // Gives the top-level nodes these keys and compares by them.
  void Keys(const std::vector<int>& Values) {
    tree->SetRootNodeCount(uint32_t(Values.size()));
    for (uint32_t i = 0; i < Values.size(); ++i) {
      // Both maps use the node's address as key, since its position changes with the sort.
      key[NodeAt(tree, {i})] = Values[i];
      original[NodeAt(tree, {i})] = i;
    }
    tree->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode A, PVirtualNode B, TColumnIndex, int& Result) {
      ++comparisons;
      // A negative result puts A before B. The keys are small, so the subtraction cannot overflow.
      Result = key[A] - key[B];
    };
  }
  // The original positions of the top-level nodes in their order now.
  std::vector<uint32_t> Order() {
    std::vector<uint32_t> order;
    for (PVirtualNode n = tree->RootNode()->FirstChild; n; n = n->NextSibling) order.push_back(original[n]);
    return order;
  }
  TNodeTree* tree;
  std::map<PVirtualNode, int> key;
  std::map<PVirtualNode, uint32_t> original;
  int comparisons = 0;
};

TEST_F(TreeSort, EqualKeysKeepTheirOrderInBothDirections) {
  struct Case {
    TSortDirection Direction;
    std::vector<uint32_t> Expected;
  };
  // The key 0 is at position 4, the ones at 1 and 3, the twos at 0, 2 and 5. Descending reverses
  // the groups but not the equal nodes within them, so it is not the ascending list read
  // backwards.
  const Case cases[] = {{sdAscending, {4, 1, 3, 0, 2, 5}}, {sdDescending, {0, 2, 5, 1, 3, 4}}};
  for (const Case& c : cases) {
    tree->RemoveChildren(nullptr);
    // A new node may get the address of a freed one, so old entries must not stay in the maps.
    key.clear();
    original.clear();
    Keys({2, 1, 2, 1, 0, 2});
    tree->SortChildren(nullptr, NoColumn, c.Direction);
    EXPECT_EQ(Order(), c.Expected) << int(c.Direction);
    EXPECT_EQ(CheckTreeBookkeeping(tree), "");  // indexes 0, 1, 2 ... and links rebuilt
  }
}

TEST_F(TreeSort, WithoutAComparisonNothingMoves) {
  Keys({3, 1, 2});
  tree->OnCompareNodes = {};
  // Descending order must not reverse the list either when there is nothing to compare by.
  for (TSortDirection direction : {sdAscending, sdDescending}) {
    tree->SortChildren(nullptr, NoColumn, direction);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{0, 1, 2}));
  }
}

TEST_F(TreeSort, SortingATreeSortsEveryInitialisedLevel) {
  Keys({2, 0, 1});
  PVirtualNode parent = NodeAt(tree, {2});
  tree->SetNodeChildCount(parent, 3);
  for (uint32_t i = 0; i < 3; ++i) key[NodeAt(tree, {2, i})] = 10 - int(i);
  // Without initialising, the uninitialised parent keeps its children's order.
  tree->SortTree(NoColumn, sdAscending, false);
  EXPECT_EQ(Order(), (std::vector<uint32_t>{1, 2, 0}));
  // The children have the keys 10, 9 and 8, so 10 in front means they were not sorted.
  EXPECT_EQ(key[parent->FirstChild], 10);
  // True initialises the parent on the way, so its children are now sorted to 8, 9, 10.
  tree->SortTree(NoColumn, sdAscending, true);
  EXPECT_EQ(key[parent->FirstChild], 8);
  EXPECT_EQ(parent->LastChild->Index, 2u);
  // No valid column: nothing is compared.
  comparisons = 0;
  tree->SortTree(InvalidColumn, sdDescending, true);
  EXPECT_EQ(comparisons, 0);
  // The sorts must leave no update open.
  EXPECT_EQ(tree->UpdateCount(), 0);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
}

TEST_F(TreeSort, AFailingComparisonLeavesEveryNodeLinked) {
  Keys({5, 4, 3, 2, 1, 0, 7, 6});
  int calls = 0;
  tree->OnCompareNodes = [&](TBaseVirtualTree*, PVirtualNode A, PVirtualNode B, TColumnIndex, int& Result) {
    // Throws in the middle of the sort, when part of the list has been taken apart.
    if (++calls == 5) throw Exception("comparison failed");
    Result = key[A] - key[B];
  };
  EXPECT_THROW(tree->SortTree(NoColumn, sdAscending, true), Exception);
  EXPECT_EQ(tree->RootNodeCount(), 8u);
  EXPECT_EQ(CheckTreeBookkeeping(tree), "");
  EXPECT_EQ(tree->UpdateCount(), 0);
  std::vector<uint32_t> order = Order();
  // The order after a failure is not fixed, so the test only asks that each of the eight nodes is
  // still there once.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The handler refers to the local counter, which ends before the tree does.
  tree->OnCompareNodes = {};
}

}  // namespace
}  // namespace vt::testing
