/*
 * Runs each pixel of the clipped area through the layering rules and then, depending on the
 * target, stores it premultiplied or blends it over the desktop pixel at the same screen position.
 * Opaque targets skip both steps and copy rows whole.
 */
#include "platform/display/x11/WindowPixels.h"

#include <algorithm>

#include "platform/display/x11/Image.h"

namespace display::x11 {
namespace {

// Rounds down: 128 at alpha 128 gives 16384 / 255 = 64.
uint32_t Scale(uint32_t channel, uint32_t alpha) { return channel * alpha / 255; }

// The pixel as premultiplied B, G, R, A after the window's layering.
uint32_t Layered(uint32_t pixel, const WindowInfo& info, uint32_t key) {
  if (info.colorKeyed && (pixel & 0xFFFFFF) == key) return 0;
  const uint32_t constant = info.alpha;
  // Per-pixel sources are premultiplied already, so their colours are scaled by the constant
  // alone; scaling by the pixel's alpha too would darken them twice.
  const uint32_t alpha = info.perPixelAlpha ? Scale(pixel >> 24, constant) : constant;
  uint32_t out = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= Scale((pixel >> shift) & 0xFF, constant) << shift;
  return out;
}

uint32_t Over(uint32_t premultiplied, uint32_t below) {
  const uint32_t uncovered = 255 - (premultiplied >> 24);
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    // With alpha 128 and red 64 over red 255, uncovered is 127 and the sum 64 + 127 = 191. The cap
    // stops a colour larger than its alpha from carrying into the next channel.
    const uint32_t sum = ((premultiplied >> shift) & 0xFF) + Scale((below >> shift) & 0xFF, uncovered);
    out |= std::min<uint32_t>(sum, 255) << shift;
  }
  return out;
}

}  // namespace

void ConvertPixels(const win::Surface& source, const WindowInfo& info, Target target, const win::RECT& area,
                   win::POINT origin, Image& image) {
  const int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
  const int right = std::min({int(area.right), source.width, image.Width()});
  const int bottom = std::min({int(area.bottom), source.height, image.Height()});
  if (left >= right || top >= bottom) return;
  // A COLORREF keeps red in its low byte, the pixels keep it in bits 16 to 23: 0x0000FF becomes
  // 0xFF0000.
  const uint32_t key = (uint32_t(win::GetRValue(info.colorKey)) << 16) |
                       (uint32_t(win::GetGValue(info.colorKey)) << 8) | win::GetBValue(info.colorKey);
  win::Surface& desktop = win::DesktopSurface();
  for (int y = top; y < bottom; ++y) {
    const uint32_t* in = source.pixels.data() + size_t(y) * size_t(source.width);
    uint32_t* out = image.Row(y);
    if (target == Target::Opaque) {
      std::copy(in + left, in + right, out + left);
      continue;
    }
    const int screenY = origin.y + y;
    const bool desktopRow = screenY >= 0 && screenY < desktop.height;
    for (int x = left; x < right; ++x) {
      const uint32_t pixel = Layered(in[x], info, key);
      if (target == Target::Alpha) {
        out[x] = pixel;
        continue;
      }
      const int screenX = origin.x + x;
      const bool onDesktop = desktopRow && screenX >= 0 && screenX < desktop.width;
      // Parts of the window beyond the desktop's edges blend over black.
      out[x] = Over(pixel, onDesktop ? desktop.Row(screenY)[screenX] : 0);
    }
  }
}

}  // namespace display::x11
