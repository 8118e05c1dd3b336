#pragma once
// Colour-space conversions used by the JPEG, JPEG 2000 and PSD codecs. Results are rounded
// to nearest (ties to even) and clamped; CMYK works in integers.
#include <cstdint>

namespace imaging {

void YCbCrToRgb8(uint8_t Y, uint8_t Cb, uint8_t Cr, uint8_t& R, uint8_t& G, uint8_t& B);
void YCbCrToRgb16(uint16_t Y, uint16_t Cb, uint16_t Cr, uint16_t& R, uint16_t& G, uint16_t& B);
void CmykToRgb8(uint8_t C, uint8_t M, uint8_t Y, uint8_t K, uint8_t& R, uint8_t& G, uint8_t& B);
void CmykToRgb16(uint16_t C, uint16_t M, uint16_t Y, uint16_t K, uint16_t& R, uint16_t& G,
                 uint16_t& B);

}  // namespace imaging
