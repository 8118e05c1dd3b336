#pragma once
// Conversion to and from the block-compressed formats (DXT1/3/5, BTC, ATI1N/2N).
#include "imaging/ImagingTypes.h"

namespace imaging {

// Replaces the image's data with the same picture in the target format; either format
// (or both) is block-compressed.
void ConvertBlockCompressed(TImageData& image, const TDataFormatInfo& srcInfo,
                            const TDataFormatInfo& dstInfo);

}  // namespace imaging
