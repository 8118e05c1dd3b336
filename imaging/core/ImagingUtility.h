#pragma once
// Small routines shared by the imaging core, the canvas and the codecs: rectangle clipping,
// file-mask matching, integer helpers, fills, byte-order swaps and CRC-32.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/Types.h"

namespace imaging {

using TRect = win::RECT;  // right and bottom are exclusive

// Clipping adjusts its arguments in place, axis by axis.
void ClipFillRect(int32_t& X, int32_t& Y, int32_t& Width, int32_t& Height, const TRect& clip);
// Source and destination positions always move by the same amount; a size of 0 or less
// afterwards means there is nothing to copy.
void ClipCopyRect(int32_t& SrcX, int32_t& SrcY, int32_t& Width, int32_t& Height, int32_t& DstX,
                  int32_t& DstY, int32_t SrcImageWidth, int32_t SrcImageHeight, const TRect& dstClip);
void ClipStretchRects(int32_t& SrcX, int32_t& SrcY, int32_t& SrcWidth, int32_t& SrcHeight,
                      int32_t& DstX, int32_t& DstY, int32_t& DstWidth, int32_t& DstHeight,
                      int32_t SrcImageWidth, int32_t SrcImageHeight, const TRect& dstClip);
constexpr TRect RectFromSize(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  return {X, Y, X + Width, Y + Height};
}

// "photo.JPG" -> "JPG"; "" without a dot; a name ending in a lone dot gives ".".
std::string ExtensionWithoutDot(std::string_view fileName);
// '*' matches any run (shortest first), '?' one character; letters compare upper-cased
// unless caseSensitive. An empty mask matches everything; once the subject is used up,
// remaining '*' and '?' are skipped.
bool WildcardMatch(std::string_view subject, std::string_view mask, bool caseSensitive);

int32_t ClampInt32(int32_t value, int32_t min, int32_t max);
uint8_t ClampByte(int32_t value);
uint16_t ClampWord(int32_t value);
// A 64-bit value clamped into int32.
int32_t Saturate(int64_t value);
// Sizes computed on int64 that stick at INT64_MAX instead of overflowing.
inline int64_t SaturatedAdd(int64_t a, int64_t b) {
  int64_t r;
  return __builtin_add_overflow(a, b, &r) ? INT64_MAX : r;
}
inline int64_t SaturatedMul(int64_t a, int64_t b) {
  int64_t r;
  return __builtin_mul_overflow(a, b, &r) ? INT64_MAX : r;
}
constexpr int32_t PowerOfTwo(int32_t n) { return int32_t(1) << n; }
// n for value = 2^n (n from 0 to 30), else -1.
int32_t ExactLog2(int32_t value);
// Floor and ceiling of a float as int32; saturated, NaN gives 0.
int32_t FloorToInt(float value);
int32_t CeilToInt(float value);
// (a * b) div c on 16-bit operands with a 32-bit product.
constexpr uint16_t MulDivWord(uint16_t a, uint16_t b, uint16_t c) {
  return uint16_t(uint32_t(a) * b / c);
}
// 0 when either side is 0 or less; otherwise 1 + the halvings until both sides are 1.
int32_t MipLevelCount(int32_t width, int32_t height);
int32_t VolumeSliceCount(int32_t depth, int32_t mipMapCount);

// Fills of `size` bytes with a repeated value; a tail of 2 or 3 bytes gets the value's low
// 16 bits, then its low byte.
void FillBytes(void* target, size_t size, uint8_t value);
void FillWords(void* target, size_t size, uint16_t value);
void FillLongWords(void* target, size_t size, uint32_t value);

// Exchanges the two low bytes and keeps the upper 16 bits.
constexpr uint32_t SwapBytes16(uint32_t value) {
  return (value & 0xFFFF0000u) | ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
}
constexpr uint32_t SwapBytes32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}
void SwapBytes16Array(uint16_t* values, size_t count);
void SwapBytes32Array(uint32_t* values, size_t count);

// The published CRC-32 (reflected polynomial 0xEDB88320), without the customary pre- and
// post-inversion: callers start from 0xFFFFFFFF and invert at the end themselves.
void UpdateCrc32(uint32_t& crc, const void* data, size_t length);

}  // namespace imaging
