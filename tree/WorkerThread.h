#pragma once
// The process-wide worker that builds the position caches of large trees: one for all
// trees, started with the first and ended with the last. Trees wait for it in a list, first
// come first served, each at most once. The worker reads only node links and heights
// already known, and only while the GUI thread leaves the tree alone: every change first
// stops the tree's validation and waits until the worker has let go of it.
#include "platform/win/Types.h"

namespace vt {

class TBaseVirtualTree;

// Takes a reference on the worker (the first starts it). When no thread can be made there is
// no worker and trees go without their caches; a later reference starts it.
void AcquireWorkerThread();
// Stops the tree's validation and gives the reference back (the last ends the worker).
void ReleaseWorkerThread(TBaseVirtualTree* Tree);
// The number of references the worker has, and whether its thread exists.
int WorkerThreadReferences();
bool WorkerThreadRunning();
// Tests make the worker fail: `Fault` (nullptr: none) runs on the worker before each build and
// each state change it sends, and may throw or take memory away. Nothing is set outside tests.
void SetValidationFault(void (*Fault)());

// A tree's request for validation, with what the worker needs resolved on the GUI thread.
struct TValidationRequest {
  TBaseVirtualTree* Tree = nullptr;
  win::HWND Window = nullptr;  // where the state changes go; none without a window
  bool ChildrenAbove = false;
  bool ShowFiltered = false;
  uint32_t VisibleCount = 0;  // the tree's, as it was when scheduled
};

// Puts the tree in the waiter list (once) and wakes the worker; nothing without a worker.
void AddTreeToWorker(const TValidationRequest& Request);
// Takes the tree out of the waiter list, or, when the worker has it in hand, waits until it
// lets go, serving only messages sent to this thread (the worker's state changes). A call
// made while serving such a message replies to it first, so the worker can go on. Answers
// whether the worker had the tree.
bool StopWorkerOn(TBaseVirtualTree* Tree);
// Whether the worker has the tree in hand; whether it has it in hand or waiting.
bool WorkerHolds(TBaseVirtualTree* Tree);
bool WorkerKnows(TBaseVirtualTree* Tree);
// Waits the same way until the tree is neither waiting nor in the worker's hand.
void WaitForValidation(TBaseVirtualTree* Tree);

}  // namespace vt
