// Decoding a 6-megapixel colour JPEG through the imaging library (content detection, the
// codec over the stream I/O table, a new image) against libjpeg alone decoding the same
// bytes from memory into a new buffer, with the same settings, in the same run.
#include <benchmark/benchmark.h>

#include "bench/TimesReporter.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#undef TRUE
#undef FALSE

#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingModule.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/gui/streams/Streams.h"

using namespace imaging;

namespace {

constexpr int32_t Width = 3000, Height = 2000;

// A photograph stand-in: smooth shading with fine texture, written at quality 90.
const std::string& JpegFile() {
  // Encoded on the first call and kept for the whole process, so both benchmarks decode identical
  // bytes. Each of them calls this before its timed loop, which keeps the encoding out of the
  // measurements.
  static std::string bytes;
  if (!bytes.empty()) return bytes;
  TImageData image;
  CreateImageData(Width, Height, TDataFormat::R8G8B8, image);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) {
      uint8_t* p = image.Bits + (int64_t(y) * Width + x) * 3;
      // The product of sine and cosine lies in -1..1, so shade lies in 0..1. With texture in 0..22
      // the channels stay within a byte: p[0] reaches at most 40 + 150 + 22 = 212, and p[2] runs
      // from 40 to 222.
      const double shade = 0.5 + 0.5 * std::sin(x / 180.0) * std::cos(y / 130.0);
      const int texture = (x * 7 + y * 13) % 23;
      p[0] = uint8_t(40 + shade * 150 + texture);
      p[1] = uint8_t(90 + shade * 100 + texture / 2);
      p[2] = uint8_t(200 - shade * 160 + texture);
    }
  gui::TMemoryStream file;
  WriteImageStream("jpg", file, image);
  ReleaseImageData(image);
  bytes.assign(static_cast<const char*>(file.Memory()), size_t(file.Size()));
  return bytes;
}

void BM_Libjpeg(benchmark::State& state) {
  const std::string& file = JpegFile();
  const auto* data = reinterpret_cast<const unsigned char*>(file.data());
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. The standard one ends the process on a fatal error, so the loop needs no checks
    // of its own.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, 1);
    // jpeg_read_header fills in default output settings, so the colour space is chosen after it
    // and before jpeg_start_decompress, which fixes it. Three bytes a pixel, blue first, is what
    // rowBytes below counts on.
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const size_t rowBytes = size_t(info.output_width) * 3;
    // new[] without an initialiser leaves the bytes unset, so no time goes into clearing 9000 x
    // 2000 = 18,000,000 bytes that the decoder overwrites. A new buffer in each iteration matches
    // the new image on the library's side.
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * info.output_height]);
    // jpeg_read_scanlines advances output_scanline itself, which both moves the row pointer and
    // ends the loop. All rows must be read before jpeg_finish_decompress.
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = pixels.get() + info.output_scanline * rowBytes;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.get());
  }
}

void BM_ImagingLibrary(benchmark::State& state) {
  gui::TMemoryStream file;
  file.Write(JpegFile().data(), int64_t(JpegFile().size()));
  for (auto _ : state) {
    // Writing the file, and each decode after it, leaves the position past the data, so every
    // iteration rewinds first.
    file.SetPosition(0);
    TImageData image;
    // SkipWithError marks the run as failed but does not leave the loop body, so the image is
    // still released below.
    if (!ReadImageStream(file, image) || image.Width != Width) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(image.Bits);
    ReleaseImageData(image);
  }
}

// Medians of several runs in shuffled order (see main), so that a busy machine slows both alike.
BENCHMARK(BM_Libjpeg)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImagingLibrary)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const gui::TModule modules[] = {ImagingModule};
  gui::InitializeModules(modules);
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  // The flag goes right behind the program name, ahead of the user's own arguments. Its array is
  // writable because argv holds char*, and it lives until main returns, as the pointers in args
  // require.
  args.insert(args.begin() + 1, interleave);
  return RunBenchmarks(int(args.size()), args.data(), [](const TBenchTimes& times) {
    const auto at = [&](const char* name) {
      const auto it = times.find(name);
      return it == times.end() ? 0.0 : it->second;
    };
    const double libjpeg = at("BM_Libjpeg/min_time:1.000/repeats:5_median");
    const double imaging = at("BM_ImagingLibrary/min_time:1.000/repeats:5_median");
    if (libjpeg > 0 && imaging > 0)
      std::printf("JPEG decode of %d x %d through the imaging library: %.3fx libjpeg alone (goal: within 1.1x)\n", Width,
                  Height, imaging / libjpeg);
  });
}
