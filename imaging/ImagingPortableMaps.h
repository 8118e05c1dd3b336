#pragma once
// The portable map codecs: bit maps (read only), grey maps, pixel maps, arbitrary maps and
// float maps, sharing one header parser, one pixel reader and one writer. Text and binary
// samples; 16-bit samples are big-endian; float maps store their bottom row first.
#include <cstdint>
#include <string_view>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

// Tuple types: the index is what the header parser and the writer use, the names are
// matched after "TUPLTYPE" and written there.
enum class TTupleType : int32_t {
  Invalid = 0,
  BlackAndWhite,
  GrayScale,
  RGB,
  BlackAndWhiteAlpha,
  GrayScaleAlpha,
  RGBAlpha,
  GrayScaleFP,
  RGBFP,
};
inline constexpr std::string_view TupleTypeNames[] = {
    "INVALID", "BLACKANDWHITE", "GRAYSCALE", "RGB", "BLACKANDWHITE_ALPHA", "GRAYSCALE_ALPHA", "RGB_ALPHA",
    "GRAYSCALEFP", "RGBFP",
};

class TPortableMapFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TPortableMapFileFormat, TImageFileFormat)

public:
  TPortableMapFileFormat();

  // 'P', one of the class's two identification characters, then a blank or a line end.
  bool MatchesContent(TImagingHandle handle) override;

  // Text samples are written only where the class has a text variant (option for PGM and
  // PPM).
  bool SaveBinary() const { return FSaveBinary != 0; }
  void SetSaveBinary(bool value) { FSaveBinary = value; }

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;

  // Writes image Index after making it savable, with binary or text samples and the header
  // of arbitrary maps or the short one. The tuple type and the magic follow from the format
  // the image was made savable in.
  bool SavePortableMap(TImagingHandle handle, TDynImageDataArray& images, int32_t Index, bool binary,
                       bool arbitraryHeader);

  char FIdNumbers[2] = {0, 0};  // the characters after 'P' of the text and the binary variant
  int32_t FSaveBinary = 1;
};

class TPBMFileFormat : public TPortableMapFileFormat {
  QUORVEX_CLASS(TPBMFileFormat, TPortableMapFileFormat)

public:
  TPBMFileFormat();
};

class TPGMFileFormat : public TPortableMapFileFormat {
  QUORVEX_CLASS(TPGMFileFormat, TPortableMapFileFormat)

public:
  TPGMFileFormat();

protected:
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;
};

class TPPMFileFormat : public TPortableMapFileFormat {
  QUORVEX_CLASS(TPPMFileFormat, TPortableMapFileFormat)

public:
  TPPMFileFormat();

protected:
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;
};

class TPAMFileFormat : public TPortableMapFileFormat {
  QUORVEX_CLASS(TPAMFileFormat, TPortableMapFileFormat)

public:
  TPAMFileFormat();

protected:
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;
};

class TPFMFileFormat : public TPortableMapFileFormat {
  QUORVEX_CLASS(TPFMFileFormat, TPortableMapFileFormat)

public:
  TPFMFileFormat();

protected:
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;
};

}  // namespace imaging
