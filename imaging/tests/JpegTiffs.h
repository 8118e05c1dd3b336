#pragma once
// TIFF files whose pixels are given JPEG streams, as libtiff's JPEG codec reads them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging::testing {

// A little-endian TIFF of one grey 8-bit page, JPEG-compressed, side pixels wide and side
// pixels tall for each part: part i is strip (or tile) i, one of the streams whole, tables
// included.
inline std::string TiffOfJpegs(uint32_t side, const std::vector<std::vector<uint8_t>>& parts, bool tiled) {
  std::string file("II*\0\x08\0\0\0", 8);
  const auto le = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file += char(value >> (8 * i));
  };
  const auto count = uint32_t(parts.size());
  const size_t entries = tiled ? 10 : 9;
  // One part's offset and byte count stand in their entries; more are arrays after the directory.
  const uint32_t arrays = uint32_t(8 + 2 + entries * 12 + 4), data = arrays + (count > 1 ? 8 * count : 0);
  std::vector<uint32_t> offsets, sizes;
  for (uint32_t at = data; const std::vector<uint8_t>& part : parts)
    offsets.push_back(at), sizes.push_back(uint32_t(part.size())), at += uint32_t(part.size());
  using TTag = std::array<uint32_t, 4>;  // tag, type (3 short, 4 long), count, value
  const uint32_t offsetsValue = count > 1 ? arrays : offsets.at(0), sizesValue = count > 1 ? arrays + 4 * count : sizes.at(0);
  std::vector<TTag> tags = {{256, 4, 1, side}, {257, 4, 1, side * count}, {258, 3, 1, 8}, {259, 3, 1, 7}, {262, 3, 1, 1}};
  if (tiled)
    tags.insert(tags.end(), {{277, 3, 1, 1}, {322, 4, 1, side}, {323, 4, 1, side}, {324, 4, count, offsetsValue},
                             {325, 4, count, sizesValue}});
  else
    tags.insert(tags.end(), {{273, 4, count, offsetsValue}, {277, 3, 1, 1}, {278, 4, 1, side}, {279, 4, count, sizesValue}});
  le(uint32_t(tags.size()), 2);
  for (const TTag& tag : tags) le(tag[0], 2), le(tag[1], 2), le(tag[2], 4), le(tag[3], 4);
  le(0, 4);
  if (count > 1) {
    for (const uint32_t offset : offsets) le(offset, 4);
    for (const uint32_t size : sizes) le(size, 4);
  }
  for (const std::vector<uint8_t>& part : parts) file.append(part.begin(), part.end());
  return file;
}

inline std::string TiffOfJpeg(uint32_t side, const std::vector<uint8_t>& jpeg, bool tiled) {
  return TiffOfJpegs(side, {jpeg}, tiled);
}

}  // namespace imaging::testing
