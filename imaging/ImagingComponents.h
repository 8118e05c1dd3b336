#pragma once
// The bridge to the platform's picture object: graphic classes that decode whatever the
// imaging library detects and hold it as an ordinary bitmap, their registration for file
// extensions, and conversion between image data and bitmaps.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "imaging/ImagingFileFormat.h"
#include "imaging/ImagingTypes.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace imaging {

// Replaces the bitmap's content with the image: Index8 as 8 bits with the image's palette,
// R5G6B5 as 16, R8G8B8 as 24, A8R8G8B8 and X8R8G8B8 as 32; other formats are converted
// first. Raises "Cannot find compatible bitmap format for image %s" when none fits. With a
// sampling, the bitmap gets only the pixels it picks, converted alike (StretchSampling.h).
void ImageDataToBitmap(const TImageData& image, gui::TBitmap& bitmap, gui::TStretchSampling* sampling = nullptr);
// Replaces the image with the bitmap's content (an empty bitmap leaves it released): 8 bits
// as Index8, 15 as A1R5G5B5, 16 as R5G6B5, 24 as R8G8B8, 32 as A8R8G8B8 (the fourth bytes
// as alpha), a device bitmap as X8R8G8B8. 1- and 4-bit bitmaps are set to 8 bits first.
void BitmapToImageData(gui::TBitmap& bitmap, TImageData& image);

// A bitmap that loads any format the imaging library detects by content.
class TImagingGraphic : public gui::TBitmap {
  QUORVEX_CLASS(TImagingGraphic, gui::TBitmap)

public:
  TImagingGraphic();  // 24 bits per pixel

  // A valid image object is copied in; an invalid one changes nothing; other sources as
  // for any bitmap.
  void Assign(const gui::TPersistent* Source) override;
  void LoadFromStream(gui::TStream& Stream) override { LoadImageStream(Stream); }
  // Raises gui::EInvalidGraphic when no format recognises the data or the decoder gives up
  // without an error of its own; the graphic keeps its content then.
  virtual void LoadImageStream(gui::TStream& Stream);
  // Decodes the image, then keeps in the bitmap only the pixels the sampling picks (a codec
  // that can hands out only those already: TSampledLoad).
  bool LoadSampled(gui::TStream& Stream, gui::TStretchSampling& Sampling) override;

protected:
  // A TSingleImage receives the bitmap; anything else as for any bitmap.
  void AssignTo(gui::TPersistent* Dest) const override;

private:
  void LoadImage(gui::TStream& Stream, gui::TStretchSampling* Sampling);
};

// A graphic that also saves, through one codec.
class TImagingGraphicForSave : public TImagingGraphic {
  QUORVEX_CLASS(TImagingGraphicForSave, TImagingGraphic)

public:
  void SaveToStream(gui::TStream& Stream) override { SaveImageStream(Stream); }
  // The bitmap, converted to SaveFormat unless that is Unknown, written by the codec of
  // DefaultExtension. Raises when nothing could be written.
  virtual void SaveImageStream(gui::TStream& Stream);

  // The codec's primary extension; empty when its codec is not registered.
  const std::string& DefaultExtension() const { return FDefaultExtension; }
  TDataFormat SaveFormat() const { return FSaveFormat; }
  void SetSaveFormat(TDataFormat Value) { FSaveFormat = Value; }

protected:
  explicit TImagingGraphicForSave(TImageFileFormat* fileFormat);
  // Saves with the option values (id, value) in force for the time of the save; the
  // values before are restored afterwards, also when the save fails.
  void SaveWithOptions(gui::TStream& Stream, std::initializer_list<std::pair<int32_t, int32_t>> options);

private:
  std::string FDefaultExtension;
  TDataFormat FSaveFormat = TDataFormat::Unknown;
};

// The registered instance of a codec class, or nil.
template <class TFormat>
TFormat* RegisteredFileFormat() {
  return static_cast<TFormat*>(FileFormatForClass(TFormat::StaticClass()));
}

// Each codec that saves has a graphic class like this one: its constructor copies the
// codec's option values, and its SaveToStream puts them in force for the save.
class TImagingBitmap : public TImagingGraphicForSave {
  QUORVEX_CLASS(TImagingBitmap, TImagingGraphicForSave)

public:
  TImagingBitmap();
  static TImageFileFormat* FileFormat();
  void SaveToStream(gui::TStream& Stream) override;

  bool UseRLE() const { return FUseRLE; }
  void SetUseRLE(bool Value) { FUseRLE = Value; }

private:
  bool FUseRLE = true;
};

// Start-up registers every extension of every codec with TImagingGraphic, then the
// per-format classes over their codecs' extensions, with the picture object and for
// streaming; shut-down unregisters them. Runs after ImagingModule.
extern const gui::TModule ImagingComponentsModule;

}  // namespace imaging
