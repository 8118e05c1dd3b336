// Expanding and collapsing nodes: the toggle with its events and totals, the animation that
// scrolls bands of the window while a node opens or closes, and the scrolling afterwards.
#include <cmath>
#include <utility>

#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

namespace {

enum class TBandMode { None, Up, Down };

// A strip with the row's horizontal extent that the animation scrolls by Distance pixels.
struct TBand {
  TRect Rect{};
  TBandMode Mode = TBandMode::None;
  int Distance = 0;
};

TBand MakeBand(const TRect& Row, int Top, int Bottom, TBandMode Mode, int Distance) {
  return {TRect{Row.left, Top, Row.right, Bottom}, Mode, Distance};
}

}  // namespace

// The record the animation's steps share.
struct TToggleAnimation {
  win::HDC DC = nullptr;
  win::HBRUSH Brush = nullptr;
  TBand Band1, Band2;
  double ScaleFactor = 0;  // band 2's distance per pixel of band 1
  double MissedSteps = 0;  // what band 2 owes of a pixel
};

namespace {

// The terms the animation and the scrolling after a toggle work with, all taken before the
// toggle: the node's row R in client coordinates, its own height H, the children's height CH,
// the client height Ch, the vertical offset and range; for an expand also how the children
// fit.
struct TToggleGeometry {
  TRect R{};
  int H = 0, CH = 0, Ch = 0, OffsetY = 0, RangeY = 0;
  bool Fits = false, FitsRange = false, Room = false, RowInside = false;
};

// Collapsing closes the gap of the children: the rows below move up, or with the children
// above the node, the rows above move down (in the advanced form the node and what follows
// move up instead while there is room to scroll).
TBand CollapseBand(const TToggleGeometry& G, bool ChildrenAbove, bool Advanced, bool& FullRepaint) {
  const TRect& R = G.R;
  if (ChildrenAbove) {
    if (R.top >= G.Ch) return {};
    if (Advanced && G.CH > -G.OffsetY) return MakeBand(R, std::max(0, R.top - G.CH), G.Ch, TBandMode::Up, G.CH + G.OffsetY);
    return MakeBand(R, 0, R.top, TBandMode::Down, std::min(G.CH, R.top + 1));
  }
  // Scrolled so far that the collapse would leave space below the last row: the rows above
  // come down instead.
  if (Advanced && G.Ch < G.RangeY && G.OffsetY != 0 && G.Ch > G.RangeY + G.OffsetY - G.CH) {
    FullRepaint = true;
    return MakeBand(R, 0, std::min(G.Ch, int(R.bottom)), TBandMode::Down,
                    std::min(-G.OffsetY, G.Ch - G.RangeY - G.OffsetY + G.CH));
  }
  return MakeBand(R, R.top + G.H, G.Ch, TBandMode::Up, std::min(G.Ch - (R.top + G.H) + 1, G.CH));
}

// Expanding opens a gap for the children: the rows below move down (with the children above,
// the rows above move up); in the advanced form with auto scrolling a second band moves the
// other way so that the children come into view.
void ExpandBands(const TToggleGeometry& G, bool ChildrenAbove, bool Advanced, bool AutoScroll, TBand& Band1,
                 TBand& Band2) {
  const TRect& R = G.R;
  if (ChildrenAbove) {
    if (!Advanced || (G.FitsRange && ((G.RowInside && G.Room) || !AutoScroll))) {
      Band1 = MakeBand(R, 0, R.top, TBandMode::Up, std::min(G.CH, int(R.top)));
      return;
    }
    Band1 = MakeBand(R, R.top, G.Ch, TBandMode::Down, 0);
    Band2 = MakeBand(R, 0, R.top, TBandMode::Up, 0);
    if (!AutoScroll) {
      const int over = G.RangeY + G.CH - G.Ch;
      Band1.Distance = G.CH - G.OffsetY - std::max(0, over);
      if (over > 0) Band2.Distance = std::min(over, int(R.top));
      else Band2 = {};
      return;
    }
    if (G.Fits && G.RowInside && G.Ch < G.RangeY + G.CH) {
      Band1.Distance = R.top <= G.CH ? G.CH - R.top : G.Ch - G.RangeY;
    } else if (G.Ch >= G.RangeY + G.CH) {
      Band1.Distance = G.CH;
      Band2 = {};
      return;
    } else {
      Band1.Distance = G.Ch - R.top - G.H;
    }
    if (Band1.Distance > 0) {
      Band2.Distance = std::min(int(R.top), G.CH - Band1.Distance);
    } else {
      Band1 = {};
      Band2.Distance = std::min(G.CH, G.Ch);
    }
    return;
  }
  const int B = R.top + G.H;
  if ((G.FitsRange && G.Room) || !AutoScroll || !Advanced || R.top <= 0) {
    Band1 = MakeBand(R, B, G.Ch, TBandMode::Down, std::min(G.Ch - B, G.CH));
    return;
  }
  Band1 = MakeBand(R, 0, B + 1, TBandMode::Up, std::min(G.CH - (G.Ch - (B + 1)), int(R.top) + 1));
  Band2 = MakeBand(R, B + 1, G.Ch, TBandMode::Down, G.Ch - (B + 1));
}

void ExpandConditions(TToggleGeometry& G, bool ChildrenAbove) {
  G.Fits = G.H + G.CH <= G.Ch;
  if (ChildrenAbove) {
    G.FitsRange = G.Fits && G.RangeY >= G.Ch;
    G.Room = G.R.top - G.CH >= 0;
    G.RowInside = G.R.bottom <= G.Ch;
  } else {
    G.FitsRange = G.Fits;
    G.Room = G.R.bottom + G.CH <= G.Ch;
    G.RowInside = false;
  }
}

// How the view follows a toggle; true when the whole window is to be repainted.
bool ScrollAfterToggle(TBaseVirtualTree* Tree, PVirtualNode Node, const TToggleGeometry& G, bool ChildrenAbove,
                       bool AutoScroll) {
  const bool expanded = Node->Flags.Contains(nfExpanded);
  if (expanded && ChildrenAbove) {
    if ((G.FitsRange && G.Room && G.RowInside) || !AutoScroll) {
      Tree->SetOffsetY(G.OffsetY - G.CH);  // the rows on screen keep their place
    } else if (G.Fits && G.RowInside) {
      // Children that are all hidden or filtered out leave the node as its subtree's first row.
      PVirtualNode top = Tree->GetFirstVisibleNode(Node, true);
      const TRect first = Tree->GetNodeDisplayRect(top ? top : Node, NoColumn, false);
      Tree->SetOffsetY(Tree->OffsetY() - first.top);
    } else {
      Tree->ScrollNodeToBottom(Node);
    }
    return true;
  }
  if (expanded && AutoScroll) {
    if (G.Fits) return Tree->ScrollNodeIntoView(Tree->GetLastVisibleNode(Node, true), false, false);
    Tree->SetTopNode(Node);
    return true;
  }
  if (!expanded && ChildrenAbove) Tree->SetOffsetY(G.OffsetY + G.CH);
  return true;
}

}  // namespace

void TBaseVirtualTree::DoCollapsed(PVirtualNode Node) {
  OnCollapsed(this, Node);
  NotifyAccessible(win::EVENT_OBJECT_STATECHANGE);
}
bool TBaseVirtualTree::DoCollapsing(PVirtualNode Node) {
  bool allowed = true;
  OnCollapsing(this, Node, allowed);
  return allowed;
}
void TBaseVirtualTree::DoExpanded(PVirtualNode Node) {
  OnExpanded(this, Node);
  NotifyAccessible(win::EVENT_OBJECT_STATECHANGE);
}
bool TBaseVirtualTree::DoExpanding(PVirtualNode Node) {
  bool allowed = true;
  OnExpanding(this, Node, allowed);
  return allowed;
}

void TBaseVirtualTree::SetNodeExpanded(PVirtualNode Node, bool Value) {
  if (Node && Node != FRoot && Node->Flags.Contains(nfExpanded) != Value) ToggleNodeExpansion(Node);
}

// Children collapse before their parents: the walk runs backwards in tree order from the
// subtree's last visible node (in plain order: with children above, the last row's own
// children would come after it and be skipped).
void TBaseVirtualTree::FullCollapse(PVirtualNode Node) {
  TCallScope call(*this);
  if (FRoot->TotalCount < 2) return;
  if (Node == FRoot) Node = nullptr;
  const bool entered = !FStates.Contains(tsCollapsing);
  DoStateChange({tsCollapsing});
  BeginTreeUpdate();
  const auto collapse = [this](PVirtualNode Run) {
    if (Run->Flags.Contains(nfExpanded) && Run->Flags.Contains(nfHasChildren)) ToggleNodeExpansion(Run);
  };
  try {
    for (PVirtualNode run = GetLastVisibleNodeNoInit(Node, false); run && run != Node;) {
      const PVirtualNode previous = GetPreviousNodeNoInit(run);
      collapse(run);
      // Handlers may have removed the next node of the walk, or the subtree.
      run = previous && IsRemoved(previous) ? nullptr : previous;
    }
    if (Node && !IsRemoved(Node)) collapse(Node);
  } catch (...) {
    EndTreeUpdate();
    if (entered) DoStateChange({}, {tsCollapsing});
    throw;
  }
  EndTreeUpdate();
  if (entered) DoStateChange({}, {tsCollapsing});
}

// Every node of the subtree in tree order, children made on the way; leaves are asked too.
void TBaseVirtualTree::FullExpand(PVirtualNode Node) {
  TCallScope call(*this);
  if (FRoot->TotalCount < 2) return;
  if (Node == FRoot) Node = nullptr;
  PVirtualNode stop = nullptr;
  for (PVirtualNode run = Node; run && run != FRoot && !stop; run = run->Parent) stop = run->NextSibling;
  const bool entered = !FStates.Contains(tsExpanding);
  DoStateChange({tsExpanding});
  BeginTreeUpdate();
  try {
    for (PVirtualNode run = Node ? Initialized(Node) : GetFirstNode(false); run && run != stop; run = GetNextNode(run)) {
      if (!run->Flags.Contains(nfExpanded)) ToggleNodeExpansion(run);
      if (IsRemoved(run)) break;  // its links went with it
    }
  } catch (...) {
    EndTreeUpdate();
    if (entered) DoStateChange({}, {tsExpanding});
    throw;
  }
  EndTreeUpdate();
  if (entered) DoStateChange({}, {tsExpanding});
}

void TBaseVirtualTree::ToggleNodeExpansion(PVirtualNode Node) {
  TCallScope call(*this);
  TreeAssert(Node != nullptr, "Node must not be nil.");
  if (Node == FRoot || Node->Flags.Contains(nfToggleInProgress) || Node->Flags.Contains(nfBeingDeleted) || IsRemoved(Node))
    return;
  const bool entered = !FStates.Contains(tsToggling);
  DoStateChange({tsToggling});
  Node->Flags.Include(nfToggleInProgress);
  const auto finish = [&] {
    Node->Flags.Exclude(nfToggleInProgress);
    if (entered) DoStateChange({}, {tsToggling});
  };
  try {
    ToggleNode(Node);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TBaseVirtualTree::ToggleNode(PVirtualNode Node) {
  const TCustomVirtualTreeOptions* options = TreeOptionsObject();
  const bool childrenAbove = options->PaintOptions().Contains(toChildrenAbove);
  const bool animated = options->AnimationOptions().Contains(toAnimatedToggle);
  const bool advanced = options->AnimationOptions().Contains(toAdvancedAnimatedToggle);
  const bool autoScroll = options->AutoOptions().Contains(toAutoScrollOnExpand);
  // The animation needs the node's row on screen.
  const bool canAnimate = FUpdateCount == 0 && animated && HandleAllocated() && InVisibleWalk(Node);
  TToggleGeometry G;
  G.H = int(Node->NodeHeight);
  G.OffsetY = FOffsetY;
  const auto measure = [&] {
    G.R = GetNodeDisplayRect(Node, NoColumn, false);
    G.Ch = ClientHeight();
    G.RangeY = RangeY();
  };
  bool fullRepaint = false;
  if (Node->Flags.Contains(nfExpanded)) {
    // Each handler may remove the node: the toggle ends with it.
    if (!DoCollapsing(Node) || IsRemoved(Node)) return;
    G.CH = int(Node->TotalHeight) - G.H;
    if (canAnimate && !FStates.Contains(tsCollapsing)) {
      measure();
      Application->CancelHint();
      win::UpdateWindow(Handle());
      TToggleAnimation animation;
      animation.Band1 = CollapseBand(G, childrenAbove, advanced, fullRepaint);
      if (animation.Band1.Rect.top < G.Ch) RunToggleAnimation(animation);
    }
    InterruptValidation();
    // The animation's painting and the state change may have removed it.
    if (IsRemoved(Node)) return;
    const uint32_t shown = InVisibleWalk(Node) ? CountVisibleChildren(Node) : 0;
    AdjustTotalHeight(Node, Node->NodeHeight);
    FVisibleCount -= shown;
    Node->Flags.Exclude(nfExpanded);
    DoCollapsed(Node);
    if (IsRemoved(Node)) return;
    if (options->AutoOptions().Contains(toAutoFreeOnCollapse) && Node->ChildCount > 0) {
      RemoveChildren(Node, false);
      Node->Flags.Include(nfHasChildren);
    }
  } else {
    if (!DoExpanding(Node) || IsRemoved(Node)) return;
    if (!Node->Flags.Contains(nfInitialized)) InitNode(Node);
    if (IsRemoved(Node)) return;
    if (Node->Flags.Contains(nfHasChildren) && Node->ChildCount == 0) InitChildren(Node);
    if (IsRemoved(Node)) return;
    if (Node->ChildCount > 0) {
      for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling)
        if (IsEffectivelyVisible(child)) G.CH += int(child->TotalHeight);
      if ((childrenAbove || FUpdateCount == 0) && HandleAllocated()) {
        measure();
        ExpandConditions(G, childrenAbove);
      }
      if (canAnimate && G.R.top < G.Ch && !FStates.Contains(tsExpanding) && !FStates.Contains(tsPainting)) {
        Application->CancelHint();
        win::UpdateWindow(Handle());
        TToggleAnimation animation;
        ExpandBands(G, childrenAbove, advanced, autoScroll, animation.Band1, animation.Band2);
        const bool run = animation.Band1.Mode != TBandMode::None ? animation.Band1.Rect.top <= G.Ch
                                                                 : animation.Band2.Mode != TBandMode::None;
        if (run) RunToggleAnimation(animation);
      }
      InterruptValidation();
      if (IsRemoved(Node)) return;
      Node->Flags.Include(nfExpanded);
      AdjustTotalHeight(Node, G.CH, true);
      if (InVisibleWalk(Node)) FVisibleCount += CountVisibleChildren(Node);
      DoExpanded(Node);
      if (IsRemoved(Node)) return;
    }
  }

  InvalidateCache();
  // Inside an update the ranges wait for its end, which recomputes them once: a full expand
  // toggles every node.
  if (FUpdateCount != 0) return;
  ScheduleCacheValidation();
  if (Node->ChildCount == 0) {
    InvalidateNode(Node);
    return;
  }
  // Without a window there is no view to keep in place; it is laid out when made.
  if (!HandleAllocated()) return;
  RefreshHorizontalScrollBar(false);
  // A node inside a collapsed or hidden parent has no row: the view stays where it is.
  if (!FStates.Contains(tsExpanding) && !FStates.Contains(tsPainting) && InVisibleWalk(Node))
    fullRepaint = ScrollAfterToggle(this, Node, G, childrenAbove, autoScroll) || fullRepaint;
  RefreshScrollBars(true);
  if (fullRepaint) Invalidate();
  else InvalidateToBottom(Node);
}

// Both bands move in the same steps; band 2 goes its shorter way in proportion, carrying the
// fractions so that it ends where it should.
void TBaseVirtualTree::RunToggleAnimation(TToggleAnimation& Animation) {
  TBand& band1 = Animation.Band1;
  TBand& band2 = Animation.Band2;
  const bool both = band1.Mode != TBandMode::None && band2.Mode != TBandMode::None;
  if (both) {
    if (band1.Distance < band2.Distance) std::swap(band1, band2);
    Animation.ScaleFactor = band1.Distance == 0 ? 0 : double(band2.Distance) / double(band1.Distance);
    Animation.MissedSteps = 0;
  }
  const int steps = band1.Mode != TBandMode::None ? band1.Distance : band2.Distance;
  if (steps <= 0) return;
  const win::WindowDc dc(Handle());
  Animation.DC = dc;
  Brush()->SetColor(Color());
  Animation.Brush = Brush()->Handle();
  TVirtualTreeColumns* columns = Header()->Columns();
  const auto scroll = [&](const TBand& Band, int Step, int StepIndex) {
    if (Band.Mode == TBandMode::Up)
      columns->ScrollBandUp(Animation.DC, Animation.Brush, Band.Rect, Step, StepIndex);
    else if (Band.Mode == TBandMode::Down)
      columns->ScrollBandDown(Animation.DC, Animation.Brush, Band.Rect, Step, StepIndex);
  };
  const auto step = [&](int Step, int StepSize, void*) {
    if (StepSize <= 0) return true;
    int step2 = StepSize;
    if (band1.Mode != TBandMode::None) {
      scroll(band1, StepSize, Step);
      step2 = 0;
      if (Animation.ScaleFactor > 0) {
        const double owed = StepSize * Animation.ScaleFactor + Animation.MissedSteps;
        step2 = int(std::nearbyint(owed));
        Animation.MissedSteps = owed - step2;
      }
    }
    scroll(band2, step2, Step);
    return true;
  };
  Animate(uint32_t(steps), FAnimationDuration, step, &Animation);
}

// The node's row ends at the bottom of the client area, its ancestors expanded first.
void TBaseVirtualTree::ScrollNodeToBottom(PVirtualNode Node) {
  if (!Node) return;
  for (PVirtualNode run = Node->Parent; run && run != FRoot; run = run->Parent)
    if (!run->Flags.Contains(nfExpanded)) ToggleNodeExpansion(run);
  const TRect row = GetNodeDisplayRect(Node, Header()->GetMainColumn(), false);
  SetOffsetY(ClientHeight() + FOffsetY - int(row.top) - int(Node->NodeHeight));
}

}  // namespace vt
