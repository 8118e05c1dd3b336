#pragma once
// Loading a picture straight at the size it will be stretched to. The plain stretch
// (COLORONCOLOR) gives every target pixel the source pixel under its centre, and drawing
// converts each pixel on its own; so a picture loaded as just the picked pixels, in the
// format and with the palette it would have at its own size, draws at (0, 0) to the very
// bytes that drawing it whole and stretching that give, without a bitmap of its own size.
// A picture class that can hand out its rows does this in TGraphic::LoadSampled.
//
// A sampling made by Within loads pictures that are only to be looked at: at most a bounded
// size, in their own proportions, and a decoder that can shrink a picture by averaging as it
// decodes (Reduction) may do so first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/graphics/PixelBlockGather.h"

namespace gui {

// The most a codec library that keeps whole-picture buffers of its own (the samples of a
// JPEG 2000 and its data) may spend in a sampled load, which a search makes of every picture
// within a budget. A JPEG in several scans holds its coefficients besides (2 bytes a sample:
// 72 MB for 24 megapixels with chroma halved both ways), since it cannot be decoded without.
inline constexpr int64_t MaxSampledLibraryBytes = int64_t(48) << 20;

class TStretchSampling {
public:
  // The size pictures are loaded at. Sources of more than MaxSourcePixels pixels are refused,
  // as a caller that drew them at their own size would refuse them.
  TStretchSampling(int Width, int Height, int64_t MaxSourcePixels);
  // Pictures loaded at most MaxWidth x MaxHeight (at least 1 x 1): one that fits at its own
  // size (every pixel picked), a larger one at SizeWithin. Width() and Height() are the
  // bound until SetSource.
  static TStretchSampling Within(int MaxWidth, int MaxHeight, int64_t MaxSourcePixels);
  // The size of Width x Height that fits MaxWidth x MaxHeight: its own when it fits, else the
  // largest of its proportions (rounded down, at least one pixel a side).
  static std::pair<int, int> SizeWithin(int Width, int Height, int MaxWidth, int MaxHeight);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Starts a picture of the size: picks its columns and rows (and, made by Within, sets the
  // size it is loaded at). Raises EInvalidGraphic for a source without pixels or beyond
  // MaxSourcePixels.
  void SetSource(int SourceWidth, int SourceHeight);
  // How many times (1, 2, 4 or 8) a decoder that averages as it shrinks may shrink a source
  // of the size: made by Within, the most that leaves it no smaller than it would be loaded
  // at; otherwise 1, the picked pixels being the very ones of the whole picture.
  int Reduction(int SourceWidth, int SourceHeight) const;
  int SourceWidth() const { return FSourceWidth; }
  int SourceHeight() const { return FSourceHeight; }
  // The source column of every target column, and the source row of every target row
  // (never decreasing).
  const std::vector<int>& Columns() const { return FColumns; }
  const std::vector<int>& Rows() const { return FRows; }

  // Copies the picked pixels of a source row of BitsPerPixel (1, 2, 4 or whole bytes;
  // sub-byte pixels MSB first) to Dest, Width() pixels.
  void Gather(const uint8_t* Source, uint8_t* Dest, int BitsPerPixel) const;

  // A buffer of at least Bytes, kept for the pictures after this one so that a search does
  // not map and fault in a new one per file. One at a time: the next call may move it.
  uint8_t* Scratch(size_t Bytes);
  // Another such buffer, apart from Scratch, for the bytes of the file being loaded.
  uint8_t* SourceBytes(size_t Bytes);
  // Frees those of the buffers larger than MaxKeptBytes: a picture that needed more than
  // that does not leave it held, uncharged, for the files after it. Done as a sampled load
  // of a file ends.
  void TrimKept();
  static constexpr size_t MaxKeptBytes = size_t(4) << 20;

private:
  int FWidth, FHeight;
  int64_t FMaxSourcePixels;
  bool FWithin = false;
  int FMaxWidth = 0, FMaxHeight = 0;
  int FSourceWidth = 0, FSourceHeight = 0;
  std::vector<int> FColumns, FRows;
  // The columns split into blocks for the pixel size last gathered, kept while the columns
  // stay: every row of a picture, and every picture of the same size, picks them alike.
  mutable TPixelBlockGather FBlocks;
  std::vector<uint8_t> FScratch;
  // Filled by reads before use: not cleared when it grows, as a vector would be.
  std::unique_ptr<uint8_t[]> FSourceBytes;
  size_t FSourceCapacity = 0;
};

}  // namespace gui
