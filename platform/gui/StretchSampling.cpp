/*
 * Scales pixel rows by picking one source pixel for each target pixel, without blending. SetSource
 * computes the column and row tables once per source size and has to precede Gather, which applies
 * the column table to one row at a time.
 */
#include "platform/gui/StretchSampling.h"

#include <cstring>
#include <string>

#include "platform/gui/Exceptions.h"
#include "platform/win/gdi/Blit.h"

namespace gui {

TStretchSampling::TStretchSampling(int Width, int Height, int64_t MaxSourcePixels)
    : FWidth(Width), FHeight(Height), FMaxSourcePixels(MaxSourcePixels), FColumns(size_t(Width)), FRows(size_t(Height)) {}

void TStretchSampling::SetSource(int SourceWidth, int SourceHeight) {
  // Multiplied in 64 bits: 70000 x 70000 would overflow an int before the limit could reject it.
  if (SourceWidth <= 0 || SourceHeight <= 0 || int64_t(SourceWidth) * SourceHeight > FMaxSourcePixels)
    throw EInvalidGraphic("Picture is too large to compare (" + std::to_string(SourceWidth) + " x " +
                          std::to_string(SourceHeight) + ")");
  FSourceWidth = SourceWidth;
  FSourceHeight = SourceHeight;
  for (int x = 0; x < FWidth; ++x) FColumns[size_t(x)] = win::gdi::SampleIndex(x, SourceWidth, FWidth);
  for (int y = 0; y < FHeight; ++y) FRows[size_t(y)] = win::gdi::SampleIndex(y, SourceHeight, FHeight);
}

void TStretchSampling::Gather(const uint8_t* Source, uint8_t* Dest, int BitsPerPixel) const {
  if (BitsPerPixel >= 8) {
    const size_t bytes = size_t(BitsPerPixel / 8);
    for (int column : FColumns) {
      std::memcpy(Dest, Source + size_t(column) * bytes, bytes);
      Dest += bytes;
    }
    return;
  }
  // Sub-byte pixels: the target row is cleared, then every pixel is or-ed into its place.
  const int perByte = 8 / BitsPerPixel;
  const unsigned mask = (1u << BitsPerPixel) - 1;
  std::memset(Dest, 0, (size_t(FWidth) * size_t(BitsPerPixel) + 7) / 8);
  for (int x = 0; x < FWidth; ++x) {
    const int column = FColumns[size_t(x)];
    // The leftmost pixel sits in the highest bits. At 4 bits, column 5 is in byte 2 with shift 8 -
    // 4 * 2 = 0, the low half.
    const unsigned value = (Source[column / perByte] >> (8 - BitsPerPixel * (column % perByte + 1))) & mask;
    Dest[x / perByte] |= uint8_t(value << (8 - BitsPerPixel * (x % perByte + 1)));
  }
}

// The buffer only grows and is not cleared. A larger request may move it, which ends earlier
// pointers.
uint8_t* TStretchSampling::Scratch(size_t Bytes) {
  if (FScratch.size() < Bytes) FScratch.resize(Bytes);
  return FScratch.data();
}

}  // namespace gui
