/*
 * Checks texture painting pixel by pixel, with textures whose colours encode their own
 * coordinates. A test paints onto a canvas filled with one marker colour, reads it back and works
 * out for each position which texture pixel, if any, belongs there. The painter also changes the
 * rectangle it is given to the area still left to fill, so that is compared too. The last tests
 * tile whole pictures, where JPEG needs a tolerance and bitmaps must match exactly.
 */
#include <gtest/gtest.h>

#include "graphics/TexturePaint.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Picture.h"

namespace graphics {
namespace {

using testing::TImage32;

// The first colour shows canvas pixels that were not painted; the second surrounds the texture in
// the skin and shows any read beyond its edges.
constexpr uint32_t kUntouched = 0x00ABCDEF, kBleed = 0x00EEEEEE;
// The target of 14 x 11 is no multiple of 4 x 3, so tiling has to cut the last column to 2 pixels
// and the last row to 2.
constexpr int kTw = 4, kTh = 3;
constexpr gui::TRect kTexture{2, 1, 2 + kTw, 1 + kTh};

// Column and row take separate hex digits while v stays below 16, so a wrong pixel tells where it
// came from: (3, 2) gives 0x00100032.
uint32_t TexturePixel(int u, int v) { return 0x00100000u + uint32_t(u) * 0x10 + uint32_t(v); }

// A 10 x 8 skin image: the texture at (2, 1), its neighbours in another colour.
TImage32 SkinImage() {
  TImage32 image(10, 8, kBleed);
  for (int v = 0; v < kTh; ++v)
    for (int u = 0; u < kTw; ++u) image.At(kTexture.left + u, kTexture.top + v) = TexturePixel(u, v);
  return image;
}

// Lends its bitmap without owning it; left null, it acts as a manager that has no image.
class Master : public TsMasterBitmapOwner {
public:
  gui::TBitmap* MasterBitmap() const override { return Bitmap; }
  gui::TBitmap* Bitmap = nullptr;
};

// Where a mode paints, how (tiles from an origin, or the texture stretched over the area) and
// the rectangle it returns, for R = (1, 2, 15, 13) on a 20 x 16 canvas.
struct ModeCase {
  uint8_t mode;
  gui::TRect painted;
  bool stretched;
  gui::TRect after;
};

constexpr gui::TRect kR{1, 2, 15, 13};
// A returned rectangle of -1 on all sides means nothing is left to paint. Modes 2 to 7 paint a
// strip along one edge and return the rest: mode 7 covers x 11 to 14 and leaves 1 to 10. Mode 42
// paints the same strip but returns the strip itself.
const ModeCase kModes[] = {
    {0, kR, false, {-1, -1, -1, -1}},
    {1, kR, true, {-1, -1, -1, -1}},
    {2, {1, 2, 15, 2 + kTh}, false, {1, 2 + kTh, 15, 13}},
    {3, {1, 2, 1 + kTw, 13}, false, {1 + kTw, 2, 15, 13}},
    {4, {1, 2, 15, 2 + kTh}, true, {1, 2 + kTh, 15, 13}},
    {5, {1, 2, 1 + kTw, 13}, true, {1 + kTw, 2, 15, 13}},
    {6, {1, 13 - kTh, 15, 13}, false, {1, 2, 15, 13 - kTh}},
    {7, {15 - kTw, 2, 15, 13}, false, {1, 2, 15 - kTw, 13}},
    // Whole rows only: rows start at 2, 5, 8 (each below 13 - 3); row 11 is not painted.
    {10, {1, 2, 15, 11}, false, {-1, -1, -1, -1}},
    {42, {15 - kTw, 2, 15, 13}, false, {15 - kTw, 2, 15, 13}},
};

TEST(PaintTextureToCanvas, PaintsEachModeFromTheTextureOnly) {
  auto image = testing::MakeBitmap(SkinImage());
  Master master;
  master.Bitmap = image.get();
  // Both sources must give the same picture: the mask's own bitmap, or the manager's bitmap when
  // the mask has none.
  for (bool own : {true, false}) {
    TsMaskData mask;
    mask.SourceRect = kTexture;
    if (own) mask.Bitmap = image.get();
    else mask.Manager = &master;
    for (const ModeCase& c : kModes) {
      SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << (own ? ", own bitmap" : ", master bitmap"));
      auto canvas = testing::MakeBitmap(TImage32(20, 16, kUntouched));
      // The painter changes the rectangle in place, so each mode needs a fresh copy.
      gui::TRect r = kR;
      PaintTextureToCanvas(canvas->Canvas(), r, nullptr, mask, c.mode);
      EXPECT_EQ(r.left, c.after.left);
      EXPECT_EQ(r.top, c.after.top);
      EXPECT_EQ(r.right, c.after.right);
      EXPECT_EQ(r.bottom, c.after.bottom);
      const TImage32 out = testing::ReadImage(*canvas);
      const gui::TRect& p = c.painted;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
          uint32_t expected = kUntouched;
          if (x >= p.left && x < p.right && y >= p.top && y < p.bottom) {
            // Stretching takes the texture column under the centre of the canvas pixel, in whole
            // numbers. Over 14 pixels, offset 3 gives 7 * 4 / 28 = 1 and offset 13 gives 27 * 4 /
            // 28 = 3. Tiling just takes the offset modulo 4.
            const int u = c.stretched ? (2 * (x - p.left) + 1) * kTw / (2 * gui::RectWidth(p)) : (x - p.left) % kTw;
            const int v = c.stretched ? (2 * (y - p.top) + 1) * kTh / (2 * gui::RectHeight(p)) : (y - p.top) % kTh;
            expected = TexturePixel(u, v);
          }
          ASSERT_EQ(out.At(x, y) & 0xFFFFFF, expected) << "at " << x << "," << y;
        }
    }
  }
}

TEST(PaintTextureToCanvas, WithoutImageOrTextureNothingHappens) {
  auto image = testing::MakeBitmap(SkinImage());
  Master empty;
  // These are four ways to have nothing to paint: no source at all, a manager without an image, a
  // texture of height 0 and one whose left lies right of its right. The rectangle must then stay
  // as it was, not become -1.
  TsMaskData none, noImage, flat, inverted;
  noImage.Manager = &empty;
  flat.Bitmap = inverted.Bitmap = image.get();
  flat.SourceRect = gui::Rect(2, 1, 6, 1);
  inverted.SourceRect = gui::Rect(6, 1, 2, 4);
  for (const TsMaskData* mask : {&none, &noImage, &flat, &inverted})
    for (uint8_t mode : {0, 2, 3, 6, 7, 10}) {
      auto canvas = testing::MakeBitmap(TImage32(20, 16, kUntouched));
      gui::TRect r = kR;
      PaintTextureToCanvas(canvas->Canvas(), r, nullptr, *mask, mode);
      EXPECT_EQ(r.left, kR.left);
      EXPECT_EQ(r.right, kR.right);
      EXPECT_EQ(testing::ReadImage(*canvas), TImage32(20, 16, kUntouched));
    }
}

TEST(PaintTextureToCanvas, StretchesATopStripOverTheWidth) {
  TImage32 texture(20, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 20; ++x) texture.At(x, y) = TexturePixel(x, y);
  auto image = testing::MakeBitmap(texture);
  TsMaskData mask;
  mask.Bitmap = image.get();
  mask.SourceRect = gui::Rect(0, 0, 20, 5);
  auto canvas = testing::MakeBitmap(TImage32(100, 50, kUntouched));
  gui::TRect r = gui::Rect(0, 0, 100, 50);
  PaintTextureToCanvas(canvas->Canvas(), r, nullptr, mask, tmStretchTop);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 50);
  const TImage32 out = testing::ReadImage(*canvas);
  // 20 columns over 100 pixels make each column 5 wide, so x = 4 still shows column 0 and x = 5
  // starts column 1. The strip keeps the texture's height of 5, so row 2 is not scaled.
  for (int x : {0, 4, 5, 50, 99}) EXPECT_EQ(out.At(x, 2) & 0xFFFFFF, TexturePixel(x / 5, 2)) << x;
  EXPECT_EQ(out.At(50, 5) & 0xFFFFFF, kUntouched);
}

// At 25 pixels the third tile is cut to 5 in both directions, and the canvas from 25 on must keep
// its colour.
TEST(TilePicture, TilesABitmapFromItsOriginAndCutsTheLastPieces) {
  gui::TPicture picture;
  TImage32 tile(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) tile.At(x, y) = TexturePixel(x, y);
  // The temporary bitmap is gone after this statement, so the picture has to hold the pixels
  // itself.
  picture.Bitmap()->Assign(testing::MakeBitmap(tile).get());
  auto canvas = testing::MakeBitmap(TImage32(30, 30, kUntouched));
  TilePicture(canvas->Canvas(), gui::Rect(0, 0, 25, 25), &picture);
  const TImage32 out = testing::ReadImage(*canvas);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      ASSERT_EQ(out.At(x, y) & 0xFFFFFF, x < 25 && y < 25 ? TexturePixel(x % 10, y % 10) : kUntouched)
          << "at " << x << "," << y;

  // Through the texture painter: the picture wins over the mask record and nothing is left.
  gui::TRect r = gui::Rect(2, 2, 9, 9);
  // The mask record is empty and the mode asks for a top strip, yet the picture fills the whole
  // rectangle. Tiling starts at its corner (2, 2), so (3, 2) now shows tile pixel (1, 0) instead
  // of the (3, 2) drawn before.
  PaintTextureToCanvas(canvas->Canvas(), r, &picture, TsMaskData{}, tmTileTop);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.bottom, -1);
  EXPECT_EQ(testing::ReadImage(*canvas).At(3, 2) & 0xFFFFFF, TexturePixel(1, 0));
}

// A JPEG is drawn whole at each tile position, with the drawing clipped to the rectangle.
TEST(TilePicture, DrawsJpegTilesClippedToTheRectangle) {
  gui::TJPEGImage jpeg;
  jpeg.Assign(testing::MakeBitmap(TImage32(10, 10, 0xFF3070B0)).get());
  gui::TPicture picture;
  picture.SetGraphic(&jpeg);
  auto canvas = testing::MakeBitmap(TImage32(30, 30, kUntouched));
  // The area of 25 x 21 needs three tiles each way, with just 5 columns and 1 row of the last ones
  // inside. Whole tiles would spill over without the clipping.
  TilePicture(canvas->Canvas(), gui::Rect(2, 3, 27, 24), &picture);
  const TImage32 out = testing::ReadImage(*canvas);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const uint32_t p = out.At(x, y) & 0xFFFFFF;
      // JPEG is lossy, so each channel may be off by 3 inside the rectangle; outside it the canvas
      // must match exactly, as nothing may be drawn there.
      if (x >= 2 && x < 27 && y >= 3 && y < 24) {
        for (int shift : {0, 8, 16})
          ASSERT_NEAR(int(testing::Channel(p, shift)), int(testing::Channel(0x3070B0, shift)), 3) << x << "," << y;
      } else {
        ASSERT_EQ(p, kUntouched) << "at " << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace graphics
