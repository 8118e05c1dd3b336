// libFuzzer target of the PNG picture class: the input is loaded and, when it loads, drawn
// blended onto a bitmap.
#include "graphics/PNGGraphic.h"
#include "platform/gui/tests/fuzz/FuzzDraw.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gui::fuzzing::FuzzStream(data, size, [](gui::TStream& stream) {
    graphics::TPNGGraphic picture;
    picture.LoadFromStream(stream);
    gui::fuzzing::DrawOnBitmap(picture);
  });
}
