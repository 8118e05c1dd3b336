// Sorting: a stable top-down merge sort of the sibling list, per sibling list or per tree.
#include <algorithm>
#include <exception>
#include <vector>

#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

int TBaseVirtualTree::DoCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) {
  int result = 0;
  OnCompareNodes(this, Node1, Node2, Column, result);
  return result;
}

namespace {

// Sorts Nodes[Begin, End) stably, through Buffer of the same size. Equal nodes keep their
// order both ways, and a comparison that contradicts itself cannot lead out of the range.
template <class Compare>
void MergeSort(std::vector<PVirtualNode>& Nodes, std::vector<PVirtualNode>& Buffer, size_t Begin, size_t End,
               Compare& TakeSecond) {
  if (End - Begin <= 1) return;
  const size_t middle = Begin + (End - Begin) / 2;
  MergeSort(Nodes, Buffer, Begin, middle, TakeSecond);
  MergeSort(Nodes, Buffer, middle, End, TakeSecond);
  size_t left = Begin, right = middle, out = Begin;
  while (left < middle && right < End) Buffer[out++] = TakeSecond(Nodes[left], Nodes[right]) ? Nodes[right++] : Nodes[left++];
  while (left < middle) Buffer[out++] = Nodes[left++];
  while (right < End) Buffer[out++] = Nodes[right++];
  std::copy(Buffer.begin() + std::ptrdiff_t(Begin), Buffer.begin() + std::ptrdiff_t(End), Nodes.begin() + std::ptrdiff_t(Begin));
}

}  // namespace

void TBaseVirtualTree::SortChildren(PVirtualNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) {
  TCallScope call(*this);
  InterruptValidation();
  if (FStates.Contains(tsEditPending)) {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  if (FStates.Contains(tsEditing) && !DoEndEdit()) return;
  if (!Node) Node = FRoot;
  if (IsRemoved(Node) || !Node->Flags.Contains(nfHasChildren)) return;
  if (DoInit) EnsureChildrenInitialized(Node, false);
  if (Node->ChildCount > 1) {
    // The order is found on a copy of the sibling list, which stays linked while handlers run:
    // one may remove or add nodes. Ascending takes the second half's node only when it is
    // strictly smaller, descending only when it is strictly larger.
    // A failing comparison ends the comparing, not the sorting.
    std::vector<PVirtualNode> order;
    order.reserve(Node->ChildCount);
    for (PVirtualNode run = Node->FirstChild; run; run = run->NextSibling) order.push_back(run);
    std::vector<PVirtualNode> buffer(order.size());
    std::exception_ptr failure;
    auto takeSecond = [&](PVirtualNode A, PVirtualNode B) {
      if (failure || IsRemoved(A) || IsRemoved(B)) return false;
      try {
        const int result = DoCompareNodes(A, B, Column);
        return Direction == sdAscending ? result > 0 : result < 0;
      } catch (...) {
        failure = std::current_exception();
        return false;
      }
    };
    MergeSort(order, buffer, 0, order.size(), takeSecond);
    std::erase_if(order, [&](PVirtualNode Child) { return IsRemoved(Child) || Child->Parent != Node; });
    // Children added meanwhile keep the list as it is.
    if (!IsRemoved(Node) && order.size() == Node->ChildCount) {
      uint32_t index = 0;
      PVirtualNode previous = nullptr;
      for (PVirtualNode run : order) {
        run->PrevSibling = previous;
        if (previous) previous->NextSibling = run;
        run->Index = index++;
        previous = run;
      }
      Node->FirstChild = order.empty() ? nullptr : order.front();
      Node->LastChild = previous;
      if (previous) previous->NextSibling = nullptr;
    }
    InvalidateCache();
    if (failure) std::rethrow_exception(failure);
  }
  if (FUpdateCount == 0) {
    ScheduleCacheValidation();
    if (HandleAllocated()) Invalidate();
  }
}

void TBaseVirtualTree::SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit) {
  // Sorts a node's children, then each child's subtree as far as it is initialised.
  // The walk goes on from a child's next sibling as it is after the child's handlers ran; one
  // removed by them ends its level (its old links may lead anywhere).
  auto sortLevel = [&](auto& self, PVirtualNode Node) -> void {
    SortChildren(Node, Column, Direction, DoInit);
    for (PVirtualNode child = Node->FirstChild; child && !IsRemoved(child); child = child->NextSibling) {
      if (DoInit && !child->Flags.Contains(nfInitialized)) InitNode(child);
      if (child->Flags.Contains(nfInitialized) && !IsRemoved(child)) self(self, child);
    }
  };
  // Selected nodes that handlers removed meanwhile were only marked in the selection.
  const auto finish = [this] {
    InvalidateCache();
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
      PackSelection();
      ScheduleCacheValidation();
      if (HandleAllocated()) Invalidate();
    }
  };
  TCallScope call(*this);
  ++FUpdateCount;
  try {
    if (Column >= NoColumn) sortLevel(sortLevel, FRoot);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace vt
