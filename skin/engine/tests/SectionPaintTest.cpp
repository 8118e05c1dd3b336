// Skin sections painted into 32-bit bitmaps, compared pixel by pixel: colour, transparency over
// ready, not-ready and unknown backgrounds, textures and gradients, states, corner images,
// border images and the device-context variants.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "graphics/Gradients.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Canvas.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/tests/PaintSkin.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;
using kit::ColorValue;
using kit::TRgba;

// Paints sections of one small made-up skin into bitmaps prefilled with a marker value, then
// compares pixels with a rule for each position, so wrong colours and painting outside the
// rectangle both fail. PaintSkin describes the sections, the suite loads them once into a shared
// manager, and the tests find sections and masks by name and call the paint routines directly.
// Backgrounds come as cache infos: a ready bitmap, a fill colour alone, or nothing known. The
// colours below all differ, so a wrong state, corner or frame shows up as a wrong value.
constexpr TRgba Normal{10, 20, 30}, Hot{40, 50, 60}, Grey{100, 100, 100}, Texture{200, 0, 50};
constexpr TRgba Corner[4] = {{1, 90, 1}, {2, 91, 2}, {3, 92, 3}, {4, 93, 4}};
constexpr TRgba Frame0{250, 10, 10}, Frame1{10, 250, 10}, Framed{30, 30, 90}, FramedHot{60, 60, 120};
constexpr TRgba Layered{0, 120, 240};

// Gives each behaviour its own section, so a test can name the one it needs. All mask strips go
// into the one master image; changing a colour, percentage or strip size here changes the numbers
// worked out in the tests below.
kit::TSkin PaintSkin() {
  kit::TSkin skin;
  skin.Name = "Paint";
  const std::string master = "PAINT.BMP";
  skin.Images.push_back(CanvasImage(master, 64));
  skin.Section("GLOBALINFO").Set("VERSION", "7").Set("MASTERBITMAP", master);
  skin.Section("OPAQUE").Set("COLOR", ColorValue(Normal)).Set("HOTCOLOR", ColorValue(Hot)).Set("STATES", 2);
  skin.Section("ONESTATE").Set("COLOR", ColorValue(Normal)).Set("HOTCOLOR", ColorValue(Hot)).Set("STATES", 1);
  skin.Section("THREE").Set("COLOR", ColorValue(Normal)).Set("HOTCOLOR", ColorValue(Hot)).Set("STATES", 3);
  skin.Section("CLEAR").Set("COLOR", ColorValue({1, 2, 3})).Set("TRANSPARENCY", 100).Set("STATES", 1);
  // Colours keep red in the low byte, so 0x0000FF is pure red and its opaque pixel is 0xFFFF0000.
  // With only one channel set, the blended results are easy to work out by hand.
  skin.Section("HALF").Set("COLOR", 0x0000FF).Set("TRANSPARENCY", 40).Set("STATES", 1);
  skin.Section("IMAGE30").Set("COLOR", ColorValue(Grey)).Set("IMAGEPERCENT", 30).Set("STATES", 1);
  kit::AddTildeMask(skin, "IMAGE30", "PATTERN", master, SolidFrames({Texture}, 4, 4), 0);
  skin.Section("GRADTEX")
      .Set("COLOR", ColorValue(Grey))
      .Set("IMAGEPERCENT", 50)
      .Set("GRADIENTPERCENT", 50)
      .Set("GRADIENTDATA", "0;16777215;100;0;0")
      .Set("STATES", 1);
  kit::AddTildeMask(skin, "GRADTEX", "PATTERN", master, SolidFrames({{0, 0, 250}}, 4, 4), 0);
  skin.Section("CORNERS").Set("COLOR", ColorValue(Grey)).Set("STATES", 1);
  const char* corners[] = {"IMGTOPLEFT", "IMGTOPRIGHT", "IMGBTMLEFT", "IMGBTMRIGHT"};
  // The order of the names is the order of Corner[] and of the corner numbers in
  // ItemCornersBorderAndBounds: top left, top right, bottom left, bottom right. Two as the hole
  // size leaves three key pixels open at each corner of a 5 x 5 image: (0, 0), (1, 0) and (0, 1)
  // and their mirror images.
  for (int i = 0; i < 4; ++i) kit::AddAtMask(skin, "CORNERS", corners[i], master, SolidFrames({Corner[i]}, 5, 5, 2));
  skin.Section("FRAMED").Set("COLOR", ColorValue(Framed)).Set("HOTCOLOR", ColorValue(FramedHot)).Set("STATES", 2);
  // One 10 x 10 frame for each of the two states, with borders 3 pixels wide. The tests rely on
  // that 3 to tell the frame's area from the section's colour.
  kit::AddCaretMask(skin, "FRAMED", "BORDERSMASK", master, SolidFrames({Frame0, Frame1}, 10, 10, 2), {3, 3, 3, 3}, 0);
  // A layered texture: tiled over the finished background in draw mode 10 (normal state), and
  // tiled in the layers in the hot state.
  skin.Section("LAYERED")
      .Set("COLOR", ColorValue(Grey))
      .Set("HOTCOLOR", ColorValue(Grey))
      .Set("HOTIMAGEPERCENT", 100)
      .Set("STATES", 2);
  kit::AddTildeMask(skin, "LAYERED", "PATTERN", master, SolidFrames({Layered}, 4, 4, 0, {0}), 10, 1);
  kit::AddTildeMask(skin, "LAYERED", "HOTPATTERN", master, SolidFrames({Layered}, 4, 4, 0, {0}), 0, 1);
  return skin;
}

// The manager is static and shared by the tests of this suite, so a test must not change the skin
// or its result would depend on the order of the tests.
class SectionPaint : public TSkinSuite<PaintSkin> {
protected:
  static int Index(std::string_view name) { return Section(*manager, name); }
  static int Mask(std::string_view section, std::string_view property) {
    return MaskIndexOf(&manager->Skin(), Index(section), section, property);
  }
};

// Every pixel of the target: inside R as Inside says, outside untouched.
// A background known only by its colour (0xFF00FF: nothing known).
graphics::TCacheInfo Filled(gui::TColor Color) {
  // Starts from the empty info and sets the colour alone, so there is no bitmap to copy from. The
  // colour has red in the low byte: 0x563412 is painted as the pixel 0xFF123456.
  graphics::TCacheInfo bg = graphics::EmptyCacheInfo;
  bg.FillColor = Color;
  return bg;
}

// Compares all 32 bits, so a wrong alpha fails too. R is half open, and Inside is called only for
// positions within it; with an empty R an empty function may be passed, and the check becomes that
// nothing was painted.
void ExpectPixels(gui::TBitmap& Target, const gui::TRect& R, const std::function<uint32_t(int, int)>& Inside,
                  const std::string& Case) {
  ExpectEvery(Target, 0xFFFFFFFF, [&](int x, int y) {
    return x >= R.left && x < R.right && y >= R.top && y < R.bottom ? Inside(x, y) : Untouched;
  }, Case);
}

// A state is limited to the section's states however far apart the two lie.
TEST(SectionStates, AreLimitedToTheSectionsStates) {
  struct Case {
    int states, state, want;
  } cases[] = {{4, 3, 3},         {4, 9, 3},        {4, -1, 0},      {4, INT_MIN, 0}, {1, 3, 0},
               {0, 3, 0},         {-3, 2, 0},       {INT_MIN, 5, 0}, {INT_MIN, INT_MIN, 0},
               {INT_MAX, INT_MAX, INT_MAX - 1}};
  // The result lies between 0 and the count less one, and is 0 when the count is zero or negative:
  // 4 states and state 9 give 3. The extreme values catch arithmetic that overflows, such as
  // taking 1 from a count of INT_MIN.
  for (const Case& c : cases) {
    TsGeneralData section;
    section.StateCount = c.states;
    EXPECT_EQ(LimitSectionState(section, c.state), c.want) << c.states << " states, state " << c.state;
  }
}

TEST_F(SectionPaint, BackgroundByTransparencyStateAndOverride) {
  // Without a loaded skin every case below would fail for the same reason, so stop here.
  ASSERT_TRUE(manager->Skin().Data.Active);
  auto background = Bitmap32(40, 40, [](int x, int y) { return Where(x, y); });
  auto black = Bitmap32(40, 40, 0xFF000000);
  const graphics::TCacheInfo fill = Filled(0x563412);
  const graphics::TCacheInfo zero = Filled(0);
  const graphics::TCacheInfo unknown = Filled(0xFF00FF);
  // R's corner and the position differ on purpose, so mixing up target and background coordinates
  // shows. In the ready case with offsets (3, 4), target pixel (2, 3) must come from background
  // pixel (5 + 3, 6 + 4) = (8, 10).
  const gui::TRect R = gui::Rect(2, 3, 10, 9);
  const gui::TPoint position = gui::Point(5, 6);
  auto solid = [](uint32_t p) { return [p](int, int) { return p; }; };
  // The transparency cases depend on what is known of the background. A fill colour is blended in:
  // 60 % of red 255 over 0 is 153, or 0x99. With nothing known the section's own colour is painted
  // in full, so CLEAR gives its (1, 2, 3) in spite of transparency 100.
  const struct {
    const char* Name;
    const char* Section;
    graphics::TCacheInfo Bg;
    int State;
    gui::TColor Override;
    std::function<uint32_t(int, int)> Want;
  } cases[] = {
      {"opaque, normal", "OPAQUE", unknown, 0, SectionOwnColor, solid(Pixel(Normal))},
      {"opaque, hot", "OPAQUE", unknown, 1, SectionOwnColor, solid(Pixel(Hot))},
      {"state above the last paints the last", "OPAQUE", unknown, 7, SectionOwnColor, solid(Pixel(Hot))},
      {"one state paints it for every state", "ONESTATE", unknown, 1, SectionOwnColor, solid(Pixel(Normal))},
      {"state 7 of 3 is hot", "THREE", unknown, 7, SectionOwnColor, solid(Pixel(Hot))},
      {"negative state is normal", "THREE", unknown, -4, SectionOwnColor, solid(Pixel(Normal))},
      // The background's pixel under each target pixel: R's corner lies at the position plus
      // the cache info's offsets (3, 4).
      {"transparency 100 over a ready background", "CLEAR", graphics::MakeCacheInfo(background.get(), 3, 4), 0,
       SectionOwnColor, [&](int x, int y) { return Where(x - R.left + 5 + 3, y - R.top + 6 + 4); }},
      {"transparency 100 over a fill colour", "CLEAR", fill, 0, SectionOwnColor, solid(0xFF123456)},
      {"transparency 100 over nothing known", "CLEAR", unknown, 0, SectionOwnColor, solid(0xFF010203)},
      {"transparency 40 over fill colour 0", "HALF", zero, 0, SectionOwnColor, solid(0xFF990000)},
      {"transparency 40 over nothing known", "HALF", unknown, 0, SectionOwnColor, solid(0xFFFF0000)},
      // (d * 102 + s * 153 + 127) div 256 on every byte: red 152, alpha 254.
      {"transparency 40 over a ready black background", "HALF", graphics::MakeCacheInfo(black.get()), 0,
       SectionOwnColor, solid(0xFE980000)},
      // 30 % of the texture (200, 0, 50), 70 % of the colour (100, 100, 100).
      {"image percent 30", "IMAGE30", unknown, 0, SectionOwnColor, solid(0xFF824655)},
      {"colour override is opaque", "HALF", zero, 0, 0x00FF00, solid(0xFF00FF00)},
      {"colour override over a transparent section", "CLEAR", graphics::MakeCacheInfo(background.get()), 0, 0x0000FF,
       solid(0xFFFF0000)},
  };
  for (const auto& c : cases) {
    // A fresh target for each case, since pixels left over from the case before could hide that a
    // routine painted nothing.
    auto target = Bitmap32(14, 12, Untouched);
    // The two -1 values say that the caller hands over no layered textures. The IMAGE30 case still
    // expects its pattern mixed in, so the section's plain texture has to be found without the
    // caller's help.
    PaintSectionBackground(Index(c.Section), c.Section, c.Bg, c.Override, -1, -1, manager, target.get(), position, R,
                           c.State);
    ExpectPixels(*target, R, c.Want, c.Name);
  }
}

TEST_F(SectionPaint, GradientOverTextureIsOneStep) {
  const int section = Index("GRADTEX"), texture = Mask("GRADTEX", "PATTERN");
  // The index is used on Masks below, so a pattern that was not found must end the test first.
  ASSERT_GE(texture, 0);
  const gui::TRect R = gui::Rect(0, 0, 12, 10);
  auto painted = Bitmap32(12, 10, Untouched);
  PaintSectionBackground(section, "GRADTEX", graphics::EmptyCacheInfo, SectionOwnColor, -1, -1, manager, painted.get(),
                         gui::Point(0, 0), R, 0);
  const graphics::TsMaskData& mask = manager->Skin().Masks[texture];
  auto expected = Bitmap32(12, 10, Untouched);
  // The expected picture comes from one direct call of the gradient routine with the section's own
  // gradient and the pattern's place in the master bitmap. 127 is 50 % of 255, rounded down.
  // Painting the texture and the gradient in separate steps could round differently, and the
  // comparison is exact.
  graphics::PaintGradientOverTexture(expected.get(), R, *manager->Skin().Sections[section].Gradient,
                                     manager->MasterBitmap(), mask.SourceRect, 127);
  // The comparison alone would also pass if both pictures lacked the texture, hence the extra
  // check on one pixel. The weight 127 makes 250 into 124 and not 125, whether the product is
  // divided by 255 or by 256.
  ExpectPixels(*painted, R, [&](int x, int y) { return PixelAt(*expected, x, y); }, "gradient over texture");
  // The texture shows in it: blue of the first row is half the texture's 250 over black.
  EXPECT_EQ(PixelAt(*painted, 0, 0) & 0xFF, 124u);
}

TEST_F(SectionPaint, LayeredTexturesOfTheCaller) {
  const int section = Index("LAYERED");
  // Both layered textures have the same colour, so the two states are told apart by how the tiles
  // cover the target and by the alpha they leave, not by colour.
  const int normal = Mask("LAYERED", "PATTERN"), hot = Mask("LAYERED", "HOTPATTERN");
  ASSERT_GE(normal, 0);
  ASSERT_GE(hot, 0);
  const graphics::TCacheInfo fill = Filled(0x0000FF);
  const gui::TRect R = gui::Rect(0, 0, 10, 10);
  // Normal state, draw mode 10: whole tiles up to (8, 8), the strips beyond show the fill colour.
  auto target = Bitmap32(10, 10, Untouched);
  // The hot index goes before the normal one. Two whole 4-pixel tiles fit into 10 pixels, which
  // covers 0 to 7; columns and rows 8 and 9 must show the red fill colour and not the section's
  // grey.
  PaintSectionBackground(section, "LAYERED", fill, SectionOwnColor, hot, normal, manager, target.get(),
                         gui::Point(0, 0), R, 0);
  ExpectPixels(*target, R, [](int x, int y) { return x < 8 && y < 8 ? Pixel(Layered) : 0xFFFF0000; }, "mode 10");
  // Without the caller's index nothing is tiled over the section's colour.
  target = Bitmap32(10, 10, Untouched);
  // The section is opaque, so the red fill colour must not show anywhere either.
  PaintSectionBackground(section, "LAYERED", fill, SectionOwnColor, -1, -1, manager, target.get(), gui::Point(0, 0),
                         R, 0);
  ExpectPixels(*target, R, [](int, int) { return Pixel(Grey); }, "no texture given");
  // Hot state: the given layered texture fills the layers (image percent 100), cut tiles
  // included; its layer blends the colour channels and leaves the alpha.
  target = Bitmap32(10, 10, Untouched);
  // The expected pixel is 0x110078F0: the layer's colour (0, 120, 240) under the alpha 0x11 of the
  // marker. The outcome therefore depends on what the target held before, and a fresh one is
  // needed. Here the third tile is cut to 2 pixels and still drawn.
  PaintSectionBackground(section, "LAYERED", fill, SectionOwnColor, hot, normal, manager, target.get(),
                         gui::Point(0, 0), R, 1);
  ExpectPixels(*target, R, [](int, int) { return (Pixel(Layered) & 0xFFFFFF) | (Untouched & 0xFF000000); },
               "hot layers");
}

TEST_F(SectionPaint, ItemCornersBorderAndBounds) {
  // Corner images: their holes (dx + dy < 2 from each corner of the 5 x 5 image) keep the
  // section's colour.
  auto target = Bitmap32(22, 18, Untouched);
  // One pixel is left free on every side of the 22 x 18 target, so painting past an edge of R is
  // noticed.
  const gui::TRect R = gui::Rect(1, 1, 21, 17);
  PaintSectionItem(Index("CORNERS"), "CORNERS", graphics::EmptyCacheInfo, -1, -1, manager, target.get(),
                   gui::Point(0, 0), R, 0);
  ExpectPixels(
      *target, R,
      [&](int x, int y) {
        // Distances to the four edges, each 0 on the outermost pixel; R's right and bottom are
        // exclusive, hence the - 1.
        const int dx = x - R.left, dy = y - R.top, rx = R.right - 1 - x, by = R.bottom - 1 - y;
        const int corner = dx < 5 && dy < 5 ? 0 : rx < 5 && dy < 5 ? 1 : dx < 5 && by < 5 ? 2 : rx < 5 && by < 5 ? 3 : -1;
        if (corner < 0) return Pixel(Grey);
        // Turns the distances into a position inside the 5 x 5 corner image; on the right and at
        // the bottom the image ends at R's edge, so the count runs backwards from 4. Pixel (18, 3)
        // has rx = 2 and dy = 2, which is (2, 2) in the top right image.
        const int lx = corner % 2 ? 4 - rx : dx, ly = corner / 2 ? 4 - by : dy;
        // An image has holes at all four of its own corners, not just at the one on R's corner, so
        // the distance to the nearer side is taken in both directions. Pixel (20, 1) is (4, 0) in
        // its image, the sum is 0 and the grey stays.
        return std::min(lx, 4 - lx) + std::min(ly, 4 - ly) < 2 ? Pixel(Grey) : Pixel(Corner[corner]);
      },
      "corner images");

  // Border image in the state; its corner holes show the background under each pixel.
  auto background = Bitmap32(40, 40, [](int x, int y) { return Where(x, y); });
  for (int state : {0, 1}) {
    target = Bitmap32(24, 20, Untouched);
    const gui::TRect F = gui::Rect(2, 2, 22, 18);
    PaintSectionItem(Index("FRAMED"), "FRAMED", graphics::MakeCacheInfo(background.get(), 1, 1), -1, -1, manager,
                     target.get(), gui::Point(7, 8), F, state);
    ExpectPixels(
        *target, F,
        [&](int x, int y) {
          // Distance to the nearer side in each direction, so one rule serves all four corners and
          // edges.
          const int dx = std::min(x - F.left, F.right - 1 - x), dy = std::min(y - F.top, F.bottom - 1 - y);
          // FRAMED is opaque, yet its border's holes show the background and not the section's
          // colour, unlike the holes of corner images. Target pixel (2, 2) must hold background
          // pixel (0 + 7 + 1, 0 + 8 + 1) = (8, 9).
          if (dx + dy < 2) return Where(x - F.left + 7 + 1, y - F.top + 8 + 1);
          if (dx < 3 || dy < 3) return Pixel(state ? Frame1 : Frame0);
          return Pixel(state ? FramedHot : Framed);
        },
        "border image, state " + std::to_string(state));
  }

  // Rectangles not inside the bitmap paint nothing.
  for (const gui::TRect& outside : {gui::Rect(0, 0, 23, 18), gui::Rect(-1, 0, 10, 10), gui::Rect(0, 0, 22, 19),
                                    gui::Rect(5, 5, 5, 10)}) {
    // The target is 22 x 18. The rectangles go one pixel too far right, start one pixel left of
    // it, go one pixel too low, and have no width. The first three overlap the bitmap, so this
    // also shows that they are refused whole and not clipped.
    target = Bitmap32(22, 18, Untouched);
    PaintSectionItem(Index("OPAQUE"), "OPAQUE", graphics::EmptyCacheInfo, -1, -1, manager, target.get(),
                     gui::Point(0, 0), outside, 0);
    ExpectPixels(*target, gui::Rect(0, 0, 0, 0), {}, "outside");
  }
  // Invalid sections and a missing target paint nothing and do not fail.
  target = Bitmap32(22, 18, Untouched);
  // R is valid for this target, so the section index alone must stop the painting, both below the
  // range and above it.
  PaintSectionItem(-1, "", graphics::EmptyCacheInfo, -1, -1, manager, target.get(), gui::Point(0, 0), R, 0);
  PaintSectionItem(9999, "", graphics::EmptyCacheInfo, -1, -1, manager, target.get(), gui::Point(0, 0), R, 0);
  // With no target there is nothing to compare; the call only has to return.
  PaintSectionItem(Index("OPAQUE"), "OPAQUE", graphics::EmptyCacheInfo, -1, -1, manager, nullptr, gui::Point(0, 0), R,
                   0);
  ExpectPixels(*target, gui::Rect(0, 0, 0, 0), {}, "invalid section");
}

TEST_F(SectionPaint, IntoAndOverDeviceContexts) {
  // Into a device context: only R changes.
  auto target = Bitmap32(30, 20, Untouched);
  const gui::TRect R = gui::Rect(5, 4, 15, 12);
  PaintSectionToDC(Index("OPAQUE"), "OPAQUE", graphics::EmptyCacheInfo, manager, target->Canvas()->Handle(),
                   gui::Point(0, 0), R, 1);
  // The alpha byte is compared as well, so the pixels must arrive in the context's bitmap fully
  // opaque.
  ExpectPixels(*target, R, [](int, int) { return Pixel(Hot); }, "to DC");
  target = Bitmap32(30, 20, Untouched);
  // Most of this rectangle lies inside the bitmap, but a negative left edge stops the whole call,
  // as for bitmaps.
  PaintSectionToDC(Index("OPAQUE"), "OPAQUE", graphics::EmptyCacheInfo, manager, target->Canvas()->Handle(),
                   gui::Point(0, 0), gui::Rect(-1, 4, 15, 12), 1);
  ExpectPixels(*target, gui::Rect(0, 0, 0, 0), {}, "negative left");

  // Over a device context: the background is the context's area from R's top-left.
  auto screen = Bitmap32(40, 30, [](int x, int y) { return Where(x, y); });
  const win::HDC dc = screen->Canvas()->Handle();
  // CLEAR is fully transparent, so it shows just what was taken as background: the context's
  // pixels, shifted by the rectangle's corner (6, 7), or without a context the given colour
  // 0x112233, which is the pixel 0xFF332211.
  const struct {
    const char* Name;
    const char* Section;
    const char* Fallback;
    win::HDC DC;
    int WantIndex;
    std::function<uint32_t(int, int)> Want;
  } cases[] = {
      {"transparent over the context", "CLEAR", "", dc, Index("CLEAR"), [](int x, int y) { return Where(x + 6, y + 7); }},
      {"transparent without context", "CLEAR", "", nullptr, Index("CLEAR"), [](int, int) { return 0xFF332211; }},
      {"fallback section", "NOSUCH", "OPAQUE", dc, Index("OPAQUE"), [](int, int) { return Pixel(Normal); }},
      {"neither section", "NOSUCH", "NOTHIS", dc, -1, nullptr},
  };
  for (const auto& c : cases) {
    auto over = Bitmap32(8, 6, Untouched);
    // The return value is the index of the section that was painted, so a caller can tell the
    // fallback from the first choice, and -1 when neither exists. The rectangle is 8 x 6, the size
    // of the target.
    EXPECT_EQ(PaintSectionOverDC(over.get(), c.Section, c.Fallback, c.DC, 0x112233, gui::Rect(6, 7, 14, 13), manager, 0),
              c.WantIndex)
        << c.Name;
    // A case without a Want function expects an untouched target; the empty rectangle keeps the
    // missing function from being called.
    ExpectPixels(*over, c.Want ? gui::Rect(0, 0, 8, 6) : gui::Rect(0, 0, 0, 0), c.Want, c.Name);
  }
}

TEST_F(SectionPaint, WithTheCallersMaskAndTextures) {
  const int framed = Mask("FRAMED", "BORDERSMASK"), texture = Mask("IMAGE30", "PATTERN");
  const graphics::TCacheInfo zero = Filled(0);
  const graphics::TCacheInfo fill = Filled(0x563412);
  const graphics::TCacheInfo unknown = Filled(0xFF00FF);
  auto black = Bitmap32(40, 40, 0xFF000000);
  const gui::TRect R = gui::Rect(0, 0, 12, 12);
  // The first case differs from PaintSectionBackground on purpose: there HALF over the same fill
  // colour gives 0xFF990000, here it stays pure red. In the last case only the hot texture is
  // given while the state is normal, so it must be ignored and the grey remains.
  const struct {
    const char* Name;
    const char* Section;
    int Texture, HotTexture, State;
    graphics::TCacheInfo Bg;
    uint32_t Want;
  } cases[] = {
      // A not-ready background never mixes in.
      {"transparency 40 over fill colour 0", "HALF", -1, -1, 0, zero, 0xFFFF0000},
      {"transparency 40 over a ready background", "HALF", -1, -1, 0, graphics::MakeCacheInfo(black.get()), 0xFE980000},
      {"transparency 100 over a fill colour", "CLEAR", -1, -1, 0, fill, 0xFF123456},
      {"transparency 100 over nothing known", "CLEAR", -1, -1, 0, unknown, 0xFF010203},
      // Textures are never looked up: only the one given for the state is used.
      {"given texture", "IMAGE30", texture, -1, 0, unknown, 0xFF824655},
      {"no texture given", "IMAGE30", -1, texture, 0, unknown, Pixel(Grey)},
  };
  for (const auto& c : cases) {
    auto target = Bitmap32(14, 14, Untouched);
    // The argument order differs from PaintSectionBackground: border mask and normal texture
    // follow the section index, and the hot texture comes last. -1 as the mask means no border
    // image.
    PaintSectionWithMask(Index(c.Section), -1, c.Texture, manager, target.get(), gui::Point(0, 0), R, c.State, c.Bg,
                         c.Section, c.HotTexture);
    ExpectPixels(*target, R, [&](int, int) { return c.Want; }, c.Name);
  }
  // The caller's border image over the section.
  auto target = Bitmap32(14, 14, Untouched);
  // State 1 has to pick both the second frame of the border image and the hot colour. Pixel (1, 1)
  // is just past the corner holes, as 1 + 1 is not below 2, and within the 3-pixel border; (6, 6)
  // lies in the middle, where the section shows.
  PaintSectionWithMask(Index("OPAQUE"), framed, -1, manager, target.get(), gui::Point(0, 0), R, 1, unknown, "OPAQUE",
                       -1);
  EXPECT_EQ(PixelAt(*target, 1, 1), Pixel(Frame1));
  EXPECT_EQ(PixelAt(*target, 6, 6), Pixel(Hot));
}

}  // namespace
}  // namespace skin
