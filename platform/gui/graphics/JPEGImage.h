#pragma once
// TJPEGImage: JPEG pictures through libjpeg. Loading keeps the file's bytes and decodes them
// at once with the library's defaults (accurate integer DCT, smooth upsampling) straight into
// the rows of a bitmap: colour as 24 bits (B, G, R), grey as 8 bits with a grey-ramp palette
// (which draws exactly as 24-bit grey), CMYK converted to RGB. A sampled load decodes only
// the rows a stretch picks (the others are skipped without colour conversion). Saving writes
// the loaded bytes, or compresses the bitmap at CompressionQuality.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/graphics/Graphic.h"
#include "platform/gui/rtl/ModuleInit.h"

namespace gui {

class TBitmap;

// Fatal errors of the library: "JPEG error #<code>: <the library's message>"; data without a
// byte: EmptyJPEGMessage.
QUORVEX_EXCEPTION(EJPEG, EInvalidGraphic);
inline constexpr const char* EmptyJPEGMessage = "The file is empty: it holds no JPEG image";

enum TJPEGPerformance : uint8_t { jpBestQuality, jpBestSpeed };
enum TJPEGScale : uint8_t { jsFullSize, jsHalf, jsQuarter, jsEighth };

class TJPEGImage : public TGraphic {
  QUORVEX_CLASS(TJPEGImage, TGraphic)

public:
  TJPEGImage();
  ~TJPEGImage() override;

  // A TJPEGImage is copied with its bytes; a TBitmap becomes the image to compress.
  void Assign(const TPersistent* Source) override;
  // Raises EJPEG when the library cannot decode the data; the image is unchanged then.
  void LoadFromStream(TStream& Stream) override;
  // Decodes only the rows the sampling picks into a bitmap of its size, reading the stream a
  // block at a time as they decode: the picture keeps none of the file's bytes, only the
  // picked pixels (saving compresses those).
  bool LoadSampled(TStream& Stream, TStretchSampling& Sampling) override;
  void SaveToStream(TStream& Stream) override;
  // Makes the JPEG bytes from the bitmap with the current quality, grey and progressive settings.
  void Compress();
  void DIBNeeded();
  void JPEGNeeded();
  // The decoded picture, decoded now when a setting changed since.
  TBitmap* Bitmap();

  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value);  // 1..100
  // Decoding gives grey; compressing writes grey. A grey file sets it when loaded.
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  bool ProgressiveEncoding() const { return FProgressive; }
  void SetProgressiveEncoding(bool Value) { FProgressive = Value; }
  // jpBestSpeed decodes with the fast DCT and plain upsampling.
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance Value);
  // Decoding at 1/1, 1/2, 1/4 or 1/8 of the size.
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale Value);

  bool GetEmpty() const override;
  int GetWidth() const override;
  int GetHeight() const override;
  // A JPEG's size is its image's: EInvalidGraphicOperation "Cannot change the size of a JPEG image".
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;

protected:
  void AssignTo(TPersistent* Dest) const override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  void Load(TStream& Stream, TStretchSampling* Sampling);
  void Decode();
  void DecodingChanged();

  std::vector<uint8_t> FData;
  std::unique_ptr<TBitmap> FBitmap;
  int FImageWidth = 0, FImageHeight = 0;  // full size, from the file
  int FQuality = 90;
  bool FGrayscale = false, FProgressive = false;
  TJPEGPerformance FPerformance = jpBestQuality;
  TJPEGScale FScale = jsFullSize;
};

// Start-up and shut-down of the JPEG module: registers the class with the picture object for
// "jpeg" and then "jpg" (after the imaging library's registrations), and removes it again.
void InitializeJPEGImage();
void FinalizeJPEGImage();
extern const TModule JPEGImageModule;

}  // namespace gui
