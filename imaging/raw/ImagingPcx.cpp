/*
 * Decodes PCX images into 8-bit indexed, 24-bit or 32-bit pixels. The header's bits and planes
 * select a variant; after checks of line length and data size, each line passes through
 * TLineDecoder, which undoes the run-length coding, and UnpackLine, which gathers its bits or
 * planes into a row. A sampled load seeks raw lines directly but has to decode run-length data
 * from the top. For indexed images a trailing palette replaces the header's colours, so it is
 * looked for once the reader stands after the pixels.
 */
#include "imaging/raw/ImagingPcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingSampledRows.h"

namespace imaging {

namespace {

constexpr std::string_view SPCXTruncated = "PCX data ends before the image is complete.";
constexpr std::string_view SPCXDimensions = "PCX dimensions %d x %d are not valid.";
constexpr std::string_view SPCXShortLines = "PCX lines of %d bytes cannot hold %d pixels of %d bits.";

constexpr int64_t PcxHeaderSize = 128;
constexpr uint8_t Manufacturer = 10;
constexpr uint8_t PaletteMarker = 12;
constexpr int64_t TrailingPaletteSize = 768;
// A run of up to 63 bytes takes two bytes of input.
constexpr int64_t MaxExpansion = 32;

enum class TVariant { Mono, Planar16, Colors4, Packed16, Index8, RGB, RGBA };

struct TVariantRow {
  uint8_t Bits, Planes;
  TVariant Variant;
};
constexpr TVariantRow Variants[] = {
    {1, 1, TVariant::Mono},   {1, 4, TVariant::Planar16}, {2, 1, TVariant::Colors4}, {4, 1, TVariant::Packed16},
    {8, 1, TVariant::Index8}, {8, 3, TVariant::RGB},      {8, 4, TVariant::RGBA},
};

// Palette16 points into the bytes given to the constructor, so that buffer must outlive the
// header.
struct TPCXHeader {
  uint8_t Encoding, Bits, Planes;
  uint16_t XMin, YMin, XMax, YMax, BytesPerLine;
  const uint8_t* Palette16;  // 16 entries of red, green, blue

  explicit TPCXHeader(const uint8_t* h)
      : Encoding(h[2]), Bits(h[3]), Planes(h[65]), XMin(LoadValue<uint16_t>(h + 4)), YMin(LoadValue<uint16_t>(h + 6)),
        XMax(LoadValue<uint16_t>(h + 8)), YMax(LoadValue<uint16_t>(h + 10)), BytesPerLine(LoadValue<uint16_t>(h + 66)),
        Palette16(h + 16) {}

  // Both bounds are inclusive: 0 to 639 is 640 pixels. Bounds in the wrong order give 0 or less,
  // which DecodeImages refuses.
  int32_t Width() const { return int32_t(XMax) - XMin + 1; }
  int32_t Height() const { return int32_t(YMax) - YMin + 1; }
  // BytesPerLine covers one plane, so four planes of 80 bytes make a line of 320.
  int64_t LineBytes() const { return int64_t(BytesPerLine) * Planes; }
};

// Null for a pair that cannot be decoded, which makes DecodeImages return false.
const TVariantRow* FindVariant(uint8_t bits, uint8_t planes) {
  for (const TVariantRow& row : Variants)
    if (row.Bits == bits && row.Planes == planes) return &row;
  return nullptr;
}

// Scan lines one at a time; a run may carry over into the next line.
class TLineDecoder {
public:
  TLineDecoder(TReadAhead& in, bool runLength) : FIn(in), FRunLength(runLength) {}

  // Size is that of a whole line with all its planes. Lines must be asked for in order, as the
  // rest of a run is kept between calls.
  void Next(uint8_t* line, int64_t size) {
    if (!FRunLength) return FIn.Read(line, size);
    int64_t i = 0;
    while (i < size) {
      if (FPending > 0) {
        // A run of 10 with 4 bytes left in the line fills those 4 and leaves 6 for the next call.
        const int64_t n = std::min(FPending, size - i);
        std::memset(line + i, FValue, size_t(n));
        FPending -= n;
        i += n;
        continue;
      }
      const uint8_t b = FIn.Next();
      // Two high bits set mark a count: 0xC5 0x20 stands for five bytes of 0x20. A pixel byte of
      // 0xC0 or more therefore has to be stored as a run. A count of 0 uses up its value byte and
      // yields nothing.
      if (b >= 0xC0) {
        FPending = b & 0x3F;
        FValue = FIn.Next();
      } else {
        line[i++] = b;
      }
    }
  }

private:
  TReadAhead& FIn;
  bool FRunLength;
  int64_t FPending = 0;
  uint8_t FValue = 0;
};

void UnpackLine(TVariant variant, const uint8_t* line, int32_t width, int32_t bytesPerLine, uint8_t* row) {
  // The planes of a line lie one after another, each bytesPerLine long, padding included.
  const uint8_t* plane[4] = {line, line + bytesPerLine, line + 2 * bytesPerLine, line + 3 * bytesPerLine};
  switch (variant) {
    case TVariant::Mono: return Expand1BitRows(line, row, width, bytesPerLine, 1);
    case TVariant::Colors4: return Expand2BitRows(line, row, width, bytesPerLine, 1);
    case TVariant::Packed16: return Expand4BitRows(line, row, width, bytesPerLine, 1);
    case TVariant::Index8: std::memcpy(row, line, size_t(width)); return;
    case TVariant::Planar16:
      for (int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1 at shift 5.
        const int shift = 7 - x % 8;
        uint8_t index = 0;
        // Plane p supplies bit p of the index, so bits set in planes 0 and 2 give colour 5.
        for (int p = 0; p < 4; ++p) index |= uint8_t(((plane[p][x / 8] >> shift) & 1) << p);
        row[x] = index;
      }
      return;
    case TVariant::RGB:
    case TVariant::RGBA: {
      // Red, green, blue and alpha planes, as every writer of four planes stores them.
      const bool alpha = variant == TVariant::RGBA;
      for (int32_t x = 0; x < width; ++x, row += alpha ? 4 : 3) {
        // Pixels hold blue first in memory, while the file's first plane is red.
        row[0] = plane[2][x];
        row[1] = plane[1][x];
        row[2] = plane[0][x];
        if (alpha) row[3] = plane[3][x];
      }
      return;
    }
  }
}

// The byte 12 and 768 bytes of red, green, blue right after the pixels.
void ReadTrailingPalette(TCodecReader& reader, TPixel32* palette) {
  uint8_t marker = 0;
  const int64_t n = reader.ReadUpTo(&marker, 1);
  if (n == 1 && marker == PaletteMarker) {
    uint8_t rgb[TrailingPaletteSize];
    reader.Read(rgb, TrailingPaletteSize);
    for (int i = 0; i < 256; ++i) palette[i] = {rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 255};
  } else {
    // Takes back the byte that was no marker; at the end of the data n is 0 and nothing moves.
    reader.Skip(-n);
  }
}

}  // namespace

TPCXFileFormat::TPCXFileFormat() {
  FName = "ZSoft Paintbrush Image";
  FCanLoad = true;
  FCanSave = false;
  FIsMultiImage = false;
  ParseMasks("*.pcx");
}

bool TPCXFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  uint8_t h[PcxHeaderSize];
  if (PeekBytes(FIO, handle, h, PcxHeaderSize) < PcxHeaderSize) return false;
  const uint8_t version = h[1], encoding = h[2], bits = h[3], planes = h[65];
  const uint16_t paletteInfo = LoadValue<uint16_t>(h + 68);
  // Bits and planes are tested separately, so 2 bits in 4 planes match here and are turned down
  // later by FindVariant.
  return h[0] == Manufacturer && (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
         (bits == 1 || bits == 2 || bits == 4 || bits == 8) && (planes == 1 || planes == 3 || planes == 4) &&
         (paletteInfo == 1 || paletteInfo == 2);
}

bool TPCXFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  TCodecReader reader(FIO, handle, SPCXTruncated);
  uint8_t raw[PcxHeaderSize];
  reader.Read(raw, PcxHeaderSize);
  const TPCXHeader h(raw);
  const TVariantRow* variant = FindVariant(h.Bits, h.Planes);
  if (!variant) return false;
  const int32_t width = h.Width(), height = h.Height();
  if (width <= 0 || height <= 0) RaiseCodecError(SPCXDimensions, {width, height});
  CheckDeclaredSize(width, height);
  // Keeps UnpackLine within its plane: 10 pixels of 1 bit need 2 bytes, since a single byte holds
  // only 8.
  if (int64_t(h.BytesPerLine) * 8 < int64_t(width) * h.Bits) RaiseCodecError(SPCXShortLines, {h.BytesPerLine, width, h.Bits});
  const int64_t lineBytes = h.LineBytes();
  // Run-length data may grow by up to 63 / 2, rounded up to 32, in the size check below; raw data
  // must be there in full.
  const bool runLength = h.Encoding == 1;
  // The encoded lines must be able to fill the image before anything is allocated for it.
  if (reader.Remaining() * (runLength ? MaxExpansion : 1) < lineBytes * height) reader.Truncated();

  const TVariant kind = variant->Variant;
  const TDataFormat format = kind == TVariant::RGB    ? TDataFormat::R8G8B8
                             : kind == TVariant::RGBA ? TDataFormat::A8R8G8B8
                                                      : TDataFormat::Index8;
  images.resize(1);
  TImageData& image = images[0];
  // Has to come before the palette is filled, because it sets up image.
  TSampledRows rows(width, height, format, image);
  if (h.Bits < 8)
    for (int i = 0; i < 16; ++i) image.Palette[i] = {h.Palette16[i * 3 + 2], h.Palette16[i * 3 + 1], h.Palette16[i * 3], 255};

  const auto unpack = [&](int32_t y, const uint8_t* line) {
    UnpackLine(kind, line, width, h.BytesPerLine, rows.Row(y));
    rows.Put(y);
  };
  if (rows.Sampled() && !runLength) {
    // Raw lines lie at known places: only the picked ones are read.
    const int64_t start = reader.Position();
    rows.ReadPicked(reader.IO(), reader.Handle(), start, lineBytes, lineBytes, false, SPCXTruncated, unpack);
    // The last picked line may not be the last one stored, and the palette is sought right after
    // the pixels.
    reader.Skip(start + lineBytes * height - reader.Position());
  } else {
    // Every line is decoded (a run may carry into the next), only the kept ones unpacked.
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    TReadAhead in(reader);
    TLineDecoder decoder(in, runLength);
    for (int32_t y = 0; y < height; ++y) {
      decoder.Next(line.data(), lineBytes);
      if (rows.Wanted(y)) unpack(y, line.data());
    }
    // Returns the bytes read ahead but not used, so that the reader stands just behind the coded
    // lines.
    in.GiveBack();
  }
  // Applies to every indexed variant, so a trailing palette also overrides the 16 header colours.
  if (format == TDataFormat::Index8) ReadTrailingPalette(reader, image.Palette);
  return true;
}

}  // namespace imaging
