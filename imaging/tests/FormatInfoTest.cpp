// The format-information table: every record with all its fields, the packed layouts, and
// the size and dimension rules.
#include <gtest/gtest.h>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"

using namespace imaging;
using F = TDataFormat;

namespace {

// A record has exactly one of these classes. Five of them correspond to one Is... flag of the
// record, and Chn to none, so a Chn row expects all five flags to be false.
enum Cls { Idx, Gry, Flt, Pck, Chn, Blk };
// Names the set of four pixel procedures a record should carry. It is independent of Cls: R16F is
// a Flt row with Generic access, while R32F has Float32.
enum Acc { Generic, Bytewise, ARGB, Float32, None };

// Rows fill this struct by position, so a new field or a changed order means editing every row of
// the table below.
struct Expected {
  F format;
  const char* name;
  int bytes, channels, palette;
  Cls cls;
  bool alpha, swapped;
  // Unknown means no twin. Otherwise the link must hold in both directions, which the field test
  // checks by following it back.
  F twin;
  Acc access;
  // Set just for the block-compressed rows: the format whose plain pixels come closest to the
  // compressed content, such as Gray8 for the one-channel ATI1N.
  F nearestPlain;
};

// Block-compressed rows have 0 bytes per pixel because their storage is counted per block, so
// sizes for them have to come from PixelsSizeProc and not from a multiplication by this field.
const Expected Formats[] = {
    {F::Index8, "Index8", 1, 1, 256, Idx, true, false, F::Unknown, Generic, F::Unknown},
    {F::Gray8, "Gray8", 1, 1, 0, Gry, false, false, F::Unknown, Bytewise, F::Unknown},
    {F::A8Gray8, "A8Gray8", 2, 2, 0, Gry, true, false, F::Unknown, Bytewise, F::Unknown},
    {F::Gray16, "Gray16", 2, 1, 0, Gry, false, false, F::Unknown, Generic, F::Unknown},
    {F::Gray32, "Gray32", 4, 1, 0, Gry, false, false, F::Unknown, Generic, F::Unknown},
    {F::Gray64, "Gray64", 8, 1, 0, Gry, false, false, F::Unknown, Generic, F::Unknown},
    {F::A16Gray16, "A16Gray16", 4, 2, 0, Gry, true, false, F::Unknown, Generic, F::Unknown},
    {F::X5R1G1B1, "X5R1G1B1", 1, 3, 0, Pck, false, false, F::Unknown, Generic, F::Unknown},
    {F::R3G3B2, "R3G3B2", 1, 3, 0, Pck, false, false, F::Unknown, Generic, F::Unknown},
    {F::R5G6B5, "R5G6B5", 2, 3, 0, Pck, false, false, F::Unknown, Generic, F::Unknown},
    {F::A1R5G5B5, "A1R5G5B5", 2, 4, 0, Pck, true, false, F::Unknown, Generic, F::Unknown},
    {F::A4R4G4B4, "A4R4G4B4", 2, 4, 0, Pck, true, false, F::Unknown, Generic, F::Unknown},
    {F::X1R5G5B5, "X1R5G5B5", 2, 3, 0, Pck, false, false, F::Unknown, Generic, F::Unknown},
    {F::X4R4G4B4, "X4R4G4B4", 2, 3, 0, Pck, false, false, F::Unknown, Generic, F::Unknown},
    {F::R8G8B8, "R8G8B8", 3, 3, 0, Chn, false, false, F::Unknown, Bytewise, F::Unknown},
    {F::A8R8G8B8, "A8R8G8B8", 4, 4, 0, Chn, true, false, F::Unknown, ARGB, F::Unknown},
    {F::X8R8G8B8, "X8R8G8B8", 4, 3, 0, Chn, false, false, F::Unknown, Bytewise, F::Unknown},
    {F::R16G16B16, "R16G16B16", 6, 3, 0, Chn, false, false, F::B16G16R16, Generic, F::Unknown},
    {F::A16R16G16B16, "A16R16G16B16", 8, 4, 0, Chn, true, false, F::A16B16G16R16, Generic, F::Unknown},
    {F::B16G16R16, "B16G16R16", 6, 3, 0, Chn, false, true, F::R16G16B16, Generic, F::Unknown},
    {F::A16B16G16R16, "A16B16G16R16", 8, 4, 0, Chn, true, true, F::A16R16G16B16, Generic, F::Unknown},
    {F::R32F, "R32F", 4, 1, 0, Flt, false, false, F::Unknown, Float32, F::Unknown},
    {F::A32R32G32B32F, "A32R32G32B32F", 16, 4, 0, Flt, true, false, F::A32B32G32R32F, Float32, F::Unknown},
    {F::A32B32G32R32F, "A32B32G32R32F", 16, 4, 0, Flt, true, true, F::A32R32G32B32F, Float32, F::Unknown},
    {F::R16F, "R16F", 2, 1, 0, Flt, false, false, F::Unknown, Generic, F::Unknown},
    {F::A16R16G16B16F, "A16R16G16B16F", 8, 4, 0, Flt, true, false, F::A16B16G16R16F, Generic, F::Unknown},
    {F::A16B16G16R16F, "A16B16G16R16F", 8, 4, 0, Flt, true, true, F::A16R16G16B16F, Generic, F::Unknown},
    {F::DXT1, "DXT1", 0, 4, 0, Blk, true, false, F::Unknown, None, F::A8R8G8B8},
    {F::DXT3, "DXT3", 0, 4, 0, Blk, true, false, F::Unknown, None, F::A8R8G8B8},
    {F::DXT5, "DXT5", 0, 4, 0, Blk, true, false, F::Unknown, None, F::A8R8G8B8},
    {F::BTC, "BTC", 0, 1, 0, Blk, false, false, F::Unknown, None, F::Gray8},
    {F::ATI1N, "ATI1N", 0, 1, 0, Blk, false, false, F::Unknown, None, F::Gray8},
    {F::ATI2N, "ATI2N", 0, 2, 0, Blk, false, false, F::Unknown, None, F::A8R8G8B8},
};

// The pixel procedures of each access family, taken from a representative record, so
// that every other record can be compared with them.
struct Procs {
  TGetPixel32Func get32;
  TGetPixelFPFunc getFP;
  TSetPixel32Proc set32;
  TSetPixelFPProc setFP;
  // Compares the four pointers member by member, so two records belong to one family only if all
  // four procedures agree.
  bool operator==(const Procs&) const = default;
};

Procs ProcsOf(const TDataFormatInfo& info) {
  return {info.GetPixel32Proc, info.GetPixelFPProc, info.SetPixel32Proc, info.SetPixelFPProc};
}

// A representative compared with itself proves nothing. The checks at the start of the field test,
// that the families differ from one another, give these comparisons their value.
Procs FamilyProcs(Acc access) {
  switch (access) {
    case Generic: return ProcsOf(*FindFormatInfo(F::Gray16));
    case Bytewise: return ProcsOf(*FindFormatInfo(F::Gray8));
    case ARGB: return ProcsOf(*FindFormatInfo(F::A8R8G8B8));
    case Float32: return ProcsOf(*FindFormatInfo(F::R32F));
    // Value-initialised, so all four pointers are null: block formats must offer no access to
    // single pixels.
    case None: return {};
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return {};
}

}  // namespace

TEST(FormatInfo, EveryRecordHasItsFields) {
  // The four families really are different procedures.
  EXPECT_NE(FamilyProcs(Generic).get32, FamilyProcs(Bytewise).get32);
  EXPECT_NE(FamilyProcs(Generic).get32, FamilyProcs(ARGB).get32);
  EXPECT_NE(FamilyProcs(Generic).getFP, FamilyProcs(Float32).getFP);
  // Float32 differs from Generic in its floating-point procedures, which is why Procs has to
  // compare all four pointers and not just get32.
  EXPECT_EQ(FamilyProcs(Generic).get32, FamilyProcs(Float32).get32);  // float32 reads 32-bit generically

  for (const Expected& e : Formats) {
    SCOPED_TRACE(e.name);
    TDataFormatInfo info;
    // An assertion, because the expectations after it would otherwise read a record that was never
    // filled.
    ASSERT_TRUE(GetDataFormatInfo(e.format, info));
    EXPECT_EQ(info.Format, e.format);
    EXPECT_EQ(info.Name, e.name);
    EXPECT_EQ(DataFormatName(e.format), e.name);
    EXPECT_EQ(info.BytesPerPixel, e.bytes);
    EXPECT_EQ(info.ChannelCount, e.channels);
    EXPECT_EQ(info.PaletteSize, e.palette);
    // These five flags are compared with one class value, so a record with two flags set fails at
    // least once.
    EXPECT_EQ(info.IsIndexed, e.cls == Idx);
    EXPECT_EQ(info.IsGray, e.cls == Gry);
    EXPECT_EQ(info.IsFloat, e.cls == Flt);
    EXPECT_EQ(info.IsBitPacked, e.cls == Pck);
    EXPECT_EQ(info.IsBlockCompressed, e.cls == Blk);
    EXPECT_EQ(info.WithAlpha, e.alpha);
    EXPECT_EQ(info.IsRedBlueSwapped, e.swapped);
    EXPECT_EQ(info.SwapTwin, e.twin);
    // Only bit-packed formats own a layout. PackedLayouts dereferences the pointer without a check
    // and relies on this.
    EXPECT_EQ(info.PackedLayout != nullptr, e.cls == Pck);
    EXPECT_NE(info.PixelsSizeProc, nullptr);
    EXPECT_NE(info.CheckDimensionsProc, nullptr);
    EXPECT_TRUE(ProcsOf(info) == FamilyProcs(e.access));
    EXPECT_EQ(info.NearestPlainFormat, e.nearestPlain);
    if (e.twin != F::Unknown) {
      // For R16G16B16 the twin is B16G16R16, whose own twin must again be R16G16B16.
      EXPECT_EQ(FindFormatInfo(e.twin)->SwapTwin, e.format);
    }
  }
}

TEST(FormatInfo, TableCoversExactlyTheFormats) {
  int supported = 0;
  // Scans past both ends of the values in use, so a format added to the library without a row in
  // this test changes the count.
  for (int32_t v = -5; v <= 300; ++v)
    if (IsDataFormatSupported(F(v))) ++supported;
  EXPECT_EQ(supported, 34);  // 33 formats and Default
  // Compares addresses: Default is a second key to the A8R8G8B8 record, not a copy of it.
  EXPECT_EQ(FindFormatInfo(F::Default), FindFormatInfo(F::A8R8G8B8));
  // Values that belong to no format, with the extremes of the integer type added, where a lookup
  // that used the value as an index would leave its table.
  for (int32_t v : {0, 2, 9, 11, 39, 46, 79, 94, 169, 176, 219, 226, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(v);
    TDataFormatInfo info;
    // A marker that must be gone afterwards: a failed lookup resets the caller's record instead of
    // leaving old contents in it.
    info.BytesPerPixel = 7;
    EXPECT_FALSE(GetDataFormatInfo(F(v), info));
    EXPECT_EQ(info.BytesPerPixel, 0);
    EXPECT_EQ(DataFormatName(F(v)), "Unknown and unsupported format");
  }
}

TEST(FormatInfo, PackedLayouts) {
  // Only bit counts and masks are written out; the expected shifts and divisors are derived from
  // the bit counts below.
  struct Row {
    F format;
    uint8_t a, r, g, b;
    uint32_t am, rm, gm, bm;
  };
  const Row rows[] = {
      {F::X5R1G1B1, 0, 1, 1, 1, 0, 0x04, 0x02, 0x01},
      {F::R3G3B2, 0, 3, 3, 2, 0, 0xE0, 0x1C, 0x03},
      {F::R5G6B5, 0, 5, 6, 5, 0, 0xF800, 0x07E0, 0x001F},
      {F::A1R5G5B5, 1, 5, 5, 5, 0x8000, 0x7C00, 0x03E0, 0x001F},
      {F::A4R4G4B4, 4, 4, 4, 4, 0xF000, 0x0F00, 0x00F0, 0x000F},
      {F::X1R5G5B5, 0, 5, 5, 5, 0, 0x7C00, 0x03E0, 0x001F},
      {F::X4R4G4B4, 0, 4, 4, 4, 0, 0x0F00, 0x00F0, 0x000F},
  };
  // The largest value a channel can hold, 31 for 5 bits. A channel of 0 bits would give 0, so it
  // is raised to 1 and division by it stays defined.
  const auto divisor = [](int bits) { return std::max(1, (1 << bits) - 1); };
  for (const Row& row : rows) {
    SCOPED_TRACE(DataFormatName(row.format));
    const TPackedPixelLayout& l = *FindFormatInfo(row.format)->PackedLayout;
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array{l.ABits, l.RBits, l.GBits, l.BBits}), (std::array{row.a, row.r, row.g, row.b}));
    EXPECT_EQ((std::array{l.AMask, l.RMask, l.GMask, l.BMask}), (std::array{row.am, row.rm, row.gm, row.bm}));
    // Channels are packed with blue lowest. R5G6B5 gives shifts of 0, 5 and 11 for blue, green and
    // red, and 16 for alpha although it has no alpha bits.
    EXPECT_EQ(l.AShift, row.r + row.g + row.b);
    EXPECT_EQ(l.RShift, row.g + row.b);
    EXPECT_EQ(l.GShift, row.b);
    EXPECT_EQ(l.BShift, 0);
    EXPECT_EQ(l.ADivisor, divisor(row.a));
    EXPECT_EQ(l.RDivisor, divisor(row.r));
    EXPECT_EQ(l.GDivisor, divisor(row.g));
    EXPECT_EQ(l.BDivisor, divisor(row.b));
  }
}

TEST(FormatInfo, SizesAndDimensions) {
  struct Row {
    F format;
    int32_t w, h;
    int32_t adjustedW, adjustedH;
    int64_t size;
  };
  // A 5 x 5 block image takes 2 x 2 blocks: 32 bytes for DXT1 at 8 bytes a block, 64 for DXT3 at
  // 16, 16 for BTC at 4. Zero or negative dimensions pass through unchanged and give size 0.
  const Row rows[] = {
      {F::DXT1, 5, 5, 8, 8, 32},    {F::DXT3, 5, 5, 8, 8, 64}, {F::DXT5, 5, 5, 8, 8, 64},
      {F::BTC, 5, 5, 8, 8, 16},     {F::ATI1N, 5, 5, 8, 8, 32}, {F::ATI2N, 5, 5, 8, 8, 64},
      {F::DXT1, 4, 4, 4, 4, 8},     {F::R8G8B8, 5, 3, 5, 3, 45}, {F::A32R32G32B32F, 2, 2, 2, 2, 64},
      {F::Default, 16, 16, 16, 16, 1024},
      // Saturates rather than wraps, so callers can compare with the size limit.
      {F::A32R32G32B32F, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT64_MAX},
      {F::Gray8, 0, 5, 0, 5, 0},    {F::R8G8B8, -3, 5, -3, 5, 0}, {F::DXT1, -3, 0, -3, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(DataFormatName(row.format) + " " + std::to_string(row.w) + "x" + std::to_string(row.h));
    const TDataFormatInfo& info = *FindFormatInfo(row.format);
    int32_t w = row.w, h = row.h;
    // Adjusts w and h in place. The size below is asked for with the row's original dimensions, so
    // PixelsSizeProc has to round up to whole blocks by itself.
    info.CheckDimensionsProc(row.format, w, h);
    EXPECT_EQ(w, row.adjustedW);
    EXPECT_EQ(h, row.adjustedH);
    EXPECT_EQ(info.PixelsSizeProc(row.format, row.w, row.h), row.size);
  }
  // INT32_MAX leaves 3 when divided by 4, and rounding it up would overflow. The two checks on w
  // together admit one value, 2147483644, so the width must be rounded down here.
  int32_t w = INT32_MAX, h = INT32_MAX - 2;
  FindFormatInfo(F::DXT5)->CheckDimensionsProc(F::DXT5, w, h);
  EXPECT_EQ(w % 4, 0);
  EXPECT_GT(w, INT32_MAX - 4);
}
