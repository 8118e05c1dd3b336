#pragma once
// The tile-parts of a JPEG 2000 code stream, and the code stream of one of its tiles as a
// picture of its own: the main header with the picture cut to the tile, then the tile's parts.
// The library builds coding parameters for every tile of a code stream it reads (some 12 KB a
// tile of three components), so a picture of many small tiles is read one such stream at a
// time. Samples decode the same: the tile keeps its place on the reference grid, where code
// blocks and precincts are laid.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/ImagingIO.h"

namespace imaging::jpeg2000 {

// The start-of-tile marker, and the bytes of its segment.
inline constexpr uint64_t StartOfTile = 0xFF90;
inline constexpr size_t StartOfTileBytes = 12;

uint64_t BigEndian(std::span<const uint8_t> data, size_t at, size_t bytes);

// The bytes of the source from `at` (counted from the source's start) that lie within its
// `size`: up to `count`, fewer at its end.
std::vector<uint8_t> ReadAt(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t size, int64_t at,
                            size_t count);

// Part of what the library reads: `Size` bytes of the source from `At`, or the bytes `Made`.
struct TPiece {
  int64_t At = 0, Size = 0;
  std::vector<uint8_t> Made;
};

struct TTilePart {
  uint32_t Tile;
  int64_t At, Size;    // the tile-part from its start-of-tile marker, in the source
  uint32_t Length;     // as its marker says: 0 for the last, which runs to the stream's end
  uint8_t Index, Count;
};

// A code stream of several tiles as tile-parts. `Parts` lie grouped by tile in tile order,
// each tile's in its order.
struct TTileLayout {
  int64_t CodeStream = 0;        // where the code stream starts in the source
  bool Jp2 = false;
  int64_t StreamBox = 0;         // JP2: where its box starts (the boxes before it are kept)
  int64_t PictureSize = 0;       // JP2: where the image header box gives the picture's height and width
  std::vector<uint8_t> MainHeader;  // from its start to the first tile-part; index markers left out
  std::vector<TTilePart> Parts;
  int64_t End = 0;  // where the last tile-part ends in the source
};

enum class TTileScan { Split, Damaged, Unsplittable };

// Reads the layout of the code stream that spans [codeStream, size) of the source (`jp2`:
// inside a JP2 file). Damaged: a tile-part that names a tile beyond the `tiles` of
// the grid or comes out of its tile's order, a length past the data, or a stream without its
// end marker, or with anything but that marker after its last tile-part (bar two bytes that
// end it), which the library refuses too; what follows that marker is not read. Unsplittable: packet headers kept in the main header for every
// tile, or anything but tile-parts before the stream's end, which the library judges.
TTileScan ScanTileParts(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t codeStream,
                        int64_t size, bool jp2, uint64_t tiles, TTileLayout& layout);

// An area of the reference grid: columns [X0, X1), rows [Y0, Y1).
struct TGridArea {
  uint32_t X0, Y0, X1, Y1;
};

// The size segment's picture and tile grid, from the code stream's first bytes; none when
// they do not hold one.
struct TTileGrid {
  TGridArea Picture;
  uint32_t TileWidth, TileHeight, TileX, TileY;
  uint64_t Tiles;
};
std::optional<TTileGrid> TileGridOf(std::span<const uint8_t> head);

// Tile `index` of the grid, cut to the picture.
TGridArea TileArea(const TTileGrid& grid, uint64_t index);

// What the library reads for the tile whose parts are `parts` (all of one tile of `layout`)
// and whose area is `area`; none when it cannot be written.
std::optional<std::vector<TPiece>> TileStream(const TTileLayout& layout, std::span<const TTilePart> parts,
                                              const TGridArea& area);

}  // namespace imaging::jpeg2000
