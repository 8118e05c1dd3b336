/*
 * Refuses a charge by comparing it with what is left, so a huge count cannot overflow a sum, and
 * counts pixels only after their bytes were accepted.
 */
#include "skin/engine/data/LoadBudget.h"

#include <algorithm>

#include "platform/gui/rtl/Exceptions.h"

namespace skin {

void TsLoadBudget::Charge(int64_t Bytes) {
  if (Bytes < 0 || Bytes > FMaxBytes - FSpent) throw gui::Exception(sSkinNeedsTooMuchMemory);
  FSpent += Bytes;
  FPeak = std::max(FPeak, FSpent);
}

void TsLoadBudget::ChargePixels(int64_t Count) {
  if (Count < 0 || Count > PixelsLeft()) throw gui::Exception(sSkinImagesTooLarge);
  Charge(Count * 4);
  FPixels += Count;
}

}  // namespace skin
