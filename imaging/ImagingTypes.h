#pragma once
// The imaging library's basic records: pixel formats, colour values, the image data record
// and the per-format information that every operation takes its knowledge of a format from.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

// Pixel formats. Names list channels from the most significant to the least significant;
// pixels are little-endian, so the last-named channel lies at the lowest address.
// Any other int32 value may be passed around and is simply unsupported.
enum class TDataFormat : int32_t {
  Unknown = 0,
  Default = 1,  // resolved to DefaultFormat by every operation that takes a target format
  Index8 = 10,
  Gray8 = 40, A8Gray8, Gray16, Gray32, Gray64, A16Gray16,
  X5R1G1B1 = 80, R3G3B2, R5G6B5, A1R5G5B5, A4R4G4B4, X1R5G5B5, X4R4G4B4,
  R8G8B8, A8R8G8B8, X8R8G8B8, R16G16B16, A16R16G16B16, B16G16R16, A16B16G16R16,
  R32F = 170, A32R32G32B32F, A32B32G32R32F, R16F, A16R16G16B16F, A16B16G16R16F,
  DXT1 = 220, DXT3, DXT5, BTC, ATI1N, ATI2N,
};

inline constexpr TDataFormat DefaultFormat = TDataFormat::A8R8G8B8;
// Highest format value the information table covers.
inline constexpr int32_t MaxDataFormatValue = 225;

// Channel indexes used by the channel operations.
inline constexpr int ChannelBlue = 0;
inline constexpr int ChannelGreen = 1;
inline constexpr int ChannelRed = 2;
inline constexpr int ChannelAlpha = 3;

// 32-bit colour, bytes in memory B, G, R, A (the little-endian integer 0xAARRGGBB).
// Palette entries have this layout.
struct TPixel32 {
  uint8_t B = 0, G = 0, R = 0, A = 0;

  static constexpr TPixel32 FromColor(uint32_t argb) {
    return {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
  }
  constexpr uint32_t Color() const {
    return uint32_t(B) | uint32_t(G) << 8 | uint32_t(R) << 16 | uint32_t(A) << 24;
  }
  // Channel by index (0 blue, 1 green, 2 red, 3 alpha).
  uint8_t& Channel(int index) { return reinterpret_cast<uint8_t*>(this)[index]; }
  uint8_t Channel(int index) const { return reinterpret_cast<const uint8_t*>(this)[index]; }
  friend constexpr bool operator==(TPixel32, TPixel32) = default;
};

// Four unsigned 16-bit channels B, G, R, A.
struct TPixel64 {
  uint16_t B = 0, G = 0, R = 0, A = 0;

  uint16_t& Channel(int index) { return reinterpret_cast<uint16_t*>(this)[index]; }
  uint16_t Channel(int index) const { return reinterpret_cast<const uint16_t*>(this)[index]; }
  friend constexpr bool operator==(TPixel64, TPixel64) = default;
};

// Single-precision B, G, R, A, nominally 0.0 to 1.0.
struct TPixelFP {
  float B = 0, G = 0, R = 0, A = 0;

  float& Channel(int index) { return reinterpret_cast<float*>(this)[index]; }
  float Channel(int index) const { return reinterpret_cast<const float*>(this)[index]; }
  friend constexpr bool operator==(TPixelFP, TPixelFP) = default;
};

static_assert(sizeof(TPixel32) == 4 && sizeof(TPixel64) == 8 && sizeof(TPixelFP) == 16);

// One image in memory. The record owns Bits and Palette (heap blocks from AllocMem); a copy
// of the record is shallow and shares them, and exactly one copy may be released.
// Rows run top to bottom without padding (block formats: their blocks).
struct TImageData {
  int32_t Width = 0;
  int32_t Height = 0;
  TDataFormat Format = TDataFormat::Unknown;
  int64_t Size = 0;  // bytes at Bits; never above MaxImageDataSize
  uint8_t* Bits = nullptr;
  TPixel32* Palette = nullptr;  // PaletteSize entries, or nil when the format has none
};

using TDynImageDataArray = std::vector<TImageData>;

// Largest pixel block the library allocates: every size and offset fits in int32, so
// codecs and converters can index with 32-bit arithmetic once an image exists. A fuzzing
// build lowers it: small inputs may rightly describe huge images, and decoding those would
// only cost the fuzzer time.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int64_t MaxImageDataSize = int64_t(64) << 20;
#else
inline constexpr int64_t MaxImageDataSize = INT32_MAX;
#endif

// Most bytes the images an animation is read as may take together: composed frames are
// canvas-size copies, and a small file with many frames on a huge canvas must not take
// all memory.
inline constexpr int64_t MaxComposedBytes = 2 * MaxImageDataSize;

// Bit fields of a packed format; the last-named channel sits in the lowest bits.
struct TPackedPixelLayout {
  uint8_t ABits, RBits, GBits, BBits;
  uint32_t AMask, RMask, GMask, BMask;
  uint8_t AShift, RShift, GShift, BShift;
  uint8_t ADivisor, RDivisor, GDivisor, BDivisor;
};

struct TDataFormatInfo;

// Per-format procedures. Sizes are 64-bit and saturate instead of wrapping, so a caller
// can compare them with MaxImageDataSize; non-positive dimensions give 0.
using TFormatGetPixelsSizeFunc = int64_t (*)(TDataFormat format, int32_t width, int32_t height);
using TFormatCheckDimensionsProc = void (*)(TDataFormat format, int32_t& width, int32_t& height);
using TGetPixel32Func = TPixel32 (*)(const uint8_t* bits, const TDataFormatInfo* info,
                                     const TPixel32* palette);
using TGetPixelFPFunc = TPixelFP (*)(const uint8_t* bits, const TDataFormatInfo* info,
                                     const TPixel32* palette);
using TSetPixel32Proc = void (*)(uint8_t* bits, const TDataFormatInfo* info,
                                 const TPixel32* palette, TPixel32 color);
using TSetPixelFPProc = void (*)(uint8_t* bits, const TDataFormatInfo* info,
                                 const TPixel32* palette, TPixelFP color);

struct TDataFormatInfo {
  TDataFormat Format = TDataFormat::Unknown;
  std::string_view Name;
  int32_t BytesPerPixel = 0;  // 0 for block formats
  int32_t ChannelCount = 0;
  int32_t PaletteSize = 0;
  bool IsGray = false;
  bool WithAlpha = false;
  bool IsFloat = false;
  bool IsBitPacked = false;
  bool IsRedBlueSwapped = false;
  TDataFormat SwapTwin = TDataFormat::Unknown;
  bool IsIndexed = false;
  bool IsBlockCompressed = false;
  const TPackedPixelLayout* PackedLayout = nullptr;
  TFormatGetPixelsSizeFunc PixelsSizeProc = nullptr;
  TFormatCheckDimensionsProc CheckDimensionsProc = nullptr;
  TGetPixel32Func GetPixel32Proc = nullptr;  // the four pixel procedures are nil for block formats
  TGetPixelFPFunc GetPixelFPProc = nullptr;
  TSetPixel32Proc SetPixel32Proc = nullptr;
  TSetPixelFPProc SetPixelFPProc = nullptr;
  TDataFormat NearestPlainFormat = TDataFormat::Unknown;  // block formats only
};

// The library's exception: message text only.
class EImagingError : public gui::Exception {
public:
  using Exception::Exception;
};

}  // namespace imaging
