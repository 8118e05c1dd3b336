/*
 * Supplies what the network graphics codecs share, namely signature test, option limits, save
 * conversion and ownership of converted images, and adds the PNG codec with its picture object. A
 * PNG load reads the chunk records first and then takes one of three ways: frames kept as stored,
 * frames composed after decoding, or frames composed one at a time into the current image sink. A
 * save makes the chosen images savable, appends them as one picture or an animation, and writes
 * the chunks last. Methods that use a handle first fetch the I/O table into FIO.
 */
#include "imaging/ImagingNetworkGraphics.h"

#include <vector>

#include "imaging/Imaging.h"
#include "imaging/png/ImagingApng.h"
#include "imaging/core/ImagingImageSink.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/core/ImagingScopedImage.h"

namespace imaging {

namespace {

using F = TDataFormat;

constexpr int32_t DefaultPreFilter = 5, MaxPreFilter = 6;
constexpr int32_t DefaultCompressLevel = 5, MaxCompressLevel = 9;
constexpr int32_t DefaultLossyQuality = 90;

}  // namespace

// ---- TNetworkGraphicsFileFormat ----------------------------------------------------------

TNetworkGraphicsFileFormat::TNetworkGraphicsFileFormat() {
  FCanLoad = true;
  FCanSave = true;
}

TDataFormatSet TNetworkGraphicsFileFormat::GetSaveFormats() const {
  // The lossy list has neither palette nor 16-bit formats, in step with the first branch of
  // ConvertForSave.
  if (FLossyCompression) return {F::Gray8, F::A8Gray8, F::R8G8B8, F::A8R8G8B8};
  return {F::Index8,   F::Gray8,        F::A8Gray8,   F::Gray16,       F::A16Gray16,   F::R8G8B8,
          F::A8R8G8B8, F::R16G16B16,    F::A16R16G16B16, F::B16G16R16, F::A16B16G16R16};
}

bool TNetworkGraphicsFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  if (!handle) return false;
  TNGSignature head{};
  const int64_t n = FIO.ReadBytes(handle, head.data(), int64_t(head.size()));
  // Goes back by the count really read, not by the signature size, so a source with only 3 bytes
  // left also gets its old position back.
  FIO.SeekTo(handle, -n, SeekFromCurrent);
  return n == int64_t(head.size()) && head == FSignature;
}

// A value out of range gets the default, not the nearest limit: a pre-filter of 7 becomes 5, and a
// quality of 0 becomes 90.
void TNetworkGraphicsFileFormat::ValidateOptions() {
  if (FPreFilter < 0 || FPreFilter > MaxPreFilter) FPreFilter = DefaultPreFilter;
  if (FCompressLevel < 0 || FCompressLevel > MaxCompressLevel) FCompressLevel = DefaultCompressLevel;
  if (FQuality < 1 || FQuality > 100) FQuality = DefaultLossyQuality;
}

void TNetworkGraphicsFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  F target;
  // The order of the tests matters. Lossy saving overrides depth, and gray is tested before float,
  // so a gray float image without alpha becomes Gray16. Gray with alpha goes by pixel size: 4
  // bytes give A16Gray16, 2 bytes give A8Gray8. Block-compressed images get an alpha channel even
  // if their format declares none.
  if (FLossyCompression) target = info.IsGray ? (info.WithAlpha ? F::A8Gray8 : F::Gray8) : (info.WithAlpha ? F::A8R8G8B8 : F::R8G8B8);
  else if (info.IsGray) target = info.WithAlpha ? (info.BytesPerPixel > 2 ? F::A16Gray16 : F::A8Gray8) : F::Gray16;
  else if (info.IsFloat) target = info.WithAlpha ? F::A16B16G16R16 : F::B16G16R16;
  else target = info.WithAlpha || info.IsBlockCompressed ? F::A8R8G8B8 : F::R8G8B8;
  ChangeImageFormat(image, target);
}

TNetworkGraphicsFileFormat::TSavableImages::~TSavableImages() {
  // Owned runs parallel to Images; entries not flagged are left alone. Being a destructor, this
  // also runs when a save returns early or throws.
  for (size_t i = 0; i < Images.size(); ++i)
    if (Owned[i]) ReleaseImageData(Images[i]);
}

bool TNetworkGraphicsFileFormat::MakeRangeSavable(TDynImageDataArray& images, int32_t first, int32_t last,
                                                  TSavableImages& savable) {
  // Both ends are included and must lie inside the array. A first above last gives an empty list
  // and true.
  for (int32_t i = first; i <= last; ++i) {
    TImageData image;
    bool owned = false;
    const bool made = MakeSavable(images[size_t(i)], image, owned);
    // Stored before the result is tested, so that an image flagged as owned is released even when
    // MakeSavable fails.
    savable.Images.push_back(image);
    savable.Owned.push_back(owned);
    if (!made) return false;
  }
  return true;
}

// ---- TPNGFileFormat ----------------------------------------------------------------------

TPNGFileFormat::TPNGFileFormat() {
  FName = "Portable Network Graphics";
  FIsMultiImage = true;
  FSignature = PNGSignature;
  ParseMasks("*.png");
  BindOption(PNGPreFilterOption, &FPreFilter);
  BindOption(PNGCompressLevelOption, &FCompressLevel);
  BindOption(PNGLoadAnimatedOption, &FLoadAnimated);
}

bool TPNGFileFormat::ComposeIntoSink(TNGFileLoader& loader, std::span<TFrameInfo* const> frames,
                                     TDynImageDataArray& images) {
  const TAnimationControl& control = loader.AnimationControl;
  // The first image may need several stored frames, and the composition starts at the last of
  // them. With 5 frames of which 2 are needed, skip is 1 and count is 4.
  const size_t skip = TAPNGAnimator::FramesOfFirstImage(frames, control) - 1;
  const size_t count = frames.size() - skip;
  // One canvas, made into each image in turn: the first frame covers it and sets its format.
  TScopedImage canvas, frame;
  // Decoded ahead of the loop because the canvas format is derived from it; the loop therefore
  // decodes only from i = 1 on.
  loader.DecodeFrame(*frames[skip], frame.image);
  const TDataFormat format = TAPNGAnimator::ComposedFormat(frame.image);
  // The canvas has the size in the header of the first stored frame, as a later frame may cover
  // just a part of it.
  CreateImageData(int32_t(frames[0]->PngHeader.Width), int32_t(frames[0]->PngHeader.Height), format, canvas.image);
  TAPNGComposer composer(frames, skip, count, canvas.image.Width, canvas.image.Height, format);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) loader.DecodeFrame(*frames[i + skip], frame.image);
    const TFrameControl& fc = frames[i + skip]->FrameControl;
    composer.Compose(i, frame.image, int32_t(fc.XOffset), int32_t(fc.YOffset), canvas.image);
    // The sink takes each image but the last, which is returned through images: of 4 images, 3 go
    // to the sink.
    if (i + 1 < count) TImageSink::Current()->Take(canvas.image);
  }
  images.push_back(canvas.Release());
  return true;
}

bool TPNGFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) {
  GetCurrentIO(FIO);
  // The records of the frames are charged as they are read.
  const TAllocationBudget budget;
  TNGFileLoader loader;
  // Passes no frame limit even for the first image alone, since that image can be made of more
  // than one frame.
  if (!loader.ReadChunks(handle)) return false;
  std::vector<TFrameInfo*> frames;
  for (const auto& frame : loader.Frames)
    if (!frame->IsJng) frames.push_back(frame.get());
  if (frames.empty()) return false;
  const TAnimationControl& control = loader.AnimationControl;
  const bool animated = loader.Kind == TNGKind::AnimatedPNG;
  // Runs before any frame is decoded or placed, and also when the frames will not be composed.
  if (animated) TAPNGAnimator::CheckFrameRectangles(frames);
  const bool compose = animated && FLoadAnimated && TAPNGAnimator::NeedsComposition(frames, control);
  // This way holds one canvas and one frame at a time, so it leaves before the weighing of images
  // that are kept together.
  if (compose && !OnlyFirstImage && TImageSink::Current()) return ComposeIntoSink(loader, frames, images);
  if (compose) TAPNGAnimator::WeighComposition(frames, control, OnlyFirstImage);
  // For the first image alone, only the frames it is made of are decoded; in a sampled load,
  // each placed on the canvas, so that only the canvas's picked pixels are composed.
  size_t decoded = frames.size();
  // Without composition the first stored frame is the first image.
  if (OnlyFirstImage) decoded = compose ? TAPNGAnimator::FramesOfFirstImage(frames, control) : 1;
  // Frames kept as they are take the same total cap as composed ones.
  if (!compose) WeighFrameImages(std::span(frames).first(decoded), SApngTooLarge);
  std::vector<TFramePlace> places;
  if (compose && OnlyFirstImage && TSampledLoad::Current())
    for (size_t i = 0; i < decoded; ++i) {
      const TFrameControl& fc = frames[i]->FrameControl;
      const TPngHeader& canvas = frames[0]->PngHeader;
      // A frame without an fcTL record is placed at 0, 0. The size given is that of the whole
      // canvas, not of the frame.
      const bool own = frames[i]->HasFrameControl;
      places.push_back({own ? int32_t(fc.XOffset) : 0, own ? int32_t(fc.YOffset) : 0, int32_t(canvas.Width),
                        int32_t(canvas.Height)});
    }
  images.resize(decoded);
  for (size_t i = 0; i < decoded; ++i) loader.DecodeFrame(*frames[i], images[i], places.empty() ? nullptr : &places[i]);
  // Needs images[i] to be the decoded frames[i], so it runs after the whole decoding loop and
  // before anything reorders either list.
  if (compose) TAPNGAnimator::ComposeFrames(images, control, frames, OnlyFirstImage, places);
  return true;
}

bool TPNGFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t) {
  GetCurrentIO(FIO);
  TSavableImages savable;
  if (!MakeRangeSavable(images, FFirstIndex, FLastIndex, savable)) return false;
  TNGFileSaver saver;
  saver.TakeOptions(*this);
  // A single image is written without animation chunks, so loading it again finds a plain PNG and
  // composes nothing.
  if (savable.Images.size() == 1) {
    saver.Kind = TNGKind::PNG;
    saver.AppendFrame(savable.Images[0], false);
  } else {
    AppendAnimationFrames(saver, savable.Images);
  }
  saver.WriteChunks(handle);
  return true;
}

// ---- Picture-object class ----------------------------------------------------------------

TImageFileFormat* TImagingPNG::FileFormat() { return RegisteredFileFormat<TPNGFileFormat>(); }

TImagingPNG::TImagingPNG() : TImagingGraphicForSave(FileFormat()) {
  if (const auto* codec = RegisteredFileFormat<TPNGFileFormat>()) {
    FPreFilter = codec->PreFilter();
    FCompressLevel = codec->CompressLevel();
  }
}

void TImagingPNG::SaveToStream(gui::TStream& Stream) {
  // The option for loading animations is not passed, as it has no part in saving.
  SaveWithOptions(Stream, {{PNGPreFilterOption, FPreFilter}, {PNGCompressLevelOption, FCompressLevel}});
}

}  // namespace imaging
