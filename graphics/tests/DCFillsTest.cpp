/*
 * Checks the fill, frame and copy routines that draw straight on a device context. PaintOn runs a
 * drawing callback on a fresh white bitmap and returns the pixels, which are compared with an
 * image built by plain loops. The clipping test also sets up a parent with child controls and
 * fills over it, so whatever was cut out of the clip shows up as white.
 */
#include "graphics/DCFills.h"

#include <functional>

#include <gtest/gtest.h>

#include "graphics/SkinShared.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/display/Headless.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace graphics {
namespace {

using testing::TImage32;

constexpr uint32_t kWhitePixel = 0x00FFFFFF, kRedPixel = 0x00FF0000, kBluePixel = 0x000000FF;

// A 32-bit bitmap of the given size filled white, and its pixels after Paint ran on its DC.
TImage32 PaintOn(int width, int height, const std::function<void(win::HDC)>& paint) {
  auto bitmap = testing::MakeBitmap(TImage32(width, height, kWhitePixel));
  paint(bitmap->Canvas()->Handle());
  TImage32 out = testing::ReadImage(*bitmap);
  for (uint32_t& p : out.Pixels) p &= 0x00FFFFFF;  // what GDI writes into alpha does not matter here
  return out;
}

// The image expected when the rectangles are filled with Colour over white.
TImage32 Expected(int width, int height, std::initializer_list<gui::TRect> rects, uint32_t colour) {
  // Right and bottom are exclusive, as in GDI. Rectangles are cut to the image, so strips that
  // reach past the edge can be listed as they are.
  TImage32 image(width, height, kWhitePixel);
  for (const gui::TRect& r : rects)
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
      for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x) image.At(x, y) = colour;
  return image;
}

TEST(DCFills, RectAndFrameStripsLeaveTheContextAsFound) {
  TImage32 rect = PaintOn(8, 6, [](win::HDC dc) {
    // The context belongs to the caller, so the brush selected before the fill has to be selected
    // again afterwards.
    win::HGDIOBJ brush = win::GetCurrentObject(dc, win::OBJ_BRUSH);
    FillDCRect(dc, {1, 2, 5, 4}, gui::clRed);
    EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_BRUSH), brush);
  });
  EXPECT_EQ(testing::FirstDifference(Expected(8, 6, {{1, 2, 5, 4}}, kRedPixel), rect), "");

  const struct {
    int l, t, r, b;
  } widths[] = {{1, 1, 1, 1}, {2, 1, 3, 2}, {0, 3, 0, 0}, {10, 0, 0, 0}};
  // The last case is wider than the rectangle, which spans x 1..8. The left strip is not limited
  // to it and also paints column 9, up to the bitmap's edge.
  for (const auto& w : widths) {
    const gui::TRect R{1, 1, 9, 8};
    TImage32 frame = PaintOn(10, 9, [&](win::HDC dc) { FillDCFrame(dc, R, w.l, w.t, w.r, w.b, gui::clBlue); });
    const TImage32 expected = Expected(10, 9,
                                       {{R.left, R.top, R.right, R.top + w.t},
                                        {R.left, R.top, R.left + w.l, R.bottom},
                                        {R.left, R.bottom - w.b, R.right, R.bottom},
                                        {R.right - w.r, R.top, R.right, R.bottom}},
                                       kBluePixel);
    EXPECT_EQ(testing::FirstDifference(expected, frame), "") << w.l << w.t << w.r << w.b;
  }
  // System colours are resolved.
  TImage32 face = PaintOn(2, 2, [](win::HDC dc) { FillDCRect(dc, {0, 0, 2, 2}, gui::clBtnFace); });
  const win::COLORREF c = gui::ColorToRGB(gui::clBtnFace);
  // A COLORREF keeps red in its low byte, while the bitmap's pixels keep it in bits 16..23, so the
  // channels are repacked before comparing.
  EXPECT_EQ(face.At(1, 1), uint32_t(win::GetRValue(c)) << 16 | uint32_t(win::GetGValue(c)) << 8 | win::GetBValue(c));
}

TEST(DCFills, FrameStripsCopyOnlyTheBorder) {
  TImage32 source(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) source.At(x, y) = uint32_t(0x010000 * x + 0x0100 * y + 7);
  auto src = testing::MakeBitmap(source);
  TImage32 out = PaintOn(10, 10, [&](win::HDC dc) { CopyFrameStrips(dc, 1, 2, 7, 6, src->Canvas()->Handle(), 3, 4, 2); });
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const int dx = x - 1, dy = y - 2;
      const bool inside = dx >= 0 && dy >= 0 && dx < 7 && dy < 6;
      // For a 7 by 6 area with strips 2 wide, the far strips start at 7 - 2 = 5 and 6 - 2 = 4. The
      // middle, dx 2..4 and dy 2..3, must stay white.
      const bool border = inside && (dx < 2 || dy < 2 || dx >= 5 || dy >= 4);
      EXPECT_EQ(out.At(x, y), border ? source.At(3 + dx, 4 + dy) : kWhitePixel) << x << "," << y;
    }
}

TEST(DCFills, GraphicChildrenAreCutOutOfTheClip) {
  // Declared before the controls so that it is destroyed after them.
  display::HeadlessSession session;
  gui::TPanel parent(nullptr);
  parent.SetBounds(0, 0, 40, 30);
  gui::TLabel shown(nullptr), hidden(nullptr);
  gui::TPanel windowed(nullptr);
  shown.SetParent(&parent);
  shown.SetBounds(2, 3, 5, 4);
  hidden.SetParent(&parent);
  hidden.SetBounds(20, 3, 5, 4);
  hidden.SetVisible(false);
  windowed.SetParent(&parent);
  windowed.SetBounds(2, 15, 5, 4);

  const auto paint = [&](bool ignore) {
    // This is a global switch read by ExcludeGraphicChildren; when it is set, no child is cut out.
    IgnoreGraphicChildren = ignore;
    return PaintOn(40, 30, [&](win::HDC dc) {
      ExcludeGraphicChildren(dc, &parent, 0, 10, 1);
      FillDCRect(dc, {0, 0, 40, 30}, gui::clRed);
    });
  };
  // Only the visible label, moved by (10, 1), stays unpainted; the hidden label and the
  // windowed child are painted over.
  TImage32 expected = Expected(40, 30, {{0, 0, 40, 30}}, kRedPixel);
  // The label at (2, 3), 5 by 4, lands on x 12..16 and y 4..7. The other two children would also
  // land inside the bitmap, so cutting either out by mistake would leave a white patch.
  for (int y = 4; y < 8; ++y)
    for (int x = 12; x < 17; ++x) expected.At(x, y) = kWhitePixel;
  EXPECT_EQ(testing::FirstDifference(expected, paint(false)), "");
  EXPECT_EQ(testing::FirstDifference(Expected(40, 30, {{0, 0, 40, 30}}, kRedPixel), paint(true)), "");
  // Put back so that the global does not carry over into later tests.
  IgnoreGraphicChildren = false;
  // A null context and parent must be tolerated.
  ExcludeGraphicChildren(nullptr, nullptr, 0, 0, 0);
}

}  // namespace
}  // namespace graphics
