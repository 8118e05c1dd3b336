#pragma once
// Rounding as the class library does it: Round is to nearest with ties to even (the
// processor's default mode), Trunc toward zero. Never std::round, which rounds ties away.
#include <cmath>
#include <cstdint>

namespace gui {

inline int64_t Round(double x) { return int64_t(std::nearbyint(x)); }
inline int64_t Trunc(double x) { return int64_t(x); }

}  // namespace gui
