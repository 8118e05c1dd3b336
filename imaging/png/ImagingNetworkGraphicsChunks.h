#pragma once
// The chunk machinery shared by the PNG, animated PNG, MNG and JNG codecs: the records of
// the header chunks, one frame record per image found in a file, the loader that reads a
// whole file into frames and decodes them, and the saver that turns images into frames and
// writes them out.
//
// Kept free of the codec-registry header, so that the animation code can use it together
// with the image canvas.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/ImagingIO.h"
#include "imaging/budget/ImagingAllocationBudget.h"
#include "imaging/ImagingTypes.h"
#include "platform/gui/streams/Streams.h"

namespace imaging {

class TNetworkGraphicsFileFormat;

// What a file turned out to be.
enum class TNGKind : int32_t { PNG = 0, AnimatedPNG = 1, MNG = 2, JNG = 3 };

using TNGSignature = std::array<uint8_t, 8>;
inline constexpr TNGSignature PNGSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr TNGSignature MNGSignature{0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr TNGSignature JNGSignature{0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Chunk records, big-endian in the file and in machine order here.
struct TPngHeader {  // IHDR, 13 bytes
  uint32_t Width = 0, Height = 0;
  uint8_t BitDepth = 0, ColorType = 0, Compression = 0, Filter = 0, Interlace = 0;
};

struct TJngHeader {  // JHDR, 16 bytes
  uint32_t Width = 0, Height = 0;
  uint8_t ColorType = 0;  // 8 grey, 10 colour, 12 grey with alpha, 14 colour with alpha
  uint8_t SampleDepth = 0, Compression = 0;
  uint8_t Interlace = 0;  // 0 sequential, 8 progressive
  uint8_t AlphaSampleDepth = 0;  // 0: no alpha
  uint8_t AlphaCompression = 0;  // 0: PNG image stream in IDAT chunks, 8: JPEG in JDAA chunks
  uint8_t AlphaFilter = 0, AlphaInterlace = 0;
};

struct TFrameControl {  // fcTL, 26 bytes
  uint32_t SequenceNumber = 0, Width = 0, Height = 0, XOffset = 0, YOffset = 0;
  uint16_t DelayNumerator = 0, DelayDenominator = 0;
  uint8_t DisposeOp = 0;  // 0 none, 1 background, 2 previous
  uint8_t BlendOp = 0;    // 0 source, 1 over
};

struct TAnimationControl {  // acTL, 8 bytes
  uint32_t NumFrames = 0, NumPlay = 0;
};

struct TMngHeader {  // MHDR, 28 bytes
  uint32_t FrameWidth = 0, FrameHeight = 0, TicksPerSecond = 0, NominalLayerCount = 0;
  uint32_t NominalFrameCount = 0, NominalPlayTime = 0, SimplicityProfile = 0;
};

// PNG colour types.
inline constexpr uint8_t PngGray = 0, PngRGB = 2, PngIndexed = 3, PngGrayAlpha = 4, PngRGBA = 6;
// The MNG filter method that adds green back to red and blue.
inline constexpr uint8_t IntrapixelFilterMethod = 64;

// Where a frame lies on its animation's canvas. A sampled load (TSampledLoad) keeps of a frame
// so placed only the pixels that the canvas's sampling picks inside it: the frame's image is
// the block of the sampled canvas that the frame covers (no pixels when it covers none), and
// PickedLeft, PickedTop are where that block lies in the sampled canvas.
struct TFramePlace {
  int32_t Left = 0, Top = 0, CanvasWidth = 0, CanvasHeight = 0;
  int32_t PickedLeft = 0, PickedTop = 0;  // set by the decode
};

// A run of a frame's image data as read: `Length` bytes at `Offset` of the file, or, InMemory,
// of the loader's small data.
struct TDataPiece {
  int64_t Offset = 0, Length = 0;
  bool InMemory = false;
};

// A palette or transparency table that frames share: a frame takes the global one, or the
// first frame's, by reference, never by copy.
class TSharedBytes {
public:
  TSharedBytes() = default;
  TSharedBytes(std::vector<uint8_t> bytes)
      : FBytes(bytes.empty() ? nullptr : std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

  bool empty() const { return !FBytes; }
  size_t size() const { return FBytes ? FBytes->size() : 0; }
  const uint8_t* data() const { return FBytes ? FBytes->data() : nullptr; }
  operator std::span<const uint8_t>() const { return {data(), size()}; }

private:
  std::shared_ptr<const std::vector<uint8_t>> FBytes;
};

// The most a PLTE chunk holds (256 RGB entries) and a tRNS chunk (an alpha for each).
inline constexpr uint32_t MaxPaletteBytes = 768, MaxTransparencyBytes = 256;

// One image of a file.
struct TFrameInfo {
  int32_t Width = 0, Height = 0;  // from the header or fcTL that last described the frame
  bool IsJng = false;
  TPngHeader PngHeader;
  TJngHeader JngHeader;
  TFrameControl FrameControl;
  bool HasFrameControl = false;  // false for a PNG frame without fcTL (the default image)
  TSharedBytes Palette;               // RGB triples
  TSharedBytes Transparency;          // tRNS bytes
  std::vector<uint8_t> Background;    // bKGD bytes
  gui::TMemoryStream PixelData;       // IDAT and fdAT data written
  std::vector<TDataPiece> PixelPieces;  // IDAT and fdAT data read, in order
  gui::TMemoryStream JpegData;        // JDAT data written
  gui::TMemoryStream AlphaJpegData;   // JDAA data written
  std::vector<TDataPiece> JpegPieces, AlphaJpegPieces;  // JDAT and JDAA data read, in order
  // The record is charged to the budgets of the load that reads it.
  TFileCharge Charge{int64_t(sizeof(TFrameInfo))};

  int32_t PaletteCount() const { return int32_t(Palette.size() / 3); }
  // Headers, palette and transparency of the first frame, for a later animation frame.
  void CopySharedFrom(const TFrameInfo& first);
};

// Raises EImagingError (`tooLarge`, of MaxComposedBytes), before anything is decoded, when
// the frames' images together could take more than MaxComposedBytes, each at most 8 bytes a
// pixel: a small file can hold many frames of the largest size.
void WeighFrameImages(std::span<TFrameInfo* const> frames, std::string_view tooLarge);

class TNGFileHandler {
public:
  // Reads and writes through a copy of the current I/O table.
  TNGFileHandler();
  virtual ~TNGFileHandler() = default;
  TNGFileHandler(const TNGFileHandler&) = delete;
  TNGFileHandler& operator=(const TNGFileHandler&) = delete;

  void ClearFrames();
  // The last frame, or nil.
  TFrameInfo* CurrentFrame() { return Frames.empty() ? nullptr : Frames.back().get(); }
  TFrameInfo& NewFrame();

  TNGKind Kind = TNGKind::PNG;
  std::vector<std::unique_ptr<TFrameInfo>> Frames;
  TMngHeader MngHeader;
  TAnimationControl AnimationControl;
  TSharedBytes GlobalPalette;
  TSharedBytes GlobalTransparency;

protected:
  TImagingIOTable FIO{};
};

class TNGFileLoader : public TNGFileHandler {
public:
  // The whole file into frames; false when the signature is none of the three. Damaged
  // chunks raise EImagingError. Image data (IDAT, fdAT, JDAT, JDAA) stay in the file, noted where they
  // lie, and are read through the handle as their frame decodes: the handle must stay open
  // until then. Reading stops before the frame after the first `keepData` (a load of the
  // first image needs only the frames it is made of).
  bool ReadChunks(TImagingHandle handle, size_t keepData = SIZE_MAX);
  // The image stream of the frame's IDAT and fdAT data as an image of Width x Height, as IHDR
  // describes it; in a sampled load only the pixels the sampling picks, of the frame alone
  // or, with `place`, of its canvas.
  void DecodePngFrame(int32_t Width, int32_t Height, const TPngHeader& IHDR, const TFrameInfo& frame,
                      TImageData& image, TFramePlace* place = nullptr);
  // JPEG colour with an optional JPEG or PNG alpha stream.
  void DecodeJngFrame(TFrameInfo& frame, TImageData& image);
  // Applies the frame's tRNS, bKGD and PLTE data to its decoded image.
  void FinishFrameImage(const TFrameInfo& frame, TImageData& image);
  // The frame decoded as a PNG or JNG image and finished; a PNG frame placed with `place`.
  void DecodeFrame(TFrameInfo& frame, TImageData& image, TFramePlace* place = nullptr);

private:
  // The frame's image data piece by piece, from the file a buffer at a time.
  std::function<size_t(const uint8_t*& data)> PixelInput(const TFrameInfo& frame) const;
  // JPEG data read as pieces, as one read-only stream that reads the file as it is read; it
  // needs the handle as PixelInput does.
  std::unique_ptr<gui::TStream> PieceStream(const std::vector<TDataPiece>& pieces);

  TImagingHandle FHandle = nullptr;
  // The small image data chunks of every frame, one after another: a buffer a frame would
  // take more than the bytes. What it holds is charged as it grows.
  gui::TMemoryStream FSmallData;
  std::deque<TFileCharge> FSmallDataCharges;
};

class TNGFileSaver : public TNGFileHandler {
public:
  void TakeOptions(const TNetworkGraphicsFileFormat& codec);
  // A new frame holding the image, encoded as PNG or (asJng) as JNG.
  TFrameInfo& AppendFrame(const TImageData& image, bool asJng);
  // The image's pixels as a PNG image stream described by IHDR.
  void EncodePngFrame(const TPngHeader& IHDR, const TImageData& image, gui::TMemoryStream& stream);
  void EncodeJngFrame(const TJngHeader& JHDR, const TImageData& image, gui::TMemoryStream& AlphaJpegData,
                      gui::TMemoryStream& JpegData, gui::TMemoryStream& PixelData);
  void WriteChunks(TImagingHandle handle);

  int32_t PreFilter = 5;  // 0-4 that filter, 5 Paeth for RGB(A) and None otherwise, 6 adaptive
  int32_t CompressLevel = 5;
  bool LossyAlpha = false;
  int32_t Quality = 90;
  bool Progressive = false;
};

}  // namespace imaging
