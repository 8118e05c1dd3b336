#pragma once
// What the colour manager and its row routines share about samples of a given depth.
#include <cstdint>

namespace graphics {

// The largest value a sample of `bits` bits (1 to 16) holds.
inline uint16_t MaxSampleValue(uint8_t bits) { return uint16_t((1u << bits) - 1); }

}  // namespace graphics
