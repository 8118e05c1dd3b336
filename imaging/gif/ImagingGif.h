#pragma once
// The GIF codec: reads GIF 87a and 89a files with all their frames, as indexed frames of
// their own sizes or composed into full-screen animation frames, and writes indexed
// images as a GIF 89a file with one frame per image; and its picture-object class.
#include <cstdint>

#include "imaging/ImagingComponents.h"
#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TGIFFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TGIFFileFormat, TImageFileFormat)

public:
  TGIFFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

  // Frames are composed into A8R8G8B8 images of the screen's size (option
  // GIFLoadAnimatedOption); otherwise they come as Index8 images of their own sizes.
  bool LoadAnimated() const { return FLoadAnimated != 0; }
  void SetLoadAnimated(bool value) { FLoadAnimated = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FLoadAnimated = 1;
};

// The picture-object class of .gif files; it saves with the codec's settings as they are.
class TImagingGIF : public TImagingGraphicForSave {
  QUORVEX_CLASS(TImagingGIF, TImagingGraphicForSave)

public:
  TImagingGIF();
  static TImageFileFormat* FileFormat();
};

}  // namespace imaging
