#pragma once
// One 4 x 4 block of each block-compressed format, decoded to and encoded from 16 pixels
// of its plain format (row by row, pixel k = 4 * row + column).
#include <cstdint>

#include "imaging/ImagingTypes.h"

namespace imaging {

struct TBlockCodec {
  TDataFormat Format;
  int32_t BlockBytes;
  int32_t PixelBytes;  // of the plain format: 4 for A8R8G8B8, 1 for Gray8
  void (*Decode)(const uint8_t* block, uint8_t* pixels);
  void (*Encode)(const uint8_t* pixels, uint8_t* block);
};

// The codec of a block-compressed format, or nil.
const TBlockCodec* FindBlockCodec(TDataFormat format);

}  // namespace imaging
