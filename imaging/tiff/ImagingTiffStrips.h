#pragma once
// The rows of a TIFF strip decoded as its compressed data are read, a block at a time, for
// strips too large to hold whole: no more than a block of the data is kept. It decodes what
// libtiff's scanline reader decodes (no compression, PackBits, LZW, Deflate; horizontal
// differencing of 8-, 16- and 32-bit samples), into the same rows, in the host's byte order.
#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/ImagingIO.h"

namespace imaging {

class TTiffStripRows {
public:
  // Whether the current directory's strips decode here.
  static bool Decodes(TIFF* tif);

  // The strip holding row `row` of plane `sample` of the current directory, whose data lie
  // `base` bytes into the handle's data; rows are TIFFScanlineSize64 bytes.
  TTiffStripRows(TIFF* tif, const TImagingIOTable& io, TImagingHandle handle, int64_t base, uint32_t row,
                 uint16_t sample);
  ~TTiffStripRows();
  TTiffStripRows(const TTiffStripRows&) = delete;
  TTiffStripRows& operator=(const TTiffStripRows&) = delete;

  // Whether the strip is read here: not one whose LZW codes are of the old coding, nor one
  // whose data lie beyond the end of the file; libtiff reads those (and fails on the latter).
  bool Readable() const;
  // The strip's next row into `target`; false when its data cannot give a whole row (damaged
  // or cut short), as libtiff's scanline reader then fails.
  bool Next(uint8_t* target);

  // Decodes a strip's data of one compression.
  class TDecoder;

private:
  // Up to `count` bytes of the strip's data not read yet; 0 at its end or when reading fails.
  size_t Fill(uint8_t* target, size_t count);
  void UndoPrediction(uint8_t* row) const;

  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  int64_t FAt, FLeft;  // where the data not read yet lie, and how many bytes they are
  int64_t FRowBytes;
  uint16_t FBits, FSamples, FPredictor;
  bool FSwapped;
  std::unique_ptr<TDecoder> FDecoder;
};

}  // namespace imaging
