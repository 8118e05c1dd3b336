#pragma once
// A load that keeps only the pixels a stretch picks. While one runs on a thread, a codec that
// converts its pixels after decoding them may convert just the picked ones into an image of
// the sampling's size instead of the whole image; sampling that image again at its own size
// picks every pixel, so the caller's bytes are the same either way. Codecs that cannot pick
// hand out the whole image as always.
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging {

class TSampledLoad {
public:
  explicit TSampledLoad(gui::TStretchSampling& Sampling);
  ~TSampledLoad();
  TSampledLoad(const TSampledLoad&) = delete;
  TSampledLoad& operator=(const TSampledLoad&) = delete;

  // The sampling of the load running on this thread; none when no sampled load runs or when
  // loaded images are converted to another format afterwards (a conversion that looks at
  // every pixel, such as reducing colours, must see them all).
  static gui::TStretchSampling* Current();

private:
  gui::TStretchSampling* FOuter;
};

}  // namespace imaging
