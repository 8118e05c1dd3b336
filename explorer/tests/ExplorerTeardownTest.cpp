// Trees destroyed while the process-wide worker walks them to build their position cache:
// no node may be freed before the worker has let go of the tree.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "explorer/tests/ExplorerTestKit.h"
#include "tree/StringTree.h"
#include "tree/WorkerThread.h"

namespace vet::testing {
namespace {
using vt::PVirtualNode;

class ExplorerTeardown : public ExplorerTest {
protected:
  // A shown tree of 240 expanded nodes with 249 children each: 60,000 visible nodes, whose
  // cache build the worker has just taken up when this returns.
  void FillAndStartTheBuild(vt::TBaseVirtualTree* Tree) {
    Tree->SetParent(Form());
    Tree->SetBounds(10, 10, 300, 200);
    Tree->HandleNeeded();
    session.PumpUntilIdle();
    bool walking = false;
    Tree->OnStateChange = [&](vt::TBaseVirtualTree*, vt::TVirtualTreeStates Enter, vt::TVirtualTreeStates) {
      if (Enter.Contains(vt::tsValidating)) walking = true;
    };
    Tree->BeginUpdate();
    Tree->SetRootNodeCount(240);
    for (PVirtualNode node = Tree->GetFirstNodeNoInit(); node; node = node->NextSibling) {
      for (int i = 0; i < 249; ++i) Tree->AddChildNode(node);
      Tree->SetNodeExpanded(node, true);
    }
    Tree->EndUpdate();
    ASSERT_EQ(Tree->VisibleCount(), 60000u);
    // The worker's "validating" report comes as a sent message; once it is answered the
    // worker walks the nodes on its own.
    while (!walking) {
      session.PumpUntilIdle();
      std::this_thread::yield();
    }
    Tree->OnStateChange = {};
  }
};

TEST_F(ExplorerTeardown, DestroyingATreeWhileItsCacheIsBuiltWaitsForTheWorker) {
  struct Case {
    const char* Name;
    std::function<vt::TBaseVirtualTree*(gui::TComponent*)> Make;
  };
  const Case cases[] = {
      {"explorer tree", [](gui::TComponent* Owner) { return new TTestExplorerTree(Owner); }},
      {"string tree", [](gui::TComponent* Owner) { return new vt::TVirtualStringTree(Owner); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    vt::TBaseVirtualTree* tree = c.Make(Form());
    FillAndStartTheBuild(tree);
    delete tree;
    EXPECT_FALSE(vt::WorkerHolds(tree));
    session.PumpUntilIdle();
  }
}

}  // namespace
}  // namespace vet::testing
