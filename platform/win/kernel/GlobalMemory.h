#pragma once
// Global memory blocks: the kernel-owned memory handed between windows and the clipboard.
// Every block is reached through its handle (moveable or fixed alike) and locked to get
// at its bytes; stale and forged handles are not found.
#include <cstddef>

#include "platform/win/Types.h"

namespace win {

using HGLOBAL = HANDLE;

// GMEM_DDESHARE marks blocks meant for other programs (clipboard, drag and drop); every block
// here can be handed on, so it changes nothing. GMEM_MODIFY is for GlobalReAlloc only.
inline constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GMEM_MODIFY = 0x80,
                      GMEM_DDESHARE = 0x2000, GMEM_SHARE = GMEM_DDESHARE;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT, GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of `bytes` (0 is allowed); null when the memory is not there.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's bytes, valid until its last GlobalUnlock; null for a bad handle.
void* GlobalLock(HGLOBAL block);
// TRUE while the block stays locked, FALSE once its lock count reaches zero (last error
// ERROR_SUCCESS) or for a bad handle or an unlocked block.
BOOL GlobalUnlock(HGLOBAL block);
// The block's size in bytes, 0 for a bad handle.
size_t GlobalSize(HGLOBAL block);
// Resizes the block under the same handle, keeping the bytes both sizes hold; with
// GMEM_ZEROINIT the added bytes are zero. A locked block keeps its address, so it may only
// shrink. GMEM_MODIFY changes flags only, and there are none to change. Null (and the block
// as it was) for a bad handle, a locked block asked to grow, or no memory.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
// Null on success, the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace win
