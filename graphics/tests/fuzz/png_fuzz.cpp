// libFuzzer target of the PNG picture class: the input is loaded (odd-sized inputs keeping
// only the pixels a stretch picks) and, when it loads, drawn blended onto a bitmap.
#include "graphics/PNGGraphic.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/tests/fuzz/FuzzDraw.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gui::fuzzing::FuzzStream(data, size, [size](gui::TStream& stream) {
    graphics::TPNGGraphic picture;
    gui::TStretchSampling sampling(37, 23, int64_t(1) << 24);
    if (size % 2) picture.LoadSampled(stream, sampling);
    else picture.LoadFromStream(stream);
    gui::fuzzing::DrawOnBitmap(picture);
  });
}
