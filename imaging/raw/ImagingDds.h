#pragma once
// The DirectDraw Surface codec: one image, a mipmap chain, a cube map (faces, each with its
// mipmap chain) or a volume texture (slices, level by level), in plain, float and
// block-compressed formats. Loads tell through options what the last file held; saves
// follow the save options.
#include <cstdint>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TDDSFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TDDSFileFormat, TImageFileFormat)

public:
  TDDSFileFormat();

  bool MatchesContent(TImagingHandle handle) override;
  // A cube map wins over a volume; counts below 1 become 1.
  void ValidateOptions() override;

  // What the last load found (options DDSLoadedCubeMapOption ... DDSLoadedDepthOption).
  bool LoadedCubeMap() const { return FLoadedCubeMap != 0; }
  bool LoadedVolume() const { return FLoadedVolume != 0; }
  int32_t LoadedMipMapCount() const { return FLoadedMipMapCount; }
  // Faces of the cube map or slices of the volume.
  int32_t LoadedDepth() const { return FLoadedDepth; }

  // How the next save arranges the images (options DDSSaveCubeMapOption ...
  // DDSSaveDepthOption).
  bool SaveCubeMap() const { return FSaveCubeMap != 0; }
  void SetSaveCubeMap(bool value) { FSaveCubeMap = value; }
  bool SaveVolume() const { return FSaveVolume != 0; }
  void SetSaveVolume(bool value) { FSaveVolume = value; }
  int32_t SaveMipMapCount() const { return FSaveMipMapCount; }
  void SetSaveMipMapCount(int32_t value) { FSaveMipMapCount = value; }
  int32_t SaveDepth() const { return FSaveDepth; }
  void SetSaveDepth(int32_t value) { FSaveDepth = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FLoadedCubeMap = 0;
  int32_t FLoadedVolume = 0;
  int32_t FLoadedMipMapCount = 0;
  int32_t FLoadedDepth = 0;
  int32_t FSaveCubeMap = 0;
  int32_t FSaveVolume = 0;
  int32_t FSaveMipMapCount = 1;
  int32_t FSaveDepth = 1;
};

}  // namespace imaging
