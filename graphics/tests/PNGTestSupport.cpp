/*
 * Builds PNG bytes for the tests, and turns them into pixels in two ways that can be compared.
 * DecodePNG runs the project's reader into a TMemoryImage; ExpectedFromLibpng lets libpng decode
 * the same bytes and then applies the bitmap conversion rules itself. Both give pixels as plain
 * values, with PixelValue reading them out of the packed rows. SplitChunks and Join take a file
 * apart and put it together again, so a test can change a chunk and still have a valid CRC.
 */
#include "graphics/tests/PNGTestSupport.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/BuildPaths.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace graphics::testing {

// A file that cannot be opened gives an empty string, not an exception.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Fixture(const std::string& name) { return ReadFile(std::string(gui::testing::paths::TestData) + "/" +
    name); }

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(gui::testing::paths::TestData))
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
  // The directory iterator promises no order; sorting makes each run visit the fixtures in the
  // same one.
  std::sort(names.begin(), names.end());
  return names;
}

void LoadPNG(TPNGGraphic& picture, const std::string& png) {
  gui::TCustomMemoryStream stream(png.data(), int64_t(png.size()));
  picture.LoadFromStream(stream);
}

namespace {

std::string BE32(uint32_t v) {
  // Most significant byte first, as PNG stores its integers: 16 becomes 00 00 00 10.
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

}  // namespace

std::string Chunk(std::string_view type, std::string_view data) {
  std::string body = std::string(type) + std::string(data);
  // The CRC covers the type and the data but not the length field, so both are joined before it is
  // computed.
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  return BE32(uint32_t(data.size())) + body + BE32(crc);
}

// The literal holds no zero byte, so building the string from a C string keeps the full eight
// bytes.
std::string Signature() { return "\x89PNG\r\n\x1a\n"; }

std::string IHDRData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t compression,
                     uint8_t filter, uint8_t interlace) {
  // The braces build the string from five single characters, which keeps zero bytes; the result is
  // 4 + 4 + 5 = 13 bytes.
  return BE32(width) + BE32(height) + std::string{char(depth), char(colorType), char(compression), char(filter), char(interlace)};
}

std::string Deflate(std::string_view raw) {
  // compressBound gives the worst-case size, so the buffer cannot be too small; compress2 then
  // puts the real size into the same variable for the trim.
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

std::vector<TChunkPart> SplitChunks(const std::string& png) {
  std::vector<TChunkPart> chunks;
  // Starts behind the 8-byte signature. Length, type and CRC take 12 bytes, so an IHDR at 8 with
  // 13 data bytes puts the next chunk at 33. Fewer than 12 remaining bytes end the loop, and a
  // length beyond the end gives shortened data, as substr cuts it off. The stored CRC is dropped.
  for (size_t pos = 8; pos + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(png.data() + pos);
    const size_t length = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    chunks.push_back({png.substr(pos + 4, 4), png.substr(pos + 8, length)});
    pos += length + 12;
  }
  return chunks;
}

std::string Join(const std::vector<TChunkPart>& chunks) {
  std::string out = Signature();
  for (const TChunkPart& c : chunks) out += Chunk(c.Type, c.Data);
  return out;
}

void TMemoryImage::SetImage(int width, int height, const std::vector<TPaletteColor>& palette, uint32_t background,
                            uint32_t transparent) {
  Width = width;
  Height = height;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  // Bits must be set already, so SetPixelFormat has to be called before SetImage.
  Stride = (size_t(width) * size_t(Bits) + 31) / 32 * 4;
  Pixels.assign(Stride * size_t(height), 0);
  Palette = palette;
  Background = background;
  Transparent = transparent;
}

TMemoryImage DecodePNG(const std::string& png, TColorManager* colorManager) {
  TColorManager fresh;
  // A manager passed in serves instead of the fresh one, so a caller can prepare it or inspect it
  // afterwards.
  TColorManager& cm = colorManager ? *colorManager : fresh;
  gui::TCustomMemoryStream stream(png.data(), int64_t(png.size()));
  TPNGImageProperties properties;
  TPNGReader reader(stream, cm, properties);
  TMemoryImage image;
  reader.Decode(image);
  return image;
}

uint32_t PixelValue(const uint8_t* row, int bits, int x) {
  switch (bits) {
    // The leftmost pixel sits in the highest bit: x = 3 shifts by 4.
    case 1: return row[x / 8] >> (7 - x % 8) & 1;
    // Even pixels are in the high half of the byte, odd ones in the low half.
    case 4: return row[x / 2] >> (x % 2 ? 0 : 4) & 15;
    case 8: return row[x];
    case 24: return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
    default: throw std::runtime_error("unexpected pixel size");
  }
}

namespace {

// What libpng found in the file, copied out so that it outlives libpng's own structures. The rows
// keep the file's packed samples.
struct TLibpngDecode {
  uint32_t Width = 0, Height = 0;
  int Depth = 0, ColorType = 0;
  std::vector<std::vector<uint8_t>> Rows;
  std::vector<png_color> Plte;
  bool HasGamma = false;
  double Gamma = 1;  // the file's gAMA value / 100000
  bool HasTrns = false;
  png_color_16 TrnsColor{};
};

TLibpngDecode LibpngDecode(const std::string& png) {
  TLibpngDecode d;
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  struct Source {
    const std::string* bytes;
    size_t pos;
  } source{&png, 0};
  // The callback has to be a plain function pointer and so cannot capture; the read position
  // reaches it through the I/O pointer.
  png_set_read_fn(p, &source, [](png_structp s, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(s));
    // png_error does not return: it jumps to the setjmp point below, so the copy never runs past
    // the end.
    if (src->pos + n > src->bytes->size()) png_error(s, "short");
    std::memcpy(out, src->bytes->data() + src->pos, n);
    src->pos += n;
  });
  // Has to be set before png_read_png, as an error in there comes back to this point, where the
  // structures are freed and the failure becomes an exception.
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_read_struct(&p, &info, nullptr);
    throw std::runtime_error("libpng failed");
  }
  // The identity transform leaves depth, channel order and gamma as stored, so that the conversion
  // is done by ExpectedFromLibpng alone.
  png_read_png(p, info, PNG_TRANSFORM_IDENTITY, nullptr);
  d.Width = png_get_image_width(p, info);
  d.Height = png_get_image_height(p, info);
  d.Depth = png_get_bit_depth(p, info);
  d.ColorType = png_get_color_type(p, info);
  png_bytepp rows = png_get_rows(p, info);
  const size_t rowBytes = png_get_rowbytes(p, info);
  // The rows belong to libpng and go away with png_destroy_read_struct, so they are copied first.
  for (uint32_t y = 0; y < d.Height; ++y) d.Rows.emplace_back(rows[y], rows[y] + rowBytes);
  png_colorp plte;
  int count;
  if (png_get_PLTE(p, info, &plte, &count)) d.Plte.assign(plte, plte + count);
  png_fixed_point gamma;
  if (png_get_gAMA_fixed(p, info, &gamma)) {
    d.HasGamma = true;
    d.Gamma = gamma / 100000.0;
  }
  png_bytep trnsAlpha;
  int trnsCount;
  png_color_16p trnsColor;
  // For palette images tRNS holds a list of alpha values and no single colour, so it is left out
  // here.
  if (png_get_tRNS(p, info, &trnsAlpha, &trnsCount, &trnsColor) && d.ColorType != PNG_COLOR_TYPE_PALETTE) {
    d.HasTrns = true;
    d.TrnsColor = *trnsColor;
  }
  png_destroy_read_struct(&p, &info, nullptr);
  return d;
}

uint16_t RawSample(const std::vector<uint8_t>& row, int depth, size_t index) {
  if (depth == 16) return uint16_t(row[2 * index] << 8 | row[2 * index + 1]);
  if (depth == 8) return row[index];
  const size_t bit = index * size_t(depth);
  // Samples are packed from the high bit down: at depth 2, index 1 starts at bit 2, is shifted
  // right by 4 and masked with 3.
  return uint16_t(row[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1));
}

}  // namespace

TExpectedImage ExpectedFromLibpng(const std::string& png) {
  const TLibpngDecode d = LibpngDecode(png);
  TExpectedImage e;
  e.Width = int(d.Width);
  e.Height = int(d.Height);
  // Gamma with single-precision file and display gamma, rounded to nearest (ties to even).
  uint8_t gamma[256];
  // A gAMA value of 45455 gives an exponent of almost exactly 1, so the table then leaves the
  // samples as they are.
  const double exponent = 1.0 / (double(float(d.Gamma)) * double(2.2f));
  for (int i = 0; i < 256; ++i)
    gamma[i] = d.HasGamma ? uint8_t(std::nearbyint(std::pow(i / 255.0, exponent) * 255)) : uint8_t(i);
  // Scales 16 bits down by truncation: 257 gives 1, while 256 still gives 0.
  auto to8 = [&](uint16_t v) -> uint8_t { return d.Depth == 16 ? uint8_t(uint32_t(v) * 255 / 65535) : uint8_t(v); };

  const int channels = d.ColorType == 2 ? 3 : d.ColorType == 6 ? 4 : d.ColorType == 4 ? 2 : 1;
  int indexBits = 8;  // the depth of palette indexes in the bitmap
  // There is no 2-bit bitmap format here, so such images are widened to 4 bits; 16-bit grey is
  // reduced to 8.
  if (d.ColorType == 0 || d.ColorType == 3) indexBits = d.Depth == 2 ? 4 : d.Depth == 16 ? 8 : d.Depth;
  auto index = [&](uint16_t v) -> uint32_t {
    if (d.Depth == 16) return uint32_t(v) * 255 / 65535;
    // Stretches the sample over the index range: at depth 2, sample 2 becomes 2 * 15 / 3 = 10.
    // With equal depths it stays the same.
    return uint32_t(v) * ((1u << indexBits) - 1) / ((1u << d.Depth) - 1);
  };

  switch (d.ColorType) {
    case 2: e.Bits = 24; break;
    case 6: e.Bits = 32; break;
    default: e.Bits = indexBits == 1 ? 1 : indexBits <= 4 ? 4 : 8;
  }
  if (d.ColorType == 0 || d.ColorType == 4) {
    const int count = 1 << std::min(indexBits, 8);
    for (int i = 0; i < count; ++i) {
      // The step spreads the grey levels evenly from 0 to 255: 255 for 2 entries, 17 for 16 and 1
      // for 256.
      const uint8_t g = gamma[i * (255 / (count - 1))];
      e.Palette.push_back({g, g, g});
    }
  } else if (d.ColorType == 3) {
    std::vector<TPaletteColor> plte;
    for (const png_color& c : d.Plte) plte.push_back({gamma[c.red], gamma[c.green], gamma[c.blue]});
    if (indexBits != d.Depth) {
      for (int j = 0; j < 1 << indexBits; ++j) {
        // Spreads 4 colours over 16 entries: 0 to 4 take colour 0, 5 to 9 colour 1, 10 to 14
        // colour 2, and 15 colour 3. Entries beyond a short palette get a default colour.
        const size_t k = size_t(j) * ((1u << d.Depth) - 1) / ((1u << indexBits) - 1);
        e.Palette.push_back(k < plte.size() ? plte[k] : TPaletteColor{});
      }
    } else {
      e.Palette = plte;
    }
  }

  for (uint32_t y = 0; y < d.Height; ++y)
    for (uint32_t x = 0; x < d.Width; ++x) {
      auto s = [&](int c) { return RawSample(d.Rows[y], d.Depth, size_t(x) * channels + c); };
      uint32_t v;
      if (d.ColorType == 2 || d.ColorType == 6) {
        v = uint32_t(gamma[to8(s(2))]) | uint32_t(gamma[to8(s(1))]) << 8 | uint32_t(gamma[to8(s(0))]) << 16;
        // Alpha is coverage and not light, so it bypasses the gamma table.
        if (d.ColorType == 6) v |= uint32_t(to8(s(3))) << 24;
      } else if (d.ColorType == 3) {
        // Sample 2 becomes index 10, the first entry of its group in the widened palette.
        v = d.Depth == 2 ? s(0) * 5u : s(0);
      } else {
        // Only the first channel is read, so the alpha of a grey-alpha image is dropped.
        v = index(s(0));
      }
      e.Values.push_back(v);
    }

  if (d.HasTrns && d.ColorType == 0) {
    // The colour is looked up by the same index as a pixel of that grey, so it matches the palette
    // after gamma: at depth 2, grey 2 gives entry 10.
    const TPaletteColor& c = e.Palette[index(d.TrnsColor.gray)];
    e.Transparent = uint32_t(c.Red) | uint32_t(c.Green) << 8 | uint32_t(c.Blue) << 16;
  } else if (d.HasTrns && d.ColorType == 2) {
    e.Transparent = uint32_t(gamma[to8(d.TrnsColor.red)]) | uint32_t(gamma[to8(d.TrnsColor.green)]) << 8 |
                    uint32_t(gamma[to8(d.TrnsColor.blue)]) << 16;
  }
  return e;
}

}  // namespace graphics::testing
