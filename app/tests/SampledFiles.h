#pragma once
// Files in the layouts the sampled row readers treat apart, made byte by byte: rows stored
// either way up, padded and packed rows, run-length packets that run on across rows, scaled
// and wide samples, GIF frames placed on a larger screen, Adam7 passes, strips and tiles.
// Pixels are noise from the seed; Large files hold a header and are sparse after it.
#include <cstdint>
#include <string>
#include <vector>

namespace app::testing {

// Uncompressed bitmap rows of 1, 4, 8 (with a noise palette), 16 (5-5-5), 24 or 32 bits.
// With topBitsClear the 16-bit pixels keep their top bit clear.
std::string BmpFile(int Width, int Height, int Bits, bool TopDown, uint32_t Seed, bool TopBitsClear = false);
// An 8-bit bitmap in run-length packets: runs, absolute runs and deltas that skip rows.
std::string BmpRle8File(int Width, int Height, uint32_t Seed);
// The same of 8 or 4 bits (RLE8 or RLE4 packets).
std::string BmpRleFile(int Width, int Height, int Bits, uint32_t Seed);
// Targa of 8 (grey), 16, 24 or 32 bits; run-length packets cross row ends.
std::string TgaFile(int Width, int Height, int Bits, bool TopDown, bool RunLength, uint32_t Seed);
// A portable map: Magic "P1" to "P7", "PF" or "Pf"; MaxVal for grey and colour ones (P7:
// RGB_ALPHA). Float maps are big-endian for MaxVal 1, little-endian for -1, and for 0
// big-endian for "PF", little-endian for "Pf".
std::string PnmFile(const std::string& Magic, int Width, int Height, int MaxVal, uint32_t Seed);
// A GIF whose first frame is Width x Height at (Left, Top) on a screen of ScreenWidth x
// ScreenHeight; index 3 transparent when asked; the image data cut to KeepBytes when not 0.
// With Flat, every pixel is index 0; else pixels are noise of the first Colors indices.
std::string GifFile(int ScreenWidth, int ScreenHeight, int Left, int Top, int Width, int Height, bool Interlaced,
                    bool Transparent, uint32_t Seed, size_t KeepBytes = 0, bool Flat = false, int Colors = 8);
// A PNG of the colour type and depth, Adam7-interlaced when asked, with a tRNS chunk when
// asked (colour types 0, 2 and 3). With Flat, every sample is 0.
std::string PngFile(int Width, int Height, int ColorType, int Depth, bool Interlaced, bool Transparency, uint32_t Seed,
                    bool Flat = false);
// A frame of an animated PNG: its size and place on the canvas, dispose and blend operations.
struct TApngFrame {
  int Width, Height, Left, Top;
  uint8_t Dispose, Blend;
};
// An animated PNG on a Width x Height canvas of the colour type and depth, interlaced and with
// a tRNS chunk as PngFile makes them: a default image of the canvas's size when asked (image
// data before the first fcTL), then the frames (the first covers the canvas), each noise of
// its own; with Flat, every sample 0.
std::string ApngFile(int Width, int Height, int ColorType, int Depth, bool Interlaced, bool Transparency,
                     bool DefaultImage, const std::vector<TApngFrame>& Frames, uint32_t Seed, bool Flat = false);
// An MNG of Width x Height holding the images of the PNG files in turn.
std::string MngFile(int Width, int Height, const std::vector<std::string>& Pngs);
// A JNG of Width x Height of the JPEG stream (grey or colour), in JDAT chunks of at most a
// megabyte, with the image data of the grey PNG as its alpha when one is given.
std::string JngFile(int Width, int Height, bool Grey, const std::string& Jpeg, const std::string& AlphaPng = "");
// A TIFF of 8-bit RGB in strips of RowsPerStrip rows, or in tiles of TileSide when it is
// not 0, under the libtiff compression tag. With Flat, every sample is 0.
void WriteTiff(const std::string& Path, int Width, int Height, int RowsPerStrip, int TileSide, int Compression,
               uint32_t Seed, bool Flat = false);

// A PCX of Bits per pixel in Planes planes (1 x 1, 2 x 1, 4 x 1, 1 x 4, 8 x 1, 8 x 3,
// 8 x 4), lines padded to an even length; run-length packets cross line ends. 8-bit files
// end with a 256-colour palette. With Flat, every byte is 0.
std::string PcxFile(int Width, int Height, int Bits, int Planes, bool RunLength, uint32_t Seed, bool Flat = false);
// X pixmap text of Colors colours (one of them "None") coded in CharsPerPixel characters,
// lines ended by LineEnd, comments between them.
std::string XpmFile(int Width, int Height, int CharsPerPixel, int Colors, const std::string& LineEnd, uint32_t Seed);
// The same of one colour, written a row at a time (the text of a large picture).
void WriteFlatXpm(const std::string& Path, int Width, int Height);
// The header of a DDS of 4 x 4 blocks under the code (DXT1, DXT3, DXT5, ATI1, ATI2), and the
// whole file with noise blocks.
std::string DdsBlockHeader(int Width, int Height, const char* FourCC);
std::string DdsBlockFile(int Width, int Height, const char* FourCC, uint32_t Seed);
// The sample layouts of a TIFF that the RGBA reader converts: the tags, strips of
// RowsPerStrip rows or tiles of TileSide, and ColorMap entries for palettes. Samples are
// noise over a ramp, 0 with Flat, or every byte noise with Noise; JPEG compression takes RGB
// rows (the file holds YCbCr). LZW and Deflate data go through the Predictor.
struct TTiffLayout {
  int Photometric, Bits, Samples, Planar, Compression;
  int RowsPerStrip, TileSide;
  int Orientation;
  bool Flat = false;
  bool Noise = false;
  int Predictor = 1;
};
void WriteTiffLayout(const std::string& Path, int Width, int Height, const TTiffLayout& Layout, uint32_t Seed);

// Writes Bytes to Path and makes the file Size bytes long (the rest a hole).
void WriteSparse(const std::string& Path, const std::string& Bytes, uint64_t Size);
// A raw picture of Width x Height as a sparse file of the extension's format: bmp (24-bit),
// tga (32-bit), dds (A8R8G8B8), ppm (8-bit), pam (RGB_ALPHA, 16-bit), pfm (colour) or psd
// (RGBA, 16-bit, uncompressed), pcx (8-bit, one plane, raw), or as a dds of 4 x 4 blocks,
// dxt1 or dxt5.
void WriteSparsePicture(const std::string& Path, const std::string& Extension, int Width, int Height);

}  // namespace app::testing
