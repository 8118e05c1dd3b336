/*
 * Moves pixels between plain arrays and GUI bitmaps, so a test can let a routine paint a bitmap
 * and compare the result with an array. Copies go row by row through ScanLine, since each row's
 * address is asked of the bitmap.
 */
#include "graphics/tests/DrawTestSupport.h"

#include <cstring>
#include <sstream>

#include "graphics/Fast32.h"

namespace graphics::testing {

std::unique_ptr<gui::TBitmap> MakeBitmap(const TImage32& image) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetSize(image.Width, image.Height);
  WriteImage(*bitmap, image);
  return bitmap;
}

// The bitmap must already be 32-bit and at least as large as the image; neither is checked here.
void WriteImage(gui::TBitmap& bitmap, const TImage32& image) {
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(bitmap.ScanLine(y), &image.Pixels[size_t(y) * size_t(image.Width)], size_t(image.Width) * 4);
}

TImage32 ReadImage(gui::TBitmap& bitmap) {
  TImage32 image(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(&image.Pixels[size_t(y) * size_t(image.Width)], bitmap.ScanLine(y), size_t(image.Width) * 4);
  return image;
}

TImage32 RandomImage(int width, int height, std::mt19937& rng, int keyPercent) {
  TImage32 image(width, height);
  std::uniform_int_distribution<uint32_t> any;
  std::uniform_int_distribution<int> percent(0, 99);
  for (uint32_t& p : image.Pixels) {
    // Both draws happen for each pixel, whatever keyPercent is.
    p = any(rng);
    const int roll = percent(rng);
    // With keyPercent 10, rolls 0-9 give the key pixel, 10-24 alpha 0, 25-39 alpha 255, and 40-99
    // keep the random alpha.
    if (roll < keyPercent) {
      p = KeyPixel;
    } else if (roll < keyPercent + 15) {
      p &= 0x00FFFFFF;
    } else if (roll < keyPercent + 30) {
      p |= 0xFF000000;
    }
  }
  return image;
}

std::string FirstDifference(const TImage32& expected, const TImage32& actual) {
  // Sizes come first because At does no bounds check.
  if (expected.Width != actual.Width || expected.Height != actual.Height) return "sizes differ";
  for (int y = 0; y < expected.Height; ++y)
    for (int x = 0; x < expected.Width; ++x)
      if (expected.At(x, y) != actual.At(x, y)) {
        std::ostringstream out;
        out << std::hex << "at " << std::dec << x << "," << y << std::hex << ": expected " << expected.At(x, y)
            << ", got " << actual.At(x, y);
        return out.str();
      }
  return {};
}

}  // namespace graphics::testing
