/*
 * Keeps one sampling pointer per thread, saved and restored by nested TSampledLoad objects, and
 * hides it while LoadFormatOption names a format, so rows are then stored whole.
 */
#include "imaging/ImagingSampledLoad.h"

#include "imaging/ImagingOptions.h"
#include "imaging/ImagingTypes.h"

namespace imaging {

namespace {
thread_local gui::TStretchSampling* CurrentSampling = nullptr;
}

TSampledLoad::TSampledLoad(gui::TStretchSampling& Sampling) : FOuter(CurrentSampling) { CurrentSampling = &Sampling; }

TSampledLoad::~TSampledLoad() { CurrentSampling = FOuter; }

gui::TStretchSampling* TSampledLoad::Current() {
  return TDataFormat(GetImagingOption(LoadFormatOption)) == TDataFormat::Unknown ? CurrentSampling : nullptr;
}

}  // namespace imaging
