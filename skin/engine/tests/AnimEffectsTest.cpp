// The defaults of a new manager's effect and animation settings, and the default manager.
#include <gtest/gtest.h>

#include "graphics/LayeredBinding.h"
#include "graphics/SkinShared.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "skin/engine/SkinManager.h"

namespace skin {
namespace {

// Reads the settings of a manager on which nothing has been set. The table holds what the
// animations have in common; the hide class, the blend value, the button events and the link back
// to the manager are checked after it.
TEST(AnimEffects, ANewManagersDefaults) {
  TsSkinManager manager(nullptr);
  const TacAnimEffects* effects = manager.AnimEffects();
  const struct {
    const char* name;
    const TacFormAnimation* animation;
    bool active;
    int time;
    TacAnimType mode;
  } cases[] = {
      {"BlendOnMoving", effects->BlendOnMoving(), false, 1000, atAero},
      {"DialogShow", effects->DialogShow(), true, 0, atAero},
      {"FormShow", effects->FormShow(), true, 0, atAero},
      {"FormHide", effects->FormHide(), true, 0, atAero},
      {"DialogHide", effects->DialogHide(), true, 0, atAero},
      {"Minimizing", effects->Minimizing(), true, 200, atAero},
      {"PageChange", effects->PageChange(), true, 0, atAero},
      {"SkinChanging", effects->SkinChanging(), true, 100, atFading},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, as all rows share the same checks.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.animation->Active(), c.active);
    EXPECT_EQ(c.animation->Time(), c.time);
    EXPECT_EQ(c.animation->Mode(), c.mode);
  }
  EXPECT_TRUE(effects->DialogHide()->InheritsFrom(TacFormHide::StaticClass()));
  EXPECT_EQ(effects->BlendOnMoving()->BlendValue(), 170);
  EXPECT_EQ(effects->Buttons()->Events(), (TacBtnEvents{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp}));
  EXPECT_EQ(effects->Manager(), &manager);
}

// AllowGlowing gives the stored setting, while GetAllowGlowing also takes the global GlowDisabled
// into account.
TEST(AnimEffects, GlowIsAllowedOnlyWhileNotSwitchedOff) {
  const gui::TModule binding[] = {graphics::LayeredBindingModule};  // finds the layered-window functions
  gui::InitializeModules(binding);
  TsSkinManager manager(nullptr);
  TacSkinEffects* effects = manager.Effects();
  EXPECT_TRUE(effects->AllowGlowing());
  EXPECT_TRUE(effects->GetAllowGlowing());
  graphics::GlowDisabled = true;
  EXPECT_FALSE(effects->GetAllowGlowing());
  EXPECT_TRUE(effects->AllowGlowing());  // the stored value stays
  // The global outlives this test, so it has to be put back; it also leaves the stored setting as
  // the only reason for the last result.
  graphics::GlowDisabled = false;
  effects->SetAllowGlowing(false);
  EXPECT_FALSE(effects->GetAllowGlowing());
}

TEST(SkinManager, TheFirstManagerIsTheDefaultUntilItGoes) {
  // Needs every manager made earlier in the process to be gone, or the first one here would not
  // become the default.
  ASSERT_EQ(DefaultManager, nullptr);
  auto first = std::make_unique<TsSkinManager>(nullptr);
  TsSkinManager second(nullptr);
  EXPECT_EQ(DefaultManager, first.get());
  // The second manager is still alive at this point, yet it does not move up to be the default.
  first.reset();
  EXPECT_EQ(DefaultManager, nullptr);
}

}  // namespace
}  // namespace skin
