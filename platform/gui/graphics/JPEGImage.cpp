/*
 * Converts between JPEG bytes and bitmap pixels. TJPEGImage keeps both forms, FData and FBitmap,
 * and makes a missing one from the other on demand: DIBNeeded decodes, JPEGNeeded compresses. A
 * load runs through a Decoder into DecodeJpeg, which checks limits, sets up the output and reads
 * rows whole or sampled; members change only once that has succeeded. Decoder and Encoder each own
 * a library session and turn its failures into EJPEG. A changed decoding setting drops the bitmap
 * only while there are bytes to remake it from.
 */
#include "platform/gui/graphics/JPEGImage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/JpegLibrary.h"
#include "platform/gui/graphics/Picture.h"
#include "platform/gui/graphics/StretchSampling.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {

namespace {

// The library's own buffers (whole-image coefficients for progressive files) stay below this.
constexpr size_t kMemoryLimit = size_t(3) * MaxImageBytes;

// Serves both session types. The constructors call this after ending the session, so EndDecoding
// and EndEncoding must leave errors readable.
template <class Session>
[[noreturn]] void Raise(const Session& s) {
  throw EJPEG("JPEG error #%d: %s", {s.errors.code, std::string_view(s.errors.message)});
}

class Decoder {
public:
  explicit Decoder(std::span<const uint8_t> data)
      : FBytes(int64_t(data.size())) {
    // Comes before the session starts: a throw here has nothing to release, and the destructor
    // does not run for a half-built object.
    RefuseEmpty();
    Started(jpeg::StartDecoding(&FSession, data.data(), data.size(), kMemoryLimit));
  }
  // Over the rest of the stream, read a block at a time, for a sampled load; a read that
  // fails ends the data.
  explicit Decoder(TStream& stream) : FBytes(std::max<int64_t>(stream.Size() - stream.Position(), 0)) {
    RefuseEmpty();
    // An exception must not unwind through the library's C frames, so it becomes a count of 0, the
    // end of the data. A negative count is raised to 0 too, as it would turn into a huge size_t.
    const auto read = [](void* context, unsigned char* buffer, size_t size) -> size_t {
      try {
        return size_t(std::max<int64_t>(static_cast<TStream*>(context)->Read(buffer, int64_t(size)), 0));
      } catch (...) {
        return 0;
      }
    };
    Started(jpeg::StartDecodingFrom(&FSession, {read, &stream}, size_t(MaxSampledLibraryBytes)));
  }
  ~Decoder() { jpeg::EndDecoding(&FSession); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  jpeg_decompress_struct& Info() { return FSession.cinfo; }
  void Check(bool ok) const {
    if (!ok) Raise(FSession);
  }
  jpeg::DecodeSession* Session() { return &FSession; }
  // The bytes of data the picture comes from.
  int64_t Bytes() const { return FBytes; }

private:
  // The library would read its own end marker in place of the missing data and call that
  // no JPEG file: an empty one is said to be empty.
  void RefuseEmpty() const {
    if (FBytes == 0) throw EJPEG(EmptyJPEGMessage);
  }
  // A constructor that throws gets no destructor call, so a session that failed to start is ended
  // here before raising.
  void Started(bool ok) {
    if (ok) return;
    jpeg::EndDecoding(&FSession);
    Raise(FSession);
  }

  jpeg::DecodeSession FSession;
  // Fixed at construction: for a stream, what was left from its position then. Reading on does not
  // lower it, so DecodeJpeg can weigh the pixel count against it.
  int64_t FBytes;
};

class Encoder {
public:
  explicit Encoder(const jpeg::EncodeSettings& settings) {
    // As in Decoder::Started, the failed session is ended by hand because ~Encoder will not run.
    if (!jpeg::StartEncoding(&FSession, &settings)) {
      jpeg::EndEncoding(&FSession);
      Raise(FSession);
    }
  }
  ~Encoder() { jpeg::EndEncoding(&FSession); }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  void Check(bool ok) const {
    if (!ok) Raise(FSession);
  }
  jpeg::EncodeSession* Session() { return &FSession; }

private:
  jpeg::EncodeSession FSession;
};

// Adobe files store CMYK inverted (255 = no ink); others store ink. Either way the colour is
// the paper left after cyan, magenta and yellow, darkened by black.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    // From here on all four values mean light let through, 255 being no ink.
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Yellow ink absorbs blue, so y gives the blue byte, and m and c give green and red. Adding
    // 127 rounds to nearest: y = 200, k = 128 gives (25600 + 127) / 255 = 100.
    bgr[0] = uint8_t((y * k + 127) / 255);
    bgr[1] = uint8_t((m * k + 127) / 255);
    bgr[2] = uint8_t((c * k + 127) / 255);
  }
}

struct Decoded {
  TDibImage image;
  int width = 0, height = 0;  // of the file, before scaling
  // Tells of the file's own colour space, not of the grayscale setting asked for.
  bool grey = false;
};

// Every row, straight into the image's rows.
void ReadAllRows(Decoder& decoder, TDibImage& image, bool cmyk) {
  jpeg_decompress_struct& c = decoder.Info();
  // A CMYK row has 4 bytes a pixel and would overrun the image's 3-byte rows, so it is decoded
  // here first and then converted.
  std::vector<uint8_t> cmykRow(cmyk ? size_t(c.output_width) * 4 : 0);
  constexpr JDIMENSION kBatch = 16;
  JSAMPROW rows[kBatch];
  while (c.output_scanline < c.output_height) {
    const JDIMENSION first = c.output_scanline;
    // The count is an upper bound. With 100 rows the batches start at 0, 16 and so on to 96, where
    // only 4 remain; if the library returns fewer, the next round resumes at output_scanline.
    const JDIMENSION count = cmyk ? 1 : std::min(kBatch, c.output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = cmyk ? cmykRow.data() : image.ScanLine(int(first + i));
    JDIMENSION read = 0;
    decoder.Check(jpeg::ReadRows(decoder.Session(), rows, count, &read));
    // No rows and no error means no progress; without this exit the loop would not end.
    if (read == 0) break;
    if (cmyk) CmykToBgr(cmykRow.data(), image.ScanLine(int(first)), c.output_width, c.saw_Adobe_marker);
  }
}

// Only the rows the sampling picks are converted to colours, one at a time into a scratch
// row, and only their picked pixels are kept. The rows after the last picked one are still
// read, so that damage there fails as it does when every row is read.
void ReadSampledRows(Decoder& decoder, TStretchSampling& sampling, TDibImage& image, bool cmyk) {
  jpeg_decompress_struct& c = decoder.Info();
  const size_t rowBytes = size_t(c.output_width) * size_t(c.output_components);
  // One scratch block holds the full decoded row and, for CMYK, the picked 4-byte pixels behind
  // it.
  uint8_t* row = sampling.Scratch(rowBytes + (cmyk ? size_t(sampling.Width()) * 4 : 0));
  uint8_t* picked = row + rowBytes;
  const auto read = [&] {
    JSAMPROW rows[1] = {row};
    JDIMENSION count = 0;
    decoder.Check(jpeg::ReadRows(decoder.Session(), rows, 1, &count));
    return count == 1;
  };
  const bool skips = jpeg::SkipsRowsSafely(c);
  const std::vector<int>& picks = sampling.Rows();
  const size_t keptBytes = size_t(sampling.Width()) * (cmyk ? 3 : size_t(c.output_components));
  for (size_t r = 0; r < picks.size(); ++r) {
    uint8_t* target = image.ScanLine(int(r));
    // An enlarging stretch picks a row more than once, and the library cannot go back to it, so
    // the finished row above is copied. Picks must therefore never descend.
    if (r > 0 && picks[r] == picks[r - 1]) {
      std::memcpy(target, image.ScanLine(int(r - 1)), keptBytes);
      continue;
    }
    const JDIMENSION wanted = JDIMENSION(picks[r]);
    if (c.output_scanline < wanted && skips) {
      JDIMENSION skipped = 0;
      decoder.Check(jpeg::SkipRows(decoder.Session(), wanted - c.output_scanline, &skipped));
    }
    // Covers the whole gap when skipping is not possible, or what a skip left over. With picks 0
    // and 5, output_scanline is 1 after the first; 4 rows are passed over and row 5 is read.
    while (c.output_scanline < wanted && read()) {
    }
    if (c.output_scanline != wanted || !read()) return;
    if (!cmyk) {
      sampling.Gather(row, target, 8 * c.output_components);
    } else {
      // Gathering before converting limits the colour arithmetic to the picked pixels.
      sampling.Gather(row, picked, 32);
      CmykToBgr(picked, target, JDIMENSION(sampling.Width()), c.saw_Adobe_marker);
    }
  }
  while (c.output_scanline < c.output_height && read()) {
  }
}

// Decodes the whole picture, or with a sampling only its picked pixels.
Decoded DecodeJpeg(Decoder& decoder, TJPEGScale scale, TJPEGPerformance performance, bool grayscale,
                   TStretchSampling* sampling = nullptr) {
  jpeg_decompress_struct& c = decoder.Info();
  // Refused before the library makes its buffers: too many pixels, or more than the data hold.
  const int64_t width = c.image_width, height = c.image_height;
  if (!WithinPixelCap(width, height))
    throw EJPEG("JPEG image of %d x %d pixels exceeds the limit of %d pixels", {width, height, MaxPicturePixels});
  // The bound holds for Huffman coding only, so arithmetic-coded files are exempt.
  if (!c.arith_code && width * height > jpeg::MostHuffmanPixels(decoder.Bytes()))
    throw EJPEG("JPEG data of %d bytes cannot hold an image of %d x %d pixels", {decoder.Bytes(), width, height});
  // The limit is computed from the header, so it can replace the starting one only now.
  if (sampling) c.mem->max_memory_to_use = jpeg::SampledMemoryLimit(c);
  Decoded out;
  out.width = int(c.image_width);
  out.height = int(c.image_height);
  out.grey = c.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  // A picture only looked at is shrunk by the library's scaled transform where that still
  // leaves the size it is loaded at: each output pixel then averages its block.
  const int shrink = sampling ? std::countr_zero(unsigned(sampling->Reduction(int(width), int(height)))) : 0;
  c.scale_num = 1;
  // The stronger reduction wins; the two are not multiplied. jsHalf (1) with a sampling reduction
  // of 4 (2 trailing zeros) gives 1 << 2, a quarter.
  c.scale_denom = 1u << std::max<int>(scale, shrink);
  if (performance == jpBestSpeed) {
    c.dct_method = JDCT_IFAST;
    c.do_fancy_upsampling = false;
  }
  // CMYK pictures come out in colour even when grayscale is asked for, since they take the
  // CmykToBgr path into 24-bit rows.
  const bool greyOut = !cmyk && (out.grey || grayscale);
  c.out_color_space = greyOut ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  // Needs the scale and colour space set above, and fills in the output size and component count
  // used below.
  decoder.Check(jpeg::CalcOutputDimensions(decoder.Session()));
  // Made before the library's own buffers: a size GDI cannot hold fails here, cheaply.
  const TPixelFormat format = greyOut ? pf8bit : pf24bit;
  if (sampling) {
    // The picks must index the rows as the library delivers them, after shrinking, not those of
    // the file.
    sampling->SetSource(int(c.output_width), int(c.output_height));
    out.image = TDibImage(sampling->Width(), sampling->Height(), format);
  } else {
    out.image = TDibImage(int(c.output_width), int(c.output_height), format);
  }
  decoder.Check(jpeg::StartOutput(decoder.Session()));
  if (sampling) ReadSampledRows(decoder, *sampling, out.image, cmyk);
  else ReadAllRows(decoder, out.image, cmyk);
  decoder.Check(jpeg::FinishDecoding(decoder.Session()));
  return out;
}

// True only when each pixel byte is its own grey level (entry 10 is 10, 10, 10), so Compress can
// hand the rows over as grey samples. A reversed ramp or a shorter palette fails.
bool IsGreyRamp(TBitmap& bitmap) {
  if (bitmap.PixelFormat() != pf8bit) return false;
  win::PALETTEENTRY entries[256];
  if (win::GetPaletteEntries(bitmap.Palette(), 0, 256, entries) != 256) return false;
  for (int i = 0; i < 256; ++i)
    if (entries[i].peRed != i || entries[i].peGreen != i || entries[i].peBlue != i) return false;
  return true;
}

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::LoadFromStream(TStream& Stream) { Load(Stream, nullptr); }

bool TJPEGImage::LoadSampled(TStream& Stream, TStretchSampling& Sampling) {
  Load(Stream, &Sampling);
  return true;
}

void TJPEGImage::Load(TStream& Stream, TStretchSampling* Sampling) {
  std::vector<uint8_t> data;
  // Declared after data so that it is destroyed first, while the bytes it reads still exist.
  std::optional<Decoder> decoder;
  if (Sampling) {
    // Read as the rows decode: a sampled picture keeps none of the file.
    decoder.emplace(Stream);
  } else {
    data.resize(static_cast<size_t>(std::max<int64_t>(Stream.Size() - Stream.Position(), 0)));
    Stream.ReadBuffer(data.data(), int64_t(data.size()));
    decoder.emplace(data);
  }
  Progress(this, psStarting, 0, false, TRect{}, "");
  Decoded decoded = DecodeJpeg(*decoder, FScale, FPerformance, FGrayscale, Sampling);
  // Empty after a sampled load, which makes a later save compress the bitmap.
  FData = std::move(data);
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->AdoptImage(std::move(decoded.image));
  FImageWidth = decoded.width;
  FImageHeight = decoded.height;
  // Set directly: SetGrayscale would call DecodingChanged and throw away the bitmap just decoded.
  if (decoded.grey) FGrayscale = true;
  Progress(this, psEnding, 100, false, TRect{}, "");
  Changed(this);
}

void TJPEGImage::Decode() {
  Decoder decoder(FData);
  Decoded decoded = DecodeJpeg(decoder, FScale, FPerformance, FGrayscale);
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->AdoptImage(std::move(decoded.image));
}

// Existing bytes are written as they are, so a new quality or progressive setting shows in the
// file only after Compress.
void TJPEGImage::SaveToStream(TStream& Stream) {
  JPEGNeeded();
  Stream.WriteBuffer(FData.data(), int64_t(FData.size()));
}

void TJPEGImage::Compress() {
  if (!FBitmap || FBitmap->Empty()) {
    FData.clear();
    return;
  }
  TBitmap* source = FBitmap.get();
  TBitmap copy;
  const bool grey = IsGreyRamp(*source);
  // Other formats are converted in a local copy, leaving FBitmap in its own format.
  if (!grey && source->PixelFormat() != pf24bit) {
    copy.Assign(source);
    copy.SetPixelFormat(pf24bit);
    source = &copy;
  }
  // The library is asked to turn colour into grey only when the rows are not grey already.
  const jpeg::EncodeSettings settings{JDIMENSION(source->Width()), JDIMENSION(source->Height()), grey ? 1 : 3,
                                      grey ? JCS_GRAYSCALE : JCS_EXT_BGR, FQuality, FGrayscale && !grey, FProgressive};
  Encoder encoder(settings);
  for (int y = 0; y < source->Height(); ++y) {
    JSAMPROW row = static_cast<JSAMPROW>(source->ScanLine(y));
    encoder.Check(jpeg::WriteRows(encoder.Session(), &row, 1));
  }
  encoder.Check(jpeg::FinishEncoding(encoder.Session()));
  // Copied out before the encoder's destructor ends the session. An error earlier leaves the old
  // FData in place.
  FData.assign(encoder.Session()->buffer, encoder.Session()->buffer + encoder.Session()->size);
}

void TJPEGImage::DIBNeeded() {
  if (!FBitmap && !FData.empty()) Decode();
}

void TJPEGImage::JPEGNeeded() {
  if (FData.empty()) Compress();
}

// Never returns null; an empty image gets an empty bitmap. The object keeps ownership, and a load,
// an assignment or a changed decoding setting can destroy the bitmap. While FData holds bytes,
// pixels changed here are saved only after Compress.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TJPEGImage::Assign(const TPersistent* Source) {
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(Source)) {
    // Going on would reset FBitmap and then find nothing to copy, losing a picture that has no
    // bytes.
    if (jpeg == this) return;
    FData = jpeg->FData;
    FImageWidth = jpeg->FImageWidth;
    FImageHeight = jpeg->FImageHeight;
    FQuality = jpeg->FQuality;
    FGrayscale = jpeg->FGrayscale;
    FProgressive = jpeg->FProgressive;
    FPerformance = jpeg->FPerformance;
    FScale = jpeg->FScale;
    FBitmap.reset();
    if (jpeg->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(jpeg->FBitmap.get());
    }
  } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    // The old bytes no longer match; clearing them makes the next save compress the new bitmap.
    FData.clear();
    FBitmap = std::make_unique<TBitmap>();
    FBitmap->Assign(bitmap);
    FImageWidth = bitmap->Width();
    FImageHeight = bitmap->Height();
  } else {
    return inherited::Assign(Source);
  }
  Changed(this);
}

void TJPEGImage::AssignTo(TPersistent* Dest) const {
  // The cast is needed because Bitmap may decode first, filling FBitmap in an object that is
  // logically unchanged.
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) return bitmap->Assign(const_cast<TJPEGImage*>(this)->Bitmap());
  inherited::AssignTo(Dest);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  if (FBitmap) ACanvas->StretchDraw(Rect, FBitmap.get());
}

bool TJPEGImage::GetEmpty() const { return FData.empty() && (!FBitmap || FBitmap->Empty()); }

// A bitmap's own width comes first, which after a sampled load is the sampled one. Otherwise the
// scaled width is worked out without decoding, rounded up: 1001 at jsQuarter gives (1001 + 3) / 4
// = 251.
int TJPEGImage::GetWidth() const {
  if (FBitmap) return FBitmap->Width();
  const int d = 1 << FScale;
  return (FImageWidth + d - 1) / d;
}

int TJPEGImage::GetHeight() const {
  if (FBitmap) return FBitmap->Height();
  const int d = 1 << FScale;
  return (FImageHeight + d - 1) / d;
}

void TJPEGImage::SetWidth(int Value) {
  // Setting the present width is accepted and does nothing.
  if (Value != Width()) throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetHeight(int Value) {
  if (Value != Height()) throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::DecodingChanged() {
  // A bitmap without bytes, from a sampled load or an assigned TBitmap, is the only copy of the
  // picture and is kept.
  if (!FData.empty()) FBitmap.reset();
  Changed(this);
}

void TJPEGImage::SetCompressionQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  DecodingChanged();
}

void TJPEGImage::SetPerformance(TJPEGPerformance Value) {
  if (Value == FPerformance) return;
  FPerformance = Value;
  DecodingChanged();
}

// With bytes loaded, the size follows at once, before any decoding: a file 1000 wide reports 500
// at jsHalf.
void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  DecodingChanged();
}

void InitializeJPEGImage() {
  TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass());
  TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
}

void FinalizeJPEGImage() { TPicture::UnregisterGraphicClass(TJPEGImage::StaticClass()); }

const TModule JPEGImageModule{"JPEGImage", InitializeJPEGImage, FinalizeJPEGImage};

}  // namespace gui
