#include "imaging/ImagingSampledRows.h"

#include <algorithm>
#include <new>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingSampledLoad.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

namespace {
// Picked rows at most GapBytes apart are read in one span, of at most SpanBytes (a span that
// fits the processor's second-level cache is still there when its rows are picked): a system
// call costs more than copying the rows between out of the file's cached pages, so one read a
// row made the search of a raw picture cost more than decoding all of it. Rows farther apart
// are read each alone.
constexpr int64_t GapBytes = int64_t(64) << 10, SpanBytes = int64_t(512) << 10;
// The longest buffer the sampling keeps from one picture for the next.
constexpr int64_t KeptBytes = int64_t(16) << 20;

// A block of at least `bytes`, grown in `block` of `capacity`; raises EOutOfMemory when
// memory runs out.
uint8_t* Grown(std::unique_ptr<uint8_t[]>& block, int64_t& capacity, int64_t bytes) {
  if (capacity < bytes) {
    block.reset();  // the old block goes first: both at once could pass the search's budget
    capacity = 0;
    block.reset(new (std::nothrow) uint8_t[size_t(bytes)]);
    if (!block) throw gui::EOutOfMemory("Out of memory");
    capacity = bytes;
  }
  return block.get();
}

}  // namespace

TSampledRows::TSampledRows(int32_t width, int32_t height, TDataFormat format, TImageData& image)
    : FImage(image), FSampling(TSampledLoad::Current()), FWidth(width), FHeight(height),
      FBytesPerPixel(FindFormatInfo(format)->BytesPerPixel) {
  if (FSampling) {
    // What the whole image would be refused for is refused here too.
    const int64_t rowBytes = RowBytes();
    if (rowBytes * height > MaxImageDataSize) RaiseImagingError(SImageTooLarge, {rowBytes * height, MaxImageDataSize});
    FSampling->SetSource(width, height);
  }
  CreateImageData(FSampling ? FSampling->Width() : width, FSampling ? FSampling->Height() : height, format, image);
}

bool TSampledRows::Wanted(int32_t y) const {
  if (!FSampling) return true;
  const std::vector<int>& rows = FSampling->Rows();
  return std::binary_search(rows.begin(), rows.end(), y);
}

int32_t TSampledRows::NextWanted(int32_t y) const {
  if (!FSampling) return std::min(y, FHeight);
  const std::vector<int>& rows = FSampling->Rows();
  const auto next = std::lower_bound(rows.begin(), rows.end(), y);
  return next == rows.end() ? FHeight : *next;
}

uint8_t* TSampledRows::RowBuffer() {
  const int64_t bytes = RowBytes();
  return bytes <= KeptBytes ? FSampling->Scratch(size_t(bytes)) : Grown(FOwnRow, FOwnRowBytes, bytes);
}

uint8_t* TSampledRows::SpanBuffer(int64_t bytes) {
  return bytes <= KeptBytes ? FSampling->SourceBytes(size_t(bytes)) : Grown(FOwnSpan, FOwnSpanBytes, bytes);
}

uint8_t* TSampledRows::Row(int32_t y) {
  if (!FSampling) return FImage.Bits + int64_t(y) * RowBytes();
  return RowBuffer();
}

void TSampledRows::Put(int32_t y) {
  if (FSampling) Put(y, RowBuffer());
}

std::pair<size_t, size_t> TSampledRows::Targets(int32_t y) {
  const std::vector<int>& rows = FSampling->Rows();
  size_t first = FLast, last = FFirst;
  if (first < rows.size() && rows[first] == y) {
    for (last = first + 1; last < rows.size() && rows[last] == y;) ++last;
  } else if (last > 0 && last <= rows.size() && rows[last - 1] == y) {
    for (first = last - 1; first > 0 && rows[first - 1] == y;) --first;
  } else {
    const auto [from, to] = std::equal_range(rows.begin(), rows.end(), y);
    first = size_t(from - rows.begin());
    last = size_t(to - rows.begin());
  }
  FFirst = first;
  FLast = last;
  return {first, last};
}

void TSampledRows::Put(int32_t y, const uint8_t* pixels) {
  if (!FSampling) return void(std::copy_n(pixels, size_t(RowBytes()), Row(y)));
  const auto [first, last] = Targets(y);
  if (first == last) return;
  const size_t targetBytes = size_t(FSampling->Width()) * size_t(FBytesPerPixel);
  uint8_t* target = FImage.Bits + first * targetBytes;
  FSampling->Gather(pixels, target, 8 * FBytesPerPixel);
  for (size_t r = first + 1; r != last; ++r) std::copy_n(target, targetBytes, target + (r - first) * targetBytes);
}

void TSampledRows::PutConverted(int32_t y, const uint8_t* stored, int32_t storedBits, const TConvert& convert) {
  if (!FSampling) return convert(stored, Row(y), FWidth);
  const auto [first, last] = Targets(y);
  if (first == last) return;
  // The picked stored pixels go to the scratch buffer (never the span the rows are read
  // into), the converted ones straight to the first target row. A picture narrower than the
  // sampling picks columns more than once: the buffer is the picked pixels', not the row's.
  uint8_t* picked = FSampling->Scratch((size_t(FSampling->Width()) * size_t(storedBits) + 7) / 8);
  FSampling->Gather(stored, picked, storedBits);
  const size_t targetBytes = size_t(FSampling->Width()) * size_t(FBytesPerPixel);
  uint8_t* target = FImage.Bits + first * targetBytes;
  convert(picked, target, FSampling->Width());
  for (size_t r = first + 1; r != last; ++r) std::copy_n(target, targetBytes, target + (r - first) * targetBytes);
}

void TSampledRows::PutPart(int32_t y, int32_t x, int32_t count, const uint8_t* pixels) {
  const size_t bpp = size_t(FBytesPerPixel);
  if (!FSampling) return void(std::copy_n(pixels, size_t(count) * bpp, Row(y) + size_t(x) * bpp));
  const std::vector<int>& rows = FSampling->Rows();
  const std::vector<int>& columns = FSampling->Columns();
  const auto [first, last] = std::equal_range(rows.begin(), rows.end(), y);
  const auto from = std::lower_bound(columns.begin(), columns.end(), x);
  const auto to = std::lower_bound(from, columns.end(), x + count);
  for (auto r = first; r != last; ++r) {
    uint8_t* target = FImage.Bits + ((r - rows.begin()) * columns.size() + (from - columns.begin())) * bpp;
    for (auto c = from; c != to; ++c, target += bpp) std::copy_n(pixels + size_t(*c - x) * bpp, bpp, target);
  }
}

void TSampledRows::PutChannel(int32_t y, const uint8_t* samples, int32_t bytes, int32_t offset) {
  const auto copy = [&](int64_t from, uint8_t* to) { std::copy_n(samples + from * bytes, bytes, to + offset); };
  if (!FSampling) {
    uint8_t* target = Row(y);
    if (bytes == FBytesPerPixel) return void(std::copy_n(samples, size_t(RowBytes()), target));
    for (int32_t x = 0; x < FWidth; ++x, target += FBytesPerPixel) copy(x, target);
    return;
  }
  const std::vector<int>& rows = FSampling->Rows();
  const auto [first, last] = std::equal_range(rows.begin(), rows.end(), y);
  for (auto r = first; r != last; ++r) {
    uint8_t* target = FImage.Bits + size_t(r - rows.begin()) * size_t(FSampling->Width()) * size_t(FBytesPerPixel);
    for (const int column : FSampling->Columns()) {
      copy(column, target);
      target += FBytesPerPixel;
    }
  }
}

void TSampledRows::ReadPicked(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t stride,
                              int64_t bytes, bool bottomUp, std::string_view truncated,
                              const std::function<void(int32_t y, const uint8_t* stored)>& take) {
  std::vector<int64_t> stored;  // the picked rows' indexes, in the order stored
  for (int32_t y = NextWanted(0); y < FHeight; y = NextWanted(y + 1)) stored.push_back(bottomUp ? FHeight - 1 - y : y);
  std::sort(stored.begin(), stored.end());
  for (size_t first = 0, last; first < stored.size(); first = last + 1) {
    last = first;
    while (last + 1 < stored.size() && (stored[last + 1] - stored[last]) * stride - bytes <= GapBytes &&
           (stored[last + 1] - stored[first]) * stride + bytes <= SpanBytes)
      ++last;
    const int64_t at = start + stored[first] * stride, length = (stored[last] - stored[first]) * stride + bytes;
    uint8_t* span = SpanBuffer(length);
    if (ReadBytesAt(io, handle, span, length, at) != length) RaiseCodecError(truncated);
    for (size_t k = first; k <= last; ++k) {
      const auto i = int32_t(stored[k]);
      take(bottomUp ? FHeight - 1 - i : i, span + (stored[k] - stored[first]) * stride);
    }
  }
}

}  // namespace imaging
