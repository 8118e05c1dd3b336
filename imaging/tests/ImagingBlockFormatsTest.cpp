/*
 * Checks the block-compressed image formats from both sides: hand-made 4 x 4 blocks are decoded
 * and compared with worked-out pixels, and chosen pixels are encoded and compared with worked-out
 * bytes. Small builders assemble blocks from two end values and a fixed ramp of indexes, so pixel
 * k shows palette entry k mod 4 (colour) or k mod 8 (alpha). Larger pictures go from plain to
 * packed and back, with the loss held to a bound taken from the value range of the block.
 * Conversions change the image record in place, so whatever is needed for comparison is kept
 * apart.
 */
#include "imaging/raw/ImagingBlockFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/tests/ImagingTestImages.h"

namespace imaging {
namespace {

using testing::TestImage;

// One hand-made block decoded through the format conversion.
std::vector<TPixel32> DecodeArgbBlock(TDataFormat format, const std::vector<uint8_t>& block) {
  // At 4 x 4 the image is exactly one block, so the bytes passed in must be one whole block of the
  // format: 8 for DXT1, 16 for DXT3, DXT5 and ATI2N.
  TestImage image(4, 4, format);
  image.FillBytes(block);
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not compile in
  // a function that returns one.
  EXPECT_TRUE(ChangeImageFormat(image.image, TDataFormat::A8R8G8B8));
  std::vector<TPixel32> pixels(16);
  // 64 bytes are sixteen pixels of four bytes, row by row.
  std::memcpy(pixels.data(), image.image.Bits, 64);
  return pixels;
}

// Takes the same path as DecodeArgbBlock but ends in Gray8 with one byte a pixel, so the image's
// bytes are already the sixteen decoded values.
std::vector<uint8_t> DecodeGrayBlock(TDataFormat format, const std::vector<uint8_t>& block) {
  TestImage image(4, 4, format);
  image.FillBytes(block);
  EXPECT_TRUE(ChangeImageFormat(image.image, TDataFormat::Gray8));
  return image.Bytes();
}

// Sixteen 2-bit indexes, pixel k taking index k mod 4; little-endian.
constexpr uint8_t RampIndexes[] = {0xE4, 0xE4, 0xE4, 0xE4};
// Sixteen 3-bit indexes, pixel k taking index k mod 8: 48 bits, little-endian.
constexpr uint8_t AlphaRampIndexes[] = {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};

// Joins the halves of a 16-byte block, or several blocks, in the order given. The order carries
// meaning: DXT3 and DXT5 hold alpha before colour, ATI2N holds red before green.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Endpoints go in low byte first, so 0xF800 becomes 0x00, 0xF8. The order of c0 and c1 also
// selects the DXT1 mode: c0 > c1 gives four colours, c0 <= c1 gives three and a transparent entry.
// Swapping the arguments therefore changes more than the palette order.
std::vector<uint8_t> ColorBlock(uint16_t c0, uint16_t c1) {
  return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8),
          RampIndexes[0], RampIndexes[1], RampIndexes[2], RampIndexes[3]};
}

// As with the colours, the order of the ends selects the palette: a0 > a1 gives six values between
// them, a0 <= a1 gives four values between them plus 0 and 255.
std::vector<uint8_t> AlphaBlock(uint8_t a0, uint8_t a1) {
  return {a0, a1, AlphaRampIndexes[0], AlphaRampIndexes[1], AlphaRampIndexes[2],
          AlphaRampIndexes[3], AlphaRampIndexes[4], AlphaRampIndexes[5]};
}

// Arguments come in reading order, but the pixel is stored blue first, so the initialiser is
// reversed. Code that looks at raw bytes finds blue at 0, green at 1, red at 2 and alpha at 3.
constexpr TPixel32 Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {b, g, r, a}; }

// Relies on the block having been built with RampIndexes; k % 4 is the index stored for pixel k.
void ExpectRamp(const std::vector<TPixel32>& pixels, const std::array<TPixel32, 4>& palette) {
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(pixels[k], palette[k % 4]) << "pixel " << k;
}

// Entry 2 is (2 c0 + c1) div 3 and entry 3 is (c0 + 2 c1) div 3. For red these are 510 div 3 = 170
// and 255 div 3 = 85, and blue mirrors them.
TEST(BlockDecoding, Dxt1FourColourBlockInterpolatesInThirds) {
  // Red (31, 0, 0) over blue (0, 0, 31): red > blue as 16-bit numbers.
  ExpectRamp(DecodeArgbBlock(TDataFormat::DXT1, ColorBlock(0xF800, 0x001F)),
             {Rgba(255, 0, 0), Rgba(0, 0, 255), Rgba(170, 0, 85), Rgba(85, 0, 170)});
}

// The same two colours as in the four-colour test, swapped, which is enough to change the mode.
// The mean is cut, not rounded: 255 div 2 = 127. In the fourth entry red is (0 + 510 + 1) div 3 =
// 170 and blue is (255 + 0 + 1) div 3 = 85.
TEST(BlockDecoding, Dxt1ThreeColourBlockHasATransparentFourthEntry) {
  // Blue <= red: the third entry is the mean, the fourth (c0 + 2 c1 + 1) div 3 with alpha 0.
  ExpectRamp(DecodeArgbBlock(TDataFormat::DXT1, ColorBlock(0x001F, 0xF800)),
             {Rgba(0, 0, 255), Rgba(255, 0, 0), Rgba(127, 0, 127), Rgba(170, 0, 85, 0)});
  // Equal endpoints are three-colour too. 0x8410 expands to 16 * 255 div 31, 32 * 255 div 63.
  ExpectRamp(DecodeArgbBlock(TDataFormat::DXT1, ColorBlock(0x8410, 0x8410)),
             {Rgba(131, 129, 131), Rgba(131, 129, 131), Rgba(131, 129, 131), Rgba(131, 129, 131, 0)});
}

// The colour half has c0 < c1, which in DXT1 would select three colours. Here entries 2 and 3 must
// still be thirds, 85 and 170 of red, and the alpha must come from the separate alpha half.
TEST(BlockDecoding, Dxt3TakesFourBitAlphaTimesSeventeenAndAlwaysFourColours) {
  // Row r is a little-endian word, column c in bits 4c..4c+3.
  const std::vector<uint8_t> alpha = {0x10, 0xF7, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC};
  const std::vector<TPixel32> pixels = DecodeArgbBlock(TDataFormat::DXT3, Concat({alpha, ColorBlock(0x001F, 0xF800)}));
  // Expected alpha nibbles by pixel. The first row is the word 0xF710, read from the low end as 0,
  // 1, 7, 15; pixel 2 then gets alpha 7 * 17 = 119.
  const uint8_t nibbles[16] = {0, 1, 7, 15, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const std::array<TPixel32, 4> colors = {Rgba(0, 0, 255), Rgba(255, 0, 0), Rgba(85, 0, 170), Rgba(170, 0, 85)};
  for (size_t k = 0; k < 16; ++k) {
    TPixel32 expected = colors[k % 4];
    expected.A = uint8_t(nibbles[k] * 17);
    EXPECT_EQ(pixels[k], expected) << "pixel " << k;
  }
}

// With 200 > 100 the entries between are sevenths rounded to the nearest: (6 * 200 + 100) / 7 =
// 185.7 gives 186, and (2 * 200 + 5 * 100) / 7 = 128.6 gives 129.
TEST(BlockDecoding, Dxt5AlphaInSevenths) {
  const std::vector<TPixel32> pixels = DecodeArgbBlock(TDataFormat::DXT5, Concat({AlphaBlock(200, 100), ColorBlock(0xF800, 0x001F)}));
  const uint8_t alphas[8] = {200, 100, 186, 171, 157, 143, 129, 114};
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(pixels[k].A, alphas[k % 8]) << "pixel " << k;
  EXPECT_EQ(pixels[2].R, 170);  // colour 0 > colour 1 or not, DXT5 keeps four colours
}

// With 50 <= 150 the entries between are fifths, (4 * 50 + 150) / 5 = 70 and on in steps of 20,
// and indexes 6 and 7 stand for the fixed values 0 and 255.
TEST(BlockDecoding, Dxt5AlphaInFifthsWithZeroAndFull) {
  const std::vector<TPixel32> pixels = DecodeArgbBlock(TDataFormat::DXT5, Concat({AlphaBlock(50, 150), ColorBlock(0x001F, 0xF800)}));
  const uint8_t alphas[8] = {50, 150, 70, 90, 110, 130, 0, 255};
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(pixels[k].A, alphas[k % 8]) << "pixel " << k;
  EXPECT_EQ(pixels[3], Rgba(170, 0, 85, alphas[3]));  // not the DXT1 transparent entry
}

// The block is low value, high value, then a 16-bit mask with its low byte first, so 0xA5, 0x0F is
// the mask 0x0FA5. Bit 0 is set and pixel 0 is 240; bit 1 is clear and pixel 1 is 10.
TEST(BlockDecoding, BtcPicksHighWhereTheMaskBitIsSet) {
  const std::vector<uint8_t> grey = DecodeGrayBlock(TDataFormat::BTC, {10, 240, 0xA5, 0x0F});
  const uint16_t mask = 0x0FA5;
  // The shift binds tighter than &, and & tighter than the conditional, so this reads as ((mask >>
  // k) & 1) ? 240 : 10.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(grey[size_t(k)], mask >> k & 1 ? 240 : 10) << "pixel " << k;
}

// Same ends and indexes as the DXT5 test in sevenths, hence the same eight values, now arriving as
// grey.
TEST(BlockDecoding, Ati1nIsOneAlphaBlockOfGrey) {
  const std::vector<uint8_t> grey = DecodeGrayBlock(TDataFormat::ATI1N, AlphaBlock(200, 100));
  const uint8_t values[8] = {200, 100, 186, 171, 157, 143, 129, 114};
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(grey[k], values[k % 8]);
}

// The two halves use different modes on purpose, sevenths for red and fifths for green, so a
// decoder that mixed up the halves or carried the mode across would fail.
TEST(BlockDecoding, Ati2nIsRedAndGreenWithBlueZeroAndOpaque) {
  const std::vector<TPixel32> pixels = DecodeArgbBlock(TDataFormat::ATI2N, Concat({AlphaBlock(200, 100), AlphaBlock(50, 150)}));
  const uint8_t reds[8] = {200, 100, 186, 171, 157, 143, 129, 114}, greens[8] = {50, 150, 70, 90, 110, 130, 0, 255};
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(pixels[k], Rgba(reds[k % 8], greens[k % 8], 0)) << "pixel " << k;
}

// Encoding one block through the format conversion, returning its bytes.
std::vector<uint8_t> EncodeBlock(TDataFormat format, TDataFormat plain, const std::vector<uint8_t>& pixels) {
  // The pixels must already be in the layout of the plain format, 4 bytes each for A8R8G8B8 and 1
  // for Gray8.
  TestImage image(4, 4, plain);
  image.FillBytes(pixels);
  EXPECT_TRUE(ChangeImageFormat(image.image, format));
  return image.Bytes();
}

// Gives the pixels as raw bytes in memory order, the form that FillBytes takes.
std::vector<uint8_t> ArgbBytes(const std::vector<TPixel32>& pixels) {
  std::vector<uint8_t> bytes(pixels.size() * 4);
  std::memcpy(bytes.data(), pixels.data(), bytes.size());
  return bytes;
}

// Equal endpoints make this a three-colour block for the decoder. That does no harm to an opaque
// block as long as index 3 is not used, and index 0 is the first endpoint in both modes.
TEST(BlockEncoding, OneOpaqueColourGivesEqualEndpointsAndIndexesZero) {
  const std::vector<uint8_t> block =
      EncodeBlock(TDataFormat::DXT1, TDataFormat::A8R8G8B8, ArgbBytes(std::vector<TPixel32>(16, Rgba(200, 100, 50))));
  // (200 div 8) << 11 | (100 div 4) << 5 | 50 div 8 = 0xCB26.
  EXPECT_EQ(block, (std::vector<uint8_t>{0x26, 0xCB, 0x26, 0xCB, 0, 0, 0, 0}));
}

// Encodes the same picture twice, the second time with one transparent pixel. White and black are
// the endpoints both times, but their order flips, since the order is how the block tells the
// decoder that index 3 is transparent.
TEST(BlockEncoding, Dxt1EndpointsAreTheFarthestPairAndTransparentPixelsTakeIndexThree) {
  std::vector<TPixel32> pixels(16, Rgba(128, 128, 128));
  pixels[3] = Rgba(255, 255, 255);
  pixels[9] = Rgba(0, 0, 0);
  std::vector<uint8_t> block = EncodeBlock(TDataFormat::DXT1, TDataFormat::A8R8G8B8, ArgbBytes(pixels));
  EXPECT_EQ(block[0] | block[1] << 8, 0xFFFF);  // four-colour: colour 0 >= colour 1
  EXPECT_EQ(block[2] | block[3] << 8, 0x0000);
  pixels[5].A = 0;
  block = EncodeBlock(TDataFormat::DXT1, TDataFormat::A8R8G8B8, ArgbBytes(pixels));
  EXPECT_EQ(block[0] | block[1] << 8, 0x0000);  // three-colour: colour 0 <= colour 1
  EXPECT_EQ(block[2] | block[3] << 8, 0xFFFF);
  // Pixel k sits in bits 2k and 2k + 1, so pixel 5 is at bit 10, pixel 3 at bit 6 and pixel 9 at
  // bit 18. The last byte is widened first because shifting it by 24 as an int could reach the
  // sign bit.
  const uint32_t indexes = uint32_t(block[4] | block[5] << 8 | block[6] << 16 | uint32_t(block[7]) << 24);
  EXPECT_EQ(indexes >> 10 & 3, 3u);  // pixel 5
  EXPECT_EQ(indexes >> 6 & 3, 1u);   // white, colour 1
  EXPECT_EQ(indexes >> 18 & 3, 0u);  // black, colour 0
  EXPECT_EQ(indexes & 3, 2u);        // grey, the mean
  const std::vector<TPixel32> decoded = DecodeArgbBlock(TDataFormat::DXT1, block);
  EXPECT_EQ(decoded[5].A, 0);
  // Grey 128 was stored as index 2, the mean of black and white, and 255 div 2 comes back as 127.
  EXPECT_EQ(decoded[0], Rgba(127, 127, 127));
}

// Alpha 0x17 keeps nibble 1 and returns as 1 * 17 = 17. The even pixel takes the low nibble of a
// byte, so pixels 0 and 1 make 0xF1 and pixels 2 and 3 make 0x11.
TEST(BlockEncoding, Dxt3AlphaKeepsTheTopNibble) {
  std::vector<TPixel32> pixels(16, Rgba(10, 20, 30, 0x17));
  pixels[1].A = 0xFF;
  const std::vector<uint8_t> block = EncodeBlock(TDataFormat::DXT3, TDataFormat::A8R8G8B8, ArgbBytes(pixels));
  EXPECT_EQ(block[0], 0xF1);
  EXPECT_EQ(block[1], 0x11);
  const std::vector<TPixel32> decoded = DecodeArgbBlock(TDataFormat::DXT3, block);
  EXPECT_EQ(decoded[0].A, 17);
  EXPECT_EQ(decoded[1].A, 255);
}

// Writing the larger end first selects the palette in sevenths, which has more values between the
// ends than the one in fifths.
TEST(BlockEncoding, AlphaBlocksSpanFromLargestToSmallest) {
  std::vector<uint8_t> grey(16);
  for (size_t k = 0; k < 16; ++k) grey[k] = uint8_t(40 + 10 * k);
  const std::vector<uint8_t> block = EncodeBlock(TDataFormat::ATI1N, TDataFormat::Gray8, grey);
  EXPECT_EQ(block[0], 190);
  EXPECT_EQ(block[1], 40);
  const std::vector<uint8_t> decoded = DecodeGrayBlock(TDataFormat::ATI1N, block);
  // The range is 150 and the eight entries lie 150 / 7 apart, so the nearest is at most about 150
  // / 14 away; the 1 covers rounding.
  for (size_t k = 0; k < 16; ++k) EXPECT_LE(std::abs(decoded[k] - grey[k]), 150 / 14 + 1) << k;
  // Sixteen equal values: both ends equal, every index 0.
  EXPECT_EQ(EncodeBlock(TDataFormat::ATI1N, TDataFormat::Gray8, std::vector<uint8_t>(16, 77)),
            (std::vector<uint8_t>{77, 77, 0, 0, 0, 0, 0, 0}));
}

// A pixel equal to the mean counts as low. In a uniform block the high half is thus empty: its
// value is written as 0 and the mask has no bits set.
TEST(BlockEncoding, BtcSplitsAtTheMean) {
  EXPECT_EQ(EncodeBlock(TDataFormat::BTC, TDataFormat::Gray8, std::vector<uint8_t>(16, 99)),
            (std::vector<uint8_t>{99, 0, 0, 0}));
  // Pixel 7, at 20, lies below the mean and joins the low half. Pixels 0 and 15 are high, so the
  // mask is 0x8001, stored as 0x01, 0x80.
  std::vector<uint8_t> grey(16, 10);
  grey[0] = 200, grey[15] = 210, grey[7] = 20;
  // Mean (13 * 10 + 200 + 210 + 20) div 16 = 35: high (200 + 210) div 2, low 150 div 14.
  EXPECT_EQ(EncodeBlock(TDataFormat::BTC, TDataFormat::Gray8, grey), (std::vector<uint8_t>{10, 205, 0x01, 0x80}));
}

// Round trips: each decoded pixel stays within what its block's format can express.
struct Picture {
  // Layout of the bytes and the format to return to: Gray8 with one byte a pixel, otherwise
  // A8R8G8B8 with four.
  TDataFormat plain;
  std::vector<uint8_t> bytes;
};

// The slopes are chosen so that nothing wraps at the 32 x 24 size used for round trips: grey
// reaches 3 * 31 + 2 * 23 = 139, red 3 * 77 = 231, and alpha falls no lower than 255 - 6 * 31 =
// 69. A wrap would put a sharp edge into a picture meant to be smooth.
Picture Smooth(TDataFormat plain, int32_t w, int32_t h) {
  Picture p{plain, {}};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (plain == TDataFormat::Gray8) {
        p.bytes.push_back(uint8_t(3 * x + 2 * y));
      } else {
        const int t = x + 2 * y;  // colours on one line, as the colour blocks assume
        const TPixel32 c = Rgba(uint8_t(3 * t), uint8_t(2 * t), uint8_t(t), uint8_t(255 - 6 * x));
        p.bytes.insert(p.bytes.end(), {c.B, c.G, c.R, c.A});
      }
    }
  return p;
}

// Grey noise: colours on one line, as the colour blocks assume.
Picture Noise(TDataFormat plain, int32_t w, int32_t h) {
  // A fixed seed, and a generator whose sequence the C++ standard defines, give the same noise on
  // each run.
  std::mt19937 random(5);
  Picture p{plain, {}};
  for (int32_t i = 0; i < w * h; ++i) {
    const auto v = uint8_t(random());
    if (plain == TDataFormat::Gray8) p.bytes.push_back(v);
    else p.bytes.insert(p.bytes.end(), {v, v, v, uint8_t(random())});
  }
  return p;
}

// Per block and channel of a 4 x 4-aligned picture: the range of the original values.
struct BlockRange {
  // Starts reversed, lowest at 255 and highest at 0, so the first value seen replaces both. The
  // sums are used for BTC, where the total of the block is checked as well.
  int lo = 255, hi = 0, sum = 0, decodedSum = 0;
};

// Packs a picture, unpacks it and compares it with the original in two passes. Both sides must be
// multiples of 4: otherwise the conversion would stretch the image and the block numbers computed
// here would run past the table.
void CheckRoundTrip(TDataFormat format, const Picture& picture, int32_t w, int32_t h, const char* what) {
  TestImage image(w, h, picture.plain);
  image.FillBytes(picture.bytes);
  ASSERT_TRUE(ChangeImageFormat(image.image, format));
  ASSERT_EQ(image.image.Format, format);
  ASSERT_TRUE(ChangeImageFormat(image.image, picture.plain));
  const std::vector<uint8_t> decoded = image.Bytes();
  const int bytes = picture.plain == TDataFormat::Gray8 ? 1 : 4;
  std::vector<BlockRange> ranges(size_t(w / 4 * (h / 4) * bytes));
  const auto rangeOf = [&](int32_t x, int32_t y, int c) -> BlockRange& {
    // Blocks run row by row with the channels of one block side by side. At width 32, pixel (5,
    // 9), channel 2 is entry (2 * 8 + 1) * 4 + 2 = 70.
    return ranges[size_t(((y / 4) * (w / 4) + x / 4) * bytes + c)];
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < bytes; ++c) {
        BlockRange& r = rangeOf(x, y, c);
        const int v = picture.bytes[size_t((y * w + x) * bytes + c)];
        r.lo = std::min(r.lo, v), r.hi = std::max(r.hi, v), r.sum += v;
        r.decodedSum += decoded[size_t((y * w + x) * bytes + c)];
      }
  // A second pass, because the bound for a pixel needs the range of its whole block.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < bytes; ++c) {
        const BlockRange& r = rangeOf(x, y, c);
        const size_t i = size_t((y * w + x) * bytes + c);
        const int error = std::abs(decoded[i] - picture.bytes[i]), range = r.hi - r.lo;
        if (format == TDataFormat::BTC) {
          // Every pixel becomes the truncated mean of its half: inside the block's range,
          // and the block's sum moves by less than one level a pixel.
          ASSERT_GE(decoded[i], r.lo) << what;
          ASSERT_LE(decoded[i], r.hi) << what;
          ASSERT_LE(std::abs(r.decodedSum - r.sum), 16) << what;
          continue;
        }
        const bool alpha = c == 3;
        if (format == TDataFormat::ATI2N && (c == 0 || alpha)) {  // blue 0, opaque
          ASSERT_EQ(decoded[i], alpha ? 255 : 0) << what;
          continue;
        }
        // Entries a third of the range apart leave a value at most a sixth from the nearest. A
        // block ranging over 60 is allowed 60 / 6 + 9 = 19.
        int allowed = range / 6 + 9;  // four entries between endpoints cut to 5 or 6 bits
        // Order matters: DXT5 qualifies for its alpha alone, and its colours keep the wider bound
        // above. For DXT3 alpha, n * 17 against 16 n + low nibble differs by at most 15, as when
        // 0x0F returns as 0.
        if (format == TDataFormat::ATI1N || format == TDataFormat::ATI2N || (format == TDataFormat::DXT5 && alpha))
          allowed = range / 14 + 1;  // eight evenly spaced entries between the extremes
        else if (format == TDataFormat::DXT3 && alpha)
          allowed = 15;  // the top nibble
        else if (alpha)
          allowed = 0;  // DXT1 keeps opaque pixels opaque
        ASSERT_LE(error, allowed) << what << " " << DataFormatName(format) << " at " << x << "," << y << " channel " << c;
      }
}

TEST(BlockRoundTrip, SmoothAndNoisyPicturesStayWithinTheFormatsPrecision) {
  // Pairs each block format with the plain format that holds what it stores, so the way back adds
  // no loss through a change of channels.
  const struct { TDataFormat format, plain; } cases[] = {
      {TDataFormat::DXT1, TDataFormat::A8R8G8B8}, {TDataFormat::DXT3, TDataFormat::A8R8G8B8},
      {TDataFormat::DXT5, TDataFormat::A8R8G8B8}, {TDataFormat::ATI2N, TDataFormat::A8R8G8B8},
      {TDataFormat::BTC, TDataFormat::Gray8},     {TDataFormat::ATI1N, TDataFormat::Gray8}};
  for (const auto& c : cases) {
    Picture smooth = Smooth(c.plain, 32, 24), noisy = Noise(c.plain, 32, 24);
    if (c.format == TDataFormat::DXT1)  // opaque, so every pixel is in four-colour mode
      for (size_t i = 3; i < smooth.bytes.size(); i += 4) smooth.bytes[i] = noisy.bytes[i] = 255;
    CheckRoundTrip(c.format, smooth, 32, 24, "smooth");
    CheckRoundTrip(c.format, noisy, 32, 24, "noisy");
  }
}

// The sides 6 and 5 both round up to 8, and the result stays 8 x 8 after unpacking. The expected
// picture is therefore stretched separately, with the nearest-pixel filter, before comparing.
TEST(BlockConversion, SidesNotMultiplesOfFourAreStretchedToTheBlockGrid) {
  TestImage image(6, 5, TDataFormat::A8R8G8B8);
  image.FillBytes(Smooth(TDataFormat::A8R8G8B8, 6, 5).bytes);
  TestImage expected(6, 5, TDataFormat::A8R8G8B8);
  CloneImageData(image.image, expected.image);
  ASSERT_TRUE(ResizeImageData(expected.image, 8, 8, TResizeFilter::Nearest));
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::DXT5));
  EXPECT_EQ(image.image.Width, 8);
  EXPECT_EQ(image.image.Height, 8);
  // Two by two blocks of 16 bytes.
  EXPECT_EQ(image.image.Size, 4 * 16);
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::A8R8G8B8));
  EXPECT_EQ(image.image.Width, 8);
  EXPECT_EQ(image.image.Height, 8);
  for (int64_t i = 0; i < image.image.Size; ++i)
    EXPECT_LE(std::abs(image.image.Bits[i] - expected.image.Bits[i]), 12) << "byte " << i;
}

// A record whose sides are not multiples of 4 is valid when its size matches: decoding
// cuts the blocks at the edges and encoding repeats the edge pixels into them.
TEST(BlockConversion, RecordsWithOddSidesDecodeAndEncodeEveryPixel) {
  TestImage blocks(8, 8, TDataFormat::DXT1);
  // Two records over one buffer: what is filled in through blocks is decoded through odd, and what
  // odd encodes is read back from blocks. A 5 x 6 picture still needs 2 x 2 blocks, so the size of
  // the 8 x 8 record stays right.
  TImageData odd = blocks.image;
  odd.Width = 5;
  odd.Height = 6;
  ASSERT_TRUE(IsImageDataValid(odd));
  const std::vector<uint8_t> red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}, blue = {0x1F, 0, 0x1F, 0, 0, 0, 0, 0};
  blocks.FillBytes(Concat({red, blue, blue, red}));
  // The starting colour is neither red nor blue, so a pixel that the decoder skipped would show.
  std::vector<TPixel32> pixels(30, Rgba(1, 2, 3));
  DecodeBlocks(odd, reinterpret_cast<uint8_t*>(pixels.data()));
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 5; ++x)
      EXPECT_EQ(pixels[size_t(y * 5 + x)], (x < 4) == (y < 4) ? Rgba(255, 0, 0) : Rgba(0, 0, 255)) << x << "," << y;

  std::vector<TPixel32> source(30);
  // Green and white survive the cut to 5, 6 and 5 bits unchanged, which is why the round trip
  // below can demand equality.
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 5; ++x) source[size_t(y * 5 + x)] = x == 4 || y == 5 ? Rgba(0, 255, 0) : Rgba(255, 255, 255);
  EncodeBlocks(reinterpret_cast<const uint8_t*>(source.data()), odd);
  DecodeBlocks(odd, reinterpret_cast<uint8_t*>(pixels.data()));
  EXPECT_EQ(pixels, source);
  // The right-hand blocks hold only the green edge column, repeated.
  EXPECT_EQ(std::vector<uint8_t>(blocks.image.Bits + 8, blocks.image.Bits + 12), (std::vector<uint8_t>{0xE0, 0x07, 0xE0, 0x07}));
}

// A change between two block formats must give the same bytes as an explicit stop at A8R8G8B8, so
// one copy takes the direct way and the other the long way.
TEST(BlockConversion, BetweenBlockFormatsAndToAndFromOtherPlainFormats) {
  TestImage image(8, 8, TDataFormat::A8R8G8B8);
  image.FillBytes(Smooth(TDataFormat::A8R8G8B8, 8, 8).bytes);
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::DXT5));
  TestImage viaPlain(8, 8, TDataFormat::A8R8G8B8);
  CloneImageData(image.image, viaPlain.image);
  ASSERT_TRUE(ChangeImageFormat(viaPlain.image, TDataFormat::A8R8G8B8));
  ASSERT_TRUE(ChangeImageFormat(viaPlain.image, TDataFormat::DXT1));
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::DXT1));
  EXPECT_EQ(image.Bytes(), viaPlain.Bytes());

  // From here each conversion starts from the result of the one before, and the sizes follow the
  // format: 192 bytes at three a pixel, 16 for four BTC blocks of 4 bytes, 128 at two a pixel.
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::R8G8B8));
  EXPECT_EQ(image.image.Size, 8 * 8 * 3);
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::BTC));
  EXPECT_EQ(image.image.Size, 4 * 4);
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::Gray16));
  EXPECT_EQ(image.image.Size, 8 * 8 * 2);
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::ATI1N));
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::ATI2N));
  ASSERT_TRUE(ChangeImageFormat(image.image, TDataFormat::Index8));
  EXPECT_TRUE(IsImageDataValid(image.image));
  EXPECT_TRUE(FlipImageData(image.image));
}

}  // namespace
}  // namespace imaging
