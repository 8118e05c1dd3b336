/*
 * Turns rows of PNG samples into filtered bytes and back, and reorders samples between PNG and the
 * library's pixels. UnfilterRow picks a template instance by pixel size and then a loop by filter
 * type, while FilterRow works with a run-time pixel size. FilterRowAdaptive runs FilterRow once
 * per filter and compares the results by SignedCost. PngRowConverter only hands out a function,
 * which the caller applies before filtering or after unfiltering. Nothing is kept between calls,
 * so the caller supplies the row above each time.
 */
#include "imaging/png/ImagingPngRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace imaging {

namespace {

// Unfiltering, with the pixel size known at compile time so that the loops over the bytes
// of a pixel unroll. The first pixel has no left neighbour (a = c = 0).
template <size_t Bpp>
void UnfilterSub(const uint8_t* row, uint8_t* out, size_t n) {
  // The minimum keeps a row shorter than one pixel from being overrun.
  const size_t first = std::min(Bpp, n);
  for (size_t i = 0; i < first; ++i) out[i] = row[i];
  // Sums wrap modulo 256, undoing the wrapped subtraction of FilterRow. The left neighbour comes
  // from `out`, already restored, so the bytes must be handled in ascending order.
  for (size_t i = Bpp; i < n; ++i) out[i] = uint8_t(row[i] + out[i - Bpp]);
}

void UnfilterUp(const uint8_t* row, const uint8_t* prior, uint8_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(row[i] + prior[i]);
}

template <size_t Bpp>
void UnfilterAverage(const uint8_t* row, const uint8_t* prior, uint8_t* out, size_t n) {
  const size_t first = std::min(Bpp, n);
  for (size_t i = 0; i < first; ++i) out[i] = uint8_t(row[i] + (prior[i] >> 1));
  // The sum is formed as int, so its ninth bit survives the shift: 200 and 100 average to 150.
  for (size_t i = Bpp; i < n; ++i) out[i] = uint8_t(row[i] + ((out[i - Bpp] + prior[i]) >> 1));
}

template <size_t Bpp>
void UnfilterPaeth(const uint8_t* row, const uint8_t* prior, uint8_t* out, size_t n) {
  const size_t first = std::min(Bpp, n);
  // With a = c = 0 the Paeth predictor always yields b, so the byte above is added directly.
  for (size_t i = 0; i < first; ++i) out[i] = uint8_t(row[i] + prior[i]);
  for (size_t i = Bpp; i < n; ++i) out[i] = uint8_t(row[i] + PaethPredictor(out[i - Bpp], prior[i], prior[i - Bpp]));
}

template <size_t Bpp>
bool Unfilter(uint8_t filter, const uint8_t* row, const uint8_t* prior, uint8_t* out, size_t n) {
  switch (filter) {
    case FilterNone:
      // memcpy must not be given overlapping buffers, and a row unfiltered in place needs no copy
      // anyway.
      if (out != row) std::memcpy(out, row, n);
      return true;
    case FilterSub: UnfilterSub<Bpp>(row, out, n); return true;
    case FilterUp: UnfilterUp(row, prior, out, n); return true;
    case FilterAverage: UnfilterAverage<Bpp>(row, prior, out, n); return true;
    case FilterPaeth: UnfilterPaeth<Bpp>(row, prior, out, n); return true;
    default: return false;
  }
}

// Filtering: the left neighbour of the first pixel is 0.
uint8_t Left(const uint8_t* row, size_t i, size_t bpp) { return i >= bpp ? row[i - bpp] : 0; }

// Bytes count by their distance from 0 in either direction: 255 is -1 and costs 1, while 128 costs
// 128. Small differences of both signs thus come out cheap.
uint64_t SignedCost(const uint8_t* bytes, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += uint64_t(std::abs(int(int8_t(bytes[i]))));
  return sum;
}

// ---- Sample order ------------------------------------------------------------------------

void SwapRedBlue24(const uint8_t* s, uint8_t* t, size_t width) {
  for (size_t x = 0; x < width; ++x, s += 3, t += 3) {
    // Held back because t[0] overwrites it when source and target are the same buffer.
    const uint8_t red = s[0];
    t[0] = s[2];
    t[1] = s[1];
    t[2] = red;
  }
}

// Whole 32-bit pixels, so that the loop vectorises.
void SwapRedBlue32(const uint8_t* s, uint8_t* t, size_t width) {
  for (size_t x = 0; x < width; ++x) {
    uint32_t v;
    std::memcpy(&v, s + 4 * x, 4);
    // Bytes 0 and 2 trade places while 1 and 3 stay: 0x11223344 becomes 0x11443322.
    v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    std::memcpy(t + 4 * x, &v, 4);
  }
}

// Reads the high byte first, and Store writes in machine order. On a little-endian machine the
// bytes 12 34 become 34 12, and a second pass restores them.
uint16_t Swapped(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void Store(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

template <size_t Channels>
void SwapBytes16(const uint8_t* s, uint8_t* t, size_t width) {
  for (size_t i = 0; i < width * Channels; ++i) Store(t + 2 * i, Swapped(s + 2 * i));
}

template <size_t Channels>
void SwapRedBlue16(const uint8_t* s, uint8_t* t, size_t width) {
  for (size_t x = 0; x < width; ++x, s += 2 * Channels, t += 2 * Channels) {
    // All three samples are loaded before the first store, so converting in place would not lose
    // any.
    const uint16_t red = Swapped(s), green = Swapped(s + 2), blue = Swapped(s + 4);
    Store(t, blue);
    Store(t + 2, green);
    Store(t + 4, red);
    if constexpr (Channels == 4) Store(t + 6, Swapped(s + 6));
  }
}

}  // namespace

bool UnfilterRow(uint8_t filter, const uint8_t* row, const uint8_t* prior, uint8_t* target, size_t count, size_t bpp) {
  switch (bpp) {
    case 1: return Unfilter<1>(filter, row, prior, target, count);
    case 2: return Unfilter<2>(filter, row, prior, target, count);
    case 3: return Unfilter<3>(filter, row, prior, target, count);
    case 4: return Unfilter<4>(filter, row, prior, target, count);
    case 6: return Unfilter<6>(filter, row, prior, target, count);
    // Takes 8-byte pixels, and would treat any size not listed above as 8 too.
    default: return Unfilter<8>(filter, row, prior, target, count);
  }
}

// Neighbours are read from the unfiltered `row`, which is why the target must be separate.
// Differences wrap: 5 less a predicted 10 is stored as 251, and 251 + 10 wraps back to 5. A filter
// value outside the enum copies the bytes like FilterNone.
void FilterRow(uint8_t filter, const uint8_t* row, const uint8_t* prior, uint8_t* target, size_t count, size_t bpp) {
  switch (filter) {
    case FilterSub:
      for (size_t i = 0; i < count; ++i) target[i] = uint8_t(row[i] - Left(row, i, bpp));
      break;
    case FilterUp:
      for (size_t i = 0; i < count; ++i) target[i] = uint8_t(row[i] - prior[i]);
      break;
    case FilterAverage:
      for (size_t i = 0; i < count; ++i) target[i] = uint8_t(row[i] - ((Left(row, i, bpp) + prior[i]) >> 1));
      break;
    case FilterPaeth:
      for (size_t i = 0; i < count; ++i)
        target[i] = uint8_t(row[i] - PaethPredictor(Left(row, i, bpp), prior[i], Left(prior, i, bpp)));
      break;
    default: std::memcpy(target, row, count);
  }
}

uint8_t FilterRowAdaptive(const uint8_t* row, const uint8_t* prior, uint8_t* target, uint8_t* scratch, size_t count,
                          size_t bpp) {
  // The best so far stays in `target`; each other candidate is made in `scratch`.
  FilterRow(FilterNone, row, prior, target, count, bpp);
  uint8_t best = FilterNone;
  uint64_t bestCost = SignedCost(target, count);
  for (uint8_t filter = FilterSub; filter < PngRowFilterCount; ++filter) {
    FilterRow(filter, row, prior, scratch, count, bpp);
    const uint64_t cost = SignedCost(scratch, count);
    if (cost < bestCost) {
      bestCost = cost;
      best = filter;
      // Copied at once, because the next candidate overwrites `scratch`.
      std::memcpy(target, scratch, count);
    }
  }
  return best;
}

TRowConverter PngRowConverter(int32_t channels, int32_t bitDepth, bool swapRedBlue) {
  if (bitDepth == 8) {
    // With fewer than three channels there is no red and blue to exchange, and single bytes have
    // no byte order.
    if (!swapRedBlue || channels < 3) return nullptr;
    return channels == 3 ? SwapRedBlue24 : SwapRedBlue32;
  }
  // Any depth but 8 is handled as 16 bits, where a converter is needed even without the exchange,
  // to swap the bytes of each sample.
  if (swapRedBlue && channels >= 3) return channels == 3 ? SwapRedBlue16<3> : SwapRedBlue16<4>;
  switch (channels) {
    case 1: return SwapBytes16<1>;
    case 2: return SwapBytes16<2>;
    case 3: return SwapBytes16<3>;
    default: return SwapBytes16<4>;
  }
}

}  // namespace imaging
