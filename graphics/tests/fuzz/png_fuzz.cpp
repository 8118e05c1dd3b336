// libFuzzer target: any bytes loaded into a PNG picture must load or fail with the class
// library's exceptions, never crash, hang or touch memory they should not.
#include <cstddef>
#include <cstdint>

#include "graphics/PNGGraphic.h"
#include "platform/gui/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gui::TCustomMemoryStream stream(data, int64_t(size));
  graphics::TPNGGraphic picture;
  try {
    picture.LoadFromStream(stream);
  } catch (const gui::Exception&) {
  }
  return 0;
}
