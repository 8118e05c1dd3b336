#include "tree/core/NodePool.h"

// Also defines __has_feature for compilers that lack it.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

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

// Chunks of emptied pools, kept for the next ones up to a bound: a tree made after another
// went takes memory the process has touched already instead of faulting fresh pages in, as
// it would with records freed into the heap one by one.
class TChunkReserve {
public:
  std::unique_ptr<std::byte[]> Take() {
    {
      const std::lock_guard<std::mutex> guard(FLock);
      if (!FChunks.empty()) {
        std::unique_ptr<std::byte[]> chunk = std::move(FChunks.back());
        FChunks.pop_back();
        return chunk;
      }
    }
    return std::unique_ptr<std::byte[]>(new std::byte[kChunkBytes]);
  }
  void Keep(std::unique_ptr<std::byte[]> Chunk) {
    const std::lock_guard<std::mutex> guard(FLock);
    if (kReuse && FChunks.size() < kMostKept) FChunks.push_back(std::move(Chunk));
  }

private:
  static constexpr size_t kMostKept = (size_t(256) << 20) / kChunkBytes;
  std::mutex FLock;
  std::vector<std::unique_ptr<std::byte[]>> FChunks;
};

TChunkReserve& Reserve() {
  static TChunkReserve* reserve = new TChunkReserve;  // never destroyed: pools may outlive statics
  return *reserve;
}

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
      // A record larger than a chunk takes a block of its own.
      TChunk chunk = Size <= kChunkBytes ? TChunk{Reserve().Take(), kChunkBytes / Size * Size}
                                         : TChunk{std::unique_ptr<std::byte[]>(new std::byte[Size]), Size};
      FNext = chunk.Bytes.get();
      FEnd = FNext + chunk.Size;
      ASAN_POISON_MEMORY_REGION(FNext, chunk.Size);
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
  for (TChunk& chunk : FChunks) {
    ASAN_UNPOISON_MEMORY_REGION(chunk.Bytes.get(), chunk.Size);
    if (chunk.Size <= kChunkBytes) Reserve().Keep(std::move(chunk.Bytes));
  }
  FChunks.clear();
  FFree = nullptr;
  FNext = FEnd = nullptr;
}

}  // namespace vt
