#pragma once
// The task allocator: memory that COM calls hand across (item identifier lists, wide
// strings in STRRET, file names in STGMEDIUM) and that the receiver frees. CoTaskMem* and
// the one IMalloc from CoGetMalloc/SHGetMalloc share one heap, so a block from either is
// freed by the other; the allocator is thread-safe and lives as long as the process.
#include <cstddef>

#include "platform/win/com/Unknown.h"

namespace win {

using SIZE_T = size_t;

struct IMalloc : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("00000002-0000-0000-C000-000000000046");

  virtual void* Alloc(SIZE_T bytes) = 0;
  virtual void* Realloc(void* block, SIZE_T bytes) = 0;
  virtual void Free(void* block) = 0;
  // The size asked for; (SIZE_T)-1 for null.
  virtual SIZE_T GetSize(void* block) = 0;
  // -1: the allocator cannot tell whether it made the block.
  virtual int DidAlloc(void* block) = 0;
  virtual void HeapMinimize() = 0;
};
using LPMALLOC = IMalloc*;
inline constexpr IID IID_IMalloc = IMalloc::iid;

// Null when the memory is not there. Any size, 0 included, gives a distinct block.
void* CoTaskMemAlloc(SIZE_T bytes);
// Null block: a new one. Size 0: the block is freed and null answered. Null on failure,
// the old block then untouched.
void* CoTaskMemRealloc(void* block, SIZE_T bytes);
// Null is ignored.
void CoTaskMemFree(void* block);

inline constexpr DWORD MEMCTX_TASK = 1;
// The task allocator, with a new reference (E_INVALIDARG for another context).
HRESULT CoGetMalloc(DWORD context, IMalloc** malloc);
HRESULT SHGetMalloc(IMalloc** malloc);

}  // namespace win
