#pragma once
// The block-compressed formats: DXT1, DXT3, DXT5 (colour with alpha, plain format
// A8R8G8B8), BTC and ATI1N (grey, plain format Gray8) and ATI2N (two channels, plain format
// A8R8G8B8). Pixels live in independent 4 x 4 blocks stored row by row of blocks; inside a
// block pixel k = 4 * row + column. They have no pixel procedures: every use goes through
// their plain format.
#include <cstdint>

#include "imaging/ImagingTypes.h"

namespace imaging {

// Replaces the image's data with the same picture in the target format; either format
// (or both) is block-compressed. A block target whose sides are not multiples of 4 gets
// the picture stretched (nearest neighbour) to the rounded-up size.
void ConvertBlockCompressed(TImageData& image, const TDataFormatInfo& srcInfo,
                            const TDataFormatInfo& dstInfo);

// The image's blocks as Width x Height pixels of its plain format at `target`. Blocks
// that stick out over the right or bottom edge are cut.
void DecodeBlocks(const TImageData& image, uint8_t* target);
// Width x Height pixels of the image's plain format at `source` into the image's blocks.
// Blocks that stick out over the right or bottom edge repeat the edge pixels.
void EncodeBlocks(const uint8_t* source, TImageData& image);

}  // namespace imaging
