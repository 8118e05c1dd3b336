/*
 * Checks gradient step parsing and gradient painting against tables of expected values. The
 * painting tests build step arrays with Steps, paint into a 32-bit bitmap filled with kBack and
 * read the pixels back, so a pixel that still holds kBack was not touched. The texture test takes
 * the plain painting as its base and works out each blended pixel itself. Four-triangle painting
 * depends on the global GradientFillProc, which InitializeGradients must set first.
 */
#include <gtest/gtest.h>

#include "graphics/Gradients.h"
#include "graphics/tests/DrawTestSupport.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/kernel/SystemModules.h"

namespace graphics {
namespace {

using testing::TImage32;

struct ParseCase {
  const char* text;
  std::vector<std::array<int32_t, 4>> steps;  // colour 1, colour 2, percent, mode
};

// A step takes five words, though the fifth is not compared: four words give no step, and seven
// give one step with two left over. Percent is held to 0 to 100, so 250 becomes 100 and -3 becomes
// 0, and the negative colours also end as 0.
const ParseCase kParseCases[] = {
    {"255;16711680;100;0;0", {{255, 16711680, 100, 0}}},
    {"1;2;3;4;5;6;7", {{1, 2, 3, 4}}},  // surplus words ignored
    {"1;2;3;4", {}},
    {"", {}},
    {"0;0;250;0;0", {{0, 0, 100, 0}}},
    {"-5;-7;-3;1;9", {{0, 0, 0, 1}}},
    {"10;20;30;1;0;40;50;60;2;0", {{10, 20, 30, 1}, {40, 50, 60, 2}}},
    {";1;;2;3;4;5;", {{1, 2, 3, 4}}},  // empty words do not count
    {"$FF;$FF00;50;0;0", {{255, 0xFF00, 50, 0}}},
};

TEST(ParseGradientData, ReadsWholeStepsOfFiveNumbers) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    // The array starts with three elements, so a parser that appended without clearing would fail
    // the size check, even for the empty text.
    TsGradArray steps(3);
    ParseGradientData(c.text, steps);
    ASSERT_EQ(steps.size(), c.steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
      EXPECT_EQ(steps[k].Color1, c.steps[k][0]);
      EXPECT_EQ(steps[k].Color2, c.steps[k][1]);
      EXPECT_EQ(steps[k].Percent, c.steps[k][2]);
      EXPECT_EQ(steps[k].Mode, c.steps[k][3]);
    }
  }
}

TEST(ParseGradientData, RefusesWordsThatAreNotIntegers) {
  TsGradArray steps(2);
  EXPECT_THROW(ParseGradientData("1;x;3;4;5", steps), gui::EConvertError);
  // The two elements present before the call must be gone even though the parse threw.
  EXPECT_TRUE(steps.empty());
}

TsGradArray Steps(std::initializer_list<std::array<int32_t, 3>> list, int mode) {
  TsGradArray steps;
  for (auto [c1, c2, percent] : list) steps.push_back({c1, c2, uint8_t(percent), {}, mode, 0});
  return steps;
}

// Colour values hold red in the low byte, scan lines hold it in bits 16 to 23, so ScanLinePixel
// turns kRed into 0xFFFF0000. The top byte of kBack is 0x11, while painted pixels carry 0xFF,
// which tells the two apart.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0, kBack = 0x11223344;

// Pixels as read from scan lines for colour values.
uint32_t ScanLinePixel(uint32_t color) { return 0xFF000000u | (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF); }

struct PaintSample {
  int x, y;
  uint32_t pixel;
};

struct PaintCase {
  const char* name;
  TsGradArray steps;
  gui::TRect rect;
  int rowOffset;
  std::vector<PaintSample> samples;
};

// Colours run from the first to the last row of a step: over 11 rows, row 1 is a tenth of the way,
// so blue is 25.5 rounded to 0x1A and red 229.5 rounded to 0xE6. In the two-halves case row 3 is
// three fifths of the way to row 5, giving 153 or 0x99. The step of 30 percent still ends blue in
// row 10, because it is the last one.
TEST(PaintGradientRect, PaintsRowsAndColumnsAtSamplePixels) {
  const PaintCase cases[] = {
      {"one step, red to blue over 11 rows", Steps({{kRed, kBlue, 100}}, 0), {0, 0, 6, 11}, 0,
       {{0, 0, ScanLinePixel(kRed)}, {5, 0, ScanLinePixel(kRed)}, {3, 10, ScanLinePixel(kBlue)}, {2, 5, 0xFF800080}, {2, 1, 0xFFE6001A}}},
      {"two halves share row 5", Steps({{kBlack, kWhite, 50}, {kWhite, kRed, 50}}, 0), {0, 0, 6, 11}, 0,
       {{0, 0, ScanLinePixel(kBlack)}, {0, 3, 0xFF999999}, {0, 5, ScanLinePixel(kWhite)}, {0, 10, ScanLinePixel(kRed)}, {6, 3, kBack}}},
      {"a step of no rows is skipped", Steps({{kBlack, kWhite, 0}, {kRed, kBlue, 30}}, 0), {0, 0, 6, 11}, 0,
       {{0, 0, ScanLinePixel(kRed)}, {0, 10, ScanLinePixel(kBlue)}}},
      {"row offset: rows above the start stay", Steps({{kBlack, kWhite, 100}}, 0), {0, 0, 4, 10}, 2,
       {{0, 1, kBack}, {0, 2, ScanLinePixel(kBlack)}, {0, 9, ScanLinePixel(kWhite)}}},
      {"cut to the bitmap", Steps({{kRed, kRed, 100}}, 0), {-5, -5, 100, 100}, 0,
       {{0, 0, ScanLinePixel(kRed)}, {11, 11, ScanLinePixel(kRed)}}},
      {"columns, black to white", Steps({{kBlack, kWhite, 100}}, 1), {0, 2, 11, 6}, 0,
       {{0, 2, ScanLinePixel(kBlack)}, {5, 5, 0xFF808080}, {10, 3, ScanLinePixel(kWhite)}, {5, 1, kBack}, {5, 6, kBack}}},
      {"one-column rectangle", Steps({{kRed, kBlue, 100}}, 1), {3, 0, 4, 5}, 0, {{3, 0, ScanLinePixel(kRed)}, {3, 4, ScanLinePixel(kRed)}}},
      {"a one-column step", Steps({{kWhite, kBlack, 0}, {kRed, kBlue, 100}}, 1), {0, 0, 11, 3}, 0,
       {{0, 0, ScanLinePixel(kRed)}, {10, 2, ScanLinePixel(kBlue)}}},
      {"unknown mode", Steps({{kRed, kBlue, 100}}, 7), {0, 0, 6, 6}, 0, {{0, 0, kBack}}},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = testing::MakeBitmap(TImage32(12, 12, kBack));
    PaintGradientRect(bitmap.get(), c.rect, c.steps, c.rowOffset);
    const TImage32 image = testing::ReadImage(*bitmap);
    for (const PaintSample& s : c.samples)
      EXPECT_EQ(image.At(s.x, s.y), s.pixel) << std::hex << "at " << std::dec << s.x << "," << s.y;
  }
}

TEST(PaintGradientRect, LeavesBitmapsThatAreNot32BitAlone) {
  auto bitmap = testing::MakeBitmap(TImage32(5, 5, kBack));
  bitmap->SetPixelFormat(gui::pf24bit);
  for (int mode : {0, 1}) PaintGradientRect(bitmap.get(), gui::Rect(0, 0, 5, 5), Steps({{kRed, kBlue, 100}}, mode), 0);
  // Reading needs 32 bits per pixel again; the trip through 24 bits drops the top byte, so the
  // expected colour is kBack without it.
  bitmap->SetPixelFormat(gui::pf32bit);
  EXPECT_EQ(testing::ReadImage(*bitmap), TImage32(5, 5, kBack & 0xFFFFFF));
}

TEST(PaintGradientRect, FourTrianglesTakeTheStepsColoursAtTheCorners) {
  InitializeGradients();
  auto bitmap = testing::MakeBitmap(TImage32(20, 20, kBack));
  PaintGradientRect(bitmap.get(), gui::Rect(0, 0, 20, 20), Steps({{kRed, kWhite, 100}, {kBlue, kWhite, 100}}, 2), 0);
  const TImage32 image = testing::ReadImage(*bitmap);
  // The first vertex (top left) is red; the centre and the three other corners take step 1's
  // colour 1 (blue), the steps that do not exist repeating the one before.
  EXPECT_GE(testing::Channel(image.At(0, 0), 16), 230u);
  // Colours are interpolated across the triangles, so pixels beside a corner are near its colour
  // and not equal to it; hence the bounds.
  for (auto [x, y] : {std::pair{19, 1}, {19, 19}, {1, 19}, {10, 10}}) {
    EXPECT_GE(testing::Channel(image.At(x, y), 0), 200u) << x << "," << y;
    EXPECT_LE(testing::Channel(image.At(x, y), 16), 40u) << x << "," << y;
    EXPECT_EQ(testing::Channel(image.At(x, y), 24), 255u) << x << "," << y;
  }

  // Without msimg32 the binding stays empty and four triangles paint nothing.
  FinalizeGradients();
  // Done after FinalizeGradients, so that the next InitializeGradients has to look for the module
  // and finds none.
  win::UnregisterModule("msimg32");
  InitializeGradients();
  EXPECT_EQ(GradientFillProc, nullptr);
  auto untouched = testing::MakeBitmap(TImage32(6, 6, kBack));
  PaintGradientRect(untouched.get(), gui::Rect(0, 0, 6, 6), Steps({{kRed, kBlue, 100}}, 2), 0);
  EXPECT_EQ(testing::ReadImage(*untouched), TImage32(6, 6, kBack));
  // Puts the module back with its exports, because the binding is global and later tests in this
  // process may need it.
  for (auto& [name, exports] : win::SystemModules())
    if (name == "msimg32") win::RegisterModule(name, std::move(exports));
  InitializeGradients();
  EXPECT_NE(GradientFillProc, nullptr);
}

struct TextureCase {
  const char* name;
  int mode;
  gui::TRect rect, textureRect;
  int textureWidth, textureHeight;
  uint8_t alpha;
};

// Every pixel against the plain gradient mixed with the texture by the formula.
TEST(PaintGradientOverTexture, MixesEveryPixelWithTheTiledTexture) {
  const TextureCase cases[] = {
      {"rows, half alpha", 0, {1, 2, 17, 15}, {1, 1, 6, 4}, 8, 6, 128},
      {"columns, half alpha", 1, {1, 2, 17, 15}, {1, 1, 6, 4}, 8, 6, 128},
      {"alpha 0 gives the plain gradient", 0, {0, 0, 18, 16}, {}, 5, 5, 0},
      {"columns, alpha 0", 1, {0, 0, 18, 16}, {}, 5, 5, 0},
      {"columns, texture one row high", 1, {0, 1, 18, 16}, {}, 7, 1, 255},
      {"rows, texture rect past the texture", 0, {2, 0, 18, 16}, {2, 3, 40, 40}, 6, 7, 200},
      {"columns, rectangle lower than the texture", 1, {0, 4, 18, 7}, {}, 9, 9, 77},
  };
  const TsGradArray rows = Steps({{kRed, kBlue, 40}, {0x00808080, kWhite, 100}}, 0);
  const TsGradArray columns = Steps({{kRed, kBlue, 40}, {0x00808080, kWhite, 100}}, 1);
  std::mt19937 rng(121);
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TsGradArray& steps = c.mode == 0 ? rows : columns;
    const TImage32 texture = testing::RandomImage(c.textureWidth, c.textureHeight, rng, 0);
    auto textureBitmap = testing::MakeBitmap(texture);
    auto plain = testing::MakeBitmap(TImage32(18, 16, kBack));
    PaintGradientRect(plain.get(), c.rect, steps, 0);
    const TImage32 gradient = testing::ReadImage(*plain);

    auto bitmap = testing::MakeBitmap(TImage32(18, 16, kBack));
    PaintGradientOverTexture(bitmap.get(), c.rect, steps, textureBitmap.get(), c.textureRect, c.alpha);
    const TImage32 out = testing::ReadImage(*bitmap);

    gui::TRect t = c.textureRect;
    if (t.right <= t.left || t.bottom <= t.top) t = gui::Rect(0, 0, c.textureWidth, c.textureHeight);
    // The tile is cut to the texture: {2, 3, 40, 40} on a 6 by 7 texture leaves 4 by 4 pixels.
    const int tw = std::min<int>(t.right, c.textureWidth) - t.left, th = std::min<int>(t.bottom, c.textureHeight) - t.top;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 18; ++x) {
        uint32_t expected = kBack;
        if (x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom) {
          // Tiles are counted from the bitmap's origin and not from the painted rectangle: with a
          // tile 5 wide starting at texture column 1, pixel column 1 takes texture column 2,
          // although the rectangle begins there.
          const uint32_t g = gradient.At(x, y), s = texture.At(t.left + x % tw, t.top + y % th);
          expected = 0xFF000000u;
          for (int shift : {0, 8, 16}) {
            const int gc = int(testing::Channel(g, shift)), sc = int(testing::Channel(s, shift));
            // The sum stays at or above 0 because alpha is below 256. Alpha 255 does not quite
            // reach the texture: gradient 0 and texture 255 give 65025 >> 8, which is 254.
            expected |= uint32_t((c.alpha * (sc - gc) + gc * 256) >> 8) << shift;
          }
        }
        ASSERT_EQ(out.At(x, y), expected) << std::hex << "at " << std::dec << x << "," << y;
      }
  }
}

TEST(PaintGradientOverTexture, EmptyOrMissingTexturesPaintNothing) {
  auto bitmap = testing::MakeBitmap(TImage32(8, 8, kBack));
  auto texture = testing::MakeBitmap(TImage32(4, 4, 0xFF102030));
  const TsGradArray steps = Steps({{kRed, kBlue, 100}}, 1);
  PaintGradientOverTexture(bitmap.get(), gui::Rect(0, 0, 8, 8), steps, nullptr, {}, 100);
  // This rectangle and the next have a positive size, so they do not mean the whole texture, but
  // cut to 4 by 4 the first keeps no columns and the second no rows.
  PaintGradientOverTexture(bitmap.get(), gui::Rect(0, 0, 8, 8), steps, texture.get(), gui::Rect(5, 0, 9, 4), 100);
  PaintGradientOverTexture(bitmap.get(), gui::Rect(0, 0, 8, 8), steps, texture.get(), gui::Rect(0, 4, 4, 9), 100);
  EXPECT_EQ(testing::ReadImage(*bitmap), TImage32(8, 8, kBack));
}

}  // namespace
}  // namespace graphics
