/*
 * Reaches pixels through raw row pointers. TPixelRows::Bind records the address of row 0 and the
 * distance between rows, and the fill and blend classes attach through it and derive their
 * addresses from those two values. Attach comes first: an unattached object has width and height
 * 0, so its loops do nothing. Bitmaps are borrowed and must outlive the binding.
 */
#include "graphics/Fast32.h"

#include <algorithm>

#include "platform/gui/graphics/Bitmap.h"

namespace graphics {

void FillLongs(uint32_t* Address, int64_t Count, uint32_t Value) {
  if (Count > 0) std::fill_n(Address, Count, Value);
}

bool Is32Bit(const gui::TBitmap* Bitmap) { return Bitmap && gui::BitsPerPixel(Bitmap->PixelFormat()) == 32; }

bool TPixelRows::Bind(gui::TBitmap* Bitmap) {
  *this = TPixelRows();
  if (!Is32Bit(Bitmap) || Bitmap->Empty()) return false;
  FRow0 = static_cast<uint8_t*>(Bitmap->ScanLine(0));
  // Negative when rows are stored bottom-up, which Row's signed offset allows for. A single row
  // needs no distance, and ScanLine(1) would be out of range.
  FDelta = Bitmap->Height() > 1 ? static_cast<uint8_t*>(Bitmap->ScanLine(1)) - FRow0 : 0;
  Width = Bitmap->Width();
  Height = Bitmap->Height();
  return true;
}

namespace {

// The accessors refuse single rows and columns, which their callers rely on.
bool BindAtLeast2x2(TPixelRows& rows, gui::TBitmap* bitmap) {
  if (bitmap && bitmap->Width() >= 2 && bitmap->Height() >= 2 && rows.Bind(bitmap)) return true;
  rows = TPixelRows();
  return false;
}

}  // namespace

bool TacFast32::Attach(gui::TBitmap* Bitmap) {
  const bool bound = BindAtLeast2x2(FRows, Bitmap);
  FBitmap = bound ? Bitmap : nullptr;
  return bound;
}

void TacFast32::FillRect(const gui::TRect& R, uint32_t Pixel) {
  const int left = std::max(R.left, 0), right = std::min(R.right, FRows.Width);
  const int top = std::max(R.top, 0), bottom = std::min(R.bottom, FRows.Height);
  Pixel |= 0xFF000000u;
  // A rectangle wholly to one side gives a count of 0 or less, which FillLongs ignores.
  for (int y = top; y < bottom; ++y) FillLongs(FRows.Row(y) + left, int64_t(right) - left, Pixel);
}

void FillBitmapRect32(gui::TBitmap* Bitmap, const gui::TRect& R, uint32_t Color) {
  TacFast32 fast;
  if (fast.Attach(Bitmap)) fast.FillRect(R, ExchangeRedBlueFast(Color));
}

bool TacFastSum32::Attach(gui::TBitmap* Source, gui::TBitmap* Destination) {
  if (BindAtLeast2x2(FSource, Source) && BindAtLeast2x2(FDestination, Destination)) return true;
  // One failure drops both bindings, so BlendRect then has no pixels to visit.
  FSource = FDestination = TPixelRows();
  return false;
}

void TacFastSum32::BlendRect() {
  // Offsets from a destination pixel to its source pixel.
  const int64_t dx = int64_t(SrcRect.left) - DstRect.left, dy = int64_t(SrcRect.bottom) - DstRect.bottom;
  // -dx is the destination column that maps to source column 0: with DstRect.left 2 and
  // SrcRect.left -3, dx is -5 and blending starts at column 5.
  const int64_t left = std::max({int64_t(DstRect.left), int64_t(0), -dx});
  const int64_t right = std::min({int64_t(DstRect.right), int64_t(FDestination.Width), FSource.Width - dx});
  const int64_t top = std::max({int64_t(DstRect.top), int64_t(0), -dy});
  const int64_t bottom = std::min({int64_t(DstRect.bottom), int64_t(FDestination.Height), FSource.Height - dy});
  const unsigned keep = KeepWeight, take = 255 - keep;
  // Bottom to top and right to left, so that a rectangle blended onto itself reads each
  // source byte before it is written.
  for (int64_t y = bottom - 1; y >= top; --y) {
    auto* d = reinterpret_cast<uint8_t*>(FDestination.Row(int(y)) + left);
    const auto* s = reinterpret_cast<const uint8_t*>(FSource.Row(int(y + dy)) + (left + dx));
    // For d 200, s 100 and keep 128: 25600 + 12700 + 127 = 38427, which shifts down to 150.
    for (int64_t j = 4 * (right - left) - 1; j >= 0; --j) d[j] = uint8_t((d[j] * keep + s[j] * take + 127) >> 8);
  }
}

}  // namespace graphics
