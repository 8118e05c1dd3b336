// Sorting: a stable top-down merge sort on the sibling links, per sibling list or per tree.
#include <exception>

#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;

int TBaseVirtualTree::DoCompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) {
  int result = 0;
  OnCompareNodes(this, Node1, Node2, Column, result);
  return result;
}

namespace {

// Sorts the Count nodes from First on along their next-sibling links and answers the new
// first node; the last node's link ends in nil. Equal nodes keep their order both ways.
template <class Compare>
PVirtualNode MergeSort(PVirtualNode First, uint32_t Count, Compare& TakeSecond) {
  if (Count <= 1) {
    if (First) First->NextSibling = nullptr;
    return First;
  }
  const uint32_t half = Count / 2;
  PVirtualNode second = First;
  for (uint32_t i = 0; i < half; ++i) second = second->NextSibling;
  PVirtualNode left = MergeSort(First, half, TakeSecond);
  PVirtualNode right = MergeSort(second, Count - half, TakeSecond);
  PVirtualNode head = nullptr;
  PVirtualNode* tail = &head;
  while (left && right) {
    PVirtualNode& from = TakeSecond(left, right) ? right : left;
    *tail = from;
    tail = &from->NextSibling;
    from = from->NextSibling;
  }
  *tail = left ? left : right;
  return head;
}

}  // namespace

void TBaseVirtualTree::SortChildren(PVirtualNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit) {
  InterruptValidation();
  if (FStates.Contains(tsEditPending)) {
    StopTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  if (FStates.Contains(tsEditing) && !DoEndEdit()) return;
  if (!Node) Node = FRoot;
  if (!Node->Flags.Contains(nfHasChildren)) return;
  if (DoInit) EnsureChildrenInitialized(Node, false);
  if (Node->ChildCount > 1) {
    // Ascending takes the second half's node only when it is strictly smaller, descending
    // only when it is strictly larger.
    // A failing comparison ends the comparing, not the merging: the sibling list is whole
    // again before the exception leaves.
    std::exception_ptr failure;
    auto takeSecond = [&](PVirtualNode A, PVirtualNode B) {
      if (failure) return false;
      try {
        const int result = DoCompareNodes(A, B, Column);
        return Direction == sdAscending ? result > 0 : result < 0;
      } catch (...) {
        failure = std::current_exception();
        return false;
      }
    };
    Node->FirstChild = MergeSort(Node->FirstChild, Node->ChildCount, takeSecond);
    uint32_t index = 0;
    PVirtualNode previous = nullptr;
    for (PVirtualNode run = Node->FirstChild; run; run = run->NextSibling) {
      run->PrevSibling = previous;
      run->Index = index++;
      previous = run;
    }
    Node->LastChild = previous;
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
  auto sortLevel = [&](auto& self, PVirtualNode Node) -> void {
    SortChildren(Node, Column, Direction, DoInit);
    for (PVirtualNode child = Node->FirstChild; child; child = child->NextSibling) {
      if (DoInit && !child->Flags.Contains(nfInitialized)) InitNode(child);
      if (child->Flags.Contains(nfInitialized)) self(self, child);
    }
  };
  ++FUpdateCount;
  try {
    if (Column >= NoColumn) sortLevel(sortLevel, FRoot);
  } catch (...) {
    InvalidateCache();
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
      ScheduleCacheValidation();
      if (HandleAllocated()) Invalidate();
    }
    throw;
  }
  InvalidateCache();
  if (FUpdateCount > 0 && --FUpdateCount == 0) {
    ScheduleCacheValidation();
    if (HandleAllocated()) Invalidate();
  }
}

}  // namespace vt
