// The JPEG 2000 codec: files made by opj_compress decode to the pixels opj_decompress gives;
// every savable format survives a round trip; small images encode; files we write decode
// with opj_decompress; damaged files fail cleanly and silently.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingJpeg2000.h"
#include "imaging/jpeg2000/ImagingJpeg2000Records.h"
#include "imaging/ImagingIO.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/tests/BoundedLoad.h"
#include "imaging/tests/CodecFixtureSupport.h"
#include "imaging/tests/ImagingTestImages.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/Jpeg2000Streams.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

constexpr const char* Decompressor = "/usr/bin/opj_decompress";

class Jpeg2000Codec : public CodecTest {
protected:
  static TImageFileFormat& Codec() { return *FileFormatForClass(TJpeg2000FileFormat::StaticClass()); }
};

std::string Jp2Fixture(const std::string& name) { return ReadFileBytes(DataPath("jp2/" + name)); }

std::string SavedJp2(const TImageData& image, bool codeStream, bool lossless = true) {
  SetImagingOption(Jpeg2000CodeStreamOnlyOption, codeStream);
  SetImagingOption(Jpeg2000LosslessCompressionOption, lossless);
  return SaveThrough(*FileFormatForClass(TJpeg2000FileFormat::StaticClass()), image);
}

}  // namespace

TEST_F(Jpeg2000Codec, DecodesLikeOpjDecompress) {
  struct Case {
    const char* name;
    F format;
    int tolerance;  // 16-bit units
  };
  const Case cases[] = {
      {"rgb-lossless.j2k", F::R8G8B8, 0},
      {"rgb-lossless.jp2", F::R8G8B8, 0},
      {"rgb-lossy.jp2", F::R8G8B8, 0},
      {"rgb-lossy.j2k", F::R8G8B8, 0},
      {"grey-lossless.jp2", F::Gray8, 0},
      {"grey-lossy.j2k", F::Gray8, 0},
      {"ga-lossless.jp2", F::A8Gray8, 0},
      {"ga-lossy.jp2", F::A8Gray8, 0},
      {"rgba-lossless.jp2", F::A8R8G8B8, 0},
      {"rgba-lossless.j2k", F::A8R8G8B8, 0},
      {"rgba-lossy.jp2", F::A8R8G8B8, 0},
      {"grey12.j2k", F::Gray16, 0},     // sample * 65535 div 4095
      {"signed12.j2k", F::Gray16, 0},   // signed samples move up by 2048
      {"rgb16.jp2", F::R16G16B16, 0},
      {"sub22.j2k", F::R8G8B8, 0},      // every component 2 x 2: each sample covers four pixels
      {"tiled.j2k", F::R8G8B8, 0},      // 3 x 3 tiles, the last row and column cut
      {"tiles-nopackets.j2k", F::R8G8B8, 0},  // the second tile at its lowest resolution alone
      // 4:2:0 YCbCr: the reference decoder truncates where the library's conversion rounds.
      {"ycc420.jp2", F::R8G8B8, 2 * 257},
      {"ycc420.j2k", F::R8G8B8, 2 * 257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLoadsLike(Codec(), Jp2Fixture(c.name), c.format, DataPath(std::string("jp2/") + c.name + ".pnm"), c.tolerance);
  }
}

TEST_F(Jpeg2000Codec, GreyAndAlphaKeepTheirPlaces) {
  // The JP2 channel definitions mark the second component as alpha: grey stays in byte 0,
  // alpha in byte 1, and nothing is written past the last pixel.
  Images images;
  ASSERT_EQ(LoadThrough(Codec(), Jp2Fixture("ga-lossless.jp2"), images.list), TLoadResult::Loaded);
  const TImageData& image = images.list[0];
  const TReferencePixels expected = ReadNetpbmFile(DataPath("jp2/ga-lossless.jp2.pnm"));
  for (size_t i : {size_t(0), size_t(1), expected.Pixels.size() - 1}) {
    EXPECT_EQ(image.Bits[2 * i], expected.Pixels[i][0] / 257) << i;
    EXPECT_EQ(image.Bits[2 * i + 1], expected.Pixels[i][3] / 257) << i;
  }
}

TEST_F(Jpeg2000Codec, PrecisionsAbove16BitsScaleIn64Bits) {
  // 24-bit samples fill a Gray32 image: value * (2^32 - 1) div (2^24 - 1), so the largest
  // sample becomes 2^32 - 1.
  Images images;
  ASSERT_EQ(LoadThrough(Codec(), Jp2Fixture("grey24.j2k"), images.list), TLoadResult::Loaded);
  const TImageData& image = images.list[0];
  ASSERT_EQ(image.Format, F::Gray32);
  const std::string pgx = Jp2Fixture("grey24.j2k.pgx");
  const size_t samples = pgx.find('\n') + 1;
  ASSERT_EQ(pgx.size() - samples, size_t(image.Size));
  const auto* ours = reinterpret_cast<const uint32_t*>(image.Bits);
  for (int64_t i = 0; i < int64_t(image.Width) * image.Height; ++i) {
    uint64_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | uint8_t(pgx[samples + size_t(i * 4 + k)]);
    ASSERT_EQ(ours[i], uint32_t(v * 0xFFFFFFFFull / 0xFFFFFF)) << "pixel " << i;
  }
}

TEST_F(Jpeg2000Codec, EverySavableFormatSurvivesLosslessSaving) {
  for (F format : {F::Gray8, F::A8Gray8, F::Gray16, F::A16Gray16, F::R8G8B8, F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16})
    for (bool codeStream : {false, true}) {
      SCOPED_TRACE(DataFormatName(format) + (codeStream ? " code stream" : " JP2"));
      Image image;
      FillGradient(image.image, 23, 17, format);
      const std::string file = SavedJp2(image.image, codeStream);
      EXPECT_EQ(file.compare(0, 4, codeStream ? "\xFF\x4F\xFF\x51" : std::string("\0\0\0\x0C", 4)), 0);
      Images back;
      ASSERT_EQ(LoadThrough(Codec(), file, back.list), TLoadResult::Loaded);
      ExpectSameImage(back.list[0], image.image);
    }
}

// A sampled load of a picture too large for the library to decode whole at once decodes it
// in bands of rows: every picked pixel keeps the whole decode's bytes, 16-bit and alpha ones
// included.
TEST_F(Jpeg2000Codec, SampledLoadsOfLargePicturesKeepTheWholeDecodesPixels) {
  for (auto [format, side] : {std::pair{F::A16R16G16B16, 1500}, {F::A8Gray8, 2100}}) {
    SCOPED_TRACE(DataFormatName(format));
    const TDataFormatInfo& info = TImageFileFormat::FormatInfoOf(format);
    ASSERT_GT(int64_t(side) * side * info.ChannelCount * 4, MaxJpeg2000AreaBytes);
    Image image;
    FillGradient(image.image, side, side, format);
    const std::string file = SavedJp2(image.image, false);
    Images whole, sampled;
    ASSERT_EQ(LoadThrough(Codec(), file, whole.list), TLoadResult::Loaded);
    gui::TStretchSampling sampling(200, 200, int64_t(1) << 27);
    {
      TSampledLoad load(sampling);
      ASSERT_EQ(LoadThrough(Codec(), file, sampled.list), TLoadResult::Loaded);
    }
    const TImageData& a = whole.list[0];
    const TImageData& b = sampled.list[0];
    ASSERT_EQ(b.Format, a.Format);
    ASSERT_EQ(b.Width, 200);
    ASSERT_EQ(b.Height, 200);
    const int64_t pixel = info.BytesPerPixel;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint8_t* expected = a.Bits + (int64_t(sampling.Rows()[size_t(y)]) * a.Width + sampling.Columns()[size_t(x)]) * pixel;
        ASSERT_EQ(std::memcmp(b.Bits + (int64_t(y) * 200 + x) * pixel, expected, size_t(pixel)), 0) << x << ", " << y;
      }
  }
}

TEST_F(Jpeg2000Codec, SmallImagesEncode) {
  // Six resolution levels need 32 pixels on either side; smaller images use fewer.
  for (auto [width, height] : {std::pair{1, 1}, {1, 9}, {2, 3}, {5, 40}, {16, 16}, {31, 40}, {33, 32}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Image image;
    FillGradient(image.image, width, height, F::R8G8B8);
    Images back;
    ASSERT_EQ(LoadThrough(Codec(), SavedJp2(image.image, false), back.list), TLoadResult::Loaded);
    ExpectSameImage(back.list[0], image.image);
  }
}

TEST_F(Jpeg2000Codec, QualitySetsTheCompression) {
  TestImage image(64, 48, F::R8G8B8);
  image.FillNoise(7);
  std::vector<size_t> sizes;
  for (int quality : {100, 80, 30}) {
    SetImagingOption(Jpeg2000QualityOption, quality);
    const std::string file = SavedJp2(image.image, true, false);
    Images back;
    ASSERT_EQ(LoadThrough(Codec(), file, back.list), TLoadResult::Loaded) << quality;
    EXPECT_EQ(back.list[0].Format, F::R8G8B8);
    sizes.push_back(file.size());
  }
  EXPECT_GT(sizes[0], sizes[1]);
  EXPECT_GT(sizes[1], sizes[2]);
  EXPECT_LT(sizes[0], size_t(image.image.Size));  // even quality 100 compresses

  SetImagingOption(Jpeg2000QualityOption, 0);
  SavedJp2(image.image, false, false);
  EXPECT_EQ(GetImagingOption(Jpeg2000QualityOption), 80);
}

TEST_F(Jpeg2000Codec, OptionsHaveTheirOwnIds) {
  auto& codec = static_cast<TJpeg2000FileFormat&>(Codec());
  ASSERT_TRUE(SetImagingOption(Jpeg2000CodeStreamOnlyOption, 1));
  EXPECT_TRUE(codec.CodeStreamOnly());
  ASSERT_TRUE(SetImagingOption(Jpeg2000LosslessCompressionOption, 1));
  EXPECT_TRUE(codec.LosslessCompression());
  ASSERT_TRUE(SetImagingOption(Jpeg2000QualityOption, 42));
  EXPECT_EQ(codec.Quality(), 42);
  EXPECT_NE(Jpeg2000CodeStreamOnlyOption, GIFLoadAnimatedOption);
}

TEST_F(Jpeg2000Codec, FormatsItCannotWriteAreConverted) {
  struct Case {
    F from, written;
  };
  const Case cases[] = {
      {F::Index8, F::A8R8G8B8},     {F::X8R8G8B8, F::R8G8B8},         {F::R5G6B5, F::R16G16B16},
      {F::Gray32, F::Gray16},       {F::R32F, F::Gray16},             {F::A32R32G32B32F, F::A16R16G16B16},
      {F::B16G16R16, F::R16G16B16}, {F::A16B16G16R16, F::A16R16G16B16},
  };
  SetImagingOption(Jpeg2000LosslessCompressionOption, 1);
  for (const Case& c : cases) ExpectSavedAs(Codec(), c.from, c.written);
}

TEST_F(Jpeg2000Codec, ContentTest) {
  struct Case {
    std::string bytes;
    bool matches;
  };
  const Case cases[] = {
      {std::string("\0\0\0\x0CjP  \r\n\x87\n", 12), true},
      {std::string("\0\0\0\x0CjP  ", 8), true},
      {std::string("\0\0\0\x0CjP ", 7), false},
      {"\xFF\x4F\xFF\x51", true},
      {"\xFF\x4F\xFF", false},
      {"\xFF\xD8\xFF\xE0", false},
      {"", false},
  };
  for (const Case& c : cases) {
    gui::TMemoryStream stream;
    Fill(stream, c.bytes);
    EXPECT_EQ(DetectStreamFormat(stream) == "jp2", c.matches) << c.bytes.size();
    EXPECT_EQ(stream.Position(), 0);
  }
}

TEST_F(Jpeg2000Codec, LoadsFromTheMiddleOfAStream) {
  const std::string file = Jp2Fixture("rgb-lossless.jp2");
  gui::TMemoryStream stream;
  Fill(stream, "prefix" + file);
  stream.SetPosition(6);
  Images images;
  ASSERT_TRUE(Codec().LoadImagesFromStream(stream, images.list, true));
  ExpectPixelsMatch(images.list[0], ReadNetpbmFile(DataPath("jp2/rgb-lossless.jp2.pnm")), 0);
  EXPECT_EQ(stream.Position(), int64_t(stream.Size()));
}

// Damaged files fail without a word from the library.
TEST_F(Jpeg2000Codec, TruncatedFilesFailCleanly) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"grey-lossy.j2k", "ga-lossy.jp2", "rgb-lossy.jp2"}) {
    SCOPED_TRACE(name);
    ExpectTruncationsHandled(Codec(), Jp2Fixture(name));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(Jpeg2000Codec, BitFlippedFilesFailCleanly) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"rgb-lossy.j2k", "ga-lossy.jp2", "ycc420.j2k"}) {
    SCOPED_TRACE(name);
    ExpectBitFlipsHandled(Codec(), Jp2Fixture(name));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A few hundred bytes whose size segment asks for 47664 tiles: no stream that short holds a
// tile-part for each, and the library would spend seconds and half a gigabyte on its header.
TEST_F(Jpeg2000Codec, StreamsTooShortForTheirTilesAreRefused) {
  for (const char* name : {"many-tiles.j2k", "many-tiles.jp2"}) {
    SCOPED_TRACE(name);
    gui::TMemoryStream stream;
    Fill(stream, Jp2Fixture(name));
    Images images;
    EXPECT_FALSE(Codec().LoadImagesFromStream(stream, images.list, true));
  }
}

// The library allocates every declared sample before decoding: a code stream of a few
// hundred bytes declaring 16000 x 8000 pixels in one tile is refused from its header, with
// the error for data too short for their picture; a picture of up to 2^22 samples is never
// refused for its size.
TEST_F(Jpeg2000Codec, PicturesFarLargerThanTheirDataAreRefused) {
  Image small;
  FillGradient(small.image, 8, 8, F::Gray8);
  const std::string stream = SavedJp2(small.image, true);
  ASSERT_EQ(stream.substr(0, 4), "\xFF\x4F\xFF\x51");
  const struct {
    uint32_t width, height;
    bool refused;
  } cases[] = {{16000, 8000, true}, {2049, 2048, true}, {2048, 2048, false}, {8, 8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::string file = stream;
    // Picture and tile sizes in the size segment: one tile of the whole picture.
    for (const auto& [at, value] : {std::pair{8, c.width}, {12, c.height}, {24, c.width}, {28, c.height}})
      for (int i = 0; i < 4; ++i) file[size_t(at + i)] = char(value >> (24 - 8 * i));
    gui::TMemoryStream source;
    Fill(source, file);
    Images images;
    try {
      const bool loaded = Codec().LoadImagesFromStream(source, images.list, true);
      EXPECT_FALSE(c.refused) << "refused by a failure only";
      if (c.width == 8) {
        EXPECT_TRUE(loaded);
      }
    } catch (const EImagingError& e) {
      EXPECT_TRUE(c.refused) << e.Message();
      EXPECT_TRUE(e.Message().ends_with(" Image data of " + std::to_string(file.size()) + " bytes cannot hold an image of " +
                                        std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels."))
          << e.Message();
    }
  }
}

TEST_F(Jpeg2000Codec, OpjDecompressReadsWhatWeWrite) {
  if (!ToolInstalled(Decompressor)) GTEST_SKIP() << "opj_decompress (libopenjp2-tools) is not installed";
  gui::testing::TempDir dir;
  for (F format : {F::Gray8, F::A8Gray8, F::Gray16, F::R8G8B8, F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16})
    for (bool codeStream : {false, true}) {
      const std::string name = DataFormatName(format) + (codeStream ? ".j2k" : ".jp2");
      SCOPED_TRACE(name);
      Image image;
      FillGradient(image.image, 23, 17, format);
      const std::string path = dir.Write(name, SavedJp2(image.image, codeStream));
      ASSERT_TRUE(RunTool(std::string(Decompressor) + " -i '" + path + "' -o '" + path + ".pnm'", dir / "log"))
          << ReadFileBytes(dir / "log");
      ExpectPixelsMatch(image.image, ReadNetpbmFile(path + ".pnm"), 0);
    }
}

// ---- What the library needs, predicted -----------------------------------------------------

namespace {

// A code stream made by opj_compress with `options` from a grey picture of noise, or of the
// middle grey alone (whose samples code to nothing).
std::string CompressedGrey(const gui::testing::TempDir& dir, int width, int height, const std::string& options,
                           bool noise = true) {
  const std::string flat = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
                           std::string(size_t(width) * size_t(height), char(128));
  const std::string stream = CompressedJ2k(dir, "grey.pgm", noise ? NoisePnm(width, height, 1) : flat, options);
  EXPECT_FALSE(stream.empty()) << options;
  return stream;
}

std::optional<jpeg2000::TCodingRecords> RecordsOf(const std::string& stream) {
  std::string bytes = stream;
  TMemoryIORec memory{reinterpret_cast<uint8_t*>(bytes.data()), 0, int64_t(bytes.size())};
  SelectMemoryIO();
  TImagingIOTable io;
  GetCurrentIO(io);
  TImagingHandle handle = io.OpenSource(&memory);
  std::optional<jpeg2000::TCodingRecords> records =
      jpeg2000::TCodingRecords::Read(io, handle, 0, 0, int64_t(bytes.size()));
  io.ReleaseHandle(handle);
  return records;
}

// What the library's resident memory grows by to decode a 16 x 16 area at the picture's origin.
int64_t AreaDecodeGrowth(const gui::testing::TempDir& dir, const std::string& stream) {
  const auto peak = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return int64_t(std::stoll(line.substr(6))) * 1024;
    return int64_t(0);
  };
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_setup_decoder(codec, &parameters);
  const std::string file = dir.Write("area.j2k", stream);
  opj_stream_t* source = opj_stream_create_default_file_stream(file.c_str(), OPJ_TRUE);
  opj_image_t* image = nullptr;
  EXPECT_TRUE(opj_read_header(source, codec, &image));
  // What earlier decodes freed goes back to the system, so that reusing it hides nothing.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = peak();
  EXPECT_TRUE(opj_set_decode_area(codec, image, int(image->x0), int(image->y0), int(image->x0) + 16, int(image->y0) + 16));
  EXPECT_TRUE(opj_decode(codec, source, image));
  const int64_t growth = peak() - before;
  opj_image_destroy(image);
  opj_stream_destroy(source);
  opj_destroy_codec(codec);
  return growth;
}

}  // namespace

// The records the library keeps for a tile's code blocks and precincts, whatever area it
// decodes, follow the headers: code blocks of 4 x 4 to 64 x 64, precincts that cut them
// smaller, resolutions, tiles and a tile's own coding style.
TEST_F(Jpeg2000Codec, LibraryRecordsArePredictedFromTheHeaders) {
  gui::testing::TempDir dir;
  const struct {
    const char* options;
    int64_t leastMB;  // predicted for the first tile, at least
  } cases[] = {
      {"-b 4,4 -n 3", 9},
      {"-b 8,8 -c [8,8] -n 3 -r 20", 9},
      {"-b 16,16 -c [64,64],[32,32],[16,16] -n 3", 0},
      {"-b 4,4 -n 6 -t 512,512", 6},
      {"-b 64,64 -n 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string stream = CompressedGrey(dir, 640, 640, c.options);
    const std::optional<jpeg2000::TCodingRecords> records = RecordsOf(stream);
    ASSERT_TRUE(records);
    const int64_t predicted = records->TileBytes(0);
    EXPECT_GE(predicted, c.leastMB << 20);
    EXPECT_EQ(records->MostTileBytes(), predicted);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // their allocators hold more
    const int64_t measured = AreaDecodeGrowth(dir, stream);
    EXPECT_NEAR(double(measured), double(predicted), double(predicted) / 8 + double(3 << 20));
#endif
  }
}

// The code stream of one tile grown to 11585 x 11585, within the pixel cap (or to `side`), and its data to
// what a picture that large may hold (the tile-part runs to the end). Its packets are those of
// the small picture: they decode alike where they are empty.
std::string GrownToThePixelCap(std::string stream, uint32_t side = 11585) {
  for (const size_t at : {8, 12, 24, 28})
    for (int i = 0; i < 4; ++i) stream[at + size_t(i)] = char(side >> (24 - 8 * i));
  const size_t tilePart = stream.find("\xFF\x90\x00\x0A");
  EXPECT_NE(tilePart, std::string::npos);
  std::fill_n(stream.begin() + std::ptrdiff_t(tilePart + 6), 4, '\0');
  stream.insert(stream.size() - 2, std::string(size_t(1) << 20, '\0'));
  return stream;
}

// Pictures at the pixel cap that would have the library pass the bound are refused, with the
// message that says so, before anything large is allocated (the loading child runs under a
// limit of its address space): in code blocks of 4 x 4, whose records (some 3.4 GB) the
// headers tell, by any load; and, by a sampled load, one whose highest resolutions have no
// packets, which the library decodes in areas otherwise than whole, and which decoded whole
// would take its samples twice, some 1 GB.
TEST_F(Jpeg2000Codec, PicturesThatWouldPassTheBoundAreRefusedBeforeAnythingLargeIsAllocated) {
  gui::testing::TempDir dir;
  const std::string smallBlocks = GrownToThePixelCap(CompressedGrey(dir, 64, 64, "-b 4,4 -n 3"));
  const std::optional<jpeg2000::TCodingRecords> records = RecordsOf(smallBlocks);
  ASSERT_TRUE(records);
  EXPECT_GT(records->MostTileBytes(), int64_t(3) << 30);
  const struct {
    const char* name;
    std::string stream;
    bool sampled;
  } cases[] = {
      {"small code blocks", smallBlocks, false},
      {"no packets above the lowest resolution",
       GrownToThePixelCap(CompressedGrey(dir, 64, 64, "-n 6 -POC T1=0,0,1,1,1,LRCP", false)), true},
  };
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer cannot run under a low address-space limit";
#else
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadWithinAddressSpace(Codec(), c.stream, c.sampled, int64_t(256) << 20), TBoundedLoad::RefusedForMemory);
  }
#endif
}

// ---- The bound, enforced where the library allocates ----------------------------------------

namespace {

std::string BigEndianBytes(uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += char(value >> (8 * i));
  return out;
}

// A marker segment: the marker, its length, its body.
std::string Segment(uint16_t marker, const std::string& body) {
  return BigEndianBytes(marker, 2) + BigEndianBytes(body.size() + 2, 2) + body;
}

// Where the main header's coding style segment starts, and its length with the marker.
std::pair<size_t, size_t> CodingStyleOf(const std::string& stream) {
  size_t at = 2;
  while (at + 4 <= stream.size() && uint8_t(stream[at + 1]) != 0x52)
    at += 2 + size_t(uint8_t(stream[at + 2]) << 8 | uint8_t(stream[at + 3]));
  return {at, 2 + size_t(uint8_t(stream[at + 2]) << 8 | uint8_t(stream[at + 3]))};
}

// A component coding style segment for the grey component in code blocks of 2^(side + 2),
// the rest as `stream`'s coding style says.
std::string GreyComponentStyle(const std::string& stream, char side) {
  const auto [at, length] = CodingStyleOf(stream);
  std::string body = std::string(1, '\0') + char(stream[at + 4] & 1) + stream.substr(at + 9, length - 9);
  body[3] = body[4] = side;
  return Segment(0xFF53, body);
}

constexpr char Blocks64 = 4;

// A style for the component set before the coding style of every component: the library lets
// the latter overwrite it, where the headers' other reader kept the component's own.
std::string ComponentStyleBeforeTheMainOne(std::string stream) {
  return stream.insert(CodingStyleOf(stream).first, GreyComponentStyle(stream, Blocks64));
}

// Code blocks of 64 x 64 for every component, and of the stream's own size for the grey one in
// a segment inside an unknown marker's: the library reads through an unknown segment for the
// next marker it knows, where a reader by the lengths skips it.
std::string ComponentStyleInsideAnUnknownSegment(std::string stream) {
  const auto [at, length] = CodingStyleOf(stream);
  const std::string hidden = Segment(0xFF7F, GreyComponentStyle(stream, stream[at + 10]));
  stream[at + 10] = stream[at + 11] = Blocks64;
  return stream.insert(at + length, hidden);
}

// The stream in a JP2 file whose code stream box says it ends within the main header: the
// library reads on to the stream's end.
std::string InAShortCodeStreamBox(const std::string& stream) {
  const std::string header = BigEndianBytes(22, 4) + "ihdr" +
                             stream.substr(12, 4) + stream.substr(8, 4) + BigEndianBytes(1, 2) + "\x07\x07" +
                             std::string(2, '\0') + BigEndianBytes(15, 4) + "colr" + "\x01" + std::string(2, '\0') +
                             BigEndianBytes(17, 4);
  return std::string("\x00\x00\x00\x0C\x6A\x50\x20\x20\x0D\x0A\x87\x0A", 12) + BigEndianBytes(20, 4) + "ftypjp2 " +
         std::string(4, '\0') + "jp2 " + BigEndianBytes(8 + header.size(), 4) + "jp2h" + header +
         BigEndianBytes(8 + 16, 4) + "jp2c" + stream;
}

}  // namespace

// Whatever the headers say, the library's allocations are charged to the load's budget: a
// picture in code blocks of 4 x 4 (some 1.7 MB of records) is refused under a budget of 1 MB,
// by the search and by the whole decode, with the headers read as the library reads them or
// not at all, and loads under a larger one.
TEST_F(Jpeg2000Codec, TheLibrarysAllocationsAreChargedToTheLoadsBudget) {
  gui::testing::TempDir dir;
  const std::string stream = CompressedGrey(dir, 256, 256, "-b 4,4 -n 3");
  const struct {
    const char* name;
    std::string stream;
  } cases[] = {
      {"as made", stream},
      {"component style inside an unknown segment", ComponentStyleInsideAnUnknownSegment(stream)},
      {"short code stream box", InAShortCodeStreamBox(stream)},
  };
  for (const auto& c : cases)
    for (const bool sampled : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sampled ? ", sampled" : ", whole"));
      gui::TStretchSampling sampling(64, 64, int64_t(1) << 27);
      std::optional<TSampledLoad> load;
      if (sampled) load.emplace(sampling);
      for (const int64_t limitMB : {1, 64}) {
        const TAllocationBudget budget(limitMB << 20);
        gui::TMemoryStream source;
        Fill(source, c.stream);
        Images images;
        try {
          EXPECT_TRUE(Codec().LoadImagesFromStream(source, images.list, true));
          EXPECT_EQ(limitMB, 64);
        } catch (const EImagingError& e) {
          EXPECT_EQ(limitMB, 1);
          EXPECT_NE(std::string(e.Message()).find("more memory than a decode may hold"), std::string::npos)
              << e.Message();
        }
        EXPECT_LE(budget.Held(), 0) << "what the load held is let go";
      }
    }
}

// A budget is its thread's own: loads on two threads at once, one under a budget its picture's
// records pass, are refused and drawn each as alone, again and again.
TEST_F(Jpeg2000Codec, EachThreadsLoadsAreChargedToItsOwnBudget) {
  gui::testing::TempDir dir;
  const std::string stream = CompressedGrey(dir, 128, 128, "-b 4,4 -n 3");
  // Each with a codec of its own, as the search's threads have.
  const auto loads = [&](int64_t limit, int& refused, int& drawn) {
    TJpeg2000FileFormat codec;
    for (int i = 0; i < 8; ++i) {
      const TAllocationBudget budget(limit);
      gui::TMemoryStream source;
      Fill(source, stream);
      Images images;
      try {
        if (codec.LoadImagesFromStream(source, images.list, true)) ++drawn;
      } catch (const EImagingError&) {
        ++refused;
      }
    }
  };
  int tightRefused = 0, tightDrawn = 0, ampleRefused = 0, ampleDrawn = 0;
  std::thread tight([&] { loads(int64_t(256) << 10, tightRefused, tightDrawn); });
  std::thread ample([&] { loads(int64_t(64) << 20, ampleRefused, ampleDrawn); });
  tight.join();
  ample.join();
  EXPECT_EQ(tightRefused, 8);
  EXPECT_EQ(ampleDrawn, 8);
  EXPECT_EQ(tightDrawn + ampleRefused, 0);
}

// Headers that the library reads otherwise than their other reader does no longer take it
// past the bound, nor past a lower budget around the load: in code blocks of 4 x 4, they are
// refused with the message by the search and by the whole decode, within the budget. At
// 2048 x 2048 (some 110 MB of records) under a budget of 48 MB, and at the pixel cap (some
// 3.4 GB) under the load's own bound, with nothing predicted from the headers.
TEST_F(Jpeg2000Codec, HeadersReadOtherwiseStillKeepTheLibraryWithinTheBound) {
  gui::testing::TempDir dir;
  const std::string small = CompressedGrey(dir, 64, 64, "-b 4,4 -n 3");
  const std::string grown = GrownToThePixelCap(small, 2048);
  constexpr int64_t Budget = int64_t(48) << 20;
  const struct {
    const char* name;
    std::string stream;
    int64_t budget;  // around the load; 0 for none but its own
  } cases[] = {
      {"component style before the main one", ComponentStyleBeforeTheMainOne(grown), Budget},
      {"component style inside an unknown segment", ComponentStyleInsideAnUnknownSegment(grown), Budget},
      {"short code stream box", InAShortCodeStreamBox(grown), Budget},
      {"short code stream box at the pixel cap", InAShortCodeStreamBox(GrownToThePixelCap(small)), 0},
  };
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer cannot run under a low address-space limit";
#else
  for (const auto& c : cases)
    for (const bool sampled : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sampled ? ", sampled" : ", whole"));
      const int64_t bound = c.budget ? c.budget : MaxJpeg2000LibraryBytes;
      EXPECT_EQ(LoadWithinAddressSpace(Codec(), c.stream, sampled, bound + (int64_t(256) << 20), c.budget),
                TBoundedLoad::RefusedForMemory);
    }
#endif
}

// After a tiled stream's last tile-part the library reads one marker more: the end marker, or
// two bytes of anything but a tile-part's that end the stream; it refuses anything else. The
// search, which reads the tiles apart, comes to the same verdict as the whole decode and the
// library's tool on each.
TEST_F(Jpeg2000Codec, WhatFollowsTheLastTilePartHasOneVerdictForEveryLoad) {
  gui::testing::TempDir dir;
  const std::string stream = CompressedGrey(dir, 64, 64, "-t 32,32");
  ASSERT_EQ(stream.substr(stream.size() - 2), "\xFF\xD9");
  const std::string tiles = stream.substr(0, stream.size() - 2);
  // The last tile's tile-part (tile 3 of four, its segment 10 bytes long).
  const size_t lastPart = tiles.rfind(std::string("\xFF\x90\x00\x0A\x00\x03", 6));
  ASSERT_NE(lastPart, std::string::npos);
  const struct {
    const char* name;
    std::string stream;
    bool valid;
  } cases[] = {
      {"as made", stream, true},
      {"junk after the end marker", stream + std::string(100, '\x12'), true},
      {"two bytes of junk in place of the end marker", tiles + "\x12\x34", true},
      {"a start of tile in place of the end marker", tiles + "\xFF\x90", false},
      {"the last tile-part again after it", tiles + tiles.substr(lastPart) + "\xFF\xD9", true},
      {"junk in place of the end marker", tiles + std::string(100, '\x12'), false},
      {"junk before the end marker", tiles + "\x12\x34\xFF\xD9", false},
      {"no end marker", tiles, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("tiled.j2k", c.stream);
    EXPECT_EQ(RunTool(std::string(Decompressor) + " -i '" + path + "' -o '" + path + ".pgm'", dir / "log"), c.valid);
    for (const bool sampled : {false, true}) {
      SCOPED_TRACE(sampled ? "sampled" : "whole");
      gui::TStretchSampling sampling(16, 16, int64_t(1) << 27);
      std::optional<TSampledLoad> load;
      if (sampled) load.emplace(sampling);
      gui::TMemoryStream source;
      Fill(source, c.stream);
      Images images;
      EXPECT_EQ(Codec().LoadImagesFromStream(source, images.list, true), c.valid);
    }
  }
}
