// Renders the colour and text primitives onto one sheet and saves it as a PNG in the working
// directory (the build directory under ctest), for a look.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/ColorAdjust.h"
#include "graphics/DCFills.h"
#include "graphics/GlowText.h"
#include "graphics/TextPrimitives.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/display/Headless.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/Text.h"

namespace graphics {
namespace {

using testing::TImage32;

constexpr int kWidth = 360, kHeight = 250;
constexpr uint32_t kPaper = 0xFF303840;

TEST(PrimitivesSheet, RendersAndSaves) {
  TImage32 image(kWidth, kHeight, kPaper);
  // Hue circle in 10-degree steps from a saturated orange, then saturation from -100 to 100.
  const uint32_t orange = 0xFFF08020;
  for (int i = 0; i < 36; ++i)
    for (int y = 4; y < 24; ++y)
      for (int x = 0; x < 10; ++x) image.At(i * 10 + x, y) = RotatePixelHue(i * 10 - 180, orange);
  for (int i = 0; i < 36; ++i)
    for (int y = 28; y < 48; ++y)
      for (int x = 0; x < 10; ++x) image.At(i * 10 + x, y) = AdjustSaturation(0xFF4080C0, i * 200 / 35 - 100);
  auto sheet = testing::MakeBitmap(image);

  // Greyscale of a copy of the hue strip.
  auto strip = testing::MakeBitmap([&] {
    TImage32 s(kWidth, 10);
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < 10; ++y) s.At(x, y) = image.At(x, 10);
    return s;
  }());
  GrayscaleBitmap(strip.get());
  const TImage32 grey = testing::ReadImage(*strip);

  win::HDC dc = sheet->Canvas()->Handle();
  FillDCRect(dc, {10, 66, 70, 106}, gui::clBtnFace);
  FillDCFrame(dc, {80, 66, 140, 106}, 2, 6, 2, 2, gui::clNavy);
  FillDCFrame(dc, {150, 66, 210, 106}, 1, 1, 1, 1, gui::clYellow);
  FillDCRect(dc, {220, 66, 280, 106}, gui::clTeal);
  CopyFrameStrips(dc, 290, 66, 60, 40, dc, 80, 66, 4);

  gui::TCanvas* canvas = sheet->Canvas();
  canvas->Font()->SetName("Tahoma");
  canvas->Font()->SetHeight(-16);
  canvas->Font()->SetColor(gui::clWhite);
  canvas->Brush()->SetStyle(gui::bsClear);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, win::RGB(20, 20, 20));
  const struct {
    const char* text;
    int glow, offsets;
    gui::TColor colour;
  } glows[] = {{"Glow 2", 2, 0, gui::clAqua}, {"Glow 5", 5, 15, gui::clYellow}, {"Glow 9", 9, 15, gui::clFuchsia}};
  for (size_t i = 0; i < std::size(glows); ++i) {
    const gui::TRect r{10 + int(i) * 115, 125, 110 + int(i) * 115, 150};
    std::unique_ptr<gui::TBitmap> mask;
    DrawGlowText(sheet.get(), glows[i].text, r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, glows[i].offsets,
                 glows[i].glow, glows[i].colour, mask);
    gui::TRect textRect = r;
    DrawTextOnDC(dc, glows[i].text, textRect, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  }
  std::string shortened;
  EllipsizeText(canvas, "A caption far too long for its button", 150, shortened);
  CanvasTextRect(canvas, {10, 170, 350, 195}, 10, 172, shortened);

  TImage32 out = testing::ReadImage(*sheet);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < kWidth; ++x) out.At(x, 210 + y) = grey.At(x, y) | 0xFF000000u;

  // The swatches are what the routines give, and the glow coloured the paper around its text.
  EXPECT_EQ(out.At(185, 10), RotatePixelHue(0, orange));
  EXPECT_EQ(out.At(5, 10), RotatePixelHue(-180, orange));
  EXPECT_NE(out.At(60 + 8, 137), kPaper);

  win::Surface surface;
  surface.width = kWidth;
  surface.height = kHeight;
  surface.pixels = out.Pixels;
  for (uint32_t& p : surface.pixels) p |= 0xFF000000u;
  EXPECT_TRUE(display::SavePng(surface, "graphics_primitives_sheet.png"));
}

}  // namespace
}  // namespace graphics
