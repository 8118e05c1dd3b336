#pragma once
// Pixel formats of DIBs and surfaces and the conversions between them. Inside GDI a
// colour is "BGRA": a uint32 whose bytes in memory are B, G, R, A. A "native" value is
// what a pixel of the format stores: an index for palette formats, the packed word for
// 16 bits, B | G << 8 | R << 16 for 24 bits, the BGRA word for 32 bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win/gdi/GdiTypes.h"

namespace win::gdi {

enum class Format : uint8_t { P1, P4, P8, R555, R565, B24, B32 };

int BitsOf(Format f);
uint32_t NativeMask(Format f);
bool IsPaletted(Format f);
// Row bytes of a DIB: 4-byte aligned.
inline int64_t DibStride(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

constexpr uint32_t ColorrefToBgra(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF BgraToColorref(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
constexpr uint32_t QuadToBgra(RGBQUAD q) {
  return q.rgbBlue | (uint32_t(q.rgbGreen) << 8) | (uint32_t(q.rgbRed) << 16);
}

// a * b / 255 rounded to nearest, exactly, in integers (blending by alpha).
inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// A view onto pixels with rows addressed from the top (stride negative for bottom-up DIBs).
struct Pixmap {
  uint8_t* top = nullptr;
  ptrdiff_t stride = 0;
  int width = 0, height = 0;
  Format format = Format::B32;
  const RGBQUAD* colors = nullptr;  // palette formats
  int numColors = 0;
  bool mono = false;  // a monochrome device bitmap: colours come from the DCs involved

  uint8_t* Row(int y) const { return top + ptrdiff_t(y) * stride; }
  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t native) const;
  uint32_t ToBgra(uint32_t native) const;
  uint32_t FromBgra(uint32_t bgra) const;  // palette formats: the nearest entry
};

int NearestIndex(const RGBQUAD* colors, int count, uint32_t bgra);

// Row access: native values of pixels [x, x + n) of row y, and back.
void ReadNatives(const Pixmap& p, int y, int x, int n, uint32_t* out);
void WriteNatives(const Pixmap& p, int y, int x, int n, const uint32_t* in);
// Sets pixels [x0, x1) of row y to one native value.
void FillNatives(const Pixmap& p, int y, int x0, int x1, uint32_t native);
// Natives of the pixels at columns xs[0..n) of row y (stretching).
void GatherNatives(const Pixmap& p, int y, const int* xs, int n, uint32_t* out);
void NativesToBgra(const Pixmap& p, uint32_t* values, int n);
void BgraToNatives(const Pixmap& p, uint32_t* values, int n);

// Converts natives of `from` into natives of `to` in place (alpha rules: only a 32-bit
// source carries alpha; everything else arrives with alpha 0). A palette source maps
// through a per-index table, built once for all the rows converted.
class NativeConverter {
 public:
  NativeConverter(const Pixmap& from, const Pixmap& to);
  void operator()(uint32_t* values, int n) const;
  // Every native stays as it is: rows can be copied byte for byte.
  bool Identity() const { return identity_; }

 private:
  const Pixmap& from_;
  const Pixmap& to_;
  bool tabled_ = false;
  bool identity_ = false;
  uint32_t table_[256];
};

// Colour tables Windows hands out when a format needs one and none is given.
std::vector<RGBQUAD> DefaultColorTable(int bits);

}  // namespace win::gdi
