// What the picture object pays the imaging library for a picture of 800 x 600, the finder's
// test size, in the same run:
// - decoding an XPM whose every pixel has a colour of its own (three characters a pixel),
//   against decoding the same picture from PPM text, another text format of similar size;
// - ImageDataToBitmap from each format a decoder lands in that no bitmap holds (floats,
//   16-bit channels, grey), against the same from A8R8G8B8, which is a plain copy.
#include <benchmark/benchmark.h>

#include "bench/TimesReporter.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "imaging/Imaging.h"
#include "imaging/ImagingComponents.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingModule.h"
#include "imaging/ImagingPortableMaps.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"

using namespace imaging;
using F = TDataFormat;

namespace {

constexpr int32_t Width = 800, Height = 600;

// Colours that change along both axes with some texture: each pixel differs from the others.
void FillPhotoLike(TImageData& image) {
  CreateImageData(Width, Height, F::A8R8G8B8, image);
  auto* pixels = reinterpret_cast<uint32_t*>(image.Bits);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) {
      const uint32_t texture = (uint32_t(x * 7 + y * 13) * 2654435761u) >> 29;
      pixels[y * Width + x] = 0xFF000000u | uint32_t(x / 4 + texture) << 16 | uint32_t(y * 255 / Height) << 8 | uint32_t(x % 4 * 64 + y % 64);
    }
}

std::string Saved(std::string_view extension) {
  TImageData image;
  FillPhotoLike(image);
  gui::TMemoryStream file;
  WriteImageStream(extension, file, image);
  ReleaseImageData(image);
  return {static_cast<const char*>(file.Memory()), size_t(file.Size())};
}

void Decode(benchmark::State& state, const std::string& bytes) {
  gui::TMemoryStream file;
  file.Write(bytes.data(), int64_t(bytes.size()));
  TImageData image;
  for (auto _ : state) {
    file.SetPosition(0);
    ReadImageStream(file, image);
    benchmark::DoNotOptimize(image.Bits);
  }
  ReleaseImageData(image);
}

void BM_DecodeXpm(benchmark::State& state) {
  static const std::string xpm = Saved("xpm");
  Decode(state, xpm);
}

void BM_DecodePpmText(benchmark::State& state) {
  static const std::string ppm = [] {
    auto* codec = static_cast<TPortableMapFileFormat*>(FileFormatForExtension("ppm"));
    codec->SetSaveBinary(false);
    const std::string bytes = Saved("ppm");
    codec->SetSaveBinary(true);
    return bytes;
  }();
  Decode(state, ppm);
}

void BM_ImageDataToBitmap(benchmark::State& state, F format) {
  TImageData image;
  FillPhotoLike(image);
  ChangeImageFormat(image, format);
  gui::TBitmap bitmap;
  for (auto _ : state) ImageDataToBitmap(image, bitmap);
  ReleaseImageData(image);
}

BENCHMARK(BM_DecodeXpm)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodePpmText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, A8R8G8B8, F::A8R8G8B8)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, A32B32G32R32F, F::A32B32G32R32F)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, R32F, F::R32F)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, A16B16G16R16F, F::A16B16G16R16F)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, R16G16B16, F::R16G16B16)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, A16R16G16B16, F::A16R16G16B16)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, Gray8, F::Gray8)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK_CAPTURE(BM_ImageDataToBitmap, Gray16, F::Gray16)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  const gui::TModule modules[] = {ImagingModule};
  gui::InitializeModules(modules);
  return RunBenchmarks(argc, argv, [](const TBenchTimes& times) {
    const auto at = [&](const std::string& name) {
      const auto it = times.find(name);
      return it == times.end() ? 0.0 : it->second;
    };
    const double xpm = at("BM_DecodeXpm/min_time:1.000"), ppm = at("BM_DecodePpmText/min_time:1.000");
    if (xpm > 0 && ppm > 0) std::printf("XPM decoding: %.2fx PPM text decoding of the same picture\n", xpm / ppm);
    const double copy = at("BM_ImageDataToBitmap/A8R8G8B8/min_time:0.500");
    for (const auto& [name, time] : times)
      if (copy > 0 && name.starts_with("BM_ImageDataToBitmap/") && time != copy)
        std::printf("%s: %.2fx the copy from A8R8G8B8\n", name.c_str(), time / copy);
  });
}
