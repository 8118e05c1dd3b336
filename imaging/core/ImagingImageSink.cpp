/*
 * Chains sinks per thread: construction saves the current one and replaces it, destruction
 * restores it, so sinks must end in reverse order on the thread that made them.
 */
#include "imaging/core/ImagingImageSink.h"

#include <utility>

#include "imaging/ImagingOptions.h"

namespace imaging {

namespace {
thread_local TImageSink* CurrentSink = nullptr;
}

TImageSink::TImageSink(std::function<void(const TImageData& image)> Take) : FTake(std::move(Take)), FOuter(CurrentSink) {
  CurrentSink = this;
}

TImageSink::~TImageSink() { CurrentSink = FOuter; }

TImageSink* TImageSink::Current() {
  return TDataFormat(GetImagingOption(LoadFormatOption)) == TDataFormat::Unknown ? CurrentSink : nullptr;
}

}  // namespace imaging
