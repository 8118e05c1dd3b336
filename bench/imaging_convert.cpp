// ChangeImageFormat of a 24-megapixel image, R8G8B8 -> A8R8G8B8 and back, against memcpy
// of the same bytes (72 MB + 96 MB) in the same run: into buffers already touched, and
// into fresh blocks, which is what a conversion has to write into.
#include <benchmark/benchmark.h>

#include "bench/TimesReporter.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "imaging/Imaging.h"

using namespace imaging;

namespace {

constexpr int32_t Width = 6000, Height = 4000;  // 24 megapixels
// Widening to size_t before the multiplication keeps the byte counts built on it in 64-bit
// arithmetic: 24,000,000 pixels give 72,000,000 bytes at three a pixel and 96,000,000 at four.
constexpr size_t Pixels = size_t(Width) * Height;

void BM_Memcpy(benchmark::State& state) {
  // Constructing the vectors writes every byte of all four, the destinations included, so the
  // timed loop finds their pages already in place and measures copying alone.
  std::vector<uint8_t> rgb(Pixels * 3, 1), argb(Pixels * 4, 2), rgbOut(Pixels * 3), argbOut(Pixels * 4, 3);
  for (auto _ : state) {
    std::memcpy(argbOut.data(), argb.data(), argb.size());
    std::memcpy(rgbOut.data(), rgb.data(), rgb.size());
    benchmark::DoNotOptimize(argbOut.data());
    benchmark::DoNotOptimize(rgbOut.data());
    benchmark::ClobberMemory();
  }
}

void BM_MemcpyFresh(benchmark::State& state) {
  std::vector<uint8_t> rgb(Pixels * 3, 1), argb(Pixels * 4, 2);
  for (auto _ : state) {
    // Allocation and release are part of the timed work here. Both blocks stay alive until the end
    // of the iteration, so the second cannot reuse the memory of the first.
    uint8_t* argbOut = AllocMem(int64_t(argb.size()));
    std::memcpy(argbOut, argb.data(), argb.size());
    uint8_t* rgbOut = AllocMem(int64_t(rgb.size()));
    std::memcpy(rgbOut, rgb.data(), rgb.size());
    benchmark::DoNotOptimize(argbOut);
    benchmark::DoNotOptimize(rgbOut);
    benchmark::ClobberMemory();
    FreeMem(argbOut);
    FreeMem(rgbOut);
  }
}

void BM_ChangeImageFormat(benchmark::State& state) {
  TImageData image;
  CreateImageData(Width, Height, TDataFormat::R8G8B8, image);
  for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t(i * 7);
  for (auto _ : state) {
    // The two conversions form a round trip, so every iteration starts again from R8G8B8. Timing
    // only one direction would leave the next iteration with nothing to convert.
    ChangeImageFormat(image, TDataFormat::A8R8G8B8);
    ChangeImageFormat(image, TDataFormat::R8G8B8);
    benchmark::DoNotOptimize(image.Bits);
  }
  ReleaseImageData(image);
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChangeImageFormat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks(argc, argv, [](const TBenchTimes& times) {
    const auto at = [&](const char* name) {
      const auto it = times.find(name);
      return it == times.end() ? 0.0 : it->second;
    };
    // The keys must repeat the registered names with their MinTime suffix: MinTime(2.0) becomes
    // "/min_time:2.000". A benchmark filtered out on the command line yields 0, and the ratio line
    // is then left out instead of dividing by zero.
    const double memcpyTime = at("BM_Memcpy/min_time:2.000");
    const double freshTime = at("BM_MemcpyFresh/min_time:2.000");
    const double convertTime = at("BM_ChangeImageFormat/min_time:2.000");
    if (memcpyTime > 0 && freshTime > 0 && convertTime > 0)
      std::printf("R8G8B8 -> A8R8G8B8 -> R8G8B8 of 24 MP: %.2fx memcpy of the same bytes, "
                  "%.2fx memcpy into fresh blocks (goal: within 4x)\n",
                  convertTime / memcpyTime, convertTime / freshTime);
  });
}
