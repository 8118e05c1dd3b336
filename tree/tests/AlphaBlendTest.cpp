// BlendBitmapRect's four modes, per channel, and its refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "tree/core/AlphaBlend.h"

namespace vt {
namespace {
using namespace gui;
using win::RGB;

using Pixel = std::array<uint8_t, 4>;  // B, G, R, A

// A 32-bit bitmap of 2 x 1 pixels with these bytes.
std::unique_ptr<TBitmap> Bitmap32(Pixel a, Pixel b) {
  // The pixel format is set before the size, so the row is laid out at 4 bytes a pixel. With a
  // height of 1, ScanLine(0) is the whole image and the order of rows in memory plays no part.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetWidth(2);
  bitmap->SetHeight(1);
  auto* row = static_cast<uint8_t*>(bitmap->ScanLine(0));
  std::memcpy(row, a.data(), 4);
  std::memcpy(row + 4, b.data(), 4);
  return bitmap;
}

// X counts pixels, so X = 1 reads bytes 4 to 7. The bitmaps made here hold X 0 and 1.
Pixel At(TBitmap& Bitmap, int X) {
  Pixel p;
  std::memcpy(p.data(), static_cast<uint8_t*>(Bitmap.ScanLine(0)) + 4 * X, 4);
  return p;
}

struct Case {
  const char* Name;
  Pixel Source, Destination;
  int32_t BiasOrColor;
  int Alpha;
  int Mode;
  Pixel Expected;
};

// Worked through for "master alpha": the two alphas multiply first, 128 * 128 / 256 = 64. Blue
// becomes 0 + 64 * 200 / 256 = 50, red 200 - 64 * 200 / 256 = 150, and the fourth byte 64 * 128 /
// 256 = 32.
const Case kCases[] = {
    // Constant alpha 255 keeps 255/256 of the source: floor((d*256 + 255*(s-d)) / 256).
    {"alpha 255", {200, 100, 0, 255}, {0, 0, 0, 0}, 0, 255, 0, {199, 99, 0, 254}},
    {"alpha 0", {200, 100, 0, 255}, {10, 20, 30, 40}, 0, 0, 0, {10, 20, 30, 40}},
    {"alpha 128", {200, 100, 0, 0}, {0, 100, 200, 100}, 0, 128, 0, {100, 100, 100, 50}},
    {"bias clamped high", {200, 100, 0, 255}, {0, 0, 0, 0}, 100, 255, 0, {255, 199, 100, 255}},
    {"bias clamped low", {200, 100, 0, 0}, {0, 0, 0, 0}, -150, 128, 0, {0, 0, 0, 0}},
    {"per-pixel alpha", {200, 100, 0, 128}, {0, 100, 200, 0}, 0, 0, 1, {100, 100, 100, 64}},
    {"master alpha", {200, 100, 0, 128}, {0, 100, 200, 0}, 0, 128, 2, {50, 100, 150, 32}},
    // Colour red (0x0000FF) laid out B, G, R, 0: the fourth byte fades toward 0.
    {"colour alpha 0", {}, {10, 20, 30, 40}, 0x0000FF, 0, 3, {10, 20, 30, 40}},
    {"colour alpha 128", {}, {0, 100, 200, 100}, 0x0000FF, 128, 3, {0, 50, 227, 50}},
};

TEST(BlendBitmapRect, EveryModeBlendsByItsFormula) {
  for (const Case& c : kCases) {
    // Both pixels hold the same values, so a blend running past R would alter the second pixel
    // just as it does the first.
    auto source = Bitmap32(c.Source, c.Source), destination = Bitmap32(c.Destination, c.Destination);
    // Only the first pixel is in R; the second stays.
    BlendBitmapRect(source->Canvas()->Handle(), destination->Canvas()->Handle(), Rect(0, 0, 1, 1), c.BiasOrColor,
                    c.Alpha, c.Mode, {0, 0});
    EXPECT_EQ(At(*destination, 0), c.Expected) << c.Name;
    EXPECT_EQ(At(*destination, 1), c.Destination) << c.Name;
  }
}

// The three calls share one destination, checked at the end: a rectangle of width 0, a mode
// outside 0 to 3, and a target whose second pixel falls at x = 2. The last uses alpha 0, so the
// pixel inside keeps its bytes too.
TEST(BlendBitmapRect, EmptyRectanglesAndUnknownModesChangeNothing) {
  auto source = Bitmap32({255, 255, 255, 255}, {255, 255, 255, 255});
  auto destination = Bitmap32({1, 2, 3, 4}, {5, 6, 7, 8});
  BlendBitmapRect(source->Canvas()->Handle(), destination->Canvas()->Handle(), Rect(0, 0, 0, 1), 0, 255, 0, {0, 0});
  BlendBitmapRect(source->Canvas()->Handle(), destination->Canvas()->Handle(), Rect(0, 0, 2, 1), 0, 255, 4, {0, 0});
  // A target partly outside the destination blends only what lies inside.
  BlendBitmapRect(source->Canvas()->Handle(), destination->Canvas()->Handle(), Rect(0, 0, 2, 1), 0, 0, 0, {1, 0});
  EXPECT_EQ(At(*destination, 0), (Pixel{1, 2, 3, 4}));
  EXPECT_EQ(At(*destination, 1), (Pixel{5, 6, 7, 8}));
}

TEST(BlendBitmapRect, BothBitmapsMustBe32BitDibSections) {
  auto good = Bitmap32({}, {});
  TBitmap rgb;
  rgb.SetPixelFormat(pf24bit);
  rgb.SetWidth(2);
  rgb.SetHeight(1);
  // Turns the outcome into text: the assertion's message, or "no error" when the call returns
  // normally, which matches neither expected prefix.
  const auto message = [&](win::HDC source, win::HDC destination) -> std::string {
    try {
      BlendBitmapRect(source, destination, Rect(0, 0, 1, 1), 0, 128, 0, {0, 0});
    } catch (const EAssertionFailed& e) {
      return e.Message();
    }
    return "no error";
  };
  // rfind with position 0 returns 0 just when the message starts with this text, so the line
  // number after it may change freely.
  EXPECT_EQ(message(good->Canvas()->Handle(), rgb.Canvas()->Handle()).rfind("Alpha blending error: bitmap must use 32 bpp. (TreeControl, line ", 0), 0u);
  win::HDC bare = win::CreateCompatibleDC(nullptr);
  EXPECT_EQ(message(good->Canvas()->Handle(), bare).rfind("Alpha blending DC error: no bitmap available. (TreeControl, line ", 0), 0u);
  win::DeleteDC(bare);
}

TEST(BlendBitmapRect, TheProcessorTestCanBeForced) {
  SetProcessorHasMMXOverride(false);
  EXPECT_FALSE(ProcessorHasMMX());
  SetProcessorHasMMXOverride(true);
  EXPECT_TRUE(ProcessorHasMMX());
  // The override outlives the test that sets it, so it is cleared for the tests that run later.
  SetProcessorHasMMXOverride(std::nullopt);
}

}  // namespace
}  // namespace vt
