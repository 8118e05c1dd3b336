// The row side of the PNG reader: choice of the bitmap format, inflating rows across image
// data chunks, filter reversal and the Adam7 passes.
#include <algorithm>

#include "graphics/GraphicErrors.h"
#include "graphics/PNGChunks.h"
#include "graphics/PNGFilters.h"
#include "graphics/PNGReader.h"
#include "platform/gui/rtl/AllocationBudget.h"
#include "platform/win/Kernel.h"

namespace graphics {

namespace {

struct TAdam7Pass {
  uint32_t FirstRow, RowStep, FirstColumn, ColumnStep;
  uint8_t Mask;
};
constexpr TAdam7Pass Adam7[7] = {
    {0, 8, 0, 8, 0x80}, {0, 8, 4, 8, 0x08}, {4, 8, 0, 4, 0x88}, {0, 4, 2, 4, 0x22},
    {2, 4, 0, 2, 0xAA}, {0, 2, 1, 2, 0x55}, {1, 2, 0, 1, 0xFF},
};

// Filtered bytes (with the filter byte) of a row of `pixels` pixels.
uint64_t RowBytes(uint64_t pixels, uint8_t bitDepth, int units) { return (pixels * bitDepth + 7) / 8 * uint64_t(units) + 1; }

// Deflate cannot expand data more than 1032 times; image data that need more than that of
// what is left in the file cannot be complete, however the file goes on.
constexpr uint64_t MaxInflateRatio = 1032;

// The bitmap format of each colour type: its depths (as a bit set), sample counts and schemes
// of source and target, and whether the bitmap gets a grey ramp. Sub-byte targets keep the
// image depth (2 bits shown as 4); all others are 8 bits per sample.
struct TFormat {
  uint8_t ColorType;
  uint32_t Depths;
  uint8_t SourceSamples, TargetSamples, Channels;
  TColorScheme SourceScheme, TargetScheme;
  bool GrayPalette, KeepDepth;
};
constexpr uint32_t Depth(int bits) { return 1u << bits; }
constexpr TFormat Formats[] = {
    {0, Depth(1) | Depth(2) | Depth(4) | Depth(8) | Depth(16), 1, 1, 1, csG, csG, true, true},
    {2, Depth(8) | Depth(16), 3, 3, 3, csRGB, csBGR, false, false},
    {3, Depth(1) | Depth(2) | Depth(4) | Depth(8), 1, 1, 1, csIndexed, csIndexed, false, true},
    {4, Depth(8) | Depth(16), 1, 1, 2, csGA, csIndexed, true, false},
    {6, Depth(8) | Depth(16), 4, 4, 4, csRGBA, csBGRA, false, false},
};

}  // namespace

int TPNGReader::ChooseColorFormat(uint8_t colorType, uint8_t bitDepth) {
  const TFormat* format = std::find_if(std::begin(Formats), std::end(Formats),
                                       [&](const TFormat& f) { return f.ColorType == colorType; });
  if (format == std::end(Formats) || bitDepth > 16 || !(format->Depths & Depth(bitDepth)))
    RaiseGraphicErrorFmt(gesInvalidColorFormat, {"PNG"});
  TColorManager& cm = FColorManager;
  cm.SetSourceSamples(format->SourceSamples);
  cm.SetTargetSamples(format->TargetSamples);
  cm.SetSourceScheme(format->SourceScheme);
  cm.SetTargetScheme(format->TargetScheme);
  cm.SetSourceDepth(bitDepth);
  cm.SetTargetDepth(!format->KeepDepth ? 8 : bitDepth == 2 ? 4 : bitDepth == 16 ? 8 : bitDepth);
  FTarget->SetPixelFormat(cm.PixelBits(1));
  if (format->GrayPalette) FPalette = cm.GrayPaletteColors(false);
  return std::max(1, bitDepth * format->Channels / 8);
}

void TPNGReader::ReadImageData(const TIHDRChunk& header) {
  Progress(gui::psStarting, 0, false, gesTransfering);
  if (!FFormatChosen) {
    FSourceBPP = ChooseColorFormat(header.ColorType, header.BitDepth);
    FFormatChosen = true;
  }
  if (header.ColorType == 3 && FPalette.empty()) RaiseGraphicErrorFmt(gesInvalidPalette, {"PNG"});
  const int units = header.BitDepth == 16 ? FSourceBPP / 2 : FSourceBPP;

  uint64_t needed = 0;
  if (header.Interlace == 1) {
    for (const TAdam7Pass& pass : Adam7)
      if (header.Width > pass.FirstColumn && header.Height > pass.FirstRow)
        needed += (header.Height - pass.FirstRow + pass.RowStep - 1) / pass.RowStep *
                  RowBytes((header.Width - pass.FirstColumn + pass.ColumnStep - 1) / pass.ColumnStep, header.BitDepth, units);
  } else {
    needed = uint64_t(header.Height) * RowBytes(header.Width, header.BitDepth, units);
  }
  if (needed > uint64_t(BytesLeft()) * MaxInflateRatio) RaiseGraphicErrorFmt(gesCompression, {"PNG"});

  FTransparentColor = ResolveTransparentColor(header);
  // The working rows are charged to the decode's budget, as the imaging codec's are, before
  // anything of the picture's size is made: a row past the budget is refused first.
  const size_t rowBytes = size_t(RowBytes(header.Width, header.BitDepth, units));
  gui::TChargedBytes rows(2 * rowBytes, header.Width, header.Height);
  FTarget->SetImage(int(header.Width), int(header.Height), FPalette, FBackgroundColor, FTransparentColor);
  DecodeRows(header, rowBytes, units, rows.data());

  // Image data left after the last row are read and checked, then ignored.
  if (FBlocksLeft > 0) {
    FBlocksLeft = 0;
    FStream.SetPosition(FResumeAt);
  }
  while (IsChunk(ChunkIDAT)) {
    CheckChunkData();
    FCRC = ReadChunkHeader();
  }
}

// The current image data chunk, for inflating: a small one read whole; a larger one checked
// against its CRC first, as a small one is, then read again a block at a time as it inflates,
// so that no more than a block of the compressed data is held.
void TPNGReader::TakeImageChunk() {
  if (FHeader.Length <= ImageBlockBytes) {
    ReadChunkData();
    FCurrentSource = FRawBuffer.get();
    FIDATSize = FHeader.Length;
    FCRC = ReadChunkHeader();
    return;
  }
  FBlockAt = FStream.Position();
  FBlocksLeft = FHeader.Length;
  CheckChunkData();
  FCRC = ReadChunkHeader();
  FResumeAt = FStream.Position();
  FStream.SetPosition(FBlockAt);
}

void TPNGReader::ReadImageBlock() {
  const uint32_t count = std::min(FBlocksLeft, ImageBlockBytes);
  FStream.ReadBuffer(FRawBuffer.get(), count);
  FBlocksLeft -= count;
  if (FBlocksLeft == 0) FStream.SetPosition(FResumeAt);
  FCurrentSource = FRawBuffer.get();
  FIDATSize = count;
}

void TPNGReader::DecodeRows(const TIHDRChunk& header, size_t rowBytes, int units, uint8_t* rows) {
  uint8_t* current = rows + rowBytes;
  uint8_t* prior = rows;
  const int width = int(header.Width), height = int(header.Height);

  auto decodeRow = [&](size_t bytes, int y, uint8_t mask) {
    InflateRow(current, bytes);
    UnfilterRow(current[0], current + 1, prior + 1, current + 1, FSourceBPP, bytes - 1);
    const uint8_t* source[] = {current + 1};
    FColorManager.ConvertPixels(source, FTarget->ScanLine(y), width, mask);
    std::swap(current, prior);
  };
  auto progress = [&](int row) {
    Progress(gui::psRunning, uint8_t(win::MulDiv(row, 100, height)), true, "");
    ++FProgressRect.top;
    ++FProgressRect.bottom;
  };

  if (header.Interlace == 1) {
    for (size_t p = 0; p < 7; ++p) {
      const TAdam7Pass& pass = Adam7[p];
      if (header.Width <= pass.FirstColumn) continue;
      const size_t bytes = size_t(
          RowBytes((header.Width - pass.FirstColumn + pass.ColumnStep - 1) / pass.ColumnStep, header.BitDepth, units));
      std::fill_n(prior, bytes, 0);
      for (uint32_t y = pass.FirstRow; y < header.Height;) {
        decodeRow(bytes, int(y), pass.Mask);
        y += pass.RowStep;
        if (p == 6) progress(int(y));
      }
    }
  } else {
    for (int y = 0; y < height; ++y) {
      decodeRow(rowBytes, y, 0xFF);
      progress(y);
    }
  }
}

void TPNGReader::InflateRow(uint8_t* buffer, size_t count) {
  uint8_t* target = buffer;
  for (;;) {
    const size_t missing = count - size_t(target - buffer);
    if (missing == 0) return;
    if (FDecoder->LastResult() == Z_STREAM_END) RaiseGraphicErrorFmt(gesExtraCompressedData, {"PNG"});
    if (FDecoder->AvailableInput() == 0) {
      FIDATSize = 0;
      while (FIDATSize == 0) {
        if (FBlocksLeft > 0) {
          ReadImageBlock();
          continue;
        }
        // The image data end with rows still missing (a partly written file): this row and
        // the rest are converted from what their buffers hold.
        if (!IsChunk(ChunkIDAT)) return;
        TakeImageChunk();
      }
    }
    const uint32_t input = FIDATSize - uint32_t(FCurrentSource - FRawBuffer.get());
    const int result =
        FDecoder->Inflate(FCurrentSource, target, input, uint32_t(std::min<size_t>(missing, UINT32_MAX)));
    if (result == Z_STREAM_END) {
      if (target != buffer + count || FDecoder->AvailableInput() > 0)
        RaiseGraphicErrorFmt(gesExtraCompressedData, {"PNG"});
      return;
    }
    if (result != Z_OK) RaiseGraphicErrorFmt(gesCompression, {"PNG"});
  }
}

}  // namespace graphics
