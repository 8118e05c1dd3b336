/*
 * Loads and saves DDS surfaces by turning the 128-byte header into a description of how the images
 * lie in the file, which both directions then walk. Loading parses the header, picks a pixel
 * format from its flags, bit count and masks, builds a TSurfaceLayout, checks it against the bytes
 * left and reads the images. Saving builds the layout from the save options and the number of
 * images at hand, fills the header from it and writes the images in the first one's format.
 * ForEachImage sets the image order for both, so an array to be saved must already follow it.
 */
#include "imaging/raw/ImagingDds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/raw/ImagingBlockCodecs.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/ImagingSampledRows.h"
#include "imaging/core/ImagingScopedImage.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

using F = TDataFormat;

constexpr std::string_view SDDSTruncated = "DDS data end before the images are complete.";
constexpr std::string_view SDDSDimensions = "DDS dimensions %d x %d are not valid.";
constexpr std::string_view SDDSMipMaps = "DDS mipmap count %d exceeds the %d levels of the image.";
constexpr std::string_view SDDSDepth = "DDS volume of depth 0 is not valid.";
constexpr std::string_view SDDSFaces = "DDS cube map without faces is not valid.";
constexpr std::string_view SDDSPitch = "DDS pitch of %d bytes does not fit rows of %d bytes.";
constexpr std::string_view SDDSWriteFailed = "DDS data could not be written.";

// Four bytes of magic and the 124 bytes that the header's own Size field counts.
constexpr int64_t DdsHeaderSize = 128;
constexpr uint32_t Magic = 0x20534444;  // "DDS "

// Header flags.
constexpr uint32_t FlagCaps = 0x1, FlagHeight = 0x2, FlagWidth = 0x4, FlagPitch = 0x8, FlagPixelFormat = 0x1000,
                   FlagMipMapCount = 0x20000, FlagLinearSize = 0x80000, FlagDepth = 0x800000;
// Pixel format flags.
constexpr uint32_t PixelAlpha = 0x1, PixelFourCC = 0x4, PixelRGB = 0x40, PixelLuminance = 0x20000,
                   PixelBumpLuminance = 0x40000, PixelBumpDuDv = 0x80000;
// Caps.
constexpr uint32_t CapsComplex = 0x8, CapsTexture = 0x1000, CapsMipMap = 0x400000;
// Caps2FirstFace is the lowest of the six face bits in Caps2Faces, which run from 0x400 to 0x8000.
constexpr uint32_t Caps2CubeMap = 0x200, Caps2FirstFace = 0x400, Caps2Faces = 0xFC00, Caps2Volume = 0x200000;
constexpr int32_t MaxFaces = 6;

// Held as plain integers, so the order of members has no bearing on the file; the offsets in
// HeaderFields decide that. A field left alone stays 0 and is written as 0.
struct TDDSHeader {
  uint32_t Magic = 0, Size = 0, Flags = 0, Height = 0, Width = 0, PitchOrLinearSize = 0, Depth = 0, MipMapCount = 0;
  uint32_t FormatSize = 0, FormatFlags = 0, FourCC = 0, BitCount = 0, RMask = 0, GMask = 0, BMask = 0, AMask = 0;
  uint32_t Caps1 = 0, Caps2 = 0;
};

// Where each field lies in the 128 bytes; all others are 0.
constexpr std::pair<uint32_t TDDSHeader::*, int> HeaderFields[] = {
    {&TDDSHeader::Magic, 0},        {&TDDSHeader::Size, 4},         {&TDDSHeader::Flags, 8},
    {&TDDSHeader::Height, 12},      {&TDDSHeader::Width, 16},       {&TDDSHeader::PitchOrLinearSize, 20},
    {&TDDSHeader::Depth, 24},       {&TDDSHeader::MipMapCount, 28}, {&TDDSHeader::FormatSize, 76},
    {&TDDSHeader::FormatFlags, 80}, {&TDDSHeader::FourCC, 84},      {&TDDSHeader::BitCount, 88},
    {&TDDSHeader::RMask, 92},       {&TDDSHeader::GMask, 96},       {&TDDSHeader::BMask, 100},
    {&TDDSHeader::AMask, 104},      {&TDDSHeader::Caps1, 108},      {&TDDSHeader::Caps2, 112},
};

// The last field starts at offset 112, so bytes must point to at least 116 readable bytes. Nothing
// is checked here; LayoutOf and ChooseFormat judge the values.
TDDSHeader ParseHeader(const uint8_t* bytes) {
  TDDSHeader h;
  for (const auto& [field, offset] : HeaderFields) h.*field = LoadValue<uint32_t>(bytes + offset);
  return h;
}

// Walks the same table as ParseHeader, so a field added to HeaderFields is both read and written.
std::array<uint8_t, DdsHeaderSize> SerializeHeader(const TDDSHeader& h) {
  std::array<uint8_t, DdsHeaderSize> bytes{};
  for (const auto& [field, offset] : HeaderFields) StoreValue(&bytes[size_t(offset)], h.*field);
  return bytes;
}

// The first character lands in the lowest byte: "DXT1" becomes 0x31545844. The casts through
// uint8_t keep a negative char from spreading its sign into the higher bytes.
constexpr uint32_t FourCC(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

struct TFourCCFormat {
  uint32_t Code;
  F Format;
};
// Searched by Code when loading and by Format when saving. A format listed twice would load under
// either code but be saved with the later one, because the search in FillPixelFormat does not stop
// at a hit.
constexpr TFourCCFormat FourCCFormats[] = {
    {36, F::A16B16G16R16},    {111, F::R16F},          {113, F::A16B16G16R16F},     {114, F::R32F},
    {116, F::A32B32G32R32F},  {FourCC("DXT1"), F::DXT1}, {FourCC("DXT3"), F::DXT3}, {FourCC("DXT5"), F::DXT5},
    {FourCC("ATI1"), F::ATI1N}, {FourCC("ATI2"), F::ATI2N},
};

// Unknown means the file cannot be loaded. SwapRedBlue is set when the stored pixels have red and
// blue in each other's place compared with Format; ReadImage then exchanges them after reading.
struct TFormatChoice {
  F Format = F::Unknown;
  bool SwapRedBlue = false;
};

// Only for formats that have a PackedLayout, which is used without a test. The alpha mask counts
// just for formats with alpha, so an X format matches whatever the header has there.
bool MasksMatch(const TDDSHeader& h, F format) {
  const TPackedPixelLayout& layout = *FindFormatInfo(format)->PackedLayout;
  return h.RMask == layout.RMask && h.GMask == layout.GMask && h.BMask == layout.BMask &&
         (!FindFormatInfo(format)->WithAlpha || h.AMask == layout.AMask);
}

F FirstMatching(const TDDSHeader& h, std::initializer_list<F> formats) {
  for (F format : formats)
    if (MasksMatch(h, format)) return format;
  return F::Unknown;
}

// The kind flags are tried in a fixed order and the first one set decides alone: a FourCC that is
// not in the table gives Unknown even if the masks would describe a usable format.
TFormatChoice ChooseFormat(const TDDSHeader& h) {
  const uint32_t flags = h.FormatFlags, bits = h.BitCount;
  const bool alpha = flags & PixelAlpha;
  // A8R8G8B8 has blue in its lowest byte, mask 0xFF. A blue mask of 0xFF0000 means the pixels hold
  // red there instead and need the swap.
  const bool blueHigh = h.BMask == 0xFF0000;
  if (flags & PixelFourCC) {
    for (const TFourCCFormat& entry : FourCCFormats)
      if (entry.Code == h.FourCC) return {entry.Format};
    return {};
  }
  if (flags & PixelRGB) {
    if (alpha) {
      // The 16-bit layouts share one pixel size, so only their masks tell them apart; at 32 bits
      // the place of blue is enough.
      if (bits == 16) return {FirstMatching(h, {F::A4R4G4B4, F::A1R5G5B5})};
      if (bits == 32) return {F::A8R8G8B8, blueHigh};
      return {};
    }
    switch (bits) {
      case 8: return {FirstMatching(h, {F::R3G3B2})};
      case 16: return {FirstMatching(h, {F::X4R4G4B4, F::X1R5G5B5, F::R5G6B5})};
      case 24: return {F::R8G8B8};
      case 32: return {F::X8R8G8B8, blueHigh};
      default: return {};
    }
  }
  // Bit count alone is ambiguous here: 16 bits are one wide gray sample without the alpha flag,
  // but 8 bits of gray and 8 of alpha with it.
  if (flags & PixelLuminance) {
    if (!alpha && bits == 8) return {F::Gray8};
    if (!alpha && bits == 16) return {F::Gray16};
    if (alpha && bits == 16) return {F::A8Gray8};
    return {};
  }
  // Bump maps get no format of their own; their channels are loaded as they are into colour or
  // gray formats of the same pixel size.
  if (flags & PixelBumpLuminance) return bits == 32 && blueHigh ? TFormatChoice{F::X8R8G8B8, true} : TFormatChoice{};
  if (flags & PixelBumpDuDv) {
    if (bits == 16) return {F::A8Gray8};
    if (bits == 32 && h.AMask == 0xFF000000) return {F::A8R8G8B8, true};
    if (bits == 64) return {F::A16B16G16R16};
  }
  return {};
}

// The images of a file and where they lie: cube maps hold each face's chain in turn,
// volumes their slices level by level.
struct TSurfaceLayout {
  F Format = F::Unknown;
  int32_t Width = 0, Height = 0;
  // Levels in each chain, the full-size image included, so at least 1.
  int32_t MipMaps = 1;
  int32_t Depth = 1;  // faces or slices
  bool Cube = false, Volume = false;
  // True when rows follow one another without gaps. Saving leaves it so; only LayoutOf clears it,
  // for row formats whose header gives a pitch.
  bool Linear = true;
  int64_t FirstPitch = 0;  // of the first image of a pitched file; 0 when computed
  bool PaddedRows = true;  // computed pitches are rounded to 4 bytes

  // A width of 20 gives 20, 10, 5, 2, 1 and then stays at 1. The test on level avoids a shift by
  // 32 or more, which C++ leaves undefined.
  int32_t LevelWidth(int32_t level) const { return std::max(1, level < 31 ? Width >> level : 0); }
  int32_t LevelHeight(int32_t level) const { return std::max(1, level < 31 ? Height >> level : 0); }
  // A cube map has all its faces at every level, while a volume loses half its slices each time: 8
  // slices give 8, 4, 2 and 1 images, 15 in all.
  int32_t ImagesAtLevel(int32_t level) const {
    if (Cube) return Depth;
    return Volume ? std::max(1, level < 31 ? Depth >> level : 0) : 1;
  }
  int64_t RowBytes(int32_t level) const { return int64_t(LevelWidth(level)) * FindFormatInfo(Format)->BytesPerPixel; }
  // Bytes between rows of an image of the level; 0 for linear data.
  int64_t Pitch(int32_t level, bool first) const {
    if (Linear) return 0;
    // The header's pitch describes the first image only, so smaller levels need a computed one.
    if (first && FirstPitch) return FirstPitch;
    // Five pixels of 3 bytes make 15 bytes, which padding raises to 16.
    return PaddedRows ? (RowBytes(level) + 3) / 4 * 4 : RowBytes(level);
  }
  int64_t ImageBytes(int32_t level, bool first) const {
    // The format's own size function is needed because block formats have no whole number of bytes
    // for each pixel.
    if (Linear) return FindFormatInfo(Format)->PixelsSizeProc(Format, LevelWidth(level), LevelHeight(level));
    // Saturation keeps a huge pitch times a huge height from wrapping to a small number that would
    // pass FitToData.
    return SaturatedMul(Pitch(level, first), LevelHeight(level));
  }
  int64_t TotalBytes() const {
    // The loop counts every image at its computed pitch, so the first one's difference is put in
    // beforehand. With a header pitch of 64, ten rows of ten 4-byte pixels start the total at 640
    // - 400 = 240, and the loop adds the 400. The difference is negative if the header's pitch is
    // below the padded one.
    int64_t total = ImageBytes(0, true) - ImageBytes(0, false);
    for (int32_t level = 0; level < MipMaps; ++level)
      total = SaturatedAdd(total, SaturatedMul(ImagesAtLevel(level), ImageBytes(level, false)));
    return total;
  }
  // Calls body(level) for every image in file order until it returns false.
  template <class Body>
  void ForEachImage(Body body) const {
    // Six faces with three levels call body with 0, 1, 2 six times over; a volume of four slices
    // with three levels calls it with 0, 0, 0, 0, 1, 1, 2.
    const int32_t faces = Cube ? Depth : 1;
    for (int32_t face = 0; face < faces; ++face)
      for (int32_t level = 0; level < MipMaps; ++level)
        for (int32_t slice = 0, n = Cube ? 1 : ImagesAtLevel(level); slice < n; ++slice)
          if (!body(level)) return;
  }
};

// Levels a chain can have: halving the largest side down to 1.
int32_t LevelLimit(int32_t width, int32_t height, int32_t depth) { return MipLevelCount(std::max(width, depth), height); }

// Header values are unsigned and unchecked, so each is tested or clamped before it becomes an
// int32_t. The format must be a known one, since its description is looked up for rows and blocks.
TSurfaceLayout LayoutOf(const TDDSHeader& h, F format) {
  if (h.Width == 0 || h.Height == 0 || h.Width > INT32_MAX || h.Height > INT32_MAX)
    RaiseCodecError(SDDSDimensions, {h.Width, h.Height});
  CheckDeclaredSize(h.Width, h.Height);
  TSurfaceLayout l;
  l.Format = format;
  l.Width = int32_t(h.Width);
  l.Height = int32_t(h.Height);
  // Counts of 0 and 1 both mean a single image, and FlagMipMapCount is not consulted. The clamp
  // keeps a count above INT32_MAX from turning negative and slipping past the level check below.
  l.MipMaps = h.MipMapCount >= 2 ? int32_t(std::min<uint32_t>(h.MipMapCount, INT32_MAX)) : 1;
  // A volume needs both its caps bit and the depth flag. With both present it takes precedence
  // over the cube map bit.
  if ((h.Caps2 & Caps2Volume) && (h.Flags & FlagDepth)) {
    if (h.Depth == 0) RaiseCodecError(SDDSDepth);
    l.Volume = true;
    l.Depth = int32_t(std::min<uint32_t>(h.Depth, INT32_MAX));
  } else if (h.Caps2 & Caps2CubeMap) {
    l.Cube = true;
    // A cube map may hold only some faces: bits 0xFC00 give 6, 0x0C00 give 2. Just their number is
    // kept, not which ones they are.
    l.Depth = std::popcount(h.Caps2 & Caps2Faces);
    if (l.Depth == 0) RaiseCodecError(SDDSFaces);
  }
  // Depth counts as a side of a volume, so 4 x 4 x 16 may have five levels. The faces of a cube
  // map do not lengthen its chain.
  const int32_t levels = LevelLimit(l.Width, l.Height, l.Volume ? l.Depth : 1);
  if (l.MipMaps > levels) RaiseCodecError(SDDSMipMaps, {l.MipMaps, levels});
  // Block formats have no rows to pitch.
  l.Linear = FindFormatInfo(format)->IsBlockCompressed || (h.Flags & FlagLinearSize) ||
             !(h.Flags & (FlagPitch | FlagLinearSize));
  // A pitch of 0 leaves FirstPitch at 0, and the pitch is then computed. A pitch shorter than a
  // row is refused because the rows would overlap: 100 pixels of 4 bytes need at least 400.
  if (!l.Linear && h.PitchOrLinearSize) {
    if (h.PitchOrLinearSize < l.RowBytes(0) || h.PitchOrLinearSize > INT32_MAX)
      RaiseCodecError(SDDSPitch, {h.PitchOrLinearSize, l.RowBytes(0)});
    l.FirstPitch = h.PitchOrLinearSize;
  }
  return l;
}

// The images must all be there. Rows of further images are taken as padded to 4 bytes, or,
// where the data are too short for that, as written by the many tools that do not pad.
void FitToData(TSurfaceLayout& l, int64_t available) {
  if (l.TotalBytes() <= available) return;
  // Affects computed pitches only; one given by the header still holds for the first image. Four
  // rows of five 3-byte pixels then need 60 bytes instead of 64.
  l.PaddedRows = false;
  // Linear data have no padding to give up, so for them the first shortage is final.
  if (l.Linear || l.TotalBytes() > available) RaiseCodecError(SDDSTruncated);
}

// A sampled load of a first image in blocks reads only the rows of blocks that hold picked
// rows, each sought, and decodes them a picked row at a time into the blocks' plain format.
// The picture has the whole blocks' size, as a whole load gives it. The reader is left after
// the image.
void ReadSampledBlocks(TCodecReader& reader, const TSurfaceLayout& l, TImageData& image) {
  const TDataFormatInfo& info = *FindFormatInfo(l.Format);
  const TBlockCodec& codec = *FindBlockCodec(l.Format);
  int32_t width = l.Width, height = l.Height;
  // May change width and height to whole blocks, which the division by 4 and the loop's end below
  // depend on.
  info.CheckDimensionsProc(l.Format, width, height);
  TSampledRows rows(width, height, info.NearestPlainFormat, image);
  // A band is one row of blocks, four pixel rows high; across is the number of blocks in it.
  const int64_t start = reader.Position(), across = width / 4, bandBytes = across * codec.BlockBytes;
  const size_t rowBytes = size_t(4 * codec.PixelBytes);  // of a block
  std::vector<uint8_t> band(static_cast<size_t>(bandBytes));
  // One decoded block: 4 x 4 pixels of up to 4 bytes.
  uint8_t pixels[16 * 4];
  // There is no step in the loop header because the inner loop moves y on to the next picked row.
  for (int32_t y = rows.NextWanted(0); y < height;) {
    const int32_t blockRow = y / 4;
    // Skip takes a distance, so the current position is subtracted from the band's place. Row 9
    // lies in band 2, at start + 2 * bandBytes.
    reader.Skip(start + blockRow * bandBytes - reader.Position());
    reader.Read(band.data(), bandBytes);
    // Picked rows of the same band share one read; their blocks are decoded again for each row.
    for (; y < height && y / 4 == blockRow; y = rows.NextWanted(y + 1)) {
      uint8_t* row = rows.Row(y);
      for (int64_t x = 0; x < across; ++x, row += rowBytes) {
        codec.Decode(band.data() + x * codec.BlockBytes, pixels);
        // Only one of the block's four rows is wanted: row 9 takes the one at index 9 % 4 = 1.
        std::memcpy(row, pixels + size_t(y % 4) * rowBytes, rowBytes);
      }
      rows.Put(y);
    }
  }
  // The last picked row may lie well above the image's end, so the rest is passed over.
  reader.Skip(start + l.ImageBytes(0, true) - reader.Position());
}

// A sampled load reads, of a first image in rows, only the picked rows, each sought; it
// reads nothing after that image.
void ReadImage(TCodecReader& reader, const TSurfaceLayout& l, int32_t level, bool first, bool swapRedBlue,
               TImageData& image) {
  const int64_t pitch = l.Pitch(level, first), rowBytes = l.RowBytes(level);
  if (first && FindFormatInfo(l.Format)->IsBlockCompressed && TSampledLoad::Current()) {
    ReadSampledBlocks(reader, l, image);
    return;
  }
  // The constructor of TSampledRows prepares image in either case: if nothing is sampled, the
  // reads below go straight into its pixels.
  if (first && !FindFormatInfo(l.Format)->IsBlockCompressed) {
    TSampledRows rows(l.LevelWidth(level), l.LevelHeight(level), l.Format, image);
    if (rows.Sampled()) {
      const int64_t stride = l.Linear ? rowBytes : pitch;  // linear rows follow one another
      rows.ReadPicked(reader.IO(), reader.Handle(), reader.Position(), stride, rowBytes, false, SDDSTruncated,
                      [&](int32_t y, const uint8_t* stored) { rows.Put(y, stored); });
      if (swapRedBlue) SwapImageChannels(image, ChannelRed, ChannelBlue);
      return;
    }
  } else {
    CreateImageData(l.LevelWidth(level), l.LevelHeight(level), l.Format, image);
  }
  // Pitch is 0 for linear data, so Linear has to be tested as well. Without gaps the image is
  // filled by a single read.
  if (l.Linear || pitch == rowBytes) {
    reader.Read(image.Bits, image.Size);
  } else {
    // Includes the padding after the last row. FitToData has already found these bytes to be
    // present before they are allocated.
    std::vector<uint8_t> rows(size_t(pitch * image.Height));
    reader.Read(rows.data(), int64_t(rows.size()));
    CopyPitchedRows(rows.data(), image.Bits, image.Width, int32_t(pitch), FindFormatInfo(l.Format)->BytesPerPixel,
                    image.Height);
  }
  if (swapRedBlue) SwapImageChannels(image, ChannelRed, ChannelBlue);
}

// The counterpart of ChooseFormat: what is set here must lead that function back to the same
// format.
void FillPixelFormat(TDDSHeader& h, const TDataFormatInfo& info) {
  const int32_t bpp = info.BytesPerPixel;
  // These formats are named by code instead of masks. Each of them in FSaveFormats has an entry in
  // FourCCFormats, and a new one needs an entry too, or its FourCC stays 0.
  if (info.IsBlockCompressed || info.IsFloat || bpp > 4) {
    h.FormatFlags = PixelFourCC;
    for (const TFourCCFormat& entry : FourCCFormats)
      if (entry.Format == info.Format) h.FourCC = entry.Code;
    return;
  }
  h.BitCount = uint32_t(bpp * 8);
  if (info.IsGray) {
    h.FormatFlags = PixelLuminance | (info.WithAlpha ? PixelAlpha : 0);
    // Gray16 fills both bytes; with alpha, gray takes the low byte and alpha the high one.
    h.RMask = bpp == 2 && !info.WithAlpha ? 0xFFFF : 0xFF;
    h.AMask = info.WithAlpha ? 0xFF00 : 0;
    return;
  }
  h.FormatFlags = PixelRGB | (info.WithAlpha ? PixelAlpha : 0);
  if (bpp <= 2) {
    const TPackedPixelLayout& layout = *info.PackedLayout;
    h.RMask = layout.RMask, h.GMask = layout.GMask, h.BMask = layout.BMask, h.AMask = layout.AMask;
  } else {
    // Blue in the lowest byte makes ChooseFormat load the pixels without a swap.
    h.RMask = 0xFF0000, h.GMask = 0xFF00, h.BMask = 0xFF, h.AMask = info.WithAlpha ? 0xFF000000 : 0;
  }
}

}  // namespace

TDDSFileFormat::TDDSFileFormat() {
  FName = "DirectDraw Surface";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = true;
  // A format added here must also be covered by FillPixelFormat for saving and ChooseFormat for
  // loading.
  FSaveFormats = {F::Gray8,    F::A8Gray8,  F::Gray16,       F::R3G3B2, F::R5G6B5,        F::A1R5G5B5,
                  F::A4R4G4B4, F::X1R5G5B5, F::X4R4G4B4,       F::R8G8B8, F::A8R8G8B8,      F::X8R8G8B8,
                  F::A16B16G16R16, F::R32F, F::A32B32G32R32F,   F::R16F,   F::A16B16G16R16F, F::DXT1,
                  F::DXT3,     F::DXT5,     F::ATI1N,          F::ATI2N};
  ParseMasks("*.dds");
  // The yes/no options are int32_t fields like the counts, with any value other than 0 meaning
  // yes.
  BindOption(DDSLoadedCubeMapOption, &FLoadedCubeMap);
  BindOption(DDSLoadedVolumeOption, &FLoadedVolume);
  BindOption(DDSLoadedMipMapCountOption, &FLoadedMipMapCount);
  BindOption(DDSLoadedDepthOption, &FLoadedDepth);
  BindOption(DDSSaveCubeMapOption, &FSaveCubeMap);
  BindOption(DDSSaveVolumeOption, &FSaveVolume);
  BindOption(DDSSaveMipMapCountOption, &FSaveMipMapCount);
  BindOption(DDSSaveDepthOption, &FSaveDepth);
}

bool TDDSFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  uint8_t bytes[DdsHeaderSize];
  // Data shorter than a header are simply no match, not an error.
  if (PeekBytes(FIO, handle, bytes, DdsHeaderSize) < DdsHeaderSize) return false;
  const TDDSHeader h = ParseHeader(bytes);
  return h.Magic == Magic && (h.Caps1 & CapsTexture);
}

void TDDSFileFormat::ValidateOptions() {
  // The order settles a conflict: with both set, the volume is cleared first, so the next line no
  // longer finds a reason to clear the cube map.
  if (FSaveCubeMap) FSaveVolume = 0;
  if (FSaveVolume) FSaveCubeMap = 0;
  FSaveDepth = std::max(FSaveDepth, 1);
  FSaveMipMapCount = std::max(FSaveMipMapCount, 1);
}

bool TDDSFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) {
  GetCurrentIO(FIO);
  // Reset before anything can fail, so a load that ends early does not leave the previous file's
  // values behind.
  FLoadedMipMapCount = FLoadedDepth = 1;
  FLoadedCubeMap = FLoadedVolume = 0;
  TCodecReader reader(FIO, handle, SDDSTruncated);
  uint8_t bytes[DdsHeaderSize];
  reader.Read(bytes, DdsHeaderSize);
  const TDDSHeader h = ParseHeader(bytes);
  const TFormatChoice choice = ChooseFormat(h);
  // An unsupported pixel format returns false, while damaged sizes or missing data raise an error.
  if (choice.Format == F::Unknown) return false;
  TSurfaceLayout layout = LayoutOf(h, choice.Format);
  FitToData(layout, reader.Remaining());

  // These describe the file, so they keep the full counts even when only the first image is read.
  FLoadedMipMapCount = layout.MipMaps;
  FLoadedDepth = layout.Depth;
  FLoadedCubeMap = layout.Cube ? -1 : 0;
  FLoadedVolume = layout.Volume ? -1 : 0;
  layout.ForEachImage([&](int32_t level) {
    // Taken before emplace_back adds an element. The array has to be empty on entry, or the
    // header's pitch and sampling would not be applied to the first image.
    const bool first = images.empty();
    ReadImage(reader, layout, level, first, choice.SwapRedBlue, images.emplace_back());
    return !OnlyFirstImage;
  });
  return true;
}

void TDDSFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  F target;
  // The tests go from special to general, and every target is one of FSaveFormats. Half floats in
  // the other channel order stay 16 bits wide; all other floats here widen to 32 bits a channel.
  if (info.IsIndexed || info.IsBlockCompressed) target = F::A8R8G8B8;
  else if (info.IsFloat) target = info.Format == F::A16R16G16B16F ? F::A16B16G16R16F : F::A32B32G32R32F;
  else if (info.IsGray) target = info.WithAlpha ? F::A8Gray8 : info.BytesPerPixel == 1 ? F::Gray8 : F::Gray16;
  else if (info.BytesPerPixel >= 5) target = F::A16B16G16R16;
  else target = info.WithAlpha ? F::A8R8G8B8 : F::X8R8G8B8;
  ChangeImageFormat(image, target);
}

bool TDDSFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t) {
  GetCurrentIO(FIO);
  TSavableImage first;
  // The savable form may differ in format from the caller's image; it sets format and size for
  // everything that follows.
  if (!MakeSavable(images[size_t(FFirstIndex)], first.Image, first.MustBeFreed)) return false;
  const TImageData& main = first.Image;
  const TDataFormatInfo& info = FormatInfoOf(main.Format);

  // A mode the images cannot fill is dropped; a plain chain has a level for each image.
  const int64_t available = int64_t(FLastIndex) - FFirstIndex + 1;
  TSurfaceLayout l;
  l.Format = main.Format;
  l.Width = main.Width;
  l.Height = main.Height;
  const int32_t faces = std::min(FSaveDepth, MaxFaces);
  // Needs counts of at least 1, which ValidateOptions ensures.
  l.MipMaps = std::min(FSaveMipMapCount, LevelLimit(l.Width, l.Height, FSaveVolume ? FSaveDepth : 1));
  // Six faces with four levels need 24 images; with 23 the cube map is dropped and a plain chain
  // is saved.
  l.Cube = FSaveCubeMap && available >= int64_t(faces) * l.MipMaps;
  l.Volume = FSaveVolume && available >= VolumeSliceCount(FSaveDepth, l.MipMaps);
  l.Depth = l.Cube ? faces : l.Volume ? FSaveDepth : 1;
  // The mipmap option plays no part in a plain chain: ten images starting at 8 x 8 give four
  // levels, and the other six are not saved.
  if (!l.Cube && !l.Volume) l.MipMaps = int32_t(std::min<int64_t>(available, MipLevelCount(l.Width, l.Height)));

  TDDSHeader h;
  h.Magic = Magic;
  h.Size = 124;
  // FlagLinearSize tells LayoutOf that rows carry no padding, as they are written here.
  h.Flags = FlagCaps | FlagHeight | FlagWidth | FlagPixelFormat | FlagLinearSize;
  h.Height = uint32_t(main.Height);
  h.Width = uint32_t(main.Width);
  // The size of the first image alone, not of the whole file.
  h.PitchOrLinearSize = uint32_t(main.Size);
  h.FormatSize = 32;
  h.Caps1 = CapsTexture;
  // For a single image the count stays 0, which LayoutOf reads as one level.
  if (l.MipMaps > 1) {
    h.Flags |= FlagMipMapCount;
    h.Caps1 |= CapsComplex | CapsMipMap;
    h.MipMapCount = uint32_t(l.MipMaps);
  }
  if (l.Cube) {
    h.Caps1 |= CapsComplex;
    // One bit for each face from the first on: six faces give 0x400 * 63 = 0xFC00, two give 0xC00.
    h.Caps2 = Caps2CubeMap | (Caps2FirstFace * ((1u << l.Depth) - 1));
  } else if (l.Volume) {
    h.Flags |= FlagDepth;
    h.Caps1 |= CapsComplex;
    h.Caps2 = Caps2Volume;
    h.Depth = uint32_t(l.Depth);
  }
  FillPixelFormat(h, info);

  TCodecWriter writer(FIO, handle, SDDSWriteFailed);
  const auto header = SerializeHeader(h);
  writer.Write(header.data(), DdsHeaderSize);
  writer.Write(main.Bits, main.Size);
  // Every further image in the first one's format and at its level's size.
  int32_t index = FFirstIndex;
  l.ForEachImage([&](int32_t level) {
    const TImageData& source = images[size_t(index++)];
    // Compared by address, after index has moved on. The first image was written in its savable
    // form, which the array element need not have.
    if (&source == &images[size_t(FFirstIndex)]) return true;  // written above
    int32_t width = l.LevelWidth(level), height = l.LevelHeight(level);
    // Kept because the next call may enlarge width and height to whole blocks, while the resize
    // takes the level's true size.
    const int32_t requestedWidth = width, requestedHeight = height;
    info.CheckDimensionsProc(main.Format, width, height);
    if (source.Format == main.Format && source.Width == width && source.Height == height) {
      writer.Write(source.Bits, source.Size);
      return true;
    }
    // Conversion and resizing work on a copy, so the caller's image stays as it was.
    TScopedImage copy;
    CloneImageData(source, copy.image);
    ChangeImageFormat(copy.image, main.Format);
    if (copy.image.Width != width || copy.image.Height != height)
      ResizeImageData(copy.image, requestedWidth, requestedHeight, TResizeFilter::Bilinear);
    writer.Write(copy.image.Bits, copy.image.Size);
    return true;
  });
  return true;
}

}  // namespace imaging
