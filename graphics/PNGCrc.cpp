/*
 * Computes the CRC-32 of chunk data eight bytes per step, using tables built at compile time, and
 * takes the last zero to seven bytes one by one through table 0.
 */
#include "graphics/PNGCrc.h"

#include <bit>
#include <cstring>

namespace graphics {

namespace {

// Table k continues table k - 1 by one more zero byte, so eight bytes are folded per step.
constexpr std::array<std::array<uint32_t, 256>, 8> BuildSlicedTables() {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  tables[0] = BuildCrcTable();
  for (size_t k = 1; k < 8; ++k)
    for (size_t n = 0; n < 256; ++n) tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ tables[k - 1][n] >> 8;
  return tables;
}

constexpr auto CrcTables = BuildSlicedTables();
static_assert(std::endian::native == std::endian::little, "the sliced CRC reads little-endian words");

}  // namespace

uint32_t ChunkCrc32(uint32_t crc, const void* buffer, size_t count) {
  const auto& t = CrcTables;
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  // Undoes the complement made on return, so one call's result can be passed in as crc for the
  // next piece of data; a new CRC starts from 0.
  uint32_t c = ~crc;
  for (; count >= 8; count -= 8, p += 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= c;
    // The first byte has seven more behind it and takes table 7; the last takes table 0.
    c = t[7][lo & 0xFF] ^ t[6][lo >> 8 & 0xFF] ^ t[5][lo >> 16 & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
        t[2][hi >> 8 & 0xFF] ^ t[1][hi >> 16 & 0xFF] ^ t[0][hi >> 24];
  }
  for (; count; --count, ++p) c = t[0][(c ^ *p) & 0xFF] ^ c >> 8;
  return ~c;
}

void ReverseBytes32Array(uint32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = ReverseBytes32(values[i]);
}

}  // namespace graphics
