// Border images laid nine-slice, state images at a point and their pixel copy, painted into
// 32-bit bitmaps and compared pixel by pixel. Source pixels tell where they came from, so a
// wrong slice, frame or tile shows as a wrong coordinate.
#include "skin/engine/paint/MaskPaint.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;

// A border image of `States` frames, each 20 x 20 (below each a layer of the given value when
// Layered), borders 8 on every side.
struct TBorderImage {
  TMasterOwner Owner;
  std::unique_ptr<gui::TBitmap> Bitmap;
  graphics::TsMaskData Mask;

  explicit TBorderImage(int States = 1, bool Layered = false, uint32_t Layer = 0) {
    const int w = 20 * States, h = Layered ? 40 : 20;
    Bitmap = Bitmap32(w, h, [&](int x, int y) { return y < 20 ? Where(x, y) : 0xFF000000u | Layer; });
    Mask.Bitmap = Bitmap.get();
    Mask.Manager = &Owner;
    Mask.SourceRect = gui::Rect(0, 0, w, h);
    Mask.StateCount = int16_t(States);
    Mask.MaskMode = Layered ? 1 : 0;
    Mask.BorderLeft = Mask.BorderTop = Mask.BorderRight = Mask.BorderBottom = 8;
  }
};

// The source column each target column of row `Y` shows (-1: left as it was).
std::vector<int> SourceColumns(gui::TBitmap& Target, int Width, int Y) {
  std::vector<int> columns;
  for (int x = 0; x < Width; ++x) {
    const uint32_t p = PixelAt(Target, x, Y);
    columns.push_back(p == Untouched ? -1 : int(p >> 8 & 0xFF));
  }
  return columns;
}

std::vector<int> Span(int From, int To) {
  std::vector<int> v;
  for (int i = From; i <= To; ++i) v.push_back(i);
  return v;
}
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DrawSkinMask, SlicesFramesAndOptions) {
  const std::vector<int> none(20, -1);
  struct TCase {
    const char* Name;
    int Width, States, State, Options;
    std::vector<int> Row10;  // source columns of the target's row 10
  } cases[] = {
      {"10 wide: 5 and 5", 10, 1, 0, 4, Span(0, 4) + Span(15, 19)},
      {"9 wide: 5 and 4", 9, 1, 0, 4, Span(0, 4) + Span(16, 19)},
      {"centre left alone", 22, 1, 0, 0, Span(0, 7) + std::vector<int>(6, -1) + Span(12, 19)},
      {"centre tiled", 22, 1, 0, 4, Span(0, 7) + std::vector<int>{8, 9, 10, 11, 8, 9} + Span(12, 19)},
      {"centre stretched", 22, 1, 0, 5, Span(0, 7) + std::vector<int>{8, 9, 9, 10, 11, 11} + Span(12, 19)},
      {"state 7 of 3 draws the last", 20, 3, 7, 4, Span(40, 59)},
      {"state -1 draws the first", 20, 3, -1, 4, Span(0, 19)},
      {"no states: nothing", 20, 0, 0, 4, none},
      {"Options 2 hides state 0", 20, 1, 0, 6, none},
      {"Options 2 shows state 1", 20, 1, 1, 6, Span(0, 19)},
      {"one pixel wide: nothing", 1, 1, 0, 4, {-1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBorderImage image(std::max(c.States, 1));
    image.Mask.StateCount = int16_t(c.States);
    image.Mask.Options = int16_t(c.Options);
    auto target = Bitmap32(c.Width, 20, Untouched);
    DrawSkinMask(target.get(), gui::Rect(0, 0, c.Width, 20), graphics::EmptyCacheInfo, image.Mask, c.State, false);
    EXPECT_EQ(SourceColumns(*target, c.Width, 10), c.Row10);
  }
}

// Unequal borders over a narrow rectangle give up half the excess each, the right one the odd
// pixel, so the two parts always meet: no overlap, no gap.
TEST(DrawSkinMask, UnequalBordersMeetExactly) {
  struct TCase {
    int Width;
    std::vector<int> Row10;
  } cases[] = {{10, Span(0, 5) + Span(16, 19)}, {9, Span(0, 4) + Span(16, 19)}, {13, Span(0, 6) + Span(14, 19)}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Width);
    TBorderImage image;
    image.Mask.BorderRight = 7;
    auto target = Bitmap32(c.Width, 20, Untouched);
    DrawSkinMask(target.get(), gui::Rect(0, 0, c.Width, 20), graphics::EmptyCacheInfo, image.Mask, 0, false);
    EXPECT_EQ(SourceColumns(*target, c.Width, 10), c.Row10);
  }
}

TEST(DrawSkinMask, LowRectanglesShareTheBordersTheSameWay) {
  TBorderImage image;
  image.Mask.Options = 4;
  auto target = Bitmap32(20, 9, Untouched);
  DrawSkinMask(target.get(), gui::Rect(0, 0, 20, 9), graphics::EmptyCacheInfo, image.Mask, 0, false);
  const std::vector<int> rows = Span(0, 4) + Span(16, 19);
  for (int y = 0; y < 9; ++y)
    for (int x : {0, 10, 19}) EXPECT_EQ(PixelAt(*target, x, y), Where(x, rows[y])) << x << "," << y;
}

TEST(DrawSkinMask, NoManagerDrawsNothing) {
  TBorderImage image;
  image.Mask.Manager = nullptr;
  auto target = Bitmap32(20, 20, Untouched);
  DrawSkinMask(target.get(), gui::Rect(0, 0, 20, 20), graphics::EmptyCacheInfo, image.Mask, 0, false);
  EXPECT_EQ(PixelAt(*target, 0, 0), Untouched);
}

// Hole pixels in corners take the background when asked. Opaque images copy their sides as
// they are (holes included); layered ones keep the target under side holes. Without the corner
// flag a ready background is not used: opaque corners keep the target under their holes,
// layered corners blend every pixel and keep the target's alpha.
TEST(DrawSkinMask, CornerHolesShowTheBackground) {
  constexpr uint32_t Back = Where(6, 8, 0x90), BackBR = Where(23, 25, 0x90);
  constexpr uint32_t KeptAlpha = Untouched & 0xFF000000;
  struct TCase {
    bool Layered, CornerHoles;
    uint32_t Corner, CornerBR, Side, Image;
  } cases[] = {
      {false, false, Untouched, Untouched, Key, Where(2, 2)},
      {false, true, Back, BackBR, Key, Where(2, 2)},
      {true, false, KeptAlpha | Key, KeptAlpha | Key, Untouched, KeptAlpha | (Where(2, 2) & 0xFFFFFF)},
      {true, true, Back, BackBR, Untouched, Where(2, 2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layered " << c.Layered << " corner holes " << c.CornerHoles);
    TBorderImage image(1, c.Layered);
    SetPixelAt(*image.Bitmap, 1, 1, Key);    // top-left corner
    SetPixelAt(*image.Bitmap, 18, 18, Key);  // bottom-right corner
    SetPixelAt(*image.Bitmap, 1, 10, Key);   // left side
    auto parent = Bitmap32(40, 40, [](int x, int y) { return Where(x, y, 0x90); });
    const graphics::TCacheInfo background{parent.get(), 5, 7, 0, true};
    auto target = Bitmap32(20, 20, Untouched);
    DrawSkinMask(target.get(), gui::Rect(0, 0, 20, 20), background, image.Mask, 0, c.CornerHoles);
    EXPECT_EQ(PixelAt(*target, 1, 1), c.Corner);
    EXPECT_EQ(PixelAt(*target, 18, 18), c.CornerBR);
    EXPECT_EQ(PixelAt(*target, 1, 10), c.Side);
    EXPECT_EQ(PixelAt(*target, 2, 2), c.Image);
  }
}

// Layer 0 copies the image pixel with alpha 255, 255 keeps the target, values between blend
// each channel; the faded mode lets at least 100 of 255 through.
TEST(CopyMaskedImage, LayerValuesAndFadedMode) {
  struct TCase {
    uint32_t Image, Layer, Target;
    int Mode;
    uint32_t Expected;
  } cases[] = {
      {0x00102030, 0x000000, 0x00C0C0C0, 1, 0xFF102030},
      {0x00102030, 0xFFFFFF, 0x80C0C0C0, 1, 0x80C0C0C0},
      {0x00000000, 0x808080, 0x00FFFFFF, 1, 0x7F7F7F7F},  // (255 * 128) >> 8 = 127; alpha 0 + 255 * 127 / 255
      {0x00000000, 0x000000, 0x00C8C8C8, 2, 0xFF4E4E4E},  // (200 * 100) >> 8 = 78
      {Key, 0x000000, 0x00C0C0C0, 1, 0x00C0C0C0},         // holes are skipped
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.Image << " layer " << c.Layer << " mode " << c.Mode);
    TMasterOwner owner;
    auto source = Bitmap32(1, 2, [&](int, int y) { return y == 0 ? c.Image : c.Layer; });
    graphics::TsMaskData mask;
    mask.SourceRect = gui::Rect(0, 0, 1, 2);
    mask.StateCount = 1;
    mask.MaskMode = 1;
    auto target = Bitmap32(1, 1, c.Target);
    CopyMaskedImage(gui::Rect(0, 0, 1, 1), gui::Rect(0, 0, 1, 1), target.get(), mask, c.Mode, 0xFF00FF, source.get());
    EXPECT_EQ(PixelAt(*target, 0, 0), c.Expected);
  }
}

TEST(DrawMaskState, FrameClampAndNegativePoint) {
  TBorderImage image(3);
  auto target = Bitmap32(30, 30, Untouched);
  DrawMaskState(target.get(), gui::Point(-3, -2), 9, graphics::EmptyCacheInfo, image.Mask, 1);
  EXPECT_EQ(PixelAt(*target, 0, 0), Where(43, 2));
  EXPECT_EQ(PixelAt(*target, 16, 17), Where(59, 19));
  EXPECT_EQ(PixelAt(*target, 17, 0), Untouched);
  EXPECT_EQ(PixelAt(*target, 0, 18), Untouched);
}

// An own bitmap is drawn only when it holds the whole source rectangle.
TEST(DrawMaskState, SourceOnePixelWiderThanItsBitmapDrawsNothing) {
  TBorderImage image;
  image.Mask.SourceRect.right = 21;
  auto target = Bitmap32(20, 20, Untouched);
  DrawMaskState(target.get(), gui::Point(0, 0), 0, graphics::EmptyCacheInfo, image.Mask, 1);
  for (int x : {0, 10, 19}) EXPECT_EQ(PixelAt(*target, x, 5), Untouched);
}

// Images in the master bitmap: opaque ones take the background in their holes (mode 1) or
// are blended half over the target (other modes); layered ones blend through their layer.
TEST(DrawMaskState, FromTheMasterBitmap) {
  TMasterOwner owner;
  auto master = Bitmap32(8, 8, [](int x, int y) { return x == 1 && y == 1 ? Key : Where(x, y); });
  owner.Master = master.get();
  graphics::TsMaskData mask;
  mask.Manager = &owner;
  mask.SourceRect = gui::Rect(0, 0, 4, 4);
  mask.StateCount = 1;
  auto parent = Bitmap32(10, 10, 0xFF0000C8);
  const graphics::TCacheInfo background{parent.get(), 0, 0, 0, true};

  auto target = Bitmap32(4, 4, 0xFF000000);
  DrawMaskState(target.get(), gui::Point(0, 0), 0, background, mask, 1);
  EXPECT_EQ(PixelAt(*target, 1, 1), 0xFF0000C8u);
  EXPECT_EQ(PixelAt(*target, 2, 3), Where(2, 3));

  target = Bitmap32(4, 4, 0xFF000000);
  DrawMaskState(target.get(), gui::Point(0, 0), 0, background, mask, 2);
  EXPECT_EQ(PixelAt(*target, 1, 1), 0xFF000000u);
  EXPECT_EQ(PixelAt(*target, 2, 2) & 0xFFFFFF, (Where(2, 2) & 0xFFFFFF) >> 1 & 0x7F7F7F);

  mask.MaskMode = 1;  // the layer below, rows 4 to 7, is the image itself: not 0, not 255
  mask.SourceRect = gui::Rect(4, 0, 8, 8);
  target = Bitmap32(4, 4, 0xFF000000);
  DrawMaskState(target.get(), gui::Point(0, 0), 0, background, mask, 1);
  EXPECT_NE(PixelAt(*target, 0, 0), 0xFF000000u);
}

// The pixels of Target that break Rule(x, y, pixel), as "x,y" texts.
template <class TRule>
std::vector<std::string> Breaking(gui::TBitmap& Target, TRule Rule) {
  std::vector<std::string> out;
  for (int y = 0; y < Target.Height(); ++y)
    for (int x = 0; x < Target.Width(); ++x)
      if (!Rule(x, y, PixelAt(Target, x, y))) out.push_back(std::to_string(x) + "," + std::to_string(y));
  return out;
}

// Masks naming rectangles partly or wholly outside their bitmaps, frames past the image and
// borders wider than the image: nothing is read or written outside a bitmap (the sanitizer
// build checks), a border image changes nothing outside its rectangle, and the pixels an
// opaque image draws are pixels of its bitmap or of the background, never of memory beside.
TEST(MaskPaintBounds, HostileMasksStayInsideTheirBitmaps) {
  struct TCase {
    gui::TRect Source;
    int States, MaskMode, Border, Options;
  } cases[] = {
      {{-10, -10, 10, 10}, 1, 0, 8, 5},    {{10, 10, 60, 60}, 2, 1, 8, 4},   {{0, 0, 20, 40}, 1, 1, 30, 4},
      {{0, 0, 1000, 1000}, 7, 3, 0, 4},    {{0, 0, 20, 20}, 1, 0, -5, 5},    {{-100000, 0, 20, 20}, 2, 2, 4, 4},
      {{0, 0, 20, 20}, -3, 0, 4, 4},       {{5, 35, 25, 45}, 1, 1, 2, 4},    {{0, 0, 20, 20}, 1, 0, 1000, 4},
      {{0, 0, 40, 40}, 1, 0, 8, 4},
  };
  constexpr uint32_t rgb = 0xFFFFFF, parentPixel = 0xFF102030;
  int drawn = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Source.left << "," << c.Source.top << " " << c.States << " border " << c.Border);
    for (bool own : {false, true}) {
      TBorderImage image(1, true);
      image.Owner.Master = image.Bitmap.get();
      if (!own) image.Mask.Bitmap = nullptr;
      image.Mask.SourceRect = c.Source;
      image.Mask.StateCount = int16_t(c.States);
      image.Mask.MaskMode = int16_t(c.MaskMode);
      image.Mask.BorderLeft = image.Mask.BorderTop = image.Mask.BorderRight = image.Mask.BorderBottom = int16_t(c.Border);
      image.Mask.Options = int16_t(c.Options);
      // What an opaque image may put down: its bitmap's pixels and the background's.
      std::set<uint32_t> inside = {parentPixel & rgb, Untouched & rgb};
      for (int y = 0; y < image.Bitmap->Height(); ++y)
        for (int x = 0; x < image.Bitmap->Width(); ++x) inside.insert(PixelAt(*image.Bitmap, x, y) & rgb);
      const auto fromInside = [&](uint32_t pixel) { return c.MaskMode != 0 || inside.count(pixel & rgb) > 0; };
      auto parent = Bitmap32(5, 5, parentPixel);
      const graphics::TCacheInfo background{parent.get(), -3, 2, 0, true};
      for (const gui::TRect& r : {gui::Rect(-5, -5, 30, 30), gui::Rect(3, 3, 12, 9), gui::Rect(-1000000, 0, 1000000, 13)}) {
        auto target = Bitmap32(17, 13, Untouched);
        DrawSkinMask(target.get(), r, background, image.Mask, 1, true);
        EXPECT_EQ(Breaking(*target, [&](int x, int y, uint32_t pixel) {
                    const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    drawn += pixel != Untouched;
                    return in ? fromInside(pixel) : pixel == Untouched;
                  }),
                  std::vector<std::string>{})
            << "over " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      }
      for (const gui::TPoint& p : {gui::Point(-30, -30), gui::Point(10, 8), gui::Point(0, 0)})
        for (int mode : {1, 2}) {
          auto target = Bitmap32(17, 13, Untouched);
          DrawMaskState(target.get(), p, 5, background, image.Mask, mode);
          if (mode == 1) {  // faded pixels mix with the target's
            EXPECT_EQ(Breaking(*target, [&](int, int, uint32_t pixel) { return fromInside(pixel); }),
                      std::vector<std::string>{})
                << "at " << p.x << "," << p.y;
          }
        }
    }
  }
  EXPECT_GT(drawn, 0) << "the images that overlap their bitmaps draw";
}

}  // namespace
}  // namespace skin
