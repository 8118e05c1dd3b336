// BMP reading against ImageMagick's decode of the same files, writing, and hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui {
namespace {

using testing::DataPath;
using testing::LoadBytes;
using testing::ExpectRaises;
using testing::ReadBytes;
using testing::ReadPnm;
using testing::RgbOf;

struct BmpCase {
  const char* file;
  const char* expected;  // ImageMagick's decode of the file or of the file it was derived from
  TPixelFormat format;
  bool alphaIsSevenX;    // the hand-made 32-bit files carry alpha 7 * x
};

// Hand-made variants (headers of 52, 56, 64, 108 bytes, bit fields after a 40-byte header,
// alpha bit fields, top-down rows, plain 16-bit) hold the pixels of the file named as expected.
const BmpCase kCases[] = {
    {"bmp1.bmp", "bmp1.ppm", pf1bit, false},         {"bmp4.bmp", "bmp4.ppm", pf4bit, false},
    {"bmp4rle.bmp", "bmp4rle.ppm", pf4bit, false},   {"bmp8.bmp", "bmp8.ppm", pf8bit, false},
    {"bmp8rle.bmp", "bmp8.ppm", pf8bit, false},      {"topdown8.bmp", "bmp8.ppm", pf8bit, false},
    {"core8.bmp", "bmp8.ppm", pf8bit, false},        {"bmp16_555.bmp", "bmp16_555.ppm", pf15bit, false},
    {"rgb555.bmp", "bmp16_555.ppm", pf15bit, false}, {"bmp16_565.bmp", "bmp16_565.ppm", pf16bit, false},
    {"v52_565.bmp", "bmp16_565.ppm", pf16bit, false}, {"bf40_565.bmp", "bmp16_565.ppm", pf16bit, false},
    {"bmp24.bmp", "bmp24.ppm", pf24bit, false},      {"topdown24.bmp", "bmp24.ppm", pf24bit, false},
    {"v108_24.bmp", "bmp24.ppm", pf24bit, false},    {"os2v2_24.bmp", "bmp24.ppm", pf24bit, false},
    {"core24.bmp", "bmp24.ppm", pf24bit, false},     {"bmp32.bmp", "bmp24.ppm", pf32bit, true},
    {"v56_rgba.bmp", "bmp24.ppm", pf32bit, true},    {"alphabf.bmp", "bmp24.ppm", pf32bit, true},
    {"bmp32v5.bmp", "bmp32v5.pam", pf32bit, false},
};

void PrintTo(const BmpCase& c, std::ostream* out) { *out << c.file; }

class BmpDecode : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpDecode, MatchesIndependentDecode) {
  const BmpCase& c = GetParam();
  TBitmap bitmap;
  bitmap.LoadFromFile(DataPath(std::string("bmp/") + c.file));
  const auto expected = ReadPnm(DataPath(std::string("bmp/") + c.expected));
  ASSERT_EQ(bitmap.Width(), expected.width);
  ASSERT_EQ(bitmap.Height(), expected.height);
  EXPECT_EQ(bitmap.PixelFormat(), c.format);
  EXPECT_EQ(RgbOf(bitmap), RgbOf(expected));
  if (c.format != pf32bit) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const int alpha = c.alphaIsSevenX ? (7 * x) & 255 : expected.At(x, y)[3];
      ASSERT_EQ(row[4 * x + 3], alpha) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BmpDecode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.file).substr(0, std::strlen(info.param.file) - 4); });

// Channels narrower than 5 bits: ImageMagick widens them by shifting (0xF -> 0xF0), we
// repeat the bits (0xF -> 0xFF) so that full scale stays full scale.
TEST(BmpDecode, FourBitChannelsRepeatTheirBits) {
  TBitmap bitmap;
  bitmap.LoadFromFile(DataPath("bmp/bmp16_4444.bmp"));
  const auto other = ReadPnm(DataPath("bmp/bmp16_4444.pam"));
  ASSERT_EQ(bitmap.PixelFormat(), pf32bit);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap.ScanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint8_t* rgba = other.At(x, y);
      const uint8_t bgra[4] = {rgba[2], rgba[1], rgba[0], rgba[3]};
      for (int c = 0; c < 4; ++c) ASSERT_EQ(row[4 * x + c], (bgra[c] >> 4) * 17) << x << "," << y << " " << c;
    }
  }
}

// Bytes in memory are decoded where they lie, from the stream's position; other streams are
// read first. Both give the same picture and leave the position at the end.
TEST(BmpDecode, MemoryStreamsFromTheirPositionLikeFiles) {
  TBitmap fromFile;
  fromFile.LoadFromFile(DataPath("bmp/bmp24.bmp"));
  std::vector<uint8_t> bytes = {'j', 'u', 'n', 'k', '!'};
  const auto file = ReadBytes(DataPath("bmp/bmp24.bmp"));
  bytes.insert(bytes.end(), file.begin(), file.end());
  TCustomMemoryStream memory(bytes.data(), int64_t(bytes.size()));
  memory.SetPosition(5);
  TBitmap fromMemory;
  fromMemory.LoadFromStream(memory);
  EXPECT_EQ(RgbOf(fromMemory), RgbOf(fromFile));
  EXPECT_EQ(memory.Position(), memory.Size());
  memory.SetPosition(memory.Size() + 10);  // beyond the end: nothing to read
  ExpectRaises<EInvalidGraphic>([&] { fromMemory.LoadFromStream(memory); }, "Bitmap image is not valid");
  EXPECT_EQ(RgbOf(fromMemory), RgbOf(fromFile));
}

TEST(BmpWrite, EveryFormatRoundTripsExactly) {
  for (const char* file : {"bmp1.bmp", "bmp4.bmp", "bmp8.bmp", "bmp16_555.bmp", "bmp16_565.bmp", "bmp24.bmp",
                           "bmp32.bmp"}) {
    TBitmap original, copy;
    original.LoadFromFile(DataPath(std::string("bmp/") + file));
    TMemoryStream stream;
    original.SaveToStream(stream);
    stream.SetPosition(0);
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.PixelFormat(), original.PixelFormat()) << file;
    ASSERT_EQ(copy.Height(), original.Height()) << file;
    const size_t rowBytes = size_t((original.Width() * BitsPerPixel(original.PixelFormat()) + 7) / 8);
    for (int y = 0; y < copy.Height(); ++y)
      ASSERT_EQ(std::memcmp(copy.ScanLine(y), original.ScanLine(y), rowBytes), 0) << file << " row " << y;
    EXPECT_EQ(RgbOf(copy), RgbOf(original)) << file;
  }
}

TEST(BmpWrite, StoredDataIsCountedAndEmptyIsZero) {
  TBitmap original, copy, empty;
  original.LoadFromFile(DataPath("bmp/bmp8.bmp"));
  TMemoryStream stream;
  original.WriteData(stream);
  int32_t count = 0;
  std::memcpy(&count, stream.Memory(), 4);
  EXPECT_EQ(count, stream.Size() - 4);
  empty.WriteData(stream);
  stream.SetPosition(0);
  copy.ReadData(stream);
  EXPECT_EQ(RgbOf(copy), RgbOf(original));
  copy.ReadData(stream);
  EXPECT_TRUE(copy.Empty());
}

TEST(BmpWrite, DibWithoutFileHeaderLoads) {
  const auto file = ReadBytes(DataPath("bmp/bmp8.bmp"));
  TBitmap fromFile, fromDib;
  fromFile.LoadFromFile(DataPath("bmp/bmp8.bmp"));
  fromDib.LoadFromDIB(std::span(file).subspan(14));
  EXPECT_EQ(RgbOf(fromDib), RgbOf(fromFile));
}

}  // namespace
}  // namespace gui

extern const gui::TResourceModule QuorvexGuiTestResources;

namespace gui {
namespace {

TEST(BmpResource, LoadsByNameFromAModule) {
  const win::HINSTANCE module = RegisterResourceModule(QuorvexGuiTestResources);
  TBitmap bitmap;
  bitmap.LoadFromResourceName(module, "testglyph");
  ASSERT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_EQ(RgbOf(bitmap), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));  // red, blue
  ExpectRaises<EResNotFound>([&] { bitmap.LoadFromResourceName(module, "NoSuchGlyph"); }, "Resource NoSuchGlyph not found");
  EXPECT_EQ(bitmap.Width(), 2);
}

// ---- hostile input -------------------------------------------------------------------

void ExpectInvalid(const std::vector<uint8_t>& bytes) {
  TBitmap bitmap;
  ExpectRaises<EInvalidGraphic>([&] { LoadBytes(bitmap, bytes); }, "Bitmap image is not valid");
}

std::vector<uint8_t> Header(int32_t width, int32_t height, uint16_t bits, uint32_t compression, size_t pixelBytes) {
  std::vector<uint8_t> b(54 + pixelBytes, 0);
  const uint32_t size = uint32_t(b.size()), off = 54, infoSize = 40;
  b[0] = 'B';
  b[1] = 'M';
  std::memcpy(&b[2], &size, 4);
  std::memcpy(&b[10], &off, 4);
  std::memcpy(&b[14], &infoSize, 4);
  std::memcpy(&b[18], &width, 4);
  std::memcpy(&b[22], &height, 4);
  b[26] = 1;
  std::memcpy(&b[28], &bits, 2);
  std::memcpy(&b[30], &compression, 4);
  return b;
}

TEST(BmpHostile, EmptyAndTruncatedFilesRaise) {
  ExpectInvalid({});
  const auto file = ReadBytes(DataPath("bmp/bmp24.bmp"));
  for (size_t cut : {size_t(1), size_t(14), size_t(20), size_t(54), file.size() / 2, file.size() - 113})
    ExpectInvalid({file.begin(), file.begin() + std::ptrdiff_t(cut)});
  const auto rle = ReadBytes(DataPath("bmp/bmp8rle.bmp"));
  ExpectInvalid({rle.begin(), rle.begin() + std::ptrdiff_t(rle.size() / 2)});
}

// Every prefix and many corruptions of every kind of file either load or raise the
// bitmap's error; nothing reads outside the data (the sanitizer run checks that).
TEST(BmpHostile, PrefixesAndCorruptionsNeverCrash) {
  std::mt19937 random(7);
  for (const BmpCase& c : kCases) {
    const auto file = ReadBytes(DataPath(std::string("bmp/") + c.file));
    for (size_t cut = 0; cut < file.size(); cut += 1 + cut / 16) {
      TBitmap bitmap;
      try {
        LoadBytes(bitmap, {file.begin(), file.begin() + std::ptrdiff_t(cut)});
      } catch (const EInvalidGraphic&) {
      }
    }
    for (int round = 0; round < 200; ++round) {
      auto bytes = file;
      for (int k = 0; k < 4; ++k) bytes[random() % std::min<size_t>(bytes.size(), 200)] = uint8_t(random());
      TBitmap bitmap;
      try {
        LoadBytes(bitmap, bytes);
      } catch (const EInvalidGraphic&) {
      }
    }
  }
}

TEST(BmpHostile, HugeSizesAreRefusedBeforeAllocating) {
  ExpectInvalid(Header(60000, 60000, 24, 0, 16));
  ExpectInvalid(Header(60000, 60000, 8, 1, 16));  // RLE could be tiny: the size itself is refused
  ExpectInvalid(Header(16385, 8192, 8, 1, 16));   // RLE just above the pixel cap
  ExpectInvalid(Header(0x7FFFFFFF, 1, 32, 0, 16));
  ExpectInvalid(Header(1, int32_t(0x80000000), 24, 0, 16));
  ExpectInvalid(Header(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 16));  // rows times stride passes 64 bits
  ExpectInvalid(Header(0, 5, 24, 0, 16));
  ExpectInvalid(Header(5, 5, 7, 0, 100));
  ExpectInvalid(Header(5, -5, 8, 1, 100));  // RLE cannot be top-down
}

TEST(BmpHostile, RleCodesOutsideTheImageAreDropped) {
  // 4 x 2, 8 bits: a run past the width, a delta far outside, then an end of bitmap.
  auto b = Header(4, 2, 8, 1, 0);
  b.resize(54 + 256 * 4);
  const uint32_t off = uint32_t(b.size());
  std::memcpy(&b[10], &off, 4);
  for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[54 + 4 * i + 1] = b[54 + 4 * i + 2] = uint8_t(i);
  const uint8_t codes[] = {200, 9, 0, 0, 0, 2, 250, 250, 0, 1};
  b.insert(b.end(), std::begin(codes), std::end(codes));
  TBitmap bitmap;
  LoadBytes(bitmap, b);
  EXPECT_EQ(static_cast<uint8_t*>(bitmap.ScanLine(1))[3], 9);
  EXPECT_EQ(static_cast<uint8_t*>(bitmap.ScanLine(0))[0], 0);
  // An absolute run longer than the data, and data ending without an end code.
  b.resize(off);
  const uint8_t longRun[] = {0, 40, 1, 2, 3};
  b.insert(b.end(), std::begin(longRun), std::end(longRun));
  ExpectInvalid(b);
  b.resize(off);
  const uint8_t noEnd[] = {4, 1};
  b.insert(b.end(), std::begin(noEnd), std::end(noEnd));
  ExpectInvalid(b);
}

TEST(BmpHostile, FailedLoadKeepsTheImage) {
  TBitmap bitmap;
  bitmap.LoadFromFile(DataPath("bmp/bmp24.bmp"));
  const auto before = RgbOf(bitmap);
  ExpectInvalid({});
  EXPECT_THROW(LoadBytes(bitmap, Header(60000, 60000, 24, 0, 16)), EInvalidGraphic);
  EXPECT_EQ(RgbOf(bitmap), before);
}

}  // namespace
}  // namespace gui
