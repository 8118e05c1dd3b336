/*
 * Checks from one table that Round takes the nearest integer and the even one on a tie, while
 * Trunc drops the fraction: 3.5 gives 4 and 3.
 */
#include "platform/gui/rtl/Math.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(Math, RoundTiesToEvenAndTruncTowardZero) {
  const struct {
    double x;
    int64_t round, trunc;
  } cases[] = {
      {2.5, 2, 2}, {3.5, 4, 3}, {0.5, 0, 0}, {1.5, 2, 1}, {-2.5, -2, -2}, {-3.5, -4, -3},
      {2.4999, 2, 2}, {2.5001, 3, 2}, {-0.7, -1, 0}, {1e12 + 0.5, 1000000000000, 1000000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
}

}  // namespace
}  // namespace gui
