#pragma once
// Helpers of the drawing tests: 32-bit images in plain memory (the model the reference loops
// work on), bitmaps made from them and read back, and random images.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"

namespace graphics::testing {

// Pixels as read from 32-bit scan lines: B | G << 8 | R << 16 | A << 24, rows top-down.
struct TImage32 {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;

  TImage32() = default;
  TImage32(int width, int height, uint32_t fill = 0)
      : Width(width), Height(height), Pixels(size_t(width) * size_t(height), fill) {}
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  uint32_t& At(int64_t x, int64_t y) { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  uint32_t At(int64_t x, int64_t y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  bool operator==(const TImage32&) const = default;
};

// A 32-bit bitmap holding the image.
std::unique_ptr<gui::TBitmap> MakeBitmap(const TImage32& image);
void WriteImage(gui::TBitmap& bitmap, const TImage32& image);
// The pixels of a 32-bit bitmap.
TImage32 ReadImage(gui::TBitmap& bitmap);

// Random pixels; about keyPercent of them are the key pixel 0x00FF00FF, and alpha is 0 or
// 255 for a share of the rest.
TImage32 RandomImage(int width, int height, std::mt19937& rng, int keyPercent = 10);

// The first pixel where two images differ, for failure messages; empty when equal.
std::string FirstDifference(const TImage32& expected, const TImage32& actual);

// Channel `shift` (0 blue, 8 green, 16 red, 24 alpha) of a pixel.
inline uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace graphics::testing
