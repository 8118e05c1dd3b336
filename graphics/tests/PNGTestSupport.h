#pragma once
// Helpers of the PNG tests: files as bytes, a builder and splitter for PNG chunks, a
// memory target for the reader, and the expected picture of a file computed from libpng's
// decode by the conversion rules of the picture class.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/PNGReader.h"

namespace graphics {
class TPNGGraphic;
}

namespace graphics::testing {

std::string ReadFile(const std::string& path);
std::string Fixture(const std::string& name);  // a file of the test data folder
std::vector<std::string> FixtureNames();       // every .png of the test data folder
// The picture loads the PNG bytes.
void LoadPNG(TPNGGraphic& picture, const std::string& png);

// A chunk with its CRC; the type may be any four bytes.
std::string Chunk(std::string_view type, std::string_view data);
std::string Signature();
std::string IHDRData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t compression = 0,
                     uint8_t filter = 0, uint8_t interlace = 0);
std::string Deflate(std::string_view raw);

struct TChunkPart {
  std::string Type, Data;
};
// The chunks after the signature; Join puts them back with fresh CRCs.
std::vector<TChunkPart> SplitChunks(const std::string& png);
std::string Join(const std::vector<TChunkPart>& chunks);

// The reader's output in plain memory, rows top-down.
class TMemoryImage : public TPNGTarget {
public:
  struct TProgressCall {
    gui::TProgressStage Stage;
    uint8_t Percent;
    bool Redraw;
    win::RECT Rect;
    std::string Message;
  };

  void SetPixelFormat(int bitsPerPixel) override { Bits = bitsPerPixel; }
  void SetImage(int width, int height, const std::vector<TPaletteColor>& palette, uint32_t background,
                uint32_t transparent) override;
  uint8_t* ScanLine(int y) override { return Pixels.data() + size_t(y) * Stride; }
  void Progress(gui::TProgressStage stage, uint8_t percent, bool redraw, const win::RECT& rect,
                const std::string& message) override {
    Calls.push_back({stage, percent, redraw, rect, message});
  }

  int Bits = 0, Width = 0, Height = 0;
  size_t Stride = 0;
  std::vector<uint8_t> Pixels;
  std::vector<TPaletteColor> Palette;
  uint32_t Background = 0, Transparent = 0;
  std::vector<TProgressCall> Calls;
};

// Decodes PNG bytes with a fresh colour manager into a memory image.
TMemoryImage DecodePNG(const std::string& png, TColorManager* colorManager = nullptr);

// Pixels as comparable values: palette indexes, or B | G << 8 | R << 16 | A << 24.
struct TExpectedImage {
  int Bits = 0, Width = 0, Height = 0;
  std::vector<uint32_t> Values;
  std::vector<TPaletteColor> Palette;
  uint32_t Transparent = PNGNoColor;
};
TExpectedImage ExpectedFromLibpng(const std::string& png);

uint32_t PixelValue(const uint8_t* row, int bits, int x);

}  // namespace graphics::testing
