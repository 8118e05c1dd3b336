// Tool-button glyphs painted where the button's state, style and layout put them, from the
// list the state picks; and the classes the dialog hook leaves alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/DCFills.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/gdi/Gdi.h"
#include "skin/engine/paint/ToolButtonGlyphs.h"

namespace skin::testing {
namespace {

// Colours are 0x00BBGGRR, the Windows COLORREF order, so 0xFF0000 is blue and 0x0000FF is red. The
// pixel scans below compare GetPixel with these numbers directly.
constexpr gui::TColor kBlue = 0xFF0000, kGreen = 0x00FF00, kRed = 0x0000FF, kWhite = 0xFFFFFF;

// A 16 x 16 image list of solid images.
std::unique_ptr<gui::TImageList> SolidList(std::initializer_list<gui::TColor> Colors) {
  auto list = std::make_unique<gui::TImageList>();
  list->SetWidth(16);
  list->SetHeight(16);
  for (gui::TColor color : Colors) {
    auto image = std::make_unique<gui::TBitmap>();
    image->SetPixelFormat(gui::pf24bit);
    image->SetSize(16, 16);
    graphics::FillDCRect(image->Canvas()->Handle(), gui::Rect(0, 0, 16, 16), color);
    // The null second argument means no mask is given, so the whole 16 x 16 square shows in the
    // image's colour. The pixel scan in the test below relies on that.
    list->Add(image.get(), nullptr);
  }
  return list;
}

// One painting case. Left, Top and Color are the expected result. Color must differ from the white
// background, because the test finds the glyph by looking for that colour.
struct TGlyphCase {
  const char* Name;
  TCustomDrawState State;
  bool DropDown, ListLayout, HotList;
  int ImageIndex;
  int Left, Top;  // where the glyph lands in a 40 x 30 button
  gui::TColor Color;
};

class ToolButtonGlyphs : public gui::testing::HeadlessAppTest, public ::testing::WithParamInterface<TGlyphCase> {};

TEST_P(ToolButtonGlyphs, TheGlyphLandsWhereStateAndStylePutItFromTheListTheStatePicks) {
  const TGlyphCase& c = GetParam();
  // The three colours tell the source apart: blue is image 0 of the normal list, red its image 1,
  // green the single image of the hot list.
  auto normal = SolidList({kBlue, kRed});
  auto hot = SolidList({kGreen});  // one image only: index 1 falls back to the normal list
  TToolButtonGlyphInfo button;
  button.Images = normal.get();
  button.HotImages = c.HotList ? hot.get() : nullptr;
  button.ButtonWidth = 40;
  button.ButtonHeight = 30;
  button.ImageIndex = c.ImageIndex;
  button.DropDown = c.DropDown;
  button.ListLayout = c.ListLayout;
  auto target = graphics::MakeBitmap32(40, 30);
  graphics::FillDCRect(target->Canvas()->Handle(), gui::Rect(0, 0, 40, 30), kWhite);
  PaintToolButtonGlyph(button, c.State, target.get());
  // The bounding box starts inside out. If no pixel has the expected colour, right - left stays at
  // 0 - 40 = -40 and the size checks fail, as they should.
  int left = 40, top = 30, right = 0, bottom = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (win::GetPixel(target->Canvas()->Handle(), x, y) == win::COLORREF(c.Color)) {
        // The right and bottom edges are kept one past the last matching pixel, so their
        // differences from left and top are the glyph's width and height.
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
      }
  EXPECT_EQ(left, c.Left);
  EXPECT_EQ(top, c.Top);
  EXPECT_EQ(right - left, 16);
  EXPECT_EQ(bottom - top, 16);
}

// Centring 16 in a height of 30 gives the top of 7. Selected and checked move the glyph from (13,
// 7) to (14, 8), while drop-down and list layout put its left at 5. The last case asks for index 1
// of a hot list that ends at 0, so red from the normal list is expected.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolButtonGlyphs,
    ::testing::Values(TGlyphCase{"Normal", {}, false, false, false, 0, 13, 7, kBlue},
                      TGlyphCase{"DisabledOnly", {cdsDisabled}, false, false, false, 0, 13, 7, kBlue},
                      TGlyphCase{"Selected", {cdsSelected}, false, false, false, 0, 14, 8, kBlue},
                      TGlyphCase{"Checked", {cdsChecked}, false, false, false, 0, 14, 8, kBlue},
                      TGlyphCase{"Hot", {cdsHot}, false, false, false, 0, 13, 7, kBlue},
                      TGlyphCase{"DropDown", {}, true, false, false, 0, 5, 7, kBlue},
                      TGlyphCase{"ListLayout", {}, false, true, false, 0, 5, 7, kBlue},
                      TGlyphCase{"HotFromTheHotList", {cdsHot}, false, false, true, 0, 13, 7, kGreen},
                      TGlyphCase{"NormalIgnoresTheHotList", {}, false, false, true, 0, 13, 7, kBlue},
                      TGlyphCase{"HotBeyondTheHotList", {cdsHot}, false, false, true, 1, 13, 7, kRed}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ToolButtonGlyphRects, CaptionsLiftTheGlyphAndAPressedOneMovesOnePixel) {
  // The list stays empty on purpose of the check: the rectangle follows from the list's width and
  // height without an image in it.
  gui::TImageList list;
  list.SetWidth(16);
  list.SetHeight(16);
  TToolButtonGlyphInfo button;
  button.Images = &list;
  button.ButtonWidth = 40;
  button.ButtonHeight = 40;
  button.ShowCaptions = true;
  // (40 - 16 - (13 + 3)) div 2 = 4.
  EXPECT_EQ(ToolButtonGlyphRect(button, 0, 13), gui::Rect(13, 4, 29, 20));
  // State 2 is the pressed one: both edges of the state 0 rectangle move by one, (13, 4) to (14,
  // 5), and the size stays 16 x 16.
  EXPECT_EQ(ToolButtonGlyphRect(button, 2, 13), gui::Rect(14, 5, 30, 21));
  // With list layout the caption no longer lifts the glyph: the top is (40 - 16) div 2 = 12
  // although ShowCaptions is still on.
  button.ListLayout = true;
  EXPECT_EQ(ToolButtonGlyphRect(button, 0, 13), gui::Rect(5, 12, 21, 28));
}

TEST(ToolButtonGlyphLists, NoListOrAnImageOutOfRangePaintsNothing) {
  // The three calls below share this target and nothing is cleared between them, so a pixel
  // painted by one of them is still there for the scan at the end.
  auto target = graphics::MakeBitmap32(40, 30);
  graphics::FillDCRect(target->Canvas()->Handle(), gui::Rect(0, 0, 40, 30), kWhite);
  TToolButtonGlyphInfo button;
  button.ButtonWidth = 40;
  button.ButtonHeight = 30;
  button.ImageIndex = 0;
  PaintToolButtonGlyph(button, {}, target.get());
  auto list = SolidList({kBlue});
  button.Images = list.get();
  button.ImageIndex = 5;
  PaintToolButtonGlyph(button, {cdsHot}, target.get());
  button.ImageIndex = -1;
  PaintToolButtonGlyph(button, {}, target.get());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(win::GetPixel(target->Canvas()->Handle(), x, y), win::COLORREF(kWhite));
}

TEST(HookSkipList, HoldsTheApplicationAndPopupClassesSortedWhileTheModuleRuns) {
  const gui::TModule modules[] = {ToolButtonGlyphsModule};
  gui::InitializeModules(modules);
  gui::TStringList* list = HookSkipClasses();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Sorted());
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Strings(0), "TApplication");
  EXPECT_EQ(list->Strings(1), "TfcPopup");
  // Starting at -1 shows that the 1 checked below was written by Find and was not left over.
  int index = -1;
  EXPECT_TRUE(list->Find("TfcPopup", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list->Find("TForm1", index));
  // The list belongs to the running module: after this call the accessor gives null, so the
  // pointer taken above must not be used again.
  gui::FinalizeModules();
  EXPECT_EQ(HookSkipClasses(), nullptr);
  // FinalizeModules names no module, so the forms module is started again here and the process
  // goes on with it running.
  const gui::TModule forms[] = {gui::FormsModule};
  gui::InitializeModules(forms);
}

}  // namespace
}  // namespace skin::testing
