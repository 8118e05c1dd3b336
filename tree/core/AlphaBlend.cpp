/*
 * Blends 32-bit pixels in integer arithmetic, directly in the memory of the DIB sections selected
 * into the device contexts. BlendBitmapRect gets bits and sizes from BitmapBitsOfDC, clips to the
 * bitmaps and hands each remaining row to BlendRow, or to ColorRow for a constant colour. Rows are
 * counted from the top whatever the orientation of the bitmap. The MMX answer and its override do
 * not change how the blending here works; they only tell callers whether to use it.
 */
#include "tree/core/AlphaBlend.h"

#include <algorithm>

#include "platform/win/gdi/Gdi.h"
#include "tree/TreeErrors.h"

namespace vt {
namespace {

std::optional<bool> mmxOverride;

uint8_t Clamp(int Value) { return uint8_t(std::clamp(Value, 0, 255)); }

// floor((d * 256 + a * (s - d)) / 256) + bias, clamped.
uint8_t Mix(int D, int S, int A, int Bias) {
  // D = 100, S = 200, A = 128 gives 25600 + 12800 = 38400, and 38400 >> 8 = 150. With A in 0..255
  // the sum cannot be negative even where S < D, so only Bias can take the result out of the byte
  // range.
  const int mixed = (D * 256 + A * (S - D));
  return Clamp((mixed >> 8) + Bias);
}

void BlendRow(const uint8_t* Src, uint8_t* Dst, int Count, int Mode, int ConstantAlpha, int Bias) {
  for (int i = 0; i < Count; ++i, Src += 4, Dst += 4) {
    int a = ConstantAlpha;
    if (Mode == 1) a = Src[3];
    // Dividing by 256 keeps this below full opacity: 255 and 255 give 65025 >> 8 = 254.
    if (Mode == 2) a = (ConstantAlpha * Src[3]) >> 8;
    for (int c = 0; c < 4; ++c) Dst[c] = Mix(Dst[c], Src[c], a, Bias);
  }
}

void ColorRow(uint8_t* Dst, int Count, const uint8_t (&Color)[4], int A) {
  for (int i = 0; i < Count; ++i, Dst += 4)
    for (int c = 0; c < 4; ++c) Dst[c] = uint8_t((Color[c] * A + (256 - A) * Dst[c]) >> 8);
}

}  // namespace

bool ProcessorHasMMX() {
  if (mmxOverride) return *mmxOverride;
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("mmx");
#else
  return true;  // the portable blending serves every processor
#endif
}

void SetProcessorHasMMXOverride(std::optional<bool> Value) { mmxOverride = Value; }

uint8_t* BitmapBitsOfDC(win::HDC DC, int& Width, int& Height) {
  Width = Height = 0;
  win::HGDIOBJ bitmap = DC ? win::GetCurrentObject(DC, win::OBJ_BITMAP) : nullptr;
  win::DIBSECTION section{};
  // For a DIB section GetObject fills the whole DIBSECTION; a device-dependent bitmap yields only
  // the smaller BITMAP part, so the size comparison rejects it.
  const bool hasBits = bitmap && win::GetObjectA(bitmap, sizeof section, &section) == int(sizeof section) &&
                       section.dsBm.bmBits;
  TreeAssert(hasBits, "Alpha blending DC error: no bitmap available.");
  TreeAssert(section.dsBm.bmBitsPixel * section.dsBm.bmPlanes == 32, "Alpha blending error: bitmap must use 32 bpp.");
  Width = section.dsBm.bmWidth;
  Height = section.dsBm.bmHeight;
  return static_cast<uint8_t*>(section.dsBm.bmBits);
}

void BlendBitmapRect(win::HDC Source, win::HDC Destination, const gui::TRect& R, int32_t BiasOrColor,
                     int ConstantAlpha, int Mode, gui::TPoint Target) {
  const int width = R.right - R.left, height = R.bottom - R.top;
  // Tested before the bitmaps are fetched, so an empty rectangle or unknown mode returns without
  // reaching the assertions.
  if (width <= 0 || height <= 0 || Mode < 0 || Mode > 3) return;
  int dstWidth, dstHeight;
  uint8_t* dst = BitmapBitsOfDC(Destination, dstWidth, dstHeight);
  // Row r of a bottom-up DIB (positive height) lies at height - r - 1; clip to both bitmaps.
  const auto row = [](uint8_t* bits, int w, int h, int r) {
    return bits + size_t(h > 0 ? h - r - 1 : r) * size_t(w) * 4;
  };
  const int dstRows = std::abs(dstHeight);
  ConstantAlpha = std::clamp(ConstantAlpha, 0, 255);
  if (Mode == 3) {
    const auto color = uint32_t(BiasOrColor);
    // A colour value holds red in its low byte, while the pixels start with blue: 0x00FF8000
    // becomes FF, 80, 00, 0.
    const uint8_t bgr0[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 0};
    const int left = std::max(R.left, 0), right = std::min(R.right, dstWidth);
    for (int y = std::max(R.top, 0); y < std::min(R.bottom, dstRows) && left < right; ++y)
      ColorRow(row(dst, dstWidth, dstHeight, y) + size_t(left) * 4, right - left, bgr0, ConstantAlpha);
    return;
  }
  int srcWidth, srcHeight;
  uint8_t* src = BitmapBitsOfDC(Source, srcWidth, srcHeight);
  const int srcRows = std::abs(srcHeight);
  for (int y = 0; y < height; ++y) {
    const int sy = R.top + y, dy = Target.y + y;
    if (sy < 0 || sy >= srcRows || dy < 0 || dy >= dstRows) continue;
    // Columns both rows hold.
    int sx = R.left, dx = Target.x, count = width;
    // Moving one start to 0 moves the other along and shortens the run: sx = -3, dx = 5, count =
    // 10 become 0, 8 and 7.
    if (sx < 0) count += sx, dx -= sx, sx = 0;
    if (dx < 0) count += dx, sx -= dx, dx = 0;
    count = std::min({count, srcWidth - sx, dstWidth - dx});
    if (count <= 0) continue;
    BlendRow(row(src, srcWidth, srcHeight, sy) + size_t(sx) * 4, row(dst, dstWidth, dstHeight, dy) + size_t(dx) * 4,
             count, Mode, ConstantAlpha, BiasOrColor);
  }
}

}  // namespace vt
