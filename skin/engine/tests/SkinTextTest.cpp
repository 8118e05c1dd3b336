// Captions in section colours, on canvases and into 32-bit bitmaps: which pixels get the font
// colour and which each contour colour, the hot state, disabled text, and that a bitmap keeps
// every pixel the text does not touch. The dialog face is drawn unsmoothed, so the text's
// pixels are known exactly from one plain drawing of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/Blending.h"
#include "graphics/Fast32.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Text.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/tests/PaintSkin.h"
#include "skin/engine/tests/PixelFixtures.h"

namespace skin {
namespace {

using namespace skin::testing;
using kit::ColorValue;
using kit::TRgba;

constexpr TRgba Face{240, 236, 232}, Font{0, 0, 128}, HotFont{128, 0, 0};
constexpr TRgba Left{200, 0, 0}, Top{0, 200, 0}, Right{0, 0, 200}, Bottom{200, 200, 0};
constexpr TRgba HotLeft{1, 2, 3}, HotBottom{4, 5, 6};

kit::TSkin TextSkin() {
  kit::TSkin skin;
  skin.Name = "Text";
  skin.Images.push_back(CanvasImage("TEXT.BMP", 4, 4));
  skin.Section("GLOBALINFO").Set("VERSION", "7").Set("MASTERBITMAP", "TEXT.BMP");
  skin.Section("CONTOURED")
      .Set("STATES", 2)
      .Set("COLOR", ColorValue(Face))
      .Set("FONTCOLOR", ColorValue(Font))
      .Set("HOTFONTCOLOR", ColorValue(HotFont))
      .Set("TCLEFT", ColorValue(Left))
      .Set("TCTOP", ColorValue(Top))
      .Set("TCRIGHT", ColorValue(Right))
      .Set("TCBOTTOM", ColorValue(Bottom))
      .Set("HOTTCLEFT", ColorValue(HotLeft))
      .Set("HOTTCBOTTOM", ColorValue(HotBottom));
  skin.Section("PLAIN").Set("STATES", 1).Set("COLOR", ColorValue(Face)).Set("FONTCOLOR", ColorValue(Font));
  return skin;
}

constexpr const char* Caption = "Hi, Wq";
constexpr win::UINT Format = win::DT_LEFT | win::DT_SINGLELINE;
const gui::TRect R = gui::Rect(5, 3, 60, 19);

void UseDialogFace(gui::TBitmap& Bitmap) {
  Bitmap.Canvas()->Font()->SetName("MS Sans Serif");
  Bitmap.Canvas()->Font()->SetSize(10);
}

// The pixels the caption covers in R, from one plain drawing.
std::vector<std::vector<bool>> InkOf(int Width, int Height) {
  auto plain = Bitmap32(Width, Height, 0xFFFFFFFF);
  UseDialogFace(*plain);
  plain->Canvas()->Brush()->SetStyle(gui::bsClear);
  plain->Canvas()->Font()->SetColor(gui::clBlack);
  gui::TRect r = R;
  win::DrawTextA(plain->Canvas()->Handle(), Caption, int(std::string_view(Caption).size()), &r, Format);
  std::vector<std::vector<bool>> ink(Height, std::vector<bool>(Width));
  int count = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) count += ink[y][x] = (PixelAt(*plain, x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(count, 20);
  return ink;
}

// The colour each pixel must show: the font colour over the caption's pixels, else the last
// contour drawn there (left, top, right, bottom in that order), else Background; 0 for a
// side without contour.
using TExpectedPixel = std::function<uint32_t(int, int)>;
TExpectedPixel Expected(const std::vector<std::vector<bool>>& Ink, uint32_t FontPixel, const uint32_t (&Sides)[4],
                 const std::function<uint32_t(int, int)>& Background) {
  return [=, &Ink](int x, int y) {
    auto at = [&](int px, int py) {
      return py >= 0 && px >= 0 && py < int(Ink.size()) && px < int(Ink[0].size()) && Ink[py][px];
    };
    if (at(x, y)) return FontPixel;
    // The text moved left, up, right and down: pixel (x, y) shows it when (x + 1, y) ... is ink.
    const bool covered[4] = {at(x + 1, y), at(x, y + 1), at(x - 1, y), at(x, y - 1)};
    for (int side = 3; side >= 0; --side)
      if (Sides[side] && covered[side]) return Sides[side];
    return Background(x, y);
  };
}

using SkinText = TSkinSuite<TextSkin>;

// One caption: the writer's flag (enabled or contour) and hot flag, and the colours it gives.
struct TTextCase {
  const char* Name;
  const char* Section;
  bool Flag, Hot;
  uint32_t FontPixel;
  uint32_t Sides[4];
};

TEST_F(SkinText, SectionTextOnACanvas) {
  const auto ink = InkOf(66, 24);
  const uint32_t white = 0xFFFFFFFF;
  const uint32_t disabled = 0xFF000000 | graphics::ExchangeRedBlue(uint32_t(
                                             graphics::MixColors(ColorValue(Font), ColorValue(Face), 0.4)));
  const TTextCase cases[] = {
      {"contours in the normal state", "CONTOURED", true, false, Pixel(Font),
       {Pixel(Left), Pixel(Top), Pixel(Right), Pixel(Bottom)}},
      {"contours of the hot state", "CONTOURED", true, true, Pixel(HotFont), {Pixel(HotLeft), 0, 0, Pixel(HotBottom)}},
      {"no contours: the text once", "PLAIN", true, false, Pixel(Font), {0, 0, 0, 0}},
      {"disabled: dimmed, no contours", "CONTOURED", false, true, disabled, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto target = Bitmap32(66, 24, white);
    UseDialogFace(*target);
    WriteTextForSection(target->Canvas(), Caption, c.Flag, manager, c.Hot, Section(*manager, c.Section), Format, R);
    ExpectEvery(*target, 0xFFFFFF, Expected(ink, c.FontPixel, c.Sides, [&](int, int) { return white; }), c.Name);
  }
  // Without a valid section nothing is written.
  auto target = Bitmap32(66, 24, white);
  UseDialogFace(*target);
  WriteTextForSection(target->Canvas(), Caption, true, manager, false, -1, Format, R);
  WriteTextForSection(target->Canvas(), Caption, true, manager, false, 999, Format, R);
  ExpectEvery(*target, 0xFFFFFFFF, [&](int, int) { return white; }, "no section");
}

TEST_F(SkinText, TextIntoA32BitBitmapTouchesOnlyItsPixels) {
  const auto ink = InkOf(66, 24);
  auto background = [](int x, int y) { return Where(x, y, 0x10) & 0x33FFFFFF; };  // alpha 0x33
  const TTextCase cases[] = {
      {"with contours", "CONTOURED", true, false, Pixel(Font), {Pixel(Left), Pixel(Top), Pixel(Right), Pixel(Bottom)}},
      {"hot, with contours", "CONTOURED", true, true, Pixel(HotFont), {Pixel(HotLeft), 0, 0, Pixel(HotBottom)}},
      {"without contours", "CONTOURED", false, false, Pixel(Font), {0, 0, 0, 0}},
      {"no section: the canvas font's colour", "NOSUCH", true, false, 0xFF00FF00, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto target = Bitmap32(66, 24, background);
    UseDialogFace(*target);
    target->Canvas()->Font()->SetColor(0x00FF00);
    WriteSkinText(target.get(), Caption, c.Flag, manager, c.Hot, Section(*manager, c.Section), Format, R);
    ExpectEvery(*target, 0xFFFFFFFF, Expected(ink, c.FontPixel, c.Sides, background), c.Name);
  }
}

}  // namespace
}  // namespace skin
