#pragma once
// Direct access to the pixels of 32-bit bitmaps, and the byte order of colours. A colour
// value holds red in its low byte, then green, blue and a top byte; a 32-bit pixel holds
// blue, green, red, alpha in memory, which read as one little-endian word is the colour
// value with red and blue exchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Object.h"

namespace gui {
class TBitmap;
}

namespace graphics {

// The transparent key of skin bitmaps as a pixel: blue 255, green 0, red 255, alpha 0.
inline constexpr uint32_t KeyPixel = 0x00FF00FF;

// AABBGGRR <-> AARRGGBB: the lowest and third bytes change places.
constexpr uint32_t ExchangeRedBlue(uint32_t Color) {
  return (Color & 0xFF00FF00u) | ((Color & 0xFFu) << 16) | ((Color >> 16) & 0xFFu);
}
constexpr uint32_t ExchangeRedBlueFast(uint32_t Color) { return ExchangeRedBlue(Color); }

// Stores Value Count times (nothing for Count below 1).
void FillLongs(uint32_t* Address, int64_t Count, uint32_t Value);

// True when the bitmap's scan lines hold 32-bit pixels.
bool Is32Bit(const gui::TBitmap* Bitmap);

// The scan lines of a non-empty 32-bit bitmap, for the routines that walk pixels themselves.
class TPixelRows {
public:
  // False (nothing bound) for a missing, empty or not 32-bit bitmap.
  bool Bind(gui::TBitmap* Bitmap);

  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(FRow0 + ptrdiff_t(y) * FDelta); }
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

  int Width = 0, Height = 0;

private:
  uint8_t* FRow0 = nullptr;
  ptrdiff_t FDelta = 0;
};

// Reads, writes and fills single pixels of a 32-bit bitmap.
class TacFast32 : public gui::TObject {
  QUORVEX_CLASS(TacFast32, gui::TObject)

public:
  // False, with width 0, for bitmaps with fewer than 2 rows or columns and for bitmaps that
  // are not 32-bit.
  bool Attach(gui::TBitmap* Bitmap);

  // As a colour value: red in the low byte, alpha on top. Positions outside the bitmap (skin
  // data can name any) read as 0 and are not written.
  uint32_t ReadPixel(int x, int y) const { return FRows.Contains(x, y) ? ExchangeRedBlue(FRows.Row(y)[x]) : 0; }
  void WritePixel(int x, int y, uint32_t Color) {
    if (FRows.Contains(x, y)) FRows.Row(y)[x] = ExchangeRedBlue(Color);
  }
  // Fills the rectangle (cut to the bitmap) with Pixel, its alpha set to 255.
  void FillRect(const gui::TRect& R, uint32_t Pixel);

  gui::TBitmap* Bitmap() const { return FBitmap; }
  int Width() const { return FRows.Width; }
  int Height() const { return FRows.Height; }
  const TPixelRows& Rows() const { return FRows; }

private:
  gui::TBitmap* FBitmap = nullptr;
  TPixelRows FRows;
};

// Fills the rectangle (cut to the bitmap) with the colour value, alpha 255. Nothing for
// bitmaps a TacFast32 cannot attach to.
void FillBitmapRect32(gui::TBitmap* Bitmap, const gui::TRect& R, uint32_t Color);

// Blends a rectangle of one 32-bit bitmap into another with a constant weight. The caller
// attaches both bitmaps, then sets the weight and the two rectangles and calls BlendRect.
class TacFastSum32 : public gui::TObject {
  QUORVEX_CLASS(TacFastSum32, gui::TObject)

public:
  // False for bitmaps with fewer than 2 rows or columns and for bitmaps that are not 32-bit.
  bool Attach(gui::TBitmap* Source, gui::TBitmap* Destination);
  // Every byte of the destination rectangle, alpha included:
  // (d * KeepWeight + s * (255 - KeepWeight) + 127) div 256, with the source pixel at the same
  // offset from (SrcRect.left, SrcRect.bottom) as the destination pixel from (DstRect.left,
  // DstRect.bottom). Pixels whose either end lies outside its bitmap are left out.
  void BlendRect();

  uint8_t KeepWeight = 0;  // how much of the destination survives
  gui::TRect DstRect{};    // right and bottom exclusive
  gui::TRect SrcRect{};    // only left and bottom are read

  // The smaller of the two bitmaps' widths and heights.
  int Width() const { return std::min(FSource.Width, FDestination.Width); }
  int Height() const { return std::min(FSource.Height, FDestination.Height); }

private:
  TPixelRows FSource, FDestination;
};

}  // namespace graphics
