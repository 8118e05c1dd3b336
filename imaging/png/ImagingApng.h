#pragma once
// Animated PNG: composition of decoded frames into the images a viewer shows, and the
// frames of an animated file to write.
#include <cstdint>
#include <memory>
#include <span>

#include "imaging/png/ImagingNetworkGraphicsChunks.h"
#include "imaging/core/ImagingScopedImage.h"
#include "imaging/ImagingTypes.h"

namespace imaging {

class TImagingCanvas;

// Makes the images of an animation one after another: each frame drawn at its offsets over
// what the frame before left, once that frame's dispose operation was applied.
class TAPNGComposer {
public:
  // For `count` images of width x height in `format`, made of frames[skip] on.
  TAPNGComposer(std::span<TFrameInfo* const> frames, size_t skip, size_t count, int32_t width, int32_t height,
                TDataFormat format);
  ~TAPNGComposer();
  TDataFormat Format() const { return FFormat; }
  // Makes `image` (width x height in the format, holding image i - 1 unless i is 0) image i:
  // frames[skip + i], whose decoded pixels `source` holds (none: it draws nothing), drawn at
  // (x, y). `source` is released.
  void Compose(size_t i, TImageData& source, int32_t x, int32_t y, TImageData& image);

private:
  std::span<TFrameInfo* const> FFrames;
  size_t FSkip;
  TDataFormat FFormat;
  TScopedImage FLike, FSaved;  // an image the canvases start on; the canvas to restore
  std::unique_ptr<TImagingCanvas> FCanvas, FSourceCanvas;
};

class TAPNGAnimator {
public:
  // Every frame's rectangle must be non-empty and lie inside the canvas that IHDR of the
  // first frame describes; raises EImagingError otherwise.
  static void CheckFrameRectangles(std::span<TFrameInfo* const> frames);
  // Composition changes something: a frame does not cover the canvas, the file holds a
  // default image besides the animation, a frame restores the previous canvas or is blended
  // over a canvas that was not cleared.
  static bool NeedsComposition(std::span<TFrameInfo* const> frames, const TAnimationControl& control);
  // The frames the first composed image is made of, from the start: the default image when
  // the animation leaves it out, and the first frame of the animation.
  static size_t FramesOfFirstImage(std::span<TFrameInfo* const> frames, const TAnimationControl& control);
  // Raises EImagingError, before anything is decoded, when the composed images (only the
  // first, or all) would take more than MaxComposedBytes together.
  static void WeighComposition(std::span<TFrameInfo* const> frames, const TAnimationControl& control, bool onlyFirst);
  // The format frames are composed in, the first frame's: A8R8G8B8 for indexed frames, which
  // alone can hold what blending and clearing make of them.
  static TDataFormat ComposedFormat(const TImageData& first);
  // Replaces the frames, decoded at their own sizes, by canvas-size images: each frame is
  // drawn at its offsets over what the previous frame's dispose operation left. The default
  // image is left out. Indexed frames are composed in A8R8G8B8, which alone can hold what
  // blending and clearing make of them. With onlyFirst, `images` need hold only the frames
  // of the first image, and that image alone is made. With `placed` (onlyFirst only), the
  // images are frames decoded placed on a sampled canvas, one place each (TFramePlace): the
  // first image is made of the picked pixels, on the sampled canvas.
  static void ComposeFrames(TDynImageDataArray& images, const TAnimationControl& control,
                            std::span<TFrameInfo* const> frames, bool onlyFirst = false,
                            std::span<const TFramePlace> placed = {});
};

// Frames of an animated file for the savable images, in the saver: the canvas is the
// largest width and height; the first image, padded with zero pixels to the canvas, sets
// the format of all. Indexed images whose palettes differ are saved as A8R8G8B8, since the
// file has one palette.
void AppendAnimationFrames(TNGFileSaver& saver, const TDynImageDataArray& images);

}  // namespace imaging
