#pragma once
// How the program's heap treats the blocks a search frees.

namespace app {

// Every file searched allocates and frees blocks of the same few sizes: the decoded
// picture, the bitmap it is drawn into, their conversions. With the C library's defaults,
// blocks that large are mapped afresh and unmapped again on free, and free space at the
// heap's top is handed back soon, so every file pays for faulting its pages in anew (for
// BMPs some twenty times the page faults and a tenth of the speed). Called once at start,
// before any window exists, this keeps such blocks in the heap for reuse.
void KeepHeapBlocks();

}  // namespace app
