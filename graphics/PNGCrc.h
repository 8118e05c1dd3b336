#pragma once
// CRC-32 of PNG chunks (the reflected polynomial 0xEDB88320, as zlib's crc32) and byte-order
// reversal of 32-bit values.
#include <array>
#include <cstddef>
#include <cstdint>

namespace graphics {

// Entry n: n shifted right eight times, XOR-ed with the polynomial whenever a 1 bit falls out.
// The polynomial is assembled from its exponents, bit 31 - e for each.
constexpr std::array<uint32_t, 256> BuildCrcTable() {
  uint32_t polynomial = 0;
  for (int e : {0, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 22, 23, 26}) polynomial |= 1u << (31 - e);
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? polynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Continues a CRC over count bytes; no bytes give the running value back unchanged.
uint32_t ChunkCrc32(uint32_t crc, const void* buffer, size_t count);

constexpr uint32_t ReverseBytes32(uint32_t v) {
  return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24;
}
void ReverseBytes32Array(uint32_t* values, size_t count);

}  // namespace graphics
