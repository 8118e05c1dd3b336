// Text written into 32-bit bitmaps and frame strips filled in them: only the pixels the text
// or strips cover change, and those come out opaque.
#include "skin/engine/paint/BitmapText.h"

#include <gtest/gtest.h>

#include "platform/win/gdi/Text.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;

// Alpha 0x10 can't be mistaken for an opaque pixel. In a 48 by 24 bitmap x * 5 reaches 235 and y *
// 3 reaches 69, so each stays in its own byte and no two pixels start out alike.
constexpr uint32_t SeeThrough(int x, int y) { return 0x10000000u | uint32_t(x * 5) << 8 | uint32_t(y * 3); }

TEST(DrawTextToBitmap32, TouchesOnlyItsOwnPixelsAndMakesThemOpaque) {
  struct TCase {
    const char* Name;
    gui::TRect R;
  } cases[] = {{"inside", {4, 2, 60, 22}}, {"reaching past the left and top", {-6, -5, 40, 15}},
               {"reaching past the right", {30, 2, 500, 22}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto target = Bitmap32(48, 24, SeeThrough);
    // The colour argument carries red in its lowest byte while a bitmap pixel has it above green,
    // so 0x0000FF here must come out as 0xFFFF0000 below.
    DrawTextToBitmap32(target.get(), "Hg W", 0x0000FF, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE, c.R);
    int solid = 0, touched = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x) {
        const uint32_t p = PixelAt(*target, x, y);
        if (p == SeeThrough(x, y)) continue;
        ++touched;
        ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;  // every touched pixel is opaque
        ASSERT_TRUE(x >= c.R.left && x < c.R.right && y >= c.R.top && y < c.R.bottom) << x << "," << y;
        if (p == 0xFFFF0000u) ++solid;  // fully covered: the text colour itself
      }
    EXPECT_GT(touched, 10);
    EXPECT_GT(solid, 0);
  }
}

TEST(DrawTextToBitmap32, NothingForEmptyTextOrRectanglesOutside) {
  for (const gui::TRect& r : {gui::Rect(0, 0, 40, 20), gui::Rect(50, 0, 90, 20), gui::Rect(0, -30, 40, -2)}) {
    auto target = Bitmap32(48, 24, SeeThrough);
    // The rectangle at the origin lies inside the bitmap, so there the empty text is what must
    // draw nothing. The other two get "Hg" but start at x 50, past the width of 48, or end at y
    // -2, above the first row.
    DrawTextToBitmap32(target.get(), r.left == 0 && r.top == 0 ? "" : "Hg", 0, win::DT_LEFT, r);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x) ASSERT_EQ(PixelAt(*target, x, y), SeeThrough(x, y));
  }
}

TEST(FillFrameStrips32, FillsTheFourStripsOnly) {
  struct TCase {
    int Left, Bottom, Right, Top;
  } cases[] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 5, 5, 5}, {20, 0, 0, 0}, {-2, 1, 1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Left << " " << c.Bottom << " " << c.Right << " " << c.Top);
    auto target = Bitmap32(14, 14, Untouched);
    const gui::TRect r = gui::Rect(2, 2, 12, 12);
    FillFrameStrips32(target.get(), r, c.Left, 0x0000FF, c.Bottom, c.Right, c.Top);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) {
        const bool inside = x >= 2 && x < 12 && y >= 2 && y < 12;
        // With 1, 2, 3, 4 the strips are column 2, rows 10 and 11, columns 9 to 11 and rows 2 to
        // 5. A width of 20 stops at the rectangle's edge, and -2 gives x < 0, which no inside
        // pixel meets.
        const bool strip = inside && (x < 2 + c.Left || x >= 12 - c.Right || y < 2 + c.Top || y >= 12 - c.Bottom);
        ASSERT_EQ(PixelAt(*target, x, y), strip ? 0xFFFF0000u : Untouched) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace skin
