#pragma once
// The Windows bitmap codec: reads 1-, 4-, 8-, 16-, 24- and 32-bit files, uncompressed,
// with bit-field masks or run-length encoded (RLE8, RLE4), with core, 40-byte and larger
// information headers, rows bottom-up or top-down; writes 8-bit (optionally RLE8),
// 16-, 24- and 32-bit files.
#include <cstdint>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TBitmapFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TBitmapFileFormat, TImageFileFormat)

public:
  TBitmapFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

  // 8-bit images are written run-length encoded (option BitmapUseRLEOption).
  bool UseRLE() const { return FUseRLE != 0; }
  void SetUseRLE(bool value) { FUseRLE = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FUseRLE = 1;
};

}  // namespace imaging
