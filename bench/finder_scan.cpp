// Searches through the finder's real main window, each against decoding the same files alone,
// in the same run:
// - 300 JPEGs of 1600 x 1200 against libjpeg alone ("ratio" goal: at most 1.25);
// - for every format the search scans, a folder of photo-like pictures of 800 x 600 (icons
//   256 x 256; metafiles are two rectangles on 200 x 200) against decoding them alone (see
//   DecodeAlone): "ratio" goals at most 0.5 for BMP, TGA, DDS, PGM, PPM, PAM and PFM (the
//   search reads only the rows it compares), at most 1.3 for icons;
// - one folder holding files of every format ("ratio" goal: at most 1.0).
// Beside the ratio of each uncompressed format, "floor": reading only the rows the search
// picks, on the search's own road (its file stream, the stream table, the sampled rows' span
// reader) and nothing else, against decoding alone; what the search costs above it is its own work.
// The search adds reading, drawing into the candidate bitmap, scaling to 200 x 200 and
// comparing to each decode. Times are this thread's processor time, so that other work on
// the machine weighs little.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/BitmapCompare.h"

#include "app/FolderScan.h"
#include "app/tests/FinderFixtures.h"
#include "bench/FinderBench.h"
#include "bench/LibjpegAlone.h"
#include "imaging/Imaging.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingIO.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/ImagingSampledRows.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/rtl/FileNames.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/streams/Streams.h"

namespace {

namespace fs = std::filesystem;
using app::testing::TPixels;

const fs::path kRoot = fs::temp_directory_path() / "quorvex-bench-finder";

// Files in each format's folder, and of each format in the mixed one.
constexpr int kFilesPerFormat = 20, kMixedPerFormat = 4;

// Keeps 3 bits of red and green and 2 of blue: at most 256 colours, as an XPM's palette
// holds, where the photo-like picture has hundreds of thousands.
void Posterize(TPixels& pixels) {
  for (size_t i = 0; i + 2 < pixels.Bytes.size(); i += 3) {
    pixels.Bytes[i] &= 0xC0;      // blue
    pixels.Bytes[i + 1] &= 0xE0;  // green
    pixels.Bytes[i + 2] &= 0xE0;  // red
  }
}

// The picture numbered seed, in the format of the path's extension. The picture object has
// no class for animated PNG, so a PNG named so is what such a folder holds.
void WritePhoto(const fs::path& path, int width, int height, int seed) {
  const std::string ext = path.extension().string();
  if (ext == ".wmf" || ext == ".emf") return app::testing::WriteMetafile(path.string(), uint8_t(seed * 8));
  const bool icon = ext == ".ico";
  TPixels pixels = bench::PhotoLike(icon ? 256 : width, icon ? 256 : height, seed);
  if (ext == ".xpm") Posterize(pixels);
  if (ext != ".apng") return app::testing::WritePicture(path.string(), pixels);
  const fs::path png = fs::path(path).replace_extension(".png");
  app::testing::WritePicture(png.string(), pixels);
  fs::rename(png, path);
}

using bench::Folder;

// Whether the search draws files of the extension: the picture object has a class for it.
bool Drawn(std::string_view ext) {
  for (const gui::TFileFormat& f : gui::GetFileFormats())
    if (gui::SameText(f.Extension, ext.substr(1))) return true;
  return false;
}

int DrawnCount(const Folder& folder) {
  int count = 0;
  for (const std::string& file : folder.Files) count += Drawn(gui::ExtractFileExt(file));
  return count;
}

Folder MakeFolder(const std::string& name, const std::string& ext, int count, int width, int height) {
  Folder folder{kRoot / name, {}};
  fs::create_directories(folder.Path);
  for (int i = 0; i < count; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "photo%03d%s", i, ext.c_str());
    folder.Files.push_back((folder.Path / file).string());
    WritePhoto(folder.Files.back(), width, height, i);
  }
  return folder;
}

const Folder& JpegFolder() {
  static const Folder folder = MakeFolder("jpeg-1600", ".jpg", 300, 1600, 1200);
  return folder;
}

const Folder& FormatFolder(std::string_view ext) {
  static std::map<std::string_view, Folder> folders;
  auto found = folders.find(ext);
  if (found == folders.end())
    found = folders.emplace(ext, MakeFolder(std::string(ext.substr(1)), std::string(ext), kFilesPerFormat, 800, 600)).first;
  return found->second;
}

// The first files of every format's folder that the search draws, linked into one: files
// it skips would cost the decoding alone and not the search, and flatter the ratio.
const Folder& MixedFolder() {
  static const Folder folder = [] {
    Folder mixed{kRoot / "mixed", {}};
    fs::create_directories(mixed.Path);
    for (std::string_view ext : app::ScannedExtensions) {
      if (!Drawn(ext)) continue;
      const Folder& one = FormatFolder(ext);
      for (int i = 0; i < kMixedPerFormat; ++i) {
        mixed.Files.push_back((mixed.Path / fs::path(one.Files[size_t(i)]).filename()).string());
        fs::create_hard_link(one.Files[size_t(i)], mixed.Files.back());
      }
    }
    return mixed;
  }();
  return folder;
}

// The file decoded alone: by the imaging library into image data; icons, which it does
// not read, loaded by their picture class; metafiles loaded and played into a bitmap of
// their size, since their pixels come from playing them.
void DecodeAlone(const std::string& path) {
  const std::string ext = gui::LowerCase(gui::ExtractFileExt(path));
  if (ext == ".ico") return gui::TIcon().LoadFromFile(path);
  if (ext == ".wmf" || ext == ".emf") {
    gui::TMetafile metafile;
    metafile.LoadFromFile(path);
    gui::TBitmap pixels;
    pixels.SetPixelFormat(gui::pf24bit);
    pixels.SetSize(metafile.Width(), metafile.Height());
    return pixels.Canvas()->Draw(0, 0, &metafile);
  }
  imaging::TImageData image;
  if (!imaging::ReadImageFile(path, image)) std::abort();
  benchmark::DoNotOptimize(image.Bits);
  imaging::ReleaseImageData(image);
}

// The formats whose search reads only the rows it picks, with the floor beside their ratio.
bool ReadsPickedRows(std::string_view ext) {
  for (std::string_view raw : {".bmp", ".tga", ".dds", ".pgm", ".ppm", ".pam", ".pfm"})
    if (ext == raw) return true;
  return false;
}

// The rows the search picks of an 800 x 600 picture, read on the search's own road: the
// buffered file stream it opens, the stream table, and the sampled rows' reader, which reads
// picked rows close together in one positioned read; nothing is converted or kept. These
// formats keep their rows last in the file, so a row's place is counted from the end; a row's
// length is the file's over its rows (the header's share of it changes no read's cost). A BMP
// is stored bottom up, the others top down, as the search finds them.
void ReadPickedRows(const std::string& path) {
  static gui::TStretchSampling sampling(app::CompareSize, app::CompareSize, app::MaxComparePixels);
  const imaging::TSampledLoad load(sampling);
  imaging::TImageData image;
  imaging::TSampledRows rows(800, 600, imaging::TDataFormat::R8G8B8, image);
  gui::TBufferedFileStream stream(path);
  imaging::SelectStreamIO();
  imaging::TImagingIOTable io;
  imaging::GetCurrentIO(io);
  const imaging::TImagingHandle handle = io.OpenSource(&stream);
  const int64_t size = stream.Size(), stride = size / 600;
  const bool bottomUp = gui::LowerCase(gui::ExtractFileExt(path)) == ".bmp";
  rows.ReadPicked(io, handle, size - 600 * stride, stride, stride, bottomUp, "truncated",
                  [](int32_t, const uint8_t* stored) { benchmark::DoNotOptimize(stored); });
  io.ReleaseHandle(handle);
  imaging::ReleaseImageData(image);
}

// "floor": reading the picked rows over decoding alone, taken in turns.
double FloorOverAlone(const bench::Folder& folder, int turns) {
  double reading = 0, alone = 0;
  for (int turn = 0; turn < turns; ++turn) {
    const double start = bench::ThreadSeconds();
    for (const std::string& file : folder.Files) ReadPickedRows(file);
    const double middle = bench::ThreadSeconds();
    for (const std::string& file : folder.Files) DecodeAlone(file);
    reading += middle - start;
    alone += bench::ThreadSeconds() - middle;
  }
  return reading / alone;
}

void DecodeWithLibjpeg(const std::string& path) { bench::DecodeWithLibjpegAlone(bench::ReadBytes(path)); }

void SearchOverAlone(benchmark::State& state, const Folder& folder, void (*decodeAlone)(const std::string&)) {
  bench::SearchOverAlone(state, folder, DrawnCount(folder), decodeAlone);
}

void BM_LibjpegAlone(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& file : JpegFolder().Files) DecodeWithLibjpeg(file);
}
BENCHMARK(BM_LibjpegAlone)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SearchOverLibjpeg(benchmark::State& state) { SearchOverAlone(state, JpegFolder(), DecodeWithLibjpeg); }
BENCHMARK(BM_SearchOverLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchOverDecodeAlone(benchmark::State& state, std::string_view ext) {
  SearchOverAlone(state, FormatFolder(ext), DecodeAlone);
  if (ReadsPickedRows(ext)) state.counters["floor"] = FloorOverAlone(FormatFolder(ext), int(state.iterations()));
}

void BM_MixedSearchOverDecodeAlone(benchmark::State& state) { SearchOverAlone(state, MixedFolder(), DecodeAlone); }

}  // namespace

int main(int argc, char** argv) {
  for (std::string_view ext : app::ScannedExtensions)
    benchmark::RegisterBenchmark(("BM_SearchOverDecodeAlone/" + std::string(ext.substr(1))).c_str(),
                                 BM_SearchOverDecodeAlone, ext)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1);
  // One turn over the mixed folder takes seconds, most of them the XPM files: several turns
  // steady its ratio.
  benchmark::RegisterBenchmark("BM_MixedSearchOverDecodeAlone", BM_MixedSearchOverDecodeAlone)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(8);
  return bench::RunFinderBenchmarks(argc, argv, kRoot);
}
