// Resizing a 4000 x 3000 A8R8G8B8 image to 1000 x 750 with each of the ten kernels, as a
// ratio to the nearest-neighbour resize in the same run. When ImageMagick is installed,
// its Lanczos resize of the same pixels is timed for comparison (raw pixels in and out;
// the time of a plain copy through it is given too, so its file handling can be told
// apart).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "imaging/Imaging.h"
#include "imaging/ImagingResampling.h"
#include "bench/TimesReporter.h"

using namespace imaging;

namespace {

constexpr int32_t SrcWidth = 4000, SrcHeight = 3000, DstWidth = 1000, DstHeight = 750;
constexpr const char* KernelNames[KernelCount] = {"Box",      "Triangle", "Cosine",  "Hermite",  "Quadratic",
                                                  "Gaussian", "BSpline",  "Lanczos3", "Mitchell", "CatmullRom"};
constexpr const char* ImageMagick = "/usr/bin/convert";

// A photograph-like source: smooth gradients with some texture.
struct Images {
  TImageData src, dst;
  Images() {
    CreateImageData(SrcWidth, SrcHeight, TDataFormat::A8R8G8B8, src);
    CreateImageData(DstWidth, DstHeight, TDataFormat::A8R8G8B8, dst);
    uint32_t noise = 1;
    for (int32_t y = 0; y < SrcHeight; ++y)
      for (int32_t x = 0; x < SrcWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        uint8_t* p = src.Bits + (int64_t(y) * SrcWidth + x) * 4;
        p[0] = uint8_t(x / 16 + (noise >> 28));
        p[1] = uint8_t(y / 12 + (noise >> 29));
        p[2] = uint8_t((x + y) / 28);
        p[3] = 255;
      }
  }
  ~Images() {
    ReleaseImageData(src);
    ReleaseImageData(dst);
  }
};

Images& Shared() {
  static Images images;
  return images;
}

void BM_Nearest(benchmark::State& state) {
  Images& im = Shared();
  for (auto _ : state) {
    ResampleNearest(im.src, 0, 0, SrcWidth, SrcHeight, im.dst, 0, 0, DstWidth, DstHeight);
    benchmark::DoNotOptimize(im.dst.Bits);
  }
}

void BM_Filter(benchmark::State& state) {
  Images& im = Shared();
  const auto kernel = int32_t(state.range(0));
  state.SetLabel(KernelNames[kernel]);
  for (auto _ : state) {
    ResampleWithFilter(im.src, 0, 0, SrcWidth, SrcHeight, im.dst, 0, 0, DstWidth, DstHeight, kernel);
    benchmark::DoNotOptimize(im.dst.Bits);
  }
}

BENCHMARK(BM_Nearest)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Filter)->DenseRange(0, KernelCount - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Best of three wall-clock runs of a shell command, in milliseconds; negative on failure.
double TimeCommand(const std::string& command) {
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = best < 0 ? ms : std::min(best, ms);
  }
  return best;
}

void CompareWithImageMagick(double lanczosMs) {
  if (access(ImageMagick, X_OK) != 0) {
    std::printf("ImageMagick not found at %s: no comparison\n", ImageMagick);
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quorvex_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "in.rgba").string(), out = (dir / "out.rgba").string();
  Images& im = Shared();
  // Our pixels are B, G, R, A in memory: ImageMagick reads them as "bgra".
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(im.src.Bits, 1, size_t(im.src.Size), f);
    std::fclose(f);
  }
  const std::string input = std::string(ImageMagick) + " -size " + std::to_string(SrcWidth) + "x" +
                            std::to_string(SrcHeight) + " -depth 8 bgra:" + in;
  const std::string resize = " -filter Lanczos -resize " + std::to_string(DstWidth) + "x" + std::to_string(DstHeight) + "!";
  const std::string output = " -depth 8 bgra:" + out;
  const double all = TimeCommand(input + resize + output);
  const double one = TimeCommand(input + " -limit thread 1" + resize + output);
  const double copy = TimeCommand(input + output);
  std::filesystem::remove_all(dir);
  if (all < 0 || one < 0 || copy < 0) {
    std::printf("ImageMagick failed: no comparison\n");
    return;
  }
  std::printf("ImageMagick -filter Lanczos -resize, same pixels: %.1f ms with all threads, %.1f ms with one "
              "(reading and writing the raw pixels alone: %.1f ms); our Lanczos3, one thread, in memory: %.1f ms\n",
              all, one, copy, lanczosMs);
}

// Every filter as a ratio to nearest neighbour.
void PrintRatios(const TBenchTimes& times) {
  const auto time = [&](const std::string& name) {
    const auto it = times.find(name + "/min_time:1.000");
    return it == times.end() ? 0.0 : it->second;
  };
  const double nearest = time("BM_Nearest");
  if (nearest <= 0) return;
  std::printf("4000x3000 -> 1000x750 A8R8G8B8, nearest neighbour %.2f ms; filters as a ratio to it:\n", nearest);
  for (int32_t k = 0; k < KernelCount; ++k)
    if (const double t = time("BM_Filter/" + std::to_string(k)); t > 0)
      std::printf("  %-10s %8.2f ms  %6.1fx\n", KernelNames[k], t, t / nearest);
  if (const double lanczos = time("BM_Filter/7"); lanczos > 0) CompareWithImageMagick(lanczos);
}

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, PrintRatios); }
