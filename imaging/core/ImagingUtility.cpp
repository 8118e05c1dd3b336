/*
 * Gives the imaging code its small tools: clipping of rectangles, file name matching, rounding and
 * clamping, mipmap counts, and filling, byte-swapping and checksumming of buffers. Rectangles are
 * clipped one axis at a time in 64-bit arithmetic and narrowed by Saturate at the end, so extreme
 * coordinates do not wrap. A clipped size of zero or less means that nothing is left, which
 * callers have to test. No function keeps state between calls.
 */
#include "imaging/core/ImagingUtility.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/gui/rtl/Math.h"

namespace imaging {

namespace {

// Rounds to nearest (ties to even) into int32, saturating; NaN gives 0.
int32_t RoundToInt32(double value) {
  // NaN is the only value that differs from itself.
  if (!(value == value)) return 0;
  // The limits are tested before the cast, because converting a double outside the int32 range is
  // undefined.
  if (value <= double(INT32_MIN)) return INT32_MIN;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(gui::Round(value));
}

// Position -5 and size 20 in 0..10 first become 0 and 15, then 0 and 10. A start beyond max gives
// size 0, while a rectangle wholly before min can keep a negative size.
void ClipFillAxis(int32_t& pos, int32_t& size, int32_t min, int32_t max) {
  int64_t p = pos, s = size;
  if (p < min) {
    s -= min - p;
    p = min;
  }
  if (p + s > max) s = std::max<int64_t>(0, int64_t(max) - p);
  pos = Saturate(p);
  size = Saturate(s);
}

void ClipCopyAxis(int32_t& src, int32_t& size, int32_t& dst, int32_t srcExtent, int32_t min,
                  int32_t max) {
  int64_t s = src, n = size, d = dst;
  // Without scaling, source and target shift by the same amount: target -3 with source 0 and size
  // 10 becomes target 0, source 3, size 7.
  if (d < min) {
    n -= min - d;
    s += min - d;
    d = min;
  }
  // s is negative here, so adding it shortens the size and subtracting it moves the target
  // forward.
  if (s < 0) {
    n += s;
    d -= s;
    s = 0;
  }
  if (s + n > srcExtent) n = srcExtent - s;
  if (d + n > max) n = max - d;
  src = Saturate(s);
  size = Saturate(n);
  dst = Saturate(d);
}

// One axis of the stretch clipping. Stops as soon as a size drops to 0 or below, which the
// caller reads as "nothing to stretch"; this also keeps every division defined.
void ClipStretchAxis(int32_t& srcPos, int32_t& srcSize, int32_t& dstPos, int32_t& dstSize,
                     int32_t srcExtent, int32_t min, int32_t max) {
  if (srcSize <= 0 || dstSize <= 0) return;
  int64_t sp = srcPos, ss = srcSize, dp = dstPos, ds = dstSize;
  const auto store = [&] {
    srcPos = Saturate(sp);
    srcSize = Saturate(ss);
    dstPos = Saturate(dp);
    dstSize = Saturate(ds);
  };
  // Target pixels per source pixel, taken before any clipping so that both corrections at the
  // start of the axis use the same ratio.
  const float scale = float(ds) / float(ss);
  if (dp < min) {
    const int64_t diff = min - dp;
    ds -= diff;
    // Cutting 4 target pixels at scale 2 skips 2 source pixels.
    const int32_t d = RoundToInt32(double(diff) / double(scale));
    sp += d;
    ss -= d;
    dp = min;
  }
  if (sp < 0) {
    const int32_t d = RoundToInt32(double(scale) * double(-sp));
    ss += sp;
    dp += d;
    ds -= d;
    sp = 0;
  }
  if (ss <= 0 || ds <= 0) return store();
  if (sp + ss > srcExtent) {
    const int64_t newSize = srcExtent - sp;
    // Needs the old ss, so ss is replaced only afterwards: 10 source pixels cut to 5 turn 20
    // target pixels into 10. The cut at max below works the same way with the roles exchanged.
    ds = RoundToInt32(double(newSize) / double(ss) * double(ds));
    ss = newSize;
  }
  if (ss <= 0 || ds <= 0) return store();
  if (dp + ds > max) {
    const int64_t newSize = max - dp;
    ss = RoundToInt32(double(newSize) / double(ds) * double(ss));
    ds = newSize;
  }
  store();
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

void ClipFillRect(int32_t& X, int32_t& Y, int32_t& Width, int32_t& Height, const TRect& clip) {
  ClipFillAxis(X, Width, clip.left, clip.right);
  ClipFillAxis(Y, Height, clip.top, clip.bottom);
}

void ClipCopyRect(int32_t& SrcX, int32_t& SrcY, int32_t& Width, int32_t& Height, int32_t& DstX,
                  int32_t& DstY, int32_t SrcImageWidth, int32_t SrcImageHeight, const TRect& dstClip) {
  ClipCopyAxis(SrcX, Width, DstX, SrcImageWidth, dstClip.left, dstClip.right);
  ClipCopyAxis(SrcY, Height, DstY, SrcImageHeight, dstClip.top, dstClip.bottom);
}

void ClipStretchRects(int32_t& SrcX, int32_t& SrcY, int32_t& SrcWidth, int32_t& SrcHeight,
                      int32_t& DstX, int32_t& DstY, int32_t& DstWidth, int32_t& DstHeight,
                      int32_t SrcImageWidth, int32_t SrcImageHeight, const TRect& dstClip) {
  ClipStretchAxis(SrcX, SrcWidth, DstX, DstWidth, SrcImageWidth, dstClip.left, dstClip.right);
  ClipStretchAxis(SrcY, SrcHeight, DstY, DstHeight, SrcImageHeight, dstClip.top, dstClip.bottom);
}

std::string ExtensionWithoutDot(std::string_view fileName) {
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  const size_t slash = fileName.find_last_of('/');
  // A dot before the last slash belongs to a directory: "/a.b/file" has no extension.
  if (slash != std::string_view::npos && slash > dot) return {};
  const std::string_view ext = fileName.substr(dot);
  // A name that ends in its dot gives "." and not an empty string, which sets it apart from a name
  // without a dot.
  return std::string(ext.size() > 1 ? ext.substr(1) : ext);
}

bool WildcardMatch(std::string_view subject, std::string_view mask, bool caseSensitive) {
  if (mask.empty()) return true;
  const auto equal = [caseSensitive](char a, char b) {
    return caseSensitive ? a == b : Upper(a) == Upper(b);
  };
  // Greedy walk that backtracks to the last '*': enough for '*' and '?' masks.
  size_t s = 0, m = 0;
  // starMask is the mask position after the last '*', and starSubject is where the text taken by
  // that '*' ends.
  size_t starMask = std::string_view::npos, starSubject = 0;
  while (s < subject.size()) {
    if (m < mask.size() && mask[m] == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      starMask = m;
      starSubject = s;
    } else if (m < mask.size() && (mask[m] == '?' || equal(mask[m], subject[s]))) {
      ++s;
      ++m;
    } else if (starMask != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes behind it. For
      // "aab" and "*ab" the first try fails at the second 'a', and the retry from there succeeds.
      m = starMask;
      s = ++starSubject;
    } else {
      return false;
    }
  }
  while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
  // A '?' left over at the end may also stand for nothing, so "ab" matches "ab?".
  return m == mask.size();
}

int32_t ClampInt32(int32_t value, int32_t min, int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

uint8_t ClampByte(int32_t value) { return uint8_t(std::clamp(value, 0, 255)); }
uint16_t ClampWord(int32_t value) { return uint16_t(std::clamp(value, 0, 65535)); }
int32_t Saturate(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Stops at 30, the highest power of two an int32 can hold. Zero, negative values and other numbers
// give -1.
int32_t ExactLog2(int32_t value) {
  for (int32_t n = 0; n <= 30; ++n)
    if (value == PowerOfTwo(n)) return n;
  return -1;
}

int32_t FloorToInt(float value) { return RoundToInt32(std::floor(double(value))); }
int32_t CeilToInt(float value) { return RoundToInt32(std::ceil(double(value))); }

// Counts the full-size level too: 8 x 2 goes through 4 x 1 and 2 x 1 to 1 x 1, which makes 4.
int32_t MipLevelCount(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  int32_t count = 1;
  while (width > 1 || height > 1) {
    width = std::max(1, width / 2);
    height = std::max(1, height / 2);
    ++count;
  }
  return count;
}

// Each level halves the depth but keeps at least one slice: depth 4 with 3 levels gives 4 + 2 + 1
// = 7. The test against 31 keeps the shift defined.
int32_t VolumeSliceCount(int32_t depth, int32_t mipMapCount) {
  int64_t result = depth;
  for (int32_t i = 1; i < mipMapCount; ++i)
    result += ClampInt32(i < 31 ? depth >> i : 0, 1, depth);
  return Saturate(result);
}

namespace {

// size div 4 copies of a 32-bit pattern, then its low 16 bits when size and 2, then its
// low byte when size and 1.
void FillPattern32(void* target, size_t size, uint32_t pattern) {
  auto* out = static_cast<uint8_t*>(target);
  // memcpy lets the target have any alignment. A size of 7 is filled as 4 + 2 + 1 bytes.
  for (size_t i = 0; i < size / 4; ++i, out += 4) std::memcpy(out, &pattern, 4);
  if (size & 2) {
    const uint16_t low = uint16_t(pattern);
    std::memcpy(out, &low, 2);
    out += 2;
  }
  if (size & 1) *out = uint8_t(pattern);
}

}  // namespace

void FillBytes(void* target, size_t size, uint8_t value) { std::memset(target, value, size); }

// The size is in bytes, not words; the same holds for FillLongWords.
void FillWords(void* target, size_t size, uint16_t value) {
  FillPattern32(target, size, uint32_t(value) | uint32_t(value) << 16);
}

void FillLongWords(void* target, size_t size, uint32_t value) {
  FillPattern32(target, size, value);
}

void SwapBytes16Array(uint16_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = uint16_t(SwapBytes16(values[i]));
}

void SwapBytes32Array(uint32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = SwapBytes32(values[i]);
}

// Can be called piece by piece with the same crc. For the usual CRC-32 the caller starts with
// 0xFFFFFFFF and inverts the final value.
void UpdateCrc32(uint32_t& crc, const void* data, size_t length) {
  // zlib inverts before and after; undo both so the caller controls them.
  uLong value = ~crc & 0xFFFFFFFFu;
  const auto* bytes = static_cast<const Bytef*>(data);
  while (length > 0) {
    // zlib takes its length as uInt, which can be narrower than size_t, so longer data goes in
    // several chunks.
    const uInt chunk = uInt(std::min<size_t>(length, std::numeric_limits<uInt>::max()));
    value = crc32(value, bytes, chunk);
    bytes += chunk;
    length -= chunk;
  }
  crc = ~uint32_t(value);
}

}  // namespace imaging
