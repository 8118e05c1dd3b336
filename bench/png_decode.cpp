// Loading PNG files into the system's PNG picture against decoding them with libpng on the same bytes, in the
// same run: the test fixtures (every colour type, depth and interlace) and large generated
// images. Prints, after the usual table, each file's time relative to libpng's, for the
// reader alone and for the whole picture load.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/TimesReporter.h"
#include "graphics/PNGGraphic.h"

namespace {

using namespace graphics;

// Each sample, a PNG held whole in a string, is decoded three ways: by the reader into plain
// memory, by a picture object, and by libpng set up to give comparable rows. Samples gathers the
// fixtures and encodes the large images before timing, so neither file access nor encoding is
// measured. Main registers the three decoders under names built from a side and the sample's name,
// and PrintRatios builds the same names again to pair the times, so both places must agree on the
// spelling.
struct TSample {
  std::string Name, Bytes;
};

// The reader alone, into rows in memory, as libpng decodes below.
class TMemoryTarget : public TPNGTarget {
public:
  void SetPixelFormat(int bitsPerPixel) override { FBits = bitsPerPixel; }
  void SetImage(int width, int height, const std::vector<TPaletteColor>&, uint32_t, uint32_t) override {
    // Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes. FBits must be set by then, since its initial 0 gives a stride of 0.
    FStride = (size_t(width) * size_t(FBits) + 31) / 32 * 4;
    // Replaces any earlier image with zeroed rows, so pointers taken from ScanLine before this
    // call no longer hold.
    FPixels.assign(FStride * size_t(height), 0);
  }
  uint8_t* ScanLine(int y) override { return FPixels.data() + size_t(y) * FStride; }
  void Progress(gui::TProgressStage, uint8_t, bool, const win::RECT&, const std::string&) override {}

private:
  int FBits = 0;
  size_t FStride = 0;
  std::vector<uint8_t> FPixels;
};

void DecodeWithReader(const std::string& png) {
  gui::TCustomMemoryStream stream(png.data(), int64_t(png.size()));
  TColorManager colorManager;
  TPNGImageProperties properties;
  TMemoryTarget target;
  TPNGReader(stream, colorManager, properties).Decode(target);
  // Reading a row address through DoNotOptimize keeps the compiler from dropping a decode whose
  // pixels nobody looks at.
  benchmark::DoNotOptimize(target.ScanLine(0));
}

// A new picture per file, as the finder makes one for every file it compares: the reader
// plus the bitmap it fills.
void DecodeWithPicture(const std::string& png) {
  gui::TCustomMemoryStream stream(png.data(), int64_t(png.size()));
  TPNGGraphic picture;
  picture.LoadFromStream(stream);
  benchmark::DoNotOptimize(picture.ScanLine(0));
}

// Read cursor over a borrowed string: Position is the offset of the next unread byte, and the
// string must outlive the decode.
struct TMemorySource {
  const std::string* Bytes;
  size_t Position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<TMemorySource*>(png_get_io_ptr(png));
  // png_error does not return but jumps back to the setjmp in DecodeWithLibpng, so the copy below
  // stays within the string. With 100 bytes and Position 96, a request for 8 stops here.
  if (source->Position + count > source->Bytes->size()) png_error(png, "short");
  std::memcpy(out, source->Bytes->data() + source->Position, count);
  source->Position += count;
}

// libpng with the transformations that give it the reader's output: BGR order, 16-bit
// samples reduced to 8, every interlace pass into full rows.
void DecodeWithLibpng(const std::string& bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Both vectors are declared ahead of setjmp, because a longjmp that skipped the destructor of a
  // vector created after it would be undefined behaviour.
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  // The first pass returns 0 and goes on; a libpng error comes back here with a nonzero value, and
  // the function frees its structs and returns without pixels. The run is not aborted, and the
  // iteration still counts.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  TMemorySource source{&bytes, 0};
  png_set_read_fn(png, &source, ReadFromMemory);
  png_read_info(png, info);
  // Transformations have to be requested after the header is read and before png_read_update_info,
  // which works them into the row size.
  png_set_bgr(png);
  png_set_strip_16(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // This is the size after the transformations: a row of 10 RGBA pixels at 16 bits takes 80 bytes
  // in the file but 40 here.
  const size_t rowBytes = png_get_rowbytes(png, info);
  const uint32_t height = png_get_image_height(png, info);
  // Sized once, before the row pointers are taken, since a later resize could move the storage
  // under them.
  pixels.resize(rowBytes * height);
  for (uint32_t y = 0; y < height; ++y) rows.push_back(pixels.data() + y * rowBytes);
  png_read_image(png, rows.data());
  // Reads the chunks after the image data up to the end of the file, so that libpng's time covers
  // the whole stream.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(pixels.data());
}

void WriteToString(png_structp png, png_bytep data, png_size_t count) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), count);
}

// A photo-like image: smooth gradients with a little noise, encoded by libpng's defaults.
std::string MakeImage(uint32_t width, uint32_t height, int colorType, int interlace) {
  // Palette images take one byte per pixel, which is then an index into the 256 entries below.
  const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, WriteToString, nullptr);
  png_set_IHDR(png, info, width, height, 8, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(256);
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = {png_byte(i), png_byte(255 - i), png_byte(i * 7)};
  // A palette image needs its PLTE set before png_write_info writes the header chunks.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 256);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(width) * channels);
  uint32_t noise = 12345;
  // Gives 7 passes for Adam7 and 1 without interlace. Each pass must be handed every full row,
  // from which libpng picks the pixels it needs.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (uint32_t y = 0; y < height; ++y) {
      // Seeding from the row number makes a row come out the same in every pass; noise running on
      // across passes would mix pixels of different images.
      noise = 12345 + y;
      for (uint32_t x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) {
          noise = noise * 1103515245 + 12345;
          // The mask wraps the gradient into a byte: for x = 800, y = 600, c = 0 the terms are 100
          // + 300 + 117 = 517, which gives 5.
          const uint32_t smooth = (x * (c + 1) / 8 + y * (3 - c % 3) / 6 + (x * y) / 4096) & 0xFF;
          // The top three bits add noise of 0 to 7, and the cast wraps sums above 255. Alpha falls
          // smoothly from 255 at the first pixel to 37 at the last of a 2000 x 1500 image.
          row[size_t(x) * channels + c] = uint8_t(c == 3 ? 255 - (x + y) / 16 : smooth + (noise >> 29));
        }
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<TSample> Samples() {
  std::vector<TSample> samples;
  const auto folder = std::filesystem::path(QUORVEX_SOURCE_DIR) / "graphics" / "tests" / "data";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    samples.push_back({entry.path().stem().string(), bytes.str()});
  }
  // Directory order is unspecified, so sorting keeps the list the same from run to run; the
  // generated images follow at the end.
  std::sort(samples.begin(), samples.end(), [](const TSample& a, const TSample& b) { return a.Name < b.Name; });
  samples.push_back({"large_rgba_2000x1500", MakeImage(2000, 1500, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE)});
  samples.push_back({"large_rgb_2000x1500", MakeImage(2000, 1500, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE)});
  samples.push_back({"large_rgba_adam7_2000x1500", MakeImage(2000, 1500, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_ADAM7)});
  samples.push_back({"large_palette_2000x1500", MakeImage(2000, 1500, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE)});
  return samples;
}

// A benchmark's time: the median when --benchmark_repetitions asked for several.
double TimeOf(const TBenchTimes& times, const std::string& name) {
  // Without a median the plain name is tried, and 0 stands for a benchmark that has no time.
  const auto median = times.find(name + "_median");
  if (median != times.end()) return median->second;
  const auto single = times.find(name);
  return single == times.end() ? 0 : single->second;
}

void PrintRatios(const std::vector<TSample>& samples, const TBenchTimes& times) {
  for (const char* side : {"Reader", "Picture"}) {
    double total = 0, baseline = 0;
    std::cout << "\n" << side << " time relative to libpng (same bytes, same run):\n";
    for (const TSample& sample : samples) {
      const double ours = TimeOf(times, side + ("/" + sample.Name)), theirs = TimeOf(times, "libpng/" + sample.Name);
      // A file lacking either time, for instance when a filter left it out, is skipped and stays
      // out of both totals.
      if (ours == 0 || theirs == 0) continue;
      std::cout << "  " << sample.Name << ": " << ours / theirs << "\n";
      total += ours;
      baseline += theirs;
    }
    // A ratio of sums, so slow files weigh more: times 2 against 1 and 30 against 20 give 32 / 21,
    // about 1.52, not the mean 1.75.
    if (baseline > 0) std::cout << "  all files together: " << total / baseline << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Static because the registered lambdas keep references to its elements, and the last lambda
  // uses it without a capture. The vector must not change once registration starts.
  static const std::vector<TSample> samples = Samples();
  for (const TSample& sample : samples) {
    benchmark::RegisterBenchmark(("Reader/" + sample.Name).c_str(), [&sample](benchmark::State& state) {
      for (auto _ : state) DecodeWithReader(sample.Bytes);
    });
    benchmark::RegisterBenchmark(("Picture/" + sample.Name).c_str(), [&sample](benchmark::State& state) {
      for (auto _ : state) DecodeWithPicture(sample.Bytes);
    });
    benchmark::RegisterBenchmark(("libpng/" + sample.Name).c_str(), [&sample](benchmark::State& state) {
      for (auto _ : state) DecodeWithLibpng(sample.Bytes);
    });
  }
  return RunBenchmarks(argc, argv, [](const TBenchTimes& times) { PrintRatios(samples, times); });
}
