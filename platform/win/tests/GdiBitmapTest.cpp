// DIB layouts, format conversion on copy, DIB transfer and refused sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;
using win::testing::MakeInfo;

namespace {

const DWORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};
const DWORD kMasks555[3] = {0x7C00, 0x03E0, 0x001F};
const std::vector<RGBQUAD> kTable = {{0, 0, 0, 0},     {255, 255, 255, 0}, {0, 0, 255, 0},
                                     {255, 0, 0, 0},   {0, 255, 0, 0},     {128, 128, 128, 0}};

struct FormatCase {
  const char* name;
  int bits;
  const DWORD* masks;
};
const FormatCase kFormats[] = {{"1", 1, nullptr},    {"4", 4, nullptr},       {"8", 8, nullptr},
                               {"555", 16, nullptr}, {"565", 16, kMasks565}, {"24", 24, nullptr},
                               {"32", 32, nullptr}};

std::vector<RGBQUAD> TableFor(int bits) {
  if (bits == 1) return {kTable[0], kTable[1]};
  return bits <= 8 ? kTable : std::vector<RGBQUAD>{};
}

// Fills the rows of DIBs of one size with the same random bytes.
void Scramble(unsigned seed, std::initializer_list<const Dib*> dibs) {
  std::mt19937 rng(seed);
  const Dib& first = **dibs.begin();
  for (int y = 0; y < first.height; ++y)
    for (int i = 0; i < first.stride; ++i) {
      const uint8_t v = uint8_t(rng());
      for (const Dib* dib : dibs) dib->Row(y)[i] = v;
    }
}

std::vector<uint8_t> RowBytes(const Dib& dib, int y) { return {dib.Row(y), dib.Row(y) + dib.stride}; }

}  // namespace

TEST(GdiBitmap, TwentyFourBitRowsAreBottomUpBgrAndFourByteAligned) {
  Dib dib(3, 2, 24);  // 9 bytes of pixels, 12 per row
  EXPECT_EQ(dib.stride, 12);
  SetPixel(dib.dc, 0, 0, RGB(10, 20, 30));  // top row lives last in memory
  SetPixel(dib.dc, 2, 1, RGB(40, 50, 60));
  const auto* bits = static_cast<const uint8_t*>(dib.bits_);
  EXPECT_EQ(bits[12 + 0], 30);  // B, G, R of (0, 0) at the start of the second stored row
  EXPECT_EQ(bits[12 + 1], 20);
  EXPECT_EQ(bits[12 + 2], 10);
  EXPECT_EQ(bits[6], 60);  // (2, 1) in the first stored row at 3 * 2
  EXPECT_EQ(bits[7], 50);
  EXPECT_EQ(bits[8], 40);
  // Writes through the bits are seen by GDI at once.
  static_cast<uint8_t*>(dib.bits_)[12 + 3] = 0x11;
  static_cast<uint8_t*>(dib.bits_)[12 + 4] = 0x22;
  static_cast<uint8_t*>(dib.bits_)[12 + 5] = 0x33;
  EXPECT_EQ(GetPixel(dib.dc, 1, 0), RGB(0x33, 0x22, 0x11));
}

TEST(GdiBitmap, TopDownDibsStartWithTheTopRowAndSubBytePixelsAreMsbFirst) {
  Dib dib(10, -2, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  SetPixel(dib.dc, 0, 0, RGB(255, 255, 255));
  SetPixel(dib.dc, 9, 1, RGB(255, 255, 255));
  const auto* bits = static_cast<const uint8_t*>(dib.bits_);
  EXPECT_EQ(bits[0], 0x80);
  EXPECT_EQ(bits[4 + 1], 0x40);
  Dib nibbles(3, -1, 4, kTable);
  SetPixel(nibbles.dc, 1, 0, RGB(0, 0, 255));  // index 3 in the low nibble of byte 0
  EXPECT_EQ(static_cast<const uint8_t*>(nibbles.bits_)[0], 0x03);
}

// Every pair of formats: colours that all of them hold survive a copy; a monochrome
// destination takes the nearest of black and white.
TEST(GdiBitmap, BitBltConvertsBetweenEveryPairOfFormats) {
  const COLORREF colors[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
  for (const FormatCase& from : kFormats)
    for (const FormatCase& to : kFormats) {
      SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
      Dib src(4, 1, from.bits, TableFor(from.bits), from.masks);
      Dib dst(4, 1, to.bits, TableFor(to.bits), to.masks);
      for (int x = 0; x < 4; ++x) SetPixel(src.dc, x, 0, colors[x]);
      ASSERT_EQ(BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY), TRUE);
      for (int x = 0; x < 4; ++x) {
        COLORREF want = from.bits == 1 && x >= 2 ? RGB(0, 0, 0) : colors[x];  // red and blue are nearer black
        if (to.bits == 1) want = want == RGB(255, 255, 255) ? want : RGB(0, 0, 0);
        EXPECT_EQ(GetPixel(dst.dc, x, 0), want) << "x=" << x;
      }
    }
}

TEST(GdiBitmap, SixteenBitChannelsWidenByBitReplication) {
  struct Case {
    const DWORD* masks;
    uint16_t value;
    uint8_t b, g, r;
  } cases[] = {{kMasks565, 0x7BEF, 123, 125, 123},   // r 15, g 31, b 15
               {kMasks555, 0x3DEF, 123, 123, 123},   // 15 in every channel
               {kMasks565, 0xFFFF, 255, 255, 255},
               {kMasks555, 0x0421, 8, 8, 8}};        // 1 -> 1 << 3 | 1 >> 2
  for (const Case& c : cases) {
    Dib src(1, 1, 16, {}, c.masks);
    std::memcpy(src.bits_, &c.value, 2);
    Dib dst(1, 1, 24);
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY);
    const uint8_t* p = dst.Row(0);
    EXPECT_EQ(p[0], c.b);
    EXPECT_EQ(p[1], c.g);
    EXPECT_EQ(p[2], c.r);
  }
}

TEST(GdiBitmap, AlphaIsCopiedBetween32BitDibsDroppedInto24AndZeroFrom24) {
  Dib a(2, 1, 32), b(2, 1, 32), rgb(2, 1, 24);
  const uint32_t pixels[2] = {0x80102030, 0x00405060};
  std::memcpy(a.Row(0), pixels, 8);
  BitBlt(b.dc, 0, 0, 2, 1, a.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(b.Pixel32(0, 0), 0x80102030u);
  BitBlt(rgb.dc, 0, 0, 2, 1, a.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(rgb.Row(0)[0], 0x30);
  EXPECT_EQ(rgb.Row(0)[2], 0x10);
  std::memset(b.Row(0), 0xFF, 8);
  BitBlt(b.dc, 0, 0, 2, 1, rgb.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(b.Pixel32(0, 0), 0x00102030u);
  EXPECT_EQ(b.Pixel32(1, 0), 0x00405060u);
}

TEST(GdiBitmap, DrawingIntoAPalettedDibUsesTheNearestEntry) {
  Dib dib(4, 1, 8, kTable);
  HBRUSH b = CreateSolidBrush(RGB(250, 10, 5));
  RECT r{0, 0, 4, 1};
  FillRect(dib.dc, &r, b);
  EXPECT_EQ(static_cast<uint8_t*>(dib.bits_)[0], 2);  // red is entry 2
  EXPECT_EQ(GetNearestColor(dib.dc, RGB(120, 130, 125)), RGB(128, 128, 128));
  RGBQUAD table[6];
  EXPECT_EQ(GetDIBColorTable(dib.dc, 0, 6, table), 6u);
  EXPECT_EQ(table[4], kTable[4]);
  const RGBQUAD green{0, 255, 0, 0};
  EXPECT_EQ(SetDIBColorTable(dib.dc, 2, 1, &green), 1u);
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), RGB(0, 255, 0));  // the index stays, its colour changed
  DeleteObject(b);
}

// A solid fill writes whole rows at once; it must leave the bytes that setting its pixels one
// by one leaves, down to the neighbours sharing a byte and the row padding.
TEST(GdiBitmap, SolidFillsLeaveTheBytesOfSettingEachPixel) {
  const COLORREF colors[] = {RGB(255, 255, 255), RGB(0x12, 0x34, 0x56), RGB(0, 0, 255)};
  const std::pair<int, int> spans[] = {{0, 37}, {1, 2}, {3, 30}, {5, 8}, {8, 16}, {9, 36}, {36, 37}};
  for (const FormatCase& f : kFormats)
    for (COLORREF color : colors)
      for (auto [x0, x1] : spans) {
        SCOPED_TRACE(::testing::Message() << f.name << " colour " << std::hex << color << std::dec << " [" << x0 << ", "
                                          << x1 << ")");
        Dib filled(37, 2, f.bits, TableFor(f.bits), f.masks), set(37, 2, f.bits, TableFor(f.bits), f.masks);
        Scramble(unsigned(x0 * 100 + x1), {&filled, &set});
        HBRUSH brush = CreateSolidBrush(color);
        const RECT r{x0, 0, x1, 1};
        FillRect(filled.dc, &r, brush);
        DeleteObject(brush);
        for (int x = x0; x < x1; ++x) SetPixel(set.dc, x, 0, color);
        EXPECT_EQ(RowBytes(filled, 0), RowBytes(set, 0));
        EXPECT_EQ(RowBytes(filled, 1), RowBytes(set, 1));
      }
}

// Blits read source rows in bulk and map palette indexes through a table built once; every
// destination pixel must still be the colour of the source pixel under its centre.
TEST(GdiBitmap, BlitsFromEveryFormatTakeTheSourcePixelUnderEachCentre) {
  const SIZE sizes[] = {{13, 3}, {29, 7}, {5, 2}};  // the source's own size, larger, smaller
  for (const FormatCase& f : kFormats)
    for (int dstBits : {24, 32})
      for (SIZE size : sizes) {
        SCOPED_TRACE(::testing::Message() << f.name << " -> " << dstBits << " at " << size.cx << " x " << size.cy);
        Dib src(13, 3, f.bits, TableFor(f.bits), f.masks);
        Scramble(unsigned(f.bits), {&src});  // palette indexes past the table included
        Dib dst(size.cx, size.cy, dstBits);
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        ASSERT_EQ(StretchBlt(dst.dc, 0, 0, size.cx, size.cy, src.dc, 0, 0, 13, 3, SRCCOPY), TRUE);
        for (int y = 0; y < size.cy; ++y)
          for (int x = 0; x < size.cx; ++x) {
            const int sx = (2 * x + 1) * 13 / (2 * size.cx), sy = (2 * y + 1) * 3 / (2 * size.cy);
            ASSERT_EQ(GetPixel(dst.dc, x, y), GetPixel(src.dc, sx, sy)) << "at " << x << ", " << y;
          }
      }
}

TEST(GdiBitmap, HostileHeadersAndHugeSizesAreRefusedWithoutAllocating) {
  struct Case {
    int w, h, bits;
  } cases[] = {{100000, 100000, 32}, {0, 10, 32}, {10, 0, 32}, {-5, 10, 24}, {10, 10, 7}, {100000, 100000, 1},
               {0x7FFFFFFF, 1, 32}};
  for (const Case& c : cases) {
    const auto info = MakeInfo(c.w, c.h, c.bits);
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                               nullptr, 0),
              nullptr);
    EXPECT_EQ(bits, nullptr);
  }
  auto bad_masks = MakeInfo(4, 4, 16);
  reinterpret_cast<BITMAPINFOHEADER*>(bad_masks.data())->biCompression = BI_BITFIELDS;  // masks all zero
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(bad_masks.data()), 0, nullptr, nullptr, 0),
            nullptr);
  auto many_colors = MakeInfo(4, 4, 8, kTable);
  reinterpret_cast<BITMAPINFOHEADER*>(many_colors.data())->biClrUsed = 6;
  EXPECT_NE(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(many_colors.data()), 0, nullptr, nullptr, 0),
            nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, 0, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(-1, 5, 1, 1, nullptr), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, 100000, 100000), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -3, 3), nullptr);
  DeleteDC(dc);
}

TEST(GdiBitmap, GetDibitsAndSetDibitsConvertRowsInBothOrientations) {
  Dib src(3, 2, 32);
  SetPixel(src.dc, 0, 0, RGB(1, 2, 3));
  SetPixel(src.dc, 2, 1, RGB(4, 5, 6));
  BITMAPINFOHEADER hdr;
  hdr.biBitCount = 0;
  ASSERT_NE(GetDIBits(src.dc, src.bitmap, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&hdr), DIB_RGB_COLORS), 0);
  EXPECT_EQ(hdr.biWidth, 3);
  EXPECT_EQ(hdr.biBitCount, 32);
  for (int h : {2, -2}) {
    auto info = MakeInfo(3, h, 24);
    std::vector<uint8_t> out(24);
    ASSERT_EQ(GetDIBits(src.dc, src.bitmap, 0, 2, out.data(), reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS), 2);
    const uint8_t* top = out.data() + (h > 0 ? 12 : 0);
    const uint8_t* bottom = out.data() + (h > 0 ? 0 : 12);
    EXPECT_EQ(top[0], 3);
    EXPECT_EQ(top[2], 1);
    EXPECT_EQ(bottom[6], 6);
    EXPECT_EQ(bottom[8], 4);
    Dib back(3, 2, 32);
    ASSERT_EQ(SetDIBits(back.dc, back.bitmap, 0, 2, out.data(), reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(back.dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(back.dc, 2, 1), RGB(4, 5, 6));
  }
}

// Rows whose values need no conversion are copied as bytes: the pixels' bits must arrive as
// they were, and the destination's bits past the last pixel of a row must stay. A table that
// differs from the bitmap's still converts each pixel through the colours.
TEST(GdiBitmap, SetDibitsCopiesRowsOfTheBitmapsOwnLayoutBitForBit) {
  auto fullTable = [](int bits) {  // distinct colours in every entry, so that no index maps to another
    std::vector<RGBQUAD> table;
    if (bits <= 8)
      for (int i = 0; i < (1 << bits); ++i) table.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0});
    return table;
  };
  for (const FormatCase& f : kFormats)
    for (bool sameTable : {true, false}) {
      SCOPED_TRACE(::testing::Message() << f.name << (sameTable ? " same table" : " other table"));
      std::vector<RGBQUAD> table = fullTable(f.bits), other = table;
      std::reverse(other.begin(), other.end());
      Dib src(13, 3, f.bits, table, f.masks), dst(13, 3, f.bits, sameTable ? table : other, f.masks),
          before(13, 3, f.bits, sameTable ? table : other, f.masks);
      Scramble(1, {&src});
      Scramble(2, {&dst, &before});
      const auto info = MakeInfo(13, 3, f.bits, table, f.masks);
      ASSERT_EQ(SetDIBits(dst.dc, dst.bitmap, 0, 3, src.bits_, reinterpret_cast<const BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS),
                3);
      const int rowBits = 13 * f.bits;
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 13; ++x) ASSERT_EQ(GetPixel(dst.dc, x, y), GetPixel(src.dc, x, y)) << x << ", " << y;
        if (sameTable) {
          for (int bit = 0; bit < rowBits; ++bit)  // 16-bit pixels keep their unused top bit too
            ASSERT_EQ(dst.Row(y)[bit / 8] >> (7 - bit % 8) & 1, src.Row(y)[bit / 8] >> (7 - bit % 8) & 1) << bit;
        }
        for (int bit = rowBits; bit < dst.stride * 8; ++bit)
          ASSERT_EQ(dst.Row(y)[bit / 8] >> (7 - bit % 8) & 1, before.Row(y)[bit / 8] >> (7 - bit % 8) & 1) << bit;
      }
    }
}

TEST(GdiBitmap, StretchDibitsReadsTheCallersBitsWithSourceYFromTheBottom) {
  auto info = MakeInfo(2, 2, 24);
  uint8_t bits[16] = {};  // bottom row first
  bits[0] = 0xFF;         // bottom-left blue
  bits[8 + 5] = 0xFF;     // top-right red
  Dib dst(2, 2, 32);
  ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(GetPixel(dst.dc, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(255, 0, 0));
  Dib one(1, 1, 32);  // the bottom row alone: source y 0, height 1
  StretchDIBits(one.dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(GetPixel(one.dc, 0, 0), RGB(0, 0, 255));
}

TEST(GdiBitmap, MonochromeDeviceBitmapsTakeTheirColoursFromTheDcs) {
  const uint8_t bits[2] = {0x40, 0};  // 2 x 1 mono, row padded to a word: pixel 1 set
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  Dib dst(2, 1, 32);
  SetTextColor(dst.dc, RGB(200, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 200));
  BitBlt(dst.dc, 0, 0, 2, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(200, 0, 0));  // 0 -> text colour
  EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(0, 0, 200));  // 1 -> background colour
  // Colour to mono: the source's background colour becomes 1, everything else 0.
  SetPixel(dst.dc, 0, 0, RGB(9, 9, 9));
  SetPixel(dst.dc, 1, 0, RGB(7, 7, 7));
  SetBkColor(dst.dc, RGB(7, 7, 7));
  BitBlt(mdc, 0, 0, 2, 1, dst.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(255, 255, 255));
  SelectObject(mdc, old);
  DeleteObject(mono);
  DeleteDC(mdc);
}
