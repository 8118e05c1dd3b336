#pragma once
// The network-graphics codecs' common base with its save options, the PNG codec (plain and
// animated files) and the picture-object class of PNG files. MNG and JNG are in
// ImagingMng.h; the chunk machinery they share is in ImagingNetworkGraphicsChunks.h.
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/ImagingComponents.h"
#include "imaging/ImagingFileFormat.h"
#include "imaging/png/ImagingNetworkGraphicsChunks.h"

namespace imaging {

// Common options and operations of PNG, MNG and JNG; never registered itself.
class TNetworkGraphicsFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TNetworkGraphicsFileFormat, TImageFileFormat)

public:
  TNetworkGraphicsFileFormat();

  // Without lossy compression every plain grey, indexed and 8- or 16-bit colour format;
  // with it Gray8, A8Gray8, R8G8B8 and A8R8G8B8.
  TDataFormatSet GetSaveFormats() const override;
  // Eight bytes equal to the codec's signature.
  bool MatchesContent(TImagingHandle handle) override;
  // A PreFilter outside 0..6 and a CompressLevel outside 0..9 become 5, a Quality outside
  // 1..100 becomes 90.
  void ValidateOptions() override;

  // 0-4: that filter on every row; 5: Paeth for RGB and RGBA rows, None otherwise;
  // 6: the best filter of each row (None for indexed images and depths below 8).
  int32_t PreFilter() const { return FPreFilter; }
  void SetPreFilter(int32_t value) { FPreFilter = value; }
  int32_t CompressLevel() const { return FCompressLevel; }  // zlib's level, 0-9
  void SetCompressLevel(int32_t value) { FCompressLevel = value; }
  bool LossyCompression() const { return FLossyCompression != 0; }  // MNG: frames stored as JNG
  void SetLossyCompression(bool value) { FLossyCompression = value; }
  bool LossyAlpha() const { return FLossyAlpha != 0; }  // JNG alpha as JPEG
  void SetLossyAlpha(bool value) { FLossyAlpha = value; }
  int32_t Quality() const { return FQuality; }  // of JPEG streams
  void SetQuality(int32_t value) { FQuality = value; }
  bool Progressive() const { return FProgressive != 0; }  // progressive JPEG colour streams
  void SetProgressive(bool value) { FProgressive = value; }

protected:
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;
  // Savable records of images; each is released at the end when it owns its pixels.
  struct TSavableImages {
    TDynImageDataArray Images;
    std::vector<bool> Owned;
    TSavableImages() = default;
    TSavableImages(const TSavableImages&) = delete;
    ~TSavableImages();
  };
  // Images first..last made savable; false as soon as one cannot be.
  bool MakeRangeSavable(TDynImageDataArray& images, int32_t first, int32_t last, TSavableImages& savable);

  TNGSignature FSignature{};
  int32_t FPreFilter = 5;
  int32_t FCompressLevel = 5;
  int32_t FLossyCompression = 0;
  int32_t FLossyAlpha = 0;
  int32_t FQuality = 90;
  int32_t FProgressive = 0;
};

class TPNGFileFormat : public TNetworkGraphicsFileFormat {
  QUORVEX_CLASS(TPNGFileFormat, TNetworkGraphicsFileFormat)

public:
  TPNGFileFormat();

  // Animated files are composed into canvas-size images as a viewer shows them; otherwise
  // every frame comes at its own size.
  bool LoadAnimated() const { return FLoadAnimated != 0; }
  void SetLoadAnimated(bool value) { FLoadAnimated = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  // One image gives a PNG file, two or more an animated PNG file.
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;

private:
  // The composed images of an animation, each but the last handed to the load's image sink
  // (ImagingImageSink.h) as it is made; the last in `images`.
  static bool ComposeIntoSink(TNGFileLoader& loader, std::span<TFrameInfo* const> frames, TDynImageDataArray& images);

  int32_t FLoadAnimated = 1;
};

// The picture-object class of PNG files; PreFilter and CompressLevel start as the codec's and
// are in force while it saves.
class TImagingPNG : public TImagingGraphicForSave {
  QUORVEX_CLASS(TImagingPNG, TImagingGraphicForSave)

public:
  TImagingPNG();
  static TImageFileFormat* FileFormat();
  void SaveToStream(gui::TStream& Stream) override;

  int32_t PreFilter() const { return FPreFilter; }
  void SetPreFilter(int32_t Value) { FPreFilter = Value; }
  int32_t CompressLevel() const { return FCompressLevel; }
  void SetCompressLevel(int32_t Value) { FCompressLevel = Value; }

private:
  int32_t FPreFilter = 5;
  int32_t FCompressLevel = 5;
};

}  // namespace imaging
