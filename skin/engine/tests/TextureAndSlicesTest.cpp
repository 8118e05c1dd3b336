// Textures tiled over an area, nine-slice copies between bitmaps, the alpha pass and the
// corner runs of border images, compared pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "skin/engine/paint/BorderSlices.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/engine/paint/TextureTiles.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;

// A 4 x 4 texture in the master bitmap, its layer (all 0: opaque) below it; pixel (3, 3) is a hole.
struct TTexture {
  TMasterOwner Owner;
  std::unique_ptr<gui::TBitmap> Master =
      Bitmap32(4, 8, [](int x, int y) { return y >= 4 ? 0xFF000000u : x == 3 && y == 3 ? Key : Where(x, y); });
  graphics::TsMaskData Mask;
  TTexture() {
    // Mask.Bitmap stays unset here, so the pixels come from the owner's master bitmap. Owner and
    // Mask hold raw pointers into this object, so a copied or moved TTexture would still point at
    // the old one.
    Owner.Master = Master.get();
    Mask.Manager = &Owner;
    // The source spans both halves: rows 0..3 hold the colours and rows 4..7 the layer, so one
    // tile is 4 x 4.
    Mask.SourceRect = gui::Rect(0, 0, 4, 8);
    Mask.StateCount = 1;
    Mask.PaintMode = 1;
  }
};

TEST(PaintTextureToBitmap, TilesCutTilesAndBackgroundStrips) {
  auto parent = Bitmap32(30, 30, [](int x, int y) { return Where(x, y, 0x90); });
  const graphics::TCacheInfo ready{parent.get(), 3, 4, 0, true};
  const graphics::TCacheInfo notReady{nullptr, 0, 0, 0x123456, false};
  struct TCase {
    int Mode;
    const graphics::TCacheInfo* Background;
  } cases[] = {{0, &notReady}, {10, &notReady}, {10, &ready}, {0, &ready}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.Mode << " ready " << c.Background->Ready);
    TTexture texture;
    auto target = Bitmap32(12, 12, Untouched);
    // Declared inside the loop because the call overwrites it; the next case needs the full area
    // again.
    gui::TRect r = gui::Rect(1, 1, 11, 11);
    PaintTextureToBitmap(target.get(), r, *c.Background, c.Mode, texture.Mask);
    // A painted area comes back with its sides at -1, which tells a caller that nothing is left to
    // fill. The next test checks that a refused call leaves the rectangle as it was.
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.bottom, -1);
    // A strip is filled opaque; a hole takes the fill colour as the record holds it (alpha 0).
    auto background = [&](int x, int y, uint32_t FillAlpha) {
      // With a ready cache, target (x, y) shows parent pixel (x + 3, y + 4), alpha 0x90 included,
      // and FillAlpha plays no part. Otherwise the fill colour 0x123456 has red in its low byte,
      // while a pixel has blue there, so it reads back as 0x563412.
      return c.Background->Ready ? Where(x + 3, y + 4, 0x90) : FillAlpha | 0x563412u;
    };
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        // Tiles start at the area's corner (1, 1), so x = 9 gives tx = 0. At x = 0 the remainder
        // is -1, but the first branch below takes that pixel before tx is used.
        const int tx = (x - 1) % 4, ty = (y - 1) % 4;
        // The area is 10 pixels wide, which holds two whole tiles (1..8) and leaves 9 and 10. Mode
        // 0 fills those with cut tiles, mode 10 with background. Holes fall at 4 and 8 on each
        // axis, so none lies in a strip. Texture pixels replace only the colour and keep the
        // target's alpha.
        uint32_t expected;
        if (x < 1 || y < 1 || x > 10 || y > 10)
          expected = Untouched;
        else if (c.Mode == 10 && (x >= 9 || y >= 9))
          expected = background(x, y, 0xFF000000);  // the 2-pixel strips right and below
        else if (tx == 3 && ty == 3)
          expected = background(x, y, 0);  // the texture's hole
        else
          expected = (Where(tx, ty) & 0xFFFFFF) | (Untouched & 0xFF000000);
        ASSERT_EQ(PixelAt(*target, x, y), expected) << x << "," << y;
      }
  }
}

// Besides the unhandled mode 5, the cases have no usable tile: no states, a source 1 high whose
// half is 0 rows, and 4 columns shared by 5 states, which is 0 in whole numbers.
TEST(PaintTextureToBitmap, OtherModesAndEmptyTilesLeaveTheArea) {
  struct TCase {
    int Mode, States;
    gui::TRect Source;
  } cases[] = {{5, 1, {0, 0, 4, 8}}, {0, 0, {0, 0, 4, 8}}, {0, 1, {0, 0, 4, 1}}, {10, 5, {0, 0, 4, 8}}};
  for (const TCase& c : cases) {
    TTexture texture;
    texture.Mask.StateCount = int16_t(c.States);
    texture.Mask.SourceRect = c.Source;
    auto target = Bitmap32(6, 6, Untouched);
    gui::TRect r = gui::Rect(0, 0, 6, 6);
    PaintTextureToBitmap(target.get(), r, graphics::EmptyCacheInfo, c.Mode, texture.Mask);
    EXPECT_EQ(r.right, 6) << c.Mode;
    EXPECT_EQ(PixelAt(*target, 2, 2), Untouched) << c.Mode;
  }
}

// A 20 x 20 source of 8-pixel slices onto 30 x 30: tiled sides and centre repeat source 8..11.
TEST(CopyBorderParts, NineSliceModes) {
  // Maps a target coordinate to its source coordinate. The last 8 pixels shift by 30 - 20 = 10,
  // and the middle repeats: 13 gives 8 + 5 % 4 = 9.
  auto tiled = [](int d) { return d < 8 ? d : d >= 22 ? d - 10 : 8 + (d - 8) % 4; };
  // The 14 middle pixels sample 4 source pixels at their centres: 15 gives 8 + 15 * 4 / 28 = 10,
  // and 21 gives 11.
  auto stretched = [](int d) { return d < 8 ? d : d >= 22 ? d - 10 : 8 + (2 * (d - 8) + 1) * 4 / 28; };
  const gui::TRect eight{8, 8, 8, 8};
  struct TCase {
    const char* Name;
    int Mode;
    int (*Map)(int);
  } cases[] = {{"tiled", 0, +tiled}, {"stretched", 1, +stretched}};
  auto source = Bitmap32(20, 20, [](int x, int y) { return Where(x, y); });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto target = Bitmap32(30, 30, Untouched);
    CopyBorderParts(target.get(), source.get(), gui::Rect(0, 0, 30, 30), true, c.Mode,
                    gui::TRect{c.Mode, c.Mode, c.Mode, c.Mode}, eight, eight, gui::Rect(0, 0, 20, 20));
    // Source and target are square with equal slices, so one map serves both axes and checks
    // corners, sides and centre together.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) ASSERT_EQ(PixelAt(*target, x, y), Where(c.Map(x), c.Map(y))) << x << "," << y;
  }
}

TEST(CopyBorderParts, EmptyCentreAndNarrowCorners) {
  auto source = Bitmap32(20, 16, [](int x, int y) { return Where(x, y); });
  const gui::TRect eight{8, 8, 8, 8};
  auto target = Bitmap32(30, 30, Untouched);
  // The source centre is 0 high: tiled left and right sides are left alone.
  CopyBorderParts(target.get(), source.get(), gui::Rect(0, 0, 30, 30), false, 0, gui::TRect{0, 0, 0, 0}, eight,
                  eight, gui::Rect(0, 0, 20, 16));
  // Row 15 lies between the corners (rows 8..21), where a side would have to repeat source rows
  // that do not exist.
  EXPECT_EQ(PixelAt(*target, 2, 15), Untouched);
  EXPECT_EQ(PixelAt(*target, 27, 15), Untouched);
  EXPECT_EQ(PixelAt(*target, 2, 2), Where(2, 2));
  // The top side still tiles, as the source keeps 4 middle columns: x = 12 gives 8 + 4 % 4 = 8.
  // Below, the corner shifts by 10 across but by 30 - 16 = 14 down.
  EXPECT_EQ(PixelAt(*target, 12, 2), Where(8, 2));
  EXPECT_EQ(PixelAt(*target, 27, 27), Where(17, 13));

  // Corners limited to 4 by A: the corner slice is copied 8 wide and 4 high, then 4 x 4 below.
  auto square = Bitmap32(20, 20, [](int x, int y) { return Where(x, y); });
  // A fresh target, so that pixels from the first copy cannot satisfy the checks below.
  target = Bitmap32(30, 30, Untouched);
  CopyBorderParts(target.get(), square.get(), gui::Rect(0, 0, 30, 30), false, 0, gui::TRect{2, 2, 2, 2},
                  gui::TRect{4, 4, 4, 4}, eight, gui::Rect(0, 0, 20, 20));
  EXPECT_EQ(PixelAt(*target, 6, 2), Where(6, 2));
  EXPECT_EQ(PixelAt(*target, 2, 6), Where(2, 6));
  EXPECT_EQ(PixelAt(*target, 6, 6), Untouched);
}

TEST(SetAlphaChannel, ClippedToTheBitmapAndSkippingKeys) {
  auto bitmap = Bitmap32(4, 4, 0x00102030);
  SetPixelAt(*bitmap, 1, 1, Key);
  // The rectangle is cut to columns 0..3 and rows 1..3, so row 0 keeps alpha 0. Only the alpha
  // byte changes elsewhere.
  SetAlphaChannel(bitmap.get(), gui::Rect(-100, 1, 100, 1000), 0x80, true);
  EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0x00102030u);
  EXPECT_EQ(PixelAt(*bitmap, 3, 3), 0x80102030u);
  EXPECT_EQ(PixelAt(*bitmap, 1, 1), Key);
  // Without key skipping even a key pixel takes the new alpha and is no longer equal to Key.
  SetAlphaChannel(bitmap.get(), gui::Rect(1, 1, 2, 2), 0x80, false);
  EXPECT_EQ(PixelAt(*bitmap, 1, 1), 0x80FF00FFu);
}

TEST(MaskOuterRects, RunsOfHolesInTheCorners) {
  TMasterOwner owner;
  // A 10 x 10 image (two frames) whose corners are rounded by holes.
  auto bitmap = Bitmap32(20, 10, [](int x, int y) {
    const bool hole = (y == 0 && (x <= 2 || (x >= 7 && x <= 9))) || (y == 1 && (x == 0 || x == 9)) ||
                      (y == 9 && x <= 1);
    return hole ? Key : Where(x, y);
  });
  graphics::TsMaskData mask;
  mask.Bitmap = bitmap.get();
  mask.Manager = &owner;
  mask.SourceRect = gui::Rect(0, 0, 20, 10);
  mask.StateCount = 2;
  // Borders of 3 make each corner 3 x 3, so the right corners cover columns 7..9 of the first
  // frame.
  mask.BorderLeft = mask.BorderTop = mask.BorderRight = mask.BorderBottom = 3;
  std::vector<gui::TRect> rects;
  MaskOuterRects(rects, 100, mask, false, 5);
  // Right corners are moved to the end of the 100-pixel width: column 7 becomes 97 and column 9
  // becomes 99. Row 0 lands on the offset 5 and row 1 on 6; row 2 has no hole and adds no
  // rectangle.
  const std::vector<gui::TRect> top = {{0, 5, 3, 6}, {97, 5, 100, 6}, {0, 6, 1, 7}, {99, 6, 100, 7}};
  // Stops the test on a wrong count, before the loop could index past the end.
  ASSERT_EQ(rects.size(), top.size());
  for (size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(rects[i].left, top[i].left) << i;
    EXPECT_EQ(rects[i].top, top[i].top) << i;
    EXPECT_EQ(rects[i].right, top[i].right) << i;
    EXPECT_EQ(rects[i].bottom, top[i].bottom) << i;
  }
  rects.clear();
  MaskOuterRects(rects, 100, mask, true, 0);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].left, 0);
  EXPECT_EQ(rects[0].right, 2);
  // The bottom corners begin at image row 7, so the run in row 9 lies 2 below the offset 0. Its
  // columns 0..1 give the exclusive right edge 2, and the right corner adds nothing.
  EXPECT_EQ(rects[0].top, 2);
}

}  // namespace
}  // namespace skin
