// ChangeImageFormat between every pair of plain formats, the converters' rounding, and the
// median-cut reduction to indexed colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingMedianCut.h"
#include "imaging/tests/ImagingTestSupport.h"

using namespace imaging;
using F = TDataFormat;

namespace {

// What a format can hold, as a model independent of the converters: which colours (all
// three channels, one grey value, or red alone), how many bits of colour and alpha survive
// in it (0: no alpha), and how precise the test pictures are once stored in it. Integer
// formats hold the pictures' 8-bit values (R5G6B5 and R3G3B2 keep 6 and 3 bits in one
// channel); A32 floats hold them exactly; a half is near an 8-bit value but not on it, and
// only a float keeps it. Halves count 7 bits: 16 to 8-bit narrowing truncates, so an 8-bit
// value that comes back from a half a hair low loses one.
enum Kind { RGB, Grey, Red };
struct Capacity {
  F format;
  Kind kind;
  int colourBits, alphaBits, contentBits;
};
const Capacity Plain[] = {
    {F::Index8, RGB, 8, 8, 8},          {F::Gray8, Grey, 8, 0, 8},          {F::A8Gray8, Grey, 8, 8, 8},
    {F::Gray16, Grey, 16, 0, 8},        {F::Gray32, Grey, 16, 0, 8},        {F::Gray64, Grey, 16, 0, 8},
    {F::A16Gray16, Grey, 16, 16, 8},    {F::X5R1G1B1, RGB, 1, 0, 1},        {F::R3G3B2, RGB, 2, 0, 3},
    {F::R5G6B5, RGB, 5, 0, 6},          {F::A1R5G5B5, RGB, 5, 1, 5},        {F::A4R4G4B4, RGB, 4, 4, 4},
    {F::X1R5G5B5, RGB, 5, 0, 5},        {F::X4R4G4B4, RGB, 4, 0, 4},        {F::R8G8B8, RGB, 8, 0, 8},
    {F::A8R8G8B8, RGB, 8, 8, 8},        {F::X8R8G8B8, RGB, 8, 0, 8},        {F::R16G16B16, RGB, 16, 0, 8},
    {F::A16R16G16B16, RGB, 16, 16, 8},  {F::B16G16R16, RGB, 16, 0, 8},      {F::A16B16G16R16, RGB, 16, 16, 8},
    {F::R32F, Red, 24, 0, 8},           {F::A32R32G32B32F, RGB, 24, 24, 8}, {F::A32B32G32R32F, RGB, 24, 24, 8},
    {F::R16F, Red, 7, 0, 17},           {F::A16R16G16B16F, RGB, 7, 7, 17},  {F::A16B16G16R16F, RGB, 7, 7, 17},
};

// Sixteen colours with every channel at 8 bits, several alphas among them.
const uint32_t Reference[16] = {
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080, 0x00000000, 0x40C08020,
    0xFF123456, 0xC0FEDCBA, 0xFF7F7F7F, 0x01020304, 0xFFFFFF00, 0x80FF00FF, 0xFF00FFFF, 0xEE111111,
};

using imaging::testing::Image;

// The reference picture in `format`, made by conversion from A8R8G8B8; grey formats go
// through Gray8 (and A8Gray8) so that every source holds 8-bit values.
void MakeSource(const Capacity& cap, TImageData& image) {
  ASSERT_TRUE(CreateImageData(4, 4, F::A8R8G8B8, image));
  std::memcpy(image.Bits, Reference, sizeof Reference);
  if (cap.kind == Grey) {
    ASSERT_TRUE(ChangeImageFormat(image, cap.alphaBits ? F::A8Gray8 : F::Gray8));
  }
  ASSERT_TRUE(ChangeImageFormat(image, cap.format));
}

// The model's view of storing a colour in a format.
TPixelFP Project(TPixelFP c, const Capacity& cap) {
  if (cap.kind == Grey) c.R = c.G = c.B = c.R * 0.299f + c.G * 0.587f + c.B * 0.114f;
  if (cap.kind == Red) c.G = c.B = 0.0f;
  if (cap.alphaBits == 0) c.A = 1.0f;
  return c;
}

float Step(int bits) { return 1.0f / float((1 << std::min(bits, 16)) - 1); }

// Grey images reach indexed colour through a grey ramp, which has no alpha.
Capacity Target(const Capacity& to, const Capacity& from) {
  Capacity cap = to;
  if (to.format == F::Index8 && from.kind == Grey) cap.alphaBits = 0;
  return cap;
}

bool Holds(const Capacity& to, const Capacity& from) {
  const bool kind = to.kind == RGB || to.kind == from.kind;
  const bool colour = to.colourBits >= from.contentBits;
  const bool alpha = from.alphaBits == 0 || to.alphaBits >= std::min(from.alphaBits, from.contentBits);
  return kind && colour && alpha;
}

}  // namespace

TEST(Conversion, RoundTripBetweenEveryPairOfPlainFormats) {
  int lossless = 0;
  for (const Capacity& a : Plain) {
    Image source;
    MakeSource(a, source.image);
    for (const Capacity& plainB : Plain) {
      if (a.format == plainB.format) continue;
      const Capacity b = Target(plainB, a);
      const Capacity back = Target(a, b);
      SCOPED_TRACE(DataFormatName(a.format) + " -> " + DataFormatName(b.format));
      Image trip;
      ASSERT_TRUE(CloneImageData(source.image, trip.image));
      ASSERT_TRUE(ChangeImageFormat(trip.image, b.format));
      ASSERT_EQ(trip.image.Format, b.format);
      ASSERT_TRUE(IsImageDataValid(trip.image));
      ASSERT_TRUE(ChangeImageFormat(trip.image, a.format));
      ASSERT_EQ(trip.image.Format, a.format);
      ASSERT_EQ(trip.image.Size, source.image.Size);

      if (Holds(b, a) && Holds(back, a)) {
        ++lossless;
        for (int i = 0; i < 16; ++i)
          ASSERT_EQ(ReadPixel32(trip.image, i % 4, i / 4), ReadPixel32(source.image, i % 4, i / 4)) << "pixel " << i;
        continue;
      }
      const float tolerance = Step(a.colourBits) + Step(b.colourBits) + 1e-4f;
      const float alphaTolerance =
          (back.alphaBits ? Step(back.alphaBits) : 0.0f) + (b.alphaBits ? Step(b.alphaBits) : 0.0f) + 1e-4f;
      for (int i = 0; i < 16; ++i) {
        const TPixelFP original = ReadPixelFP(source.image, i % 4, i / 4);
        const TPixelFP expected = Project(Project(original, b), back);
        TPixelFP actual = ReadPixelFP(trip.image, i % 4, i / 4);
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(actual.Channel(c), expected.Channel(c), tolerance) << "pixel " << i << " channel " << c;
        ASSERT_NEAR(actual.A, expected.A, alphaTolerance) << "pixel " << i;
      }
    }
  }
  EXPECT_GT(lossless, 200);  // the model is not degenerate: many pairs keep 8-bit content
}

TEST(Conversion, ExactValues) {
  struct Row {
    F from;
    std::vector<uint8_t> bytes;
    F to;
    std::vector<uint8_t> expected;
  };
  const auto floats = [](std::vector<float> v) {
    std::vector<uint8_t> bytes(v.size() * 4);
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
  };
  const Row rows[] = {
      {F::R8G8B8, {1, 2, 3}, F::X8R8G8B8, {1, 2, 3, 0}},
      {F::R8G8B8, {1, 2, 3}, F::A8R8G8B8, {1, 2, 3, 255}},
      {F::A8R8G8B8, {1, 2, 3, 4}, F::R8G8B8, {1, 2, 3}},
      {F::A8R8G8B8, {1, 2, 3, 4}, F::X8R8G8B8, {1, 2, 3, 4}},
      {F::X8R8G8B8, {1, 2, 3, 4}, F::A8R8G8B8, {1, 2, 3, 255}},
      {F::Gray8, {255}, F::Gray16, {0xFF, 0xFF}},
      {F::Gray16, {0xFF, 0x80}, F::Gray8, {0x80}},
      {F::Gray16, {0xFF, 0x80}, F::A8Gray8, {0x80, 0xFF}},  // generic: 0x80FF * 255 div 65535
      {F::R8G8B8, {255, 255, 255}, F::Gray32, {0, 0, 0xFF, 0xFF}},
      {F::R8G8B8, {255, 255, 255}, F::Gray64, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
      {F::R8G8B8, {30, 20, 10}, F::Gray8, {18}},  // bytes B, G, R: round(0.299*10 + 0.587*20 + 0.114*30)
      {F::A8Gray8, {100, 50}, F::A8R8G8B8, {100, 100, 100, 50}},
      {F::Gray8, {9}, F::X8R8G8B8, {9, 9, 9, 0}},
      {F::Gray16, {0x34, 0x12}, F::A16R16G16B16, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0xFF, 0xFF}},
      {F::R32F, floats({2.0f}), F::R8G8B8, {0, 0, 255}},
      {F::R32F, floats({-1.0f}), F::R8G8B8, {0, 0, 0}},
      // Float to channels goes through 16 bits: 0.5 -> 32768 (ties to even) -> 127.
      {F::A32R32G32B32F, floats({0.5f, 0.5f, 0.5f, 1.0f}), F::A8R8G8B8, {127, 127, 127, 255}},
      {F::A32R32G32B32F, floats({NAN, 0.0f, 0.0f, 1.0f}), F::R16G16B16, {0, 0, 0, 0, 0, 0}},
      {F::A32R32G32B32F, floats({1.0f, 1.0f, 1.0f, 0.5f}), F::A16Gray16, {0xFF, 0xFF, 0x00, 0x80}},
      {F::R5G6B5, {0xFF, 0xFF}, F::R8G8B8, {255, 255, 255}},
      {F::A8R8G8B8, {255, 255, 255, 255}, F::A1R5G5B5, {0xFF, 0xFF}},
      {F::A8R8G8B8, {0, 0, 255, 127}, F::A1R5G5B5, {0x00, 0x7C}},  // alpha keeps its top bit
      {F::A16R16G16B16, {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}, F::A16R16G16B16F, {0x00, 0x3C, 0, 0, 0, 0, 0x00, 0x3C}},
      {F::A16Gray16, {0xCD, 0xAB, 0x00, 0x00}, F::Index8, {0xAB}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(DataFormatName(row.from) + " -> " + DataFormatName(row.to));
    Image image;
    ASSERT_TRUE(CreateImageData(1, 1, row.from, image.image));
    std::memcpy(image.image.Bits, row.bytes.data(), row.bytes.size());
    ASSERT_TRUE(ChangeImageFormat(image.image, row.to));
    EXPECT_EQ(std::vector<uint8_t>(image.image.Bits, image.image.Bits + image.image.Size), row.expected);
  }
}

// The loops from floats and 16-bit channels to bytes give what the generic pixel access
// gives, for values of every kind: out of range, NaN, infinite, halfway between two 16-bit
// steps, and arbitrary bytes.
TEST(Conversion, LoopsToBytesGiveTheGenericPixels) {
  const float specials[] = {0.0f, -0.0f, 1.0f, 1.0000001f, 0.99999994f, -1.0f, 2.0f, NAN, -NAN, INFINITY, -INFINITY,
                            0.5f, 1e-30f, 3.5f / 65535.0f, 32767.5f / 65535.0f, 128.5f / 65535.0f, 1e30f};
  std::vector<uint8_t> bytes(7 * 16 * 64);  // 64 pixels of the widest format
  uint32_t seed = 7;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  std::memcpy(bytes.data(), specials, sizeof specials);
  const F sources[] = {F::R32F, F::A32R32G32B32F, F::A32B32G32R32F, F::R16F, F::A16B16G16R16F,
                       F::R16G16B16, F::B16G16R16, F::A16R16G16B16, F::A16B16G16R16, F::Gray16};
  for (const F from : sources) {
    const TDataFormatInfo& src = *FindFormatInfo(from);
    for (const F to : {F::R8G8B8, F::A8R8G8B8, F::X8R8G8B8, F::Index8}) {
      const TDataFormatInfo& dst = *FindFormatInfo(to);
      if (src.IsGray != dst.IsIndexed) continue;
      SCOPED_TRACE(DataFormatName(from) + " -> " + DataFormatName(to));
      Image image;
      ASSERT_TRUE(CreateImageData(64, 1, from, image.image));
      std::memcpy(image.image.Bits, bytes.data(), size_t(image.image.Size));
      std::vector<uint8_t> expected(64 * size_t(dst.BytesPerPixel));
      for (int x = 0; x < 64; ++x) {
        const uint8_t* s = image.image.Bits + x * src.BytesPerPixel;
        uint8_t* d = expected.data() + x * dst.BytesPerPixel;
        if (src.IsGray) {
          IndexSetDstPixel(d, dst, GrayGetSrcPixel(s, src).Top16() >> 8);
        } else if (src.IsFloat) {
          const TPixelFP p = ClampPixelFP(FloatGetSrcPixel(s, src));
          ChannelSetDstPixel(d, dst, {ClampToWord(p.B * 65535.0f), ClampToWord(p.G * 65535.0f),
                                      ClampToWord(p.R * 65535.0f), ClampToWord(p.A * 65535.0f)});
        } else {
          ChannelSetDstPixel(d, dst, ChannelGetSrcPixel(s, src));
        }
      }
      ASSERT_TRUE(ChangeImageFormat(image.image, to));
      EXPECT_EQ(std::vector<uint8_t>(image.image.Bits, image.image.Bits + image.image.Size), expected);
    }
  }
}

// The rounding helpers round as std::nearbyint does, without calling it.
TEST(Conversion, ClampingRoundsAsTheLibraryDoes) {
  const auto word = [](float v) { return v > 0.0f ? v >= 65535.0f ? 65535 : int(std::nearbyint(v)) : 0; };
  const auto byte = [](float v) { return v > 0.0f ? v >= 255.0f ? 255 : int(std::nearbyint(v)) : 0; };
  std::vector<float> values = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 0.49999997f, 0.50000006f, 65534.5f,
                               65535.4f, 254.5f, 255.5f, 8388607.5f, 16777216.0f};
  for (int k = -16; k <= 4 * 65540; ++k) values.push_back(float(k) / 4.0f);
  for (const float v : values) {
    ASSERT_EQ(ClampToWord(v), word(v)) << v;
    ASSERT_EQ(ClampToByte(v), byte(v)) << v;
  }
}

TEST(Conversion, FastLoopsCoverEveryLength) {
  // The 3 <-> 4 byte loops work four pixels at a time; every remainder must be right.
  for (int32_t width = 1; width <= 9; ++width) {
    Image image;
    ASSERT_TRUE(CreateImageData(width, 1, F::R8G8B8, image.image));
    for (int64_t i = 0; i < image.image.Size; ++i) image.image.Bits[i] = uint8_t(i + 1);
    ASSERT_TRUE(ChangeImageFormat(image.image, F::A8R8G8B8));
    for (int32_t x = 0; x < width; ++x)
      ASSERT_EQ(ReadPixel32(image.image, x, 0).Color(),
                0xFF000000u | uint32_t(3 * x + 3) << 16 | uint32_t(3 * x + 2) << 8 | uint32_t(3 * x + 1))
          << width << " " << x;
    ASSERT_TRUE(ChangeImageFormat(image.image, F::R8G8B8));
    for (int64_t i = 0; i < image.image.Size; ++i) ASSERT_EQ(image.image.Bits[i], uint8_t(i + 1)) << width;
  }
}

TEST(Conversion, IndexedSources) {
  Image image;
  ASSERT_TRUE(CreateImageData(2, 1, F::Index8, image.image));
  image.image.Bits[0] = 1;
  image.image.Bits[1] = 2;
  image.image.Palette[1] = TPixel32::FromColor(0x80102030);
  image.image.Palette[2] = TPixel32::FromColor(0xFFFFFFFF);
  Image x8;
  ASSERT_TRUE(CloneImageData(image.image, x8.image));
  ASSERT_TRUE(ChangeImageFormat(x8.image, F::X8R8G8B8));
  EXPECT_EQ(std::vector<uint8_t>(x8.image.Bits, x8.image.Bits + 3), (std::vector<uint8_t>{0x30, 0x20, 0x10}));
  Image grey;
  ASSERT_TRUE(CloneImageData(image.image, grey.image));
  ASSERT_TRUE(ChangeImageFormat(grey.image, F::A16Gray16));
  EXPECT_EQ(ReadPixel32(grey.image, 0, 0).A, 0x80);
  EXPECT_EQ(ReadPixel32(grey.image, 1, 0).Color(), 0xFFFFFFFFu);
  // Grey to indexed installs a grey ramp.
  Image ramp;
  ASSERT_TRUE(CreateImageData(1, 1, F::Gray8, ramp.image));
  ramp.image.Bits[0] = 77;
  ASSERT_TRUE(ChangeImageFormat(ramp.image, F::Index8));
  EXPECT_EQ(ramp.image.Bits[0], 77);
  EXPECT_EQ(ramp.image.Palette[200].Color(), 0xFFC8C8C8u);
}

TEST(MedianCut, FiveColoursGiveExactlyThoseColours) {
  const uint32_t colours[5] = {0xFF204060, 0x80FF0000, 0xFF00FF00, 0x00000000, 0xFFFFFFFF};
  const int counts[5] = {40, 25, 20, 10, 5};
  Image image;
  ASSERT_TRUE(CreateImageData(10, 10, F::A8R8G8B8, image.image));
  std::vector<uint32_t> pixels;
  for (int c = 0; c < 5; ++c) pixels.insert(pixels.end(), size_t(counts[c]), colours[c]);
  std::reverse(pixels.begin(), pixels.end());  // order of first appearance must not matter
  std::memcpy(image.image.Bits, pixels.data(), 400);
  Image original;
  ASSERT_TRUE(CloneImageData(image.image, original.image));

  ASSERT_TRUE(ChangeImageFormat(image.image, F::Index8));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(image.image.Palette[i].Color(), colours[i]) << i;  // most used first
  for (int i = 5; i < 256; ++i) ASSERT_EQ(image.image.Palette[i].Color(), 0xFF000000u) << i;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(image.image.Palette[image.image.Bits[i]].Color(), pixels[size_t(i)]);

  ASSERT_TRUE(ChangeImageFormat(image.image, F::A8R8G8B8));
  EXPECT_EQ(0, std::memcmp(image.image.Bits, original.image.Bits, 400));
}

TEST(MedianCut, ChannelMask) {
  const int32_t saved = ReductionMask;
  ReductionMask = 0xF0;
  Image image;
  ASSERT_TRUE(CreateImageData(4, 1, F::A8R8G8B8, image.image));
  const uint32_t pixels[4] = {0xFF102030, 0xFF102030, 0xFF102030, 0xFF1F2F3F};
  std::memcpy(image.image.Bits, pixels, 16);
  const bool converted = ChangeImageFormat(image.image, F::Index8);
  ReductionMask = saved;
  ASSERT_TRUE(converted);
  EXPECT_EQ(image.image.Palette[0].Color(), 0xF0102030u);  // one colour: the masked average
  EXPECT_EQ(image.image.Palette[1].Color(), 0xFF000000u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(image.image.Bits[i], 0);  // all inside the widened box
}

namespace {

// Runs all steps of the reduction over A8R8G8B8 pixels into 1-byte indexes.
std::vector<uint8_t> Reduce(const std::vector<uint32_t>& pixels, int32_t maxColors, std::vector<TPixel32>& palette) {
  std::vector<uint8_t> indexes(pixels.size());
  palette.assign(4096, TPixel32::FromColor(0x12345678));
  ReduceColorsMedianCut(int64_t(pixels.size()), reinterpret_cast<const uint8_t*>(pixels.data()), indexes.data(),
                        ReduceAllSteps, palette.data(), 0xFF, maxColors, *FindFormatInfo(F::Index8),
                        *FindFormatInfo(F::A8R8G8B8));
  return indexes;
}

}  // namespace

TEST(MedianCut, CutsAndLimits) {
  std::vector<TPixel32> palette;
  // Alpha has the heaviest weight: two colours apart only in alpha are cut first.
  std::vector<uint8_t> indexes = Reduce({0x00FF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0100}, 2, palette);
  EXPECT_EQ(palette[0].Color(), 0xFFFF0000u);  // the opaque box, 3 pixels: green (0+0+1) div 3
  EXPECT_EQ(palette[1].Color(), 0x00FF0000u);
  EXPECT_EQ(indexes, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(palette[2].Color(), 0x12345678u);  // only MaxColors entries are written

  // A maximum of 1 is raised to 2; 5000 is lowered to 4096.
  Reduce({0xFF000000, 0xFFFFFFFF}, 1, palette);
  EXPECT_EQ(palette[0].Color(), 0xFF000000u);  // equal counts keep their order
  EXPECT_EQ(palette[1].Color(), 0xFFFFFFFFu);
  EXPECT_EQ(palette[2].Color(), 0x12345678u);
  Reduce({0xFF000000}, 5000, palette);
  EXPECT_EQ(palette[4095].Color(), 0xFF000000u);
}
