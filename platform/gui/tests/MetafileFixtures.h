/*
 * Builds metafiles in memory as little-endian byte vectors, so a test can spell out records field
 * by field. A builder's constructor writes the file header, chained Record calls append records in
 * playing order, and End adds the closing record and returns a copy of the bytes. Record derives
 * the size field from its arguments and checks nothing else, so odd counts or offsets reach the
 * reader as given. End comes last and once, since it appends to the same buffer.
 */
#pragma once
// Windows and enhanced metafiles written record by record, for the metafile tests.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/gui/graphics/Rect.h"

namespace gui::testing {

inline void Put16(std::vector<uint8_t>& b, int v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A Windows metafile: parameters are given in the order they are stored (last argument first).
class Wmf {
public:
  explicit Wmf(int objects, const TRect* placeable = nullptr, int inch = 0) {
    if (placeable) {
      Put32(FBytes, 0x9AC6CDD7);
      Put16(FBytes, 0);
      for (int v : {placeable->left, placeable->top, placeable->right, placeable->bottom}) Put16(FBytes, v);
      Put16(FBytes, inch);
      Put32(FBytes, 0);
      Put16(FBytes, 0);
    }
    // 0 in a plain file, 22 behind the placeable prefix; End patches the size relative to this.
    FHeader = FBytes.size();
    for (int v : {1, 9, 0x300}) Put16(FBytes, v);
    Put32(FBytes, 0);
    Put16(FBytes, objects);
    Put32(FBytes, 0);
    Put16(FBytes, 0);
  }
  Wmf& Record(uint16_t function, std::initializer_list<int> words, const std::vector<uint8_t>& tail = {}) {
    // Counted in 16-bit words, 3 of them for size and function: four parameters give 7. A tail
    // needs an even length.
    Put32(FBytes, uint32_t(3 + words.size() + tail.size() / 2));
    Put16(FBytes, function);
    for (int w : words) Put16(FBytes, w);
    FBytes.insert(FBytes.end(), tail.begin(), tail.end());
    return *this;
  }
  std::vector<uint8_t> End() {
    Record(0, {});
    const uint32_t words = uint32_t((FBytes.size() - FHeader) / 2);
    std::memcpy(&FBytes[FHeader + 6], &words, 4);
    return FBytes;
  }

private:
  std::vector<uint8_t> FBytes;
  size_t FHeader = 0;
};

// An enhanced metafile whose reference device has 96 pixels an inch.
class Emf {
public:
  Emf(int width, int height, int handles) {
    // The frame is in 0.01 mm, so 96 pixels become 2540, one inch; 960 pixels over 254 mm make the
    // device's 96 per inch.
    const uint32_t header[] = {1, 88, 0, 0, uint32_t(width - 1), uint32_t(height - 1), 0, 0,
                               uint32_t(width * 2540 / 96), uint32_t(height * 2540 / 96), 0x464D4520, 0x10000,
                               0, 0, uint32_t(handles), 0, 0, 0, 960, 960, 254, 254};
    for (uint32_t v : header) Put32(FBytes, v);
  }
  Emf& Record(uint32_t type, std::initializer_list<int32_t> fields, const std::vector<uint8_t>& tail = {}) {
    Put32(FBytes, type);
    Put32(FBytes, uint32_t(8 + 4 * fields.size() + tail.size()));
    for (int32_t f : fields) Put32(FBytes, uint32_t(f));
    FBytes.insert(FBytes.end(), tail.begin(), tail.end());
    return *this;
  }
  std::vector<uint8_t> End() {
    // The last field repeats the record's own size, 8 + 3 * 4 = 20.
    Record(14, {0, 0, 20});
    return FBytes;
  }

private:
  std::vector<uint8_t> FBytes;
};

}  // namespace gui::testing
