#pragma once
// JPEG 2000 code streams made by opj_compress for the tests, from pictures made in code.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/tests/TempDir.h"

namespace imaging::testing {

// A picture of noise smoothed over runs of 8 pixels, as a PGM (1 component) or PPM (3).
inline std::string NoisePnm(int width, int height, int components) {
  std::string pnm = (components == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const size_t rowBytes = size_t(width) * size_t(components), step = size_t(components);
  uint32_t state = 5;
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < rowBytes; ++i)
      pnm += i % (8 * step) < step ? char((state = state * 1664525u + 1013904223u) >> 24) : pnm[pnm.size() - step];
  return pnm;
}

// The code stream opj_compress makes with `options` of the picture `input` (named `name`, whose
// extension says its format); empty when the tool fails.
inline std::string CompressedJ2k(const gui::testing::TempDir& dir, const std::string& name, const std::string& input,
                                 const std::string& options) {
  const std::string picture = dir.Write(name, input), stream = dir / "compressed.j2k";
  if (std::system(("opj_compress -i '" + picture + "' -o '" + stream + "' " + options + " >/dev/null 2>&1").c_str()) != 0)
    return "";
  std::ifstream in(stream, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace imaging::testing
