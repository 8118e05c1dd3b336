// Corner pieces of a border image deciding where a second picture shows through: each corner
// code takes its piece from its own corner of the first state image, and hostile rectangles
// stay inside both bitmaps.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/tests/PaintSkin.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;

// A 12 x 10 frame whose four corners have holes (dx + dy < 3), borders 3, 3, 4, 4.
constexpr int W1 = 12, H1 = 10, Holes = 3;

kit::TSkin CornerSkin() {
  kit::TSkin skin;
  skin.Name = "Corner";
  skin.Images.push_back(CanvasImage("CORNER.BMP", 32));
  skin.Section("GLOBALINFO").Set("VERSION", "7").Set("MASTERBITMAP", "CORNER.BMP");
  skin.Section("FORM").Set("STATES", 2);
  kit::AddCaretMask(skin, "FORM", "BORDERSMASK", "CORNER.BMP", SolidFrames({{9, 9, 9}, {8, 8, 8}}, W1, H1, Holes),
                    {3, 3, 4, 4}, 0);
  return skin;
}

bool FrameHole(int fx, int fy) {
  return fx >= 0 && fy >= 0 && fx < W1 && fy < H1 && std::min(fx, W1 - 1 - fx) + std::min(fy, H1 - 1 - fy) < Holes;
}

TEST(CopyTransparentCorner, EachCornerFromItsPieceOfTheFirstImage) {
  auto manager = LoadSkin(CornerSkin());
  const int mask = MaskIndexOf(&manager->Skin(), Section(*manager, "FORM"), "FORM", "BORDERSMASK");
  ASSERT_GE(mask, 0);
  auto source = Bitmap32(30, 30, [](int x, int y) { return Where(x, y); });
  const gui::TRect TR = gui::Rect(5, 4, 9, 8), SR = gui::Rect(10, 2, 14, 6);
  const struct {
    int Code;
    int Ox, Oy;  // where the piece lies in the frame
  } cases[] = {{13, 0, 0}, {14, W1 - 4, 0}, {16, 0, H1 - 4}, {17, W1 - 4, H1 - 4}, {2, 0, 0}};
  for (const auto& c : cases) {
    auto target = Bitmap32(20, 16, Untouched);
    CopyTransparentCorner(target.get(), source.get(), TR, c.Code, manager.get(), mask, SR);
    int copied = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) {
        const int i = x - TR.left, j = y - TR.top;
        const bool inside = i >= 0 && j >= 0 && i < 4 && j < 4;
        const bool hole = inside && FrameHole(c.Ox + i, c.Oy + j);
        copied += hole;
        EXPECT_EQ(PixelAt(*target, x, y), hole ? Where(SR.left + i, SR.top + j) : Untouched)
            << "code " << c.Code << " at (" << x << ", " << y << ")";
      }
    EXPECT_EQ(copied, 6) << "code " << c.Code;
  }
}

TEST(CopyTransparentCorner, OwnKeyPixelsInvalidMasksAndHostileRectangles) {
  auto manager = LoadSkin(CornerSkin());
  const int mask = MaskIndexOf(&manager->Skin(), Section(*manager, "FORM"), "FORM", "BORDERSMASK");
  auto source = Bitmap32(30, 30, [](int x, int y) { return Where(x, y); });
  // Mask index -1: the target's own key pixels are the holes.
  auto target = Bitmap32(10, 10, [](int x, int y) { return (x + y) % 3 ? Untouched : Key; });
  CopyTransparentCorner(target.get(), source.get(), gui::Rect(0, 0, 10, 10), 13, manager.get(), -1,
                        gui::Rect(3, 4, 13, 14));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(PixelAt(*target, x, y), (x + y) % 3 ? Untouched : Where(x + 3, y + 4)) << x << ", " << y;

  const struct {
    const char* Name;
    int Mask;
    gui::TRect TR, SR;
  } nothing[] = {
      {"invalid mask", 999, gui::Rect(0, 0, 4, 4), gui::Rect(0, 0, 4, 4)},
      {"target outside", mask, gui::Rect(40, 40, 44, 44), gui::Rect(0, 0, 4, 4)},
      {"source outside", mask, gui::Rect(0, 0, 4, 4), gui::Rect(-10, -10, -6, -6)},
      {"huge rectangles", mask, gui::Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), gui::Rect(INT_MAX - 2, 0, INT_MAX, 3)},
  };
  for (const auto& c : nothing) {
    auto untouched = Bitmap32(10, 10, Untouched);
    CopyTransparentCorner(untouched.get(), source.get(), c.TR, 13, manager.get(), c.Mask, c.SR);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(PixelAt(*untouched, x, y), Untouched) << c.Name;
  }
  // Partly outside: only the part inside both bitmaps, the piece keeping its place.
  auto partly = Bitmap32(10, 10, Untouched);
  CopyTransparentCorner(partly.get(), source.get(), gui::Rect(-1, -1, 3, 3), 13, manager.get(), mask,
                        gui::Rect(0, 0, 4, 4));
  EXPECT_EQ(PixelAt(*partly, 0, 0), Where(1, 1));  // piece (1, 1): a hole
  EXPECT_EQ(PixelAt(*partly, 2, 2), Untouched);    // piece (3, 3): none
  CopyTransparentCorner(nullptr, source.get(), gui::Rect(0, 0, 4, 4), 13, manager.get(), mask, gui::Rect(0, 0, 4, 4));
  CopyTransparentCorner(partly.get(), nullptr, gui::Rect(0, 0, 4, 4), 13, manager.get(), mask, gui::Rect(0, 0, 4, 4));
}

}  // namespace
}  // namespace skin
