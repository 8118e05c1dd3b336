#include "imaging/ImagingBlockFormats.h"

#include "imaging/ImagingMessages.h"

namespace imaging {

// The block codecs are not built yet; the caller wraps this in its conversion error.
void ConvertBlockCompressed(TImageData&, const TDataFormatInfo& srcInfo, const TDataFormatInfo& dstInfo) {
  throw EImagingError(SBlockFormatUnsupported, {srcInfo.Name, dstInfo.Name});
}

}  // namespace imaging
