#pragma once
// The baselines the JPEG benchmarks compare with: libjpeg alone decoding the same bytes, with
// the settings the platform's JPEG class uses, into a fresh B, G, R buffer of the picture's
// size, or row by row into one buffer that is kept from file to file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/graphics/JpegLibrary.h"

namespace bench {

// libjpeg over the bytes, started with the platform class's output settings.
struct LibjpegAlone {
  explicit LibjpegAlone(const std::vector<uint8_t>& bytes) {
    c.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, bytes.data(), bytes.size());
    jpeg_read_header(&c, true);
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
  }
  ~LibjpegAlone() {
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
  }
  jpeg_decompress_struct c;
  jpeg_error_mgr errors;
};

inline void DecodeWithLibjpegAlone(const std::vector<uint8_t>& bytes) {
  LibjpegAlone decoder(bytes);
  jpeg_decompress_struct& c = decoder.c;
  const size_t stride = size_t(c.output_width) * 3;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * c.output_height]);
  while (c.output_scanline < c.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION n = std::min<JDIMENSION>(16, c.output_height - c.output_scanline);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = pixels.get() + stride * (c.output_scanline + i);
    jpeg_read_scanlines(&c, rows, n);
  }
  benchmark::DoNotOptimize(pixels.get());
}

// Row is the buffer kept from file to file; it grows to the widest row so far.
inline void DecodeRowsWithLibjpegAlone(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& row) {
  LibjpegAlone decoder(bytes);
  jpeg_decompress_struct& c = decoder.c;
  row.resize(std::max(row.size(), size_t(c.output_width) * 3));
  JSAMPROW rows[1] = {row.data()};
  while (c.output_scanline < c.output_height) jpeg_read_scanlines(&c, rows, 1);
  benchmark::DoNotOptimize(row.data());
}

}  // namespace bench
