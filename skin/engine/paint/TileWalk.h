#pragma once
// Laying a source piece over a destination rectangle in rows and columns, the last column and
// row cut at the rectangle's edges: the walk shared by the mask, texture and nine-slice copies.
#include <algorithm>
#include <cstdint>

#include "platform/gui/graphics/Rect.h"

namespace skin {

// Calls Copy(destination rectangle, source rectangle) for every tile of a TileWidth x TileHeight
// source at (SrcX, SrcY) laid over D from its top-left. Tiles outside Visible are skipped, so
// a hostile rectangle costs no more than the target it is clipped to. Nothing for a tile size
// of 0 or less.
template <class F>
void ForEachTile(const gui::TRect& D, const gui::TRect& Visible, int SrcX, int SrcY, int TileWidth, int TileHeight,
                 F&& Copy) {
  if (TileWidth <= 0 || TileHeight <= 0) return;
  const int64_t right = std::min<int64_t>(D.right, Visible.right), bottom = std::min<int64_t>(D.bottom, Visible.bottom);
  const int64_t firstColumn = std::max<int64_t>(0, (int64_t(Visible.left) - D.left) / TileWidth);
  const int64_t firstRow = std::max<int64_t>(0, (int64_t(Visible.top) - D.top) / TileHeight);
  for (int64_t y = D.top + firstRow * TileHeight; y < bottom; y += TileHeight) {
    const int h = int(std::min<int64_t>(TileHeight, D.bottom - y));
    for (int64_t x = D.left + firstColumn * TileWidth; x < right; x += TileWidth) {
      const int w = int(std::min<int64_t>(TileWidth, D.right - x));
      Copy(gui::TRect{int(x), int(y), int(x) + w, int(y) + h}, gui::TRect{SrcX, SrcY, SrcX + w, SrcY + h});
    }
  }
}

}  // namespace skin
