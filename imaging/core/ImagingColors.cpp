/*
 * Converts single pixels to RGB, with one template for each source colour space serving both the
 * 8-bit and the 16-bit functions. YCbCr goes through doubles and needs clamping, while CMYK stays
 * in unsigned integers and cannot leave the channel's range.
 */
#include "imaging/core/ImagingColors.h"

#include <algorithm>

#include "platform/gui/rtl/Math.h"

namespace imaging {

namespace {

template <class T>
struct YCbCr {
  static constexpr double Centre = T(~T(0)) / 2 + 1;  // 128 or 32768
  static constexpr double Max = T(~T(0));

  static T Clamp(double value) { return T(std::clamp(double(gui::Round(value)), 0.0, Max)); }

  static void ToRgb(T y, T cb, T cr, T& r, T& g, T& b) {
    // Chroma is stored around the centre. In 8 bits, Y = 100, Cb = 128, Cr = 228 gives u = 0 and v
    // = 100, hence R = 240, G = 29, B = 100.
    const double u = cb - Centre, v = cr - Centre;
    r = Clamp(y + 1.402 * v);
    g = Clamp(y - 0.34414 * u - 0.71414 * v);
    b = Clamp(y + 1.772 * u);
  }
};

// 255 - c - k + c * k div 255 (or the same with 65535), modulo the channel's range.
template <class T>
T CmykChannel(T c, T k) {
  constexpr uint32_t max = T(~T(0));
  // The subtraction may wrap below zero, but the product brings it back: c = 200, k = 100 gives
  // -45 + 78 = 33. Even 65535 * 65535 fits in 32 bits.
  return T(max - c - k + uint32_t(c) * k / max);
}

}  // namespace

void YCbCrToRgb8(uint8_t Y, uint8_t Cb, uint8_t Cr, uint8_t& R, uint8_t& G, uint8_t& B) {
  YCbCr<uint8_t>::ToRgb(Y, Cb, Cr, R, G, B);
}

void YCbCrToRgb16(uint16_t Y, uint16_t Cb, uint16_t Cr, uint16_t& R, uint16_t& G, uint16_t& B) {
  YCbCr<uint16_t>::ToRgb(Y, Cb, Cr, R, G, B);
}

void CmykToRgb8(uint8_t C, uint8_t M, uint8_t Y, uint8_t K, uint8_t& R, uint8_t& G, uint8_t& B) {
  R = CmykChannel(C, K);
  G = CmykChannel(M, K);
  B = CmykChannel(Y, K);
}

void CmykToRgb16(uint16_t C, uint16_t M, uint16_t Y, uint16_t K, uint16_t& R, uint16_t& G,
                 uint16_t& B) {
  R = CmykChannel(C, K);
  G = CmykChannel(M, K);
  B = CmykChannel(Y, K);
}

}  // namespace imaging
