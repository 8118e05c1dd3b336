// The position cache and the worker thread that builds it.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <random>
#include <string>

#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/Messaging.h"
#include "tree/WorkerThread.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

// A tree that makes a structural change from inside the worker's "validating" report.
class TInterruptingTree : public TNodeTree {
  QUORVEX_CLASS(TInterruptingTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  bool Armed = false;
  bool WaitedForTheWorker = false;
  bool PostedMessagesWaited = false;
  TVirtualTreeStates StatesAfterChange;

protected:
  void DoStateChange(TVirtualTreeStates Enter, TVirtualTreeStates Leave) override {
    inherited::DoStateChange(Enter, Leave);
    if (!Armed || !Enter.Contains(tsValidating)) return;
    Armed = false;
    // Input, timers and quitting wait in the queue while the tree waits for the worker.
    win::PostMessage(Handle(), win::WM_USER + 5, 0, 0);
    win::PostQuitMessage(3);
    BeginTreeUpdate();
    AddChildNode(nullptr);
    WaitedForTheWorker = !WorkerHolds(this);
    StatesAfterChange = TreeStates();
    EndTreeUpdate();
    win::MSG msg;
    PostedMessagesWaited = win::PeekMessage(&msg, Handle(), win::WM_USER + 5, win::WM_USER + 5, win::PM_REMOVE) &&
                           win::PeekMessage(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE) &&
                           msg.wParam == 3;
  }
};

class PositionCache : public TreeTest {
protected:
  static constexpr TVirtualTreeStates kCacheStates{tsUseCache, tsValidating, tsValidationNeeded, tsStopValidation};
};

TEST_F(PositionCache, MoreThanTwoThousandVisibleNodesMakeACache) {
  struct Case {
    uint32_t Nodes;
    size_t Entries;
    bool Usable;
  };
  const Case cases[] = {{2000, 0, false}, {2001, 2, true}, {4001, 3, true}};
  for (const Case& c : cases) {
    auto* tree = MakeTree<TNodeTree>();
    tree->SetRootNodeCount(c.Nodes);
    WaitForValidation(tree);
    EXPECT_EQ(tree->PositionCacheSize(), c.Entries) << c.Nodes;
    EXPECT_EQ(tree->TreeStates() * kCacheStates,
              c.Usable ? TVirtualTreeStates{tsUseCache} : TVirtualTreeStates{tsValidationNeeded})
        << c.Nodes;
    uint32_t top = 1;
    EXPECT_EQ(tree->FindInPositionCacheByPosition(0, top), c.Usable ? NodeAt(tree, {0}) : nullptr);
    EXPECT_EQ(top, 0u);
    if (c.Usable) {
      EXPECT_EQ(tree->FindInPositionCacheByNode(NodeAt(tree, {2000}), top), NodeAt(tree, {2000}));
      EXPECT_EQ(top, 2000 * tree->DefaultNodeHeight());
    }
    delete tree;
  }
}

TEST_F(PositionCache, LookupsWithAndWithoutTheCacheAgree) {
  auto* tree = MakeTree<TNodeTree>();
  std::mt19937 random(7);
  tree->BeginUpdate();
  tree->SetRootNodeCount(3000);
  for (int i = 0; i < 300; ++i) {
    PVirtualNode node = NodeAt(tree, {uint32_t(random() % 3000)});
    tree->SetNodeChildCount(node, 1 + random() % 30);
    if (random() % 2) tree->SetNodeExpanded(node, true);
    tree->SetNodeHeight(node, 5 + random() % 50);
  }
  tree->EndUpdate();
  WaitForValidation(tree);
  ASSERT_TRUE(tree->TreeStates().Contains(tsUseCache));
  ASSERT_GT(tree->PositionCacheSize(), 2u);
  const uint32_t height = tree->RootNode()->TotalHeight - tree->RootNode()->NodeHeight;
  for (int i = 0; i < 300; ++i) {
    const uint32_t position = random() % height;
    PVirtualNode expected = NodeAtPosition(tree, position, false);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(NodeAtPosition(tree, position, true), expected) << position;
    // The entry found for that node lies at or before it, and the next one after it.
    uint32_t top = 0;
    PVirtualNode entry = tree->FindInPositionCacheByNode(expected, top);
    ASSERT_NE(entry, nullptr);
    EXPECT_LE(tree->CompareNodePositions(entry, expected), 0);
    EXPECT_LE(top, position);
    EXPECT_GT(top + 2000 * 56, position);  // within one spacing of the tallest nodes
  }
}

// Children above their parents turn the visible order around in every subtree: switching the
// option at run time, alone or in an update, stops using the cache at once and makes it
// again, and lookups through it find the node a walk finds.
TEST_F(PositionCache, SwitchingChildrenAboveMakesTheCacheAgain) {
  auto* tree = MakeTree<TNodeTree>();
  tree->BeginUpdate();
  tree->SetRootNodeCount(1000);
  for (PVirtualNode node = tree->RootNode()->FirstChild; node; node = node->NextSibling) {
    tree->SetNodeChildCount(node, 8);
    tree->SetNodeExpanded(node, true);
  }
  tree->EndUpdate();
  WaitForValidation(tree);
  ASSERT_TRUE(tree->TreeStates().Contains(tsUseCache));
  const uint32_t height = tree->RootNode()->TotalHeight - tree->RootNode()->NodeHeight;
  for (const bool inUpdate : {false, true}) {
    for (const bool above : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (above ? "switched on" : "switched off") << (inUpdate ? " in an update" : ""));
      TStringTreeOptions* options = tree->TreeOptions();
      if (inUpdate) tree->BeginUpdate();
      options->SetPaintOptions(above ? options->PaintOptions() + TVTPaintOptions{toChildrenAbove}
                                     : options->PaintOptions() - TVTPaintOptions{toChildrenAbove});
      EXPECT_FALSE(tree->TreeStates().Contains(tsUseCache));
      if (inUpdate) tree->EndUpdate();
      WaitForValidation(tree);
      ASSERT_TRUE(tree->TreeStates().Contains(tsUseCache));
      uint32_t top = 1;
      EXPECT_EQ(tree->FindInPositionCacheByPosition(0, top), tree->GetFirstVisibleNodeNoInit());
      for (uint32_t position = 0; position < height; position += 97)
        ASSERT_EQ(NodeAtPosition(tree, position, true), NodeAtPosition(tree, position, false)) << position;
    }
  }
}

// A node the cache names goes, alone or in an update: no entry keeps it, lookups walk until
// the next validation, which covers the tree as it is now.
TEST_F(PositionCache, ARemovedNodeLeavesNoEntryBehind) {
  for (const bool inUpdate : {false, true}) {
    SCOPED_TRACE(inUpdate);
    auto* tree = MakeTree<TNodeTree>();
    tree->SetRootNodeCount(4001);
    WaitForValidation(tree);
    ASSERT_EQ(tree->PositionCacheSize(), 3u);
    uint32_t top = 0;
    PVirtualNode entry = tree->FindInPositionCacheByNode(NodeAt(tree, {2000}), top);
    ASSERT_EQ(entry, NodeAt(tree, {2000}));
    if (inUpdate) tree->BeginUpdate();
    tree->RemoveNode(entry);
    EXPECT_EQ(tree->PositionCacheSize(), 0u);
    EXPECT_FALSE(tree->TreeStates().Contains(tsUseCache));
    EXPECT_EQ(tree->FindInPositionCacheByPosition(2000 * tree->DefaultNodeHeight(), top), nullptr);
    EXPECT_EQ(tree->GetNodeDisplayRect(NodeAt(tree, {2000}), NoColumn, false).top - tree->OffsetY(),
              int(2000 * tree->DefaultNodeHeight()));
    if (inUpdate) tree->EndUpdate();
    WaitForValidation(tree);
    EXPECT_EQ(tree->TreeStates() * kCacheStates, TVirtualTreeStates{tsUseCache});
    EXPECT_EQ(tree->FindInPositionCacheByNode(NodeAt(tree, {2000}), top), NodeAt(tree, {2000}));
    EXPECT_EQ(top, 2000 * tree->DefaultNodeHeight());
    delete tree;
  }
}

TEST_F(PositionCache, AChangeDuringValidationWaitsForTheWorker) {
  auto* tree = MakeTree<TInterruptingTree>();
  tree->Armed = true;
  tree->SetRootNodeCount(5000);
  WaitForValidation(tree);
  EXPECT_FALSE(tree->Armed);
  EXPECT_TRUE(tree->WaitedForTheWorker);
  EXPECT_TRUE(tree->PostedMessagesWaited);
  EXPECT_EQ(tree->StatesAfterChange * kCacheStates, TVirtualTreeStates{tsValidationNeeded});
  // The next validation covers the new node.
  EXPECT_EQ(tree->TreeStates() * kCacheStates, TVirtualTreeStates{tsUseCache});
  EXPECT_EQ(tree->RootNodeCount(), 5001u);
  uint32_t top = 0;
  EXPECT_EQ(tree->FindInPositionCacheByPosition(5000 * tree->DefaultNodeHeight(), top), NodeAt(tree, {4000}));
}

// A build that throws lets the tree go: the wait ends (a worker left holding it hangs here),
// the tree has no cache and still needs one, and the worker builds the next one.
TEST_F(PositionCache, AFailingBuildLetsTheTreeGo) {
  auto* tree = MakeTree<TNodeTree>();
  SetValidationFault([] { throw std::bad_alloc(); });
  tree->SetRootNodeCount(3000);
  WaitForValidation(tree);
  SetValidationFault(nullptr);
  EXPECT_FALSE(WorkerKnows(tree));
  EXPECT_EQ(tree->TreeStates() * kCacheStates, TVirtualTreeStates{tsValidationNeeded});
  uint32_t top = 1;
  EXPECT_EQ(tree->FindInPositionCacheByPosition(0, top), nullptr);
  tree->SetRootNodeCount(3001);
  WaitForValidation(tree);
  EXPECT_EQ(tree->TreeStates() * kCacheStates, TVirtualTreeStates{tsUseCache});
  EXPECT_EQ(tree->FindInPositionCacheByNode(NodeAt(tree, {2000}), top), NodeAt(tree, {2000}));
}

// The worker's own state changes failing as memory runs out (the address space lowered on the
// worker just before its first send, in a child process): the wait ends, no cache is taken for
// built, and once memory is back the tree builds its cache whole.
TEST_F(PositionCache, AStateChangeThatFailsForMemoryLetsTheTreeGo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's reserved shadow memory leaves no address-space limit to lower";
#else
  const std::string answer = win::testing::InChild([&]() -> std::string {
    static std::atomic<win::testing::MemoryShortage*> shortage{nullptr};
    static std::atomic<int> sends{0};
    auto* tree = MakeTree<TNodeTree>();
    SetValidationFault([] {
      if (sends++ == 0) shortage = new win::testing::MemoryShortage(0);
    });
    tree->SetRootNodeCount(3000);
    WaitForValidation(tree);
    SetValidationFault(nullptr);
    delete shortage.exchange(nullptr);
    std::string wrong;
    if (sends == 0) wrong += " the worker never ran;";
    if (WorkerKnows(tree)) wrong += " the worker still holds the tree;";
    if (tree->TreeStates().Contains(tsUseCache)) wrong += " a cache taken for built;";
    tree->SetRootNodeCount(3001);
    WaitForValidation(tree);
    uint32_t top = 1;
    if (!tree->TreeStates().Contains(tsUseCache)) wrong += " no cache once memory was back;";
    if (tree->FindInPositionCacheByNode(NodeAt(tree, {2000}), top) != NodeAt(tree, {2000}))
      wrong += " the cache misses a node;";
    return wrong;
  }, 30);
  EXPECT_EQ(answer, "");
#endif
}

// A worker that cannot be made as memory runs out (its object, its thread's state or its events
// failing, in a child process) is a reference without a worker, as when threads run out: the
// tree goes without its cache, the reference is given back with the tree, and the next tree
// made once memory is back starts the worker.
TEST_F(PositionCache, AWorkerThatCannotBeMadeForMemoryKeepsTheCountRight) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's reserved shadow memory leaves no address-space limit to lower";
#else
  const std::string answer = win::testing::InChild([&]() -> std::string {
    std::string wrong;
    if (WorkerThreadReferences() != 0) return "a worker before the test";
    try {
      // Threads run out too: a heap that still serves the worker's few bytes then fails at its
      // thread, a road of its own.
      const win::testing::ThreadsRunOut noThreads;
      const win::testing::MemoryShortage shortage(0);
      AcquireWorkerThread();
    } catch (const std::exception& e) {
      wrong += std::string(" threw ") + e.what() + ";";
    }
    if (WorkerThreadReferences() != 1) wrong += " the reference count is not one;";
    if (WorkerThreadRunning()) wrong += " a worker made without memory;";
    ReleaseWorkerThread(nullptr);
    if (WorkerThreadReferences() != 0) wrong += " a reference left behind;";
    auto* tree = MakeTree<TNodeTree>();
    if (!WorkerThreadRunning()) wrong += " no worker once memory was back;";
    delete tree;
    if (WorkerThreadReferences() != 0 || WorkerThreadRunning()) wrong += " the worker outlives its trees;";
    return wrong;
  }, 30);
  EXPECT_EQ(answer, "");
#endif
}

TEST_F(PositionCache, TheLastTreeEndsTheWorkerAndTheNextStartsOne) {
  const int before = WorkerThreadReferences();
  auto* first = MakeTree<TNodeTree>();
  EXPECT_TRUE(WorkerThreadRunning());
  EXPECT_EQ(WorkerThreadReferences(), before + 1);
  first->SetRootNodeCount(3000);  // the worker may be busy with it while it goes
  delete first;
  EXPECT_EQ(WorkerThreadReferences(), before);
  EXPECT_EQ(WorkerThreadRunning(), before > 0);
  auto* second = MakeTree<TNodeTree>();
  EXPECT_TRUE(WorkerThreadRunning());
  second->SetRootNodeCount(2500);
  WaitForValidation(second);
  EXPECT_TRUE(second->TreeStates().Contains(tsUseCache));
}

// A tree made while no thread can be made (threads, or memory for their stacks, ran out) is
// made whole and goes without its cache; the next tree made once threads are back starts the
// worker, which then builds the first tree's cache too.
TEST_F(PositionCache, ATreeMadeWhileNoThreadCanBeMadeGoesWithoutTheWorkerUntilOneCan) {
  ASSERT_EQ(WorkerThreadReferences(), 0);
  TNodeTree* first = nullptr;
  {
    const win::testing::ThreadsRunOut noThreads;
    first = MakeTree<TNodeTree>();
  }
  EXPECT_FALSE(WorkerThreadRunning());
  EXPECT_EQ(WorkerThreadReferences(), 1);
  first->SetRootNodeCount(3000);
  WaitForValidation(first);
  EXPECT_EQ(first->TreeStates() * kCacheStates, TVirtualTreeStates{tsValidationNeeded});
  auto* second = MakeTree<TNodeTree>();
  EXPECT_TRUE(WorkerThreadRunning());
  EXPECT_EQ(WorkerThreadReferences(), 2);
  first->SetRootNodeCount(3001);
  WaitForValidation(first);
  EXPECT_TRUE(first->TreeStates().Contains(tsUseCache));
  uint32_t top = 1;
  EXPECT_EQ(first->FindInPositionCacheByNode(NodeAt(first, {2000}), top), NodeAt(first, {2000}));
  delete second;
  delete first;
  EXPECT_EQ(WorkerThreadReferences(), 0);
  EXPECT_FALSE(WorkerThreadRunning());
}

// Initialising and selecting nodes sets their flags without stopping the worker, which reads
// the flags of the same nodes while it builds; the cache it builds still matches the walk and
// no flag set meanwhile is lost. Run under the thread sanitizer.
TEST_F(PositionCache, FlagsSetWhileTheWorkerBuildsLeaveItsCacheRight) {
  auto* tree = MakeTree<TNodeTree>();
  tree->TreeOptions()->SetSelectionOptions({toMultiSelect});
  tree->SetRootNodeCount(20000);  // schedules the build
  uint32_t index = 0;
  for (PVirtualNode node = tree->RootNode()->FirstChild; node; node = node->NextSibling, ++index) {
    tree->EnsureNodeInitialized(node);
    if (index % 50 == 0) tree->SetNodeSelected(node, true);
  }
  WaitForValidation(tree);
  ASSERT_TRUE(tree->TreeStates().Contains(tsUseCache));
  EXPECT_EQ(tree->SelectedCount(), 400);
  index = 0;
  for (PVirtualNode node = tree->RootNode()->FirstChild; node; node = node->NextSibling, ++index) {
    ASSERT_TRUE(node->Flags.Contains(nfInitialized)) << index;
    ASSERT_EQ(node->Flags.Contains(nfSelected), index % 50 == 0) << index;
  }
  for (uint32_t position = 0; position < 20000 * tree->DefaultNodeHeight(); position += 997)
    ASSERT_EQ(NodeAtPosition(tree, position, true), NodeAtPosition(tree, position, false)) << position;
}

// Changes of every kind while the worker validates two trees; run under the sanitizers.
TEST_F(PositionCache, ChangesWhileTheWorkerValidatesStayConsistent) {
  TNodeTree* trees[] = {MakeTree<TNodeTree>(), MakeTree<TNodeTree>()};
  std::mt19937 random(99);
  for (TNodeTree* tree : trees) tree->SetRootNodeCount(2500 + random() % 2000);
  for (int step = 0; step < 400; ++step) {
    TNodeTree* tree = trees[random() % 2];
    PVirtualNode node = NodeAt(tree, {uint32_t(random() % tree->RootNodeCount())});
    switch (random() % 6) {
      case 0: tree->SetNodeChildCount(node, random() % 20); break;
      case 1: tree->SetNodeExpanded(node, !tree->GetNodeExpanded(node)); break;
      case 2: tree->SetNodeHeight(node, 4 + random() % 30); break;
      case 3: tree->AddChildNode(random() % 2 ? node : nullptr); break;
      case 4: tree->RemoveNode(node); break;
      case 5: Application->ProcessMessages(); break;  // let the worker report
    }
  }
  // A node added last starts its tree's validation at the next paint.
  session.PumpUntilIdle();
  for (TNodeTree* tree : trees) {
    WaitForValidation(tree);
    ASSERT_EQ(CheckTreeBookkeeping(tree), "");
    ASSERT_TRUE(tree->TreeStates().Contains(tsUseCache));
    for (uint32_t position = 0; position < tree->RootNode()->TotalHeight - tree->RootNode()->NodeHeight; position += 997)
      ASSERT_EQ(NodeAtPosition(tree, position, true), NodeAtPosition(tree, position, false)) << position;
  }
}

}  // namespace
}  // namespace vt::testing
