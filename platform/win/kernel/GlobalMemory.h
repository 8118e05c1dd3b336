#pragma once
// Global memory blocks: the kernel-owned memory handed between windows and the clipboard.
// Every block is reached through its handle (moveable or fixed alike) and locked to get
// at its bytes; stale and forged handles are not found.
#include <cstddef>

#include "platform/win/Types.h"

namespace win {

using HGLOBAL = HANDLE;

inline constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40;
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
// Null on success, the handle itself when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace win
