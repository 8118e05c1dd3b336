// The PSD codec: files made by ImageMagick decode to ImageMagick's merged image; hand-made
// files cover the modes, channel counts and run-length data the tools do not write; what we
// write reads back equal, here and in ImageMagick; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "imaging/ImagingComponents.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/raw/ImagingPsd.h"
#include "imaging/tests/CodecFixtureSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/win/tests/TempDir.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// Expected in full by the tests below, so a change of wording in the codec must be made here too.
constexpr const char* PsdTruncated = "Photoshop image data ends before the image is complete.";

class PsdCodec : public CodecTest {
protected:
  static TImageFileFormat& Codec() { return *FileFormatForClass(TPSDFileFormat::StaticClass()); }
};

std::string PsdFixture(const std::string& name) { return ReadFileBytes(DataPath("psd/" + name)); }

// Puts the highest of the wanted bytes first and drops anything above them: Be(0x0102, 2) is 01
// 02, Be(1, 4) is 00 00 00 01.
std::string Be(uint32_t value, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += char(value >> (8 * i));
  return s;
}

uint32_t GetBe(const std::string& bytes, size_t at, int size) {
  uint32_t v = 0;
  // at() throws when the offset passes the end, so a wrong length in a written file ends the test
  // instead of reading beyond the string.
  for (int i = 0; i < size; ++i) v = v << 8 | uint8_t(bytes.at(at + size_t(i)));
  return v;
}

// A hand-made file: the fields a test varies; Data is everything after the compression field.
struct PsdFields {
  // The defaults describe a loadable RGB image of 2 x 1 pixels once Data has its six bytes, two
  // for each channel.
  uint16_t Channels = 3;
  uint32_t Height = 1;
  uint32_t Width = 2;
  uint16_t Depth = 8;
  // The mode numbers used below are 0 bitmap, 1 grey, 2 indexed, 3 RGB, 4 CMYK, 7 multichannel, 8
  // duotone and 9 Lab.
  uint16_t Mode = 3;
  std::string ModeData;
  // 0 is raw data, 1 run-length data, 2 ZIP.
  uint16_t Compression = 0;
  // Samples are stored channel by channel, not pixel by pixel. Run-length data start with a
  // two-byte packed length for each row of each channel.
  std::string Data;
};

std::string MakePsd(const PsdFields& s) {
  // The header takes 26 bytes: signature, version, six reserved bytes, channels, height, width,
  // depth and mode. Then come the length and bytes of the mode data, an empty image resources
  // section, an empty layer section and the merged image. The lengths match the contents, so a
  // test that needs a false one must patch the result.
  return "8BPS" + Be(1, 2) + std::string(6, '\0') + Be(s.Channels, 2) + Be(s.Height, 4) + Be(s.Width, 4) +
         Be(s.Depth, 2) + Be(s.Mode, 2) + Be(uint32_t(s.ModeData.size()), 4) + s.ModeData + Be(0, 4) + Be(0, 4) +
         Be(s.Compression, 2) + s.Data;
}

// The codec's own message for a file it refuses by raising, "refused" when it answers false,
// "" when it loads.
std::string LoadMessage(const std::string& file, Images& images) {
  // Empties the array first, so a test can load several files into the same Images and find its
  // result at index 0.
  FreeImageDataArray(images.list);
  gui::TMemoryStream stream;
  Fill(stream, file);
  try {
    return FileFormatForClass(TPSDFileFormat::StaticClass())->LoadImagesFromStream(stream, images.list, true) ? "" : "refused";
  } catch (const EImagingError& e) {
    const std::string& message = e.Message();
    const size_t inner = message.find("Exception Message: ");
    return inner == std::string::npos ? message : message.substr(inner + 19);
  }
}

std::string SavedPsd(const TImageData& image, bool asLayer) {
  // The option is set before each save, so the result does not depend on an earlier test.
  SetImagingOption(PSDSaveAsLayerOption, asLayer);
  return SaveThrough(*FileFormatForClass(TPSDFileFormat::StaticClass()), image);
}

}  // namespace

TEST_F(PsdCodec, DecodesLikeImageMagick) {
  struct Case {
    const char* name;
    F format;
    // 257 is one step of an 8-bit sample in these units, as 65535 / 255 = 257.
    int tolerance;  // 16-bit units
  };
  const Case cases[] = {
      {"rgb-raw.psd", F::R8G8B8, 0},
      {"rgb-rle.psd", F::R8G8B8, 0},
      {"rgba-rle.psd", F::A8R8G8B8, 0},
      {"grey-rle.psd", F::Gray8, 0},
      {"ga-raw.psd", F::A8Gray8, 0},
      {"rgb16-raw.psd", F::R16G16B16, 0},
      {"rgb16-rle.psd", F::R16G16B16, 0},
      {"indexed-rle.psd", F::Index8, 0},
      {"cmyk-rle.psd", F::A8R8G8B8, 257},  // integer CMYK conversion against floating point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLoadsLike(Codec(), PsdFixture(c.name), c.format, DataPath(std::string("psd/") + c.name + ".pam"), c.tolerance);
  }
}

TEST_F(PsdCodec, PackBitsRows) {
  struct Case {
    std::string row, packed;
  };
  // A header byte n from 0 up is followed by n + 1 literal bytes; a negative n repeats the next
  // byte 1 - n times. So 0xFE, which is -2, is a run of three, and 0x81, which is -127, one of
  // 128. The 130 equal bytes leave two after the longest run, and these go out as two single
  // literals because pairs are not packed as runs.
  const Case cases[] = {
      {Bytes({0, 0, 0, 1, 2}), Bytes({0xFE, 0, 0, 1, 0, 2})},  // a run of three, then one-byte literals
      {Bytes({1, 2, 3}), Bytes({1, 1, 2, 0, 3})},              // the last byte on its own
      {Bytes({7}), Bytes({0, 7})},
      {Bytes({5, 7, 7}), Bytes({0, 5, 0, 7, 0, 7})},           // a closing pair of equal bytes
      {Bytes({7, 7}), Bytes({0, 7, 0, 7})},
      {std::string(130, '\x09'), Bytes({0x81, 9, 0, 9, 0, 9})},  // runs of at most 128
  };
  for (const Case& c : cases) {
    // The encoder gets no size for its output, so the caller has to provide room for the worst
    // case.
    std::vector<uint8_t> packed(size_t(PackBitsBound(int64_t(c.row.size()))));
    const int64_t n = PackBitsEncodeRow(reinterpret_cast<const uint8_t*>(c.row.data()), int64_t(c.row.size()), packed.data());
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + n), c.packed) << c.row.size();
  }
  // Decoding: -128 is no operation; literals and runs stop at the row's end and the data's end.
  struct Decoding {
    std::string packed;
    size_t size;
    std::string row;
  };
  // In the first case 0x80 is skipped, 1 copies AA BB, and 0xFF, which is -1, writes CC twice.
  // 0xFD asks for four bytes but the row has room for two. The header 4 promises five literals
  // where two exist, and the final 0xFE has no byte to repeat.
  const Decoding decodings[] = {
      {Bytes({0x80, 1, 0xAA, 0xBB, 0xFF, 0xCC}), 4, Bytes({0xAA, 0xBB, 0xCC, 0xCC})},
      {Bytes({0xFD, 5}), 2, Bytes({5, 5})},
      {Bytes({4, 1, 2}), 4, Bytes({1, 2, 0, 0})},
      {Bytes({0xFE}), 3, Bytes({0, 0, 0})},
  };
  for (const Decoding& d : decodings) {
    // The row starts out as zeros, so whatever the packed data do not reach is expected to be 0.
    std::string row(d.size, '\0');
    PackBitsDecodeRow(reinterpret_cast<const uint8_t*>(d.packed.data()), int64_t(d.packed.size()),
                      reinterpret_cast<uint8_t*>(row.data()), int64_t(row.size()));
    EXPECT_EQ(row, d.row);
  }
}

TEST_F(PsdCodec, PackBitsRoundTripsAndStaysInBound) {
  // The fixed seed makes each run test the same rows, so a failure can be repeated.
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    // Lengths up to 700 pass the 128-byte limit of a single run or literal block several times.
    const size_t size = 1 + random() % 700;
    std::vector<uint8_t> row(size);
    const uint32_t alphabet = 1 + random() % 4;  // few values give runs and pairs
    for (uint8_t& b : row) b = uint8_t(random() % alphabet);
    // Sixteen marker bytes follow the bound. The check below looks at the first of them, which
    // catches an encoder that writes too far even if it returns a small count.
    std::vector<uint8_t> packed(size_t(PackBitsBound(int64_t(size))) + 16, 0xEE);
    const int64_t n = PackBitsEncodeRow(row.data(), int64_t(size), packed.data());
    ASSERT_LE(n, PackBitsBound(int64_t(size)));
    ASSERT_EQ(packed[size_t(PackBitsBound(int64_t(size)))], 0xEE);
    std::vector<uint8_t> back(size);
    PackBitsDecodeRow(packed.data(), n, back.data(), int64_t(size));
    ASSERT_EQ(back, row);
  }
}

TEST_F(PsdCodec, HandMadeFiles) {
  // Each case starts from the same loadable file and changes only the fields it names, so the
  // outcome can be put down to them.
  const auto fields = [](auto change) {
    PsdFields s;
    s.Data = Bytes({10, 11, 20, 21, 30, 31});  // three raw channels of one 2-pixel row
    change(s);
    return MakePsd(s);
  };
  struct Case {
    const char* what;
    std::string file;
    std::string message;  // "" loads, "refused" answers false
  };
  // Unsupported combinations answer false, while impossible sizes and missing data raise a
  // message. The height of 1000000 comes with Lab mode, which alone would be refused, so the size
  // must be checked before the mode. A height of 30000 is still allowed and fails only for lack of
  // row counts. In the last run-length case the counts are 2, 2 and 9, but after the first two
  // rows only two bytes are left for the third.
  const std::vector<Case> cases = {
      {"RGB", fields([](PsdFields&) {}), ""},
      {"multichannel reads as RGB", fields([](PsdFields& s) { s.Mode = 7; }), ""},
      {"duotone reads as grey", fields([](PsdFields& s) { s.Mode = 8, s.Channels = 1, s.Data.resize(2); }), ""},
      {"Lab", fields([](PsdFields& s) { s.Mode = 9; }), "refused"},
      {"bitmap", fields([](PsdFields& s) { s.Mode = 0, s.Depth = 1, s.Channels = 1; }), "refused"},
      {"CMYK of three channels", fields([](PsdFields& s) { s.Mode = 4; }), "refused"},
      {"CMYK of 32 bits", fields([](PsdFields& s) { s.Mode = 4, s.Channels = 4, s.Depth = 32; }), "refused"},
      {"RGB of two channels", fields([](PsdFields& s) { s.Channels = 2; }), "refused"},
      {"grey of 32 bits with alpha", fields([](PsdFields& s) { s.Mode = 1, s.Channels = 2, s.Depth = 32; }), "refused"},
      {"12 bits", fields([](PsdFields& s) { s.Depth = 12; }), "refused"},
      {"ZIP compression", fields([](PsdFields& s) { s.Compression = 2; }), "refused"},
      {"no channels", fields([](PsdFields& s) { s.Channels = 0; }), "refused"},
      {"width 0", fields([](PsdFields& s) { s.Width = 0; }), "refused"},
      {"width beyond 31 bits", fields([](PsdFields& s) { s.Width = 0x80000000u; }),
       "Photoshop images are at most 30000 pixels on a side; this one is 2147483648 x 1."},
      {"wider than the format allows", fields([](PsdFields& s) { s.Width = 30001; }),
       "Photoshop images are at most 30000 pixels on a side; this one is 30001 x 1."},
      {"taller than the format allows", fields([](PsdFields& s) { s.Height = 1000000, s.Mode = 9; }),
       "Photoshop images are at most 30000 pixels on a side; this one is 2 x 1000000."},
      {"raw data a byte short", fields([](PsdFields& s) { s.Data.pop_back(); }), PsdTruncated},
      {"a large image in a small file", fields([](PsdFields& s) { s.Width = s.Height = 10000; }), PsdTruncated},
      {"row counts beyond the file",
       fields([](PsdFields& s) { s.Compression = 1, s.Height = 30000, s.Data = Bytes({0, 2, 0, 2}); }), PsdTruncated},
      {"RLE rows beyond the file",
       fields([](PsdFields& s) { s.Compression = 1, s.Data = Bytes({0, 2, 0, 2, 0, 9, 1, 1, 2, 1, 3, 4}); }), PsdTruncated},
      {"colour mode data beyond the file", fields([](PsdFields& s) { s.ModeData = "x", s.Data = ""; }), PsdTruncated},
  };
  for (const Case& c : cases) {
    Images images;
    EXPECT_EQ(LoadMessage(c.file, images), c.message) << c.what;
  }
  // Lengths of skipped sections that reach past the end.
  std::string file = fields([](PsdFields&) {});
  // Without mode data, the resources length follows the 26-byte header and the 4-byte mode length.
  // The value would be -16 as a signed 32-bit number, so a reader that took it so would step
  // backwards instead of noticing the end.
  file.replace(30, 4, Be(0xFFFFFFF0u, 4));  // image resources
  Images images;
  EXPECT_EQ(LoadMessage(file, images), PsdTruncated);
}

TEST_F(PsdCodec, ChannelsBeyondTheFourthAreSkipped) {
  // RGB, a transparency channel and one more: the fourth channel is alpha.
  PsdFields s;
  s.Channels = 5;
  // Five channels of two pixels each, in the order red, green, blue, alpha and the extra one.
  s.Data = Bytes({10, 11, 20, 21, 30, 31, 40, 41, 50, 51});
  Images images;
  ASSERT_EQ(LoadMessage(MakePsd(s), images), "");
  const TImageData& image = images.list[0];
  ASSERT_EQ(image.Format, F::A8R8G8B8);
  // The planes become blue, green, red, alpha pixels: the first takes 30, 20, 10, 40 from the
  // start of each plane. 50 and 51 appear nowhere.
  EXPECT_EQ(std::vector<uint8_t>(image.Bits, image.Bits + 8), (std::vector<uint8_t>{30, 20, 10, 40, 31, 21, 11, 41}));
}

TEST_F(PsdCodec, RunLengthRowsWithNoOperationHeaders) {
  PsdFields s;
  s.Channels = 1;
  s.Mode = 1;
  s.Width = 3;
  s.Height = 2;
  s.Compression = 1;
  // The rows are packed into 4 and 3 bytes. The first skips 0x80, repeats 7 three times and skips
  // another 0x80; the second holds the single literal 1, so its other two pixels stay 0. A
  // no-operation byte at the end of a row must not take a byte from the next one.
  s.Data = Bytes({0, 4, 0, 3}) + Bytes({0x80, 0xFE, 7, 0x80}) + Bytes({0, 1, 0x80});
  Images images;
  ASSERT_EQ(LoadMessage(MakePsd(s), images), "");
  EXPECT_EQ(std::vector<uint8_t>(images.list[0].Bits, images.list[0].Bits + 6), (std::vector<uint8_t>{7, 7, 7, 1, 0, 0}));
}

TEST_F(PsdCodec, ThirtyTwoBitFiles) {
  // Writes the bit pattern of each float with its high byte first, as the file stores it.
  const auto floats = [](std::initializer_list<float> values) {
    std::string s;
    for (float v : values) {
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      s += Be(bits, 4);
    }
    return s;
  };
  PsdFields rgb;
  rgb.Depth = 32;
  // Red is 0.25 and 0.5, green 0.75 and 1, blue 0 and 0.125. The expected pixels below list blue
  // first.
  rgb.Data = floats({0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.125f});
  Images images;
  ASSERT_EQ(LoadMessage(MakePsd(rgb), images), "");
  ASSERT_EQ(images.list[0].Format, F::A32R32G32B32F);
  const auto* pixel = reinterpret_cast<const TPixelFP*>(images.list[0].Bits);
  EXPECT_EQ(pixel[0], (TPixelFP{0.0f, 0.75f, 0.25f, 1.0f}));  // no alpha channel: opaque
  EXPECT_EQ(pixel[1], (TPixelFP{0.125f, 1.0f, 0.5f, 1.0f}));

  // The copy keeps the depth of 32 bits; only mode, channels and data change.
  PsdFields grey = rgb;
  grey.Mode = 1;
  grey.Channels = 1;
  grey.Data = floats({0.5f, 0.0625f});
  ASSERT_EQ(LoadMessage(MakePsd(grey), images), "");
  ASSERT_EQ(images.list[0].Format, F::R32F);
  // The values used are exact in binary, so plain equality is enough.
  EXPECT_EQ(reinterpret_cast<const float*>(images.list[0].Bits)[1], 0.0625f);
}

TEST_F(PsdCodec, IndexedColourDataOfAnyLength) {
  // The stated length is followed: a short palette leaves the rest black, a long one is cut.
  for (size_t length : {size_t(3), size_t(768), size_t(800)}) {
    PsdFields s;
    s.Mode = 2;
    s.Channels = 1;
    // The palette is stored as 256 reds, then 256 greens, then 256 blues, so entry 1 has its green
    // at 256 + 1. A length of 3 covers just the reds of the first three entries.
    s.ModeData = std::string(length, '\0');
    s.ModeData[0] = char(200);                        // red of entry 0
    if (length >= 768) s.ModeData[256 + 1] = char(77);  // green of entry 1
    s.Data = Bytes({1, 0});
    Images images;
    ASSERT_EQ(LoadMessage(MakePsd(s), images), "") << length;
    const TImageData& image = images.list[0];
    EXPECT_EQ(image.Palette[0], (TPixel32{0, 0, 200, 255})) << length;
    EXPECT_EQ(image.Palette[1], (TPixel32{0, uint8_t(length >= 768 ? 77 : 0), 0, 255})) << length;
    // The first index is right only if the reader moved on by the stated length. Of the 800 bytes,
    // 32 lie behind the palette and would otherwise be taken for the next fields.
    EXPECT_EQ(image.Bits[0], 1);
  }
}

TEST_F(PsdCodec, EverySavableFormatReadsBack) {
  const F formats[] = {F::Index8,   F::Gray8,      F::A8Gray8,      F::Gray16, F::A16Gray16,    F::R8G8B8,
                       F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16, F::R32F,   F::A32R32G32B32F};
  for (F format : formats)
    for (bool asLayer : {true, false}) {
      SCOPED_TRACE(DataFormatName(format) + (asLayer ? " with a layer" : ""));
      Image image;
      FillGradient(image.image, 23, 17, format);
      Images back;
      ASSERT_EQ(LoadMessage(SavedPsd(image.image, asLayer), back), "");
      // The first image must be the same with and without a layer, so the layer may add to the
      // file but not change what is loaded first.
      ExpectSameImage(back.list[0], image.image);
    }
}

TEST_F(PsdCodec, FormatsItCannotWriteAreConverted) {
  struct Case {
    F from, written;
  };
  // Swapped channel orders come back in the standard one, the unused byte of X8R8G8B8 is dropped,
  // small channels grow to 8 bits, half floats grow to full ones, and 32-bit grey is reduced to
  // 16.
  const Case cases[] = {
      {F::B16G16R16, F::R16G16B16}, {F::A16B16G16R16, F::A16R16G16B16}, {F::X8R8G8B8, F::R8G8B8},
      {F::A4R4G4B4, F::A8R8G8B8},   {F::Gray32, F::Gray16},             {F::R16F, F::R32F},
      {F::A16R16G16B16F, F::A32R32G32B32F},
  };
  for (const Case& c : cases) ExpectSavedAs(Codec(), c.from, c.written);
}

TEST_F(PsdCodec, TheLayerWeWrite) {
  struct Case {
    F format;
    bool layer;
    // The size of the number is the count of layers; a negative sign says that the merged image's
    // first extra channel is its transparency.
    int16_t count;
    // Channel ids in file order: 0 and up for the colours, -1 for transparency.
    std::vector<int16_t> ids;
  };
  const Case cases[] = {
      {F::R8G8B8, true, 1, {0, 1, 2}},
      {F::A8R8G8B8, true, -1, {0, 1, 2, -1}},
      {F::A8Gray8, true, -1, {0, -1}},
      {F::Index8, true, 1, {0}},
      {F::A16R16G16B16, true, -1, {0, 1, 2, -1}},
      {F::A32R32G32B32F, false, 0, {}},  // 32-bit channels: no layer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DataFormatName(c.format));
    Image image;
    FillGradient(image.image, 23, 17, c.format);
    const std::string file = SavedPsd(image.image, true);
    // The sections are found by walking their lengths from the end of the 26-byte header.
    size_t at = 26;
    at += 4 + GetBe(file, at, 4);  // colour mode data
    at += 4 + GetBe(file, at, 4);  // image resources
    const size_t layers = at, layersEnd = at + 4 + GetBe(file, at, 4);
    // Where the packed rows of the merged image start: after the two-byte compression field and a
    // two-byte length for each of the 17 rows of each channel.
    const size_t merged = layersEnd + 2 + (c.layer ? 2 * 17 * c.ids.size() : 0);
    EXPECT_EQ(GetBe(file, layersEnd, 2), c.layer ? 1u : 0u);  // merged data: RLE, or raw for floats
    if (!c.layer) {
      EXPECT_EQ(GetBe(file, layers, 4), 0u);
      continue;
    }
    // The layer section opens with its own length, then that of the layer information, whose
    // contents begin 8 bytes in.
    const size_t layerInfoEnd = layers + 8 + GetBe(file, layers + 4, 4);
    // Equal parity means that the layer information has an even length, as the format asks.
    EXPECT_EQ(layerInfoEnd % 2, (layers + 8) % 2);
    EXPECT_EQ(GetBe(file, layerInfoEnd, 4), 0u);  // global layer mask information
    EXPECT_EQ(layerInfoEnd + 4, layersEnd);
    EXPECT_EQ(int16_t(GetBe(file, layers + 8, 2)), c.count);
    // The layer record follows the two lengths and the layer count: 4 + 4 + 2 bytes.
    at = layers + 10;
    // The rectangle is top, left, bottom, right, so the height of 17 comes before the width of 23.
    EXPECT_EQ((std::vector<uint32_t>{GetBe(file, at, 4), GetBe(file, at + 4, 4), GetBe(file, at + 8, 4), GetBe(file, at + 12, 4)}),
              (std::vector<uint32_t>{0, 0, 17, 23}));
    ASSERT_EQ(GetBe(file, at + 16, 2), c.ids.size());
    // Behind the 16-byte rectangle and the channel count stand 6 bytes per channel, an id and a
    // length. Then follow 12 bytes from the blend signature to the filler, the 4-byte length of
    // the extra data, and 16 bytes of it: empty mask, empty blending ranges and the 8-byte name.
    // The pixel data of the first channel come next.
    size_t channelData = at + 18 + 6 * c.ids.size() + 12 + 4 + 16;
    EXPECT_EQ(file.substr(at + 18 + 6 * c.ids.size(), 8), "8BIMnorm");
    EXPECT_EQ(file.substr(channelData - 8, 8), "\x07Layer 0");
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(int16_t(GetBe(file, at + 18 + 6 * i, 2)), c.ids[i]);
      const uint32_t length = GetBe(file, at + 20 + 6 * i, 4);
      EXPECT_EQ(GetBe(file, channelData, 2), 1u);  // RLE
      // The stated length includes the compression field, so each step lands on the field of the
      // next channel. A wrong length shows up in the next RLE check.
      channelData += length;
    }
    // Padding to an even length may leave a byte over, so this is no equality.
    EXPECT_LE(channelData, layerInfoEnd);
    EXPECT_LE(merged, file.size());
  }
}

TEST_F(PsdCodec, ImagesTooLargeForTheFormatAreNotSaved) {
  Image image;
  // One pixel above the limit of 30000, the same one that loading applies.
  FillGradient(image.image, 30001, 1, F::Gray8);
  TDynImageDataArray images{image.image};
  gui::TMemoryStream stream;
  EXPECT_FALSE(Codec().SaveImagesToStream(stream, images, true));
}

// A few kilobytes of run-length rows that would decode to a gigabyte of grey.
TEST_F(PsdCodec, AFileWiderThanTheFormatAllowsIsRefusedOnLoad) {
  PsdFields s;
  // A thousand rows of a million bytes each would be the gigabyte.
  s.Mode = 1, s.Channels = 1, s.Width = 1000000, s.Height = 1000, s.Compression = 1;
  s.Data.clear();
  for (uint32_t y = 0; y < s.Height; ++y) s.Data += Be(2, 2);
  // Each row is one run of 128 zeros. With its two-byte count it costs 4 bytes, so the data are
  // 4000 bytes long, and the file must be refused by its header and not for being short.
  for (uint32_t y = 0; y < s.Height; ++y) s.Data += Bytes({0x81, 0});
  const std::string file = MakePsd(s);
  const std::string message = "Photoshop images are at most 30000 pixels on a side; this one is 1000000 x 1000.";
  Images images;
  EXPECT_EQ(LoadMessage(file, images), message);
  // As the picture object meets it.
  TImagingGraphic graphic;
  gui::TMemoryStream stream;
  Fill(stream, file);
  try {
    graphic.LoadFromStream(stream);
    // ADD_FAILURE does not leave the test, so the check on the picture's contents below still
    // runs.
    ADD_FAILURE() << "loaded";
  } catch (const EImagingError& e) {
    // The picture's message may have other text around the codec's, hence a search.
    EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(graphic.Empty());
}

TEST_F(PsdCodec, EveryTruncationFails) {
  for (const char* name : {"rgb-rle.psd", "indexed-rle.psd", "ga-raw.psd"}) {
    const std::string file = PsdFixture(name);
    for (size_t length = 0; length < file.size(); ++length) {
      Images images;
      // Being refused and raising are both accepted; loading is not. This holds from the empty
      // file to the one that lacks only its last byte.
      ASSERT_NE(LoadMessage(file.substr(0, length), images), "") << name << " cut to " << length;
    }
  }
}

TEST_F(PsdCodec, BitFlippedFilesFailCleanly) {
  // The three files take different paths through the reader: packed rows, raw 16-bit samples and
  // the CMYK conversion.
  for (const char* name : {"rgb-rle.psd", "rgb16-raw.psd", "cmyk-rle.psd"}) {
    SCOPED_TRACE(name);
    ExpectBitFlipsHandled(Codec(), PsdFixture(name));
  }
}

TEST_F(PsdCodec, ImageMagickReadsWhatWeWrite) {
  if (!ToolInstalled(ImageMagick)) GTEST_SKIP() << "ImageMagick (/usr/bin/convert) is not installed";
  gui::testing::TempDir dir;
  for (F format : {F::Gray8, F::A8Gray8, F::Gray16, F::R8G8B8, F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16}) {
    const std::string name = DataFormatName(format) + ".psd";
    SCOPED_TRACE(name);
    Image image;
    FillGradient(image.image, 23, 17, format);
    const std::string path = dir.Write(name, SavedPsd(image.image, true));
    // Image 0 is the merged image, image 1 the layer. ImageMagick reads merged colours with
    // alpha as if matted against white, which neither it nor we write.
    for (int index : {0, 1}) {
      if (index == 0 && FindFormatInfo(format)->WithAlpha) continue;
      const std::string pam = path + "." + std::to_string(index) + ".pam";
      // The quotes keep the shell from treating the brackets of the image index as a pattern. The
      // tool's output goes to a log, which is shown when the command fails.
      ASSERT_TRUE(RunTool(std::string(ImageMagick) + " '" + path + "[" + std::to_string(index) + "]' '" + pam + "'",
                          dir / "log"))
          << ReadFileBytes(dir / "log");
      ExpectPixelsMatch(image.image, ReadNetpbmFile(pam), 0);
    }
  }
}
