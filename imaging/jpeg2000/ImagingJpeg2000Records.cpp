/*
 * Walks the marker segments of a JPEG 2000 code stream and turns its tile grid, subsampling and
 * coding styles into estimates of the memory a decoder's records take, without decoding a sample.
 * Read does the reading and fills the fields; the other methods compute from these alone. A size
 * goes from TileBytes through StyleOf, which picks the style in force, to ComponentRecordBytes,
 * which counts blocks and precincts by resolution. MostTileBytes and EveryTileHoldsEveryComponent
 * measure the few tiles EdgeTiles picks instead of walking the whole grid.
 */
#include "imaging/jpeg2000/ImagingJpeg2000Records.h"

#include <algorithm>
#include <set>
#include <span>

namespace imaging::jpeg2000 {

namespace {

constexpr uint64_t StartOfData = 0xFF93, CodingStyle = 0xFF52, ComponentCodingStyle = 0xFF53;
constexpr int64_t SizeSegmentStart = 2, ComponentsAt = 40;
constexpr uint32_t MostComponents = 16384;
constexpr uint8_t NoPrecincts = 15;

// Division truncates towards zero, so a negative `a` takes its own branch: CeilDiv(-1, 2) is 0 and
// CeilDiv(5, 2) is 3. `b` must be positive.
int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); }
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cells of a grid of 2^size laid from 0 that [from, to) meets.
int64_t Cells(int64_t from, int64_t to, int size) {
  const int64_t side = int64_t(1) << size;
  // Cells that are only partly covered count: [3, 9) with size 2 meets 3 - 0 = 3 cells of side 4.
  return to > from ? CeilDiv(to, side) - FloorDiv(from, side) : 0;
}

// The style of the coding style parameters from `at` of a segment's `body`: levels, code-block
// width and height, and (where `precincts`) a precinct size for each resolution. None where
// the library refuses them.
std::optional<TCodingStyle> StyleFrom(std::span<const uint8_t> body, size_t at, bool precincts) {
  constexpr int MostLevels = TCodingStyle::MostResolutions - 1, MostBlockExponents = 8;
  if (body.size() < at + 5) return std::nullopt;
  TCodingStyle style;
  style.Levels = body[at];
  const int width = body[at + 1], height = body[at + 2];
  // The stored exponents are 2 less than the real ones, so a sum of 8 allows blocks of at most
  // 2^12 = 4096 samples. The bound on Levels also keeps the precinct loop within its arrays.
  if (style.Levels > MostLevels || width + height > MostBlockExponents) return std::nullopt;
  style.BlockWidth = uint8_t(width + 2);
  style.BlockHeight = uint8_t(height + 2);
  if (precincts) {
    if (body.size() < at + 5 + style.Levels + 1u) return std::nullopt;
    for (int r = 0; r <= style.Levels; ++r) {
      // One byte holds both exponents, the width in the low half: 0x87 gives precincts of 2^7 x
      // 2^8.
      style.PrecinctWidth[r] = body[at + 5 + size_t(r)] & 15;
      style.PrecinctHeight[r] = body[at + 5 + size_t(r)] >> 4;
    }
  }
  return style;
}

}  // namespace

TCodingStyle::TCodingStyle() {
  std::fill(std::begin(PrecinctWidth), std::end(PrecinctWidth), NoPrecincts);
  std::fill(std::begin(PrecinctHeight), std::end(PrecinctHeight), NoPrecincts);
}

// `dx` and `dy` must not be zero, as they divide. For an area of 256 x 256 from 0, no subsampling,
// one level, blocks of 64 x 64 and default precincts, resolution 0 has 4 blocks and 1 precinct,
// resolution 1 has 3 bands of 4 blocks and 1 precinct each: 16 * 410 + 4 * 180 = 7280 bytes.
int64_t ComponentRecordBytes(const TGridArea& area, uint32_t dx, uint32_t dy, const TCodingStyle& style) {
  const int64_t x0 = CeilDiv(area.X0, dx), x1 = CeilDiv(area.X1, dx), y0 = CeilDiv(area.Y0, dy),
                y1 = CeilDiv(area.Y1, dy);
  const int resolutions = style.Levels + 1;
  int64_t blocks = 0, precincts = 0;
  for (int r = 0; r < resolutions; ++r) {
    // Resolution 0 is the smallest, halved once for each level; the last one is the component at
    // full size.
    const int halvings = resolutions - 1 - r;
    const int64_t scale = int64_t(1) << halvings;
    const int64_t rx0 = CeilDiv(x0, scale), rx1 = CeilDiv(x1, scale), ry0 = CeilDiv(y0, scale), ry1 = CeilDiv(y1, scale);
    if (rx1 <= rx0 || ry1 <= ry0) continue;
    const int px = style.PrecinctWidth[r], py = style.PrecinctHeight[r];
    const int bands = r == 0 ? 1 : 3;
    precincts += Cells(rx0, rx1, px) * Cells(ry0, ry1, py) * bands;
    // A band's code blocks lie within its precincts, which on the bands of the higher
    // resolutions are half the resolution's.
    const int bw = std::min<int>(style.BlockWidth, r == 0 ? px : std::max(px - 1, 0));
    const int bh = std::min<int>(style.BlockHeight, r == 0 ? py : std::max(py - 1, 0));
    for (int band = 0; band < bands; ++band) {
      if (r == 0) {
        blocks += Cells(rx0, rx1, bw) * Cells(ry0, ry1, bh);
        continue;
      }
      // The high-pass bands of this resolution: to the right, below, and both.
      const int64_t ox = band != 1 ? scale : 0, oy = band != 0 ? scale : 0, step = scale * 2;
      // Subtracting the offset before the rounding division gives the high-pass share: with scale
      // 1, columns [0, 5) split into 3 low-pass and 2 high-pass ones. At x0 = 0 the difference is
      // negative, which CeilDiv must round up to 0.
      blocks += Cells(CeilDiv(x0 - ox, step), CeilDiv(x1 - ox, step), bw) *
                Cells(CeilDiv(y0 - oy, step), CeilDiv(y1 - oy, step), bh);
    }
  }
  return blocks * CodeBlockRecordBytes + precincts * PrecinctRecordBytes;
}

std::optional<TCodingRecords> TCodingRecords::Read(const TImagingIOTable& io, TImagingHandle handle, int64_t start,
                                                   int64_t codeStream, int64_t size) {
  TCodingRecords records;
  const std::vector<uint8_t> head = ReadAt(io, handle, start, size, codeStream, size_t(ComponentsAt + 2));
  const std::optional<TTileGrid> grid = TileGridOf(head);
  if (!grid) return std::nullopt;
  records.FGrid = *grid;
  const uint32_t components = uint32_t(BigEndian(head, size_t(ComponentsAt), 2));
  // The length field at offset 4 leaves out the marker's own two bytes, hence the + 2.
  const std::vector<uint8_t> siz = ReadAt(io, handle, start, size, codeStream + SizeSegmentStart,
                                          size_t(BigEndian(head, 4, 2)) + 2);
  // Each component takes three bytes after the first 40, so three components need exactly 49
  // bytes.
  if (components == 0 || components > MostComponents || siz.size() != 40 + 3 * size_t(components)) return std::nullopt;
  for (uint32_t c = 0; c < components; ++c) {
    records.FDx.push_back(siz[40 + 3 * c + 1]);
    records.FDy.push_back(siz[40 + 3 * c + 2]);
    if (records.FDx.back() == 0 || records.FDy.back() == 0) return std::nullopt;
  }
  // Marker segments from `at` up to the start of a tile-part (or of its data), their coding
  // styles into `styles`; the position of that marker, none when the segments break off.
  const auto readStyles = [&](int64_t at, int64_t end, uint64_t stopAt, TStyles& styles) -> std::optional<int64_t> {
    for (;;) {
      const std::vector<uint8_t> marker = ReadAt(io, handle, start, end, at, 4);
      // Tested before the four-byte check, since the stop marker may be the last two bytes in
      // range.
      if (marker.size() >= 2 && BigEndian(marker, 0, 2) == stopAt) return at;
      // The length counts its own two bytes; a smaller value would make the body size `length - 2`
      // wrap round.
      if (marker.size() < 4 || BigEndian(marker, 0, 2) < 0xFF00 || BigEndian(marker, 2, 2) < 2) return std::nullopt;
      const uint64_t code = BigEndian(marker, 0, 2), length = BigEndian(marker, 2, 2);
      if (code == CodingStyle || code == ComponentCodingStyle) {
        const std::vector<uint8_t> body = ReadAt(io, handle, start, end, at + 4, size_t(length) - 2);
        if (body.size() != length - 2) return std::nullopt;
        if (code == CodingStyle) {
          if (body.empty()) return std::nullopt;
          // The low bit of the first byte says whether precinct sizes follow; the style parameters
          // start after that byte and four more that are not needed here.
          styles.All = StyleFrom(body, 5, body[0] & 1);
          if (!styles.All) return std::nullopt;
        } else {
          // The component index takes one byte with up to 256 components and two beyond that.
          const size_t index = components < 257 ? 1 : 2;
          if (body.size() < index + 1) return std::nullopt;
          const uint32_t component = uint32_t(BigEndian(body, 0, index));
          std::optional<TCodingStyle> style = StyleFrom(body, index + 1, body[index] & 1);
          if (!style || component >= components) return std::nullopt;
          styles.Components[component] = *style;
        }
      }
      at += int64_t(length) + 2;
    }
  };
  std::optional<int64_t> at =
      readStyles(codeStream + SizeSegmentStart + int64_t(siz.size()), size, StartOfTile, records.FMain);
  // From here on a broken tile-part ends the walk but no longer fails the read; what was gathered
  // so far is returned.
  if (!at || !records.FMain.All) return std::nullopt;
  // Each tile-part's header; the walk ends where the tile-parts do, or break off.
  while (size - *at >= int64_t(StartOfTileBytes)) {
    const std::vector<uint8_t> sot = ReadAt(io, handle, start, size, *at, size_t(StartOfTileBytes));
    if (sot.size() < size_t(StartOfTileBytes) || BigEndian(sot, 0, 2) != StartOfTile) break;
    const uint64_t tile = BigEndian(sot, 4, 2), length = BigEndian(sot, 6, 4);
    if (tile >= records.FGrid.Tiles || (length != 0 && length < uint64_t(StartOfTileBytes))) break;
    // A length of 0 means the tile-part runs to the end of the stream, so it is also the last one
    // walked.
    const int64_t end = length != 0 ? std::min(size, *at + int64_t(length)) : size;
    TStyles styles;
    const bool complete = readStyles(*at + int64_t(StartOfTileBytes), end, StartOfData, styles).has_value();
    if (styles.All || !styles.Components.empty()) {
      // A tile may have several tile-parts, so their styles are merged, later ones replacing
      // earlier ones.
      TStyles& kept = records.FTiles[tile];
      if (styles.All) kept.All = styles.All;
      for (const auto& [component, style] : styles.Components) kept.Components[component] = style;
    }
    if (!complete || length == 0) break;
    *at += int64_t(length);
  }
  return records;
}

// The search order is tile component, tile default, main component, main default, so a tile's
// default beats the main header's style for a single component. The pointer refers into this
// object's own maps and fields, and is valid only while they are.
const TCodingStyle* TCodingRecords::StyleOf(const TStyles* tile, uint32_t component) const {
  for (const TStyles* styles : {tile, &FMain}) {
    if (!styles) continue;
    if (const auto own = styles->Components.find(component); own != styles->Components.end()) return &own->second;
    if (styles->All) return &*styles->All;
  }
  return nullptr;
}

int64_t TCodingRecords::TileBytes(uint64_t index, const TStyles* tile) const {
  const TGridArea area = TileArea(FGrid, index);
  int64_t bytes = 0;
  for (uint32_t c = 0; c < FDx.size(); ++c)
    if (const TCodingStyle* style = StyleOf(tile, c)) bytes += ComponentRecordBytes(area, FDx[c], FDy[c], *style);
  return bytes;
}

const TCodingRecords::TStyles* TCodingRecords::TileStyles(uint64_t index) const {
  const auto own = FTiles.find(index);
  return own != FTiles.end() ? &own->second : nullptr;
}

int64_t TCodingRecords::TileBytes(uint64_t index) const { return TileBytes(index, TileStyles(index)); }

int TCodingRecords::Resolutions(uint64_t index, uint32_t component) const {
  const TCodingStyle* style = StyleOf(TileStyles(index), component);
  return style ? style->Levels + 1 : 0;
}

std::vector<uint64_t> TCodingRecords::EdgeTiles() const {
  // Tiles differ only in their size: the first, second and last of a row or column stand for all.
  const TGridArea& p = FGrid.Picture;
  // Rounds up to count a partial last column: a right edge of 1000 with tiles 256 wide from 0
  // gives 4.
  const uint64_t columns = (uint64_t(p.X1) - FGrid.TileX + FGrid.TileWidth - 1) / FGrid.TileWidth;
  const uint64_t rows = FGrid.Tiles / columns;
  std::set<uint64_t> tiles;
  // The minimum keeps the second index inside a grid of one row or column; the set then drops the
  // repeats, leaving one to nine tiles.
  for (const uint64_t row : {uint64_t(0), std::min<uint64_t>(1, rows - 1), rows - 1})
    for (const uint64_t column : {uint64_t(0), std::min<uint64_t>(1, columns - 1), columns - 1})
      tiles.insert(row * columns + column);
  return {tiles.begin(), tiles.end()};
}

// A tile lacks a component when both its edges round up to the same sample: columns [257, 258) at
// subsampling 2 give 129 and 129.
bool TCodingRecords::EveryTileHoldsEveryComponent() const {
  for (const uint64_t tile : EdgeTiles()) {
    const TGridArea area = TileArea(FGrid, tile);
    for (size_t c = 0; c < FDx.size(); ++c)
      if (CeilDiv(area.X1, FDx[c]) == CeilDiv(area.X0, FDx[c]) || CeilDiv(area.Y1, FDy[c]) == CeilDiv(area.Y0, FDy[c]))
        return false;
  }
  return true;
}

int64_t TCodingRecords::MostTileBytes() const {
  int64_t most = 0;
  // A null tile makes StyleOf fall through to the main header's styles; tiles with their own are
  // measured by the next loop.
  for (const uint64_t tile : EdgeTiles()) most = std::max(most, TileBytes(tile, nullptr));
  for (const auto& [tile, styles] : FTiles) most = std::max(most, TileBytes(tile, &styles));
  return most;
}

int64_t TCodingRecords::CodingBytes() const {
  const int64_t perTile = TileCodingBytes + ComponentCodingBytes * int64_t(FDx.size());
  // Dividing first avoids overflow in the product, and a total too large to hold becomes
  // INT64_MAX. With three components a tile takes 9000 + 3 * 1100 = 12300 bytes.
  return FGrid.Tiles > uint64_t(INT64_MAX / perTile) ? INT64_MAX : int64_t(FGrid.Tiles) * perTile;
}

}  // namespace imaging::jpeg2000
