#pragma once
// JP2 files of 8-bit components in tiles, written a tile at a time so that pictures far
// larger than the memory they would take whole can be made.
#include <string>

namespace app::testing {

struct TJp2Layout {
  int width, height, components;  // 2 and 4 components: the last is alpha
  int tile;         // 0: one tile
  int sub;          // every component subsampled sub x sub
  int offset;       // the picture's origin on the grid, on both axes
  bool lossless;
  int cell;         // the side of the squares pixels are shaded in (1: every pixel its own)
  int tileOrigin;   // the tile grid's origin, on both axes: at most offset, within a tile of it
  int resolutions;  // of the wavelet
  bool partPerResolution = false;  // each tile in tile-parts of one resolution each
};

void WriteJp2(const std::string& path, const TJp2Layout& layout);

}  // namespace app::testing
