#pragma once
// Stretching a rectangle of one image onto a rectangle of another image of the same
// format. The rectangles are already clipped (StretchImageRect); nothing here clips.
#include <cstdint>

#include "imaging/ImagingTypes.h"

namespace imaging {

// Nearest neighbour in 16.16 fixed point; not for block-compressed formats.
void ResampleNearest(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                     int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                     int32_t DstWidth, int32_t DstHeight);

// Separable filtered resampling with the kernel of the given index (1 triangle,
// 9 Catmull-Rom, ...); not for indexed or block-compressed formats.
void ResampleWithFilter(const TImageData& src, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                        int32_t SrcHeight, TImageData& dst, int32_t DstX, int32_t DstY,
                        int32_t DstWidth, int32_t DstHeight, int32_t KernelIndex);

}  // namespace imaging
