// The MNG and JNG codecs: files ImageMagick wrote decoded as ImageMagick decodes their
// images; files written here read back, by this library and by ImageMagick; headers of
// every kind checked; damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingIO.h"
#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/png/ImagingMng.h"
#include "imaging/png/ImagingNetworkGraphicsChunks.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/win/tests/HeapInUse.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

class MngCodec : public ::testing::Test {
protected:
  void SetUp() override { InitializeImaging(); }
  static TImageFileFormat& Mng() { return *FileFormatForClass(TMNGFileFormat::StaticClass()); }
  static TImageFileFormat& Jng() { return *FileFormatForClass(TJNGFileFormat::StaticClass()); }
  static std::string Fixture(const std::string& name) { return ReadFileBytes(DataPath("mng/" + name)); }
};

const std::string MngSig("\x8AMNG\r\n\x1a\n", 8), JngSig("\x8BJNG\r\n\x1a\n", 8);

std::string Mhdr(uint32_t width, uint32_t height) {
  return Chunk("MHDR", Be32(width) + Be32(height) + Be32(1000) + std::string(12, '\0') + Be32(1));
}

std::string JhdrData(uint32_t width, uint32_t height, int colourType, int depth, int alphaDepth = 0, int alphaCompression = 0) {
  return Be32(width) + Be32(height) + char(colourType) + char(depth) + char(8) + char(0) + char(alphaDepth) +
         char(alphaCompression) + char(0) + char(0);
}

// The images' samples, widened to 16 bits, match the expected ones to within the tolerance
// (in 8-bit steps).
void ExpectImagesNear(const TDynImageDataArray& images, const std::string& expected16, int tolerance, const std::string& what) {
  size_t offset = 0;
  for (size_t i = 0; i < images.size(); ++i) {
    const Rgba16 ours = ToRgba16(images[i]);
    int failures = 0;
    for (size_t k = 0; k < ours.Samples.size() && failures < 5; ++k, offset += 2) {
      ASSERT_LE(offset + 2, expected16.size()) << what;
      const int theirs = uint8_t(expected16[offset]) << 8 | uint8_t(expected16[offset + 1]);
      if (std::abs(ours.Samples[k] - theirs) > tolerance * 257) {
        ADD_FAILURE() << what << " image " << i << " pixel " << k / 4 << " channel " << "RGBA"[k % 4] << ": "
                      << ours.Samples[k] << " instead of " << theirs;
        ++failures;
      }
    }
  }
  EXPECT_EQ(offset, expected16.size()) << what;
}

}  // namespace

TEST_F(MngCodec, FilesOfImageMagickDecodeAsItDecodesThem) {
  const struct {
    const char* name;
    TImageFileFormat& (*codec)();
    std::vector<std::pair<int32_t, int32_t>> sizes;
    std::vector<F> formats;
    int tolerance;
  } cases[] = {
      {"two-png.mng", Mng, {{24, 16}, {10, 20}}, {F::Index8, F::R16G16B16}, 0},
      {"two-jng.mng", Mng, {{24, 16}, {20, 12}}, {F::R8G8B8, F::A8R8G8B8}, 1},
      {"rgba-png-alpha.jng", Jng, {{20, 12}}, {F::A8R8G8B8}, 1},
      {"rgba-jpeg-alpha.jng", Jng, {{20, 12}}, {F::A8R8G8B8}, 1},
      {"gray.jng", Jng, {{24, 16}}, {F::Gray8}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Images images;
    ASSERT_TRUE(LoadAll(c.codec(), Fixture(c.name), images));
    ASSERT_EQ(images.list.size(), c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(images.list[i].Width, c.sizes[i].first);
      EXPECT_EQ(images.list[i].Height, c.sizes[i].second);
      EXPECT_EQ(images.list[i].Format, c.formats[i]);
    }
    const std::string base = std::string(c.name).substr(0, std::string(c.name).rfind('.'));
    ExpectImagesNear(images.list, Fixture(base + ".rgba16"), c.tolerance, c.name);
  }
}

TEST_F(MngCodec, AnMngWithoutImagesIsOneBlankImageOfTheFrameSize) {
  Images images;
  ASSERT_TRUE(LoadAll(Mng(), MngSig + Mhdr(7, 5) + Chunk("MEND"), images));
  ASSERT_EQ(images.list.size(), 1u);
  EXPECT_EQ(images.list[0].Width, 7);
  EXPECT_EQ(images.list[0].Height, 5);
  EXPECT_EQ(images.list[0].Format, DefaultFormat);
  for (const std::pair<uint32_t, uint32_t>& size : {std::pair{0u, 5u}, {7u, 0u}, {0x80000000u, 1u}, {0x10000u, 0x10000u}})
    EXPECT_FALSE(LoadFailure(Mng(), MngSig + Mhdr(size.first, size.second) + Chunk("MEND")).empty()) << size.first;
  EXPECT_EQ(LoadFailure(Mng(), MngSig + Mhdr(0, 5) + Chunk("MEND")), "MNG frame size 0 x 5 is not valid for a file without images.");
}

TEST_F(MngCodec, WritingMng) {
  // Three images of sizes 10x20, 30x5 and 8x8: an MHDR of 30x20 with three frames.
  Images source;
  for (auto [w, h, format] : {std::tuple{10, 20, F::R8G8B8}, {30, 5, F::A16Gray16}, {8, 8, F::Index8}}) {
    TImageData& image = source.list.emplace_back();
    ASSERT_TRUE(CreateImageData(w, h, format, image));
    for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = uint8_t(i * 13 + w);
    if (image.Palette) FillGrayPalette(image.Palette, 256);
  }
  for (bool lossy : {false, true}) {
    SCOPED_TRACE(lossy ? "as JNG" : "as PNG");
    SetImagingOption(MNGLossyCompressionOption, lossy);
    const std::string file = SaveAll(Mng(), source.list);
    ASSERT_FALSE(file.empty());
    const std::vector<ParsedChunk> chunks = ParseChunks(file);
    ASSERT_EQ(chunks[0].Type, "MHDR");
    EXPECT_EQ(chunks[0].Data, Be32(30) + Be32(20) + Be32(0) + Be32(0) + Be32(3) + Be32(0) + Be32(473));
    EXPECT_EQ(ChunkTypes(file), lossy ? "MHDR JHDR JDAT IEND JHDR JDAT IDAT IEND JHDR JDAT IDAT IEND MEND"
                                      : "MHDR IHDR IDAT IEND IHDR IDAT IEND IHDR PLTE IDAT IEND MEND");
    Images loaded;
    ASSERT_TRUE(LoadAll(Mng(), file, loaded));
    ASSERT_EQ(loaded.list.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(loaded.list[i].Width, source.list[i].Width);
      EXPECT_EQ(loaded.list[i].Height, source.list[i].Height);
      if (!lossy) ExpectRgbaEqual(ToRgba(loaded.list[i]), ToRgba(source.list[i]), loaded.list[i].Width);
    }
  }
  SetImagingOption(MNGLossyCompressionOption, 0);
}

TEST_F(MngCodec, WritingJngWithEachKindOfAlpha) {
  Image image(13, 9, F::A8Gray8);
  for (int64_t i = 0; i < image.image.Size; i += 2) {
    image.image.Bits[i] = uint8_t(i * 3);
    image.image.Bits[i + 1] = uint8_t(i % 7 == 0 ? 0 : 255);
  }
  for (bool lossyAlpha : {false, true}) {
    SetImagingOption(JNGLossyAlphaOption, lossyAlpha);
    TDynImageDataArray one{image.image};
    const std::string file = SaveAll(Jng(), one, true);
    EXPECT_EQ(ChunkTypes(file), lossyAlpha ? "JHDR JDAT JDAA IEND" : "JHDR JDAT IDAT IEND");
    EXPECT_EQ(ParseChunks(file)[0].Data, JhdrData(13, 9, 12, 8, 8, lossyAlpha ? 8 : 0));
    Images loaded;
    ASSERT_TRUE(LoadAll(Jng(), file, loaded));
    ASSERT_EQ(loaded.list[0].Format, F::A8Gray8);
    // A PNG alpha comes back exactly; a JPEG one nearly.
    for (int64_t i = 1; i < image.image.Size; i += 2)
      EXPECT_NEAR(loaded.list[0].Bits[i], image.image.Bits[i], lossyAlpha ? 8 : 0) << i;
    // ImageMagick reads the same grey and alpha from the file.
    if (ToolExists("convert")) {
      const std::string path = WriteTempFile("written.jng", file);
      const std::string gray = RunTool("convert " + path + " -alpha off -depth 8 gray:-");
      const std::string alpha = RunTool("convert " + path + " -alpha extract -depth 8 gray:-");
      ASSERT_EQ(gray.size(), size_t(13 * 9));
      ASSERT_EQ(alpha.size(), size_t(13 * 9));
      for (size_t p = 0; p < gray.size(); ++p) {
        EXPECT_NEAR(uint8_t(gray[p]), loaded.list[0].Bits[2 * p], 1) << p;
        EXPECT_EQ(uint8_t(alpha[p]), loaded.list[0].Bits[2 * p + 1]) << p;
      }
    }
  }
  SetImagingOption(JNGLossyAlphaOption, 0);
}

TEST_F(MngCodec, JngOptionsAndHeaderFlags) {
  Image image(8, 8, F::R8G8B8);
  SetImagingOption(JNGProgressiveOption, 1);
  SetImagingOption(JNGQualityOption, 0);
  TDynImageDataArray one{image.image};
  const std::string file = SaveAll(Jng(), one, true);
  EXPECT_EQ(ParseChunks(file)[0].Data, Be32(8) + Be32(8) + char(10) + char(8) + char(8) + char(8) + std::string(4, '\0'));
  EXPECT_EQ(GetImagingOption(JNGQualityOption), 90);
  SetImagingOption(JNGProgressiveOption, 0);
  // Lossy compression is the JNG codec's nature: its savable formats are those of JPEG.
  EXPECT_EQ(Jng().GetSaveFormats(), (TDataFormatSet{F::Gray8, F::A8Gray8, F::R8G8B8, F::A8R8G8B8}));
}

TEST_F(MngCodec, PictureClassesSaveWithTheirOwnSettings) {
  SetImagingOption(JNGQualityOption, 40);
  gui::TMemoryStream jng, mng;
  {
    TImagingJNG graphic;
    EXPECT_EQ(graphic.Quality(), 40);
    graphic.SetSize(6, 4);
    graphic.SetProgressive(true);
    graphic.SaveToStream(jng);
    TImagingMNG animation;
    animation.SetSize(6, 4);
    animation.SetLossyCompression(true);
    animation.SaveToStream(mng);
  }
  // Each save runs with the class's values and leaves the codec's as they were.
  EXPECT_EQ(GetImagingOption(JNGProgressiveOption), 0);
  EXPECT_EQ(GetImagingOption(MNGLossyCompressionOption), 0);
  EXPECT_EQ(ParseChunks(Contents(jng))[0].Data[11], char(8));  // progressive
  EXPECT_EQ(ChunkTypes(Contents(mng)), "MHDR JHDR JDAT IEND MEND");
  SetImagingOption(JNGQualityOption, 90);
}

TEST_F(MngCodec, BadJngHeadersFailWithTheirReason) {
  const std::string jpeg = Fixture("gray.jng").substr(8);  // JHDR ... IEND of a valid grey JNG
  const std::string body = jpeg.substr(jpeg.find("JDAT") - 4);
  const struct {
    const char* what;
    std::string header;
    const char* error;
  } cases[] = {
      {"12-bit samples", JhdrData(24, 16, 8, 12), "JNG images with 12-bit samples are not supported."},
      {"16-bit samples", JhdrData(24, 16, 8, 16), "JNG images with 16-bit samples are not supported."},
      {"colour type 9", JhdrData(24, 16, 9, 8), "JNG colour type 9, compression 8 or alpha sample depth 0 with alpha compression 0 is not valid."},
      {"3-bit PNG alpha", JhdrData(24, 16, 12, 8, 3, 0), "JNG colour type 12, compression 8 or alpha sample depth 3 with alpha compression 0 is not valid."},
      {"16-bit JPEG alpha", JhdrData(24, 16, 12, 8, 16, 8), "JNG colour type 12, compression 8 or alpha sample depth 16 with alpha compression 8 is not valid."},
      {"width 0", JhdrData(0, 16, 8, 8), "Image dimensions 0 x 16 are not valid."},
      {"JHDR too short", JhdrData(24, 16, 8, 8).substr(0, 15), "The JHDR chunk holds 15 bytes where 16 are needed."},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadFailure(Jng(), JngSig + Chunk("JHDR", c.header) + body), c.error) << c.what;
}

// A sampled load keeps, of the colour and of the alpha stream, the pixels the stretch picks,
// the same ones as the whole image holds. Each stream is picked at its own size, so a JNG
// with alpha whose streams are not of its header's size is refused there (a whole load
// stretches its alpha onto the colour).
TEST_F(MngCodec, SampledJngKeepsThePickedPixels) {
  for (const char* name : {"rgba-png-alpha.jng", "rgba-jpeg-alpha.jng", "gray.jng"}) {
    SCOPED_TRACE(name);
    Images whole, sampled;
    ASSERT_TRUE(LoadAll(Jng(), Fixture(name), whole));
    gui::TStretchSampling sampling(7, 30, int64_t(1) << 24);
    {
      TSampledLoad load(sampling);
      ASSERT_TRUE(LoadAll(Jng(), Fixture(name), sampled));
    }
    const TImageData &all = whole.list[0], &picked = sampled.list[0];
    ASSERT_EQ(picked.Format, all.Format);
    ASSERT_EQ(std::pair(picked.Width, picked.Height), std::pair(7, 30));
    const int64_t bytes = FindFormatInfo(all.Format)->BytesPerPixel;
    for (int32_t y = 0; y < picked.Height; ++y)
      for (int32_t x = 0; x < picked.Width; ++x) {
        const int64_t from = (int64_t(sampling.Rows()[size_t(y)]) * all.Width + sampling.Columns()[size_t(x)]) * bytes;
        ASSERT_EQ(0, std::memcmp(picked.Bits + (int64_t(y) * picked.Width + x) * bytes, all.Bits + from, size_t(bytes)))
            << x << ", " << y;
      }
  }
  const std::string file = Fixture("rgba-jpeg-alpha.jng");  // 20 x 12 streams
  const std::string larger = JngSig + Chunk("JHDR", Be32(24) + Be32(16) + file.substr(24, 8)) + file.substr(36);
  Images whole;
  ASSERT_TRUE(LoadAll(Jng(), larger, whole));
  EXPECT_EQ(std::pair(whole.list[0].Width, whole.list[0].Height), std::pair(20, 12));
  gui::TStretchSampling sampling(7, 30, int64_t(1) << 24);
  TSampledLoad load(sampling);
  EXPECT_EQ(LoadFailure(Jng(), larger), "A JNG image of 24 x 16 with alpha cannot be sampled from a stream of 20 x 12.");
}

TEST_F(MngCodec, BadMngHeaders) {
  EXPECT_EQ(LoadFailure(Mng(), MngSig + Chunk("MHDR", std::string(12, '\1')) + Chunk("MEND")),
            "The MHDR chunk holds 12 bytes where 28 are needed.");
  EXPECT_EQ(LoadFailure(Mng(), MngSig), "Error when reading MHDR chunk data. File may be corrupted.");
  // A JNG file whose first image is a PNG image holds nothing the JNG codec decodes.
  Images images;
  EXPECT_FALSE(LoadAll(Jng(), JngSig + Chunk("IHDR", IhdrData(1, 1, 8, 0)) + Chunk("IEND"), images));
}

// Asked for the first image, the codec decodes that one alone: a second image whose data
// end early shows that it was never decoded. All images together may take at most twice
// the largest image, weighed (8 bytes a pixel) before anything is decoded.
TEST_F(MngCodec, TheFirstImageAloneAndTheWeightOfAll) {
  const auto png = [](uint32_t width, uint32_t height, const std::string& data) {
    return Chunk("IHDR", IhdrData(width, height, 8, 0)) + Chunk("IDAT", data) + Chunk("IEND");
  };
  const std::string grey = Zlib(std::string("\0\x07\x07\0\x07\x07", 6));
  const std::string file = MngSig + Mhdr(2, 2) + png(2, 2, grey) + png(2, 2, grey.substr(0, 6)) + Chunk("MEND");
  EXPECT_EQ(LoadFailure(Mng(), file), "PNG image data end before the image is complete.");
  Images first;
  ASSERT_TRUE(LoadAll(Mng(), file, first, true));
  ASSERT_EQ(first.list.size(), 1u);
  EXPECT_EQ(ReadPixel32(first.list[0], 1, 1), (TPixel32{7, 7, 7, 255}));

  // Images of 2^27 pixels (1 GB each at most) whose data are far too short.
  const auto huge = [&](int count) {
    std::string mng = MngSig + Mhdr(16384, 8192);
    for (int i = 0; i < count; ++i) mng += png(16384, 8192, grey);
    return mng + Chunk("MEND");
  };
  const std::string tooShort = "PNG image data end before the image is complete.";
  EXPECT_EQ(LoadFailure(Mng(), huge(3)), tooShort);
  EXPECT_EQ(LoadFailure(Mng(), huge(5)), "The MNG images together would take more than 4294967294 bytes.");
  EXPECT_EQ(LoadFailure(Mng(), huge(5), true), tooShort);
}

TEST_F(MngCodec, DamagedCopiesFailCleanly) {
  for (const char* name : {"two-png.mng", "two-jng.mng"}) ExpectCleanLoadsOfDamagedCopies(Mng(), Fixture(name));
  for (const char* name : {"rgba-png-alpha.jng", "rgba-jpeg-alpha.jng"}) ExpectCleanLoadsOfDamagedCopies(Jng(), Fixture(name));
}

// A palette holds at most 256 entries and its transparency an alpha for each: a longer chunk
// is refused before it is read. Frames share the global palette, none holding a copy, and a
// load of the first image builds no record of the frames after it.
TEST_F(MngCodec, OnePaletteForEveryFrameAndNoneLongerThan256Entries) {
  const auto frames = [](const std::string& global, int count) {
    std::string mng = MngSig + Mhdr(1, 1) + global;
    const std::string index0 = Zlib(std::string(2, '\0'));
    for (int i = 0; i < count; ++i)
      mng += Chunk("IHDR", IhdrData(1, 1, 8, 3)) + Chunk("PLTE") + Chunk("IDAT", index0) + Chunk("IEND");
    return mng + Chunk("MEND");
  };
  const std::string palette = "\x10\x20\x30" + std::string(765, '\x40');
  EXPECT_EQ(LoadFailure(Mng(), frames(Chunk("PLTE", palette + "abc"), 2), true),
            "The PLTE chunk holds 771 bytes where at most 768 are allowed.");
  EXPECT_EQ(LoadFailure(Mng(), frames(Chunk("PLTE", palette) + Chunk("tRNS", std::string(257, '\xFF')), 2)),
            "The tRNS chunk holds 257 bytes where at most 256 are allowed.");

  std::string file = frames(Chunk("PLTE", palette), 2000);
  Images all;
  ASSERT_TRUE(LoadAll(Mng(), file, all));
  ASSERT_EQ(all.list.size(), 2000u);
  EXPECT_EQ(ReadPixel32(all.list[1999], 0, 0), (TPixel32{0x30, 0x20, 0x10, 255}));

  SelectMemoryIO();
  for (const size_t keep : {size_t(1), SIZE_MAX}) {
    TMemoryIORec rec{reinterpret_cast<uint8_t*>(file.data()), 0, int64_t(file.size())};
    TNGFileLoader loader;
    ASSERT_TRUE(loader.ReadChunks(&rec, keep));
    ASSERT_EQ(loader.Frames.size(), std::min<size_t>(keep, 2000));
    for (const auto& frame : loader.Frames) EXPECT_EQ(frame->Palette.data(), loader.GlobalPalette.data());
  }
}

// Files of some 16,000 frames of one pixel, each a few dozen bytes (MNG images, animated PNG
// frames): the records a load builds of them, with the image data held in memory, take a
// small part of what the file's frames hold in pixels and no more than a few times its bytes,
// and they are charged to the decode's budget: under a budget of 1 MB each load that builds
// them is refused for memory, and the first MNG image, read from the first frame's records
// alone, is not.
TEST_F(MngCodec, FrameRecordsHeldInProportionAndCharged) {
  constexpr int kFrames = 16'000;
  const std::string pixel = Zlib(std::string(2, '\0'));
  std::string mng = MngSig + Mhdr(1, 1);
  for (int i = 0; i < kFrames; ++i)
    mng += Chunk("IHDR", IhdrData(1, 1, 8, 0)) + Chunk("IDAT", pixel) + Chunk("IEND");
  mng += Chunk("MEND");
  std::string apng = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(1, 1, 8, 0)) +
                     Chunk("acTL", Be32(kFrames) + Be32(0)) + FcTL(0, 1, 1, 0, 0) + Chunk("IDAT", pixel);
  for (uint32_t i = 1; i < kFrames; ++i) apng += FcTL(2 * i - 1, 1, 1, 0, 0) + FdAT(2 * i, pixel);
  apng += Chunk("IEND");
  const struct {
    const char* name;
    const std::string& file;
    TImageFileFormat& format;
    bool onlyFirst, refusedUnderOneMegabyte;
  } cases[] = {
      {"MNG", mng, Mng(), false, true},
      {"MNG, first image", mng, Mng(), true, false},
      {"animated PNG", apng, *FileFormatForClass(TPNGFileFormat::StaticClass()), false, true},
      {"animated PNG, first image", apng, *FileFormatForClass(TPNGFileFormat::StaticClass()), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.file.size(), size_t(1) << 20);
    SelectMemoryIO();
    std::string bytes = c.file;
    TMemoryIORec rec{reinterpret_cast<uint8_t*>(bytes.data()), 0, int64_t(bytes.size())};
    const int64_t before = win::testing::HeapInUseBytes();
    {
      TNGFileLoader loader;
      ASSERT_TRUE(loader.ReadChunks(&rec));
      EXPECT_EQ(loader.Frames.size(), size_t(kFrames));
      EXPECT_LT(win::testing::HeapInUseBytes() - before, 8 * int64_t(bytes.size()));
    }
    EXPECT_EQ(LoadFailure(c.format, c.file, c.onlyFirst), "");
    const TAllocationBudget lower(int64_t(1) << 20);
    const std::string refused = LoadFailure(c.format, c.file, c.onlyFirst);
    if (c.refusedUnderOneMegabyte) EXPECT_NE(refused.find("more memory than a decode may hold"), std::string::npos) << refused;
    else EXPECT_EQ(refused, "");
  }
}

// The same 33 frames of 4096 x 4096 pixels, some 540 KB of data, as MNG images and as an
// animated PNG whose frames need no composing: both are weighed against the one total cap
// before anything is decoded, and both refused.
TEST_F(MngCodec, FramesOfEveryContainerTakeOneTotalCap) {
  constexpr uint32_t kSide = 4096;
  constexpr int kFrames = 33;
  const std::string rows = Zlib(std::string(size_t(kSide) * (kSide + 1), '\0'), 9);
  std::string mng = MngSig + Mhdr(kSide, kSide);
  for (int i = 0; i < kFrames; ++i) mng += Chunk("IHDR", IhdrData(kSide, kSide, 8, 0)) + Chunk("IDAT", rows) + Chunk("IEND");
  mng += Chunk("MEND");
  std::string apng = std::string(PngSignatureBytes) + Chunk("IHDR", IhdrData(kSide, kSide, 8, 0)) +
                     Chunk("acTL", Be32(kFrames) + Be32(0)) + FcTL(0, kSide, kSide, 0, 0) + Chunk("IDAT", rows);
  for (uint32_t i = 1; i < kFrames; ++i) apng += FcTL(2 * i - 1, kSide, kSide, 0, 0) + FdAT(2 * i, rows);
  apng += Chunk("IEND");
  ASSERT_LT(apng.size(), size_t(1) << 20);
  EXPECT_EQ(LoadFailure(Mng(), mng), "The MNG images together would take more than 4294967294 bytes.");
  EXPECT_EQ(LoadFailure(*FileFormatForClass(TPNGFileFormat::StaticClass()), apng),
            "The animation's frames together would take more than 4294967294 bytes.");
}
