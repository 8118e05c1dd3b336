/*
 * Builds the tree a scrolling test works on and empties the scroll record once the tree has
 * settled, so a test reads just the deltas it caused itself. MakeScrollTree comes first,
 * AddColumns then widens that tree, and both pump the session before clearing.
 */
#include "tree/tests/ScrollTestTree.h"

#include "tree/TreeColumn.h"
#include "tree/TreeColumns.h"

namespace vt::testing {
using namespace gui;

TScrollTree* ScrollingTest::MakeScrollTree(uint32_t Roots, uint32_t Children) {
  auto* tree = MakeTree<TScrollTree>();
  // The handler holds its own copy of the shared pointer, so the vector lives as long as the
  // handler does.
  tree->OnScroll = [scrolls = scrolls](TBaseVirtualTree*, int DeltaX, int DeltaY) {
    scrolls->push_back({DeltaX, DeltaY});
  };
  if (Children) {
    tree->OnInitNode = [](TBaseVirtualTree* Tree, PVirtualNode Parent, PVirtualNode, TVirtualNodeInitStates& States) {
      if (!Parent || Parent == Tree->RootNode()) States.Include(ivsHasChildren);
    };
    tree->OnInitChildren = [Children](TBaseVirtualTree*, PVirtualNode, uint32_t& Count) { Count = Children; };
  }
  // Set after the handlers, so that rows initialised while the session is pumped already get their
  // children.
  tree->SetRootNodeCount(Roots);
  session.PumpUntilIdle();
  scrolls->clear();
  return tree;
}

void ScrollingTest::AddColumns(TScrollTree* Tree, std::initializer_list<TColumnLayout> Columns) {
  TVirtualTreeColumns* columns = Tree->Header()->Columns();
  for (const TColumnLayout& layout : Columns) {
    TVirtualTreeColumn* column = columns->AddColumn();
    column->SetWidth(layout.Width);
    column->SetColor(layout.Color);
    if (layout.Fixed) column->SetOptions(column->Options() + TVTColumnOptions{coFixed});
  }
  Tree->Header()->SetOptions(Tree->Header()->Options() + TVTHeaderOptions{hoVisible});
  session.PumpUntilIdle();
  scrolls->clear();
}

void ScrollingTest::Screenshot(TWinControl* Control, const std::string& Name) {
  SaveScreenshot(Control->Handle(), Name + ".png");
}

}  // namespace vt::testing
