#pragma once
// TIFF files whose pixels are a given JPEG stream, as libtiff's JPEG codec reads them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging::testing {

// A little-endian TIFF of one grey 8-bit page of side x side pixels, JPEG-compressed, whose one
// strip (or tile) is `jpeg` whole, tables included.
inline std::string TiffOfJpeg(uint32_t side, const std::vector<uint8_t>& jpeg, bool tiled) {
  std::string file("II*\0\x08\0\0\0", 8);
  const auto le = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += char(value >> (8 * i));
  };
  const uint32_t stored = uint32_t(jpeg.size());
  const size_t entries = tiled ? 10 : 9;
  const uint32_t data = uint32_t(8 + 2 + entries * 12 + 4);
  using TTag = std::array<uint32_t, 3>;  // tag, type (3 short, 4 long), value
  std::vector<TTag> tags = {{256, 4, side}, {257, 4, side}, {258, 3, 8}, {259, 3, 7}, {262, 3, 1}};
  if (tiled) tags.insert(tags.end(), {{277, 3, 1}, {322, 4, side}, {323, 4, side}, {324, 4, data}, {325, 4, stored}});
  else tags.insert(tags.end(), {{273, 4, data}, {277, 3, 1}, {278, 4, side}, {279, 4, stored}});
  le(uint32_t(tags.size()), 2);
  for (const TTag& tag : tags) le(tag[0], 2), le(tag[1], 2), le(1, 4), le(tag[2], 4);
  le(0, 4);
  file.append(jpeg.begin(), jpeg.end());
  return file;
}

}  // namespace imaging::testing
