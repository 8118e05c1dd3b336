#include "tree/WorkerThread.h"

namespace vt {
namespace {
int references = 0;
}  // namespace

void AcquireWorkerThread() { ++references; }

void ReleaseWorkerThread(TBaseVirtualTree*) {
  if (references > 0) --references;
}

int WorkerThreadReferences() { return references; }

}  // namespace vt
