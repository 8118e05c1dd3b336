// The finder's search over 100 JPEGs of 4000 x 3000 (12 megapixels) through its real main
// window, with a reference of the same size opened first, against libjpeg alone decoding the
// same files row by row into one buffer kept from file to file, in turns in the same run
// ("ratio" goal: at most 0.95). The search loads every candidate, and the finder its
// reference, straight at the comparison size, so it also reports the peak resident memory of
// the whole program while searching ("peak_MB", goal: at most 30).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/FinderBench.h"
#include "bench/LibjpegAlone.h"
#include "platform/gui/graphics/JpegLibrary.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / "quorvex-bench-jpeg12";
// Beside the folder searched, so that it is no candidate.
const fs::path kReference = fs::temp_directory_path() / "quorvex-bench-jpeg12-reference.jpg";
const int kFiles = bench::SmokeRun() ? 3 : 100;
constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like picture (gradients with some texture, different from file to file) at quality 90.
void WriteJpeg(const std::string& path, int seed) {
  std::vector<uint8_t> row(size_t(kWidth) * 3);
  gui::jpeg::EncodeSession s;
  const gui::jpeg::EncodeSettings settings{kWidth, kHeight, 3, JCS_EXT_BGR, 90, false, false};
  if (!gui::jpeg::StartEncoding(&s, &settings)) std::abort();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const unsigned texture = (unsigned(x * 7 + y * 13 + seed * 31) * 2654435761u) >> 28;
      uint8_t* bgr = &row[3 * size_t(x)];
      bgr[0] = uint8_t((x + y) * 255 / (kWidth + kHeight) + texture * 3);
      bgr[1] = uint8_t(y * 255 / kHeight + seed * 3);
      bgr[2] = uint8_t(x * 255 / kWidth + texture + seed);
    }
    JSAMPROW p = row.data();
    if (!gui::jpeg::WriteRows(&s, &p, 1)) std::abort();
  }
  if (!gui::jpeg::FinishEncoding(&s)) std::abort();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.buffer), std::streamsize(s.size));
  gui::jpeg::EndEncoding(&s);
}

const bench::Folder& JpegFolder() {
  static const bench::Folder folder = bench::MakeFolder(kRoot, kFiles, "photo%03d.jpg", WriteJpeg);
  return folder;
}

void DecodeRows(const std::string& path) {
  static std::vector<uint8_t> row;
  bench::DecodeRowsWithLibjpegAlone(bench::ReadBytes(path), row);
}

void BM_SearchOverLibjpegRows(benchmark::State& state) {
  const bench::Folder& folder = JpegFolder();
  WriteJpeg(kReference.string(), kFiles);
  bench::TheFinder->OpenReference(kReference.string());
  // What making the files left in the heap goes back to the system first.
  malloc_trim(0);
  bench::ResetPeakResident();
  bench::SearchOverAlone(state, folder, kFiles, DecodeRows);
  state.counters["peak_MB"] = bench::PeakResidentMB();
}
BENCHMARK(BM_SearchOverLibjpegRows)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  const int result = bench::RunFinderBenchmarks(argc, argv, kRoot);
  fs::remove(kReference);
  return result;
}
