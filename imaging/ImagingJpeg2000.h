#pragma once
// The JPEG 2000 codec over OpenJPEG: reads JP2 files and raw code streams into grey,
// grey-alpha, RGB or RGBA images of 8 or 16 bits per channel (grey also 32), and writes those
// formats as JP2 files or raw code streams, lossy at a rate derived from a quality, or lossless.
#include <cstdint>

#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/ImagingFileFormat.h"

namespace imaging {

// The most the library may hold of a picture's samples during a sampled load. A sampled load
// reads a picture of several tiles a tile at a time, each tile as a stream of its own; a tile
// (or a picture of one) whose whole decode would take more is decoded in areas that each
// stay within it, unless the tile is so large that its own records pass it: those areas hold
// what the tile needs.
inline constexpr int64_t MaxJpeg2000AreaBytes = int64_t(32) << 20;
// The most a load may need of the library for one picture. Every decode runs under an
// allocation budget of this much (ImagingAllocationBudget.h), past which it is refused; a
// picture whose headers predict more, with the records the library keeps for the code blocks
// of a tile, is refused before the library allocates them, whichever way it is read.
inline constexpr int64_t MaxJpeg2000LibraryBytes = MaxDecodeBytes;

class TJpeg2000FileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TJpeg2000FileFormat, TImageFileFormat)

public:
  TJpeg2000FileFormat();

  bool MatchesContent(TImagingHandle handle) override;
  // A quality outside 1..100 becomes 80.
  void ValidateOptions() override;

  // 1..100 (option Jpeg2000QualityOption); ignored when lossless.
  int32_t Quality() const { return FQuality; }
  void SetQuality(int32_t value) { FQuality = value; }
  // Write a raw code stream instead of a JP2 file (option Jpeg2000CodeStreamOnlyOption).
  bool CodeStreamOnly() const { return FCodeStreamOnly != 0; }
  void SetCodeStreamOnly(bool value) { FCodeStreamOnly = value; }
  // Option Jpeg2000LosslessCompressionOption.
  bool LosslessCompression() const { return FLosslessCompression != 0; }
  void SetLosslessCompression(bool value) { FLosslessCompression = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FQuality = 80;
  int32_t FCodeStreamOnly = 0;
  int32_t FLosslessCompression = 0;
};

}  // namespace imaging
