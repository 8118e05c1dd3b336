// Totals and their propagation, node heights, the position cache and its validation protocol
// with the worker thread, and the right-most extent of the nodes in view.
#include <algorithm>

#include "platform/win/user/Paint.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"
#include "tree/WorkerThread.h"
#include "tree/core/NodeWalk.h"

namespace vt {
using namespace gui;

namespace {
constexpr uint32_t kCacheSpacing = 2000;  // visible nodes between two cache entries
}  // namespace

// --- Totals ---

void TBaseVirtualTree::AdjustTotalCount(PVirtualNode Node, int64_t Value, bool Relative) {
  const int64_t difference = Relative ? Value : Value - int64_t(Node->TotalCount);
  if (difference == 0) return;
  for (PVirtualNode run = Node;; run = run->Parent) {
    run->TotalCount = uint32_t(int64_t(run->TotalCount) + difference);
    // A removed node's parent links lead into the tree it left.
    if (run == FRoot || IsRemoved(run)) break;
  }
}

// A node's own total always follows; its parents see it only while it is effectively visible
// below expanded parents.
void TBaseVirtualTree::AdjustTotalHeight(PVirtualNode Node, int64_t Value, bool Relative) {
  const int64_t difference = Relative ? Value : Value - int64_t(Node->TotalHeight);
  if (difference == 0) return;
  for (PVirtualNode run = Node;; run = run->Parent) {
    run->TotalHeight = uint32_t(int64_t(run->TotalHeight) + difference);
    if (run == FRoot || IsRemoved(run) || !IsEffectivelyVisible(run) || !run->Parent->Flags.Contains(nfExpanded)) break;
  }
}

void TBaseVirtualTree::ComputeTotalCounts(PVirtualNode Node) {
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) {
    ComputeTotalCounts(child);
    Node->TotalCount += child->TotalCount;
  }
}

void TBaseVirtualTree::ComputeTotalHeights(PVirtualNode Node) {
  const bool expanded = Node->Flags.Contains(nfExpanded);
  for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) {
    ComputeTotalHeights(child);
    if (expanded && IsEffectivelyVisible(child)) Node->TotalHeight += child->TotalHeight;
  }
}

void TBaseVirtualTree::RecomputeHeightsAndVisibleCount() {
  const bool showFiltered = TreeOptionsObject()->PaintOptions().Contains(toShowHiddenNodes);
  // Post-order: every child is done before its parent.
  TNodeWalk postOrder = TNodeWalk::Links(FRoot, true, showFiltered);
  for (PVirtualNode node = postOrder.First();; node = postOrder.Next(node)) {
    if (!node) node = FRoot;
    node->TotalHeight = node->NodeHeight;
    if (node->Flags.Contains(nfExpanded))
      for (PVirtualNode child = node->FirstChild; child; child = child->NextSibling)
        if (postOrder.Shown(child)) node->TotalHeight += child->TotalHeight;
    if (node == FRoot) break;
  }
  TNodeWalk visible = TNodeWalk::Links(FRoot, false, showFiltered);
  FVisibleCount = 0;
  for (PVirtualNode node = visible.FirstVisible(FRoot); node; node = visible.NextInVisibleOrder(node)) ++FVisibleCount;
}

// --- Heights ---

void TBaseVirtualTree::SetNodeHeight(PVirtualNode Node, uint32_t Value) {
  Value = std::min<uint32_t>(Value, UINT16_MAX);
  if (!Node || Node == FRoot || Node->NodeHeight == Value || TreeOptionsObject()->MiscOptions().Contains(toReadOnly)) return;
  InterruptValidation();
  const int64_t difference = int64_t(Value) - Node->NodeHeight;
  Node->NodeHeight = uint16_t(Value);
  AdjustTotalHeight(Node, difference, true);
  UpdateEditBounds();
  // Heights measured for a validation are part of it, not a reason for another one.
  if (FMeasuringForCache || !InVisibleWalk(Node)) return;
  InvalidateCache();
  if (FUpdateCount == 0) {
    ScheduleCacheValidation();
    InvalidateToBottom(Node);
    RefreshScrollBars(true);
  }
}

// --- The position cache ---

void TBaseVirtualTree::InvalidateCache() { DoStateChange({tsValidationNeeded}, {tsUseCache}); }

// Nodes added one by one to a shown tree would each wake the worker (and wait for it at the
// next addition), set the scroll bars and invalidate rows: all of it waits for the next
// paint, which comes once and repaints the whole client area.
void TBaseVirtualTree::DeferRangeRefresh() {
  if (!HandleAllocated()) return ScheduleCacheValidation();
  if (FRangeRefreshPending) return;
  FRangeRefreshPending = true;
  win::RedrawWindow(Handle(), nullptr, nullptr, win::RDW_INTERNALPAINT);
}

void TBaseVirtualTree::ApplyDeferredRangeRefresh() {
  if (!FRangeRefreshPending) return;
  FRangeRefreshPending = false;
  ScheduleCacheValidation();
  RefreshScrollBars(true);
  win::InvalidateRect(Handle(), nullptr, win::FALSE);
}

void TBaseVirtualTree::InterruptValidation() {
  FStopValidation = true;
  // A tree being destroyed only needs the worker gone; its states no longer matter.
  if (IsDestroying()) {
    StopWorkerOn(this);
    return;
  }
  // A tree the worker neither holds nor waits for has nothing to stop (the common case, one
  // look at the worker).
  if (!WorkerKnows(this)) return DoStateChange({}, {tsUseCache});
  // Only a tree in the worker's hand has a validation to stop.
  DoStateChange(WorkerHolds(this) ? TVirtualTreeStates{tsStopValidation} : TVirtualTreeStates{}, {tsUseCache});
  // The worker's last state change cannot arrive once the window is going: apply it here.
  if (StopWorkerOn(this)) DoStateChange({tsValidationNeeded}, {tsUseCache, tsStopValidation, tsValidating});
}

void TBaseVirtualTree::ScheduleCacheValidation() {
  if (FMeasuringForCache) return;
  InterruptValidation();
  // A tree being destroyed frees its nodes next: the worker must not take it up again.
  if (IsDestroying()) return;
  FStartIndex = 0;
  if (!FStates.Contains(tsValidationNeeded)) return;
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  // The worker runs no application code and never touches the canvas: variable heights are
  // measured here, before it starts.
  if (TreeOptionsObject()->MiscOptions().Contains(toVariableNodeHeight)) {
    FMeasuringForCache = true;
    try {
      for (PVirtualNode node = GetFirstVisibleNode(); node; node = GetNextVisibleNode(node)) MeasureNodeHeight(Canvas(), node);
    } catch (...) {
      FMeasuringForCache = false;
      throw;
    }
    FMeasuringForCache = false;
    RefreshScrollBars(true);
  }
  if (!WorkerThreadRunning()) return;
  FStopValidation = false;
  DoStateChange({}, {tsStopValidation});
  AddTreeToWorker({this, HandleAllocated() ? WindowHandle() : nullptr, paint.Contains(toChildrenAbove),
                   paint.Contains(toShowHiddenNodes), FVisibleCount});
}

bool TBaseVirtualTree::DoValidateCache() {
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  return BuildPositionCache(paint.Contains(toChildrenAbove), paint.Contains(toShowHiddenNodes), FVisibleCount);
}

// Runs on the worker thread while the GUI thread leaves the tree alone; reads links, flags
// and heights, writes only the cache. The visible count is the one taken when the build was
// scheduled: the GUI thread changes the tree's own before it interrupts a build.
bool TBaseVirtualTree::BuildPositionCache(bool ChildrenAbove, bool ShowFiltered, uint32_t VisibleCount) {
  if (FStartIndex == 0) FPositionCache.clear();
  if (VisibleCount <= kCacheSpacing) return false;
  const size_t threshold = VisibleCount < 2 ? 0 : (VisibleCount + kCacheSpacing - 1) / kCacheSpacing;
  FPositionCache.resize(threshold);
  FStartIndex = std::min<uint32_t>(FStartIndex, uint32_t(threshold));
  TNodeWalk walk = TNodeWalk::Links(FRoot, ChildrenAbove, ShowFiltered);
  size_t index = 0;
  PVirtualNode node = nullptr;
  uint64_t top = 0;
  // A cached entry's path is checked on its first step; every later node is in the visible order.
  bool inOrder = false;
  if (FStartIndex > 0 && FPositionCache[FStartIndex - 1].Node) {
    index = FStartIndex - 1;
    node = FPositionCache[index].Node;
    top = FPositionCache[index].AbsoluteTop;
  } else {
    node = walk.FirstVisible(FRoot);
    inOrder = true;
  }
  uint64_t count = index * kCacheSpacing, counted = 0;
  PVirtualNode last = nullptr;
  bool stopped = false;
  while (node) {
    if ((stopped = FStopValidation)) break;
    if (count % kCacheSpacing == 0) {
      if (index >= FPositionCache.size()) break;
      FPositionCache[index++] = {node, uint32_t(top)};
    }
    top += node->NodeHeight;
    ++count;
    ++counted;
    last = node;
    node = inOrder ? walk.NextInVisibleOrder(node) : walk.NextVisible(node);
    inOrder = true;
  }
  if (!stopped && last && index < FPositionCache.size()) {
    FPositionCache.resize(index + 1);
    FPositionCache[index] = {last, uint32_t(top)};
  }
  FStartIndex = uint32_t(FPositionCache.size());
  return counted > 0 && !stopped;
}

PVirtualNode TBaseVirtualTree::FindInPositionCacheByNode(PVirtualNode Node, uint32_t& Top) const {
  Top = 0;
  if (!FStates.Contains(tsUseCache) || FPositionCache.empty() || !Node) return nullptr;
  // The entries follow the visible order: the first one past the node ends the search.
  auto past = std::partition_point(FPositionCache.begin(), FPositionCache.end(), [&](const TCacheEntry& entry) {
    return CompareNodePositions(entry.Node, Node, true) <= 0;
  });
  if (past == FPositionCache.begin()) return nullptr;
  Top = std::prev(past)->AbsoluteTop;
  return std::prev(past)->Node;
}

PVirtualNode TBaseVirtualTree::FindInPositionCacheByPosition(uint32_t Position, uint32_t& Top) const {
  Top = 0;
  if (!FStates.Contains(tsUseCache) || FPositionCache.empty()) return nullptr;
  auto past = std::partition_point(FPositionCache.begin(), FPositionCache.end(),
                                   [&](const TCacheEntry& entry) { return entry.AbsoluteTop <= Position; });
  if (past == FPositionCache.begin()) return nullptr;
  Top = std::prev(past)->AbsoluteTop;
  return std::prev(past)->Node;
}

// --- Extent ---

// The nodes in view start at the top of the tree: the scroll offsets belong to scrolling.
int TBaseVirtualTree::MaxRightExtent() {
  PVirtualNode node = GetFirstVisibleNode();
  if (!node) return FMargin;
  const TVTPaintOptions paint = TreeOptionsObject()->PaintOptions();
  int indent = int(GetNodeLevel(node) + (paint.Contains(toShowRoot) ? 1 : 0)) * int(FIndent);
  int images = 0;
  if (FStateImages) images += FStateImages->Width() + 2;
  if (FImages) images += FImages->Width() + 2;
  const bool checks = TreeOptionsObject()->MiscOptions().Contains(toCheckSupport) && FCheckImages;
  int widest = 0, top = 0;
  while (node) {
    if (!node->Flags.Contains(nfInitialized)) InitNode(node);
    const int check = checks && node->CheckType != ctNone ? FCheckImages->Width() + 2 : 0;
    widest = std::max(widest, indent + images + check + DoGetNodeWidth(node, NoColumn));
    top += int(GetNodeHeight(node));
    if (top > ClientHeight()) break;
    PVirtualNode next = GetNextVisibleNode(node);
    if (next) indent += CountLevelDifference(node, next) * int(FIndent);
    node = next;
  }
  return widest + FMargin;
}

}  // namespace vt
