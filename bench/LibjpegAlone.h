#pragma once
// The baseline the JPEG benchmarks compare with: libjpeg alone decoding the same bytes, with
// the settings the platform's JPEG class uses, into a fresh B, G, R buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/JpegLibrary.h"

namespace bench {

inline void DecodeWithLibjpegAlone(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, bytes.data(), bytes.size());
  jpeg_read_header(&c, true);
  c.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&c);
  const size_t stride = size_t(c.output_width) * 3;
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * c.output_height]);
  while (c.output_scanline < c.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION n = std::min<JDIMENSION>(16, c.output_height - c.output_scanline);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = pixels.get() + stride * (c.output_scanline + i);
    jpeg_read_scanlines(&c, rows, n);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  benchmark::DoNotOptimize(pixels.get());
}

}  // namespace bench
