#pragma once
// The picture classes' side of the allocation budget (platform/win/kernel/AllocationBudget.h):
// the refusal of a picture past it, and working buffers charged to it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/AllocationBudget.h"

namespace gui {

using win::MaxDecodeBytes;
using win::TAllocationBudget;
using win::TCharge;

// The refusal of a picture of width x height: what was held with the refused charge (a
// lower bound of what it needs, MB) and the limit (MB).
inline constexpr std::string_view SImageNeedsMoreThanTheBound =
    "Image of %d x %d pixels needs more than %d MB to decode, more memory than a decode may hold (%d MB).";

// Refuses a picture of width x height past the innermost budget (SImageNeedsMoreThanTheBound).
QUORVEX_EXCEPTION(EOutOfBudget, EOutOfMemory);
[[noreturn]] void RefuseForBudget(int64_t width, int64_t height);

// A working buffer, zeroed, charged before it is allocated; past the bound the picture of
// width x height is refused instead.
class TChargedBytes {
public:
  TChargedBytes(size_t bytes, int64_t width, int64_t height);

  uint8_t* data() { return FBytes.data(); }

private:
  TCharge FCharge;
  std::vector<uint8_t> FBytes;
};

}  // namespace gui
