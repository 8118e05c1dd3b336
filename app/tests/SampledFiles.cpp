/*
 * Builds picture files in memory or on disk, as input with a known layout: the string functions
 * return a file's bytes, the Write functions put a file at a path. Pixels come from a seeded
 * generator, so a size and a seed describe a whole picture, or are left zero where a flat or
 * sparse one is wanted. Small helpers append integers in the byte order of the format, and header
 * builders are shared between the noisy files and the sparse ones. The PNG builder is the base of
 * the animated, MNG and JNG files, which take finished PNGs apart into chunks and wrap these anew.
 * The order in which noise is drawn is part of the result: one more draw changes all the bytes
 * that follow from the same generator.
 */
#include "app/tests/SampledFiles.h"

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "imaging/ImagingGifLzw.h"

namespace app::testing {

namespace {

// A linear congruential generator modulo 2^32, relying on unsigned wrap-around. Only the top byte
// of the state is handed out, because the low bits of such a generator repeat after short periods.
class TNoise {
public:
  // The multiplication spreads neighbouring seeds far apart, so that seeds 1 and 2 don't start
  // with nearly the same state.
  explicit TNoise(uint32_t seed) : FState(seed * 2654435761u + 12345u) {}
  uint8_t Byte() { return uint8_t((FState = FState * 1664525u + 1013904223u) >> 24); }
  // Equals count calls of Byte() in a row, so drawing in pieces or at once leaves the generator in
  // the same state.
  std::string Bytes(size_t count) {
    std::string out(count, '\0');
    for (char& c : out) c = char(Byte());
    return out;
  }

private:
  uint32_t FState;
};

// Shifts pick the bytes, so the order written doesn't depend on the machine: 0x1234 becomes 34 12
// here and 12 34 in the BE form. Higher bits of v are dropped.
void Put16(std::string& out, uint32_t v) { out += {char(v), char(v >> 8)}; }
void Put32(std::string& out, uint32_t v) { out += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
void Put16BE(std::string& out, uint32_t v) { out += {char(v >> 8), char(v)}; }
void Put32BE(std::string& out, uint32_t v) { out += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// File and information headers (40 bytes) of a bitmap whose pixels follow a palette of
// `colors` entries.
std::string BmpHeaders(int width, int height, int bits, uint32_t compression, int colors, size_t pixelBytes) {
  std::string out = "BM";
  // Pixels start after the 14-byte file header, the 40-byte information header and 4 bytes a
  // palette entry: 54 without a palette, 1078 with 256 colours.
  const uint32_t offset = 14 + 40 + 4 * uint32_t(colors);
  Put32(out, uint32_t(offset + pixelBytes));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  // A negative height, which marks rows stored from the top down, passes through the cast as its
  // two's complement bits.
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, uint32_t(bits));
  Put32(out, compression);
  Put32(out, uint32_t(pixelBytes));
  // Two resolutions, then the used and the important colours; 0 used colours means the full
  // palette of 2^bits entries, which is what the callers with a palette write.
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  return out;
}

// Lines of a PCX hold an even number of bytes a plane.
int PcxLineBytes(int width, int bits) { return (width * bits + 15) / 16 * 2; }

// Blocks cover 4x4 pixels, and a partly covered block counts whole. DXT1 and ATI1 take 8 bytes a
// block and other codes 16: 5x4 pixels make 2 blocks, so 16 bytes as DXT1 and 32 as DXT5.
size_t DdsBlockBytes(int width, int height, const char* fourCC) {
  const bool wide = std::strcmp(fourCC, "DXT1") != 0 && std::strcmp(fourCC, "ATI1") != 0;
  return size_t((width + 3) / 4) * size_t((height + 3) / 4) * (wide ? 16 : 8);
}

// The palette lies at bytes 16 to 63, after 4 single bytes and six 16-bit values; PcxFile
// overwrites it there, so fields before it must keep their sizes. The final resize pads to the
// fixed 128 bytes.
std::string PcxHeader(int width, int height, int bits, int planes, bool runLength) {
  std::string h = {char(10), char(5), char(runLength), char(bits)};
  // The picture's window is given by its first and last pixel, hence the width and height less 1.
  for (const uint32_t v : {0u, 0u, uint32_t(width - 1), uint32_t(height - 1), 72u, 72u}) Put16(h, v);
  h += std::string(48, '\x40');  // the 16-colour palette
  h += {char(0), char(planes)};
  Put16(h, uint32_t(PcxLineBytes(width, bits)));
  Put16(h, 1);
  h.resize(128, '\0');
  return h;
}

}  // namespace

// Uncompressed rows under noise, padding bytes included, so a reader that takes padding for pixels
// gives a different picture.
std::string BmpFile(int Width, int Height, int Bits, bool TopDown, uint32_t Seed, bool TopBitsClear) {
  TNoise noise(Seed);
  const int colors = Bits <= 8 ? 1 << Bits : 0;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes.
  const size_t stride = (size_t(Width) * size_t(Bits) + 31) / 32 * 4;
  std::string out = BmpHeaders(Width, TopDown ? -Height : Height, Bits, 0, colors, stride * size_t(Height));
  out += noise.Bytes(4 * size_t(colors));
  for (int y = 0; y < Height; ++y) {
    std::string row = noise.Bytes(stride);
    // The words are little-endian, so the top bit of each 16-bit pixel sits in the odd bytes.
    if (Bits == 16 && TopBitsClear)
      for (size_t x = 1; x < row.size(); x += 2) row[x] = char(row[x] & 0x7F);
    out += row;
  }
  return out;
}

std::string BmpRle8File(int Width, int Height, uint32_t Seed) { return BmpRleFile(Width, Height, 8, Seed); }

// Writes 8-bit or 4-bit run-length data row by row. The data comes first and the headers last,
// since these hold the size of the data; the palette is therefore drawn after the pixels.
std::string BmpRleFile(int Width, int Height, int Bits, uint32_t Seed) {
  TNoise noise(Seed);
  std::string data;
  data.reserve(size_t(Width) * size_t(Height) * size_t(Bits) / 8 * 11 / 10);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width;) {
      // Runs of 1 to 40 pixels, cut at the end of the row so that none crosses into the next one.
      const int n = std::min(Width - x, 1 + noise.Byte() % 40);
      // A zero byte followed by 0, 1 or 2 is an escape (end of row, end of bitmap, move), so an
      // absolute run needs at least 3 pixels. The second noise byte is drawn only when n allows
      // the choice.
      if (n >= 3 && noise.Byte() % 2) {  // an absolute run, padded to a word
        // With 4 bits two pixels share a byte: 5 pixels take 3 bytes, and a fourth pads them to a
        // word.
        const size_t bytes = size_t(Bits == 8 ? n : (n + 1) / 2);
        data += {char(0), char(n)};
        data += noise.Bytes(bytes);
        if (bytes % 2) data += char(0);
      } else {
        data += {char(n), char(noise.Byte())};
      }
      x += n;
    }
    // At y = 5 the move goes to row 6, the end-of-row mark below leads on to row 7, and the two
    // increments of y follow. The height test keeps a drawn row after the skipped one.
    if (y % 13 == 5 && y + 2 < Height) {
      data += {char(0), char(2), char(0), char(1)};  // down a row: the row skipped stays 0
      ++y;
    }
    data += {char(0), char(0)};
  }
  // The end-of-bitmap mark, written after the last row's own end mark.
  data += {char(0), char(1)};
  std::string out = BmpHeaders(Width, Height, Bits, Bits == 8 ? 1 : 2, 1 << Bits, data.size());
  out += noise.Bytes(4 * (size_t(1) << Bits));
  return out + data;
}

// Writes grey pixels for 8 bits and true colour otherwise, with no palette and no identification
// text, so pixel data follows the 18-byte header directly.
std::string TgaFile(int Width, int Height, int Bits, bool TopDown, bool RunLength, uint32_t Seed) {
  TNoise noise(Seed);
  const bool grey = Bits == 8;
  // The image type is 2 for true colour and 3 for grey, plus 8 when run-length encoded: grey with
  // runs is 11.
  std::string out = {char(0), char(0), char((grey ? 3 : 2) + (RunLength ? 8 : 0))};
  out += std::string(9, '\0');
  Put16(out, uint32_t(Width));
  Put16(out, uint32_t(Height));
  out += {char(Bits), char(TopDown ? 0x20 : 0)};
  const size_t bpp = size_t(Bits + 7) / 8, pixels = size_t(Width) * size_t(Height);
  if (!RunLength) return out + noise.Bytes(pixels * bpp);
  for (size_t done = 0; done < pixels;) {
    // Packets of 1 to 128 pixels are counted over the whole picture, not by row, so they may cross
    // row ends and a reader has to carry a packet over.
    const size_t n = std::min<size_t>(pixels - done, 1 + noise.Byte() % 128);
    const bool run = noise.Byte() % 2;
    // The low 7 bits hold the count less 1 and the top bit marks a repeated pixel: a run of 3 is
    // 0x82 and one pixel, 3 raw pixels are 0x02 and three pixels.
    out += char((n - 1) | (run ? 0x80 : 0));
    out += noise.Bytes(run ? bpp : n * bpp);
    done += n;
  }
  return out;
}

// The digit or letter after the P chooses header, depth and sample coding. For the float kinds
// MaxVal isn't a maximum: its sign picks the byte order.
std::string PnmFile(const std::string& Magic, int Width, int Height, int MaxVal, uint32_t Seed) {
  TNoise noise(Seed);
  const char kind = Magic[1];
  // Positive is big-endian and negative little-endian; 0 leaves the choice to the kind, big for
  // 'F' and little for 'f'. The header's scale line states the same by its sign.
  const bool bigEndian = MaxVal ? MaxVal > 0 : kind == 'F';
  std::string out = Magic + "\n";
  if (kind == '7') {
    out += "WIDTH " + std::to_string(Width) + "\nHEIGHT " + std::to_string(Height) + "\nDEPTH 4\nMAXVAL " +
           std::to_string(MaxVal) + "\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  } else {
    out += std::to_string(Width) + " " + std::to_string(Height) + "\n";
    if (kind == 'F' || kind == 'f') out += bigEndian ? "1.0\n" : "-1.0\n";
    else if (kind != '1' && kind != '4') out += std::to_string(MaxVal) + "\n";
  }
  const size_t pixels = size_t(Width) * size_t(Height);
  const int depth = kind == '3' || kind == '6' || kind == 'F' ? 3 : kind == '7' ? 4 : 1;
  const int sampleBytes = MaxVal > 255 ? 2 : 1;
  switch (kind) {
    case '1':
      for (size_t i = 0; i < pixels; ++i) out += noise.Byte() % 2 ? "1 " : "0 ";
      return out;
    case '2':
    case '3':
      for (size_t i = 0; i < pixels * size_t(depth); ++i) out += std::to_string(noise.Byte() * 7 % (MaxVal + 1)) + " ";
      return out;
    // Raw bitmaps pack 8 pixels a byte and start each row on a new one: 9 pixels take 2 bytes.
    case '4': return out + noise.Bytes((size_t(Width) + 7) / 8 * size_t(Height));
    case 'F':
    case 'f':
      for (size_t i = 0; i < pixels * size_t(depth); ++i) {
        const float v = float(noise.Byte()) / 255.0f;
        char b[4];
        std::memcpy(b, &v, 4);
        // The copied bytes are in the machine's order, taken to be little-endian, so only the
        // big-endian form is reversed.
        if (bigEndian) std::reverse(b, b + 4);
        out.append(b, 4);
      }
      return out;
    default:
      for (size_t i = 0; i < pixels * size_t(depth); ++i) {
        // Samples run up to MaxVal + 39. With MaxVal 255 that is 294, which the one-byte branch
        // limits to 255; with 100 it leaves values up to 139 in the file.
        const uint32_t v = (uint32_t(noise.Byte()) << 8 | noise.Byte()) % uint32_t(MaxVal + 40);  // some above MaxVal
        if (sampleBytes == 2) Put16BE(out, v);
        else out += char(std::min<uint32_t>(v, 255));
      }
      return out;
  }
}

// Writes one frame at an offset on a screen that may be larger. Flat leaves index 0 everywhere,
// otherwise indexes stay below Colors; a non-zero KeepBytes cuts the codes short.
std::string GifFile(int ScreenWidth, int ScreenHeight, int Left, int Top, int Width, int Height, bool Interlaced,
                    bool Transparent, uint32_t Seed, size_t KeepBytes, bool Flat, int Colors) {
  TNoise noise(Seed);
  std::string out = "GIF89a";
  Put16(out, uint32_t(ScreenWidth));
  Put16(out, uint32_t(ScreenHeight));
  out += {char(0xF7), char(5), char(0)};  // a global table of 256 colours, background 5
  out += noise.Bytes(3 * 256);
  // A graphic control extension whose flag makes palette index 3 transparent; it must come before
  // the image it applies to.
  if (Transparent) out += {char(0x21), char(0xF9), char(4), char(1), char(0), char(0), char(3), char(0)};
  out += ',';
  Put16(out, uint32_t(Left));
  Put16(out, uint32_t(Top));
  Put16(out, uint32_t(Width));
  Put16(out, uint32_t(Height));
  out += char(Interlaced ? 0x40 : 0);
  // Pixels in the order stored: interlaced passes give the rows in their own order.
  std::vector<uint8_t> rows(size_t(Width) * size_t(Height));
  if (!Flat)
    for (uint8_t& b : rows) b = uint8_t(noise.Byte() % Colors);
  std::vector<uint8_t> stored;
  for (int32_t y = 0, pass = 0; y >= 0;
       y = Interlaced ? imaging::NextInterlacedRow(y, Height, pass) : (y + 1 < Height ? y + 1 : -1))
    stored.insert(stored.end(), rows.begin() + ptrdiff_t(y) * Width, rows.begin() + ptrdiff_t(y + 1) * Width);
  std::vector<uint8_t> data;
  imaging::EncodeGIFLZW(data, stored.data(), Width, Height);
  // data[0] is the code size and data[1] the length of the first sub-block. Keeping 10 bytes
  // leaves 12, sets data[1] to 10 and adds the zero that ends the sub-blocks, so the file stays
  // well formed while its codes stop early.
  if (KeepBytes) {
    // Cut inside the first sub-block of codes, which the end of the data follows.
    const size_t kept = std::min<size_t>(KeepBytes, data[1]);
    data.resize(2 + kept);
    data[1] = uint8_t(kept);
    data.push_back(0);
  }
  out.append(data.begin(), data.end());
  return out + ";";
}

namespace {

// The checksum covers type and data but not the length. Both numbers are first put into one
// string, then split around the body: 4 bytes before it, 4 after.
std::string PngChunk(const std::string& type, const std::string& data) {
  std::string out;
  Put32BE(out, uint32_t(data.size()));
  const std::string body = type + data;
  Put32BE(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  return out.substr(0, 4) + body + out.substr(4);
}

}  // namespace

// Writes random filtered rows, pass by pass when interlaced, then compresses them into one IDAT.
// Any noise is a valid row, because PNG filters add modulo 256.
std::string PngFile(int Width, int Height, int ColorType, int Depth, bool Interlaced, bool Transparency, uint32_t Seed,
                    bool Flat) {
  TNoise noise(Seed);
  const int channels = ColorType == 2 ? 3 : ColorType == 4 ? 2 : ColorType == 6 ? 4 : 1;
  const size_t bitsPerPixel = size_t(channels * Depth);
  std::string ihdr;
  Put32BE(ihdr, uint32_t(Width));
  Put32BE(ihdr, uint32_t(Height));
  ihdr += {char(Depth), char(ColorType), char(0), char(0), char(Interlaced ? 1 : 0)};
  std::string out = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr);
  if (ColorType == 3) out += PngChunk("PLTE", noise.Bytes(3 * (size_t(1) << Depth)));
  if (Transparency) {
    // Only the first half of the palette gets an alpha, 128 entries at depth 8; entries past the
    // end of tRNS count as opaque.
    if (ColorType == 3) out += PngChunk("tRNS", noise.Bytes(size_t(1) << (Depth - 1)));
    // The key is a sample value that the noise below gives often: 0 in every sample.
    else out += PngChunk("tRNS", std::string(ColorType == 2 ? 6 : 2, '\0'));
  }
  struct TPass {
    int x0, y0, dx, dy;
  };
  // Start column and row, then the steps between pixels, for the seven Adam7 passes; a plain
  // picture is one pass with steps of 1.
  const std::vector<TPass> passes = Interlaced ? std::vector<TPass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                               : std::vector<TPass>{{0, 0, 1, 1}};
  std::string raw;
  if (Flat) raw.reserve(size_t(Height) * (1 + (size_t(Width) * bitsPerPixel + 7) / 8) * 2);
  for (const TPass& p : passes) {
    // A pass without pixels has no rows, thus no filter bytes either; writing any would shift the
    // passes after it.
    if (p.x0 >= Width || p.y0 >= Height) continue;
    // Rounds up: at width 5 the pass starting at column 4 with step 8 has (5 - 4 + 7) / 8 = 1
    // column.
    const size_t columns = size_t(Width - p.x0 + p.dx - 1) / size_t(p.dx);
    for (int y = p.y0; y < Height; y += p.dy) {
      const size_t bytes = (columns * bitsPerPixel + 7) / 8;
      // A zero filter byte and zero pixels, added without drawing noise for them.
      if (Flat) {
        raw.resize(raw.size() + 1 + bytes);
        continue;
      }
      raw += char(noise.Byte() % 5);  // every filter type
      std::string row = noise.Bytes(bytes);
      for (char& c : row)
        if (noise.Byte() % 4 == 0) c = 0;
      raw += row;
    }
  }
  // Runs only: fast for the large flat pictures, and any deflate stream will do.
  std::string packed(deflateBound(nullptr, uLong(raw.size())) + 64, '\0');
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE);
  z.next_in = reinterpret_cast<Bytef*>(raw.data());
  z.avail_in = uInt(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = uInt(packed.size());
  // One call finishes the stream, since the output has room for the bound that deflateBound gives.
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  out += PngChunk("IDAT", packed);
  return out + PngChunk("IEND", "");
}

namespace {

// The data of a PNG file's chunks of the type, one after another.
std::string ChunkData(const std::string& png, const std::string& type) {
  // Starts after the 8-byte signature and steps over length, type, data and checksum: a 13-byte
  // IHDR at 8 leads to 33. A string too short for a chunk, such as an empty one, gives empty data.
  std::string data;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = size_t(uint8_t(png[at])) << 24 | size_t(uint8_t(png[at + 1])) << 16 |
                          size_t(uint8_t(png[at + 2])) << 8 | size_t(uint8_t(png[at + 3]));
    if (png.compare(at + 4, 4, type) == 0) data += png.substr(at + 8, length);
    at += 12 + length;
  }
  return data;
}

}  // namespace

// The canvas PNG supplies header, palette and transparency for the whole file; only the pixel data
// of the frames' own PNGs is used. Without a default image the canvas data is frame 0, so that
// frame needs the canvas's size.
std::string ApngFile(int Width, int Height, int ColorType, int Depth, bool Interlaced, bool Transparency,
                     bool DefaultImage, const std::vector<TApngFrame>& Frames, uint32_t Seed, bool Flat) {
  const std::string canvas = PngFile(Width, Height, ColorType, Depth, Interlaced, Transparency, Seed, Flat);
  std::string out = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ChunkData(canvas, "IHDR"));
  for (const char* shared : {"PLTE", "tRNS"})
    if (const std::string data = ChunkData(canvas, shared); !data.empty()) out += PngChunk(shared, data);
  std::string control;
  Put32BE(control, uint32_t(Frames.size()));
  // Zero plays means the animation repeats without end.
  Put32BE(control, 0);
  out += PngChunk("acTL", control);
  if (DefaultImage) out += PngChunk("IDAT", ChunkData(canvas, "IDAT"));
  // fcTL and fdAT share one numbering. Two frames without a default image give fcTL 0, IDAT, fcTL
  // 1, fdAT 2; the IDAT carries no number.
  uint32_t sequence = 0;
  for (size_t i = 0; i < Frames.size(); ++i) {
    const TApngFrame& f = Frames[i];
    std::string fc;
    for (const int v : {int(sequence++), f.Width, f.Height, f.Left, f.Top}) Put32BE(fc, uint32_t(v));
    // A delay of 1/10 second as two 16-bit numbers, then how the frame is cleared and how it is
    // laid over the canvas.
    fc += {char(0), char(1), char(0), char(10), char(f.Dispose), char(f.Blend)};
    out += PngChunk("fcTL", fc);
    if (i == 0 && !DefaultImage) {
      out += PngChunk("IDAT", ChunkData(canvas, "IDAT"));
      continue;
    }
    std::string data;
    Put32BE(data, sequence++);
    // The seed moves on with the frame, so noisy frames differ from each other and from the
    // canvas.
    data += ChunkData(PngFile(f.Width, f.Height, ColorType, Depth, Interlaced, Transparency, Seed + uint32_t(i) + 1, Flat),
                      "IDAT");
    out += PngChunk("fdAT", data);
  }
  return out + PngChunk("IEND", "");
}

// Joins whole PNG pictures, each from IHDR to IEND, between MHDR and MEND. Only the 8-byte
// signature is removed, so every string must be at least that long or substr throws.
std::string MngFile(int Width, int Height, const std::vector<std::string>& Pngs) {
  std::string header;
  for (const int v : {Width, Height, 1, 0, 0, 0, 1}) Put32BE(header, uint32_t(v));
  std::string out = "\x8aMNG\r\n\x1a\n" + PngChunk("MHDR", header);
  for (const std::string& png : Pngs) out += png.substr(8);
  return out + PngChunk("MEND", "");
}

// Wraps a finished JPEG stream, with the alpha taken from a grey PNG's IDAT data; an empty
// AlphaPng means no alpha. Width and Height are written as given, so they have to match both
// pictures.
std::string JngFile(int Width, int Height, bool Grey, const std::string& Jpeg, const std::string& AlphaPng) {
  const bool alpha = !AlphaPng.empty();
  std::string header;
  Put32BE(header, uint32_t(Width));
  Put32BE(header, uint32_t(Height));
  // Byte 8 of the IHDR data, after the two 4-byte sizes, is the bit depth that the header below
  // repeats for the alpha.
  const std::string ihdr = ChunkData(AlphaPng, "IHDR");
  // Colour type, 8-bit samples, JPEG, sequential; the alpha's depth, PNG-compressed.
  header += {char((Grey ? 8 : 10) + (alpha ? 4 : 0)), 8, 8, 0, alpha ? ihdr[8] : char(0), 0, 0, 0};
  std::string out = "\x8bJNG\r\n\x1a\n" + PngChunk("JHDR", header);
  if (alpha) out += PngChunk("IDAT", ChunkData(AlphaPng, "IDAT"));
  constexpr size_t kChunk = size_t(1) << 20;
  // The JPEG is split into pieces of at most 1 MiB: 2.5 MiB makes three JDAT chunks that a reader
  // must join.
  for (size_t at = 0; at < Jpeg.size(); at += kChunk) out += PngChunk("JDAT", Jpeg.substr(at, kChunk));
  return out + PngChunk("IEND", "");
}

// Writes 8-bit RGB, in tiles when TileSide is not 0 and in strips otherwise, through libtiff;
// RowsPerStrip counts only for strips.
void WriteTiff(const std::string& Path, int Width, int Height, int RowsPerStrip, int TileSide, int Compression,
               uint32_t Seed, bool Flat) {
  TNoise noise(Seed);
  TIFF* tif = TIFFOpen(Path.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot write " + Path);
  // TIFFSetField takes variable arguments, which aren't converted to the tag's type, so the casts
  // to uint32_t matter.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(Width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(Height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, Compression);
  // Flat runs with some noise: compressible, and every row its own.
  const auto fill = [&](uint8_t* bytes, size_t count) {
    // About one byte in 16 is noise; the others rise by one every 97 bytes from the start of the
    // row or tile, so byte 194 is 2.
    for (size_t i = 0; i < count; ++i) bytes[i] = Flat ? 0 : noise.Byte() % 16 == 0 ? noise.Byte() : uint8_t(i / 97);
  };
  if (TileSide) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(TileSide));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(TileSide));
    std::vector<uint8_t> tile(size_t(TileSide) * size_t(TileSide) * 3);
    for (int y = 0; y < Height; y += TileSide)
      for (int x = 0; x < Width; x += TileSide) {
        // Tiles are stored whole even where they reach past the right or bottom edge, so the full
        // buffer is filled.
        fill(tile.data(), tile.size());
        TIFFWriteTile(tif, tile.data(), uint32_t(x), uint32_t(y), 0, 0);
      }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(RowsPerStrip));
    std::vector<uint8_t> row(size_t(Width) * 3);
    for (int y = 0; y < Height; ++y) {
      fill(row.data(), row.size());
      TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
  }
  // Closing writes out the last strip and the directory; before it the file can't be read.
  TIFFClose(tif);
}

void WriteSparse(const std::string& Path, const std::string& Bytes, uint64_t Size) {
  // The stream is a temporary, closed at the end of this statement, so the header is on file
  // before truncate sets the size.
  std::ofstream(Path, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
  // Growing a file this way adds bytes that read as zero and, where the file system allows holes,
  // take no disk space.
  if (truncate(Path.c_str(), off_t(Size)) != 0) throw std::runtime_error("cannot size " + Path);
}

// Makes huge pictures cheaply: each branch gives a real header and the exact number of pixel
// bytes, which then read as zeros. Sizes are 64-bit, as they may pass 4 GiB. Extension can also
// name a DDS block coding.
void WriteSparsePicture(const std::string& Path, const std::string& Extension, int Width, int Height) {
  const uint64_t pixels = uint64_t(Width) * uint64_t(Height);
  std::string header;
  uint64_t bytes = 0;
  if (Extension == "bmp") {
    // Rows of 3 bytes a pixel padded to 4: width 3 gives 9, stored as 12. The headers state 0
    // pixel bytes, allowed for uncompressed data.
    bytes = (uint64_t(Width) * 3 + 3) / 4 * 4 * uint64_t(Height);
    header = BmpHeaders(Width, Height, 24, 0, 0, 0);
  } else if (Extension == "tga") {
    bytes = pixels * 4;
    header = {char(0), char(0), char(2)};
    header += std::string(9, '\0');
    Put16(header, uint32_t(Width));
    Put16(header, uint32_t(Height));
    header += {char(32), char(8)};
  } else if (Extension == "dds") {
    bytes = pixels * 4;
    header = "DDS ";
    for (const uint32_t v : {124u, 0x100Fu, uint32_t(Height), uint32_t(Width), uint32_t(Width) * 4, 0u, 0u}) Put32(header, v);
    header += std::string(44, '\0');
    for (const uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0x1000u, 0u, 0u, 0u, 0u})
      Put32(header, v);
  } else if (Extension == "dxt1" || Extension == "dxt5") {
    const char* code = Extension == "dxt1" ? "DXT1" : "DXT5";
    bytes = DdsBlockBytes(Width, Height, code);
    header = DdsBlockHeader(Width, Height, code);
  } else if (Extension == "pcx") {
    // One byte a pixel, plus one a line when the width is odd, to agree with the even line length
    // in the header.
    bytes = pixels + size_t(Height) * size_t(Width % 2);
    header = PcxHeader(Width, Height, 8, 1, false);
  } else if (Extension == "ppm") {
    bytes = pixels * 3;
    header = "P6\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n255\n";
  } else if (Extension == "pam") {
    bytes = pixels * 8;
    header = "P7\nWIDTH " + std::to_string(Width) + "\nHEIGHT " + std::to_string(Height) +
             "\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  } else if (Extension == "pfm") {
    bytes = pixels * 12;
    header = "PF\n" + std::to_string(Width) + " " + std::to_string(Height) + "\n-1.0\n";
  } else if (Extension == "psd") {
    // Four channels of 16 bits, so 8 bytes a pixel.
    bytes = pixels * 8;
    header = "8BPS";
    Put16BE(header, 1);
    header += std::string(6, '\0');
    Put16BE(header, 4);
    Put32BE(header, uint32_t(Height));
    Put32BE(header, uint32_t(Width));
    Put16BE(header, 16);
    Put16BE(header, 3);
    header += std::string(12 + 2, '\0');  // no mode data, resources or layers; raw channels
  } else {
    // An unknown kind throws before a file is created.
    throw std::runtime_error("no sparse " + Extension);
  }
  WriteSparse(Path, header, header.size() + bytes);
}

// Builds the unpacked lines of all planes first, then encodes them, so runs may cross from one
// line or plane into the next.
std::string PcxFile(int Width, int Height, int Bits, int Planes, bool RunLength, uint32_t Seed, bool Flat) {
  TNoise noise(Seed);
  std::string out = PcxHeader(Width, Height, Bits, Planes, RunLength);
  for (size_t i = 16; i < 64; ++i) out[i] = char(noise.Byte());
  // Runs of a byte with noise between them, encoded as one stream over every line.
  const size_t size = size_t(PcxLineBytes(Width, Bits)) * size_t(Planes) * size_t(Height);
  std::string data;
  while (data.size() < size)
    data.append(Flat ? size : noise.Byte() % 3 == 0 ? size_t(noise.Byte() % 90 + 1) : 1, Flat ? '\0' : char(noise.Byte()));
  data.resize(size);
  for (size_t i = 0; i < size;) {
    size_t run = 1;
    while (RunLength && i + run < size && run < 63 && data[i + run] == data[i]) ++run;
    // A count byte has its top two bits set and 6 bits of length, hence at most 63. Five bytes
    // 0x20 become C5 20. A single byte of 0xC0 or more would read as a count, so 0xC5 alone
    // becomes C1 C5.
    if (RunLength && (run > 1 || uint8_t(data[i]) >= 0xC0)) out += char(0xC0 | run);
    out += data[i];
    i += run;
  }
  // A 256-colour palette follows the pixels, announced by the byte 12; the header has room for
  // only 16 colours.
  if (Bits == 8 && Planes == 1) out += char(12) + noise.Bytes(768);
  return out;
}

std::string XpmFile(int Width, int Height, int CharsPerPixel, int Colors, const std::string& LineEnd, uint32_t Seed) {
  TNoise noise(Seed);
  // Writes k in base 90, lowest digit first: with two characters 95 is 5 and 1, so "($". Codes are
  // distinct only while Colors is at most 90 to the power of CharsPerPixel.
  const auto code = [&](int k) {
    std::string c;
    for (int i = 0; i < CharsPerPixel; ++i, k /= 90) c += char('#' + k % 90);  // '#' to '|': no quote
    return c;
  };
  std::string out = "/* XPM */" + LineEnd + "static char *noise[] = {" + LineEnd + "/* values */" + LineEnd + "\"" +
                    std::to_string(Width) + " " + std::to_string(Height) + " " + std::to_string(Colors) + " " +
                    std::to_string(CharsPerPixel) + "\"," + LineEnd;
  for (int k = 0; k < Colors; ++k) {
    char color[8];
    std::snprintf(color, sizeof color, "#%02x%02x%02x", noise.Byte(), noise.Byte(), noise.Byte());
    // Colour 1 is transparent when there is one; its noise is drawn all the same.
    out += "\"" + code(k) + " c " + (k == 1 ? std::string("None") : std::string(color)) + "\"," + LineEnd;
  }
  out += "/* pixels */" + LineEnd;
  for (int y = 0; y < Height; ++y) {
    out += '"';
    // Two noise bytes let the index reach colours past the first 256.
    for (int x = 0; x < Width; ++x) out += code((noise.Byte() << 8 | noise.Byte()) % Colors);
    out += "\"," + LineEnd;
  }
  return out + "};" + LineEnd;
}

void WriteFlatXpm(const std::string& Path, int Width, int Height) {
  std::ofstream out(Path, std::ios::binary);
  out << "/* XPM */\nstatic char *flat[] = {\n\"" << Width << " " << Height << " 1 1\",\n\"a c #336699\",\n";
  // One row is built and written Height times, so a large picture is never held whole in memory.
  const std::string row = "\"" + std::string(size_t(Width), 'a') + "\",\n";
  for (int y = 0; y < Height; ++y) out << row;
  out << "};\n";
}

// Makes the 128 bytes before the blocks. The fifth number is the size of all the block data, where
// the uncompressed header holds the bytes of a row. FourCC must have at least 4 characters.
std::string DdsBlockHeader(int Width, int Height, const char* FourCC) {
  std::string header = "DDS ";
  for (const uint32_t v : {124u, 0x81007u, uint32_t(Height), uint32_t(Width), uint32_t(DdsBlockBytes(Width, Height, FourCC)),
                           0u, 0u})
    Put32(header, v);
  header += std::string(44, '\0');
  Put32(header, 32);
  Put32(header, 4);
  header += std::string(FourCC, 4);
  header += std::string(20, '\0');
  Put32(header, 0x1000);
  header += std::string(16, '\0');
  return header;
}

std::string DdsBlockFile(int Width, int Height, const char* FourCC, uint32_t Seed) {
  return DdsBlockHeader(Width, Height, FourCC) + TNoise(Seed).Bytes(DdsBlockBytes(Width, Height, FourCC));
}

// Like WriteTiff, but with the sample layout, compression and orientation open. Tags are set
// before any buffer is sized, because libtiff computes tile and strip sizes from them.
void WriteTiffLayout(const std::string& Path, int Width, int Height, const TTiffLayout& Layout, uint32_t Seed) {
  TNoise noise(Seed);
  TIFF* tif = TIFFOpen(Path.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot write " + Path);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(Width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(Height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, Layout.Bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, Layout.Samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, Layout.Photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, Layout.Planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, Layout.Compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, Layout.Orientation);
  // Lets the caller hand over RGB samples and leaves the conversion to libtiff. The tag belongs to
  // the JPEG codec, so the compression must be set first.
  if (Layout.Compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  // Red, green and blue parts of 2^Bits entries each, one after another. The noise is drawn even
  // when no palette is written, so the pixels don't depend on that choice.
  std::vector<uint16_t> map(size_t(3) << Layout.Bits);
  for (uint16_t& v : map) v = uint16_t(noise.Byte() << 8 | noise.Byte());
  if (Layout.Photometric == PHOTOMETRIC_PALETTE)
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + map.size() / 3, map.data() + map.size() / 3 * 2);
  if (Layout.Predictor != PREDICTOR_NONE) TIFFSetField(tif, TIFFTAG_PREDICTOR, Layout.Predictor);
  const auto fill = [&](std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = Layout.Flat ? 0 : Layout.Noise || noise.Byte() % 8 == 0 ? noise.Byte() : uint8_t(i / 61);
  };
  if (Layout.TileSide) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(Layout.TileSide));
    TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(Layout.TileSide));
    std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)));
    // With separate planes the count covers the tiles of each plane, so this fills them all.
    for (uint32_t t = 0; t < TIFFNumberOfTiles(tif); ++t) {
      fill(tile);
      TIFFWriteEncodedTile(tif, t, tile.data(), tmsize_t(tile.size()));
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(Layout.RowsPerStrip));
    // Strips are numbered plane after plane. Height 10 with 4 rows a strip and 3 separate samples
    // makes 9 strips, 3 a plane.
    const uint32_t perPlane = TIFFNumberOfStrips(tif) / (Layout.Planar == PLANARCONFIG_SEPARATE ? uint32_t(Layout.Samples) : 1);
    for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
      // In that example strip 5 is the third of its plane and starts at row 8, so it holds only 2
      // rows and its buffer is sized for those.
      const uint32_t first = s % perPlane * uint32_t(Layout.RowsPerStrip);
      std::vector<uint8_t> strip(size_t(TIFFVStripSize(tif, std::min(uint32_t(Layout.RowsPerStrip), uint32_t(Height) - first))));
      fill(strip);
      TIFFWriteEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size()));
    }
  }
  TIFFClose(tif);
}

}  // namespace app::testing
