#pragma once
// The JPEG codec on libjpeg: reads baseline and progressive files into Gray8, R8G8B8 or (CMYK
// files) A8R8G8B8 images and writes Gray8 and R8G8B8 images; the codec over an I/O table of
// its own that other formats use for the JPEG streams inside their files; and the
// picture-object class of JPEG files.
#include <cstdint>

#include "imaging/ImagingComponents.h"
#include "imaging/ImagingFileFormat.h"

namespace imaging {

class TJpegFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TJpegFileFormat, TImageFileFormat)

public:
  TJpegFileFormat();

  // At least 10 bytes, starting with the start-of-image marker.
  bool MatchesContent(TImagingHandle handle) override;
  // A quality outside 1..100 becomes 90.
  void ValidateOptions() override;

  // Options JpegQualityOption and JpegProgressiveOption.
  int32_t Quality() const { return FQuality; }
  void SetQuality(int32_t value) { FQuality = value; }
  bool Progressive() const { return FProgressive != 0; }
  void SetProgressive(bool value) { FProgressive = value; }

protected:
  // For codec objects made for one stream: they bind no options, so that freeing them
  // leaves no option pointing at them.
  struct TUnboundOptions {};
  explicit TJpegFileFormat(TUnboundOptions);

  // One image; false when the file's colour space has no image format here.
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  // Grey formats become Gray8, all others R8G8B8.
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;

  // Installs the table through which the next decode or encode reads and writes; by
  // default the current table that the operation starts with.
  virtual void SetupJpegIO(const TImagingIOTable& table) { FJpegIO = table; }

  TImagingIOTable FJpegIO{};

private:
  bool FGrayscale = false;  // the image being written is Gray8
  int32_t FQuality = 90;
  int32_t FProgressive = 0;
};

// The JPEG codec for JPEG streams inside other files: it reads and writes through the table
// given to SetCustomIO, whatever table is current, takes Quality and Progressive from its own
// setters, and is never registered.
class TCustomIOJpegFileFormat : public TJpegFileFormat {
  QUORVEX_CLASS(TCustomIOJpegFileFormat, TJpegFileFormat)

public:
  TCustomIOJpegFileFormat() : TJpegFileFormat(TUnboundOptions{}) {}

  void SetCustomIO(const TImagingIOTable& table) { FCustomIO = table; }
  using TJpegFileFormat::DecodeImages;
  using TJpegFileFormat::EncodeImages;

protected:
  void SetupJpegIO(const TImagingIOTable&) override { FJpegIO = FCustomIO; }

private:
  TImagingIOTable FCustomIO{};
};

// The picture-object class of JPEG files; Quality and Progressive start as the codec's and
// are in force while it saves.
class TImagingJpeg : public TImagingGraphicForSave {
  QUORVEX_CLASS(TImagingJpeg, TImagingGraphicForSave)

public:
  TImagingJpeg();
  static TImageFileFormat* FileFormat();
  void SaveToStream(gui::TStream& Stream) override;

  int32_t Quality() const { return FQuality; }
  void SetQuality(int32_t Value) { FQuality = Value; }
  bool Progressive() const { return FProgressive; }
  void SetProgressive(bool Value) { FProgressive = Value; }

private:
  int32_t FQuality = 90;
  bool FProgressive = false;
};

}  // namespace imaging
