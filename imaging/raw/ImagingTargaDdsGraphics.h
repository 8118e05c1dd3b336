#pragma once
// The picture-object classes that save Targa and DDS files; they load, like every imaging
// graphic, whatever format the data are in.
#include <cstdint>

#include "imaging/ImagingComponents.h"

namespace imaging {

class TImagingTarga : public TImagingGraphicForSave {
  QUORVEX_CLASS(TImagingTarga, TImagingGraphicForSave)

public:
  TImagingTarga();
  static TImageFileFormat* FileFormat();
  void SaveToStream(gui::TStream& Stream) override;

  bool UseRLE() const { return FUseRLE; }
  void SetUseRLE(bool Value) { FUseRLE = Value; }

private:
  bool FUseRLE = false;
};

class TImagingDDS : public TImagingGraphicForSave {
  QUORVEX_CLASS(TImagingDDS, TImagingGraphicForSave)

public:
  TImagingDDS();
  static TImageFileFormat* FileFormat();
  // Saves one image, in DXT1, DXT3 or DXT5 by Compression, else as the bitmap is.
  void SaveToStream(gui::TStream& Stream) override;

  // 0 none, 1 DXT1, 2 DXT3, 3 DXT5.
  int32_t Compression() const { return FCompression; }
  void SetCompression(int32_t Value) { FCompression = Value; }

private:
  int32_t FCompression = 0;
};

}  // namespace imaging
