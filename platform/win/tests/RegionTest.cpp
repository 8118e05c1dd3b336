// Regions and the clipping of device contexts.
#include <gtest/gtest.h>

#include <random>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;

namespace {

// Regions are built, combined and read back as lists of rectangles, so the tests compare how an
// area is split up as well as its extent. Reading takes two calls to GetRegionData, one for the
// size and one for the bytes, with the rectangles following the header. Later tests select regions
// as clips of bitmap DCs and of DCs over a plain pixel array, then look at single pixels to see
// where drawing landed. Clip regions are in device coordinates, while clip rectangles and clip
// boxes are logical, which matters once the origin has moved.
std::vector<RECT> RectsOf(HRGN r) {
  const DWORD size = GetRegionData(r, 0, nullptr);
  std::vector<uint8_t> buf(size);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(r, size, data), size);
  std::vector<RECT> out(data->rdh.nCount);
  if (!out.empty()) std::memcpy(out.data(), buf.data() + sizeof(RGNDATAHEADER), out.size() * sizeof(RECT));
  return out;
}

// Owns the region and deletes it at the end of the scope, so a handle belongs in one holder only;
// calls borrow it through h.
struct Rgn {
  explicit Rgn(HRGN h) : h(h) {}
  ~Rgn() { DeleteObject(h); }
  HRGN h;
};

}  // namespace

TEST(Region, CombineReportsTheResultingKind) {
  // Rectangles are listed in bands from top to bottom, and from left to right within a band. For
  // RGN_OR the band from y 5 to 10 is one rectangle, x 0 to 15; for RGN_XOR it splits in two,
  // because both squares cover x 5 to 10.
  struct Case {
    int mode;
    int type;
    std::vector<RECT> rects;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
      {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
  };
  // The target has to exist already: CombineRgn replaces the contents of a region and does not
  // make one, so out can serve every case.
  Rgn a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(5, 5, 15, 15)), out(CreateRectRgn(0, 0, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(CombineRgn(out.h, a.h, b.h, c.mode), c.type);
    EXPECT_EQ(RectsOf(out.h), c.rects);
  }
  Rgn far(CreateRectRgn(20, 20, 30, 30));
  // An empty result is a success with a kind of its own, distinct from the ERROR expected further
  // down.
  EXPECT_EQ(CombineRgn(out.h, a.h, far.h, RGN_AND), NULLREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(out.h, &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  EXPECT_EQ(CombineRgn(out.h, a.h, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(out.h, a.h, b.h, 9), ERROR);
  // Touching rectangles merge into one.
  Rgn left(CreateRectRgn(0, 0, 5, 5)), right(CreateRectRgn(5, 0, 9, 5));
  EXPECT_EQ(CombineRgn(out.h, left.h, right.h, RGN_OR), SIMPLEREGION);
  Rgn whole(CreateRectRgn(9, 5, 0, 0));  // corners in any order
  EXPECT_EQ(EqualRgn(out.h, whole.h), TRUE);
}

// Random regions of up to three rectangles (empty, nested, equal, touching and apart among
// them) combined every way: each pixel is where the operation puts it, and the result is
// the one representation of its area, built here a row of pixels at a time.
TEST(Region, CombineAgreesPixelByPixelWithEveryOperand) {
  // Parts start at 11 at most and are at most 6 long, so none passes 17, and the scan over Side +
  // 6 = 18 columns and rows misses nothing.
  constexpr int Side = 12;
  // The fixed seed gives the same regions on every run, so the round and mode in a failure's trace
  // are enough to repeat it.
  std::mt19937 random(7);
  const auto randomRegion = [&] {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // Zero to three parts. With no parts, or only parts of width or height 0, the operand is an
    // empty region.
    for (int n = int(random() % 4); n > 0; --n) {
      const int l = int(random() % Side), t = int(random() % Side);
      Rgn part(CreateRectRgn(l, t, l + int(random() % 7), t + int(random() % 7)));
      // The region is target and operand at once, so the combination must not overwrite what it
      // still has to read.
      CombineRgn(r, r, part.h, RGN_OR);
    }
    return r;
  };
  // Whatever is not one of the three named modes is treated as RGN_DIFF; another mode in the loop
  // below needs its own branch here.
  const auto keeps = [](int mode, bool a, bool b) {
    return mode == RGN_AND ? a && b : mode == RGN_OR ? a || b : mode == RGN_XOR ? a != b : a && !b;
  };
  for (int round = 0; round < 300; ++round) {
    // Rounds 0, 5, 10 and so on set the random region against one large square, past which it can
    // still reach by up to 5 pixels.
    Rgn a(randomRegion()), b(round % 5 == 0 ? CreateRectRgn(0, 0, Side, Side) : randomRegion());
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " mode " << mode);
      Rgn out(CreateRectRgn(0, 0, 0, 0)), expected(CreateRectRgn(0, 0, 0, 0));
      CombineRgn(out.h, a.h, b.h, mode);
      for (int y = 0; y < Side + 6; ++y)
        for (int x = 0; x < Side + 6; ++x)
          if (keeps(mode, PtInRegion(a.h, x, y), PtInRegion(b.h, x, y))) {
            Rgn pixel(CreateRectRgn(x, y, x + 1, y + 1));
            CombineRgn(expected.h, expected.h, pixel.h, RGN_OR);
          }
      // Compares the lists and not just the areas: the same area cut into other rectangles would
      // fail.
      ASSERT_EQ(RectsOf(out.h), RectsOf(expected.h));
    }
  }
}

TEST(Region, QueriesOffsetsAndRoundTrips) {
  Rgn r(CreateEllipticRgn(0, 0, 20, 10));
  EXPECT_EQ(PtInRegion(r.h, 10, 5), TRUE);
  EXPECT_EQ(PtInRegion(r.h, 0, 0), FALSE);
  RECT corner{0, 0, 2, 2}, middle{8, 3, 12, 6};
  // This corner lies within the ellipse's bounding box but outside its curve, so a test against
  // the box alone would give the wrong answer.
  EXPECT_EQ(RectInRegion(r.h, &corner), FALSE);
  EXPECT_EQ(RectInRegion(r.h, &middle), TRUE);
  EXPECT_EQ(OffsetRgn(r.h, 100, 50), COMPLEXREGION);
  RECT box;
  GetRgnBox(r.h, &box);
  EXPECT_EQ(box, (RECT{100, 50, 120, 60}));
  const DWORD size = GetRegionData(r.h, 0, nullptr);
  std::vector<uint8_t> buf(size);
  GetRegionData(r.h, size, reinterpret_cast<RGNDATA*>(buf.data()));
  // One byte too few is refused, and the buffer must keep its earlier contents, because the copy
  // below is built from it.
  EXPECT_EQ(GetRegionData(r.h, size - 1, reinterpret_cast<RGNDATA*>(buf.data())), 0u);
  Rgn copy(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data())));
  EXPECT_EQ(EqualRgn(r.h, copy.h), TRUE);
  // Sixteen bytes are one RECT, so the header announces one rectangle more than the given size
  // holds.
  EXPECT_EQ(ExtCreateRegion(nullptr, size - 16, reinterpret_cast<RGNDATA*>(buf.data())), nullptr);
  // Left and right are both 1, so the region has no width and becomes empty, though the call
  // succeeds.
  EXPECT_EQ(SetRectRgn(copy.h, 1, 1, 1, 5), TRUE);
  EXPECT_EQ(GetRgnBox(copy.h, &box), NULLREGION);
  // An empty region round trips too: a header and no rectangles.
  std::vector<uint8_t> empty(GetRegionData(copy.h, 0, nullptr));
  ASSERT_EQ(GetRegionData(copy.h, DWORD(empty.size()), reinterpret_cast<RGNDATA*>(empty.data())), empty.size());
  Rgn emptyCopy(ExtCreateRegion(nullptr, DWORD(empty.size()), reinterpret_cast<RGNDATA*>(empty.data())));
  EXPECT_EQ(GetRgnBox(emptyCopy.h, &box), NULLREGION);
  // The slanted side runs along x + y = 10: the point 2, 2 lies within it, and 8, 8 beyond it
  // though still inside the bounding box.
  Rgn poly(CreatePolygonRgn(std::vector<POINT>{{0, 0}, {10, 0}, {0, 10}}.data(), 3, ALTERNATE));
  EXPECT_EQ(PtInRegion(poly.h, 2, 2), TRUE);
  EXPECT_EQ(PtInRegion(poly.h, 8, 8), FALSE);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), nullptr);
  // The width of 4000000000 does not fit a 32-bit LONG, and one rectangle for each row would mean
  // billions of them.
  Rgn huge(CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000));  // bounded work
  EXPECT_EQ(PtInRegion(huge.h, 0, 0), TRUE);
}

TEST(Region, ClippingLimitsDrawingAndReadsBack) {
  Dib dib(10, 10, 32);
  dib.Fill(RGB(255, 255, 255));
  Rgn clip(CreateRectRgn(2, 2, 8, 8));
  EXPECT_EQ(SelectClipRgn(dib.dc, clip.h), SIMPLEREGION);
  // Cutting out the middle turns the square into a ring, hence the complex kind, while the clip
  // box below remains the outer square.
  EXPECT_EQ(ExcludeClipRect(dib.dc, 4, 4, 6, 6), COMPLEXREGION);
  RECT all{0, 0, 10, 10};
  FillRect(dib.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), CLR_INVALID);  // outside the clip
  EXPECT_EQ(GetPixel(dib.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(PtVisible(dib.dc, 4, 4), FALSE);
  EXPECT_EQ(PtVisible(dib.dc, 3, 4), TRUE);
  RECT box;
  EXPECT_EQ(GetClipBox(dib.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{2, 2, 8, 8}));
  Rgn got(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(GetClipRgn(dib.dc, got.h), 1);
  EXPECT_EQ(PtInRegion(got.h, 5, 5), FALSE);
  EXPECT_EQ(SelectClipRgn(dib.dc, nullptr), SIMPLEREGION);
  // 0 means that no clip is set, which is not the same as a clip that is empty.
  EXPECT_EQ(GetClipRgn(dib.dc, got.h), 0);
  // Read only now, since GetPixel answers CLR_INVALID for points outside the clip.
  EXPECT_EQ(GetPixel(dib.dc, 4, 4), RGB(255, 255, 255));  // the hole stayed white
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), RGB(255, 255, 255));
  // Clip rectangles are logical; the region lives in device coordinates.
  SetWindowOrgEx(dib.dc, 5, 5, nullptr);
  // With the origin at 5, 5 the logical rectangle 5, 5, 7, 7 is 0, 0, 2, 2 on the device.
  // GetClipBox answers the first form, GetClipRgn the second.
  IntersectClipRect(dib.dc, 5, 5, 7, 7);
  GetClipBox(dib.dc, &box);
  EXPECT_EQ(box, (RECT{5, 5, 7, 7}));
  GetClipRgn(dib.dc, got.h);
  GetRgnBox(got.h, &box);
  EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
  // Moves the device region to 3, 0, 5, 2, which reads back as 8, 5, 10, 7 in logical units.
  EXPECT_EQ(OffsetClipRgn(dib.dc, 3, 0), SIMPLEREGION);
  GetClipBox(dib.dc, &box);
  EXPECT_EQ(box, (RECT{8, 5, 10, 7}));
  RECT empty{20, 20, 30, 30};
  EXPECT_EQ(RectVisible(dib.dc, &empty), FALSE);
  EXPECT_EQ(IntersectClipRect(dib.dc, 100, 100, 101, 101), NULLREGION);
  EXPECT_EQ(Rectangle(dib.dc, 0, 0, 10, 10), TRUE);  // drawing into nothing is fine
}

TEST(Region, SurfaceDcsClipToTheVisibleRegionAndTheApplicationClip) {
  Surface surface;
  surface.width = 20;
  surface.height = 10;
  // The top byte starts as FF and drawing leaves it 00, so a painted pixel differs from an
  // untouched one in all four bytes.
  surface.pixels.assign(200, 0xFF000000u);
  Rgn visible(CreateRectRgn(5, 0, 20, 10));  // surface coordinates
  HDC dc = CreateSurfaceDC(&surface, {4, 2}, visible.h);
  ASSERT_NE(dc, nullptr);
  Rgn app(CreateRectRgn(0, 0, 6, 6));  // device coordinates: surface (4, 2)-(10, 8)
  SelectClipRgn(dc, app.h);
  RECT all{-10, -10, 50, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int white = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // The visible region starts at x 5, and the application clip, shifted by the origin 4, 2,
      // ends at x 10 and covers y 2 to 8. That leaves 5 columns by 6 rows, 30 pixels.
      const bool in = x >= 5 && x < 10 && y >= 2 && y < 8;
      EXPECT_EQ(surface.pixels[size_t(y * 20 + x)], in ? 0x00FFFFFFu : 0xFF000000u) << x << "," << y;
      white += in;
    }
  EXPECT_EQ(white, 30);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // surface (4, 2): not visible
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  POINT org;
  GetDCOrgEx(dc, &org);
  EXPECT_EQ(org, (POINT{4, 2}));
  // SelectObject answers the object it replaces, which shows that a new DC starts with the system
  // font.
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
  DeleteDC(dc);
  EXPECT_EQ(CreateSurfaceDC(nullptr, {}, nullptr), nullptr);
  // A handle that names no region is refused, whereas nullptr is accepted as "no visible region
  // given", as the device caps test does.
  EXPECT_EQ(CreateSurfaceDC(&surface, {}, reinterpret_cast<HRGN>(uintptr_t(77))), nullptr);
}

TEST(Region, PaintingRegionsWithBrushesFramesAndInversion) {
  Dib dib(8, 8, 32);
  dib.Fill(RGB(255, 255, 255));
  Rgn box(CreateRectRgn(1, 1, 7, 7));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  ASSERT_EQ(FillRgn(dib.dc, box.h, red), TRUE);
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dib.dc, 7, 7), RGB(255, 255, 255));
  // The frame lies inside the region: its left side covers x 1 and 2, its top only y 1. So 2, 2 is
  // black and 3, 2 is still red.
  ASSERT_EQ(FrameRgn(dib.dc, box.h, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1), TRUE);
  EXPECT_EQ(GetPixel(dib.dc, 2, 1), RGB(0, 0, 0));   // 2 wide at the sides, 1 high at top
  EXPECT_EQ(GetPixel(dib.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dib.dc, 3, 2), RGB(255, 0, 0));
  ASSERT_EQ(InvertRgn(dib.dc, box.h), TRUE);
  // Each channel is inverted, so red 255, 0, 0 turns into 0, 255, 255.
  EXPECT_EQ(GetPixel(dib.dc, 3, 2), RGB(0, 255, 255));
  SelectObject(dib.dc, red);
  SetWindowOrgEx(dib.dc, 1, 1, nullptr);  // regions are logical here
  ASSERT_EQ(PaintRgn(dib.dc, box.h), TRUE);
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), RGB(255, 0, 0));  // device (0, 0)
  EXPECT_EQ(FillRgn(dib.dc, nullptr, red), FALSE);
  // The stock brush takes the place of red first, so that red is no longer selected when it is
  // deleted.
  SelectObject(dib.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Region, DeviceCapsAndCompatibleBitmapsOfSurfaceDcs) {
  Surface surface;
  surface.width = 4;
  surface.height = 3;
  surface.pixels.assign(12, 0);
  HDC dc = CreateSurfaceDC(&surface, {}, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 5, 5);
  BITMAP bm;
  ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);  // a device bitmap
  // The refusal leaves the bitmap free to be selected into the memory DC below.
  EXPECT_EQ(SelectObject(dc, bmp), nullptr);  // surfaces do not take bitmaps
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  SetPixel(mem, 2, 2, RGB(1, 2, 3));
  EXPECT_EQ(BitBlt(dc, 0, 0, 4, 3, mem, 0, 0, SRCCOPY), TRUE);
  // Row 2 times width 4 plus column 2. The surface keeps red in the higher byte, unlike a
  // COLORREF, where RGB(1, 2, 3) is 0x00030201.
  EXPECT_EQ(surface.pixels[2 * 4 + 2], 0x00010203u);
  // The old bitmap goes back in before the DC and then the bitmap are deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  DeleteDC(dc);
}
