#include "imaging/png/ImagingApng.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/Imaging.h"
#include "imaging/ImagingCanvases.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/png/ImagingNetworkGraphicsMessages.h"
#include "imaging/core/ImagingScopedImage.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

enum : uint8_t { DisposeOpNone = 0, DisposeOpBackground = 1, DisposeOpPrevious = 2 };
enum : uint8_t { BlendSource = 0, BlendOver = 1 };

// Images released when they go out of scope unless handed over.
struct TScopedImages {
  TDynImageDataArray list;
  TScopedImages() = default;
  TScopedImages(const TScopedImages&) = delete;
  ~TScopedImages() { FreeImageDataArray(list); }
};

void CopyWhole(const TImageData& source, TImageData& target) {
  CopyImageRect(source, 0, 0, source.Width, source.Height, target, 0, 0);
}

// A new image of the size in the source's format, with a copy of its palette.
void CreateLike(const TImageData& source, int32_t width, int32_t height, TImageData& image) {
  CreateImageData(width, height, source.Format, image);
  if (image.Palette) std::memcpy(image.Palette, source.Palette, size_t(FindFormatInfo(source.Format)->PaletteSize) * 4);
}

bool SamePalettes(const TDynImageDataArray& images) {
  const int32_t entries = FindFormatInfo(TDataFormat::Index8)->PaletteSize;
  return std::all_of(images.begin(), images.end(), [&](const TImageData& image) {
    return image.Format == TDataFormat::Index8 &&
           std::memcmp(image.Palette, images[0].Palette, size_t(entries) * sizeof(TPixel32)) == 0;
  });
}

}  // namespace

void TAPNGAnimator::CheckFrameRectangles(std::span<TFrameInfo* const> frames) {
  const TPngHeader& canvas = frames[0]->PngHeader;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i]->HasFrameControl) continue;
    const TFrameControl& fc = frames[i]->FrameControl;
    // The frame of the image that IHDR describes is that image: so the canvas is only as
    // large as the image data can fill.
    if (i == 0 && (fc.Width != canvas.Width || fc.Height != canvas.Height || fc.XOffset != 0 || fc.YOffset != 0))
      throw EImagingError(gui::Format(SApngFirstFrame, {fc.Width, fc.Height, fc.XOffset, fc.YOffset, canvas.Width, canvas.Height}));
    const bool fits = fc.Width > 0 && fc.Height > 0 && uint64_t(fc.XOffset) + fc.Width <= canvas.Width &&
                      uint64_t(fc.YOffset) + fc.Height <= canvas.Height;
    if (!fits)
      throw EImagingError(gui::Format(SApngFrameRect, {int64_t(i), fc.Width, fc.Height, fc.XOffset, fc.YOffset,
                                                       canvas.Width, canvas.Height}));
  }
}

bool TAPNGAnimator::NeedsComposition(std::span<TFrameInfo* const> frames, const TAnimationControl& control) {
  if (frames.size() != control.NumFrames) return true;
  const TPngHeader& canvas = frames[0]->PngHeader;
  for (size_t i = 0; i < frames.size(); ++i) {
    const TFrameInfo& frame = *frames[i];
    if (uint32_t(frame.Width) != canvas.Width || uint32_t(frame.Height) != canvas.Height) return true;
    const TFrameControl& fc = frame.FrameControl;
    const bool plain = (fc.DisposeOp == DisposeOpNone && fc.BlendOp == BlendSource) ||
                       (fc.DisposeOp == DisposeOpBackground && (fc.BlendOp == BlendSource || fc.BlendOp == BlendOver));
    if (!plain) return true;
    // Blending over a canvas that the frame before did not clear mixes the two.
    if (fc.BlendOp == BlendOver && i > 0 && frames[i - 1]->FrameControl.DisposeOp != DisposeOpBackground) return true;
  }
  return false;
}

size_t TAPNGAnimator::FramesOfFirstImage(std::span<TFrameInfo* const> frames, const TAnimationControl& control) {
  // The default image is not part of the animation, unless the animation has nothing else.
  return frames.size() > 1 && frames.size() == size_t(control.NumFrames) + 1 && !frames[0]->HasFrameControl ? 2 : 1;
}

void TAPNGAnimator::WeighComposition(std::span<TFrameInfo* const> frames, const TAnimationControl& control,
                                     bool onlyFirst) {
  if (frames.empty()) return;
  const int64_t images = onlyFirst ? 1 : int64_t(frames.size() - (FramesOfFirstImage(frames, control) - 1));
  const TPngHeader& canvas = frames[0]->PngHeader;
  // Composed in the frames' format, or in A8R8G8B8 when indexed: 16-bit samples take at
  // most 8 bytes a pixel, others at most 4.
  const int64_t pixelBytes = canvas.BitDepth == 16 ? 8 : 4;
  // Header sizes up to 2^32 each: their product with the pixel size can pass 64 bits.
  const int64_t canvasBytes = SaturatedMul(SaturatedMul(canvas.Width, canvas.Height), pixelBytes);
  if (canvasBytes > MaxComposedBytes / images)
    throw EImagingError(gui::Format(SApngTooLargeToCompose, {images, canvas.Width, canvas.Height}));
}

TAPNGComposer::TAPNGComposer(std::span<TFrameInfo* const> frames, size_t skip, size_t count, int32_t width,
                             int32_t height, TDataFormat format)
    : FFrames(frames), FSkip(skip), FFormat(format) {
  CreateImageData(1, 1, format, FLike.image);
  const TImagingCanvasClass& canvasClass = FindCanvasClassFor(FLike.image);
  FCanvas = canvasClass.Create(&FLike.image);
  FSourceCanvas = canvasClass.Create(&FLike.image);
  // The canvas a frame disposing to the previous one restores; only made when one does.
  if (std::any_of(frames.begin(), frames.begin() + std::ptrdiff_t(skip + count),
                  [](const TFrameInfo* frame) { return frame->FrameControl.DisposeOp == DisposeOpPrevious; }))
    CreateImageData(width, height, format, FSaved.image);
}

TAPNGComposer::~TAPNGComposer() = default;

void TAPNGComposer::Compose(size_t i, TImageData& source, int32_t x, int32_t y, TImageData& image) {
  const size_t s = i + FSkip;
  const TFrameControl& fc = FFrames[s]->FrameControl;
  if (source.Bits) ChangeImageFormat(source, FFormat);
  FCanvas->CreateForImage(&image);
  FCanvas->SetFillColor(TPixel32{});
  if (i > 0) {
    const TFrameControl& before = FFrames[s - 1]->FrameControl;
    switch (before.DisposeOp) {
      case DisposeOpNone: break;
      case DisposeOpBackground:
        FCanvas->FillRectangle(RectFromSize(int32_t(before.XOffset), int32_t(before.YOffset), int32_t(before.Width),
                                            int32_t(before.Height)));
        break;
      case DisposeOpPrevious: CopyWhole(FSaved.image, image); break;
    }
    // A frame that disposes to the previous canvas restores it as it is now, with the frame
    // before disposed of; a run of such frames all restore the same canvas.
    if (fc.DisposeOp == DisposeOpPrevious && before.DisposeOp != DisposeOpPrevious) CopyWhole(image, FSaved.image);
  } else {
    FCanvas->ClearImage();
  }
  // A placed frame that holds no picked pixel draws nothing.
  if (source.Bits && fc.BlendOp == BlendSource) {
    CopyImageRect(source, 0, 0, source.Width, source.Height, image, x, y);
  } else if (source.Bits && fc.BlendOp == BlendOver) {
    FSourceCanvas->CreateForImage(&source);
    FSourceCanvas->BlendOnto(RectFromSize(0, 0, source.Width, source.Height), *FCanvas, x, y);
  }
  ReleaseImageData(source);
}

TDataFormat TAPNGAnimator::ComposedFormat(const TImageData& first) {
  return FindFormatInfo(first.Format)->IsIndexed ? TDataFormat::A8R8G8B8 : first.Format;
}

void TAPNGAnimator::ComposeFrames(TDynImageDataArray& images, const TAnimationControl& control,
                                  std::span<TFrameInfo* const> frames, bool onlyFirst,
                                  std::span<const TFramePlace> placed) {
  if (frames.empty() || !NeedsComposition(frames, control)) return;
  const size_t skip = FramesOfFirstImage(frames, control) - 1;
  // The first frame covers the canvas, so placed its image is the sampled canvas.
  const bool sampled = !placed.empty();
  const int32_t width = sampled ? images[0].Width : int32_t(frames[0]->PngHeader.Width);
  const int32_t height = sampled ? images[0].Height : int32_t(frames[0]->PngHeader.Height);
  const size_t count = onlyFirst ? 1 : frames.size() - skip;
  // All frames in one format the canvases can blend into.
  TAPNGComposer composer(frames, skip, count, width, height, ComposedFormat(images[0]));

  TScopedImages output;
  output.list.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t s = i + skip;
    TImageData& image = output.list.emplace_back();
    CreateImageData(width, height, composer.Format(), image);
    if (i > 0) CopyWhole(output.list[i - 1], image);
    const TFrameControl& fc = frames[s]->FrameControl;
    composer.Compose(i, images[s], sampled ? placed[s].PickedLeft : int32_t(fc.XOffset),
                     sampled ? placed[s].PickedTop : int32_t(fc.YOffset), image);
  }
  FreeImageDataArray(images);
  images = std::move(output.list);
  output.list.clear();
}

void AppendAnimationFrames(TNGFileSaver& saver, const TDynImageDataArray& images) {
  saver.Kind = TNGKind::AnimatedPNG;
  saver.AnimationControl = {uint32_t(images.size()), 1};
  int32_t width = 0, height = 0;
  for (const TImageData& image : images) {
    width = std::max(width, image.Width);
    height = std::max(height, image.Height);
  }
  TDataFormat format = images[0].Format;
  if (format == TDataFormat::Index8 && !SamePalettes(images)) format = TDataFormat::A8R8G8B8;

  for (size_t i = 0; i < images.size(); ++i) {
    TScopedImage converted, padded;
    const TImageData* image = &images[i];
    if (image->Format != format) {
      CloneImageData(*image, converted.image);
      ChangeImageFormat(converted.image, format);
      image = &converted.image;
    }
    if (i == 0 && (image->Width < width || image->Height < height)) {
      CreateLike(*image, width, height, padded.image);
      CopyWhole(*image, padded.image);
      image = &padded.image;
    }
    TFrameInfo& frame = saver.AppendFrame(*image, false);
    frame.FrameControl = {0, uint32_t(image->Width), uint32_t(image->Height), 0, 0, 1, 3, DisposeOpNone, BlendSource};
    frame.HasFrameControl = true;
  }
}

}  // namespace imaging
