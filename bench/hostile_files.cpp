// What a file that describes far more pixels than it holds costs the picture object before
// it is refused, against loading a small picture of the same format, in the same run:
// - a GIF of a few hundred bytes with eight frames of 23000 x 23000;
// - a PSD of a few kilobytes whose run-length rows would make a 1000000 x 1000 grey image;
// - a GIF of 43 bytes declaring 16000 x 16000, a legal GIF of 23000 x 23000 (four frames of one
//   colour in 0.8 MB of LZW data), a TIFF of 16384 x 16384 in 180 KB of strips and a TIFF 4
//   million pixels wide in 260 KB.
// Besides the time, each benchmark reports by how much the process's peak resident memory
// grew while it ran (peak_growth_MB; goal: under 100). Peak memory only grows, so the
// hostile files run first.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench/TimesReporter.h"
#include "imaging/ImagingComponents.h"
#include "imaging/ImagingModule.h"
#include "imaging/tests/OversizedFiles.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace {

void Put(std::string& out, uint32_t value, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) out += char(value >> (8 * (bigEndian ? bytes - 1 - i : i)));
}

// Frames of one index each (clear, pixel, end), on a screen of the frames' size.
std::string Gif(int side, int frames) {
  std::string gif = "GIF89a";
  Put(gif, uint32_t(side), 2, false);
  Put(gif, uint32_t(side), 2, false);
  gif += {char(0x80), 0, 0, 0, 0, 0, char(0xFF), char(0xFF), char(0xFF)};
  for (int k = 0; k < frames; ++k) {
    gif += {',', 0, 0, 0, 0};
    Put(gif, uint32_t(side), 2, false);
    Put(gif, uint32_t(side), 2, false);
    gif += {0, 2, 2, 0x4C, 0x01, 0};
  }
  return gif + ';';
}

// Grey, run-length rows of 128 zeros each, however wide the image says it is.
std::string Psd(uint32_t width, uint32_t height) {
  std::string psd = "8BPS";
  Put(psd, 1, 2, true);
  psd += std::string(6, '\0');
  Put(psd, 1, 2, true);  // channels
  Put(psd, height, 4, true);
  Put(psd, width, 4, true);
  Put(psd, 8, 2, true);
  Put(psd, 1, 2, true);
  for (int section = 0; section < 3; ++section) Put(psd, 0, 4, true);
  Put(psd, 1, 2, true);
  for (uint32_t y = 0; y < height; ++y) Put(psd, 2, 2, true);
  for (uint32_t y = 0; y < height; ++y) psd += {char(0x81), 0};
  return psd;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(P_tmpdir) + "/quorvex-bench-" + name;
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

int64_t PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_Load(benchmark::State& state, const std::string& name, const std::string& bytes) {
  const std::string path = WriteFile(name, bytes);
  const int64_t before = PeakKilobytes();
  int64_t refused = 0;
  for (auto _ : state) {
    gui::TPicture picture;
    try {
      picture.LoadFromFile(path);
    } catch (const gui::Exception&) {
      ++refused;
    }
    benchmark::DoNotOptimize(picture.Graphic());
  }
  state.counters["peak_growth_MB"] = double(PeakKilobytes() - before) / 1024;
  state.counters["refused"] = double(refused) / double(state.iterations());
  state.counters["file_KB"] = double(bytes.size()) / 1024;
  std::remove(path.c_str());
}

BENCHMARK_CAPTURE(BM_Load, HugeFramesGif, "huge.gif", Gif(23000, 8))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, WidePsd, "wide.psd", Psd(1000000, 1000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, TinyHugeGif, "tiny.gif", imaging::testing::TinyHugeGif())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, LegalHugeGif, "legal.gif", imaging::testing::LegalHugeGif())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, ShortStripsTiff, "strips.tif", imaging::testing::ShortStripsTiff())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, WideTiff, "wide.tif", imaging::testing::WideTiff())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, SmallGif, "small.gif", imaging::testing::OneColourGif(64, 64, 8))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, SmallPsd, "small.psd", Psd(1000, 1000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Load, SmallTiff, "small.tif", imaging::testing::GreyTiff(1000, 1000, 1, 100, 100000))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const gui::TModule modules[] = {imaging::ImagingModule, imaging::ImagingComponentsModule};
  gui::InitializeModules(modules);
  return RunBenchmarks(argc, argv, [](const TBenchTimes& times) {
    const auto ratio = [&](const char* hostile, const char* small) {
      const auto a = times.find(std::string("BM_Load/") + hostile), b = times.find(std::string("BM_Load/") + small);
      if (a != times.end() && b != times.end() && b->second > 0)
        std::printf("%s: %.2fx loading %s\n", hostile, a->second / b->second, small);
    };
    ratio("HugeFramesGif", "SmallGif");
    ratio("WidePsd", "SmallPsd");
    for (const char* gif : {"TinyHugeGif", "LegalHugeGif"}) ratio(gif, "SmallGif");
    for (const char* tiff : {"ShortStripsTiff", "WideTiff"}) ratio(tiff, "SmallTiff");
  });
}
