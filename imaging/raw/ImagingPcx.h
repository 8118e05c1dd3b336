#pragma once
// The PCX reader: 1-, 2-, 4- and 8-bit images in one plane, 16 colours in four bit planes,
// 24- and 32-bit colour in three or four byte planes, raw or run-length encoded, with the
// header's 16-colour palette or the trailing 256-colour one. It does not write.
#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TPCXFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TPCXFileFormat, TImageFileFormat)

public:
  TPCXFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
};

}  // namespace imaging
