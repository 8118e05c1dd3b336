// FillRect, BitBlt and StretchBlt on 4000 x 3000 DIBs, against memcpy of the same bytes measured
// in the same run. Counters: "x_memcpy" is the blit's time over memcpy's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/win/gdi/Gdi.h"

using namespace win;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

struct Dib {
  Dib(int w, int h, int bits) {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];  // a grey ramp, for palette formats
    } info{};
    info.header.biWidth = w;
    info.header.biHeight = h;
    info.header.biBitCount = WORD(bits);
    for (int i = 0; i < 256; ++i) info.colors[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    bytes = size_t((w * bits + 31) / 32 * 4) * size_t(h);
    std::memset(pixels, 0x5A, bytes);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
  void* pixels = nullptr;
  size_t bytes = 0;
};

// Seconds per memcpy of `bytes`, best of a few runs.
double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void Report(benchmark::State& state, size_t bytes, double seconds) {
  state.counters["x_memcpy"] = seconds / state.iterations() / MemcpySeconds(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

template <typename Fn>
double Timed(benchmark::State& state, Fn&& fn) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return total;
}

void BM_BitBlt(benchmark::State& state) {
  const int bits = int(state.range(0));
  Dib src(kWidth, kHeight, bits), dst(kWidth, kHeight, bits);
  const double seconds = Timed(state, [&] { BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY); });
  Report(state, dst.bytes, seconds);
}

void BM_BitBltConvert24To32(benchmark::State& state) {
  Dib src(kWidth, kHeight, 24), dst(kWidth, kHeight, 32);
  const double seconds = Timed(state, [&] { BitBlt(dst.dc, 0, 0, kWidth, kHeight, src.dc, 0, 0, SRCCOPY); });
  Report(state, dst.bytes, seconds);
}

// Shrinking to size x size: the cost follows the destination, so a large source costs
// about what a small one does. x_memcpy compares with copying the destination's bytes.
void BM_StretchBltShrink(benchmark::State& state) {
  const int bits = int(state.range(0)), size = int(state.range(1)), scale = int(state.range(2));
  // Palette sources land in 24 bits, as pictures of them do when they are compared.
  Dib src(kWidth / scale, kHeight / scale, bits), dst(size, size, bits < 16 ? 24 : bits);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  const double seconds = Timed(state, [&] {
    StretchBlt(dst.dc, 0, 0, size, size, src.dc, 0, 0, kWidth / scale, kHeight / scale, SRCCOPY);
  });
  Report(state, dst.bytes, seconds);
  state.counters["source_pixels"] = double(kWidth / scale) * (kHeight / scale);
}

void BM_StretchBltSameSize(benchmark::State& state) {
  const int bits = int(state.range(0));
  Dib src(kWidth, kHeight, bits), dst(kWidth, kHeight, bits);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  const double seconds = Timed(state, [&] {
    StretchBlt(dst.dc, kWidth, 0, -kWidth, kHeight, src.dc, 0, 0, kWidth, kHeight, SRCCOPY);  // mirrored
  });
  Report(state, dst.bytes, seconds);
}

// A solid brush over the whole DIB, in a colour whose bytes differ.
void BM_FillRect(benchmark::State& state) {
  const int bits = int(state.range(0));
  Dib dst(kWidth, kHeight, bits);
  HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  const RECT all{0, 0, kWidth, kHeight};
  const double seconds = Timed(state, [&] { FillRect(dst.dc, &all, brush); });
  DeleteObject(brush);
  Report(state, dst.bytes, seconds);
}

}  // namespace

BENCHMARK(BM_FillRect)->Arg(1)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBlt)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BitBltConvert24To32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchBltShrink)
    ->Args({1, 200, 1})
    ->Args({8, 200, 1})
    ->Args({8, 200, 10})
    ->Args({24, 200, 1})
    ->Args({24, 200, 10})
    ->Args({32, 200, 1})
    ->Args({32, 200, 10})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StretchBltSameSize)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
