#include "imaging/jpeg2000/ImagingJpeg2000Tiles.h"

#include <algorithm>

namespace imaging::jpeg2000 {

namespace {

// Markers and the fixed sizes around them.
constexpr uint64_t EndOfCodeStream = 0xFFD9, PackedHeadersMain = 0xFF60,
                   TilePartLengths = 0xFF55, PacketLengthsMain = 0xFF57, Comment = 0xFF64;
constexpr size_t SmallestTilePart = 14, StartBytes = 2, BoxHeaderBytes = 8;
// Where the size segment's fields lie in the main header (after the stream's start marker).
constexpr size_t PictureEnd = 8, PictureOrigin = 16, TileOrigin = 32;

void PutBigEndian(std::vector<uint8_t>& data, size_t at, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) data[at + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

}  // namespace

uint64_t BigEndian(std::span<const uint8_t> data, size_t at, size_t bytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v = v << 8 | data[at + i];
  return v;
}

std::vector<uint8_t> ReadAt(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t size, int64_t at,
                            size_t count) {
  std::vector<uint8_t> bytes(size_t(std::clamp<int64_t>(size - at, 0, int64_t(count))));
  if (bytes.empty() || io.SeekTo(handle, start + at, SeekFromBeginning) != start + at) return {};
  bytes.resize(size_t(io.ReadBytes(handle, bytes.data(), int64_t(bytes.size()))));
  return bytes;
}

std::optional<TTileGrid> TileGridOf(std::span<const uint8_t> head) {
  constexpr size_t SizeSegmentEnd = 42;
  if (head.size() < SizeSegmentEnd || BigEndian(head, 0, 4) != 0xFF4FFF51) return std::nullopt;
  const auto at = [&](size_t offset) { return uint32_t(BigEndian(head, offset, 4)); };
  TTileGrid grid{{at(PictureOrigin), at(PictureOrigin + 4), at(PictureEnd), at(PictureEnd + 4)},
                 at(24), at(28), at(TileOrigin), at(TileOrigin + 4), 0};
  const TGridArea& p = grid.Picture;
  if (grid.TileWidth == 0 || grid.TileHeight == 0 || p.X1 <= p.X0 || p.Y1 <= p.Y0 || grid.TileX > p.X0 ||
      grid.TileY > p.Y0)
    return std::nullopt;
  grid.Tiles = ((uint64_t(p.X1) - grid.TileX + grid.TileWidth - 1) / grid.TileWidth) *
               ((uint64_t(p.Y1) - grid.TileY + grid.TileHeight - 1) / grid.TileHeight);
  return grid;
}

TGridArea TileArea(const TTileGrid& grid, uint64_t index) {
  const TGridArea& p = grid.Picture;
  const uint64_t columns = (uint64_t(p.X1) - grid.TileX + grid.TileWidth - 1) / grid.TileWidth;
  const uint64_t column = index % columns, row = index / columns;
  const auto cut = [](uint64_t at, uint32_t low, uint32_t high) { return uint32_t(std::clamp<uint64_t>(at, low, high)); };
  return {cut(grid.TileX + column * grid.TileWidth, p.X0, p.X1), cut(grid.TileY + row * grid.TileHeight, p.Y0, p.Y1),
          cut(grid.TileX + (column + 1) * grid.TileWidth, p.X0, p.X1),
          cut(grid.TileY + (row + 1) * grid.TileHeight, p.Y0, p.Y1)};
}

TTileScan ScanTileParts(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t codeStream,
                        int64_t size, bool jp2, uint64_t tiles, TTileLayout& layout) {
  layout = {};
  layout.CodeStream = codeStream;
  layout.Jp2 = jp2;
  layout.StreamBox = jp2 ? codeStream - int64_t(BoxHeaderBytes) : 0;
  if (jp2) {
    // A box of the extended length has its header 8 bytes longer: the boxes before it start there.
    const std::vector<uint8_t> box = ReadAt(io, handle, start, size, layout.StreamBox, BoxHeaderBytes);
    if (box.size() < BoxHeaderBytes || BigEndian(box, 4, 4) != 0x6A703263) layout.StreamBox -= 8;
  }
  // The main header, read as the library has read it already: marker segments one after another.
  int64_t at = codeStream + int64_t(StartBytes);
  layout.MainHeader = ReadAt(io, handle, start, size, codeStream, StartBytes);
  for (;;) {
    const std::vector<uint8_t> head = ReadAt(io, handle, start, size, at, 4);
    if (head.size() < 4) return TTileScan::Unsplittable;
    const uint64_t marker = BigEndian(head, 0, 2), length = BigEndian(head, 2, 2);
    if (marker == StartOfTile) break;
    if (marker < 0xFF00 || length < 2) return TTileScan::Unsplittable;
    if (marker == PackedHeadersMain) return TTileScan::Unsplittable;
    if (marker != TilePartLengths && marker != PacketLengthsMain && marker != Comment) {
      const std::vector<uint8_t> segment = ReadAt(io, handle, start, size, at, size_t(length) + 2);
      if (segment.size() != length + 2) return TTileScan::Unsplittable;
      layout.MainHeader.insert(layout.MainHeader.end(), segment.begin(), segment.end());
    }
    at += int64_t(length) + 2;
  }
  if (layout.MainHeader.size() < TileOrigin + 8 || BigEndian(layout.MainHeader, 0, 4) != 0xFF4FFF51)
    return TTileScan::Unsplittable;
  // The tile-parts, each checked as the library checks it. Once every tile has the tile-parts
  // it counts it reads one marker more and no further; it refuses a stream that ends without
  // its end marker, or has anything else before it.
  std::vector<uint16_t> seen(size_t(tiles), 0);
  std::vector<uint8_t> counts(size_t(tiles), 0);
  uint64_t complete = 0;
  const std::vector<uint8_t> last = ReadAt(io, handle, start, size, size - 2, 2);
  const int64_t end = last.size() == 2 && BigEndian(last, 0, 2) == EndOfCodeStream ? size - 2 : size;
  for (;;) {
    if (end - at < 2) {
      if (end == size) return TTileScan::Damaged;
      break;
    }
    const std::vector<uint8_t> sot = ReadAt(io, handle, start, size, at, StartOfTileBytes);
    if (sot.size() >= 2 && BigEndian(sot, 0, 2) == EndOfCodeStream) break;
    if (complete == tiles) {
      // The library then reads one more marker: a tile-part's with more after it, which it
      // reads no further; any other ends the stream where it is its last two bytes; with more
      // after it, it must be the end marker.
      if (BigEndian(sot, 0, 2) == StartOfTile ? at + 2 < size : at + 2 == size) break;
      return TTileScan::Damaged;
    }
    // Whatever else follows, and empty tile-parts, are left to the library.
    if (sot.size() < StartOfTileBytes || BigEndian(sot, 0, 2) != StartOfTile) return TTileScan::Unsplittable;
    const uint64_t tile = BigEndian(sot, 4, 2), length = BigEndian(sot, 6, 4);
    const uint8_t index = sot[10], count = sot[11];
    if (length == StartOfTileBytes) return TTileScan::Unsplittable;
    if (BigEndian(sot, 2, 2) != 10 || tile >= tiles || (length != 0 && length < SmallestTilePart) ||
        (length != 0 && int64_t(length) > end - at) || index != seen[tile] || (counts[tile] != 0 && index >= counts[tile]))
      return TTileScan::Damaged;
    const int64_t partSize = length != 0 ? int64_t(length) : end - at;
    if (partSize < int64_t(SmallestTilePart)) return TTileScan::Damaged;
    ++seen[tile];
    if (count != 0) counts[tile] = count;
    if (seen[tile] == counts[tile]) ++complete;
    layout.Parts.push_back({uint32_t(tile), at, partSize, uint32_t(length), index, count});
    at += partSize;
  }
  layout.End = at;
  std::stable_sort(layout.Parts.begin(), layout.Parts.end(),
                   [](const TTilePart& a, const TTilePart& b) { return a.Tile < b.Tile; });
  return TTileScan::Split;
}

std::optional<std::vector<TPiece>> TileStream(const TTileLayout& layout, std::span<const TTilePart> parts,
                                              const TGridArea& area) {
  std::vector<TPiece> pieces;
  uint64_t streamBytes = layout.MainHeader.size() + StartBytes;
  for (const TTilePart& part : parts) streamBytes += uint64_t(part.Size);
  if (layout.Jp2) {
    if (streamBytes + BoxHeaderBytes > UINT32_MAX) return std::nullopt;
    // The image header gives the tile's size, as the library checks it against the stream's.
    constexpr int64_t SizeBytes = 8;
    TPiece size{0, SizeBytes, std::vector<uint8_t>(SizeBytes)};
    PutBigEndian(size.Made, 0, area.Y1 - area.Y0, 4);
    PutBigEndian(size.Made, 4, area.X1 - area.X0, 4);
    pieces.push_back({0, layout.PictureSize, {}});
    pieces.push_back(std::move(size));
    pieces.push_back({layout.PictureSize + SizeBytes, layout.StreamBox - layout.PictureSize - SizeBytes, {}});
    TPiece box{0, BoxHeaderBytes, std::vector<uint8_t>(BoxHeaderBytes)};
    PutBigEndian(box.Made, 0, streamBytes + BoxHeaderBytes, 4);
    PutBigEndian(box.Made, 4, 0x6A703263, 4);  // "jp2c"
    pieces.push_back(std::move(box));
  }
  // The picture is the tile, and the tile grid starts there: one tile, at its own place.
  TPiece header{0, int64_t(layout.MainHeader.size()), layout.MainHeader};
  PutBigEndian(header.Made, PictureEnd, area.X1, 4);
  PutBigEndian(header.Made, PictureEnd + 4, area.Y1, 4);
  for (const size_t at : {PictureOrigin, TileOrigin}) {
    PutBigEndian(header.Made, at, area.X0, 4);
    PutBigEndian(header.Made, at + 4, area.Y0, 4);
  }
  pieces.push_back(std::move(header));
  for (const TTilePart& part : parts) {
    TPiece sot{0, int64_t(StartOfTileBytes), std::vector<uint8_t>(StartOfTileBytes)};
    PutBigEndian(sot.Made, 0, StartOfTile, 2);
    PutBigEndian(sot.Made, 2, 10, 2);
    PutBigEndian(sot.Made, 4, 0, 2);  // the only tile
    PutBigEndian(sot.Made, 6, part.Length, 4);
    sot.Made[10] = part.Index;
    sot.Made[11] = part.Count;
    pieces.push_back(std::move(sot));
    pieces.push_back({part.At + int64_t(StartOfTileBytes), part.Size - int64_t(StartOfTileBytes), {}});
  }
  pieces.push_back({0, int64_t(StartBytes), {0xFF, 0xD9}});
  return pieces;
}

}  // namespace imaging::jpeg2000
