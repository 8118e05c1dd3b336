#pragma once
// Shared by the picture tests: fixture paths, the expected decodes (PPM, PGM and PAM files
// written by other decoders), and reading a bitmap's pixels back as RGB.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/tests/BuildPaths.h"
#include "platform/win/gdi/Gdi.h"

namespace gui::testing {

inline std::string DataPath(const std::string& name) { return std::string(gui::testing::paths::TestData) + "/" + name; }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads a graphic from bytes in memory, as from a file.
template <class Graphic>
void LoadBytes(Graphic& graphic, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  stream.Write(bytes.data(), int64_t(bytes.size()));
  stream.SetPosition(0);
  graphic.LoadFromStream(stream);
}

// A netpbm image, rows top-down, `channels` bytes per pixel (1 grey, 3 RGB, 4 RGBA).
struct Pnm {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* At(int x, int y) const { return pixels.data() + (size_t(y) * width + x) * channels; }
};

inline Pnm ReadPnm(const std::string& path) {
  const auto bytes = ReadBytes(path);
  std::string text(bytes.begin(), bytes.end());
  Pnm p;
  size_t body = 0;
  if (text.starts_with("P7")) {
    body = text.find("ENDHDR\n") + 7;
    std::istringstream header(text.substr(0, body));
    for (std::string key; header >> key;) {
      if (key == "WIDTH") header >> p.width;
      else if (key == "HEIGHT") header >> p.height;
      else if (key == "DEPTH") header >> p.channels;
    }
  } else {
    std::istringstream header(text);
    std::string magic;
    int maxval = 0;
    header >> magic >> p.width >> p.height >> maxval;
    body = size_t(header.tellg()) + 1;
    p.channels = magic == "P5" ? 1 : 3;
  }
  p.pixels.assign(bytes.begin() + std::ptrdiff_t(body), bytes.end());
  EXPECT_EQ(p.pixels.size(), size_t(p.width) * p.height * p.channels) << path;
  return p;
}

// The bitmap's pixels as RGB rows, through a 24-bit copy (colour tables applied).
inline std::vector<uint8_t> RgbOf(const TBitmap& bitmap) {
  TBitmap copy;
  copy.Assign(&bitmap);
  copy.SetPixelFormat(pf24bit);
  std::vector<uint8_t> rgb;
  for (int y = 0; y < copy.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(copy.ScanLine(y));
    for (int x = 0; x < copy.Width(); ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return rgb;
}

inline std::vector<uint8_t> RgbOf(const Pnm& p) {
  std::vector<uint8_t> rgb;
  for (size_t i = 0; i < p.pixels.size(); i += p.channels)
    for (int c = 0; c < 3; ++c) rgb.push_back(p.pixels[i + (p.channels >= 3 ? c : 0)]);
  return rgb;
}

// The handle-table slots that new GDI objects would take. Equal before and after some work
// means the work gave back every GDI object it made.
inline std::vector<uintptr_t> FreeGdiSlots() {
  // GDI makes its stock objects on first use, for good: make them before looking.
  win::DeleteDC(win::CreateCompatibleDC(nullptr));
  win::GetSysColorBrush(win::COLOR_WINDOW);
  std::vector<win::HBRUSH> brushes;
  for (int i = 0; i < 4096; ++i) brushes.push_back(win::CreateSolidBrush(0));
  std::vector<uintptr_t> slots;
  for (win::HBRUSH b : brushes) slots.push_back(reinterpret_cast<uintptr_t>(b) & 0xFFFFF);
  for (win::HBRUSH b : brushes) win::DeleteObject(b);
  std::sort(slots.begin(), slots.end());
  return slots;
}

}  // namespace gui::testing
