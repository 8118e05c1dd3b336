/*
 * Changes saturation and hue one pixel at a time and applies the same pixel functions to whole
 * bitmaps. The bitmap routines hand a per-pixel function to ForEachPixel, which binds the rows and
 * writes results in place. Colour values are converted to pixel order before a hue rotation and
 * back afterwards, because the rotation needs to know which byte is red.
 */
#include "graphics/ColorAdjust.h"

#include <algorithm>
#include <cmath>

#include "graphics/Fast32.h"
#include "platform/gui/graphics/Bitmap.h"

namespace graphics {
namespace {

// Rounds to nearest, ties to even, as the library's rounding does.
int RoundEven(double Value) { return int(std::nearbyint(Value)); }

// Alpha plays no part in the test.
bool IsGrey(uint32_t P) { return (P & 0xFF) == ((P >> 8) & 0xFF) && (P & 0xFF) == ((P >> 16) & 0xFF); }

// Calls Change on every pixel of a 32-bit bitmap.
template <class Change>
void ForEachPixel(gui::TBitmap* Bitmap, Change change) {
  TPixelRows rows;
  if (!rows.Bind(Bitmap)) return;
  for (int y = 0; y < rows.Height; ++y) {
    uint32_t* row = rows.Row(y);
    for (int x = 0; x < rows.Width; ++x) row[x] = change(row[x]);
  }
}

}  // namespace

// With bytes 200, 100, 60 the average is 120, so Amount 50 gives 240, 90, 30 and Amount -100 gives
// 120 three times. Clamping comes before the shift so that no channel spills into its neighbour.
uint32_t AdjustSaturation(uint32_t Color, int Amount) {
  if (Amount == 0) return Color;
  const int c[3] = {int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF)};
  const double average = (c[0] + c[1] + c[2]) / 3.0;
  uint32_t out = Color & 0xFF000000u;
  for (int i = 0; i < 3; ++i)
    out |= uint32_t(RoundEven(std::clamp(c[i] + (c[i] - average) * Amount / 100.0, 0.0, 255.0))) << (8 * i);
  return out;
}

uint32_t RotatePixelHue(int Degrees, uint32_t Pixel) {
  const int r = int((Pixel >> 16) & 0xFF), g = int((Pixel >> 8) & 0xFF), b = int(Pixel & 0xFF);
  const int v = std::max({r, g, b});
  const int d = v - std::min({r, g, b});
  // Grey has no hue, and d = 0 would divide by zero below.
  if (v == 0 || d == 0) return Pixel;
  const double s = double(d) / v;
  const double k = 60.0 / d;
  double h = r == v ? k * (g - b) : g == v ? 120 + k * (b - r) : 240 + k * (r - g);
  if (h < 0) h += 360;
  // Kept in 0..359 for negative rotations too, so the sector below is always one of six.
  int rotated = int((int64_t(Degrees) + RoundEven(h)) % 360);
  if (rotated < 0) rotated += 360;
  // The hue is in whole degrees by now, so a rotation by 0 can still alter a pixel: red 255, green
  // 1, blue 0 has hue 0.24, rounded to 0, and loses its green.
  const int sector = rotated / 60;
  const double f = rotated / 60.0 - sector;
  const auto limit = [](double x) { return std::clamp(x, 0.0, 255.0); };
  // p is the smallest channel, q falls and t rises within a sector. Pure red turned by 120 lands
  // in sector 2 with f = 0, so p = 0, t = 0 and the result is pure green.
  const double p = limit(v * (1 - s)), q = limit(v * (1 - f * s)), t = limit(v * (1 - (1 - f) * s));
  const double vv = v;
  double rgb[3];
  switch (sector) {
    case 0: rgb[0] = vv, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = vv, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = vv, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = vv; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = vv; break;
    default: rgb[0] = vv, rgb[1] = p, rgb[2] = q; break;
  }
  return (Pixel & 0xFF000000u) | (uint32_t(RoundEven(rgb[0])) << 16) | (uint32_t(RoundEven(rgb[1])) << 8) |
         uint32_t(RoundEven(rgb[2]));
}

gui::TColor AdjustHue(int Degrees, gui::TColor Color) {
  if (Degrees == 0) return Color;
  return gui::TColor(ExchangeRedBlue(RotatePixelHue(Degrees, ExchangeRedBlue(uint32_t(Color)))));
}

// The key pixel is converted too: 0x00FF00FF becomes 0x00AAAAAA, since (255 + 0 + 255) / 3 = 170.
void GrayscaleBitmap(gui::TBitmap* Bitmap) {
  ForEachPixel(Bitmap, [](uint32_t p) {
    const uint32_t grey = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3;
    return (p & 0xFF000000u) | grey << 16 | grey << 8 | grey;
  });
}

void ShiftBitmapHue(gui::TBitmap* Bitmap, int Degrees) {
  // The key test includes alpha, so magenta with alpha 255 is rotated like other colours.
  ForEachPixel(Bitmap, [Degrees](uint32_t p) { return p == KeyPixel || IsGrey(p) ? p : RotatePixelHue(Degrees, p); });
}

void ChangeBitmapSaturation(gui::TBitmap* Bitmap, int Amount) {
  // Grey channels equal their average, so skipping them changes no result and saves the
  // arithmetic.
  ForEachPixel(Bitmap, [Amount](uint32_t p) { return p == KeyPixel || IsGrey(p) ? p : AdjustSaturation(p, Amount); });
}

}  // namespace graphics
