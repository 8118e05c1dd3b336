#pragma once
// The PNG reader: signature and header pre-scan, the chunk loop with its CRC checks, the
// ancillary chunks the picture uses, and the row decoding (inflate, filters, Adam7 passes,
// conversion through the colour manager). It writes into a TPNGTarget, which the picture
// class implements over its bitmap; it exists only while one stream is being read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ColorManager.h"
#include "graphics/LZ77Decoder.h"
#include "platform/gui/graphics/Graphic.h"
#include "platform/gui/rtl/Set.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/Types.h"

namespace graphics {

enum TPNGImageOption : uint8_t { ioHeaderRead, ioGamma };
using TPNGImageOptions = gui::TSet<TPNGImageOption, 8>;

inline constexpr uint8_t ctNone = 0, ctLZ77 = 2;  // compression property values
inline constexpr uint32_t PNGNoColor = 0x1FFFFFFF;

// What the header says about the image.
struct TPNGImageProperties {
  TPNGImageOptions Options;
  int32_t Width = 0, Height = 0;
  TColorScheme ColorScheme = csUnknown;
  uint8_t BitsPerSample = 0;
  uint8_t SamplesPerPixel = 0;
  uint8_t BitsPerPixel = 0;
  uint8_t Compression = ctNone;
  float FileGamma = 1.0f;
  bool Interlaced = false;
  bool HasAlpha = false;
  uint8_t FilterMode = 0;
};

// The IHDR chunk, width and height in host order.
struct TIHDRChunk {
  uint32_t Width = 0, Height = 0;
  uint8_t BitDepth = 0, ColorType = 0, Compression = 0, Filter = 0, Interlace = 0;
};

// Where the decoded image goes.
class TPNGTarget {
public:
  virtual ~TPNGTarget() = default;
  // Scan lines will hold bitsPerPixel bits per pixel (1, 4, 8, 24 or 32).
  virtual void SetPixelFormat(int bitsPerPixel) = 0;
  // Sizes the image, gives it the palette (empty for none), fills it with the background
  // colour and makes it transparent with the transparent colour unless that is PNGNoColor.
  virtual void SetImage(int width, int height, const std::vector<TPaletteColor>& palette, uint32_t background,
                        uint32_t transparent) = 0;
  // Row y from the top, with room for the whole row.
  virtual uint8_t* ScanLine(int y) = 0;
  virtual void Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const win::RECT& rect,
                        const std::string& message) = 0;
};

class TPNGReader {
public:
  // Image data chunks up to this size are read whole; larger ones a block of it at a time
  // (in the fuzzing build a small block, for its small inputs to reach that road).
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  static constexpr uint32_t ImageBlockBytes = 64;
#else
  static constexpr uint32_t ImageBlockBytes = 256 * 1024;
#endif

  // The reader reads from the stream's current position and fills the properties; the
  // colour manager belongs to the picture and keeps its settings after the load.
  TPNGReader(gui::TStream& stream, TColorManager& colorManager, TPNGImageProperties& properties);
  ~TPNGReader();

  // False when the data at the current position are not a PNG with a valid IHDR first.
  bool ReadHeaderInfo();
  // Reads the whole PNG into the target, leaving the stream after the IEND chunk.
  void Decode(TPNGTarget& target);

  uint32_t BackgroundColor() const { return FBackgroundColor; }
  uint32_t TransparentColor() const { return FTransparentColor; }

private:
  struct TChunkHeader {
    uint32_t Length = 0;
    uint32_t Type = 0;  // the four type bytes as they lie in the file, read little-endian
  };

  // Both set the chunk header and answer the CRC of its type.
  uint32_t ParseChunkHeader(const uint8_t* raw);
  uint32_t ReadChunkHeader();
  void ReserveChunkBuffer(uint32_t bytes);
  void CheckStoredCrc();
  void ReadChunkData();
  // Checks the current chunk's CRC over its data read a block at a time, keeping none of them.
  void CheckChunkData();
  void TakeImageChunk();
  void ReadImageBlock();
  bool IsChunk(uint32_t code) const;
  void SkipChunk();
  void ReadBackground(const TIHDRChunk& header);
  void ReadTransparency(const TIHDRChunk& header);
  uint32_t ResolveTransparentColor(const TIHDRChunk& header) const;
  int ChooseColorFormat(uint8_t colorType, uint8_t bitDepth);
  void ReadImageData(const TIHDRChunk& header);
  // Into `rows`, two rows of rowBytes each.
  void DecodeRows(const TIHDRChunk& header, size_t rowBytes, int units, uint8_t* rows);
  void InflateRow(uint8_t* buffer, size_t count);
  void Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const std::string& message);
  int64_t BytesLeft();

  gui::TStream& FStream;
  TColorManager& FColorManager;
  TPNGImageProperties& FImageProperties;
  TPNGTarget* FTarget = nullptr;
  int64_t FBasePosition = 0;
  int64_t FStreamEnd = 0;
  win::RECT FProgressRect{};
  std::unique_ptr<TLZ77Decoder> FDecoder;
  std::unique_ptr<uint8_t[]> FRawBuffer;  // the chunk buffer
  uint32_t FRawCapacity = 0;
  const uint8_t* FCurrentSource = nullptr;  // inflate position inside the chunk buffer
  uint32_t FIDATSize = 0;                   // data in the chunk buffer being inflated
  // A large image data chunk is inflated a block at a time: where its next block lies, the
  // bytes not read yet, and where the header of the chunk after it ends.
  int64_t FBlockAt = 0;
  uint32_t FBlocksLeft = 0;
  int64_t FResumeAt = 0;
  TChunkHeader FHeader;
  uint32_t FCRC = 0;
  int FSourceBPP = 0;
  bool FFormatChosen = false;
  std::vector<TPaletteColor> FPalette;
  uint32_t FBackgroundColor = 0xFFFFFF;
  uint32_t FTransparentColor = PNGNoColor;
  // tRNS samples as stored, resolved against the image's palette once it is known.
  uint16_t FTransparentSamples[3] = {};
  bool FHasTransparentSamples = false;
};

}  // namespace graphics
