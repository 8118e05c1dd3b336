/*
 * Checks hue rotation, saturation and greyscale conversion, first on single pixels against tables
 * of precomputed results and then on a whole bitmap. The table tests let a colour channel be off
 * by one level but want the alpha byte unchanged. The bitmap test builds on them, since it takes
 * some expected pixels from the single-pixel functions themselves. It writes the same image back
 * between operations because each one edits the bitmap in place.
 */
#include "graphics/ColorAdjust.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "graphics/tests/DrawTestSupport.h"

namespace graphics {
namespace {

using testing::TImage32;

struct Rgb {
  int r, g, b;
};
// Packs alpha, red, green and blue from the top byte down. Channels must lie in 0..255, because a
// larger value would spill into the channel above it.
uint32_t Pixel(Rgb c, uint32_t alpha = 0) { return alpha << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }
// Each channel within one level: the reference below works in exact arithmetic.
void ExpectNear(uint32_t actual, uint32_t expected, const std::string& what) {
  for (int shift : {0, 8, 16})
    EXPECT_LE(std::abs(int(testing::Channel(actual, shift)) - int(testing::Channel(expected, shift))), 1)
        << what << std::hex << " got " << actual << " want " << expected;
  // Alpha gets no tolerance: it has to pass through the colour arithmetic unchanged.
  EXPECT_EQ(actual >> 24, expected >> 24) << what;
}

// Python's colorsys: rgb_to_hsv, the hue rounded to whole degrees (ties to even), turned by
// the rotation modulo 360 into 0..359, hsv_to_rgb, each channel rounded.
TEST(ColorAdjust, HueRotationMatchesColorsys) {
  // Because the hue is rounded to whole degrees, a full turn need not return the input. {128, 64,
  // 200} has hue 240 + 60 * 64 / 136 = 268.2, taken as 268, so red becomes 64 + 136 * 28 / 60 =
  // 127. Angles beyond one turn wrap: -400 acts as 320 and 719 as 359.
  const struct {
    int degrees;
    Rgb in, out;
  } cases[] = {
      {120, {255, 0, 0}, {0, 255, 0}},         {-30, {255, 0, 0}, {255, 0, 128}},
      {200, {255, 0, 0}, {0, 170, 255}},       {-120, {0, 255, 0}, {255, 0, 0}},
      {45, {0, 255, 0}, {0, 255, 191}},        {360, {0, 255, 0}, {0, 255, 0}},
      {-30, {0, 0, 255}, {0, 128, 255}},       {200, {0, 0, 255}, {170, 255, 0}},
      {-400, {0, 0, 255}, {0, 170, 255}},      {45, {200, 100, 0}, {150, 200, 0}},
      {360, {200, 100, 0}, {200, 100, 0}},     {719, {200, 100, 0}, {200, 97, 0}},
      {120, {10, 200, 150}, {149, 10, 200}},   {-30, {10, 200, 150}, {10, 200, 54}},
      {200, {10, 200, 150}, {200, 23, 10}},    {-120, {255, 255, 1}, {255, 1, 255}},
      {45, {255, 255, 1}, {64, 255, 1}},       {360, {255, 255, 1}, {255, 255, 1}},
      {-30, {1, 2, 3}, {1, 3, 3}},             {200, {1, 2, 3}, {3, 3, 1}},
      {-400, {1, 2, 3}, {1, 3, 3}},            {45, {128, 64, 200}, {200, 64, 171}},
      {360, {128, 64, 200}, {127, 64, 200}},   {719, {128, 64, 200}, {125, 64, 200}},
      {120, {250, 0, 130}, {129, 250, 0}},     {-30, {250, 0, 130}, {246, 0, 250}},
      {200, {250, 0, 130}, {0, 250, 204}},     {-120, {90, 90, 89}, {90, 89, 90}},
      {45, {90, 90, 89}, {89, 90, 89}},        {360, {90, 90, 89}, {90, 90, 89}},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.degrees) + " degrees: ";
    ExpectNear(RotatePixelHue(c.degrees, Pixel(c.in, 0x7F)), Pixel(c.out, 0x7F), what);
    // The colour-value form: red in the low byte, the same rotation.
    const uint32_t value = uint32_t(c.in.b) << 16 | uint32_t(c.in.g) << 8 | uint32_t(c.in.r);
    // The expected value is packed with red lowest too, so {200, 100, 0} is 0x000064C8. Its top
    // byte is zero, so ExpectNear also checks that the rotation sets nothing there.
    const uint32_t expected = uint32_t(c.out.b) << 16 | uint32_t(c.out.g) << 8 | uint32_t(c.out.r);
    ExpectNear(uint32_t(AdjustHue(c.degrees, gui::TColor(value))), expected, what + "value ");
  }
  // Greys, black and a zero rotation of a colour value are returned as they are.
  EXPECT_EQ(RotatePixelHue(77, 0x12808080u), 0x12808080u);
  EXPECT_EQ(RotatePixelHue(77, 0xFF000000u), 0xFF000000u);
  EXPECT_EQ(AdjustHue(0, 0x00123456), 0x00123456);
  // INT_MIN cannot be negated in an int, so the angle has to be reduced before its sign is dealt
  // with. INT_MIN % 360 is -128, the same turn as 232 degrees.
  EXPECT_EQ(RotatePixelHue(INT_MIN, Pixel({255, 0, 0})), RotatePixelHue(INT_MIN % 360, Pixel({255, 0, 0})));
}

// c + (c - average) * amount / 100 in exact arithmetic, ties to even, clamped (Python).
TEST(ColorAdjust, SaturationMovesChannelsFromTheirAverage) {
  // For {200, 100, 0} the average is 100, so amount 100 gives 300, 100 and -100, clamped to 255,
  // 100 and 0. At -100 the channels all meet at the average. INT_MAX and INT_MIN check that the
  // product does not overflow before the clamp; green equals the average and stays 100 in both.
  const struct {
    Rgb in;
    int amount;
    Rgb out;
  } cases[] = {
      {{200, 100, 0}, 100, {255, 100, 0}}, {{200, 100, 0}, -50, {150, 100, 50}},
      {{200, 100, 0}, -100, {100, 100, 100}}, {{10, 200, 150}, 30, {0, 224, 159}},
      {{90, 90, 90}, 80, {90, 90, 90}}, {{255, 0, 0}, -33, {199, 28, 28}},
      {{1, 2, 4}, 250, {0, 1, 8}}, {{128, 64, 200}, -75, {130, 114, 148}},
      {{200, 100, 0}, INT_MAX, {255, 100, 0}}, {{200, 100, 0}, INT_MIN, {0, 100, 255}},
  };
  for (const auto& c : cases)
    ExpectNear(AdjustSaturation(Pixel(c.in, 0xA5), c.amount), Pixel(c.out, 0xA5), std::to_string(c.amount) + ": ");
  EXPECT_EQ(AdjustSaturation(0x11223344, 0), 0x11223344u);
}

TEST(ColorAdjust, BitmapsSkipTheKeyAndGreys) {
  // The key is magenta with zero alpha. keyOpaque has the same colour bits but alpha 0xFF, which
  // shows that the skip compares all 32 bits and not just the colour.
  const uint32_t red = 0x40FF0000, key = 0x00FF00FF, keyOpaque = 0xFFFF00FF, grey = 0x20505050, colour = 0x80C86400;
  TImage32 image(5, 1);
  image.Pixels = {red, key, keyOpaque, grey, colour};
  auto bitmap = testing::MakeBitmap(image);

  ShiftBitmapHue(bitmap.get(), 120);
  TImage32 out = testing::ReadImage(*bitmap);
  EXPECT_EQ(out.Pixels[0], 0x4000FF00u);
  EXPECT_EQ(out.Pixels[1], key);
  EXPECT_EQ(out.Pixels[2], RotatePixelHue(120, keyOpaque));
  EXPECT_NE(out.Pixels[2], keyOpaque);
  EXPECT_EQ(out.Pixels[3], grey);
  EXPECT_EQ(out.Pixels[4], RotatePixelHue(120, colour));

  // Restores the original pixels, since the hue shift has overwritten them and the next
  // expectations start from the unshifted colours.
  testing::WriteImage(*bitmap, image);
  ChangeBitmapSaturation(bitmap.get(), -100);
  out = testing::ReadImage(*bitmap);
  EXPECT_EQ(out.Pixels[1], key);
  EXPECT_EQ(out.Pixels[3], grey);
  EXPECT_EQ(out.Pixels[4], AdjustSaturation(colour, -100));

  testing::WriteImage(*bitmap, image);
  GrayscaleBitmap(bitmap.get());
  out = testing::ReadImage(*bitmap);
  EXPECT_EQ(out.Pixels[0], 0x40555555u);  // 255 / 3
  EXPECT_EQ(out.Pixels[4], 0x80646464u);  // (200 + 100 + 0) / 3

  // A null bitmap must be accepted without a crash by all three bitmap functions.
  ShiftBitmapHue(nullptr, 10);
  GrayscaleBitmap(nullptr);
  ChangeBitmapSaturation(nullptr, 10);
  gui::TBitmap notThirtyTwo;
  notThirtyTwo.SetPixelFormat(gui::pf24bit);
  notThirtyTwo.SetSize(3, 3);
  GrayscaleBitmap(&notThirtyTwo);  // left alone: its rows hold 3-byte pixels
}

}  // namespace
}  // namespace graphics
