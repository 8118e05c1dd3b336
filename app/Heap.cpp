#include "app/Heap.h"

#include <malloc.h>

namespace app {

void KeepHeapBlocks() {
  // Blocks up to KeptHeapBlockBytes come from the heap; free space at its top is returned
  // only beyond four of them.
  mallopt(M_MMAP_THRESHOLD, int(KeptHeapBlockBytes));
  mallopt(M_TRIM_THRESHOLD, int(4 * KeptHeapBlockBytes));
}

}  // namespace app
