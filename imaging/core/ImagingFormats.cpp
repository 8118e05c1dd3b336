/*
 * Holds one constant record per supported pixel format and the code that reads, writes and
 * converts single pixels through it. Compact rows are expanded at compile time into records, and a
 * table indexed by format value points at them, so a lookup yields sizes, flags and four accessor
 * pointers at once. Accessors exchange pixels as 8-bit or floating-point B, G, R, A. The generic
 * ones pass through an intermediate form chosen by the record's class flags, then switch on
 * BytesPerPixel, so a row's flags and size must agree with those switches. Half-float conversion
 * and bulk row helpers complete the set, and the only shared state is read-only.
 */
#include "imaging/core/ImagingFormats.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

// Pixels are addressed both byte by byte, with blue at offset 0, and as whole words cut up by
// masks and shifts. The two views agree only when the low byte comes first in memory.
static_assert(std::endian::native == std::endian::little, "pixel layouts assume little-endian");

namespace {


// ---- Sizes and dimensions ------------------------------------------------------------

int64_t RoundUpTo4(int32_t v) { return (int64_t(v) + 3) / 4 * 4; }

// An unsupported format or an empty or negative size gives 0. Width times height stays below 2^62
// in 64 bits, so only the multiplication by the pixel size can overflow, and that one saturates
// instead of wrapping.
int64_t PlainPixelsSize(TDataFormat format, int32_t width, int32_t height) {
  const TDataFormatInfo* info = FindFormatInfo(format);
  if (!info || width <= 0 || height <= 0) return 0;
  return SaturatedMul(int64_t(width) * height, info->BytesPerPixel);
}

// A 4x4 block takes 16 bytes, or 8 for DXT1 and ATI1N, which is one byte or half a byte per pixel
// once both sides are rounded up to 4. A 5x3 image counts as 8x4, so it needs 32 bytes in DXT5 and
// 16 in DXT1.
int64_t DxtPixelsSize(TDataFormat format, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  const int64_t size = RoundUpTo4(width) * RoundUpTo4(height);  // below 2^63
  return format == TDataFormat::DXT1 || format == TDataFormat::ATI1N ? size / 2 : size;
}

// A 4x4 block takes 4 bytes, a quarter byte per pixel after rounding: 5x3 becomes 8x4 and needs 8
// bytes.
int64_t BtcPixelsSize(TDataFormat, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  return RoundUpTo4(width) * RoundUpTo4(height) / 4;
}

void NoCheckDimensions(TDataFormat, int32_t&, int32_t&) {}

// Adjusts the caller's dimensions in place to whole 4x4 blocks. Zero and negative values are left
// as they are, so size functions still see them as empty.
void RoundToBlockDimensions(TDataFormat, int32_t& width, int32_t& height) {
  // The largest multiple of 4 an int32_t can hold, 2147483644. Rounding INT32_MAX up would give
  // 2^31, which does not fit, so the result is capped here.
  constexpr int64_t largest = INT32_MAX & ~3;
  if (width > 0) width = int32_t(std::min(RoundUpTo4(width), largest));
  if (height > 0) height = int32_t(std::min(RoundUpTo4(height), largest));
}

// ---- Byte family: Gray8, A8Gray8, R8G8B8, X8R8G8B8 -----------------------------------

TPixel32 GetPixel32Byte(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32*) {
  // Grey formats repeat their one value in the three colour channels. The second byte is read only
  // for a format with alpha, because in Gray8 it already belongs to the next pixel.
  if (info->IsGray)
    return {bits[0], bits[0], bits[0], info->WithAlpha ? bits[1] : uint8_t(255)};
  // Shared by R8G8B8 and X8R8G8B8. The fourth byte of the latter is never consulted, and the pixel
  // counts as opaque.
  return {bits[0], bits[1], bits[2], 255};
}

void SetPixel32Byte(uint8_t* bits, const TDataFormatInfo* info, const TPixel32*, TPixel32 color) {
  if (info->IsGray) {
    if (info->WithAlpha) bits[1] = color.A;
    // The three channels collapse into one weighted luminance: pure red 255, 0, 0 gives 76.245,
    // stored as 76.
    bits[0] = GrayByte(color.R, color.G, color.B);
  } else {
    // Three bytes are written even for X8R8G8B8, whose fourth byte keeps its old content.
    bits[0] = color.B;
    bits[1] = color.G;
    bits[2] = color.R;
  }
}

TPixelFP GetPixelFPByte(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32*) {
  if (info->IsGray) {
    const float grey = bits[0] * OneDiv8Bit;
    return {grey, grey, grey, info->WithAlpha ? bits[1] * OneDiv8Bit : 1.0f};
  }
  return {bits[0] * OneDiv8Bit, bits[1] * OneDiv8Bit, bits[2] * OneDiv8Bit, 1.0f};
}

void SetPixelFPByte(uint8_t* bits, const TDataFormatInfo* info, const TPixel32*, TPixelFP color) {
  if (info->IsGray) {
    if (info->WithAlpha) bits[1] = ClampToByte(color.A * 255.0f);
    // The luminance is taken from the unrounded channels and clamped once at the end, so channels
    // outside 0..1 can still offset each other before the limit applies.
    bits[0] = ClampToByte(GrayLuminance(color.R, color.G, color.B) * 255.0f);
  } else {
    bits[0] = ClampToByte(color.B * 255.0f);
    bits[1] = ClampToByte(color.G * 255.0f);
    bits[2] = ClampToByte(color.R * 255.0f);
  }
}

// ---- ARGB32 family: A8R8G8B8 ---------------------------------------------------------

TPixel32 GetPixel32ARGB(const uint8_t* bits, const TDataFormatInfo*, const TPixel32*) {
  return LoadValue<TPixel32>(bits);
}

void SetPixel32ARGB(uint8_t* bits, const TDataFormatInfo*, const TPixel32*, TPixel32 color) {
  StoreValue(bits, color);
}

TPixelFP GetPixelFPARGB(const uint8_t* bits, const TDataFormatInfo*, const TPixel32*) {
  // No division or lookup is needed: bytes 0 to 3 are B, G, R, A, the same order as the fields of
  // TPixelFP, so each is scaled in place.
  return {bits[0] * OneDiv8Bit, bits[1] * OneDiv8Bit, bits[2] * OneDiv8Bit, bits[3] * OneDiv8Bit};
}

void SetPixelFPARGB(uint8_t* bits, const TDataFormatInfo*, const TPixel32*, TPixelFP color) {
  bits[0] = ClampToByte(color.B * 255.0f);
  bits[1] = ClampToByte(color.G * 255.0f);
  bits[2] = ClampToByte(color.R * 255.0f);
  bits[3] = ClampToByte(color.A * 255.0f);
}

// ---- Float32 family: R32F, A32R32G32B32F, A32B32G32R32F ------------------------------

TPixelFP GetPixelFPFloat32(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32*) {
  // A single-channel float lives in red. Blue and green read as 0, not as copies of it, so the
  // pixel comes out as a shade of red and not as grey.
  if (info->ChannelCount == 1) return {0.0f, 0.0f, LoadValue<float>(bits), 1.0f};
  TPixelFP pixel = LoadValue<TPixelFP>(bits);
  // Callers expect B, G, R order whatever the memory layout, so a swapped format is exchanged
  // after loading and again before storing.
  if (info->IsRedBlueSwapped) std::swap(pixel.R, pixel.B);
  return pixel;
}

void SetPixelFPFloat32(uint8_t* bits, const TDataFormatInfo* info, const TPixel32*, TPixelFP color) {
  // Only red is kept, and just 4 bytes are written. Values are stored unclamped, so numbers
  // outside 0..1 survive.
  if (info->ChannelCount == 1) return StoreValue(bits, color.R);
  if (info->IsRedBlueSwapped) std::swap(color.R, color.B);
  StoreValue(bits, color);
}

// ---- Format table ----------------------------------------------------------------------

constexpr uint8_t Divisor(uint8_t bits) {
  // The largest value of a field, used as divisor when scaling back to 0..255: 31 for 5 bits, 63
  // for 6. A channel of 0 bits would give 0, so it is raised to 1 to keep UnpackPixel32 from
  // dividing by zero.
  return uint8_t(std::max(1, (1 << bits) - 1));
}

// Places the fields from the lowest bit upwards as blue, green, red, alpha. For 0, 5, 6, 5 the
// shifts are red 11, green 5 and blue 0, with masks 0xF800, 0x07E0 and 0x001F. A channel of 0 bits
// gets an empty mask.
constexpr TPackedPixelLayout MakeLayout(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t aShift = uint8_t(r + g + b), rShift = uint8_t(g + b), gShift = b;
  const auto mask = [](uint8_t bits, uint8_t shift) { return ((1u << bits) - 1) << shift; };
  return {a, r, g, b,
          mask(a, aShift), mask(r, rShift), mask(g, gShift), mask(b, 0),
          aShift, rShift, gShift, 0,
          Divisor(a), Divisor(r), Divisor(g), Divisor(b)};
}

constexpr TPackedPixelLayout LayoutX5R1G1B1 = MakeLayout(0, 1, 1, 1);
constexpr TPackedPixelLayout LayoutR3G3B2 = MakeLayout(0, 3, 3, 2);
constexpr TPackedPixelLayout LayoutR5G6B5 = MakeLayout(0, 5, 6, 5);
constexpr TPackedPixelLayout LayoutA1R5G5B5 = MakeLayout(1, 5, 5, 5);
constexpr TPackedPixelLayout LayoutA4R4G4B4 = MakeLayout(4, 4, 4, 4);
constexpr TPackedPixelLayout LayoutX1R5G5B5 = MakeLayout(0, 5, 5, 5);
constexpr TPackedPixelLayout LayoutX4R4G4B4 = MakeLayout(0, 4, 4, 4);

// Tells how the bytes of a pixel are to be understood. MakeInfo turns it into the flags the
// generic accessors test, where Packed and Channel share the final, unflagged branch.
enum class Class { Indexed, Gray, Float, Packed, Channel, Block };
// Selects the accessor set. The numeric value is the index into FamilyProcs, so both lists must
// keep the same order.
enum class Access { Generic, Byte, ARGB32, Float32, None };

struct AccessProcs {
  TGetPixel32Func get32;
  TGetPixelFPFunc getFP;
  TSetPixel32Proc set32;
  TSetPixelFPProc setFP;
};

// By Access; float32 formats read and write 32-bit colours generically.
constexpr AccessProcs FamilyProcs[] = {
    {GetPixel32Generic, GetPixelFPGeneric, SetPixel32Generic, SetPixelFPGeneric},
    {GetPixel32Byte, GetPixelFPByte, SetPixel32Byte, SetPixelFPByte},
    {GetPixel32ARGB, GetPixelFPARGB, SetPixel32ARGB, SetPixelFPARGB},
    {GetPixel32Generic, GetPixelFPFloat32, SetPixel32Generic, SetPixelFPFloat32},
    {nullptr, nullptr, nullptr, nullptr},
};

// The hand-written part of a format record, filled by position. The trailing members have
// defaults, so a row can stop at the last one that differs. A Packed row must supply a layout,
// since ChannelGetSrcPixel dereferences it unchecked.
struct Row {
  TDataFormat format;
  std::string_view name;
  int32_t bytes, channels;
  Class cls;
  bool alpha;
  Access access;
  TDataFormat twin = TDataFormat::Unknown;
  bool swapped = false;
  const TPackedPixelLayout* layout = nullptr;
  TFormatGetPixelsSizeFunc size = PlainPixelsSize;
  TDataFormat nearestPlain = TDataFormat::Unknown;
};

constexpr TDataFormatInfo MakeInfo(const Row& row) {
  TDataFormatInfo info;
  info.Format = row.format;
  info.Name = row.name;
  info.BytesPerPixel = row.bytes;
  info.ChannelCount = row.channels;
  // Indexed formats have a full byte per index, hence 256 entries. The other classes report 0.
  info.PaletteSize = row.cls == Class::Indexed ? 256 : 0;
  info.IsGray = row.cls == Class::Gray;
  info.WithAlpha = row.alpha;
  info.IsFloat = row.cls == Class::Float;
  info.IsBitPacked = row.cls == Class::Packed;
  info.IsRedBlueSwapped = row.swapped;
  info.SwapTwin = row.twin;
  info.IsIndexed = row.cls == Class::Indexed;
  info.IsBlockCompressed = row.cls == Class::Block;
  info.PackedLayout = row.layout;
  info.PixelsSizeProc = row.size;
  // Only block formats alter the requested dimensions. The others still get a procedure that does
  // nothing, so the pointer is set in each record.
  info.CheckDimensionsProc = row.cls == Class::Block ? RoundToBlockDimensions : NoCheckDimensions;
  // For Access::None this yields four null pointers, which ConvertPixel tests before calling.
  // Other users of a record must do the same for block-compressed formats.
  const AccessProcs& procs = FamilyProcs[size_t(row.access)];
  info.GetPixel32Proc = procs.get32;
  info.GetPixelFPProc = procs.getFP;
  info.SetPixel32Proc = procs.set32;
  info.SetPixelFPProc = procs.setFP;
  info.NearestPlainFormat = row.nearestPlain;
  return info;
}

using F = TDataFormat;
// Row order carries no meaning, because the lookup table is filled by format value. Swap twins
// must name each other, with exactly one of the pair marked as swapped. Block formats have 0 bytes
// per pixel and so need a size function of their own.
constexpr Row FormatRows[] = {
    {F::Index8, "Index8", 1, 1, Class::Indexed, true, Access::Generic},
    {F::Gray8, "Gray8", 1, 1, Class::Gray, false, Access::Byte},
    {F::A8Gray8, "A8Gray8", 2, 2, Class::Gray, true, Access::Byte},
    {F::Gray16, "Gray16", 2, 1, Class::Gray, false, Access::Generic},
    {F::Gray32, "Gray32", 4, 1, Class::Gray, false, Access::Generic},
    {F::Gray64, "Gray64", 8, 1, Class::Gray, false, Access::Generic},
    {F::A16Gray16, "A16Gray16", 4, 2, Class::Gray, true, Access::Generic},
    {F::X5R1G1B1, "X5R1G1B1", 1, 3, Class::Packed, false, Access::Generic, F::Unknown, false, &LayoutX5R1G1B1},
    {F::R3G3B2, "R3G3B2", 1, 3, Class::Packed, false, Access::Generic, F::Unknown, false, &LayoutR3G3B2},
    {F::R5G6B5, "R5G6B5", 2, 3, Class::Packed, false, Access::Generic, F::Unknown, false, &LayoutR5G6B5},
    {F::A1R5G5B5, "A1R5G5B5", 2, 4, Class::Packed, true, Access::Generic, F::Unknown, false, &LayoutA1R5G5B5},
    {F::A4R4G4B4, "A4R4G4B4", 2, 4, Class::Packed, true, Access::Generic, F::Unknown, false, &LayoutA4R4G4B4},
    {F::X1R5G5B5, "X1R5G5B5", 2, 3, Class::Packed, false, Access::Generic, F::Unknown, false, &LayoutX1R5G5B5},
    {F::X4R4G4B4, "X4R4G4B4", 2, 3, Class::Packed, false, Access::Generic, F::Unknown, false, &LayoutX4R4G4B4},
    {F::R8G8B8, "R8G8B8", 3, 3, Class::Channel, false, Access::Byte},
    {F::A8R8G8B8, "A8R8G8B8", 4, 4, Class::Channel, true, Access::ARGB32},
    {F::X8R8G8B8, "X8R8G8B8", 4, 3, Class::Channel, false, Access::Byte},
    {F::R16G16B16, "R16G16B16", 6, 3, Class::Channel, false, Access::Generic, F::B16G16R16},
    {F::A16R16G16B16, "A16R16G16B16", 8, 4, Class::Channel, true, Access::Generic, F::A16B16G16R16},
    {F::B16G16R16, "B16G16R16", 6, 3, Class::Channel, false, Access::Generic, F::R16G16B16, true},
    {F::A16B16G16R16, "A16B16G16R16", 8, 4, Class::Channel, true, Access::Generic, F::A16R16G16B16, true},
    {F::R32F, "R32F", 4, 1, Class::Float, false, Access::Float32},
    {F::A32R32G32B32F, "A32R32G32B32F", 16, 4, Class::Float, true, Access::Float32, F::A32B32G32R32F},
    {F::A32B32G32R32F, "A32B32G32R32F", 16, 4, Class::Float, true, Access::Float32, F::A32R32G32B32F, true},
    {F::R16F, "R16F", 2, 1, Class::Float, false, Access::Generic},
    {F::A16R16G16B16F, "A16R16G16B16F", 8, 4, Class::Float, true, Access::Generic, F::A16B16G16R16F},
    {F::A16B16G16R16F, "A16B16G16R16F", 8, 4, Class::Float, true, Access::Generic, F::A16R16G16B16F, true},
    {F::DXT1, "DXT1", 0, 4, Class::Block, true, Access::None, F::Unknown, false, nullptr, DxtPixelsSize, F::A8R8G8B8},
    {F::DXT3, "DXT3", 0, 4, Class::Block, true, Access::None, F::Unknown, false, nullptr, DxtPixelsSize, F::A8R8G8B8},
    {F::DXT5, "DXT5", 0, 4, Class::Block, true, Access::None, F::Unknown, false, nullptr, DxtPixelsSize, F::A8R8G8B8},
    {F::BTC, "BTC", 0, 1, Class::Block, false, Access::None, F::Unknown, false, nullptr, BtcPixelsSize, F::Gray8},
    {F::ATI1N, "ATI1N", 0, 1, Class::Block, false, Access::None, F::Unknown, false, nullptr, DxtPixelsSize, F::Gray8},
    {F::ATI2N, "ATI2N", 0, 2, Class::Block, false, Access::None, F::Unknown, false, nullptr, DxtPixelsSize, F::A8R8G8B8},
};
constexpr size_t FormatCount = std::size(FormatRows);

constexpr std::array<TDataFormatInfo, FormatCount> BuildInfos() {
  std::array<TDataFormatInfo, FormatCount> infos;
  for (size_t i = 0; i < FormatCount; ++i) infos[i] = MakeInfo(FormatRows[i]);
  return infos;
}

// The lookup table stores addresses of these elements, so they need static storage and must not be
// replaced by temporaries.
constexpr std::array<TDataFormatInfo, FormatCount> FormatInfos = BuildInfos();

// Fills the table from the records above; A8R8G8B8 also answers for Default.
constexpr TFormatInfoTable BuildFormatInfoTable() {
  // Starts with all pointers null, so a format value without a row stays unsupported.
  TFormatInfoTable table{};
  for (const TDataFormatInfo& info : FormatInfos) {
    table[size_t(info.Format)] = &info;
    if (info.Format == DefaultFormat) table[size_t(TDataFormat::Default)] = &info;
  }
  return table;
}

}  // namespace

// With constinit, a change that would require run-time initialisation fails to compile, so static
// initialisers elsewhere can rely on the table.
constinit const TFormatInfoTable FormatInfoTable = BuildFormatInfoTable();

// ---- Packed words --------------------------------------------------------------------

uint32_t PackPixel32(TPixel32 color, const TPackedPixelLayout& l) {
  // Keeps the top bits by truncation: 200 in a 5-bit field is 200 * 32 / 256 = 25. With 0 bits the
  // value is shifted out entirely, so an absent channel adds nothing to the word.
  const auto field = [](uint8_t c, uint8_t bits, uint8_t shift) {
    return (uint32_t(c) << bits >> 8) << shift;
  };
  return field(color.A, l.ABits, l.AShift) | field(color.R, l.RBits, l.RShift) |
         field(color.G, l.GBits, l.GShift) | field(color.B, l.BBits, l.BShift);
}

TPixel32 UnpackPixel32(uint32_t word, const TPackedPixelLayout& l) {
  // Scales so that a full field becomes exactly 255: 31 gives 255 and 25 gives 205, rounded down.
  // An absent channel has mask 0 and divisor 1 and comes out as 0, so a caller that wants opaque
  // alpha must set it.
  const auto field = [word](uint32_t mask, uint8_t shift, uint8_t divisor) {
    return uint8_t(((word & mask) >> shift) * 255 / divisor);
  };
  return {field(l.BMask, l.BShift, l.BDivisor), field(l.GMask, l.GShift, l.GDivisor),
          field(l.RMask, l.RShift, l.RDivisor), field(l.AMask, l.AShift, l.ADivisor)};
}

// ---- Generic intermediates -------------------------------------------------------------

TPixel64 ChannelGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info) {
  // The byte count alone tells the layouts apart here: 1 and 2 are packed words, 3 and 4 are byte
  // channels, 6 and 8 are 16-bit channels. The result is in B, G, R, A order at 16 bits each.
  TPixel64 pixel;
  switch (info.BytesPerPixel) {
    case 1:
    case 2: {
      const uint32_t word = info.BytesPerPixel == 1 ? src[0] : LoadValue<uint16_t>(src);
      const TPixel32 c = UnpackPixel32(word, *info.PackedLayout);
      pixel = {WidenChannel(c.B), WidenChannel(c.G), WidenChannel(c.R), WidenChannel(c.A)};
      break;
    }
    case 3:
      pixel = {WidenChannel(src[0]), WidenChannel(src[1]), WidenChannel(src[2]), 0};
      break;
    case 4:
      pixel = {WidenChannel(src[0]), WidenChannel(src[1]), WidenChannel(src[2]), WidenChannel(src[3])};
      break;
    case 6:
      pixel = {LoadValue<uint16_t>(src), LoadValue<uint16_t>(src + 2), LoadValue<uint16_t>(src + 4), 0};
      break;
    case 8:
      pixel = LoadValue<TPixel64>(src);
      break;
  }
  // Overrides whatever was loaded as alpha, be it the 0 of a missing field or the unused fourth
  // byte of X8R8G8B8, so such pixels count as opaque.
  if (!info.WithAlpha) pixel.A = 0xFFFF;
  if (info.IsRedBlueSwapped) std::swap(pixel.R, pixel.B);
  return pixel;
}

void ChannelSetDstPixel(uint8_t* dst, const TDataFormatInfo& info, TPixel64 pixel) {
  // Works on the by-value copy, before the store, mirroring the exchange made after loading in
  // ChannelGetSrcPixel.
  if (info.IsRedBlueSwapped) std::swap(pixel.R, pixel.B);
  switch (info.BytesPerPixel) {
    case 1:
    case 2: {
      // The packed fields are at most 6 bits wide and PackPixel32 keeps only top bits, so dropping
      // the low byte of each channel first does not change the result.
      const TPixel32 c{uint8_t(pixel.B >> 8), uint8_t(pixel.G >> 8), uint8_t(pixel.R >> 8),
                       uint8_t(pixel.A >> 8)};
      const uint32_t word = PackPixel32(c, *info.PackedLayout);
      if (info.BytesPerPixel == 1) dst[0] = uint8_t(word);
      else StoreValue(dst, uint16_t(word));
      break;
    }
    case 4:
      // The fourth byte is written for X8R8G8B8 too, unlike in SetPixel32Byte. The three colour
      // bytes are then shared with the 3-byte case.
      dst[3] = NarrowChannel(pixel.A);
      [[fallthrough]];
    case 3:
      dst[0] = NarrowChannel(pixel.B);
      dst[1] = NarrowChannel(pixel.G);
      dst[2] = NarrowChannel(pixel.R);
      break;
    case 6:
      // Written channel by channel, because storing a whole TPixel64 would spill 2 bytes into the
      // next pixel.
      StoreValue(dst, pixel.B);
      StoreValue(dst + 2, pixel.G);
      StoreValue(dst + 4, pixel.R);
      break;
    case 8:
      StoreValue(dst, pixel);
      break;
  }
}

// Puts each grey depth at the top of 64 bits, so that depths can be exchanged by taking as many
// top bits as the target holds. A Gray8 value of 200 widens to 51400 and fills the upper 16 bits,
// with zeros below.
TGrayValue GrayGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info) {
  TGrayValue v;
  const auto top16 = [](uint16_t value) { return uint64_t(value) << 48; };
  switch (info.BytesPerPixel) {
    case 1:
      v.Gray = top16(WidenChannel(src[0]));
      break;
    case 2:
      // Two bytes may be A8Gray8 or Gray16, and four bytes A16Gray16 or Gray32, so the size has to
      // be combined with the alpha flag.
      if (info.WithAlpha) {
        v.Gray = top16(WidenChannel(src[0]));
        v.Alpha = WidenChannel(src[1]);
      } else {
        v.Gray = top16(LoadValue<uint16_t>(src));
      }
      break;
    case 4:
      if (info.WithAlpha) {
        v.Gray = top16(LoadValue<uint16_t>(src));
        v.Alpha = LoadValue<uint16_t>(src + 2);
      } else {
        v.Gray = uint64_t(LoadValue<uint32_t>(src)) << 32;
      }
      break;
    case 8:
      v.Gray = LoadValue<uint64_t>(src);
      break;
  }
  if (!info.WithAlpha) v.Alpha = 0xFFFF;
  return v;
}

void GraySetDstPixel(uint8_t* dst, const TDataFormatInfo& info, TGrayValue v) {
  switch (info.BytesPerPixel) {
    case 1:
      // Narrowing divides by 257 and rounds down: 51400 returns to 200, while 51399 becomes 199.
      dst[0] = NarrowChannel(v.Top16());
      break;
    case 2:
      if (info.WithAlpha) {
        dst[0] = NarrowChannel(v.Top16());
        dst[1] = NarrowChannel(v.Alpha);
      } else {
        StoreValue(dst, v.Top16());
      }
      break;
    case 4:
      if (info.WithAlpha) {
        StoreValue(dst, v.Top16());
        StoreValue(dst + 2, v.Alpha);
      } else {
        // Takes the upper 32 bits, so a Gray32 value read by GrayGetSrcPixel comes back unchanged
        // and a Gray64 value loses its lower half.
        StoreValue(dst, uint32_t(v.Gray >> 32));
      }
      break;
    case 8:
      StoreValue(dst, v.Gray);
      break;
  }
}

// Sizes 4 and 16 hold full floats, 2 and 8 hold halves. Single-channel formats fill red, and
// values are passed on without clamping.
TPixelFP FloatGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info) {
  TPixelFP pixel;
  switch (info.BytesPerPixel) {
    case 4:
      pixel.R = LoadValue<float>(src);
      break;
    case 16:
      pixel = LoadValue<TPixelFP>(src);
      break;
    case 2:
      pixel.R = HalfToSingle(LoadValue<THalfFloat>(src));
      break;
    case 8: {
      // Copied to a local array first, because the pixel address need not be aligned for 16-bit
      // access.
      THalfFloat halves[4];
      std::memcpy(halves, src, sizeof halves);
      pixel = HalfPixelToFP(halves);
      break;
    }
  }
  if (!info.WithAlpha) pixel.A = 1.0f;
  if (info.IsRedBlueSwapped) std::swap(pixel.R, pixel.B);
  return pixel;
}

void FloatSetDstPixel(uint8_t* dst, const TDataFormatInfo& info, TPixelFP pixel) {
  if (info.IsRedBlueSwapped) std::swap(pixel.R, pixel.B);
  switch (info.BytesPerPixel) {
    case 4:
      StoreValue(dst, pixel.R);
      break;
    case 16:
      StoreValue(dst, pixel);
      break;
    case 2:
      StoreValue(dst, SingleToHalf(pixel.R));
      break;
    case 8: {
      THalfFloat halves[4];
      FPToHalfPixel(pixel, halves);
      std::memcpy(dst, halves, sizeof halves);
      break;
    }
  }
}

uint32_t IndexGetSrcPixel(const uint8_t* src, const TDataFormatInfo&) { return src[0]; }

// The index is cut to the width of the pixel. With a 256-entry palette the highest index is 255,
// which just fits the one-byte case.
void IndexSetDstPixel(uint8_t* dst, const TDataFormatInfo& info, uint32_t index) {
  switch (info.BytesPerPixel) {
    case 1: dst[0] = uint8_t(index); break;
    case 2: StoreValue(dst, uint16_t(index)); break;
    case 4: StoreValue(dst, index); break;
  }
}

// ---- Generic family --------------------------------------------------------------------

namespace {

// Without a palette the index has no colour, so a value-initialised pixel is returned.
TPixel32 PaletteEntry(const TDataFormatInfo& info, const TPixel32* palette, const uint8_t* bits) {
  return palette ? palette[IndexGetSrcPixel(bits, info)] : TPixel32{};
}

// The nearest palette entry; a colour no entry comes near enough to maps to entry 0.
void WriteNearestIndex(uint8_t* bits, const TDataFormatInfo& info, const TPixel32* palette, TPixel32 color) {
  // Without a palette there is nothing to match against, and the stored index is left untouched.
  if (!palette) return;
  IndexSetDstPixel(bits, info, uint32_t(std::max(0, FindPaletteColor(palette, info.PaletteSize, color))));
}

// The exact inverse of Widen: a byte is multiplied by 257 there, and 65535 is 255 * 257, so an
// 8-bit colour passes through both unchanged.
TPixel32 Narrow(TPixel64 p) {
  return {NarrowChannel(p.B), NarrowChannel(p.G), NarrowChannel(p.R), NarrowChannel(p.A)};
}

TPixel64 Widen(TPixel32 c) {
  return {WidenChannel(c.B), WidenChannel(c.G), WidenChannel(c.R), WidenChannel(c.A)};
}

}  // namespace

// Packed and Channel formats reach the last line simply because no earlier test claimed them. A
// block-compressed format must not be passed, since its pixel size of 0 matches no case in the
// switches.
TPixel32 GetPixel32Generic(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette) {
  if (info->Format == TDataFormat::A8R8G8B8) return LoadValue<TPixel32>(bits);
  if (info->Format == TDataFormat::R8G8B8) return {bits[0], bits[1], bits[2], 255};
  if (info->IsFloat) {
    const TPixelFP p = FloatGetSrcPixel(bits, *info);
    // Values above 1.0 are cut to 255 and negative ones to 0, so the extended range of a float
    // format is lost in 32-bit form.
    return {ClampToByte(p.B * 255.0f), ClampToByte(p.G * 255.0f), ClampToByte(p.R * 255.0f),
            ClampToByte(p.A * 255.0f)};
  }
  if (info->IsGray) {
    const TGrayValue v = GrayGetSrcPixel(bits, *info);
    const uint8_t grey = NarrowChannel(v.Top16());
    return {grey, grey, grey, NarrowChannel(v.Alpha)};
  }
  if (info->IsIndexed) return PaletteEntry(*info, palette, bits);
  return Narrow(ChannelGetSrcPixel(bits, *info));
}

void SetPixel32Generic(uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette, TPixel32 color) {
  if (info->Format == TDataFormat::A8R8G8B8) return StoreValue(bits, color);
  if (info->Format == TDataFormat::R8G8B8) {
    bits[0] = color.B;
    bits[1] = color.G;
    bits[2] = color.R;
  } else if (info->IsFloat) {
    FloatSetDstPixel(bits, *info, {color.B * OneDiv8Bit, color.G * OneDiv8Bit,
                                   color.R * OneDiv8Bit, color.A * OneDiv8Bit});
  } else if (info->IsGray) {
    // The grey byte is widened to 16 bits and moved to the top, the position GraySetDstPixel
    // expects for any depth: 76 becomes 19532 shifted left by 48.
    GraySetDstPixel(bits, *info, {uint64_t(WidenChannel(GrayByte(color.R, color.G, color.B))) << 48,
                                  WidenChannel(color.A)});
  } else if (info->IsIndexed) {
    WriteNearestIndex(bits, *info, palette, color);
  } else {
    ChannelSetDstPixel(bits, *info, Widen(color));
  }
}

TPixelFP GetPixelFPGeneric(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette) {
  if (info->IsFloat) return FloatGetSrcPixel(bits, *info);
  if (info->IsGray) {
    const TGrayValue v = GrayGetSrcPixel(bits, *info);
    // Only the top 16 bits of the grey value take part, so Gray32 and Gray64 pixels are reduced to
    // 16-bit precision on this path.
    const float grey = v.Top16() * OneDiv16Bit;
    return {grey, grey, grey, v.Alpha * OneDiv16Bit};
  }
  if (info->IsIndexed) {
    const TPixel32 c = PaletteEntry(*info, palette, bits);
    return {c.B * OneDiv8Bit, c.G * OneDiv8Bit, c.R * OneDiv8Bit, c.A * OneDiv8Bit};
  }
  const TPixel64 p = ChannelGetSrcPixel(bits, *info);
  return {p.B * OneDiv16Bit, p.G * OneDiv16Bit, p.R * OneDiv16Bit, p.A * OneDiv16Bit};
}

void SetPixelFPGeneric(uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette, TPixelFP color) {
  // Float targets keep values outside 0..1. The branches below clamp, as their formats cannot
  // represent them.
  if (info->IsFloat) return FloatSetDstPixel(bits, *info, color);
  if (info->IsGray) {
    const uint16_t grey = ClampToWord(GrayLuminance(color.R, color.G, color.B) * 65535.0f);
    return GraySetDstPixel(bits, *info, {uint64_t(grey) << 48, ClampToWord(color.A * 65535.0f)});
  }
  if (info->IsIndexed) {
    // The palette holds 8-bit colours, so the search runs on the colour rounded to 8 bits.
    return WriteNearestIndex(bits, *info, palette,
                             {ClampToByte(color.B * 255.0f), ClampToByte(color.G * 255.0f),
                              ClampToByte(color.R * 255.0f), ClampToByte(color.A * 255.0f)});
  }
  // Goes through 16 bits whatever the target depth. For R5G6B5 a red of 0.5 becomes 32768, then
  // 128 as a byte, then 16 in the 5-bit field.
  ChannelSetDstPixel(bits, *info, {ClampToWord(color.B * 65535.0f), ClampToWord(color.G * 65535.0f),
                                   ClampToWord(color.R * 65535.0f), ClampToWord(color.A * 65535.0f)});
}

// ---- Pixel helpers ---------------------------------------------------------------------

namespace {

// Accepts the nonzero pixel sizes used in FormatRows. A block-compressed format's size of 0 is
// refused, so CopyPixel leaves the target alone.
bool IsPixelSize(int32_t bytes) {
  switch (bytes) {
    case 1: case 2: case 3: case 4: case 6: case 8: case 16: return true;
    default: return false;
  }
}

// Splits each source byte into fields of Bits bits. Target rows are packed without padding, and
// bits left over at the end of a source row are ignored. A width or height of 0 writes nothing.
template <int Bits>
void ExpandRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height) {
  constexpr int perByte = 8 / Bits;
  constexpr uint8_t mask = (1 << Bits) - 1;
  for (int32_t y = 0; y < height; ++y) {
    // The product is formed in ptrdiff_t, so large images do not overflow 32 bits where pointers
    // are 64 bits wide. A negative row distance walks the source upwards.
    const uint8_t* row = src + ptrdiff_t(y) * srcRowBytes;
    uint8_t* out = dst + ptrdiff_t(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      // The first pixel sits in the highest bits. With 2-bit fields the shifts run 6, 4, 2, 0, so
      // the byte 0x1B expands to 0, 1, 2, 3.
      const int shift = 8 - Bits * (x % perByte + 1);
      out[x] = uint8_t(row[x / perByte] >> shift) & mask;
    }
  }
}

}  // namespace

void CopyPixel(const void* src, void* dst, int32_t bytes) {
  if (IsPixelSize(bytes)) std::memcpy(dst, src, size_t(bytes));
}

// Compares raw bytes, not values: in float formats 0.0 and -0.0 differ, while two NaNs with the
// same bits are equal.
bool ComparePixels(const void* a, const void* b, int32_t bytes) {
  return IsPixelSize(bytes) && std::memcmp(a, b, size_t(bytes)) == 0;
}

void ConvertPixel(const uint8_t* src, TDataFormat srcFormat, const TPixel32* srcPalette,
                  uint8_t* dst, TDataFormat dstFormat, const TPixel32* dstPalette) {
  const TDataFormatInfo* srcInfo = FindFormatInfo(srcFormat);
  const TDataFormatInfo* dstInfo = FindFormatInfo(dstFormat);
  // An unsupported format on either side, or a block-compressed one without accessors, leaves the
  // target pixel untouched and reports nothing.
  if (!srcInfo || !dstInfo || !srcInfo->GetPixelFPProc || !dstInfo->SetPixelFPProc) return;
  dstInfo->SetPixelFPProc(dst, dstInfo, dstPalette, srcInfo->GetPixelFPProc(src, srcInfo, srcPalette));
}

TPixelFP ClampPixelFP(TPixelFP color) {
  for (int i = 0; i < 4; ++i) {
    float& c = color.Channel(i);
    // The lower test is written as a negated comparison because a NaN fails both comparisons. It
    // therefore lands in that branch and becomes 0.
    if (c > 1.0f) c = 1.0f;
    else if (!(c >= 0.0f)) c = 0.0f;
  }
  return color;
}

void CopyPitchedRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcPitch,
                     int32_t bytesPerPixel, int32_t height) {
  // Width must not be negative, as the conversion to size_t would turn it into a huge length. The
  // target has no padding: 3 pixels of 3 bytes with a source pitch of 12 copy 9 bytes and skip 3.
  const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(dst + y * rowBytes, src + ptrdiff_t(y) * srcPitch, rowBytes);
}

// A width of 10 reads two bytes per row and uses only the top two bits of the second.
void Expand1BitRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height) {
  ExpandRows<1>(src, dst, width, srcRowBytes, height);
}

void Expand2BitRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height) {
  ExpandRows<2>(src, dst, width, srcRowBytes, height);
}

void Expand4BitRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height) {
  ExpandRows<4>(src, dst, width, srcRowBytes, height);
}

// Bit 15 is the alpha bit of A1R5G5B5, so this tells whether such pixels carry any alpha. It stops
// at the first hit and gives false for an empty run.
bool AnyWordTopBitSet(size_t count, const uint16_t* words) {
  return std::any_of(words, words + count, [](uint16_t w) { return (w & 0x8000) != 0; });
}

bool AnyDWordAlphaSet(size_t count, const uint32_t* values) {
  // In a little-endian A8R8G8B8 pixel the top byte is alpha, and a value above 0xFFFFFF is one
  // where that byte is not zero.
  return std::any_of(values, values + count, [](uint32_t v) { return v > 0xFFFFFF; });
}

// ---- Half floats -----------------------------------------------------------------------

float HalfToSingle(THalfFloat half) {
  // The sign moves from bit 15 to bit 31.
  const uint32_t sign = uint32_t(half & 0x8000) << 16;
  int32_t exponent = (half >> 10) & 0x1F;
  uint32_t mantissa = half & 0x3FF;
  uint32_t bits;
  if (exponent == 0) {
    // Both zeros are handled first and keep their sign. The normalising loop below would never end
    // on a mantissa of 0.
    if (mantissa == 0) return std::bit_cast<float>(sign);
    while (!(mantissa & 0x400)) {  // subnormal: normalise
      mantissa <<= 1;
      --exponent;
    }
    // Subnormals share the scale of exponent 1, not 0, hence the extra step. For 0x0001 the loop
    // shifts ten times to -10, this makes it -9, and adding 112 gives 103, which is 2^-24.
    ++exponent;
    // The leading one is implied in binary32, so it must not be stored.
    mantissa &= ~0x400u;
    bits = sign | uint32_t(exponent + 112) << 23 | mantissa << 13;
  } else if (exponent == 31) {
    // All exponent bits are set. A mantissa of 0 gives infinity, and any other stays a NaN with
    // its payload moved up.
    bits = sign | 0x7F800000u | mantissa << 13;
  } else {
    // The exponent bias changes from 15 to 127, a difference of 112, and the mantissa grows from
    // 10 to 23 bits, a shift of 13. For 1.0, stored as 0x3C00, exponent 15 becomes 127.
    bits = sign | uint32_t(exponent + 112) << 23 | mantissa << 13;
  }
  return std::bit_cast<float>(bits);
}

THalfFloat SingleToHalf(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = (bits >> 16) & 0x8000;
  int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
  uint32_t mantissa = bits & 0x7FFFFF;
  // Ordinary values take this short path. Exponent 30 is excluded because rounding could carry it
  // to 31, the code for infinity, whereas from 29 a carry still ends at a finite 30.
  if (exponent > 0 && exponent < 30) {
    // Adds half of the lowest kept unit, since the low 13 bits are dropped. If that overflows the
    // 23-bit mantissa, the value has reached the next power of two, so the mantissa restarts at 0.
    mantissa += 0x1000;
    if (mantissa & 0x800000) {
      mantissa = 0;
      ++exponent;
    }
    return THalfFloat(sign | uint32_t(exponent) << 10 | mantissa >> 13);
  }
  if (bits == 0) return 0;
  if (exponent <= 0) {
    // Magnitudes below 2^-25 are less than half of the smallest subnormal and become +0. Negative
    // zero also ends here and loses its sign.
    if (exponent < -10) return 0;
    // A subnormal has no implied leading one, so it is made explicit and then shifted into place.
    // At exponent -10 it lands on the rounding bit, so 2^-25 rounds up to 0x0001.
    mantissa = (mantissa | 0x800000) >> (1 - exponent);
    if (mantissa & 0x1000) mantissa += 0x2000;
    // A carry out of the ten mantissa bits sets the lowest exponent bit, which is correctly the
    // smallest normal half, 0x0400.
    return THalfFloat(sign | mantissa >> 13);
  }
  // The binary32 exponent 255 after rebiasing, 255 - 112, so the input is infinity or NaN. A
  // payload of 0 encodes infinity.
  if (exponent == 143) {
    uint32_t payload = mantissa >> 13;
    if (mantissa != 0 && payload == 0) payload = 0x200;  // keep a NaN a NaN
    return THalfFloat(sign | 0x7C00 | payload);
  }
  // Exponents from 30 up arrive here. At 30 the carry decides between the largest half and
  // infinity: 65504 is kept, while 65520 rounds up to exponent 31.
  if (mantissa & 0x1000) {
    mantissa += 0x2000;
    if (mantissa & 0x800000) {
      mantissa = 0;
      ++exponent;
    }
  }
  // Tested after rounding so that it catches a carry as well as values too large from the start.
  // The result is infinity with the original sign.
  if (exponent > 30) return THalfFloat(sign | 0x7C00);
  return THalfFloat(sign | uint32_t(exponent) << 10 | mantissa >> 13);
}

// The halves are taken in memory order as B, G, R, A. For a red-blue swapped format the exchange
// is left to FloatGetSrcPixel.
TPixelFP HalfPixelToFP(const THalfFloat* halves) {
  return {HalfToSingle(halves[0]), HalfToSingle(halves[1]), HalfToSingle(halves[2]),
          HalfToSingle(halves[3])};
}

// Expects a pixel already in memory order, since FloatSetDstPixel does any red-blue exchange
// before calling, and writes exactly four halves.
void FPToHalfPixel(TPixelFP color, THalfFloat* halves) {
  halves[0] = SingleToHalf(color.B);
  halves[1] = SingleToHalf(color.G);
  halves[2] = SingleToHalf(color.R);
  halves[3] = SingleToHalf(color.A);
}

}  // namespace imaging
