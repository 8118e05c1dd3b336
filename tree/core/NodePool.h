#pragma once
// Node records of one tree, carved from chunks of many records. A tree walks from a node to the
// root for every node it adds (its totals); records from one place keep that walk on a few
// pages where separate allocations, interleaved with whatever the application allocates per
// node, put every ancestor on a page of its own.
#include <cstddef>
#include <memory>
#include <vector>

namespace vt {

class TNodePool {
public:
  TNodePool() = default;
  TNodePool(const TNodePool&) = delete;
  TNodePool& operator=(const TNodePool&) = delete;

  // Zeroed room for a record of `Size` bytes; nullptr when records of another size are out
  // (the caller allocates that one itself).
  void* Take(size_t Size);
  // Takes a record back; false when it did not come from Take.
  bool Give(void* Record);
  size_t Live() const { return FLive; }

private:
  struct TChunk {
    std::unique_ptr<std::byte[]> Bytes;
    size_t Size;
  };
  // How many chunks start at or before `At`.
  size_t ChunksUpTo(const std::byte* At) const;
  bool Owns(const std::byte* Record) const;
  void Release();

  size_t FRecordSize = 0;
  size_t FLive = 0;
  std::vector<TChunk> FChunks;  // by address
  void* FFree = nullptr;        // records given back, linked through their first bytes
  std::byte* FNext = nullptr;   // the newest chunk's room not yet taken
  std::byte* FEnd = nullptr;
};

}  // namespace vt
