// The TIFF codec: files made by ImageMagick and libtiff's tools decode to the pixels
// ImageMagick or tiff2rgba give; every savable format and compression survives a round trip;
// what we write passes tiffinfo and decodes elsewhere; damaged files fail cleanly, silently.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/tiff/ImagingTiff.h"
#include "imaging/tiff/ImagingTiffStrips.h"
#include "imaging/tests/BoundedLoad.h"
#include "imaging/tests/CodecFixtureSupport.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/JpegTiffs.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/tests/JpegFixtures.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

constexpr const char* TiffInfo = "/usr/bin/tiffinfo";

class TiffCodec : public CodecTest {
protected:
  static TImageFileFormat& Codec() { return *FileFormatForClass(TTiffFileFormat::StaticClass()); }
};

std::string TiffFixture(const std::string& name) { return ReadFileBytes(DataPath("tiff/" + name + ".tif")); }
TReferencePixels ExpectedTiffPixels(const std::string& name, size_t page) {
  return ReadNetpbmFile(DataPath("tiff/" + name + "." + std::to_string(page) + ".pam"));
}

std::string SavedTiff(const TDynImageDataArray& images, int32_t compression) {
  SetImagingOption(TiffCompressionOption, compression);
  gui::TMemoryStream stream;
  TDynImageDataArray shallow = images;  // the caller keeps the pixels
  EXPECT_TRUE(FileFormatForClass(TTiffFileFormat::StaticClass())->SaveImagesToStream(stream, shallow, false));
  return Contents(stream);
}

// The tag values libtiff reads from the first page of the file.
struct TTags {
  uint16_t Compression = 0, Photometric = 0, Bits = 0, Samples = 0, SampleFormat = 0, ExtraSamples = 0;
};

TTags TagsOf(const gui::testing::TempDir& dir, const std::string& file) {
  const std::string path = dir.Write("tags.tif", file);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  EXPECT_NE(tif, nullptr);
  TTags tags;
  if (!tif) return tags;
  uint16_t count = 0, *extra = nullptr;
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &tags.Compression);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &tags.Photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &tags.Bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &tags.Samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &tags.SampleFormat);
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &extra) && count == 1) tags.ExtraSamples = extra[0];
  TIFFClose(tif);
  return tags;
}

// An uncompressed 8-bit grey file with its directory before the pixels, in strips of four
// rows: files cut short lose pixels, not the directory.
// Other sample sizes and counts may be declared; the pixels stay one byte each.
std::string GreyTiffWithLeadingDirectory(uint32_t width, uint32_t height, uint16_t photometric, uint16_t bits = 8,
                                         uint16_t samples = 1) {
  std::string file("II*\0\x08\0\0\0", 8);
  const auto le = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += char(value >> (8 * i));
  };
  const uint32_t rowsPerStrip = 4, strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  const uint16_t entries = 10;
  const uint32_t offsets = 8 + 2 + entries * 12 + 4, counts = offsets + 4 * strips, data = counts + 4 * strips;
  const uint32_t tags[entries][4] = {  // tag, type (3 short, 4 long), count, value
      {256, 4, 1, width}, {257, 4, 1, height},  {258, 3, 1, bits},         {259, 3, 1, 1},
      {262, 3, 1, photometric}, {273, 4, strips, offsets}, {277, 3, 1, samples}, {278, 4, 1, rowsPerStrip},
      {279, 4, strips, counts}, {284, 3, 1, 1},
  };
  le(entries, 2);
  for (const auto& tag : tags) le(tag[0], 2), le(tag[1], 2), le(tag[2], 4), le(tag[3], 4);
  le(0, 4);
  for (uint32_t s = 0; s < strips; ++s) le(data + s * rowsPerStrip * width, 4);
  for (uint32_t s = 0; s < strips; ++s) le(std::min(rowsPerStrip, height - s * rowsPerStrip) * width, 4);
  for (uint32_t i = 0; i < width * height; ++i) file += char(1 + i % 250);
  return file;
}

}  // namespace

TEST_F(TiffCodec, DecodesLikeTheReferenceTools) {
  struct Case {
    const char* name;
    std::vector<F> pages;
    int tolerance;  // 16-bit units
  };
  const Case cases[] = {
      // Read directly.
      {"rgb-none", {F::R8G8B8}, 0},
      {"rgb-lzw", {F::R8G8B8}, 0},
      {"rgb-packbits", {F::R8G8B8}, 0},
      {"rgb-deflate", {F::R8G8B8}, 0},
      {"rgb-jpeg", {F::R8G8B8}, 0},
      {"rgb-strips", {F::R8G8B8}, 0},
      {"rgb-tiles", {F::R8G8B8}, 0},
      {"grey8", {F::Gray8}, 0},
      {"grey16-tiles-be", {F::Gray16}, 0},
      {"rgb16", {F::R16G16B16}, 0},
      {"rgb16-be", {F::R16G16B16}, 0},
      {"palette8", {F::Index8}, 257},  // the colour map's high bytes, where ImageMagick rounds
      {"rgba", {F::A8R8G8B8}, 0},
      {"ga", {F::A8Gray8}, 0},
      {"multipage", {F::R8G8B8, F::Gray8, F::R16G16B16}, 0},
      // Through libtiff's RGBA reader.
      {"bilevel", {F::A8R8G8B8}, 0},
      {"bilevel-g4", {F::A8R8G8B8}, 0},
      {"palette4", {F::A8R8G8B8}, 0},
      {"minwhite", {F::A8R8G8B8}, 0},
      {"cmyk", {F::A8R8G8B8}, 0},
      {"rgb-jpeg-ycbcr", {F::A8R8G8B8}, 0},
      {"planar", {F::A8R8G8B8}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Images images;
    ASSERT_EQ(LoadThrough(Codec(), TiffFixture(c.name), images.list), TLoadResult::Loaded);
    ASSERT_EQ(images.list.size(), c.pages.size());
    for (size_t page = 0; page < c.pages.size(); ++page) {
      EXPECT_EQ(images.list[page].Format, c.pages[page]) << "page " << page;
      ExpectPixelsMatch(images.list[page], ExpectedTiffPixels(c.name, page), c.tolerance);
    }
  }
}

TEST_F(TiffCodec, SixteenBitRgbIsStoredBlueGreenRed) {
  Images images;
  ASSERT_EQ(LoadThrough(Codec(), TiffFixture("rgb16-be"), images.list), TLoadResult::Loaded);
  const TRgba16 first = ExpectedTiffPixels("rgb16-be", 0).Pixels[0];
  const auto* pixel = reinterpret_cast<const uint16_t*>(images.list[0].Bits);
  EXPECT_EQ((std::vector<uint16_t>{pixel[0], pixel[1], pixel[2]}), (std::vector<uint16_t>{first[2], first[1], first[0]}));
}

TEST_F(TiffCodec, OnlyTheFirstPageWhenAskedForOne) {
  Images images;
  ASSERT_EQ(LoadThrough(Codec(), TiffFixture("multipage"), images.list, true), TLoadResult::Loaded);
  ASSERT_EQ(images.list.size(), 1u);
  ExpectPixelsMatch(images.list[0], ExpectedTiffPixels("multipage", 0), 0);
}

TEST_F(TiffCodec, ContentTest) {
  struct Case {
    std::string bytes;
    bool matches;
  };
  const Case cases[] = {
      {std::string("II*\0\x08\0\0\0", 8), true},
      {std::string("MM\0*\0\0\0\x08", 8), true},
      {std::string("II+\0\x08\0\0\0", 8), false},  // BigTIFF
      {std::string("II*", 3), false},
      {std::string("MM*\0", 4), false},
  };
  for (const Case& c : cases) {
    gui::TMemoryStream stream;
    Fill(stream, c.bytes);
    EXPECT_EQ(DetectStreamFormat(stream) == "tif", c.matches) << c.bytes;
    EXPECT_EQ(stream.Position(), 0);
  }
}

TEST_F(TiffCodec, EveryFormatAndCompressionSurvivesSaving) {
  const F formats[] = {F::Index8, F::Gray8,    F::A8Gray8,      F::Gray16, F::Gray32,        F::A16Gray16, F::R8G8B8,
                       F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16, F::R32F, F::A32R32G32B32F, F::R16F,      F::A16R16G16B16F};
  for (F format : formats)
    for (int32_t compression = 0; compression <= 4; ++compression) {
      SCOPED_TRACE(DataFormatName(format) + " compression " + std::to_string(compression));
      Image image;
      FillGradient(image.image, 23, 17, format);
      Images back;
      ASSERT_EQ(LoadThrough(Codec(), SavedTiff({image.image}, compression), back.list), TLoadResult::Loaded);
      ASSERT_EQ(back.list.size(), 1u);
      const bool jpeg = compression == 4 && (format == F::Gray8 || format == F::R8G8B8);
      if (!jpeg) {
        ExpectSameImage(back.list[0], image.image);
        continue;
      }
      EXPECT_EQ(back.list[0].Format, format);
      TReferencePixels original{image.image.Width, image.image.Height, PixelsOf(image.image)};
      ExpectPixelsMatch(back.list[0], original, 12 * 257);
    }
}

TEST_F(TiffCodec, CompressionAndLayoutTags) {
  struct Case {
    F format;
    int32_t choice;
    TTags tags;
  };
  const Case cases[] = {
      {F::R8G8B8, 0, {COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      {F::R8G8B8, 1, {COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      {F::R8G8B8, 2, {COMPRESSION_PACKBITS, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      {F::R8G8B8, 3, {COMPRESSION_DEFLATE, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      {F::R8G8B8, 4, {COMPRESSION_JPEG, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      {F::Gray8, 4, {COMPRESSION_JPEG, PHOTOMETRIC_MINISBLACK, 8, 1, SAMPLEFORMAT_UINT, 0}},
      // JPEG needs 8-bit grey or RGB: everything else gets LZW.
      {F::A8R8G8B8, 4, {COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, 4, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA}},
      {F::Index8, 4, {COMPRESSION_LZW, PHOTOMETRIC_PALETTE, 8, 1, SAMPLEFORMAT_UINT, 0}},
      {F::R16G16B16, 4, {COMPRESSION_LZW, PHOTOMETRIC_RGB, 16, 3, SAMPLEFORMAT_UINT, 0}},
      {F::R32F, 4, {COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 32, 1, SAMPLEFORMAT_IEEEFP, 0}},
      {F::A8Gray8, 1, {COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK, 8, 2, SAMPLEFORMAT_UINT, EXTRASAMPLE_UNASSALPHA}},
      // Choices beyond the list save uncompressed.
      {F::R8G8B8, 9, {COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      {F::R8G8B8, -1, {COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 3, SAMPLEFORMAT_UINT, 0}},
      // A red/blue-swapped format is written as its twin.
      {F::B16G16R16, 0, {COMPRESSION_NONE, PHOTOMETRIC_RGB, 16, 3, SAMPLEFORMAT_UINT, 0}},
  };
  gui::testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format) + " choice " + std::to_string(c.choice));
    Image image;
    FillGradient(image.image, 9, 4, c.format);
    const TTags tags = TagsOf(dir, SavedTiff({image.image}, c.choice));
    EXPECT_EQ(tags.Compression, c.tags.Compression);
    EXPECT_EQ(tags.Photometric, c.tags.Photometric);
    EXPECT_EQ(tags.Bits, c.tags.Bits);
    EXPECT_EQ(tags.Samples, c.tags.Samples);
    EXPECT_EQ(tags.SampleFormat, c.tags.SampleFormat);
    EXPECT_EQ(tags.ExtraSamples, c.tags.ExtraSamples);
  }
  EXPECT_EQ(GetImagingOption(TiffCompressionOption), 0);  // the last choice, out of range, was reset
}

TEST_F(TiffCodec, SavingConvertsFormatsItCannotWrite) {
  struct Case {
    F from, written;
  };
  const Case cases[] = {
      {F::B16G16R16, F::R16G16B16}, {F::A16B16G16R16, F::A16R16G16B16}, {F::A32B32G32R32F, F::A32R32G32B32F},
      {F::X8R8G8B8, F::R8G8B8},     {F::R5G6B5, F::R8G8B8},             {F::A1R5G5B5, F::A8R8G8B8},
      {F::Gray64, F::Gray32},
  };
  for (const Case& c : cases) ExpectSavedAs(Codec(), c.from, c.written);
}

TEST_F(TiffCodec, PagesSaveAndLoadInOrder) {
  Image rgb, grey, palette;
  FillGradient(rgb.image, 23, 17, F::R8G8B8);
  FillGradient(grey.image, 5, 9, F::Gray16);
  FillGradient(palette.image, 11, 3, F::Index8);
  Images back;
  ASSERT_EQ(LoadThrough(Codec(), SavedTiff({rgb.image, grey.image, palette.image}, 1), back.list), TLoadResult::Loaded);
  ASSERT_EQ(back.list.size(), 3u);
  ExpectSameImage(back.list[0], rgb.image);
  ExpectSameImage(back.list[1], grey.image);
  ExpectSameImage(back.list[2], palette.image);
}

TEST_F(TiffCodec, SavingNeverChangesTheCallersImage) {
  for (F format : {F::R8G8B8, F::A16R16G16B16, F::A32R32G32B32F}) {
    Image image;
    FillGradient(image.image, 13, 6, format);
    const std::vector<uint8_t> before = image.Bytes();
    SavedTiff({image.image}, 1);
    EXPECT_EQ(image.Bytes(), before) << DataFormatName(format);
  }
}

namespace {

// A codec that can write no format: every image is left out.
class TNothingToWrite : public TTiffFileFormat {
  QUORVEX_CLASS(TNothingToWrite, TTiffFileFormat)

public:
  TDataFormatSet GetSaveFormats() const override { return {}; }
};

}  // namespace

TEST_F(TiffCodec, ASaveThatWritesNoImageFails) {
  {
    const std::unique_ptr<TImageFileFormat> codec = TNothingToWrite::StaticClass()->Create<TImageFileFormat>();
    Image image;
    FillGradient(image.image, 4, 4, F::R8G8B8);
    TDynImageDataArray images{image.image, image.image};
    gui::TMemoryStream stream;
    EXPECT_FALSE(codec->SaveImagesToStream(stream, images, false));
    EXPECT_EQ(stream.Size(), 0);
  }
  // That codec took the compression option over: the library starts again to give it back.
  gui::FinalizeModules();
  SetUp();
}

TEST_F(TiffCodec, WorksFromTheMiddleOfAStream) {
  // libtiff's offsets count from where the TIFF data start.
  Image image;
  FillGradient(image.image, 23, 17, F::A8R8G8B8);
  gui::TMemoryStream stream;
  stream.Write("prefix", 6);
  TDynImageDataArray images{image.image};
  ASSERT_TRUE(Codec().SaveImagesToStream(stream, images, true));
  const std::string file = Contents(stream);
  EXPECT_EQ(file.substr(0, 10), std::string("prefixII*\0", 10));
  stream.SetPosition(6);
  Images back;
  ASSERT_TRUE(Codec().LoadImagesFromStream(stream, back.list, false));
  ExpectSameImage(back.list[0], image.image);
  EXPECT_EQ(LoadThrough(Codec(), file.substr(6), back.list), TLoadResult::Loaded);
}

// Damaged files fail without a word from the library.
TEST_F(TiffCodec, TruncatedFilesFailCleanly) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"rgb-lzw", "rgb-tiles", "palette4", "rgb-jpeg-ycbcr", "multipage"}) {
    SCOPED_TRACE(name);
    ExpectTruncationsHandled(Codec(), TiffFixture(name));
  }
  for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE})
    ExpectTruncationsHandled(Codec(), GreyTiffWithLeadingDirectory(23, 17, photometric));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(TiffCodec, BitFlippedFilesFailCleanly) {
  ::testing::internal::CaptureStderr();
  for (const char* name : {"rgb-lzw", "rgb-tiles", "palette4", "rgb-jpeg-ycbcr", "bilevel-g4", "multipage"}) {
    SCOPED_TRACE(name);
    ExpectBitFlipsHandled(Codec(), TiffFixture(name));
  }
  for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE})
    ExpectBitFlipsHandled(Codec(), GreyTiffWithLeadingDirectory(23, 17, photometric));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(TiffCodec, PixelsCutShortFailThePage) {
  // Read directly (min-is-black) and through the RGBA reader (min-is-white).
  for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
    SCOPED_TRACE(photometric);
    const std::string file = GreyTiffWithLeadingDirectory(23, 17, photometric);
    Images images;
    ASSERT_EQ(LoadThrough(Codec(), file, images.list), TLoadResult::Loaded);
    EXPECT_EQ(images.list[0].Format, photometric == PHOTOMETRIC_MINISBLACK ? F::Gray8 : F::A8R8G8B8);
    // A file too short for its pixels altogether is refused from its header, with an error.
    for (const auto& [cut, result] : {std::pair{size_t(1), TLoadResult::Refused}, std::pair{size_t(23), TLoadResult::Refused},
                                      std::pair{size_t(200), TLoadResult::Raised}})
      EXPECT_EQ(LoadThrough(Codec(), file.substr(0, file.size() - cut), images.list), result) << cut;
  }
}

// Bits per sample times samples per pixel, two 16-bit fields, passes what an int holds: the
// pixel size is still weighed against the data, and a 1 x 1 picture of 65528 x 59904 bits
// cannot come from a file of a few bytes.
TEST_F(TiffCodec, HugeSampleSizesAreWeighedAgainstTheData) {
  const struct {
    uint16_t bits, samples;
  } cases[] = {{65528, 59904}, {65535, 65535}, {32768, 65535}};
  for (const auto& c : cases) {
    const std::string file = GreyTiffWithLeadingDirectory(1, 1, PHOTOMETRIC_MINISBLACK, c.bits, c.samples);
    Images images;
    gui::TMemoryStream stream;
    Fill(stream, file);
    try {
      Codec().LoadImagesFromStream(stream, images.list, false);
      ADD_FAILURE() << c.bits << " x " << c.samples << " loaded";
    } catch (const EImagingError& e) {
      EXPECT_TRUE(e.Message().ends_with(" Image data of " + std::to_string(file.size()) +
                                        " bytes cannot hold an image of 1 x 1 pixels."))
          << e.Message();
    }
  }
}

TEST_F(TiffCodec, OtherToolsReadWhatWeWrite) {
  if (!ToolInstalled(ImageMagick) || !ToolInstalled(TiffInfo))
    GTEST_SKIP() << "ImageMagick (/usr/bin/convert) or tiffinfo (libtiff-tools) is not installed";
  gui::testing::TempDir dir;
  struct Case {
    F format;
    int32_t compression;
  };
  const Case cases[] = {{F::R8G8B8, 0},   {F::R8G8B8, 1},    {F::A8R8G8B8, 2},   {F::Gray8, 3},
                        {F::A8Gray8, 1}, {F::Index8, 1},    {F::R16G16B16, 3}, {F::A16R16G16B16, 1},
                        {F::Gray16, 2},  {F::R8G8B8, 4}};
  for (const Case& c : cases) {
    const std::string name = DataFormatName(c.format) + "-" + std::to_string(c.compression) + ".tif";
    SCOPED_TRACE(name);
    Image image;
    FillGradient(image.image, 23, 17, c.format);
    const std::string path = dir.Write(name, SavedTiff({image.image}, c.compression));
    ASSERT_TRUE(RunTool(std::string(TiffInfo) + " '" + path + "'", dir / "info")) << ReadFileBytes(dir / "info");
    const std::string info = ReadFileBytes(dir / "info");
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    ASSERT_TRUE(RunTool(std::string(ImageMagick) + " '" + path + "' '" + path + ".pam'", dir / "log"))
        << ReadFileBytes(dir / "log");
    ExpectPixelsMatch(image.image, ReadNetpbmFile(path + ".pam"), c.compression == 4 ? 12 * 257 : 0);
  }
}

// Strips decoded as their data are read give the rows libtiff's scanline reader gives, for
// every compression, predictor, sample size, byte order and plane layout they take, strips
// cut within strings and runs included; the last strip's damage fails a row as libtiff's.
TEST(TiffStripRows, GiveLibtiffsRows) {
  gui::testing::TempDir dir;
  struct TLayout {
    uint16_t compression, predictor, bits, samples, planar;
    const char* mode;  // "w" little-endian, "wb" big-endian
  };
  const TLayout layouts[] = {
      {COMPRESSION_NONE, PREDICTOR_NONE, 8, 3, PLANARCONFIG_CONTIG, "w"},
      {COMPRESSION_PACKBITS, PREDICTOR_NONE, 8, 4, PLANARCONFIG_CONTIG, "w"},
      {COMPRESSION_PACKBITS, PREDICTOR_NONE, 1, 1, PLANARCONFIG_CONTIG, "w"},
      {COMPRESSION_LZW, PREDICTOR_NONE, 8, 3, PLANARCONFIG_CONTIG, "w"},
      {COMPRESSION_LZW, PREDICTOR_HORIZONTAL, 8, 3, PLANARCONFIG_CONTIG, "w"},
      {COMPRESSION_LZW, PREDICTOR_HORIZONTAL, 16, 3, PLANARCONFIG_SEPARATE, "wb"},
      {COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, 16, 4, PLANARCONFIG_CONTIG, "wb"},
      {COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE, 32, 1, PLANARCONFIG_CONTIG, "wb"},
      {COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, 32, 2, PLANARCONFIG_SEPARATE, "w"},
  };
  constexpr uint32_t width = 301, height = 57, rowsPerStrip = 20;
  uint32_t state = 7;
  for (const TLayout& l : layouts) {
    const std::string path = dir / ("strips" + std::to_string(&l - layouts) + ".tif");
    SCOPED_TRACE(path);
    {
      TIFF* tif = TIFFOpen(path.c_str(), l.mode);
      ASSERT_NE(tif, nullptr);
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
      if (l.samples == 2 || l.samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
      }
      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
      TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
      if (l.predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, l.predictor);
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
      std::vector<uint8_t> row(size_t(TIFFScanlineSize64(tif)));
      const uint16_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
      for (uint16_t s = 0; s < planes; ++s)
        for (uint32_t y = 0; y < height; ++y) {
          // Runs and noise, so that runs, strings and literals all occur.
          for (size_t i = 0; i < row.size(); ++i)
            row[i] = (i / 40 + y) % 3 == 0 ? uint8_t(y) : uint8_t((state = state * 1664525u + 1013904223u) >> 24);
          ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, s), 0);
        }
      TIFFClose(tif);
    }
    std::string bytes = ReadFileBytes(path);
    TMemoryIORec source{reinterpret_cast<uint8_t*>(bytes.data()), 0, int64_t(bytes.size())};
    SelectMemoryIO();
    TImagingIOTable io;
    GetCurrentIO(io);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    ASSERT_TRUE(TTiffStripRows::Decodes(tif));
    std::vector<uint8_t> expected(size_t(TIFFScanlineSize64(tif))), got(expected.size());
    const uint16_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
    for (uint16_t s = 0; s < planes; ++s) {
      std::unique_ptr<TTiffStripRows> strip;
      for (uint32_t y = 0; y < height; ++y) {
        if (y % rowsPerStrip == 0) strip = std::make_unique<TTiffStripRows>(tif, io, &source, 0, y, s);
        ASSERT_TRUE(strip->Readable());
        ASSERT_GE(TIFFReadScanline(tif, expected.data(), y, s), 0);
        ASSERT_TRUE(strip->Next(got.data())) << "row " << y << " of plane " << s;
        ASSERT_EQ(got, expected) << "row " << y << " of plane " << s;
      }
      // No row past the strip's data.
      EXPECT_FALSE(strip->Next(got.data()));
    }
    TIFFClose(tif);
  }
}

// One Deflate tile of 16-bit RGBA as large as the picture at the pixel cap (1 GB decoded), its
// stored data 1.1 MB: more than a decode may hold beside the image, with the stored tile that
// libtiff holds while it decodes. Refused with the message, by the search and the whole
// decode, before the tile is allocated (the loading child's address space would not hold it).
TEST_F(TiffCodec, ATileLargerThanTheBoundIsRefused) {
  constexpr uint32_t Width = 16384, Height = 8192, Stored = 1100 << 10;
  std::string file("II*\0\x08\0\0\0", 8);
  const auto le = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += char(value >> (8 * i));
  };
  const uint16_t entries = 12;
  const uint32_t bits = 8 + 2 + entries * 12 + 4, data = bits + 8;
  const uint32_t tags[entries][4] = {  // tag, type (3 short, 4 long), count, value
      {256, 4, 1, Width}, {257, 4, 1, Height}, {258, 3, 4, bits}, {259, 3, 1, COMPRESSION_ADOBE_DEFLATE},
      {262, 3, 1, PHOTOMETRIC_RGB}, {277, 3, 1, 4}, {284, 3, 1, PLANARCONFIG_CONTIG}, {322, 4, 1, Width},
      {323, 4, 1, Height}, {324, 4, 1, data}, {325, 4, 1, Stored}, {338, 3, 1, EXTRASAMPLE_UNASSALPHA},
  };
  le(entries, 2);
  for (const auto& tag : tags) le(tag[0], 2), le(tag[1], 2), le(tag[2], 4), le(tag[3], 4);
  le(0, 4);
  for (int i = 0; i < 4; ++i) le(16, 2);
  file += std::string("\x78\x01", 2) + std::string(Stored - 2, '\0');
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer cannot run under a low address-space limit";
#else
  for (const bool sampled : {false, true}) {
    SCOPED_TRACE(sampled ? "sampled" : "whole");
    const int64_t image = sampled ? 0 : int64_t(Width) * Height * 8;
    EXPECT_EQ(LoadWithinAddressSpace(Codec(), file, sampled, image + MaxDecodeBytes + (int64_t(256) << 20)),
              TBoundedLoad::RefusedForMemory);
  }
#endif
}

namespace {

// How a load of the file ends, searched (sampled) or whole: "" when it loads, else the
// message it is refused with.
std::string LoadMessage(const std::string& file, bool sampled) {
  gui::TStretchSampling sampling(8, 8, int64_t(1) << 27);
  std::optional<TSampledLoad> load;
  if (sampled) load.emplace(sampling);
  Images images;
  try {
    return LoadAll(*FileFormatForClass(TTiffFileFormat::StaticClass()), file, images) ? "" : "failed";
  } catch (const EImagingError& e) {
    return e.Message();
  }
}

}  // namespace

// libtiff decodes a JPEG strip or tile with its own decompressor: one of more scans than the
// limit is refused with the limit named, as a JPEG file of them is, by the search and the
// whole decode; one at the limit decodes.
TEST_F(TiffCodec, JpegScansPastTheLimitAreRefused) {
  const std::string past = "JPEG has more than " + std::to_string(gui::jpeg::MostScans) + " scans";
  for (const int scans : {gui::jpeg::MostScans, gui::jpeg::MostScans + 1, 20 * gui::jpeg::MostScans})
    for (const bool tiled : {false, true})
      for (const bool sampled : {false, true}) {
        SCOPED_TRACE(std::to_string(scans) + (tiled ? " scans, tile" : " scans, strip") + (sampled ? ", searched" : ", whole"));
        const std::string message = LoadMessage(TiffOfJpeg(16, gui::testing::JpegOfScans(scans), tiled), sampled);
        if (scans == gui::jpeg::MostScans) EXPECT_EQ(message, "");
        else EXPECT_NE(message.find(past), std::string::npos) << message;
      }
}

// Every strip and tile is counted, not only the first: a page of three parts whose last has
// too many scans is refused, one whose parts are all at the limit decodes.
TEST_F(TiffCodec, JpegScansPastTheLimitInALaterPartAreRefused) {
  const std::vector<uint8_t> atLimit = gui::testing::JpegOfScans(gui::jpeg::MostScans);
  for (const bool past : {false, true})
    for (const bool tiled : {false, true})
      for (const bool sampled : {false, true}) {
        SCOPED_TRACE(std::string(past ? "last part past the limit" : "all at the limit") + (tiled ? ", tiles" : ", strips") +
                     (sampled ? ", searched" : ", whole"));
        const std::vector<uint8_t> last = past ? gui::testing::JpegOfScans(gui::jpeg::MostScans + 1) : atLimit;
        const std::string message = LoadMessage(TiffOfJpegs(16, {atLimit, atLimit, last}, tiled), sampled);
        if (past) EXPECT_NE(message.find("JPEG has more than"), std::string::npos) << message;
        else EXPECT_EQ(message, "");
      }
}

// What libtiff allocates counts against the decode's budget in total, not one allocation at a
// time: a page whose four text tags take 1 MB each is refused under a budget of 2 MB around the
// load, which each of them alone fits, and loads under 64 MB; what it held is given back.
TEST_F(TiffCodec, LibtiffsAllocationsAreChargedInTotal) {
  constexpr uint32_t Text = 1 << 20;
  const uint32_t texts[] = {270, 305, 315, 33432};  // description, software, artist, copyright
  std::string file("II*\0\x08\0\0\0", 8);
  const auto le = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += char(value >> (8 * i));
  };
  const uint32_t entries = 9 + uint32_t(std::size(texts));
  const uint32_t data = 8 + 2 + entries * 12 + 4;
  const uint32_t tags[][4] = {  // tag, type (2 text, 3 short, 4 long), count, value
      {256, 4, 1, 1}, {257, 4, 1, 1}, {258, 3, 1, 8},     {259, 3, 1, 1}, {262, 3, 1, 1},
      {270, 2, Text, data}, {273, 4, 1, data + 4 * Text}, {277, 3, 1, 1}, {278, 4, 1, 1},
      {279, 4, 1, 1}, {305, 2, Text, data + Text}, {315, 2, Text, data + 2 * Text}, {33432, 2, Text, data + 3 * Text},
  };
  static_assert(std::size(tags) == 13);
  le(entries, 2);
  for (const auto& tag : tags) le(tag[0], 2), le(tag[1], 2), le(tag[2], 4), le(tag[3], 4);
  le(0, 4);
  for (size_t t = 0; t < std::size(texts); ++t) file += std::string(Text - 1, char('a' + t)) + '\0';
  file += '\x7F';
  for (const bool sampled : {false, true})
    for (const int64_t limitMB : {2, 64}) {
      SCOPED_TRACE(std::to_string(limitMB) + (sampled ? " MB, searched" : " MB, whole"));
      const TAllocationBudget budget(limitMB << 20);
      const std::string message = LoadMessage(file, sampled);
      if (limitMB == 64) EXPECT_EQ(message, "");
      else EXPECT_NE(message.find("more memory than a decode may hold"), std::string::npos) << message;
      EXPECT_EQ(budget.Held(), 0) << "what the load held is given back";
    }
}

namespace {

// A TIFF of `pages` 8-bit grey pages of width x height, every page's one strip the same
// `stripBytes` bytes of 1s: a small file of many pages however large they are.
std::string PagesSharingAStrip(uint32_t pages, uint32_t width, uint32_t height, uint32_t stripBytes) {
  std::string file("II*\0\x08\0\0\0", 8);
  const auto le = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += char(value >> (8 * i));
  };
  constexpr uint16_t entries = 8;
  constexpr uint32_t directoryBytes = 2 + entries * 12 + 4;
  const uint32_t strip = 8 + pages * directoryBytes;
  for (uint32_t p = 0; p < pages; ++p) {
    const uint32_t tags[entries][4] = {  // tag, type (3 short, 4 long), count, value
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8},      {259, 3, 1, 1},
        {262, 3, 1, 1},     {273, 4, 1, strip},  {278, 4, 1, height}, {279, 4, 1, stripBytes},
    };
    le(entries, 2);
    for (const auto& tag : tags) le(tag[0], 2), le(tag[1], 2), le(tag[2], 4), le(tag[3], 4);
    le(p + 1 < pages ? 8 + (p + 1) * directoryBytes : 0, 4);
  }
  return file + std::string(stripBytes, '\1');
}

}  // namespace

// Pages together take at most what the frames of an animation may: a small file of many
// large pages is refused before any is decoded, by the whole decode; the search, which
// decodes the first page, refuses it too, its data being far too short. Pages are read in
// order, each from the one before, so a file of thousands of tiny pages decodes at once.
TEST_F(TiffCodec, PagesTogetherAreBoundAndReadInOrder) {
  const std::string large = PagesSharingAStrip(60, 16384, 8192, 64);
  EXPECT_EQ(LoadFailure(Codec(), large), "The TIFF pages together would take more than 4294967294 bytes.");
  EXPECT_NE(LoadMessage(large, true).find("The TIFF pages together would take more than"), std::string::npos);
  EXPECT_NE(LoadFailure(Codec(), large, true), "");
  // Pages of 128 MB each: 32 pass the cap; 31 are weighed and then refused for their data.
  EXPECT_EQ(LoadFailure(Codec(), PagesSharingAStrip(32, 16384, 8192, 64)),
            "The TIFF pages together would take more than 4294967294 bytes.");
  EXPECT_NE(LoadFailure(Codec(), PagesSharingAStrip(31, 16384, 8192, 64)).find("cannot hold"), std::string::npos);

  Images tiny;
  ASSERT_TRUE(LoadAll(Codec(), PagesSharingAStrip(8000, 1, 1, 1), tiny));
  ASSERT_EQ(tiny.list.size(), 8000u);
  EXPECT_EQ(ReadPixel32(tiny.list[7999], 0, 0).R, 1);
}
