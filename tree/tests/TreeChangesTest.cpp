// Update brackets and the coalesced change notifications, on the virtual clock.
#include <gtest/gtest.h>

#include "platform/win/kernel/Clock.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;

// Counts its own paints so a test can compare the counter before and after an action, and so tell
// one merged repaint from several or from none.
class TPaintCountingTree : public TNodeTree {
  QUORVEX_CLASS(TPaintCountingTree, TNodeTree)

public:
  using TNodeTree::TNodeTree;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    inherited::Paint();
  }
};

class TreeChanges : public TreeTest {
protected:
  // The handlers are attached after the three root nodes are made, so notifications from that
  // setup are not recorded. The start time is taken last, and change entries give milliseconds
  // relative to it.
  TreeChanges() {
    tree = MakeTree<TPaintCountingTree>();
    tree->SetRootNodeCount(3);
    tree->OnChange = [this](TBaseVirtualTree*, PVirtualNode Node) {
      changes.push_back((Node ? PathOf(Node) : "nil") + " at " + std::to_string(win::GetTickCount() - start));
    };
    tree->OnStructureChange = [this](TBaseVirtualTree*, PVirtualNode Node, TChangeReason Reason) {
      structures.push_back((Node ? PathOf(Node) : "nil") + " " + std::to_string(int(Reason)));
    };
    tree->OnUpdating = [this](TBaseVirtualTree*, TVTUpdateState State) { updates.push_back(int(State)); };
    start = win::GetTickCount();
  }
  TPaintCountingTree* tree;
  std::vector<std::string> changes, structures;
  std::vector<int> updates;
  win::DWORD start = 0;
};

TEST_F(TreeChanges, WithoutADelayTheChangeFiresBeforeTheReportReturns) {
  tree->ReportChange(NodeAt(tree, {1}));
  EXPECT_EQ(changes, std::vector<std::string>{"1 at 0"});
  EXPECT_FALSE(tree->TreeStates().Contains(tsChangePending));
  // Synchronous mode fires at once whatever the delay.
  tree->SetChangeDelay(100);
  tree->TreeStatesField().Include(tsSynchMode);
  tree->ReportChange(nullptr);
  EXPECT_EQ(changes.back(), "nil at 0");
}

// Each report restarts the delay and replaces the node. The reports come at 0, 40 and 80 ms, so
// the single event is due at 80 + 100 = 180 ms and names node 2.
TEST_F(TreeChanges, ReportsWithinTheDelayFireOnceForTheLastNode) {
  tree->SetChangeDelay(100);
  for (uint32_t i = 0; i < 3; ++i) {
    tree->ReportChange(NodeAt(tree, {i}));
    session.AdvanceTime(40);
  }
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(tree->TreeStates().Contains(tsChangePending));
  // The loop leaves the clock at 120 ms, so this reaches 179, one short of the due time.
  session.AdvanceTime(59);  // 99 ms after the last report
  EXPECT_TRUE(changes.empty());
  session.AdvanceTime(1);
  EXPECT_EQ(changes, std::vector<std::string>{"2 at 180"});
  // A long further wait shows that the timer fires once and does not repeat.
  session.AdvanceTime(500);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_FALSE(tree->TreeStates().Contains(tsChangePending));
}

// Two reports within one delay merge into one event for the later node. Two real reasons give
// crAccumulated even when they are equal, while crIgnore gives way to the other reason in either
// order.
TEST_F(TreeChanges, StructureReasonsAccumulate) {
  struct Case {
    TChangeReason First, Second, Fired;
  };
  const Case cases[] = {
      {crChildAdded, crChildDeleted, crAccumulated},
      {crChildAdded, crChildAdded, crAccumulated},
      {crIgnore, crNodeMoved, crNodeMoved},
      {crNodeCopied, crIgnore, crNodeCopied},
  };
  tree->SetChangeDelay(50);
  for (const Case& c : cases) {
    structures.clear();
    tree->ReportStructureChange(NodeAt(tree, {0}), c.First);
    tree->ReportStructureChange(NodeAt(tree, {2}), c.Second);
    // Letting the delay run out also clears the pending reason, so it can't merge into the next
    // case.
    session.AdvanceTime(50);
    EXPECT_EQ(structures, std::vector<std::string>{"2 " + std::to_string(int(c.Fired))}) << int(c.First) << int(c.Second);
  }
}

TEST_F(TreeChanges, ABracketOfAThousandAddsReportsAndRepaintsOnce) {
  // The first paint must be done before the counter is read, or it would be counted as the
  // bracket's.
  session.PumpUntilIdle();
  const int paints = tree->Paints;
  tree->BeginUpdate();
  for (int i = 0; i < 1000; ++i) {
    tree->AddChildNode(nullptr);
    // Pumping on every hundredth add gives the tree a chance to paint inside the bracket, so the
    // unchanged counter below means something.
    if (i % 100 == 0) session.PumpUntilIdle();
  }
  EXPECT_TRUE(structures.empty());
  EXPECT_EQ(tree->Paints, paints);
  tree->EndUpdate();
  session.PumpUntilIdle();
  EXPECT_EQ(structures, std::vector<std::string>{"nil " + std::to_string(int(crAccumulated))});
  EXPECT_EQ(tree->Paints, paints + 1);
  EXPECT_EQ(tree->RootNodeCount(), 1003u);
}

// Only the outermost pair reports usBegin and usEnd; the inner begin and the inner end both report
// usUpdate.
TEST_F(TreeChanges, NestedBracketsReportBeginUpdateUpdateEnd) {
  tree->BeginTreeUpdate();
  tree->BeginTreeUpdate();
  EXPECT_TRUE(tree->TreeStates().Contains(tsUpdating));
  tree->EndTreeUpdate();
  tree->EndTreeUpdate();
  EXPECT_EQ(updates, (std::vector<int>{usBegin, usUpdate, usUpdate, usEnd}));
  EXPECT_FALSE(tree->TreeStates().Contains(tsUpdating));
  // An unpaired end only reports the end.
  updates.clear();
  tree->EndTreeUpdate();
  EXPECT_EQ(updates, std::vector<int>{usEnd});
  // The count stays at zero after the extra end, so a later bracket still starts from a balanced
  // state.
  EXPECT_EQ(tree->UpdateCount(), 0);
}

TEST_F(TreeChanges, AFailingChangeHandlerStillEndsTheBracketAndRepaints) {
  session.PumpUntilIdle();
  const int paints = tree->Paints;
  tree->OnChange = [](TBaseVirtualTree*, PVirtualNode) { throw Exception("handler failed"); };
  tree->BeginUpdate();
  // The bracket holds this change back, so the handler's exception comes out of EndUpdate and not
  // out of this call.
  tree->ReportChange(NodeAt(tree, {0}));
  EXPECT_THROW(tree->EndUpdate(), Exception);
  EXPECT_EQ(tree->UpdateCount(), 0);
  EXPECT_FALSE(tree->TreeStates().Contains(tsUpdating));
  session.PumpUntilIdle();
  EXPECT_EQ(tree->Paints, paints + 1);
  EXPECT_EQ(updates.back(), int(usEnd));
}

TEST_F(TreeChanges, OperationsNestAndMustBePaired) {
  EXPECT_FALSE(tree->OperationCanceled());
  tree->BeginOperation();
  tree->BeginOperation();
  tree->EndOperation();
  tree->EndOperation();
  try {
    tree->EndOperation();
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    // Searches for the text within the message, so anything the assertion adds around it doesn't
    // matter.
    EXPECT_NE(e.Message().find("EndOperation must not be called when no operation in progress."), std::string::npos);
  }
}

}  // namespace
}  // namespace vt::testing
