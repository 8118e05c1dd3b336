/*
 * Turns a list of source columns into 64-byte load, permute and masked-store steps and replays
 * them for a row. Plan builds the block list that Gather only reads, so one plan serves row after
 * row while columns, row width and pixel size stay the same.
 */
#include "platform/gui/graphics/PixelBlockGather.h"

#include <immintrin.h>

#include <algorithm>

namespace gui {

bool TPixelBlockGather::Available() {
  static const bool available = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  return available;
}

void TPixelBlockGather::Clear() {
  FBlocks.clear();
  FBytes = 0;
}

bool TPixelBlockGather::Plan(const std::vector<int>& Columns, int SourceWidth, int Bytes) {
  Clear();
  const size_t bytes = size_t(Bytes), rowBytes = size_t(SourceWidth) * bytes;
  if (Bytes < 1 || Bytes > 4 || rowBytes < BlockBytes) return false;
  for (size_t i = 0; i < Columns.size();) {
    TBlock block{};
    const size_t first = size_t(Columns[i]) * bytes;
    // Whole pixels within 64 bytes of the first (columns never decrease), as many as the
    // 64 target bytes hold.
    while (i < Columns.size() && size_t(Columns[i]) * bytes + bytes <= first + BlockBytes &&
           block.Count + bytes <= BlockBytes) {
      // With 3-byte pixels and columns 10 and 12, first is 30 and the second pixel gets indexes 6
      // to 8.
      for (size_t b = 0; b < bytes; ++b) block.Index[block.Count + b] = uint8_t(size_t(Columns[i]) * bytes + b - first);
      block.Count += uint32_t(bytes);
      ++i;
    }
    // A block that would run past the row's end starts earlier: its load stays in the row.
    const size_t start = std::min(first, rowBytes - BlockBytes);
    // In a 100-byte row a block at byte 90 loads from 36, so its indexes grow by 54.
    for (uint32_t b = 0; b < block.Count; ++b) block.Index[b] = uint8_t(block.Index[b] + (first - start));
    block.Start = uint32_t(start);
    // Shifting 64 bits by 64 is undefined, so a full block gets its mask directly.
    block.Stored = block.Count == BlockBytes ? ~uint64_t(0) : (uint64_t(1) << block.Count) - 1;
    FBlocks.push_back(block);
  }
  FBytes = Bytes;
  return true;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void TPixelBlockGather::Gather(const uint8_t* Source,
                                                                                     uint8_t* Dest) const {
  for (const TBlock& block : FBlocks) {
    const __m512i bytes = _mm512_loadu_si512(Source + block.Start);
    const __m512i picked = _mm512_maskz_permutexvar_epi8(block.Stored, _mm512_load_si512(block.Index), bytes);
    // The mask keeps a short block from writing past its own bytes in Dest.
    _mm512_mask_storeu_epi8(Dest, block.Stored, picked);
    Dest += block.Count;
  }
}

}  // namespace gui
