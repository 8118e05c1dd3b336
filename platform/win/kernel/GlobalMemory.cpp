/*
 * Hands out byte buffers by handle, all kept in one process-wide table behind one mutex. Calls on
 * an existing block look its handle up under that mutex, and the lock count found there decides
 * whether GlobalReAlloc may move the bytes. A new block's bytes are allocated, and a freed block
 * destroyed, outside the mutex.
 */
#include "platform/win/kernel/GlobalMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/win/kernel/HandleTable.h"
#include "platform/win/kernel/LastError.h"

namespace win {
namespace {

struct Block {
  std::unique_ptr<std::byte[]> bytes;
  size_t size = 0;
  // Above zero, a pointer from GlobalLock may be in use, so the buffer must not be replaced.
  int locks = 0;
};

struct Blocks {
  std::mutex mutex;
  detail::HandleTable<Block> table;
};

Blocks& Global() {
  static Blocks blocks;
  return blocks;
}

uintptr_t Key(HGLOBAL block) { return reinterpret_cast<uintptr_t>(block); }

// Room for `bytes` (one more, so that an empty block has an address); null when the memory
// is not there. Sizes past what any address space can hold fail as Windows fails them.
std::unique_ptr<std::byte[]> NewBytes(size_t bytes, bool zero) {
  std::unique_ptr<std::byte[]> memory;
  // The limit also keeps bytes + 1 from wrapping: SIZE_MAX would turn into a request for 0 bytes.
  // A refused size and a failed nothrow allocation both leave `memory` null for the check below.
  if (bytes <= size_t(PTRDIFF_MAX) / 2)
    memory.reset(zero ? new (std::nothrow) std::byte[bytes + 1]() : new (std::nothrow) std::byte[bytes + 1]);
  if (!memory) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return memory;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  auto block = std::make_unique<Block>();
  block->bytes = NewBytes(bytes, flags & GMEM_ZEROINIT);
  if (!block->bytes) return nullptr;
  block->size = bytes;
  std::lock_guard lock(Global().mutex);
  return reinterpret_cast<HGLOBAL>(Global().table.Insert(std::move(block)));
}

void* GlobalLock(HGLOBAL handle) {
  std::lock_guard lock(Global().mutex);
  Block* block = Global().table.Find(Key(handle));
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle) {
  std::lock_guard lock(Global().mutex);
  Block* block = Global().table.Find(Key(handle));
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // With two locks held, the first call leaves 1 and answers TRUE, the second leaves 0 and answers
  // FALSE. A count already at 0 is not decremented, so it never goes negative.
  if (block->locks > 0 && --block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

size_t GlobalSize(HGLOBAL handle) {
  std::lock_guard lock(Global().mutex);
  const Block* block = Global().table.Find(Key(handle));
  return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, UINT flags) {
  std::lock_guard lock(Global().mutex);
  Block* block = Global().table.Find(Key(handle));
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) return handle;
  if (block->locks > 0) {
    if (bytes > block->size) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Only the recorded size changes. After a locked shrink from 100 to 40, growing back to 60 is
    // refused while the lock lasts.
    block->size = bytes;
    return handle;
  }
  std::unique_ptr<std::byte[]> memory = NewBytes(bytes, flags & GMEM_ZEROINIT);
  if (!memory) return nullptr;
  // Must come before the move below, which frees the old buffer. Growing from 4 to 10 copies 4
  // bytes and leaves the other 6 as NewBytes made them.
  std::memcpy(memory.get(), block->bytes.get(), std::min(bytes, block->size));
  block->bytes = std::move(memory);
  block->size = bytes;
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  std::unique_ptr<Block> gone;
  {
    std::lock_guard lock(Global().mutex);
    gone = Global().table.Remove(Key(handle));
  }
  if (gone) return nullptr;
  SetLastError(ERROR_INVALID_HANDLE);
  return handle;
}

}  // namespace win
