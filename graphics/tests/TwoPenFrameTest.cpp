/*
 * Draws a two-pixel frame on a white 10x10 bitmap and compares every pixel with a character map: F
 * for the first colour, S for the second, a dot for untouched white. It also checks that the
 * rectangle shrinks to the inside, the thickness counts down to 0, and the device context gets its
 * pen and brush back.
 */
#include <gtest/gtest.h>

#include "graphics/TwoPenFrame.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {
namespace {

TEST(DrawTwoPenFrame, DrawsNestedRingsAndReturnsTheInside) {
  // Each ring gives its top-right and bottom-left corners to the second colour.
  const char* expected[] = {
      "FFFFFFFFFS",  //
      "FFFFFFFFSS",  //
      "FF......SS",  //
      "FF......SS",  //
      "FF......SS",  //
      "FF......SS",  //
      "FF......SS",  //
      "FF......SS",  //
      "FSSSSSSSSS",  //
      "SSSSSSSSSS",
  };
  auto bitmap = testing::MakeBitmap(testing::TImage32(10, 10, 0x00FFFFFF));
  gui::TRect r = gui::Rect(0, 0, 10, 10);
  int thickness = 2;
  const win::HDC dc = bitmap->Canvas()->Handle();
  const win::HGDIOBJ pen = win::GetCurrentObject(dc, win::OBJ_PEN), brush = win::GetCurrentObject(dc, win::OBJ_BRUSH);
  DrawTwoPenFrame(dc, r, gui::clBtnFace, thickness, gui::TColor(0x000000FF));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(thickness, 0);
  EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_PEN), pen);
  EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_BRUSH), brush);

  const uint32_t face = gui::ColorToRGB(gui::clBtnFace);
  // Colour values keep red in the low byte but pixels keep blue there, so 0x000000FF reads back as
  // 0xFF0000.
  const uint32_t first = (face & 0xFF) << 16 | (face & 0xFF00) | (face >> 16 & 0xFF);  // as a pixel
  const testing::TImage32 image = testing::ReadImage(*bitmap);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint32_t rgb = image.At(x, y) & 0xFFFFFF;
      const char got = rgb == 0xFFFFFF ? '.' : rgb == first ? 'F' : rgb == 0xFF0000 ? 'S' : '?';
      EXPECT_EQ(got, expected[y][x]) << "at " << x << "," << y;
    }
}

}  // namespace
}  // namespace graphics
