// Skins with values at the limits of 32 bits, loaded by name under a shown form: a number no
// field can hold counts as missing, so the skin loads and paints; a skin whose form shadow
// cannot be made while extended borders are on is refused whole: one error box, the previous
// skin still painted, its name and its shadow kept.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "graphics/LayeredBinding.h"
#include "platform/win/user/DialogResponder.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin::testing {
namespace {

class SkinLimits : public SkinnedControlsTest {
protected:
  // The middle of the control painted anew (as a form's provider repaints after a change).
  win::COLORREF Middle(gui::TWinControl* Control) {
    Control->Invalidate();
    session.PumpUntilIdle();
    return session.PixelAt(Control->Handle(), Control->Width() / 2, Control->Height() / 2);
  }
  // The controls skin with SOLID recoloured (so that a load shows) and the values given.
  void Write(const std::string& Name, const std::function<void(kit::TSkin&)>& Change) {
    kit::TSkin skin = ControlsSkin();
    skin.Name = Name;
    skin.Section("SOLID").Set("COLOR", 0x00C800);
    Change(skin);
    kit::WriteFolder(skin, (dir / Name).string());
  }
};

std::string HashImage(const std::string& Name, const std::string& Rect, const std::string& Params) {
  return "#" + Name + " (" + Rect + ") " + Params;
}

TEST_F(SkinLimits, ValuesAtTheLimitsLoadOrTheSkinIsRefusedWhole) {
  ASSERT_TRUE(graphics::LayeredApiAvailable());
  manager->AnimEffects()->SkinChanging()->SetActive(false);  // each load shows at once
  RegisterSkinnedForm(form);  // as its provider would: the skin's broadcasts reach it
  manager->SetExtendedBorders(true);
  ASSERT_NE(manager->ActiveShadowTemplate(), nullptr);
  auto* panel = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(10, 10, 80, 60));
  session.PumpUntilIdle();
  const win::COLORREF before = Middle(panel);
  ASSERT_EQ(before, win::COLORREF(0x000064));

  const std::string intRange = "-2147483648,-2147483648,2147483647,2147483647";
  struct Case {
    const char* name;
    std::function<void(kit::TSkin&)> change;
    bool loads;
    std::string message = {};  // of a refusal, when it says what it refuses
  } cases[] = {
      // The rectangle counts as missing (empty), 65535 states as the one state a missing count gives.
      {"HashRectOfTheIntRange",
       [&](kit::TSkin& s) { s.Section("SOLID").Set("BORDERSMASK", HashImage("BORDERSMASK", intRange, "65535,0,0,1")); },
       true},
      {"StatesSmallestInt", [](kit::TSkin& s) { s.Section("SOLID").Set("STATES", "-2147483648"); }, true},
      {"StatesBeyond16Bits", [](kit::TSkin& s) { s.Section("SOLID").Set("STATES", "65535"); }, true},
      // An extended-border frame of the largest int squared: its rectangle counts as missing.
      {"ExtBorderLargestInt",
       [](kit::TSkin& s) {
         s.Section("GLOBALINFO").Set("EXBORDER", HashImage("EXBORDER", "0,0,2147483647,2147483647", "1,0,0,1"));
       },
       true},
      // A frame inside the coordinate range that no bitmap can hold: the shadow cannot be made.
      {"ExtBorderBeyondBitmaps",
       [](kit::TSkin& s) {
         s.Section("GLOBALINFO").Set("EXBORDER", HashImage("EXBORDER", "0,0,134217728,134217728", "1,0,0,1"));
       },
       false},
      // A frame of negative width or height: refused alike, naming the size.
      {"ExtBorderNegativeWidth",
       [](kit::TSkin& s) { s.Section("GLOBALINFO").Set("EXBORDER", HashImage("EXBORDER", "40,0,10,30", "1,0,0,1")); },
       false, "The skin's EXBORDER image has a negative size: -30 x 30"},
      {"ExtBorderNegativeHeight",
       [](kit::TSkin& s) { s.Section("GLOBALINFO").Set("EXBORDER", HashImage("EXBORDER", "0,40,30,10", "1,0,0,1")); },
       false, "The skin's EXBORDER image has a negative size: 30 x -30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.change);
    manager->SetSkinName("Controls");
    session.PumpUntilIdle();
    gui::TBitmap* shadow = manager->ActiveShadowTemplate();
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    manager->SetSkinName(c.name);
    session.PumpUntilIdle();
    const std::vector<win::DialogInfo> shown = win::ShownDialogs();
    EXPECT_EQ(shown.size(), c.loads ? 0u : 1u);
    if (!c.message.empty() && !shown.empty()) {
      EXPECT_EQ(shown[0].Text, c.message);
    }
    EXPECT_EQ(manager->SkinName(), c.loads ? c.name : "Controls");
    EXPECT_EQ(Middle(panel), c.loads ? win::COLORREF(0x00C800) : before);
    if (!c.loads) {
      EXPECT_EQ(manager->ActiveShadowTemplate(), shadow);
      EXPECT_TRUE(panel->SkinData.Skinned());
    }
  }
  SaveScreenshot(form->Handle(), "skin_refused_whole.png");

  // Loaded without extended borders, that skin refuses them when they are turned on: the
  // setting, the skin and its shadow stay as they were.
  manager->SetExtendedBorders(false);
  manager->SetSkinName("ExtBorderBeyondBitmaps");
  ASSERT_EQ(manager->SkinName(), "ExtBorderBeyondBitmaps");
  win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
  manager->SetExtendedBorders(true);
  session.PumpUntilIdle();
  EXPECT_EQ(win::ShownDialogs().size(), 1u);
  EXPECT_FALSE(manager->ExtendedBorders());
  EXPECT_EQ(manager->ActiveShadowTemplate(), nullptr);
  EXPECT_EQ(manager->SkinName(), "ExtBorderBeyondBitmaps");
  EXPECT_EQ(Middle(panel), win::COLORREF(0x00C800));
  UnregisterSkinnedForm(form);
  delete panel;
}

}  // namespace
}  // namespace skin::testing
