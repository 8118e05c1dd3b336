/*
 * Turns a charge the budget refuses into an exception naming the picture's size, before any memory
 * for the buffer is allocated.
 */
#include "platform/gui/rtl/AllocationBudget.h"


namespace gui {

void RefuseForBudget(int64_t width, int64_t height) {
  const TAllocationBudget* budget = TAllocationBudget::Innermost();
  const int64_t refused = budget ? budget->Refused() : 0, limit = budget ? budget->Limit() : 0;
  // Shifting by 20 turns bytes into whole MB, rounded down: 1572864 bytes reads as 1.
  throw EOutOfBudget(SImageNeedsMoreThanTheBound, {width, height, refused >> 20, limit >> 20});
}

TChargedBytes::TChargedBytes(size_t bytes, int64_t width, int64_t height) : FCharge(int64_t(bytes)) {
  if (!FCharge.Held()) RefuseForBudget(width, height);
  FBytes.resize(bytes);
}

}  // namespace gui
