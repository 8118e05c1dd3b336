#pragma once
// The walks behind the navigation family, with the options resolved up front. A walk made
// with a tree initialises what it returns and creates the children it descends into; a walk
// over links only reads the records, which is all the worker thread may do.
#include "tree/Node.h"

namespace vt {

class TBaseVirtualTree;

// A handler that a walk's initialisation raises may remove what the walk was to answer (or
// the node it stood on): the walk then steps on past it, never answering a removed node.
class TNodeWalk {
public:
  // ChildrenAbove: the post-order of toChildrenAbove. ShowFiltered: filtered-out nodes count
  // as visible (IncludeFiltered, or toShowHiddenNodes).
  TNodeWalk(TBaseVirtualTree* Tree, bool Init, bool ChildrenAbove, bool ShowFiltered);
  static TNodeWalk Links(PVirtualNode Root, bool ChildrenAbove, bool ShowFiltered);

  PVirtualNode First();
  PVirtualNode Next(PVirtualNode Node);
  PVirtualNode Previous(PVirtualNode Node);
  // The deepest last descendant of Node (only its last child in post-order); nil without one.
  PVirtualNode Last(PVirtualNode Node);

  // Visible order: nodes with nfVisible (and not filtered out) below visible, expanded
  // ancestors. A node off that order steps from the first node before or after it.
  PVirtualNode FirstVisible(PVirtualNode Node);
  PVirtualNode NextVisible(PVirtualNode Node);
  // NextVisible of a node known to be in the visible order (what FirstVisible and every
  // visible step return): its path is not checked again, so a walk down a deep chain costs
  // each step no more than the step itself.
  PVirtualNode NextInVisibleOrder(PVirtualNode Node);
  PVirtualNode PreviousVisible(PVirtualNode Node);
  PVirtualNode LastVisible(PVirtualNode Node);
  PVirtualNode FirstShownChild(PVirtualNode Node);
  PVirtualNode LastShownChild(PVirtualNode Node);
  PVirtualNode NextShownSibling(PVirtualNode Node) const;
  PVirtualNode PreviousShownSibling(PVirtualNode Node) const;
  bool Shown(PVirtualNode Node) const;

private:
  TNodeWalk(TBaseVirtualTree* Tree, PVirtualNode Root, bool Init, bool ChildrenAbove, bool ShowFiltered)
      : FTree(Tree), FRoot(Root), FInit(Init), FChildrenAbove(ChildrenAbove), FShowFiltered(ShowFiltered) {}
  // One step each, which may answer a node removed while it ran.
  PVirtualNode FirstStep();
  PVirtualNode NextStep(PVirtualNode Node);
  PVirtualNode PreviousStep(PVirtualNode Node);
  PVirtualNode LastStep(PVirtualNode Node);
  PVirtualNode FirstVisibleStep(PVirtualNode Node);
  PVirtualNode LastVisibleStep(PVirtualNode Node);
  PVirtualNode PreviousVisibleStep(PVirtualNode Node);
  PVirtualNode FirstShownChildStep(PVirtualNode Node);
  PVirtualNode LastShownChildStep(PVirtualNode Node);
  PVirtualNode Prepared(PVirtualNode Node);
  void CreateChildren(PVirtualNode Node, bool OnlyExpanded = false);
  // The topmost node on Node's path whose subtree leaves the visible order; nil when Node
  // itself is in it.
  PVirtualNode BreakOnPath(PVirtualNode Node) const;
  PVirtualNode NextVisibleAfter(PVirtualNode Node, PVirtualNode Broken);
  PVirtualNode DeepestFirstVisible(PVirtualNode Node);
  PVirtualNode DeepestLastVisible(PVirtualNode Node);
  PVirtualNode ClimbToNextSibling(PVirtualNode Node) const;
  PVirtualNode ClimbToPreviousSibling(PVirtualNode Node) const;

  TBaseVirtualTree* FTree;
  PVirtualNode FRoot;
  bool FInit, FChildrenAbove, FShowFiltered;
};

// The tree's walk under its paint options: children above (when asked for and set) and
// hidden nodes shown (IncludeFiltered or toShowHiddenNodes).
TNodeWalk PlainWalk(const TBaseVirtualTree* Tree, bool Init, bool ConsiderChildrenAbove, bool IncludeFiltered);

}  // namespace vt
