#pragma once
// The PSD codec: reads the merged image of a layered "8BPS" file (raw or PackBits rows;
// greyscale, duotone, indexed, RGB, CMYK and multichannel modes of 8, 16 and 32 bits) and
// writes one image, by default with its pixels also stored as a single layer so that
// layer-based readers show it.
#include <cstdint>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TPSDFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TPSDFileFormat, TImageFileFormat)

public:
  TPSDFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

  // Also store the image as a layer named "Layer 0" (option PSDSaveAsLayerOption); images of
  // 32-bit channels never get one.
  bool SaveAsLayer() const { return FSaveAsLayer != 0; }
  void SetSaveAsLayer(bool value) { FSaveAsLayer = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FSaveAsLayer = 1;
};

// PackBits rows as PSD files store them. Decoding fills at most targetSize bytes and reads at
// most sourceSize; what the data do not reach keeps its value.
void PackBitsDecodeRow(const uint8_t* source, int64_t sourceSize, uint8_t* target, int64_t targetSize);
// Encoding writes at most PackBitsBound(size) bytes and returns how many it wrote.
int64_t PackBitsEncodeRow(const uint8_t* source, int64_t size, uint8_t* target);
constexpr int64_t PackBitsBound(int64_t size) { return size + size / 128 + 3; }

}  // namespace imaging
