// Reading and writing single pixels through the format records, half floats and the pixel
// helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"

using namespace imaging;
using F = TDataFormat;

namespace {

const TDataFormatInfo& Info(F format) { return *FindFormatInfo(format); }

TPixel32 Get32(F format, const std::vector<uint8_t>& bytes, const TPixel32* palette = nullptr) {
  return Info(format).GetPixel32Proc(bytes.data(), &Info(format), palette);
}

std::vector<uint8_t> Set32(F format, TPixel32 color, std::vector<uint8_t> bytes = {}) {
  if (bytes.empty()) bytes.resize(size_t(Info(format).BytesPerPixel));
  Info(format).SetPixel32Proc(bytes.data(), &Info(format), nullptr, color);
  return bytes;
}

TPixelFP GetFP(F format, const std::vector<uint8_t>& bytes) {
  return Info(format).GetPixelFPProc(bytes.data(), &Info(format), nullptr);
}

std::vector<uint8_t> SetFP(F format, TPixelFP color) {
  std::vector<uint8_t> bytes(size_t(Info(format).BytesPerPixel));
  Info(format).SetPixelFPProc(bytes.data(), &Info(format), nullptr, color);
  return bytes;
}

template <class T>
std::vector<uint8_t> BytesOf(T value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

constexpr TPixel32 C(uint32_t argb) { return TPixel32::FromColor(argb); }

}  // namespace

TEST(PixelAccess, Read32) {
  struct Row {
    F format;
    std::vector<uint8_t> bytes;
    uint32_t expected;
  };
  const Row rows[] = {
      {F::R5G6B5, {0xFF, 0xFF}, 0xFFFFFFFF},
      {F::R5G6B5, {0x1F, 0x00}, 0xFF0000FF},  // blue field only
      {F::A1R5G5B5, {0x00, 0x7C}, 0x00FF0000},
      {F::A4R4G4B4, {0x84, 0x21}, 0x22118844},  // A 2, R 1, G 8, B 4 -> x17
      {F::X5R1G1B1, {0xFD}, 0xFFFF00FF},        // the X bits are ignored
      {F::R3G3B2, {0xE3}, 0xFFFF00FF},
      {F::X8R8G8B8, {1, 2, 3, 77}, 0xFF030201},  // alpha 255 whatever the fourth byte holds
      {F::R8G8B8, {1, 2, 3}, 0xFF030201},
      {F::A8R8G8B8, {1, 2, 3, 4}, 0x04030201},
      {F::Gray8, {0x80}, 0xFF808080},
      {F::A8Gray8, {0x80, 0x10}, 0x10808080},
      {F::Gray16, {0xFF, 0x80}, 0xFF808080},  // 0x80FF narrowed: 0x80FF * 255 div 65535 = 0x80
      {F::A16Gray16, {0x00, 0xFF, 0xFF, 0xFF}, 0xFFFEFEFE},
      {F::Gray32, {0, 0, 0xFF, 0xFF}, 0xFFFFFFFF},
      {F::R16G16B16, {0xFF, 0xFF, 0, 0, 0, 0}, 0xFF0000FF},
      {F::B16G16R16, {0xFF, 0xFF, 0, 0, 0, 0}, 0xFFFF0000},  // first word is red
      {F::A16B16G16R16, {0, 0, 0, 0, 0xFF, 0xFF, 0, 0}, 0x000000FF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(DataFormatName(row.format));
    EXPECT_EQ(Get32(row.format, row.bytes).Color(), row.expected);
  }
}

TEST(PixelAccess, Write32) {
  struct Row {
    F format;
    uint32_t color;
    std::vector<uint8_t> before, expected;
  };
  const Row rows[] = {
      {F::R5G6B5, 0xFFFFFFFF, {}, {0xFF, 0xFF}},
      {F::R5G6B5, 0xFF0C0804, {}, {0x40, 0x08}},  // 12>>3 = 1, 8>>2 = 2, 4>>3 = 0
      {F::A1R5G5B5, 0x7FFFFFFF, {}, {0xFF, 0x7F}},
      {F::X8R8G8B8, 0x11223344, {0, 0, 0, 0xAB}, {0x44, 0x33, 0x22, 0xAB}},  // fourth byte untouched
      {F::Gray8, 0xFFFFFFFF, {}, {255}},
      {F::Gray8, 0xFF1E140A, {}, {22}},  // round(0.299*30 + 0.587*20 + 0.114*10) = round(21.85)
      {F::A8Gray8, 0x40FFFFFF, {}, {255, 0x40}},
      {F::Gray16, 0xFF808080, {}, {0x80, 0x80}},  // 128 widened
      {F::A16Gray16, 0x80000000, {}, {0, 0, 0x80, 0x80}},
      {F::Gray64, 0xFFFFFFFF, {}, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}},
      {F::R16G16B16, 0xFF010203, {}, {0x03, 0x03, 0x02, 0x02, 0x01, 0x01}},
      {F::B16G16R16, 0xFF010203, {}, {0x01, 0x01, 0x02, 0x02, 0x03, 0x03}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(DataFormatName(row.format));
    EXPECT_EQ(Set32(row.format, C(row.color), row.before), row.expected);
  }
}

TEST(PixelAccess, FloatingPoint) {
  // R32F: green and blue read 0 and alpha 1; red is stored unclamped.
  const TPixelFP red = GetFP(F::R32F, BytesOf(2.5f));
  EXPECT_EQ(red, (TPixelFP{0.0f, 0.0f, 2.5f, 1.0f}));
  EXPECT_EQ(SetFP(F::R32F, {0.5f, 0.5f, 2.5f, 1.0f}), BytesOf(2.5f));

  const TPixelFP colour{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_EQ(GetFP(F::A32R32G32B32F, SetFP(F::A32R32G32B32F, colour)), colour);
  EXPECT_EQ(SetFP(F::A32B32G32R32F, colour), BytesOf(TPixelFP{0.75f, 0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(GetFP(F::A16B16G16R16F, SetFP(F::A16B16G16R16F, colour)), colour);  // exact in halves

  // Byte and ARGB families: clamp, then round to nearest with ties to even.
  EXPECT_EQ(SetFP(F::A8R8G8B8, {-1.0f, 2.0f, 0.5f, NAN}), (std::vector<uint8_t>{0, 255, 128, 0}));
  EXPECT_EQ(SetFP(F::R8G8B8, {0.5f / 255, 1.5f / 255, 2.5f / 255, 1.0f}), (std::vector<uint8_t>{0, 2, 2}));
  EXPECT_EQ(SetFP(F::A8Gray8, {1.0f, 1.0f, 1.0f, 0.5f}), (std::vector<uint8_t>{255, 128}));
  // Generic grey and channel writes go through 16 bits.
  EXPECT_EQ(SetFP(F::Gray16, {1.0f, 1.0f, 1.0f, 1.0f}), (std::vector<uint8_t>{0xFF, 0xFF}));
  EXPECT_EQ(SetFP(F::R16G16B16, {0.5f, 0.0f, 1.0f, 1.0f}), (std::vector<uint8_t>{0x00, 0x80, 0, 0, 0xFF, 0xFF}));
  // Float pixels read as 32 bits are clamped and rounded.
  EXPECT_EQ(Get32(F::A32R32G32B32F, BytesOf(TPixelFP{-0.5f, 0.5f, 7.0f, 1.0f})).Color(), 0xFFFF8000);
}

TEST(PixelAccess, GenericFamilyAgreesWithTheFastFamilies) {
  // The byte and ARGB families are shortcuts: they must give what the generic path gives.
  const std::vector<uint8_t> samples[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {1, 128, 254, 7}, {200, 3, 99, 160}};
  for (F format : {F::Gray8, F::A8Gray8, F::R8G8B8, F::X8R8G8B8, F::A8R8G8B8}) {
    SCOPED_TRACE(DataFormatName(format));
    const TDataFormatInfo* info = &Info(format);
    for (const auto& bytes : samples) {
      EXPECT_EQ(info->GetPixel32Proc(bytes.data(), info, nullptr), GetPixel32Generic(bytes.data(), info, nullptr));
      TPixelFP fastFP = info->GetPixelFPProc(bytes.data(), info, nullptr);
      TPixelFP genericFP = GetPixelFPGeneric(bytes.data(), info, nullptr);
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(fastFP.Channel(c), genericFP.Channel(c), 1e-6);
      std::vector<uint8_t> fast(4), generic(4);
      info->SetPixel32Proc(fast.data(), info, nullptr, C(0x80C04020));
      SetPixel32Generic(generic.data(), info, nullptr, C(0x80C04020));
      if (format == F::X8R8G8B8) generic[3] = 0;  // the byte family leaves the X byte alone
      EXPECT_EQ(fast, generic);
    }
  }
}

TEST(PixelAccess, IndexedUsesThePalette) {
  TPixel32 palette[256] = {};
  palette[3] = C(0xFF102030);
  palette[9] = C(0xFF102031);
  EXPECT_EQ(Get32(F::Index8, {3}, palette), palette[3]);
  std::vector<uint8_t> pixel{0};
  Info(F::Index8).SetPixel32Proc(pixel.data(), &Info(F::Index8), palette, C(0xFF102031));
  EXPECT_EQ(pixel[0], 9);  // exact match
  Info(F::Index8).SetPixel32Proc(pixel.data(), &Info(F::Index8), palette, C(0xFF102035));
  EXPECT_EQ(pixel[0], 9);  // nearest
  // No entry near enough (every distance is 1020): entry 0, not a wrapped -1.
  TPixel32 white[256];
  std::fill(std::begin(white), std::end(white), C(0xFFFFFFFF));
  pixel[0] = 7;
  Info(F::Index8).SetPixel32Proc(pixel.data(), &Info(F::Index8), white, C(0x00000000));
  EXPECT_EQ(pixel[0], 0);
}

TEST(HalfFloat, AgainstIndependentValues) {
  // Computed with python3: struct.unpack('<e', ...) and struct.pack('<e', ...).
  const struct {
    uint16_t half;
    uint32_t single;
  } toSingle[] = {
      {0x0000, 0x00000000}, {0x8000, 0x80000000}, {0x0001, 0x33800000}, {0x8001, 0xB3800000},
      {0x03FF, 0x387FC000}, {0x0400, 0x38800000}, {0x3C00, 0x3F800000}, {0x3555, 0x3EAAA000},
      {0xC000, 0xC0000000}, {0x7BFF, 0x477FE000}, {0xFBFF, 0xC77FE000}, {0x7C00, 0x7F800000},
      {0xFC00, 0xFF800000}, {0x7E00, 0x7FC00000},
  };
  for (const auto& row : toSingle) {
    SCOPED_TRACE(row.half);
    EXPECT_EQ(std::bit_cast<uint32_t>(HalfToSingle(row.half)), row.single);
  }
  const struct {
    uint32_t single;
    uint16_t half;
  } toHalf[] = {
      {0x00000000, 0x0000}, {0x3F800000, 0x3C00}, {0xC0000000, 0xC000}, {0x3DCCCCCD, 0x2E66},
      {0x3EAAAAAB, 0x3555}, {0x477FE000, 0x7BFF}, {0x33800000, 0x0001}, {0x38800000, 0x0400},
      {0x387FC000, 0x03FF}, {0x322BCC77, 0x0000}, {0x37FBA882, 0x01F7}, {0x7F800000, 0x7C00},
      {0xFF800000, 0xFC00}, {0x7FC00000, 0x7E00}, {0x3FFFFFFF, 0x4000},
  };
  for (const auto& row : toHalf) {
    SCOPED_TRACE(row.single);
    EXPECT_EQ(SingleToHalf(std::bit_cast<float>(row.single)), row.half);
  }
}

TEST(HalfFloat, Narrowing) {
  EXPECT_EQ(SingleToHalf(65520.0f), 0x7C00);  // rounds up past the largest half
  EXPECT_EQ(SingleToHalf(-65520.0f), 0xFC00);
  EXPECT_EQ(SingleToHalf(1e6f), 0x7C00);
  // Rounding is half up in magnitude: 1 + 2^-11 lies halfway between two halves.
  EXPECT_EQ(SingleToHalf(1.0f + 0x1p-11f), 0x3C01);
  // Too small even for a subnormal: +0, the sign is not kept (so is -0.0).
  EXPECT_EQ(SingleToHalf(-1e-8f), 0x0000);
  EXPECT_EQ(SingleToHalf(-0.0f), 0x0000);
  // A NaN whose payload lies only in the low mantissa bits stays a NaN.
  EXPECT_EQ(SingleToHalf(std::bit_cast<float>(0x7F800001u)), 0x7E00);
  EXPECT_EQ(SingleToHalf(std::bit_cast<float>(0xFF800001u)), 0xFE00);
  EXPECT_TRUE(std::isnan(HalfToSingle(SingleToHalf(std::bit_cast<float>(0x7F800001u)))));

  // Every finite half survives the round trip to a single and back.
  for (uint32_t h = 0; h <= 0xFFFF; ++h) {
    if ((h & 0x7C00) == 0x7C00) continue;
    if (h == 0x8000) continue;  // -0 narrows to +0
    ASSERT_EQ(SingleToHalf(HalfToSingle(uint16_t(h))), h) << h;
  }
}

TEST(PixelHelpers, CopyAndCompare) {
  const uint8_t a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int bytes : {1, 2, 3, 4, 6, 8, 16}) {
    uint8_t b[16] = {};
    CopyPixel(a, b, bytes);
    EXPECT_TRUE(ComparePixels(a, b, bytes)) << bytes;
    EXPECT_EQ(b[bytes - 1], a[bytes - 1]);
    if (bytes < 16) {
      EXPECT_EQ(b[bytes], 0);
    }
  }
  uint8_t b[16] = {};
  CopyPixel(a, b, 5);
  EXPECT_EQ(b[0], 0);
  EXPECT_FALSE(ComparePixels(a, a, 5));
}

TEST(PixelHelpers, ClampPixelFP) {
  EXPECT_EQ(ClampPixelFP({-0.5f, 1.5f, NAN, 0.25f}), (TPixelFP{0.0f, 1.0f, 0.0f, 0.25f}));
}

TEST(PixelHelpers, ExpandBitRows) {
  // Two rows of 5 pixels, source rows 2, 2 and 3 bytes apart.
  const uint8_t ones[] = {0b10110000, 0xEE, 0b01001000, 0xEE};
  uint8_t out[10];
  Expand1BitRows(ones, out, 5, 2, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 10), (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 1, 0, 0, 1}));
  const uint8_t twos[] = {0b11100100, 0b10000000, 0b00011011, 0b01000000};
  Expand2BitRows(twos, out, 5, 2, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 10), (std::vector<uint8_t>{3, 2, 1, 0, 2, 0, 1, 2, 3, 1}));
  const uint8_t fours[] = {0xAB, 0xCD, 0xE0, 0x12, 0x34, 0x50};
  Expand4BitRows(fours, out, 5, 3, 2);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 10), (std::vector<uint8_t>{10, 11, 12, 13, 14, 1, 2, 3, 4, 5}));
}

TEST(PixelHelpers, CopyPitchedRows) {
  const uint8_t src[] = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};
  uint8_t dst[6] = {};
  CopyPitchedRows(src, dst, 3, 5, 1, 2);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(PixelHelpers, TopBitsAndAlpha) {
  const uint16_t words[] = {0x7FFF, 0x0001, 0x8000};
  EXPECT_FALSE(AnyWordTopBitSet(2, words));
  EXPECT_TRUE(AnyWordTopBitSet(3, words));
  EXPECT_FALSE(AnyWordTopBitSet(0, words));
  const uint32_t values[] = {0x00FFFFFF, 0x01000000};
  EXPECT_FALSE(AnyDWordAlphaSet(1, values));
  EXPECT_TRUE(AnyDWordAlphaSet(2, values));
}

TEST(PixelHelpers, ConvertPixel) {
  const uint8_t grey[] = {0x40};
  uint8_t argb[4] = {};
  ConvertPixel(grey, F::Gray8, nullptr, argb, F::A8R8G8B8, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(argb, argb + 4), (std::vector<uint8_t>{0x40, 0x40, 0x40, 0xFF}));
  // Block formats have no pixel procedures: nothing happens.
  ConvertPixel(grey, F::DXT1, nullptr, argb, F::A8R8G8B8, nullptr);
  EXPECT_EQ(argb[0], 0x40);
}
