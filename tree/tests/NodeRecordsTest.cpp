// Node records as the heap and the memory checkers see them: a freed tree's memory goes back,
// what a shrinking tree frees serves other trees at once, and a freed or overrun record is
// reported by AddressSanitizer like any heap block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVEX_SANITIZER_HEAP 1
#else
#define QUORVEX_SANITIZER_HEAP 0
#endif

class TRecordTree : public TNodeTree {
  QUORVEX_CLASS(TRecordTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  using TBaseVirtualTree::FreeNodeRecord;
};

class NodeRecords : public TreeTest {
protected:
  // A windowless tree whose top-level nodes have Children children each, all created.
  TRecordTree* Build(uint32_t Top, uint32_t Children) {
    auto* tree = MakeWindowlessTree<TRecordTree>();
    tree->OnInitNode = [](TBaseVirtualTree* Tree, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates& States) {
      if (Tree->GetNodeLevel(Node) == 0) States.Include(ivsHasChildren);
    };
    tree->OnInitChildren = [Children](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = Children; };
    tree->BeginUpdate();
    tree->SetRootNodeCount(Top);
    tree->EnsureChildrenInitialized(nullptr, true);
    tree->EndUpdate();
    return tree;
  }
  static int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
  }
};

constexpr int64_t kMB = int64_t(1) << 20;

// A tree of a million nodes holds some 100 MB; freed, the process keeps no more than a few of
// them, and what a tree frees while it lives serves another tree or goes back to the system.
TEST_F(NodeRecords, FreedRecordsGoBackToTheHeap) {
  if (QUORVEX_SANITIZER_HEAP) GTEST_SKIP() << "the sanitizers' heaps keep freed blocks aside on purpose";
  delete Build(10, 9);  // what the first tree sets up once
  const int64_t before = ResidentBytes();
  TRecordTree* tree = Build(1000, 999);
  ASSERT_EQ(tree->RootNode()->TotalCount, 1000u * 1000u + 1);
  const int64_t built = ResidentBytes();
  ASSERT_GT(built - before, 40 * kMB) << "the tree did not take the memory this test expects";

  // Shrunk to one top-level node, it lives on; a second tree of the same size takes what the
  // first one freed.
  tree->SetRootNodeCount(1);
  session.PumpUntilIdle();  // the clean-up frees what was removed
  TRecordTree* second = Build(999, 999);
  EXPECT_LT(ResidentBytes() - built, 8 * kMB) << "freed records did not serve the second tree";
  delete second;
  delete tree;
  EXPECT_LT(ResidentBytes() - before, 4 * kMB) << "built: " << (built - before) / kMB << " MB more";

  // A tree that shrinks node by node gives back what it freed, though it lives on.
  TRecordTree* flat = MakeWindowlessTree<TRecordTree>();
  flat->SetRootNodeCount(1000000);
  ASSERT_GT(ResidentBytes() - before, 40 * kMB);
  flat->BeginUpdate();
  flat->SetRootNodeCount(1);
  flat->EndUpdate();
  session.PumpUntilIdle();  // the clean-up frees what was removed
  EXPECT_LT(ResidentBytes() - before, 4 * kMB);
  delete flat;
}

// What AddressSanitizer must still see in node records, each as it sees a heap block.
TEST_F(NodeRecords, MemoryErrorsOnRecordsAreReported) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "only AddressSanitizer reports these";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // trees start a worker thread
  struct Case {
    const char* Name;
    std::function<void(TRecordTree*, PVirtualNode, display::HeadlessSession&)> Misuse;
    const char* Report;
  };
  const Case cases[] = {
      {"a removed node read",
       [](TRecordTree* Tree, PVirtualNode Node, display::HeadlessSession& Session) {
         Tree->RemoveNode(Node);
         Session.PumpUntilIdle();  // the clean-up frees the record
         std::printf("%u\n", static_cast<volatile uint32_t&>(Node->Index));
       },
       "heap-use-after-free"},
      {"a write past a node's user data, into where the next record may lie",
       [](TRecordTree* Tree, PVirtualNode Node, display::HeadlessSession&) {
         static_cast<volatile uint8_t*>(Tree->GetNodeUserData(Node))[8] = 1;
       },
       "heap-buffer-overflow"},
      {"a record released twice",
       [](TRecordTree* Tree, PVirtualNode Node, display::HeadlessSession& Session) {
         Tree->RemoveNode(Node);
         Session.PumpUntilIdle();
         Tree->FreeNodeRecord(Node);
       },
       "double-free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordTree* tree = MakeWindowlessTree<TRecordTree>();
    tree->SetNodeDataSize(8);
    tree->SetRootNodeCount(3);
    const PVirtualNode node = NodeAt(tree, {1});
    EXPECT_DEATH(c.Misuse(tree, node, session), c.Report);
  }
}

}  // namespace
}  // namespace vt::testing
