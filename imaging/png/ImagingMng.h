#pragma once
// The MNG codec (every embedded PNG or JNG image, in file order, without playback) and the
// JNG codec (a JPEG image with an optional alpha channel), and their picture-object classes.
#include <cstdint>

#include "imaging/ImagingNetworkGraphics.h"

namespace imaging {

class TMNGFileFormat : public TNetworkGraphicsFileFormat {
  QUORVEX_CLASS(TMNGFileFormat, TNetworkGraphicsFileFormat)

public:
  TMNGFileFormat();

protected:
  // A file without images gives one blank image of the MHDR frame size.
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  // Every image as a PNG frame, or as a JNG frame with LossyCompression.
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
};

class TJNGFileFormat : public TNetworkGraphicsFileFormat {
  QUORVEX_CLASS(TJNGFileFormat, TNetworkGraphicsFileFormat)

public:
  TJNGFileFormat();

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
};

// The save settings that the MNG and JNG picture classes share; they start as their codec's.
class TNGGraphicSettings {
public:
  bool LossyAlpha() const { return FLossyAlpha; }
  void SetLossyAlpha(bool Value) { FLossyAlpha = Value; }
  int32_t PreFilter() const { return FPreFilter; }
  void SetPreFilter(int32_t Value) { FPreFilter = Value; }
  int32_t CompressLevel() const { return FCompressLevel; }
  void SetCompressLevel(int32_t Value) { FCompressLevel = Value; }
  int32_t Quality() const { return FQuality; }
  void SetQuality(int32_t Value) { FQuality = Value; }
  bool Progressive() const { return FProgressive; }
  void SetProgressive(bool Value) { FProgressive = Value; }

protected:
  // Nothing changes without a registered codec.
  void TakeFrom(const TNetworkGraphicsFileFormat* codec);

  bool FLossyAlpha = false;
  int32_t FPreFilter = 5;
  int32_t FCompressLevel = 5;
  int32_t FQuality = 90;
  bool FProgressive = false;
};

// The picture-object class of MNG files; its settings are in force while it saves.
class TImagingMNG : public TImagingGraphicForSave, public TNGGraphicSettings {
  QUORVEX_CLASS(TImagingMNG, TImagingGraphicForSave)

public:
  TImagingMNG();
  static TImageFileFormat* FileFormat();
  void SaveToStream(gui::TStream& Stream) override;

  bool LossyCompression() const { return FLossyCompression; }
  void SetLossyCompression(bool Value) { FLossyCompression = Value; }

private:
  bool FLossyCompression = false;
};

// The picture-object class of JNG files, likewise.
class TImagingJNG : public TImagingGraphicForSave, public TNGGraphicSettings {
  QUORVEX_CLASS(TImagingJNG, TImagingGraphicForSave)

public:
  TImagingJNG();
  static TImageFileFormat* FileFormat();
  void SaveToStream(gui::TStream& Stream) override;
};

}  // namespace imaging
