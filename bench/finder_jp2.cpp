// The finder's search over JPEG 2000 photographs of 4000 x 3000 (12 megapixels), lossless and
// lossy (at a twentieth of their size, as most encoders write them), through its real main
// window, against OpenJPEG alone decoding each file whole as its own command-line decoder
// does, in turns in the same run ("ratio" goal: at most 2). The pictures come in one tile,
// the encoder's default layout, and in tiles (lossless of 1024 and of 512 pixels, lossy of
// 64; edge tiles cut), each layout in a folder of its own. The search decodes such pictures
// in parts (areas of rows and columns, or tile after tile), so it also reports the peak
// resident memory of the whole program over one more search ("peak_MB"). The lossy files are
// also opened as the reference, one after another, against decoding them whole. Two layouts
// make the library hold more than the picture's parts: one file of 2400 x 1600 in code blocks
// of 4 x 4 (its records of them, some 26 bytes a sample, are decoded in strips of columns)
// and three of one component through a palette of 256 colours (each area decoded by a
// decompressor of its own).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openjpeg.h>

#include <cstdlib>
#include <fstream>
#include <vector>
#include <string>

#include "app/tests/FinderFixtures.h"
#include "bench/FinderBench.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / "quorvex-bench-jp2";
constexpr int kFiles = 3;

// How a folder's pictures are written: 4000 x 3000 RGB unless said otherwise.
struct Layout {
  int Tile = 0;          // tiles of Tile pixels (0: one tile)
  bool Lossy = false;    // at a rate of 20, else lossless as the encoder writes by default
  int Block = 64;        // code blocks of Block x Block
  bool Palette = false;  // one component of indexes into a palette (a JP2 file made around the code stream)
  int Width = 4000, Height = 3000, Files = kFiles;
};

// The smoke run's pictures are a tenth as wide and high.
int Scaled(int n) { return bench::SmokeRun() ? n / 10 : n; }

// A photo-like picture (gradients with a texture of a few levels, different from file to
// file), written as its layout says.
template <Layout L>
void WriteJp2(const std::string& path, int seed) {
  const int components = L.Palette ? 1 : 3, width = Scaled(L.Width), height = Scaled(L.Height);
  opj_image_cmptparm_t parameters[3] = {};
  for (opj_image_cmptparm_t& p : parameters) {
    p.dx = p.dy = 1;
    p.w = width;
    p.h = height;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(components, parameters, L.Palette ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
  if (!image) std::abort();
  image->x1 = width;
  image->y1 = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int texture = int((unsigned(x * 7 + y * 13 + seed * 31) * 2654435761u) >> 28);
      const int64_t i = int64_t(y) * width + x;
      image->comps[0].data[i] = uint8_t(x * 255 / width + texture + seed);
      if (L.Palette) continue;
      image->comps[1].data[i] = uint8_t(y * 255 / height + seed * 3 + texture);
      image->comps[2].data[i] = uint8_t((x + y) * 255 / (width + height) + texture * 3);
    }
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_mct = L.Palette ? 0 : 1;
  settings.cblockw_init = settings.cblockh_init = L.Block;
  if (L.Lossy) {
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 20;
    settings.cp_disto_alloc = 1;
  }
  if (L.Tile) {
    settings.tile_size_on = OPJ_TRUE;
    settings.cp_tdx = settings.cp_tdy = L.Tile;
  }
  const std::string written = L.Palette ? path + ".j2k" : path;
  opj_codec_t* codec = opj_create_compress(L.Palette ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(written.c_str(), OPJ_FALSE);
  if (!codec || !stream || !opj_setup_encoder(codec, &settings, image) || !opj_start_compress(codec, image, stream) ||
      !opj_encode(codec, stream) || !opj_end_compress(codec, stream))
    std::abort();
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (L.Palette) {
    const std::vector<uint8_t> codeStream = bench::ReadBytes(written);
    std::filesystem::remove(written);
    std::ofstream(path, std::ios::binary) << app::testing::PaletteJp2(
        std::string(codeStream.begin(), codeStream.end()), uint32_t(width), uint32_t(height));
  }
}

template <Layout L>
const bench::Folder& Jp2Folder() {
  const std::string name = L.Palette ? "palette" : L.Block != 64 ? "blocks" + std::to_string(L.Block)
                                                 : (L.Lossy ? "lossy" : "tiles") + std::to_string(L.Tile);
  static const bench::Folder folder = bench::MakeFolder(kRoot / name, L.Files, "photo%d.jp2", WriteJp2<L>);
  return folder;
}

// Every component of the picture decoded whole, as the library's own decoder does before it
// writes them out.
void DecodeWhole(const std::string& path) {
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* image = nullptr;
  if (!stream || !codec || !opj_setup_decoder(codec, &parameters) || !opj_read_header(stream, codec, &image) ||
      !opj_decode(codec, stream, image) || !opj_end_decompress(codec, stream))
    std::abort();
  opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
}

template <Layout L>
void BM_SearchOverWholeDecode(benchmark::State& state) {
  const bench::Folder& folder = Jp2Folder<L>();
  bench::SearchOverAlone(state, folder, L.Files, DecodeWhole);
  // The whole decodes take far more than the search: its peak is measured over a search of
  // its own, with what they left in the heap gone back to the system first.
  malloc_trim(0);
  bench::ResetPeakResident();
  bench::TheFinder->Search(folder, L.Files);
  state.counters["peak_MB"] = bench::PeakResidentMB();
}
BENCHMARK(BM_SearchOverWholeDecode<Layout{}>)
    ->Name("BM_SearchOverWholeDecode")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<Layout{.Tile = 1024}>)
    ->Name("BM_SearchOverWholeDecode/tiles:1024")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<Layout{.Tile = 512}>)
    ->Name("BM_SearchOverWholeDecode/tiles:512")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<Layout{.Lossy = true}>)
    ->Name("BM_SearchOverWholeDecode/lossy")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<Layout{.Tile = 64, .Lossy = true}>)
    ->Name("BM_SearchOverWholeDecode/lossy/tiles:64")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<Layout{.Lossy = true, .Block = 4, .Width = 2400, .Height = 1600, .Files = 1}>)
    ->Name("BM_SearchOverWholeDecode/lossy/blocks:4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SearchOverWholeDecode<Layout{.Lossy = true, .Palette = true}>)
    ->Name("BM_SearchOverWholeDecode/lossy/palette")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Each file opened as the reference (its preview and the picture compared) and decoded whole
// alone, in turns; "ratio" is opening / alone, and "peak_MB" the program's peak over opening
// them once more.
template <int Tile>
void BM_ReferenceOverWholeDecode(benchmark::State& state) {
  const bench::Folder& folder = Jp2Folder<Layout{.Tile = Tile, .Lossy = true}>();
  double alone = 0, opening = 0;
  for (auto _ : state)
    for (const std::string& file : folder.Files) {
      const double start = bench::ThreadSeconds();
      DecodeWhole(file);
      const double middle = bench::ThreadSeconds();
      bench::TheFinder->OpenReference(file);
      alone += middle - start;
      opening += bench::ThreadSeconds() - middle;
    }
  state.counters["ratio"] = opening / alone;
  malloc_trim(0);
  bench::ResetPeakResident();
  for (const std::string& file : folder.Files) bench::TheFinder->OpenReference(file);
  state.counters["peak_MB"] = bench::PeakResidentMB();
}
BENCHMARK(BM_ReferenceOverWholeDecode<0>)
    ->Name("BM_ReferenceOverWholeDecode/lossy")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReferenceOverWholeDecode<64>)
    ->Name("BM_ReferenceOverWholeDecode/lossy/tiles:64")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::RunFinderBenchmarks(argc, argv, kRoot); }
