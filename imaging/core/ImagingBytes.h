#pragma once
// Unaligned little-endian access to values inside pixel data.
#include <cstdint>
#include <cstring>

namespace imaging {

template <class T>
T LoadValue(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void StoreValue(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace imaging
