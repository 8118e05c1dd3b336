// The PNG codec: every colour type, bit depth and interlace method decoded as libpng decodes
// it; palettes, transparency and background; files written in every savable format with
// each filter choice, read back by pngcheck and libpng; hostile and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/ImagingComponents.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingNetworkGraphics.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/BoundedLoad.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// Runs the PNG codec in both directions and holds it against libpng. Reading tests take files from
// the png data directory or build them chunk by chunk, then compare pixels, formats or failure
// texts. Writing tests go from FillPngPicture through SaveOne to libpng, or take the saved file
// apart to look at its chunks and row filters. The filter and compression options are state shared
// by the whole process, so tests that change them leave both at 5 for the next one.
class PngCodec : public ::testing::Test {
protected:
  void SetUp() override { InitializeImaging(); }
  // Dereferences the lookup directly, so the codec has to be registered by the time a test asks
  // for it.
  static TImageFileFormat& Png() { return *FileFormatForClass(TPNGFileFormat::StaticClass()); }
  static std::string Fixture(const std::string& name) { return ReadFileBytes(DataPath("png/" + name)); }
};

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DataPath("png")))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order; sorting makes every run visit the files alike.
  std::sort(names.begin(), names.end());
  return names;
}

// A picture with steps, ramps and noise, in the format; Index8 with a palette that has a
// few translucent entries when asked.
void FillPngPicture(TImageData& image, int32_t width, int32_t height, TDataFormat format, bool translucentPalette = false) {
  // The assertion leaves only this function, which is why it returns void; the calling test goes
  // on after a failure here.
  ASSERT_TRUE(CreateImageData(width, height, format, image));
  // The terms are a ramp, a step every 13 bytes and a small noise, kept to one byte. At i = 14
  // they are 98 + 29 + 9 = 136.
  for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t((i * 7 + (i / 13) * 29 + (i * i) % 11) & 0xFF);
  // Arbitrary bytes read as floats could be NaN or enormous, so float formats are filled again
  // with values from 0 to 1 in sixteenths.
  if (FindFormatInfo(format)->IsFloat) {
    auto* values = reinterpret_cast<float*>(image.Bits);
    for (int64_t i = 0; i < image.Size / 4; ++i) values[i] = float(i % 17) / 16.0f;
  }
  // Only indexed formats have a palette here. With translucency asked for, entries 7, 57, 107, 157
  // and 207 take their own index as alpha; the other entries stay at 255.
  if (image.Palette)
    for (int i = 0; i < 256; ++i)
      image.Palette[i] = {uint8_t(i * 3), uint8_t(i * 5), uint8_t(i * 7), uint8_t(translucentPalette && i % 50 == 7 ? i : 255)};
}

std::string SaveOne(TImageFileFormat& format, const TImageData& image) {
  TDynImageDataArray one{image};
  return SaveAll(format, one, true);
}

}  // namespace

TEST_F(PngCodec, EveryFixtureDecodesAsLibpngDecodesIt) {
  int checked = 0;
  for (const std::string& name : FixtureNames()) {
    // libpng refuses the first; the second replaces its key colour by the background
    // colour, where libpng keeps it. Both are tested on their own below.
    if (name == "unknown-critical-chunk.png" || name == "rgb8-trns-bkgd.png") continue;
    SCOPED_TRACE(name);
    const std::string bytes = Fixture(name);
    Images images;
    ASSERT_TRUE(LoadAll(Png(), bytes, images));
    ASSERT_EQ(images.list.size(), 1u);
    std::string error;
    // Both sides are brought to 16 bits per channel, so one comparison serves every depth and
    // colour type.
    const Rgba16 reference = DecodeWithLibpng(bytes, &error);
    ASSERT_TRUE(error.empty()) << error;
    ExpectSameRgba16(ToRgba16(images.list[0]), reference, name);
    ++checked;
  }
  // Without a lower bound, an empty data directory would let the test pass having compared
  // nothing.
  EXPECT_GE(checked, 50);
}

TEST_F(PngCodec, FormatsFollowColourTypeDepthAndTransparency) {
  // Grey below 8 bits widens to Gray8. Transparency adds an alpha channel to grey and RGB, while
  // palette images stay Index8 because their alpha fits in the palette entries.
  const struct {
    const char* file;
    F format;
  } cases[] = {
      {"gray1.png", F::Gray8},         {"gray4-adam7.png", F::Gray8},       {"gray8-trns.png", F::A8Gray8},
      {"gray16.png", F::Gray16},       {"gray16-trns.png", F::A16Gray16},   {"rgb8.png", F::R8G8B8},
      {"rgb8-trns.png", F::A8R8G8B8},  {"rgb16.png", F::R16G16B16},         {"rgb16-trns.png", F::A16R16G16B16},
      {"pal2.png", F::Index8},         {"pal8-adam7-trns.png", F::Index8},  {"graya8.png", F::A8Gray8},
      {"graya16.png", F::A16Gray16},   {"rgba8.png", F::A8R8G8B8},          {"rgba16-adam7.png", F::A16R16G16B16},
  };
  for (const auto& c : cases) {
    Images images;
    ASSERT_TRUE(LoadAll(Png(), Fixture(c.file), images));
    EXPECT_EQ(images.list[0].Format, c.format) << c.file;
  }
}

TEST_F(PngCodec, LowDepthSamplesStretchAndIndicesStay) {
  // 2-bit grey gives 0, 85, 170, 255; a 4-bit palette image keeps its indices 0..15.
  Images gray, palette;
  ASSERT_TRUE(LoadAll(Png(), Fixture("gray2.png"), gray));
  ASSERT_TRUE(LoadAll(Png(), Fixture("pal4.png"), palette));
  std::vector<uint8_t> grays(gray.list[0].Bits, gray.list[0].Bits + gray.list[0].Size);
  std::sort(grays.begin(), grays.end());
  // unique drops only neighbouring duplicates, hence the sort before it. What remains is the set
  // of grey levels in use, which must be all four multiples of 255 / 3 = 85.
  grays.erase(std::unique(grays.begin(), grays.end()), grays.end());
  EXPECT_EQ(grays, (std::vector<uint8_t>{0, 85, 170, 255}));
  // An index stretched like a grey sample would turn 15 into 255 and point at the wrong palette
  // entry.
  EXPECT_EQ(*std::max_element(palette.list[0].Bits, palette.list[0].Bits + palette.list[0].Size), 15);
}

TEST_F(PngCodec, KeyColourBecomesTransparentBackground) {
  Images images;
  ASSERT_TRUE(LoadAll(Png(), Fixture("rgb8-trns-bkgd.png"), images));
  const TImageData& image = images.list[0];
  ASSERT_EQ(image.Format, F::A8R8G8B8);
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) {
      // TPixel32 lists blue, green, red, alpha. Pixel (0, 0) has a sum divisible by 3 and was the
      // key colour; pixel (1, 0) was not and keeps red 30, green 0, blue 60.
      const TPixel32 p = ReadPixel32(image, x, y);
      // The key (200, 10, 10) turns into the bKGD colour (1, 2, 3) with alpha 0.
      const TPixel32 expected = (x + y) % 3 == 0 ? TPixel32{3, 2, 1, 0} : TPixel32{60, uint8_t(y * 30), uint8_t(x * 30), 255};
      EXPECT_EQ(p, expected) << x << "," << y;
    }
}

TEST_F(PngCodec, ShortPaletteAndAlphaTable) {
  Images images;
  ASSERT_TRUE(LoadAll(Png(), Fixture("pal-3-entries.png"), images));
  const TPixel32* palette = images.list[0].Palette;
  EXPECT_EQ(palette[0], (TPixel32{0, 0, 255, 128}));
  EXPECT_EQ(palette[1], (TPixel32{0, 255, 0, 255}));
  EXPECT_EQ(palette[2], (TPixel32{255, 0, 0, 255}));
  // The file defines three colours, but the palette in memory has 256 entries. The rest must be
  // opaque white, so that an index beyond the file's own table still has a definite colour.
  for (int i = 3; i < 256; ++i) EXPECT_EQ(palette[i], (TPixel32{255, 255, 255, 255})) << i;
}

TEST_F(PngCodec, UnknownCriticalChunkIsSkipped) {
  Images images;
  ASSERT_TRUE(LoadAll(Png(), Fixture("unknown-critical-chunk.png"), images));
  // Every pixel is checked, since a reader that lost its place after the skipped chunk could still
  // return an image of the right size.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x)
      EXPECT_EQ(ReadPixel32(images.list[0], x, y), (TPixel32{100, uint8_t(y * 20), uint8_t(x * 20), 255}));
}

TEST_F(PngCodec, IntrapixelFilterMethodAddsGreenBack) {
  // Red and blue stored less green, 8 and 16 bits per sample.
  const std::string rows8 = std::string("\0", 1) + "\x0A\x14\x1E" + "\xF6\x01\x02";  // (10+20, 20, 30+20), (-10+1, 1, 2+1)
  Images eight;
  ASSERT_TRUE(LoadAll(Png(), PngFile(IhdrData(2, 1, 8, 2, 0, 64), rows8), eight));
  EXPECT_EQ(ReadPixel32(eight.list[0], 0, 0), (TPixel32{50, 20, 30, 255}));
  EXPECT_EQ(ReadPixel32(eight.list[0], 1, 0), (TPixel32{3, 1, 247, 255}));
  // Samples in the file are red, green, blue, alpha with the high byte first. Red 0xFFFF plus
  // green 2 is 0x10001, which wraps to 1; alpha gets nothing added.
  const std::string rows16 = std::string("\0", 1) + Be16(0xFFFF) + Be16(0x0002) + Be16(0x1000) + Be16(0x8000);
  Images sixteen;
  ASSERT_TRUE(LoadAll(Png(), PngFile(IhdrData(1, 1, 16, 6, 0, 64), rows16), sixteen));
  const auto* words = reinterpret_cast<const uint16_t*>(sixteen.list[0].Bits);
  EXPECT_EQ(words[0], 0x1002);  // blue
  EXPECT_EQ(words[1], 0x0002);  // green
  EXPECT_EQ(words[2], 0x0001);  // red, modulo 65536
  EXPECT_EQ(words[3], 0x8000);
}

// ---- Writing -----------------------------------------------------------------------------

TEST_F(PngCodec, WrittenFilesPassPngcheckAndDecodeInLibpng) {
  const bool pngcheck = ToolExists("pngcheck");
  // The saved file is compared exactly with the source picture, so only formats that PNG can hold
  // without loss belong in this list.
  const F formats[] = {F::Index8, F::Gray8,      F::A8Gray8,      F::Gray16,     F::A16Gray16,   F::R8G8B8,
                       F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16, F::B16G16R16, F::A16B16G16R16};
  // Choices 0 to 4 name one filter for every row, 5 is Paeth for colour images only, and 6 chooses
  // row by row.
  for (F format : formats)
    for (int32_t filter = 0; filter <= 6; ++filter) {
      const std::string what = DataFormatName(format) + " with filter " + std::to_string(filter);
      SCOPED_TRACE(what);
      Image image;
      FillPngPicture(image.image, 23, 9, format, true);
      ASSERT_TRUE(SetImagingOption(PNGPreFilterOption, filter));
      const std::string file = SaveOne(Png(), image.image);
      ASSERT_FALSE(file.empty());
      ExpectSameRgba16(ToRgba16(image.image), DecodeWithLibpng(file), what);
      // Filters 0, 3 and 6 are enough for the outside tool, as each check starts a process; libpng
      // reads all seven.
      if (pngcheck && filter % 3 == 0) {
        EXPECT_EQ(std::system(("pngcheck -q " + WriteTempFile("written.png", file) + " >/dev/null").c_str()), 0) << what;
      }
    }
  // The option outlives the test, and PictureClassSavesWithItsOwnSettings expects to find 5.
  SetImagingOption(PNGPreFilterOption, 5);
}

TEST_F(PngCodec, SavedFormatsAndHeaders) {
  // Formats without a PNG counterpart are converted on the way out: packed colours widen to 8
  // bits, while Gray32 and floats become 16 bits. R32F is written as RGB, not grey, and X8R8G8B8
  // loses its unused channel.
  const struct {
    F source;
    int depth, colourType;
  } cases[] = {
      {F::Gray8, 8, 0},         {F::A8Gray8, 8, 4},      {F::Gray16, 16, 0},        {F::A16Gray16, 16, 4},
      {F::Index8, 8, 3},        {F::R8G8B8, 8, 2},       {F::A8R8G8B8, 8, 6},       {F::R16G16B16, 16, 2},
      {F::B16G16R16, 16, 2},    {F::A16B16G16R16, 16, 6}, {F::Gray32, 16, 0},       {F::R5G6B5, 8, 2},
      {F::A1R5G5B5, 8, 6},      {F::X8R8G8B8, 8, 2},     {F::A32R32G32B32F, 16, 6}, {F::R32F, 16, 2},
      {F::DXT1, 8, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DataFormatName(c.source));
    Image image;
    // Both sides are multiples of 4 because DXT1 stores blocks of 4 x 4 pixels.
    FillPngPicture(image.image, 8, 4, c.source);
    const std::vector<ParsedChunk> chunks = ParseChunks(SaveOne(Png(), image.image));
    ASSERT_FALSE(chunks.empty());
    ASSERT_EQ(chunks[0].Type, "IHDR");
    // Width and height take the first 8 bytes of IHDR, so depth is byte 8 and colour type byte 9.
    EXPECT_EQ(int(uint8_t(chunks[0].Data[8])), c.depth);
    EXPECT_EQ(int(uint8_t(chunks[0].Data[9])), c.colourType);
  }
}

TEST_F(PngCodec, PaletteChunksOfIndexedImages) {
  for (bool translucent : {false, true}) {
    Image image;
    FillPngPicture(image.image, 4, 4, F::Index8, translucent);
    const std::string file = SaveOne(Png(), image.image);
    // The tRNS chunk appears only when some palette entry is not opaque. A 4 x 4 picture cannot
    // use all colours, yet both tables are written for all 256 entries: 768 bytes of RGB and 256
    // of alpha.
    EXPECT_EQ(ChunkTypes(file), translucent ? "IHDR PLTE tRNS IDAT IEND" : "IHDR PLTE IDAT IEND");
    for (const ParsedChunk& chunk : ParseChunks(file)) {
      // Other chunk types are compared with their own size, so they pass whatever their length.
      const size_t expected = chunk.Type == "PLTE" ? 768 : chunk.Type == "tRNS" ? 256 : chunk.Data.size();
      EXPECT_EQ(chunk.Data.size(), expected) << chunk.Type;
    }
  }
}

TEST_F(PngCodec, FilterChoice) {
  // Rows whose best filter is plain: a ramp (Sub), the same ramp again (Up), a flat row (Sub).
  Image gray(16, 3, F::Gray8);
  for (int32_t x = 0; x < 16; ++x) {
    // The adaptive choice follows from these rows: Sub turns the ramp into equal steps of 9, Up
    // turns its repetition into zeros, and Sub leaves the flat row with a single 200 followed by
    // zeros. That gives 1, 2, 1.
    gray.image.Bits[x] = gray.image.Bits[16 + x] = uint8_t(x * 9);
    gray.image.Bits[32 + x] = 200;
  }
  // Returns one digit per row. Each inflated row starts with its filter type, so for 16 grey
  // pixels the types stand at bytes 0, 17 and 34.
  const auto filters = [](const std::string& file, int32_t rowBytes, int32_t rows) {
    const std::string data = InflatedImageData(file, size_t((rowBytes + 1) * rows));
    std::string bytes;
    for (int32_t y = 0; y < rows; ++y) bytes += char('0' + data[size_t(y * (rowBytes + 1))]);
    return bytes;
  };
  const struct {
    int32_t option;
    F format;
    std::string expected;
  } cases[] = {
      {6, F::Gray8, "121"},     // adaptive
      {6, F::Index8, "000"},    // palette rows are never filtered adaptively
      {5, F::Gray8, "000"},     // Paeth only for colour
      {5, F::R8G8B8, "444"},
      {3, F::Gray8, "333"},
  };
  for (const auto& c : cases) {
    Image image;
    // The conversion changes the image in place, so each case works on a clone and the grey rows
    // stay as they are for the next.
    ASSERT_TRUE(CloneImageData(gray.image, image.image));
    ChangeImageFormat(image.image, c.format);
    SetImagingOption(PNGPreFilterOption, c.option);
    const int32_t rowBytes = 16 * FindFormatInfo(c.format)->BytesPerPixel;
    EXPECT_EQ(filters(SaveOne(Png(), image.image), rowBytes, 3), c.expected) << c.option << " " << DataFormatName(c.format);
  }
  SetImagingOption(PNGPreFilterOption, 5);
}

TEST_F(PngCodec, OptionsOutOfRangeComeBackToDefaults) {
  Image image(3, 3, F::R8G8B8);
  for (const auto& [id, value, expected] : {std::tuple{PNGPreFilterOption, 9, 5}, {PNGPreFilterOption, -1, 5},
                                            {PNGCompressLevelOption, 12, 5}, {PNGCompressLevelOption, 0, 0}}) {
    // Setting accepts a value that is out of range; it is the save that puts the default in its
    // place, so the option must be read after saving. Compression level 0 is valid and has to
    // stay.
    ASSERT_TRUE(SetImagingOption(id, value));
    ASSERT_FALSE(SaveOne(Png(), image.image).empty());
    EXPECT_EQ(GetImagingOption(id), expected) << id << " " << value;
  }
  // The last case leaves the level at 0, which would carry over into later saves.
  SetImagingOption(PNGCompressLevelOption, 5);
  EXPECT_EQ(GetImagingOption(PNGLoadAnimatedOption), 1);
}

TEST_F(PngCodec, RegisteredByExtensionAndContent) {
  EXPECT_EQ(FileFormatForExtension("PNG"), &Png());
  gui::TMemoryStream stream;
  Fill(stream, Fixture("rgb8.png"));
  EXPECT_EQ(DetectStreamFormat(stream), "png");
  // Detection reads from the stream but must return it to its start, so that the same stream can
  // then be loaded.
  EXPECT_EQ(stream.Position(), 0);
}

TEST_F(PngCodec, PictureClassSavesWithItsOwnSettings) {
  gui::TMemoryStream stream;
  {
    TImagingPNG graphic;
    graphic.SetSize(5, 3);
    graphic.SetPreFilter(1);
    graphic.SaveToStream(stream);
  }
  EXPECT_EQ(GetImagingOption(PNGPreFilterOption), 5);  // restored after the save
  const std::string file = Contents(stream);
  // Three rows of 5 RGB pixels with a filter byte each make 3 * 16 = 48 bytes; the first byte is
  // the filter type of the first row, Sub.
  const std::string data = InflatedImageData(file, 3 * (5 * 3 + 1));
  EXPECT_EQ(data[0], 1);
  Images images;
  EXPECT_TRUE(LoadAll(Png(), file, images));
}

// ---- Hostile files -----------------------------------------------------------------------

TEST_F(PngCodec, BadHeadersAndChunksFailWithTheirReason) {
  const std::string sig(PngSignatureBytes);
  // One filter byte and three samples: a complete 1 x 1 picture of 8-bit RGB. Cases that use it
  // with a bad header therefore fail by the header.
  const std::string oneRow = std::string(1, '\0') + std::string(3, '\x7F');
  // PngFile takes rows not yet compressed; cases that need a broken chunk or stream are put
  // together by hand. A 9 x 9 interlaced grey image needs 81 pixels and 19 filter bytes, so its 40
  // bytes end inside the sixth pass. In the damaged stream, the 0xFF after the two header bytes
  // announces block type 3, which deflate does not define. The chunk length 0xFFFFFFF0 would be
  // -16 as a signed number and must not move the reader backwards.
  const struct {
    const char* what;
    std::string file;
    const char* error;
  } cases[] = {
      {"IHDR too short", sig + Chunk("IHDR", IhdrData(1, 1, 8, 2).substr(0, 12)) + Chunk("IEND"),
       "The IHDR chunk holds 12 bytes where 13 are needed."},
      {"chunk longer than the file", sig + Chunk("IHDR", IhdrData(1, 1, 8, 2)) + Be32(100) + "IDAT" + "xx",
       "Error when reading IDAT chunk data. File may be corrupted."},
      {"skipped chunk longer than the file", sig + Chunk("IHDR", IhdrData(1, 1, 8, 2)) + Be32(0xFFFFFFF0u) + "tEXt",
       "Error when reading tEXt chunk data. File may be corrupted."},
      {"grey of 3 bits", PngFile(IhdrData(1, 1, 3, 0), oneRow), "PNG colour type 0 with bit depth 3 is not valid."},
      {"RGB of 4 bits", PngFile(IhdrData(1, 1, 4, 2), oneRow), "PNG colour type 2 with bit depth 4 is not valid."},
      {"palette of 16 bits", PngFile(IhdrData(1, 1, 16, 3), oneRow), "PNG colour type 3 with bit depth 16 is not valid."},
      {"grey and alpha of 4 bits", PngFile(IhdrData(1, 1, 4, 4), oneRow), "PNG colour type 4 with bit depth 4 is not valid."},
      {"colour type 1", PngFile(IhdrData(1, 1, 8, 1), oneRow), "PNG colour type 1 with bit depth 8 is not valid."},
      {"colour type 7", PngFile(IhdrData(1, 1, 8, 7), oneRow), "PNG colour type 7 with bit depth 8 is not valid."},
      {"compression method 1", PngFile(IhdrData(1, 1, 8, 2, 0, 0, 1), oneRow),
       "PNG compression method 1, filter method 0 or interlace method 0 is not valid."},
      {"interlace method 2", PngFile(IhdrData(1, 1, 8, 2, 2), oneRow),
       "PNG compression method 0, filter method 0 or interlace method 2 is not valid."},
      {"filter method 1", PngFile(IhdrData(1, 1, 8, 2, 0, 1), oneRow),
       "PNG compression method 0, filter method 1 or interlace method 0 is not valid."},
      {"row filter 5", PngFile(IhdrData(1, 1, 8, 2), std::string(1, '\5') + "abc"), "PNG row filter 5 is not valid."},
      {"row filter 255 in an interlaced image", PngFile(IhdrData(1, 1, 8, 0, 1), "\xFF\x01"),
       "PNG row filter 255 is not valid."},
      {"width 0", PngFile(IhdrData(0, 1, 8, 2), oneRow), "Image dimensions 0 x 1 are not valid."},
      {"height beyond 31 bits", PngFile(IhdrData(1, 0x80000000u, 8, 2), oneRow),
       "Image dimensions 1 x 2147483648 are not valid."},
      {"rows missing from the stream", PngFile(IhdrData(1, 3, 8, 2), oneRow + oneRow),
       "PNG image data end before the image is complete."},
      {"interlaced rows missing", PngFile(IhdrData(9, 9, 8, 0, 1), std::string(40, '\0')),
       "PNG image data end before the image is complete."},
      {"huge image from a tiny stream", PngFile(IhdrData(10000, 10000, 16, 6), oneRow),
       "PNG image data end before the image is complete."},
      {"damaged stream", sig + Chunk("IHDR", IhdrData(1, 1, 8, 2)) + Chunk("IDAT", "\x78\x9C\xFF\xFF\xFF\xFF") + Chunk("IEND"),
       "PNG image data are corrupted (invalid block type)."},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadFailure(Png(), c.file), c.error) << c.what;
}

TEST_F(PngCodec, StreamEndingsThatOtherReadersAccept) {
  const std::string rows = std::string(1, '\0') + "\x01\x02\x03" + std::string(1, '\0') + "\x04\x05\x06";
  const std::string stream = Zlib(rows);
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"without its checksum", stream.substr(0, stream.size() - 4)},
      {"with rows to spare", Zlib(rows + rows)},
  };
  for (const auto& c : cases) {
    const std::string file =
        std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(1, 2, 8, 2)) + Chunk("IDAT", c.data) + Chunk("IEND");
    Images images;
    ASSERT_TRUE(LoadAll(Png(), file, images)) << c.what;
    // The pixel comes from the second row, so it shows that the image was decoded to its end and
    // that surplus rows did not overwrite it.
    EXPECT_EQ(ReadPixel32(images.list[0], 0, 1), (TPixel32{6, 5, 4, 255})) << c.what;
  }
}

TEST_F(PngCodec, FilesWithoutImagesAreNotLoaded) {
  const std::string sig(PngSignatureBytes);
  // The signature alone is not enough: there is no IHDR in these files, not even in the one that
  // has image data, and a JHDR does not stand in for it.
  for (const std::string& file : {sig, sig + Chunk("IEND"), sig + Chunk("IDAT", Zlib("x")) + Chunk("IEND"),
                                  sig + Chunk("JHDR", std::string(16, '\1')) + Chunk("IEND")}) {
    Images images;
    EXPECT_FALSE(LoadAll(Png(), file, images));
  }
}

TEST_F(PngCodec, DamagedCopiesFailCleanly) {
  // The four files bring interlacing, low depths, a palette with alpha, 16-bit samples and a key
  // colour, so damage reaches different paths of the decoder.
  for (const char* name : {"gray2-adam7-trns.png", "pal4-trns.png", "rgba16-adam7.png", "rgb8-trns-bkgd.png"})
    ExpectCleanLoadsOfDamagedCopies(Png(), Fixture(name));
}

// Image data are read from the file as they inflate (chunks of more than a few hundred bytes)
// or kept from the chunk loop (smaller ones): split into chunks of every kind of size, empty
// ones and unknown chunks between them, a file decodes as with one chunk.
TEST_F(PngCodec, ImageDataSplitIntoChunksOfAnySize) {
  for (const char* name : {"rgba16-adam7.png", "pal4-trns.png", "gray2-adam7-trns.png"}) {
    SCOPED_TRACE(name);
    const std::string whole = Fixture(name);
    std::string data, before, after;
    for (const ParsedChunk& chunk : ParseChunks(whole)) {
      // The image data collected so far tell the two sides apart: chunks met while there are none
      // go before the split data, later ones after.
      if (chunk.Type == "IDAT") data += chunk.Data;
      else (data.empty() ? before : after) += Chunk(chunk.Type, chunk.Data);
    }
    std::string split = std::string(PngSignatureBytes) + before;
    // The sizes repeat in turn. The 0 makes an empty chunk and does not advance, which is harmless
    // because the other sizes do.
    const size_t sizes[] = {1, 300, 0, 257, 256, 5000, 2};
    for (size_t at = 0, k = 0; at < data.size(); ++k) {
      // The last piece is cut to what is left of the data.
      const size_t size = std::min(sizes[k % std::size(sizes)], data.size() - at);
      split += Chunk("IDAT", std::string_view(data).substr(at, size));
      // A text chunk follows pieces 0, 3, 6 and so on, breaking up the run of IDAT chunks. Its
      // length is explicit because a zero byte separates keyword and text.
      if (k % 3 == 0) split += Chunk("tEXt", std::string_view("Comment\0between", 15));
      at += size;
    }
    split += after;
    Images expected, images;
    ASSERT_TRUE(LoadAll(Png(), whole, expected));
    ASSERT_TRUE(LoadAll(Png(), split, images));
    ExpectSameRgba16(ToRgba16(images.list[0]), ToRgba16(expected.list[0]), name);
  }
}

// A row of 2^27 pixels of 16-bit RGBA (1 GB, at the pixel cap) in a file of 1 MB: the two rows
// the decoder unfilters against each other take more than a decode may hold beside the image.
// Refused with the message, by the search and the whole decode, before the rows are allocated
// (the loading child's address space would not hold them).
TEST_F(PngCodec, ARowLargerThanTheBoundIsRefused) {
  constexpr uint32_t Width = uint32_t(1) << 27;
  const std::string file = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(Width, 1, 16, 6)) +
                           Chunk("IDAT", std::string("\x78\x01", 2) + std::string(1100 << 10, '\0')) + Chunk("IEND");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer cannot run under a low address-space limit";
#else
  for (const bool sampled : {false, true}) {
    SCOPED_TRACE(sampled ? "sampled" : "whole");
    // The whole decode needs 2^27 pixels * 8 bytes = 1 GB for the image itself; the sampled load
    // is granted nothing for one.
    const int64_t image = sampled ? 0 : int64_t(Width) * 8;
    // The limit leaves 256 MB above the image and the decoder's own bound. The two rows of 1 GB
    // each would not fit, so the refusal has to come before they are requested.
    EXPECT_EQ(LoadWithinAddressSpace(Png(), file, sampled, image + MaxDecodeBytes + (int64_t(256) << 20)),
              TBoundedLoad::RefusedForMemory);
  }
#endif
}
