#pragma once
// Pictures for the finder's tests, made in the test: a 200 x 200 pattern (or a whole
// multiple of it, which scales back to exactly the same pixels), altered copies, and files
// in every format the picture object reads.
#include <cstdint>
#include <string>
#include <vector>

namespace app::testing {

// 24-bit pixels, top row first, B G R.
struct TPixels {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Bytes;
  uint8_t* At(int x, int y) { return &Bytes[(size_t(y) * size_t(Width) + size_t(x)) * 3]; }
};

// The pattern at 200 x 200 blown up by whole factors: every scaled pixel lands on the
// pattern's own.
TPixels Pattern(int XFactor = 1, int YFactor = 1);
// The pattern with the block (50, 50)-(150, 150) inverted: 30000 bytes differ.
TPixels Altered();
// The pattern with its first Count colour bytes (row by row) changed.
TPixels ChangedBytes(int Count);

// Writes the pixels in the format of the file's extension: bmp (the class library's
// bitmap), jpg (its JPEG class), ico (one 24-bit image), pbm and pcx (written here), and
// every format the imaging library writes. Metafiles (wmf, emf) draw two rectangles whose inner colour is Shade.
void WritePicture(const std::string& Path, const TPixels& Pixels);
// A metafile of two rectangles; an enhanced one's frame is FrameSide pixels square, or
// FrameSide wide and FrameHeight high.
void WriteMetafile(const std::string& Path, uint8_t Shade, uint32_t FrameSide = 200, uint32_t FrameHeight = 0);
// A metafile (emf or wmf, by extension) of Side x Side pixels (at most 16383) whose Count
// records each fill the whole picture with one grey brush, 0x5A in every channel.
void WriteFullFrameMetafile(const std::string& Path, uint16_t Side, int Count);
// An icon of one image of Bits (1, 4, 8, 24 or 32) per pixel whose pixels, palette, mask and
// (at 32 bits) alpha are noise: opaque, transparent, inverted and partly transparent pixels.
// At 1 bit its palette is black and white, as a monochrome icon's.
void WriteNoiseIcon(const std::string& Path, int Width, int Height, int Bits);

// A JP2 file of one component of 8-bit indexes into a palette of 256 colours (a `pclr` box
// and a `cmap` box that maps the component through it), around `CodeStream`, the raw code
// stream of a picture of Width x Height.
std::string PaletteJp2(const std::string& CodeStream, uint32_t Width, uint32_t Height);

// The kernel's count of this process's peak resident memory (VmHWM), in bytes.
int64_t PeakResidentBytes();
// Starts that count anew from what is resident now, and returns it.
int64_t ResetPeakResident();

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed blocks aside for a while: a decoder's buffers of bands decoded
// one after another add up in the resident set, so only the plain build measures it.
inline constexpr bool kBandsResidentMeasured = false;
#else
inline constexpr bool kBandsResidentMeasured = true;
#endif

}  // namespace app::testing
