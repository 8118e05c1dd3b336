// Renders the drawing routines, glow text and the start-up glyphs side by side and saves the sheet as drawing_sheet.png in the
// working directory (the build directory under ctest), for a look.
#include <gtest/gtest.h>

#include <fstream>

#include "graphics/AlphaImageList.h"
#include "graphics/DottedFrame.h"
#include "graphics/Fast32.h"
#include "graphics/GlowText.h"
#include "graphics/GlyphList.h"
#include "graphics/Gradients.h"
#include "graphics/Resample.h"
#include "graphics/RoundShadow.h"
#include "graphics/TwoPenFrame.h"
#include "graphics/tests/DrawTestSupport.h"
#include "graphics/tests/ImageFiles.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {
namespace {

using testing::TImage32;

// A small chequered picture with a diagonal, to show what the filters make of edges.
TImage32 ResampleSource() {
  TImage32 image(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      image.At(x, y) = x == y ? 0xFFFFFFFF : (x / 2 + y / 2) % 2 ? 0xFF2060C0 : 0xFFF0C020;
  return image;
}

TEST(DrawingSheet, RendersShadowsFramesGradientsResamplingGlyphsAndGlowText) {
  InitializeGradients();
  auto sheet = testing::MakeBitmap(TImage32(460, 330, 0xFFF4F4F4));
  gui::TCanvas* canvas = sheet->Canvas();

  // Shadows over a striped background: size, radius and transparency vary.
  for (int x = 0; x < 460; x += 8) FillBitmapRect32(sheet.get(), gui::Rect(x, 0, x + 4, 90), 0xE0E0E0);
  const struct {
    int transparency, size, radius;
    gui::TColor color;
  } shadows[] = {{0, 6, 8, gui::clBlack}, {40, 10, 16, gui::clBlack}, {70, 14, 30, gui::clNavy}, {20, 4, 0, gui::clMaroon}};
  for (int i = 0; i < 4; ++i)
    PaintRoundShadow(sheet.get(), gui::Bounds(10 + i * 110, 10, 100, 70), shadows[i].transparency, shadows[i].color,
                     shadows[i].size, shadows[i].radius);

  // Two-colour frames of one to four rings, and a dotted frame.
  for (int i = 0; i < 4; ++i) {
    gui::TRect r = gui::Bounds(10 + i * 90, 100, 80, 50);
    int thickness = i + 1;
    DrawTwoPenFrame(canvas->Handle(), r, gui::clWhite, thickness, gui::TColor(0x606060));
    FillBitmapRect32(sheet.get(), r, 0xD8E8F0);
  }
  DrawDottedFrame(canvas, gui::Bounds(370, 100, 80, 50), gui::clBtnFace, gui::clBlack);

  // Gradients: rows, columns, four triangles, and columns over a chequered texture.
  TsGradArray steps;
  ParseGradientData("16711680;16777215;60;0;0;16777215;255;100;0;0", steps);
  PaintGradientRect(sheet.get(), gui::Bounds(10, 160, 100, 70), steps, 0);
  ParseGradientData("32768;65535;30;1;0;65535;8388736;100;1;0", steps);
  PaintGradientRect(sheet.get(), gui::Bounds(120, 160, 100, 70), steps, 0);
  ParseGradientData("255;0;0;2;0;16777215;0;0;0;0;16711680;0;0;0;0;65280;0;0;0;0;8421504;0;0;0;0", steps);
  PaintGradientRect(sheet.get(), gui::Bounds(230, 160, 100, 70), steps, 0);
  TImage32 chequer(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) chequer.At(x, y) = (x / 4 + y / 4) % 2 ? 0xFFFFFFFF : 0xFF000000;
  auto texture = testing::MakeBitmap(chequer);
  ParseGradientData("255;16711680;100;1;0", steps);
  PaintGradientOverTexture(sheet.get(), gui::Bounds(340, 160, 110, 70), steps, texture.get(), {}, 60);

  // The 8 x 8 picture enlarged to 48 x 48 by each filter, then shrunk to 20 x 20 by filter 6.
  auto source = testing::MakeBitmap(ResampleSource());
  for (int filter = 0; filter < ResampleFilterCount; ++filter) {
    gui::TBitmap large;
    ResampleBitmap(source.get(), &large, 48, 48, filter);
    win::BitBlt(canvas->Handle(), 10 + filter * 58, 245, 48, 48, large.Canvas()->Handle(), 0, 0, win::SRCCOPY);
  }
  gui::TBitmap small;
  ResampleBitmap(source.get(), &small, 20, 20, 6);
  win::BitBlt(canvas->Handle(), 420, 245, 20, 20, small.Canvas()->Handle(), 0, 0, win::SRCCOPY);

  // The start-up glyph strips, each drawn blended over the sheet.
  InitializeGlyphList();
  for (int i = 0; i < GlyphList()->Count(); ++i) GlyphList()->Draw(canvas, 10 + i * 58, 305, i);
  FinalizeGlyphList();

  // Glow text: the glow under the caption, then the caption itself.
  const gui::TRect glowRect = gui::Rect(300, 300, 450, 324);
  std::unique_ptr<gui::TBitmap> mask;
  DrawGlowText(sheet.get(), "Glow text", glowRect, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE,
               GlowOffsetLeft | GlowOffsetUp | GlowOffsetRight | GlowOffsetDown, 4, gui::clRed, mask);
  canvas->Brush()->SetStyle(gui::bsClear);
  gui::TRect textRect = glowRect;
  win::DrawTextA(canvas->Handle(), "Glow text", -1, &textRect, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);

  TImage32 image = testing::ReadImage(*sheet);
  for (uint32_t& p : image.Pixels) p |= 0xFF000000u;
  std::ofstream("drawing_sheet.png", std::ios::binary) << testing::EncodePNG(image);
  EXPECT_TRUE(std::ifstream("drawing_sheet.png").good());
}

}  // namespace
}  // namespace graphics
