#pragma once
// Reading device-independent bitmaps as BMP files, icon images and bitmap resources store
// them: the info header of any version, bit-field masks, the colour table, and the pixels
// (uncompressed, RLE8, RLE4) decoded into the rows of a TDibImage. Every length comes from
// the data and is checked against it; failures raise EInvalidGraphic with the caller's text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"

namespace gui::dib {

struct Header {
  int width = 0, height = 0;  // height of the colour image (icons: half the stored height)
  bool topDown = false;
  int bits = 0;
  uint32_t compression = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  std::vector<win::RGBQUAD> colors;  // palette formats: 1 << bits entries
  size_t headerEnd = 0;  // bytes of the header and its bit-field masks
  size_t pixelOffset = 0;  // where the pixels start when nothing else says
  TPixelFormat format = pfDevice;  // what the pixels decode into
  bool convert = false;            // bit fields that are not the format's own layout
};

// Icon images: the stored height covers the colour and the mask image, and nothing is compressed.
Header ReadHeader(std::span<const uint8_t> data, const char* message, bool iconImage = false);

// Decodes `pixels` into a new image of the header's format; uncompressed data must hold every row.
TDibImage DecodePixels(const Header& header, std::span<const uint8_t> pixels, const char* message);

}  // namespace gui::dib
