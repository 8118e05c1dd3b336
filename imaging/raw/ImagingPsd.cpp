/*
 * Loads the merged image of a Photoshop file and saves an image as one, optionally with a single
 * layer, using the same PackBits coding for both. Loading runs forward through header, mode data,
 * resources, layers and channel data; layers are passed over. The header's mode, depth and channel
 * count choose the pixel format, and one mapping function places the file's separate channels
 * inside interleaved pixels for both directions. Saving writes the sections in that same order and
 * then seeks back to fill in lengths and row counts, so the target must be seekable. Short reads
 * and writes throw, while unsupported variants return false.
 */
#include "imaging/raw/ImagingPsd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingColors.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingImageToSave.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledRows.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

constexpr std::string_view SPsdTruncated = "Photoshop image data ends before the image is complete.";
constexpr std::string_view SPsdWriteFailed = "Photoshop image data could not be written.";
constexpr std::string_view SPsdTooLarge = "Photoshop images are at most 30000 pixels on a side; this one is %u x %u.";

constexpr int64_t PsdHeaderSize = 26;
// 256 red, then 256 green, then 256 blue bytes, not triples.
constexpr int64_t PaletteBytes = 768;
// The largest width and height the format allows; their rows' PackBits counts fit 16 bits.
constexpr int32_t MaxDimension = 30000;

// These are the values stored in the file and are compared with the header field directly, so they
// must not be renumbered.
enum TColorMode : uint16_t {
  ModeBitmap = 0, ModeGrayscale = 1, ModeIndexed = 2, ModeRGB = 3, ModeCMYK = 4,
  ModeMultichannel = 7, ModeDuotone = 8, ModeLab = 9,
};
enum TPsdCompression : uint16_t { CompressionRaw = 0, CompressionRLE = 1 };

// ParsePsdHeader fills the fields by position; reordering them would silently mix up height and
// width or depth and mode.
struct TPsdHeader {
  uint16_t Channels = 0;
  uint32_t Height = 0;
  uint32_t Width = 0;
  uint16_t Depth = 0;
  uint16_t Mode = 0;
};

// Header and resource fields are big-endian.
uint16_t BigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
// The bytes are widened to unsigned first, because shifting a promoted int by 24 could reach its
// sign bit.
uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The fields start at byte 12, after the 4-byte signature, the 2-byte version and 6 reserved
// bytes. Height comes before width.
TPsdHeader ParsePsdHeader(const uint8_t* head) {
  return {BigEndian16(head + 12), BigEndian32(head + 14), BigEndian32(head + 18), BigEndian16(head + 22),
          BigEndian16(head + 24)};
}

// The image format for the file's mode, depth and channels; Unknown for what is not read:
// bitmap and Lab modes, other depths, CMYK without four channels or at 32 bits, and empty
// images.
TDataFormat FormatOf(const TPsdHeader& h) {
  using F = TDataFormat;
  // Besides rejecting empty images this keeps the row and channel product nonzero, which
  // ReadChannels divides by.
  if (h.Channels == 0 || h.Width == 0 || h.Height == 0) return F::Unknown;
  const bool one = h.Channels == 1;
  switch (h.Mode) {
    case ModeGrayscale:
    case ModeDuotone:
      // With two or more channels the second becomes alpha; PsdChannelSlot drops those after it.
      if (h.Depth == 8) return one ? F::Gray8 : F::A8Gray8;
      if (h.Depth == 16) return one ? F::Gray16 : F::A16Gray16;
      return h.Depth == 32 && one ? F::R32F : F::Unknown;
    case ModeIndexed:
      return h.Depth == 8 ? F::Index8 : F::Unknown;
    case ModeCMYK:
      // CMYK needs the four slots of an alpha format to hold its inks until ConvertCmyk turns them
      // into colour, hence the minimum of four channels before falling through.
      if (h.Channels < 4 || h.Depth == 32) return F::Unknown;
      [[fallthrough]];
    case ModeRGB:
    case ModeMultichannel:
      if (h.Channels < 3) return F::Unknown;
      if (h.Depth == 8) return h.Channels == 3 ? F::R8G8B8 : F::A8R8G8B8;
      if (h.Depth == 16) return h.Channels == 3 ? F::R16G16B16 : F::A16R16G16B16;
      // Three-channel float files also get the four-channel format; DecodeImages fills in the
      // alpha afterwards.
      return h.Depth == 32 ? F::A32R32G32B32F : F::Unknown;
    default:
      return F::Unknown;
  }
}

// An alpha channel of its own (the alpha of indexed formats lives in the palette).
bool HasAlphaChannel(const TDataFormatInfo& info) { return info.WithAlpha && !info.IsIndexed; }

// The pixel channel of file channel c, or -1 for a channel that is skipped: colours go to
// the blue-green-red pixel in reverse, a first extra channel becomes alpha, CMYK's C, M, Y,
// K go to bytes 3, 2, 1, 0.
int32_t PsdChannelSlot(const TDataFormatInfo& info, uint16_t mode, int32_t c) {
  if (c > 4) return -1;
  const int32_t n = info.ChannelCount;
  // For A8R8G8B8 in RGB mode, file channels 0, 1, 2, 3 go to slots 2, 1, 0, 3. For R8G8B8 they go
  // to 2, 1, 0, and channel 3 gives -1 and is skipped.
  const int32_t slot = HasAlphaChannel(info) && mode != ModeCMYK ? (c == n - 1 ? c : n - c - 2) : n - c - 1;
  return std::max(slot, -1);
}

// Big-endian samples to the machine's order and back.
void SwapSamples(uint8_t* row, int64_t samples, int32_t bytesPerChannel) {
  // One-byte samples match neither case and stay as they are.
  if (bytesPerChannel == 2) SwapBytes16Array(reinterpret_cast<uint16_t*>(row), size_t(samples));
  else if (bytesPerChannel == 4) SwapBytes32Array(reinterpret_cast<uint32_t*>(row), size_t(samples));
}

// ---- Reading ----------------------------------------------------------------------------------

// Reads of exactly the asked size; running short means the file ends too early.
class TPsdReader {
public:
  // The size is taken once, at construction, and the IO table is held by reference, so it must
  // outlive the reader.
  TPsdReader(const TImagingIOTable& io, TImagingHandle handle)
      : FIO(io), FHandle(handle), FSize(SourceSize(io, handle)) {}

  void Read(void* buffer, int64_t count) {
    if (count > 0 && FIO.ReadBytes(FHandle, buffer, count) != count) Truncated();
  }
  uint16_t U16() {
    uint8_t b[2];
    Read(b, 2);
    return BigEndian16(b);
  }
  uint32_t U32() {
    uint8_t b[4];
    Read(b, 4);
    return BigEndian32(b);
  }
  void Skip(int64_t count) {
    // Seeking beyond the end need not fail by itself, so the length is compared first. A 32-bit
    // length from the file fits int64_t and cannot turn negative here.
    if (count > Remaining()) Truncated();
    FIO.SeekTo(FHandle, count, SeekFromCurrent);
  }
  int64_t Remaining() const { return FSize - FIO.CurrentPosition(FHandle); }
  [[noreturn]] static void Truncated() { throw EImagingError(std::string(SPsdTruncated)); }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  int64_t FSize;
};

// Entries the file does not store stay zero, and bytes beyond 768 are skipped so the next section
// is found. A length of 300 gives all 256 reds, 44 greens and no blues. Each entry is opaque.
void ReadPalette(TPsdReader& reader, uint32_t length, TPixel32* palette) {
  std::array<uint8_t, PaletteBytes> map{};
  const int64_t stored = std::min<int64_t>(length, PaletteBytes);
  reader.Read(map.data(), stored);
  reader.Skip(length - stored);
  for (int i = 0; i < 256; ++i) palette[i] = {map[size_t(512 + i)], map[size_t(256 + i)], map[size_t(i)], 255};
}

template <class T>
void ConvertCmyk(TImageData& image, int32_t bytesPerPixel, void (*convert)(T, T, T, T, T&, T&, T&)) {
  uint8_t* const end = image.Bits + image.Size;
  for (uint8_t* p = image.Bits; p < end; p += bytesPerPixel) {
    // PsdChannelSlot has put C, M, Y and K at 3, 2, 1 and 0. The inputs are passed by value, so
    // the results can be written over the same samples.
    T* c = reinterpret_cast<T*>(p);
    // Stored inverted: 0 is full ink.
    convert(T(~c[3]), T(~c[2]), T(~c[1]), T(~c[0]), c[2], c[1], c[0]);
    // Cyan was kept here, so alpha may replace it only after the conversion. All bits set is full
    // opacity, 255 or 65535.
    c[3] = T(~T(0));
  }
}

void SetOpaque(TImageData& image) {
  auto* pixel = reinterpret_cast<TPixelFP*>(image.Bits);
  for (int64_t i = 0, n = int64_t(image.Width) * image.Height; i < n; ++i) pixel[i].A = 1.0f;
}

// The merged image's channels, one after another, rows top to bottom.
void ReadChannels(TPsdReader& reader, const TPsdHeader& h, TDataFormat format, bool rle, TImageData& image) {
  const TDataFormatInfo& info = TImageFileFormat::FormatInfoOf(format);
  // FormatOf lets only depths 8, 16 and 32 through, which gives 1, 2 or 4 bytes.
  const int32_t bytesPerChannel = h.Depth / 8;
  const int64_t rowBytes = int64_t(h.Width) * bytesPerChannel;
  const int64_t rows = h.Height;

  // Every byte of the data must be there before anything is allocated for it.
  std::vector<uint16_t> counts;
  if (rle) {
    const int64_t entries = rows * h.Channels;
    // The table of row counts is itself checked before memory is taken for it, since its size
    // comes straight from the header.
    if (entries * 2 > reader.Remaining()) TPsdReader::Truncated();
    counts.resize(size_t(entries));
    reader.Read(counts.data(), entries * 2);
    SwapBytes16Array(counts.data(), counts.size());
  }
  const int64_t remaining = reader.Remaining();
  // Rounding down in the division loses nothing: 10 rows of 10 bytes in 3 channels need 300 bytes,
  // and with 299 left 299 / 30 is 9, less than 10, so the data count as truncated.
  if (rle ? std::accumulate(counts.begin(), counts.end(), int64_t(0)) > remaining
          : rowBytes > remaining / (rows * h.Channels))
    TPsdReader::Truncated();

  TSampledRows sampled(int32_t(h.Width), int32_t(h.Height), format, image);
  // One buffer sized for the longest packed row serves all rows. The counts cannot be empty here
  // because rows and channels are both nonzero.
  std::vector<uint8_t> packed(rle ? *std::max_element(counts.begin(), counts.end()) : 0);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  // Rows a sampled load passes over are skipped together, before the next row read.
  int64_t skipped = 0;
  for (int32_t c = 0; c < h.Channels; ++c) {
    const int32_t slot = PsdChannelSlot(info, h.Mode, c);
    // The table lists all rows of channel 0, then all of channel 1, and so on.
    const uint16_t* channelCounts = rle ? &counts[size_t(c * rows)] : nullptr;
    if (slot < 0) {
      skipped += rle ? std::accumulate(channelCounts, channelCounts + rows, int64_t(0)) : rowBytes * rows;
      continue;
    }
    for (int64_t y = 0; y < rows; ++y) {
      if (!sampled.Wanted(int32_t(y))) {
        skipped += rle ? channelCounts[y] : rowBytes;
        continue;
      }
      // The pending bytes must be passed before this row is read, or it would start in the data of
      // an earlier row. The exchange resets the sum so they are not skipped twice.
      if (skipped) reader.Skip(std::exchange(skipped, 0));
      if (rle) {
        reader.Read(packed.data(), channelCounts[y]);
        // Packed data may decode to less than a full row; without clearing, the tail would show
        // the previous row.
        std::fill(row.begin(), row.end(), 0);
        PackBitsDecodeRow(packed.data(), channelCounts[y], row.data(), rowBytes);
      } else {
        reader.Read(row.data(), rowBytes);
      }
      // PackBits works on bytes in file order, so the samples are swapped only after unpacking.
      SwapSamples(row.data(), h.Width, bytesPerChannel);
      sampled.PutChannel(int32_t(y), row.data(), bytesPerChannel, slot * bytesPerChannel);
    }
  }
  if (skipped) reader.Skip(skipped);
}

// ---- Writing ----------------------------------------------------------------------------------

class TPsdWriter {
public:
  TPsdWriter(const TImagingIOTable& io, TImagingHandle handle) : FIO(io), FHandle(handle) {}

  // A short write throws, so the callers need not check results.
  void Write(const void* buffer, int64_t count) {
    if (count > 0 && FIO.WriteBytes(FHandle, buffer, count) != count) Failed();
  }
  void U8(uint8_t value) { Write(&value, 1); }
  // Only the low 16 bits are written, which lets callers pass wider values such as 0xFFFF without
  // a cast.
  void U16(uint32_t value) {
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    Write(b, 2);
  }
  void U32(uint32_t value) {
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    Write(b, 4);
  }
  void Text(std::string_view text) { Write(text.data(), int64_t(text.size())); }
  int64_t Position() const { return FIO.CurrentPosition(FHandle); }
  void SeekTo(int64_t position) {
    if (FIO.SeekTo(FHandle, position, SeekFromBeginning) != position) Failed();
  }
  // Fills in a 32-bit value written earlier as a placeholder and comes back.
  void Patch32(int64_t position, uint32_t value) {
    // The position is saved first because later writes must continue at the end, not after the
    // patched field.
    const int64_t here = Position();
    SeekTo(position);
    U32(value);
    SeekTo(here);
  }

private:
  [[noreturn]] static void Failed() { throw EImagingError(std::string(SPsdWriteFailed)); }

  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
};

// Gathers and writes one image channel's rows; PackBits rows have their byte counts patched
// in at countsAt. Returns the bytes of the rows.
int64_t WriteChannel(TPsdWriter& writer, const TImageData& image, const TDataFormatInfo& info, int32_t c, bool rle,
                     int64_t countsAt) {
  const int32_t bytesPerChannel = info.BytesPerPixel / info.ChannelCount;
  // Saved files are never CMYK, so the RGB mapping is used for every format. For R16G16B16, file
  // channel 0 is slot 2, and red starts at byte 4 of each pixel.
  const int64_t offset = int64_t(PsdChannelSlot(info, ModeRGB, c)) * bytesPerChannel;
  const int64_t rowBytes = int64_t(image.Width) * bytesPerChannel;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  std::vector<uint8_t> packed(static_cast<size_t>(PackBitsBound(rowBytes)));
  std::vector<uint8_t> counts;
  int64_t written = 0;
  for (int32_t y = 0; y < image.Height; ++y) {
    const uint8_t* pixel = image.Bits + int64_t(y) * image.Width * info.BytesPerPixel + offset;
    for (int64_t x = 0; x < image.Width; ++x, pixel += info.BytesPerPixel)
      std::memcpy(&row[size_t(x * bytesPerChannel)], pixel, size_t(bytesPerChannel));
    SwapSamples(row.data(), image.Width, bytesPerChannel);
    if (!rle) {
      writer.Write(row.data(), rowBytes);
      written += rowBytes;
      continue;
    }
    const int64_t n = PackBitsEncodeRow(row.data(), rowBytes, packed.data());
    writer.Write(packed.data(), n);
    // The count is stored high byte first. A 30000-pixel row of 16-bit samples has 60000 bytes and
    // grows by about one byte in 128 at worst, so it still fits 16 bits.
    counts.push_back(uint8_t(n >> 8));
    counts.push_back(uint8_t(n));
    written += n;
  }
  if (rle) {
    // The counts are known only after packing, so they fill the space the caller reserved.
    // Returning to the end lets the next channel follow on.
    const int64_t here = writer.Position();
    writer.SeekTo(countsAt);
    writer.Write(counts.data(), int64_t(counts.size()));
    writer.SeekTo(here);
  }
  return written;
}

// The layer and mask information with one layer, "Layer 0", covering the image; from its
// length field on.
void WriteLayer(TPsdWriter& writer, const TImageData& image, const TDataFormatInfo& info) {
  const int64_t start = writer.Position();
  const int32_t channels = info.ChannelCount;
  const bool alpha = HasAlphaChannel(info);
  writer.U32(0);  // layer and mask information length
  writer.U32(0);  // layer info length
  writer.U16(alpha ? 0xFFFF : 1);  // -1: the first alpha channel is the merged transparency
  // The layer's rectangle in the order top, left, bottom, right.
  for (const uint32_t edge : {0u, 0u, uint32_t(image.Height), uint32_t(image.Width)}) writer.U32(edge);
  writer.U16(uint32_t(channels));
  // Each channel entry takes 6 bytes, a 2-byte id and a 4-byte length. The length of channel 2 is
  // therefore patched at entries + 14.
  const int64_t entries = writer.Position();
  for (int32_t c = 0; c < channels; ++c) {
    writer.U16(alpha && c == channels - 1 ? 0xFFFF : uint32_t(c));  // -1 is the alpha channel
    writer.U32(0);  // its data length
  }
  writer.Text("8BIMnorm");
  for (const uint8_t byte : {255, 0, 0, 0}) writer.U8(byte);  // opacity, clipping, flags, filler
  // 4 + 4 bytes for the two empty lengths, 1 for the name's length and 7 for the name make 16. The
  // name field is 8 bytes, so it needs no padding to a multiple of four.
  writer.U32(16);  // extra data: the mask and blending range lengths and the name
  writer.U32(0);
  writer.U32(0);
  writer.U8(7);
  writer.Text("Layer 0");
  for (int32_t c = 0; c < channels; ++c) {
    // In a layer each channel has its own compression field and count table, unlike the merged
    // image, which has one field and all tables up front.
    writer.U16(CompressionRLE);
    const int64_t countsAt = writer.Position();
    writer.Write(std::vector<uint8_t>(size_t(image.Height) * 2).data(), int64_t(image.Height) * 2);
    const int64_t rows = WriteChannel(writer, image, info, c, true, countsAt);
    // The length covers the compression field, the count table and the rows. At height 100 with
    // 5000 packed bytes it is 2 + 200 + 5000 = 5202.
    writer.Patch32(entries + c * 6 + 2, uint32_t(2 + int64_t(image.Height) * 2 + rows));
  }
  // The layer info keeps an even length.
  if ((writer.Position() - start) % 2) writer.U8(0);
  // Must follow the padding byte so that it is counted. The 8 bytes taken off are the two length
  // fields themselves.
  writer.Patch32(start + 4, uint32_t(writer.Position() - start - 8));
  writer.U32(0);  // global layer mask information length
  // Leaves out only its own 4 bytes. Layer info of 100 bytes gives 112 bytes written since start
  // and a value of 108.
  writer.Patch32(start, uint32_t(writer.Position() - start - 4));
}

}  // namespace

// ---- PackBits -------------------------------------------------------------------------------

void PackBitsDecodeRow(const uint8_t* source, int64_t sourceSize, uint8_t* target, int64_t targetSize) {
  // Both ends are checked at each step, so damaged data can neither read past the source nor write
  // past the target. Target bytes that are not reached keep their old values.
  const uint8_t* const sourceEnd = source + sourceSize;
  uint8_t* const targetEnd = target + targetSize;
  while (source < sourceEnd && target < targetEnd) {
    // Read as signed: 2 means three literal bytes follow, -4 means the next byte is repeated five
    // times, and -128 does nothing.
    const auto header = int8_t(*source++);
    if (header >= 0) {
      const int64_t n = std::min<int64_t>({header + 1, targetEnd - target, sourceEnd - source});
      std::memcpy(target, source, size_t(n));
      target += n;
      source += std::min<int64_t>(header + 1, sourceEnd - source);
    } else if (header != -128) {
      // A repeat header as the last byte has no value to repeat.
      if (source == sourceEnd) break;
      const int64_t n = std::min<int64_t>(1 - header, targetEnd - target);
      std::memset(target, *source++, size_t(n));
      target += n;
    }
  }
}

// The target needs room for PackBitsBound(size) bytes. The row 5 5 5 5 1 2 becomes 253 5, then 0
// 1, then 0 2: a run of four followed by two literals of one byte.
int64_t PackBitsEncodeRow(const uint8_t* source, int64_t size, uint8_t* target) {
  const uint8_t* const start = target;
  int64_t i = 0;
  while (i < size) {
    // Runs stop at 128, whose header is -127, so the idle value -128 is never produced.
    int64_t run = 1;
    while (run < 128 && i + run < size && source[i + run] == source[i]) ++run;
    if (run >= 3) {
      *target++ = uint8_t(1 - run);
      *target++ = source[i];
      i += run;
      continue;
    }
    // A literal stops before three equal bytes and leaves the row's last byte to a literal
    // of its own; it takes at least one byte, also before a closing pair of equal bytes.
    int64_t length = 0;
    if (size - i == 1) {
      length = 1;
    } else {
      // Pairs inside a literal are kept, since a run would take two bytes for them as well. At 128
      // bytes the header is 127, the largest literal.
      for (int64_t j = i; length < 128 && j + 1 < size; ++j, ++length)
        if (source[j] == source[j + 1] && (j + 2 >= size || source[j + 1] == source[j + 2])) break;
      length = std::max<int64_t>(length, 1);
    }
    *target++ = uint8_t(length - 1);
    std::memcpy(target, source + i, size_t(length));
    target += length;
    i += length;
  }
  return target - start;
}

// ---- TPSDFileFormat ---------------------------------------------------------------------------

TPSDFileFormat::TPSDFileFormat() {
  FName = "Photoshop Image";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
  using F = TDataFormat;
  FSaveFormats = {F::Index8,    F::Gray8,    F::A8Gray8,      F::Gray16, F::A16Gray16,    F::R8G8B8,
                  F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16, F::R32F,   F::A32R32G32B32F};
  ParseMasks("*.psd,*.pdd");
  BindOption(PSDSaveAsLayerOption, &FSaveAsLayer);
}

bool TPSDFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  if (!handle) return false;
  uint8_t head[PsdHeaderSize];
  const int64_t n = FIO.ReadBytes(handle, head, PsdHeaderSize);
  // Steps back by the bytes actually read, so a file shorter than the header also ends up where it
  // started.
  FIO.SeekTo(handle, -n, SeekFromCurrent);
  return n == PsdHeaderSize && std::memcmp(head, "8BPS", 4) == 0 && BigEndian16(head + 4) == 1;
}

// Returns false for variants it does not read and throws when the data end early. The images array
// is resized only once mode, depth and compression are accepted.
bool TPSDFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  TPsdReader reader(FIO, handle);
  uint8_t head[PsdHeaderSize];
  reader.Read(head, PsdHeaderSize);
  const TPsdHeader h = ParsePsdHeader(head);
  // What the format allows: a few bytes of run-length data could otherwise ask for gigabytes.
  if (h.Width > uint32_t(MaxDimension) || h.Height > uint32_t(MaxDimension))
    throw EImagingError(SPsdTooLarge, {h.Width, h.Height});
  CheckDeclaredSize(h.Width, h.Height);
  const TDataFormat format = FormatOf(h);
  if (format == TDataFormat::Unknown) return false;

  TPixel32 palette[256];
  const uint32_t modeDataLength = reader.U32();
  if (h.Mode == ModeIndexed) ReadPalette(reader, modeDataLength, palette);
  else reader.Skip(modeDataLength);
  // Each section starts with its length, which must be read even though the content is passed
  // over.
  reader.Skip(reader.U32());  // image resources
  reader.Skip(reader.U32());  // layer and mask information
  // ZIP-compressed data (2, 3) are not read.
  const uint16_t compression = reader.U16();
  if (compression != CompressionRaw && compression != CompressionRLE) return false;
  images.resize(1);
  TImageData& image = images[0];
  ReadChannels(reader, h, format, compression == CompressionRLE, image);

  // The local palette has been filled only in indexed mode, the one mode for which FormatOf gives
  // Index8.
  if (image.Palette) std::copy(std::begin(palette), std::end(palette), image.Palette);
  const TDataFormatInfo& info = FormatInfoOf(image.Format);
  // FormatOf refuses CMYK at 32 bits, so anything but 8 bits is 16 bits here.
  if (h.Mode == ModeCMYK) {
    if (h.Depth == 8) ConvertCmyk<uint8_t>(image, info.BytesPerPixel, CmykToRgb8);
    else ConvertCmyk<uint16_t>(image, info.BytesPerPixel, CmykToRgb16);
  } else if (image.Format == TDataFormat::A32R32G32B32F && h.Channels == 3) {
    // The file had no fourth channel, so nothing has written the alpha of these pixels.
    SetOpaque(image);
  }
  return true;
}

void TPSDFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  using F = TDataFormat;
  F target;
  // Floats with more than one channel all go to the four-channel format. Other grey goes to 16
  // bits, and the remaining formats use their SwapTwin when it can be saved, else 8-bit colour.
  if (info.IsFloat) target = info.ChannelCount == 1 ? F::R32F : F::A32R32G32B32F;
  else if (info.IsGray) target = info.WithAlpha ? F::A16Gray16 : F::Gray16;
  else if (info.SwapTwin != F::Unknown && GetSaveFormats().Contains(info.SwapTwin)) target = info.SwapTwin;
  else target = info.WithAlpha ? F::A8R8G8B8 : F::R8G8B8;
  ChangeImageFormat(image, target);
}

bool TPSDFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  TImageToSave savable;
  if (!MakeSavable(images[size_t(Index)], savable.Image, savable.MustBeFreed)) return false;
  const TImageData& image = savable.Image;
  // Refused before the first byte is written. The 16-bit row counts rely on this limit as well.
  if (image.Width > MaxDimension || image.Height > MaxDimension) return false;
  const TDataFormatInfo& info = FormatInfoOf(image.Format);
  const int32_t channels = info.ChannelCount;
  const int32_t bytesPerChannel = info.BytesPerPixel / channels;
  TPsdWriter writer(FIO, handle);

  writer.Text("8BPS");
  writer.U16(1);
  // The count is given explicitly because a string of zero bytes would otherwise look empty.
  writer.Write("\0\0\0\0\0\0", 6);
  writer.U16(uint32_t(channels));
  writer.U32(uint32_t(image.Height));
  writer.U32(uint32_t(image.Width));
  writer.U16(uint32_t(8 * bytesPerChannel));
  // Indexed is tested first because it has one channel too. The channel test makes a one-channel
  // float image greyscale even if its format is not marked as grey.
  writer.U16(info.IsIndexed ? ModeIndexed : info.IsGray || channels == 1 ? ModeGrayscale : ModeRGB);
  if (info.IsIndexed) {
    writer.U32(PaletteBytes);
    std::array<uint8_t, PaletteBytes> map;
    for (int i = 0; i < 256; ++i) {
      map[size_t(i)] = image.Palette[i].R;
      map[size_t(256 + i)] = image.Palette[i].G;
      map[size_t(512 + i)] = image.Palette[i].B;
    }
    writer.Write(map.data(), PaletteBytes);
  } else {
    writer.U32(0);
  }
  writer.U32(0);  // image resources
  // Float images get no layer even when the option is set, because WriteLayer always packs its
  // rows.
  if (FSaveAsLayer && bytesPerChannel < 4) WriteLayer(writer, image, info);
  else writer.U32(0);  // no layer and mask information

  // Float rows are stored raw: at 30000 pixels one has 120000 bytes in R32F, more than a 16-bit
  // count can hold.
  const bool rle = !info.IsFloat;
  writer.U16(rle ? CompressionRLE : CompressionRaw);
  const int64_t countsAt = writer.Position();
  const int64_t countBytes = rle ? int64_t(image.Height) * 2 : 0;
  // Reserves the tables of all channels before any row data. With 3 channels and height 100 that
  // is 600 bytes, and the tables start at 0, 200 and 400. Raw data reserve nothing, and
  // WriteChannel then ignores the position.
  writer.Write(std::vector<uint8_t>(size_t(countBytes * channels)).data(), countBytes * channels);
  for (int32_t c = 0; c < channels; ++c) WriteChannel(writer, image, info, c, rle, countsAt + c * countBytes);
  return true;
}

}  // namespace imaging
