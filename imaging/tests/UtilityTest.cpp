// Clipping, file-mask matching, integer helpers, fills, swaps, CRC-32 and colour spaces.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <random>
#include <vector>

#include "imaging/core/ImagingColors.h"
#include "imaging/core/ImagingUtility.h"

using namespace imaging;

// Checks the imaging helpers against small tables of worked results and, for the checksum, against
// zlib as an independent reference. The clipping tests copy each row into local variables, let the
// function change them through its references, and compare what is left, so a result is a changed
// rectangle and not a return value. The tests share no state and can run in any order. Many inputs
// sit at a limit: empty sizes, the ends of the integer range, NaN, and lengths that are no
// multiple of the element.
TEST(Clipping, FillRect) {
  struct Row {
    int32_t x, w;
    int32_t clipLeft, clipRight;
    int32_t expectedX, expectedW;
  };
  // The right edge is exclusive: 10 + 5 is cut at 12, leaving 2. An empty result may be 0 or
  // negative: INT32_MIN + INT32_MAX ends at -1, and measured from the clipped x of 0 that is a
  // width of -1. In the last row 5 + INT32_MAX passes the int32_t range, yet the width must be 12
  // - 5 = 7.
  const Row rows[] = {
      {10, 5, 0, 12, 10, 2}, {15, 5, 0, 12, 15, 0}, {-3, 5, 0, 12, 0, 2},
      {-3, 20, 0, 12, 0, 12}, {INT32_MIN, INT32_MAX, 0, 12, 0, -1}, {5, INT32_MAX, 0, 12, 5, 7},
  };
  for (const Row& r : rows) {
    // One row serves both axes, so x and y must come out alike.
    int32_t x = r.x, y = r.x, w = r.w, h = r.w;
    ClipFillRect(x, y, w, h, {r.clipLeft, r.clipLeft, r.clipRight, r.clipRight});
    EXPECT_EQ((std::array{x, w, y, h}), (std::array{r.expectedX, r.expectedW, r.expectedX, r.expectedW}))
        << r.x << " " << r.w;
  }
}

TEST(Clipping, CopyRect) {
  struct Row {
    int32_t srcX, dstX, width, srcExtent, clipLeft, clipRight;
    int32_t expectedSrcX, expectedDstX, expectedWidth;
  };
  // In the first row the source's shift of 5 already takes the destination from -1 to 4, so it
  // needs no shift of its own and the width loses 5, not 6.
  const Row rows[] = {
      {-5, -1, 20, 100, 0, 100, 0, 4, 15},  // both negative: positions move together
      {0, 0, 10, 6, 0, 100, 0, 0, 6},       // cut to the source
      {2, 95, 10, 100, 0, 100, 2, 95, 5},   // cut to the clip
      {0, 3, 10, 100, 5, 100, 2, 5, 8},     // destination below the clip
      {50, 0, 10, 40, 0, 100, 50, 0, -10},  // source beyond its image: nothing to copy
  };
  for (const Row& r : rows) {
    int32_t sx = r.srcX, sy = r.srcX, w = r.width, h = r.width, dx = r.dstX, dy = r.dstX;
    ClipCopyRect(sx, sy, w, h, dx, dy, r.srcExtent, r.srcExtent, {r.clipLeft, r.clipLeft, r.clipRight, r.clipRight});
    EXPECT_EQ((std::array{sx, dx, w}), (std::array{r.expectedSrcX, r.expectedDstX, r.expectedWidth})) << r.srcX;
    EXPECT_EQ((std::array{sy, dy, h}), (std::array{sx, dx, w}));
  }
}

TEST(Clipping, StretchRects) {
  struct Row {
    int32_t srcX, srcW, dstX, dstW, srcExtent, clipRight;
    int32_t eSrcX, eSrcW, eDstX, eDstW;
  };
  // A cut on one side is carried to the other by the ratio of the widths. In the second row 4 of
  // 20 destination pixels go, which at 10 / 20 is 2 source pixels, leaving 8 and 16.
  const Row rows[] = {
      {0, 10, 0, 20, 10, 100, 0, 10, 0, 20},    // inside: unchanged
      {0, 10, -4, 20, 10, 100, 2, 8, 0, 16},    // destination below the clip: d = round(4 / 2)
      {-2, 10, 0, 20, 10, 100, 0, 8, 4, 16},    // source negative: destination moves by 2 * 2
      {5, 10, 0, 20, 10, 100, 5, 5, 0, 10},     // source past its image: destination scaled
      {0, 10, 90, 20, 10, 100, 0, 5, 90, 10},   // destination past the clip: source scaled
      {0, 3, 0, 2, 3, 1, 0, 2, 0, 1},           // round(1/2 * 3) = round(1.5) = 2, ties to even
      {0, 0, 0, 20, 10, 100, 0, 0, 0, 20},      // empty source: left alone, caller sees 0
      {0, 10, 0, 0, 10, 100, 0, 10, 0, 0},
  };
  for (const Row& r : rows) {
    // The vertical span is a single row that fits both source and clip, so the horizontal numbers
    // alone decide the outcome.
    int32_t sx = r.srcX, sy = 0, sw = r.srcW, sh = 1, dx = r.dstX, dy = 0, dw = r.dstW, dh = 1;
    ClipStretchRects(sx, sy, sw, sh, dx, dy, dw, dh, r.srcExtent, 1, {0, 0, r.clipRight, 1});
    EXPECT_EQ((std::array{sx, sw, dx, dw}), (std::array{r.eSrcX, r.eSrcW, r.eDstX, r.eDstW}))
        << r.srcX << " " << r.srcW << " " << r.dstX << " " << r.dstW;
  }
}

TEST(Text, ExtensionWithoutDot) {
  EXPECT_EQ(ExtensionWithoutDot("photo.JPG"), "JPG");
  EXPECT_EQ(ExtensionWithoutDot("dir.d/archive.tar.gz"), "gz");
  EXPECT_EQ(ExtensionWithoutDot("dir.d/name"), "");
  EXPECT_EQ(ExtensionWithoutDot("name"), "");
  // The dot is dropped when characters follow it; a trailing one comes back itself, unlike the
  // empty result for a name without a dot.
  EXPECT_EQ(ExtensionWithoutDot("name."), ".");
}

TEST(Text, WildcardMatch) {
  struct Row {
    const char* subject;
    const char* mask;
    bool caseSensitive, expected;
  };
  // An empty mask matches any name here. "*ab" on "aab" needs a retry: after the first "a" the
  // mask wants "b", so the star must take one more character.
  const Row rows[] = {
      {"photo.JPG", "*.jpg", false, true},  {"photo.JPG", "*.jpg", true, false},
      {"a.b", "*.*", false, true},           {"abc", "a?c?", false, true},
      {"abc", "", false, true},              {"", "*", false, true},
      {"abc", "a*", false, true},            {"abc", "*c", false, true},
      {"abc", "*b", false, false},           {"aXbXc.png", "a*b*c.png", false, true},
      {"aab", "*ab", false, true},           {"abcd", "a?c", false, false},
      {"ab", "a**b", false, true},           {"x.tif", "*.tiff", false, false},
      {"mississippi", "m*iss*ppi", false, true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(WildcardMatch(r.subject, r.mask, r.caseSensitive), r.expected) << r.subject << " " << r.mask;
}

TEST(Numbers, Helpers) {
  EXPECT_EQ(ClampInt32(5, 0, 3), 3);
  EXPECT_EQ(ClampInt32(-5, 0, 3), 0);
  EXPECT_EQ(ClampByte(300), 255);
  EXPECT_EQ(ClampByte(-1), 0);
  EXPECT_EQ(ClampWord(70000), 65535);
  EXPECT_EQ(PowerOfTwo(10), 1024);
  EXPECT_EQ(ExactLog2(1024), 10);
  EXPECT_EQ(ExactLog2(1), 0);
  EXPECT_EQ(ExactLog2(1000), -1);
  EXPECT_EQ(ExactLog2(0), -1);
  EXPECT_EQ(ExactLog2(1 << 30), 30);
  EXPECT_EQ(FloorToInt(-1.5f), -2);
  EXPECT_EQ(CeilToInt(-1.5f), -1);
  // Converting an out-of-range float to int is undefined in C++, so the helper has to saturate
  // before it converts; NaN below gives 0.
  EXPECT_EQ(FloorToInt(1e20f), INT32_MAX);
  EXPECT_EQ(CeilToInt(NAN), 0);
  // The product, 4294836225, does not fit a signed 32-bit integer.
  EXPECT_EQ(MulDivWord(65535, 65535, 65535), 65535);
  // The larger side sets the count: 256 halves to 1 in eight steps, which makes nine levels.
  EXPECT_EQ(MipLevelCount(256, 64), 9);
  EXPECT_EQ(MipLevelCount(1, 1), 1);
  EXPECT_EQ(MipLevelCount(0, 5), 0);
  EXPECT_EQ(MipLevelCount(5, -1), 0);
  EXPECT_EQ(MipLevelCount(INT32_MAX, 1), 31);
  EXPECT_EQ(VolumeSliceCount(8, 4), 8 + 4 + 2 + 1);
  EXPECT_EQ(VolumeSliceCount(4, 5), 4 + 2 + 1 + 1 + 1);  // each level keeps at least one slice
  EXPECT_EQ(VolumeSliceCount(1, 100), 100);
}

TEST(Memory, Fills) {
  std::vector<uint8_t> b(7, 0xEE);
  // The size counts bytes, not words: three words in little-endian order, then the low byte of a
  // fourth.
  FillWords(b.data(), 7, 0x1234);
  EXPECT_EQ(b, (std::vector<uint8_t>{0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}));
  b.assign(7, 0xEE);
  // The tail takes the value's low 16 bits, then its low byte.
  FillLongWords(b.data(), 7, 0x44332211);
  EXPECT_EQ(b, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x11}));
  b.assign(7, 0xEE);
  // Five bytes are one whole value and one low byte; the two 0xEE after them show that nothing is
  // written past the size.
  FillLongWords(b.data(), 5, 0x44332211);
  EXPECT_EQ(b, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x11, 0xEE, 0xEE}));
  FillBytes(b.data(), 3, 9);
  EXPECT_EQ(b[2], 9);
  EXPECT_EQ(b[3], 0x44);
}

TEST(Memory, ByteSwaps) {
  // The upper half of the argument passes through unchanged.
  EXPECT_EQ(SwapBytes16(0xAABB1234u), 0xAABB3412u);
  EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
  uint16_t words[] = {0x0102, 0x0304};
  SwapBytes16Array(words, 2);
  EXPECT_EQ(words[1], 0x0403);
  uint32_t dwords[] = {0x01020304};
  SwapBytes32Array(dwords, 0);
  EXPECT_EQ(dwords[0], 0x01020304u);
  SwapBytes32Array(dwords, 1);
  EXPECT_EQ(dwords[0], 0x04030201u);
}

TEST(Crc32, PublishedValuesAndZlib) {
  // UpdateCrc32 only advances the register, so the caller sets it to all ones and inverts it at
  // the end.
  const auto crcOf = [](const void* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    UpdateCrc32(crc, data, size);
    return ~crc;
  };
  EXPECT_EQ(crcOf("abc", 3), 0x352441C2u);
  EXPECT_EQ(crcOf("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crcOf("", 0), 0u);

  std::mt19937 random(7);
  std::vector<uint8_t> data(100000);
  for (auto& b : data) b = uint8_t(random());
  // Fed in uneven pieces, it equals zlib's crc32 of the whole.
  uint32_t crc = 0xFFFFFFFF;
  size_t offset = 0;
  // The pieces, an empty one included, cover 54110 bytes; the call after the loop feeds the other
  // 45890.
  for (size_t piece : {0u, 1u, 13u, 4096u, 50000u}) {
    UpdateCrc32(crc, data.data() + offset, piece);
    offset += piece;
  }
  UpdateCrc32(crc, data.data() + offset, data.size() - offset);
  EXPECT_EQ(~crc, uint32_t(crc32(0, data.data(), uInt(data.size()))));
  // Without the customary inversions: the raw register update of a chunk layer.
  uint32_t raw = 0;
  UpdateCrc32(raw, "\x01", 1);
  EXPECT_EQ(raw, 0x77073096u);  // entry 1 of the published table
}

TEST(ColorSpaces, YCbCrAndCmyk) {
  uint8_t r, g, b;
  YCbCrToRgb8(128, 128, 128, r, g, b);
  EXPECT_EQ((std::array{r, g, b}), (std::array<uint8_t, 3>{128, 128, 128}));
  YCbCrToRgb8(255, 128, 255, r, g, b);
  EXPECT_EQ(r, 255);  // 255 + 1.402 * 127 clamped
  YCbCrToRgb8(0, 255, 0, r, g, b);
  // R = -179.45 -> 0; G = -43.7 + 91.4 = 47.69 -> 48; B = 225.04 -> 225
  EXPECT_EQ((std::array{r, g, b}), (std::array<uint8_t, 3>{0, 48, 225}));
  uint16_t r16, g16, b16;
  // Neutral chroma is 32768 at this depth, so blue equals the luma while red passes 65535 and is
  // clamped.
  YCbCrToRgb16(32768, 32768, 65535, r16, g16, b16);
  EXPECT_EQ(r16, 65535);
  EXPECT_EQ(b16, 32768);

  CmykToRgb8(0, 0, 0, 0, r, g, b);
  EXPECT_EQ((std::array{r, g, b}), (std::array<uint8_t, 3>{255, 255, 255}));
  CmykToRgb8(255, 255, 255, 255, r, g, b);
  EXPECT_EQ((std::array{r, g, b}), (std::array<uint8_t, 3>{0, 0, 0}));
  // The product term is truncated: 200 * 200 / 255 is 156.86 and counts as 156, which makes green
  // 11 and not 12.
  CmykToRgb8(100, 200, 0, 200, r, g, b);  // 255-100-200+78, 255-200-200+156, 255-0-200+0
  EXPECT_EQ((std::array{r, g, b}), (std::array<uint8_t, 3>{33, 11, 55}));
  CmykToRgb16(0, 65535, 32768, 0, r16, g16, b16);
  EXPECT_EQ((std::array{r16, g16, b16}), (std::array<uint16_t, 3>{65535, 0, 32767}));
}
