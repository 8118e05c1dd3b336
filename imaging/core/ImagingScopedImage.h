#pragma once
// An image record released when it goes out of scope, for temporaries that must not leak
// when an operation fails half-way.
#include <utility>

#include "imaging/Imaging.h"

namespace imaging {

struct TScopedImage {
  TImageData image;

  TScopedImage() = default;
  TScopedImage(const TScopedImage&) = delete;
  TScopedImage& operator=(const TScopedImage&) = delete;
  ~TScopedImage() { ReleaseImageData(image); }

  // Hands the record over; the holder is empty afterwards.
  TImageData Release() { return std::exchange(image, TImageData{}); }
};

}  // namespace imaging
