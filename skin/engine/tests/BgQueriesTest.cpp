// Background queries through nested skinned test controls in real windows: who answers with
// which bitmap and offset, colours mixed by transparency, the font section found through the
// parents, and a screenshot of the colours the controls painted.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/Windows.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/tests/PixelFixtures.h"
#include "skin/engine/tests/SkinTestControls.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin {
namespace {

using testing::PixelAt;
using testing::SkinnedControlsTest;
using testing::TRecControl;
using testing::TSkinnedPanel;

class BgQueries : public SkinnedControlsTest {
protected:
  BgQueries() {
    gui::Application->ProcessMessages();
    form->SkinData.PrepareCache();  // the form keeps an image: its section has a texture share
  }
  // Asks the control as a child would, without drawing.
  static TacBgInfo Ask(gui::TControl* Control) {
    TacBgInfo info;
    QueryControlBg(info, Control, false);
    return info;
  }
};

TEST_F(BgQueries, NestedTransparentPanelsAnswerTheFormsCacheAtTheirSummedPosition) {
  auto* outer = Make<TSkinnedPanel>(form, "CLEAR", gui::Bounds(10, 10, 200, 150));
  auto* middle = Make<TSkinnedPanel>(outer, "CLEAR", gui::Bounds(5, 5, 150, 100));
  auto* inner = Make<TSkinnedPanel>(middle, "CLEAR", gui::Bounds(2, 3, 100, 60));
  for (auto* panel : {outer, middle, inner}) panel->SkinData.FBgDirty = true;
  TacBgInfo info = Ask(inner);
  EXPECT_EQ(info.BgType, btCache);
  EXPECT_EQ(info.Bmp, form->SkinData.Cache());
  EXPECT_EQ(info.Offset.x, 17);
  EXPECT_EQ(info.Offset.y, 18);

  // The middle panel's own image, once up to date, already shows what lies beneath it.
  middle->SkinData.PrepareCache();
  middle->SkinData.FBgDirty = false;
  middle->SkinData.FStateFlags &= uint16_t(~sfOpaque);
  info = Ask(inner);
  EXPECT_EQ(info.Bmp, middle->SkinData.Cache());
  EXPECT_EQ(info.Offset.x, 2);
  EXPECT_EQ(info.Offset.y, 3);
  // After SMC_BGCHANGED it asks its parent again.
  middle->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_BGCHANGED), 0);
  info = Ask(inner);
  EXPECT_EQ(info.Bmp, form->SkinData.Cache());
  EXPECT_EQ(info.Offset.x, 17);

  // Asked to draw, the form copies from its own image at the inner panel's place.
  gui::TBitmap* formCache = form->SkinData.Cache();
  for (int y = 0; y < formCache->Height(); ++y)
    for (int x = 0; x < formCache->Width(); ++x) testing::SetPixelAt(*formCache, x, y, testing::Where(x, y));
  auto target = testing::Bitmap32(6, 5, 0xFF000000);
  TacBgInfo draw;
  draw.PleaseDraw = 1;
  draw.DC = target->Canvas()->Handle();
  draw.R = gui::Rect(1, 1, 5, 4);
  inner->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGINFO), win::LPARAM(&draw));
  EXPECT_EQ(draw.BgType, btCache);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
      const uint32_t expected = inside ? PixelAt(*formCache, 17 + x - 1, 18 + y - 1) : 0xFF000000;
      EXPECT_EQ(PixelAt(*target, x, y), expected) << x << "," << y;
    }
}

TEST_F(BgQueries, AnswersByTransparencyAndCache) {
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 200, 150));
  const struct {
    const char* Name;
    const char* Section;
    bool WithCache;
    uint8_t BgType;
    int32_t Color;
  } cases[] = {
      {"plain colour", "SOLID", true, btFill, 0x000064},
      {"cacheless partly transparent", "T30", false, btFill, 0xFF00FF},
      {"partly transparent", "T30", true, btCache, 0},
      {"gradient over nothing cached", "GRADIENT", false, btFill, 0xFF00FF},
      {"mixed colour", "T40", true, btCache, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* panel = Make<TSkinnedPanel>(solid, c.Section, gui::Bounds(10, 10, 40, 30), 0, c.WithCache);
    if (c.WithCache) panel->SkinData.PrepareCache();
    TacBgInfo info = Ask(panel);
    EXPECT_EQ(info.BgType, c.BgType);
    if (c.BgType == btFill) EXPECT_EQ(info.Color, c.Color);
    else EXPECT_EQ(info.Bmp, panel->SkinData.Cache());
  }
  // A custom colour or no skin answers the control's own colour.
  auto* custom = Make<TSkinnedPanel>(solid, "T30", gui::Bounds(10, 10, 40, 30));
  custom->SetColor(0x123456);
  custom->SkinData.SetCustomColor(true);
  EXPECT_EQ(Ask(custom).Color, 0x123456);
  auto* unknown = Make<TSkinnedPanel>(solid, "NOSUCHSECTION", gui::Bounds(10, 10, 40, 30));
  unknown->SetColor(0x654321);
  EXPECT_EQ(Ask(unknown).Color, 0x654321);
  // A plain control that does not answer gives its colour in RGB.
  auto* plain = new TRecControl(form);
  plain->SetParent(solid);
  plain->SetColor(gui::clBtnFace);
  TacBgInfo info = Ask(plain);
  EXPECT_EQ(info.BgType, btFill);
  EXPECT_EQ(uint32_t(info.Color), gui::ColorToRGB(gui::clBtnFace));
}

TEST_F(BgQueries, TheHotStateCountsOnlyForSectionsThatHaveOne) {
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 200, 150));
  const struct {
    const char* Section;
    int State;
    int32_t Color;  // the answer, a plain colour each time
  } cases[] = {
      {"HOTCLEAR", 0, 0x000050}, {"HOTCLEAR", 1, 0x000064},  // hot: the parent's colour
      {"ONESTATE", 1, 0x000050}, {"NOSTATES", 7, 0x000050},  // no hot state to take
  };
  for (const auto& c : cases) {
    auto* panel = Make<TSkinnedPanel>(solid, c.Section, gui::Bounds(5, 5, 40, 30));
    TacBgInfo info;
    panel->SkinData.FillBgInfo(info, c.State, nullptr);
    EXPECT_EQ(info.BgType, btFill) << c.Section << " " << c.State;
    EXPECT_EQ(info.Color, c.Color) << c.Section << " " << c.State;
    EXPECT_EQ(panel->SkinData.BgColorFor(c.State, nullptr), gui::TColor(c.Color)) << c.Section << " " << c.State;
  }
}

TEST_F(BgQueries, ColoursMixByTransparency) {
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 200, 150));
  auto answering = [&](win::LRESULT Reply, gui::TColor Color) {
    auto* parent = new TRecControl(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 100, 100);
    parent->IsSkinned = 1;
    parent->Reply = Reply;
    parent->SetColor(Color);
    return parent;
  };
  const struct {
    const char* Name;
    const char* Section;
    gui::TWinControl* Parent;
    gui::TColor BgColor;      // TsCommonData::BgColorFor, rounded
    gui::TColor GetBgColor;   // the answer to SMC_GETBGCOLOR, rounded down
  } cases[] = {
      {"40 % of 0xC8 red over 0x64", "T40", solid, 0x0000A0, 0x0000A0},
      {"50 % black over full red", "T50BLACK", answering(0x0000FF, 0), 0x000080, 0x00007F},
      // A parent that knows no colour stands in with its own, never with the key colour, at
      // every transparency up to the whole.
      {"50 % black over a parent without colour", "T50BLACK", answering(0xFF00FF, 0x0000FF), 0x000080, 0x00007F},
      {"wholly transparent over a parent without colour", "CLEAR", answering(0xFF00FF, 0x123456), 0x123456,
       0x123456},
      {"wholly transparent", "CLEAR", solid, 0x000064, 0x000064},
      {"opaque", "SOLID", form, 0x000064, 0x000064},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* panel = Make<TSkinnedPanel>(c.Parent, c.Section, gui::Bounds(5, 5, 40, 30));
    EXPECT_EQ(panel->SkinData.BgColorFor(0, nullptr), c.BgColor);
    EXPECT_EQ(gui::TColor(panel->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), 0)), c.GetBgColor);
    // As painted: the key colour never reaches the screen.
    panel->Update();
    gui::Application->ProcessMessages();
    const win::Surface shot = session.Capture(panel->Handle());
    ASSERT_GT(shot.pixels.size(), 0u);
    EXPECT_EQ(std::count_if(shot.pixels.begin(), shot.pixels.end(),
                            [](uint32_t p) { return (p & 0xFFFFFF) == 0xFF00FF; }),
              0);
  }
  // The cache info under a control over a plain colour is that colour, not ready.
  auto* child = Make<TSkinnedPanel>(solid, "T40", gui::Bounds(5, 5, 40, 30));
  graphics::TCacheInfo under;
  child->SkinData.GetParentCache(under);
  EXPECT_FALSE(under.Ready);
  EXPECT_EQ(under.Bmp, nullptr);
  EXPECT_EQ(under.FillColor, 0x000064);
}

TEST_F(BgQueries, FontSectionsComeFromParentsThatGiveTheirOwn) {
  const int fallback = 12345;
  const struct {
    const char* Name;
    std::vector<const char*> Chain;  // outermost first, inside the form
    const char* Found;               // nullptr: the default index
  } cases[] = {
      {"all mostly transparent up to the form", {"T60", "T60", "T60"}, nullptr},
      {"mostly transparent under one giving its font", {"OWNFONT", "T60", "T60"}, "OWNFONT"},
      {"nearest gives its font", {"T60", "OWNFONT"}, "OWNFONT"},
      {"nearest keeps its font", {"OWNFONT", "SOLID"}, nullptr},
      {"parent not skinned", {"OWNFONT", "NOSUCHSECTION"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    gui::TWinControl* parent = form;
    for (const char* section : c.Chain) parent = Make<TSkinnedPanel>(parent, section, gui::Bounds(1, 1, 100, 80));
    auto* control = Make<TSkinnedPanel>(parent, "SOLID", gui::Bounds(1, 1, 20, 20));
    const int expected = c.Found ? SectionIndex(c.Found) : fallback;
    EXPECT_EQ(ParentFontSectionIndex(control, fallback, manager.get()), expected);
  }
  auto* orphan = new TSkinnedPanel(form, 0, "SOLID");
  EXPECT_EQ(ParentFontSectionIndex(orphan, fallback, manager.get()), fallback);
  EXPECT_EQ(ParentFontSectionIndex(nullptr, fallback, manager.get()), fallback);
}

TEST_F(BgQueries, WindowsAreAskedThroughTheirHandles) {
  TacBgInfo info;
  EXPECT_TRUE(QueryWindowBg(info, form->Handle(), false));
  EXPECT_EQ(info.Bmp, form->SkinData.Cache());
  // A window that does not answer gets the skin's global colour.
  auto* plain = new TRecControl(form);
  plain->SetParent(form);
  plain->HandleNeeded();
  info = TacBgInfo();
  EXPECT_FALSE(QueryWindowBg(info, plain->Handle(), false));
  EXPECT_EQ(info.BgType, btFill);
  EXPECT_EQ(uint32_t(info.Color), manager->GlobalColor());

  const graphics::TCacheInfo underChild = GetWindowParentCache(plain->Handle());
  EXPECT_TRUE(underChild.Ready);
  EXPECT_EQ(underChild.Bmp, form->SkinData.Cache());
  const graphics::TCacheInfo underForm = GetWindowParentCache(form->Handle());
  EXPECT_FALSE(underForm.Ready);
  EXPECT_EQ(underForm.X, -99);
  EXPECT_EQ(GetWindowParentCache(nullptr).X, -99);

  // Conversions: a bitmap answer is ready with the key colour as fill; a colour is not ready.
  TacBgInfo bitmap;
  bitmap.BgType = btCache;
  bitmap.Bmp = form->SkinData.Cache();
  bitmap.Offset = {3, 4};
  graphics::TCacheInfo converted = BgInfoToCacheInfo(bitmap);
  EXPECT_TRUE(converted.Ready);
  EXPECT_EQ(converted.X, 3);
  EXPECT_EQ(converted.Y, 4);
  EXPECT_EQ(converted.FillColor, 0xFF00FF);
  TacBgInfo colour;
  colour.BgType = btFill;
  colour.Color = int32_t(gui::clBtnFace);
  converted = BgInfoToCacheInfo(colour);
  EXPECT_FALSE(converted.Ready);
  EXPECT_EQ(converted.Bmp, nullptr);
  EXPECT_EQ(uint32_t(converted.FillColor), gui::ColorToRGB(gui::clBtnFace));
}

TEST_F(BgQueries, SkinDataOfARawWindowAsksThroughTheWindowsParent) {
  auto* window = new TRecControl(form);
  window->SetParent(form);
  window->SetBounds(7, 9, 40, 30);
  window->HandleNeeded();
  gui::TObject adapter;  // skin data owned by no control, as a window adapter's is
  TsCommonData data(&adapter, false);
  data.SetSkinSection("CLEAR");
  TacBgInfo info;
  data.FillBgInfo(info, 0, window->Handle());
  EXPECT_EQ(info.BgType, btCache);
  EXPECT_EQ(info.Bmp, form->SkinData.Cache());
  EXPECT_EQ(info.Offset.x, 7);
  EXPECT_EQ(info.Offset.y, 9);
  // Its colours mix with the parent window's answer: 60 % of red 0xC8 and 40 % of the form's
  // grey 0x30 in each byte.
  data.SetSkinSection("T40");
  EXPECT_EQ(data.BgColorFor(0, window->Handle()), 0x13138B);
  data.SetSkinSection("CLEAR");
  EXPECT_EQ(data.BgColorFor(0, window->Handle()), 0x303030);
  // With neither a control nor a window: the button face, and the skin's global colour.
  EXPECT_EQ(data.BgColorFor(0, nullptr), gui::ColorToRGB(gui::clBtnFace));
  info = TacBgInfo();
  data.FillBgInfo(info, 0, nullptr);
  EXPECT_EQ(info.BgType, btFill);
  EXPECT_EQ(uint32_t(info.Color), manager->GlobalColor());
}

TEST_F(BgQueries, PaintedControlsShowTheirMixedColours) {
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(10, 10, 230, 150));
  const struct {
    const char* Section;
    gui::TRect Bounds;
    uint32_t Pixel;  // as the screen holds it: blue in the low byte
  } cases[] = {
      {"T40", gui::Bounds(10, 10, 60, 50), 0xA00000},
      {"CLEAR", gui::Bounds(80, 10, 60, 50), 0x640000},
      {"T30", gui::Bounds(150, 10, 60, 50), 0xD10000},  // 255 · 70 % + 100 · 30 % = 208.5, rounded
  };
  for (const auto& c : cases) Make<TSkinnedPanel>(solid, c.Section, c.Bounds);
  form->Update();
  gui::Application->ProcessMessages();
  win::Surface shot = session.Capture(form->Handle());
  for (const auto& c : cases) {
    const int x = 10 + c.Bounds.left + 30, y = 10 + c.Bounds.top + 25;
    EXPECT_EQ(shot.Row(y)[x] & 0xFFFFFF, c.Pixel) << c.Section;
  }
  EXPECT_EQ(shot.Row(120)[100] & 0xFFFFFF, 0x640000u);  // the solid panel itself
  EXPECT_EQ(shot.Row(5)[5] & 0xFFFFFF, 0x303030u);      // the form
  SaveScreenshot(form->Handle(), "skinned_backgrounds.png");
}

}  // namespace
}  // namespace skin
