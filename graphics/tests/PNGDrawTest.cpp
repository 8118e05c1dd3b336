// Blended drawing of PNG pictures, the alpha copy, and PNG pictures as icons.
#include "graphics/PNGDraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Fast32.h"
#include "graphics/PNGGraphic.h"
#include "graphics/tests/DrawTestSupport.h"
#include "graphics/tests/PNGTestSupport.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"

namespace graphics {
namespace {

using namespace graphics::testing;

// (c * w + d * (256 - w)) div 256 per colour channel.
uint32_t Blend(uint32_t c, uint32_t d, uint32_t w) {
  // The weight w may go up to 256, and 255 is not full cover: white over black at 255 gives 255 *
  // 255 / 256 = 254. The top byte of the result is 0, so a caller that keeps an alpha adds it
  // itself.
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((Channel(c, shift) * w + Channel(d, shift) * (256 - w)) / 256) << shift;
  return out;
}

// A 24-bit background with a pattern, and its pixels as B | G << 8 | R << 16.
struct TBackground24 {
  gui::TBitmap Bitmap;
  TImage32 Pixels;

  TBackground24(int width, int height) : Pixels(width, height) {
    Bitmap.SetPixelFormat(gui::pf24bit);
    Bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<uint8_t*>(Bitmap.ScanLine(y));
      for (int x = 0; x < width; ++x) {
        // The channels vary with the place, so a shifted or swapped pixel shows up. At x = 1, y =
        // 2 blue is 37 + 22 = 59, green 5 + 106 = 111 and red 255 - 13 = 242.
        const uint32_t p = uint32_t(x * 37 + y * 11) % 256 | uint32_t(x * 5 + y * 53) % 256 << 8 |
                           uint32_t(255 - x * 13 % 256) << 16;
        // Copies the three low bytes, which lie in memory as blue, green, red; a fourth would
        // overwrite the next pixel or run past the row.
        std::memcpy(row + 3 * x, &p, 3);
        Pixels.At(x, y) = p;
      }
    }
  }
  TImage32 Read() {
    TImage32 out(Pixels.Width, Pixels.Height);
    for (int y = 0; y < out.Height; ++y)
      for (int x = 0; x < out.Width; ++x) std::memcpy(&out.At(x, y), static_cast<uint8_t*>(Bitmap.ScanLine(y)) + 3 * x, 3);
    return out;
  }
};

const char* const RGBAFixtures[] = {"ct6_d08_plain_bare.png", "ct6_d16_adam7_extras.png", "rgba_ramp.png"};

// Every canvas pixel under the picture becomes the blend of the picture's pixel (as libpng
// reads the file) by its alpha; every other pixel stays, wherever the picture is put.
TEST(DrawBlended, RGBAFixturesOverA24BitBackgroundFollowTheFormulaAtEveryPixel) {
  for (const char* name : RGBAFixtures) {
    TPNGGraphic png;
    LoadPNG(png, Fixture(name));
    ASSERT_EQ(png.PixelFormat(), gui::pf32bit) << name;
    // libpng decodes the file a second time, so an error in the picture's own decoder is not
    // hidden by comparing it with itself.
    const TExpectedImage source = ExpectedFromLibpng(Fixture(name));
    const int w = png.Width(), h = png.Height(), bw = w + 10, bh = h + 8;
    // The background is 10 wider and 8 taller than the picture, so {10, 8} touches the far corner
    // exactly. {-w + 1, bh - 1} leaves one visible pixel, the picture's last column in its first
    // row, and {-w, 0} and {bw, bh} lie just outside.
    const gui::TPoint offsets[] = {{0, 0}, {4, 3}, {-3, -2}, {bw - 5, bh - 4}, {-w + 1, bh - 1}, {bw - 1, -h + 2},
                                   {10, 8}, {-w, 0}, {bw, bh}};
    for (const gui::TPoint& at : offsets) {
      TBackground24 background(bw, bh);
      background.Bitmap.Canvas()->Draw(at.x, at.y, &png);
      TImage32 expected = background.Pixels;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (!expected.Contains(at.x + x, at.y + y)) continue;
          const uint32_t c = source.Values[size_t(y) * size_t(w) + size_t(x)];
          uint32_t& d = expected.At(at.x + x, at.y + y);
          d = Blend(c, d, c >> 24);
        }
      const TImage32 actual = background.Read();
      EXPECT_EQ(FirstDifference(expected, actual), "") << name << " at " << at.x << "," << at.y;
    }
  }
}

TEST(DrawBlended, OpaqueWhiteOverBlackGives254AndTheDestinationAlphaStays) {
  TPNGGraphic png;
  LoadPNG(png, Fixture("rgba_ramp.png"));  // top row: white, alpha falling from 255 to 0
  // Black with alpha 0x5A: a drawing routine that wrote the alpha too would change it at (0, 0),
  // where the picture is opaque.
  auto canvas = MakeBitmap(TImage32(24, 16, 0x5A000000));
  canvas->Canvas()->Draw(0, 0, &png);
  const TImage32 out = ReadImage(*canvas);
  EXPECT_EQ(out.At(0, 0), 0x5AFEFEFEu);
  EXPECT_EQ(out.At(23, 0), 0x5A000000u);
  for (uint32_t p : out.Pixels) ASSERT_EQ(p >> 24, 0x5Au);
}

// Index of the nearest source pixel and the halftone box, by their definitions.
int Nearest(int d, int srcSize, int dstSize) { return int((2 * int64_t(d) + 1) * srcSize / (2 * int64_t(dstSize))); }
// A destination pixel's box is the run of source pixels it covers in part or whole, end excluded.
// Shrinking 5 to 2 gives 0 to 3 and 2 to 5, so source pixel 2 counts in both; enlarging 2 to 4,
// pixel 1 gets 0 to 1. Nearest goes by the pixel's centre instead: 5 to 2 picks source pixels 1
// and 3. The 64-bit products avoid overflow.
std::pair<int, int> Box(int d, int srcSize, int dstSize) {
  const int first = int(int64_t(d) * srcSize / dstSize);
  return {first, std::max(first + 1, int((int64_t(d + 1) * srcSize + dstSize - 1) / dstSize))};
}

TEST(DrawBlended, ScaledColourIsNearestAndAlphaIsTheBoxAverage) {
  struct Case {
    const char* name;
    int width, height;
  };
  for (const Case& c : {Case{"rgba_ramp.png", 48, 32}, Case{"rgba_ramp.png", 12, 8}, Case{"ct6_d08_plain_bare.png", 21, 9},
                        Case{"ct6_d08_plain_bare.png", 5, 30}}) {
    TPNGGraphic png;
    LoadPNG(png, Fixture(c.name));
    const TExpectedImage source = ExpectedFromLibpng(Fixture(c.name));
    const int sw = png.Width(), sh = png.Height();
    // One pixel of border on each side stays in the comparison, so drawing outside the rectangle
    // fails the test.
    TBackground24 background(c.width + 2, c.height + 2);
    background.Bitmap.Canvas()->StretchDraw(gui::Rect(1, 1, 1 + c.width, 1 + c.height), &png);
    TImage32 expected = background.Pixels;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const auto [x0, x1] = Box(x, sw, c.width);
        const auto [y0, y1] = Box(y, sh, c.height);
        uint32_t sum = 0, count = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx, ++count) sum += source.Values[size_t(yy) * size_t(sw) + size_t(xx)] >> 24;
        const uint32_t colour = source.Values[size_t(Nearest(y, sh, c.height)) * size_t(sw) + size_t(Nearest(x, sw, c.width))];
        uint32_t& d = expected.At(x + 1, y + 1);
        // Adding count / 2 rounds the mean: alphas 255 and 0 give (255 + 1) / 2 = 128. The nearest
        // pixel's own alpha is not used.
        d = Blend(colour, d, (sum + count / 2) / count);
      }
    EXPECT_EQ(FirstDifference(expected, background.Read()), "") << c.name << " to " << c.width << "x" << c.height;
  }
}

TEST(DrawBlended, PicturesWithoutAlphaDrawAsPlainBitmaps) {
  for (const char* name : {"ct2_d08_plain_bare.png", "ct0_d04_plain_bare.png", "ct3_d08_plain_extras.png"}) {
    TPNGGraphic png;
    LoadPNG(png, Fixture(name));
    ASSERT_NE(png.PixelFormat(), gui::pf32bit) << name;
    gui::TBitmap plain;
    plain.Assign(&png);
    TBackground24 viaPicture(30, 20), viaBitmap(30, 20);
    viaPicture.Bitmap.Canvas()->StretchDraw(gui::Rect(2, 3, 25, 17), &png);
    viaBitmap.Bitmap.Canvas()->StretchDraw(gui::Rect(2, 3, 25, 17), &plain);
    EXPECT_EQ(FirstDifference(viaBitmap.Read(), viaPicture.Read()), "") << name;
    // Two empty drawings would compare equal above, so the result must also differ from the
    // untouched background.
    EXPECT_NE(FirstDifference(viaBitmap.Pixels, viaPicture.Read()), "") << name << " drew nothing";
  }
}

TEST(DrawBlended, EmptyOrInvertedRectanglesDrawNothing) {
  TPNGGraphic png;
  LoadPNG(png, Fixture("rgba_ramp.png"));
  for (const gui::TRect& r : {gui::Rect(5, 5, 5, 10), gui::Rect(5, 5, 10, 5), gui::Rect(10, 10, 3, 3)}) {
    TBackground24 background(20, 20);
    png.DrawBlended(background.Bitmap.Canvas(), r);
    EXPECT_EQ(background.Read(), background.Pixels);
  }
  TPNGGraphic empty;
  TBackground24 background(4, 4);
  empty.DrawBlended(background.Bitmap.Canvas(), gui::Rect(0, 0, 4, 4));
  EXPECT_EQ(background.Read(), background.Pixels);
}

// The alpha copy, written from its formulas with explicit bounds.
struct TAlphaCopyCase {
  gui::TRect DstRect, SrcRect;
  bool Ready, UseCache;
  gui::TColor Tint;
  int Transparency;
  bool Reflected;
};

// Walks the pixels one by one with a bounds test for each, slow but plain, so that CopyRectAlpha
// can be compared with it. dst is changed in place: first the copy, then, if asked for, the mirror
// image below it.
void ReferenceCopyRectAlpha(TImage32& dst, const TImage32& src, const TImage32* cache, const TCacheInfo& ci,
                            const TAlphaCopyCase& c) {
  const int64_t t = std::clamp(c.Transparency, 0, 100);
  const bool tinted = c.Tint != gui::clNone;
  const auto colour = [&](uint32_t s) {
    if (!tinted) return s;
    // A tint replaces the colour by its grey level times the tint: channels 30, 20 and 10 give
    // grey 20, and a pure red tint then gives red 20, green 0, blue 0.
    const double g = double((Channel(s, 0) + Channel(s, 8) + Channel(s, 16)) / 3);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)  // the tint is a colour value: red in its low byte
      out |= std::min(255u, uint32_t(std::nearbyint(g * Channel(uint32_t(c.Tint), 16 - shift) / 255))) << shift;
    return out;
  };
  const gui::TRect &dr = c.DstRect, &sr = c.SrcRect;
  // The copy does not scale, so the smaller of the two sizes counts; an inverted rectangle counts
  // as 0.
  const int64_t w = std::min(std::max(dr.right - dr.left, 0), std::max(sr.right - sr.left, 0));
  const int64_t h = std::min(std::max(dr.bottom - dr.top, 0), std::max(sr.bottom - sr.top, 0));
  const auto inside = [&](int64_t i, int64_t j) {
    return dst.Contains(dr.left + i, dr.top + j) && src.Contains(sr.left + i, sr.top + j);
  };
  bool any = false;
  for (int64_t j = 0; j < h; ++j)
    for (int64_t i = 0; i < w; ++i) {
      if (!inside(i, j)) continue;
      any = true;
      const uint32_t s = src.At(sr.left + i, sr.top + j);
      uint32_t& d = dst.At(dr.left + i, dr.top + j);
      // Without a ready cache a key pixel is blended like the others. With one, it is replaced by
      // the cache's colour at the destination position moved by ci.X and ci.Y, the destination's
      // alpha being kept, or skipped when the cache is not used or does not reach there.
      if (ci.Ready && s == KeyPixel) {
        const int64_t cx = ci.X + dr.left + i, cy = ci.Y + dr.top + j;
        if (c.UseCache && cache && cache->Contains(cx, cy)) d = (d & 0xFF000000) | (cache->At(cx, cy) & 0xFFFFFF);
        continue;
      }
      const uint32_t sa = s >> 24, da = d >> 24;
      // The alpha grows to the larger of the two only for a ready cache, no tint and no
      // transparency; otherwise the destination keeps its own.
      const uint32_t alpha = ci.Ready && !tinted && t == 0 ? std::max(sa, da) : da;
      // Transparency scales the weight in whole steps: alpha 255 at 50 percent gives 127.
      d = alpha << 24 | Blend(colour(s), d, uint32_t(sa * (100 - t) / 100));
    }
  if (!c.Reflected || !any) return;
  // At most half - 1 rows are mirrored. A source one row high has half 0 and n below 0, so the
  // loop body and the division by half in its step are not reached. With 20 source rows the fade
  // drops by 25 a row: 255, 230, 205.
  const int64_t half = src.Height / 2, n = std::min(int64_t(dst.Height) - dr.bottom - 1, half - 1);
  int64_t fade = 255;
  for (int64_t r = 1; r <= n; ++r, fade -= 255 / half) {
    // The row at dr.bottom and the last source row are both left out: with a destination ending at
    // 4 and a source ending at 12, row 5 shows source row 10 and row 6 shows row 9.
    const int64_t dy = dr.bottom + r, sy = sr.bottom - r - 1;
    if (sy < std::max(sr.top, 0)) break;
    for (int64_t i = 0; i < w; ++i) {
      // The columns of the block: those with both ends inside on some row.
      if (!dst.Contains(dr.left + i, 0) || !src.Contains(sr.left + i, 0) || dy < 0 || sy >= src.Height) continue;
      const uint32_t s = src.At(sr.left + i, sy);
      // In the mirror image key pixels are skipped even when no cache is ready.
      if (s == KeyPixel) continue;
      uint32_t& d = dst.At(dr.left + i, dy);
      // The mirror has a third of the copy's strength: with 20 source rows an opaque pixel weighs
      // 255 * 100 / 300 = 85 in the first row and 85 * 230 / 255 = 76 in the next.
      const int64_t weight = std::max<int64_t>(0, int64_t(s >> 24) * (100 - t) / 300 * fade / 255);
      d = (d & 0xFF000000) | Blend(colour(s), d, uint32_t(weight));
    }
  }
}

TEST(CopyRectAlpha, MatchesTheReference) {
  std::mt19937 rng(21);
  const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const auto rect = [&] {
    // Corners from -6 and sizes from -2 let empty, inverted and partly or wholly outside
    // rectangles come up among the rounds.
    const int left = in(-6, 12), top = in(-6, 12);
    return gui::Rect(left, top, left + in(-2, 14), top + in(-2, 14));
  };
  for (int round = 0; round < 600; ++round) {
    const TImage32 d0 = RandomImage(in(1, 12), in(1, 20), rng), s0 = RandomImage(in(1, 12), in(1, 20), rng);
    const TImage32 cacheImage = RandomImage(in(1, 12), in(1, 12), rng);
    // Transparency runs past both ends of 0 to 100 to test the clamping.
    const TAlphaCopyCase c{rect(), rect(), in(0, 1) == 1, in(0, 1) == 1,
                           in(0, 2) == 0 ? gui::TColor(in(0, 0xFFFFFF)) : gui::clNone,
                           in(0, 2) == 0 ? in(-20, 130) : 0, in(0, 1) == 1};
    auto dst = MakeBitmap(d0), src = MakeBitmap(s0), cache = MakeBitmap(cacheImage);
    const TCacheInfo ci{cache.get(), in(-4, 4), in(-4, 4), 0, c.Ready};
    CopyRectAlpha(c.DstRect, c.SrcRect, dst.get(), src.get(), ci, c.UseCache, c.Tint, c.Transparency, c.Reflected);
    TImage32 expected = d0;
    ReferenceCopyRectAlpha(expected, s0, &cacheImage, ci, c);
    const TImage32 actual = ReadImage(*dst);
    ASSERT_EQ(actual, expected) << "round " << round << ": " << FirstDifference(expected, actual);
  }
}

TEST(CopyRectAlpha, ADestinationLeftOfZeroTakesTheSourceFromColumnThree) {
  TImage32 s0(6, 1);
  for (int x = 0; x < 6; ++x) s0.At(x, 0) = 0xFF000000 | uint32_t(x * 10);
  auto dst = MakeBitmap(TImage32(6, 1, 0)), src = MakeBitmap(s0);
  CopyRectAlpha(gui::Rect(-3, 0, 3, 1), gui::Rect(0, 0, 6, 1), dst.get(), src.get(), EmptyCacheInfo, false,
                gui::clNone, 0, false);
  EXPECT_EQ(ReadImage(*dst).Pixels, (std::vector<uint32_t>{29, 39, 49, 0, 0, 0}));  // c * 255 div 256
}

TEST(CopyRectAlpha, AKeyPixelAtCacheColumnMinusOneIsLeftAndTheNextIsBlended) {
  TImage32 s0(3, 1, 0xFFFFFFFF);
  s0.At(0, 0) = s0.At(1, 0) = KeyPixel;
  auto dst = MakeBitmap(TImage32(3, 1, 0x11000000)), src = MakeBitmap(s0), cache = MakeBitmap(TImage32(3, 3, 0x77ABCDEF));
  // With X at -1, destination column 0 asks for cache column -1 and stays, column 1 gets cache
  // column 0 with its own alpha 0x11 kept, and column 2, plain opaque white, takes alpha 0xFF as
  // the larger of the two.
  const TCacheInfo ci{cache.get(), -1, 0, 0, true};
  CopyRectAlpha(gui::Rect(0, 0, 3, 1), gui::Rect(0, 0, 3, 1), dst.get(), src.get(), ci, true, gui::clNone, 0, false);
  EXPECT_EQ(ReadImage(*dst).Pixels, (std::vector<uint32_t>{0x11000000, 0x11ABCDEF, 0xFFFEFEFE}));
}

// The mirror image reads only rows of the source rectangle, even when that lies inside a
// taller source, or at its very top.
TEST(CopyRectAlpha, TheReflectionReadsOnlyTheSourceRectangle) {
  TImage32 s0(2, 20, 0xFF0000FF);  // outside the rectangle: opaque blue
  for (int y = 8; y < 12; ++y) s0.At(0, y) = s0.At(1, y) = 0xFFFF0000;  // the rectangle: opaque red
  auto src = MakeBitmap(s0);
  auto dst = MakeBitmap(TImage32(2, 12, 0xFF000000));
  // The mirror starts below the free row 4: rows 5, 6 and 7 take source rows 10, 9 and 8. The next
  // would be source row 7, which lies above the rectangle, so it ends there.
  CopyRectAlpha(gui::Rect(0, 0, 2, 4), gui::Rect(0, 8, 2, 12), dst.get(), src.get(), EmptyCacheInfo, false,
                gui::clNone, 0, true);
  const TImage32 out = ReadImage(*dst);
  for (int y = 5; y < 12; ++y) EXPECT_EQ(Channel(out.At(0, y), 0), 0u) << "row " << y << " shows the source above";
  EXPECT_NE(out.At(0, 5), 0xFF000000u);  // rows 10, 9, 8 are mirrored
  EXPECT_NE(out.At(0, 7), 0xFF000000u);
  EXPECT_EQ(out.At(0, 8), 0xFF000000u);

  auto top = MakeBitmap(TImage32(2, 12, 0xFF000000));
  CopyRectAlpha(gui::Rect(0, 0, 2, 2), gui::Rect(0, 0, 2, 2), top.get(), src.get(), EmptyCacheInfo, false,
                gui::clNone, 0, true);
  EXPECT_NE(ReadImage(*top).At(0, 3), 0xFF000000u);  // source row 0
  EXPECT_EQ(ReadImage(*top).At(0, 4), 0xFF000000u);  // nothing above row 0
}

TEST(CopyRectAlpha, AMissingSourceOrA24BitDestinationIsLeftAlone) {
  std::mt19937 rng(22);
  auto src = MakeBitmap(RandomImage(8, 8, rng));
  TBackground24 background(3, 3);
  CopyRectAlpha(gui::Rect(0, 0, 8, 8), gui::Rect(0, 0, 8, 8), &background.Bitmap, src.get(), EmptyCacheInfo, false,
                gui::clNone, 0, true);
  EXPECT_EQ(background.Read(), background.Pixels);
  auto dst = MakeBitmap(TImage32(3, 3, 7));
  CopyRectAlpha(gui::Rect(0, 0, 3, 3), gui::Rect(0, 0, 3, 3), dst.get(), nullptr, EmptyCacheInfo, false, gui::clNone, 0,
                false);
  EXPECT_EQ(ReadImage(*dst), TImage32(3, 3, 7));
}

TEST(CopyChannelPlane, CopiesAChannelOutAndBackInsideBothBitmaps) {
  std::mt19937 rng(23);
  const TImage32 image = RandomImage(7, 5, rng);
  auto bitmap = MakeBitmap(image);
  for (int channel = 0; channel < 4; ++channel) {
    gui::TBitmap plane;
    plane.SetPixelFormat(gui::pf8bit);
    plane.SetSize(4, 6);  // narrower and taller than the image
    CopyChannelPlane(bitmap.get(), &plane, channel, true);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 4; ++x)
        ASSERT_EQ(static_cast<uint8_t*>(plane.ScanLine(y))[x], Channel(image.At(x, y), 8 * channel));
    for (int y = 0; y < 5; ++y) std::memset(plane.ScanLine(y), 0x5C, 4);
    // The last argument sets the direction: true copies bitmap to plane, false plane to bitmap.
    // The plane was refilled with 0x5C so that changed pixels can be told by value; columns 4 to 6
    // lie outside the plane and must stay.
    CopyChannelPlane(bitmap.get(), &plane, channel, false);
    TImage32 expected = image;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 4; ++x)
        expected.At(x, y) = (image.At(x, y) & ~(0xFFu << (8 * channel))) | 0x5Cu << (8 * channel);
    EXPECT_EQ(FirstDifference(expected, ReadImage(*bitmap)), "") << "channel " << channel;
    WriteImage(*bitmap, image);
  }
}

// The two bitmaps of an icon, read back through the platform.
struct TIconImages {
  TImage32 Color;
  std::vector<bool> MaskWhite;  // row by row
};

// Takes over the icon and destroys it, so a handle can be passed in once only.
TIconImages ReadIcon(win::HICON icon) {
  win::ICONINFO info;
  EXPECT_TRUE(win::GetIconInfo(icon, &info));
  TIconImages out;
  gui::TBitmap color, mask;
  // GetIconInfo makes new bitmaps that the caller has to free; the two TBitmaps take the handles
  // for that.
  color.SetHandle(info.hbmColor);
  mask.SetHandle(info.hbmMask);
  color.SetPixelFormat(gui::pf32bit);
  out.Color = ReadImage(color);
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) out.MaskWhite.push_back(mask.Canvas()->Pixels(x, y) == gui::clWhite);
  win::DestroyIcon(icon);
  return out;
}

std::vector<bool> WhereEqual(const TImage32& image, uint32_t value) {
  std::vector<bool> out;
  for (uint32_t p : image.Pixels) out.push_back(p == value);
  return out;
}

// Sets the pixels as 32-bit data first and converts last; with pf24bit the conversion drops the
// alpha.
void Fill(TPNGGraphic& png, gui::TPixelFormat format, const TImage32& image) {
  png.SetPixelFormat(gui::pf32bit);
  png.SetSize(image.Width, image.Height);
  WriteImage(png, image);
  png.SetPixelFormat(format);
}

TEST(PngToAlphaIcon, TheColourIsThePicturesPixelsAndTheMaskMarksKeyPixels) {
  std::mt19937 rng(24);
  const TImage32 image = RandomImage(6, 5, rng, 25);
  TPNGGraphic png;
  Fill(png, gui::pf32bit, image);
  const TIconImages icon = ReadIcon(PngToAlphaIcon(&png, gui::clRed));
  EXPECT_EQ(FirstDifference(image, icon.Color), "");
  EXPECT_EQ(icon.MaskWhite, WhereEqual(image, KeyPixel));
}

TEST(PngToAlphaIcon, A24BitPictureKeepsItsFormatAndItsMagentaIsTransparent) {
  std::mt19937 rng(25);
  TImage32 image = RandomImage(4, 4, rng, 30);
  for (uint32_t& p : image.Pixels) p &= 0xFFFFFF;
  TPNGGraphic png;
  Fill(png, gui::pf24bit, image);
  const TIconImages icon = ReadIcon(PngToAlphaIcon(&png, gui::clRed));
  EXPECT_EQ(png.PixelFormat(), gui::pf24bit);
  EXPECT_EQ(FirstDifference(image, icon.Color), "");
  EXPECT_EQ(icon.MaskWhite, WhereEqual(image, KeyPixel));
}

TEST(PngToAlphaIcon, APictureSmallerThanTwoByTwoIsDrawnOverTheBackground) {
  TPNGGraphic png;
  Fill(png, gui::pf32bit, TImage32(1, 3, 0x80FFFFFF));
  const TIconImages icon = ReadIcon(PngToAlphaIcon(&png, gui::TColor(0x0000FF)));  // red
  // Half white over red: red stays (255 * 128 + 255 * 128) / 256 = 255, green and blue become 127.
  // The top byte is masked off, as the blended colour alone is checked.
  for (uint32_t p : icon.Color.Pixels) EXPECT_EQ(p & 0xFFFFFF, Blend(0xFFFFFF, 0xFF0000, 128));
  EXPECT_EQ(icon.MaskWhite, std::vector<bool>(3, false));
}

TEST(MakeMaskIcon, A24BitPictureMasksEveryPixelOfTheTopLeftColour) {
  TImage32 image(4, 3, 0x00123456);
  image.At(0, 0) = image.At(2, 1) = image.At(3, 2) = 0x00FF0000;  // red
  TPNGGraphic png;
  Fill(png, gui::pf24bit, image);
  const TIconImages icon = ReadIcon(png.MakeMaskIcon(false));
  EXPECT_EQ(icon.MaskWhite, WhereEqual(image, 0x00FF0000));
  EXPECT_EQ(FirstDifference(image, icon.Color), "");
  EXPECT_EQ(png.PixelFormat(), gui::pf24bit);
}

TEST(MakeMaskIcon, A32BitPictureIsOpaqueUnlessForced) {
  std::mt19937 rng(26);
  TImage32 image = RandomImage(5, 4, rng);
  // Makes sure a second pixel has the top-left value, so the forced mask is checked beyond (0, 0).
  image.At(1, 1) = image.At(0, 0);
  TPNGGraphic png;
  Fill(png, gui::pf32bit, image);
  const TIconImages plain = ReadIcon(png.MakeMaskIcon(false));
  EXPECT_EQ(plain.MaskWhite, std::vector<bool>(20, false));
  EXPECT_EQ(FirstDifference(image, plain.Color), "");
  const TIconImages forced = ReadIcon(png.MakeMaskIcon(true));
  EXPECT_EQ(forced.MaskWhite, WhereEqual(image, image.At(0, 0)));
}

TEST(ZeroTransparentWhite, ClearsOnlyWhiteWithAlphaZero) {
  const TImage32 image = [] {
    TImage32 i(3, 2);
    // The match is on the whole 32-bit value: alpha 1 or a blue of 0xFE keeps a pixel as it is.
    i.Pixels = {0x00FFFFFF, 0x01FFFFFF, 0x00000000, 0xFFFFFFFF, 0x00FFFFFE, 0x00FFFFFF};
    return i;
  }();
  auto bitmap = MakeBitmap(image);
  ZeroTransparentWhite(bitmap.get());
  EXPECT_EQ(ReadImage(*bitmap).Pixels, (std::vector<uint32_t>{0, 0x01FFFFFF, 0, 0xFFFFFFFF, 0x00FFFFFE, 0}));

  TBackground24 other(3, 3);
  ZeroTransparentWhite(&other.Bitmap);
  EXPECT_EQ(other.Read(), other.Pixels);
}

}  // namespace
}  // namespace graphics
