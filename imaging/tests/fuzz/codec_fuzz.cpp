// libFuzzer target of the imaging codecs. Built once per codec: QUORVEX_FUZZ_EXTENSION names
// the codec by its extension, so that content detection cannot steer the input to another
// codec; built with an empty extension, the format is detected as ReadImageStream does.
// Every image loaded is then converted to 32-bit ARGB, which reads each decoded pixel as the
// picture bridge does before drawing. Inputs of odd length load as the search loads them: the
// first image only, sampled to a small size (the codecs' row readers); inputs of a length of 2
// modulo 4 load all images through an image sink, which takes each as it is made (a composed
// animation's) and converts it alike.
#include <optional>
#include <string_view>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingImageSink.h"
#include "imaging/ImagingModule.h"
#include "imaging/ImagingSampledLoad.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

using namespace imaging;

namespace {

constexpr std::string_view Extension = QUORVEX_FUZZ_EXTENSION;

struct Images {
  TDynImageDataArray list;
  ~Images() { FreeImageDataArray(list); }
};

// The first image of the codec's load, as a single-image load takes it.
bool FirstImage(TImageFileFormat* format, gui::TStream& stream, TImageData& image) {
  TDynImageDataArray list;
  const bool loaded = format->LoadImagesFromStream(stream, list, true) && !list.empty();
  if (loaded) image = list[0];
  for (size_t i = loaded ? 1 : 0; i < list.size(); ++i) ReleaseImageData(list[i]);
  return loaded;
}

void Load(gui::TStream& stream, Images& images, bool sampled, bool handOver) {
  gui::TStretchSampling sampling(37, 23, int64_t(1) << 24);
  std::optional<TSampledLoad> load;
  if (sampled) load.emplace(sampling);
  if (Extension.empty() || sampled) {
    TImageData image{};
    const bool loaded = Extension.empty() ? ReadImageStream(stream, image)
                                          : FirstImage(FileFormatForExtension(Extension), stream, image);
    if (loaded) images.list.push_back(image);
    return;
  }
  std::optional<TImageSink> sink;
  if (handOver)
    sink.emplace([](const TImageData& image) {
      TImageData copy{};
      CloneImageData(image, copy);
      ChangeImageFormat(copy, TDataFormat::A8R8G8B8);
      ReleaseImageData(copy);
    });
  FileFormatForExtension(Extension)->LoadImagesFromStream(stream, images.list, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const gui::TModule modules[] = {ImagingModule};
  gui::InitializeModules(modules);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gui::fuzzing::FuzzStream(data, size, [size](gui::TStream& stream) {
    Images images;
    Load(stream, images, size % 2, size % 4 == 2);
    for (TImageData& image : images.list) ChangeImageFormat(image, TDataFormat::A8R8G8B8);
  });
}
