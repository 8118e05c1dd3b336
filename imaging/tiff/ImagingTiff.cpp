#include "imaging/tiff/ImagingTiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/gui/graphics/JpegLibrary.h"

#include "imaging/Imaging.h"
#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/core/ImagingFormats.h"
#include "imaging/core/ImagingImageToSave.h"
#include "imaging/jpeg/ImagingJpegScans.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledRows.h"
#include "imaging/tiff/ImagingTiffStrips.h"
#include "imaging/core/ImagingUtility.h"

namespace imaging {

namespace {

// ---- The client procedures libtiff reads and writes through ---------------------------------

// libtiff's offsets count from Base, where the TIFF data start in the handle's data. Nothing
// may be thrown through the library, so failures of the I/O table become libtiff's -1.
struct TTiffClient {
  TImagingIOTable IO;
  TImagingHandle Handle;
  int64_t Base;
};

TTiffClient& ClientOf(thandle_t handle) { return *static_cast<TTiffClient*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  TTiffClient& client = ClientOf(handle);
  try {
    return client.IO.ReadBytes(client.Handle, buffer, size);
  } catch (...) {
    return -1;
  }
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
  TTiffClient& client = ClientOf(handle);
  try {
    return client.IO.WriteBytes(client.Handle, buffer, size);
  } catch (...) {
    return -1;
  }
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TTiffClient& client = ClientOf(handle);
  const auto signedOffset = int64_t(offset);
  if (offset == toff_t(-1)) return toff_t(-1);
  int64_t target = signedOffset;
  int32_t origin = SeekFromBeginning;
  if (whence == SEEK_CUR) origin = SeekFromCurrent;
  else if (whence == SEEK_END) origin = SeekFromEnd;
  else if (signedOffset < 0 || signedOffset > INT64_MAX - client.Base) return toff_t(-1);
  else target = client.Base + signedOffset;
  try {
    const int64_t position = client.IO.SeekTo(client.Handle, target, origin);
    return position < client.Base ? toff_t(-1) : toff_t(position - client.Base);
  } catch (...) {
    return toff_t(-1);
  }
}

toff_t SizeProc(thandle_t handle) {
  TTiffClient& client = ClientOf(handle);
  try {
    return toff_t(std::max<int64_t>(SourceSize(client.IO, client.Handle) - client.Base, 0));
  } catch (...) {
    return 0;
  }
}

int CloseProc(thandle_t) { return 0; }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's warnings and errors: the failing call's result tells what matters, so nothing is
// printed and the library's global handlers are not asked.
int SilentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

using TTiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

TTiff OpenTiff(TTiffClient& client, const char* mode) {
  const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  if (!options) return TTiff(nullptr, TIFFClose);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), SilentHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), SilentHandler, nullptr);
  return TTiff(TIFFClientOpenExt("LibTIFF", mode, &client, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                 MapProc, UnmapProc, options.get()),
               TIFFClose);
}

// ---- Reading ----------------------------------------------------------------------------------

// Sample layouts read straight into a library format.
struct TDirectFormat {
  uint16_t Photometric, SampleFormat, Bits, Samples;
  TDataFormat Format;
};

constexpr TDirectFormat DirectFormats[] = {
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, 8, 1, TDataFormat::Gray8},
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, 8, 2, TDataFormat::A8Gray8},
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, 16, 1, TDataFormat::Gray16},
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, 16, 2, TDataFormat::A16Gray16},
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_UINT, 32, 1, TDataFormat::Gray32},
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 16, 1, TDataFormat::R16F},
    {PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 32, 1, TDataFormat::R32F},
    {PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, 8, 3, TDataFormat::R8G8B8},
    {PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, 8, 4, TDataFormat::A8R8G8B8},
    {PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, 16, 3, TDataFormat::R16G16B16},
    {PHOTOMETRIC_RGB, SAMPLEFORMAT_UINT, 16, 4, TDataFormat::A16R16G16B16},
    {PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, 16, 4, TDataFormat::A16R16G16B16F},
    {PHOTOMETRIC_RGB, SAMPLEFORMAT_IEEEFP, 32, 4, TDataFormat::A32R32G32B32F},
    {PHOTOMETRIC_PALETTE, SAMPLEFORMAT_UINT, 8, 1, TDataFormat::Index8},
};

TDataFormat DirectFormatOf(uint16_t photometric, uint16_t sampleFormat, uint16_t bits, uint16_t samples) {
  for (const TDirectFormat& row : DirectFormats)
    if (row.Photometric == photometric && row.SampleFormat == sampleFormat && row.Bits == bits && row.Samples == samples)
      return row.Format;
  return TDataFormat::Unknown;
}

// A strip larger than this is read as it decodes in a sampled load, where libtiff would hold
// it whole (and the RGBA reader a band of its rows). The fuzzing build reads every strip so,
// for its small inputs to reach the decoders.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr uint64_t MostHeldStripBytes = 0;
#else
constexpr uint64_t MostHeldStripBytes = uint64_t(16) << 20;
#endif

TTiffClient& ClientOf(TIFF* tif) { return ClientOf(TIFFClientdata(tif)); }

// Whether the strip of the row and plane is too large to hold, in a layout whose strips can
// be read as they decode.
bool StreamsStrip(TIFF* tif, uint32_t row, uint16_t sample) {
  return TIFFGetStrileByteCount(tif, TIFFComputeStrip(tif, row, sample)) > MostHeldStripBytes;
}

std::unique_ptr<TTiffStripRows> StripRows(TIFF* tif, uint32_t row, uint16_t sample) {
  const TTiffClient& client = ClientOf(tif);
  return std::make_unique<TTiffStripRows>(tif, client.IO, client.Handle, client.Base, row, sample);
}

// Rows of strips a scanline at a time. Every row is decoded, as a whole load decodes them,
// so that damage anywhere fails alike; a sampled load keeps only the picked pixels, and reads
// a large strip as it decodes.
bool ReadStrips(TIFF* tif, TSampledRows& rows) {
  if (TIFFScanlineSize64(tif) != uint64_t(rows.RowBytes())) return false;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // A sampled load reads large strips as they decode, where their layout allows.
  const bool streams = rows.Sampled() && TTiffStripRows::Decodes(tif);
  std::unique_ptr<TTiffStripRows> strip;
  for (int32_t y = 0; y < rows.Height(); ++y) {
    if (rowsPerStrip == 0 || uint32_t(y) % rowsPerStrip == 0)
      strip = streams && StreamsStrip(tif, uint32_t(y), 0) ? StripRows(tif, uint32_t(y), 0) : nullptr;
    if (strip && strip->Readable() ? !strip->Next(rows.Row(y)) : TIFFReadScanline(tif, rows.Row(y), uint32_t(y), 0) < 0)
      return false;
    rows.Put(y);
  }
  return true;
}

// Tiles a band at a time, every one decoded (as strips are): one tile is held, however large.
bool ReadTiles(TIFF* tif, TSampledRows& rows) {
  const int64_t bytesPerPixel = rows.BytesPerPixel();
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  const uint64_t tileRowBytes = uint64_t(tileWidth) * uint64_t(bytesPerPixel);
  const uint64_t tileBytes = tileRowBytes * tileHeight;
  if (tileWidth == 0 || tileHeight == 0 || tileBytes > uint64_t(MaxImageDataSize) ||
      TIFFTileRowSize64(tif) != tileRowBytes || TIFFTileSize64(tif) != tileBytes)
    return false;
  const auto width = uint32_t(rows.Width()), height = uint32_t(rows.Height());
  // libtiff holds a tile's stored bytes whole while it decodes them into ours.
  uint64_t mostStored = 0;
  for (uint32_t t = 0, tiles = TIFFNumberOfTiles(tif); t < tiles; ++t)
    mostStored = std::max(mostStored, TIFFGetStrileByteCount(tif, t));
  const TCharge stored(int64_t(std::min<uint64_t>(mostStored, INT64_MAX)), width, height);
  TChargedBuffer tile(size_t(tileBytes), width, height);
  for (uint32_t y = 0; y < height; y += tileHeight) {
    const uint32_t bandRows = std::min(tileHeight, height - y);
    for (uint32_t x = 0; x < width; x += tileWidth) {
      if (TIFFReadTile(tif, tile.data(), x, y, 0, 0) < 0) return false;
      const auto copied = int32_t(std::min(tileWidth, width - x));
      for (uint32_t r = 0; r < bandRows; ++r)
        if (rows.Wanted(int32_t(y + r))) rows.PutPart(int32_t(y + r), int32_t(x), copied, tile.data() + r * tileRowBytes);
    }
  }
  return true;
}

// The rows of strips too large to hold, for the RGBA reader's sample layouts whose routine
// converts a row on its own: each row converted by that routine, as the whole read converts
// it. Each plane's strip is decoded here as it is read where `decodes`; else the one plane
// comes from libtiff's scanline reader, which holds a strip's stored data but no more of it
// decoded than a row.
bool ReadRGBARows(TIFF* tif, TIFFRGBAImage& image, TSampledRows& rows, bool decodes) {
  const auto width = uint32_t(rows.Width()), height = uint32_t(rows.Height());
  const bool contig = image.isContig;
  // The planes the routine takes apart: colour (one or three), then alpha or black.
  const bool grey = image.photometric == PHOTOMETRIC_MINISWHITE || image.photometric == PHOTOMETRIC_MINISBLACK ||
                    image.photometric == PHOTOMETRIC_PALETTE;
  const uint16_t colours = contig || grey ? 1 : 3;
  const uint16_t planes = contig ? 1 : uint16_t(colours + (image.alpha ? 1 : 0));
  const uint64_t rowBytes = TIFFScanlineSize64(tif);
  if (rowBytes == 0) return false;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  std::vector<std::vector<uint8_t>> samples(planes, std::vector<uint8_t>(size_t(rowBytes)));
  std::vector<std::unique_ptr<TTiffStripRows>> strips(planes);
  std::vector<uint32_t> raster(width);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint16_t p = 0; p < planes; ++p) {
      if (!decodes) {
        if (TIFFReadScanline(tif, samples[p].data(), y, p) < 0) return false;
        continue;
      }
      if (rowsPerStrip == 0 || y % rowsPerStrip == 0) {
        strips[p] = StripRows(tif, y, p);
        if (!strips[p]->Readable()) return false;
      }
      if (!strips[p]->Next(samples[p].data())) return false;
    }
    if (contig) {
      image.put.contig(&image, raster.data(), 0, y, width, 1, 0, 0, samples[0].data());
    } else {
      uint8_t* colour[3] = {samples[0].data(), samples[colours > 1 ? 1 : 0].data(), samples[colours > 1 ? 2 : 0].data()};
      image.put.separate(&image, raster.data(), 0, y, width, 1, 0, 0, colour[0], colour[1], colour[2],
                         image.alpha ? samples[colours].data() : nullptr);
    }
    rows.Put(int32_t(y), reinterpret_cast<const uint8_t*>(raster.data()));
  }
  return true;
}

// The most bytes of a strip's rows that libtiff decodes at once for the RGBA reader in a
// sampled load; a larger strip of rows that convert on their own is read a row at a time.
constexpr uint64_t MostDecodedStripBytes = uint64_t(16) << 20;

// The RGBA reader's whole read run over the page for a sampled load: libtiff decodes every
// strip or tile in the same order into the one buffer it keeps from one to the next, and
// stops on an error, as it does for the whole read, so that damaged data (a fax strip
// against a wrong width, whose codec stops early and leaves the rest of the buffer as it
// was) give the same rows or the same failure. Its conversion routines are wrapped: what
// they convert goes to the sampled rows instead of a raster of the page.
struct TRGBAPage {
  TIFFRGBAImage Image;  // first: the wrapped routines find the record from it
  tileContigRoutine Contig;
  tileSeparateRoutine Separate;
  TSampledRows* Rows;
  uint64_t RowBytes;  // of a plane's row of samples, where strips are converted a row at a time
  std::vector<uint32_t>* Raster;
};
static_assert(std::is_standard_layout_v<TRGBAPage>);

TRGBAPage& PageOf(TIFFRGBAImage* image) { return *reinterpret_cast<TRGBAPage*>(image); }

// Runs `convert(raster, row, rows)` for the block of h rows by w pixels at x, y that the
// reader hands over, a row at a time (only the wanted ones) where rows convert on their own,
// and gives the rows converted to the sampled rows.
template <class TConvert>
void PutBlock(TRGBAPage& page, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const TConvert& convert) {
  TSampledRows& rows = *page.Rows;
  if (uint64_t(x) + w > uint64_t(rows.Width()) || uint64_t(y) + h > uint64_t(rows.Height())) return;
  std::vector<uint32_t>& raster = *page.Raster;
  const uint32_t step = page.RowBytes ? 1 : h;
  raster.resize(size_t(w) * step);
  for (uint32_t r = 0; r < h; r += step) {
    if (step == 1 && !rows.Wanted(int32_t(y + r))) continue;
    convert(raster.data(), r, step);
    for (uint32_t i = 0; i < step; ++i)
      rows.PutPart(int32_t(y + r + i), int32_t(x), int32_t(w), reinterpret_cast<const uint8_t*>(&raster[size_t(i) * w]));
  }
}

void PutContig(TIFFRGBAImage* image, uint32_t*, uint32_t x, uint32_t y, uint32_t w, uint32_t h, int32_t fromskew,
               int32_t, unsigned char* samples) {
  TRGBAPage& page = PageOf(image);
  PutBlock(page, x, y, w, h, [&](uint32_t* raster, uint32_t r, uint32_t count) {
    page.Contig(image, raster, x, y + r, w, count, fromskew, 0, samples + r * page.RowBytes);
  });
}

void PutSeparate(TIFFRGBAImage* image, uint32_t*, uint32_t x, uint32_t y, uint32_t w, uint32_t h, int32_t fromskew,
                 int32_t, unsigned char* red, unsigned char* green, unsigned char* blue, unsigned char* alpha) {
  TRGBAPage& page = PageOf(image);
  PutBlock(page, x, y, w, h, [&](uint32_t* raster, uint32_t r, uint32_t count) {
    const uint64_t at = r * page.RowBytes;
    page.Separate(image, raster, x, y + r, w, count, fromskew, 0, red + at, green + at, blue + at,
                  alpha ? alpha + at : nullptr);
  });
}

// The page through the wrapped routines. Strips not of YCbCr (whose samples come in blocks of
// rows) are converted a row at a time, each row a scanline after the last.
bool ReadRGBAPage(TIFF* tif, TRGBAPage& page, TSampledRows& rows) {
  std::vector<uint32_t> raster;
  page.Rows = &rows;
  page.Raster = &raster;
  page.RowBytes = !TIFFIsTiled(tif) && page.Image.photometric != PHOTOMETRIC_YCBCR ? TIFFScanlineSize64(tif) : 0;
  if (page.Image.isContig) {
    page.Contig = page.Image.put.contig;
    page.Image.put.contig = PutContig;
  } else {
    page.Separate = page.Image.put.separate;
    page.Image.put.separate = PutSeparate;
  }
  // The reader stores nothing through the raster itself: the page is neither flipped nor
  // mirrored.
  uint32_t unused = 0;
  return TIFFRGBAImageGet(&page.Image, &unused, uint32_t(rows.Width()), uint32_t(rows.Height())) != 0;
}

// Whether the strips of the layout are decoded here a row at a time for the RGBA reader's
// routine: not YCbCr, whose samples come in blocks of rows.
bool ConvertsRows(TIFF* tif) {
  uint16_t photometric = 0;
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  return photometric != PHOTOMETRIC_YCBCR && TTiffStripRows::Decodes(tif);
}

// Compressions whose libtiff codec decodes a row at a time.
constexpr uint16_t RowCodecs[] = {COMPRESSION_NONE,     COMPRESSION_PACKBITS,  COMPRESSION_LZW,
                                  COMPRESSION_DEFLATE,  COMPRESSION_ADOBE_DEFLATE, COMPRESSION_JPEG,
                                  COMPRESSION_CCITTRLE, COMPRESSION_CCITTRLEW, COMPRESSION_CCITTFAX3,
                                  COMPRESSION_CCITTFAX4, COMPRESSION_LZMA,     COMPRESSION_ZSTD};

// Whether libtiff's scanline reader gives the rows of the layout's strips for the RGBA
// reader's routine to convert apart: one plane (planes read in turn would each decode their
// strip again from its start), not YCbCr, unless the JPEG codec converts it (the reader
// asks it to when it begins).
bool ScansRows(TIFF* tif, const TIFFRGBAImage& image) {
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  return !TIFFIsTiled(tif) && image.isContig && image.photometric != PHOTOMETRIC_YCBCR &&
         std::ranges::find(RowCodecs, compression) != std::end(RowCodecs);
}

// Sample layouts the RGBA reader converts, for a sampled load: as the whole read decodes
// them, keeping the picked rows; strips too large to decode whole a row at a time where the
// layout allows. Raster rows hold R, G, B, A.
bool ReadRGBABands(TIFF* tif, uint16_t orientation, TSampledRows& rows) {
  const bool tiled = TIFFIsTiled(tif);
  uint32_t band = 0;
  uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
  if (tiled) TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
  else TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  const auto width = uint32_t(rows.Width()), height = uint32_t(rows.Height());
  band = std::min(band, height);
  if (band == 0) return false;
  // The reader decodes a whole strip, or a tile of each plane, at a time.
  const uint64_t stored = (tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif)) *
                          (planar == PLANARCONFIG_SEPARATE ? uint64_t(samples) : 1);
  const uint64_t bandBytes = std::max(stored, uint64_t(width) * band * 4);
  const bool large = bandBytes > MostHeldStripBytes;
  char message[1024];
  TRGBAPage page{};
  TIFFRGBAImage& image = page.Image;
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 1, message)) return false;
  const std::unique_ptr<TIFFRGBAImage, decltype(&TIFFRGBAImageEnd)> end(&image, TIFFRGBAImageEnd);
  image.req_orientation = orientation;  // as stored: neither flipped nor mirrored
  if (large && ConvertsRows(tif)) return ReadRGBARows(tif, image, rows, true);
  if (stored > MostDecodedStripBytes && ScansRows(tif, image)) return ReadRGBARows(tif, image, rows, false);
  return ReadRGBAPage(tif, page, rows);
}

// 16-bit colour map entries give their high bytes.
bool ReadColorMap(TIFF* tif, TImageData& image) {
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) return false;
  for (int i = 0; i < 256; ++i)
    image.Palette[i] = {uint8_t(blue[i] >> 8), uint8_t(green[i] >> 8), uint8_t(red[i] >> 8), 255};
  return true;
}

// The most bytes of samples a stored byte decodes to under a compression; 0 where no bound
// is known.
int64_t MostExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 128;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_LZW: return 4096 * 8 / 9;  // a code of at least 9 bits, a string of at most 4096 bytes
    default: return 0;
  }
}

// libtiff decodes JPEG strips and tiles with its own decompressor, which our scan limit does
// not reach: each one's scans are counted first, up to its end-of-image marker, and a page of
// one with too many is refused as a JPEG file of them is.
void RefuseManyScans(TIFF* tif) {
  const TTiffClient& client = ClientOf(tif);
  const int64_t size = SourceSize(client.IO, client.Handle) - client.Base;
  std::vector<uint8_t> block(65536);
  // Of a tiled page TIFFNumberOfStrips counts one strip a plane, whatever its tiles.
  const uint32_t striles = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  for (uint32_t s = 0; s < striles; ++s) {
    const uint64_t offset = TIFFGetStrileOffset(tif, s);
    if (offset >= uint64_t(size)) continue;
    int64_t at = client.Base + int64_t(offset);
    int64_t left = int64_t(std::min(TIFFGetStrileByteCount(tif, s), uint64_t(size) - offset));
    TJpegScanCounter counter;
    while (left > 0 && !counter.Ended() && counter.Scans() <= gui::jpeg::MostScans) {
      const int64_t n = std::min(left, int64_t(block.size()));
      if (ReadBytesAt(client.IO, client.Handle, block.data(), n, at) != n) break;  // libtiff meets the same failure
      counter.Feed(block.data(), size_t(n));
      at += n;
      left -= n;
    }
    if (counter.Scans() > gui::jpeg::MostScans) RaiseCodecError(SJpegHasTooManyScans, {gui::jpeg::MostScans});
  }
}

// The format the current directory is read in where libtiff gives it as it is stored;
// Unknown for the others, which the RGBA reader gives as A8R8G8B8.
TDataFormat DirectFormat(TIFF* tif) {
  uint16_t bits = 1, samples = 1, sampleFormat = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG, photometric = 0xFFFF;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  return planar == PLANARCONFIG_CONTIG || samples == 1 ? DirectFormatOf(photometric, sampleFormat, bits, samples)
                                                       : TDataFormat::Unknown;
}

// The pixels of the current directory, of width x height.
bool ReadPixels(TIFF* tif, uint32_t width, uint32_t height, int64_t dataBytes, TImageData& image) {
  uint16_t orientation = ORIENTATION_TOPLEFT, bits = 1, samples = 1, photometric = 0xFFFF;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // Two 16-bit fields: their product passes what an int holds.
  const int64_t expansion = MostExpansion(compression), pixelBits = std::max<int64_t>(1, int64_t(bits) * samples);
  CheckDeclaredSize(width, height, dataBytes, expansion ? dataBytes * expansion * 8 / pixelBits : INT64_MAX);
  if (compression == COMPRESSION_JPEG) RefuseManyScans(tif);

  const TDataFormat direct = DirectFormat(tif);
  if (direct == TDataFormat::Unknown) {
    // Everything else through the RGBA reader: 8-bit R, G, B, A in memory.
    TSampledRows rows(int32_t(width), int32_t(height), TDataFormat::A8R8G8B8, image);
    if (rows.Sampled() ? !ReadRGBABands(tif, orientation, rows)
                       : !TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(image.Bits),
                                                    orientation, 1))
      return false;
    return SwapImageChannels(image, ChannelRed, ChannelBlue);
  }
  TSampledRows rows(int32_t(width), int32_t(height), direct, image);
  if (!(TIFFIsTiled(tif) ? ReadTiles(tif, rows) : ReadStrips(tif, rows))) return false;
  if (direct == TDataFormat::Index8) return ReadColorMap(tif, image);
  return photometric != PHOTOMETRIC_RGB || SwapImageChannels(image, ChannelRed, ChannelBlue);
}

// The current directory as an image. Rows come in the order they are stored, whatever the
// orientation says. A page that cannot be read whole fails; one larger than the cap, or than
// the file's `dataBytes` can decode to, is refused before anything is made for its pixels.
bool ReadDirectory(TIFF* tif, int64_t dataBytes, TImageData& image) {
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) return false;
  if (width == 0 || height == 0 || width > uint32_t(INT32_MAX) || height > uint32_t(INT32_MAX)) return false;
  // What the codec and libtiff hold beside the image count against the bound on what a
  // decode holds. Refused an allocation, libtiff fails, or drops a tag it can do without and
  // goes on: the page is refused either way, so that it never decodes otherwise for it.
  const TAllocationBudget budget;
  const bool read = ReadPixels(tif, width, height, dataBytes, image);
  budget.RefuseIfExceeded(width, height);
  return read;
}

// Refuses, before anything is decoded, the first `count` pages when together they would take
// more than MaxComposedBytes: a small file can hold many pages of the largest size. Walks
// the pages in order and leaves the first current; one that cannot be read is left to the
// decode to meet.
void WeighPages(TIFF* tif, tdir_t count) {
  int64_t bytes = 0;
  for (tdir_t d = 0; d < count; ++d) {
    uint32_t width = 0, height = 0;
    if ((d > 0 && !TIFFReadDirectory(tif)) || !TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height))
      break;
    const TDataFormat format = DirectFormat(tif);
    const int64_t pixelBytes =
        FindFormatInfo(format == TDataFormat::Unknown ? TDataFormat::A8R8G8B8 : format)->BytesPerPixel;
    const int64_t page = SaturatedMul(SaturatedMul(width, height), pixelBytes);
    if (page > MaxComposedBytes - bytes) RaiseCodecError(STiffPagesTooLarge, {MaxComposedBytes});
    bytes += page;
  }
  if (count > 1) TIFFSetDirectory(tif, 0);
}

// ---- Writing ----------------------------------------------------------------------------------

// Compression tag by choice: none, LZW, PackBits, Deflate, JPEG.
constexpr uint16_t CompressionTags[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS, COMPRESSION_DEFLATE,
                                        COMPRESSION_JPEG};
constexpr int32_t CompressionChoices = int32_t(std::size(CompressionTags));

void SwapRedBlue(uint8_t* row, int32_t width, int32_t bytesPerPixel, int32_t bytesPerSample) {
  for (int32_t x = 0; x < width; ++x, row += bytesPerPixel)
    std::swap_ranges(row, row + bytesPerSample, row + 2 * bytesPerSample);
}

// One page. The pixels are copied row by row: the caller's image is never changed, and
// libtiff may change what it is given.
bool WriteDirectory(TIFF* tif, const TImageData& image, int32_t compressionChoice) {
  const TDataFormatInfo& info = TImageFileFormat::FormatInfoOf(image.Format);
  const int32_t samples = info.ChannelCount;
  const int32_t bytesPerSample = info.BytesPerPixel / samples;
  const int32_t bits = 8 * bytesPerSample;
  const uint16_t photometric = info.IsIndexed                 ? PHOTOMETRIC_PALETTE
                               : info.IsGray || samples == 1 ? PHOTOMETRIC_MINISBLACK
                                                             : PHOTOMETRIC_RGB;
  uint16_t compression = CompressionTags[compressionChoice];
  const bool jpegSamples = bits == 8 && (samples == 1 || samples == 3) && !info.IsIndexed && !info.IsFloat;
  if (compression == COMPRESSION_JPEG && !jpegSamples) compression = COMPRESSION_LZW;

  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.Width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.Height));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  // Other readers see the last sample as alpha only when told so.
  if (info.WithAlpha && !info.IsIndexed) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, info.IsFloat ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, uint32_t(image.Height)));
  if (info.IsIndexed) {
    // Full 16-bit values (255 becomes 65535), whose high bytes are the 8-bit ones.
    std::vector<uint16_t> map(3 * 256);
    for (int i = 0; i < 256; ++i) {
      map[i] = WidenChannel(image.Palette[i].R);
      map[256 + i] = WidenChannel(image.Palette[i].G);
      map[512 + i] = WidenChannel(image.Palette[i].B);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  }

  const int64_t rowBytes = int64_t(image.Width) * info.BytesPerPixel;
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  for (int32_t y = 0; y < image.Height; ++y) {
    std::memcpy(row.data(), image.Bits + y * rowBytes, row.size());
    if (photometric == PHOTOMETRIC_RGB) SwapRedBlue(row.data(), image.Width, info.BytesPerPixel, bytesPerSample);
    if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) return false;
  }
  return TIFFWriteDirectory(tif) != 0;
}

}  // namespace

TTiffFileFormat::TTiffFileFormat() {
  FName = "Tagged Image File Format";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = true;
  using F = TDataFormat;
  FSaveFormats = {F::Index8,   F::Gray8,     F::A8Gray8,      F::Gray16,        F::Gray32,
                  F::A16Gray16, F::R8G8B8,   F::A8R8G8B8,     F::R16G16B16,     F::A16R16G16B16,
                  F::R32F,     F::A32R32G32B32F, F::R16F,     F::A16R16G16B16F};
  ParseMasks("*.tif,*.tiff");
  BindOption(TiffCompressionOption, &FCompression);
}

bool TTiffFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  if (!handle) return false;
  uint8_t head[4];
  const int64_t n = FIO.ReadBytes(handle, head, sizeof head);
  FIO.SeekTo(handle, -n, SeekFromCurrent);
  return n == int64_t(sizeof head) &&
         (std::memcmp(head, "MM\0*", 4) == 0 || std::memcmp(head, "II*\0", 4) == 0);
}

bool TTiffFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) {
  GetCurrentIO(FIO);
  TTiffClient client{FIO, handle, FIO.CurrentPosition(handle)};
  // What libtiff holds for the file across its pages (its directories, tags and strip
  // tables) counts against the bound as well, in total.
  const TAllocationBudget budget;
  const TTiff tif = OpenTiff(client, "r");
  budget.RefuseFileIfExceeded();
  if (!tif) return false;
  const tdir_t count = OnlyFirstImage ? 1 : TIFFNumberOfDirectories(tif.get());
  images.resize(count);
  const int64_t dataBytes = SourceSize(FIO, handle) - client.Base;
  WeighPages(tif.get(), count);
  bool read = true;
  // The pages in file order, each read from the one before.
  for (tdir_t d = 0; read && d < count; ++d)
    read = (d == 0 || TIFFReadDirectory(tif.get())) && ReadDirectory(tif.get(), dataBytes, images[d]);
  // A last page that links to one that cannot be read: the file is cut short or damaged.
  if (read && !OnlyFirstImage) read = TIFFLastDirectory(tif.get());
  if (!read || budget.Exceeded()) FreeImageDataArray(images);
  budget.RefuseFileIfExceeded();
  return read;
}

void TTiffFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo& info) {
  using F = TDataFormat;
  F target;
  if (info.SwapTwin != F::Unknown && GetSaveFormats().Contains(info.SwapTwin)) target = info.SwapTwin;
  else if (info.IsFloat) target = info.ChannelCount == 1 ? F::R32F : F::A32R32G32B32F;
  else if (info.IsGray) target = info.WithAlpha ? F::A16Gray16 : F::Gray32;
  else target = info.WithAlpha ? F::A8R8G8B8 : F::R8G8B8;
  ChangeImageFormat(image, target);
}

bool TTiffFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t) {
  GetCurrentIO(FIO);
  if (FCompression < 0 || FCompression >= CompressionChoices) FCompression = 0;
  TTiffClient client{FIO, handle, FIO.CurrentPosition(handle)};
  // Opened with the first image that can be written, so that a save that writes no image
  // leaves nothing behind.
  TTiff tif(nullptr, TIFFClose);
  for (int32_t i = FFirstIndex; i <= FLastIndex; ++i) {
    TImageToSave savable;
    if (!MakeSavable(images[size_t(i)], savable.Image, savable.MustBeFreed)) continue;
    if (!tif && !(tif = OpenTiff(client, "w"))) return false;
    if (!WriteDirectory(tif.get(), savable.Image, FCompression)) return false;
  }
  return tif != nullptr;
}

}  // namespace imaging
