#include "app/Heap.h"

#include <malloc.h>

namespace app {

void KeepHeapBlocks() {
  // Blocks up to 32 MB (an 8-megapixel picture at 32 bits) come from the heap; free space
  // at its top is returned only beyond four of them.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

}  // namespace app
