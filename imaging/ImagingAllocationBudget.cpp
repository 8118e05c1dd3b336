#include "imaging/ImagingAllocationBudget.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>

#include "imaging/ImagingCodecInput.h"
#include "imaging/ImagingMessages.h"

namespace imaging {

namespace {

thread_local TAllocationBudget* tInnermost = nullptr;

}  // namespace

TAllocationBudget::TAllocationBudget(int64_t limit) : FLimit(limit), FOuter(tInnermost) { tInnermost = this; }

TAllocationBudget::~TAllocationBudget() { tInnermost = FOuter; }

void TAllocationBudget::RefuseIfExceeded(int64_t width, int64_t height) const {
  if (Exceeded()) RaiseCodecError(SImageNeedsMoreThanTheBound, {width, height, FRefused >> 20, FLimit >> 20});
}

bool TAllocationBudget::Charge(int64_t bytes) {
  for (TAllocationBudget* b = tInnermost; b; b = b->FOuter)
    if (bytes > b->FLimit - b->FHeld) {
      // The budgets within the one that refused learn of it too: their decodes failed for it.
      for (TAllocationBudget* within = tInnermost; within != b->FOuter; within = within->FOuter)
        within->FRefused = within->FHeld + bytes;
      return false;
    }
  for (TAllocationBudget* b = tInnermost; b; b = b->FOuter) b->FHeld += bytes;
  return true;
}

void TAllocationBudget::Credit(int64_t bytes) {
  for (TAllocationBudget* b = tInnermost; b; b = b->FOuter) b->FHeld -= bytes;
}

TCharge::TCharge(int64_t bytes, int64_t width, int64_t height) : FBytes(bytes) {
  if (!TAllocationBudget::Charge(bytes)) tInnermost->RefuseIfExceeded(width, height);
}

TCharge::~TCharge() { TAllocationBudget::Credit(FBytes); }

}  // namespace imaging

using imaging::TAllocationBudget;

namespace {

// A block the allocator gave for a request of `asked` bytes that was charged so much: the
// charge becomes the block's usable size, which freeing it credits.
void* Settle(void* block, size_t asked) {
  // Crediting a negative amount charges it whatever the limit: the block is had already.
  TAllocationBudget::Credit(int64_t(asked) - (block ? int64_t(malloc_usable_size(block)) : 0));
  return block;
}

}  // namespace

extern "C" {

void* BudgetedMalloc(size_t size) {
  if (!TAllocationBudget::Charge(int64_t(size))) return nullptr;
  return Settle(std::malloc(size), size);
}

void* BudgetedCalloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (!TAllocationBudget::Charge(int64_t(count * size))) return nullptr;
  return Settle(std::calloc(count, size), count * size);
}

void* BudgetedRealloc(void* block, size_t size) {
  if (!block) return BudgetedMalloc(size);
  if (size == 0) {
    BudgetedFree(block);
    return nullptr;
  }
  const size_t held = malloc_usable_size(block);
  // The grown block is charged beside the old one, which the allocator may have to copy.
  if (!TAllocationBudget::Charge(int64_t(size))) return nullptr;
  void* grown = std::realloc(block, size);
  if (!grown) {
    TAllocationBudget::Credit(int64_t(size));
    return nullptr;
  }
  TAllocationBudget::Credit(int64_t(held));
  return Settle(grown, size);
}

int BudgetedPosixMemalign(void** block, size_t alignment, size_t size) {
  if (!TAllocationBudget::Charge(int64_t(size))) return ENOMEM;
  const int result = posix_memalign(block, alignment, size);
  Settle(result == 0 ? *block : nullptr, size);
  return result;
}

void BudgetedFree(void* block) {
  if (!block) return;
  TAllocationBudget::Credit(int64_t(malloc_usable_size(block)));
  std::free(block);
}

}  // extern "C"
