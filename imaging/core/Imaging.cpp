/*
 * Creates, copies, converts and edits images held in plain records that own their pixel block and
 * optional palette. Operations check the record first, clip rectangles to the image, and then work
 * on packed rows of pixels. Block-compressed images are converted to the default format for the
 * work and back afterwards, and a source in another format is cloned and converted to match its
 * target. Scaling is passed on to the resampling functions. What goes wrong during the work is
 * rethrown as one imaging error that names the operation, describes the images and quotes the
 * original cause.
 */
#include "imaging/Imaging.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/mman.h>
#include <utility>

#include "imaging/raw/ImagingBlockFormats.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingResampling.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

int32_t ReductionMask = 255;

namespace {

// Format, dimensions and size agree: the record's blocks (if any) are its own to free.
bool HasValidShape(const TImageData& image) {
  // The stored size has to match the one computed from format and dimensions, which is how a
  // filled record is told from one with stray contents. Bits and palette are left to
  // IsImageDataValid.
  const TDataFormatInfo* info = FindFormatInfo(image.Format);
  return info && info->PixelsSizeProc && image.Width > 0 && image.Height > 0 &&
         image.Size <= MaxImageDataSize &&
         image.Size == info->PixelsSizeProc(image.Format, image.Width, image.Height);
}

// Dereferences the lookup unchecked, so the image must have passed a validity check first. Callers
// compare the returned addresses to tell whether two formats are the same.
const TDataFormatInfo& InfoOf(const TImageData& image) { return *FindFormatInfo(image.Format); }

// Rows are packed with no padding. This and PixelAddress hold only for formats that store pixel by
// pixel, not for block-compressed ones.
int64_t RowBytes(const TImageData& image) {
  return int64_t(image.Width) * InfoOf(image).BytesPerPixel;
}

uint8_t* PixelAddress(const TImageData& image, int32_t x, int32_t y) {
  return image.Bits + (int64_t(y) * image.Width + x) * InfoOf(image).BytesPerPixel;
}

// Runs `body` on plain pixels: a block-compressed image is converted to the default
// format around it.
template <class Body>
void WithPlainPixels(TImageData& image, Body body) {
  // The format is remembered before the conversion overwrites it. The body must read size, bits
  // and pixel size from the image itself, because the conversion changes them. If the body throws,
  // the step back is skipped and the image stays in the default format.
  const TDataFormat format = image.Format;
  if (!InfoOf(image).IsBlockCompressed) return body();
  ChangeImageFormat(image, TDataFormat::Default);
  body();
  ChangeImageFormat(image, format);
}

// An image that is released when it goes out of scope.
struct ScopedImage {
  TImageData image;
  ScopedImage() = default;
  // A copy would own the same blocks and free them a second time.
  ScopedImage(const ScopedImage&) = delete;
  ~ScopedImage() { ReleaseImageData(image); }
};

// The source itself when it already has the target's format, else a converted clone.
const TImageData& InTargetFormat(const TImageData& source, const TImageData& target, ScopedImage& converted) {
  // The result may refer to `converted`, which must therefore outlive it. Equal formats are used
  // as they are, so for indexed images the indices are taken over without comparing palettes.
  if (&InfoOf(source) == &InfoOf(target)) return source;
  CloneImageData(source, converted.image);
  ChangeImageFormat(converted.image, target.Format);
  return converted.image;
}

bool IsChannel(int channel) { return channel >= 0 && channel <= 3; }

}  // namespace

namespace {

// Large pixel blocks are fresh, untouched mappings: asking for huge pages before the first
// write saves most of the page faults of filling them.
void AdviseHugePages(void* block, int64_t size) {
  constexpr uintptr_t hugePage = uintptr_t(2) << 20;
  // Only whole 2 MiB pages inside the block can be advised, so the start is rounded up and the end
  // down. A 5 MiB block at address 1 MiB yields the range from 2 to 6 MiB; a small block usually
  // yields none.
  const uintptr_t start = (uintptr_t(block) + hugePage - 1) & ~(hugePage - 1);
  const uintptr_t end = (uintptr_t(block) + uintptr_t(size)) & ~(hugePage - 1);
  // The result is ignored because this is only a hint: the memory works the same without huge
  // pages.
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

uint8_t* AllocMem(int64_t size) {
  // An empty request gives null, not an error; FreeMem accepts that null.
  if (size <= 0) return nullptr;
  // The comparison catches sizes that do not fit size_t on a 32-bit platform. The block comes
  // zeroed, so new images and palettes start with all bytes 0.
  void* block = size_t(size) == uint64_t(size) ? std::calloc(size_t(size), 1) : nullptr;
  if (!block) throw gui::EOutOfMemory("Out of memory");
  AdviseHugePages(block, size);
  return static_cast<uint8_t*>(block);
}

void FreeMem(void* block) { std::free(block); }

// Forgets the blocks without freeing them. Use ReleaseImageData when the record still owns them.
void ClearImageData(TImageData& image) { image = TImageData{}; }

bool IsImageDataValid(const TImageData& image) {
  // HasValidShape comes first, as InfoOf relies on a known format. A format with a palette also
  // needs the palette block.
  return HasValidShape(image) && image.Bits && (InfoOf(image).PaletteSize == 0 || image.Palette);
}

bool CreateImageData(int32_t Width, int32_t Height, TDataFormat Format, TImageData& image) {
  gui::Assert(Width > 0 && Height > 0 && IsDataFormatSupported(Format));
  // The previous contents are released before anything else, so they are gone even if creation
  // fails. The record must hold a real image or be cleared beforehand.
  ReleaseImageData(image);
  try {
    const TDataFormat format = Format == TDataFormat::Default ? DefaultFormat : Format;
    const TDataFormatInfo& info = *FindFormatInfo(format);
    image.Width = Width;
    image.Height = Height;
    image.Format = format;
    info.CheckDimensionsProc(format, image.Width, image.Height);
    // The size is computed from the record's fields after CheckDimensionsProc has had them, not
    // from the parameters.
    image.Size = info.PixelsSizeProc(format, image.Width, image.Height);
    // Thrown inside the try, so it is caught below and reaches the caller as the cause within
    // SErrorNewImage.
    if (image.Size > MaxImageDataSize) throw EImagingError(SImageTooLarge, {image.Size, MaxImageDataSize});
    if (image.Size == 0) {
      ClearImageData(image);
      return false;
    }
    image.Bits = AllocMem(image.Size);
    if (info.PaletteSize > 0) image.Palette = reinterpret_cast<TPixel32*>(AllocMem(int64_t(info.PaletteSize) * 4));
    return IsImageDataValid(image);
  } catch (...) {
    // Called directly instead of through ReleaseImageData, since the record may be half filled
    // here and would fail the shape check, which would leak the blocks.
    FreeMem(image.Bits);
    FreeMem(image.Palette);
    ClearImageData(image);
    RaiseImagingError(SErrorNewImage, {Width, Height, DataFormatName(Format)});
  }
}

void ReleaseImageData(TImageData& image) {
  // Blocks are freed only when the record looks genuine; otherwise the pointers are just dropped,
  // as they may be stray values.
  if (HasValidShape(image)) {
    FreeMem(image.Bits);
    FreeMem(image.Palette);
  }
  ClearImageData(image);
}

void FreeImageDataArray(TDynImageDataArray& images) {
  for (TImageData& image : images) ReleaseImageData(image);
  images.clear();
}

bool AreImageDataValid(const TDynImageDataArray& images) {
  // The standard algorithm is true for an empty range, but an empty array counts as invalid here.
  return !images.empty() && std::all_of(images.begin(), images.end(), IsImageDataValid);
}

bool CloneImageData(const TImageData& source, TImageData& target) {
  if (!IsImageDataValid(source)) return false;
  if (&source == &target) return true;
  // The copy is built in local pointers, so a failed allocation leaves the target untouched.
  uint8_t* bits = nullptr;
  TPixel32* palette = nullptr;
  try {
    const int32_t paletteSize = InfoOf(source).PaletteSize;
    bits = AllocMem(source.Size);
    std::memcpy(bits, source.Bits, size_t(source.Size));
    if (paletteSize > 0) {
      palette = reinterpret_cast<TPixel32*>(AllocMem(int64_t(paletteSize) * 4));
      std::memcpy(palette, source.Palette, size_t(paletteSize) * 4);
    }
  } catch (...) {
    FreeMem(bits);
    FreeMem(palette);
    RaiseImagingError(SErrorCloneImage, {DescribeImageData(source)});
  }
  const TImageData copy{source.Width, source.Height, source.Format, source.Size, bits, palette};
  // A target that shares the source's pixels, as after a plain record assignment, must not be
  // released: that would free the source too. An invalid target is simply overwritten.
  if (IsImageDataValid(target) && target.Bits != source.Bits) ReleaseImageData(target);
  target = copy;
  return true;
}

bool ChangeImageFormat(TImageData& image, TDataFormat Format) {
  gui::Assert(IsDataFormatSupported(Format));
  // Default has to be resolved before the comparison below, or an image already in that format
  // would be converted needlessly.
  if (Format == TDataFormat::Default) Format = DefaultFormat;
  if (!IsImageDataValid(image)) return false;
  const TDataFormatInfo& srcInfo = InfoOf(image);
  const TDataFormatInfo& dstInfo = *FindFormatInfo(Format);
  if (&srcInfo == &dstInfo) return true;
  try {
    // The twin format differs only in the order of red and blue, so swapping the two in place and
    // relabelling the record replaces a full conversion. The swap must come first, while the
    // format still describes the pixels.
    if (srcInfo.SwapTwin == Format) {
      const bool swapped = SwapImageChannels(image, ChannelRed, ChannelBlue);
      image.Format = Format;
      return swapped;
    }
    if (srcInfo.IsBlockCompressed || dstInfo.IsBlockCompressed)
      ConvertBlockCompressed(image, srcInfo, dstInfo);
    else
      ConvertImage(image, srcInfo, dstInfo);
    return true;
  } catch (...) {
    RaiseImagingError(SErrorConvertImage, {dstInfo.Name, DescribeImageData(image)});
  }
}

bool FlipImageData(TImageData& image) {
  if (!IsImageDataValid(image)) return false;
  try {
    WithPlainPixels(image, [&] {
      const int64_t rowBytes = RowBytes(image);
      // Half the height, rounded down, leaves the middle row of an odd height in place: with 5
      // rows, 0 trades with 4 and 1 with 3.
      for (int32_t i = 0; i < image.Height / 2; ++i) {
        uint8_t* top = image.Bits + i * rowBytes;
        std::swap_ranges(top, top + rowBytes, image.Bits + (image.Height - 1 - i) * rowBytes);
      }
    });
    return true;
  } catch (...) {
    RaiseImagingError(SErrorFlipImage, {DescribeImageData(image)});
  }
}

bool MirrorImageData(TImageData& image) {
  if (!IsImageDataValid(image)) return false;
  try {
    WithPlainPixels(image, [&] {
      const int64_t bytes = InfoOf(image).BytesPerPixel, rowBytes = RowBytes(image);
      for (int32_t y = 0; y < image.Height; ++y) {
        uint8_t* left = image.Bits + y * rowBytes;
        uint8_t* right = left + rowBytes - bytes;
        // Whole pixels trade places, so the channel order inside each is kept. The pointers meet
        // on the middle pixel of an odd width, which stays put, or cross for an even one.
        for (; left < right; left += bytes, right -= bytes) std::swap_ranges(left, left + bytes, right);
      }
    });
    return true;
  } catch (...) {
    RaiseImagingError(SErrorMirrorImage, {DescribeImageData(image)});
  }
}

bool ResizeImageData(TImageData& image, int32_t NewWidth, int32_t NewHeight, TResizeFilter Filter) {
  gui::Assert(NewWidth > 0 && NewHeight > 0);
  // An image that already has the requested size counts as nothing done and returns false.
  if (!IsImageDataValid(image) || (image.Width == NewWidth && image.Height == NewHeight)) return false;
  try {
    // All that can throw happens on this separate image, so a failure leaves the original intact
    // and the destructor cleans up.
    ScopedImage resized;
    CreateImageData(NewWidth, NewHeight, image.Format, resized.image);
    StretchImageRect(image, 0, 0, image.Width, image.Height, resized.image, 0, 0, NewWidth, NewHeight, Filter);
    FreeMem(image.Bits);
    // The new image has a blank palette of its own. Indexed pixels are copied as indices, so the
    // old palette still fits them and moves over.
    if (image.Palette) {
      FreeMem(resized.image.Palette);
      resized.image.Palette = image.Palette;
    }
    // Emptying the scoped image passes the blocks to the caller; otherwise its destructor would
    // free what `image` now points to.
    image = std::exchange(resized.image, TImageData{});
    return true;
  } catch (...) {
    RaiseImagingError(SErrorResizeImage, {DescribeImageData(image)});
  }
}

bool SwapImageChannels(TImageData& image, int Channel1, int Channel2) {
  gui::Assert(IsChannel(Channel1) && IsChannel(Channel2));
  if (!IsImageDataValid(image) || Channel1 == Channel2) return false;
  try {
    const TDataFormatInfo& info = InfoOf(image);
    const int64_t count = int64_t(image.Width) * image.Height, bytes = info.BytesPerPixel;
    const bool alpha = Channel1 == ChannelAlpha || Channel2 == ChannelAlpha;
    uint8_t* const end = image.Bits + count * bytes;
    // In these two formats the channel number is also the byte offset in the pixel. Alpha is kept
    // out because a three-byte pixel has no fourth byte.
    if ((info.Format == TDataFormat::R8G8B8 || info.Format == TDataFormat::A8R8G8B8) && !alpha) {
      for (uint8_t* p = image.Bits; p < end; p += bytes) std::swap(p[Channel1], p[Channel2]);
    } else if (info.IsIndexed) {
      // The colours live in the palette, so the pixels need no change.
      SwapPaletteChannels(image.Palette, info.PaletteSize, Channel1, Channel2);
    } else if (info.IsFloat) {
      // Tested before the grey branch, so grey formats stored as floats are handled here.
      for (uint8_t* p = image.Bits; p < end; p += bytes) {
        TPixelFP pixel = FloatGetSrcPixel(p, info);
        std::swap(pixel.Channel(Channel1), pixel.Channel(Channel2));
        FloatSetDstPixel(p, info, pixel);
      }
    } else if (info.IsBlockCompressed) {
      // The inner call sees the image in the default format and so takes another branch; the
      // recursion goes one level deep.
      WithPlainPixels(image, [&] { SwapImageChannels(image, Channel1, Channel2); });
    } else if (info.IsGray) {
      // Red, green and blue of a grey pixel are one value: only grey and alpha can trade.
      if (info.WithAlpha && alpha) {
        for (uint8_t* p = image.Bits; p < end; p += bytes) {
          const TGrayValue v = GrayGetSrcPixel(p, info);
          // Alpha has 16 bits and moves to the top of the 64-bit grey value, so 0x8000 becomes
          // 0x8000000000000000. The top 16 bits of the old grey become the new alpha.
          GraySetDstPixel(p, info, {uint64_t(v.Alpha) << 48, v.Top16()});
        }
      }
    } else {
      for (uint8_t* p = image.Bits; p < end; p += bytes) {
        TPixel64 pixel = ChannelGetSrcPixel(p, info);
        std::swap(pixel.Channel(Channel1), pixel.Channel(Channel2));
        ChannelSetDstPixel(p, info, pixel);
      }
    }
    return true;
  } catch (...) {
    RaiseImagingError(SErrorSwapImage, {DescribeImageData(image)});
  }
}

bool CopyImageRect(const TImageData& source, int32_t SrcX, int32_t SrcY, int32_t Width,
                   int32_t Height, TImageData& target, int32_t DstX, int32_t DstY) {
  if (!IsImageDataValid(source) || !IsImageDataValid(target)) return false;
  ClipCopyRect(SrcX, SrcY, Width, Height, DstX, DstY, source.Width, source.Height,
               RectFromSize(0, 0, target.Width, target.Height));
  // Unlike the fill and replace functions, a rectangle that is clipped away entirely counts as
  // failure here.
  if (Width <= 0 || Height <= 0) return false;
  try {
    WithPlainPixels(target, [&] {
      // Declared inside the body, after the target has become plain: the source then has to match
      // the default format, not the compressed one. If source and target are the same image, both
      // have already changed together.
      ScopedImage converted;
      const TImageData& src = InTargetFormat(source, target, converted);
      const int64_t rowBytes = int64_t(Width) * InfoOf(target).BytesPerPixel;
      // Formats are equal by now, so each row is one block of bytes. A row may overlap itself when
      // copying within one image, hence the move.
      for (int32_t y = 0; y < Height; ++y)
        std::memmove(PixelAddress(target, DstX, DstY + y), PixelAddress(src, SrcX, SrcY + y), size_t(rowBytes));
    });
    return true;
  } catch (...) {
    RaiseImagingError(SErrorCopyRect, {DescribeImageData(source), DescribeImageData(target)});
  }
}

namespace {

// Clips the rectangle to the image and hands `row` the first pixel of each row, the row's
// width and the pixel size (block formats through the default format). Failures become
// `message` with the clipped rectangle.
template <class Row>
bool ForClippedRows(TImageData& image, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                    std::string_view message, Row row) {
  if (!IsImageDataValid(image)) return false;
  ClipFillRect(X, Y, Width, Height, RectFromSize(0, 0, image.Width, image.Height));
  // Nothing left to draw is a success.
  if (Width <= 0 || Height <= 0) return true;
  try {
    WithPlainPixels(image, [&] {
      const int32_t bytes = InfoOf(image).BytesPerPixel;
      // The callers' lambdas get one row at a time and never see image coordinates, so the
      // clipping is kept in one place.
      for (int32_t y = Y; y < Y + Height; ++y) row(PixelAddress(image, X, y), Width, bytes);
    });
    return true;
  } catch (...) {
    RaiseImagingError(message, {X, Y, Width, Height, DescribeImageData(image)});
  }
}

}  // namespace

bool FillImageRect(TImageData& image, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                   const void* FillColor) {
  // FillColor is a raw pixel in the image's own format, or in the default format for a
  // block-compressed image, and must hold as many bytes as one pixel.
  gui::Assert(FillColor != nullptr);
  return ForClippedRows(image, X, Y, Width, Height, SErrorFillRect, [FillColor](uint8_t* row, int32_t width, int32_t bytes) {
    const size_t rowBytes = size_t(width) * size_t(bytes);
    uint32_t value = 0;
    // At most 4 bytes go into `value`, so a larger pixel cannot overrun it, and a smaller colour
    // is not read past its end.
    std::memcpy(&value, FillColor, size_t(std::min(bytes, 4)));
    switch (bytes) {
      case 1: FillBytes(row, rowBytes, uint8_t(value)); break;
      case 2: FillWords(row, rowBytes, uint16_t(value)); break;
      case 4: FillLongWords(row, rowBytes, value); break;
      // Sizes without a fill routine, such as 3 or 8 bytes, are copied pixel by pixel from the
      // full colour, not from `value`.
      default:
        for (int32_t x = 0; x < width; ++x) std::memcpy(row + x * bytes, FillColor, size_t(bytes));
    }
  });
}

bool ReplaceImageColor(TImageData& image, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                       const void* OldColor, const void* NewColor) {
  // Both colours are raw pixels in the same layout that FillImageRect expects. The match is on the
  // pixel's bytes, with no tolerance for near colours.
  gui::Assert(OldColor != nullptr && NewColor != nullptr);
  return ForClippedRows(image, X, Y, Width, Height, SErrorReplaceColor,
                        [OldColor, NewColor](uint8_t* p, int32_t width, int32_t bytes) {
                          for (int32_t x = 0; x < width; ++x, p += bytes)
                            if (ComparePixels(p, OldColor, bytes)) CopyPixel(NewColor, p, bytes);
                        });
}

bool StretchImageRect(const TImageData& source, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                      int32_t SrcHeight, TImageData& target, int32_t DstX, int32_t DstY,
                      int32_t DstWidth, int32_t DstHeight, TResizeFilter Filter) {
  if (!IsImageDataValid(source) || !IsImageDataValid(target)) return false;
  ClipStretchRects(SrcX, SrcY, SrcWidth, SrcHeight, DstX, DstY, DstWidth, DstHeight, source.Width,
                   source.Height, RectFromSize(0, 0, target.Width, target.Height));
  // Tested after clipping, since only then are the final sizes known. Equal sizes need no scaling,
  // whatever the filter.
  if (SrcWidth == DstWidth && SrcHeight == DstHeight)
    return CopyImageRect(source, SrcX, SrcY, SrcWidth, SrcHeight, target, DstX, DstY);
  if (SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0) return false;
  // Rounding in the clipping must never reach outside either image.
  if (SrcX < 0 || SrcY < 0 || int64_t(SrcX) + SrcWidth > source.Width || int64_t(SrcY) + SrcHeight > source.Height ||
      DstX < 0 || DstY < 0 || int64_t(DstX) + DstWidth > target.Width || int64_t(DstY) + DstHeight > target.Height)
    return false;
  try {
    WithPlainPixels(target, [&] {
      ScopedImage converted;
      const TImageData& src = InTargetFormat(source, target, converted);
      // Averaging indices 2 and 4 would give 3, an unrelated palette colour, so indexed targets
      // ignore the requested filter. ResampleFiltered asserts the same rule.
      const TResizeFilter filter = InfoOf(target).IsIndexed ? TResizeFilter::Nearest : Filter;
      switch (filter) {
        case TResizeFilter::Bilinear:
          // The 1 here and the 9 below are positions in ResampleKernels, the triangle and the
          // Catmull-Rom kernel, and must follow that list if it changes.
          return ResampleWithFilter(src, SrcX, SrcY, SrcWidth, SrcHeight, target, DstX, DstY, DstWidth, DstHeight, 1);
        case TResizeFilter::Bicubic:
          return ResampleWithFilter(src, SrcX, SrcY, SrcWidth, SrcHeight, target, DstX, DstY, DstWidth, DstHeight, 9);
        default:
          return ResampleNearest(src, SrcX, SrcY, SrcWidth, SrcHeight, target, DstX, DstY, DstWidth, DstHeight);
      }
    });
    return true;
  } catch (...) {
    RaiseImagingError(SErrorStretchRect, {DescribeImageData(source), DescribeImageData(target)});
  }
}

namespace {

// The pixel's record and address, or nil outside the image or without pixel procedures.
const TDataFormatInfo* PixelInfo(const TImageData& image, int32_t x, int32_t y) {
  const TDataFormatInfo* info = FindFormatInfo(image.Format);
  // Only GetPixel32Proc is tested, so a format that sets it must set the other three pixel
  // procedures too.
  if (!info || !info->GetPixel32Proc || !image.Bits) return nullptr;
  if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) return nullptr;
  return info;
}

template <auto Get, class Pixel>
Pixel ReadPixel(const TImageData& image, int32_t x, int32_t y) {
  // A position outside the image reads as a blank pixel, and WritePixel below ignores it, so loops
  // over neighbours need no bounds checks of their own.
  const TDataFormatInfo* info = PixelInfo(image, x, y);
  return info ? (info->*Get)(PixelAddress(image, x, y), info, image.Palette) : Pixel{};
}

template <auto Set, class Pixel>
void WritePixel(TImageData& image, int32_t x, int32_t y, Pixel color) {
  if (const TDataFormatInfo* info = PixelInfo(image, x, y))
    (info->*Set)(PixelAddress(image, x, y), info, image.Palette, color);
}

}  // namespace

TPixel32 ReadPixel32(const TImageData& image, int32_t X, int32_t Y) {
  return ReadPixel<&TDataFormatInfo::GetPixel32Proc, TPixel32>(image, X, Y);
}

void WritePixel32(TImageData& image, int32_t X, int32_t Y, TPixel32 color) {
  WritePixel<&TDataFormatInfo::SetPixel32Proc>(image, X, Y, color);
}

TPixelFP ReadPixelFP(const TImageData& image, int32_t X, int32_t Y) {
  return ReadPixel<&TDataFormatInfo::GetPixelFPProc, TPixelFP>(image, X, Y);
}

void WritePixelFP(TImageData& image, int32_t X, int32_t Y, TPixelFP color) {
  WritePixel<&TDataFormatInfo::SetPixelFPProc>(image, X, Y, color);
}

int32_t FindPaletteColor(const TPixel32* palette, int32_t count, TPixel32 color) {
  gui::Assert(palette != nullptr);
  // An exact match is looked for first, so it wins without any distance being computed.
  for (int32_t i = 0; i < count; ++i)
    if (palette[i] == color) return i;
  // The largest possible distance, 255 in each of four channels. Only a smaller one is accepted,
  // so the result is -1 for an empty palette or if each entry is the exact opposite of the colour.
  int32_t best = 4 * 255, found = -1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t distance = 0;
    for (int channel : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}) {
      distance += std::abs(int32_t(palette[i].Channel(channel)) - color.Channel(channel));
      // Leaves only the channel loop. The partial distance already exceeds the best, so the entry
      // is rejected below.
      if (distance > best) break;
    }
    // The strict comparison keeps the first of several equally near entries.
    if (distance < best) best = distance, found = i;
  }
  return found;
}

void FillGrayPalette(TPixel32* palette, int32_t count) {
  gui::Assert(palette != nullptr);
  // The level is the index itself, not stretched to the count: 16 entries run from 0 to 15, and
  // past 255 the values start over.
  for (int32_t i = 0; i < count; ++i) palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 255};
}

void FillBitFieldPalette(TPixel32* palette, int32_t count, int32_t RedBits, int32_t GreenBits,
                         int32_t BlueBits, uint8_t Alpha) {
  gui::Assert(palette != nullptr);
  gui::Assert(RedBits >= 0 && RedBits <= 8 && GreenBits >= 0 && GreenBits <= 8 && BlueBits >= 0 && BlueBits <= 8);
  // The red and green fields start one bit lower than the fields below them end.
  const auto level = [](int32_t index, int32_t shift, int32_t bits) {
    const int32_t max = (1 << bits) - 1;
    // Scales the field to the full range: 2 bits give 0, 85, 170 and 255. With 0 bits `max` would
    // be 0, so callers test the width before dividing by it.
    return uint8_t(((index >> std::max(0, shift)) & max) * 255 / max);
  };
  // At most 24 bits, so the shift fits an int. Entries past the last bit combination stay zero,
  // alpha included.
  const int32_t n = std::min(1 << (RedBits + GreenBits + BlueBits), count);
  std::fill(palette, palette + std::max(0, count), TPixel32{});
  for (int32_t i = 0; i < n; ++i) {
    palette[i].A = Alpha;
    if (RedBits > 0) palette[i].R = level(i, GreenBits + BlueBits - 1, RedBits);
    if (GreenBits > 0) palette[i].G = level(i, BlueBits - 1, GreenBits);
    if (BlueBits > 0) palette[i].B = level(i, 0, BlueBits);
  }
}

void SwapPaletteChannels(TPixel32* palette, int32_t count, int Channel1, int Channel2) {
  gui::Assert(palette != nullptr && IsChannel(Channel1) && IsChannel(Channel2));
  for (int32_t i = 0; i < count; ++i) std::swap(palette[i].Channel(Channel1), palette[i].Channel(Channel2));
}

bool GetDataFormatInfo(TDataFormat Format, TDataFormatInfo& info) {
  const TDataFormatInfo* found = FindFormatInfo(Format);
  // An unknown format resets the record, so the caller does not go on with old contents.
  info = found ? *found : TDataFormatInfo{};
  return found != nullptr;
}

std::string DataFormatName(TDataFormat Format) {
  const TDataFormatInfo* info = FindFormatInfo(Format);
  return std::string(info ? info->Name : SUnknownFormat);
}

std::string DescribeImageData(const TImageData& image) {
  // Runs inside the error handlers, where the image may be damaged or half converted, so an
  // invalid one is described by its address alone.
  if (!IsImageDataValid(image)) return gui::Format(SImageInfoInvalid, {static_cast<const void*>(&image)});
  // Sizes up to 8192 are shown in bytes, larger ones in KiB rounded down: 10000 bytes appear as 9
  // KiB.
  const bool kib = image.Size > 8192;
  return gui::Format(SImageInfo, {static_cast<const void*>(&image), image.Width, image.Height,
                                  DataFormatName(image.Format), double(kib ? image.Size >> 10 : image.Size),
                                  kib ? "KiB" : "B", static_cast<const void*>(image.Bits),
                                  static_cast<const void*>(image.Palette)});
}

void RaiseImagingError(std::string_view message, std::initializer_list<gui::TVarRec> args) {
  // Always ends in a throw, which is why callers have no return after it. Called from a catch
  // block, it finds the exception being handled and appends its text, so nested operations build
  // up a chain of causes; elsewhere the message stands alone.
  std::string text = gui::Format(message, args);
  if (const std::exception_ptr handled = std::current_exception()) {
    std::string inner;
    try {
      // Rethrowing is the way to get at the type and text of an exception_ptr. One that does not
      // derive from std::exception adds an empty cause.
      std::rethrow_exception(handled);
    } catch (const std::exception& e) {
      inner = e.what();
    } catch (...) {
    }
    text.append(" ").append(SExceptionMsg).append(": ").append(inner);
  }
  throw EImagingError(std::move(text));
}

}  // namespace imaging
