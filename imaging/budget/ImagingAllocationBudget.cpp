/*
 * Turns a charge refused by the thread's allocation budget into a codec error giving the refused
 * amount and the limit in whole megabytes, rounded down. The two methods check a budget on
 * request, while the charge classes raise from their constructors.
 */
#include "imaging/budget/ImagingAllocationBudget.h"

#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingMessages.h"

namespace imaging {

namespace {

[[noreturn]] void RefuseFile(const gui::TAllocationBudget& refusing) {
  RaiseCodecError(SFileNeedsMoreThanTheBound, {refusing.Refused() >> 20, refusing.Limit() >> 20});
}

[[noreturn]] void RefuseImage(const gui::TAllocationBudget& refusing, int64_t width, int64_t height) {
  RaiseCodecError(SImageNeedsMoreThanTheBound, {width, height, refusing.Refused() >> 20, refusing.Limit() >> 20});
}

}  // namespace

void TAllocationBudget::RefuseIfExceeded(int64_t width, int64_t height) const {
  if (Exceeded()) RefuseImage(*this, width, height);
}

void TAllocationBudget::RefuseFileIfExceeded() const {
  if (Exceeded()) RefuseFile(*this);
}

TFileCharge::TFileCharge(int64_t bytes) : FCharge(bytes) {
  // Relies on a budget being open whenever a charge is not held. Raising here destroys FCharge,
  // and no TFileCharge comes into being.
  if (!FCharge.Held()) RefuseFile(*gui::TAllocationBudget::Innermost());
}

TCharge::TCharge(int64_t bytes, int64_t width, int64_t height) : FCharge(bytes) {
  if (!FCharge.Held()) RefuseImage(*gui::TAllocationBudget::Innermost(), width, height);
}

}  // namespace imaging
