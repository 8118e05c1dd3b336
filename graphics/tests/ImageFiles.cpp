/*
 * Builds whole PNG and ICO files in memory, byte by byte, so tests can feed decoders with known
 * pixels. Put16 and Put32 append little-endian numbers, which the ICO layout needs; the PNG parts
 * come from the shared chunk helpers.
 */
#include "graphics/tests/ImageFiles.h"

#include "graphics/ImgListItems.h"
#include "graphics/tests/PNGTestSupport.h"

namespace graphics::testing {

namespace {
void Put16(std::string& out, uint32_t v) { out += {char(v), char(v >> 8)}; }
void Put32(std::string& out, uint32_t v) { out += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
}  // namespace

std::string EncodePNG(const TImage32& image, bool alpha) {
  std::string raw;
  for (int y = 0; y < image.Height; ++y) {
    // Each PNG row starts with a filter byte; 0 means unfiltered.
    raw += '\0';
    for (int x = 0; x < image.Width; ++x) {
      const uint32_t p = image.At(x, y);
      raw += {char(p >> 16), char(p >> 8), char(p)};
      if (alpha) raw += char(p >> 24);
    }
  }
  return Signature() + Chunk("IHDR", IHDRData(uint32_t(image.Width), uint32_t(image.Height), 8, alpha ? 6 : 2)) +
         Chunk("IDAT", Deflate(raw)) + Chunk("IEND", "");
}

std::string EncodeICO(const TImage32& image) {
  // Mask rows take one bit per pixel, padded to 4 bytes: 33 pixels need 8.
  const int w = image.Width, h = image.Height, maskStride = (w + 31) / 32 * 4;
  std::string dib;
  Put32(dib, 40);
  Put32(dib, uint32_t(w));
  // The height counts the colour rows and the mask rows together.
  Put32(dib, uint32_t(2 * h));
  Put16(dib, 1);
  Put16(dib, 32);
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) Put32(dib, image.At(x, y));
  for (int y = h - 1; y >= 0; --y) {
    std::string row(size_t(maskStride), '\0');
    for (int x = 0; x < w; ++x)
      if (!(image.At(x, y) >> 24)) row[size_t(x / 8)] = char(row[size_t(x / 8)] | (0x80 >> (x % 8)));
    dib += row;
  }
  std::string ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, 1);
  ico += {char(w), char(h), 0, 0};
  Put16(ico, 1);
  Put16(ico, 32);
  Put32(ico, uint32_t(dib.size()));
  // The image data follow the 6-byte header and one 16-byte entry.
  Put32(ico, 22);
  return ico + dib;
}

std::string ItemBytes(const TsImgListItem& item) {
  return std::string(static_cast<const char*>(item.ImgData().Memory()), size_t(item.ImgData().Size()));
}

}  // namespace graphics::testing
