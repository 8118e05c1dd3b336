// libFuzzer target: any bytes handed to the PNG reader must load or fail with the class
// library's exceptions, never crash, hang or touch memory they should not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/PNGReader.h"
#include "platform/gui/Exceptions.h"

namespace {

class TFuzzTarget : public graphics::TPNGTarget {
public:
  void SetPixelFormat(int bitsPerPixel) override { FBits = bitsPerPixel; }
  void SetImage(int width, int height, const std::vector<graphics::TPaletteColor>&, uint32_t, uint32_t) override {
    FStride = (size_t(width) * size_t(FBits) + 31) / 32 * 4;
    FPixels.assign(FStride * size_t(height), 0);
  }
  uint8_t* ScanLine(int y) override { return FPixels.data() + size_t(y) * FStride; }
  void Progress(gui::TProgressStage, uint8_t, bool, const win::RECT&, const std::string&) override {}

private:
  int FBits = 0;
  size_t FStride = 0;
  std::vector<uint8_t> FPixels;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gui::TCustomMemoryStream stream(data, int64_t(size));
  graphics::TColorManager colorManager;
  graphics::TPNGImageProperties properties;
  TFuzzTarget target;
  try {
    graphics::TPNGReader(stream, colorManager, properties).Decode(target);
  } catch (const gui::Exception&) {
  }
  return 0;
}
