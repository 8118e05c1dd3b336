#pragma once
// The kernel's arithmetic helpers that both GDI and the class library rely on.
#include <cstdint>

namespace win {

// (a * b) / c computed in 64 bits and rounded half away from zero; -1 when c is 0 or
// the result does not fit in 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

}  // namespace win
