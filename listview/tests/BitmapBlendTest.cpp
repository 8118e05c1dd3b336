// Blending one bitmap onto another for the gradient selection.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "listview/BitmapBlend.h"
#include "platform/gui/graphics/Bitmap.h"

namespace lv {
namespace {

std::unique_ptr<gui::TBitmap> Filled(int Width, int Height, uint32_t Pixel) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetSize(Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) static_cast<uint32_t*>(bitmap->ScanLine(y))[x] = Pixel;
  return bitmap;
}

uint32_t At(const std::unique_ptr<gui::TBitmap>& Bitmap, int X, int Y) {
  return static_cast<uint32_t*>(Bitmap->ScanLine(Y))[X];
}

TEST(BitmapBlend, WeightsTheColourBytesAndKeepsTheFourth) {
  auto white = Filled(4, 3, 0x00FFFFFF), black = Filled(4, 3, 0x7F000000);
  BlendBitmaps(white.get(), black.get(), 80, 20, false);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(black, x, y), 0x7FCCCCCCu) << x << "," << y;  // 204 each
}

TEST(BitmapBlend, DifferentSizesChangeNothing) {
  auto white = Filled(4, 3, 0x00FFFFFF), black = Filled(4, 4, 0);
  BlendBitmaps(white.get(), black.get(), 80, 20, false);
  EXPECT_EQ(At(black, 0, 0), 0u);
  EXPECT_EQ(At(black, 3, 3), 0u);
}

// Smoothing softens only inner pixels: a lone bright pixel spreads into its neighbours.
TEST(BitmapBlend, SmoothingSoftensInnerPixels) {
  auto source = Filled(3, 3, 0), dest = Filled(3, 3, 0);
  static_cast<uint32_t*>(dest->ScanLine(0))[1] = 0x00000090;  // edge pixel above the centre
  BlendBitmaps(source.get(), dest.get(), 0, 1, true);
  EXPECT_EQ(At(dest, 1, 0), 0x90u);       // edges stay
  EXPECT_EQ(At(dest, 1, 1), 0x90u / 9);   // the centre takes a ninth of its neighbour
}

}  // namespace
}  // namespace lv
