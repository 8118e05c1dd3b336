/*
 * Loads and saves MNG and JNG files, leaving the chunk work to a loader or saver made anew for
 * each call, and gives both formats a picture-object class. Decoding reads the chunks first, which
 * yields frame records, and then turns those records into images. Encoding makes the images
 * savable, appends them as frames and writes the chunks last. A picture object copies the
 * registered codec's settings when it is constructed and passes its own values as options when it
 * saves.
 */
#include "imaging/png/ImagingMng.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/png/ImagingNetworkGraphicsMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging {

namespace {

// The simplicity profile that written files declare.
constexpr uint32_t WrittenSimplicityProfile = 473;
}  // namespace

// ---- TMNGFileFormat ----------------------------------------------------------------------

TMNGFileFormat::TMNGFileFormat() {
  FName = "Multiple Network Graphics";
  FIsMultiImage = true;
  FSignature = MNGSignature;
  ParseMasks("*.mng");
  BindOption(MNGLossyCompressionOption, &FLossyCompression);
  BindOption(MNGLossyAlphaOption, &FLossyAlpha);
  BindOption(MNGPreFilterOption, &FPreFilter);
  BindOption(MNGCompressLevelOption, &FCompressLevel);
  BindOption(MNGQualityOption, &FQuality);
  BindOption(MNGProgressiveOption, &FProgressive);
}

bool TMNGFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) {
  GetCurrentIO(FIO);
  // The records of the frames are charged as they are read.
  const TAllocationBudget budget;
  TNGFileLoader loader;
  // SIZE_MAX stands for no limit, since the frame count cannot reach it. With 1, reading stops at
  // the header of a second image.
  if (!loader.ReadChunks(handle, OnlyFirstImage ? 1 : SIZE_MAX)) return false;
  if (loader.Frames.empty()) {
    const TMngHeader& h = loader.MngHeader;
    // Both sizes are unsigned 32-bit values, and the int32_t casts below would turn anything above
    // INT32_MAX negative. Zero is refused because there would be no blank image to make.
    if (h.FrameWidth == 0 || h.FrameHeight == 0 || h.FrameWidth > uint32_t(INT32_MAX) || h.FrameHeight > uint32_t(INT32_MAX))
      throw EImagingError(gui::Format(SMngFrameSize, {h.FrameWidth, h.FrameHeight}));
    // Checks the size the file declares, before a sampled load replaces it with a smaller one.
    CheckDeclaredSize(h.FrameWidth, h.FrameHeight);
    images.resize(1);
    int32_t width = int32_t(h.FrameWidth), height = int32_t(h.FrameHeight);
    // Blank all over: a sampled load makes it of the picked pixels alone.
    if (gui::TStretchSampling* sampling = TSampledLoad::Current()) {
      sampling->SetSource(width, height);
      width = sampling->Width();
      height = sampling->Height();
    }
    CreateImageData(width, height, TDataFormat::Default, images[0]);
    return true;
  }
  const size_t count = OnlyFirstImage ? 1 : loader.Frames.size();
  std::vector<TFrameInfo*> weighed;
  for (size_t i = 0; i < count; ++i) weighed.push_back(loader.Frames[i].get());
  // The sum over all wanted frames is tested before the first is decoded, at 8 bytes a pixel: ten
  // frames of 1000 x 1000 count as 80,000,000 bytes. Many small frames can thus exceed the limit
  // together.
  WeighFrameImages(weighed, SMngTooLarge);
  images.resize(count);
  for (size_t i = 0; i < count; ++i) loader.DecodeFrame(*loader.Frames[i], images[i]);
  return true;
}

bool TMNGFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t) {
  GetCurrentIO(FIO);
  TSavableImages savable;
  // On failure the destructor of savable still releases the copies made so far.
  if (!MakeRangeSavable(images, FFirstIndex, FLastIndex, savable)) return false;
  TNGFileSaver saver;
  saver.Kind = TNGKind::MNG;
  saver.TakeOptions(*this);
  uint32_t width = 0, height = 0;
  for (const TImageData& image : savable.Images) {
    saver.AppendFrame(image, FLossyCompression != 0);
    // Width and height grow separately, so the MHDR size may match no single image: 100 x 50 and
    // 40 x 80 give 100 x 80.
    width = std::max(width, uint32_t(image.Width));
    height = std::max(height, uint32_t(image.Height));
  }
  // Filled after the loop, when the largest size is known, and before WriteChunks, which writes
  // this record ahead of the frames.
  saver.MngHeader = {width, height, 0, 0, uint32_t(savable.Images.size()), 0, WrittenSimplicityProfile};
  saver.WriteChunks(handle);
  return true;
}

// ---- TJNGFileFormat ----------------------------------------------------------------------

TJNGFileFormat::TJNGFileFormat() {
  FName = "JPEG Network Graphics";
  FIsMultiImage = false;
  FSignature = JNGSignature;
  // Fixed at 1 with no option bound to it, so the shared save code offers and converts to 8-bit
  // formats for JNG.
  FLossyCompression = 1;
  ParseMasks("*.jng");
  BindOption(JNGLossyAlphaOption, &FLossyAlpha);
  BindOption(JNGPreFilterOption, &FPreFilter);
  BindOption(JNGCompressLevelOption, &FCompressLevel);
  BindOption(JNGQualityOption, &FQuality);
  BindOption(JNGProgressiveOption, &FProgressive);
}

bool TJNGFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  TNGFileLoader loader;
  // A file whose first image is not a JNG image has nothing this codec decodes.
  if (!loader.ReadChunks(handle, 1) || loader.Frames.empty() || !loader.Frames[0]->IsJng) return false;
  images.resize(1);
  loader.DecodeFrame(*loader.Frames[0], images[0]);
  return true;
}

bool TJNGFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  TSavableImages savable;
  // The range is the one image at Index, so on success savable.Images[0] exists.
  if (!MakeRangeSavable(images, Index, Index, savable)) return false;
  TNGFileSaver saver;
  saver.Kind = TNGKind::JNG;
  saver.TakeOptions(*this);
  saver.AppendFrame(savable.Images[0], true);
  saver.WriteChunks(handle);
  return true;
}

// ---- Picture-object classes --------------------------------------------------------------

void TNGGraphicSettings::TakeFrom(const TNetworkGraphicsFileFormat* codec) {
  if (!codec) return;
  FLossyAlpha = codec->LossyAlpha();
  FPreFilter = codec->PreFilter();
  FCompressLevel = codec->CompressLevel();
  FQuality = codec->Quality();
  FProgressive = codec->Progressive();
}

TImageFileFormat* TImagingMNG::FileFormat() { return RegisteredFileFormat<TMNGFileFormat>(); }

// FileFormat is static, so it can supply the argument of the base constructor before this object
// exists.
TImagingMNG::TImagingMNG() : TImagingGraphicForSave(FileFormat()) {
  const auto* codec = RegisteredFileFormat<TMNGFileFormat>();
  TakeFrom(codec);
  // Copied apart from TakeFrom because the JNG class has no such setting. Without a codec the
  // default of the class stays.
  if (codec) FLossyCompression = codec->LossyCompression();
}

void TImagingMNG::SaveToStream(gui::TStream& Stream) {
  // These identifiers are the ones the TMNGFileFormat constructor binds; a setting added to one
  // list needs its entry in the other.
  SaveWithOptions(Stream, {{MNGLossyCompressionOption, FLossyCompression},
                           {MNGLossyAlphaOption, FLossyAlpha},
                           {MNGPreFilterOption, FPreFilter},
                           {MNGCompressLevelOption, FCompressLevel},
                           {MNGQualityOption, FQuality},
                           {MNGProgressiveOption, FProgressive}});
}

TImageFileFormat* TImagingJNG::FileFormat() { return RegisteredFileFormat<TJNGFileFormat>(); }

TImagingJNG::TImagingJNG() : TImagingGraphicForSave(FileFormat()) { TakeFrom(RegisteredFileFormat<TJNGFileFormat>()); }

void TImagingJNG::SaveToStream(gui::TStream& Stream) {
  // Lossy compression is missing here because the JNG codec binds no option for it.
  SaveWithOptions(Stream, {{JNGLossyAlphaOption, FLossyAlpha},
                           {JNGPreFilterOption, FPreFilter},
                           {JNGCompressLevelOption, FCompressLevel},
                           {JNGQualityOption, FQuality},
                           {JNGProgressiveOption, FProgressive}});
}

}  // namespace imaging
