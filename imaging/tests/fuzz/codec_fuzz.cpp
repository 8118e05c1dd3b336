// libFuzzer target of the imaging codecs. Built once per codec: QUORVEX_FUZZ_EXTENSION names
// the codec by its extension, so that content detection cannot steer the input to another
// codec; built with an empty extension, the format is detected as ReadImageStream does.
// Every image loaded is then converted to 32-bit ARGB, which reads each decoded pixel as the
// picture bridge does before drawing.
#include <string_view>

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingModule.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

using namespace imaging;

namespace {

constexpr std::string_view Extension = QUORVEX_FUZZ_EXTENSION;

struct Images {
  TDynImageDataArray list;
  ~Images() { FreeImageDataArray(list); }
};

void Load(gui::TStream& stream, Images& images) {
  if (Extension.empty()) {
    TImageData image{};
    const bool loaded = ReadImageStream(stream, image);
    if (loaded) images.list.push_back(image);
    return;
  }
  FileFormatForExtension(Extension)->LoadImagesFromStream(stream, images.list, false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const gui::TModule modules[] = {ImagingModule};
  gui::InitializeModules(modules);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gui::fuzzing::FuzzStream(data, size, [](gui::TStream& stream) {
    Images images;
    Load(stream, images);
    for (TImageData& image : images.list) ChangeImageFormat(image, TDataFormat::A8R8G8B8);
  });
}
