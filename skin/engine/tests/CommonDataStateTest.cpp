// The skin state of test controls in real windows: what assigning a section or a manager tells
// the control, updating through the parents, background kinds, border widths, moves and
// sizes, and skin data owned by a form's skin provider.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/rtl/Component.h"
#include "platform/win/user/Messages.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/tests/SkinTestControls.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin {
namespace {

using testing::SkinnedControlsTest;
using testing::TRecControl;
using testing::TSkinnedControl;
using testing::TSkinnedPanel;

using CommonDataState = SkinnedControlsTest;

TEST_F(CommonDataState, AssigningASectionOrManagerTellsTheControl) {
  auto* panel = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(10, 10, 60, 40));
  TsCommonData& data = panel->SkinData;
  TsSkinManager empty;  // a manager without a skin
  // The steps share one skin data and run in order, each starting from the state the one before
  // left. T40 is named while the empty manager is set and gets no index, yet the name is kept:
  // going back to the default manager resolves T40, not SOLID.
  const struct {
    const char* Name;
    std::function<void()> Act;
    std::vector<int> Commands;
    int SectionIndex;
  } steps[] = {
      {"known section", [&] { data.SetSkinSection("t40"); }, {SMC_REFRESH}, SectionIndex("T40")},
      {"same name again", [&] { data.SetSkinSection("T40"); }, {}, SectionIndex("T40")},
      {"unknown section", [&] { data.SetSkinSection("nosuch"); }, {SMC_REMOVESKIN}, -1},
      {"back", [&] { data.SetSkinSection("SOLID"); }, {SMC_REFRESH}, SectionIndex("SOLID")},
      {"manager without skin", [&] { data.SetSkinManager(&empty); }, {SMC_REMOVESKIN}, -1},
      {"section under it", [&] { data.SetSkinSection("T40"); }, {SMC_REMOVESKIN}, -1},
      {"the default manager", [&] { data.SetSkinManager(manager.get()); }, {SMC_REFRESH}, SectionIndex("T40")},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    // Cleared before each step so that the comparison sees what this step sent. An empty list is a
    // real expectation: "T40" after "t40" is the same section once upper-cased, so nothing is
    // sent.
    panel->Commands.clear();
    s.Act();
    EXPECT_EQ(panel->Commands, s.Commands);
    EXPECT_EQ(data.FSectionIndex, s.SectionIndex);
  }
  EXPECT_FALSE(data.SkinManagerStored());

  // Without a parent, or while it loads, the control is told nothing.
  auto* orphan = new TSkinnedPanel(form, 0, "SOLID");
  // The section index is still resolved without a parent; just the command to the control is held
  // back.
  orphan->SkinData.SetSkinSection("T40");
  EXPECT_TRUE(orphan->Commands.empty());
  EXPECT_EQ(orphan->SkinData.FSectionIndex, SectionIndex("T40"));
}

TEST_F(CommonDataState, SectionChangesTakeTheDefaultAndTellTheForm) {
  // Kind 57, the last argument, is what selects TABSHEET as the default section.
  auto* control = Make<TSkinnedControl>(form, "", gui::Bounds(10, 10, 60, 40), 57);
  EXPECT_EQ(control->SkinData.SkinSection(), "TABSHEET");
  // Drops whatever creating the control sent to the form, so that the one command expected below
  // comes from the explicit call.
  form->Commands.clear();
  control->SkinData.SectionChanged();
  EXPECT_EQ(form->Commands, std::vector<int>{SMC_SECTIONCHANGED});
}

TEST_F(CommonDataState, UpdatingFollowsTheParentsTheControlDependsOn) {
  auto* parent = Make<TSkinnedPanel>(form, "T40", gui::Bounds(0, 0, 200, 150));
  auto* opaque = Make<TSkinnedPanel>(parent, "SOLID", gui::Bounds(5, 5, 40, 40));
  auto* dependent = Make<TSkinnedPanel>(parent, "T30", gui::Bounds(50, 5, 40, 40));
  gui::Application->ProcessMessages();
  // The first two rows of the table mean something only if this panel really counts as opaque, so
  // the test stops here otherwise.
  ASSERT_TRUE(opaque->SkinData.FStateFlags & sfOpaque);
  const struct {
    const char* Name;
    TSkinnedPanel* Control;
    bool ParentDirty, OwnFlag;
    bool Updating;
  } cases[] = {
      {"opaque: only its own flag", opaque, true, false, false},
      {"opaque, flag set", opaque, false, true, true},
      {"depends: the parent is rebuilding", dependent, true, false, true},
      {"depends: the parent is ready", dependent, false, false, false},
      {"depends, own flag set", dependent, false, true, true},
  };
  // All the inputs are set again on each pass, so the rows do not depend on their order. The
  // parent's own FInUpdate stays false, which leaves FBgDirty as the one sign that the parent is
  // rebuilding.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    parent->SkinData.FBgDirty = c.ParentDirty;
    parent->SkinData.FInUpdate = false;
    c.Control->SkinData.FInUpdate = c.OwnFlag;
    EXPECT_EQ(c.Control->SkinData.IsUpdating(), c.Updating);
  }
  // While an animation runs every control depends on its parent.
  parent->SkinData.FBgDirty = true;
  // With its own flag off, a true answer can come just from the dirty parent, which this opaque
  // panel ignored in the first row of the table.
  opaque->SkinData.FInUpdate = false;
  AnimationRunning = true;
  EXPECT_TRUE(opaque->SkinData.IsUpdating());
  // The flag is a global and would leak into later tests. EXPECT does not leave the function on
  // failure, so this reset is reached either way.
  AnimationRunning = false;

  opaque->Commands.clear();
  opaque->SkinData.StartUpdating();
  EXPECT_TRUE(opaque->SkinData.FInUpdate);
  EXPECT_TRUE(opaque->SkinData.FStateFlags & sfUpdating);
  // Cleared between start and stop, so that finding it set afterwards shows that
  // StopUpdating(true) marked the image for rebuilding.
  opaque->SkinData.FBgDirty = false;
  opaque->SkinData.StopUpdating(true);
  EXPECT_FALSE(opaque->SkinData.FInUpdate);
  EXPECT_FALSE(opaque->SkinData.FStateFlags & sfUpdating);
  EXPECT_TRUE(opaque->SkinData.FBgDirty);  // repainted
  EXPECT_EQ(opaque->Commands, (std::vector<int>{SMC_BEGINUPDATE, SMC_ENDUPDATE}));
}

TEST_F(CommonDataState, BackgroundKindsAndBorderWidths) {
  const struct {
    const char* Section;
    // A set of bits, not a single kind: GRADTRI depends on both width and height and so expects
    // the two bits together, while 0 stands for a background with neither texture nor gradient.
    uint16_t BgKind;
    int MaxBorder;
  } cases[] = {
      {"SOLID", 0, 0},
      {"TESTFORM", bgkTexture, 0},
      {"GRADIENT", bgkWithWidth, 0},
      {"GRADROWS", bgkWithHeight, 0},
      {"GRADTRI", bgkWithWidth | bgkWithHeight, 0},
      {"OPQ10", 0, 10},
      {"OPQ12", 0, 12},
  };
  for (const auto& c : cases) {
    auto* panel = Make<TSkinnedPanel>(form, c.Section, gui::Bounds(0, 0, 30, 30));
    EXPECT_EQ(panel->SkinData.FBgKind, c.BgKind) << c.Section;
    EXPECT_EQ(panel->SkinData.MaxBorderWidth(), c.MaxBorder) << c.Section;
  }
}

TEST_F(CommonDataState, RepaintingOnItsOwnNeedsATransparentParentOrNoSkin) {
  auto* gradient = Make<TSkinnedPanel>(form, "GRADIENT", gui::Bounds(0, 0, 200, 150));
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 200, 150));
  const struct {
    const char* Name;
    gui::TWinControl* Parent;
    // The first row is the baseline that needs no repaint. The next three each change one thing,
    // urgency, enabling or the section. The last two keep the same T30 panel and differ in what
    // lies under it.
    const char* Section;
    bool Urgent, Enabled;
    bool Needed;
  } cases[] = {
      {"opaque section", form, "SOLID", false, true, false},
      {"urgent", form, "SOLID", true, true, true},
      {"disabled", form, "SOLID", false, false, true},
      {"not skinned", form, "NOSUCH", false, true, true},
      {"transparent over a gradient", gradient, "T30", false, true, true},
      {"transparent over a plain colour", solid, "T30", false, true, false},
  };
  for (const auto& c : cases) {
    auto* panel = Make<TSkinnedPanel>(c.Parent, c.Section, gui::Bounds(5, 5, 30, 30));
    panel->SkinData.FUrgent = c.Urgent;
    panel->SetEnabled(c.Enabled);
    EXPECT_EQ(panel->SkinData.RepaintNeeded(), c.Needed) << c.Name;
  }
}

TEST_F(CommonDataState, MovesAndSizesMarkTheImageChangedAndTellTheChildren) {
  auto* gradient = Make<TSkinnedPanel>(form, "GRADIENT", gui::Bounds(0, 0, 200, 150));
  auto* anchoredLeft = new TRecControl(form);
  anchoredLeft->SetParent(gradient);
  auto* anchoredRight = new TRecControl(form);
  anchoredRight->SetParent(gradient);
  // Anchored to both sides, this control is resized along with its parent, while the one above
  // keeps its size when the parent shrinks.
  anchoredRight->SetAnchors({gui::akLeft, gui::akTop, gui::akRight});
  auto* moving = Make<TSkinnedPanel>(gradient, "T30", gui::Bounds(10, 10, 30, 30));
  gui::Application->ProcessMessages();

  gradient->SkinData.FBgDirty = false;
  // The width goes from 200 to 180, so the right-anchored child changes size itself and is sent
  // nothing. The left-anchored child would otherwise not learn that the background behind it
  // changed, and gets the command.
  gradient->SetBounds(0, 0, 180, 140);
  EXPECT_TRUE(gradient->SkinData.FBgDirty);
  EXPECT_EQ(anchoredLeft->Received, std::vector<int>{SMC_PARENTBGCHANGED});
  EXPECT_TRUE(anchoredRight->Received.empty());

  moving->SkinData.FBgDirty = false;
  moving->Commands.clear();
  // Just the position changes, from 10, 10 to 20, 20. A transparent panel then lies over another
  // part of the gradient, so its image is out of date although its size is the same.
  moving->SetBounds(20, 20, 30, 30);
  EXPECT_TRUE(moving->SkinData.FBgDirty);
  EXPECT_EQ(moving->Commands, std::vector<int>{SMC_PARENTBGCHANGED});

  // A plain opaque section does not repaint on a move.
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 30, 30));
  gui::Application->ProcessMessages();
  solid->SkinData.FBgDirty = false;
  solid->SetBounds(5, 5, 30, 30);
  EXPECT_FALSE(solid->SkinData.FBgDirty);
}

TEST_F(CommonDataState, OnlyTheNamedSectionRepaintsOnRequest) {
  auto* named = Make<TSkinnedPanel>(form, "T40", gui::Bounds(0, 0, 30, 30));
  auto* other = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(40, 0, 30, 30));
  gui::Application->ProcessMessages();
  named->SkinData.FBgDirty = other->SkinData.FBgDirty = false;
  // The command carries no name; receivers compare their section with this global. It has to be
  // set before sending and cleared afterwards so that no later request matches it.
  SectionToRefresh = "T40";
  for (auto* panel : {named, other}) SendSkinCmdToControl(panel, SMC_REFRESHSECTION, 0);
  SectionToRefresh.clear();
  EXPECT_TRUE(named->SkinData.FBgDirty);
  EXPECT_FALSE(other->SkinData.FBgDirty);
}

// A component standing in for a form's skin provider.
struct TProviderStandIn {
  // Both fields are static because the slots below are filled with lambdas that capture nothing.
  // Installing another component therefore replaces the recognised provider and starts the record
  // again.
  static inline gui::TComponent* Provider = nullptr;
  static inline std::vector<int> Direct;
  static void Install(gui::TComponent* Component) {
    Provider = Component;
    Direct.clear();
    FormSkinning.IsSkinProvider = [](gui::TComponent* C) { return C == Provider; };
    FormSkinning.HandleDirectMessage = [](gui::TComponent*, gui::TMessage& M) { Direct.push_back(SkinCmdOf(M.WParam)); };
  }
};

TEST_F(CommonDataState, ProviderHostsWorkThroughTheirForm) {
  auto* provider = new gui::TComponent(form);
  // Installed before the skin data is built, so that the component is already recognised as a
  // provider when the data looks at its owner.
  TProviderStandIn::Install(provider);
  TsCommonData data(provider, false);
  EXPECT_EQ(data.FControl, nullptr);
  EXPECT_EQ(data.Provider(), provider);
  EXPECT_EQ(data.ProviderForm(), form);
  form->SetColor(0x123456);
  EXPECT_EQ(data.OwnColor(), 0x123456);

  data.FBgDirty = false;
  data.SetSkinSection("solid");
  EXPECT_TRUE(data.FBgDirty);
  EXPECT_TRUE(data.FStateFlags & sfOpaque);  // a plain section on a form that is not MDI
  TsSkinManager empty;
  data.SetSkinManager(&empty);
  data.SetSkinManager(manager.get());
  // Just the two manager changes arrive here; naming the section before them marked the background
  // dirty but sent the provider no message.
  EXPECT_EQ(TProviderStandIn::Direct, (std::vector<int>{SMC_REMOVESKIN, SMC_REFRESH}));

  // Updating is announced to the provider's form.
  form->Commands.clear();
  data.StartUpdating();
  data.StopUpdating(false);
  EXPECT_EQ(form->Commands, (std::vector<int>{SMC_BEGINUPDATE, SMC_ENDUPDATE}));

  // A transparent provider asks the form's parent; without one the skin's global colour.
  data.SetSkinSection("CLEAR");
  TacBgInfo info;
  data.FillBgInfo(info, 0, nullptr);
  EXPECT_EQ(info.BgType, btFill);
  EXPECT_EQ(uint32_t(info.Color), manager->GlobalColor());

  // A form placed inside a control: its provider asks that control, from the form's position.
  auto* host = Make<TSkinnedPanel>(form, "T30", gui::Bounds(10, 10, 150, 120));
  // The embedded form is expected to answer with this control's cache bitmap, so the cache has to
  // be built first.
  host->SkinData.PrepareCache();
  auto* inner = new gui::TForm(gui::Application);
  inner->SetParent(host);
  inner->SetBounds(4, 6, 80, 60);
  auto* innerProvider = new gui::TComponent(inner);
  TProviderStandIn::Install(innerProvider);
  TsCommonData embedded(innerProvider, false);
  embedded.SetSkinSection("CLEAR");
  // A fresh record, so that the type and colour filled in by the previous question can't pass for
  // this answer.
  info = TacBgInfo();
  embedded.FillBgInfo(info, 0, nullptr);
  EXPECT_EQ(info.BgType, btCache);
  EXPECT_EQ(info.Bmp, host->SkinData.Cache());
  // The offset is the inner form's place within the host, 4 and 6; the host's own position of 10,
  // 10 in the outer form does not enter into it.
  EXPECT_EQ(info.Offset.x, 4);
  EXPECT_EQ(info.Offset.y, 6);

  // Anything else owns unskinned, button-faced skin data.
  gui::TComponent stranger(nullptr);
  // This component is neither a control nor the one last installed as provider, so no form can
  // supply a colour and the button face colour is used.
  TsCommonData strangers(&stranger, false);
  EXPECT_EQ(strangers.Provider(), nullptr);
  EXPECT_EQ(strangers.OwnColor(), gui::clBtnFace);
}

}  // namespace
}  // namespace skin
