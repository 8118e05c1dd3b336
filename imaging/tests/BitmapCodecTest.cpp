// The BMP codec: files made by ImageMagick and netpbm decode to the pixels ImageMagick
// decodes from them; what it writes has the layout readers expect; hostile and truncated
// files fail cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/raw/ImagingBitmap.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/BitmapTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// Saves the imaging options before each test and restores them after it, so a test that switches
// BitmapUseRLEOption leaves nothing behind for the next.
class BitmapCodec : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeImaging();
    ASSERT_TRUE(PushImagingOptions());
  }
  void TearDown() override { EXPECT_TRUE(PopImagingOptions()); }
};

std::string BmpFixture(const std::string& name) { return ReadFileBytes(DataPath("bmp/" + name + ".bmp")); }

// What ImageMagick decoded from the fixture: RGBA bytes, top row first.
std::vector<uint8_t> ExpectedPixels(const std::string& name) {
  const std::string bytes = ReadFileBytes(DataPath("bmp/" + name + ".rgba"));
  return {bytes.begin(), bytes.end()};
}

std::string SavedBmp(const TImageData& image) {
  gui::TMemoryStream stream;
  // A failed write is recorded but does not stop the test: the caller still gets whatever reached
  // the stream.
  EXPECT_TRUE(WriteImageStream("bmp", stream, image));
  return Contents(stream);
}

// Reads a little-endian field; at + 3 must lie inside bytes. Each char goes through uint8_t first,
// since a signed 0xF8 would otherwise spread ones over the higher bits: 00 F8 00 00 gives 0xF800.
uint32_t Le32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

}  // namespace

TEST_F(BitmapCodec, DecodesLikeImageMagick) {
  struct Case {
    const char* name;
    F format;
    int tolerance;  // 5- and 6-bit channels are widened by scaling here, by bit copying there
  };
  // The tolerance follows from the channel width. A 5-bit 3 becomes 24 by bit copying but 24.7 by
  // scaling, so those layouts may differ by 1. A 4-bit value is multiplied by 17 either way, so
  // argb4444 must match exactly.
  const Case cases[] = {
      {"pal1-v3", F::Index8, 0},         {"pal4-v3", F::Index8, 0},        {"pal8-v3", F::Index8, 0},
      {"rle8-v3", F::Index8, 0},         {"rle4-v3", F::Index8, 0},        {"pbm1-v3", F::Index8, 0},
      {"pbm4-v3", F::Index8, 0},         {"pbm8-v3", F::Index8, 0},        {"pbm1-core", F::Index8, 0},
      {"pbm4-core", F::Index8, 0},       {"pbm8-core", F::Index8, 0},      {"rgb24-core", F::R8G8B8, 0},
      {"rgb24-v3", F::R8G8B8, 0},        {"rgb24-v4", F::R8G8B8, 0},       {"rgb24-v5", F::R8G8B8, 0},
      {"rgb24-topdown", F::R8G8B8, 0},   {"pbm24-v3", F::R8G8B8, 0},       {"rgb565-v3", F::R5G6B5, 1},
      {"rgb565-v5", F::R5G6B5, 1},       {"rgb555-v3", F::X1R5G5B5, 1},    {"rgb555-v5", F::X1R5G5B5, 1},
      {"argb1555-v5", F::A1R5G5B5, 1},   {"argb4444-v5", F::A4R4G4B4, 0},  {"argb32-v3", F::A8R8G8B8, 0},
      {"argb32-v4", F::A8R8G8B8, 0},     {"argb32-v5", F::A8R8G8B8, 0},    {"xrgb32-v3", F::A8R8G8B8, 0},
      {"xrgb32-zero-v3", F::X8R8G8B8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_TRUE(DecodeBitmap(BmpFixture(c.name), image.image));
    EXPECT_EQ(image.image.Format, c.format);
    ExpectPixelsNear(image.image, AsFullRange(ExpectedPixels(c.name), c.format), c.tolerance,
                     !FindFormatInfo(c.format)->WithAlpha);
  }
}

TEST_F(BitmapCodec, ThirtyTwoBitFilesWithoutAlphaBytesLoadWithoutAlpha) {
  Image image;
  ASSERT_TRUE(DecodeBitmap(BmpFixture("xrgb32-zero-v3"), image.image));
  EXPECT_EQ(image.image.Format, F::X8R8G8B8);
  // Decodes into the image that still holds the first picture, so the format must come from the
  // new file's alpha bytes and not linger from the old one.
  ASSERT_TRUE(DecodeBitmap(BmpFixture("argb32-v3"), image.image));
  EXPECT_EQ(image.image.Format, F::A8R8G8B8);
}

TEST_F(BitmapCodec, SixteenBitLayoutsAreWrittenWithTheirMasks) {
  Image rgb565(3, 2, F::R5G6B5);
  std::string file = SavedBmp(rgb565.image);
  // The 14-byte file header and this 40-byte one end at 54. Three masks of 4 bytes follow, which
  // puts the pixels at 66.
  EXPECT_EQ(Le32(file, 14), 40u);  // header size
  EXPECT_EQ(Le32(file, 30), 3u);   // bit fields
  EXPECT_EQ(Le32(file, 54), 0xF800u);
  EXPECT_EQ(Le32(file, 58), 0x07E0u);
  EXPECT_EQ(Le32(file, 62), 0x001Fu);
  EXPECT_EQ(Le32(file, 10), 66u);  // pixels right after the masks

  Image argb4444(3, 2, F::A4R4G4B4);
  file = SavedBmp(argb4444.image);
  // The 40-byte header has no place for an alpha mask, so the layout with alpha takes the 108-byte
  // one. Its four masks lie inside the header, at 54 to 69, and the pixels start at 14 + 108 =
  // 122.
  EXPECT_EQ(Le32(file, 14), 108u);
  EXPECT_EQ(Le32(file, 30), 3u);
  EXPECT_EQ(Le32(file, 54), 0x0F00u);
  EXPECT_EQ(Le32(file, 66), 0xF000u);  // alpha mask
  EXPECT_EQ(Le32(file, 10), 122u);

  Image x1r5g5b5(3, 2, F::X1R5G5B5);
  file = SavedBmp(x1r5g5b5.image);
  EXPECT_EQ(Le32(file, 14), 40u);
  // 5-5-5 is what a reader assumes for 16 bits without compression, so no masks are written.
  EXPECT_EQ(Le32(file, 30), 0u);
}

TEST_F(BitmapCodec, HeadersTellTheTruth) {
  Image image(5, 3, F::R8G8B8);
  const std::string file = SavedBmp(image.image);
  EXPECT_EQ(file.substr(0, 2), "BM");
  // 54 header bytes and 3 rows of 16 make 102.
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 10), 54u);
  EXPECT_EQ(Le32(file, 18), 5u);
  EXPECT_EQ(Le32(file, 22), 3u);  // positive: bottom-up
  EXPECT_EQ(Le32(file, 34), 3u * 16);  // rows of 15 bytes padded to 16
  EXPECT_EQ(Le32(file, 38), 2835u);
}

TEST_F(BitmapCodec, EightBitsWithoutRLEArePaddedRows) {
  // The run-length test below expects compressed output without setting this option, so plain rows
  // have to be asked for.
  SetImagingOption(BitmapUseRLEOption, 0);
  Image image(5, 2, F::Index8);
  for (int i = 0; i < 10; ++i) image.image.Bits[i] = uint8_t(i + 1);
  image.image.Palette[3] = TPixel32::FromColor(0x80102030);
  const std::string file = SavedBmp(image.image);
  EXPECT_EQ(Le32(file, 30), 0u);
  EXPECT_EQ(Le32(file, 10), 54u + 1024);
  // Palette entries take 4 bytes each, so entry 3 starts 12 bytes into the table at 54.
  EXPECT_EQ(file.substr(54 + 12, 4), std::string("\x30\x20\x10\x80", 4));  // B, G, R and the entry's alpha
  // The bottom row, 6 to 10, comes first, and each row of 5 is padded to 8. The explicit length
  // keeps the zero bytes, at which a plain literal would end.
  EXPECT_EQ(file.substr(54 + 1024), std::string("\x06\x07\x08\x09\x0A\0\0\0\x01\x02\x03\x04\x05\0\0\0", 16));
}

TEST_F(BitmapCodec, RLE8EncodesRunsAndLiterals) {
  struct Case {
    std::vector<uint8_t> row;
    std::string encoded;  // of the one row, before the end of the bitmap
  };
  // A run is a count and a value, with at most 255 in the count: 300 sevens become FF 07 and 2D
  // 07, 255 + 45. A literal is 0, a count and the values, padded to an even length, hence the
  // extra 0 after 1, 2, 3. Counts 0 to 2 after a 0 are escape codes, so a literal needs at least 3
  // values and the pair 1, 2 is written as two runs of one.
  const Case cases[] = {
      {std::vector<uint8_t>(200, 7), std::string("\xC8\x07\0\0", 4)},
      {std::vector<uint8_t>(300, 7), std::string("\xFF\x07\x2D\x07\0\0", 6)},
      {{1, 2, 3, 4, 4, 4}, std::string("\0\x03\x01\x02\x03\0\x03\x04\0\0", 10)},
      {{1, 2, 3, 4}, std::string("\0\x04\x01\x02\x03\x04\0\0", 8)},
      {{1, 2, 2, 2}, std::string("\x01\x01\x03\x02\0\0", 6)},
      {{1, 2}, std::string("\x01\x01\x01\x02\0\0", 6)},
  };
  for (const Case& c : cases) {
    Image image(int32_t(c.row.size()), 1, F::Index8);
    std::copy(c.row.begin(), c.row.end(), image.image.Bits);
    const std::string file = SavedBmp(image.image);
    EXPECT_EQ(Le32(file, 30), 1u);
    const std::string pixels = file.substr(Le32(file, 10));
    // Each row closes with 0 0, and the bitmap with 0 1 after the last row.
    EXPECT_EQ(pixels, c.encoded + std::string("\0\x01", 2));
    // The size field counts the compressed bytes, end marks included: 6 for the row of 200.
    EXPECT_EQ(Le32(file, 34), pixels.size());
    Image back;
    ASSERT_TRUE(DecodeBitmap(file, back.image));
    EXPECT_EQ(back.Bytes(), image.Bytes());
  }
}

TEST_F(BitmapCodec, FormatsItCannotWriteAreConverted) {
  struct Case {
    F from, readBack;  // 32 bits whose alpha bytes are all 0 read back as X8R8G8B8
  };
  // DXT1 differs from the other formats with alpha because an all-zero block selects its first
  // colour, which is opaque black. Its alpha bytes are then 255, and the file reads back with
  // alpha.
  const Case cases[] = {
      {F::Gray8, F::Index8},           {F::A8Gray8, F::X8R8G8B8},   {F::R32F, F::R8G8B8},
      {F::A32R32G32B32F, F::X8R8G8B8}, {F::R3G3B2, F::X1R5G5B5},    {F::R16G16B16, F::R8G8B8},
      {F::A16R16G16B16, F::X8R8G8B8},  {F::R8G8B8, F::R8G8B8},      {F::DXT1, F::A8R8G8B8},  // opaque black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.from));
    Image image(4, 4, c.from);
    Image back;
    ASSERT_TRUE(DecodeBitmap(SavedBmp(image.image), back.image));
    EXPECT_EQ(back.image.Format, c.readBack);
  }
}

TEST_F(BitmapCodec, ReadsBackWhatItWrites) {
  // A width of 23 makes the 8-, 16- and 24-bit rows need padding: 23 to 24, 46 to 48 and 69 to 72
  // bytes. The pattern must hold some alpha byte other than 0, or A8R8G8B8 would read back as
  // X8R8G8B8.
  for (F format : {F::Index8, F::R5G6B5, F::A1R5G5B5, F::A4R4G4B4, F::X1R5G5B5, F::X4R4G4B4, F::R8G8B8,
                   F::A8R8G8B8, F::X8R8G8B8}) {
    for (int rle : {0, 1}) {
      SCOPED_TRACE(DataFormatName(format) + (rle ? " RLE" : ""));
      SetImagingOption(BitmapUseRLEOption, rle);
      Image image;
      FillTestPattern(image.image, 23, 9, format);
      Image back;
      ASSERT_TRUE(DecodeBitmap(SavedBmp(image.image), back.image));
      EXPECT_EQ(back.image.Format, format);
      EXPECT_EQ(back.Bytes(), image.Bytes());
      // The palette is an array of its own beside the pixels, so it is compared separately, all
      // 256 entries with their alpha.
      if (format == F::Index8) {
        EXPECT_EQ(std::vector<TPixel32>(back.image.Palette, back.image.Palette + 256),
                  std::vector<TPixel32>(image.image.Palette, image.image.Palette + 256));
      }
    }
  }
}

TEST_F(BitmapCodec, ImageMagickReadsWhatItWrites) {
  if (!std::filesystem::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed";
  gui::testing::TempDir dir;
  for (F format : {F::Index8, F::R5G6B5, F::A1R5G5B5, F::A4R4G4B4, F::X1R5G5B5, F::X4R4G4B4, F::R8G8B8,
                   F::A8R8G8B8, F::X8R8G8B8}) {
    for (int rle : {0, 1}) {
      // The run-length setting is tried only where it matters here, with Index8, which makes ten
      // conversions in all.
      if (rle && format != F::Index8) continue;
      SCOPED_TRACE(DataFormatName(format) + (rle ? " RLE" : ""));
      SetImagingOption(BitmapUseRLEOption, rle);
      Image image;
      FillTestPattern(image.image, 23, 9, format);
      const std::string bmp = dir.Write("saved.bmp", SavedBmp(image.image));
      const std::string rgba = dir / "decoded.rgba";
      // The output is raw RGBA without a header, 23 * 9 * 4 = 828 bytes. The quotes keep a
      // temporary path with spaces in one piece.
      const std::string command = "/usr/bin/convert '" + bmp + "' -depth 8 'RGBA:" + rgba + "' 2>&1";
      // Each pass uses the same two file names, so a failed conversion has to end the test:
      // otherwise the pixels of the pass before could be compared.
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const std::string decoded = ReadFileBytes(rgba);
      const bool opaque = !FindFormatInfo(format)->WithAlpha;
      ExpectPixelsNear(image.image, AsFullRange({decoded.begin(), decoded.end()}, format),
                       FindFormatInfo(format)->IsBitPacked ? 1 : 0, opaque);
    }
  }
}
