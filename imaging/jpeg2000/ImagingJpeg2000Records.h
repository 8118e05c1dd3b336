#pragma once
// What the library allocates for a code stream before it decodes a sample, measured: as it
// reads the main header, the coding parameters of every tile (some 9,000 bytes a tile and
// 1,100 a component of it); for each tile it decodes, whatever area of the tile it is asked
// for, a record of every code block (some 410 bytes) and of every precinct of every band (some
// 180). With code blocks of 4 x 4 that is some 26 bytes a sample. Predicted from the headers
// alone: the size segment, and the coding styles (code-block size, precincts, resolutions) of
// the main header and of each tile's tile-part headers.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "imaging/ImagingIO.h"
#include "imaging/jpeg2000/ImagingJpeg2000Tiles.h"

namespace imaging::jpeg2000 {

inline constexpr int64_t CodeBlockRecordBytes = 410, PrecinctRecordBytes = 180, TileCodingBytes = 9000,
                         ComponentCodingBytes = 1100;

// How one component of a tile is coded, as its coding style segments say.
struct TCodingStyle {
  static constexpr int MostResolutions = 33;
  uint8_t Levels = 0;                         // of the wavelet: resolutions - 1
  uint8_t BlockWidth = 6, BlockHeight = 6;    // code blocks of 2^w x 2^h samples
  uint8_t PrecinctWidth[MostResolutions], PrecinctHeight[MostResolutions];  // 2^w x 2^h, by resolution
  TCodingStyle();
};

// The bytes of the records of one component, subsampled dx x dy, of the tile spanning `area`
// of the reference grid.
int64_t ComponentRecordBytes(const TGridArea& area, uint32_t dx, uint32_t dy, const TCodingStyle& style);

// The records of every tile of a code stream, from its headers.
class TCodingRecords {
public:
  // Reads the headers of the code stream that spans [codeStream, size) of the source; none
  // when they cannot be read as the library reads them (it then judges the stream).
  static std::optional<TCodingRecords> Read(const TImagingIOTable& io, TImagingHandle handle, int64_t start,
                                            int64_t codeStream, int64_t size);

  const TTileGrid& Grid() const { return FGrid; }
  // The records of tile `index` of the grid.
  int64_t TileBytes(uint64_t index) const;
  // The most records any one tile takes.
  int64_t MostTileBytes() const;
  // The coding parameters of every tile, held by a decompressor that reads the whole stream.
  int64_t CodingBytes() const;
  // The resolutions component `component` of tile `index` is coded in; 0 where no style says.
  int Resolutions(uint64_t index, uint32_t component) const;
  // Whether every tile holds samples of every component: a tile narrower or lower than a
  // component's subsampling may hold none, which the library cannot decode as a picture.
  bool EveryTileHoldsEveryComponent() const;

private:
  // The coding styles a header sets: for every component, and for some of them.
  struct TStyles {
    std::optional<TCodingStyle> All;
    std::map<uint32_t, TCodingStyle> Components;
  };

  // The styles tile `index`'s own tile-part headers set; none where they set none.
  const TStyles* TileStyles(uint64_t index) const;
  // The tile's own styles take precedence over the main header's, and within a header a
  // component's own over that of every component.
  const TCodingStyle* StyleOf(const TStyles* tile, uint32_t component) const;
  // Tiles that stand for every tile of the grid where each has the main header's styles.
  std::vector<uint64_t> EdgeTiles() const;
  int64_t TileBytes(uint64_t index, const TStyles* tile) const;

  TTileGrid FGrid{};
  std::vector<uint8_t> FDx, FDy;  // each component's subsampling
  TStyles FMain;
  std::map<uint64_t, TStyles> FTiles;  // of tiles whose tile-part headers set styles
};

}  // namespace imaging::jpeg2000
