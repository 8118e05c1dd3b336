/*
 * Restores filtered PNG rows by adding to each byte a prediction made from bytes already decoded
 * to its left and above. UnfilterRow picks a version of Unfilter by filter distance, and since
 * each row may depend on the one above, rows have to be decoded from top to bottom.
 */
#include "graphics/PNGFilters.h"

#include <cstring>

namespace graphics {

namespace {

// Bpp known at compile time lets the compiler keep the left neighbours in registers.
template <int Bpp>
void Unfilter(uint8_t filter, const uint8_t* line, const uint8_t* prior, uint8_t* target, int bppValue,
              size_t count) {
  const size_t bpp = Bpp ? size_t(Bpp) : size_t(bppValue);
  // The first bpp bytes have no left neighbour, which counts as 0; the cap keeps a shorter row
  // within its count.
  const size_t head = bpp < count ? bpp : count;
  switch (filter) {
    case pfNone:
      if (line != target) std::memmove(target, line, count);
      break;
    case pfSub:
      if (line != target) std::memmove(target, line, head);
      // Must run upwards, because target[i - bpp] has to be decoded already.
      for (size_t i = bpp; i < count; ++i) target[i] = uint8_t(target[i - bpp] + line[i]);
      break;
    case pfUp:
      for (size_t i = 0; i < count; ++i) target[i] = uint8_t(prior[i] + line[i]);
      break;
    case pfAverage:
      for (size_t i = 0; i < head; ++i) target[i] = uint8_t(prior[i] / 2 + line[i]);
      for (size_t i = bpp; i < count; ++i) target[i] = uint8_t((target[i - bpp] + prior[i]) / 2 + line[i]);
      break;
    case pfPaeth:
      for (size_t i = 0; i < head; ++i) target[i] = uint8_t(prior[i] + line[i]);  // PaethPredict(0, b, 0) = b
      for (size_t i = bpp; i < count; ++i)
        target[i] = uint8_t(PaethPredict(target[i - bpp], prior[i], prior[i - bpp]) + line[i]);
      break;
    default:
      if (line != target) std::memmove(target, line, count);
      break;
  }
}

}  // namespace

void UnfilterRow(uint8_t filter, const uint8_t* line, const uint8_t* prior, uint8_t* target, int bpp, size_t count) {
  switch (bpp) {
    case 1: return Unfilter<1>(filter, line, prior, target, bpp, count);
    case 2: return Unfilter<2>(filter, line, prior, target, bpp, count);
    case 3: return Unfilter<3>(filter, line, prior, target, bpp, count);
    case 4: return Unfilter<4>(filter, line, prior, target, bpp, count);
    case 6: return Unfilter<6>(filter, line, prior, target, bpp, count);
    case 8: return Unfilter<8>(filter, line, prior, target, bpp, count);
    // A distance of 0 would make a byte its own left neighbour, so anything below 1 becomes 1.
    default: return Unfilter<0>(filter, line, prior, target, bpp < 1 ? 1 : bpp, count);
  }
}

}  // namespace graphics
