#include "platform/win/kernel/BudgetedAllocator.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/kernel/AllocationBudget.h"

using win::TAllocationBudget;

namespace {

// In front of each block, in the 16 bytes that keep it aligned as the allocator's: who paid,
// what it was charged (its size and the room in front of it), and how far in front of it
// the allocator's block starts.
struct alignas(16) TBlockHeader {
  TAllocationBudget::TPayer Payer;
  uint64_t Charged : 48;
  uint64_t Offset : 16;
};
constexpr size_t HeaderBytes = sizeof(TBlockHeader);
static_assert(HeaderBytes == 16);
// What one block may be charged and the most alignment asked of one, within their fields.
constexpr size_t MostBlockBytes = size_t(1) << 46;
constexpr size_t MostAlignment = size_t(1) << 15;

TBlockHeader& HeaderOf(void* block) { return *(static_cast<TBlockHeader*>(block) - 1); }

// The block `offset` bytes into the allocator's `base`, which holds `charged` bytes.
void* Settle(void* base, size_t offset, size_t charged, const TAllocationBudget::TPayer& payer) {
  void* block = static_cast<uint8_t*>(base) + offset;
  HeaderOf(block) = {payer, charged, offset};
  return block;
}

// An allocation of `size` bytes behind a header, zeroed when asked.
void* Allocate(size_t size, bool zeroed) {
  if (size > MostBlockBytes) return nullptr;
  const size_t charged = HeaderBytes + size;
  TAllocationBudget::TPayer payer = 0;
  if (!TAllocationBudget::Charge(int64_t(charged), payer)) return nullptr;
  void* base = zeroed ? std::calloc(1, charged) : std::malloc(charged);
  if (!base) {
    TAllocationBudget::Credit(int64_t(charged), payer);
    return nullptr;
  }
  return Settle(base, HeaderBytes, charged, payer);
}

}  // namespace

extern "C" {

void* BudgetedMalloc(size_t size) { return Allocate(size, false); }

void* BudgetedCalloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return Allocate(count * size, true);
}

void* BudgetedRealloc(void* block, size_t size) {
  if (!block) return BudgetedMalloc(size);
  if (size == 0) {
    BudgetedFree(block);
    return nullptr;
  }
  const TBlockHeader old = HeaderOf(block);
  const size_t held = size_t(old.Charged - old.Offset);
  // An aligned block is moved into a plain one: the allocator's realloc would not keep its
  // alignment's offset.
  if (old.Offset != HeaderBytes) {
    void* moved = BudgetedMalloc(size);
    if (moved) {
      std::memcpy(moved, block, std::min(held, size));
      BudgetedFree(block);
    }
    return moved;
  }
  if (size > MostBlockBytes) return nullptr;
  // The grown block is charged to the budgets open now, beside the old one, which the
  // allocator may have to copy; the old one is given back to its own payers.
  const size_t charged = HeaderBytes + size;
  TAllocationBudget::TPayer payer = 0;
  if (!TAllocationBudget::Charge(int64_t(charged), payer)) return nullptr;
  void* grown = std::realloc(static_cast<uint8_t*>(block) - HeaderBytes, charged);
  if (!grown) {
    TAllocationBudget::Credit(int64_t(charged), payer);
    return nullptr;
  }
  TAllocationBudget::Credit(int64_t(old.Charged), old.Payer);
  return Settle(grown, HeaderBytes, charged, payer);
}

int BudgetedPosixMemalign(void** block, size_t alignment, size_t size) {
  // The header's room rounded up to the alignment, a power of two, keeps the block aligned.
  const size_t offset = std::max(alignment, HeaderBytes);
  if (alignment > MostAlignment) return EINVAL;
  if (size > MostBlockBytes) return ENOMEM;
  const size_t charged = offset + size;
  TAllocationBudget::TPayer payer = 0;
  if (!TAllocationBudget::Charge(int64_t(charged), payer)) return ENOMEM;
  void* base = nullptr;
  if (const int result = posix_memalign(&base, alignment, charged); result != 0) {
    TAllocationBudget::Credit(int64_t(charged), payer);
    return result;
  }
  *block = Settle(base, offset, charged, payer);
  return 0;
}

void BudgetedFree(void* block) {
  if (!block) return;
  const TBlockHeader& header = HeaderOf(block);
  TAllocationBudget::Credit(int64_t(header.Charged), header.Payer);
  std::free(static_cast<uint8_t*>(block) - header.Offset);
}

}  // extern "C"
