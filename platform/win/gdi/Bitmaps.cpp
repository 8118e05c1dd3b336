// DIB sections and device bitmaps, their colour tables, and DIB transfer.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/Blit.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Geometry.h"

namespace win {
using namespace gdi;

namespace {

// A packed DIB described by a BITMAPINFO: what it holds and how its rows lie.
struct DibDesc {
  int width = 0, height = 0;
  bool bottomUp = true;
  Format format = Format::B32;
  int64_t stride = 0;
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {0, 0, 0};
  DWORD compression = BI_RGB;

  // Row 0 of the view is the top row of the picture. For a bottom-up DIB that row lies last in
  // memory, so the view starts there and steps backwards: with height 3 and stride 8 the rows lie
  // at offsets 16, 8 and 0. The view borrows the colour table, so this DibDesc has to outlive it.
  Pixmap View(void* bits) const {
    Pixmap p;
    p.width = width;
    p.height = height;
    p.format = format;
    p.stride = bottomUp ? -stride : stride;
    p.top = static_cast<uint8_t*>(bits) + (bottomUp ? (height - 1) * stride : 0);
    p.colors = colors.data();
    p.numColors = int(colors.size());
    return p;
  }
};

constexpr DWORD kMasks555[3] = {0x7C00, 0x03E0, 0x001F}, kMasks565[3] = {0xF800, 0x07E0, 0x001F},
                kMasks888[3] = {0xFF0000, 0x00FF00, 0x0000FF};

const uint8_t* ColorTableOf(const BITMAPINFO* info) {
  const auto* base = reinterpret_cast<const uint8_t*>(info);
  const DWORD size = info->bmiHeader.biSize;
  // With the 40-byte header the three bit-field masks sit between header and table.
  return base + size + (size == 40 && info->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0);
}

// Validates the header. With `withColors`, reads the colour table (RGB quads, or
// indices into the DC's palette for DIB_PAL_COLORS).
bool Describe(const BITMAPINFO* info, UINT usage, const Dc* dc, bool withColors, DibDesc& d) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40 || h.biSize > 124 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  // Negated in 64 bits, because the most negative 32-bit height has no positive counterpart; the
  // next check then turns that one away.
  const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
  if (height > 0x7FFFFFFF) return false;
  d.width = h.biWidth;
  d.height = int(height);
  d.bottomUp = h.biHeight > 0;
  d.compression = h.biCompression;
  const int bits = h.biBitCount;
  switch (bits) {
    case 1: d.format = Format::P1; break;
    case 4: d.format = Format::P4; break;
    case 8: d.format = Format::P8; break;
    case 16: d.format = Format::R555; break;
    case 24: d.format = Format::B24; break;
    case 32: d.format = Format::B32; break;
    default: return false;
  }
  if (h.biCompression == BI_BITFIELDS) {
    if (bits != 16 && bits != 32) return false;
    DWORD m[3];
    std::memcpy(m, reinterpret_cast<const uint8_t*>(info) + 40, sizeof m);
    if (std::equal(m, m + 3, kMasks565)) d.format = Format::R565;
    else if (!std::equal(m, m + 3, bits == 16 ? kMasks555 : kMasks888)) return false;
    std::copy(m, m + 3, d.masks);
  } else if (h.biCompression != BI_RGB) {
    return false;
  }
  d.stride = DibStride(d.width, bits);
  // The multiplication is done in 64 bits, so a large picture is caught here and cannot wrap to a
  // small size.
  if (d.stride * d.height > (int64_t(1) << 31)) return false;
  if (!IsPaletted(d.format)) return true;
  const int max = 1 << bits;
  // A count of 0 means a full table, 16 entries at 4 bits. Other counts are cut to what the depth
  // can index, so 300 at 8 bits becomes 256. The cut to 256 happens while the value is still
  // unsigned, before the cast to int could make a huge count negative.
  const int count = h.biClrUsed ? std::min(int(std::min<DWORD>(h.biClrUsed, 256)), max) : max;
  d.colors.resize(size_t(count));
  // The table keeps its size here but holds zeros; GetDIBits asks for this because there the table
  // is output, not input.
  if (!withColors) return true;
  const uint8_t* table = ColorTableOf(info);
  if (usage == DIB_PAL_COLORS) {
    if (!dc || !dc->s.palette) return false;
    const auto& entries = dc->s.palette->entries;
    for (int i = 0; i < count; ++i) {
      // The entries are 16-bit palette indices, copied out bytewise so that the table needs no
      // particular alignment. An index beyond the palette gives black.
      WORD index;
      std::memcpy(&index, table + 2 * i, 2);
      const PALETTEENTRY e = index < entries.size() ? entries[index] : PALETTEENTRY{};
      d.colors[size_t(i)] = {e.peBlue, e.peGreen, e.peRed, 0};
    }
  } else {
    std::memcpy(d.colors.data(), table, size_t(count) * 4);
  }
  return true;
}

// Copies rows between two pixmaps over the narrower of their widths. Equal pixel layouts are
// copied as bytes; otherwise each row passes through a buffer of native values and is converted
// there.
void CopyRows(const Pixmap& from, int fromRow, const Pixmap& to, int toRow, int rows) {
  const int width = std::min(from.width, to.width);
  const NativeConverter convert(from, to);
  if (convert.Identity()) {  // whole bytes, then the pixels sharing the last byte with the padding
    // Five pixels at 1 bit make bits 5, whole 0 and padding 0x07: the upper five bits come from
    // the source and the lower three stay as the target had them. When the bits fill whole bytes,
    // padding is 0xFF and the byte after them is neither read nor written, as it may lie outside
    // the row.
    const size_t bits = size_t(width) * size_t(BitsOf(from.format)), whole = bits / 8;
    const uint8_t padding = uint8_t(0xFF >> (bits % 8));
    for (int i = 0; i < rows; ++i) {
      const uint8_t* source = from.Row(fromRow + i);
      uint8_t* target = to.Row(toRow + i);
      std::memmove(target, source, whole);
      if (padding != 0xFF) target[whole] = uint8_t((source[whole] & ~padding) | (target[whole] & padding));
    }
    return;
  }
  std::vector<uint32_t> buf(static_cast<size_t>(width));
  for (int i = 0; i < rows; ++i) {
    ReadNatives(from, fromRow + i, 0, width, buf.data());
    convert(buf.data(), width);
    WriteNatives(to, toRow + i, 0, width, buf.data());
  }
}

// Null passes through, so callers can hand over the result of NewBitmap unchecked.
HBITMAP Publish(const std::shared_ptr<Bitmap>& b) { return b ? static_cast<HBITMAP>(Insert(b)) : nullptr; }

std::shared_ptr<Bitmap> MonoBitmap(int width, int height) {
  auto b = NewBitmap(width, height, Format::P1, false);
  if (b) b->mono = true;
  return b;
}

}  // namespace

HBITMAP CreateDIBSection(HDC h, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before any check, so that each failure below leaves the caller with null and not a
  // stale pointer.
  if (bits) *bits = nullptr;
  auto dc = h ? GetDc(h) : nullptr;
  DibDesc d;
  // A DC is optional, but a handle that does not resolve is an error. File-backed sections are not
  // supported, so a non-null section fails.
  if (section || (h && !dc) || usage > DIB_PAL_COLORS || !Describe(info, usage, dc.get(), true, d)) return nullptr;
  auto b = NewBitmap(d.width, d.height, d.format, d.bottomUp);
  if (!b) return nullptr;
  b->dib = true;
  b->compression = d.compression;
  std::copy(d.masks, d.masks + 3, b->masks);
  if (IsPaletted(d.format)) b->colors = d.colors;
  // The caller gets the address of the bitmap's own pixels: what it writes there is what later
  // drawing reads, and the memory stays the bitmap's.
  if (bits) *bits = b->bits;
  return Publish(b);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  // An empty size still yields a usable handle, a 1 by 1 monochrome bitmap.
  if (width == 0 || height == 0) return Publish(MonoBitmap(1, 1));
  Format f;
  switch (bitsPerPixel) {
    case 1: f = Format::P1; break;
    case 4: f = Format::P4; break;
    case 8: f = Format::P8; break;
    case 16: f = Format::R555; break;
    case 24: f = Format::B24; break;
    case 32: f = Format::B32; break;
    default: return nullptr;
  }
  auto b = NewBitmap(width, height, f, false);
  if (!b) return nullptr;
  b->mono = f == Format::P1;
  if (bits) {  // device bitmap rows are 2-byte aligned
    // Rounds the row's bits up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 * 2 =
    // 4 bytes, 16 pixels give 2. The target rows have their own length, hence the copy row by row.
    const int64_t src_stride = ((int64_t(width) * bitsPerPixel + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      std::memcpy(b->bits + y * b->rowBytes, static_cast<const uint8_t*>(bits) + y * src_stride, size_t(src_stride));
  }
  return Publish(b);
}

// The new bitmap follows what is selected into the DC: monochrome for a monochrome bitmap, the
// same format, colours and masks for a DIB section, and 32 bits otherwise. A DC with a surface
// takes the 32-bit path whatever is selected.
HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  auto dc = GetDc(h);
  if (!dc || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return Publish(MonoBitmap(1, 1));
  const auto& sel = dc->s.bitmap;
  if (!dc->surface && sel && sel->mono) return Publish(MonoBitmap(width, height));
  if (!dc->surface && sel && sel->dib) {
    auto b = NewBitmap(width, height, sel->format, true);
    if (!b) return nullptr;
    b->dib = true;
    b->colors = sel->colors;
    b->compression = sel->compression;
    std::copy(sel->masks, sel->masks + 3, b->masks);
    return Publish(b);
  }
  return Publish(NewBitmap(width, height, Format::B32, false));
}

// Works in three ways: a bit count of 0 only fills in the header, null bits stop after the
// header's image size and colour table, and anything else copies scan lines too. The first two
// answer the bitmap's height, the last the number of rows copied.
int GetDIBits(HDC h, HBITMAP hb, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  auto dc = GetDc(h);
  auto b = GetBitmap(hb);
  if (!dc || !b || !info || info->bmiHeader.biSize < 40 || usage > DIB_PAL_COLORS) return 0;
  BITMAPINFOHEADER& hdr = info->bmiHeader;
  if (hdr.biBitCount == 0) {  // report the bitmap's own format
    hdr.biWidth = b->width;
    hdr.biHeight = b->height;
    hdr.biPlanes = 1;
    hdr.biBitCount = WORD(BitsOf(b->format));
    hdr.biCompression = b->format == Format::R565 ? BI_BITFIELDS : BI_RGB;
    hdr.biSizeImage = DWORD(b->rowBytes * b->height);
    hdr.biClrUsed = 0;
    return b->height;
  }
  DibDesc d;
  if (!Describe(info, DIB_RGB_COLORS, dc.get(), false, d)) return 0;
  hdr.biSizeImage = DWORD(d.stride * d.height);
  // The colours are settled before d.View below, because the view hands them to the conversion.
  // With DIB_PAL_COLORS the caller's table is left alone.
  if (IsPaletted(d.format)) {
    d.colors = b->format == d.format && !b->mono ? b->colors : DefaultColorTable(BitsOf(d.format));
    if (usage == DIB_RGB_COLORS)
      std::memcpy(const_cast<uint8_t*>(ColorTableOf(info)), d.colors.data(), d.colors.size() * 4);
  }
  if (!bits) return b->height;
  if (start >= UINT(b->height) || start >= UINT(d.height)) return 0;
  // Limited by the request and by what both pictures have left: 10 lines from scan 5 of an 8-row
  // bitmap into a 20-row DIB give min(10, 3, 15) = 3. The 64-bit types keep a huge line count from
  // turning negative.
  const int rows = int(std::min<int64_t>({int64_t(lines), int64_t(b->height) - start, int64_t(d.height) - start}));
  const Pixmap to = d.View(bits), from = b->View();
  // Scan line `start` is the bottom row of a bottom-up DIB.
  for (int i = 0; i < rows; ++i) {
    // Views count rows from the top, so for a bottom-up DIB both numbers are flipped, each by its
    // own height: scan 0 of a 6-row bitmap goes from row 5 to row 3 of a 4-row DIB.
    const int scan = int(start) + i;
    const int to_row = d.bottomUp ? d.height - 1 - scan : scan;
    const int from_row = d.bottomUp ? b->height - 1 - scan : scan;
    CopyRows(from, from_row, to, to_row, 1);
  }
  return rows;
}

// The reverse of GetDIBits, with the same scan numbering and limits. The DC may be null unless a
// paletted DIB uses DIB_PAL_COLORS, for which Describe needs the DC's palette.
int SetDIBits(HDC h, HBITMAP hb, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  auto dc = h ? GetDc(h) : nullptr;
  auto b = GetBitmap(hb);
  DibDesc d;
  if ((h && !dc) || !b || !bits || !Describe(info, usage, dc.get(), true, d)) return 0;
  if (start >= UINT(b->height) || start >= UINT(d.height)) return 0;
  const int rows = int(std::min<int64_t>({int64_t(lines), int64_t(b->height) - start, int64_t(d.height) - start}));
  // View takes a writable pointer, but the source pixels are only read.
  const Pixmap from = d.View(const_cast<void*>(bits)), to = b->View();
  for (int i = 0; i < rows; ++i) {
    const int scan = int(start) + i;
    CopyRows(from, d.bottomUp ? d.height - 1 - scan : scan, to, d.bottomUp ? b->height - 1 - scan : scan, 1);
  }
  return rows;
}

int StretchDIBits(HDC h, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = GetDc(h);
  DibDesc d;
  if (!dc || !bits || !Describe(info, usage, dc.get(), true, d)) return 0;
  Canvas c(*dc);
  BlitSource source{d.View(const_cast<void*>(bits)), 0xFFFFFF};
  // Source y counts from the bottom row of a bottom-up DIB.
  const int top = ClampCoord(d.bottomUp ? int64_t(d.height) - ySrc - hSrc : ySrc);
  // Both corners are mapped and the size taken from their difference, so scaling applies to the
  // extent and a mirrored target comes out with a negative width or height. The sums are made in
  // 64 bits to avoid overflow.
  const POINT a = c.Map(xDst, yDst), e = c.Map(int64_t(xDst) + wDst, int64_t(yDst) + hDst);
  const BlitRect src{ClampCoord(xSrc), top, ClampCoord(wSrc), ClampCoord(hSrc)};
  if (!Blit(c, {a.x, a.y, e.x - a.x, e.y - a.y}, &source, src, rop & 0x00FFFFFF)) return 0;
  return hSrc < 0 ? -hSrc : hSrc;
}

UINT SetDIBColorTable(HDC h, UINT start, UINT count, const RGBQUAD* colors) {
  auto dc = GetDc(h);
  if (!dc || !colors || !dc->s.bitmap || !dc->s.bitmap->dib) return 0;
  auto& table = dc->s.bitmap->colors;
  // This also covers a DIB section without a colour table, whose size of 0 rejects every start.
  if (start >= table.size()) return 0;
  // Asking for 10 entries from 250 in a table of 256 sets 6, and that number is returned.
  const UINT n = std::min<UINT>(count, UINT(table.size()) - start);
  std::copy_n(colors, n, table.begin() + start);
  return n;
}

// Reads under the same conditions and limits as SetDIBColorTable. Entries of out beyond the
// returned count are not written.
UINT GetDIBColorTable(HDC h, UINT start, UINT count, RGBQUAD* out) {
  auto dc = GetDc(h);
  if (!dc || !out || !dc->s.bitmap || !dc->s.bitmap->dib) return 0;
  const auto& table = dc->s.bitmap->colors;
  if (start >= table.size()) return 0;
  const UINT n = std::min<UINT>(count, UINT(table.size()) - start);
  std::copy_n(table.begin() + start, n, out);
  return n;
}

}  // namespace win
