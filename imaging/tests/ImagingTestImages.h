#pragma once
// Small images for the resampling, block-format and canvas tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingScopedImage.h"

namespace imaging::testing {

// A new image of the given format, released with the holder.
struct TestImage : TScopedImage {
  TestImage(int32_t width, int32_t height, TDataFormat format) {
    if (!CreateImageData(width, height, format, image)) throw EImagingError("test image");
  }
  uint8_t* Pixel(int32_t x, int32_t y) {
    return image.Bits + (int64_t(y) * image.Width + x) * BytesPerPixel();
  }
  int32_t BytesPerPixel() const {
    TDataFormatInfo info;
    GetDataFormatInfo(image.Format, info);
    return info.BytesPerPixel;
  }
  // Fills the bytes with a fixed pseudo-random sequence.
  void FillNoise(uint32_t seed) {
    std::mt19937 random(seed);
    for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t(random());
  }
  void FillBytes(const std::vector<uint8_t>& bytes) {
    std::memcpy(image.Bits, bytes.data(), std::min<size_t>(bytes.size(), size_t(image.Size)));
  }
  std::vector<uint8_t> Bytes() const { return {image.Bits, image.Bits + image.Size}; }
};

}  // namespace imaging::testing
