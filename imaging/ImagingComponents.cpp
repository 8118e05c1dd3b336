/*
 * Carries pictures between imaging records and GUI bitmaps, and registers the graphic classes that
 * let TPicture load and save them. Loading decodes a stream into a TSingleImage, whose pixels
 * ImageDataToBitmap then puts into a new DIB that the graphic adopts, picking only some of them
 * when a sampling is given. Saving copies the graphic into a TSingleImage and encodes it with the
 * codec chosen by the default file extension. Codecs have to be registered before the picture
 * classes, whose registration walks the codec list.
 */
#include "imaging/ImagingComponents.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/raw/ImagingBitmap.h"
#include "imaging/core/ImagingClasses.h"
#include "imaging/raw/ImagingDds.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/gif/ImagingGif.h"
#include "imaging/jpeg/ImagingJpeg.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/png/ImagingMng.h"
#include "imaging/ImagingNetworkGraphics.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/core/ImagingScopedImage.h"
#include "imaging/raw/ImagingTarga.h"
#include "imaging/raw/ImagingTargaDdsGraphics.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/win/gdi/Gdi.h"

namespace imaging {

namespace {

using F = TDataFormat;
using gui::TPixelFormat;

constexpr std::string_view SUnsupportedImage = "Image format is not supported";
constexpr std::string_view SInvalidImage = "Image is not valid";
constexpr std::string_view SOptionStackFull = "Imaging options cannot be saved: eight levels are saved already.";

struct TFormatPair {
  F Data;
  TPixelFormat Pixels;
};
// Formats whose rows go into a bitmap unchanged. Both 32-bit formats share pf32bit, so the way
// back needs its own table, where pf32bit gives A8R8G8B8. A1R5G5B5 appears only in that other
// table, so an image in that format is converted first.
constexpr TFormatPair DataToBitmap[] = {
    {F::Index8, gui::pf8bit}, {F::R5G6B5, gui::pf16bit}, {F::R8G8B8, gui::pf24bit},
    {F::A8R8G8B8, gui::pf32bit}, {F::X8R8G8B8, gui::pf32bit},
};
// A device bitmap is 32 bits underneath, without meaningful alpha.
constexpr TFormatPair BitmapToData[] = {
    {F::Index8, gui::pf8bit},     {F::A1R5G5B5, gui::pf15bit}, {F::R5G6B5, gui::pf16bit},
    {F::R8G8B8, gui::pf24bit},    {F::A8R8G8B8, gui::pf32bit}, {F::X8R8G8B8, gui::pfDevice},
};

// Null tells ImageDataToBitmap that the pixels need converting.
const TFormatPair* PairForData(F format) {
  for (const TFormatPair& pair : DataToBitmap)
    if (pair.Data == format) return &pair;
  return nullptr;
}

// Null makes BitmapToImageData raise, as there is no conversion in that direction.
const TFormatPair* PairForPixels(TPixelFormat format) {
  for (const TFormatPair& pair : BitmapToData)
    if (pair.Pixels == format) return &pair;
  return nullptr;
}

// The plain format a bitmap can hold that loses least of the image.
F BitmapCompatibleFormat(const TDataFormatInfo& info) {
  // The order of the tests matters: a grey format with alpha stops here and keeps its alpha, where
  // the next test would reduce it to Index8. Every result must have an entry in DataToBitmap,
  // because ImageDataToBitmap uses the looked-up pair without a null check.
  if (info.IsFloat || info.WithAlpha || info.IsBlockCompressed) return F::A8R8G8B8;
  if (info.IsIndexed || info.IsGray) return F::Index8;
  return info.IsBitPacked ? F::R5G6B5 : F::R8G8B8;
}

win::HPALETTE LogicalPalette(const TPixel32* palette, int32_t count) {
  // LOGPALETTE already contains one entry, so the buffer has room for one more than count.
  std::vector<uint8_t> buffer(sizeof(win::LOGPALETTE) + size_t(count) * sizeof(win::PALETTEENTRY));
  auto* log = reinterpret_cast<win::LOGPALETTE*>(buffer.data());
  log->palVersion = 0x300;
  log->palNumEntries = win::WORD(count);
  win::PALETTEENTRY* entries = log->palPalEntry;
  for (int32_t i = 0; i < count; ++i) entries[i] = {palette[i].R, palette[i].G, palette[i].B, 0};
  return win::CreatePalette(log);
}

// The graphic class of each codec that saves, in the order they register: Targa, DDS, JNG,
// MNG, GIF, PNG, JPEG, bitmap. Each joins when its codec exists.
struct TFormatGraphic {
  gui::TClass Graphic;
  gui::TClass FileFormat;
};
// The table is built on the first call, not during static initialisation. Registering and
// unregistering both walk it, so a class added here takes part in both.
std::span<const TFormatGraphic> FormatGraphics() {
  static const TFormatGraphic graphics[] = {
      {TImagingTarga::StaticClass(), TTargaFileFormat::StaticClass()},
      {TImagingDDS::StaticClass(), TDDSFileFormat::StaticClass()},
      {TImagingJNG::StaticClass(), TJNGFileFormat::StaticClass()},
      {TImagingMNG::StaticClass(), TMNGFileFormat::StaticClass()},
      {TImagingGIF::StaticClass(), TGIFFileFormat::StaticClass()},
      {TImagingPNG::StaticClass(), TPNGFileFormat::StaticClass()},
      {TImagingJpeg::StaticClass(), TJpegFileFormat::StaticClass()},
      {TImagingBitmap::StaticClass(), TBitmapFileFormat::StaticClass()},
  };
  return graphics;
}

void RegisterExtensions(const TImageFileFormat& format, const std::string& description, gui::TClass graphic) {
  for (int i = 0; i < format.Extensions().Count(); ++i)
    gui::TPicture::RegisterFileFormat(format.Extensions().Strings(i), description, graphic);
}

// The first pass ties the extensions of every registered codec to the general TImagingGraphic,
// which covers codecs that have no class of their own. The second pass registers the extensions
// again for the specific classes, under the codec's own name.
void RegisterPictureClasses() {
  for (int32_t i = FileFormatCount() - 1; i >= 0; --i)
    RegisterExtensions(*FileFormatAt(i), std::string(SAllFilter), TImagingGraphic::StaticClass());
  gui::RegisterClass(TImagingGraphic::StaticClass());
  for (const TFormatGraphic& graphic : FormatGraphics()) {
    const TImageFileFormat* format = FileFormatForClass(graphic.FileFormat);
    // A graphic whose codec is not registered is left out altogether.
    if (!format) continue;
    RegisterExtensions(*format, format->Name(), graphic.Graphic);
    gui::RegisterClass(graphic.Graphic);
  }
}

void UnregisterPictureClasses() {
  // The per-format classes lose their picture entries in this one call, so the loop below only has
  // the class registry to undo.
  gui::TPicture::UnregisterGraphicClass(TImagingGraphic::StaticClass());  // with its descendants
  for (const TFormatGraphic& graphic : FormatGraphics()) gui::UnRegisterClass(graphic.Graphic);
  gui::UnRegisterClass(TImagingGraphicForSave::StaticClass());
  gui::UnRegisterClass(TImagingGraphic::StaticClass());
}

}  // namespace

// ---- Image data and bitmaps --------------------------------------------------------------

void ImageDataToBitmap(const TImageData& image, gui::TBitmap& bitmap, gui::TStretchSampling* sampling) {
  // A valid image has a supported format, which is what allows the result of FindFormatInfo to be
  // dereferenced below.
  if (!IsImageDataValid(image)) RaiseImagingError(SBadFormatDataToBitmap, {DescribeImageData(image)});
  const TDataFormatInfo& info = *FindFormatInfo(image.Format);
  // Block formats have no rows of single pixels to convert, so the work is done on a scoped copy
  // and the source stays as it is. The copy's target is A8R8G8B8, so the nested call takes the
  // plain path. An error raised by the conversion leaves the bitmap untouched.
  if (info.IsBlockCompressed) {
    TScopedImage plain;
    CloneImageData(image, plain.image);
    ChangeImageFormat(plain.image, BitmapCompatibleFormat(info));
    return ImageDataToBitmap(plain.image, bitmap, sampling);
  }
  // Formats no bitmap holds are converted a row at a time, straight into the bitmap's rows.
  const TFormatPair* pair = PairForData(image.Format);
  const bool converted = !pair;
  if (converted) pair = PairForData(BitmapCompatibleFormat(info));
  const TDataFormatInfo& target = *FindFormatInfo(pair->Data);

  std::vector<TPixel32> palette(size_t(target.PaletteSize));
  if (!palette.empty()) {
    if (converted) ConvertPalette(info, image.Palette, target, palette.data());
    else std::copy_n(image.Palette, palette.size(), palette.data());
  }
  std::vector<win::RGBQUAD> colors;
  for (const TPixel32& entry : palette) colors.push_back({entry.B, entry.G, entry.R, 0});
  // An image of the sampling's size (what a codec that samples as it reads gives) would be
  // picked whole: its rows are copied as they are.
  if (sampling && image.Width == sampling->Width() && image.Height == sampling->Height()) sampling = nullptr;
  // Rows() and Gather() below pick from a source of this size, so it is set before either is used.
  if (sampling) sampling->SetSource(image.Width, image.Height);
  const int width = sampling ? sampling->Width() : image.Width, height = sampling ? sampling->Height() : image.Height;
  gui::TDibImage dib(width, height, pair->Pixels, colors);
  // This is the source stride, so it uses the image's width even when fewer pixels are picked.
  const size_t rowBytes = size_t(image.Width) * size_t(info.BytesPerPixel);
  // Sampled, each target row's picked pixels are gathered first and converted as a row.
  uint8_t* picked = sampling && converted ? sampling->Scratch(size_t(width) * size_t(info.BytesPerPixel)) : nullptr;
  for (int32_t r = 0; r < height; ++r) {
    // Image rows follow each other without padding, while DIB rows are aligned to four bytes. A
    // 3-pixel R8G8B8 row takes 9 bytes here, so row 2 starts at byte 18, but it fills a 12-byte
    // scan line; one copy of the whole block would skew the picture.
    const uint8_t* row = image.Bits + (sampling ? sampling->Rows()[size_t(r)] : r) * rowBytes;
    if (sampling) {
      // The comma expression gathers into the scratch row and then points row at it, so
      // ConvertPixels sees adjacent pixels. Without conversion the picks go straight into the scan
      // line, and the memcpy below is skipped.
      if (converted) row = (sampling->Gather(row, picked, 8 * info.BytesPerPixel), picked);
      else sampling->Gather(row, dib.ScanLine(r), 8 * info.BytesPerPixel);
    }
    if (converted) ConvertPixels(row, info, image.Palette, dib.ScanLine(r), target, width);
    else if (!sampling) std::memcpy(dib.ScanLine(r), row, rowBytes);
  }
  // The bitmap is first changed here, so an error raised earlier leaves its old picture in place.
  bitmap.AdoptImage(std::move(dib));
  if (!palette.empty()) bitmap.SetPalette(LogicalPalette(palette.data(), target.PaletteSize));
  else bitmap.SetModified(true);
}

void BitmapToImageData(gui::TBitmap& bitmap, TImageData& image) {
  // Releasing first means that an empty bitmap yields an empty record, not the previous image.
  ReleaseImageData(image);
  if (bitmap.Empty()) return;
  // Neither depth has an entry in BitmapToData. The caller's own bitmap is changed, not a copy.
  if (bitmap.PixelFormat() == gui::pf1bit || bitmap.PixelFormat() == gui::pf4bit) bitmap.SetPixelFormat(gui::pf8bit);
  const TFormatPair* pair = PairForPixels(bitmap.PixelFormat());
  if (!pair) RaiseImagingError(SBadFormatBitmapToData, {static_cast<const void*>(&bitmap)});

  CreateImageData(bitmap.Width(), bitmap.Height(), pair->Data, image);
  if (image.Palette) {
    win::PALETTEENTRY entries[256];
    // The count can be below 256, or 0 on failure; the remaining entries stay as CreateImageData
    // left them. Alpha is set to 255 because GDI palettes carry none.
    const win::UINT count = win::GetPaletteEntries(bitmap.GetPalette(), 0, 256, entries);
    for (win::UINT i = 0; i < count; ++i) image.Palette[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 255};
  }
  const size_t rowBytes = size_t(image.Width) * size_t(FindFormatInfo(image.Format)->BytesPerPixel);
  for (int32_t r = 0; r < image.Height; ++r) std::memcpy(image.Bits + r * rowBytes, bitmap.ScanLine(r), rowBytes);
}

// ---- TImagingGraphic ---------------------------------------------------------------------

TImagingGraphic::TImagingGraphic() { SetPixelFormat(gui::pf24bit); }

void TImagingGraphic::Assign(const gui::TPersistent* Source) {
  if (const auto* image = dynamic_cast<const TBaseImage*>(Source)) {
    // An invalid image is ignored without an error, and the graphic keeps its picture.
    if (image->IsValid()) ImageDataToBitmap(*image->ImageDataRef(), *this);
    return;
  }
  inherited::Assign(Source);
}

void TImagingGraphic::AssignTo(gui::TPersistent* Dest) const {
  if (auto* image = dynamic_cast<TSingleImage*>(Dest)) {
    // Reading a 1- or 4-bit bitmap sets it to 8 bits first.
    BitmapToImageData(const_cast<TImagingGraphic&>(*this), *image->ImageDataRef());
    return;
  }
  inherited::AssignTo(Dest);
}

void TImagingGraphic::LoadImageStream(gui::TStream& Stream) { LoadImage(Stream, nullptr); }

// The result is true whether or not the codec sampled while reading, since ImageDataToBitmap picks
// the pixels otherwise. Failures raise.
bool TImagingGraphic::LoadSampled(gui::TStream& Stream, gui::TStretchSampling& Sampling) {
  LoadImage(Stream, &Sampling);
  return true;
}

void TImagingGraphic::LoadImage(gui::TStream& Stream, gui::TStretchSampling* Sampling) {
  TSingleImage image;
  std::optional<TSampledLoad> sampled;
  // The TSampledLoad has to be alive while the stream is decoded. With a 37x23 sampling, a codec
  // that returns 37x23 pixels has them copied whole, while a 400x300 result is sampled afterwards.
  if (Sampling) sampled.emplace(*Sampling);
  // A format that recognised the data but could not decode them has released the image;
  // when none recognised them, the image is still the default one.
  if (!image.LoadFromStream(Stream)) throw gui::EInvalidGraphic(std::string(image.IsValid() ? SUnsupportedImage : SInvalidImage));
  ImageDataToBitmap(*image.ImageDataRef(), *this, Sampling);
}

// ---- TImagingGraphicForSave --------------------------------------------------------------

TImagingGraphicForSave::TImagingGraphicForSave(TImageFileFormat* fileFormat) {
  // Without a codec the extension stays empty, and SaveImageStream then writes nothing and raises
  // nothing.
  if (!fileFormat) return;
  if (fileFormat->Extensions().Count() > 0) FDefaultExtension = fileFormat->Extensions().Strings(0);
  fileFormat->ValidateOptions();
}

void TImagingGraphicForSave::SaveImageStream(gui::TStream& Stream) {
  if (FDefaultExtension.empty()) return;
  TSingleImage image;
  image.Assign(this);
  // Unknown, or a format that is not supported, keeps the format the bitmap gave.
  if (FSaveFormat != F::Unknown && IsDataFormatSupported(FSaveFormat)) image.SetFormat(FSaveFormat);
  if (!image.SaveToStream(FDefaultExtension, Stream))
    RaiseImagingError(SErrorSavingStream, {static_cast<const void*>(&Stream), FDefaultExtension});
}

void TImagingGraphicForSave::SaveWithOptions(gui::TStream& Stream,
                                             std::initializer_list<std::pair<int32_t, int32_t>> options) {
  // The push comes before the guard exists, so a refused push is never matched by a pop. From then
  // on the options are restored on every way out, including an exception from the save.
  if (!PushImagingOptions()) throw EImagingError(std::string(SOptionStackFull));
  struct TPop {
    ~TPop() { PopImagingOptions(); }
  } pop;
  for (const auto& [id, value] : options) SetImagingOption(id, value);
  SaveImageStream(Stream);
}

// ---- Per-format classes ------------------------------------------------------------------

TImageFileFormat* TImagingBitmap::FileFormat() { return RegisteredFileFormat<TBitmapFileFormat>(); }

TImagingBitmap::TImagingBitmap() : TImagingGraphicForSave(FileFormat()) {
  // The codec's setting is copied at construction, so later changes to the codec do not reach this
  // object. Without the codec, FUseRLE keeps its initial value.
  if (const auto* codec = RegisteredFileFormat<TBitmapFileFormat>()) FUseRLE = codec->UseRLE();
}

// The object's own choice holds for this save only; SaveWithOptions puts the shared option back
// afterwards.
void TImagingBitmap::SaveToStream(gui::TStream& Stream) { SaveWithOptions(Stream, {{BitmapUseRLEOption, FUseRLE}}); }

const gui::TModule ImagingComponentsModule{"ImagingComponents", RegisterPictureClasses, UnregisterPictureClasses};

}  // namespace imaging
