// libFuzzer target of the class library's picture readers, built once per graphic class
// (QUORVEX_FUZZ_GRAPHIC: TBitmap, TJPEGImage, TIcon, TMetafile): the input is loaded through
// LoadFromStream (odd-sized inputs: LoadSampled, which keeps only the pixels a stretch picks,
// or, at sizes of 3 modulo 4, LoadSampledOnWhite into a bitmap) and, when it loads, drawn,
// which decodes and plays what was loaded.
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/tests/fuzz/FuzzDraw.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gui::fuzzing::FuzzStream(data, size, [size](gui::TStream& stream) {
    gui::QUORVEX_FUZZ_GRAPHIC graphic;
    gui::TStretchSampling sampling(37, 23, int64_t(1) << 24);
    gui::TBitmap onWhite;
    if (size % 4 == 3) graphic.LoadSampledOnWhite(stream, sampling, onWhite);
    else if (size % 2) graphic.LoadSampled(stream, sampling);
    else graphic.LoadFromStream(stream);
    gui::fuzzing::DrawOnBitmap(graphic);
  });
}
