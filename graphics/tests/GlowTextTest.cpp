#include "graphics/GlowText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Text.h"

namespace graphics {
namespace {

using testing::TImage32;

// An 8-bit bitmap with the given grey levels, rows top-down.
std::unique_ptr<gui::TBitmap> GreyBitmap(int width, int height, const std::vector<uint8_t>& levels) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf8bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(levels.begin() + ptrdiff_t(y) * width, width, static_cast<uint8_t*>(bitmap->ScanLine(y)));
  return bitmap;
}
std::vector<uint8_t> Levels(gui::TBitmap& bitmap) {
  std::vector<uint8_t> out;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    out.insert(out.end(), row, row + bitmap.Width());
  }
  return out;
}

TEST(BlurGrayBitmap, LeavesFlatImagesAndZeroRadiusAlone) {
  for (uint8_t level : {uint8_t(255), uint8_t(0), uint8_t(77)}) {
    auto flat = GreyBitmap(9, 7, std::vector<uint8_t>(63, level));
    BlurGrayBitmap(flat.get(), 3);
    EXPECT_EQ(Levels(*flat), std::vector<uint8_t>(63, level)) << int(level);
  }
  std::vector<uint8_t> noise(30);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 37);
  for (double radius : {0.0, -2.0, std::nan("")}) {
    auto bitmap = GreyBitmap(6, 5, noise);
    BlurGrayBitmap(bitmap.get(), radius);
    EXPECT_EQ(Levels(*bitmap), noise) << radius;
  }
  BlurGrayBitmap(nullptr, 2);
  auto wide = testing::MakeBitmap(TImage32(4, 4, 0x00112233));  // 32-bit: not a mask
  BlurGrayBitmap(wide.get(), 2);
  EXPECT_EQ(testing::ReadImage(*wide), TImage32(4, 4, 0x00112233));
}

// A dark dot on white spreads evenly: symmetric, falling with distance.
TEST(BlurGrayBitmap, ADotSpreadsEvenly) {
  constexpr int n = 41, c = 20;
  for (double sigma : {0.5, 1.0, 2.5, 6.0}) {
    std::vector<uint8_t> levels(n * n, 255);
    levels[c * n + c] = 0;
    auto bitmap = GreyBitmap(n, n, levels);
    BlurGrayBitmap(bitmap.get(), sigma);
    const std::vector<uint8_t> out = Levels(*bitmap);
    const auto dark = [&](int x, int y) { return 255 - int(out[size_t(y) * n + size_t(x)]); };
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        EXPECT_EQ(dark(x, y), dark(2 * c - x, y)) << sigma;
        EXPECT_EQ(dark(x, y), dark(y, x)) << sigma;
      }
    EXPECT_LT(dark(c, c), 255) << sigma;
    for (int d = 1; d < n / 2; ++d) EXPECT_LE(dark(c + d, c), dark(c + d - 1, c)) << sigma << " at " << d;
  }
}

// Across a black-to-white edge each pixel takes the share of a Gaussian of that deviation
// that lies on the white side: the reference sums the untruncated kernel in doubles.
TEST(BlurGrayBitmap, AnEdgeFollowsTheGaussian) {
  constexpr int n = 81, edge = 40;
  for (double sigma : {0.7, 1.0, 2.0, 4.5, 12.0}) {
    std::vector<uint8_t> levels(size_t(n) * 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < n; ++x) levels[size_t(y) * n + size_t(x)] = x < edge ? 0 : 255;
    auto bitmap = GreyBitmap(n, 3, levels);
    BlurGrayBitmap(bitmap.get(), sigma);
    const std::vector<uint8_t> out = Levels(*bitmap);
    double total = 0;
    for (int k = -100; k <= 100; ++k) total += std::exp(-(k / sigma) * (k / sigma) / 2);
    for (int x = 0; x < n; ++x) {
      double white = 0;
      for (int k = -100; k <= 100; ++k)
        if (std::clamp(x - k, 0, n - 1) >= edge) white += std::exp(-(k / sigma) * (k / sigma) / 2) / total;
      for (int y = 0; y < 3; ++y)
        EXPECT_NEAR(out[size_t(y) * n + size_t(x)], 255 * white, 1.0) << "sigma " << sigma << " x " << x;
    }
  }
}

TEST(BlurGrayBitmap, ALineBlursAlongItsLength) {
  auto line = GreyBitmap(9, 1, {255, 255, 255, 255, 0, 255, 255, 255, 255});
  BlurGrayBitmap(line.get(), 1);
  const std::vector<uint8_t> out = Levels(*line);
  EXPECT_GT(out[4], 0);
  EXPECT_LT(out[3], 255);
  EXPECT_EQ(out[3], out[5]);
}

class GlowText : public ::testing::Test {
protected:
  GlowText() : target(testing::MakeBitmap(TImage32(60, 30, 0x20000000))) {
    target->Canvas()->Font()->SetName("Tahoma");
    target->Canvas()->Font()->SetHeight(-13);
  }
  std::unique_ptr<gui::TBitmap> target;
  std::unique_ptr<gui::TBitmap> mask;
};

// With a mask of the size the rectangle needs, the mask is used as it is: each pixel blends
// the glow colour in by its darkness and raises alpha, placed glow size + 4 before the text.
TEST_F(GlowText, BlendsTheGlowColourThroughTheMask) {
  const gui::TRect r{10, 8, 14, 10};  // mask 4 + 2*(2+4) = 16 by 14
  std::vector<uint8_t> levels(16 * 14, 255);
  levels[0] = 0;                 // target (4, 2)
  levels[1] = 128;               // target (5, 2)
  levels[16 * 13 + 15] = 51;     // target (19, 15)
  mask = GreyBitmap(16, 14, levels);
  TImage32 image(60, 30, 0x20000000);
  image.At(5, 2) = 0x80FF8040;
  testing::WriteImage(*target, image);
  const gui::TColor glow = 0x00C08020;  // red 0x20, green 0x80, blue 0xC0
  DrawGlowText(target.get(), "ignored", r, 0, 0, 2, glow, mask);

  TImage32 expected = image;
  expected.At(4, 2) = 0xFF2080C0;  // black in the mask: the glow colour, fully opaque
  // (0x40 blue, 0x80 green, 0xFF red, alpha 0x80) through 128: c + (p - c) * 128 / 255.
  const auto mix = [](int c, int p, int m) { return uint32_t(c + (p - c) * m / 255); };
  expected.At(5, 2) = uint32_t(0x80 + (255 - 128) * (255 - 0x80) / 255) << 24 | mix(0x20, 0xFF, 128) << 16 |
                      mix(0x80, 0x80, 128) << 8 | mix(0xC0, 0x40, 128);
  expected.At(19, 15) = uint32_t(0x20 + (255 - 51) * (255 - 0x20) / 255) << 24 | mix(0x20, 0, 51) << 16 |
                        mix(0x80, 0, 51) << 8 | mix(0xC0, 0, 51);
  EXPECT_EQ(testing::FirstDifference(expected, testing::ReadImage(*target)), "");
  EXPECT_EQ(Levels(*mask), levels);  // reused unchanged
}

TEST_F(GlowText, DrawsTheTextGlowAroundItAndKeepsTheMaskForTheSameSize) {
  const gui::TRect r{10, 8, 50, 22};
  DrawGlowText(target.get(), "Wig", r, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE, 15, 3, gui::clRed, mask);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->Width(), 40 + 2 * 7);
  EXPECT_EQ(mask->Height(), 14 + 2 * 7);
  const TImage32 first = testing::ReadImage(*target);
  // Red glow where the text is, untouched far away from it.
  int glowing = 0;
  for (uint32_t p : first.Pixels) glowing += p != 0x20000000;
  EXPECT_GT(glowing, 50);
  EXPECT_EQ(first.At(59, 29), 0x20000000u);
  EXPECT_EQ(first.At(1, 1), 0x20000000u);
  uint32_t strongest = 0x20000000;
  for (uint32_t p : first.Pixels)
    if ((p >> 24) > (strongest >> 24)) strongest = p;
  EXPECT_GT(strongest >> 16 & 0xFF, 0x80u) << std::hex << strongest;  // mostly red
  EXPECT_EQ(strongest & 0xFFFF, 0u) << std::hex << strongest;

  // Another text of the same rectangle shows the first text's glow: the mask is the caller's
  // cache of one text.
  testing::WriteImage(*target, TImage32(60, 30, 0x20000000));
  DrawGlowText(target.get(), "Other", r, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE, 15, 3, gui::clRed, mask);
  EXPECT_EQ(testing::ReadImage(*target), first);

  // A rectangle of another size draws the mask anew.
  testing::WriteImage(*target, TImage32(60, 30, 0x20000000));
  DrawGlowText(target.get(), "Wig", {10, 8, 51, 22}, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE, 15, 3, gui::clRed, mask);
  EXPECT_EQ(mask->Width(), 41 + 14);
}

// The blur reaches at most 100 pixels whatever the glow size, so the mask holds no more
// margin than that: a glow at the largest size a skin gives costs what one of 100 does.
TEST_F(GlowText, TheMaskOfALargeGlowEndsWhereTheBlurReaches) {
  const gui::TRect r{10, 8, 50, 22};
  for (int glow : {100, 101, 255}) {
    SCOPED_TRACE(glow);
    mask.reset();
    testing::WriteImage(*target, TImage32(60, 30, 0x20000000));
    DrawGlowText(target.get(), "Wig", r, win::DT_LEFT | win::DT_TOP | win::DT_SINGLELINE, 15, glow, gui::clRed, mask);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->Width(), 40 + 2 * 104);
    EXPECT_EQ(mask->Height(), 14 + 2 * 104);
    EXPECT_NE(testing::ReadImage(*target), TImage32(60, 30, 0x20000000));
  }
}

TEST_F(GlowText, OddInputDoesNothingHarmful) {
  const TImage32 blank(60, 30, 0x20000000);
  const struct {
    gui::TRect r;
    int glow;
  } cases[] = {
      {{10, 8, 50, 22}, 0},           // no blur
      {{10, 8, 50, 22}, -5},          // taken as 0
      {{50, 22, 10, 8}, 3},           // inverted: an empty mask
      {{-100, -100, -60, -80}, 3},    // all outside the target
      {{55, 25, 95, 45}, 3},          // partly outside
  };
  for (const auto& c : cases) {
    mask.reset();
    DrawGlowText(target.get(), "Wig", c.r, win::DT_SINGLELINE, 15, c.glow, gui::clRed, mask);
  }
  EXPECT_NE(testing::ReadImage(*target), blank);
  mask.reset();
  DrawGlowText(nullptr, "Wig", {0, 0, 10, 10}, 0, 0, 2, gui::clRed, mask);
  gui::TBitmap notThirtyTwo;
  notThirtyTwo.SetPixelFormat(gui::pf24bit);
  notThirtyTwo.SetSize(20, 20);
  DrawGlowText(&notThirtyTwo, "Wig", {0, 0, 10, 10}, 0, 0, 2, gui::clRed, mask);
  EXPECT_FALSE(mask);
}

}  // namespace
}  // namespace graphics
