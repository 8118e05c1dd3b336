// Decoding of PNG image streams into image data, and the finishing of a decoded frame with
// its palette, transparency and background.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/png/ImagingNetworkGraphicsChunks.h"
#include "imaging/png/ImagingNetworkGraphicsMessages.h"
#include "imaging/png/ImagingPngRows.h"
#include "imaging/png/ImagingPngZlib.h"
#include "imaging/ImagingSampledLoad.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging {

namespace {

using F = TDataFormat;

// The colour type and bit depth pairs of the format, and the image format of each.
struct TPngLayout {
  uint8_t ColorType, BitDepth, Samples;
  TDataFormat Format;
};

constexpr TPngLayout PngLayouts[] = {
    {PngGray, 1, 1, F::Gray8},           {PngGray, 2, 1, F::Gray8},        {PngGray, 4, 1, F::Gray8},
    {PngGray, 8, 1, F::Gray8},           {PngGray, 16, 1, F::Gray16},      {PngRGB, 8, 3, F::R8G8B8},
    {PngRGB, 16, 3, F::R16G16B16},       {PngIndexed, 1, 1, F::Index8},    {PngIndexed, 2, 1, F::Index8},
    {PngIndexed, 4, 1, F::Index8},       {PngIndexed, 8, 1, F::Index8},    {PngGrayAlpha, 8, 2, F::A8Gray8},
    {PngGrayAlpha, 16, 2, F::A16Gray16}, {PngRGBA, 8, 4, F::A8R8G8B8},     {PngRGBA, 16, 4, F::A16R16G16B16},
};

const TPngLayout* FindLayout(const TPngHeader& h) {
  for (const TPngLayout& layout : PngLayouts)
    if (layout.ColorType == h.ColorType && layout.BitDepth == h.BitDepth) return &layout;
  return nullptr;
}

// A deflate stream yields at most 1032 bytes per byte: a stream too short for the rows is
// refused before anything is allocated for them.
constexpr int64_t MaxInflateRatio = 1032;

// The seven passes of Adam7 interlacing.
struct TPass {
  int32_t RowStart, ColumnStart, RowStep, ColumnStep;
};
constexpr TPass Adam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

// Pixels of a reduced image along one side: those from `start` on, every `step`th.
int32_t PassExtent(int32_t size, int32_t start, int32_t step) {
  return start >= size ? 0 : int32_t((int64_t(size) - start + step - 1) / step);
}
int32_t PassWidth(const TPass& pass, int32_t width) { return PassExtent(width, pass.ColumnStart, pass.ColumnStep); }
int32_t PassHeight(const TPass& pass, int32_t height) { return PassExtent(height, pass.RowStart, pass.RowStep); }

int64_t PackedRowBytes(int32_t bitsPerPixel, int32_t width) { return (int64_t(width) * bitsPerPixel + 7) / 8; }

// Bytes of `rows` rows with their filter bytes, saturated instead of wrapping.
int64_t RowsSize(int64_t rows, int64_t rowBytes) {
  return rows > 0 && rowBytes + 1 > INT64_MAX / rows ? INT64_MAX : rows * (rowBytes + 1);
}

// Bytes of the inflated stream: every row with its filter byte; an interlaced image has
// the rows of its seven reduced images, where empty passes have none.
int64_t StreamSize(int32_t bitsPerPixel, int32_t width, int32_t height, bool interlaced) {
  if (!interlaced) return RowsSize(height, PackedRowBytes(bitsPerPixel, width));
  int64_t size = 0;
  for (const TPass& pass : Adam7) {
    const int32_t w = PassWidth(pass, width);
    if (w > 0) size = std::min(INT64_MAX - size, RowsSize(PassHeight(pass, height), PackedRowBytes(bitsPerPixel, w))) + size;
  }
  return size;
}

// Where the rows of a frame go: built in place in the whole image, or, in a sampled load, as
// the picked pixels of each row, into every target row that picks it. A frame placed on a
// canvas (Left, Top) keeps the canvas's picked pixels inside it: target columns [C0, C1) and
// rows [R0, R1) of the sampled canvas, which are those of the image.
class TFrameSink {
public:
  explicit TFrameSink(TImageData& image) : FImage(image), FBytes(FindFormatInfo(image.Format)->BytesPerPixel) {}
  TFrameSink(TImageData& image, int32_t bytes, const gui::TStretchSampling& sampling, const TFramePlace& place,
             int32_t c0, int32_t c1, int32_t r0, int32_t r1)
      : FImage(image), FBytes(bytes), FSampling(&sampling), FLeft(place.Left), FTop(place.Top), FC0(c0), FC1(c1),
        FR0(r0), FR1(r1) {}

  // The image's own row y, where a whole decode builds it; nil when sampled.
  uint8_t* WholeRow(int32_t y) const {
    return FSampling ? nullptr : FImage.Bits + int64_t(y) * FImage.Width * FBytes;
  }
  bool Wanted(int32_t y) const {
    if (!FSampling) return true;
    if (FC1 == FC0) return false;
    const auto rows = FSampling->Rows().begin();
    return std::binary_search(rows + FR0, rows + FR1, y + FTop);
  }
  // The `count` pixels of row y that lie at columns x, x + step, ...
  void Put(int32_t y, int32_t x, int32_t step, int32_t count, const uint8_t* pixels) const {
    const size_t bytes = size_t(FBytes);
    if (!FSampling) {
      uint8_t* out = WholeRow(y) + int64_t(x) * FBytes;
      for (int32_t k = 0; k < count; ++k, out += int64_t(step) * FBytes) std::memcpy(out, pixels + k * bytes, bytes);
      return;
    }
    const std::vector<int>& rows = FSampling->Rows();
    const std::vector<int>& columns = FSampling->Columns();
    const auto [first, last] = std::equal_range(rows.begin() + FR0, rows.begin() + FR1, y + FTop);
    if (first == last || FC1 == FC0) return;
    const size_t targetBytes = size_t(FC1 - FC0) * bytes;
    uint8_t* const target = FImage.Bits + size_t(first - rows.begin() - FR0) * targetBytes;
    for (int32_t t = FC0; t < FC1; ++t) {
      const int32_t column = columns[size_t(t)] - FLeft - x;
      if (column < 0 || column % step != 0 || column / step >= count) continue;
      std::memcpy(target + size_t(t - FC0) * bytes, pixels + size_t(column / step) * bytes, bytes);
    }
    for (auto r = first + 1; r != last; ++r) std::memcpy(target + size_t(r - first) * targetBytes, target, targetBytes);
  }

private:
  TImageData& FImage;
  int32_t FBytes;
  const gui::TStretchSampling* FSampling = nullptr;
  int32_t FLeft = 0, FTop = 0, FC0 = 0, FC1 = 0, FR0 = 0, FR1 = 0;
};

// How the rows of one frame are stored and turned into pixels.
class TPngRows {
public:
  TPngRows(const TPngLayout& layout, int32_t width, int32_t height)
      : FLayout(layout), FWidth(width), FHeight(height), FOutBytes(FindFormatInfo(layout.Format)->BytesPerPixel),
        FBitsPerPixel(layout.BitDepth * layout.Samples), FBpp(std::max(1, FBitsPerPixel / 8)) {
    const bool colour = layout.ColorType == PngRGB || layout.ColorType == PngRGBA;
    if (layout.BitDepth >= 8) FConvert = PngRowConverter(layout.Samples, layout.BitDepth, colour);
  }

  // The rows come one by one out of the stream: each is unfiltered against the row before
  // it and turned into pixels, where it is kept.
  void DecodePlain(TInflateStream& stream, const TFrameSink& sink) const {
    const int64_t rowBytes = RowBytes(FWidth);
    TChargedBuffer rows(2 * size_t(rowBytes + 1), FWidth, FHeight);
    uint8_t *row = rows.data(), *above = row + rowBytes + 1;
    // Rows stored as the image keeps them are unfiltered straight into it.
    const bool stored = FLayout.BitDepth == 8 && !FConvert;
    TChargedBuffer pixels(sink.WholeRow(0) || stored ? 0 : size_t(FWidth) * size_t(FOutBytes), FWidth, FHeight);
    const uint8_t* prior = above + 1;
    for (int32_t y = 0; y < FHeight; ++y) {
      stream.Read(row, size_t(rowBytes + 1));
      uint8_t* whole = sink.WholeRow(y);
      uint8_t* target = whole && stored ? whole : row + 1;
      Unfilter(row[0], row + 1, prior, target, rowBytes);
      if (whole) {
        if (!stored) ConvertRow(target, whole, FWidth);
      } else if (sink.Wanted(y)) {
        if (!stored) ConvertRow(target, pixels.data(), FWidth);
        sink.Put(y, 0, 1, FWidth, stored ? target : pixels.data());
      }
      prior = target;
      std::swap(row, above);
    }
  }

  // The seven reduced images one after another; their pixels go to their places in the image.
  void DecodeInterlaced(TInflateStream& stream, const TFrameSink& sink) const {
    const int64_t fullRowBytes = RowBytes(FWidth);
    TChargedBuffer rows(2 * size_t(fullRowBytes + 1), FWidth, FHeight);
    TChargedBuffer pixels(size_t(FWidth) * size_t(FOutBytes), FWidth, FHeight);
    for (const TPass& pass : Adam7) {
      const int32_t width = PassWidth(pass, FWidth);
      if (width == 0) continue;
      const int64_t rowBytes = RowBytes(width);
      uint8_t *row = rows.data(), *above = row + rowBytes + 1;
      std::fill(above, above + rowBytes + 1, uint8_t(0));
      for (int32_t y = pass.RowStart; y < FHeight; y += pass.RowStep) {
        stream.Read(row, size_t(rowBytes + 1));
        Unfilter(row[0], row + 1, above + 1, row + 1, rowBytes);
        if (sink.Wanted(y)) {
          ConvertRow(row + 1, pixels.data(), width);
          sink.Put(y, pass.ColumnStart, pass.ColumnStep, width, pixels.data());
        }
        std::swap(row, above);
      }
    }
  }

private:
  int64_t RowBytes(int32_t width) const { return PackedRowBytes(FBitsPerPixel, width); }

  void Unfilter(uint8_t filter, const uint8_t* row, const uint8_t* prior, uint8_t* target, int64_t count) const {
    if (!UnfilterRow(filter, row, prior, target, size_t(count), size_t(FBpp))) RaiseCodecError(SPngRowFilter, {filter});
  }

  // One row of `width` pixels from PNG order into the image's pixel layout.
  void ConvertRow(const uint8_t* row, uint8_t* out, int32_t width) const {
    if (FLayout.BitDepth < 8) {
      (FLayout.BitDepth == 1 ? Expand1BitRows : FLayout.BitDepth == 2 ? Expand2BitRows : Expand4BitRows)(
          row, out, width, int32_t(RowBytes(width)), 1);
      // Grey samples stretch to 0..255; palette indices stay.
      if (FLayout.ColorType == PngGray) {
        const uint8_t scale = FLayout.BitDepth == 1 ? 255 : FLayout.BitDepth == 2 ? 85 : 17;
        for (int32_t x = 0; x < width; ++x) out[x] = uint8_t(out[x] * scale);
      }
    } else if (FConvert) {
      FConvert(row, out, size_t(width));
    } else {
      std::memcpy(out, row, size_t(width) * size_t(FOutBytes));
    }
  }

  const TPngLayout& FLayout;
  int32_t FWidth, FHeight;
  int32_t FOutBytes;
  int32_t FBitsPerPixel;
  int32_t FBpp;
  TRowConverter FConvert = nullptr;
};

// The first index of `picks` (non-decreasing) at or beyond `at`.
int32_t FirstPickFrom(const std::vector<int>& picks, int64_t at) {
  return int32_t(std::lower_bound(picks.begin(), picks.end(), at) - picks.begin());
}

// The MNG filter method stores red and blue less green.
template <class T>
void AddGreenBack(uint8_t* bits, int64_t pixels, int32_t channels) {
  for (int64_t i = 0; i < pixels; ++i, bits += channels * sizeof(T)) {
    T b, g, r;
    std::memcpy(&b, bits, sizeof(T));
    std::memcpy(&g, bits + sizeof(T), sizeof(T));
    std::memcpy(&r, bits + 2 * sizeof(T), sizeof(T));
    b = T(b + g);
    r = T(r + g);
    std::memcpy(bits, &b, sizeof(T));
    std::memcpy(bits + 2 * sizeof(T), &r, sizeof(T));
  }
}

// ---- Finishing ---------------------------------------------------------------------------

// A colour of tRNS or bKGD: up to three 16-bit big-endian samples (grey, or red, green,
// blue), grey repeated in all three channels here.
TPixel64 ColorOfSamples(std::span<const uint8_t> bytes, bool colour, uint16_t grayScale) {
  uint16_t samples[3] = {};
  const size_t count = std::min<size_t>(bytes.size(), 6);
  for (size_t i = 0; i < count; ++i) samples[i / 2] = uint16_t(samples[i / 2] | bytes[i] << (i % 2 ? 0 : 8));
  if (colour) return {samples[2], samples[1], samples[0], 0};
  const uint16_t gray = uint16_t(samples[0] * grayScale);
  return {gray, gray, gray, 0};
}

// The colour as one pixel of a grey or colour format with alpha; 8-bit channels take the
// low byte of each sample.
void PixelOf(TPixel64 color, uint16_t alpha, const TDataFormatInfo& info, uint8_t* pixel) {
  const uint16_t grayValues[] = {color.B, alpha};
  const uint16_t colourValues[] = {color.B, color.G, color.R, alpha};
  const uint16_t* values = info.IsGray ? grayValues : colourValues;
  const int32_t channelBytes = info.BytesPerPixel / info.ChannelCount;
  for (int32_t c = 0; c < info.ChannelCount; ++c) {
    if (channelBytes == 1) pixel[c] = uint8_t(values[c]);
    else std::memcpy(pixel + 2 * c, &values[c], 2);
  }
}

TDataFormat AlphaTwin(TDataFormat format) {
  switch (format) {
    case F::Gray8: return F::A8Gray8;
    case F::Gray16: return F::A16Gray16;
    case F::R8G8B8: return F::A8R8G8B8;
    case F::R16G16B16: return F::A16R16G16B16;
    default: return F::Unknown;
  }
}

}  // namespace

void TNGFileLoader::DecodePngFrame(int32_t Width, int32_t Height, const TPngHeader& IHDR, const TFrameInfo& frame,
                                   TImageData& image, TFramePlace* place) {
  const TPngLayout* layout = FindLayout(IHDR);
  if (!layout) RaiseCodecError(SPngColorType, {IHDR.ColorType, IHDR.BitDepth});
  if (IHDR.Compression != 0 || (IHDR.Filter != 0 && IHDR.Filter != IntrapixelFilterMethod) || IHDR.Interlace > 1)
    RaiseCodecError(SPngMethods, {IHDR.Compression, IHDR.Filter, IHDR.Interlace});
  if (Width <= 0 || Height <= 0) RaiseCodecError(SPngDimensions, {uint32_t(Width), uint32_t(Height)});
  CheckDeclaredSize(Width, Height);

  const bool interlaced = IHDR.Interlace == 1;
  const int64_t streamSize = StreamSize(layout->BitDepth * layout->Samples, Width, Height, interlaced);
  int64_t dataBytes = 0;
  for (const TDataPiece& piece : frame.PixelPieces) dataBytes += piece.Length;
  if (streamSize / MaxInflateRatio > dataBytes) RaiseCodecError(SPngDataTruncated);

  std::optional<TFrameSink> sink;
  if (gui::TStretchSampling* sampling = TSampledLoad::Current()) {
    // What the whole image would be refused for is refused here too.
    const int32_t bytes = FindFormatInfo(layout->Format)->BytesPerPixel;
    const int64_t rowBytes = int64_t(Width) * bytes;
    if (rowBytes * Height > MaxImageDataSize) RaiseImagingError(SImageTooLarge, {rowBytes * Height, MaxImageDataSize});
    TFramePlace alone{0, 0, Width, Height};
    TFramePlace& at = place ? *place : alone;
    sampling->SetSource(at.CanvasWidth, at.CanvasHeight);
    const std::vector<int>& columns = sampling->Columns();
    const std::vector<int>& rows = sampling->Rows();
    const int32_t c0 = FirstPickFrom(columns, at.Left), c1 = FirstPickFrom(columns, int64_t(at.Left) + Width);
    const int32_t r0 = FirstPickFrom(rows, at.Top), r1 = FirstPickFrom(rows, int64_t(at.Top) + Height);
    at.PickedLeft = c0;
    at.PickedTop = r0;
    ReleaseImageData(image);
    if (c1 > c0 && r1 > r0) CreateImageData(c1 - c0, r1 - r0, layout->Format, image);
    sink.emplace(image, bytes, *sampling, at, c0, c1, r0, r1);
  } else {
    CreateImageData(Width, Height, layout->Format, image);
    sink.emplace(image);
  }
  // The working rows beside the image count against the bound on what a decode holds.
  const TAllocationBudget budget;
  TInflateStream inflater(PixelInput(frame));
  const TPngRows rows(*layout, Width, Height);
  if (interlaced) rows.DecodeInterlaced(inflater, *sink);
  else rows.DecodePlain(inflater, *sink);

  if (IHDR.Filter == IntrapixelFilterMethod && (IHDR.ColorType == PngRGB || IHDR.ColorType == PngRGBA)) {
    const int64_t pixels = int64_t(image.Width) * image.Height;
    if (IHDR.BitDepth == 16) AddGreenBack<uint16_t>(image.Bits, pixels, layout->Samples);
    else AddGreenBack<uint8_t>(image.Bits, pixels, layout->Samples);
  }
}

void TNGFileLoader::FinishFrameImage(const TFrameInfo& frame, TImageData& image) {
  if (!image.Bits) return;  // a placed frame that holds no picked pixel
  const bool colour = frame.IsJng ? frame.JngHeader.ColorType == 10 || frame.JngHeader.ColorType == 14
                                  : frame.PngHeader.ColorType == PngRGB || frame.PngHeader.ColorType == PngRGBA;
  // Grey samples of 1, 2 and 4 bits stretch to 8 bits as the pixels did.
  uint16_t grayScale = 1;
  if (!frame.IsJng && (frame.PngHeader.ColorType == PngGray || frame.PngHeader.ColorType == PngGrayAlpha)) {
    switch (frame.PngHeader.BitDepth) {
      case 1: grayScale = 255; break;
      case 2: grayScale = 85; break;
      case 4: grayScale = 17; break;
    }
  }
  const TDataFormatInfo& info = *FindFormatInfo(image.Format);
  const bool keyed = !frame.Transparency.empty() && !info.IsIndexed && !info.WithAlpha;
  const TPixel64 key = ColorOfSamples(frame.Transparency, colour, grayScale);
  TPixel64 background = key;
  if (!frame.Background.empty()) background = ColorOfSamples(frame.Background, colour, grayScale);

  if (info.IsIndexed) {
    std::fill(image.Palette, image.Palette + info.PaletteSize, TPixel32{255, 255, 255, 255});
    const int32_t colours = std::min(frame.PaletteCount(), info.PaletteSize);
    for (int32_t i = 0; i < colours; ++i) {
      const uint8_t* rgb = frame.Palette.data() + size_t(i) * 3;
      image.Palette[i] = {rgb[2], rgb[1], rgb[0], 255};
    }
    const int32_t alphas = std::min(int32_t(frame.Transparency.size()), info.PaletteSize);
    for (int32_t i = 0; i < alphas; ++i) image.Palette[i].A = frame.Transparency.data()[i];
  }

  const TDataFormat twin = AlphaTwin(image.Format);
  if (!keyed || twin == F::Unknown) return;
  ChangeImageFormat(image, twin);
  const TDataFormatInfo& twinInfo = *FindFormatInfo(twin);
  uint8_t keyPixel[8], replacement[8];
  PixelOf(key, 0xFFFF, twinInfo, keyPixel);
  PixelOf(background, 0, twinInfo, replacement);
  ReplaceImageColor(image, 0, 0, image.Width, image.Height, keyPixel, replacement);
}

void TNGFileLoader::DecodeFrame(TFrameInfo& frame, TImageData& image, TFramePlace* place) {
  if (frame.IsJng) DecodeJngFrame(frame, image);
  else DecodePngFrame(frame.Width, frame.Height, frame.PngHeader, frame, image, place);
  FinishFrameImage(frame, image);
}

}  // namespace imaging
