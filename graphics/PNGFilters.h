#pragma once
// Reversal of the five PNG row filters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace graphics {

enum TPNGFilter : uint8_t { pfNone, pfSub, pfUp, pfAverage, pfPaeth };

// The neighbour (left a, above b, upper-left c) closest to a + b - c, ties in that order.
inline uint8_t PaethPredict(uint8_t a, uint8_t b, uint8_t c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Decodes count bytes of one row (without its filter byte) from line into target; line and
// target may be the same buffer. prior is the decoded row above (zeros for the first row of
// an image or pass); bpp is the filter distance, at least 1. An unknown filter type leaves
// the bytes as they are.
void UnfilterRow(uint8_t filter, const uint8_t* line, const uint8_t* prior, uint8_t* target, int bpp, size_t count);

}  // namespace graphics
