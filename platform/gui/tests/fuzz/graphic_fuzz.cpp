// libFuzzer target of the class library's picture readers, built once per graphic class
// (QUORVEX_FUZZ_GRAPHIC: TBitmap, TJPEGImage, TIcon, TMetafile): the input is loaded through
// LoadFromStream (odd-sized inputs: LoadSampled, which keeps only the pixels a stretch picks,
// or, at sizes of 3 modulo 4, LoadSampledOnWhite into a bitmap; at sizes of 2 modulo 4, from
// a file, which a metafile keeps reading as it plays, and at 6 modulo 8 the file is cut short
// after the load) and, when it loads, drawn, which decodes and plays what was loaded.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/tests/fuzz/FuzzDraw.h"
#include "platform/gui/tests/fuzz/FuzzInput.h"

namespace {

// The file inputs are written to, removed when the fuzzer ends.
struct TInputFile {
  const std::string Name = "/tmp/quorvex-fuzz-graphic-" + std::to_string(getpid());
  ~TInputFile() { std::remove(Name.c_str()); }
  const std::string& Write(const uint8_t* data, size_t size) const {
    if (FILE* file = std::fopen(Name.c_str(), "wb")) {
      std::fwrite(data, 1, size, file);
      std::fclose(file);
    }
    return Name;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TInputFile input;
  return gui::fuzzing::FuzzStream(data, size, [data, size](gui::TStream& stream) {
    gui::QUORVEX_FUZZ_GRAPHIC graphic;
    gui::TStretchSampling sampling(37, 23, int64_t(1) << 24);
    gui::TBitmap onWhite;
    if (size % 4 == 3) {
      graphic.LoadSampledOnWhite(stream, sampling, onWhite);
    } else if (size % 2) {
      graphic.LoadSampled(stream, sampling);
    } else if (size % 4 == 2) {
      graphic.LoadFromFile(input.Write(data, size));
      if (size % 8 == 6 && truncate(input.Name.c_str(), off_t(size / 2)) != 0) return;
    } else {
      graphic.LoadFromStream(stream);
    }
    gui::fuzzing::DrawOnBitmap(graphic);
  });
}
