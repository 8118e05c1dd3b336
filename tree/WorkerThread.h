#pragma once
// The process-wide worker that builds the position caches of large trees: one for all
// trees, started with the first and released with the last.
namespace vt {

class TBaseVirtualTree;

// Takes a reference on the worker (the first starts it).
void AcquireWorkerThread();
// Interrupts the tree's cache validation and gives the reference back (the last ends it).
void ReleaseWorkerThread(TBaseVirtualTree* Tree);
// The number of references the worker has.
int WorkerThreadReferences();

}  // namespace vt
