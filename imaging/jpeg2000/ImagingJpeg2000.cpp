#include "imaging/ImagingJpeg2000.h"
#include "imaging/jpeg2000/ImagingJpeg2000Records.h"
#include "imaging/jpeg2000/ImagingJpeg2000Tiles.h"

#include <openjpeg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingColors.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingImageToSave.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging {

namespace {

using namespace jpeg2000;

constexpr uint8_t JP2Signature[8] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
constexpr uint8_t CodeStreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr int32_t MaxResolutions = 6;
constexpr int32_t DefaultJpeg2000Quality = 80;
// What the library holds, measured, to decode an area of a tile with one decompressor beyond
// its records of the tile (TCodingRecords): for each column of the area, the code blocks it
// keeps above and below on every level of the wavelet (some 1,000 rows of 32-bit samples); and
// 16 bytes a sample of the area itself. A decompressor keeps more of what earlier areas took,
// so each strip of columns has one of its own.
constexpr int64_t ColumnBytes = 4096, AreaBytesPerSample = 16;

enum class TContent { None, JP2, CodeStream };

TContent DetectContent(const TImagingIOTable& io, TImagingHandle handle) {
  uint8_t head[8];
  const int64_t n = io.ReadBytes(handle, head, sizeof head);
  io.SeekTo(handle, -n, SeekFromCurrent);
  if (n == int64_t(sizeof head) && std::memcmp(head, JP2Signature, sizeof JP2Signature) == 0) return TContent::JP2;
  if (n >= 4 && std::memcmp(head, CodeStreamSignature, sizeof CodeStreamSignature) == 0) return TContent::CodeStream;
  return TContent::None;
}

// ---- Tiles against the size of the code stream -----------------------------------------------

// A box's contents: bytes [Start, End) of the source, counted from its start.
struct TBox {
  int64_t Start, End;
};

// The first box of `type` among those that follow one another over [from, to), found by
// reading the boxes' headers alone; none when no such box is found before one whose length
// cannot be. A box of that type whose length passes `to` ends at `to`.
std::optional<TBox> FindBox(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t size, int64_t from,
                            int64_t to, const char (&type)[5]) {
  int64_t at = from;
  while (to - at >= 8) {
    const std::vector<uint8_t> box = ReadAt(io, handle, start, size, at, 16);
    if (box.size() < 8) break;
    uint64_t length = BigEndian(box, 0, 4);
    int64_t header = 8;
    if (length == 1) {
      if (box.size() < 16) break;
      length = BigEndian(box, 8, 8);
      header = 16;
    } else if (length == 0) {
      length = uint64_t(to - at);
    }
    if (std::memcmp(&box[4], type, 4) == 0)
      return TBox{at + header, at + int64_t(std::min(std::max(length, uint64_t(header)), uint64_t(to - at)))};
    if (length < uint64_t(header) || length > uint64_t(to - at)) break;
    at += int64_t(length);
  }
  return std::nullopt;
}

// Where the code stream lies in the source of `size` bytes: all of it, or inside a JP2 file
// the contents of its contiguous code stream box ("jp2c"); none when no such box is found.
std::optional<TBox> CodeStreamOf(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t size,
                                 TContent content) {
  if (content == TContent::CodeStream) return TBox{0, size};
  return FindBox(io, handle, start, size, 0, size, "jp2c");
}

// Whether the JP2 file's header holds a palette.
bool HasPalette(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t size) {
  const std::optional<TBox> header = FindBox(io, handle, start, size, 0, size, "jp2h");
  return header && FindBox(io, handle, start, size, header->Start, header->End, "pclr");
}

// Every tile has a tile-part of its own, at least a start-of-tile marker segment (12 bytes)
// and a start-of-data marker (2 bytes). A stream too short for the tiles its size segment
// asks for is damaged; left to the library, it would first build every tile's coding
// parameters from the main header: hundreds of megabytes for a file of a few hundred bytes.
// `head` holds the stream's first bytes, `streamBytes` its length.
bool TooShortForItsTiles(std::span<const uint8_t> head, int64_t streamBytes) {
  constexpr uint64_t SmallestTilePart = 14;
  const std::optional<TTileGrid> grid = TileGridOf(head);  // without one, the library judges it
  return grid && grid->Tiles > uint64_t(streamBytes) / SmallestTilePart;
}

bool TooShortForItsTiles(const TImagingIOTable& io, TImagingHandle handle, int64_t start, int64_t size,
                         const TBox& stream) {
  return TooShortForItsTiles(ReadAt(io, handle, start, size, stream.Start, 42), size - stream.Start);
}

// The library allocates every sample of the picture, 4 bytes each, before it decodes a byte.
// Pictures worth keeping are coded in at least one byte for some thousand samples; a
// picture declaring far more than that for the data it has (a few hundred bytes for 128
// megapixels) would cost gigabytes to show next to nothing: it is refused, unless it is
// small enough to cost little anyway.
constexpr int64_t SamplesAlwaysDecoded = int64_t(1) << 22, MostSamplesPerByte = 4096;

int64_t MostPixelsOf(int64_t dataBytes, OPJ_UINT32 components) {
  const int64_t samples = std::max(SamplesAlwaysDecoded, dataBytes > INT64_MAX / MostSamplesPerByte
                                                             ? INT64_MAX
                                                             : dataBytes * MostSamplesPerByte);
  return samples / std::max<OPJ_UINT32>(components, 1);
}

// Refuses the picture spanning `picture` where decoding it would `need` more of the library
// than a load may.
void RefuseAboveTheBound(const TGridArea& picture, int64_t need) {
  if (need > MaxJpeg2000LibraryBytes)
    RaiseCodecError(SImageNeedsTooMuchMemory, {int64_t(picture.X1) - picture.X0, int64_t(picture.Y1) - picture.Y0,
                                               need >> 20, MaxJpeg2000LibraryBytes >> 20});
}

// Refuses a picture whose library records, and the area a load decodes beside them, would
// take more than a load may need, before the library allocates any of them.
void RefuseWhatNeedsTooMuch(const TCodingRecords& records) {
  const TGridArea& p = records.Grid().Picture;
  CheckDeclaredSize(int64_t(p.X1) - p.X0, int64_t(p.Y1) - p.Y0);
  // Coding parameters past the bound are refused without reckoning every tile's records.
  const int64_t coding = records.CodingBytes();
  RefuseAboveTheBound(p, coding > MaxJpeg2000LibraryBytes ? coding
                                                          : coding + records.MostTileBytes() + MaxJpeg2000AreaBytes);
}

// OpenJPEG's objects, destroyed at the end of the scope.
using TCodec = std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)>;
using TStream = std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)>;
using TImage = std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)>;

// ---- Byte streams ---------------------------------------------------------------------------

// The input, read through the codec's handle as the library asks for it, never held whole:
// `Size` bytes from `Start`. Position counts what the decoder took. Every decompressor over
// the source moves the handle where it reads, so several may read it one after another.
// Nothing may be thrown through the library: a failing read ends the data.
struct TSource {
  const TImagingIOTable* IO;
  TImagingHandle Handle;
  int64_t Start, Size;
  int64_t Position = 0;
  int64_t Furthest = 0;  // the end of the furthest read
  const std::vector<TPiece>* Pieces = nullptr;  // read in their place where given: Size is theirs
};

// Up to `count` bytes of the source's pieces from the source's position.
int64_t ReadPieces(const TSource& source, uint8_t* buffer, int64_t count) {
  int64_t done = 0, pieceStart = 0;
  for (const TPiece& piece : *source.Pieces) {
    const int64_t from = source.Position + done - pieceStart;
    if (from >= 0 && from < piece.Size) {
      const int64_t n = std::min(count - done, piece.Size - from);
      if (!piece.Made.empty()) {
        std::memcpy(buffer + done, piece.Made.data() + from, size_t(n));
      } else {
        const int64_t at = source.Start + piece.At + from;
        if (source.IO->SeekTo(source.Handle, at, SeekFromBeginning) != at ||
            source.IO->ReadBytes(source.Handle, buffer + done, n) != n)
          return done;
      }
      done += n;
      if (done == count) break;
    }
    pieceStart += piece.Size;
  }
  return done;
}

OPJ_SIZE_T ReadSource(void* buffer, OPJ_SIZE_T count, void* user) {
  TSource& source = *static_cast<TSource*>(user);
  const int64_t wanted = std::min<int64_t>(int64_t(std::min<OPJ_SIZE_T>(count, INT64_MAX)), source.Size - source.Position);
  if (wanted <= 0) return OPJ_SIZE_T(-1);  // the end of the data
  int64_t n = 0;
  try {
    const int64_t at = source.Start + source.Position;
    if (source.Pieces) n = ReadPieces(source, static_cast<uint8_t*>(buffer), wanted);
    else if (source.IO->SeekTo(source.Handle, at, SeekFromBeginning) == at) n = source.IO->ReadBytes(source.Handle, buffer, wanted);
  } catch (...) {
    n = 0;
  }
  if (n <= 0) return OPJ_SIZE_T(-1);
  source.Position += n;
  source.Furthest = std::max(source.Furthest, source.Position);
  return OPJ_SIZE_T(n);
}

OPJ_OFF_T SkipSource(OPJ_OFF_T count, void* user) {
  TSource& source = *static_cast<TSource*>(user);
  const OPJ_OFF_T target = OPJ_OFF_T(source.Position) + count;
  if (target < 0 || target > OPJ_OFF_T(source.Size)) return -1;
  source.Position = int64_t(target);
  return count;
}

OPJ_BOOL SeekSource(OPJ_OFF_T position, void* user) {
  TSource& source = *static_cast<TSource*>(user);
  if (position < 0 || position > OPJ_OFF_T(source.Size)) return OPJ_FALSE;
  source.Position = int64_t(position);
  return OPJ_TRUE;
}

// The output, collected in memory; the JP2 writer moves back to fill in box lengths.
struct TTarget {
  std::vector<uint8_t> Data;
  size_t Position = 0;
};

OPJ_SIZE_T WriteTarget(void* buffer, OPJ_SIZE_T count, void* user) {
  TTarget& target = *static_cast<TTarget*>(user);
  try {
    if (target.Data.size() < target.Position + count) target.Data.resize(target.Position + count);
  } catch (...) {
    return OPJ_SIZE_T(-1);  // nothing may be thrown through the library
  }
  std::memcpy(target.Data.data() + target.Position, buffer, count);
  target.Position += count;
  return count;
}

OPJ_BOOL SeekTarget(OPJ_OFF_T position, void* user) {
  if (position < 0) return OPJ_FALSE;
  static_cast<TTarget*>(user)->Position = size_t(position);
  return OPJ_TRUE;
}

OPJ_OFF_T SkipTarget(OPJ_OFF_T count, void* user) {
  TTarget& target = *static_cast<TTarget*>(user);
  return SeekTarget(OPJ_OFF_T(target.Position) + count, user) ? count : -1;
}

// ---- Decoding ------------------------------------------------------------------------------

// Format by component count (rows: 2, 3, 4, any other) and component 0's precision (columns:
// 1..8, 9..16, 17..32 bits).
constexpr TDataFormat DecodedFormats[4][3] = {
    {TDataFormat::A8Gray8, TDataFormat::A16Gray16, TDataFormat::Unknown},
    {TDataFormat::R8G8B8, TDataFormat::R16G16B16, TDataFormat::Unknown},
    {TDataFormat::A8R8G8B8, TDataFormat::A16R16G16B16, TDataFormat::Unknown},
    {TDataFormat::Gray8, TDataFormat::Gray16, TDataFormat::Gray32},
};

TDataFormat DecodedFormat(const opj_image_t& image) {
  const OPJ_UINT32 precision = image.comps[0].prec;
  if (precision < 1 || precision > 32) return TDataFormat::Unknown;
  const int row = image.numcomps >= 2 && image.numcomps <= 4 ? int(image.numcomps) - 2 : 3;
  return DecodedFormats[row][(precision - 1) / 8 > 2 ? 2 : (precision - 1) / 8];
}

// Where one component goes and how its samples are scaled.
struct TChannelPlan {
  int32_t Offset;   // bytes within the pixel
  int64_t Bias;     // 2^(precision - 1) for signed samples
  uint64_t SrcMax;  // 2^precision - 1
  uint64_t DstMax;  // 2^(8 * bytes per channel) - 1
};

// The channel slot of image channel i. The library marks alpha components (from the JP2
// channel definitions); every other component is a colour in file order: grey first, or red,
// green and blue into the blue-green-red pixel. An alpha component of an image without an
// alpha slot counts as a colour.
int32_t ChannelSlot(const TDataFormatInfo& info, int32_t i, bool alpha) {
  if (alpha && info.WithAlpha) return info.ChannelCount - 1;
  if (info.IsGray) return i;
  return i < 3 ? 2 - i : 3;
}

uint64_t MaxOfBits(OPJ_UINT32 bits) { return (uint64_t(1) << bits) - 1; }

// The full-size pixel each pixel of the image shows: every one, or those a sampled load picks.
struct TPixelPick {
  std::span<const int> Columns, Rows;
};

// Where a component's samples lie along one axis in the whole decode: from First (on the
// component's own grid), Count of them, each covering Step pixels.
struct TComponentSpan {
  uint32_t First, Count, Step;
};

// Those of a component sampled every `step` pixels of a picture spanning [p0, p1) of the grid.
TComponentSpan SpanOf(uint32_t p0, uint32_t p1, uint32_t step) {
  const uint32_t first = p0 / step + (p0 % step != 0);
  return {first, p1 / step + (p1 % step != 0) - first, step};
}

// The component row of the whole decode that image row y shows; none beyond the component
// (the whole decode leaves such rows empty).
std::optional<uint32_t> ComponentRow(const TComponentSpan& whole, int y) {
  const uint32_t row = uint32_t(y) / whole.Step;
  if (row >= whole.Count) return std::nullopt;
  return whole.First + row;
}

// The picks [first, last) that show samples [from, from + count) of the component's grid.
// Picks never decrease.
std::pair<size_t, size_t> PicksWithin(std::span<const int> picks, const TComponentSpan& whole, uint32_t from,
                                      uint32_t count) {
  const auto firstShowing = [&](int64_t sample) {
    const int64_t pixel = std::clamp<int64_t>(sample - whole.First, 0, whole.Count) * whole.Step;
    return size_t(std::lower_bound(picks.begin(), picks.end(), pixel) - picks.begin());
  };
  return {firstShowing(from), firstShowing(int64_t(from) + count)};
}

// The picks (rows, and columns) that the decoded component shows: the whole component, a
// band of its rows or a tile. Samples gives each picked column's sample in the component's rows.
struct TPickedArea {
  std::pair<size_t, size_t> Rows, Columns;
  std::vector<uint32_t> Samples;
};

TPickedArea PickedArea(const opj_image_comp_t& comp, const TComponentSpan& columns, const TComponentSpan& rows,
                       const TPixelPick& pick) {
  TPickedArea area{PicksWithin(pick.Rows, rows, comp.y0, comp.h), PicksWithin(pick.Columns, columns, comp.x0, comp.w),
                   {}};
  area.Samples.reserve(area.Columns.second - area.Columns.first);
  for (size_t i = area.Columns.first; i < area.Columns.second; ++i)
    area.Samples.push_back(columns.First + uint32_t(pick.Columns[i]) / columns.Step - comp.x0);
  return area;
}

// Copies the picked pixels of image rows [first, last) of the pick that `comp` holds.
template <class T>
void CopyComponent(const opj_image_comp_t& comp, const TPickedArea& area, const TComponentSpan& rows,
                   const TChannelPlan& plan, int32_t bytesPerPixel, const TPixelPick& pick, size_t first, size_t last,
                   TImageData& image) {
  const bool rescale = plan.SrcMax != plan.DstMax;
  for (size_t y = std::max(first, area.Rows.first); y < std::min(last, area.Rows.second); ++y) {
    const uint32_t row = rows.First + uint32_t(pick.Rows[y]) / rows.Step - comp.y0;
    const OPJ_INT32* source = comp.data + int64_t(row) * comp.w;
    uint8_t* target = image.Bits + (int64_t(y) * image.Width + int64_t(area.Columns.first)) * bytesPerPixel + plan.Offset;
    for (const uint32_t column : area.Samples) {
      // Samples outside the precision come only from damaged data; they are clamped.
      uint64_t value = uint64_t(std::clamp<int64_t>(int64_t(source[column]) + plan.Bias, 0, int64_t(plan.SrcMax)));
      if (rescale) value = value * plan.DstMax / plan.SrcMax;
      StoreValue(target, T(value));
      target += bytesPerPixel;
    }
  }
}

template <class T>
void ConvertYCbCrToRgb(TImageData& image, int32_t bytesPerPixel,
                       void (*convert)(T, T, T, T&, T&, T&)) {
  uint8_t* const end = image.Bits + image.Size;
  for (uint8_t* p = image.Bits; p < end; p += bytesPerPixel) {
    T* c = reinterpret_cast<T*>(p);
    convert(c[2], c[1], c[0], c[2], c[1], c[0]);
  }
}

// Colour differences come as YCbCr: a JP2 file says so; a raw code stream says nothing, and
// three components whose second alone is subsampled are taken to be YCbCr, as the reference
// decoder takes them.
bool IsYCbCr(const opj_image_t& image) {
  if (image.color_space == OPJ_CLRSPC_SYCC) return true;
  return image.color_space == OPJ_CLRSPC_UNSPECIFIED && image.numcomps == 3 && image.comps[0].dx == 1 &&
         image.comps[0].dy == 1 && (image.comps[1].dx != 1 || image.comps[1].dy != 1);
}

// The image a decode fills: its format and the pixels it shows, taken from the first decoded
// area; later areas must decode to the same components.
class TImageFill {
public:
  TImageFill(const TPixelPick& pick, TImageData& image) : FPick(pick), FImage(image) {}

  // Copies image rows [first, last) of the pick from `decoded`: the whole picture, a band of
  // its rows or one tile, of a picture spanning `picture` on the grid. A band must hold every
  // picked row of [first, last) that the picture's components have; a tile (`tile`) holds what
  // it holds.
  bool Copy(const opj_image_t& decoded, const TGridArea& picture, int32_t first, int32_t last, bool tile) {
    if (decoded.numcomps == 0) return false;
    if (FFormat == TDataFormat::Unknown && !Start(decoded)) return false;
    if (decoded.numcomps != FComponents || DecodedFormat(decoded) != FFormat || IsYCbCr(decoded) != FYCbCr) return false;
    const TDataFormatInfo& info = TImageFileFormat::FormatInfoOf(FFormat);
    const int32_t channels = info.ChannelCount;
    const int32_t bytesPerChannel = info.BytesPerPixel / channels;
    for (int32_t i = 0; i < channels; ++i) {
      const opj_image_comp_t& comp = decoded.comps[i];
      // A tile narrower than a component's subsampling may hold none of its samples.
      if ((!comp.data && uint64_t(comp.w) * comp.h != 0) || comp.prec < 1 || comp.prec > 32) return false;
      const TChannelPlan plan{ChannelSlot(info, i, comp.alpha != 0) * bytesPerChannel,
                              comp.sgnd ? int64_t(1) << (comp.prec - 1) : 0,
                              MaxOfBits(comp.prec), MaxOfBits(OPJ_UINT32(8 * bytesPerChannel))};
      const TComponentSpan columns = SpanOf(picture.X0, picture.X1, std::max<OPJ_UINT32>(comp.dx, 1));
      const TComponentSpan rows = SpanOf(picture.Y0, picture.Y1, std::max<OPJ_UINT32>(comp.dy, 1));
      const TPickedArea area = PickedArea(comp, columns, rows, FPick);
      const size_t wanted = std::min(size_t(last), PicksWithin(FPick.Rows, rows, rows.First, rows.Count).second);
      if (!tile && size_t(first) < wanted && (area.Rows.first > size_t(first) || area.Rows.second < wanted)) return false;
      switch (bytesPerChannel) {
        case 1: CopyComponent<uint8_t>(comp, area, rows, plan, info.BytesPerPixel, FPick, first, last, FImage); break;
        case 2: CopyComponent<uint16_t>(comp, area, rows, plan, info.BytesPerPixel, FPick, first, last, FImage); break;
        default: CopyComponent<uint32_t>(comp, area, rows, plan, info.BytesPerPixel, FPick, first, last, FImage); break;
      }
    }
    return true;
  }

  // Converts colour differences once every row is in.
  void Finish() {
    const TDataFormatInfo& info = TImageFileFormat::FormatInfoOf(FFormat);
    if (!FYCbCr || info.ChannelCount < 3) return;
    if (info.BytesPerPixel / info.ChannelCount == 1) ConvertYCbCrToRgb<uint8_t>(FImage, info.BytesPerPixel, YCbCrToRgb8);
    else ConvertYCbCrToRgb<uint16_t>(FImage, info.BytesPerPixel, YCbCrToRgb16);
  }

private:
  bool Start(const opj_image_t& decoded) {
    FFormat = DecodedFormat(decoded);
    if (FFormat == TDataFormat::Unknown) return false;
    FComponents = decoded.numcomps;
    FYCbCr = IsYCbCr(decoded);
    CreateImageData(int32_t(FPick.Columns.size()), int32_t(FPick.Rows.size()), FFormat, FImage);
    return true;
  }

  TPixelPick FPick;
  TImageData& FImage;
  TDataFormat FFormat = TDataFormat::Unknown;
  OPJ_UINT32 FComponents = 0;
  bool FYCbCr = false;
};

// ---- Encoding ------------------------------------------------------------------------------

// Each halving must leave at least one pixel on either side.
int32_t ResolutionCount(int32_t width, int32_t height) {
  int32_t levels = 1;
  for (int32_t side = std::min(width, height); side > 1 && levels < MaxResolutions; side /= 2) ++levels;
  return levels;
}

// Compression ratio of the single quality layer: about d²/100 for large images with
// d = 115 - quality, less for small ones, whose headers weigh more.
float CompressionRate(const TImageData& image, const TDataFormatInfo& info, int32_t quality) {
  const float d = float(115 - quality);
  const float size = float(image.Width) * float(image.Height) * float(info.BytesPerPixel);
  const float target = size * (100.0f / (d * d)) + 550.0f + float(info.ChannelCount - 1) * 142.0f;
  return size / target;
}

// The image channel component k takes: colours in red, green, blue order (or grey), then alpha.
int32_t SourceChannel(const TDataFormatInfo& info, int32_t k) {
  const int32_t n = info.ChannelCount;
  if (info.WithAlpha) return k < n - 1 ? n - k - 2 : n - 1;
  return n - 1 - k;
}

template <class T>
void FillComponent(opj_image_comp_t& comp, const TImageData& image, int32_t bytesPerPixel, int32_t offset) {
  const int64_t pixels = int64_t(image.Width) * image.Height;
  const uint8_t* source = image.Bits + offset;
  for (int64_t i = 0; i < pixels; ++i, source += bytesPerPixel) comp.data[i] = OPJ_INT32(LoadValue<T>(source));
}

TImage MakeEncoderImage(const TImageData& image, const TDataFormatInfo& info) {
  const int32_t channels = info.ChannelCount;
  const int32_t bytesPerChannel = info.BytesPerPixel / channels;
  std::array<opj_image_cmptparm_t, 4> parameters{};
  for (int32_t k = 0; k < channels; ++k) {
    opj_image_cmptparm_t& p = parameters[size_t(k)];
    p.dx = p.dy = 1;
    p.w = OPJ_UINT32(image.Width);
    p.h = OPJ_UINT32(image.Height);
    p.prec = OPJ_UINT32(8 * bytesPerChannel);
    p.sgnd = 0;
  }
  TImage encoded(opj_image_create(OPJ_UINT32(channels), parameters.data(), info.IsGray ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB),
                 opj_image_destroy);
  if (!encoded) return encoded;
  encoded->x0 = encoded->y0 = 0;
  encoded->x1 = OPJ_UINT32(image.Width);
  encoded->y1 = OPJ_UINT32(image.Height);
  for (int32_t k = 0; k < channels; ++k) {
    opj_image_comp_t& comp = encoded->comps[k];
    comp.alpha = info.WithAlpha && k == channels - 1;
    const int32_t offset = SourceChannel(info, k) * bytesPerChannel;
    if (bytesPerChannel == 1) FillComponent<uint8_t>(comp, image, info.BytesPerPixel, offset);
    else FillComponent<uint16_t>(comp, image, info.BytesPerPixel, offset);
  }
  return encoded;
}

// ---- Reading ------------------------------------------------------------------------------

// A decompressor over the source, its header read into Image.
struct TDecoder {
  TSource Source{};
  TCodec Codec{nullptr, opj_destroy_codec};
  TStream Stream{nullptr, opj_stream_destroy};
  TImage Image{nullptr, opj_image_destroy};
};

bool OpenDecoder(const TSource& source, TContent content, TDecoder& decoder) {
  decoder.Source = source;
  decoder.Source.Position = 0;
  // No message handlers: the library's defaults say nothing. Strict mode makes a code stream
  // that ends early a failure rather than an image with parts missing.
  decoder.Codec.reset(opj_create_decompress(content == TContent::JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // On the calling thread alone, where the decode's allocation budget is open.
  if (!decoder.Codec || !opj_setup_decoder(decoder.Codec.get(), &parameters) ||
      !opj_decoder_set_strict_mode(decoder.Codec.get(), OPJ_TRUE) || !opj_codec_set_threads(decoder.Codec.get(), 0))
    return false;
  // The library's buffer need not pass the source: a tile's stream may be a few bytes.
  constexpr int64_t SmallestChunk = 4096;
  decoder.Stream.reset(
      opj_stream_create(OPJ_SIZE_T(std::clamp<int64_t>(source.Size, SmallestChunk, OPJ_J2K_STREAM_CHUNK_SIZE)), OPJ_TRUE));
  opj_stream_t* stream = decoder.Stream.get();
  if (!stream) return false;
  opj_stream_set_read_function(stream, ReadSource);
  opj_stream_set_skip_function(stream, SkipSource);
  opj_stream_set_seek_function(stream, SeekSource);
  opj_stream_set_user_data(stream, &decoder.Source, nullptr);
  opj_stream_set_user_data_length(stream, OPJ_UINT64(source.Size));
  opj_image_t* header = nullptr;
  const bool read = opj_read_header(stream, decoder.Codec.get(), &header);
  decoder.Image.reset(header);
  return read && header;
}

// Lets go of what the decompressor holds, its image with it.
void LetGo(TDecoder& decoder) {
  decoder.Image.reset();
  decoder.Codec.reset();
  decoder.Stream.reset();
}

bool DecodeArea(TDecoder& decoder) {
  return opj_decode(decoder.Codec.get(), decoder.Stream.get(), decoder.Image.get());
}

bool EndDecoding(TDecoder& decoder) { return opj_end_decompress(decoder.Codec.get(), decoder.Stream.get()); }

bool Decode(TDecoder& decoder) { return DecodeArea(decoder) && EndDecoding(decoder); }

// The rows of an area: about as many as code blocks span on the first levels of the wavelet.
constexpr int64_t BandRows = 128;
// The columns of a strip: no fewer, however large the tile (it then holds what it must).
constexpr int64_t FewestStripColumns = 256;

// Picks [First, Last) of the image's rows, whose components' rows lie in grid rows [Low, High).
struct TBand {
  int32_t First, Last;
  uint32_t Low, High;
};

// The picked rows of the picture in bands of at most `bandRows` grid rows.
std::vector<TBand> BandsOf(const opj_image_t& header, const TGridArea& picture, const TPixelPick& pick,
                           int64_t bandRows = BandRows) {
  std::vector<TComponentSpan> rows;
  for (OPJ_UINT32 i = 0; i < header.numcomps; ++i)
    rows.push_back(SpanOf(picture.Y0, picture.Y1, std::max<OPJ_UINT32>(header.comps[i].dy, 1)));
  std::vector<TBand> bands;
  const int32_t targetRows = int32_t(pick.Rows.size());
  for (int32_t first = 0, last; first < targetRows; first = last) {
    TBand band{first, first, picture.Y1, picture.Y0};
    for (last = first; last < targetRows && pick.Rows[size_t(last)] - pick.Rows[size_t(first)] < bandRows; ++last) {
      const int y = pick.Rows[size_t(last)];
      band.Low = std::min(band.Low, picture.Y0 + uint32_t(y));
      band.High = std::max(band.High, picture.Y0 + uint32_t(y) + 1);
      for (const TComponentSpan& span : rows)
        if (const std::optional<uint32_t> row = ComponentRow(span, y)) {
          band.Low = std::min(band.Low, *row * span.Step);
          band.High = std::max(band.High, *row * span.Step + 1);
        }
    }
    band.Last = last;
    bands.push_back(band);
  }
  return bands;
}

// Whether every component of `image` holds exactly its samples of `area`, at full resolution.
bool HoldsArea(const opj_image_t& image, const TGridArea& area) {
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    const opj_image_comp_t& comp = image.comps[i];
    const TComponentSpan columns = SpanOf(area.X0, area.X1, std::max<OPJ_UINT32>(comp.dx, 1));
    const TComponentSpan rows = SpanOf(area.Y0, area.Y1, std::max<OPJ_UINT32>(comp.dy, 1));
    if (comp.factor != 0 || comp.x0 != columns.First || comp.w != columns.Count || comp.y0 != rows.First ||
        comp.h != rows.Count)
      return false;
  }
  return true;
}

// What the areas of a tile may hold beside the tile's `records`. Records that take more than
// half the area bytes are what the tile needs, and each strip builds them anew (as long as
// decoding a small area, and of the tile's packets): the areas then take what the records
// leave of what a load may need beside the bound, so that as few as can be do.
int64_t AreaRoom(int64_t records) {
  return records > MaxJpeg2000AreaBytes / 2
             ? std::max(MaxJpeg2000AreaBytes, MaxJpeg2000LibraryBytes - MaxJpeg2000AreaBytes - records)
             : MaxJpeg2000AreaBytes - records;
}

// The columns of each strip of `tile` that keep what the library holds within the bound, the
// tile's `records` with it.
int64_t StripColumns(const TGridArea& tile, OPJ_UINT32 components, int64_t records) {
  const int64_t width = int64_t(tile.X1) - tile.X0;
  const int64_t perColumn = int64_t(components) * (ColumnBytes + AreaBytesPerSample * BandRows);
  const int64_t most = std::max(AreaRoom(records) / perColumn, FewestStripColumns);
  const int64_t strips = (width + most - 1) / most;
  return (width + strips - 1) / strips;
}

// The grid rows of each band of a tile read in strips of `columns`: BandRows, or as many as
// the room beside records that are what the tile needs holds. Every area has the library read
// all the tile's packet headers anew, which with such records costs about as much as decoding
// the samples: fewer, taller bands keep the whole at about the cost of one decode.
int64_t BandRowsOf(int64_t columns, OPJ_UINT32 components, int64_t records) {
  if (records <= MaxJpeg2000AreaBytes / 2) return BandRows;
  const int64_t room = AreaRoom(records) - int64_t(components) * columns * ColumnBytes;
  return std::max(BandRows, room / (int64_t(components) * columns * AreaBytesPerSample));
}

// What the headers say of a tile that a load decodes in parts: its components; the library's
// records of it, and the resolutions each component is coded in (none where the headers could
// not be read).
struct TTileCoding {
  OPJ_UINT32 Components = 0;
  int64_t Records = 0;
  std::vector<int> Resolutions;
};

TTileCoding TileCoding(const TCodingRecords* records, uint64_t tile, OPJ_UINT32 components) {
  TTileCoding coding;
  coding.Components = components;
  if (!records) return coding;
  coding.Records = records->TileBytes(tile);
  for (OPJ_UINT32 i = 0; i < components; ++i) coding.Resolutions.push_back(records->Resolutions(tile, i));
  return coding;
}

// Whether every component of a decoded part came out in every resolution its tile is coded in.
// Where the packets of the highest resolutions are missing, the library lays out what it has
// otherwise for an area than for the whole tile, and for a tile read as a picture of its own
// than for one among others; it refuses some areas outright.
bool AtFullResolution(const opj_image_t& image, const TTileCoding& coding) {
  for (OPJ_UINT32 i = 0; i < image.numcomps && i < coding.Resolutions.size(); ++i)
    if (int64_t(image.comps[i].resno_decoded) + 1 < coding.Resolutions[i]) return false;
  return true;
}

// The picked pixels of `tile` (of `picture`), decoded in areas: where `oneTile` (the source
// holds one tile, without a palette) strips of columns, each by a decompressor of its own
// reading `source` that decodes the strip's bands of picked rows (the library keeps the tile's
// data and the code blocks that the next area shares with the last); else bands as wide as
// the tile, each by a decompressor of its own (one that has decoded an area of several tiles
// cannot decode another). `opened` has the header read and serves first; it is let go (its
// image too) when the next one starts. Gives how far the decoding read into the source; none
// when an area fails or comes out otherwise than the whole tile would.
std::optional<int64_t> DecodeInAreas(const TSource& source, TContent content, TDecoder& opened, bool oneTile,
                                     const TGridArea& tile, const TTileCoding& coding, const TGridArea& picture,
                                     std::span<const TBand> bands, TImageFill& fill) {
  const int64_t columns = oneTile ? StripColumns(tile, coding.Components, coding.Records) : int64_t(tile.X1) - tile.X0;
  int64_t furthest = 0;
  bool openedUsed = false;
  TDecoder own;
  for (int64_t x0 = tile.X0; x0 < tile.X1; x0 += columns) {
    TDecoder* decoder = nullptr;  // the strip's, where the source holds one tile
    for (const TBand& band : bands) {
      const TGridArea area{uint32_t(x0), std::max(band.Low, tile.Y0), uint32_t(std::min<int64_t>(x0 + columns, tile.X1)),
                           std::min(band.High, tile.Y1)};
      if (area.Y0 >= area.Y1) continue;
      if (!oneTile || !decoder) {
        if (!openedUsed) {
          decoder = &opened;
          openedUsed = true;
        } else {
          // What the first decompressor keeps goes before the next one reads the tile.
          LetGo(opened);
          if (!OpenDecoder(source, content, own)) return std::nullopt;
          decoder = &own;
        }
      }
      if (!opj_set_decode_area(decoder->Codec.get(), decoder->Image.get(), OPJ_INT32(area.X0), OPJ_INT32(area.Y0),
                               OPJ_INT32(area.X1), OPJ_INT32(area.Y1)) ||
          !DecodeArea(*decoder) || !HoldsArea(*decoder->Image, area) || !AtFullResolution(*decoder->Image, coding) ||
          !fill.Copy(*decoder->Image, picture, band.First, band.Last, true) || (!oneTile && !EndDecoding(*decoder)))
        return std::nullopt;
      furthest = std::max(furthest, decoder->Source.Furthest);
    }
    if (oneTile && decoder && !EndDecoding(*decoder)) return std::nullopt;
  }
  return furthest;
}

// The picked pixels of the picture decoded whole, as the library draws them.
std::optional<int64_t> DecodeWhole(TDecoder& decoder, const TGridArea& picture, int32_t rows, TImageFill& fill) {
  if (!Decode(decoder) || !fill.Copy(*decoder.Image, picture, 0, rows, false)) return std::nullopt;
  return decoder.Source.Position;
}

// The picked pixels of the picture (of `components`, the library's `records` of it where they
// were read) decoded whole by a decompressor of its own over `source`, `decoder` let go first,
// where its parts could not be decoded as the whole decode draws them. The library then holds
// the picture's samples twice (its own and the copy it hands out) beside its records: a
// picture that needs more than the bound so is refused as needing too much; one whose samples
// pass the largest image of ours, as the whole decode refuses it.
std::optional<int64_t> DecodeWholeInstead(const TSource& source, TContent content, TDecoder& decoder,
                                          OPJ_UINT32 components, const TCodingRecords* records,
                                          const TGridArea& picture, int32_t rows, TImageFill& fill) {
  LetGo(decoder);
  const int64_t sampleBytes = (int64_t(picture.X1) - picture.X0) * (int64_t(picture.Y1) - picture.Y0) * components *
                              int64_t(sizeof(OPJ_INT32));
  if (sampleBytes > MaxImageDataSize) return std::nullopt;
  RefuseAboveTheBound(picture, (records ? records->CodingBytes() + records->MostTileBytes() : 0) + 2 * sampleBytes);
  if (!OpenDecoder(source, content, decoder)) return std::nullopt;
  return DecodeWhole(decoder, picture, rows, fill);
}

// The picture tile after tile, each read by the library as a picture of its own, so that
// what it holds follows one tile, however many the grid has: a tile that it holds whole
// twice within the bound (its samples, and the copy it hands out) decoded whole, a larger one
// in areas. `first` has the header of the first tile's stream read.
std::optional<int64_t> DecodeTilesApart(const TSource& source, TContent content, const TTileLayout& layout,
                                        const TCodingRecords& records, bool stripsShareADecoder, TDecoder& first,
                                        std::span<const TBand> bands, TImageFill& fill) {
  const TTileGrid& grid = records.Grid();
  const int32_t rows = int32_t(bands.empty() ? 0 : bands.back().Last);
  for (size_t begin = 0, end; begin < layout.Parts.size(); begin = end) {
    for (end = begin; end < layout.Parts.size() && layout.Parts[end].Tile == layout.Parts[begin].Tile;) ++end;
    const TGridArea area = TileArea(grid, layout.Parts[begin].Tile);
    const std::optional<std::vector<TPiece>> pieces =
        TileStream(layout, std::span(layout.Parts).subspan(begin, end - begin), area);
    if (!pieces) return std::nullopt;
    TSource tileSource = source;
    tileSource.Pieces = &*pieces;
    tileSource.Size = 0;
    for (const TPiece& piece : *pieces) tileSource.Size += piece.Size;
    // The first tile's decompressor holds its tile's records until it goes.
    if (begin != 0) LetGo(first);
    TDecoder own;
    TDecoder& decoder = begin == 0 ? first : own;
    if (begin != 0 && !OpenDecoder(tileSource, content, own)) return std::nullopt;
    const TTileCoding coding = TileCoding(&records, layout.Parts[begin].Tile, decoder.Image->numcomps);
    const uint64_t samples = uint64_t(area.X1 - area.X0) * (area.Y1 - area.Y0) * coding.Components;
    if (samples * 2 * sizeof(OPJ_INT32) <= uint64_t(MaxJpeg2000AreaBytes)) {
      if (!Decode(decoder) || !HoldsArea(*decoder.Image, area) || !AtFullResolution(*decoder.Image, coding) ||
          !fill.Copy(*decoder.Image, grid.Picture, 0, rows, true))
        return std::nullopt;
    } else if (!DecodeInAreas(tileSource, content, decoder, stripsShareADecoder, area, coding, grid.Picture, bands,
                              fill)) {
      return std::nullopt;
    }
  }
  return layout.End;
}

// The layout of a code stream of several tiles that a sampled load reads tile after tile;
// none for one tile, or where the library reads the stream whole (a tile that holds none of a
// component's samples is decoded only so). False when a tile-part is damaged.
bool SplitTiles(const TSource& source, TContent content, const TBox& stream, const TCodingRecords& records,
                std::optional<TTileLayout>& split) {
  // Tile-parts name at most 65,535 tiles: a grid of more is the library's to judge.
  constexpr uint64_t MostTiles = 65535;
  const TTileGrid& grid = records.Grid();
  if (grid.Tiles < 2 || grid.Tiles > MostTiles || !records.EveryTileHoldsEveryComponent()) return true;
  TTileLayout layout;
  // The library reads a JP2 file's code stream on to its end marker, past a box that ends
  // sooner.
  const int64_t end = content == TContent::JP2 ? source.Size : stream.End;
  switch (ScanTileParts(*source.IO, source.Handle, source.Start, stream.Start, end,
                        content == TContent::JP2, grid.Tiles, layout)) {
    case TTileScan::Damaged: return false;
    case TTileScan::Unsplittable: return true;
    case TTileScan::Split: break;
  }
  if (layout.Parts.empty()) return false;
  if (content == TContent::JP2) {
    const std::optional<TBox> header = FindBox(*source.IO, source.Handle, source.Start, source.Size, 0, layout.StreamBox, "jp2h");
    const std::optional<TBox> image = header ? FindBox(*source.IO, source.Handle, source.Start, source.Size,
                                                       header->Start, header->End, "ihdr")
                                             : std::nullopt;
    if (!image || image->End - image->Start < 8) return true;  // the library judges it
    layout.PictureSize = image->Start;
  }
  split = std::move(layout);
  return true;
}

// The picture of the source's `size` bytes from `start` (its code stream `stream` where
// one was found) decoded under the load's `budget`.
bool DecodeUnderBudget(const TImagingIOTable& io, TImagingHandle handle, TContent content, int64_t start,
                       int64_t size, const std::optional<TBox>& stream, const TAllocationBudget& budget,
                       TDynImageDataArray& images) {
  // Without headers it can read the library judges the stream.
  const std::optional<TCodingRecords> records =
      stream ? TCodingRecords::Read(io, handle, start, stream->Start, stream->End) : std::nullopt;
  if (records) RefuseWhatNeedsTooMuch(*records);

  // A sampled load reads a picture of several tiles one tile at a time; the header of the
  // first tile's stream stands for the picture's.
  const TSource source{&io, handle, start, size};
  gui::TStretchSampling* sampling = TSampledLoad::Current();
  std::optional<TTileLayout> tiles;
  if (sampling && records && !SplitTiles(source, content, *stream, *records, tiles)) return false;
  // The library applies a JP2 palette on the first area a decompressor decodes, and the next
  // area comes out of the palette's indexes: each area has a decompressor of its own.
  const bool palette = content == TContent::JP2 && HasPalette(io, handle, start, size);
  std::optional<std::vector<TPiece>> firstTile;
  TSource opened = source;
  if (tiles) {
    const uint32_t tile = tiles->Parts.front().Tile;
    size_t parts = 0;
    while (parts < tiles->Parts.size() && tiles->Parts[parts].Tile == tile) ++parts;
    firstTile = TileStream(*tiles, std::span(tiles->Parts).first(parts), TileArea(records->Grid(), tile));
    if (!firstTile) return false;
    opened.Pieces = &*firstTile;
    opened.Size = 0;
    for (const TPiece& piece : *firstTile) opened.Size += piece.Size;
  }
  TDecoder decoder;
  if (!OpenDecoder(opened, content, decoder)) return false;
  const opj_image_t& header = *decoder.Image;
  const TGridArea picture = tiles ? records->Grid().Picture : TGridArea{header.x0, header.y0, header.x1, header.y1};
  if (header.numcomps == 0 || picture.X1 <= picture.X0 || picture.Y1 <= picture.Y0 || picture.X1 > uint32_t(INT32_MAX) ||
      picture.Y1 > uint32_t(INT32_MAX))
    return false;
  const int64_t width = int64_t(picture.X1) - picture.X0, height = int64_t(picture.Y1) - picture.Y0;
  CheckDeclaredSize(width, height, size, MostPixelsOf(size, header.numcomps));
  // Decoded whole, the library holds every sample of every component in 32 bits: refuse what
  // would take more than the largest image of ours before it allocates that. A sampled load
  // decodes such a picture in parts.
  const uint64_t sampleBytes = uint64_t(width) * uint64_t(height) * header.numcomps * sizeof(OPJ_INT32);
  const bool inParts = sampling && sampleBytes > uint64_t(MaxJpeg2000AreaBytes);
  if (!inParts && !tiles && sampleBytes > uint64_t(MaxImageDataSize)) return false;

  // A sampled load converts only the picked pixels.
  std::vector<int> everyColumn, everyRow;
  TPixelPick pick;
  if (sampling) {
    sampling->SetSource(int32_t(width), int32_t(height));
    pick = {sampling->Columns(), sampling->Rows()};
  } else {
    everyColumn.resize(size_t(width));
    everyRow.resize(size_t(height));
    std::iota(everyColumn.begin(), everyColumn.end(), 0);
    std::iota(everyRow.begin(), everyRow.end(), 0);
    pick = {everyColumn, everyRow};
  }
  images.resize(1);
  TImageFill fill(pick, images[0]);
  const int32_t rows = int32_t(pick.Rows.size());
  const OPJ_UINT32 components = header.numcomps;
  const TCodingRecords* coding = records ? &*records : nullptr;
  std::optional<int64_t> read;
  if (tiles)
    read = DecodeTilesApart(source, content, *tiles, *records, !palette, decoder, BandsOf(header, picture, pick), fill);
  else if (inParts) {
    const bool oneTile = !palette && records && records->Grid().Tiles < 2;
    const TTileCoding tile = TileCoding(coding, 0, components);
    const int64_t columns = oneTile ? StripColumns(picture, components, tile.Records) : width;
    read = DecodeInAreas(source, content, decoder, oneTile, picture, tile, picture,
                         BandsOf(header, picture, pick, BandRowsOf(columns, components, tile.Records)), fill);
  }
  else
    read = DecodeWhole(decoder, picture, rows, fill);
  // Parts the library cannot decode, or decodes otherwise than the whole, leave the verdict
  // and the pixels to the whole decode.
  // A part refused by the budget would be refused whole too.
  if (!read) budget.RefuseIfExceeded(width, height);
  if (!read && (tiles || inParts))
    read = DecodeWholeInstead(source, content, decoder, components, coding, picture, rows, fill);
  if (!read) return false;
  fill.Finish();
  io.SeekTo(handle, start + int64_t(*read), SeekFromBeginning);
  return true;
}


}  // namespace

TJpeg2000FileFormat::TJpeg2000FileFormat() {
  FName = "JPEG 2000 Image";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = false;
  using F = TDataFormat;
  FSaveFormats = {F::Gray8, F::A8Gray8, F::Gray16, F::A16Gray16, F::R8G8B8, F::A8R8G8B8, F::R16G16B16, F::A16R16G16B16};
  ParseMasks("*.jp2,*.j2k,*.j2c,*.jpx,*.jpc");
  BindOption(Jpeg2000QualityOption, &FQuality);
  BindOption(Jpeg2000CodeStreamOnlyOption, &FCodeStreamOnly);
  BindOption(Jpeg2000LosslessCompressionOption, &FLosslessCompression);
}

bool TJpeg2000FileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  return handle && DetectContent(FIO, handle) != TContent::None;
}

void TJpeg2000FileFormat::ValidateOptions() {
  if (FQuality < 1 || FQuality > 100) FQuality = DefaultJpeg2000Quality;
}

bool TJpeg2000FileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool) {
  GetCurrentIO(FIO);
  const TContent content = DetectContent(FIO, handle);
  if (content == TContent::None) return false;

  const int64_t start = FIO.CurrentPosition(handle);
  const int64_t size = SourceSize(FIO, handle) - start;
  if (size <= 0) return false;
  const std::optional<TBox> stream = CodeStreamOf(FIO, handle, start, size, content);
  if (stream && TooShortForItsTiles(FIO, handle, start, size, *stream)) return false;
  // Whatever the headers below predict, the library holds no more than the bound: past it, its
  // allocations fail and the picture is refused as needing too much.
  const TAllocationBudget budget(MaxJpeg2000LibraryBytes);
  std::optional<TGridArea> declared;
  if (stream)
    if (const std::optional<TTileGrid> grid = TileGridOf(ReadAt(FIO, handle, start, size, stream->Start, 42)))
      declared = grid->Picture;
  if (DecodeUnderBudget(FIO, handle, content, start, size, stream, budget, images)) return true;
  const TGridArea picture = declared.value_or(TGridArea{});
  budget.RefuseIfExceeded(int64_t(picture.X1) - picture.X0, int64_t(picture.Y1) - picture.Y0);
  return false;
}


void TJpeg2000FileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  using F = TDataFormat;
  F target;
  if (info.IsFloat) target = info.ChannelCount == 1 ? F::Gray16 : F::A16R16G16B16;
  else if (info.IsGray) target = info.WithAlpha ? F::A16Gray16 : F::Gray16;
  else if (info.IsIndexed) target = F::A8R8G8B8;
  else if (info.BytesPerPixel / info.ChannelCount == 1) target = info.WithAlpha ? F::A8R8G8B8 : F::R8G8B8;
  else target = info.WithAlpha ? F::A16R16G16B16 : F::R16G16B16;
  ChangeImageFormat(image, target);
}

bool TJpeg2000FileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) {
  GetCurrentIO(FIO);
  TImageToSave savable;
  if (!MakeSavable(images[size_t(Index)], savable.Image, savable.MustBeFreed)) return false;
  const TImageData& image = savable.Image;
  const TDataFormatInfo& info = FormatInfoOf(image.Format);

  TImage encoded = MakeEncoderImage(image, info);
  if (!encoded) return false;
  const bool codeStream = FCodeStreamOnly != 0;
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.cod_format = codeStream ? 0 : 1;
  parameters.numresolution = ResolutionCount(image.Width, image.Height);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = FLosslessCompression ? 0.0f : CompressionRate(image, info, FQuality);
  parameters.cp_disto_alloc = 1;
  // The reversible colour transform on red, green and blue, as encoders commonly do.
  parameters.tcp_mct = info.ChannelCount >= 3 ? 1 : 0;

  TCodec codec(opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2), opj_destroy_codec);
  if (!codec || !opj_setup_encoder(codec.get(), &parameters, encoded.get())) return false;
  TTarget target;
  TStream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE), opj_stream_destroy);
  if (!stream) return false;
  opj_stream_set_write_function(stream.get(), WriteTarget);
  opj_stream_set_skip_function(stream.get(), SkipTarget);
  opj_stream_set_seek_function(stream.get(), SeekTarget);
  opj_stream_set_user_data(stream.get(), &target, nullptr);
  if (!opj_start_compress(codec.get(), encoded.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
      !opj_end_compress(codec.get(), stream.get()))
    return false;
  const int64_t written = int64_t(target.Data.size());
  return FIO.WriteBytes(handle, target.Data.data(), written) == written;
}

}  // namespace imaging
