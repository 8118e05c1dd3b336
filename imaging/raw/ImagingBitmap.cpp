#include "imaging/raw/ImagingBitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledRows.h"

namespace imaging {

namespace {

constexpr std::string_view SBitmapHeaderSize = "Bitmap information header of %d bytes is not supported.";
constexpr std::string_view SBitmapUnsupported = "Bitmaps of %d bits per pixel with compression %d are not supported.";
constexpr std::string_view SBitmapDimensions = "Bitmap dimensions %d x %d are not valid.";
constexpr std::string_view SBitmapTruncated = "Bitmap data ends before the image is complete.";
constexpr std::string_view SBitmapWriteFailed = "Bitmap data could not be written.";

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t V4HeaderSize = 108;
// Fields of larger headers beyond the 108-byte form are not read.
constexpr uint32_t MaxHeaderFieldBytes = V4HeaderSize - 4;

enum TCompression : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
constexpr uint32_t LCS_sRGB = 0x73524742;  // 'sRGB'

// Header fields are little-endian, as the machine is.
uint16_t Get16(const uint8_t* p) { return LoadValue<uint16_t>(p); }
uint32_t Get32(const uint8_t* p) { return LoadValue<uint32_t>(p); }
void Put16(uint8_t* p, uint32_t v) { StoreValue(p, uint16_t(v)); }
void Put32(uint8_t* p, uint32_t v) { StoreValue(p, v); }

// What the decoder needs of the file and information headers.
struct TBitmapHeader {
  uint32_t FileSize = 0;
  uint32_t Offset = 0;  // of the pixel data from the start of the file header
  uint32_t HeaderSize = 0;
  int32_t Width = 0;
  int32_t Height = 0;  // negative: rows stored top-down
  uint32_t BitCount = 0;
  uint32_t Compression = BI_RGB;
  uint32_t ImageSize = 0;
  uint32_t ColorsUsed = 0;
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;

  bool IsCore() const { return HeaderSize == CoreHeaderSize; }
  bool TopDown() const { return Height < 0; }
  int32_t Rows() const { return Height < 0 ? -Height : Height; }
  // Bytes of one stored row, padded to 4 bytes.
  int64_t StoredRowSize() const { return (int64_t(Width) * BitCount + 31) / 32 * 4; }
};

// Reads of exactly the asked size through the codec's I/O table; running short means the
// file ends too early.
class TBitmapReader {
public:
  TBitmapReader(const TImagingIOTable& io, TImagingHandle handle) : FIO(io), FHandle(handle) {}

  void Read(void* buffer, int64_t count) {
    if (count > 0 && FIO.ReadBytes(FHandle, buffer, count) != count) RaiseCodecError(SBitmapTruncated);
  }
  void SeekTo(int64_t position) {
    if (FIO.SeekTo(FHandle, position, SeekFromBeginning) != position) RaiseCodecError(SBitmapTruncated);
  }
  int64_t Position() const { return FIO.CurrentPosition(FHandle); }
  int64_t Size() const { return SourceSize(FIO, FHandle); }
  const TImagingIOTable& IO() const { return FIO; }
  TImagingHandle Handle() const { return FHandle; }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
};

TBitmapHeader ReadHeader(TBitmapReader& reader) {
  TBitmapHeader h;
  uint8_t head[FileHeaderSize + 4];
  reader.Read(head, sizeof head);
  h.FileSize = Get32(head + 2);
  h.Offset = Get32(head + 10);
  h.HeaderSize = Get32(head + 14);
  if (h.IsCore()) {
    uint8_t core[8];
    reader.Read(core, sizeof core);
    h.Width = Get16(core);
    h.Height = Get16(core + 2);
    h.BitCount = Get16(core + 6);
    return h;
  }
  // Width, height, planes and bit count must all be there.
  if (h.HeaderSize < 16) RaiseCodecError(SBitmapHeaderSize, {h.HeaderSize});
  std::array<uint8_t, MaxHeaderFieldBytes> info{};
  reader.Read(info.data(), std::min(h.HeaderSize - 4, MaxHeaderFieldBytes));
  h.Width = int32_t(Get32(&info[0]));
  h.Height = int32_t(Get32(&info[4]));
  h.BitCount = Get16(&info[10]);
  h.Compression = Get32(&info[12]);
  h.ImageSize = Get32(&info[16]);
  h.ColorsUsed = Get32(&info[28]);
  h.RedMask = Get32(&info[36]);
  h.GreenMask = Get32(&info[40]);
  h.BlueMask = Get32(&info[44]);
  h.AlphaMask = Get32(&info[48]);
  if (h.Compression == BI_BITFIELDS && h.HeaderSize == InfoHeaderSize) {
    uint8_t masks[12];
    reader.Read(masks, sizeof masks);
    h.RedMask = Get32(masks);
    h.GreenMask = Get32(masks + 4);
    h.BlueMask = Get32(masks + 8);
  }
  return h;
}

void ValidateHeader(const TBitmapHeader& h) {
  const uint32_t bits = h.BitCount;
  const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool supported = knownBits && (h.Compression == BI_RGB || h.Compression == BI_BITFIELDS ||
                                       (h.Compression == BI_RLE8 && bits == 8) ||
                                       (h.Compression == BI_RLE4 && bits == 4));
  if (!supported) RaiseCodecError(SBitmapUnsupported, {bits, h.Compression});
  if (h.Width <= 0 || h.Height == 0 || h.Height == std::numeric_limits<int32_t>::min())
    RaiseCodecError(SBitmapDimensions, {h.Width, h.Height});
}

TDataFormat FormatOf(const TBitmapHeader& h) {
  switch (h.BitCount) {
    case 16:
      if (h.RedMask == 0x0F00) return h.AlphaMask == 0 ? TDataFormat::X4R4G4B4 : TDataFormat::A4R4G4B4;
      return h.RedMask == 0xF800 ? TDataFormat::R5G6B5 : TDataFormat::A1R5G5B5;
    case 24: return TDataFormat::R8G8B8;
    case 32: return TDataFormat::A8R8G8B8;
    default: return TDataFormat::Index8;
  }
}

// The colour table: the count the header names (2^bits when it names none), at most the
// 256 entries of the palette and at most what fits before the pixel data; the rest of an
// oversized table is skipped.
void ReadPalette(TBitmapReader& reader, const TBitmapHeader& h, int64_t start, TImageData& image) {
  const int64_t tableStart = start + FileHeaderSize + h.HeaderSize;
  const int64_t entrySize = h.IsCore() ? 3 : 4;
  int64_t count = !h.IsCore() && h.ColorsUsed ? h.ColorsUsed : int64_t(1) << h.BitCount;
  count = std::min<int64_t>(count, 256);
  if (start + h.Offset > tableStart) count = std::min(count, (start + h.Offset - tableStart) / entrySize);
  std::vector<uint8_t> table(size_t(count * entrySize));
  reader.SeekTo(tableStart);
  reader.Read(table.data(), int64_t(table.size()));
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* entry = &table[size_t(i * entrySize)];
    image.Palette[i] = {entry[0], entry[1], entry[2], 0};
  }
  for (int i = 0; i < 256; ++i) image.Palette[i].A = 255;
}

// Stored row i goes to image row r: from the top for top-down files, else from the bottom.
int32_t ImageRow(const TBitmapHeader& h, int64_t i) { return int32_t(h.TopDown() ? i : h.Rows() - 1 - i); }

// Rows are read where they are stored: every row straight through, or for a sampled image
// only the picked ones. Rows of fewer than 8 bits a pixel are expanded to one
// byte a pixel (sampled, only their picked pixels). A 16-bit file without an alpha mask is read whole even when sampled, since
// whether any pixel sets its top bit decides the format of them all.
void ReadUncompressed(TBitmapReader& reader, const TBitmapHeader& h, int64_t pixelStart, TSampledRows& rows,
                      TImageData& image) {
  const int64_t stored = h.StoredRowSize();
  const bool alphaUnknown = h.AlphaMask == 0 && image.Format == TDataFormat::A1R5G5B5;
  bool topBitSet = false;
  const TSampledRows::TConvert expand = [&](const uint8_t* source, uint8_t* row, int32_t count) {
    (h.BitCount == 1 ? Expand1BitRows : Expand4BitRows)(source, row, count, int32_t(stored), 1);
  };
  const auto keep = [&](int32_t y, const uint8_t* source) {
    if (h.BitCount < 8) return rows.PutConverted(y, source, h.BitCount, expand);
    if (alphaUnknown && !topBitSet) topBitSet = AnyWordTopBitSet(size_t(h.Width), reinterpret_cast<const uint16_t*>(source));
    rows.Put(y, source);
  };
  if (rows.Sampled() && !alphaUnknown) {
    rows.ReadPicked(reader.IO(), reader.Handle(), pixelStart, stored, stored, !h.TopDown(), SBitmapTruncated, keep);
    return;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(stored));
  reader.SeekTo(pixelStart);
  for (int32_t i = 0; i < h.Rows(); ++i) {
    reader.Read(buffer.data(), stored);
    keep(ImageRow(h, i), buffer.data());
  }
  if (alphaUnknown && !topBitSet) image.Format = TDataFormat::X1R5G5B5;
}

// Run-length decoding into the 8-bit image, a row at a time, from the data read as they are
// decoded. Runs are cut at the row's end and at the data's end; data that ends before the
// end-of-bitmap code or the last row is a truncated file. Rows the data skip stay 0.
template <int Bits>
void DecodeRLE(TReadAhead& in, const TBitmapHeader& h, TSampledRows& image) {
  const int32_t width = image.Width();
  const int32_t rows = h.Rows();
  int32_t x = 0;
  int64_t counter = 0;
  uint8_t* current = nullptr;  // the row being written, once begun
  const auto row = [&] {
    if (!current) {
      current = image.Row(ImageRow(h, counter));
      if (image.Sampled()) std::memset(current, 0, size_t(width));
    }
    return current;
  };
  const auto nextRows = [&](int64_t count) {
    if (current) image.Put(ImageRow(h, counter));
    current = nullptr;
    counter += count;
  };
  // Pixel k of a run: for RLE4 the high nibble first, alternating.
  const auto nibble = [](uint8_t value, int64_t k) -> uint8_t {
    if constexpr (Bits == 8) return value;
    else return k % 2 == 0 ? value >> 4 : value & 0x0F;
  };
  std::array<uint8_t, 256> absolute;
  bool complete = false;
  while (!complete && counter < rows && in.Available() >= 2) {
    const uint8_t count = in.Next();
    const uint8_t value = in.Next();
    if (count > 0) {
      const int32_t n = std::min<int32_t>(count, width - x);
      uint8_t* target = row() + x;
      for (int32_t k = 0; k < n; ++k) target[k] = nibble(value, k);
      x += n;
    } else if (value == 0) {
      nextRows(1);
      x = 0;
    } else if (value == 1) {
      complete = true;
    } else if (value == 2) {
      if (in.Available() < 2) break;
      const uint8_t right = in.Next(), down = in.Next();
      x = std::min(x + right, width);
      if (down) nextRows(down);
    } else {
      // An absolute run of `value` pixels, padded to a whole number of 16-bit words.
      const int64_t runBytes = Bits == 8 ? value : (value + 1) / 2;
      const int64_t stored = std::min(runBytes + (runBytes & 1), in.Available());
      in.Read(absolute.data(), stored);
      const int64_t available = std::min<int64_t>(value, stored * 8 / Bits);
      const int32_t n = int32_t(std::min<int64_t>(available, width - x));
      uint8_t* target = row() + x;
      for (int32_t k = 0; k < n; ++k) target[k] = nibble(absolute[size_t(k * Bits / 8)], k);
      x += n;
    }
  }
  nextRows(0);
  if (!complete && counter < rows) RaiseCodecError(SBitmapTruncated);
}

// The bytes of RLE data: the image-size field, else the file size less the offset, else
// everything after the offset; more than the file holds is a truncated file.
int64_t RLEDataSize(TBitmapReader& reader, const TBitmapHeader& h, int64_t start) {
  const int64_t available = reader.Size() - (start + h.Offset);
  int64_t size = h.ImageSize ? int64_t(h.ImageSize) : int64_t(h.FileSize) - h.Offset;
  if (size <= 0) size = available;
  if (size > available) RaiseCodecError(SBitmapTruncated);
  return size;
}

// The RLE data from the reader's position, read a block at a time as they decode.
template <int Bits>
void ReadRLE(TBitmapReader& reader, const TBitmapHeader& h, int64_t start, TSampledRows& image) {
  const int64_t size = RLEDataSize(reader, h, start);
  TCodecReader source(reader.IO(), reader.Handle(), SBitmapTruncated);
  TReadAhead in(source, size);
  DecodeRLE<Bits>(in, h, image);
}

// ---- Writing -----------------------------------------------------------------------------

class TBitmapWriter {
public:
  TBitmapWriter(const TImagingIOTable& io, TImagingHandle handle) : FIO(io), FHandle(handle) {}

  void Write(const void* buffer, int64_t count) {
    if (count > 0 && FIO.WriteBytes(FHandle, buffer, count) != count) RaiseCodecError(SBitmapWriteFailed);
  }
  void SeekTo(int64_t position) {
    if (FIO.SeekTo(FHandle, position, SeekFromBeginning) != position) RaiseCodecError(SBitmapWriteFailed);
  }
  int64_t Position() const { return FIO.CurrentPosition(FHandle); }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
};

// Output collected in blocks of 8192 bytes.
class TBlockOutput {
public:
  explicit TBlockOutput(TBitmapWriter& writer) : FWriter(writer) {}
  void Put(uint8_t byte) {
    if (FCount == FBuffer.size()) Flush();
    FBuffer[FCount++] = byte;
  }
  void Put(const uint8_t* bytes, size_t count) {
    for (size_t k = 0; k < count; ++k) Put(bytes[k]);
  }
  void Flush() {
    FWriter.Write(FBuffer.data(), int64_t(FCount));
    FCount = 0;
  }

private:
  TBitmapWriter& FWriter;
  std::array<uint8_t, 8192> FBuffer;
  size_t FCount = 0;
};

void WriteRLE8(TBitmapWriter& writer, const TImageData& image) {
  TBlockOutput out(writer);
  const int32_t width = image.Width;
  for (int32_t y = image.Height - 1; y >= 0; --y) {
    const uint8_t* row = image.Bits + int64_t(y) * width;
    int32_t x = 0;
    while (x < width) {
      int32_t run = 1;
      while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
      // Without a run: the pixels up to the next pair of equal neighbours.
      int32_t absolute = 0;
      if (run == 1) {
        absolute = 1;
        while (x + absolute < width && absolute < 255 &&
               !(x + absolute + 1 < width && row[x + absolute] == row[x + absolute + 1]))
          ++absolute;
      }
      if (absolute < 3) {
        out.Put(uint8_t(run));
        out.Put(row[x]);
        x += run;
      } else {
        out.Put(0);
        out.Put(uint8_t(absolute));
        out.Put(row + x, size_t(absolute));
        if (absolute % 2) out.Put(0);
        x += absolute;
      }
    }
    out.Put(0);
    out.Put(0);
  }
  out.Put(0);
  out.Put(1);
  out.Flush();
}

void WriteRows(TBitmapWriter& writer, const TImageData& image, int64_t rowBytes, int64_t storedRowSize) {
  std::vector<uint8_t> row(size_t(storedRowSize), 0);
  for (int32_t y = image.Height - 1; y >= 0; --y) {
    std::memcpy(row.data(), image.Bits + y * rowBytes, size_t(rowBytes));
    writer.Write(row.data(), storedRowSize);
  }
}

}  // namespace

TBitmapFileFormat::TBitmapFileFormat() {
  FName = "Windows Bitmap Image";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
  using F = TDataFormat;
  FSaveFormats = {F::Index8,   F::R5G6B5,   F::A1R5G5B5, F::A4R4G4B4, F::X1R5G5B5,
                  F::X4R4G4B4, F::R8G8B8, F::A8R8G8B8, F::X8R8G8B8};
  ParseMasks("*.bmp,*.dib");
  BindOption(BitmapUseRLEOption, &FUseRLE);
}

bool TBitmapFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  if (!handle) return false;
  uint8_t head[FileHeaderSize];
  const int64_t n = FIO.ReadBytes(handle, head, sizeof head);
  FIO.SeekTo(handle, -n, SeekFromCurrent);
  return n == int64_t(sizeof head) && head[0] == 'B' && head[1] == 'M';
}

bool TBitmapFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  images.resize(1);
  TImageData& image = images[0];
  TBitmapReader reader(FIO, handle);
  const int64_t start = reader.Position();
  const TBitmapHeader h = ReadHeader(reader);
  ValidateHeader(h);
  CheckDeclaredSize(h.Width, h.Rows());

  // Uncompressed pixels must all be there before anything is allocated for them.
  const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
  if (!rle && (reader.Size() - (start + h.Offset)) / h.StoredRowSize() < h.Rows()) RaiseCodecError(SBitmapTruncated);

  TSampledRows rows(h.Width, h.Rows(), FormatOf(h), image);
  if (h.BitCount <= 8) ReadPalette(reader, h, start, image);
  reader.SeekTo(start + h.Offset);
  if (h.Compression == BI_RLE8) ReadRLE<8>(reader, h, start, rows);
  else if (h.Compression == BI_RLE4) ReadRLE<4>(reader, h, start, rows);
  else ReadUncompressed(reader, h, start + h.Offset, rows, image);

  // Sampled, 32-bit pixels keep their format: a bitmap holds them alike with alpha or without.
  if (h.AlphaMask == 0 && image.Format == TDataFormat::A8R8G8B8 && !rows.Sampled() &&
      !AnyDWordAlphaSet(size_t(image.Width) * size_t(image.Height), reinterpret_cast<const uint32_t*>(image.Bits)))
    image.Format = TDataFormat::X8R8G8B8;
  return true;
}

void TBitmapFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  using F = TDataFormat;
  F target;
  if (info.IsFloat) target = info.WithAlpha ? F::A8R8G8B8 : F::R8G8B8;
  else if (info.IsGray || info.IsIndexed) target = info.WithAlpha ? F::A8R8G8B8 : F::Index8;
  else target = info.WithAlpha ? F::A8R8G8B8 : info.IsBitPacked ? F::X1R5G5B5 : F::R8G8B8;
  ChangeImageFormat(image, target);
}

bool TBitmapFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  TSavableImage savable;
  if (!MakeSavable(images[size_t(Index)], savable.Image, savable.MustBeFreed)) return false;
  const TImageData& image = savable.Image;
  const TDataFormatInfo& info = FormatInfoOf(image.Format);
  TBitmapWriter writer(FIO, handle);
  const int64_t b = writer.Position();

  std::array<uint8_t, FileHeaderSize> fileHeader{'B', 'M'};
  writer.Write(fileHeader.data(), FileHeaderSize);

  const bool withAlpha16 = image.Format == TDataFormat::A1R5G5B5 || image.Format == TDataFormat::A4R4G4B4;
  const uint32_t headerSize = withAlpha16 ? V4HeaderSize : InfoHeaderSize;
  const uint32_t bitCount = uint32_t(info.BytesPerPixel) * 8;
  uint32_t compression = BI_RGB;
  if (bitCount == 8 && FUseRLE) compression = BI_RLE8;
  else if (bitCount == 16 && image.Format != TDataFormat::X1R5G5B5) compression = BI_BITFIELDS;

  std::array<uint8_t, V4HeaderSize> header{};
  Put32(&header[0], headerSize);
  Put32(&header[4], uint32_t(image.Width));
  Put32(&header[8], uint32_t(image.Height));
  Put16(&header[12], 1);
  Put16(&header[14], bitCount);
  Put32(&header[16], compression);
  Put32(&header[24], 2835);  // 72 dots per inch
  Put32(&header[28], 2835);
  std::array<uint8_t, 16> masks{};
  if (compression == BI_BITFIELDS) {
    const TPackedPixelLayout& layout = *info.PackedLayout;
    Put32(&masks[0], layout.RMask);
    Put32(&masks[4], layout.GMask);
    Put32(&masks[8], layout.BMask);
    Put32(&masks[12], layout.AMask);
  }
  if (headerSize == V4HeaderSize) {
    std::copy(masks.begin(), masks.end(), &header[40]);
    Put32(&header[56], LCS_sRGB);
  }
  writer.Write(header.data(), headerSize);
  if (compression == BI_BITFIELDS && headerSize == InfoHeaderSize) writer.Write(masks.data(), 12);
  if (image.Palette) writer.Write(image.Palette, int64_t(info.PaletteSize) * 4);  // B, G, R, A quads

  const int64_t offset = writer.Position() - b;
  const int64_t rowBytes = int64_t(image.Width) * info.BytesPerPixel;
  if (compression == BI_RLE8) WriteRLE8(writer, image);
  else WriteRows(writer, image, rowBytes, (rowBytes + 3) / 4 * 4);

  const int64_t f = writer.Position();
  Put32(&fileHeader[2], uint32_t(f - b));
  Put32(&fileHeader[10], uint32_t(offset));
  Put32(&header[20], uint32_t(f - b - offset));
  writer.SeekTo(b);
  writer.Write(fileHeader.data(), FileHeaderSize);
  writer.Write(header.data(), headerSize);
  writer.SeekTo(f);
  return true;
}

}  // namespace imaging
