// The shared blender, the check-box painter and the canvas store, read back as pixels.
#include <gtest/gtest.h>

#include "listview/AlphaBlender.h"
#include "listview/CheckGlyph.h"
#include "listview/tests/ListviewTestKit.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "shell/drawing/MarlettGlyphs.h"

namespace lv::testing {
namespace {

// Each byte of D washed toward C by Alpha.
gui::TColor Washed(gui::TColor D, gui::TColor C, int Alpha) {
  // ColorToRGB first resolves system colours to real ones, since the bytes are mixed one by one.
  // Alpha runs on a scale of 256: 0 keeps D and 256 gives C. The shift by 8 drops the fraction, so
  // a red byte of 255 washed at 200 toward 0 becomes 255 * 56 / 256 = 55.
  const uint32_t d = gui::ColorToRGB(D), c = gui::ColorToRGB(C);
  uint32_t out = 0;
  for (int shift : {0, 8, 16})
    out |= (((d >> shift & 0xFF) * (256 - Alpha) + (c >> shift & 0xFF) * Alpha) >> 8 & 0xFF) << shift;
  return gui::TColor(out);
}

// The bounding box of the pixels of Canvas that are not White.
gui::TRect Drawn(gui::TCanvas* Canvas, int Width, int Height) {
  // The box starts inside out, so a blank canvas returns {Width, Height, 0, 0}, which the tests
  // use as the sign for nothing drawn. Right and bottom are exclusive, hence the + 1.
  gui::TRect box{Width, Height, 0, 0};
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (Canvas->Pixels(x, y) != gui::clWhite) box = {std::min(box.left, x), std::min(box.top, y),
                                                       std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  return box;
}

TEST_F(ListviewTest, ABitmapIsDrawnCentredWithDivisionTowardZero) {
  TBriskAlphaBlender blender;
  auto image = Filled(16, 16, gui::clRed);
  // The offset is (rectangle - image) / 2. For a width of 31 it is 15 / 2 = 7, giving 17; for 10
  // it is -6 / 2 = -3, giving 7, and the image sticks out on all sides. For 15 it is -1 / 2 = 0,
  // giving 10, where rounding down would give 9.
  const struct {
    gui::TRect rect;
    gui::TPoint at;
  } cases[] = {{{10, 10, 41, 41}, {17, 17}}, {{10, 10, 20, 20}, {7, 7}}, {{10, 10, 25, 27}, {10, 10}}};
  for (const auto& c : cases) {
    auto canvas = Filled(64, 64, gui::clWhite);
    blender.BlendBitmapRect(nullptr, nullptr, canvas->Canvas(), c.rect, image.get());
    EXPECT_EQ(Drawn(canvas->Canvas(), 64, 64), (gui::TRect{c.at.x, c.at.y, c.at.x + 16, c.at.y + 16}));
  }
  auto canvas = Filled(64, 64, gui::clWhite);
  // The rectangle has a height but no width, which is enough for nothing to be drawn.
  blender.BlendBitmapRect(nullptr, nullptr, canvas->Canvas(), {10, 10, 10, 40}, image.get());
  EXPECT_EQ(Drawn(canvas->Canvas(), 64, 64), (gui::TRect{64, 64, 0, 0}));
}

TEST_F(ListviewTest, SelectedHighlightedAndDisabledImagesAreTinted) {
  TRecordingListview* control = MakeWindowedListview();
  // The second control exists to take the focus away from the first.
  TRecordingListview* other = MakeWindowedListview();
  control->SetGhostColor(gui::clGreen);
  control->SetDisabledBlendLevel(64);
  TBriskSelectionManager* selection = control->Selection();
  // Each possible tint gets its own colour, so a wrong choice of colour shows up in the pixel.
  selection->FocusedFillColor = gui::clBlue;
  selection->UnfocusedFillColor = gui::clYellow;
  selection->ImageBlendLevel = 200;
  TTestItem* item = control->AddItem(control->AddGroup(u"g"), u"a");
  TBriskAlphaBlender blender;
  // A red square in a lime frame that is its transparent colour.
  auto image = Filled(8, 8, gui::clLime);
  image->Canvas()->Brush()->SetColor(gui::clRed);
  image->Canvas()->FillRect({2, 2, 6, 6});
  image->SetTransparentColor(gui::clLime);
  image->SetTransparent(true);
  enum { kNone, kSelected, kHighlighted, kDisabled };
  // With focus, selected and highlighted images take the focused fill at the image level of 200,
  // and disabled ones the ghost colour at 64. Without focus, the unfocused fill is expected at 64
  // and not at 200, and a disabled image stays as it is.
  const struct {
    bool focused;
    int state;
    gui::TColor expected;  // the red square's colour
  } cases[] = {
      {true, kNone, gui::clRed},
      {true, kSelected, Washed(gui::clRed, gui::clBlue, 200)},
      {true, kHighlighted, Washed(gui::clRed, gui::clBlue, 200)},
      {true, kDisabled, Washed(gui::clRed, gui::clGreen, 64)},
      {false, kSelected, Washed(gui::clRed, gui::clYellow, 64)},
      {false, kHighlighted, Washed(gui::clRed, gui::clYellow, 64)},
      {false, kDisabled, gui::clRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.focused) + " " + std::to_string(c.state));
    (c.focused ? control : other)->SetFocus();
    // The focus change has to be worked off before the state is checked and the image drawn.
    session.PumpUntilIdle();
    ASSERT_EQ(control->Focused(), c.focused);
    // One item serves all rows, so each pass sets all three states and thereby clears what the
    // previous row left.
    item->SetEnabled(c.state != kDisabled);
    item->SetSelected(c.state == kSelected);
    item->SetControlFlag(esosHighlighted, c.state == kHighlighted);
    auto canvas = Filled(20, 20, gui::clWhite);
    // The 8 pixel image lands at (20 - 8) / 2 = 6. Its red square, 2 to 6 within the image, covers
    // 8 to 12 on the canvas, so (8, 8) and (11, 11) are its opposite corners.
    blender.BlendBitmapRect(control, item, canvas->Canvas(), {0, 0, 20, 20}, image.get());
    // The frame stays out whether tinted or not; the square shows at (8, 8).
    EXPECT_EQ(canvas->Canvas()->Pixels(6, 6), gui::clWhite);
    EXPECT_EQ(canvas->Canvas()->Pixels(7, 10), gui::clWhite);
    EXPECT_EQ(canvas->Canvas()->Pixels(8, 8), c.expected);
    EXPECT_EQ(canvas->Canvas()->Pixels(11, 11), c.expected);
  }
}

TEST_F(ListviewTest, AColourWashMixesEveryByteInsideTheVisibleArea) {
  TBriskAlphaBlender blender;
  lv->SetBounds(0, 0, 30, 20);
  const gui::TColor grey = gui::TColor(0x00406080);
  // In window coordinates the wash stops at the client area (30 × 20).
  auto canvas = Filled(40, 40, grey);
  // The rectangle reaches to 35 both ways but is cut at 30 and 20, so (29, 19) is the last washed
  // pixel and its neighbours stay grey.
  blender.BlendColorRect(lv, canvas->Canvas(), {20, 10, 35, 35}, gui::clRed, 96, false);
  const gui::TColor mixed = Washed(grey, gui::clRed, 96);
  // The lowest byte is red: (128 * 160 + 255 * 96) / 256 = 175, or 0xAF. Green and blue only lose:
  // 96 * 160 / 256 = 60 and 64 * 160 / 256 = 40. The fixed value also guards the Washed helper.
  EXPECT_EQ(mixed, gui::TColor(0x00283CAF));
  EXPECT_EQ(canvas->Canvas()->Pixels(20, 10), mixed);
  EXPECT_EQ(canvas->Canvas()->Pixels(29, 19), mixed);
  EXPECT_EQ(canvas->Canvas()->Pixels(30, 19), grey);
  EXPECT_EQ(canvas->Canvas()->Pixels(29, 20), grey);
  EXPECT_EQ(canvas->Canvas()->Pixels(19, 10), grey);
  // In content coordinates it follows the scroll offset and stops at the canvas.
  lv->AddGroup(u"g")->SetDisplayRect({0, 0, 30, 100});
  lv->RebuildGroups(true);
  lv->Scrollbars()->SetOffsetY(5);
  canvas = Filled(40, 40, grey);
  // Content row 10 appears at 10 - 5 = 5. The rectangle's right edge of 50 and lower edge of 75
  // are cut by the canvas at 40 and not by the client area, so even (39, 39) is washed.
  blender.BlendColorRect(lv, canvas->Canvas(), {0, 10, 50, 80}, gui::clRed, 96, true);
  EXPECT_EQ(canvas->Canvas()->Pixels(0, 4), grey);
  EXPECT_EQ(canvas->Canvas()->Pixels(0, 5), mixed);
  EXPECT_EQ(canvas->Canvas()->Pixels(39, 39), mixed);
  // Nothing without a control or canvas, or for an empty rectangle.
  canvas = Filled(8, 8, grey);
  blender.BlendColorRect(nullptr, canvas->Canvas(), {0, 0, 8, 8}, gui::clRed, 96, false);
  blender.BlendColorRect(lv, nullptr, {0, 0, 8, 8}, gui::clRed, 96, false);
  blender.BlendColorRect(lv, canvas->Canvas(), {4, 4, 4, 8}, gui::clRed, 96, false);
  EXPECT_EQ(canvas->Canvas()->Pixels(4, 4), grey);
}

TEST_F(ListviewTest, CheckGlyphsUseTheClassicColours) {
  using namespace gui;
  // The flat style draws all four edges in one colour, which depends on enabled; the other style
  // keeps its four edge colours either way. The background turns to the button face when disabled.
  const struct {
    bool enabled, flat;
    TColor back, alt, edges[4];
  } cases[] = {
      {true, true, clWhite, clBtnFace, {clBlack, clBlack, clBlack, clBlack}},
      {true, false, clWhite, clBtnFace, {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight}},
      {false, true, clBtnFace, clBtnFace, {clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow}},
      {false, false, clBtnFace, clBtnFace, {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight}},
  };
  for (const auto& c : cases)
    for (int kind : {ectCheckBox, ectRadioButton})
      for (bool checked : {false, true})
        for (bool hot : {false, true}) {
          SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.flat) + std::to_string(kind) +
                       std::to_string(checked) + std::to_string(hot));
          auto painted = Filled(24, 24, clWhite);
          auto expected = Filled(24, 24, clWhite);
          // The size of 10 is smaller than the rectangle, and the glyph is expected at its top
          // left corner (3, 4), not centred.
          PaintCheckGlyph(kind, painted->Canvas(), {3, 4, 20, 20}, c.enabled, checked, hot, c.flat, 10);
          const auto draw = kind == ectCheckBox ? shell::DrawCheckBoxGlyph : shell::DrawRadioButtonGlyph;
          draw(expected->Canvas(), {3, 4}, 10, c.back, c.alt, c.edges[0], c.edges[1], c.edges[2], c.edges[3], checked,
               c.enabled, hot);
          // Two blank canvases would also be the same, so any makes sure that something was
          // painted.
          bool same = true, any = false;
          for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
              same = same && painted->Canvas()->Pixels(x, y) == expected->Canvas()->Pixels(x, y);
              any = any || painted->Canvas()->Pixels(x, y) != clWhite;
            }
          EXPECT_TRUE(same);
          EXPECT_TRUE(any);
        }
  auto blank = Filled(24, 24, clWhite);
  // Kinds other than check box and radio button paint nothing, even when checked.
  for (int kind : {0, 1, 4}) PaintCheckGlyph(kind, blank->Canvas(), {0, 0, 20, 20}, true, true, false, false, 10);
  EXPECT_EQ(Drawn(blank->Canvas(), 24, 24), (TRect{24, 24, 0, 0}));
}

TEST_F(ListviewTest, TheCanvasStoreGivesBackPenBrushAndFont) {
  auto bitmap = Filled(4, 4, gui::clWhite);
  gui::TCanvas* canvas = bitmap->Canvas();
  TBriskCanvasStore store;
  canvas->Pen()->SetColor(gui::clRed);
  // Restoring before the first save must leave the canvas alone, so the red pen stays.
  store.RestoreCanvas(canvas);  // nothing saved yet
  EXPECT_EQ(canvas->Pen()->Color(), gui::clRed);
  canvas->Brush()->SetColor(gui::clNavy);
  canvas->Font()->SetSize(13);
  // The store must keep values, not pointers: the same pen, brush and font objects are changed
  // right after this, and the old settings still have to come back.
  store.SaveCanvas(canvas);
  canvas->Pen()->SetColor(gui::clLime);
  canvas->Brush()->SetColor(gui::clYellow);
  canvas->Font()->SetSize(7);
  store.RestoreCanvas(canvas);
  EXPECT_EQ(canvas->Pen()->Color(), gui::clRed);
  EXPECT_EQ(canvas->Brush()->Color(), gui::clNavy);
  EXPECT_EQ(canvas->Font()->Size(), 13);
}

}  // namespace
}  // namespace lv::testing
