#pragma once
// How the program's heap treats the blocks a search frees.

#include <cstddef>

namespace app {

// The largest blocks the heap keeps for reuse once KeepHeapBlocks ran (an 8-megapixel
// picture at 32 bits); larger ones are mapped afresh each time.
inline constexpr size_t KeptHeapBlockBytes = size_t(32) << 20;

// Every file searched allocates and frees blocks of the same few sizes: the decoded
// picture, the bitmap it is drawn into, their conversions. With the C library's defaults,
// blocks that large are mapped afresh and unmapped again on free, and free space at the
// heap's top is handed back soon, so every file pays for faulting its pages in anew (for
// BMPs some twenty times the page faults and a tenth of the speed). Called once at start,
// before any window exists, this keeps such blocks in the heap for reuse.
void KeepHeapBlocks();

}  // namespace app
