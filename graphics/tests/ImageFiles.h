#pragma once
// Image files made in the tests: PNG (RGBA or RGB) and ICO (one 32-bit BMP entry) from
// 32-bit images; the file an image-list item holds.
#include <string>

#include "graphics/tests/DrawTestSupport.h"

namespace graphics {
class TsImgListItem;
}

namespace graphics::testing {

// Colour type 6 (alpha from the pixels) or, without alpha, colour type 2.
std::string EncodePNG(const TImage32& image, bool alpha = true);
// The AND mask is set where alpha is 0.
std::string EncodeICO(const TImage32& image);

// The bytes of the image file the item holds.
std::string ItemBytes(const TsImgListItem& item);

}  // namespace graphics::testing
