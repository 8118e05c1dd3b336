#include "tree/core/NodePool.h"

// Also defines __has_feature for compilers that lack it.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace vt {

namespace {
constexpr size_t kChunkBytes = size_t(64) << 10;
constexpr size_t kAlign = alignof(std::max_align_t);
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
// Records given back stay poisoned and unused until the pool empties, so that the sanitizer
// reports any later use of a freed node as it would for a record of its own.
constexpr bool kReuse = false;
#else
constexpr bool kReuse = true;
#endif
}  // namespace

void* TNodePool::Take(size_t Size) {
  Size = (std::max(Size, sizeof(void*)) + kAlign - 1) & ~(kAlign - 1);
  if (Size != FRecordSize) {
    if (FLive > 0) return nullptr;
    Release();
    FRecordSize = Size;
  }
  std::byte* record;
  if (FFree) {
    record = static_cast<std::byte*>(FFree);
    ASAN_UNPOISON_MEMORY_REGION(record, Size);
    std::memcpy(&FFree, record, sizeof FFree);
  } else {
    if (FNext == FEnd) {
      const size_t bytes = std::max(kChunkBytes / Size, size_t(1)) * Size;
      TChunk chunk{std::unique_ptr<std::byte[]>(new std::byte[bytes]), bytes};
      FNext = chunk.Bytes.get();
      FEnd = FNext + bytes;
      ASAN_POISON_MEMORY_REGION(FNext, bytes);
      FChunks.insert(FChunks.begin() + std::ptrdiff_t(ChunksUpTo(FNext)), std::move(chunk));
    }
    record = FNext;
    FNext += Size;
    ASAN_UNPOISON_MEMORY_REGION(record, Size);
  }
  ++FLive;
  std::memset(record, 0, Size);
  return record;
}

bool TNodePool::Give(void* Record) {
  auto* record = static_cast<std::byte*>(Record);
  if (!record || !Owns(record)) return false;
  // The last record back lets every chunk go.
  if (--FLive == 0) {
    Release();
    return true;
  }
  if (kReuse) {
    std::memcpy(record, &FFree, sizeof FFree);
    FFree = record;
  }
  ASAN_POISON_MEMORY_REGION(record, FRecordSize);
  return true;
}

size_t TNodePool::ChunksUpTo(const std::byte* At) const {
  return size_t(std::upper_bound(FChunks.begin(), FChunks.end(), At,
                                 [](const std::byte* p, const TChunk& c) {
                                   return std::less<const std::byte*>()(p, c.Bytes.get());
                                 }) -
                FChunks.begin());
}

bool TNodePool::Owns(const std::byte* Record) const {
  const size_t before = ChunksUpTo(Record);
  if (before == 0) return false;
  const TChunk& chunk = FChunks[before - 1];
  return std::less<const std::byte*>()(Record, chunk.Bytes.get() + chunk.Size);
}

void TNodePool::Release() {
  for (const TChunk& chunk : FChunks) ASAN_UNPOISON_MEMORY_REGION(chunk.Bytes.get(), chunk.Size);
  FChunks.clear();
  FFree = nullptr;
  FNext = FEnd = nullptr;
}

}  // namespace vt
