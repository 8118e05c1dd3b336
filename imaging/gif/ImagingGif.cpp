#include "imaging/gif/ImagingGif.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/Imaging.h"
#include "imaging/core/ImagingBytes.h"
#include "imaging/core/ImagingCodecInput.h"
#include "imaging/ImagingGifLzw.h"
#include "imaging/core/ImagingMessages.h"
#include "imaging/ImagingOptions.h"
#include "imaging/ImagingSampledLoad.h"
#include "imaging/core/ImagingScopedImage.h"
#include "platform/gui/graphics/StretchSampling.h"

namespace imaging {

namespace {

constexpr std::string_view SGIFTooLarge = "GIF images are at most 65535 pixels on a side; this one is %d x %d.";
constexpr std::string_view SGIFWriteFailed = "GIF data could not be written.";
constexpr std::string_view SGIFTooLargeToCompose = "GIF animation of %d frames of %d x %d pixels is too large to compose.";

constexpr int32_t GifHeaderSize = 13;
constexpr int32_t DescriptorSize = 9;
constexpr int32_t MaxSide = 65535;
constexpr uint8_t ExtensionIntroducer = '!', ImageSeparator = ',', Trailer = ';';
constexpr uint8_t GraphicControlLabel = 0xF9;
constexpr uint8_t ColorTableFlag = 0x80, InterlacedFlag = 0x40;

enum TDisposal : uint8_t { DisposeNone = 0, DisposeLeave = 1, DisposeBackground = 2, DisposePrevious = 3 };

// The graphic control extension of the run of extensions before an image.
struct TGraphicControl {
  bool Present = false;
  uint8_t Packed = 0;
  uint8_t TransparentIndex = 0;
};

// What composition needs of a frame besides its pixels and palette.
struct TGIFFrame {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t Disposal = DisposeNone;
  bool HasTransparency = false;
  uint8_t TransparentIndex = 0;
};

// The file's bytes through the codec's I/O table, read ahead in blocks.
class TGifReader {
public:
  TGifReader(const TImagingIOTable& io, TImagingHandle handle) : FIO(io), FHandle(handle) {}

  // -1 at the end of the data.
  int32_t Byte() {
    if (FPosition == FCount && !Fill()) return -1;
    return FBuffer[FPosition++];
  }
  // The bytes moved: fewer than asked at the end of the data. A null target skips.
  size_t Read(uint8_t* target, size_t count) {
    size_t done = 0;
    while (done < count) {
      if (FPosition == FCount && !Fill()) break;
      const size_t n = std::min(count - done, FCount - FPosition);
      if (target) std::memcpy(target + done, &FBuffer[FPosition], n);
      FPosition += n;
      done += n;
    }
    return done;
  }
  // Where the next byte lies in the data.
  int64_t Position() const { return FIO.CurrentPosition(FHandle) - int64_t(FCount - FPosition); }
  // Hands the bytes read ahead back, so the handle stands right after what was used.
  void GiveBack() {
    if (FPosition < FCount) FIO.SeekTo(FHandle, -int64_t(FCount - FPosition), SeekFromCurrent);
    FPosition = FCount;
  }

private:
  bool Fill() {
    const int64_t n = FIO.ReadBytes(FHandle, FBuffer.data(), int64_t(FBuffer.size()));
    FPosition = 0;
    FCount = n > 0 ? size_t(n) : 0;
    return FCount > 0;
  }

  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
  std::array<uint8_t, 16384> FBuffer;
  size_t FPosition = 0, FCount = 0;
};

// Passes over data sub-blocks up to the empty one or the end of the data; answers the bytes
// they hold.
int64_t SkipSubBlocks(TGifReader& reader) {
  int64_t bytes = 0;
  for (int32_t length; (length = reader.Byte()) > 0;) {
    const size_t got = reader.Read(nullptr, size_t(length));
    bytes += int64_t(got);
    if (got < size_t(length)) break;
  }
  return bytes;
}

// Image data sub-blocks, read as the decoder takes their codes.
class TSubBlockCodes final : public TGifCodeSource {
public:
  explicit TSubBlockCodes(TGifReader& reader) : FReader(reader) {}

  std::span<const uint8_t> Next() override {
    const int32_t length = FEnded ? 0 : FReader.Byte();
    if (length <= 0) {
      FEnded = true;
      return {};
    }
    const size_t got = FReader.Read(FBlock.data(), size_t(length));
    FEnded = got < size_t(length);
    return {FBlock.data(), got};
  }

private:
  TGifReader& FReader;
  std::array<uint8_t, 255> FBlock;
  bool FEnded = false;
};

// A colour table's red, green, blue entries as opaque palette entries.
void SetPaletteEntries(std::span<const uint8_t> table, TPixel32* palette) {
  for (size_t i = 0; i + 2 < table.size(); i += 3) palette[i / 3] = {table[i + 2], table[i + 1], table[i], 255};
}

// A table of `count` entries: as many bytes as the data still hold.
std::vector<uint8_t> ReadColorTable(TGifReader& reader, int32_t count) {
  std::vector<uint8_t> table(size_t(count) * 3);
  table.resize(reader.Read(table.data(), table.size()));
  return table;
}

int32_t ColorTableSize(uint8_t packed) { return packed & ColorTableFlag ? 2 << (packed & 7) : 0; }

void ReadExtension(TGifReader& reader, TGraphicControl& control) {
  const int32_t label = reader.Byte();
  if (label == GraphicControlLabel) {
    // A first sub-block of at least 4 bytes: packed byte, delay, transparent index.
    std::array<uint8_t, 255> body{};
    const int32_t length = reader.Byte();
    if (length > 0 && reader.Read(body.data(), size_t(length)) == size_t(length) && length >= 4) {
      control.Present = true;
      control.Packed = body[0];
      control.TransparentIndex = body[3];
    }
    if (length <= 0) return;
  }
  SkipSubBlocks(reader);
}

// An image block as the file holds it: where its frame goes, its colour table (when it has
// its own) and where its compressed data lie. Nothing is decoded yet, so the whole file can
// be weighed first; the data are read again as they are decoded.
struct TGifImageBlock {
  TGIFFrame Frame;
  bool Interlaced = false;
  bool HasLocalTable = false;
  std::vector<uint8_t> LocalTable;  // red, green, blue entries as far as the data hold them
  int32_t MinCodeSize = 0;
  int64_t DataAt = 0;     // the first sub-block of codes
  int64_t CodeBytes = 0;  // the bytes of codes the sub-blocks hold
};

// What reading gathers: the screen (grown to cover every placed frame), the global table,
// the image blocks and the frames decoded from them, whose images are in the image array.
struct TGifFile {
  int32_t Width = 0, Height = 0;
  uint8_t BackgroundIndex = 0;
  bool HasGlobalTable = false;
  std::array<TPixel32, 256> GlobalPalette;
  std::vector<TGifImageBlock> Blocks;
  std::vector<TGIFFrame> Frames;
};

// Reads one image block: false when the data end inside its descriptor. A frame that cannot
// be placed, or that its data cannot fill, is dropped and the data go on.
bool ReadImageBlock(TGifReader& reader, TGifFile& file, const TGraphicControl& control) {
  std::array<uint8_t, DescriptorSize> d;
  if (reader.Read(d.data(), d.size()) < d.size()) return false;
  TGifImageBlock block;
  TGIFFrame& frame = block.Frame;
  frame.Left = LoadValue<uint16_t>(&d[0]);
  frame.Top = LoadValue<uint16_t>(&d[2]);
  // A frame keeps its own size, whatever the screen says, so that its rows decode in place.
  frame.Width = LoadValue<uint16_t>(&d[4]);
  frame.Height = LoadValue<uint16_t>(&d[6]);
  if (frame.Width == 0) frame.Width = file.Width;
  if (frame.Height == 0) frame.Height = file.Height;
  const uint8_t packed = d[8];
  block.Interlaced = packed & InterlacedFlag;
  block.HasLocalTable = packed & ColorTableFlag;
  if (block.HasLocalTable) block.LocalTable = ReadColorTable(reader, ColorTableSize(packed));
  const int32_t minCodeSize = reader.Byte();
  if (minCodeSize < 0) return false;
  block.MinCodeSize = minCodeSize;
  block.DataAt = reader.Position();
  block.CodeBytes = SkipSubBlocks(reader);

  if (frame.Width == 0 || frame.Height == 0 || frame.Left > file.Width + 1 || frame.Top > file.Height + 1 ||
      int64_t(frame.Width) * frame.Height > MostGIFLZWPixels(block.MinCodeSize, block.CodeBytes))
    return true;
  file.Width = std::max(file.Width, frame.Left + frame.Width);
  file.Height = std::max(file.Height, frame.Top + frame.Height);
  if (control.Present) {
    frame.Disposal = (control.Packed >> 2) & 7;
    frame.HasTransparency = control.Packed & 1;
    frame.TransparentIndex = control.TransparentIndex;
  }
  file.Blocks.push_back(std::move(block));
  return true;
}

// The frame's palette: its own table, else the global one, else the 3-3-2 colour cube.
std::array<TPixel32, 256> PaletteOf(const TGifImageBlock& block, const TGifFile& file) {
  std::array<TPixel32, 256> palette;
  if (block.HasLocalTable) {
    palette.fill({0, 0, 0, 255});
    SetPaletteEntries(block.LocalTable, palette.data());
  } else if (file.HasGlobalTable) {
    palette = file.GlobalPalette;
  } else {
    FillBitFieldPalette(palette.data(), 256, 3, 3, 2, 255);
  }
  if (block.Frame.HasTransparency) palette[block.Frame.TransparentIndex].A = 0;
  return palette;
}

// The block's image data decoded into the rows, read from the data as the codes are taken.
template <class TTarget>
void DecodeBlock(const TImagingIOTable& io, TImagingHandle handle, const TGifImageBlock& block, TTarget& target) {
  if (io.SeekTo(handle, block.DataAt, SeekFromBeginning) != block.DataAt) throw EImagingError(std::string(SGIFDecodingError));
  TGifReader reader(io, handle);
  TSubBlockCodes codes(reader);
  DecodeGIFLZW(block.MinCodeSize, codes, target, block.Interlaced, block.Frame.Width, block.Frame.Height);
}

// Decodes the blocks in order (up to the first frame that decodes, when only that one is
// wanted); a frame whose data cannot be decoded is dropped.
void DecodeFrames(const TImagingIOTable& io, TImagingHandle handle, TGifFile& file, TDynImageDataArray& images,
                  bool onlyFirst) {
  for (const TGifImageBlock& block : file.Blocks) {
    const TGIFFrame& frame = block.Frame;
    TScopedImage image;
    try {
      CreateImageData(frame.Width, frame.Height, TDataFormat::Index8, image.image);
      const std::array<TPixel32, 256> palette = PaletteOf(block, file);
      std::copy(palette.begin(), palette.end(), image.image.Palette);
      DecodeBlock(io, handle, block, image.image.Bits);
    } catch (const EImagingError&) {
      continue;
    }
    images.push_back(image.Release());
    file.Frames.push_back(frame);
    if (onlyFirst) return;
  }
}

// ---- Sampled loads ---------------------------------------------------------------------

// The first frame's rows, of which only the picked pixels are kept: in an Index8 image of the
// sampling's size, or, composed, in an A8R8G8B8 one over the screen's fill, where a frame
// pixel is drawn when it is opaque. A pixel the data never reach is index 0, as in the frame
// decoded whole, and a clear pixel of the first frame shows the screen's fill.
class TSampledFrame final : public TGifRows {
public:
  TSampledFrame(gui::TStretchSampling& sampling, const TGIFFrame& frame, const std::array<TPixel32, 256>& palette,
                TPixel32 fill, TImageData& image, bool composed)
      : FSampling(sampling), FFrame(frame), FPalette(palette), FFill(fill), FImage(image), FComposed(composed),
        FRow(size_t(frame.Width)) {}

  uint8_t* Row(int32_t) override {
    std::fill(FRow.begin(), FRow.end(), 0);
    return FRow.data();
  }
  void Done(int32_t y) override { Draw(FFrame.Top + y, FRow.data()); }
  // Every screen row the frame covers, as index 0, before the rows decode over it.
  void DrawUnreached() {
    Row(0);
    for (int32_t y = 0; y < FFrame.Height; ++y) Draw(FFrame.Top + y, FRow.data());
  }

private:
  // The picked pixels of screen row y (or frame row y, not composed) from the frame's row.
  void Draw(int32_t y, const uint8_t* row) {
    const std::vector<int>& rows = FSampling.Rows();
    const std::vector<int>& columns = FSampling.Columns();
    const int32_t pickedRow = FComposed ? y : y - FFrame.Top;
    const auto [first, last] = std::equal_range(rows.begin(), rows.end(), pickedRow);
    const int32_t left = FComposed ? FFrame.Left : 0;
    for (auto r = first; r != last; ++r) {
      const int64_t targetRow = (r - rows.begin()) * int64_t(columns.size());
      for (size_t t = 0; t < columns.size(); ++t) {
        const int32_t x = columns[t] - left;
        if (x < 0 || x >= FFrame.Width) continue;
        if (FComposed)
          reinterpret_cast<TPixel32*>(FImage.Bits)[targetRow + int64_t(t)] = FPalette[row[x]].A ? FPalette[row[x]] : FFill;
        else
          FImage.Bits[targetRow + int64_t(t)] = row[x];
      }
    }
  }

  gui::TStretchSampling& FSampling;
  const TGIFFrame& FFrame;
  const std::array<TPixel32, 256>& FPalette;
  TPixel32 FFill;
  TImageData& FImage;
  bool FComposed;
  std::vector<uint8_t> FRow;
};

// The first frame that decodes, as the whole load would give it (composed on the screen or
// alone), made of the picked pixels only: the screen costs nothing, the frame a row.
void DecodeFirstFrameSampled(const TImagingIOTable& io, TImagingHandle handle, gui::TStretchSampling& sampling,
                             const TGifFile& file, bool compose, TDynImageDataArray& images) {
  for (const TGifImageBlock& block : file.Blocks) {
    const TGIFFrame& frame = block.Frame;
    const std::array<TPixel32, 256> palette = PaletteOf(block, file);
    const TPixel32 fill = frame.HasTransparency ? palette[frame.TransparentIndex] : palette[file.BackgroundIndex];
    TScopedImage image;
    if (compose) {
      sampling.SetSource(file.Width, file.Height);
      CreateImageData(sampling.Width(), sampling.Height(), TDataFormat::A8R8G8B8, image.image);
      FillImageRect(image.image, 0, 0, image.image.Width, image.image.Height, &fill);
    } else {
      sampling.SetSource(frame.Width, frame.Height);
      CreateImageData(sampling.Width(), sampling.Height(), TDataFormat::Index8, image.image);
      std::copy(palette.begin(), palette.end(), image.image.Palette);
    }
    TSampledFrame rows(sampling, frame, palette, fill, image.image, compose);
    try {
      if (compose) rows.DrawUnreached();
      DecodeBlock(io, handle, block, rows);
    } catch (const EImagingError&) {
      continue;
    }
    images.push_back(image.Release());
    return;
  }
}

// The frame's opaque pixels written over the canvas at the frame's place.
void DrawFrame(const TImageData& source, const TGIFFrame& frame, TImageData& canvas) {
  const int32_t width = std::min(frame.Width, canvas.Width - frame.Left);
  const int32_t height = std::min(frame.Height, canvas.Height - frame.Top);
  if (width <= 0) return;
  const TPixel32* palette = source.Palette;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = source.Bits + int64_t(y) * frame.Width;
    auto* target = reinterpret_cast<TPixel32*>(canvas.Bits) + int64_t(frame.Top + y) * canvas.Width + frame.Left;
    for (int32_t x = 0; x < width; ++x)
      if (palette[row[x]].A != 0) target[x] = palette[row[x]];
  }
}

void FillFrameRect(TImageData& canvas, const TGIFFrame& frame, TPixel32 color) {
  FillImageRect(canvas, frame.Left, frame.Top, frame.Width, frame.Height, &color);
}

bool CoversScreen(const TGIFFrame& frame, const TGifFile& file) {
  return frame.Left == 0 && frame.Top == 0 && frame.Width >= file.Width && frame.Height >= file.Height;
}

// Frame i as the viewer sees it, given the picture composed for frame i - 1 (empty for
// the first frame).
void ComposeFrame(const TGifFile& file, const TDynImageDataArray& raw, size_t i, const TImageData& previous,
                  TImageData& canvas) {
  const std::vector<TGIFFrame>& frames = file.Frames;
  const TGIFFrame& frame = frames[i];
  const TPixel32 background = raw[i].Palette[file.BackgroundIndex];
  if (previous.Bits && frames[i - 1].Disposal != DisposePrevious) {
    CloneImageData(previous, canvas);
    const TGIFFrame& before = frames[i - 1];
    if (before.Disposal == DisposeBackground)
      FillFrameRect(canvas, before, before.HasTransparency ? raw[i - 1].Palette[before.TransparentIndex] : background);
  } else {
    CreateImageData(file.Width, file.Height, TDataFormat::A8R8G8B8, canvas);
    const TPixel32 fill = frame.HasTransparency ? raw[i].Palette[frame.TransparentIndex] : background;
    FillImageRect(canvas, 0, 0, file.Width, file.Height, &fill);
    // Rebuilt from the last full-screen frame that clears itself, or from the first.
    size_t start = 0;
    for (size_t j = i; j-- > 0;)
      if (frames[j].Disposal == DisposeBackground && CoversScreen(frames[j], file)) {
        start = j;
        break;
      }
    for (size_t j = start; j < i; ++j) {
      if (frames[j].Disposal == DisposeNone || frames[j].Disposal == DisposeLeave) DrawFrame(raw[j], frames[j], canvas);
      else if (frames[j].Disposal == DisposeBackground && j > start) FillFrameRect(canvas, frames[j], background);
    }
  }
  DrawFrame(raw[i], frame, canvas);
}

// Refuses, before anything is decoded, a file whose frames together, or the pictures
// composed from them, would take more memory than the library allows: a file of a few
// kilobytes can describe frames of gigabytes. When only the first frame is wanted, the
// frames are decoded one at a time until one decodes, so each is weighed alone.
void WeighFrames(const TGifFile& file, bool compose, bool onlyFirst) {
  CheckDeclaredSize(file.Width, file.Height);
  int64_t bytes = 0;
  for (const TGifImageBlock& block : file.Blocks) {
    const int64_t frameBytes = int64_t(block.Frame.Width) * block.Frame.Height + 256 * int64_t(sizeof(TPixel32));
    bytes = onlyFirst ? frameBytes : bytes + frameBytes;
    if (bytes > MaxImageDataSize) throw EImagingError(SImageTooLarge, {bytes, MaxImageDataSize});
  }
  const int64_t count = onlyFirst ? std::min<int64_t>(1, int64_t(file.Blocks.size())) : int64_t(file.Blocks.size());
  if (compose && count * file.Width * file.Height * 4 > MaxComposedBytes)
    throw EImagingError(gui::Format(SGIFTooLargeToCompose, {int32_t(count), file.Width, file.Height}));
}

// The composed frames replace the raw ones.
void ComposeFrames(const TGifFile& file, TDynImageDataArray& images) {
  const size_t count = file.Frames.size();
  TDynImageDataArray composed;
  try {
    for (size_t i = 0; i < count; ++i) {
      TScopedImage canvas;
      ComposeFrame(file, images, i, i > 0 ? composed[i - 1] : TImageData{}, canvas.image);
      composed.push_back(canvas.Release());
    }
  } catch (...) {
    FreeImageDataArray(composed);
    throw;
  }
  FreeImageDataArray(images);
  images = std::move(composed);
}

class TGifWriter {
public:
  TGifWriter(const TImagingIOTable& io, TImagingHandle handle) : FIO(io), FHandle(handle) {}
  void Write(const std::vector<uint8_t>& bytes) {
    if (FIO.WriteBytes(FHandle, bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size()))
      throw EImagingError(std::string(SGIFWriteFailed));
  }

private:
  const TImagingIOTable& FIO;
  TImagingHandle FHandle;
};

void Put16(std::vector<uint8_t>& out, int32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

// Graphic control (no transparency, delay 65), descriptor at 0, 0 with a 256-entry local
// table, the table and the image data.
void AppendFrame(std::vector<uint8_t>& out, const TImageData& image) {
  out.insert(out.end(), {ExtensionIntroducer, GraphicControlLabel, 4, 0, 65, 0, 0, 0, ImageSeparator});
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, image.Width);
  Put16(out, image.Height);
  out.push_back(ColorTableFlag | 7);
  for (int32_t i = 0; i < 256; ++i) out.insert(out.end(), {image.Palette[i].R, image.Palette[i].G, image.Palette[i].B});
  EncodeGIFLZW(out, image.Bits, image.Width, image.Height);
}

}  // namespace

TGIFFileFormat::TGIFFileFormat() {
  FName = "Graphics Interchange Format";
  FCanLoad = true;
  FCanSave = true;
  FIsMultiImage = true;
  FSaveFormats = {TDataFormat::Index8};
  ParseMasks("*.gif");
  BindOption(GIFLoadAnimatedOption, &FLoadAnimated);
}

bool TGIFFileFormat::MatchesContent(TImagingHandle handle) {
  GetCurrentIO(FIO);
  if (!handle) return false;
  uint8_t head[GifHeaderSize];
  const int64_t n = FIO.ReadBytes(handle, head, sizeof head);
  FIO.SeekTo(handle, -n, SeekFromCurrent);
  return n == GifHeaderSize && std::memcmp(head, "GIF", 3) == 0 &&
         (std::memcmp(head + 3, "87a", 3) == 0 || std::memcmp(head + 3, "89a", 3) == 0);
}

bool TGIFFileFormat::DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) {
  GetCurrentIO(FIO);
  TGifReader reader(FIO, handle);
  std::array<uint8_t, GifHeaderSize> header{};
  reader.Read(header.data(), header.size());
  TGifFile file;
  file.Width = LoadValue<uint16_t>(&header[6]);
  file.Height = LoadValue<uint16_t>(&header[8]);
  file.BackgroundIndex = header[11];
  file.HasGlobalTable = header[10] & ColorTableFlag;
  file.GlobalPalette.fill({0, 0, 0, 255});
  if (file.HasGlobalTable) SetPaletteEntries(ReadColorTable(reader, ColorTableSize(header[10])), file.GlobalPalette.data());

  int32_t block;
  do block = reader.Byte();
  while (block >= 0 && block != ExtensionIntroducer && block != ImageSeparator && block != Trailer);
  while (block == ExtensionIntroducer || block == ImageSeparator) {
    TGraphicControl control;  // of this run of extensions only
    for (; block == ExtensionIntroducer; block = reader.Byte()) ReadExtension(reader, control);
    if (block != ImageSeparator) break;
    if (!ReadImageBlock(reader, file, control)) break;
    block = reader.Byte();
  }
  reader.GiveBack();
  const int64_t end = FIO.CurrentPosition(handle);

  WeighFrames(file, FLoadAnimated, OnlyFirstImage);
  gui::TStretchSampling* sampling = OnlyFirstImage ? TSampledLoad::Current() : nullptr;
  if (sampling) DecodeFirstFrameSampled(FIO, handle, *sampling, file, FLoadAnimated, images);
  else DecodeFrames(FIO, handle, file, images, OnlyFirstImage);
  // The handle stands after the data used, as when they were first read.
  FIO.SeekTo(handle, end, SeekFromBeginning);
  if (!sampling && !file.Frames.empty() && FLoadAnimated) ComposeFrames(file, images);
  return true;
}

void TGIFFileFormat::ConvertForSave(TImageData& image, const TDataFormatInfo&) {
  ChangeImageFormat(image, TDataFormat::Index8);
}

bool TGIFFileFormat::EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t) {
  GetCurrentIO(FIO);
  const std::span<const TImageData> range(images.data() + FFirstIndex, size_t(FLastIndex - FFirstIndex + 1));
  int32_t width = 0, height = 0;
  for (const TImageData& image : range) {
    if (image.Width > MaxSide || image.Height > MaxSide) throw EImagingError(gui::Format(SGIFTooLarge, {image.Width, image.Height}));
    width = std::max(width, image.Width);
    height = std::max(height, image.Height);
  }
  TGifWriter writer(FIO, handle);
  std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, width);
  Put16(out, height);
  out.insert(out.end(), {0x70, 0, 0});
  for (const TImageData& image : range) {
    TImageData savable;
    bool mustBeFreed = false;
    const bool ok = MakeSavable(image, savable, mustBeFreed);
    TScopedImage owned;
    if (mustBeFreed) owned.image = savable;
    if (!ok) return false;
    AppendFrame(out, savable);
    writer.Write(out);
    out.clear();
  }
  out.push_back(Trailer);
  writer.Write(out);
  return true;
}

// ---- Picture-object class ---------------------------------------------------------------

TImageFileFormat* TImagingGIF::FileFormat() { return RegisteredFileFormat<TGIFFileFormat>(); }

TImagingGIF::TImagingGIF() : TImagingGraphicForSave(FileFormat()) {}

}  // namespace imaging
