// The system's rectangle arithmetic: empty results, edges and missing rectangles.
#include <gtest/gtest.h>

#include "platform/win/gdi/RectArithmetic.h"

using namespace win;

namespace {

// Intersection and union are checked in two forms each, one writing through a pointer and
// answering a BOOL, one returning the rectangle by value, and both must agree with the same table.
// The remaining tests cover points, moving, inflating, comparing and null arguments. A rectangle
// includes its left and top edges but not its right and bottom ones, so one without width or
// height is empty.
struct TwoRects {
  const char* what;
  BOOL (*combine)(RECT*, const RECT*, const RECT*);
  RECT (*value)(RECT, const RECT&);
  RECT a, b;
  BOOL result;
  RECT out;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const TwoRects& c, std::ostream* os) { *os << c.what; }

class Combining : public ::testing::TestWithParam<TwoRects> {};

TEST_P(Combining, GivesTheSystemsAnswerForEmptyAndDisjointRects) {
  const TwoRects& c = GetParam();
  // Starts out non-zero, so an empty result has to be written as zeros and cannot pass by leaving
  // the target alone.
  RECT out{7, 7, 7, 7};
  EXPECT_EQ(c.combine(&out, &c.a, &c.b), c.result);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(c.value(c.a, c.b), c.out);
}

constexpr auto I = IntersectRect;
constexpr auto U = UnionRect;
constexpr auto Iv = RectIntersection;
constexpr auto Uv = RectUnion;

// An intersection takes the larger left and top and the smaller right and bottom. "overlap" gives
// 5, 5, 10, 10; "sharing an edge" gives left 10 and right 10, which has no width and becomes all
// zeros.
INSTANTIATE_TEST_SUITE_P(
    Rects, Combining,
    ::testing::Values(TwoRects{"overlap", I, Iv, {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
                      TwoRects{"inside", I, Iv, {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
                      TwoRects{"disjoint", I, Iv, {0, 0, 10, 10}, {20, 20, 30, 30}, FALSE, {}},
                      TwoRects{"sharing an edge", I, Iv, {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {}},
                      TwoRects{"one empty", I, Iv, {0, 0, 10, 10}, {2, 2, 2, 8}, FALSE, {}},
                      TwoRects{"one inverted", I, Iv, {0, 0, 10, 10}, {8, 8, 2, 2}, FALSE, {}},
                      // A union ignores an empty rectangle.
                      TwoRects{"apart", U, Uv, {0, 0, 10, 10}, {20, 30, 40, 50}, TRUE, {0, 0, 40, 50}},
                      TwoRects{"first empty", U, Uv, {-50, -50, -50, 0}, {1, 2, 3, 4}, TRUE, {1, 2, 3, 4}},
                      TwoRects{"second empty", U, Uv, {1, 2, 3, 4}, {90, 90, 80, 80}, TRUE, {1, 2, 3, 4}},
                      TwoRects{"both empty", U, Uv, {5, 5, 5, 9}, {1, 1, 0, 0}, FALSE, {}}));

TEST(RectArithmetic, PointsOnTheRightAndBottomEdgesLieOutside) {
  const RECT r{0, 0, 10, 10};
  struct Case {
    POINT p;
    BOOL in;
  } cases[] = {{{0, 0}, TRUE}, {{9, 9}, TRUE}, {{10, 5}, FALSE}, {{5, 10}, FALSE}, {{-1, 5}, FALSE}};
  for (const Case& c : cases) {
    EXPECT_EQ(PtInRect(&r, c.p), c.in) << c.p.x << "," << c.p.y;
    EXPECT_EQ(RectContainsPoint(r, c.p), c.in) << c.p.x << "," << c.p.y;
  }
}

TEST(RectArithmetic, OffsetInflateEqualAndEmpty) {
  RECT r{1, 2, 3, 4};
  EXPECT_TRUE(OffsetRect(&r, 10, -2));
  EXPECT_EQ(r, (RECT{11, 0, 13, 2}));
  // A negative amount shrinks: x grows from 11..13 to 10..14, while y goes from 0..2 to 1..1. The
  // result is empty although it is 4 wide.
  EXPECT_TRUE(InflateRect(&r, 1, -1));
  EXPECT_EQ(r, (RECT{10, 1, 14, 1}));
  EXPECT_TRUE(IsRectEmpty(&r));
  // The offset gives 1, 1, 3, 3, and inflating that by one on each side gives 0, 0, 4, 4.
  EXPECT_EQ(RectInflated(RectOffset({0, 0, 2, 2}, 1, 1), 1, 1), (RECT{0, 0, 4, 4}));
  const RECT same{10, 1, 14, 1};
  EXPECT_TRUE(EqualRect(&r, &same));
}

TEST(RectArithmetic, MissingRectanglesFailInsteadOfCrashing) {
  RECT r{0, 0, 1, 1};
  EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
  EXPECT_FALSE(IntersectRect(&r, nullptr, &r));
  EXPECT_FALSE(UnionRect(&r, &r, nullptr));
  EXPECT_FALSE(PtInRect(nullptr, {0, 0}));
  EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
  EXPECT_FALSE(InflateRect(nullptr, 1, 1));
  EXPECT_FALSE(EqualRect(&r, nullptr));
  // The exception among the null cases: a missing rectangle counts as empty, so the answer is
  // TRUE.
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

}  // namespace
