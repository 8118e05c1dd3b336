/*
 * Turns the bytes of a device-independent bitmap into a TDibImage in two steps. ReadHeader parses
 * and checks the header, masks and colour table and settles the target format; DecodePixels then
 * relies on those checks and takes the pixels as a separate span. Run-length data goes through
 * DecodeRle, bit fields in an unusual layout through ConvertRow, and everything else is copied row
 * by row.
 */
#include "platform/gui/graphics/DibReader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/gui/streams/ByteReader.h"

namespace gui::dib {
using namespace win;

namespace {

constexpr uint32_t BI_ALPHABITFIELDS = 6;

// Shifted down, an unbroken run of ones is one less than a power of two, so adding 1 shares no bit
// with it: 0x07E0 becomes 0x3F, and 0x3F & 0x40 is 0. 0x0500 becomes 5, and 5 & 6 is 4, so it is
// refused. Zero returns early because its shift count would be 32, which is undefined.
bool Contiguous(uint32_t mask) {
  if (!mask) return true;
  mask >>= std::countr_zero(mask);
  return (mask & (mask + 1)) == 0;
}

// One colour channel of a bit-field pixel, widened to 8 bits by repeating its bits.
struct Channel {
  int shift = 0, bits = 0;
  uint32_t mask = 0;

  explicit Channel(uint32_t m) : shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)), mask(m) {}
  uint8_t operator()(uint32_t pixel) const {
    if (!bits) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return uint8_t(v >> (bits - 8));
    uint32_t out = 0;
    // Copies of the value are laid down from the top bit until 8 bits are filled. With 5 bits,
    // 10110 is placed at shift 3 and then at -2, giving 10110101; full intensity therefore widens
    // to 255 for any width.
    for (int s = 8 - bits; s > -bits; s -= bits) out |= s >= 0 ? v << s : v >> -s;
    return uint8_t(out);
  }
};

bool Equal(const uint32_t* masks, uint32_t r, uint32_t g, uint32_t b) {
  return masks[0] == r && masks[1] == g && masks[2] == b;
}

// Picks the format to decode into and sets convert when the stored masks differ from that format's
// layout. Other 16-bit masks widen to 24 bits, or to 32 when there is an alpha mask, so that alpha
// is kept.
TPixelFormat FormatOf(Header& h, bool& convert) {
  convert = false;
  switch (h.bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    case 16:
      if (h.compression == BI_RGB) return pf15bit;
      if (!h.masks[3] && Equal(h.masks, 0xF800, 0x07E0, 0x001F)) return pf16bit;
      if (!h.masks[3] && Equal(h.masks, 0x7C00, 0x03E0, 0x001F)) return pf15bit;
      convert = true;
      return h.masks[3] ? pf32bit : pf24bit;
    default:
      convert = h.compression != BI_RGB && !(Equal(h.masks, 0xFF0000, 0xFF00, 0xFF) &&
                                             (h.masks[3] == 0 || h.masks[3] == 0xFF000000));
      return pf32bit;
  }
}

void ConvertRow(const Header& h, const uint8_t* src, uint8_t* dst, TPixelFormat format) {
  const Channel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]), a(h.masks[3]);
  const int step = h.bits / 8, out = format == pf32bit ? 4 : 3;
  for (int x = 0; x < h.width; ++x, src += step, dst += out) {
    uint32_t pixel = 0;
    // Fills the low bytes on a little-endian machine; the zero start keeps the upper half clear
    // for 16-bit pixels.
    std::memcpy(&pixel, src, size_t(step));
    dst[0] = b(pixel);
    dst[1] = g(pixel);
    dst[2] = r(pixel);
    if (out == 4) dst[3] = a(pixel);
  }
}

// RLE8 and RLE4: runs, end of line, end of bitmap, deltas and absolute runs, rows from the
// bottom. Pixels outside the image are dropped; the data must reach an end (of bitmap or of
// the last row).
void DecodeRle(const Header& h, std::span<const uint8_t> data, TDibImage& image, const char* message) {
  const ByteReader in(data, message);
  const bool nibbles = h.compression == BI_RLE4;
  int64_t x = 0, y = 0;
  auto put = [&](int64_t px, uint8_t v) {
    // Only the column needs a check: the loop condition keeps y below the height whenever a run is
    // written.
    if (px >= h.width) return;
    uint8_t* row = image.ScanLine(int(h.height - 1 - y));
    if (!nibbles) {
      row[px] = v;
    } else {
      uint8_t& byte = row[px >> 1];
      byte = (px & 1) ? uint8_t((byte & 0xF0) | v) : uint8_t((byte & 0x0F) | (v << 4));
    }
  };
  size_t p = 0;
  while (y < h.height) {
    const uint8_t count = in.U8(p), code = in.U8(p + 1);
    p += 2;
    if (count) {
      // In RLE4 the code byte holds two colours that alternate: count 3 with code 0x1F writes 1,
      // F, 1.
      for (int i = 0; i < count; ++i) put(x + i, nibbles ? ((i & 1) ? code & 0xF : code >> 4) : code);
      x = std::min<int64_t>(x + count, h.width);
    } else if (code == 0) {
      x = 0;
      ++y;
    } else if (code == 1) {
      return;
    } else if (code == 2) {
      x = std::min<int64_t>(x + in.U8(p), h.width);
      // A delta may move y past the last row; the loop then ends before another pixel is written.
      y += in.U8(p + 1);
      p += 2;
    } else {
      const size_t bytes = nibbles ? (code + 1) / 2 : code;
      // The run is read straight from data below, so its length must be checked first.
      in.Need(p, bytes);
      for (int i = 0; i < code; ++i) put(x + i, nibbles ? ((i & 1) ? data[p + i / 2] & 0xF : data[p + i / 2] >> 4) : data[p + i]);
      x = std::min<int64_t>(x + code, h.width);
      // Absolute runs are padded to an even length, so 3 bytes advance by 4; the minimum lets the
      // pad byte be absent at the end of the data.
      p += std::min(data.size() - p, (bytes + 1) & ~size_t(1));
    }
  }
}

}  // namespace

Header ReadHeader(std::span<const uint8_t> data, const char* message, bool iconImage) {
  const ByteReader in(data, message);
  Header h;
  const uint32_t size = in.U32(0);
  if (size != 12 && size != 40 && size != 52 && size != 56 && size != 64 && size != 108 && size != 124) in.Fail();
  in.Need(0, size);
  int64_t height;
  uint32_t colorsUsed = 0;
  size_t entry = 4;
  // This shortest header has unsigned 16-bit sizes, no compression field and 3-byte colour
  // entries.
  if (size == 12) {
    h.width = in.U16(4);
    height = in.U16(6);
    h.bits = in.U16(10);
    entry = 3;
  } else {
    h.width = int32_t(in.U32(4));
    height = int32_t(in.U32(8));
    h.bits = in.U16(14);
    h.compression = in.U32(16);
    colorsUsed = in.U32(32);
  }
  h.headerEnd = size;
  const bool bitfields = h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS;
  if (size == 64 && h.compression > BI_RLE4) in.Fail();  // the older layout's codes 3 and 4 mean other things
  // After a 40-byte header the masks are extra data and move headerEnd; longer headers hold them
  // inside at the same offset.
  if (bitfields && size == 40) {
    const int count = h.compression == BI_ALPHABITFIELDS ? 4 : 3;
    for (int i = 0; i < count; ++i) h.masks[i] = in.U32(40 + 4 * size_t(i));
    h.headerEnd += 4 * size_t(count);
  } else if (bitfields) {
    for (int i = 0; i < 3; ++i) h.masks[i] = in.U32(40 + 4 * size_t(i));
    if (size >= 56) h.masks[3] = in.U32(52);
  }

  h.topDown = height < 0;
  // Negated in 64 bits, so a stored -2147483648 becomes 2147483648 and is refused by the range
  // check below.
  height = h.topDown ? -height : height;
  if (iconImage) {
    if (h.topDown || (h.compression != BI_RGB && !bitfields)) in.Fail();
    height /= 2;
  }
  if (h.width <= 0 || height <= 0 || height > INT32_MAX || !WithinPixelCap(h.width, height)) in.Fail();
  h.height = int(height);
  switch (h.bits) {
    case 1: if (h.compression != BI_RGB) in.Fail(); break;
    case 4: if (h.compression != BI_RGB && h.compression != BI_RLE4) in.Fail(); break;
    case 8: if (h.compression != BI_RGB && h.compression != BI_RLE8) in.Fail(); break;
    case 24: if (h.compression != BI_RGB) in.Fail(); break;
    case 16:
    case 32: if (h.compression != BI_RGB && !bitfields) in.Fail(); break;
    default: in.Fail();
  }
  if (h.topDown && (h.compression == BI_RLE4 || h.compression == BI_RLE8)) in.Fail();
  if (bitfields) {
    for (uint32_t m : h.masks)
      if (!Contiguous(m) || (h.bits == 16 && m > 0xFFFF)) in.Fail();
    if (!h.masks[0] || !h.masks[1] || !h.masks[2]) in.Fail();
  }

  if (h.bits <= 8) {
    const uint32_t max = 1u << h.bits;
    // A count of zero or above the maximum means a full table. With 4 bits and 10 colours, 10
    // entries are read but 16 exist, so every pixel value has an entry; after a 40-byte header the
    // pixels start at 80.
    const uint32_t stored = size == 12 || colorsUsed == 0 || colorsUsed > max ? max : colorsUsed;
    h.colors.resize(max);
    for (uint32_t i = 0; i < stored; ++i) {
      const size_t at = h.headerEnd + i * entry;
      h.colors[i] = {in.U8(at), in.U8(at + 1), in.U8(at + 2), 0};
    }
    h.pixelOffset = h.headerEnd + stored * entry;
  } else {
    const uint64_t table = uint64_t(colorsUsed) * entry;
    // A table that would run past the data is not skipped. The 64-bit product keeps a large count
    // from wrapping.
    h.pixelOffset = h.headerEnd + (h.headerEnd + table <= data.size() ? size_t(table) : 0);
  }
  bool convert = false;
  h.format = FormatOf(h, convert);
  h.convert = convert;
  const int64_t stride = ((int64_t(h.width) * BitsPerPixel(h.format) + 31) / 32) * 4;
  if (stride > MaxImageBytes / h.height) in.Fail();  // divided: the product can pass 64 bits
  return h;
}

TDibImage DecodePixels(const Header& h, std::span<const uint8_t> pixels, const char* message) {
  if (h.compression == BI_RLE4 || h.compression == BI_RLE8) {
    TDibImage image(h.width, h.height, h.format, h.colors);
    DecodeRle(h, pixels, image, message);
    return image;
  }
  const int64_t stride = ((int64_t(h.width) * h.bits + 31) / 32) * 4;
  const int64_t rowBytes = (int64_t(h.width) * h.bits + 7) / 8;
  // The last row may lack its padding: two 24-bit rows of width 3 have a stride of 12 but need
  // only 12 + 9 = 21 bytes.
  if (int64_t(pixels.size()) < stride * (h.height - 1) + rowBytes) throw EInvalidGraphic(message);
  TDibImage image(h.width, h.height, h.format, h.colors);
  for (int y = 0; y < h.height; ++y) {
    // Image rows run from the top, so bottom-up data is read from its last row backwards.
    const uint8_t* src = pixels.data() + stride * (h.topDown ? y : h.height - 1 - y);
    if (h.convert) ConvertRow(h, src, image.ScanLine(y), h.format);
    else std::memcpy(image.ScanLine(y), src, size_t(rowBytes));
  }
  return image;
}

}  // namespace gui::dib
