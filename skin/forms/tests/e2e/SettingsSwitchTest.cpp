// The manager's settings changed at run time under a loaded skin: hue and saturation,
// extended borders, the skin switched off and on, skinned pop-ups off and on, and a switch of
// skin and source in one go. After each change every window shows the skin as it is now.
#include <gtest/gtest.h>

#include "skin/forms/tests/e2e/EndToEnd.h"
#include "skin/forms/tests/e2e/SkinColors.h"

namespace skin::e2e {
namespace {

// A recoloured skin changes the frame's colour, and taking the change back restores it.
TEST_F(SkinEndToEnd, HueAndSaturationRecolourEveryWindow) {
  Load(TSource::Folder, "Full");
  const uint32_t frame = TSkinColors(*manager).Frame("FORM", true);
  manager->SetHueOffset(120);
  Settle();
  ExpectSkinned("hue 120");
  EXPECT_NE(TSkinColors(*manager).Frame("FORM", true), frame);
  ExpectMenu("hue 120", true);
  manager->SetSaturation(-60);
  Settle();
  ExpectSkinned("hue 120, saturation -60");
  ExpectMessageBox("hue 120, saturation -60", true);
  manager->SetHueOffset(0);
  manager->SetSaturation(0);
  Settle();
  ExpectSkinned("hue and saturation back");
  EXPECT_EQ(TSkinColors(*manager).Frame("FORM", true), frame);
}

TEST_F(SkinEndToEnd, ExtendedBordersOnAndOff) {
  for (const char* name : {"Extended", "Full"}) {
    Load(TSource::Packed, name);
    for (bool on : {true, false}) {
      manager->SetExtendedBorders(on);
      Settle();
      ExpectSkinned(std::string(name) + (on ? " extended borders on" : " extended borders off"));
    }
  }
}

TEST_F(SkinEndToEnd, ActiveOffAndOn) {
  Load(TSource::Stored, "Full");
  manager->SetActive(false);
  Settle();
  ExpectUnskinned("inactive");
  ExpectMessageBox("inactive", false);
  manager->SetActive(true);
  Settle();
  ExpectSkinned("active again");
  ExpectMessageBox("active again", true);
}

TEST_F(SkinEndToEnd, SkinnedPopupsOffAndOn) {
  Load(TSource::Folder, "Full");
  manager->SetSkinnedPopups(false);
  Settle();
  ExpectSkinned("skinned pop-ups off");
  ExpectMenu("skinned pop-ups off", false);
  manager->SetSkinnedPopups(true);
  Settle();
  ExpectSkinned("skinned pop-ups on");
  ExpectMenu("skinned pop-ups on", true);
}

// One skin after another, each from another source.
TEST_F(SkinEndToEnd, SkinsFollowOneAnotherAcrossSources) {
  const std::pair<TSource, const char*> steps[] = {{TSource::Folder, "Flat"},     {TSource::Packed, "Textures"},
                                                   {TSource::Stored, "Extended"}, {TSource::Folder, "Full"},
                                                   {TSource::Packed, "ExtendedMode0"}, {TSource::Stored, "Flat"}};
  for (const auto& [source, name] : steps) {
    Load(source, name);
    ExpectSkinned(std::string(name) + " " + SourceName(source));
  }
}

}  // namespace
}  // namespace skin::e2e
