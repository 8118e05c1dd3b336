#pragma once
// The TIFF codec over libtiff: reads every directory (page) of a file as one image, directly
// for the sample layouts that match a library format and through libtiff's RGBA reader for
// all others, and writes a list of images as a multi-page file with a chosen compression.
// libtiff's warnings and errors are never printed.
#include <cstdint>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TTiffFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TTiffFileFormat, TImageFileFormat)

public:
  TTiffFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

  // 0 none, 1 LZW, 2 PackBits, 3 Deflate, 4 JPEG (option TiffCompressionOption); any other
  // value saves uncompressed. JPEG applies to 8-bit grey and RGB images, others get LZW.
  int32_t Compression() const { return FCompression; }
  void SetCompression(int32_t value) { FCompression = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FCompression = 1;
};

}  // namespace imaging
