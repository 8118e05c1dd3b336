// Button glyphs: which image a state shows, and how enabled, faded and disabled glyphs are put
// into the target, pixel by pixel.
#include "skin/engine/paint/GlyphEffects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;

constexpr uint32_t Green = 0x0000FF00;  // the transparent colour of the glyphs below (alpha 0, as glyphs load)

// A glyph of `Count` images, 4 x 4 each, whose bottom-left pixels are green.
std::unique_ptr<gui::TBitmap> Glyph(int Count) {
  return Bitmap32(4 * Count, 4, [](int x, int y) { return x % 4 == 0 && y == 3 ? Green : Where(x, y); });
}

TEST(PaintGlyphEffects, TheImageOfEachState) {
  struct TCase {
    int Count, State;
    bool Down, Enabled;
    int Image;  // -1: nothing drawn
  } cases[] = {
      {4, 0, false, true, 0}, {4, 1, false, true, 1},  {4, 2, false, true, 2}, {4, 2, true, true, 3},
      {3, 2, true, true, 1},  {2, 2, false, true, 1}, {4, 3, false, true, -1}, {4, 2, true, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Count << " images, state " << c.State << " down " << c.Down);
    auto glyph = Glyph(c.Count);
    auto target = Bitmap32(6, 6, Untouched);
    PaintGlyphEffects(glyph.get(), target.get(), gui::Rect(1, 1, 5, 5), c.Down, 0, c.State, 0, c.Enabled, c.Count);
    EXPECT_EQ(PixelAt(*target, 2, 2), c.Image < 0 ? Untouched : Where(c.Image * 4 + 1, 1));
    EXPECT_EQ(PixelAt(*target, 1, 4), Untouched);  // the transparent colour is skipped
  }
}

uint32_t Blend(uint32_t s, uint32_t d, double factor) {
  uint32_t out = d & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const double sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
    out |= uint32_t(std::nearbyint(sc - (sc - dc) * factor)) << shift;
  }
  return out;
}

TEST(PaintGlyphEffects, SingleGlyphEffects) {
  const uint32_t image = Where(1, 1), back = 0xFF204060;
  struct TCase {
    const char* Name;
    bool Enabled;
    int State, Percent, Effects;
    uint32_t Expected, Corner;  // an image pixel; the bottom-left, transparent pixel
  } cases[] = {
      {"hot: pasted", true, 1, 40, 0, image, back},
      {"at rest without fading: pasted", true, 0, 0, 0, image, back},
      // Fading skips only the skins' key colour, not the glyph's own transparent colour.
      {"at rest faded 40 %", true, 0, 40, 0, Blend(image, back, 0.4), Blend(Green, back, 0.4)},
      {"disabled: pasted", false, 0, 40, 0, image, back},
      {"disabled and blended", false, 0, 0, efBlendDisabled, Blend(image, back, 0.5), back},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto glyph = Glyph(1);
    auto target = Bitmap32(6, 6, back);
    PaintGlyphEffects(glyph.get(), target.get(), gui::Rect(1, 1, 5, 5), false, c.Percent, c.State, c.Effects,
                      c.Enabled, 1);
    EXPECT_EQ(PixelAt(*target, 2, 2), c.Expected);
    EXPECT_EQ(PixelAt(*target, 1, 4), c.Corner);
  }
  auto glyph = Glyph(1);
  auto target = Bitmap32(6, 6, back);
  PaintGlyphEffects(glyph.get(), target.get(), gui::Rect(1, 1, 5, 5), false, 0, 0, efGrayDisabled, false, 1);
  const uint32_t grey = PixelAt(*target, 2, 2);
  EXPECT_EQ(grey & 0xFF, grey >> 8 & 0xFF);
  EXPECT_EQ(grey & 0xFF, grey >> 16 & 0xFF);
}

// A disabled control's image: greyed, then blended with 60 % of the background under it, or
// half of the fill colour; a background of no known colour leaves it.
TEST(PaintDisabledEffect, GreyAndBlendWithTheBackground) {
  const uint32_t image = 0xFFC86432;
  auto parent = Bitmap32(20, 20, [](int x, int y) { return Where(x, y, 0x90); });
  const graphics::TCacheInfo ready{parent.get(), 2, 3, 0, true};
  const graphics::TCacheInfo black{nullptr, 0, 0, 0x000000, false};
  const graphics::TCacheInfo unknown{nullptr, 0, 0, 0xFF00FF, false};
  struct TCase {
    const char* Name;
    int Effects;
    const graphics::TCacheInfo* Background;
    uint32_t Expected;  // pixel (1, 2)
  } cases[] = {
      {"blended over a ready background", efBlendDisabled, &ready, Blend(Where(1 + 2 + 5, 2 + 3 + 4, 0x90), image, 0.4)},
      {"half of the fill colour", efBlendDisabled, &black, 0xFF643219},
      {"no colour known", efBlendDisabled, &unknown, image},
      {"no effect", 0, &black, image},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto bitmap = Bitmap32(4, 4, image);
    PaintDisabledEffect(bitmap.get(), c.Effects, nullptr, gui::Point(5, 4), *c.Background);
    EXPECT_EQ(PixelAt(*bitmap, 1, 2), c.Expected);
  }
  auto bitmap = Bitmap32(4, 4, image);
  PaintDisabledEffect(bitmap.get(), efGrayDisabled, nullptr, gui::Point(0, 0), black);
  const uint32_t grey = PixelAt(*bitmap, 1, 2);
  EXPECT_EQ(grey & 0xFF, grey >> 16 & 0xFF);
}

TEST(BlendColorOverRect, KeepsThePercentAndIncludesTheLastRowAndColumn) {
  auto bitmap = Bitmap32(4, 4, 0x80C86432);
  BlendColorOverRect(bitmap.get(), gui::Rect(-2, 1, 2, 100), 40, 0x000000);  // colour black
  EXPECT_EQ(PixelAt(*bitmap, 2, 3), 0x80502814u);  // 40 % of 200, 100 and 50; alpha kept
  EXPECT_EQ(PixelAt(*bitmap, 3, 3), 0x80C86432u);
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0x80C86432u);
}

}  // namespace
}  // namespace skin
