// TJPEGImage against djpeg's decode of the same files, CMYK in both conventions, writing,
// the library's errors, and the registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/JPEGImage.h"
#include "platform/gui/graphics/JpegLibrary.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/JpegFixtures.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui {
namespace {

using testing::DataPath;
using testing::LoadBytes;
using testing::ReadBytes;
using testing::ReadPnm;
using testing::RgbOf;

class JpegDecode : public ::testing::TestWithParam<const char*> {};

TEST_P(JpegDecode, EqualsDjpegByteForByte) {
  const std::string name = GetParam();
  TJPEGImage image;
  image.LoadFromFile(DataPath("jpeg/" + name + ".jpg"));
  const auto expected = ReadPnm(DataPath("jpeg/" + name + ".pnm"));
  ASSERT_EQ(image.Width(), expected.width);
  ASSERT_EQ(image.Height(), expected.height);
  TBitmap* bitmap = image.Bitmap();
  EXPECT_EQ(bitmap->PixelFormat(), expected.channels == 1 ? pf8bit : pf24bit);
  EXPECT_EQ(RgbOf(*bitmap), RgbOf(expected));
}

INSTANTIATE_TEST_SUITE_P(Files, JpegDecode,
                         ::testing::Values("baseline", "progressive", "grey", "s444", "s422", "restart", "cmyk"));

// A CMYK file without the Adobe marker stores ink, so it decodes to the complement of the
// same samples read the Adobe way.
TEST(JpegDecodeCmyk, WithoutAdobeMarkerSamplesAreInk) {
  const int w = 8, h = 2;
  std::vector<uint8_t> cmyk(size_t(w) * h * 4);
  for (size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = uint8_t(i * 37);
  // Written by hand: the library's defaults would add the Adobe marker.
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, true);
  c.write_Adobe_marker = false;
  jpeg_start_compress(&c, true);
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = cmyk.data() + size_t(y) * w * 4;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> file(buffer, buffer + size);
  free(buffer);

  // The samples as stored, read back through the library without conversion.
  jpeg_decompress_struct d;
  d.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), file.size());
  jpeg_read_header(&d, true);
  ASSERT_FALSE(d.saw_Adobe_marker);
  jpeg_start_decompress(&d);
  std::vector<uint8_t> stored(cmyk.size());
  for (int y = 0; y < h; ++y) {
    JSAMPROW row = stored.data() + size_t(y) * w * 4;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);

  TJPEGImage image;
  LoadBytes(image, file);
  const auto rgb = RgbOf(*image.Bitmap());
  for (int i = 0; i < w * h; ++i) {
    const uint8_t* p = &stored[size_t(i) * 4];
    const int k = 255 - p[3];
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(rgb[size_t(i) * 3 + ch], ((255 - p[ch]) * k + 127) / 255) << i;
  }
}

TEST(JpegImage, OptionsScaleGreyAndSpeed) {
  TJPEGImage image;
  image.LoadFromFile(DataPath("jpeg/baseline.jpg"));
  EXPECT_FALSE(image.Grayscale());
  image.SetScale(jsHalf);
  EXPECT_EQ(image.Width(), 19);
  EXPECT_EQ(image.Height(), 12);
  EXPECT_EQ(image.Bitmap()->Width(), 19);
  image.SetScale(jsEighth);
  EXPECT_EQ(image.Width(), 5);
  image.SetScale(jsFullSize);
  image.SetGrayscale(true);
  EXPECT_EQ(image.Bitmap()->PixelFormat(), pf8bit);
  image.SetGrayscale(false);
  image.SetPerformance(jpBestSpeed);
  EXPECT_EQ(image.Bitmap()->PixelFormat(), pf24bit);
  TJPEGImage grey;
  grey.LoadFromFile(DataPath("jpeg/grey.jpg"));
  EXPECT_TRUE(grey.Grayscale());
  testing::ExpectRaises<EInvalidGraphicOperation>([&] { grey.SetWidth(5); }, "Cannot change the size of a JPEG image");
}

TEST(JpegImage, SavesTheLoadedBytesUnchanged) {
  TJPEGImage image;
  image.LoadFromFile(DataPath("jpeg/progressive.jpg"));
  TMemoryStream out;
  image.SaveToStream(out);
  const auto original = ReadBytes(DataPath("jpeg/progressive.jpg"));
  ASSERT_EQ(out.Size(), int64_t(original.size()));
  EXPECT_EQ(std::memcmp(out.Memory(), original.data(), original.size()), 0);
}

TEST(JpegImage, CompressesABitmapAtTheQuality) {
  TBitmap source;
  source.LoadFromFile(DataPath("bmp/bmp24.bmp"));
  auto encode = [&](int quality, bool progressive, bool grey) {
    TJPEGImage image;
    image.Assign(&source);
    image.SetCompressionQuality(quality);
    image.SetProgressiveEncoding(progressive);
    image.SetGrayscale(grey);
    TMemoryStream out;
    image.SaveToStream(out);
    out.SetPosition(0);
    TJPEGImage back;
    back.LoadFromStream(out);
    return std::pair(out.Size(), RgbOf(*back.Bitmap()));
  };
  // The bitmap holds the source image: at quality 95 it decodes as cjpeg's file of it does.
  const auto expected = RgbOf(ReadPnm(DataPath("jpeg/q95.pnm")));
  const auto [small, rough] = encode(10, false, false);
  const auto [large, fine] = encode(95, false, false);
  EXPECT_LT(small, large);
  EXPECT_NE(rough, expected);
  EXPECT_EQ(fine, expected);
  const auto [progressiveSize, progressive] = encode(95, true, false);
  EXPECT_EQ(progressive, expected);
  TJPEGImage defaults;
  EXPECT_EQ(defaults.CompressionQuality(), 90);
  const auto [greySize, grey] = encode(90, false, true);
  for (size_t i = 0; i < grey.size(); i += 3) ASSERT_TRUE(grey[i] == grey[i + 1] && grey[i] == grey[i + 2]);
}

// Loaded only to be looked at (a sampling made by Within), a larger picture is shrunk by the
// library's scaled transform as far as the size it is loaded at allows: each pixel the mean
// of its block. Stripes one pixel wide come out grey, where picking pixels gives them black
// and white.
TEST(JpegImage, ASamplingForLookingAtShrinksByTheLibrarysTransform) {
  TBitmap stripes;
  stripes.SetPixelFormat(pf24bit);
  stripes.SetSize(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) std::memset(static_cast<uint8_t*>(stripes.ScanLine(y)) + 3 * x, x % 2 ? 255 : 0, 3);
  TJPEGImage encoder;
  encoder.Assign(&stripes);
  encoder.SetCompressionQuality(95);
  TMemoryStream file;
  encoder.SaveToStream(file);
  const auto load = [&](TStretchSampling& sampling) {
    file.SetPosition(0);
    TJPEGImage image;
    EXPECT_TRUE(image.LoadSampled(file, sampling));
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 75);
    return RgbOf(*image.Bitmap());
  };
  TStretchSampling within = TStretchSampling::Within(100, 100, int64_t(1) << 24);
  EXPECT_EQ(within.Reduction(800, 600), 8);
  EXPECT_EQ(within.Reduction(792, 600), 4);  // an eighth is 99 columns, fewer than the 100 loaded
  EXPECT_EQ(within.Reduction(100, 75), 1);
  for (const uint8_t value : load(within)) ASSERT_NEAR(value, 128, 16);
  TStretchSampling picked(100, 75, int64_t(1) << 24);
  EXPECT_EQ(picked.Reduction(800, 600), 1);
  for (const uint8_t value : load(picked)) ASSERT_TRUE(value < 48 || value > 207) << int(value);
}

TEST(JpegImage, DrawsIntoA24BitBitmapExactly) {
  TPicture picture;
  InitializeJPEGImage();
  picture.LoadFromFile(DataPath("jpeg/s444.jpg"));
  FinalizeJPEGImage();
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(picture.Width(), picture.Height());
  target.Canvas()->Draw(0, 0, picture.Graphic());
  EXPECT_EQ(RgbOf(target), RgbOf(ReadPnm(DataPath("jpeg/s444.pnm"))));
}

// The library's fatal errors arrive as EJPEG with its code and message; warnings about
// corrupt data are ignored and the picture decodes. Empty data, loaded whole or sampled, is
// said to be empty (the library would call its own end marker no JPEG file).
TEST(JpegHostile, LibraryErrorsBecomeExceptions) {
  TJPEGImage image;
  try {
    LoadBytes(image, {});
    ADD_FAILURE() << "empty data decoded";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Message(), EmptyJPEGMessage);
  }
  try {
    TMemoryStream empty;
    TStretchSampling sampling = TStretchSampling::Within(3, 2, int64_t(1) << 24);
    image.LoadSampled(empty, sampling);
    ADD_FAILURE() << "empty data decoded";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Message(), EmptyJPEGMessage);
  }
  EXPECT_THROW(LoadBytes(image, {'B', 'M', 0, 0}), EJPEG);
  const auto file = ReadBytes(DataPath("jpeg/baseline.jpg"));
  for (size_t cut : {size_t(2), size_t(20), size_t(200)})
    EXPECT_THROW(LoadBytes(image, {file.begin(), file.begin() + std::ptrdiff_t(cut)}), EJPEG) << cut;
  EXPECT_TRUE(image.Empty());
  // Cut inside the compressed data: the lost rows are grey, as decoders show them.
  LoadBytes(image, {file.begin(), file.end() - 300});
  EXPECT_EQ(image.Width(), 37);
}

// Loaded whole, and loaded to be looked at at a few pixels (shrunk by the library's scaled
// transform, the rows between the picked ones skipped).
TEST(JpegHostile, CorruptionsAndPrefixesNeverCrash) {
  const auto load = [](const std::vector<uint8_t>& bytes) {
    TJPEGImage whole, shrunk;
    try {
      LoadBytes(whole, bytes);
    } catch (const EJPEG&) {
    } catch (const EOutOfResources&) {
    }
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TStretchSampling sampling = TStretchSampling::Within(3, 2, int64_t(1) << 24);
    try {
      shrunk.LoadSampled(stream, sampling);
    } catch (const EJPEG&) {
    } catch (const EOutOfResources&) {
    }
  };
  for (const char* name : {"baseline", "progressive", "restart", "cmyk", "grey", "s422", "skip_1x4"}) {
    const auto file = ReadBytes(DataPath(std::string("jpeg/") + name + ".jpg"));
    for (size_t cut = 0; cut < file.size(); cut += 7) load({file.begin(), file.begin() + std::ptrdiff_t(cut)});
    for (size_t at = 0; at < file.size(); at += 5) {
      auto bytes = file;
      bytes[at] ^= 0x55;
      load(bytes);
    }
  }
}

// Above the pixel cap, or more pixels than the data could hold (a bit for each 8 x 8 block
// at the least), the picture is refused before the library makes its buffers.
// A damaged progressive picture with a component sampled 1 x 4, on which the library's own
// row skip loops for ever: a sampled load still ends, with the rows a whole decode has.
TEST(JpegHostile, ASampledLoadEndsWhereTheLibrarysRowSkipWouldNot) {
  const std::string path = DataPath("jpeg/skip_1x4.jpg");
  TJPEGImage whole, sampled;
  whole.LoadFromFile(path);
  // 164 rows picked down to 23: the rows between picks are skipped several at a time.
  constexpr size_t kWidth = 37, kHeight = 23;
  TStretchSampling sampling(kWidth, kHeight, int64_t(1) << 24);
  TFileStream in(path, fmOpenRead);
  ASSERT_TRUE(sampled.LoadSampled(in, sampling));
  const std::vector<uint8_t> all = RgbOf(*whole.Bitmap()), picked = RgbOf(*sampled.Bitmap());
  ASSERT_EQ(picked.size(), 3 * kWidth * kHeight);
  for (size_t y = 0; y < kHeight; ++y)
    for (size_t x = 0; x < kWidth; ++x) {
      const size_t from = 3 * (size_t(sampling.Rows()[y]) * size_t(whole.Width()) + size_t(sampling.Columns()[x]));
      ASSERT_TRUE(std::equal(&all[from], &all[from] + 3, &picked[3 * (y * kWidth + x)])) << x << ", " << y;
    }
}

TEST(JpegHostile, HugeSizeIsRefusedBeforeDecoding) {
  const auto original = ReadBytes(DataPath("jpeg/baseline.jpg"));
  const struct {
    uint16_t side;
    std::string message;
  } cases[] = {
      {60000, "JPEG image of 60000 x 60000 pixels exceeds the limit of 134217728 pixels"},
      {10000, "JPEG data of " + std::to_string(original.size()) + " bytes cannot hold an image of 10000 x 10000 pixels"},
  };
  for (const auto& c : cases) {
    auto file = original;
    // The frame header's height and width (after FF C0, length and precision).
    for (size_t i = 0; i + 9 < file.size(); ++i)
      if (file[i] == 0xFF && file[i + 1] == 0xC0) {
        file[i + 5] = file[i + 7] = uint8_t(c.side >> 8);
        file[i + 6] = file[i + 8] = uint8_t(c.side);
        break;
      }
    TJPEGImage image;
    testing::ExpectRaises<EJPEG>([&] { LoadBytes(image, file); }, c.message);
  }
}

// Loaded whole or sampled, a picture of as many scans as the limit decodes; one more scan and
// the load ends at that scan's header, whatever the scans hold.
TEST(JpegHostile, ScansPastTheLimitAreRefused) {
  const auto load = [](const std::vector<uint8_t>& bytes, bool sampled) {
    TJPEGImage image;
    if (!sampled) {
      LoadBytes(image, bytes);
      return image.Width();
    }
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TStretchSampling sampling = TStretchSampling::Within(5, 5, int64_t(1) << 24);
    image.LoadSampled(stream, sampling);
    return image.Width();
  };
  const std::string refused = "JPEG error #1000: JPEG has more than " + std::to_string(jpeg::MostScans) + " scans";
  for (bool sampled : {false, true}) {
    EXPECT_EQ(load(testing::JpegOfScans(jpeg::MostScans), sampled), sampled ? 5 : 16);
    testing::ExpectRaises<EJPEG>([&] { load(testing::JpegOfScans(jpeg::MostScans + 1), sampled); }, refused);
    // Far past the limit costs no more than just past it: the decode stops at the same scan.
    testing::ExpectRaises<EJPEG>([&] { load(testing::JpegOfScans(20 * jpeg::MostScans), sampled); }, refused);
  }
}

}  // namespace
}  // namespace gui
