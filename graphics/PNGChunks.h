#pragma once
// Chunk type codes and the big-endian fields of PNG files.
#include <cstdint>

namespace graphics {

// The four type bytes as they lie in the file, read as a little-endian value.
constexpr uint32_t ChunkCode(const char (&type)[5]) {
  return uint32_t(uint8_t(type[0])) | uint32_t(uint8_t(type[1])) << 8 | uint32_t(uint8_t(type[2])) << 16 |
         uint32_t(uint8_t(type[3])) << 24;
}

inline constexpr uint32_t ChunkIHDR = ChunkCode("IHDR"), ChunkIDAT = ChunkCode("IDAT"), ChunkIEND = ChunkCode("IEND"),
                          ChunkPLTE = ChunkCode("PLTE"), ChunkgAMA = ChunkCode("gAMA"), ChunkbKGD = ChunkCode("bKGD"),
                          ChunktRNS = ChunkCode("tRNS");

// Lengths and image sides are at most 2^31 - 1 in a PNG file.
inline constexpr uint32_t MaxChunkLength = 0x7FFFFFFF;
inline constexpr uint32_t MaxDimension = 0x7FFFFFFF;
// A palette holds at most 256 RGB entries, a transparency table an alpha for each.
inline constexpr uint32_t MaxPaletteBytes = 768, MaxTransparencyBytes = 256;

inline uint32_t LoadBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint16_t LoadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

}  // namespace graphics
