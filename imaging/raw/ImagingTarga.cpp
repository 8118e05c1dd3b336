#include "imaging/raw/ImagingTarga.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledRows.h"

namespace imaging {

namespace {

constexpr std::string_view STargaTruncated = "Targa data ends before the image is complete.";
constexpr std::string_view STargaDimensions = "Targa dimensions %d x %d are not valid.";
constexpr std::string_view STargaUnsupported = "Targa images of type %d with %d bits per pixel are not supported.";
constexpr std::string_view STargaColorMap = "Targa colour maps with entries of %d bits are not supported.";
constexpr std::string_view STargaTooLarge = "Targa images are at most 65535 pixels wide and high.";
constexpr std::string_view STargaWriteFailed = "Targa data could not be written.";

constexpr int64_t TargaHeaderSize = 18;
constexpr int64_t FooterSize = 26;
constexpr uint16_t ExtensionAreaSize = 495;
constexpr std::string_view FooterSignature = "TRUEVISION-XFILE";  // at offset 8 of the footer
constexpr uint8_t DescriptorTopDown = 0x20;
constexpr int32_t MaxPacketPixels = 128;

struct TTargaHeader {
  uint8_t IDLength, ColorMapType, ImageType;
  uint16_t ColorMapFirst, ColorMapLength;
  uint8_t ColorMapEntrySize;
  uint16_t Width, Height;
  uint8_t PixelSize, Descriptor;

  explicit TTargaHeader(const uint8_t* h)
      : IDLength(h[0]), ColorMapType(h[1]), ImageType(h[2]), ColorMapFirst(LoadValue<uint16_t>(h + 3)),
        ColorMapLength(LoadValue<uint16_t>(h + 5)), ColorMapEntrySize(h[7]), Width(LoadValue<uint16_t>(h + 12)),
        Height(LoadValue<uint16_t>(h + 14)), PixelSize(h[16]), Descriptor(h[17]) {}

  bool ColorMapped() const { return ImageType == 1 || ImageType == 9; }
  bool Grey() const { return ImageType == 3 || ImageType == 11; }
  bool RunLength() const { return ImageType >= 9; }
  int64_t ColorMapBytes() const { return int64_t(ColorMapLength) * ColorMapEntrySize / 8; }
};

TDataFormat FormatByBits(uint8_t bits) {
  switch (bits) {
    case 8: return TDataFormat::Gray8;
    case 15: return TDataFormat::X1R5G5B5;
    case 16: return TDataFormat::A1R5G5B5;
    case 24: return TDataFormat::R8G8B8;
    case 32: return TDataFormat::A8R8G8B8;
    default: return TDataFormat::Unknown;
  }
}

// Indexes and grey values are single bytes; reading wider ones as bytes would scramble them.
TDataFormat FormatOf(const TTargaHeader& h) {
  TDataFormat format = TDataFormat::Unknown;
  if (h.ColorMapped() || h.Grey()) {
    if (h.PixelSize == 8) format = h.ColorMapped() ? TDataFormat::Index8 : TDataFormat::Gray8;
  } else {
    format = FormatByBits(h.PixelSize);
  }
  if (format == TDataFormat::Unknown) RaiseCodecError(STargaUnsupported, {h.ImageType, h.PixelSize});
  return format;
}

// Entry k of the stored map is palette entry first + k: pixels hold the map's own indexes.
void ReadColorMap(TCodecReader& reader, const TTargaHeader& h, TPixel32* palette) {
  const int entryBytes = h.ColorMapEntrySize / 8;
  if (h.ColorMapLength > 0 && entryBytes != 2 && entryBytes != 3 && entryBytes != 4)
    RaiseCodecError(STargaColorMap, {h.ColorMapEntrySize});
  std::vector<uint8_t> map(size_t(h.ColorMapBytes()));
  reader.Read(map.data(), int64_t(map.size()));
  const int32_t count = std::min<int32_t>(h.ColorMapLength, 256 - std::min<int32_t>(h.ColorMapFirst, 256));
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* e = &map[size_t(k * entryBytes)];
    TPixel32& entry = palette[h.ColorMapFirst + k];
    if (entryBytes == 2) {
      const uint16_t v = LoadValue<uint16_t>(e);
      entry = {uint8_t((v & 0x1F) << 3), uint8_t(((v >> 5) & 0x1F) << 3), uint8_t(((v >> 10) & 0x1F) << 3),
               uint8_t(v & 0x8000 ? 255 : 0)};
    } else {
      entry = {e[0], e[1], e[2], entryBytes == 4 ? e[3] : uint8_t(255)};
    }
  }
}

// Packets in the order stored, a row at a time; a packet may run on into the next row, and
// one reaching past the last pixel is cut there.
class TRunLengthRows {
public:
  TRunLengthRows(TReadAhead& in, int32_t bpp) : FIn(in), FBpp(bpp) {}

  void Row(uint8_t* target, int32_t width) {
    for (int32_t x = 0; x < width;) {
      if (FLeft == 0) {
        const uint8_t header = FIn.Next();
        FLeft = (header & 0x7F) + 1;
        FRun = header & 0x80;
        if (FRun) FIn.Read(FPixel, FBpp);
      }
      const int32_t n = std::min(FLeft, width - x);
      uint8_t* at = target + int64_t(x) * FBpp;
      if (FRun) {
        for (int32_t k = 0; k < n; ++k) std::memcpy(at + k * FBpp, FPixel, size_t(FBpp));
      } else {
        FIn.Read(at, int64_t(n) * FBpp);
      }
      x += n;
      FLeft -= n;
    }
  }

private:
  TReadAhead& FIn;
  int32_t FBpp;
  int32_t FLeft = 0;  // pixels left in the current packet
  bool FRun = false;
  uint8_t FPixel[4] = {};
};

// Extension areas and footers after the pixels, as many as follow one another; the source
// is left after the last one. At the end of the data nothing is read: a file stream would
// ask the system for every read there.
void SkipTrailingBlocks(TCodecReader& reader) {
  bool found;
  do {
    if (reader.Remaining() <= 0) return;
    found = false;
    uint8_t size[2];
    int64_t n = reader.ReadUpTo(size, 2);
    if (n == 2 && LoadValue<uint16_t>(size) == ExtensionAreaSize) {
      reader.Skip(std::min<int64_t>(ExtensionAreaSize - 2, reader.Remaining()));
      found = true;
    } else {
      reader.Skip(-n);
    }
    uint8_t footer[FooterSize];
    n = reader.ReadUpTo(footer, FooterSize);
    if (n == FooterSize && std::string_view(reinterpret_cast<char*>(footer) + 8, FooterSignature.size()) == FooterSignature)
      found = true;
    else
      reader.Skip(-n);
  } while (found);
}

// One row: a run packet where the next two pixels are equal, otherwise a raw packet of the
// pixels before the next pair of equal neighbours (all but the last pixel when none
// follows; the last then goes alone).
void EncodeRow(const uint8_t* row, int32_t width, int32_t bpp, std::vector<uint8_t>& out) {
  const auto equal = [&](int32_t a, int32_t b) { return std::memcmp(row + a * bpp, row + b * bpp, size_t(bpp)) == 0; };
  int32_t x = 0;
  while (x < width) {
    int32_t n = 1;
    if (x + 1 < width && equal(x, x + 1)) {
      while (x + n < width && n < MaxPacketPixels && equal(x, x + n)) ++n;
      out.push_back(uint8_t((n - 1) | 0x80));
      out.insert(out.end(), row + x * bpp, row + (x + 1) * bpp);
    } else {
      // Pairs further on than a packet holds make no difference.
      const int32_t last = std::min(width - 2, x + MaxPacketPixels);
      int32_t pair = x + 1;
      while (pair <= last && !equal(pair, pair + 1)) ++pair;
      n = std::clamp(pair <= last ? pair - x : width - 1 - x, 1, MaxPacketPixels);
      out.push_back(uint8_t(n - 1));
      out.insert(out.end(), row + x * bpp, row + (x + n) * bpp);
    }
    x += n;
  }
}

}  // namespace

TTargaFileFormat::TTargaFileFormat() {
  FName = "Truevision Targa Image";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
  using F = TDataFormat;
  FSaveFormats = {F::Index8, F::Gray8, F::A1R5G5B5, F::R8G8B8, F::A8R8G8B8};
  ParseMasks("*.tga");
  BindOption(TargaUseRLEOption, &FUseRLE);
}

bool TTargaFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  uint8_t h[TargaHeaderSize];
  if (PeekBytes(FIO, handle, h, TargaHeaderSize) < TargaHeaderSize) return false;
  const uint8_t type = h[2], mapBits = h[7], bits = h[16];
  const bool knownType = type < 4 || (type >= 9 && type <= 11);
  const bool knownBits = bits == 1 || bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
  const bool knownMap = mapBits == 0 || mapBits == 16 || mapBits == 24 || mapBits == 32;
  return knownType && knownBits && knownMap;
}

bool TTargaFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  TCodecReader reader(FIO, handle, STargaTruncated);
  uint8_t raw[TargaHeaderSize];
  reader.Read(raw, TargaHeaderSize);
  const TTargaHeader h(raw);
  reader.Skip(h.IDLength);
  if (h.Width == 0 || h.Height == 0) RaiseCodecError(STargaDimensions, {h.Width, h.Height});
  CheckDeclaredSize(h.Width, h.Height);
  const TDataFormat format = FormatOf(h);
  // The data must be able to hold the pixels before anything is allocated for them; a run
  // packet gives at most 128 pixels.
  const int32_t bpp = FindFormatInfo(format)->BytesPerPixel;
  const int64_t pixels = int64_t(h.Width) * h.Height;
  if (reader.Remaining() * (h.RunLength() ? MaxPacketPixels : 1) < pixels * bpp) reader.Truncated();

  images.resize(1);
  TImageData& image = images[0];
  TSampledRows rows(h.Width, h.Height, format, image);
  if (h.ColorMapType == 1) {
    if (h.ColorMapped()) ReadColorMap(reader, h, image.Palette);
    else reader.Skip(h.ColorMapBytes());
  }
  const bool topDown = h.Descriptor & DescriptorTopDown;
  const auto imageRow = [&](int32_t stored) { return topDown ? stored : h.Height - 1 - stored; };
  // Whether any pixel sets its top bit decides the format of them all: such a picture is
  // read whole even when sampled.
  const bool alphaUnknown = format == TDataFormat::A1R5G5B5;
  bool topBitSet = false;
  const auto put = [&](int32_t y) {
    if (alphaUnknown && !topBitSet) topBitSet = AnyWordTopBitSet(h.Width, reinterpret_cast<const uint16_t*>(rows.Row(y)));
    rows.Put(y);
  };
  if (h.RunLength()) {
    TReadAhead in(reader);
    TRunLengthRows runs(in, bpp);
    for (int32_t i = 0; i < h.Height; ++i) {
      runs.Row(rows.Row(imageRow(i)), h.Width);
      put(imageRow(i));
    }
    in.GiveBack();
  } else if (!rows.Sampled()) {
    reader.Read(image.Bits, image.Size);
    topBitSet = alphaUnknown && AnyWordTopBitSet(size_t(pixels), reinterpret_cast<const uint16_t*>(image.Bits));
    if (!topDown) FlipImageData(image);
  } else {
    // Only the picked rows are read (all of them when their format is not yet known); the
    // source is left after the pixels.
    const int64_t start = reader.Position(), rowBytes = rows.RowBytes();
    const auto keep = [&](int32_t y, const uint8_t* stored) { rows.Put(y, stored); };
    if (alphaUnknown) {
      for (int32_t i = 0; i < h.Height; ++i) {
        reader.Read(rows.Row(imageRow(i)), rowBytes);
        put(imageRow(i));
      }
    } else {
      rows.ReadPicked(reader.IO(), reader.Handle(), start, rowBytes, rowBytes, !topDown, STargaTruncated, keep);
      reader.Skip(start + pixels * bpp - reader.Position());
    }
  }
  if (alphaUnknown && !topBitSet) image.Format = TDataFormat::X1R5G5B5;
  SkipTrailingBlocks(reader);
  return true;
}

void TTargaFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  using F = TDataFormat;
  F target;
  if (info.IsGray) target = info.WithAlpha ? F::A8R8G8B8 : F::Gray8;
  else if (info.IsIndexed) target = F::Index8;
  else if (info.WithAlpha) target = F::A8R8G8B8;
  else target = info.IsBitPacked ? F::A1R5G5B5 : F::R8G8B8;
  ChangeImageFormat(image, target);
}

bool TTargaFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  TSavableImage savable;
  if (!MakeSavable(images[size_t(Index)], savable.Image, savable.MustBeFreed)) return false;
  const TImageData& image = savable.Image;
  const TDataFormatInfo& info = FormatInfoOf(image.Format);
  if (image.Width > 0xFFFF || image.Height > 0xFFFF) RaiseCodecError(STargaTooLarge);
  const int32_t bpp = info.BytesPerPixel;

  std::array<uint8_t, TargaHeaderSize> header{};
  header[1] = image.Palette ? 1 : 0;
  header[2] = uint8_t((info.IsIndexed ? 1 : info.IsGray ? 3 : 2) + (FUseRLE ? 8 : 0));
  StoreValue(&header[5], uint16_t(image.Palette ? info.PaletteSize : 0));
  header[7] = image.Palette ? 24 : 0;
  StoreValue(&header[12], uint16_t(image.Width));
  StoreValue(&header[14], uint16_t(image.Height));
  header[16] = uint8_t(bpp * 8);
  header[17] = image.Format == TDataFormat::A8R8G8B8   ? 0x28
               : image.Format == TDataFormat::A1R5G5B5 ? 0x21
                                                       : DescriptorTopDown;
  TCodecWriter writer(FIO, handle, STargaWriteFailed);
  writer.Write(header.data(), TargaHeaderSize);
  if (image.Palette) {
    std::vector<uint8_t> map;
    for (int32_t i = 0; i < info.PaletteSize; ++i) map.insert(map.end(), {image.Palette[i].B, image.Palette[i].G, image.Palette[i].R});
    writer.Write(map.data(), int64_t(map.size()));
  }
  if (!FUseRLE) {
    writer.Write(image.Bits, image.Size);
    return true;
  }
  std::vector<uint8_t> packets;
  packets.reserve(size_t(image.Size + image.Size / 64 + image.Height));
  const int64_t rowBytes = int64_t(image.Width) * bpp;
  for (int32_t y = 0; y < image.Height; ++y) EncodeRow(image.Bits + y * rowBytes, image.Width, bpp, packets);
  writer.Write(packets.data(), int64_t(packets.size()));
  return true;
}

}  // namespace imaging
