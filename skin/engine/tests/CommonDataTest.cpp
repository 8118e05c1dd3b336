// The skin state of a control: section names, default sections by control kind, the manager
// property and what it stores.
#include <gtest/gtest.h>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {
namespace {

class CommonDataTest : public gui::testing::HeadlessAppTest {
protected:
  // Runs before each test body, as the fixture is constructed anew for every test.
  CommonDataTest() { InitializeSkinCommand(); }
};

TEST_F(CommonDataTest, ANewSkinDataIsUnskinnedAndWaitsForItsBackground) {
  gui::TPanel panel(nullptr);
  TsCommonData data(&panel, true);
  EXPECT_EQ(data.FControl, &panel);
  EXPECT_EQ(data.FHost, &panel);
  EXPECT_EQ(data.FSectionIndex, -1);
  // In these index fields -1 means none, since 0 is a usable index.
  EXPECT_EQ(data.FBorderMask, -1);
  EXPECT_EQ(data.FTextureMask, -1);
  EXPECT_EQ(data.FHotTextureMask, -1);
  EXPECT_EQ(data.FGlowIndex, -1);
  EXPECT_TRUE(data.FBgDirty);
  EXPECT_TRUE(data.FHalfVisible);
  ASSERT_NE(data.Cache(), nullptr);
  EXPECT_TRUE(data.Cache()->Empty());
  EXPECT_FALSE(data.Skinned());
  EXPECT_EQ(data.SkinManager(), nullptr);
  EXPECT_EQ(data.Section(), nullptr);

  // The second argument decides whether a cache bitmap is created at all: true gave an empty
  // bitmap above, false gives a null pointer, so callers have to tell the two apart.
  TsCommonData noCache(&panel, false);
  EXPECT_EQ(noCache.Cache(), nullptr);
  gui::TObject plain;
  // An owner that is not a control is accepted, but leaves FControl null, so the colour falls back
  // to the button face.
  TsCommonData nonControl(&plain, false);
  EXPECT_EQ(nonControl.FControl, nullptr);
  EXPECT_EQ(nonControl.OwnColor(), gui::clBtnFace);
}

TEST_F(CommonDataTest, SectionNamesAreUpperCaseAndNeverEmpty) {
  gui::TPanel panel(nullptr);
  TsCommonData data(&panel, false);
  const struct {
    const char* Given;
    const char* Stored;
  } cases[] = {{"edit", "EDIT"}, {"Panel_Low", "PANEL_LOW"}, {"", "UNKNOWN"}, {"EDIT", "EDIT"}};
  for (const auto& c : cases) {
    // One object takes all the names in turn, so the empty one follows PANEL_LOW and must replace
    // it with UNKNOWN instead of leaving the old name in place.
    data.SetSkinSection(c.Given);
    EXPECT_EQ(data.SkinSection(), c.Stored) << c.Given;
  }
}

TEST_F(CommonDataTest, DefaultSectionsByKind) {
  gui::TPanel panel(nullptr);
  const struct {
    int Kind;
    const char* Section;
  } cases[] = {{0, "TPANEL"},         {2, "EDIT"},       {9, "TPANEL"},        {11, "COMBOBOX"},   {19, "BAR"},
               {20, "BARTITLE"},      {32, "CHECKBOX"},  {33, "RADIOBUTTON"},  {51, "PANEL"},      {52, "PANEL_LOW"},
               {53, "TOOLBAR"},       {56, "DRAGBAR"},   {57, "TABSHEET"},     {74, "GROUPBOX"},   {75, "SPLITTER"},
               {85, "EDIT"},          {92, "SPEEDBUTTON"}, {94, "BUTTON"},     {98, "TOOLBUTTON"}, {143, "PAGECONTROL"},
               {151, "STATUSBAR"},    {161, "GAUGE"},    {165, "TRACKBAR"},    {226, "GROUPBOX"},  {227, "EDIT"},
               {300, "TPANEL"}};
  for (const auto& c : cases) {
    // A new object for each row, because a section once named is kept: with a shared one, the
    // TPANEL from the first row would stay for all the others.
    TsCommonData data(&panel, false);
    data.FCtrlKind = c.Kind;
    data.ApplyDefaultSection();
    EXPECT_EQ(data.SkinSection(), c.Section) << c.Kind;
  }
  // A section already named stays.
  TsCommonData named(&panel, false);
  named.SetSkinSection("button");
  // Kind 57 would give TABSHEET, as in the table, so BUTTON shows that the named section wins.
  named.FCtrlKind = 57;
  named.ApplyDefaultSection();
  EXPECT_EQ(named.SkinSection(), "BUTTON");
}

TEST_F(CommonDataTest, KindSetsStopAt255) {
  const struct {
    int Kind;
    // The three sets are independent of each other and of the default sections: 226 ignores glow
    // but not hover, and 85 is no edit kind although its default section is EDIT.
    bool NoHover, NoGlow, Edit;
  } cases[] = {{19, true, false, false},  {51, true, true, false},  {53, true, false, false}, {74, true, true, false},
               {75, false, false, false}, {110, true, true, false}, {141, true, true, false}, {142, true, false, false},
               {161, true, true, false},  {226, false, true, false}, {2, false, false, true},  {18, false, false, true},
               {84, false, false, true},  {85, false, false, false}, {140, false, false, true}, {300, false, false, false},
               {19 + 256, false, false, false}, {-1, false, false, false}};
  // Kind 19 + 256 is 275, which would turn into 19 and match the no-hover set if it were cut to a
  // byte. It must match nothing, and neither may -1, which would become 255.
  for (const auto& c : cases) {
    EXPECT_EQ(IsNoHoverKind(c.Kind), c.NoHover) << c.Kind;
    EXPECT_EQ(IsNoGlowKind(c.Kind), c.NoGlow) << c.Kind;
    EXPECT_EQ(IsEditKind(c.Kind), c.Edit) << c.Kind;
  }
}

TEST_F(CommonDataTest, TheDefaultManagerIsNotStored) {
  // The order matters: the manager created first becomes the default one, and the second leaves
  // that as it is.
  TsSkinManager first, other;
  ASSERT_EQ(DefaultManager, &first);
  gui::TPanel panel(nullptr);
  TsCommonData data(&panel, false);
  // Asking through the property's type information checks the same stored question that writing a
  // form description relies on.
  const gui::TPropInfo* prop = gui::GetPropInfo(&data, "SkinManager");
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(data.SkinManager(), &first);  // the default one answers for nil
  EXPECT_FALSE(prop->IsStored(&data));
  data.SetSkinManager(&other);
  EXPECT_EQ(data.SkinManager(), &other);
  EXPECT_TRUE(prop->IsStored(&data));
  // Naming the default manager explicitly counts as naming none, so the property goes back to not
  // being stored although SkinManager() still returns a manager.
  data.SetSkinManager(&first);
  EXPECT_EQ(data.SkinManager(), &first);
  EXPECT_FALSE(data.SkinManagerStored());
  EXPECT_FALSE(prop->IsStored(&data));
}

}  // namespace
}  // namespace skin
