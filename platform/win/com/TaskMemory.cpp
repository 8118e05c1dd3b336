/*
 * Backs the COM task heap with std::malloc, std::realloc and std::free, keeping each block's
 * requested size in a header just before the bytes the caller sees. The CoTaskMem functions and
 * the IMalloc pointer lead to one static allocator, so a block may be made through one route and
 * freed through the other. Callers hold a pointer past the header, so a block has to come back
 * through this allocator and not go to std::free directly.
 */
#include "platform/win/com/TaskMemory.h"

#include <cstdint>
#include <cstdlib>

namespace win {
namespace {

// Each block carries its requested size in front, keeping the caller's bytes aligned for
// any type.
struct alignas(std::max_align_t) Header {
  SIZE_T size;
};

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }

// Null is passed on, so a failed allocation does not turn into a pointer one header past address
// zero.
void* BlockAfter(Header* header) { return header ? header + 1 : nullptr; }

class TaskAllocator final : public IMalloc {
public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = riid == IID_IUnknown || riid == IID_IMalloc ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // The allocator is never freed, so counting buys nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  void* Alloc(SIZE_T bytes) override {
    // A size near SIZE_MAX would wrap once the header is added and yield a tiny block, so it is
    // refused first.
    if (bytes > SIZE_MAX - sizeof(Header)) return nullptr;
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (header) header->size = bytes;
    return BlockAfter(header);
  }
  void* Realloc(void* block, SIZE_T bytes) override {
    if (!block) return Alloc(bytes);
    // Size 0 is settled before std::realloc, which would otherwise be asked to keep a block
    // holding only the header.
    if (bytes == 0) {
      Free(block);
      return nullptr;
    }
    if (bytes > SIZE_MAX - sizeof(Header)) return nullptr;
    auto* header = static_cast<Header*>(std::realloc(HeaderOf(block), sizeof(Header) + bytes));
    if (header) header->size = bytes;
    return BlockAfter(header);
  }
  void Free(void* block) override {
    if (block) std::free(HeaderOf(block));
  }
  SIZE_T GetSize(void* block) override { return block ? HeaderOf(block)->size : SIZE_T(-1); }
  int DidAlloc(void*) override { return -1; }
  void HeapMinimize() override {}
};

TaskAllocator& Allocator() {
  static TaskAllocator allocator;
  return allocator;
}

}  // namespace

void* CoTaskMemAlloc(SIZE_T bytes) { return Allocator().Alloc(bytes); }
void* CoTaskMemRealloc(void* block, SIZE_T bytes) { return Allocator().Realloc(block, bytes); }
void CoTaskMemFree(void* block) { Allocator().Free(block); }

HRESULT CoGetMalloc(DWORD context, IMalloc** malloc) {
  if (!malloc) return E_POINTER;
  *malloc = context == MEMCTX_TASK ? &Allocator() : nullptr;
  return *malloc ? S_OK : E_INVALIDARG;
}

HRESULT SHGetMalloc(IMalloc** malloc) { return CoGetMalloc(MEMCTX_TASK, malloc); }

}  // namespace win
