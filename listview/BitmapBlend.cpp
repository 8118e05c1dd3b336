/*
 * Mixes Source into Dest in place, row by row, and leaves Source unchanged; later pixels soften
 * against neighbours that are already blended.
 */
#include "listview/BitmapBlend.h"

#include <cstdint>

#include "platform/gui/graphics/Bitmap.h"

namespace lv {

void BlendBitmaps(gui::TBitmap* Source, gui::TBitmap* Dest, int SourceWeight, int DestWeight, bool Smooth) {
  // Equal sizes let one offset serve both bitmaps, and a positive weight sum keeps the divisor
  // below from being zero.
  if (!Source || !Dest || Source->Height() < 1 || Source->Width() != Dest->Width() ||
      Source->Height() != Dest->Height() || Source->PixelFormat() != gui::pf32bit ||
      Dest->PixelFormat() != gui::pf32bit || SourceWeight + DestWeight <= 0)
    return;
  const int width = Dest->Width(), height = Dest->Height();
  for (int y = 0; y < height; ++y) {
    const auto* source = static_cast<const uint8_t*>(Source->ScanLine(y));
    auto* row = static_cast<uint8_t*>(Dest->ScanLine(y));
    // The first and last rows lack a neighbour row, so they are blended without softening.
    const bool inner = Smooth && y > 0 && y < height - 1;
    const auto* above = inner ? static_cast<const uint8_t*>(Dest->ScanLine(y - 1)) : nullptr;
    const auto* below = inner ? static_cast<const uint8_t*>(Dest->ScanLine(y + 1)) : nullptr;
    for (int x = 0; x < width; ++x) {
      uint8_t* d = row + 4 * x;
      if (inner && x > 0 && x < width - 1) {
        for (int c = 0; c < 3; ++c) {
          // The pixel itself counts half. With all nine bytes at 200 the sum is 100 + 1600 = 1700,
          // and 1700 / 9 gives 188.
          int sum = d[c] / 2;
          for (int dx = -1; dx <= 1; ++dx) sum += above[4 * (x + dx) + c] + below[4 * (x + dx) + c];
          sum += row[4 * (x - 1) + c] + row[4 * (x + 1) + c];
          d[c] = uint8_t(sum / 9);
        }
      }
      for (int c = 0; c < 3; ++c)
        d[c] = uint8_t((source[4 * x + c] * SourceWeight + d[c] * DestWeight) / (SourceWeight + DestWeight));
    }
  }
}

}  // namespace lv
