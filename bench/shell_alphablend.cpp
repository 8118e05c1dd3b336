// The shell library's AlphaBlendDC on 1000 x 800 32-bit DIB sections, against the platform's
// AlphaBlend of the same surfaces measured in the same run. Counter "x_platform" is
// AlphaBlendDC's time over AlphaBlend's (goal: at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/win/gdi/Gdi.h"
#include "shell/drawing/AlphaBlending.h"

using namespace win;

namespace {

// Two equal DIB sections, one as source and one as destination, are blended over their whole area
// by the shell routine and by the platform call. The shell benchmark times its own loop by hand,
// then measures the platform on the same surfaces to form the ratio. A second benchmark runs the
// platform call alone, so that its absolute time appears in the table too.
constexpr int kWidth = 1000, kHeight = 800;

struct Dib {
  explicit Dib(uint8_t fill) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biBitCount = 32;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    // Every byte gets the fill, alpha included: 0x80 gives colour 128 with alpha 128, which is
    // valid premultiplied data for the per-pixel mode.
    std::memset(pixels, fill, size_t(kWidth) * kHeight * 4);
  }
  ~Dib() {
    // The bitmap must leave the DC before it is deleted, so the original object goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
  void* pixels = nullptr;
};

void PlatformBlend(const Dib& src, const Dib& dst, bool perPixel) {
  // The constant alpha of 128 applies in both modes; with AC_SRC_ALPHA it scales the pixel's own
  // alpha as well.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, BYTE(perPixel ? AC_SRC_ALPHA : 0)};
  AlphaBlend(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, blend);
}

// Seconds of one platform blend, best of a few.
double PlatformSeconds(const Dib& src, const Dib& dst, bool perPixel) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    PlatformBlend(src, dst, perPixel);
    // Keeping the minimum drops runs that were slowed by other work.
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// Arg 0: constant alpha (mode 0); 1: the source's own alpha (mode 1).
void BM_AlphaBlendDC(benchmark::State& state) {
  const bool perPixel = state.range(0) == 1;
  Dib src(0x80), dst(0x30);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    shell::AlphaBlendDC(src.dc, dst.dc, RECT{0, 0, kWidth, kHeight}, POINT{}, perPixel ? 1 : 0, 128, 0);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(dst.pixels);
  }
  // Mean shell time over best platform time: 0.4 s in 100 iterations is 4 ms, and against 2 ms
  // gives 2. The platform runs after the loop, outside the benchmark's timing.
  state.counters["x_platform"] = seconds / double(state.iterations()) / PlatformSeconds(src, dst, perPixel);
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_AlphaBlendDC)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlatformAlphaBlend(benchmark::State& state) {
  const bool perPixel = state.range(0) == 1;
  Dib src(0x80), dst(0x30);
  for (auto _ : state) {
    PlatformBlend(src, dst, perPixel);
    benchmark::DoNotOptimize(dst.pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_PlatformAlphaBlend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
