#pragma once
// Pixel formats: the format-information table, pixel access in 32-bit, 64-bit, grey and
// floating-point form, half floats and pixel helpers.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "imaging/ImagingTypes.h"

namespace imaging {

// One record pointer per format value 0..225: nil for unsupported values, the A8R8G8B8
// record at 1 (Default) and at 88. Constant-initialised, so it exists before any code runs.
using TFormatInfoTable = std::array<const TDataFormatInfo*, MaxDataFormatValue + 1>;
extern const TFormatInfoTable FormatInfoTable;

// The format's record, or nil for any unsupported value (including values outside 0..225).
inline const TDataFormatInfo* FindFormatInfo(TDataFormat format) {
  const auto value = int32_t(format);
  return value >= 0 && value <= MaxDataFormatValue ? FormatInfoTable[size_t(value)] : nullptr;
}
inline bool IsDataFormatSupported(TDataFormat format) { return FindFormatInfo(format) != nullptr; }

// Channel arithmetic shared by the pixel procedures, the converters and the resamplers.
inline constexpr float GrayWeightR = 0.299f;
inline constexpr float GrayWeightG = 0.587f;
inline constexpr float GrayWeightB = 0.114f;
inline constexpr float OneDiv8Bit = 1.0f / 255.0f;
inline constexpr float OneDiv16Bit = 1.0f / 65535.0f;

inline float GrayLuminance(float r, float g, float b) {
  return r * GrayWeightR + g * GrayWeightG + b * GrayWeightB;
}
// std::nearbyint for 0 <= value < 2^23 without a library call: the sum with 2^23 keeps no
// bits below the units, so it is rounded as nearbyint rounds, in the current mode.
inline float RoundSmall(float value) {
  constexpr float shift = 8388608.0f;
  return (value + shift) - shift;
}
// Round to nearest (ties to even), then clamp; NaN gives 0. Written to compile to min and
// max rather than branches.
inline uint8_t ClampToByte(float value) {
  value = value > 0.0f ? value : 0.0f;
  return uint8_t(RoundSmall(value < 255.0f ? value : 255.0f));
}
inline uint16_t ClampToWord(float value) {
  value = value > 0.0f ? value : 0.0f;
  return uint16_t(RoundSmall(value < 65535.0f ? value : 65535.0f));
}
// The grey byte of an 8-bit colour.
inline uint8_t GrayByte(uint8_t r, uint8_t g, uint8_t b) {
  return ClampToByte(GrayLuminance(r, g, b));
}
constexpr uint16_t WidenChannel(uint8_t value) { return uint16_t(value * 257); }
constexpr uint8_t NarrowChannel(uint16_t value) { return uint8_t(uint32_t(value) * 255 / 65535); }

// A grey pixel: the format's grey bits left-aligned in 64 bits, and a 16-bit alpha.
struct TGrayValue {
  uint64_t Gray = 0;
  uint16_t Alpha = 0xFFFF;
  constexpr uint16_t Top16() const { return uint16_t(Gray >> 48); }
};

// The intermediate forms of the generic pixel access, by class. `info` is the pixel's
// format; swapped formats are exchanged to B, G, R order on the way.
TPixel64 ChannelGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info);
void ChannelSetDstPixel(uint8_t* dst, const TDataFormatInfo& info, TPixel64 pixel);
TGrayValue GrayGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info);
void GraySetDstPixel(uint8_t* dst, const TDataFormatInfo& info, TGrayValue value);
TPixelFP FloatGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info);
void FloatSetDstPixel(uint8_t* dst, const TDataFormatInfo& info, TPixelFP pixel);
uint32_t IndexGetSrcPixel(const uint8_t* src, const TDataFormatInfo& info);
void IndexSetDstPixel(uint8_t* dst, const TDataFormatInfo& info, uint32_t index);

// Converts a plain (not block-compressed) image to another plain format: new zeroed pixels
// and palette are filled by the converter for the pair of format classes and replace the
// old ones. Raises EImagingError when the result would exceed MaxImageDataSize.
void ConvertImage(TImageData& image, const TDataFormatInfo& srcInfo, const TDataFormatInfo& dstInfo);
// The same conversion a piece at a time, into memory of the caller's (a bitmap's rows, say),
// where the target is not indexed or the source is indexed or grey (asserted): the target's
// palette from the source's, then `count` pixels.
void ConvertPalette(const TDataFormatInfo& srcInfo, const TPixel32* srcPalette, const TDataFormatInfo& dstInfo,
                    TPixel32* dstPalette);
void ConvertPixels(const uint8_t* src, const TDataFormatInfo& srcInfo, const TPixel32* srcPalette, uint8_t* dst,
                   const TDataFormatInfo& dstInfo, int64_t count);

// Packed words: each channel keeps its top bits; unpacking scales back to 0..255.
uint32_t PackPixel32(TPixel32 color, const TPackedPixelLayout& layout);
TPixel32 UnpackPixel32(uint32_t word, const TPackedPixelLayout& layout);

// The generic family's procedures; the converters and the colour reduction call the
// 32-bit reader directly (palette nil).
TPixel32 GetPixel32Generic(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette);
void SetPixel32Generic(uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette, TPixel32 color);
TPixelFP GetPixelFPGeneric(const uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette);
void SetPixelFPGeneric(uint8_t* bits, const TDataFormatInfo* info, const TPixel32* palette, TPixelFP color);

// Pixel helpers. Sizes other than 1, 2, 3, 4, 6, 8 and 16 bytes copy nothing and compare
// unequal.
void CopyPixel(const void* src, void* dst, int32_t bytes);
bool ComparePixels(const void* a, const void* b, int32_t bytes);
// Reads through the source format's floating-point reader, writes through the target's.
void ConvertPixel(const uint8_t* src, TDataFormat srcFormat, const TPixel32* srcPalette,
                  uint8_t* dst, TDataFormat dstFormat, const TPixel32* dstPalette);
// Channels above 1.0 become 1.0; negative and NaN channels become 0.0.
TPixelFP ClampPixelFP(TPixelFP color);
// Rows of width * bytesPerPixel bytes from a source whose rows are srcPitch bytes apart.
void CopyPitchedRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcPitch,
                     int32_t bytesPerPixel, int32_t height);
// Unpack 1-, 2- or 4-bit fields (most significant first) to one byte per pixel; source
// row y starts at y * srcRowBytes, target row y at y * width.
void Expand1BitRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height);
void Expand2BitRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height);
void Expand4BitRows(const uint8_t* src, uint8_t* dst, int32_t width, int32_t srcRowBytes, int32_t height);
// True when any of the signed 16-bit values is negative.
bool AnyWordTopBitSet(size_t count, const uint16_t* words);
// True when any of the values has a nonzero top byte.
bool AnyDWordAlphaSet(size_t count, const uint32_t* values);

// IEEE 754 binary16 <-> binary32. Narrowing rounds half up in magnitude and flushes values
// too small for a subnormal to +0.
using THalfFloat = uint16_t;
float HalfToSingle(THalfFloat half);
THalfFloat SingleToHalf(float value);
// Four halves in the order B, G, R, A.
TPixelFP HalfPixelToFP(const THalfFloat* halves);
void FPToHalfPixel(TPixelFP color, THalfFloat* halves);

}  // namespace imaging
