#pragma once
// 32-bit bitmaps for the painting tests: made from a function of the position, read back
// pixel by pixel (as scan lines hold them: blue in the low byte, alpha on top), and a master
// bitmap owner standing in for the skin manager.
#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Bitmap.h"

namespace skin::testing {

// What a target starts filled with, to see which pixels a routine left; the key pixel.
constexpr uint32_t Untouched = 0x11223344;
constexpr uint32_t Key = 0x00FF00FF;

inline std::unique_ptr<gui::TBitmap> Bitmap32(int Width, int Height, const std::function<uint32_t(int, int)>& Pixel) {
  auto bitmap = std::make_unique<gui::TBitmap>();
  bitmap->SetPixelFormat(gui::pf32bit);
  bitmap->SetSize(Width, Height);
  for (int y = 0; y < Height; ++y) {
    auto* row = static_cast<uint32_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < Width; ++x) row[x] = Pixel(x, y);
  }
  return bitmap;
}

inline std::unique_ptr<gui::TBitmap> Bitmap32(int Width, int Height, uint32_t Fill) {
  return Bitmap32(Width, Height, [Fill](int, int) { return Fill; });
}

inline uint32_t PixelAt(gui::TBitmap& Bitmap, int X, int Y) {
  return static_cast<uint32_t*>(Bitmap.ScanLine(Y))[X];
}
inline void SetPixelAt(gui::TBitmap& Bitmap, int X, int Y, uint32_t Pixel) {
  static_cast<uint32_t*>(Bitmap.ScanLine(Y))[X] = Pixel;
}

// An opaque pixel that tells where it came from: green holds x, blue y, red a tag.
constexpr uint32_t Where(int X, int Y, int Tag = 0x40) {
  return 0xFF000000u | uint32_t(Tag) << 16 | uint32_t(X) << 8 | uint32_t(Y);
}

class TMasterOwner : public graphics::TsMasterBitmapOwner {
public:
  gui::TBitmap* Master = nullptr;
  gui::TBitmap* MasterBitmap() const override { return Master; }
};

}  // namespace skin::testing
