#pragma once
// Picture files that declare far more pixels than memory should hold for them, made in code
// for the tests and the benchmarks: GIFs with a tiny or a real (one-colour) LZW stream, and
// TIFFs whose strips hold a sliver of what their size needs.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging::testing {

inline void PutLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
}

// Screen and one frame of width x height over a two-colour table; the image data follow.
inline std::string GifHead(uint32_t width, uint32_t height) {
  std::string gif = "GIF89a";
  PutLE(gif, width, 2);
  PutLE(gif, height, 2);
  gif += {char(0x80), 0, 0, 0, 0, 0, char(0xFF), char(0xFF), char(0xFF)};
  return gif;
}

inline std::string GifDescriptor(uint32_t width, uint32_t height) {
  std::string d = {',', 0, 0, 0, 0};
  PutLE(d, width, 2);
  PutLE(d, height, 2);
  return d + '\0';
}

// 43 bytes: a frame of width x height whose data are ten bytes of codes.
inline std::string TinyGif(uint32_t width, uint32_t height) {
  return GifHead(width, height) + GifDescriptor(width, height) + '\2' + '\12' + std::string(10, '\0') + '\0' + ';';
}

// The LZW data (minimum code size 2, in sub-blocks) of `pixels` pixels of index 0, as a real
// encoder writes them: each code one pixel longer than the one before until the table is
// full, then the longest string over and over.
inline std::string OneColourLzw(int64_t pixels) {
  std::vector<uint8_t> packed;
  uint32_t buffer = 0;
  int count = 0;
  const auto put = [&](uint32_t code, int bits) {
    buffer |= code << count;
    for (count += bits; count >= 8; count -= 8, buffer >>= 8) packed.push_back(uint8_t(buffer));
  };
  constexpr uint32_t clear = 4, end = 5;
  int size = 3;
  uint32_t nextFree = 6;
  bool full = false;
  put(clear, size);
  put(0, size);
  int64_t left = pixels - 1;
  while (left > 0) {
    // Code c >= 6 stands for c - 4 pixels; the newest one may be sent as it is made.
    const uint32_t longest = full ? nextFree - 1 : nextFree;
    const uint32_t code = left >= int64_t(longest) - 4 ? longest : uint32_t(left) + 4;
    put(left == 1 ? 0 : code, size);
    left -= left == 1 ? 1 : int64_t(code) - 4;
    if (!full && ++nextFree == 1u << size) {
      if (size < 12) ++size;
      else full = true;
    }
  }
  put(end, size);
  if (count > 0) packed.push_back(uint8_t(buffer));
  std::string data = "\2";
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    data += char(n);
    data.append(reinterpret_cast<const char*>(packed.data() + i), n);
  }
  return data + '\0';
}

// A legal GIF of `frames` frames of one colour each.
inline std::string OneColourGif(uint32_t width, uint32_t height, int frames) {
  std::string gif = GifHead(width, height);
  const std::string data = OneColourLzw(int64_t(width) * height);
  for (int k = 0; k < frames; ++k) gif += GifDescriptor(width, height) + data;
  return gif + ';';
}

// A little-endian grey 8-bit TIFF of width x height in strips of `rowsPerStrip` rows, each
// said to hold `stripBytes` bytes (zeros) of `compression`.
inline std::string GreyTiff(uint32_t width, uint32_t height, uint16_t compression, uint32_t rowsPerStrip,
                            uint32_t stripBytes) {
  const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  constexpr int entries = 9;
  const uint32_t ifdSize = 2 + entries * 12 + 4;
  const uint32_t offsets = 8 + ifdSize, counts = offsets + 4 * strips, data = counts + 4 * strips;
  std::string tiff = "II*";
  tiff += '\0';
  PutLE(tiff, 8, 4);
  PutLE(tiff, entries, 2);
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    PutLE(tiff, tag, 2);
    PutLE(tiff, type, 2);
    PutLE(tiff, count, 4);
    PutLE(tiff, value, 4);
  };
  constexpr uint16_t Short = 3, Long = 4;
  entry(256, Long, 1, width);
  entry(257, Long, 1, height);
  entry(258, Short, 1, 8);
  entry(259, Short, 1, compression);
  entry(262, Short, 1, 1);  // black is zero
  entry(273, Long, strips, strips == 1 ? data : offsets);
  entry(277, Short, 1, 1);
  entry(278, Long, 1, rowsPerStrip);
  entry(279, Long, strips, strips == 1 ? stripBytes : counts);
  PutLE(tiff, 0, 4);
  if (strips > 1) {
    for (uint32_t i = 0; i < strips; ++i) PutLE(tiff, data + i * stripBytes, 4);
    for (uint32_t i = 0; i < strips; ++i) PutLE(tiff, stripBytes, 4);
  }
  return tiff + std::string(size_t(strips) * stripBytes, '\0');
}

// The files a new user met: a 43-byte GIF of 16000 x 16000; a legal GIF of 23000 x 23000,
// four frames of one colour in 0.8 MB of LZW data; a TIFF of 16384 x 16384 in 180 KB of
// deflated strips; a TIFF 4 million pixels wide in 260 KB of PackBits strips.
inline std::string TinyHugeGif() { return TinyGif(16000, 16000); }
inline std::string LegalHugeGif() { return OneColourGif(23000, 23000, 4); }
inline std::string ShortStripsTiff() { return GreyTiff(16384, 16384, 8, 16, 176); }
inline std::string WideTiff() { return GreyTiff(4000000, 30, 32773, 1, 8800); }

}  // namespace imaging::testing
