// TMetafile with Windows and enhanced metafiles written record by record: sizes, shapes
// at sample pixels, mapping, objects, text, DIB transfers, and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/MetafileFixtures.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui {
namespace {

using testing::Emf;
using testing::ExpectRaises;
using testing::FreeGdiSlots;
using testing::Put16;
using testing::Put32;
using testing::Wmf;

// The metafile drawn onto white at `scale` times its size.
struct Drawn {
  TBitmap bitmap;
  Drawn(TMetafile& m, int scale = 1, int margin = 0) {
    bitmap.SetPixelFormat(pf24bit);
    // The margin is added on all four sides and stays unscaled, so pixel (x, y) of the metafile
    // starts at (margin + x * scale, margin + y * scale). Stray drawing shows up in the margin.
    bitmap.SetSize(m.Width() * scale + 2 * margin, m.Height() * scale + 2 * margin);
    bitmap.Canvas()->StretchDraw(Bounds(margin, margin, m.Width() * scale, m.Height() * scale), &m);
  }
  TColor At(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
  // Counts pixels with the right and bottom edges excluded. Text is tested this way because its
  // exact pixels depend on the font that gets used, while some amount of ink does not.
  int NotWhite(const TRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != clWhite;
    return n;
  }
};

// Function numbers of the Windows metafile records used below. The enhanced records are written
// with their plain type numbers instead.
enum : uint16_t {
  W_SELECT = 0x012D, W_DELETE = 0x01F0, W_PEN = 0x02FA, W_BRUSH = 0x02FC, W_FONT = 0x02FB, W_RECT = 0x041B,
  W_ELLIPSE = 0x0418, W_MAPMODE = 0x0103, W_WINEXT = 0x020C, W_WINORG = 0x020B, W_VPEXT = 0x020E,
  W_SAVE = 0x001E, W_RESTORE = 0x0127, W_CLIP = 0x0416, W_TEXTOUT = 0x0521, W_STRETCHDIB = 0x0F43,
  W_DIBBITBLT = 0x0940, W_POLYGON = 0x0324, W_LINETO = 0x0213, W_MOVETO = 0x0214, W_PALETTE = 0x00F7,
};
// Red sits in the low byte and blue in the third. A Windows metafile stores a colour as two words,
// low one first, so red is written as kRed, 0 and blue as 0, 0xFF.
constexpr int kRed = 0x0000FF, kBlue = 0xFF0000;

// A 2 x 2 24-bit DIB, rows bottom-up: bottom row red, green; top row blue, white.
std::vector<uint8_t> Dib2x2() {
  // The header takes 40 bytes and the pixels 16, which the enhanced records below repeat as
  // lengths. Pixels are stored blue, green, red; each row has 2 * 3 = 6 bytes and two of padding,
  // because DIB rows end on a multiple of four.
  std::vector<uint8_t> d;
  for (uint32_t v : {40u, 2u, 2u}) Put32(d, v);
  Put16(d, 1);
  Put16(d, 24);
  for (int i = 0; i < 6; ++i) Put32(d, 0);
  const uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  d.insert(d.end(), std::begin(rows), std::end(rows));
  return d;
}

TEST(Metafile, PlaceableWmfSizeAndShapes) {
  const TRect box{0, 0, 1440, 960};
  // A new object takes the lowest free slot: the red brush gets 0 and the null pen (style 5) gets
  // 1. Deleting slot 0 frees it for the blue brush, which is why the second select names 0 again.
  // The red brush is still selected when its delete record plays. Rectangle and ellipse parameters
  // run bottom, right, top, left.
  const auto bytes = Wmf(3, &box, 1440)
                         .Record(W_BRUSH, {0, kRed, 0, 0})
                         .Record(W_SELECT, {0})
                         .Record(W_PEN, {5, 0, 0, 0, 0})
                         .Record(W_SELECT, {1})
                         .Record(W_RECT, {480, 720, 0, 0})
                         .Record(W_DELETE, {0})
                         .Record(W_BRUSH, {0, kBlue & 0xFFFF, kBlue >> 16, 0})
                         .Record(W_SELECT, {0})
                         .Record(W_ELLIPSE, {960, 1440, 480, 720})
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  EXPECT_FALSE(m.Enhanced());
  EXPECT_EQ(m.Inch(), 1440);
  EXPECT_EQ(m.Width(), 96);  // one inch at 96 dpi
  // 960 units at 1440 an inch are 960 * 96 / 1440 = 64 pixels.
  EXPECT_EQ(m.Height(), 64);
  // In hundredths of a millimetre: one inch is 25.4 mm.
  EXPECT_EQ(m.MMWidth(), 2540);
  Drawn one(m);
  EXPECT_EQ(one.At(1, 1), kRed);
  EXPECT_EQ(one.At(46, 30), kRed);  // without a pen the right and bottom edges stay out
  // The rectangle's right side is 720 units, pixel 48. Without a pen the fill stops one pixel
  // earlier, so 46 is its last red column.
  EXPECT_EQ(one.At(47, 10), clWhite);
  EXPECT_EQ(one.At(72, 48), kBlue);
  // The corner of the ellipse's bounding box, which the curve does not reach.
  EXPECT_EQ(one.At(95, 63), clWhite);
  Drawn two(m, 2, 3);
  EXPECT_EQ(two.At(2, 2), clWhite);  // outside the target rectangle
  EXPECT_EQ(two.At(5, 5), kRed);
  // The far corner of the red area at double size: the rectangle ends at 96 x 64 there, shifted by
  // the margin of 3.
  EXPECT_EQ(two.At(3 + 94, 3 + 62), kRed);
  EXPECT_EQ(two.At(3 + 144, 3 + 96), kBlue);
  // Saving writes the bytes that were loaded.
  TMemoryStream out;
  m.SaveToStream(out);
  ASSERT_EQ(out.Size(), int64_t(bytes.size()));
  EXPECT_EQ(std::memcmp(out.Memory(), bytes.data(), bytes.size()), 0);
}

TEST(Metafile, PlainWmfTakesItsSizeFromTheRecords) {
  // With no placeable prefix the size has to come from what the records draw. The rectangle uses
  // the default mapping; the window extent of 2 against a viewport extent of 1 then halves the
  // line's coordinates, so y 140 becomes 70 and x 20 to 110 becomes 10 to 55.
  const auto bytes = Wmf(1)
                         .Record(W_BRUSH, {0, kRed, 0, 0})
                         .Record(W_SELECT, {0})
                         .Record(W_RECT, {60, 50, 20, 10})  // (10, 20) - (50, 60)
                         .Record(W_MAPMODE, {8})
                         .Record(W_WINEXT, {2, 2})
                         .Record(W_VPEXT, {1, 1})
                         .Record(W_MOVETO, {140, 20})
                         .Record(W_LINETO, {140, 110})  // (10, 70) - (55, 70) in device units
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  // Both ends count: 55 - 10 + 1 = 46 and 70 - 20 + 1 = 51.
  EXPECT_EQ(m.Width(), 46);  // pixels (10, 20) to (55, 70)
  EXPECT_EQ(m.Height(), 51);
  Drawn d(m);
  EXPECT_EQ(d.At(0, 0), clBlack);  // the pen around the rectangle
  EXPECT_EQ(d.At(20, 20), kRed);
  // The picture's origin is device point (10, 20), so the line lies in row 70 - 20 = 50. A line
  // leaves out its end point: column 44 is drawn and 45, though part of the size, is not.
  EXPECT_EQ(d.At(44, 50), clBlack);  // the line, drawn through the metafile's own mapping
  EXPECT_EQ(d.At(45, 50), clWhite);
}

TEST(Metafile, SaveRestoreAndClipping) {
  const TRect box{0, 0, 40, 40};
  // The clip, the brush and its selection all come after the save, so the restore has to undo the
  // clip and the selection together. The second rectangle lies wholly outside the clip: it appears
  // only if the clip is gone, and is white inside only if the red brush is no longer selected.
  const auto bytes = Wmf(1, &box, 96)
                         .Record(W_SAVE, {})
                         .Record(W_CLIP, {10, 10, 0, 0})
                         .Record(W_BRUSH, {0, kRed, 0, 0})
                         .Record(W_SELECT, {0})
                         .Record(W_RECT, {40, 40, 0, 0})
                         .Record(W_RESTORE, {-1})
                         .Record(W_RECT, {40, 40, 30, 30})  // clip gone, the DC's white brush again
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  Drawn d(m);
  EXPECT_EQ(d.At(5, 5), kRed);
  EXPECT_EQ(d.At(20, 20), clWhite);
  // The left edge of the second rectangle, drawn with the default black pen.
  EXPECT_EQ(d.At(30, 35), clBlack);
  EXPECT_EQ(d.At(35, 35), clWhite);
}

TEST(Metafile, WmfTextAndDibTransfers) {
  const TRect box{0, 0, 60, 40};
  const auto dib = Dib2x2();
  std::vector<uint8_t> text = {'H', 'I'};
  // Parameters are stored last first. The text record holds the length 2, then 0x4948, whose low
  // byte comes first and so reads "HI", then y and x. The stretch record ends with height 20,
  // width 20, y 0, x 40, so each DIB pixel covers a 10 x 10 block from (40, 0). The blit copies a
  // single pixel to (20, 20).
  const auto bytes = Wmf(2, &box, 96)
                         .Record(W_PALETTE, {0x300, 0})  // takes slot 0, so the font lands in 1
                         .Record(W_FONT, {uint16_t(-20), 0, 0, 0, 700, 0, 0, 0, 0}, {'A', 'r', 'i', 'a', 'l', 0})
                         .Record(W_SELECT, {1})
                         .Record(W_TEXTOUT, {2, 0x4948, 0, 0})
                         .Record(W_STRETCHDIB, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 0, 40}, dib)
                         .Record(W_DIBBITBLT, {0x0020, 0x00CC, 0, 0, 1, 1, 20, 20}, dib)
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  Drawn d(m);
  EXPECT_GT(d.NotWhite(Rect(0, 0, 30, 20)), 20);  // the text
  // The DIB transfer: top row blue, white; bottom row red, green.
  EXPECT_EQ(d.At(45, 5), kBlue);
  // This quadrant is white in the DIB too, so it cannot tell drawn from untouched; the other three
  // can.
  EXPECT_EQ(d.At(55, 5), clWhite);
  EXPECT_EQ(d.At(45, 15), kRed);
  EXPECT_EQ(d.At(55, 15), 0x00FF00);
  // The blit counts source rows from the top: (0, 0) is the blue pixel.
  EXPECT_EQ(d.At(20, 20), kBlue);
}

TEST(Metafile, EnhancedSizeShapesMappingAndStockObjects) {
  // Handle 0 is reserved in an enhanced metafile, so two brushes need a handle count of 3. The
  // high bit in a select marks a stock object rather than a table entry. The mapping sends 10 x 10
  // window units to a 48 x 48 viewport at (48, 0), which puts the ellipse's centre (5, 5) at pixel
  // (72, 24). Handle 1 is deleted after handle 2 has replaced it in the DC.
  const auto bytes = Emf(96, 48, 3)
                         .Record(39, {1, 0, 0x00FF00, 0})  // green brush in handle 1
                         .Record(37, {1})
                         .Record(37, {int32_t(0x80000008)})  // stock null pen
                         .Record(43, {0, 0, 48, 48})
                         .Record(17, {8})  // anisotropic
                         .Record(9, {10, 10})
                         .Record(11, {48, 48})
                         .Record(12, {48, 0})
                         .Record(39, {2, 0, kBlue, 0})
                         .Record(37, {2})
                         .Record(42, {0, 0, 10, 10})
                         .Record(40, {1})
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  EXPECT_TRUE(m.Enhanced());
  EXPECT_EQ(m.Width(), 96);
  EXPECT_EQ(m.Height(), 48);
  EXPECT_EQ(m.MMWidth(), 2540);
  Drawn d(m);
  EXPECT_EQ(d.At(10, 10), 0x00FF00);
  EXPECT_EQ(d.At(72, 24), kBlue);
  EXPECT_EQ(d.At(50, 2), clWhite);
  Drawn half(m, 1);
  // Drawn over the full-size picture already in the bitmap. Pixel (36, 12) was green from that
  // pass, so blue there comes from the half-size one: (72, 24) halved.
  half.bitmap.Canvas()->StretchDraw(Rect(0, 0, 48, 24), &m);
  EXPECT_EQ(half.At(5, 5), 0x00FF00);
  EXPECT_EQ(half.At(36, 12), kBlue);
}

TEST(Metafile, EnhancedTextPolygonsAndDibits) {
  std::vector<uint8_t> text;
  for (char16_t c : std::u16string(u"Hi")) Put16(text, c);
  // A wide LOGFONT: 28 bytes of numbers, then 32 UTF-16 characters of face name, 28 + 64 = 92. The
  // height goes to offset 0 and the name to 28.
  std::vector<uint8_t> font(92, 0);
  const int32_t height = -20;
  std::memcpy(font.data(), &height, 4);
  const char16_t face[] = u"Arial";
  std::memcpy(font.data() + 28, face, sizeof face);
  const auto dib = Dib2x2();
  std::vector<uint8_t> dibits(dib.begin(), dib.end());
  std::vector<uint8_t> points;
  for (int v : {60, 0, 80, 0, 60, 20}) Put16(points, v);
  // Offsets in a record count from its start, including the 8 bytes of type and size. The text
  // record has 17 fields, so its string begins at 8 + 17 * 4 = 76. The DIB record has 18, which
  // puts the bitmap header at 80 and the pixels 40 bytes later, at 120. Adding or removing a field
  // means changing these numbers.
  const auto bytes = Emf(100, 40, 3)
                         .Record(82, {1}, font)
                         .Record(37, {1})
                         .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, 0, 0, 0}, text)
                         .Record(81, {0, 0, 0, 0, 30, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 20, 20}, dibits)
                         .Record(39, {2, 0, kRed, 0})
                         .Record(37, {2})
                         .Record(86, {0, 0, 0, 0, 3}, points)
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  Drawn d(m);
  EXPECT_GT(d.NotWhite(Rect(0, 0, 25, 20)), 20);  // the text
  EXPECT_EQ(d.At(35, 5), kBlue);
  EXPECT_EQ(d.At(45, 15), 0x00FF00);
  EXPECT_EQ(d.At(63, 3), kRed);
}

TEST(Metafile, DrawingLeavesTheCanvasAndGdiAsTheyWere) {
  // Counted before and after an inner block, so that the metafile and the bitmap are destroyed
  // before the second count.
  const auto before = FreeGdiSlots();
  {
    const TRect box{0, 0, 20, 20};
    const auto bytes = Wmf(2, &box, 96)
                           .Record(W_BRUSH, {0, kRed, 0, 0})
                           .Record(W_SELECT, {0})
                           .Record(W_PEN, {0, 3, 0, kBlue & 0xFFFF, kBlue >> 16})
                           .Record(W_SELECT, {1})
                           .Record(W_RECT, {20, 20, 0, 0})
                           .End();  // neither object deleted by the metafile
    TMetafile m;
    testing::LoadBytes(m, bytes);
    // The pen is 3 wide and centred on the rectangle's edge, so unclipped it would reach one pixel
    // past the target, to 4 with a margin of 5.
    Drawn d(m, 1, 5);
    // Filled with the canvas's own brush; a brush left selected by the metafile would show up as
    // red.
    d.bitmap.Canvas()->FillRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(d.At(1, 1), clWhite);  // the canvas brush is its own again
    EXPECT_EQ(d.At(4, 4), clWhite);  // nothing outside the target
  }
  EXPECT_EQ(FreeGdiSlots(), before);
}

TEST(MetafileHostile, BrokenFilesRaiseAndNeverCrash) {
  TMetafile m;
  ExpectRaises<EInvalidGraphic>([&] { testing::LoadBytes(m, {}); }, "Metafile is not valid");
  // A record of size 0 would never end: refused.
  auto zero = Wmf(0).Record(W_RECT, {1, 1, 0, 0}).End();
  // The first record follows the 18-byte header and starts with its size.
  std::memset(&zero[18], 0, 4);
  ExpectRaises<EInvalidGraphic>([&] { testing::LoadBytes(m, zero); }, "Metafile is not valid");
  auto emfZero = Emf(10, 10, 1).Record(43, {0, 0, 5, 5}).End();
  // The first record follows the 88-byte header; its size comes after the 4-byte type, at 92.
  std::memset(&emfZero[92], 0, 4);
  ExpectRaises<EInvalidGraphic>([&] { testing::LoadBytes(m, emfZero); }, "Metafile is not valid");
  const TRect box{0, 0, 40, 40};
  const auto wmf = Wmf(2, &box, 96)
                       .Record(W_BRUSH, {0, kRed, 0, 0})
                       .Record(W_SELECT, {0})
                       .Record(W_POLYGON, {3, 0, 0, 40, 0, 0, 40})
                       .Record(W_STRETCHDIB, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 0, 0}, Dib2x2())
                       .End();
  // The polygon's 16-bit points are packed into 32-bit fields, x in the low half: 40 << 16 is (0,
  // 40) and 40 is (40, 0).
  const auto emf = Emf(40, 40, 2)
                       .Record(39, {1, 0, kRed, 0})
                       .Record(37, {1})
                       .Record(86, {0, 0, 0, 0, 3, 0, 40 << 16, 40})
                       .Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 20, 20}, Dib2x2())
                       .End();
  // A fixed seed, so a failing file comes up again on the next run.
  std::mt19937 random(11);
  for (const auto& file : {wmf, emf}) {
    // Stops one short of the full size: every proper prefix, the empty one included, has to be
    // refused.
    for (size_t cut = 0; cut < file.size(); ++cut) {
      TMetafile partial;
      try {
        testing::LoadBytes(partial, {file.begin(), file.begin() + std::ptrdiff_t(cut)});
        ADD_FAILURE() << "a metafile cut at " << cut << " loaded";
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Metafile is not valid");
      }
    }
    // Every field of every record made wild: records that no longer fit are skipped.
    for (size_t at = 0; at + 2 <= file.size(); ++at)
      for (int round = 0; round < 3; ++round) {
        // Starts again from the intact file, so damage does not pile up. The two-byte window moves
        // one byte at a time and meets fields at odd offsets as well.
        auto broken = file;
        broken[at] = uint8_t(random());
        broken[at + 1] = uint8_t(random());
        TMetafile corrupt;
        try {
          testing::LoadBytes(corrupt, broken);
          // Damage to the header can produce huge sizes, so just the small ones are drawn. Nothing
          // is compared: loading or raising EInvalidGraphic both pass, any other exception fails
          // the test.
          if (corrupt.Width() > 0 && corrupt.Width() < 500 && corrupt.Height() > 0 && corrupt.Height() < 500) Drawn d(corrupt);
        } catch (const EInvalidGraphic&) {
        }
      }
  }
}

TEST(MetafileHostile, HugeCountsAndCoordinatesStayCheap) {
  // A polygon claiming 65535 points with four in the record; coordinates at the 16-bit ends.
  const TRect box{-32768, -32768, 32767, 32767};
  const auto bytes = Wmf(1, &box, 1440)
                         .Record(W_POLYGON, {65535, 0, 0, 1, 1})
                         .Record(W_RECT, {32767, 32767, -32768, -32768})
                         .Record(W_ELLIPSE, {32767, 32767, -32768, -32768})
                         .End();
  TMetafile m;
  testing::LoadBytes(m, bytes);
  // 65535 * 96 / 1440 = 4369; the box's width does not fit a signed 16-bit number.
  EXPECT_EQ(m.Width(), 65535 * 96 / 1440);
  TBitmap target;
  target.SetSize(50, 50);
  target.Canvas()->StretchDraw(Rect(0, 0, 50, 50), &m);
  // A frame whose sides pass 32 bits is no frame.
  auto wideFrame = Emf(40, 40, 1).End();
  const int32_t frameLeft = INT32_MIN;
  // The frame starts at byte 24, after type, size and the four bounds. Its right side is 40 * 2540
  // / 96 = 1058, so the width would be 2^31 + 1058.
  std::memcpy(&wideFrame[24], &frameLeft, 4);
  ExpectRaises<EInvalidGraphic>([&] { testing::LoadBytes(m, wideFrame); }, "Metafile is not valid");
  // The rectangle's sides span 4000000000, more than a signed 32-bit number holds. The second
  // record claims 0x7FFFFFFF points and carries one. The third gives two polygons with 0x80000000
  // and 0x80000004 points: added in 32 bits they wrap to 4, exactly the stated total, so comparing
  // the sum alone would accept them.
  const auto emf = Emf(40, 40, 1)
                       .Record(43, {-2000000000, -2000000000, 2000000000, 2000000000})
                       .Record(3, {0, 0, 0, 0, int32_t(0x7FFFFFFF), 0, 0})
                       .Record(8, {0, 0, 0, 0, 2, 4, int32_t(0x80000000), int32_t(0x80000004), 0, 0, 1, 1, 2, 2, 3, 3})
                       .End();
  testing::LoadBytes(m, emf);
  target.Canvas()->StretchDraw(Rect(0, 0, 50, 50), &m);
}

// A metafile is drawn into pictures of its size: one larger than 2^27 pixels is refused
// when it loads, whatever kind it is; one at the cap loads.
TEST(MetafileHostile, APictureSizeAboveThePixelCapIsRefused) {
  // Shared by both placeable cases: at 96 an inch it means 16000 pixels a side, at 1440 about
  // 1067.
  const TRect inchBox{0, 0, 16000, 16000};
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"enhanced, 11585 x 11585", Emf(11585, 11585, 1).End(), true},
      {"enhanced, 11586 x 11586", Emf(11586, 11586, 1).End(), false},
      {"enhanced, 16000 x 16000", Emf(16000, 16000, 1).End(), false},
      {"placeable, 16000 x 16000 at 96 an inch", Wmf(0, &inchBox, 96).End(), false},
      {"placeable, 16000 x 16000 at 1440 an inch", Wmf(0, &inchBox, 1440).End(), true},
      {"plain, a rectangle reaching 16000 x 16000", Wmf(0).Record(W_RECT, {16000, 16000, 0, 0}).End(), false},
  };
  for (const auto& c : cases) {
    TMetafile m;
    if (c.loads) {
      testing::LoadBytes(m, c.bytes);
      EXPECT_LE(int64_t(m.Width()) * m.Height(), MaxPicturePixels) << c.name;
    } else {
      ExpectRaises<EInvalidGraphic>([&] { testing::LoadBytes(m, c.bytes); }, "Metafile is not valid");
      // A refused load leaves the new metafile empty.
      EXPECT_EQ(m.Width(), 0) << c.name;
    }
  }
}

}  // namespace
}  // namespace gui
