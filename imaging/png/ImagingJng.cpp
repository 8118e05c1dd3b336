// JNG images of the loader and the saver: JPEG colour streams with an alpha channel kept as
// a PNG image stream or as a JPEG stream of its own.
#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/jpeg/ImagingJpeg.h"
#include "imaging/png/ImagingNetworkGraphicsChunks.h"
#include "imaging/png/ImagingNetworkGraphicsMessages.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/core/ImagingScopedImage.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging {

namespace {

using F = TDataFormat;

constexpr uint8_t JngGray = 8, JngColor = 10, JngGrayAlpha = 12, JngColorAlpha = 14;
constexpr uint8_t JpegCompression = 8;
constexpr uint8_t AlphaAsPng = 0;
// Samples of the 8-bit JPEG stream, alone or followed by a 12-bit one.
constexpr uint8_t EightBitSamples = 8, EightAndTwelveBitSamples = 20;

bool HasAlpha(const TJngHeader& h) { return h.ColorType == JngGrayAlpha || h.ColorType == JngColorAlpha; }

void CheckHeader(int32_t width, int32_t height, const TJngHeader& h) {
  if (h.SampleDepth != EightBitSamples && h.SampleDepth != EightAndTwelveBitSamples)
    RaiseCodecError(SJngSampleDepth, {h.SampleDepth});
  const bool knownType = h.ColorType == JngGray || h.ColorType == JngColor || HasAlpha(h);
  bool knownAlpha = true;
  if (HasAlpha(h)) {
    const uint8_t depth = h.AlphaSampleDepth;
    knownAlpha = h.AlphaCompression == AlphaAsPng
                     ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                     : h.AlphaCompression == JpegCompression && depth == 8;
  }
  if (!knownType || h.Compression != JpegCompression || !knownAlpha)
    RaiseCodecError(SJngHeader, {h.ColorType, h.Compression, h.AlphaSampleDepth, h.AlphaCompression});
  CheckDeclaredSize(width, height);
  if (width <= 0 || height <= 0) RaiseCodecError(SPngDimensions, {uint32_t(width), uint32_t(height)});
}

// The JPEG codec reads and writes the memory streams through the stream table.
TImagingIOTable StreamTable() {
  TImagingIOTable table;
  SelectStreamIO();
  GetCurrentIO(table);
  return table;
}

// A handle of the table on the stream, released at the end of the scope.
struct TStreamHandle {
  TStreamHandle(const TImagingIOTable& io, gui::TStream& stream, bool forWriting)
      : IO(io), Handle(forWriting ? io.OpenTarget(&stream) : io.OpenSource(&stream)) {}
  ~TStreamHandle() { IO.ReleaseHandle(Handle); }
  TStreamHandle(const TStreamHandle&) = delete;
  const TImagingIOTable& IO;
  TImagingHandle Handle;
};

// The first image of the JPEG stream.
void DecodeJpegStream(gui::TStream& stream, TImageData& image) {
  const TImagingIOTable io = StreamTable();
  TCustomIOJpegFileFormat codec;
  codec.SetCustomIO(io);
  stream.SetPosition(0);
  TStreamHandle handle(io, stream, false);
  TDynImageDataArray decoded;
  try {
    if (!codec.DecodeImages(handle.Handle, decoded, true) || decoded.empty()) RaiseCodecError(SJngNoImage, {});
  } catch (...) {
    FreeImageDataArray(decoded);
    throw;
  }
  image = decoded[0];
  for (size_t i = 1; i < decoded.size(); ++i) ReleaseImageData(decoded[i]);
}

void EncodeJpegStream(const TImageData& image, int32_t quality, bool progressive, gui::TMemoryStream& stream) {
  const TImagingIOTable io = StreamTable();
  TCustomIOJpegFileFormat codec;
  codec.SetCustomIO(io);
  codec.SetQuality(quality);
  codec.SetProgressive(progressive);
  TStreamHandle handle(io, stream, true);
  TDynImageDataArray one{image};
  codec.EncodeImages(handle.Handle, one, 0);
}

// The last byte of each pixel is its alpha in A8Gray8 and A8R8G8B8.
void CopyAlpha(const TImageData& from, int32_t fromBytes, TImageData& to, int32_t toBytes) {
  const int64_t pixels = int64_t(from.Width) * from.Height;
  for (int64_t p = 0; p < pixels; ++p) to.Bits[p * toBytes + toBytes - 1] = from.Bits[p * fromBytes + fromBytes - 1];
}

}  // namespace

void TNGFileLoader::DecodeJngFrame(TFrameInfo& frame, TImageData& image) {
  const int32_t width = frame.Width, height = frame.Height;
  const TJngHeader& JHDR = frame.JngHeader;
  CheckHeader(width, height, JHDR);
  ReleaseImageData(image);
  // In a sampled load each stream's codec gives the pixels picked from that stream's own size,
  // so the alpha channel lines up with the colour only when both are of the header's size;
  // other sizes are refused there (a whole load stretches the alpha onto the colour).
  gui::TStretchSampling* sampling = TSampledLoad::Current();
  const auto checkPickedAtHeaderSize = [&] {
    if (sampling && (sampling->SourceWidth() != width || sampling->SourceHeight() != height))
      RaiseCodecError(SJngStreamSize, {width, height, sampling->SourceWidth(), sampling->SourceHeight()});
  };
  TScopedImage colour;
  DecodeJpegStream(*PieceStream(frame.JpegPieces), colour.image);
  if (HasAlpha(JHDR) && (colour.image.Format == F::Gray8 || colour.image.Format == F::R8G8B8)) {
    checkPickedAtHeaderSize();
    TScopedImage alpha;
    if (JHDR.AlphaCompression != AlphaAsPng) {
      DecodeJpegStream(*PieceStream(frame.AlphaJpegPieces), alpha.image);
      checkPickedAtHeaderSize();
    } else {
      const TPngHeader header{JHDR.Width, JHDR.Height, JHDR.AlphaSampleDepth, PngGray, 0, JHDR.AlphaFilter,
                              JHDR.AlphaInterlace};
      DecodePngFrame(width, height, header, frame, alpha.image);
    }
    if (alpha.image.Width != colour.image.Width || alpha.image.Height != colour.image.Height)
      ResizeImageData(alpha.image, colour.image.Width, colour.image.Height, TResizeFilter::Nearest);
    if (alpha.image.Format != F::Gray8) ChangeImageFormat(alpha.image, F::Gray8);
    ChangeImageFormat(colour.image, colour.image.Format == F::Gray8 ? F::A8Gray8 : F::A8R8G8B8);
    CopyAlpha(alpha.image, 1, colour.image, FindFormatInfo(colour.image.Format)->BytesPerPixel);
  }
  image = colour.Release();
}

void TNGFileSaver::EncodeJngFrame(const TJngHeader& JHDR, const TImageData& image, gui::TMemoryStream& AlphaJpegData,
                                  gui::TMemoryStream& JpegData, gui::TMemoryStream& PixelData) {
  const TDataFormatInfo& info = *FindFormatInfo(image.Format);
  if (!info.WithAlpha) {
    EncodeJpegStream(image, Quality, Progressive, JpegData);
    return;
  }
  TScopedImage colour, alpha;
  CloneImageData(image, colour.image);
  CreateImageData(image.Width, image.Height, F::Gray8, alpha.image);
  CopyAlpha(image, info.BytesPerPixel, alpha.image, 1);
  ChangeImageFormat(colour.image, info.IsGray ? F::Gray8 : F::R8G8B8);
  EncodeJpegStream(colour.image, Quality, Progressive, JpegData);
  if (LossyAlpha) {
    EncodeJpegStream(alpha.image, Quality, false, AlphaJpegData);
  } else {
    const TPngHeader header{JHDR.Width, JHDR.Height, JHDR.AlphaSampleDepth, PngGray, 0, JHDR.AlphaFilter,
                            JHDR.AlphaInterlace};
    EncodePngFrame(header, alpha.image, PixelData);
  }
}

}  // namespace imaging
