// Loading the current skin again under a shown form (recolouring, extended borders,
// activation): a load that fails leaves the settings reading what the screen shows, and a
// skin that falls back to a stored one is named and told to the controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/win/user/DialogResponder.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin::testing {
namespace {

class SkinReload : public SkinnedControlsTest {
protected:
  SkinReload() {
    manager->AnimEffects()->SkinChanging()->SetActive(false);  // each load shows at once
    RegisterSkinnedForm(form);  // as its provider would: the skin's broadcasts reach it
    panel = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(10, 10, 80, 60));
    session.PumpUntilIdle();
  }
  ~SkinReload() override {
    UnregisterSkinnedForm(form);
    delete panel;
  }

  // The middle of the panel painted anew (as a form's provider repaints after a change).
  win::COLORREF Middle() {
    panel->Invalidate();
    session.PumpUntilIdle();
    return session.PixelAt(panel->Handle(), panel->Width() / 2, panel->Height() / 2);
  }
  // The controls skin written again: broken (its text fails the load) or mended.
  void WriteControls(bool Broken) {
    kit::TSkin skin = ControlsSkin();
    if (Broken) skin.Section("GLOBALINFO").Set("SHADOW1OFFSET", "two");
    std::filesystem::remove_all(dir / "Controls");
    kit::WriteFolder(skin, (dir / "Controls").string());
  }
  size_t ErrorBoxes() const { return win::ShownDialogs().size(); }
  void ForgetBoxes() {
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
  }

  TSkinnedPanel* panel = nullptr;
};

TEST_F(SkinReload, RecolouringThatCannotLoadGoesBackWithTheSkin) {
  struct TCase {
    const char* Name;
    std::function<int()> Get;
    std::function<void(int)> Set;
  } cases[] = {
      {"HueOffset", [&] { return manager->HueOffset(); }, [&](int v) { manager->SetHueOffset(v); }},
      {"Saturation", [&] { return manager->Saturation(); }, [&](int v) { manager->SetSaturation(v); }},
  };
  const win::COLORREF plain = Middle();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteControls(true);
    ForgetBoxes();
    c.Set(60);
    EXPECT_EQ(ErrorBoxes(), 1u);
    EXPECT_EQ(c.Get(), 0) << "the screen keeps the colours of 0";
    EXPECT_EQ(Middle(), plain);
    // Every further value is refused alike (a slider dragged): the one box said so.
    for (int v : {61, 62, 63}) c.Set(v);
    EXPECT_EQ(ErrorBoxes(), 1u);
    EXPECT_EQ(c.Get(), 0);
    // Mended, the same value recolours: it is a change again.
    WriteControls(false);
    c.Set(60);
    EXPECT_EQ(ErrorBoxes(), 1u);
    EXPECT_EQ(c.Get(), 60);
    EXPECT_NE(Middle(), plain);
    c.Set(0);
    EXPECT_EQ(Middle(), plain);
  }
  // A skin whose source is gone cannot be recoloured either: the value stays with the skin.
  std::filesystem::remove_all(dir / "Controls");
  manager->SetHueOffset(90);
  EXPECT_EQ(manager->HueOffset(), 0);
  EXPECT_EQ(manager->SkinName(), "Controls");
  EXPECT_EQ(Middle(), plain);
}

TEST_F(SkinReload, AFailedActivationLeavesTheManagerInactive) {
  const win::COLORREF skinned = Middle();
  manager->SetActive(false);
  const win::COLORREF unskinned = Middle();
  ASSERT_NE(unskinned, skinned);
  WriteControls(true);
  ForgetBoxes();
  manager->SetActive(true);
  EXPECT_EQ(ErrorBoxes(), 1u);
  EXPECT_FALSE(manager->Active());
  EXPECT_FALSE(manager->SkinData().Active);
  EXPECT_EQ(Middle(), unskinned);
  // Mended, activating again loads it.
  WriteControls(false);
  manager->SetActive(true);
  EXPECT_EQ(ErrorBoxes(), 1u);
  EXPECT_TRUE(manager->Active());
  EXPECT_TRUE(manager->SkinData().Active);
  EXPECT_EQ(manager->SkinName(), "Controls");
  EXPECT_EQ(Middle(), skinned);
}

// A skin removed holds no pictures: a skin whose pictures take more than half the budget
// loads again after the manager was made inactive, and after a name no source has.
TEST_F(SkinReload, ARemovedSkinChargesNothingToTheNextLoad) {
  const kit::TSkinVariant large = kit::LargePicture(5792);
  kit::WriteFolder(large.Skin, (dir / "Large").string());
  manager->SetSkinName("Large");
  ASSERT_TRUE(manager->SkinData().Active);
  ASSERT_EQ(manager->SkinName(), "Large");
  const std::function<void()> removals[] = {
      [&] { manager->SetActive(false); },
      [&] { manager->SetSkinName("Missing"); },
  };
  for (const auto& remove : removals) {
    remove();
    ASSERT_FALSE(manager->Active());
    ForgetBoxes();
    manager->SetSkinName("Large");
    manager->SetActive(true);
    EXPECT_EQ(ErrorBoxes(), 0u);
    EXPECT_TRUE(manager->SkinData().Active);
    EXPECT_EQ(manager->SkinName(), "Large");
  }
}

TEST_F(SkinReload, AReloadFallingBackToAStoredSkinNamesItAndTellsTheControls) {
  // The stored skin holds a section more before the others, so every index moves by one, and
  // paints SOLID in another colour.
  kit::TSkin stored = ControlsSkin();
  stored.Sections.insert(stored.Sections.begin(), kit::TSection{"FIRST", {{"COLOR", "1"}}});
  stored.Section("SOLID").Set("COLOR", 0x00C800);
  TsStoredSkin* item = manager->InternalSkins()->Add();
  item->SetName("Stored");
  item->SetData(kit::PackSkin(stored).Bytes);
  ASSERT_EQ(Middle(), win::COLORREF(0x000064));
  const int before = panel->SkinData.FSectionIndex;
  ASSERT_EQ(before, SectionIndex("SOLID"));

  std::filesystem::remove_all(dir / "Controls");
  manager->SetExtendedBorders(true);
  EXPECT_EQ(ErrorBoxes(), 0u);
  EXPECT_EQ(manager->SkinName(), "Stored");
  EXPECT_EQ(SectionIndex("SOLID"), before + 1);
  EXPECT_EQ(panel->SkinData.FSectionIndex, SectionIndex("SOLID"));
  EXPECT_EQ(Middle(), win::COLORREF(0x00C800));
}

}  // namespace
}  // namespace skin::testing
