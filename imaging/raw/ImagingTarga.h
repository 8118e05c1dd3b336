#pragma once
// The Targa codec: colour-mapped, true-colour and grey images, raw or run-length encoded,
// rows stored from the bottom or the top, with the optional extension area and footer;
// writes 8-bit indexed and grey, 16-, 24- and 32-bit images, optionally run-length encoded.
#include <cstdint>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TTargaFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TTargaFileFormat, TImageFileFormat)

public:
  TTargaFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

  // Images are written run-length encoded (option TargaUseRLEOption).
  bool UseRLE() const { return FUseRLE != 0; }
  void SetUseRLE(bool value) { FUseRLE = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

private:
  int32_t FUseRLE = 0;
};

}  // namespace imaging
