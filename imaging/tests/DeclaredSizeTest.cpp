// Pictures too large to hold and files too small for what they claim: every codec refuses a
// picture above the pixel cap from its header, the GIF and TIFF codecs refuse what their
// data cannot decode to, and pictures up to the cap still load.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/ImagingFileFormat.h"
#include "imaging/gif/ImagingGif.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingPngTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/OversizedFiles.h"
#include "platform/gui/graphics/Graphic.h"
#include "platform/gui/rtl/Format.h"

using namespace imaging;
using namespace imaging::testing;

namespace {

// Just over the cap, and within every format's own limits.
constexpr uint32_t Wide = 16385, High = 8192;
static_assert(int64_t(Wide) * High > gui::MaxPicturePixels && int64_t(Wide - 1) * High == gui::MaxPicturePixels);

void PutBE(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes; i-- > 0;) out += char(value >> (8 * i));
}

// A file the codec writes of a small grey picture, with its size fields patched.
std::string Written(const char* extension, const std::function<void(std::string&)>& patch) {
  Images images;
  images.list.resize(1);
  EXPECT_TRUE(CreateImageData(8, 8, TDataFormat::R8G8B8, images.list[0]));
  std::string bytes = SaveAll(*FileFormatForExtension(extension), images.list);
  patch(bytes);
  return bytes;
}

std::string OversizedBmp() {
  return Written("bmp", [](std::string& b) {
    b.replace(18, 4, std::string{char(Wide), char(Wide >> 8), 0, 0});
    b.replace(22, 4, std::string{0, char(High >> 8), 0, 0});
  });
}

std::string OversizedTarga() {
  return Written("tga", [](std::string& b) { b.replace(12, 4, std::string{char(Wide), char(Wide >> 8), 0, char(High >> 8)}); });
}

std::string OversizedDds() {
  return Written("dds", [](std::string& b) {
    b.replace(12, 4, std::string{0, char(High >> 8), 0, 0});
    b.replace(16, 4, std::string{char(Wide), char(Wide >> 8), 0, 0});
  });
}

std::string OversizedJpeg() {
  return Written("jpg", [](std::string& b) {
    const size_t sof = b.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    b.replace(sof + 5, 4, std::string{char(High >> 8), char(High), char(Wide >> 8), char(Wide)});
  });
}

std::string OversizedPcx() {
  std::string h(128, '\0');
  h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
  h.replace(8, 4, std::string{char(Wide - 1), char((Wide - 1) >> 8), char(High - 1), char((High - 1) >> 8)});
  h[65] = 1;
  h.replace(66, 4, std::string{char(Wide + 1), char((Wide + 1) >> 8), 1, 0});
  return h + std::string(64, '\0');
}

std::string OversizedPsd() {
  std::string psd = "8BPS";
  PutBE(psd, 1, 2);
  psd += std::string(6, '\0');
  PutBE(psd, 1, 2);
  PutBE(psd, High, 4);
  PutBE(psd, Wide, 4);
  PutBE(psd, 8, 2);
  PutBE(psd, 1, 2);
  return psd + std::string(16, '\0');
}

std::string OversizedPng() {
  std::string ihdr;
  PutBE(ihdr, Wide, 4);
  PutBE(ihdr, High, 4);
  ihdr += {8, 0, 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", ihdr) + Chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
         Chunk("IEND", "");
}

std::string OversizedMng() {
  std::string mhdr;
  PutBE(mhdr, Wide, 4);
  PutBE(mhdr, High, 4);
  mhdr += std::string(20, '\0');
  return "\x8aMNG\r\n\x1a\n" + Chunk("MHDR", mhdr) + Chunk("MEND", "");
}

std::string OversizedJng() {
  std::string jhdr;
  PutBE(jhdr, Wide, 4);
  PutBE(jhdr, High, 4);
  jhdr += {10, 8, 8, 0, 0, 0, 0, 0};
  return "\x8bJNG\r\n\x1a\n" + Chunk("JHDR", jhdr) + Chunk("JDAT", OversizedJpeg()) + Chunk("IEND", "");
}

std::string Refusal(const std::string& extension, const std::string& bytes) {
  try {
    Images images;
    LoadAll(*FileFormatForExtension(extension), bytes, images);
  } catch (const EImagingError& e) {
    return e.Message();
  }
  return "";
}

class DeclaredSize : public ::testing::Test {
protected:
  void SetUp() override { InitializeImaging(); }
};

}  // namespace

TEST_F(DeclaredSize, EveryCodecRefusesAPictureAboveTheCapFromItsHeader) {
  const std::string capped =
      gui::Format(SImageTooManyPixels, {int64_t(Wide), int64_t(High), gui::MaxPicturePixels});
  const struct {
    const char* extension;
    std::string bytes;
  } cases[] = {
      {"bmp", OversizedBmp()},
      {"tga", OversizedTarga()},
      {"dds", OversizedDds()},
      {"jpg", OversizedJpeg()},
      {"pcx", OversizedPcx()},
      {"psd", OversizedPsd()},
      {"png", OversizedPng()},
      {"mng", OversizedMng()},
      {"jng", OversizedJng()},
      {"gif", TinyGif(Wide, High)},
      {"tif", GreyTiff(Wide, High, 1, High, 16)},
      {"pgm", "P5\n16385 8192\n255\n" + std::string(64, '\0')},
      {"pam", "P7\nWIDTH 16385\nHEIGHT 8192\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n" + std::string(64, '\0')},
      {"xpm", "/* XPM */\nstatic char *x[] = {\n\"16385 8192 1 1\",\n\"a c #000000\",\n\"aaaa\"};\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_NE(Refusal(c.extension, c.bytes).find(capped), std::string::npos) << Refusal(c.extension, c.bytes);
  }
}

// The files a user met, each refused from what its header and its size say.
TEST_F(DeclaredSize, TheFilesUsersMetAreRefused) {
  const std::string legal = LegalHugeGif();
  EXPECT_GT(legal.size(), 700000u);
  EXPECT_LT(legal.size(), 900000u);
  const struct {
    const char* what;
    const char* extension;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"43-byte GIF", "gif", TinyHugeGif(), "Image of 16000 x 16000 pixels exceeds the limit"},
      {"legal GIF", "gif", legal, "Image of 23000 x 23000 pixels exceeds the limit"},
      {"TIFF in short strips", "tif", ShortStripsTiff(), "Image of 16384 x 16384 pixels exceeds the limit"},
      {"wide TIFF", "tif", WideTiff(), "cannot hold an image of 4000000 x 30 pixels."},
  };
  EXPECT_EQ(TinyHugeGif().size(), 43u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(Refusal(c.extension, c.bytes).find(c.message), std::string::npos) << Refusal(c.extension, c.bytes);
  }
}

// Within the cap, a frame its LZW data cannot fill is dropped like a frame that fails to
// decode; the frames its data can fill still load, however large.
TEST_F(DeclaredSize, GifFramesTheirDataCannotFillAreDropped) {
  auto& gif = *static_cast<TGIFFileFormat*>(FileFormatForExtension("gif"));
  gif.SetLoadAnimated(false);
  std::string file = GifHead(10000, 10000) + GifDescriptor(10000, 10000) + "\2\12" + std::string(10, '\0') + '\0';
  file += GifDescriptor(3, 3) + OneColourLzw(9) + ';';
  Images images;
  ASSERT_TRUE(LoadAll(gif, file, images));
  ASSERT_EQ(images.list.size(), 1u);
  EXPECT_EQ(images.list[0].Width, 3);
  gif.SetLoadAnimated(true);
}

// The bound counts the whole file (122 bytes of header here) against the 4 MB of samples.
TEST_F(DeclaredSize, TiffDataMustBeAbleToHoldTheirPixels) {
  const struct {
    uint16_t compression;
    uint32_t stripBytes;
    bool holds;
  } cases[] = {
      {1, 4000000, true}, {1, 3999000, false}, {32773, 31128, true}, {32773, 31127, false},
      {8, 3754, true},    {8, 3753, false},    {5, 977, true},       {5, 976, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.compression) + " in " + std::to_string(c.stripBytes));
    const std::string message = Refusal("tif", GreyTiff(4000, 1000, c.compression, 1000, c.stripBytes));
    EXPECT_EQ(message.find("cannot hold an image of 4000 x 1000 pixels") == std::string::npos, c.holds) << message;
  }
}

// A picture of exactly the cap's pixels loads (one colour in real LZW data).
TEST_F(DeclaredSize, APictureOfExactlyTheCapLoads) {
  auto& gif = *static_cast<TGIFFileFormat*>(FileFormatForExtension("gif"));
  gif.SetLoadAnimated(false);
  Images images;
  ASSERT_TRUE(LoadAll(gif, OneColourGif(Wide - 1, High, 1), images));
  ASSERT_EQ(images.list.size(), 1u);
  EXPECT_EQ(int64_t(images.list[0].Width) * images.list[0].Height, gui::MaxPicturePixels);
  EXPECT_EQ(images.list[0].Bits[images.list[0].Size - 1], 0);
  gif.SetLoadAnimated(true);
}
