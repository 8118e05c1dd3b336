#pragma once
// The image a decoder fills a row at a time. During a sampled load (TSampledLoad) it has the
// sampling's size and keeps, of each row the decoder builds, the pixels the stretch picks,
// in every target row that picks that row; otherwise it is the whole image and rows are
// built in place. Either way the decoder works on whole source rows, so the picked pixels
// come out as the whole decode gives them, and memory follows the sampling, not the picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "imaging/ImagingIO.h"
#include "imaging/ImagingTypes.h"

namespace gui {
class TStretchSampling;
}

namespace imaging {

class TSampledRows {
public:
  // Makes `image` for a picture of width x height in `format` (whole-byte pixels). Sampled,
  // raises EImagingError for a picture whose whole image would exceed MaxImageDataSize.
  TSampledRows(int32_t width, int32_t height, TDataFormat format, TImageData& image);

  bool Sampled() const { return FSampling; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t BytesPerPixel() const { return FBytesPerPixel; }
  int64_t RowBytes() const { return int64_t(FWidth) * FBytesPerPixel; }

  // Whether source row y is kept (every row of a whole image is).
  bool Wanted(int32_t y) const;
  // The first row kept at or below y; Height() when there is none.
  int32_t NextWanted(int32_t y) const;

  // Where source row y is built: the image's own row, or a buffer of one whole row that the
  // next call may reuse.
  uint8_t* Row(int32_t y);
  // Keeps the picked pixels of row y, built in Row(y). A row not wanted is let go.
  void Put(int32_t y);
  // The same for row y's pixels at `pixels`, as they are stored.
  void Put(int32_t y, const uint8_t* pixels);
  // Turns stored pixels into the image's: `count` pixels at `stored` into `row`, each on its
  // own (a pixel's result depends on that pixel alone). Called once a row.
  using TConvert = std::function<void(const uint8_t* stored, uint8_t* row, int32_t count)>;
  // Keeps row y, stored at `stored` in `storedBits` a pixel (1, 4 or whole bytes), converted:
  // whole, or for a sampled image only its picked pixels, gathered as stored and then
  // converted, so that a row costs what the picked pixels cost.
  void PutConverted(int32_t y, const uint8_t* stored, int32_t storedBits, const TConvert& convert);
  // Keeps the picked pixels among the `count` of row y from column x on, given at `pixels`
  // (for pictures delivered in tiles).
  void PutPart(int32_t y, int32_t x, int32_t count, const uint8_t* pixels);
  // Keeps the picked samples of one channel of row y, for pictures stored a channel at a
  // time: `samples` holds the row's samples of `bytes` each, which go `offset` bytes into
  // each pixel.
  void PutChannel(int32_t y, const uint8_t* samples, int32_t bytes, int32_t offset);

  // Reads, for a sampled image, the picked rows of a picture stored uncompressed: stored row
  // i starts at `start` + i * `stride` and holds `bytes` bytes; image row y is stored row y,
  // or Height() - 1 - y when bottomUp. Picked rows close together (64 KB at most between
  // them) are read in one span of at most 512 KB into a buffer the sampling keeps, rows
  // farther apart each alone.
  // Take(y, stored) gets each row's stored bytes. Each span is one positioned read, the
  // source's position left alone. Raises the codec error `truncated` when the data end early
  // or the read fails.
  void ReadPicked(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t stride, int64_t bytes,
                  bool bottomUp, std::string_view truncated,
                  const std::function<void(int32_t y, const uint8_t* stored)>& take);

private:
  // The target rows [first, last) that pick source row y, none when it is not picked.
  // Rows come in order, top down or bottom up, so the neighbours of the last ones found are
  // tried before a search.
  std::pair<size_t, size_t> Targets(int32_t y);
  // Buffers of a sampled load for a whole row and for a span of stored rows: the sampling's,
  // kept for the pictures after this one; past 16 MB this load's own, let go with it, so that
  // one picture of very long rows does not leave the rest of a search holding them.
  uint8_t* RowBuffer();
  uint8_t* SpanBuffer(int64_t bytes);

  TImageData& FImage;
  gui::TStretchSampling* FSampling;
  int32_t FWidth, FHeight, FBytesPerPixel;
  size_t FFirst = 0, FLast = 0;  // the last targets found
  std::unique_ptr<uint8_t[]> FOwnRow, FOwnSpan;
  int64_t FOwnRowBytes = 0, FOwnSpanBytes = 0;
};

}  // namespace imaging
