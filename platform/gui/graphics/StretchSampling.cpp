#include "platform/gui/graphics/StretchSampling.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/gdi/Blit.h"

namespace gui {

TStretchSampling::TStretchSampling(int Width, int Height, int64_t MaxSourcePixels)
    : FWidth(Width), FHeight(Height), FMaxSourcePixels(MaxSourcePixels), FColumns(size_t(Width)), FRows(size_t(Height)) {}

TStretchSampling TStretchSampling::Within(int MaxWidth, int MaxHeight, int64_t MaxSourcePixels) {
  TStretchSampling sampling(std::max(MaxWidth, 1), std::max(MaxHeight, 1), MaxSourcePixels);
  sampling.FWithin = true;
  sampling.FMaxWidth = sampling.FWidth;
  sampling.FMaxHeight = sampling.FHeight;
  return sampling;
}

std::pair<int, int> TStretchSampling::SizeWithin(int Width, int Height, int MaxWidth, int MaxHeight) {
  if (Width <= MaxWidth && Height <= MaxHeight) return {Width, Height};
  if (int64_t(Width) * MaxHeight >= int64_t(Height) * MaxWidth)
    return {MaxWidth, int(std::max<int64_t>(1, int64_t(Height) * MaxWidth / Width))};
  return {int(std::max<int64_t>(1, int64_t(Width) * MaxHeight / Height)), MaxHeight};
}

void TStretchSampling::SetSource(int SourceWidth, int SourceHeight) {
  if (SourceWidth <= 0 || SourceHeight <= 0 || int64_t(SourceWidth) * SourceHeight > FMaxSourcePixels)
    throw EInvalidGraphic("Picture is too large to compare (" + std::to_string(SourceWidth) + " x " +
                          std::to_string(SourceHeight) + ")");
  if (SourceWidth != FSourceWidth) FBlocks.Clear();
  FSourceWidth = SourceWidth;
  FSourceHeight = SourceHeight;
  if (FWithin) {
    std::tie(FWidth, FHeight) = SizeWithin(SourceWidth, SourceHeight, FMaxWidth, FMaxHeight);
    if (size_t(FWidth) != FColumns.size()) FBlocks.Clear();
    FColumns.resize(size_t(FWidth));
    FRows.resize(size_t(FHeight));
  }
  for (int x = 0; x < FWidth; ++x) FColumns[size_t(x)] = win::gdi::SampleIndex(x, SourceWidth, FWidth);
  for (int y = 0; y < FHeight; ++y) FRows[size_t(y)] = win::gdi::SampleIndex(y, SourceHeight, FHeight);
}

int TStretchSampling::Reduction(int SourceWidth, int SourceHeight) const {
  if (!FWithin || SourceWidth <= 0 || SourceHeight <= 0) return 1;
  const auto [width, height] = SizeWithin(SourceWidth, SourceHeight, FMaxWidth, FMaxHeight);
  int factor = 8;
  // A decoder that shrinks n times gives the size divided by n, rounded up.
  while (factor > 1 && ((SourceWidth + factor - 1) / factor < width || (SourceHeight + factor - 1) / factor < height))
    factor /= 2;
  return factor;
}

namespace {

// Whole pixels of a size the compiler knows move as plain loads and stores; a copy of a size
// it does not know is a library call per pixel, which cost more than the picking itself.
// Fixed 0: the size is Bytes, known only at run time.
template <size_t Fixed>
void GatherPixels(const std::vector<int>& Columns, const uint8_t* Source, uint8_t* Dest, size_t Bytes = Fixed) {
  const size_t bytes = Fixed ? Fixed : Bytes;
  for (const int column : Columns) {
    std::memcpy(Dest, Source + size_t(column) * bytes, bytes);
    Dest += bytes;
  }
}

// Pixels of three bytes move as words of four, each overlapping the next pixel's first byte,
// but for the last pixel and one whose fourth byte would lie past the source row.
void GatherPixels3(const std::vector<int>& Columns, int SourceWidth, const uint8_t* Source, uint8_t* Dest) {
  const int* column = Columns.data();  // held here: the stores could alias the vector's own fields
  const int* const end = column + Columns.size();
  for (; end - column > 1 && *column < SourceWidth - 1; ++column, Dest += 3)
    std::memcpy(Dest, Source + size_t(*column) * 3, 4);
  for (; column < end; ++column, Dest += 3) std::memcpy(Dest, Source + size_t(*column) * 3, 3);
}

}  // namespace

void TStretchSampling::Gather(const uint8_t* Source, uint8_t* Dest, int BitsPerPixel) const {
  if (BitsPerPixel >= 8) {
    const int bytes = BitsPerPixel / 8;
    if (bytes <= 4 && TPixelBlockGather::Available() &&
        (FBlocks.Bytes() == bytes || FBlocks.Plan(FColumns, FSourceWidth, bytes)))
      return FBlocks.Gather(Source, Dest);
    switch (bytes) {
      case 1: return GatherPixels<1>(FColumns, Source, Dest);
      case 2: return GatherPixels<2>(FColumns, Source, Dest);
      case 3: return GatherPixels3(FColumns, FSourceWidth, Source, Dest);
      case 4: return GatherPixels<4>(FColumns, Source, Dest);
      case 6: return GatherPixels<6>(FColumns, Source, Dest);
      case 8: return GatherPixels<8>(FColumns, Source, Dest);
      case 12: return GatherPixels<12>(FColumns, Source, Dest);
      case 16: return GatherPixels<16>(FColumns, Source, Dest);
    }
    return GatherPixels<0>(FColumns, Source, Dest, size_t(BitsPerPixel / 8));
  }
  // A source row of clear pixels (an icon's mask, mostly) gives clear pixels: its bytes are
  // far fewer than the picked pixels.
  const size_t targetBytes = (size_t(FWidth) * size_t(BitsPerPixel) + 7) / 8;
  const uint8_t* end = Source + (size_t(FSourceWidth) * size_t(BitsPerPixel) + 7) / 8;
  if (std::find_if(Source, end, [](uint8_t b) { return b != 0; }) == end) {
    std::memset(Dest, 0, targetBytes);
    return;
  }
  // Sub-byte pixels: each target byte is gathered in a register and stored whole (the last
  // one padded with zero bits). Pixels per byte are a power of two, so shifts find them.
  const int shift = BitsPerPixel == 1 ? 3 : BitsPerPixel == 2 ? 2 : 1;
  const int last = (1 << shift) - 1;
  const unsigned mask = (1u << BitsPerPixel) - 1;
  unsigned gathered = 0;
  int count = 0;
  for (const int column : FColumns) {
    gathered = (gathered << BitsPerPixel) |
               ((unsigned(Source[column >> shift]) >> (8 - BitsPerPixel * ((column & last) + 1))) & mask);
    if (++count > last) {
      *Dest++ = uint8_t(gathered);
      gathered = 0;
      count = 0;
    }
  }
  if (count) *Dest = uint8_t(gathered << (8 - BitsPerPixel * count));
}

namespace {

uint8_t* Kept(std::vector<uint8_t>& Buffer, size_t Bytes) {
  if (Buffer.size() < Bytes) Buffer.resize(Bytes);
  return Buffer.data();
}

}  // namespace

uint8_t* TStretchSampling::Scratch(size_t Bytes) { return Kept(FScratch, Bytes); }

uint8_t* TStretchSampling::SourceBytes(size_t Bytes) {
  if (FSourceCapacity < Bytes) {
    FSourceBytes.reset();  // the old block goes first: both at once could pass the search's budget
    FSourceBytes.reset(new uint8_t[Bytes]);
    FSourceCapacity = Bytes;
  }
  return FSourceBytes.get();
}

void TStretchSampling::TrimKept() {
  if (FScratch.size() > MaxKeptBytes) std::vector<uint8_t>().swap(FScratch);
  if (FSourceCapacity > MaxKeptBytes) {
    FSourceBytes.reset();
    FSourceCapacity = 0;
  }
}

}  // namespace gui
