#pragma once
// Colour reduction by median cut: counts the distinct colours of images, cuts the colour
// space into at most the wanted number of boxes, writes each box's average colour as the
// palette and maps pixels to the index of their box.
#include <cstdint>

#include "imaging/ImagingTypes.h"

namespace imaging {

// Steps, run in this order. The colour table and the boxes persist between calls on the
// same thread, so several images can be counted into one palette.
enum TReduceColorsSteps : uint32_t {
  ReduceClearTable = 1,
  ReduceCountColors = 2,
  ReduceBuildColorMap = 4,
  ReduceMapPixels = 8,
  ReduceAllSteps = 15,
};

// Source pixels are read through the generic 32-bit reader (never indexed or
// block-compressed); target indexes take the target format's byte size. MaxColors is
// clamped to 2..4096; the palette receives MaxColors entries.
void ReduceColorsMedianCut(int64_t PixelCount, const uint8_t* Src, uint8_t* Dst, uint32_t Steps,
                           TPixel32* DstPalette, uint8_t ChannelMask, int32_t MaxColors,
                           const TDataFormatInfo& DstInfo, const TDataFormatInfo& SrcInfo);

}  // namespace imaging
