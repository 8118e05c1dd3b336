// A 12-megapixel JPEG opened through the picture object (TJPEGImage) and drawn into a 24-bit
// bitmap, against decoding the same bytes with libjpeg alone into a buffer, in the same run.
// The picture decodes straight into its bitmap's rows and draws with a plain row copy, so
// the ratio should stay close to 1 (goal: at most 1.15).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/LibjpegAlone.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/Picture.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like test image (smooth gradients with some texture), compressed at quality 90.
std::vector<uint8_t> MakeJpeg() {
  std::vector<uint8_t> row(size_t(kWidth) * 3);
  gui::jpeg::EncodeSession s;
  const gui::jpeg::EncodeSettings settings{kWidth, kHeight, 3, JCS_RGB, 90, false, false};
  if (!gui::jpeg::StartEncoding(&s, &settings)) std::abort();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned texture = (unsigned(x * 7 + y * 13) * 2654435761u) >> 28;
      row[3 * size_t(x)] = uint8_t(x * 255 / kWidth + texture);
      row[3 * size_t(x) + 1] = uint8_t(y * 255 / kHeight);
      row[3 * size_t(x) + 2] = uint8_t((x + y) / 30 + texture * 3);
    }
    JSAMPROW p = row.data();
    if (!gui::jpeg::WriteRows(&s, &p, 1)) std::abort();
  }
  if (!gui::jpeg::FinishEncoding(&s)) std::abort();
  std::vector<uint8_t> bytes(s.buffer, s.buffer + s.size);
  gui::jpeg::EndEncoding(&s);
  return bytes;
}

struct Sample {
  std::vector<uint8_t> bytes = MakeJpeg();
  std::string path = (std::filesystem::temp_directory_path() / "quorvex-bench-12mp.jpg").string();
  Sample() { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())); }
  ~Sample() { std::filesystem::remove(path); }
};

const Sample& TheSample() {
  static const Sample sample;
  return sample;
}

// The finder's road: a picture per file, loaded by extension, drawn into its 24-bit bitmap.
void LoadAndDraw(const std::string& path, gui::TBitmap& target) {
  gui::TPicture picture;
  picture.LoadFromFile(path);
  target.Canvas()->Draw(0, 0, picture.Graphic());
  benchmark::DoNotOptimize(target.ScanLine(0));
}

// Processor time of this thread: what the work costs, whatever else runs on the machine.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_LibjpegAlone(benchmark::State& state) {
  for (auto _ : state) bench::DecodeWithLibjpegAlone(TheSample().bytes);
}
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond);

void BM_PictureLoadAndDraw(benchmark::State& state) {
  gui::InitializeJPEGImage();
  gui::TBitmap target;
  target.SetPixelFormat(gui::pf24bit);
  target.SetSize(kWidth, kHeight);
  for (auto _ : state) LoadAndDraw(TheSample().path, target);
  gui::FinalizeJPEGImage();
}
BENCHMARK(BM_PictureLoadAndDraw)->Unit(benchmark::kMillisecond);

// Both roads taken in turns, so that both meet the same machine; "ratio" is picture / libjpeg.
void BM_PictureOverLibjpeg(benchmark::State& state) {
  gui::InitializeJPEGImage();
  gui::TBitmap target;
  target.SetPixelFormat(gui::pf24bit);
  target.SetSize(kWidth, kHeight);
  double alone = 0, picture = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    bench::DecodeWithLibjpegAlone(TheSample().bytes);
    const double middle = ThreadSeconds();
    LoadAndDraw(TheSample().path, target);
    alone += middle - start;
    picture += ThreadSeconds() - middle;
  }
  gui::FinalizeJPEGImage();
  state.counters["ratio"] = picture / alone;
}
BENCHMARK(BM_PictureOverLibjpeg)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
