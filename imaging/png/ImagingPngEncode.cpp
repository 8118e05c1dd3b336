// Encoding of images into PNG image streams and frames of the saver.
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingNetworkGraphics.h"
#include "imaging/png/ImagingNetworkGraphicsChunks.h"
#include "imaging/png/ImagingPngRows.h"
#include "imaging/png/ImagingPngZlib.h"

namespace imaging {

namespace {

// PreFilter values past the fixed filter types 0 to 4: 6 tries all five filters on each row, 5
// gives Paeth to RGB and RGBA images and no filter to the rest.
constexpr int32_t AdaptiveFilter = 6;
constexpr int32_t PaethForColour = 5;

// The PNG header of a savable format: the bit depth is the pixel's bits shared among its
// samples.
TPngHeader HeaderFor(const TImageData& image) {
  const TDataFormatInfo& info = *FindFormatInfo(image.Format);
  TPngHeader h;
  h.Width = uint32_t(image.Width);
  h.Height = uint32_t(image.Height);
  const int32_t bits = info.BytesPerPixel * 8;
  if (info.IsGray) {
    h.ColorType = info.WithAlpha ? PngGrayAlpha : PngGray;
    // Gray with alpha has two samples a pixel, so 4 bytes are 32 bits and give a depth of 16; the
    // colour branches divide by 4 or 3 in the same way.
    h.BitDepth = uint8_t(info.WithAlpha ? bits / 2 : bits);
  } else if (info.IsIndexed) {
    h.ColorType = PngIndexed;
    h.BitDepth = 8;
  } else if (info.WithAlpha) {
    h.ColorType = PngRGBA;
    h.BitDepth = uint8_t(bits / 4);
  } else {
    h.ColorType = PngRGB;
    h.BitDepth = uint8_t(bits / 3);
  }
  return h;
}

TJngHeader JngHeaderFor(const TImageData& image, bool progressive, bool lossyAlpha) {
  const TDataFormatInfo& info = *FindFormatInfo(image.Format);
  TJngHeader h;
  h.Width = uint32_t(image.Width);
  h.Height = uint32_t(image.Height);
  // Gray is 8 and colour 10, and alpha adds 4 to either, giving 12 and 14.
  h.ColorType = uint8_t(info.IsGray ? (info.WithAlpha ? 12 : 8) : (info.WithAlpha ? 14 : 10));
  h.SampleDepth = 8;
  h.Compression = 8;
  h.Interlace = progressive ? 8 : 0;
  h.AlphaSampleDepth = info.WithAlpha ? 8 : 0;
  h.AlphaCompression = lossyAlpha ? 8 : 0;
  return h;
}

}  // namespace

// The frame methods read these copies rather than the codec, so this has to run before
// AppendFrame.
void TNGFileSaver::TakeOptions(const TNetworkGraphicsFileFormat& codec) {
  PreFilter = codec.PreFilter();
  CompressLevel = codec.CompressLevel();
  LossyAlpha = codec.LossyAlpha();
  Quality = codec.Quality();
  Progressive = codec.Progressive();
}

TFrameInfo& TNGFileSaver::AppendFrame(const TImageData& image, bool asJng) {
  TFrameInfo& frame = NewFrame();
  frame.Width = image.Width;
  frame.Height = image.Height;
  if (asJng) {
    frame.IsJng = true;
    frame.JngHeader = JngHeaderFor(image, Progressive, LossyAlpha);
    EncodeJngFrame(frame.JngHeader, image, frame.AlphaJpegData, frame.JpegData, frame.PixelData);
    return frame;
  }
  frame.PngHeader = HeaderFor(image);
  EncodePngFrame(frame.PngHeader, image, frame.PixelData);
  if (image.Palette) {
    const int32_t count = FindFormatInfo(image.Format)->PaletteSize;
    std::vector<uint8_t> palette, alphas;
    bool translucent = false;
    for (int32_t i = 0; i < count; ++i) {
      const TPixel32 entry = image.Palette[i];
      palette.insert(palette.end(), {entry.R, entry.G, entry.B});
      alphas.push_back(entry.A);
      translucent |= entry.A != 255;
    }
    frame.Palette = std::move(palette);
    // The alphas are kept only if some entry is not fully opaque; a wholly opaque palette leaves
    // Transparency untouched.
    if (translucent) frame.Transparency = std::move(alphas);
  }
  return frame;
}

// Builds the whole filtered image in memory, one filter-type byte before each row, then appends it
// to the stream as a single zlib stream. IHDR must describe this image, since its depth and colour
// type choose the sample conversion and the filter.
void TNGFileSaver::EncodePngFrame(const TPngHeader& IHDR, const TImageData& image, gui::TMemoryStream& stream) {
  const TDataFormatInfo& info = *FindFormatInfo(image.Format);
  const size_t bpp = size_t(info.BytesPerPixel);
  const size_t rowBytes = size_t(image.Width) * bpp;
  const bool colour = IHDR.ColorType == PngRGB || IHDR.ColorType == PngRGBA;
  // Null when the pixels are already in PNG order, and the rows are then filtered straight from
  // the image.
  const TRowConverter convert = PngRowConverter(info.ChannelCount, IHDR.BitDepth, colour && !info.IsRedBlueSwapped);

  // Indexed images never take the adaptive path; with PreFilter 6 they match neither test below
  // and stay at FilterNone.
  const bool adaptive = PreFilter == AdaptiveFilter && IHDR.BitDepth > 7 && IHDR.ColorType != PngIndexed;
  uint8_t filter = FilterNone;
  if (PreFilter >= FilterNone && PreFilter < PngRowFilterCount) filter = uint8_t(PreFilter);
  else if (PreFilter == PaethForColour && colour) filter = FilterPaeth;

  // A 10-pixel row of 3-byte pixels takes 31 bytes here: the filter type and 30 bytes of samples.
  const size_t size = size_t(image.Height) * (rowBytes + 1);
  const std::unique_ptr<uint8_t[]> data(new uint8_t[size]);
  // Rows in PNG order: the one being filtered and the one above it.
  std::vector<uint8_t> rows(convert ? 2 * rowBytes : 0), scratch(adaptive ? rowBytes : 0);
  const std::vector<uint8_t> zeros(rowBytes, 0);
  const uint8_t* prior = zeros.data();
  uint8_t* out = data.get();
  for (int32_t y = 0; y < image.Height; ++y, out += rowBytes + 1) {
    const uint8_t* row = image.Bits + size_t(y) * rowBytes;
    if (convert) {
      // The two halves of `rows` alternate, so converting row 3 into the second half leaves row 2
      // intact in the first, where `prior` still points.
      uint8_t* converted = rows.data() + (y % 2) * rowBytes;
      convert(row, converted, size_t(image.Width));
      row = converted;
    }
    if (adaptive) {
      out[0] = FilterRowAdaptive(row, prior, out + 1, scratch.data(), rowBytes, bpp);
    } else {
      out[0] = filter;
      FilterRow(filter, row, prior, out + 1, rowBytes, bpp);
    }
    // The next row is predicted from this one as it was before filtering but after conversion,
    // which is what a decoder will have rebuilt by then.
    prior = row;
  }
  DeflateImageStream(data.get(), int64_t(size), CompressLevel, stream);
}

}  // namespace imaging
