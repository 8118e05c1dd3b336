/*
 * Scales an integer by a fraction, working on magnitudes and putting the sign back last.
 */
#include "platform/win/Kernel.h"

#include <cstdlib>
#include <limits>

namespace win {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t(number) * numerator;
  const int64_t half = std::llabs(denominator) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  // With 5 * 1 / 2, half is 1 and (5 + 1) / 2 gives 3; -5 gives -3.
  const int64_t q = (std::llabs(product) + half) / std::llabs(denominator);
  const int64_t result = negative ? -q : q;
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return int32_t(result);
}

}  // namespace win
