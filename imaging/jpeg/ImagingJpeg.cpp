#include "imaging/jpeg/ImagingJpeg.h"

#include <string>
#include <string_view>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingColors.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/jpeg/ImagingJpegLib.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/ImagingSampledRows.h"
#include "imaging/core/ImagingScopedImage.h"
#include "platform/gui/graphics/JpegLibrary.h"

namespace imaging {

namespace {

constexpr std::string_view SJpegError = "JPEG Error";
constexpr boolean Yes = 1;
constexpr int32_t DefaultJpegQuality = 90;

// libjpeg's own buffers (the whole-image coefficients of progressive files) stay within this,
// or in a sampled load within what gui::jpeg::SampledMemoryLimit allows the picture.
constexpr long MemoryLimit = long(2 * MaxImageDataSize);

// "JPEG Error <code>: <libjpeg's text>", with the text of a failed I/O procedure after it.
[[noreturn]] void RaiseJpegError(const jpeg::TErrorManager& errors) {
  std::string text = gui::Format("%s %d: %s", {SJpegError, errors.code, std::string_view(errors.message)});
  if (errors.detail[0]) text += " (" + std::string(errors.detail) + ")";
  throw EImagingError(text);
}

// A compressor or decompressor with its error manager; destroyed with the object, whatever
// state libjpeg is in. Every libjpeg step goes through Run.
template <class TInfo>
class TJpegSession {
public:
  TJpegSession() { FInfo.err = jpeg::InitErrorManager(FErrors); }
  ~TJpegSession() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&FInfo)); }
  TJpegSession(const TJpegSession&) = delete;
  TJpegSession& operator=(const TJpegSession&) = delete;

  TInfo& Info() { return FInfo; }
  // The step must hold nothing with a destructor (see ImagingJpegLib.h).
  template <class TStep>
  void Run(TStep step) {
    if (!jpeg::JpegProtected(FErrors, step)) RaiseJpegError(FErrors);
  }

protected:
  TInfo FInfo{};
  jpeg::TErrorManager FErrors;
};

class TDecompressor : public TJpegSession<jpeg_decompress_struct> {
public:
  TDecompressor(const TImagingIOTable& io, TImagingHandle handle, long memoryLimit) {
    Run([this, &io, handle, memoryLimit] {
      jpeg_create_decompress(&FInfo);
      FInfo.mem->max_memory_to_use = memoryLimit;
      gui::jpeg::LimitScans(&FInfo);
      jpeg::UseSource(&FInfo, FSource, io, handle);
    });
  }

private:
  jpeg::TSourceManager FSource;
};

class TCompressor : public TJpegSession<jpeg_compress_struct> {
public:
  TCompressor(const TImagingIOTable& io, TImagingHandle handle) {
    Run([this, &io, handle] {
      jpeg_create_compress(&FInfo);
      jpeg::UseDestination(&FInfo, FDestination, io, handle);
    });
  }

private:
  jpeg::TDestinationManager FDestination;
};

// CMYK files store their channels inverted (255 = no ink): complemented, they are the ink
// amounts that CmykToRgb8 takes. Pixels become B, G, R, 255 in place.
void CmykToBgra(TImageData& image) {
  uint8_t* const end = image.Bits + image.Size;
  for (uint8_t* p = image.Bits; p < end; p += 4) {
    uint8_t r, g, b;
    CmykToRgb8(uint8_t(~p[0]), uint8_t(~p[1]), uint8_t(~p[2]), uint8_t(~p[3]), r, g, b);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = 255;
  }
}

}  // namespace

TJpegFileFormat::TJpegFileFormat(TUnboundOptions) {
  FName = "Joint Photographic Experts Group Image";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
  FSaveFormats = {TDataFormat::Gray8, TDataFormat::R8G8B8};
  ParseMasks("*.jpg,*.jpeg,*.jfif,*.jpe,*.jif");
}

TJpegFileFormat::TJpegFileFormat() : TJpegFileFormat(TUnboundOptions{}) {
  BindOption(JpegQualityOption, &FQuality);
  BindOption(JpegProgressiveOption, &FProgressive);
}

bool TJpegFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  if (!handle) return false;
  uint8_t head[10];
  const int64_t n = FIO.ReadBytes(handle, head, sizeof head);
  FIO.SeekTo(handle, -n, SeekFromCurrent);
  return n == int64_t(sizeof head) && head[0] == 0xFF && head[1] == 0xD8;
}

void TJpegFileFormat::ValidateOptions() {
  if (FQuality < 1 || FQuality > 100) FQuality = DefaultJpegQuality;
}

void TJpegFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  ChangeImageFormat(image, info.IsGray ? TDataFormat::Gray8 : TDataFormat::R8G8B8);
}

bool TJpegFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  SetupJpegIO(FIO);
  images.resize(1);
  TImageData& image = images[0];
  const int64_t available = SourceSize(FJpegIO, handle) - FJpegIO.CurrentPosition(handle);
  const bool sampled = TSampledLoad::Current() != nullptr;
  TDecompressor decompressor(FJpegIO, handle, sampled ? long(gui::MaxSampledLibraryBytes) : MemoryLimit);
  jpeg_decompress_struct& info = decompressor.Info();
  decompressor.Run([&info] { jpeg_read_header(&info, Yes); });
  const int64_t width = info.image_width, height = info.image_height;
  CheckDeclaredSize(width, height, available, info.arith_code ? INT64_MAX : gui::jpeg::MostHuffmanPixels(available));
  if (sampled) info.mem->max_memory_to_use = gui::jpeg::SampledMemoryLimit(info);
  info.scale_num = info.scale_denom = 1;

  TDataFormat format;
  switch (info.out_color_space) {
    case JCS_GRAYSCALE: format = TDataFormat::Gray8; break;
    case JCS_RGB:
      format = TDataFormat::R8G8B8;
      info.out_color_space = JCS_EXT_BGR;  // the library's channel order
      break;
    case JCS_CMYK: format = TDataFormat::A8R8G8B8; break;
    default: return false;
  }
  TSampledRows rows(int32_t(width), int32_t(height), format, image);
  decompressor.Run([&info] { jpeg_start_decompress(&info); });
  // A sampled load passes over the rows before each picked one (converting no colours) and
  // still reads those after the last, so that damage there fails as it does when every row
  // is read.
  const bool skips = rows.Sampled() && gui::jpeg::SkipsRowsSafely(info);
  while (info.output_scanline < info.output_height) {
    const auto y = int32_t(info.output_scanline);
    JDIMENSION done = 0;
    if (const int32_t next = rows.NextWanted(y); skips && next > y && next < rows.Height())
      decompressor.Run([&info, &done, count = JDIMENSION(next - y)] { done = jpeg_skip_scanlines(&info, count); });
    if (done) continue;
    JSAMPROW row = rows.Row(y);
    decompressor.Run([&info, &done, &row] { done = jpeg_read_scanlines(&info, &row, 1); });
    if (!done) break;  // libjpeg then fails to finish: too little data
    rows.Put(y);
  }
  decompressor.Run([&info] { jpeg_finish_decompress(&info); });
  if (format == TDataFormat::A8R8G8B8) CmykToBgra(image);
  return true;
}

bool TJpegFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  SetupJpegIO(FIO);
  TScopedImage converted;
  TImageData image;
  bool mustBeFreed = false;
  const bool savable = MakeSavable(images[size_t(Index)], image, mustBeFreed);
  if (mustBeFreed) converted.image = image;
  if (!savable) return false;
  FGrayscale = image.Format == TDataFormat::Gray8;

  TCompressor compressor(FJpegIO, handle);
  jpeg_compress_struct& info = compressor.Info();
  const bool grayscale = FGrayscale, progressive = FProgressive != 0;
  const int32_t quality = FQuality;
  const int64_t rowBytes = int64_t(image.Width) * (grayscale ? 1 : 3);
  compressor.Run([&] {
    info.image_width = JDIMENSION(image.Width);
    info.image_height = JDIMENSION(image.Height);
    info.input_components = grayscale ? 1 : 3;
    // The defaults choose a greyscale or a YCbCr file from the input colour space.
    info.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, Yes);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, Yes);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = image.Bits + int64_t(info.next_scanline) * rowBytes;
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
  });
  return true;
}

// ---- Picture-object class ---------------------------------------------------------------

TImageFileFormat* TImagingJpeg::FileFormat() { return RegisteredFileFormat<TJpegFileFormat>(); }

TImagingJpeg::TImagingJpeg() : TImagingGraphicForSave(FileFormat()) {
  if (const auto* codec = RegisteredFileFormat<TJpegFileFormat>()) {
    FQuality = codec->Quality();
    FProgressive = codec->Progressive();
  }
}

void TImagingJpeg::SaveToStream(gui::TStream& Stream) {
  SaveWithOptions(Stream, {{JpegQualityOption, FQuality}, {JpegProgressiveOption, FProgressive}});
}

}  // namespace imaging
