#pragma once
// Rows of PNG image streams: the five row filters in both directions, and the exchange
// between PNG's sample order (red first, 16-bit samples big-endian) and the library's
// pixels (blue first, little-endian).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace imaging {

enum TPngRowFilter : uint8_t { FilterNone = 0, FilterSub = 1, FilterUp = 2, FilterAverage = 3, FilterPaeth = 4 };
inline constexpr uint8_t PngRowFilterCount = 5;

// The predictor of the Paeth filter: of a (left), b (above) and c (above left), the one
// closest to a + b - c, preferring a, then b.
inline uint8_t PaethPredictor(uint8_t a, uint8_t b, uint8_t c) {
  const int p = int(b) - c, q = int(a) - c;
  const int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
  const uint8_t bOrC = pb <= pc ? b : c;
  return pa <= pb && pa <= pc ? a : bOrC;
}

// Reverses the filter on `count` bytes: `row` holds the filtered bytes, `prior` the
// unfiltered row above (zeros for the first row), `target` receives the row and may be
// `row` itself. bpp is the number of bytes of a whole pixel, at least 1. False for an
// unknown filter type, with nothing written.
bool UnfilterRow(uint8_t filter, const uint8_t* row, const uint8_t* prior, uint8_t* target, size_t count, size_t bpp);

// Applies the filter to `count` bytes of `row` into `target` (a different buffer).
void FilterRow(uint8_t filter, const uint8_t* row, const uint8_t* prior, uint8_t* target, size_t count, size_t bpp);
// The filter whose output has the smallest sum of absolute values, as signed bytes (the
// lowest filter on a tie), applied into `target`; `scratch` holds `count` bytes.
uint8_t FilterRowAdaptive(const uint8_t* row, const uint8_t* prior, uint8_t* target, uint8_t* scratch, size_t count,
                          size_t bpp);

// Copies `width` pixels between PNG order and the library's order; every converter is its
// own inverse.
using TRowConverter = void (*)(const uint8_t* source, uint8_t* target, size_t width);
// For 8- and 16-bit samples; nil when both orders are the same. Red and blue are exchanged
// only when asked (colour images whose format is not red-first).
TRowConverter PngRowConverter(int32_t channels, int32_t bitDepth, bool swapRedBlue);

}  // namespace imaging
