// Update brackets, coalesced change and structure notifications (timers 5 and 6, or at once
// in synchronous mode) and the operation bracket.
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Timers.h"
#include "tree/BaseVirtualTree.h"
#include "tree/TreeErrors.h"

namespace vt {
using namespace gui;

// Batches work between BeginTreeUpdate and EndTreeUpdate and merges bursts of notifications into
// single events. Reports are first recorded as a pending flag with the latest node, and for
// structure changes a merged reason. Inside a bracket they wait for the outermost EndTreeUpdate;
// outside one they fire at once or after a timer that each new report restarts. The operation
// bracket is a separate counter that governs the cancel flag. Begin and end calls must be paired.
void TBaseVirtualTree::DoUpdating(TVTUpdateState State) { OnUpdating(this, State); }

// Acts only at a count of zero, which is why BeginTreeUpdate calls it before counting up and
// EndTreeUpdate after counting down. A hidden window is left alone because switching redraw on
// with WM_SETREDRAW would make it visible.
void TBaseVirtualTree::SuspendRedraw(bool Suspend) {
  if (Visible() && HandleAllocated() && FUpdateCount == 0)
    win::SendMessage(Handle(), win::WM_SETREDRAW, Suspend ? 0 : 1, 0);
}

void TBaseVirtualTree::BeginTreeUpdate() {
  if (!IsDestroying()) {
    if (FUpdateCount > 0) {
      DoUpdating(usUpdate);
    } else {
      DoUpdating(usBegin);
      SuspendRedraw(true);
    }
  }
  // Counting goes on during destruction as well, so that EndTreeUpdate, which counts down before
  // its own destruction test, stays in step.
  ++FUpdateCount;
  DoStateChange({tsUpdating});
}

void TBaseVirtualTree::EndTreeUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (IsDestroying()) return;
  if (FUpdateCount == 0 && FStates.Contains(tsUpdating)) {
    // The flag collects requests made during the update, so one pass over all nodes answers them
    // together.
    if (FStates.Contains(tsUpdateHiddenChildrenNeeded)) {
      DetermineHiddenChildrenFlagAllNodes();
      FStates.Exclude(tsUpdateHiddenChildrenNeeded);
    }
    DoStateChange({}, {tsUpdating});
    PackSelection();
    InvalidateCache();
    FRangeRefreshPending = false;
    ScheduleCacheValidation();
    if (HandleAllocated()) RefreshScrollBars(false);
    // Sorting and redrawing follow even when a handler fails.
    auto finish = [this] {
      // Sorting runs while redraw is still suspended, so its intermediate states are not painted.
      if (TreeOptionsObject()->AutoOptions().Contains(toAutoSort))
        SortTree(Header()->SortColumn(), Header()->SortDirection(), true);
      SuspendRedraw(false);
      if (HandleAllocated()) Invalidate();
      NotifyDesignerModified();
    };
    try {
      if (FStates.Contains(tsStructureChangePending)) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      // This flag is read after the structure handler has run, so a change which that handler left
      // pending is delivered here too.
      if (FStates.Contains(tsChangePending)) DoChangeEvent(FLastChangedNode);
    } catch (...) {
      finish();
      // The closing notice is sent on the failure path as well, before the exception travels on.
      DoUpdating(usEnd);
      throw;
    }
    finish();
  }
  DoUpdating(FUpdateCount == 0 ? usEnd : usUpdate);
}

void TBaseVirtualTree::ReportChange(PVirtualNode Node) {
  // A node that left the tree changes nothing in it (OnFreeNode's handlers still use it).
  if (Node && IsRemoved(Node)) return;
  DeferChangeEvent(Node, crIgnore);
  // No timer is started inside an update; the pending flag alone makes EndTreeUpdate deliver the
  // event.
  if (FUpdateCount > 0) return;
  if (FChangeDelay == 0 || FStates.Contains(tsSynchMode)) DoChangeEvent(Node);
  else if (HandleAllocated()) win::SetTimer(Handle(), ChangeTimer, FChangeDelay, nullptr);
}

void TBaseVirtualTree::ReportStructureChange(PVirtualNode Node, TChangeReason Reason) {
  if (Node && IsRemoved(Node)) return;
  DeferStructureChange(Node, Reason);
  if (FUpdateCount > 0) return;
  if (FChangeDelay == 0 || FStates.Contains(tsSynchMode)) DoStructureChange(Node, Reason);
  else if (HandleAllocated()) win::SetTimer(Handle(), StructureChangeTimer, FChangeDelay, nullptr);
}

// The change half of the deferral; structure changes go through DeferStructureChange.
void TBaseVirtualTree::DeferChangeEvent(PVirtualNode Node, TChangeReason) {
  // Stopping the timer makes the delay start over. Changes to nodes A, B and C within the delay
  // give one OnChange, with C.
  if (FStates.Contains(tsChangePending)) StopTimer(ChangeTimer);
  else DoStateChange({tsChangePending});
  FLastChangedNode = Node;
}

void TBaseVirtualTree::DeferStructureChange(PVirtualNode Node, TChangeReason Reason) {
  if (FStates.Contains(tsStructureChangePending)) StopTimer(StructureChangeTimer);
  else DoStateChange({tsStructureChangePending});
  FLastStructureChangeNode = Node;
  // The first real reason is kept as it is, and a second one, even an equal one, turns it into
  // crAccumulated. A later crIgnore leaves the stored reason unchanged.
  if (FLastStructureChangeReason == crIgnore) FLastStructureChangeReason = Reason;
  else if (Reason != crIgnore) FLastStructureChangeReason = crAccumulated;
}

void TBaseVirtualTree::DoChangeEvent(PVirtualNode Node) {
  // A Windows timer repeats until it is killed, so it is stopped before the handler runs.
  StopTimer(ChangeTimer);
  OnChange(this, Node);
  DoStateChange({}, {tsChangePending});
  FLastChangedNode = nullptr;
}

void TBaseVirtualTree::DoStructureChange(PVirtualNode Node, TChangeReason Reason) {
  StopTimer(StructureChangeTimer);
  OnStructureChange(this, Node, Reason);
  DoStateChange({}, {tsStructureChangePending});
  FLastStructureChangeNode = nullptr;
  FLastStructureChangeReason = crIgnore;
}

// The result tells the caller whether the timer was one of these two; other IDs are left to it.
bool TBaseVirtualTree::HandleChangeTimer(uintptr_t ID) {
  if (ID == ChangeTimer) DoChangeEvent(FLastChangedNode);
  else if (ID == StructureChangeTimer) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
  else return false;
  return true;
}

void TBaseVirtualTree::BeginOperation() {
  // Only the outermost call clears the cancel flag, so a cancel made during an operation survives
  // a nested BeginOperation.
  if (FOperationCount++ == 0) FOperationCanceled = false;
}

void TBaseVirtualTree::EndOperation() {
  TreeAssert(FOperationCount > 0, "EndOperation must not be called when no operation in progress.");
  --FOperationCount;
}

}  // namespace vt
