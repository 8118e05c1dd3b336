// The finder's search over JPEG 2000 photographs of 4000 x 3000 (12 megapixels), lossless and
// lossy (at a twentieth of their size, as most encoders write them), through its real main
// window, against OpenJPEG alone decoding each file whole as its own command-line decoder
// does, in turns in the same run ("ratio" goal: at most 2). The pictures come in one tile,
// the encoder's default layout, and in tiles (lossless of 1024 and of 512 pixels, lossy of
// 64; edge tiles cut), each layout in a folder of its own. The search decodes such pictures
// in parts (areas of rows and columns, or tile after tile), so it also reports the peak
// resident memory of the whole program over one more search ("peak_MB"). The lossy files are
// also opened as the reference, one after another, against decoding them whole.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openjpeg.h>

#include <cstdlib>
#include <string>

#include "bench/FinderBench.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / "quorvex-bench-jp2";
const int kFiles = 3, kWidth = bench::SmokeRun() ? 400 : 4000, kHeight = bench::SmokeRun() ? 300 : 3000;

// A photo-like picture (gradients with a texture of a few levels, different from file to
// file), written lossless as the library's own encoder writes it by default, or lossy at a
// rate of 20, in tiles of Tile pixels (0: one tile).
template <int Tile, bool Lossy>
void WriteJp2(const std::string& path, int seed) {
  opj_image_cmptparm_t parameters[3] = {};
  for (opj_image_cmptparm_t& p : parameters) {
    p.dx = p.dy = 1;
    p.w = kWidth;
    p.h = kHeight;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parameters, OPJ_CLRSPC_SRGB);
  if (!image) std::abort();
  image->x1 = kWidth;
  image->y1 = kHeight;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int texture = int((unsigned(x * 7 + y * 13 + seed * 31) * 2654435761u) >> 28);
      const int64_t i = int64_t(y) * kWidth + x;
      image->comps[0].data[i] = uint8_t(x * 255 / kWidth + texture + seed);
      image->comps[1].data[i] = uint8_t(y * 255 / kHeight + seed * 3 + texture);
      image->comps[2].data[i] = uint8_t((x + y) * 255 / (kWidth + kHeight) + texture * 3);
    }
  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_mct = 1;
  if (Lossy) {
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 20;
    settings.cp_disto_alloc = 1;
  }
  if (Tile) {
    settings.tile_size_on = OPJ_TRUE;
    settings.cp_tdx = settings.cp_tdy = Tile;
  }
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  if (!codec || !stream || !opj_setup_encoder(codec, &settings, image) || !opj_start_compress(codec, image, stream) ||
      !opj_encode(codec, stream) || !opj_end_compress(codec, stream))
    std::abort();
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
}

template <int Tile, bool Lossy>
const bench::Folder& Jp2Folder() {
  static const bench::Folder folder = bench::MakeFolder(
      kRoot / ((Lossy ? "lossy" : "tiles") + std::to_string(Tile)), kFiles, "photo%d.jp2", WriteJp2<Tile, Lossy>);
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

template <int Tile, bool Lossy>
void BM_SearchOverWholeDecode(benchmark::State& state) {
  const bench::Folder& folder = Jp2Folder<Tile, Lossy>();
  bench::SearchOverAlone(state, folder, kFiles, DecodeWhole);
  // The whole decodes take far more than the search: its peak is measured over a search of
  // its own, with what they left in the heap gone back to the system first.
  malloc_trim(0);
  bench::ResetPeakResident();
  bench::TheFinder->Search(folder, kFiles);
  state.counters["peak_MB"] = bench::PeakResidentMB();
}
BENCHMARK(BM_SearchOverWholeDecode<0, false>)
    ->Name("BM_SearchOverWholeDecode")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<1024, false>)
    ->Name("BM_SearchOverWholeDecode/tiles:1024")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<512, false>)
    ->Name("BM_SearchOverWholeDecode/tiles:512")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<0, true>)
    ->Name("BM_SearchOverWholeDecode/lossy")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_SearchOverWholeDecode<64, true>)
    ->Name("BM_SearchOverWholeDecode/lossy/tiles:64")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Each file opened as the reference (its preview and the picture compared) and decoded whole
// alone, in turns; "ratio" is opening / alone, and "peak_MB" the program's peak over opening
// them once more.
template <int Tile>
void BM_ReferenceOverWholeDecode(benchmark::State& state) {
  const bench::Folder& folder = Jp2Folder<Tile, true>();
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
