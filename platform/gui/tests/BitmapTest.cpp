// TBitmap: DIB layout, pixel formats and their conversions, resizing, copying, drawing,
// handles and palettes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui {
namespace {

using namespace win;
using testing::DataPath;
using testing::ExpectRaises;
using testing::FreeGdiSlots;
using testing::RgbOf;

// Checks bitmaps by writing known bytes into their pixel rows, changing or drawing the bitmap,
// then comparing row bytes, canvas pixels, GDI handles or reported state. Row gives the tests
// direct access to one row, and Pattern24 fills a picture in which a pixel's bytes tell its
// position, so a shifted or swapped pixel shows up. Colour bytes lie blue, green, red, and an
// offset such as 3 * x holds only for the current pixel format. Row is therefore called afresh for
// each access instead of keeping a pointer across a resize or conversion. The tests share no
// state: each builds its own bitmaps.
uint8_t* Row(TBitmap& b, int y) { return static_cast<uint8_t*>(b.ScanLine(y)); }

// A 24-bit bitmap whose pixel (x, y) is B = x, G = y, R = 10 x + y.
void Pattern24(TBitmap& b, int w, int h) {
  // The format is set before the size because a new bitmap otherwise gets 4-byte device rows, and
  // the 3 * x offsets below would miss the pixels.
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = Row(b, y) + 3 * x;
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      // Red wraps above 255, so pixels stay distinct only in small pictures; the largest used
      // here, 7 x 5, ends at 10 * 6 + 4 = 64.
      p[2] = uint8_t(10 * x + y);
    }
}

TEST(Bitmap, NewBitmapIsDeviceFormatWith32BitWhiteRows) {
  TBitmap b;
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  EXPECT_EQ(b.HandleType(), bmDDB);
  b.SetSize(5, 3);
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  EXPECT_EQ(Row(b, 0) - Row(b, 1), 20);  // bottom-up rows, 4 bytes a pixel
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(std::memcmp(Row(b, y) + 4 * x, "\xFF\xFF\xFF\x00", 4), 0);
  // Asking for a DIB turns the device format into an explicit one, here the 32 bits the rows
  // already had.
  b.SetHandleType(bmDIB);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
}

TEST(Bitmap, ScanLineAndGdiSeeEachOtherAtOnce) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(7, 4);
  EXPECT_EQ(Row(b, 0) - Row(b, 1), 24);  // 21 bytes padded to 24
  Row(b, 0)[0] = 0x11;  // blue of the top-left pixel
  Row(b, 0)[1] = 0x22;
  Row(b, 0)[2] = 0x33;
  // Pixels returns a colour with blue in the high byte and red in the low one, so the bytes 11 22
  // 33 in memory read as 0x112233.
  EXPECT_EQ(b.Canvas()->Pixels(0, 0), 0x112233);
  b.Canvas()->Brush()->SetColor(0x0000FF);
  // Right and bottom are exclusive, so this fills only pixel (6, 3), which starts at byte 3 * 6 =
  // 18 of the last row.
  b.Canvas()->FillRect(Rect(6, 3, 7, 4));
  EXPECT_EQ(std::memcmp(Row(b, 3) + 18, "\x00\x00\xFF", 3), 0);
  ExpectRaises<EInvalidGraphicOperation>([&] { b.ScanLine(4); }, "Scan line index out of range");
  ExpectRaises<EInvalidGraphicOperation>([&] { b.ScanLine(-1); }, "Scan line index out of range");
}

TEST(Bitmap, ResizeKeepsTheOverlapAndFillsWhite) {
  TBitmap b;
  Pattern24(b, 4, 3);
  b.SetSize(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint8_t* p = Row(b, y) + 3 * x;
      if (x < 4 && y < 3) EXPECT_TRUE(p[0] == x && p[1] == y && p[2] == 10 * x + y) << x << "," << y;
      else EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << x << "," << y;
    }
  // Shrinking keeps the top-left part: pixel (1, 1) still starts at byte 3 and holds blue 1, green
  // 1, red 10 * 1 + 1 = 11.
  b.SetSize(2, 2);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_TRUE(Row(b, 1)[3] == 1 && Row(b, 1)[4] == 1 && Row(b, 1)[5] == 11);
  // One zero dimension is enough to make the bitmap empty, although the height was 2.
  b.SetWidth(0);
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, ResizeFillsWithTheCanvasBrush) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  // The brush has to be coloured before SetSize, which is the call that fills the new pixels; the
  // canvas can be used while the bitmap is still empty.
  b.Canvas()->Brush()->SetColor(clRed);
  b.SetSize(2, 1);
  EXPECT_EQ(std::memcmp(Row(b, 0), "\x00\x00\xFF\x00\x00\xFF", 6), 0);
}

// The byte count of the largest sizes does not fit 64 bits when computed naively: it must be
// refused, not wrapped into a small allocation.
TEST(Bitmap, SizesBeyondGdiRaiseOutOfResources) {
  struct Case {
    int width, height;
    TPixelFormat format;
  };
  // The sizes fail for different reasons: 60000 x 60000 at 4 bytes a pixel is 14,400,000,000
  // bytes, too many for 32 bits, while the cases with one side of 1 overflow 32 bits in a single
  // row or column.
  for (const Case& c : {Case{60000, 60000, pfDevice}, Case{0x7FFFFFFF, 0x7FFFFFFF, pf32bit},
                        Case{0x7FFFFFFF, 0x7FFFFFFF, pf1bit}, Case{0x7FFFFFFF, 1, pf24bit},
                        Case{1, 0x7FFFFFFF, pf32bit}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    TBitmap b;
    b.SetPixelFormat(c.format);
    ExpectRaises<EOutOfResources>([&] { b.SetSize(c.width, c.height); }, "Out of system resources");
    EXPECT_TRUE(b.Empty());
    // The image class is tried directly as well, so the limit must hold for callers that do not go
    // through TBitmap.
    ExpectRaises<EOutOfResources>([&] { TDibImage(c.width, c.height, c.format); }, "Out of system resources");
  }
}

TEST(Bitmap, ConversionsBetween24And32Bits) {
  TBitmap b;
  Pattern24(b, 3, 2);
  b.SetPixelFormat(pf32bit);
  EXPECT_EQ(std::memcmp(Row(b, 1) + 4, "\x01\x01\x0B\x00", 4), 0);  // alpha 0
  // Byte 7 is the alpha of pixel (1, 1). Making it nonzero shows that the conversion back drops it
  // without blending it into the colours.
  Row(b, 1)[7] = 200;
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(std::memcmp(Row(b, 1) + 3, "\x01\x01\x0B", 3), 0);  // alpha dropped
}

TEST(Bitmap, EightBitsWithoutPaletteIsAGreyRamp) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(4, 1);
  PALETTEENTRY entries[256];
  // The count is asserted first because the loop reads all 256 entries, which would be
  // uninitialised after a failed call.
  ASSERT_EQ(GetPaletteEntries(b.Palette(), 0, 256, entries), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(entries[i].peRed == i && entries[i].peGreen == i && entries[i].peBlue == i);
  // Grey pixels become their level as index; the way back gives the same grey.
  TBitmap grey;
  grey.SetPixelFormat(pf24bit);
  grey.SetSize(3, 1);
  std::memcpy(Row(grey, 0), "\x00\x00\x00\x80\x80\x80\xFF\xFF\xFF", 9);
  grey.SetPixelFormat(pf8bit);
  EXPECT_EQ(std::memcmp(Row(grey, 0), "\x00\x80\xFF", 3), 0);
  grey.SetPixelFormat(pf24bit);
  EXPECT_EQ(std::memcmp(Row(grey, 0), "\x00\x00\x00\x80\x80\x80\xFF\xFF\xFF", 9), 0);
}

TEST(Bitmap, PaletteFormatsUseTheGivenPalette) {
  TBitmap b;
  Pattern24(b, 2, 1);
  // LOGPALETTE already contains one entry, so this leaves room for the two that are used.
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
  log->palVersion = 0x300;
  log->palNumEntries = 2;
  log->palPalEntry[0] = {0, 0, 1, 0};
  log->palPalEntry[1] = {10, 1, 1, 0};
  b.SetPalette(CreatePalette(log));
  // The palette must be in place before this conversion, which picks the nearest entry. Entries
  // are red, green, blue: pixel (10, 0, 1) is 1 away from entry 1 in green but 10 away from entry
  // 0 in red, so it becomes (10, 1, 1).
  b.SetPixelFormat(pf1bit);
  EXPECT_EQ(RgbOf(b), (std::vector<uint8_t>{0, 0, 1, 10, 1, 1}));
  // Setting a palette on a palette format changes the colour table itself.
  log->palPalEntry[0] = {50, 60, 70, 0};
  // The stored indices stay as they are: pixel 0 takes the new colour of entry 0, and pixel 1
  // keeps its unchanged entry.
  b.SetPalette(CreatePalette(log));
  EXPECT_EQ(RgbOf(b), (std::vector<uint8_t>{50, 60, 70, 10, 1, 1}));
}

TEST(Bitmap, SmallPaletteImagesKeepTheirColoursWhenWidened) {
  TBitmap b;
  b.LoadFromFile(DataPath("bmp/bmp4.bmp"));
  const auto before = RgbOf(b);
  b.SetPixelFormat(pf8bit);
  EXPECT_EQ(RgbOf(b), before);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(RgbOf(b), before);
}

TEST(Bitmap, SixteenBitFormatsConvertBothWays) {
  TBitmap b;
  Pattern24(b, 2, 2);
  // Only black and white are compared, since other levels may lose low bits. White must come back
  // as 255: 31 in five bits merely shifted left by 3 would give 248.
  std::memcpy(Row(b, 0), "\xFF\xFF\xFF\x00\x00\x00", 6);
  for (TPixelFormat f : {pf15bit, pf16bit}) {
    TBitmap c;
    c.Assign(&b);
    c.SetPixelFormat(f);
    c.SetPixelFormat(pf24bit);
    EXPECT_EQ(std::memcmp(Row(c, 0), "\xFF\xFF\xFF\x00\x00\x00", 6), 0) << int(f);
  }
}

TEST(Bitmap, AssignCopiesExactBytesDeeply) {
  TBitmap a, b;
  a.LoadFromFile(DataPath("bmp/bmp32v5.bmp"));
  a.SetTransparentColor(clLime);
  a.SetTransparent(true);
  b.Assign(&a);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.TransparentColor(), clLime);
  EXPECT_NE(b.Handle(), a.Handle());
  for (int y = 0; y < a.Height(); ++y) ASSERT_EQ(std::memcmp(Row(a, y), Row(b, y), 4 * 37), 0);
  // Flipping every bit is certain to change the byte, so if the two bitmaps shared pixels the next
  // check would find them equal.
  Row(b, 0)[0] ^= 0xFF;
  EXPECT_NE(Row(a, 0)[0], Row(b, 0)[0]);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  EXPECT_FALSE(b.HandleAllocated());
}

TEST(Bitmap, DormantKeepsTheImageWithoutAGdiBitmap) {
  TBitmap b;
  b.SetSize(3, 2);
  b.Canvas()->SetPixels(1, 1, clBlue);
  const auto before = RgbOf(b);
  b.Dormant();
  EXPECT_FALSE(b.HandleAllocated());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  // Copying from a dormant bitmap must work too, as its pixels are then held outside GDI.
  TBitmap copy;
  copy.Assign(&b);
  EXPECT_EQ(RgbOf(copy), before);
  EXPECT_EQ(Row(b, 1)[4], 0xFF);
  EXPECT_TRUE(b.HandleAllocated());
  EXPECT_EQ(b.PixelFormat(), pfDevice);
}

TEST(Bitmap, ReleaseHandleGivesTheBitmapAway) {
  TBitmap b;
  Pattern24(b, 3, 2);
  // From here the caller owns the handle, and the bitmap falls back to its empty state until
  // SetHandle returns ownership.
  HBITMAP h = b.ReleaseHandle();
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  BITMAP info;
  ASSERT_EQ(GetObject(h, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmBitsPixel, 24);
  // Taking it back keeps the DIB section as it is.
  b.SetHandle(h);
  EXPECT_EQ(b.Handle(), h);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(Row(b, 1)[5], 11);
}

TEST(Bitmap, SetHandleCopiesDeviceBitmaps) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP device = CreateBitmap(4, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, device);
  SetPixel(dc, 3, 1, RGB(1, 2, 3));
  // The bitmap has to leave the device context before it is handed over, because GDI lets a bitmap
  // be selected into only one context at a time and does not delete one that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  TBitmap b;
  b.SetHandle(device);
  // Unlike a DIB section, which is kept under the same handle, a device bitmap is copied, so the
  // pixel set above must be found through the new canvas.
  EXPECT_EQ(b.PixelFormat(), pfDevice);
  EXPECT_EQ(b.Canvas()->Pixels(3, 1), TColor(RGB(1, 2, 3)));
  EXPECT_EQ(GetObjectType(device), 0u);  // taken over and freed
}

TEST(Bitmap, DrawDrops32BitAlphaIntoA24BitTarget) {
  TBitmap source, target;
  source.LoadFromFile(DataPath("bmp/bmp32v5.bmp"));
  target.SetPixelFormat(pf24bit);
  target.SetSize(source.Width(), source.Height());
  target.Canvas()->Draw(0, 0, &source);
  TBitmap expected;
  expected.Assign(&source);
  expected.SetPixelFormat(pf24bit);
  for (int y = 0; y < source.Height(); ++y) ASSERT_EQ(std::memcmp(Row(target, y), Row(expected, y), 3 * 37), 0);
}

// StretchDraw samples the source pixel under each target pixel's centre.
TEST(Bitmap, StretchDrawIsExactNearestNeighbour) {
  TBitmap source, target;
  Pattern24(source, 7, 5);
  target.SetPixelFormat(pf24bit);
  target.SetSize(200, 200);
  target.Canvas()->StretchDraw(Rect(0, 0, 200, 200), &source);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // The centre of target pixel x lies at (x + 1/2) * 7 / 200, written as (2 * x + 1) * 7 / 400
      // to stay in integers. Pixel 28 gives 399 / 400 = 0 and pixel 29 gives 413 / 400 = 1, so the
      // first source column covers 29 target columns.
      const int sx = (2 * x + 1) * 7 / 400, sy = (2 * y + 1) * 5 / 400;
      ASSERT_EQ(std::memcmp(Row(target, y) + 3 * x, Row(source, sy) + 3 * sx, 3), 0) << x << "," << y;
    }
  // Equal sizes copy exactly, whatever stretch mode the target had.
  TBitmap same;
  same.SetPixelFormat(pf24bit);
  same.SetSize(7, 5);
  SetStretchBltMode(same.Canvas()->Handle(), HALFTONE);
  same.Canvas()->StretchDraw(Rect(0, 0, 7, 5), &source);
  EXPECT_EQ(RgbOf(same), RgbOf(source));
}

TEST(Bitmap, DrawUsesTheCanvasCopyMode) {
  TBitmap source, target;
  source.SetPixelFormat(pf24bit);
  source.SetSize(1, 1);
  std::memcpy(Row(source, 0), "\x0F\xF0\x55", 3);
  target.SetPixelFormat(pf24bit);
  // SetSize fills the target with white, which the copy mode below combines with the source: FF
  // xor 0F is F0.
  target.SetSize(1, 1);
  target.Canvas()->SetCopyMode(cmSrcInvert);
  target.Canvas()->Draw(0, 0, &source);
  EXPECT_EQ(std::memcmp(Row(target, 0), "\xF0\x0F\xAA", 3), 0);  // white XOR source
}

TEST(Bitmap, TransparentDrawingSkipsTheTransparentColour) {
  TBitmap source, target;
  Pattern24(source, 3, 2);
  std::memcpy(Row(source, 1), "\x09\x09\x09", 3);  // bottom-left: the automatic colour
  std::memcpy(Row(source, 0) + 6, "\x09\x09\x09", 3);
  source.SetTransparent(true);
  EXPECT_EQ(source.TransparentMode(), tmAuto);
  EXPECT_EQ(source.TransparentColor(), 0x090909);
  target.SetPixelFormat(pf24bit);
  target.SetSize(3, 2);
  target.Canvas()->Draw(0, 0, &source);
  EXPECT_EQ(std::memcmp(Row(target, 1), "\xFF\xFF\xFF\x01\x01\x0B", 6), 0);
  EXPECT_EQ(std::memcmp(Row(target, 0) + 6, "\xFF\xFF\xFF", 3), 0);
  // A fixed colour; palette bitmaps compare the colour of the palette entry.
  source.SetTransparentColor(TColor(RGB(11, 1, 1)));
  EXPECT_EQ(source.TransparentMode(), tmFixed);
  source.SetPixelFormat(pf8bit);
  TBitmap grey;
  grey.SetPixelFormat(pf8bit);
  grey.SetSize(2, 1);
  Row(grey, 0)[0] = 7;
  Row(grey, 0)[1] = 8;
  // Without a palette of its own an 8-bit bitmap is a grey ramp, so index 7 has the colour
  // 0x070707. It is skipped and leaves the black target visible, while index 8 is drawn as 08 08
  // 08.
  grey.SetTransparentColor(0x070707);
  grey.SetTransparent(true);
  target.Canvas()->Brush()->SetColor(clBlack);
  target.Canvas()->FillRect(Rect(0, 0, 3, 2));
  target.Canvas()->Draw(0, 0, &grey);
  EXPECT_EQ(std::memcmp(Row(target, 0), "\x00\x00\x00\x08\x08\x08", 6), 0);
}

TEST(Bitmap, ChangesAreReported) {
  TBitmap b;
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.SetSize(2, 2);
  b.Canvas()->FillRect(Rect(0, 0, 1, 1));
  b.SetPixelFormat(pf24bit);
  // Resizing, drawing on the canvas and converting each report exactly once.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(b.Modified());
  b.SetModified(false);
  EXPECT_FALSE(b.Modified());
}

TEST(Bitmap, GivesBackEveryGdiObject) {
  // The inner block destroys both bitmaps before the second count, so whatever they still hold by
  // then must be freed by their destructors.
  const auto before = FreeGdiSlots();
  {
    TBitmap a, b;
    a.LoadFromFile(DataPath("bmp/bmp8.bmp"));
    a.Palette();
    a.Canvas()->Font()->SetSize(12);
    a.Canvas()->TextOut(1, 1, "x");
    a.Canvas()->Pen()->SetColor(clRed);
    a.Canvas()->Rectangle(0, 0, 5, 5);
    b.Assign(&a);
    b.SetSize(50, 40);
    b.SetPixelFormat(pf32bit);
    b.Canvas()->StretchDraw(Rect(0, 0, 50, 40), &a);
    b.Dormant();
    b.Canvas()->Brush()->SetBitmap(&a);
    b.Canvas()->FillRect(Rect(0, 0, 9, 9));
    a.Handle();
    HBITMAP h = b.ReleaseHandle();
    // ReleaseHandle took this bitmap out of b's care, so without this call the final count would
    // differ by one.
    DeleteObject(h);
  }
  EXPECT_EQ(FreeGdiSlots(), before);
}

}  // namespace
}  // namespace gui
