// The JPEG codec: decoding equal to djpeg, the source manager's handling of short and
// embedded data, libjpeg's errors and I/O failures raised as the library's errors, writing
// (read back by djpeg), options, the codec over an I/O table of its own, the picture class,
// and damaged copies of every fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "imaging/jpeg/ImagingJpeg.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gui/tests/JpegFixtures.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

TJpegFileFormat& JpegFormat() { return *static_cast<TJpegFileFormat*>(FileFormatForClass(TJpegFileFormat::StaticClass())); }

std::string JpegFixture(const std::string& name) { return ReadFileBytes(DataPath("jpeg/" + name)); }

class JpegCodec : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeImaging();
    ResetOptions();
  }
  void TearDown() override { ResetOptions(); }
  static void ResetOptions() {
    JpegFormat().SetQuality(90);
    JpegFormat().SetProgressive(false);
  }
};

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EImagingError& e) {
    return e.Message();
  }
  return "";
}

// Smooth ramps, red and blue running opposite ways; alpha varies.
void FillJpegPicture(TImageData& image, int32_t width, int32_t height, TDataFormat format) {
  ASSERT_TRUE(CreateImageData(width, height, F::A8R8G8B8, image));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      WritePixel32(image, x, y, {uint8_t(200 - 2 * x - y), uint8_t(y * 5), uint8_t(x * 4), uint8_t(x + y)});
  ASSERT_TRUE(ChangeImageFormat(image, format));
}

// The frame header's marker (0xC0 baseline, 0xC2 progressive) and component count.
std::pair<int, int> FrameOf(const std::string& file) {
  for (size_t p = 2; p + 10 <= file.size() && uint8_t(file[p]) == 0xFF;) {
    const int marker = uint8_t(file[p + 1]);
    if (marker >= 0xC0 && marker <= 0xC2) return {marker, uint8_t(file[p + 9])};
    p += 2 + (size_t(uint8_t(file[p + 2])) << 8 | uint8_t(file[p + 3]));
  }
  return {0, 0};
}

// Mean difference per channel between the images once both are in the format.
double MeanDifference(const TImageData& a, const TImageData& b, TDataFormat format) {
  Image x, y;
  CloneImageData(a, x.image);
  CloneImageData(b, y.image);
  ChangeImageFormat(x.image, format);
  ChangeImageFormat(y.image, format);
  double sum = 0;
  for (int64_t i = 0; i < x.image.Size; ++i) sum += std::abs(int(x.image.Bits[i]) - int(y.image.Bits[i]));
  return sum / double(x.image.Size);
}

std::string Encode(const TImageData& image) {
  TDynImageDataArray one{image};
  return SaveAll(JpegFormat(), one);
}

// A stream over bytes whose reads fail once they pass `failFrom`, and whose writes stop
// taking bytes once it holds `capacity`.
class TFailingStream : public gui::TStream {
public:
  TFailingStream(std::string_view bytes, int64_t failFrom, int64_t capacity) : FFailFrom(failFrom), FCapacity(capacity) {
    Fill(FData, bytes);
  }
  int64_t Read(void* buffer, int64_t count) override {
    if (FData.Position() + count > FFailFrom) throw gui::EReadError("the disk went away");
    return FData.Read(buffer, count);
  }
  int64_t Write(const void* buffer, int64_t count) override {
    return FData.Write(buffer, std::clamp<int64_t>(FCapacity - FData.Position(), 0, count));
  }
  int64_t Seek(int64_t offset, gui::TSeekOrigin origin) override { return FData.Seek(offset, origin); }

private:
  gui::TMemoryStream FData;
  int64_t FFailFrom, FCapacity;
};

}  // namespace

TEST_F(JpegCodec, DecodesAsDjpegDoes) {
  struct Case {
    const char* name;
    const char* expected;
    TDataFormat format;
    int tolerance;  // CMYK: djpeg rounds its conversion, the library's truncates
  };
  const Case cases[] = {
      {"baseline", "baseline.ppm", F::R8G8B8, 0},
      {"progressive", "progressive.ppm", F::R8G8B8, 0},
      {"grey", "grey.pgm", F::Gray8, 0},
      {"grey-progressive", "grey-progressive.pgm", F::Gray8, 0},
      {"restart-rows", "restart-rows.ppm", F::R8G8B8, 0},
      {"restart-blocks", "restart-blocks.ppm", F::R8G8B8, 0},
      {"sample444", "sample444.ppm", F::R8G8B8, 0},
      {"sample422-optimized", "sample422-optimized.ppm", F::R8G8B8, 0},
      {"cmyk", "cmyk.ppm", F::A8R8G8B8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Images images;
    ASSERT_TRUE(LoadAll(JpegFormat(), JpegFixture(std::string(c.name) + ".jpg"), images));
    ASSERT_EQ(images.list.size(), 1u);
    const TImageData& image = images.list[0];
    EXPECT_EQ(image.Format, c.format);
    const Pnm expected = ReadPnm(JpegFixture(c.expected));
    ASSERT_EQ(image.Width, expected.Width);
    ASSERT_EQ(image.Height, expected.Height);
    ExpectRgbaEqual(ToRgba(image), PnmToRgba(expected), image.Width, c.tolerance);
    if (c.format == F::A8R8G8B8) {
      for (int64_t i = 3; i < image.Size; i += 4) ASSERT_EQ(image.Bits[i], 255) << "alpha of pixel " << i / 4;
    }
    if (c.format == F::R8G8B8) {
      // Blue first in memory, as the library keeps R8G8B8.
      EXPECT_EQ(image.Bits[0], expected.Samples[2]);
      EXPECT_EQ(image.Bits[2], expected.Samples[0]);
    }
  }
}

// Missing data decode as libjpeg fills them; the handle stops where the data end, not
// before the end-of-image marker the source made up.
TEST_F(JpegCodec, AFileCutInTheScanDataDecodesAndTheStreamEndsWithIt) {
  const std::string file = JpegFixture("baseline.jpg");
  const std::string cut = file.substr(0, file.size() * 7 / 10);
  gui::TMemoryStream stream;
  Fill(stream, cut);
  Images images;
  ASSERT_TRUE(JpegFormat().LoadImagesFromStream(stream, images.list, true));
  EXPECT_EQ(images.list[0].Width, 61);
  EXPECT_EQ(images.list[0].Height, 43);
  EXPECT_EQ(stream.Position(), int64_t(cut.size()));
  const Pnm full = ReadPnm(JpegFixture("baseline.ppm"));
  const std::vector<uint8_t> rgba = ToRgba(images.list[0]), expected = PnmToRgba(full);
  EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + 61 * 4, expected.begin())) << "the first row";
}

TEST_F(JpegCodec, AfterAJpegInsideALargerStreamTheStreamStandsRightAfterIt) {
  const std::string file = JpegFixture("progressive.jpg");
  gui::TMemoryStream stream;
  Fill(stream, file + std::string(20000, 'x'));
  Images images;
  ASSERT_TRUE(JpegFormat().LoadImagesFromStream(stream, images.list, true));
  EXPECT_EQ(stream.Position(), int64_t(file.size()));
}

// A marker whose length runs past the end of the data: the skip stops at the end, libjpeg
// meets the made-up end of image and reports that there is no image.
TEST_F(JpegCodec, ASkipPastTheEndIsAnErrorNotAHang) {
  const std::string file = std::string("\xFF\xD8\xFF\xFE\x7F\xFF", 6) + std::string(40, 'c');
  const std::string message = ErrorOf([&] {
    Images images;
    LoadAll(JpegFormat(), file, images);
  });
  EXPECT_TRUE(std::regex_search(message, std::regex("JPEG Error [0-9]+: JPEG datastream contains no image"))) << message;
}

TEST_F(JpegCodec, LibjpegErrorsNameTheirCodeAndText) {
  std::string file = JpegFixture("baseline.jpg");
  const size_t frame = file.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  file[frame + 4] = 12;  // sample precision
  const std::string message = ErrorOf([&] {
    Images images;
    LoadAll(JpegFormat(), file, images);
  });
  EXPECT_TRUE(std::regex_search(message, std::regex("Exception Message: JPEG Error [0-9]+: Unsupported JPEG data precision 12$")))
      << message;
}

// The one scan limit of every JPEG decoder: a picture of that many scans decodes, one of
// more ends at the first scan past it with the limit named.
TEST_F(JpegCodec, ScansPastTheLimitAreRefused) {
  const auto load = [](int scans) {
    const std::vector<uint8_t> bytes = gui::testing::JpegOfScans(scans);
    Images images;
    LoadAll(JpegFormat(), std::string(bytes.begin(), bytes.end()), images);
    return images.list.at(0).Width;
  };
  EXPECT_EQ(load(gui::jpeg::MostScans), 16);
  const std::string expected = "JPEG has more than " + std::to_string(gui::jpeg::MostScans) + " scans";
  for (int scans : {gui::jpeg::MostScans + 1, 20 * gui::jpeg::MostScans}) {
    const std::string message = ErrorOf([&] { load(scans); });
    EXPECT_TRUE(std::regex_search(message, std::regex("JPEG Error 1000: " + expected + "$"))) << scans << ": " << message;
  }
}

// An exception of the stream is caught before it reaches libjpeg's frames and comes back
// as the library's error, with its text.
TEST_F(JpegCodec, AFailingReadBecomesTheLibrarysError) {
  const std::string file = JpegFixture("baseline.jpg");
  TFailingStream stream(file, 200, 1 << 20);
  Images images;
  const std::string message = ErrorOf([&] { JpegFormat().LoadImagesFromStream(stream, images.list, true); });
  EXPECT_TRUE(std::regex_search(message, std::regex("JPEG Error [0-9]+: Input file read error \\(the disk went away\\)$"))) << message;
  EXPECT_TRUE(images.list.empty());
}

// A short write is a failure, not a shorter file reported as written.
TEST_F(JpegCodec, AShortWriteIsAnError) {
  Image image;
  FillJpegPicture(image.image, 64, 48, F::R8G8B8);
  TDynImageDataArray one{image.image};
  TFailingStream stream("", 1 << 20, 300);
  const std::string message = ErrorOf([&] { JpegFormat().SaveImagesToStream(stream, one, true); });
  EXPECT_TRUE(std::regex_search(message, std::regex("JPEG Error [0-9]+: Output file write error"))) << message;
}

// ---- Writing -------------------------------------------------------------------------------

TEST_F(JpegCodec, WritesGreyOrYCbCrFilesBaselineOrProgressive) {
  struct Case {
    TDataFormat format;
    bool progressive;
    int marker, components;
    TDataFormat loaded;
  };
  const Case cases[] = {
      {F::R8G8B8, false, 0xC0, 3, F::R8G8B8},   {F::R8G8B8, true, 0xC2, 3, F::R8G8B8},
      {F::Gray8, false, 0xC0, 1, F::Gray8},     {F::Gray8, true, 0xC2, 1, F::Gray8},
      {F::A8R8G8B8, false, 0xC0, 3, F::R8G8B8}, {F::A8Gray8, false, 0xC0, 1, F::Gray8},
      {F::Index8, false, 0xC0, 3, F::R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format) + (c.progressive ? " progressive" : ""));
    Image image;
    FillJpegPicture(image.image, 64, 48, c.format);
    JpegFormat().SetProgressive(c.progressive);
    const std::string file = Encode(image.image);
    EXPECT_EQ(FrameOf(file), std::make_pair(c.marker, c.components));
    Images loaded;
    ASSERT_TRUE(LoadAll(JpegFormat(), file, loaded));
    EXPECT_EQ(loaded.list[0].Format, c.loaded);
    EXPECT_LT(MeanDifference(loaded.list[0], image.image, c.loaded), 3.0);
  }
}

TEST_F(JpegCodec, WrittenFilesDecodeWithDjpeg) {
  if (!ToolExists("djpeg")) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
  for (const TDataFormat format : {F::R8G8B8, F::Gray8}) {
    for (const bool progressive : {false, true}) {
      SCOPED_TRACE(DataFormatName(format) + (progressive ? " progressive" : ""));
      Image image;
      FillJpegPicture(image.image, 61, 43, format);
      JpegFormat().SetProgressive(progressive);
      const std::string file = Encode(image.image);
      const Pnm theirs = ReadPnm(RunTool("djpeg -pnm " + WriteTempFile("ours.jpg", file)));
      Images ours;
      ASSERT_TRUE(LoadAll(JpegFormat(), file, ours));
      ASSERT_EQ(theirs.Width, 61);
      ExpectRgbaEqual(ToRgba(ours.list[0]), PnmToRgba(theirs), 61);
    }
  }
}

TEST_F(JpegCodec, QualityOutsideOneToHundredBecomes90) {
  Image image;
  FillJpegPicture(image.image, 64, 48, F::R8G8B8);
  const std::string at90 = Encode(image.image);
  for (const int32_t quality : {0, 150}) {
    ASSERT_TRUE(SetImagingOption(JpegQualityOption, quality));
    EXPECT_EQ(Encode(image.image), at90) << quality;
    EXPECT_EQ(GetImagingOption(JpegQualityOption), 90);
  }
  SetImagingOption(JpegQualityOption, 30);
  const std::string at30 = Encode(image.image);
  SetImagingOption(JpegQualityOption, 98);
  EXPECT_LT(at30.size(), at90.size());
  EXPECT_GT(Encode(image.image).size(), at90.size());
  EXPECT_EQ(GetImagingOption(JpegProgressiveOption), 0);
}

// ---- The codec over a table of its own -----------------------------------------------------

TEST_F(JpegCodec, TheCustomIOCodecReadsAndWritesThroughItsOwnTable) {
  SelectMemoryIO();
  TImagingIOTable memory;
  GetCurrentIO(memory);
  SelectStreamIO();

  TCustomIOJpegFileFormat codec;
  codec.SetCustomIO(memory);
  std::string file = JpegFixture("grey.jpg") + "tail";
  TMemoryIORec source{reinterpret_cast<uint8_t*>(file.data()), 0, int64_t(file.size())};
  Images images;
  ASSERT_TRUE(codec.DecodeImages(&source, images.list, true));
  EXPECT_EQ(images.list[0].Format, F::Gray8);
  EXPECT_EQ(source.Position, int64_t(file.size() - 4));

  std::vector<uint8_t> buffer(65536);
  TMemoryIORec target{buffer.data(), 0, int64_t(buffer.size())};
  codec.SetQuality(75);
  ASSERT_TRUE(codec.EncodeImages(&target, images.list, 0));
  EXPECT_EQ(FrameOf(std::string(buffer.begin(), buffer.begin() + target.Position)), std::make_pair(0xC0, 1));

  // Output cut off by the end of the block is a failure.
  TMemoryIORec small{buffer.data(), 0, 200};
  EXPECT_THROW(codec.EncodeImages(&small, images.list, 0), EImagingError);
}

// Codec objects made for one stream bind no options: the ids keep reaching the registered
// codec after they are gone.
TEST_F(JpegCodec, StreamCodecsLeaveTheOptionsToTheRegisteredCodec) {
  {
    TCustomIOJpegFileFormat codec;
    codec.SetQuality(40);
  }
  EXPECT_EQ(GetImagingOption(JpegQualityOption), 90);
  ASSERT_TRUE(SetImagingOption(JpegQualityOption, 77));
  EXPECT_EQ(JpegFormat().Quality(), 77);
}

TEST_F(JpegCodec, ThePictureClassSavesWithItsOwnQuality) {
  JpegFormat().SetQuality(60);
  TImagingJpeg graphic;
  EXPECT_EQ(graphic.Quality(), 60);
  EXPECT_EQ(graphic.DefaultExtension(), "jpg");
  gui::TMemoryStream stream;
  Fill(stream, JpegFixture("baseline.jpg"));
  graphic.LoadFromStream(stream);
  ASSERT_EQ(graphic.Width(), 61);

  std::vector<size_t> sizes;
  for (const int32_t quality : {20, 95}) {
    graphic.SetQuality(quality);
    gui::TMemoryStream saved;
    graphic.SaveToStream(saved);
    sizes.push_back(size_t(saved.Size()));
    EXPECT_EQ(FrameOf(Contents(saved)).second, 3);
  }
  EXPECT_LT(sizes[0], sizes[1]);
  EXPECT_EQ(GetImagingOption(JpegQualityOption), 60);
}

TEST_F(JpegCodec, DamagedCopiesOfEveryFixtureFailCleanly) {
  for (const char* name : {"baseline", "progressive", "grey", "grey-progressive", "restart-rows", "restart-blocks",
                           "sample444", "sample422-optimized", "cmyk"}) {
    SCOPED_TRACE(name);
    ExpectCleanLoadsOfDamagedCopies(JpegFormat(), JpegFixture(std::string(name) + ".jpg"));
  }
}
