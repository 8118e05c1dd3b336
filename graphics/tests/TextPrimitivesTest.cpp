/*
 * Checks text measuring, shortening and drawing on a small white bitmap, and the run-time binding
 * of a user32 function. Expected widths are measured on the same canvas instead of being written
 * as numbers, so the tests do not depend on the exact font that gets chosen. The binding test
 * swaps the "user32" export table and has to restore it, since that table is shared by the
 * process.
 */
#include "graphics/TextPrimitives.h"

#include <gtest/gtest.h>

#include "graphics/LayeredBinding.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Text.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemModules.h"

namespace graphics {
namespace {

class TextPrimitives : public ::testing::Test {
protected:
  // The canvas is borrowed from the bitmap, so the bitmap must stay declared first: members are
  // initialized in that order. A negative font height asks for the character height without
  // internal leading.
  TextPrimitives() : bitmap(testing::MakeBitmap(testing::TImage32(80, 20, 0x00FFFFFF))), canvas(bitmap->Canvas()) {
    canvas->Font()->SetName("Tahoma");
    canvas->Font()->SetHeight(-11);
  }
  std::unique_ptr<gui::TBitmap> bitmap;
  gui::TCanvas* canvas;
};

TEST_F(TextPrimitives, EllipsizedTextFitsTheWidth) {
  const std::string text = "Skin file not found";
  const int full = CanvasTextWidth(canvas, text);
  const int dots = CanvasTextWidth(canvas, "...");
  const int first = CanvasTextWidth(canvas, "S...");
  std::string result = "stale";
  // The widths sit on the borders: the full width keeps the text, "S..." is the shortest shortened
  // form, and one pixel less gives nothing. Dots alone are never returned, even where they would
  // fit.
  const struct {
    int width;
    const char* expected;  // nullptr: a shortened text ending in "..."
  } cases[] = {
      {full, "Skin file not found"}, {full + 50, "Skin file not found"}, {0, ""}, {-3, ""},
      {first - 1, ""}, {first, "S..."}, {dots, ""}, {full - 1, nullptr}, {full / 2, nullptr},
  };
  // The result string is carried from case to case, so each call must overwrite what the last one
  // left.
  for (const auto& c : cases) {
    EllipsizeText(canvas, text, c.width, result);
    if (c.expected) {
      EXPECT_EQ(result, c.expected) << c.width;
      continue;
    }
    EXPECT_TRUE(result.ends_with("...")) << result;
    EXPECT_LE(CanvasTextWidth(canvas, result), c.width) << result;
    // The longest such start: one more character would not fit.
    const std::string kept = result.substr(0, result.size() - 3);
    EXPECT_TRUE(text.starts_with(kept));
    EXPECT_GT(CanvasTextWidth(canvas, text.substr(0, kept.size() + 1) + "..."), c.width) << result;
  }
  // Characters of several bytes are removed whole.
  const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  // Each accented letter takes two bytes in UTF-8, so an odd number of bytes before the dots would
  // mean a letter cut in half.
  EllipsizeText(canvas, accents, CanvasTextWidth(canvas, accents) - 1, result);
  EXPECT_TRUE(result.ends_with("...")) << result;
  EXPECT_EQ((result.size() - 3) % 2, 0u) << result;
  EllipsizeText(nullptr, text, 10, result);
  EXPECT_EQ(result, "");
}

TEST_F(TextPrimitives, WrappersMeasureAndDrawLikeThePlatform) {
  gui::TSize canvasSize, dcSize;
  CanvasTextExtent(canvas, "Wide", canvasSize);
  DCTextExtent(canvas->Handle(), "Wide", dcSize);
  EXPECT_EQ(canvasSize, dcSize);
  EXPECT_GT(dcSize.cx, 0);
  EXPECT_EQ(CanvasTextWidth(canvas, "Wide"), dcSize.cx);
  gui::TRect calc{0, 0, 0, 0};
  // With DT_CALCRECT the call only writes the measured size into the rectangle and draws nothing,
  // so the bitmap is still white for the clipping check.
  DrawTextOnDC(canvas->Handle(), "Wide", calc, win::DT_CALCRECT | win::DT_SINGLELINE);
  EXPECT_EQ(calc.right, dcSize.cx);
  EXPECT_EQ(calc.bottom, dcSize.cy);

  // Clipped to the rectangle: nothing drawn right of it.
  CanvasTextRect(canvas, {0, 0, 10, 20}, 2, 2, "WWWWWW");
  const testing::TImage32 out = testing::ReadImage(*bitmap);
  // Text must show left of x = 10 as well; otherwise a call that drew nothing would pass the
  // clipping check.
  bool inside = false, outside = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 80; ++x) (x < 10 ? inside : outside) |= (out.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(inside);
  EXPECT_FALSE(outside);
}

TEST(LayeredBinding, BindsWhatUser32HasAndMeasuresTheCheckBox) {
  LayeredBindingModule.Initialize();
  EXPECT_TRUE(LayeredApiAvailable());
  EXPECT_NE(SetLayeredWindowAttributesProc, nullptr);
  EXPECT_EQ(CheckBoxWidth, 13);
  EXPECT_EQ(CheckBoxHeight, 13);
  LayeredBindingModule.Finalize();

  // An empty export table makes the lookup fail, and initializing again must then leave the
  // pointer null instead of keeping the earlier binding.
  win::RegisterModule("user32", {});
  LayeredBindingModule.Initialize();
  EXPECT_FALSE(LayeredApiAvailable());
  EXPECT_EQ(SetLayeredWindowAttributesProc, nullptr);
  LayeredBindingModule.Finalize();
  for (auto& [name, exports] : win::SystemModules())
    if (name == "user32") win::RegisterModule(name, exports);
}

}  // namespace
}  // namespace graphics
