/*
 * Converts whole images to and from the block-compressed formats, going through a plain format
 * each time. The conversion decodes a compressed source, changes the pixel format, adjusts the
 * size and encodes, skipping each step that is not needed. Decoding and encoding share one block
 * walk and one check of the image, and they handle partial edge blocks so that the codecs see only
 * full 4 x 4 blocks.
 */
#include "imaging/raw/ImagingBlockFormats.h"

#include <algorithm>
#include <cstring>

#include "imaging/Imaging.h"
#include "imaging/raw/ImagingBlockCodecs.h"
#include "imaging/core/ImagingScopedImage.h"
#include "platform/gui/rtl/Exceptions.h"

namespace imaging {

namespace {

// The image's codec; its data must hold every block that its sides touch.
const TBlockCodec& CodecOf(const TImageData& image) {
  const TBlockCodec* codec = FindBlockCodec(image.Format);
  gui::Assert(codec != nullptr && image.Width > 0 && image.Height > 0 && image.Bits != nullptr);
  // Sides are rounded up to whole blocks in 64 bits, so the product cannot overflow: 5 x 5 pixels
  // need 2 * 2 = 4 blocks.
  const int64_t blocks = (int64_t(image.Width) + 3) / 4 * ((int64_t(image.Height) + 3) / 4);
  gui::Assert(image.Size >= blocks * codec->BlockBytes);
  return *codec;
}

// Walks the blocks row by row; `visit` gets the block's bytes and its top-left pixel.
template <class Visit>
void ForEachBlock(const TImageData& image, const TBlockCodec& codec, Visit visit) {
  uint8_t* block = image.Bits;
  for (int32_t y = 0; y < image.Height; y += 4)
    for (int32_t x = 0; x < image.Width; x += 4, block += codec.BlockBytes) visit(block, x, y);
}

}  // namespace

void DecodeBlocks(const TImageData& image, uint8_t* target) {
  const TBlockCodec& codec = CodecOf(image);
  const int64_t pixelBytes = codec.PixelBytes;
  // Room for 16 pixels of up to four bytes, the largest plain pixel in the codec table.
  uint8_t pixels[16 * 4];
  ForEachBlock(image, codec, [&](const uint8_t* block, int32_t x, int32_t y) {
    codec.Decode(block, pixels);
    // At width 5 the block at x = 4 supplies one column. Target rows are packed without padding.
    const int32_t columns = std::min(4, image.Width - x), rows = std::min(4, image.Height - y);
    for (int32_t r = 0; r < rows; ++r)
      std::memcpy(target + ((int64_t(y) + r) * image.Width + x) * pixelBytes, pixels + r * 4 * pixelBytes,
                  size_t(columns * pixelBytes));
  });
}

void EncodeBlocks(const uint8_t* source, TImageData& image) {
  const TBlockCodec& codec = CodecOf(image);
  const int64_t pixelBytes = codec.PixelBytes;
  uint8_t pixels[16 * 4];
  ForEachBlock(image, codec, [&](uint8_t* block, int32_t x, int32_t y) {
    for (int32_t k = 0; k < 16; ++k) {
      // Clamping repeats the edge: at width 5, columns 5 to 7 all read column 4.
      const int64_t sx = std::min(x + k % 4, image.Width - 1), sy = std::min(y + k / 4, image.Height - 1);
      std::memcpy(pixels + k * pixelBytes, source + (sy * image.Width + sx) * pixelBytes, size_t(pixelBytes));
    }
    codec.Encode(pixels, block);
  });
}

// Works on temporaries and replaces the image's data only at the end, so a failure leaves
// the image as it was.
void ConvertBlockCompressed(TImageData& image, const TDataFormatInfo& srcInfo,
                            const TDataFormatInfo& dstInfo) {
  TScopedImage plain;
  // Points at the caller's image until a step has to modify pixels, so a plain source of the right
  // format and size is encoded without a copy.
  const TImageData* source = &image;
  const auto useCopy = [&] {
    // Clones only the first time; cloning again would throw away pixels already decoded or
    // converted.
    if (source == &image) CloneImageData(image, plain.image);
    source = &plain.image;
  };
  if (srcInfo.IsBlockCompressed) {
    CreateImageData(image.Width, image.Height, srcInfo.NearestPlainFormat, plain.image);
    DecodeBlocks(image, plain.image.Bits);
    source = &plain.image;
  }
  const TDataFormat wanted = dstInfo.IsBlockCompressed ? dstInfo.NearestPlainFormat : dstInfo.Format;
  if (source->Format != wanted) {
    useCopy();
    ChangeImageFormat(plain.image, wanted);
  }
  // `plain` holds the result here only because a plain target implies a compressed source, which
  // was decoded above.
  if (!dstInfo.IsBlockCompressed) {
    ReleaseImageData(image);
    image = plain.Release();
    return;
  }
  int32_t width = source->Width, height = source->Height;
  // Works on local copies of the sides; a difference afterwards means the picture must be
  // stretched.
  dstInfo.CheckDimensionsProc(dstInfo.Format, width, height);
  if (width != source->Width || height != source->Height) {
    useCopy();
    ResizeImageData(plain.image, width, height, TResizeFilter::Nearest);
  }
  TScopedImage blocks;
  CreateImageData(width, height, dstInfo.Format, blocks.image);
  EncodeBlocks(source->Bits, blocks.image);
  // Must come after the encoding, since `source` may still be the caller's image.
  ReleaseImageData(image);
  image = blocks.Release();
}

}  // namespace imaging
