// A search through the finder's real main window over 300 JPEGs of 1600 x 1200, against
// decoding the same files with libjpeg alone, in the same run. The search adds reading,
// drawing into the candidate bitmap, scaling to 200 x 200 and comparing to each decode;
// "ratio" is search / libjpeg (goal: at most 1.25).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/About.h"
#include "app/Unit1.h"
#include "bench/LibjpegAlone.h"
#include "platform/display/Headless.h"
#include "platform/gui/ModuleInit.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1200, kFiles = 300;

// A photo-like picture (gradients with some texture) that differs from file to file.
std::vector<uint8_t> MakeJpeg(int seed) {
  std::vector<uint8_t> row(size_t(kWidth) * 3);
  gui::jpeg::EncodeSession s;
  const gui::jpeg::EncodeSettings settings{kWidth, kHeight, 3, JCS_RGB, 90, false, false};
  if (!gui::jpeg::StartEncoding(&s, &settings)) std::abort();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned texture = (unsigned(x * 7 + y * 13 + seed * 31) * 2654435761u) >> 28;
      row[3 * size_t(x)] = uint8_t(x * 255 / kWidth + texture + seed);
      row[3 * size_t(x) + 1] = uint8_t(y * 255 / kHeight + seed * 3);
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

// The folder of pictures, made once per run.
struct Folder {
  std::string path = (std::filesystem::temp_directory_path() / "quorvex-bench-finder").string();
  std::vector<std::string> files;
  Folder() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    for (int i = 0; i < kFiles; ++i) {
      const std::vector<uint8_t> bytes = MakeJpeg(i);
      char name[32];
      std::snprintf(name, sizeof name, "/photo%03d.jpg", i);
      files.push_back(path + name);
      std::ofstream(files.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

// libjpeg alone: each file read whole and decoded (bench/LibjpegAlone.h).
void DecodeAlone(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bench::DecodeWithLibjpegAlone(bytes);
}

// The finder started as the program starts it, its folder set as the picker sets it.
class Finder {
public:
  Finder() {
    gui::InitializeModules();
    gui::Application->CreateForm(app::SimilarForm);
    gui::Application->CreateForm(app::AboutBox);
    app::SimilarForm->Show();
    session.PumpUntilIdle();
    app::SimilarForm->Label1->SetCaption(TheFolder().path);
  }
  ~Finder() {
    delete gui::Application;
    gui::Application = new gui::TApplication();
  }
  void Search() {
    const gui::TPoint p = app::SimilarForm->BitBtn2->ClientToScreen({10, 10});
    session.Click({p.x, p.y});
    if (app::SimilarForm->Label8->Caption() != "" || app::SimilarForm->Panel2->Caption() != "Find Complete")
      std::abort();
  }

private:
  display::HeadlessSession session;
};

// Processor time of this thread: what the work costs, whatever else runs on the machine.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_LibjpegAlone(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& file : TheFolder().files) DecodeAlone(file);
}
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

// Both roads taken in turns, so that both meet the same machine; "ratio" is search / libjpeg.
void BM_SearchOverLibjpeg(benchmark::State& state) {
  TheFolder();
  Finder finder;
  double alone = 0, search = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    for (const std::string& file : TheFolder().files) DecodeAlone(file);
    const double middle = ThreadSeconds();
    finder.Search();
    alone += middle - start;
    search += ThreadSeconds() - middle;
  }
  state.counters["ratio"] = search / alone;
}
BENCHMARK(BM_SearchOverLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
