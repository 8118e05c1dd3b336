#include "platform/win/kernel/AllocationBudget.h"

#include <atomic>
#include <utility>

namespace win {

namespace {

thread_local TAllocationBudget* tInnermost = nullptr;

// A budget's serial: its thread's number above ThreadShift bits, and below them how many
// budgets the thread opened before it and this one.
constexpr int ThreadShift = 40;
std::atomic<uint64_t> gThreads{0};
thread_local uint64_t tOpened = 0;

uint64_t ThreadOf(uint64_t serial) { return serial >> ThreadShift; }

uint64_t ThisThread() {
  thread_local const uint64_t number = ++gThreads;
  return number;
}

}  // namespace

TAllocationBudget::TAllocationBudget(int64_t limit)
    : FLimit(limit), FSerial(ThisThread() << ThreadShift | ++tOpened), FOuter(tInnermost) {
  tInnermost = this;
}

TAllocationBudget::~TAllocationBudget() { tInnermost = FOuter; }

const TAllocationBudget* TAllocationBudget::Innermost() { return tInnermost; }

bool TAllocationBudget::Charge(int64_t bytes, TPayer& payer) {
  payer = 0;
  for (TAllocationBudget* b = tInnermost; b; b = b->FOuter)
    if (bytes > b->FLimit - b->FHeld) {
      // The budgets within the one that refused learn of it too: their work failed for it.
      for (TAllocationBudget* within = tInnermost; within != b->FOuter; within = within->FOuter)
        within->FRefused = within->FHeld + bytes;
      return false;
    }
  for (TAllocationBudget* b = tInnermost; b; b = b->FOuter) b->FHeld += bytes;
  if (tInnermost) payer = tInnermost->FSerial;
  return true;
}

void TAllocationBudget::Credit(int64_t bytes, const TPayer& payer) {
  if (payer == 0 || ThreadOf(payer) != ThisThread()) return;
  // A budget of this thread still open that is no younger than the payer was open, and
  // charged, when the charge was made.
  for (TAllocationBudget* b = tInnermost; b; b = b->FOuter)
    if (b->FSerial <= payer) b->FHeld -= bytes;
}

TOutsideBudgets::TOutsideBudgets() : FInnermost(std::exchange(tInnermost, nullptr)) {}

TOutsideBudgets::~TOutsideBudgets() { tInnermost = FInnermost; }

TCharge::TCharge(int64_t bytes) : FBytes(bytes), FHeld(TAllocationBudget::Charge(bytes, FPayer)) {}

TCharge::~TCharge() { TAllocationBudget::Credit(FBytes, FPayer); }

}  // namespace win
