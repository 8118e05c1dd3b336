#pragma once
// A load that takes the images of a file as they are made instead of all at the end. While one
// runs on a thread, a codec that makes its images one after another (an animation composed
// frame by frame) hands each but the last to it as soon as it is made and keeps none of them:
// the load's result is the last image alone. So a file of many large images costs one of them
// at a time. Codecs that cannot hand out images one by one load them all as always.
#include <functional>

#include "imaging/ImagingTypes.h"

namespace imaging {

class TImageSink {
public:
  explicit TImageSink(std::function<void(const TImageData& image)> Take);
  ~TImageSink();
  TImageSink(const TImageSink&) = delete;
  TImageSink& operator=(const TImageSink&) = delete;

  // The sink of the load running on this thread; none when no such load runs or when loaded
  // images are converted afterwards (LoadFormatOption), which must see them in the result.
  static TImageSink* Current();
  // Hands the image over; it stays the caller's.
  void Take(const TImageData& Image) const { FTake(Image); }

private:
  std::function<void(const TImageData&)> FTake;
  TImageSink* FOuter;
};

}  // namespace imaging
