// PNG decoding through the imaging library's codec against libpng decoding the same bytes
// into the same pixel layout (blue first, 16-bit samples little-endian, samples below 8
// bits widened to bytes), in the same run: the PNG test fixtures one after another, and
// larger photo-like RGBA, RGB, 16-bit and interlaced images written by libpng with its
// default filters.
// Goal: at most 1.3 times libpng's time for each set.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/TimesReporter.h"
#include "imaging/Imaging.h"
#include "imaging/ImagingModule.h"
#include "imaging/ImagingNetworkGraphics.h"

namespace {

using TFile = std::vector<uint8_t>;

std::vector<TFile> Fixtures() {
  const std::filesystem::path folder = std::filesystem::path(QUORVEX_SOURCE_DIR) / "imaging/tests/data/png";
  std::vector<std::filesystem::path> paths;
  // Both decoders abort the process on a file they cannot decode, so a fixture meant to be refused
  // has to be left out by name here.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".png" && entry.path().filename() != "unknown-critical-chunk.png")
      paths.push_back(entry.path());
  // Directory iteration has no defined order; sorting makes every run decode the files in the same
  // sequence.
  std::sort(paths.begin(), paths.end());
  std::vector<TFile> files;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // An empty set would time a loop that does nothing and give a meaningless ratio, so a missing
  // set of fixtures stops the program.
  if (files.empty()) std::abort();
  return files;
}

// A photo-like picture (smooth gradients with texture) written by libpng.
TFile MakePng(int width, int height, int colourType, int depth, int interlace = PNG_INTERLACE_NONE) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  TFile out;
  // With no error handlers given, libpng reports a failure by jumping back to this point, where
  // setjmp then returns non-zero.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &out, [](png_structp p, png_bytep data, png_size_t length) {
    auto* file = static_cast<TFile*>(png_get_io_ptr(p));
    file->insert(file->end(), data, data + length);
  }, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType, interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // This gives 7 passes for Adam7 and 1 without interlacing. The caller hands over the whole image
  // once per pass, and libpng picks out the pixels belonging to each.
  const int passes = png_set_interlace_handling(png);
  const int channels = colourType == PNG_COLOR_TYPE_RGBA ? 4 : 3, bytes = depth / 8;
  const size_t rowBytes = size_t(width) * size_t(channels * bytes);
  std::vector<uint8_t> pixels(rowBytes * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The unsigned product wraps, and its top four bits give a texture of 0..15 that looks
      // irregular but is the same in every run.
      const unsigned texture = (unsigned(x * 7 + y * 13) * 2654435761u) >> 28;
      // Values above 255 wrap when stored as bytes: at x = 1999 of 2000 the first is 254 +
      // texture, so a texture of 15 gives 269, stored as 13. The fourth, used only for RGBA, stays
      // within 159..255.
      const unsigned values[4] = {unsigned(x * 255 / width + texture), unsigned(y * 255 / height),
                                  unsigned((x + y) / 30 + texture * 3), unsigned(255 - (x * y) % 97)};
      // For 16-bit samples the first byte is the high one, as PNG orders them, and the second adds
      // the texture once: value 100 with texture 5 is stored as 100, 105.
      for (int c = 0; c < channels; ++c)
        for (int b = 0; b < bytes; ++b)
          pixels[size_t(y) * rowBytes + size_t((x * channels + c) * bytes + b)] = uint8_t(values[c] + b * texture);
    }
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) png_write_row(png, pixels.data() + size_t(y) * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// libpng from memory into one buffer of the whole image, in the imaging library's layout.
void DecodeWithLibpng(const TFile& file) {
  struct TSource {
    const TFile* file;
    size_t position;
  } source{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::unique_ptr<uint8_t[]> pixels;
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
    auto* s = static_cast<TSource*>(png_get_io_ptr(p));
    std::memcpy(data, s->file->data() + s->position, length);
    s->position += length;
  });
  png_read_info(png, info);
  // These transformations must be requested after the header is read and before
  // png_read_update_info. Packing spreads samples below 8 bits to a byte each without scaling
  // them, which suits palette indices; grey samples are also scaled, so a 1-bit 1 becomes 255.
  png_set_bgr(png);
  png_set_swap(png);
  png_set_packing(png);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  png_set_interlace_handling(png);
  // Makes the row size below describe the transformed pixels: a row of eight 1-bit grey pixels
  // takes 1 byte in the file but 8 in the buffer.
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info), height = png_get_image_height(png, info);
  pixels.reset(new uint8_t[rowBytes * height]);
  std::vector<png_bytep> rows(height);
  // png_read_image runs all interlace passes itself and so needs every row's address at once. The
  // rows lie back to back in one block.
  for (size_t y = 0; y < height; ++y) rows[y] = pixels.get() + y * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(pixels.get());
}

void DecodeWithImaging(const TFile& file) {
  // The module is started by the first decode in the process; later calls only test that this has
  // been done.
  static const bool started = [] {
    const gui::TModule modules[] = {imaging::ImagingModule};
    gui::InitializeModules(modules);
    return true;
  }();
  benchmark::DoNotOptimize(started);
  // The codec is fetched by its class, so no content detection is included in the time.
  imaging::TImageFileFormat* png = imaging::FileFormatForClass(imaging::TPNGFileFormat::StaticClass());
  gui::TCustomMemoryStream stream(file.data(), int64_t(file.size()));
  imaging::TDynImageDataArray images;
  if (!png->LoadImagesFromStream(stream, images, true)) std::abort();
  benchmark::DoNotOptimize(images[0].Bits);
  // Freeing the images belongs to the timed call, just as the libpng side frees its pixel buffer
  // on return.
  imaging::FreeImageDataArray(images);
}

struct TSet {
  const char* name;
  std::vector<TFile> files;
};

// A set's position here is the benchmark's argument and part of its reported name, so
// DenseRange(0, 4) in both registrations must cover exactly these five. The sets are built on the
// first call, which BM_Decode makes before its timed loop.
const std::vector<TSet>& Sets() {
  static const std::vector<TSet> sets = {
      {"Fixtures", Fixtures()},
      {"Rgba8_2000x1500", {MakePng(2000, 1500, PNG_COLOR_TYPE_RGBA, 8)}},
      {"Rgb8_2000x1500", {MakePng(2000, 1500, PNG_COLOR_TYPE_RGB, 8)}},
      {"Rgb16_1000x750", {MakePng(1000, 750, PNG_COLOR_TYPE_RGB, 16)}},
      {"Rgba8_Adam7_1000x750", {MakePng(1000, 750, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7)}},
  };
  return sets;
}

template <void (*Decode)(const TFile&)>
void BM_Decode(benchmark::State& state) {
  const TSet& set = Sets()[size_t(state.range(0))];
  state.SetLabel(set.name);
  // One iteration decodes every file of the set, so the reported time is the set's total, not the
  // time per file.
  for (auto _ : state)
    for (const TFile& file : set.files) Decode(file);
}
// Medians of several runs, since the machine may be busy with other work.
BENCHMARK(BM_Decode<DecodeWithLibpng>)->Name("Libpng")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Decode<DecodeWithImaging>)->Name("Imaging")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly();

void PrintRatios(const TBenchTimes& times) {
  for (size_t i = 0; i < Sets().size(); ++i) {
    // Rebuilds the name the library reports, such as "Libpng/3/repeats:5/real_time_median".
    // Changing the repetitions, UseRealTime or the names at registration means changing this too;
    // otherwise nothing is found and the set is silently skipped.
    const std::string suffix = "/" + std::to_string(i) + "/repeats:5/real_time_median";
    const auto libpng = times.find("Libpng" + suffix), ours = times.find("Imaging" + suffix);
    if (libpng == times.end() || ours == times.end()) continue;
    std::printf("PNG decode, %s: imaging / libpng = %.3f (goal <= 1.3)\n", Sets()[i].name, ours->second / libpng->second);
  }
}

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, PrintRatios); }
