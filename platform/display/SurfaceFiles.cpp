// Writing surfaces as PNG (with zlib) or BMP files, to look at pixels.
#include <cstdio>
#include <vector>

#include <zlib.h>

#include "platform/display/Headless.h"

namespace display {
namespace {

// PNG stores its numbers high byte first, BMP low byte first. For 0x01020304 the big-endian shifts
// are 24, 16, 8, 0 and give 01 02 03 04; the others give 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data, so `start` is taken after the length is written. `type` must have
// at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()), true);
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))), true);
}

}  // namespace

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes what is still buffered, so a full disk may show only here. It comes first in
  // the expression so that the file is closed after a short write too.
  return (std::fclose(f) == 0) && written;
}

bool SavePng(const win::Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  std::vector<uint8_t> raw;
  // Each row takes one filter byte and four bytes per pixel: 2 by 3 pixels need 3 * (2 * 4 + 1) =
  // 27 bytes.
  raw.reserve(size_t(surface.height) * (size_t(surface.width) * 4 + 1));
  for (int y = 0; y < surface.height; ++y) {
    raw.push_back(0);  // no filter
    const uint32_t* row = surface.pixels.data() + size_t(y) * size_t(surface.width);
    for (int x = 0; x < surface.width; ++x) {
      const uint32_t p = row[x];
      // A pixel holds alpha in its top byte, then red, green and blue; PNG wants red, green, blue,
      // alpha.
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
  }
  // The bound is the worst case; compress2 replaces it with the length really used, to which the
  // buffer is then cut.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(surface.width), true);
  Put32(header, uint32_t(surface.height), true);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

bool SaveBmp(const win::Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return false;
  const uint64_t imageSize = uint64_t(surface.width) * uint64_t(surface.height) * 4;
  // Keeps the whole file, 54 header bytes included, within a signed 32-bit size, so the casts
  // below lose nothing.
  if (imageSize > 0x7FFFFFFF - 54) return false;
  std::vector<uint8_t> out = {'B', 'M'};
  Put32(out, uint32_t(54 + imageSize), false);
  Put32(out, 0, false);
  Put32(out, 54, false);
  Put32(out, 40, false);
  Put32(out, uint32_t(surface.width), false);
  Put32(out, uint32_t(surface.height), false);  // bottom-up rows
  Put16(out, 1);
  Put16(out, 32);
  for (uint32_t v : {0u, uint32_t(imageSize), 2835u, 2835u, 0u, 0u}) Put32(out, v, false);
  // The last row goes first, to match the positive height. At four bytes a pixel no row needs
  // padding.
  for (int y = surface.height - 1; y >= 0; --y) {
    const uint32_t* row = surface.pixels.data() + size_t(y) * size_t(surface.width);
    for (int x = 0; x < surface.width; ++x) Put32(out, row[x], false);
  }
  return WriteFileBytes(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

}  // namespace display
