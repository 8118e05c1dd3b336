// The chunk side of the PNG reader: pre-scan, chunk headers and data with their CRCs, the
// chunk loop and the ancillary chunks.
#include "graphics/PNGReader.h"

#include <algorithm>
#include <cstring>

#include "graphics/GraphicErrors.h"
#include "graphics/PNGChunks.h"
#include "graphics/PNGCrc.h"

namespace graphics {

namespace {

// Decoding runs over the stream twice: ReadHeaderInfo fills the image properties and looks ahead
// for the gamma, then Decode returns to just after the signature and handles the chunks in file
// order. FHeader, FCRC and the chunk buffer are shared by these steps. Parsing a header starts the
// CRC with the type bytes, and the data readers continue it and compare it with the stored value.
// The chunk buffer is reused, so its bytes must be used before the next chunk is read.
const uint8_t PNGSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

TColorScheme SchemeOf(uint8_t colorType) {
  switch (colorType) {
    case 0: return csG;
    case 2: return csRGB;
    case 3: return csIndexed;
    case 4: return csGA;
    case 6: return csRGBA;
    default: return csUnknown;
  }
}

TIHDRChunk ParseIHDR(const uint8_t* data) {
  // Reads bytes 0 to 12 without a length check; ReadHeaderInfo has already refused an IHDR whose
  // length is not 13.
  return {LoadBE32(data), LoadBE32(data + 4), data[8], data[9], data[10], data[11], data[12]};
}

}  // namespace

TPNGReader::TPNGReader(gui::TStream& stream, TColorManager& colorManager, TPNGImageProperties& properties)
    : FStream(stream), FColorManager(colorManager), FImageProperties(properties), FStreamEnd(stream.Size()) {}

TPNGReader::~TPNGReader() = default;

// The end is the stream size taken at construction; a position beyond it counts as 0 bytes left,
// not as a negative number.
int64_t TPNGReader::BytesLeft() { return std::max<int64_t>(0, FStreamEnd - FStream.Position()); }

uint32_t TPNGReader::ParseChunkHeader(const uint8_t* raw) {
  FHeader.Length = LoadBE32(raw);
  // The type is copied without a byte swap, unlike the length, so on a little-endian machine its
  // first letter is the low byte. The critical-chunk test in Decode depends on that.
  std::memcpy(&FHeader.Type, raw + 4, 4);
  // A PNG chunk's CRC covers its type and data but not its length, so the sum starts here and the
  // data are added later.
  return ChunkCrc32(0, raw + 4, 4);
}

uint32_t TPNGReader::ReadChunkHeader() {
  uint8_t raw[8];
  FStream.ReadBuffer(raw, 8);
  const uint32_t crc = ParseChunkHeader(raw);
  if (FHeader.Length > MaxChunkLength) RaiseGraphicErrorFmt(gesInvalidImage, {"PNG"});
  return crc;
}

void TPNGReader::ReserveChunkBuffer(uint32_t bytes) {
  // A length beyond the end of the data is a truncated file: fail before allocating for it.
  if (int64_t(FHeader.Length) + 4 > BytesLeft()) throw gui::EReadError("Stream read error");
  // The buffer only grows, and growing drops the old contents. A chunk of length 0 allocates
  // nothing, so the pointer can still be null and callers must test FHeader.Length before using
  // the data.
  if (bytes > FRawCapacity) {
    FRawBuffer.reset(new uint8_t[bytes]);
    FRawCapacity = bytes;
  }
}

void TPNGReader::CheckStoredCrc() {
  uint8_t stored[4];
  FStream.ReadBuffer(stored, 4);
  // FCRC must by now cover the type and all the data, and the stream must stand at the four CRC
  // bytes.
  if (FCRC != LoadBE32(stored)) RaiseGraphicErrorFmt(gesInvalidCRC, {"PNG"});
}

void TPNGReader::ReadChunkData() {
  ReserveChunkBuffer(FHeader.Length);
  FStream.ReadBuffer(FRawBuffer.get(), FHeader.Length);
  FCRC = ChunkCrc32(FCRC, FRawBuffer.get(), FHeader.Length);
  CheckStoredCrc();
}

void TPNGReader::CheckChunkData() {
  ReserveChunkBuffer(std::min(FHeader.Length, ImageBlockBytes));
  // The buffer holds one block at most, and each block overwrites the last. With blocks of 262144
  // bytes, a chunk of 600000 is read as 262144, 262144 and 75712.
  for (uint32_t left = FHeader.Length; left > 0;) {
    const uint32_t count = std::min(left, ImageBlockBytes);
    FStream.ReadBuffer(FRawBuffer.get(), count);
    FCRC = ChunkCrc32(FCRC, FRawBuffer.get(), count);
    left -= count;
  }
  CheckStoredCrc();
}

// Clearing bit 5 of each byte makes the comparison ignore letter case: 'g' (0x67) and 'G' (0x47)
// both become 0x47.
bool TPNGReader::IsChunk(uint32_t code) const { return (FHeader.Type & 0xDFDFDFDF) == (code & 0xDFDFDFDF); }

void TPNGReader::SkipChunk() {
  // The sum is done in 64 bits so that a huge length cannot wrap; the extra 4 are the CRC, which
  // is skipped unchecked.
  if (int64_t(FHeader.Length) + 4 > BytesLeft()) throw gui::EReadError("Stream read error");
  FStream.Seek(int64_t(FHeader.Length) + 4, gui::soCurrent);
}

bool TPNGReader::ReadHeaderInfo() {
  FImageProperties = TPNGImageProperties{};
  uint8_t signature[8];
  // Read reports a short count where ReadBuffer would raise, so a stream too short for a signature
  // gives False.
  if (FStream.Read(signature, 8) != 8 || std::memcmp(signature, PNGSignature, 8) != 0) return false;
  uint8_t raw[8];
  // The 25 bytes are the chunk header, the IHDR data and the CRC, so ReadChunkData below cannot
  // run out of data. A wrong CRC still raises instead of giving False.
  if (BytesLeft() < 8 + 13 + 4 || FStream.Read(raw, 8) != 8) return false;
  FCRC = ParseChunkHeader(raw);
  if (!IsChunk(ChunkIHDR) || FHeader.Length != 13) return false;
  FImageProperties.Options.Include(ioHeaderRead);
  ReadChunkData();
  const TIHDRChunk header = ParseIHDR(FRawBuffer.get());
  if (header.Width == 0 || header.Height == 0 || header.Width > MaxDimension || header.Height > MaxDimension)
    return false;

  TPNGImageProperties& p = FImageProperties;
  p.Width = int32_t(header.Width);
  p.Height = int32_t(header.Height);
  p.Compression = header.Compression == 0 ? ctLZ77 : ctNone;
  p.BitsPerSample = header.BitDepth;
  p.SamplesPerPixel = header.ColorType == 2 ? 3 : header.ColorType == 6 ? 4 : 1;
  p.ColorScheme = SchemeOf(header.ColorType);
  // For example, 8-bit RGB gives 3 * 8 = 24 and 16-bit RGBA gives 4 * 16 = 64.
  p.BitsPerPixel = uint8_t(p.SamplesPerPixel * p.BitsPerSample);
  p.FilterMode = header.Filter;
  p.Interlaced = header.Interlace != 0;
  p.HasAlpha = p.ColorScheme == csGA || p.ColorScheme == csRGBA;

  // Look ahead for the file gamma; a damaged tail is left for the full read to report.
  while (FStream.Read(raw, 8) == 8) {
    const uint32_t crc = ParseChunkHeader(raw);
    if (int64_t(FHeader.Length) + 4 > BytesLeft()) break;
    if (IsChunk(ChunkgAMA)) {
      FCRC = crc;
      ReadChunkData();
      // The file stores gamma times 100000, so 45455 becomes 0.45455.
      if (FHeader.Length >= 4) p.FileGamma = float(LoadBE32(FRawBuffer.get()) / 100000.0);
      break;
    }
    FStream.Seek(int64_t(FHeader.Length) + 4, gui::soCurrent);
    if (IsChunk(ChunkIEND)) break;
  }
  FRawBuffer.reset();
  FRawCapacity = 0;
  return true;
}

void TPNGReader::Decode(TPNGTarget& target) {
  FTarget = &target;
  // The PNG may start anywhere in the stream, so later positioning is relative to this point.
  FBasePosition = FStream.Position();
  FDecoder.reset();
  FBlocksLeft = 0;
  if (!ReadHeaderInfo()) RaiseGraphicErrorFmt(gesInvalidImage, {"PNG"});
  if (!gui::WithinPixelCap(FImageProperties.Width, FImageProperties.Height))
    RaiseGraphicErrorFmt(gesUnsupportedFeature, {gesPictureSize, "PNG"});
  // The pre-scan stopped at some later chunk; going back to just after the 8 signature bytes makes
  // IHDR the next chunk again.
  FStream.SetPosition(FBasePosition + 8);
  FProgressRect = {0, 0, FImageProperties.Width, 1};
  Progress(gui::psStarting, 0, false, gesPreparing);

  FPalette.clear();
  FBackgroundColor = 0xFFFFFF;
  FTransparentColor = PNGNoColor;
  FHasTransparentSamples = false;
  FFormatChosen = false;
  // Nothing of an earlier load carries over: gamma applies only when this file has a gAMA,
  // and 8-bit depths make that table one for byte samples until the format is chosen.
  FColorManager.TargetOptions = {};
  FColorManager.SetSourceDepth(8);
  FColorManager.SetTargetDepth(8);
  FCRC = ReadChunkHeader();
  FColorManager.SourceOptions = {coNeedByteSwap};

  auto cleanUp = [&] {
    if (FDecoder) {
      // The decoder leaves FDecoder before Finish is called, so the member is already empty if
      // Finish raises.
      std::unique_ptr<TLZ77Decoder> decoder = std::move(FDecoder);
      decoder->Finish();
    }
    FRawBuffer.reset();
    FRawCapacity = 0;
    Progress(gui::psEnding, 0, false, "");
  };
  try {
    ReadChunkData();
    const TIHDRChunk header = ParseIHDR(FRawBuffer.get());
    if (FImageProperties.Compression != ctLZ77)
      RaiseGraphicErrorFmt(gesUnsupportedFeature, {gesCompressionScheme, "PNG"});
    if (header.Filter != 0 || header.Interlace > 1) RaiseGraphicErrorFmt(gesInvalidImage, {"PNG"});
    FDecoder = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, false);
    FDecoder->Start();

    bool imageRead = false;
    for (;;) {
      // Branches that consume their chunk continue the loop from here. The others fall through
      // with the chunk data unread, for SkipChunk to pass over.
      FCRC = ReadChunkHeader();
      if (IsChunk(ChunkIDAT)) {
        if (imageRead) {  // a second run of image data has nothing left to fill
          SkipChunk();
          continue;
        }
        Progress(gui::psEnding, 0, false, "");
        // This returns with the following chunk's header already in FHeader. Control therefore
        // falls through to the skip and end tests below instead of reading another header.
        ReadImageData(header);
        imageRead = true;
        // The current chunk is now the first one after the image data.
      } else if (IsChunk(ChunkPLTE)) {
        // An entry takes three bytes, so a length of 10 is refused. An empty palette is an error
        // only for indexed images, whose pixels need one.
        if (FHeader.Length % 3 != 0 || FHeader.Length > MaxPaletteBytes || (FHeader.Length == 0 && header.ColorType == 3))
          RaiseGraphicErrorFmt(gesInvalidPalette, {"PNG"});
        ReadChunkData();
        // For other colour types the palette is read only to check its CRC and move past it.
        if (header.ColorType == 3) {
          FSourceBPP = ChooseColorFormat(3, header.BitDepth);
          FFormatChosen = true;
          const uint8_t* data[] = {FRawBuffer.get()};
          FPalette = FColorManager.MakePaletteColors(data, pdInterleaved8, int(FHeader.Length / 3), false);
        }
        continue;
      } else if (IsChunk(ChunkgAMA)) {
        ReadChunkData();
        if (FHeader.Length >= 4) {
          FImageProperties.FileGamma = float(LoadBE32(FRawBuffer.get()) / 100000.0);
          FColorManager.SetGammaValues(FImageProperties.FileGamma, 2.2f);
          FColorManager.TargetOptions.Include(coApplyGamma);
          FImageProperties.Options.Include(ioGamma);
        }
        continue;
      } else if (IsChunk(ChunkbKGD)) {
        ReadBackground(header);
        continue;
      } else if (IsChunk(ChunktRNS)) {
        if (FHeader.Length > MaxTransparencyBytes) RaiseGraphicErrorFmt(gesInvalidPalette, {"PNG"});
        ReadTransparency(header);
        continue;
      }
      SkipChunk();
      // SkipChunk leaves FHeader alone, so it still describes the chunk just passed. Testing after
      // the skip leaves the stream behind the CRC of IEND.
      if (IsChunk(ChunkIEND)) break;
      // Bit 5 of the first type letter is set for lower case, which marks a chunk a reader may
      // ignore. An unknown upper-case one is needed to show the image, so decoding stops.
      if (!(FHeader.Type & 0x20)) RaiseGraphicError(gesUnknownCriticalChunk);
    }
    // Chunks that reach IEND before any image data leave the picture empty.
  } catch (...) {
    try {
      cleanUp();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  // This call is outside the try block, so a failure in it reaches the caller without a second
  // clean-up.
  cleanUp();
}

void TPNGReader::ReadBackground(const TIHDRChunk& header) {
  ReadChunkData();
  const uint8_t* data = FRawBuffer.get();
  auto sample = [&](int i) -> uint16_t {
    const uint16_t v = LoadBE16(data + 2 * i);
    // Samples are stored in two bytes at every depth. 16-bit ones are scaled to a byte, 0x8080
    // becoming 128; for smaller depths the low byte is the value.
    return header.BitDepth == 16 ? MulDiv16(v, 255, 65535) : uint8_t(v);
  };
  switch (header.ColorType) {
    case 0:
    case 4:
      if (FHeader.Length >= 2)
        FBackgroundColor = header.BitDepth == 2 ? MulDiv16(LoadBE16(data), 15, 3) : sample(0);
      break;
    case 2:
    case 6:
      // Red goes in the lowest byte: samples 255, 128 and 0 at depth 8 give 0x0080FF.
      if (FHeader.Length >= 6) FBackgroundColor = uint32_t(sample(0)) | uint32_t(sample(1)) << 8 | uint32_t(sample(2)) << 16;
      break;
    default:
      if (FHeader.Length >= 1) FBackgroundColor = data[0];
      break;
  }
}

void TPNGReader::ReadTransparency(const TIHDRChunk& header) {
  ReadChunkData();
  const uint8_t* data = FRawBuffer.get();
  const int samples = header.ColorType == 0 ? 1 : header.ColorType == 2 ? 3 : 0;
  // Other colour types and short chunks are ignored, but only after the read above has checked the
  // CRC and moved the stream on.
  if (samples == 0 || FHeader.Length < uint32_t(2 * samples)) return;
  for (int i = 0; i < samples; ++i) FTransparentSamples[i] = LoadBE16(data + 2 * i);
  FHasTransparentSamples = true;
}

// The colour a pixel with the tRNS samples shows in the bitmap, so that exactly those
// pixels match it: grey samples are taken at the image's depth and looked up in the grey
// ramp, RGB samples go through the same scaling and gamma as the pixels.
uint32_t TPNGReader::ResolveTransparentColor(const TIHDRChunk& header) const {
  if (!FHasTransparentSamples) return PNGNoColor;
  const uint8_t depth = header.BitDepth;
  if (header.ColorType == 0) {
    // Only the low bits that a pixel can hold count: at depth 4, 0x13 becomes 3.
    const uint16_t v = depth == 16 ? FTransparentSamples[0] : uint16_t(FTransparentSamples[0] & ((1u << depth) - 1));
    // Scales the grey level to the ramp of the target depth: level 2 at depth 2 with a 4-bit
    // target gives 2 * 15 / 3 = 10.
    const size_t index = depth == 16 ? MulDiv16(v, 255, 65535)
                                     : MulDiv16(v, uint16_t((1u << FColorManager.TargetBitsPerSample()) - 1),
                                                uint16_t((1u << depth) - 1));
    if (index >= FPalette.size()) return PNGNoColor;
    const TPaletteColor& c = FPalette[index];
    return uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16;
  }
  // Only colour type 2 gets here, since ReadTransparency sets the flag for types 0 and 2 alone.
  const bool gamma = FColorManager.TargetOptions.Contains(coApplyGamma);
  uint32_t color = 0;
  for (int i = 0; i < 3; ++i) {
    uint8_t c = depth == 16 ? uint8_t(MulDiv16(FTransparentSamples[i], 255, 65535)) : uint8_t(FTransparentSamples[i]);
    if (gamma) c = FColorManager.GammaTable()[c];
    color |= uint32_t(c) << (8 * i);
  }
  return color;
}

void TPNGReader::Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const std::string& message) {
  if (FTarget) FTarget->Progress(stage, percent, redraw, FProgressRect, message);
}

}  // namespace graphics
