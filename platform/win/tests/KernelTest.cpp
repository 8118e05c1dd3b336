/*
 * Checks MulDiv with one table of quotients that fit 32 bits, rounded to nearest, and one group of
 * calls that must return -1.
 */
#include "platform/win/Kernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace win {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
  const struct {
    int32_t number, numerator, denominator, expected;
  } cases[] = {
      {5, 1, 2, 3},   {-5, 1, 2, -3},  {5, -1, 2, -3},  {5, 1, -2, -3},  {-5, -1, -2, -3}, {-5, -1, 2, 3},
      {7, 1, 3, 2},   {8, 1, 3, 3},    {-7, 1, 3, -2},  {-8, 1, 3, -3},  {0, 5, 7, 0},     {100, 96, 72, 133},
      // The product is formed in 64 bits, so it may exceed 32 bits on the way.
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {65536, 65536, 65536, 65536}, {INT_MIN, 1, 1, INT_MIN},
  };
  // 8 * 1 / 3 is 2.67 and gives 3, while 100 * 96 / 72 is 133.33 and gives 133.
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, ReportsMinusOneForDivisionByZeroOrOverflow) {
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(-7, 3, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
  // The quotient is 2147483648, one more than INT_MAX.
  EXPECT_EQ(MulDiv(INT_MIN, -1, 1), -1);
}

}  // namespace
}  // namespace win
