/*
 * Rectangles are reduced to the block that can be copied between two bitmaps without leaving
 * either. Both axes are clipped independently by ClipAxis, and the rectangle forms only prepare
 * starts and counts for the first ClipBlock. A caller may use the block only when the answer is
 * True.
 */
#include "graphics/PixelBlend.h"

#include <algorithm>

namespace graphics {

namespace {

// One axis: the count that fits from both starts, after moving both starts right until
// neither is negative. 64 bits, so that no rectangle can overflow the sums.
int64_t ClipAxis(int64_t dstStart, int64_t srcStart, int64_t count, int64_t dstSize, int64_t srcSize, int& dstOut,
                 int& srcOut) {
  count = std::min({count, dstSize - dstStart, srcSize - srcStart});
  if (count < 1) return 0;
  // The shift is 0 or negative, and both starts move by it so that pixels stay paired. With starts
  // -3 and 2, count 10 and sizes 8 and 20, the starts become 0 and 5 and the count 7.
  const int64_t shift = std::min<int64_t>({dstStart, srcStart, 0});
  dstStart -= shift;
  srcStart -= shift;
  count = std::min({count + shift, dstSize - dstStart, srcSize - srcStart});
  if (count < 1) return 0;
  dstOut = int(dstStart);
  srcOut = int(srcStart);
  return count;
}

int64_t Extent(int64_t start, int64_t end) { return std::max<int64_t>(end - start, 0); }

}  // namespace

bool ClipBlock(int64_t DstLeft, int64_t DstTop, int64_t SrcLeft, int64_t SrcTop, int64_t Columns, int64_t Rows,
               const TPixelRows& Dst, const TPixelRows& Src, TBlock& Block) {
  Block.Columns = int(ClipAxis(DstLeft, SrcLeft, Columns, Dst.Width, Src.Width, Block.DstLeft, Block.SrcLeft));
  Block.Rows = int(ClipAxis(DstTop, SrcTop, Rows, Dst.Height, Src.Height, Block.DstTop, Block.SrcTop));
  return Block.Columns > 0 && Block.Rows > 0;
}

bool ClipBlock(const gui::TRect& DstRect, const gui::TRect& SrcRect, const TPixelRows& Dst, const TPixelRows& Src,
               TBlock& Block) {
  return ClipBlock(DstRect.left, DstRect.top, SrcRect.left, SrcRect.top,
                   std::min(Extent(SrcRect.left, SrcRect.right), Extent(DstRect.left, DstRect.right)),
                   std::min(Extent(SrcRect.top, SrcRect.bottom), Extent(DstRect.top, DstRect.bottom)), Dst, Src, Block);
}

bool PlaceInclusive(const gui::TRect& SrcRect, int X, int Y, bool KeepOffsets, const TPixelRows& Dst,
                    const TPixelRows& Src, TBlock& Block) {
  const int64_t left = std::max(SrcRect.left, 0), top = std::max(SrcRect.top, 0);
  // The right and bottom edges are inclusive, so the last valid index is the size minus 1.
  const int64_t right = std::min<int64_t>(SrcRect.right, Src.Width - 1);
  const int64_t bottom = std::min<int64_t>(SrcRect.bottom, Src.Height - 1);
  if (right < left || bottom < top) return false;
  // With SrcRect.left at -2 and X at 10, the cut moves left to 0; x is then 12 with KeepOffsets
  // and 10 without.
  const int64_t x = KeepOffsets ? X + (left - SrcRect.left) : X, y = KeepOffsets ? Y + (top - SrcRect.top) : Y;
  return ClipBlock(x, y, left, top, right - left + 1, bottom - top + 1, Dst, Src, Block);
}

}  // namespace graphics
