#pragma once
// What the heap holds allocated now, for tests of what a load or a walk keeps.
#include <malloc.h>

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime provides it; not every compiler ships the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace win::testing {

// Bytes allocated and not freed (the sanitizer's allocator keeps its own count; blocks it set
// aside once freed are not counted).
inline int64_t HeapInUseBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return int64_t(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return int64_t(info.uordblks + info.hblkhd);
#endif
}

}  // namespace win::testing
