// The GIF codec: frames composed as ImageMagick composes them, frames as stored, the LZW
// coder on its own, hand-made files with missing tables, misplaced frames and broken data,
// writing (read back by us and by giftopnm), the picture class, and damaged copies of every
// fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "imaging/gif/ImagingGif.h"
#include "imaging/ImagingGifLzw.h"
#include "imaging/ImagingOptions.h"
#include "imaging/tests/CodecTestSupport.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/OversizedFiles.h"

using namespace imaging;
using namespace imaging::testing;
using F = TDataFormat;

namespace {

// Returns the registered codec itself, not a new one. Its settings therefore outlast a test and
// also apply to loads that find the codec through the format list.
TGIFFileFormat& GifFormat() { return *static_cast<TGIFFileFormat*>(FileFormatForClass(TGIFFileFormat::StaticClass())); }

std::string GifFixture(const std::string& name) { return ReadFileBytes(DataPath("gif/" + name)); }

// LoadAnimated lives in the shared codec object, so it is set to true both before and after each
// test. A test may switch it off and return early without affecting the next one.
class GifCodec : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeImaging();
    GifFormat().SetLoadAnimated(true);
  }
  void TearDown() override { GifFormat().SetLoadAnimated(true); }
};

std::vector<uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

// A GIF written block by block; palettes hold entry i = (red i, green 255 - i, blue 3i).
struct GifBuilder {
  std::string bytes;

  // Numbers in a GIF are stored low byte first: 300, or 0x012C, becomes 2C 01.
  GifBuilder& Put16(int32_t v) {
    bytes += char(v & 0xFF);
    bytes += char(v >> 8 & 0xFF);
    return *this;
  }
  GifBuilder& Table(int32_t count) {
    // The blue value wraps at 256: entry 100 gets 300 - 256 = 44. BuilderColor cuts it off in the
    // same way, and the two must stay in step.
    for (int32_t i = 0; i < count; ++i) bytes += {char(i), char(255 - i), char(i * 3)};
    return *this;
  }
  // The flag byte stores the table's bit count less one, with the top bit saying that a table
  // follows: globalBits 2 gives 0x81 and four entries. With 0 neither the flag nor the table is
  // written. The background is an index into this table.
  GifBuilder& Header(int32_t width, int32_t height, int32_t globalBits = 0, int32_t background = 0) {
    bytes += "GIF89a";
    Put16(width).Put16(height);
    bytes += char(globalBits ? 0x80 | (globalBits - 1) : 0);
    bytes += {char(background), 0};
    return Table(globalBits ? 1 << globalBits : 0);
  }
  // The disposal method sits above the two lowest bits and the transparency flag in bit 0, so
  // method 2 without transparency gives 8. The block applies to the next frame and has to be added
  // before its descriptor. The delay is fixed at 10 hundredths of a second.
  GifBuilder& Control(int32_t disposal, bool transparent, int32_t index) {
    bytes += {'!', char(0xF9), 4, char(disposal << 2 | (transparent ? 1 : 0)), 10, 0, char(index), 0};
    return *this;
  }
  // The descriptor and local table; image data follow with Data or Pixels.
  GifBuilder& Descriptor(int32_t left, int32_t top, int32_t width, int32_t height, int32_t localBits = 0, bool interlaced = false) {
    bytes += ',';
    Put16(left).Put16(top).Put16(width).Put16(height);
    // As in the header, the low bits hold the table's bit count less one, so localBits 8 gives
    // 0x87; 0x40 marks rows stored in interlaced order. The flag does not reorder anything: the
    // pixels added afterwards must already be in that order.
    bytes += char((localBits ? 0x80 | (localBits - 1) : 0) | (interlaced ? 0x40 : 0));
    return Table(localBits ? 1 << localBits : 0);
  }
  GifBuilder& Data(const std::vector<uint8_t>& data) {
    bytes.append(data.begin(), data.end());
    return *this;
  }
  // The encoder's output already has the code size in front, the sub-block lengths and the closing
  // empty block, so it can be appended unchanged.
  GifBuilder& Pixels(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    std::vector<uint8_t> data;
    EncodeGIFLZW(data, pixels.data(), width, height);
    return Data(data);
  }
  // The frame is filled with one index and has neither a control block nor a local table, so it
  // uses the global colours.
  GifBuilder& Frame(int32_t left, int32_t top, int32_t width, int32_t height, uint8_t index) {
    return Descriptor(left, top, width, height).Pixels(std::vector<uint8_t>(size_t(width) * size_t(height), index), width, height);
  }
  std::string Done() { return bytes + ';'; }
};

// TPixel32 lists blue first, so the order is reversed against the red, green, blue of the file's
// tables.
TPixel32 BuilderColor(int32_t i) { return {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i), 255}; }

TPixel32 PixelAt(const TImageData& image, int32_t x, int32_t y) { return ReadPixel32(image, x, y); }

// Sub-block payloads of hand-packed codes, least significant bit first.
std::vector<uint8_t> PackCodes(int32_t minCodeSize, const std::vector<std::pair<int32_t, int32_t>>& codes) {
  // The result starts with the code size and has no sub-block lengths, which is the form
  // DecodeGIFLZW takes. For example, size 2 with the codes 4 and 6 of three bits each gives 4 + 6
  // * 8 = 52, so the bytes are 2 and 52.
  std::vector<uint8_t> packed{uint8_t(minCodeSize)};
  uint32_t buffer = 0;
  int32_t count = 0;
  for (const auto& [code, bits] : codes) {
    // At most seven bits are left over from earlier codes, so even a code of 13 bits fits the
    // 32-bit buffer easily.
    buffer |= uint32_t(code) << count;
    for (count += bits; count >= 8; count -= 8, buffer >>= 8) packed.push_back(uint8_t(buffer));
  }
  if (count > 0) packed.push_back(uint8_t(buffer));
  return packed;
}


// The image data without its sub-block lengths, as the decoder takes them.
std::vector<uint8_t> Unblock(const std::vector<uint8_t>& data) {
  // The code size in front is kept, and each length byte leads to the next until a zero or the end
  // of the data: 8, 2, a, b, 0 becomes 8, a, b. The data must not be empty.
  std::vector<uint8_t> out{data[0]};
  for (size_t i = 1; i < data.size() && data[i] != 0; i += size_t(data[i]) + 1)
    out.insert(out.end(), data.begin() + long(i) + 1, data.begin() + long(i) + 1 + data[i]);
  return out;
}

}  // namespace

TEST_F(GifCodec, ComposedFramesEqualImageMagicksCoalescedFrames) {
  for (const char* name : {"anim-undefined", "anim-none", "anim-background", "anim-previous", "interlaced",
                           "two-colors", "noise", "netpbm-interlaced", "netpbm-transparent"}) {
    SCOPED_TRACE(name);
    Images images;
    ASSERT_TRUE(LoadAll(GifFormat(), GifFixture(std::string(name) + ".gif"), images));
    // The expected file holds all coalesced frames one after another, four bytes per pixel. The
    // offset moves through it by the size of each loaded frame and has to arrive exactly at its
    // end, which also catches a wrong number of frames.
    const std::string expected = GifFixture(std::string(name) + ".rgba");
    size_t offset = 0;
    for (const TImageData& frame : images.list) {
      ASSERT_EQ(frame.Format, F::A8R8G8B8);
      const std::vector<uint8_t> rgba = ToRgba(frame);
      // This has to stop the test before the span is formed, because a surplus frame would
      // otherwise read past the expected data.
      ASSERT_LE(offset + rgba.size(), expected.size());
      ExpectRgbaEqual(rgba, std::span(reinterpret_cast<const uint8_t*>(expected.data()) + offset, rgba.size()), frame.Width);
      offset += rgba.size();
    }
    EXPECT_EQ(offset, expected.size()) << "frame count or screen size differs";
  }
}

TEST_F(GifCodec, WithoutLoadAnimatedFramesComeAsStoredAtTheirOwnSizes) {
  GifFormat().SetLoadAnimated(false);
  for (const char* name : {"anim-undefined", "anim-none", "anim-background", "anim-previous"}) {
    SCOPED_TRACE(name);
    Images images;
    ASSERT_TRUE(LoadAll(GifFormat(), GifFixture(std::string(name) + ".gif"), images));
    ASSERT_EQ(images.list.size(), 4u);
    // Only the first frame covers the whole 24 x 16 screen; the others are the smaller rectangles
    // that composing would draw over it.
    const int32_t sizes[4][2] = {{24, 16}, {10, 8}, {8, 6}, {6, 5}};
    std::vector<uint8_t> all;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(images.list[i].Format, F::Index8);
      EXPECT_EQ(images.list[i].Width, sizes[i][0]);
      EXPECT_EQ(images.list[i].Height, sizes[i][1]);
      const std::vector<uint8_t> rgba = ToRgba(images.list[i]);
      all.insert(all.end(), rgba.begin(), rgba.end());
    }
    // The frames differ in width, so the joined pixels have no common row length, and 1 is passed
    // as the width.
    ExpectRgbaEqual(all, ToBytes(GifFixture(std::string(name) + ".frames.rgba")), 1);
  }
}

TEST_F(GifCodec, LoadAnimatedIsOption56) {
  EXPECT_EQ(GetImagingOption(GIFLoadAnimatedOption), 1);
  // The option and the codec's property are one setting: writing 0 through the option switches the
  // property off. TearDown turns it on again.
  ASSERT_TRUE(SetImagingOption(GIFLoadAnimatedOption, 0));
  EXPECT_FALSE(GifFormat().LoadAnimated());
}

TEST_F(GifCodec, InterlacedRowsComeInFourPasses) {
  std::vector<int32_t> order{0};
  // The function gets the current row and returns the next one, or a negative number when no rows
  // are left, keeping its place in pass. Row 0 is the start and never returned, so it is put in by
  // hand. For ten rows the passes are 0 8, then 4, then 2 6, then the odd rows.
  for (int32_t pass = 0, row = 0; (row = NextInterlacedRow(row, 10, pass)) >= 0;) order.push_back(row);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  // Every height visits each row once, skipping passes that start below the last row.
  for (int32_t height = 1; height <= 20; ++height) {
    std::vector<int32_t> seen(size_t(height), 0);
    ++seen[0];
    for (int32_t pass = 0, row = 0; (row = NextInterlacedRow(row, height, pass)) >= 0;) ++seen[size_t(row)];
    EXPECT_EQ(seen, std::vector<int32_t>(size_t(height), 1)) << "height " << height;
  }
  // The decoder places stored row k at the k-th row of that order.
  std::vector<uint8_t> stored;
  // Each stored row of three pixels carries its own number, so a decoded row tells which stored
  // row landed there: stored row 1 belongs in row 8, stored row 2 in row 4.
  for (int32_t k = 0; k < 10; ++k) stored.insert(stored.end(), 3, uint8_t(k));
  std::vector<uint8_t> data, pixels(30);
  EncodeGIFLZW(data, stored.data(), 3, 10);
  DecodeGIFLZW(Unblock(data), pixels.data(), true, 3, 10);
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(pixels[size_t(order[size_t(k)]) * 3], k) << "row " << order[size_t(k)];
}

// ---- The LZW coder ---------------------------------------------------------------------

TEST(GifLzw, DecodesWhatItEncodes) {
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(5);
  struct Case {
    const char* what;
    int32_t width, height;
    std::vector<uint8_t> pixels;
  };
  std::vector<Case> cases{{"one pixel", 1, 1, {7}}, {"one long run", 5000, 1, std::vector<uint8_t>(5000, 200)}};
  Case noise{"noise that fills the table many times", 300, 200, std::vector<uint8_t>(60000)};
  for (uint8_t& p : noise.pixels) p = uint8_t(random());
  Case ramp{"repeating ramps", 256, 64, std::vector<uint8_t>(256 * 64)};
  // The values rise by one or two per pixel and wrap at 256. The pattern repeats after 1280
  // pixels, because 1280 * 7 / 5 = 1792 is a multiple of 256, so longer and longer strings enter
  // the table.
  for (size_t i = 0; i < ramp.pixels.size(); ++i) ramp.pixels[i] = uint8_t(i * 7 / 5);
  cases.push_back(noise);
  cases.push_back(ramp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffer is filled with 0xEE beforehand, so that pixels the decoder skips do not pass for
    // decoded ones.
    std::vector<uint8_t> data, pixels(c.pixels.size(), 0xEE);
    EncodeGIFLZW(data, c.pixels.data(), c.width, c.height);
    // Sub-blocks of 255 bytes, then the rest, then the empty one.
    for (size_t i = 1; data[i] != 0; i += size_t(data[i]) + 1) {
      // A sub-block is the last with data if the step past it lands on the final byte, the empty
      // block. Only that one may be shorter than 255 bytes.
      const bool last = i + size_t(data[i]) + 1 == data.size() - 1;
      EXPECT_TRUE(last || data[i] == 255) << "sub-block at " << i;
    }
    EXPECT_EQ(data.back(), 0);
    DecodeGIFLZW(Unblock(data), pixels.data(), false, c.width, c.height);
    EXPECT_EQ(pixels, c.pixels);
  }
}

// Codes after the table is full (4096 entries) keep decoding with 12 bits until a clear
// code; nothing is added beyond the table.
TEST(GifLzw, FullTableDecodesOnWithoutAddingEntries) {
  // With 8-bit pixels 256 is the clear code and 257 the end code, so the first free entry is 258.
  // Codes start out nine bits wide.
  std::vector<std::pair<int32_t, int32_t>> codes{{256, 9}};
  std::vector<uint8_t> expected;
  int32_t size = 9, nextFree = 258;
  for (int32_t k = 0; k < 5000; ++k) {
    const int32_t literal = k * 31 % 256;
    codes.push_back({literal, size});
    expected.push_back(uint8_t(literal));
    // Mirrors the decoder's table. The first code after a clear adds no entry, each later one adds
    // one, and the width grows when the next free entry no longer fits: after k = 254 it is 258 +
    // 254 = 512, so the following code takes ten bits. From k = 3838 on the table is full at 4096
    // and the width stays at 12 for the remaining 1161 literals.
    if (k > 0 && nextFree < 4096 && ++nextFree == 1 << size && size < 12) ++size;
  }
  codes.push_back({257, size});
  std::vector<uint8_t> pixels(expected.size());
  DecodeGIFLZW(PackCodes(8, codes), pixels.data(), false, int32_t(expected.size()), 1);
  EXPECT_EQ(pixels, expected);
}

TEST(GifLzw, RejectsBadCodeSizesAndCodesThatReferToNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  // With a minimum code size of 2 the clear code is 4, the end code 5 and the first free entry 6.
  // After 4 and 1 a code of 6 could still mean the entry now being made, but 7 refers to nothing.
  // Directly after a clear even 6 is wrong, as there is no previous string to extend.
  const Case cases[] = {
      {"no data", {}},
      {"minimum code size 1", PackCodes(1, {{2, 2}, {1, 2}})},
      {"minimum code size 10", PackCodes(10, {{1024, 11}, {1, 11}})},
      {"minimum code size 12", PackCodes(12, {{4096, 13}})},
      {"a code beyond the next free one", PackCodes(2, {{4, 3}, {1, 3}, {7, 3}})},
      {"a string code right after a clear code", PackCodes(2, {{4, 3}, {6, 3}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> pixels(16);
    try {
      DecodeGIFLZW(c.data, pixels.data(), false, 4, 4);
      ADD_FAILURE() << "decoded";
    } catch (const EImagingError& e) {
      EXPECT_EQ(e.Message(), SGIFDecodingError);
    }
  }
}

TEST(GifLzw, DataEndingEarlyLeavesTheRestOfTheFrame) {
  std::vector<uint8_t> source(400), data;
  // The values run from 1 to 251 and are never 0, so a zero in the output marks a pixel the
  // decoder did not reach.
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 13 % 251 + 1);
  EncodeGIFLZW(data, source.data(), 20, 20);
  std::vector<uint8_t> codes = Unblock(data);
  // Half the codes are cut off, the end code among them. The decoder must neither raise nor touch
  // the pixels beyond the last complete code.
  codes.resize(codes.size() / 2);
  std::vector<uint8_t> pixels(400, 0);
  DecodeGIFLZW(codes, pixels.data(), false, 20, 20);
  EXPECT_EQ(pixels[0], source[0]);
  EXPECT_EQ(pixels[399], 0);
  // The first zero gives the number of decoded pixels. All of them must agree with the source, so
  // the cut may shorten the output but not corrupt it.
  const auto decoded = size_t(std::find(pixels.begin(), pixels.end(), 0) - pixels.begin());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + long(decoded), source.begin()));
}

// ---- Hand-made files -----------------------------------------------------------------------

TEST_F(GifCodec, AFrameThatFailsToDecodeIsDroppedAndLoadingGoesOn) {
  GifFormat().SetLoadAnimated(false);
  // The second frame has a code size of 12, which the decoder rejects. Its sub-block lengths are
  // still sound, two bytes and then the empty block, so the reader can find the frame behind it.
  // The frames with index 1 and index 3 remain.
  const std::string file = GifBuilder()
                               .Header(4, 4, 2)
                               .Frame(0, 0, 4, 4, 1)
                               .Descriptor(0, 0, 4, 4)
                               .Data(std::vector<uint8_t>{12, 2, 0xFF, 0xFF, 0})
                               .Frame(0, 0, 2, 2, 3)
                               .Done();
  Images images;
  ASSERT_TRUE(LoadAll(GifFormat(), file, images));
  ASSERT_EQ(images.list.size(), 2u);
  EXPECT_EQ(images.list[0].Bits[0], 1);
  EXPECT_EQ(images.list[1].Bits[0], 3);
}

// Without any colour table the 3-3-2 colour cube stands in, all 256 entries opaque.
TEST_F(GifCodec, MissingColourTablesGiveTheColourCube) {
  const std::string file = GifBuilder().Header(16, 16).Descriptor(0, 0, 16, 16).Pixels([] {
    std::vector<uint8_t> p(256);
    // The 16 x 16 frame uses each of the 256 indexes once, with index i at column i % 16 and row i
    // / 16. This lets the composed image be checked against the palette by position.
    for (size_t i = 0; i < 256; ++i) p[i] = uint8_t(i);
    return p;
  }(), 16, 16).Done();
  std::array<TPixel32, 256> cube;
  FillBitFieldPalette(cube.data(), 256, 3, 3, 2, 255);
  GifFormat().SetLoadAnimated(false);
  Images raw;
  ASSERT_TRUE(LoadAll(GifFormat(), file, raw));
  EXPECT_TRUE(std::equal(cube.begin(), cube.end(), raw.list[0].Palette));
  GifFormat().SetLoadAnimated(true);
  Images composed;
  ASSERT_TRUE(LoadAll(GifFormat(), file, composed));
  for (int32_t i : {0, 1, 100, 255}) EXPECT_EQ(PixelAt(composed.list[0], i % 16, i / 16), cube[size_t(i)]) << i;
}

TEST_F(GifCodec, FramesReachingBeyondTheScreen) {
  struct Case {
    const char* what;
    std::string file;
    size_t frames;
    int32_t screenWidth, screenHeight;
  };
  // The screen grows to the far edge of a frame that starts on it: left 3 plus width 6 gives 9,
  // top 2 plus height 3 gives 5. A frame starting at 6 on a screen 4 wide lies wholly outside and
  // is dropped. In the last case the first frame has no width to offer, so the second sets it to
  // 2, while the height of 4 stays.
  const Case cases[] = {
      {"a frame larger than the screen keeps its size, the screen grows",
       GifBuilder().Header(4, 4, 2).Frame(0, 0, 8, 6, 2).Done(), 1, 8, 6},
      {"a frame reaching past the edge grows the screen", GifBuilder().Header(4, 4, 2).Frame(0, 0, 4, 4, 1).Frame(3, 2, 6, 3, 2).Done(), 2, 9, 5},
      {"a frame far beyond the screen is dropped", GifBuilder().Header(4, 4, 2).Frame(0, 0, 4, 4, 1).Frame(6, 0, 2, 2, 2).Done(), 1, 4, 4},
      {"a screen of 0 x 0 takes the frame's size", GifBuilder().Header(0, 0, 2).Frame(0, 0, 5, 3, 1).Done(), 1, 5, 3},
      {"a frame of width 0 on a screen of width 0 is dropped",
       GifBuilder().Header(0, 4, 2).Frame(0, 0, 0, 4, 1).Frame(0, 0, 2, 2, 2).Done(), 1, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Images images;
    ASSERT_TRUE(LoadAll(GifFormat(), c.file, images));
    ASSERT_EQ(images.list.size(), c.frames);
    // Composed frames have the size of the screen, so the last one shows how far the screen has
    // grown.
    EXPECT_EQ(images.list.back().Width, c.screenWidth);
    EXPECT_EQ(images.list.back().Height, c.screenHeight);
  }
  // The large frame's rows decode in place.
  GifFormat().SetLoadAnimated(false);
  std::vector<uint8_t> pixels(48);
  // Each pixel is its column plus ten times its row. The largest is 7 + 50 = 57, which fits the 64
  // colours of the header below, and a row put in the wrong place shows at once.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 8 + i / 8 * 10);
  Images images;
  ASSERT_TRUE(LoadAll(GifFormat(), GifBuilder().Header(4, 4, 6).Descriptor(0, 0, 8, 6).Pixels(pixels, 8, 6).Done(), images));
  EXPECT_EQ(std::vector<uint8_t>(images.list[0].Bits, images.list[0].Bits + 48), pixels);
}

// Tiny frames on a screen of 4096 x 4096: seventy composed copies would take 4.7 GB.
TEST_F(GifCodec, AnimationsTooLargeToComposeAreRefused) {
  GifBuilder gif;
  gif.Header(4096, 4096, 1);
  for (int k = 0; k < 70; ++k) gif.Frame(0, 0, 1, 1, 1);
  const std::string file = gif.Done();
  const std::string message = [&] {
    try {
      Images images;
      LoadAll(GifFormat(), file, images);
    } catch (const EImagingError& e) {
      return e.Message();
    }
    return std::string();
  }();
  // The message is searched for and not compared whole, because the load wraps it in text of its
  // own.
  EXPECT_NE(message.find("GIF animation of 70 frames of 4096 x 4096 pixels is too large to compose."), std::string::npos)
      << message;
  // The first frame alone, as a picture shows it, and the stored frames still load.
  Images first;
  // The last argument asks for the first frame only, which needs a single screen of 4096 x 4096.
  // Without composing, the seventy frames are one pixel each. Neither comes near the limit.
  ASSERT_TRUE(LoadAll(GifFormat(), file, first, true));
  EXPECT_EQ(first.list[0].Width, 4096);
  GifFormat().SetLoadAnimated(false);
  Images raw;
  ASSERT_TRUE(LoadAll(GifFormat(), file, raw));
  EXPECT_EQ(raw.list.size(), 70u);
}

// Eighteen frames of 11000 x 11000, each within the pixel cap and filled by its data (one
// colour, 44 KB of codes), in a file of under a megabyte: decoding them one after another
// would take over two gigabytes before any limit was looked at.
std::string HugeFramesGif() { return OneColourGif(11000, 11000, 18); }

// Returns the message of an imaging error, or an empty string if the load succeeds, so that a
// caller searching for a text fails in that case too. Other kinds of exception pass through and
// fail the test.
std::string LoadFailure(const std::function<void()>& load) {
  try {
    load();
  } catch (const EImagingError& e) {
    return e.Message();
  }
  return "";
}

TEST_F(GifCodec, FramesTooLargeInAllAreRefusedBeforeAnyIsDecoded) {
  const std::string file = HugeFramesGif();
  // The small file proves the point of the test: its size says nothing about the memory needed. At
  // one byte per pixel, 18 frames of 11000 x 11000 come to 2,178,000,000 bytes.
  ASSERT_LT(file.size(), 1000000u);
  const std::string limit = " exceeds the limit of " + std::to_string(MaxImageDataSize) + " bytes.";
  // The total has to be checked in both modes, since the frames are decoded to their stored size
  // whether or not they are composed afterwards.
  for (bool animated : {true, false}) {
    GifFormat().SetLoadAnimated(animated);
    const std::string message = LoadFailure([&] {
      Images images;
      LoadAll(GifFormat(), file, images);
    });
    EXPECT_NE(message.find(limit), std::string::npos) << animated << ": " << message;
  }
}

// A load of the first frame decodes the frames one at a time until one decodes: frames after
// it, however many, are not weighed together with it (1,100 frames of 1920 x 1080 take more
// than the limit together).
TEST_F(GifCodec, TheFirstFrameLoadsWhateverFramesFollowIt) {
  const std::string file = OneColourGif(1920, 1080, 1100);
  for (bool animated : {true, false}) {
    GifFormat().SetLoadAnimated(animated);
    Images images;
    ASSERT_TRUE(LoadAll(GifFormat(), file, images, true)) << animated;
    ASSERT_EQ(images.list.size(), 1u);
    EXPECT_EQ(images.list[0].Width, 1920);
    EXPECT_EQ(images.list[0].Height, 1080);
  }
  // The picture class wants the first frame only.
  GifFormat().SetLoadAnimated(true);
  TImagingGIF graphic;
  gui::TMemoryStream stream;
  Fill(stream, file);
  graphic.LoadFromStream(stream);
  EXPECT_EQ(graphic.Width(), 1920);
}

// The first frame means the first one that decodes: the broken one is passed over, and loading
// stops after the next. The result is the frame with index 1, and the one with index 3 is not
// added.
TEST_F(GifCodec, OnlyTheFirstFrameIsDecodedWhenOnlyTheFirstIsWanted) {
  const std::string file = GifBuilder()
                               .Header(4, 4, 2)
                               .Descriptor(0, 0, 4, 4)
                               .Data(std::vector<uint8_t>{12, 2, 0xFF, 0xFF, 0})  // cannot be decoded
                               .Frame(0, 0, 4, 4, 1)
                               .Frame(0, 0, 2, 2, 3)
                               .Done();
  GifFormat().SetLoadAnimated(false);
  Images raw;
  ASSERT_TRUE(LoadAll(GifFormat(), file, raw, true));
  ASSERT_EQ(raw.list.size(), 1u);
  EXPECT_EQ(raw.list[0].Bits[0], 1);
  GifFormat().SetLoadAnimated(true);
  Images composed;
  ASSERT_TRUE(LoadAll(GifFormat(), file, composed, true));
  ASSERT_EQ(composed.list.size(), 1u);
  EXPECT_EQ(PixelAt(composed.list[0], 3, 3), BuilderColor(1));
}

TEST_F(GifCodec, DisposalToBackgroundWithoutTransparencyFillsWithTheBackgroundColour) {
  const std::string file = GifBuilder()
                               .Header(4, 4, 3, 5)
                               .Control(2, false, 0)
                               .Frame(0, 0, 4, 4, 1)
                               .Frame(0, 0, 2, 2, 2)
                               .Done();
  Images images;
  ASSERT_TRUE(LoadAll(GifFormat(), file, images));
  ASSERT_EQ(images.list.size(), 2u);
  EXPECT_EQ(PixelAt(images.list[0], 3, 3), BuilderColor(1));
  EXPECT_EQ(PixelAt(images.list[1], 0, 0), BuilderColor(2));
  EXPECT_EQ(PixelAt(images.list[1], 3, 3), BuilderColor(5));
}

TEST_F(GifCodec, AFileEndingEarlyKeepsTheFramesReadSoFar) {
  const std::string file = GifFixture("anim-none.gif");
  struct Case {
    const char* what;
    std::string bytes;
    size_t frames;
  };
  // The length is given because the text contains zero bytes. The search runs from the end of the
  // file to find the last such descriptor.
  const size_t lastFrame = file.rfind(std::string(",\x02\x00\x09\x00", 5));  // the descriptor at 2, 9
  ASSERT_NE(lastFrame, std::string::npos);
  const Case cases[] = {
      {"no trailer", file.substr(0, file.size() - 1), 4},
      {"cut inside the last descriptor", file.substr(0, lastFrame + 4), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Images images;
    ASSERT_TRUE(LoadAll(GifFormat(), c.bytes, images));
    EXPECT_EQ(images.list.size(), c.frames);
  }
}

TEST_F(GifCodec, TheStreamStopsRightAfterTheTrailer) {
  const std::string file = GifFixture("interlaced.gif");
  gui::TMemoryStream stream;
  // Bytes after the trailer belong to whoever reads the stream next, so the codec may not consume
  // them or run on to the end.
  Fill(stream, file + "and then something else");
  Images images;
  ASSERT_TRUE(GifFormat().LoadImagesFromStream(stream, images.list, false));
  EXPECT_EQ(stream.Position(), int64_t(file.size()));
}

// ---- Writing -------------------------------------------------------------------------------

TEST_F(GifCodec, WritesEveryImageAsAFrameWithDelay65AndNoLoop) {
  Images images;
  for (const auto& [w, h] : {std::pair{5, 3}, std::pair{7, 2}}) {
    TImageData image;
    ASSERT_TRUE(CreateImageData(w, h, F::Index8, image));
    for (int32_t i = 0; i < w * h; ++i) image.Bits[i] = uint8_t(i * 11);
    // The 256 entries all differ, so an index that was changed on the way shows up as a wrong
    // colour.
    for (int32_t i = 0; i < 256; ++i) image.Palette[i] = {uint8_t(i), uint8_t(i ^ 0x55), uint8_t(255 - i), 255};
    images.list.push_back(image);
  }
  const std::string file = SaveAll(GifFormat(), images.list);
  ASSERT_GT(file.size(), 13u);
  // The screen is 7 x 3, the largest width and the largest height among the two images, although
  // neither image has that size. The top bit of 0x70 is clear, so there is no global colour table.
  EXPECT_EQ(file.substr(0, 13), std::string("GIF89a\x07\x00\x03\x00\x70\x00\x00", 13));
  // The delay is stored low byte first, and 0x41 is 65.
  EXPECT_EQ(file.substr(13, 8), std::string("!\xF9\x04\x00\x41\x00\x00\x00", 8));
  // The first image keeps its own size of 5 x 3 at the top left corner. 0x87 announces a local
  // table of 256 colours, so each image can bring its own palette.
  EXPECT_EQ(file.substr(21, 10), std::string(",\x00\x00\x00\x00\x05\x00\x03\x00\x87", 10));
  EXPECT_EQ(file.find("NETSCAPE"), std::string::npos);
  EXPECT_EQ(file.back(), ';');

  GifFormat().SetLoadAnimated(false);
  Images loaded;
  ASSERT_TRUE(LoadAll(GifFormat(), file, loaded));
  ASSERT_EQ(loaded.list.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(ToRgba(loaded.list[i]), ToRgba(images.list[i]));
    // The indexes are compared as well as the colours: an image that is already indexed has to be
    // written without reordering its palette.
    EXPECT_EQ(std::vector<uint8_t>(loaded.list[i].Bits, loaded.list[i].Bits + loaded.list[i].Size),
              std::vector<uint8_t>(images.list[i].Bits, images.list[i].Bits + images.list[i].Size));
  }
}

TEST_F(GifCodec, WrittenFilesDecodeEqualInGiftopnm) {
  if (!ToolExists("giftopnm")) GTEST_SKIP() << "giftopnm (netpbm) is not installed";
  std::mt19937 random(11);
  Images images;
  for (int32_t k = 0; k < 3; ++k) {
    TImageData image;
    // The frames measure 90 x 70, 97 x 65 and 104 x 60, so one read out of turn fails on its size.
    ASSERT_TRUE(CreateImageData(90 + k * 7, 70 - k * 5, F::Index8, image));
    // Noise in the first frame overflows the encoder's table; the others have runs.
    for (int64_t i = 0; i < image.Size; ++i) image.Bits[i] = k == 0 ? uint8_t(random()) : uint8_t(i / (k * 9 + 1));
    for (int32_t i = 0; i < 256; ++i) image.Palette[i] = {uint8_t(i * 7), uint8_t(i), uint8_t(i * 3), 255};
    images.list.push_back(image);
  }
  const std::string path = WriteTempFile("ours.gif", SaveAll(GifFormat(), images.list));
  std::string ppm = RunTool("giftopnm --image=all " + path + " 2>/dev/null");
  ASSERT_FALSE(ppm.empty());
  for (const TImageData& image : images.list) {
    SCOPED_TRACE(image.Width);
    const Pnm frame = ReadPnm(ppm);
    ASSERT_EQ(frame.Width, image.Width);
    ASSERT_EQ(frame.Height, image.Height);
    ExpectRgbaEqual(PnmToRgba(frame), ToRgba(image), image.Width);
    // Drops the frame just read: everything up to the end of its header line "255", four more
    // characters for that line, and the samples. The first match is the right one because no width
    // or height used here is 255.
    ppm = ppm.substr(ppm.find("255\n") + 4 + frame.Samples.size());
  }
}

TEST_F(GifCodec, WritingConvertsToIndexed) {
  Image image(6, 4, F::R8G8B8);
  // Pixel n gets 255 in channel n % 3. The image has only 24 pixels, so its colours fit a palette
  // of 256 entries and the conversion has no need to lose any.
  for (int64_t i = 0; i < image.image.Size; i += 3) image.image.Bits[i + size_t(i / 3 % 3)] = 255;
  TDynImageDataArray one{image.image};
  const std::string file = SaveAll(GifFormat(), one);
  Images loaded;
  ASSERT_TRUE(LoadAll(GifFormat(), file, loaded));
  ExpectRgbaEqual(ToRgba(loaded.list[0]), ToRgba(image.image), 6);
}

TEST_F(GifCodec, RefusesImagesWiderThanTheFileCanSay) {
  // Sizes in a GIF take 16 bits. Written without a check, 70000 would wrap to 70000 - 65536 =
  // 4464.
  Image image(70000, 1, F::Index8);
  TDynImageDataArray one{image.image};
  try {
    SaveAll(GifFormat(), one);
    ADD_FAILURE() << "saved";
  } catch (const EImagingError& e) {
    EXPECT_NE(e.Message().find("GIF images are at most 65535 pixels on a side; this one is 70000 x 1."), std::string::npos)
        << e.Message();
  }
}

// ---- Picture class and damaged files ------------------------------------------------------

TEST_F(GifCodec, ThePictureClassShowsTheFirstComposedFrame) {
  TImagingGIF graphic;
  EXPECT_EQ(graphic.DefaultExtension(), "gif");
  gui::TMemoryStream stream;
  Fill(stream, GifFixture("anim-background.gif"));
  graphic.LoadFromStream(stream);
  ASSERT_EQ(graphic.Width(), 24);
  ASSERT_EQ(graphic.Height(), 16);
  const std::string expected = GifFixture("anim-background.rgba");
  for (int32_t y : {0, 7, 15}) {
    const auto* row = static_cast<const uint8_t*>(graphic.ScanLine(y));
    for (int32_t x : {0, 11, 23}) {
      const size_t i = size_t(y * 24 + x) * 4;
      // Scan lines hold blue first and red third, while the expected file starts with red, so the
      // offsets 0 and 2 change places.
      EXPECT_EQ(row[x * 4 + 2], uint8_t(expected[i])) << x << "," << y;
      EXPECT_EQ(row[x * 4], uint8_t(expected[i + 2])) << x << "," << y;
    }
  }
  // Saving from the picture and loading the result with the codec checks that what the class
  // writes is a GIF the codec can read.
  gui::TMemoryStream saved;
  graphic.SaveToStream(saved);
  Images images;
  ASSERT_TRUE(LoadAll(GifFormat(), Contents(saved), images));
  EXPECT_EQ(images.list[0].Width, 24);
}

TEST_F(GifCodec, DamagedCopiesOfEveryFixtureFailCleanly) {
  for (const char* name : {"anim-undefined", "anim-background", "anim-previous", "interlaced", "two-colors", "noise",
                           "netpbm-interlaced", "netpbm-transparent"}) {
    SCOPED_TRACE(name);
    ExpectCleanLoadsOfDamagedCopies(GifFormat(), GifFixture(std::string(name) + ".gif"), 1600);
  }
  // The loads above composed their frames. This run damages a file on the other path, where frames
  // are returned as stored.
  GifFormat().SetLoadAnimated(false);
  ExpectCleanLoadsOfDamagedCopies(GifFormat(), GifFixture("anim-previous.gif"));
}
