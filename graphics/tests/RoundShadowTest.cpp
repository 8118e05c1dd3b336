#include <gtest/gtest.h>

#include "graphics/RoundShadow.h"
#include "graphics/tests/DrawTestSupport.h"

namespace graphics {
namespace {

using testing::TImage32;

// A black shadow over white: each pixel's grey is 255 * mask grey div 256.
struct ShadowSample {
  int x, y;
  uint32_t grey;
};

struct ShadowCase {
  const char* name;
  gui::TRect rect;
  int transparency, sizeLimit, radiusLimit;
  std::vector<ShadowSample> samples;
};

// Rings of a shadow of size S: ring i (i <= S) has the grey round((S - i + 1) * step) + base with
// step = (255 - base) / (S + 1), ring 0 white; the inside has the base grey.
const ShadowCase kShadowCases[] = {
    // 10 x 6: size 3 (half the height), greys 255, 191, 128 on rings 0, 1, 2.
    {"size limited by half the height", {0, 0, 10, 6}, 0, 10, 0, {{0, 0, 254}, {1, 1, 190}, {2, 2, 127}, {5, 3, 127}, {9, 5, 254}, {8, 4, 190}}},
    // 20 x 20, size 2, base 127: step 128/3, greys 255, 212; ring 2 lies under the inside (127).
    {"half transparent", {0, 0, 20, 20}, 50, 2, 0, {{0, 10, 254}, {1, 10, 211}, {2, 10, 126}, {10, 10, 126}, {19, 10, 254}, {18, 10, 211}}},
    {"transparency above 100 is 100", {0, 0, 12, 12}, 250, 4, 4, {{0, 0, 254}, {6, 6, 254}}},
    {"negative transparency is 0", {0, 0, 12, 12}, -40, 0, 0, {{0, 0, 0}, {6, 6, 0}}},
    // The rectangle is placed in the bitmap: pixels outside it stay white.
    {"offset rectangle", {4, 4, 14, 10}, 0, 10, 0, {{3, 3, 255}, {4, 4, 254}, {5, 5, 190}, {14, 10, 255}}},
};

TEST(PaintRoundShadow, RingsFadeTowardsTheColour) {
  for (const ShadowCase& c : kShadowCases) {
    SCOPED_TRACE(c.name);
    auto bitmap = testing::MakeBitmap(TImage32(24, 24, 0xFFFFFFFF));
    PaintRoundShadow(bitmap.get(), c.rect, c.transparency, gui::clBlack, c.sizeLimit, c.radiusLimit);
    const TImage32 image = testing::ReadImage(*bitmap);
    for (const ShadowSample& s : c.samples)
      EXPECT_EQ(image.At(s.x, s.y) & 0xFFFFFF, s.grey * 0x010101) << "at " << s.x << "," << s.y;
  }
}

TEST(PaintRoundShadow, FullTransparencyKeepsTheBitmapUpToRounding) {
  std::mt19937 rng(109);
  const TImage32 before = testing::RandomImage(30, 20, rng, 0);
  auto bitmap = testing::MakeBitmap(before);
  PaintRoundShadow(bitmap.get(), gui::Rect(2, 3, 28, 19), 100, gui::clNavy, 6, 5);
  const TImage32 after = testing::ReadImage(*bitmap);
  for (size_t i = 0; i < before.Pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(int(testing::Channel(before.Pixels[i], shift)) - int(testing::Channel(after.Pixels[i], shift))), 1);
}

TEST(PaintRoundShadow, EmptyRectanglesDoNothing) {
  auto bitmap = testing::MakeBitmap(TImage32(8, 8, 0xFF123456));
  for (gui::TRect r : {gui::Rect(2, 2, 2, 6), gui::Rect(5, 5, 1, 1)}) PaintRoundShadow(bitmap.get(), r, 0, gui::clBlack, 3, 3);
  EXPECT_EQ(testing::ReadImage(*bitmap), TImage32(8, 8, 0xFF123456));
}

TEST(ShadeByMask, MixesEachChannelByTheMask) {
  TImage32 pixels(2, 2, 0x80C86432), mask(2, 2);
  mask.At(0, 0) = 0x00FFFFFF;  // keeps the pixel up to the shr 8
  mask.At(1, 0) = 0x00000000;  // gives the colour
  mask.At(0, 1) = 0x00804020;  // per channel
  mask.At(1, 1) = 0x00808080;
  auto bitmap = testing::MakeBitmap(pixels), maskBitmap = testing::MakeBitmap(mask);
  ShadeByMask(bitmap.get(), maskBitmap.get(), gui::TColor(0x00102030));  // red 0x30, green 0x20, blue 0x10
  const TImage32 out = testing::ReadImage(*bitmap);
  auto mix = [](int p, int c, int m) { return uint32_t(((p - c) * m + c * 256) >> 8); };
  auto pixel = [&](int mb, int mg, int mr) {
    return 0x80000000u | mix(0x32, 0x10, mb) | mix(0x64, 0x20, mg) << 8 | mix(0xC8, 0x30, mr) << 16;
  };
  EXPECT_EQ(out.At(0, 0), pixel(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(out.At(1, 0), 0x80302010u);
  EXPECT_EQ(out.At(0, 1), pixel(0x20, 0x40, 0x80));
  EXPECT_EQ(out.At(1, 1), pixel(0x80, 0x80, 0x80));

  auto small = testing::MakeBitmap(TImage32(1, 2));
  ShadeByMask(bitmap.get(), small.get(), gui::clBlack);
  EXPECT_EQ(testing::ReadImage(*bitmap), out);
}

}  // namespace
}  // namespace graphics
