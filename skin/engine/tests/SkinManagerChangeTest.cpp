// What a skin manager tells the forms when its skin changes, the default manager, recolouring
// by hue and saturation, the shadow templates of extended borders, and its two hooks.
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "graphics/ColorAdjust.h"
#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "graphics/PNGGraphic.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/SkinManagerStartup.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/tests/PixelFixtures.h"
#include "skin/engine/tests/SkinTestControls.h"
#include "skin/engine/tests/kit/Kit.h"

namespace skin {
namespace {

namespace fs = std::filesystem;
using testing::PixelAt;
using testing::TRecForm;

// Each test works on real skin folders written to a temporary directory and on forms shown without
// a display. The base class starts the three listed modules. Most tests create a manager, show a
// form, change the manager and compare the messages the form recorded in Received.
class SkinManagerChange : public gui::testing::HeadlessAppTest {
protected:
  SkinManagerChange()
      : HeadlessAppTest({graphics::LayeredBindingModule, SkinManagerModule, SkinCommandModule}) {
    // Any dialog raised during a test is answered with 1 at once, so no test waits for a user.
    win::SetDialogResponder([](win::HWND, const win::DialogInfo&) { return std::optional<intptr_t>(1); });
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each folder is named after its skin, which is why tests can load one by passing that name to
    // SetSkinName.
    for (const kit::TSkin& skin : {kit::FlatSkin(), kit::FullSkin(), kit::ExtendedSkin(1), kit::ExtendedSkin(0)})
      kit::WriteFolder(skin, (dir / skin.Name).string());
    // A file that exists but cannot be loaded. This gives the tests a failed load, which ends
    // differently from a name that is found nowhere: after the failure the old skin stays, after
    // the other the skin is removed.
    kit::WriteFile((dir / "Broken.asz").string(), kit::WrongMagic(kit::PackSkin(kit::FlatSkin())));
  }
  // The slots are global and may still hold lambdas of the test that just ran, so they are emptied
  // first. The base class destructor runs after this body, so the forms module has to be running
  // again by the end of it.
  ~SkinManagerChange() override {
    FormSkinning = TFormSkinningSlots();
    FreeAllGlowEffects();
    fs::remove_all(dir);
    // The modules started here stop again; the forms, which the fixture stands on, start anew.
    gui::FinalizeModules();
    const gui::TModule forms[] = {gui::FormsModule};
    gui::InitializeModules(forms);
  }

  // The application owns the form, so callers get a plain pointer and must not delete it. Messages
  // pile up in Received until a test clears it.
  TRecForm* ShownForm() {
    auto* form = new TRecForm(gui::Application);
    form->SetBounds(10, 10, 120, 80);
    form->Show();
    return form;
  }
  // The manager comes back with a directory but no skin name, so nothing is loaded yet. The
  // directory is set here so that a later SetSkinName can find the skins by name.
  std::unique_ptr<TsSkinManager> Manager() {
    auto manager = std::make_unique<TsSkinManager>();
    manager->SetSkinDirectory(dir.string());
    return manager;
  }

  // The process id keeps test programs that run at the same time out of each other's directories.
  fs::path dir = fs::path(::testing::TempDir()) / ("skinchange-" + std::to_string(getpid()));
};

// The steps form one sequence: each starts from the state the previous one left, so they cannot be
// reordered. For example, "activate" loads Full only because the name was set while the manager
// was inactive.
TEST_F(SkinManagerChange, LoadsAndRemovalsReachEveryFormAndCallTheEvents) {
  auto manager = Manager();
  TRecForm* form = ShownForm();
  std::vector<std::string> events;
  // Both events note the skin name as it is at that moment. A failed load therefore reads "before
  // Broken", "after Flat": the new name is already in place at the first event and rolled back by
  // the second.
  manager->OnBeforeChange = [&](gui::TObject*) { events.push_back("before " + manager->SkinName()); };
  manager->OnAfterChange = [&](gui::TObject*) { events.push_back("after " + manager->SkinName()); };
  EXPECT_EQ(manager->SkinInfo(), "N/A");
  // Every glow is let go when a skin arrives or goes: a glow drawn from another manager's skin
  // shows before each step.
  auto glowing = Manager();
  glowing->SetSkinName("Full");
  const std::vector<int> loaded = {SMC_NEWSKIN, SMC_BEFOREREFRESH, SMC_REFRESH};
  const struct {
    const char* Step;
    std::function<void()> Act;
    std::vector<int> Received;
    std::vector<std::string> Events;
    std::string Info;
    bool GlowsFreed;
  } steps[] = {
      {"load", [&] { manager->SetSkinName("Flat"); }, loaded, {"before Flat", "after Flat"}, "7", true},
      {"failed load", [&] { manager->SetSkinName("Broken"); }, {}, {"before Broken", "after Flat"}, "7", false},
      {"deactivate", [&] { manager->SetActive(false); }, {SMC_REMOVESKIN}, {}, "N/A", true},
      {"named while inactive", [&] { manager->SetSkinName("Full"); }, {}, {}, "N/A", false},
      {"activate", [&] { manager->SetActive(true); }, loaded, {"before Full", "after Full"}, "7.3", true},
      {"found nowhere", [&] { manager->SetSkinName("Nowhere"); }, {SMC_REMOVESKIN}, {"before Nowhere", "after Nowhere"},
       "N/A", true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    form->Received.clear();
    events.clear();
    // A fresh glow is started for every step, because the steps that free glows would leave
    // nothing for the next one to check.
    const int glow = StartGlowEffect(gui::Bounds(300, 300, 50, 20), gui::Rect(0, 0, 50, 20), "BUTTON", glowing.get(),
                                     nullptr, 255, 2, "GLOW");
    ASSERT_GE(glow, 0);
    s.Act();
    EXPECT_EQ(form->Received, s.Received);
    EXPECT_EQ(events, s.Events);
    EXPECT_EQ(manager->SkinInfo(), s.Info);
    // The glow must survive the two steps that neither bring nor remove a skin: the failed load
    // and the renaming while inactive.
    EXPECT_EQ(GlowEffectAt(glow) == nullptr, s.GlowsFreed);
    // Glows that survived a step are freed here, so that they do not carry over into the next one.
    FreeAllGlowEffects();
  }
  EXPECT_FALSE(manager->Active());  // nothing had the skin: the manager went inactive
}

// The first manager created becomes the default, and a second one does not take its place by being
// created or by having the role refused with SetIsDefault(false).
TEST_F(SkinManagerChange, TheDefaultManagerChangesOnlyWhenAskedOrDestroyed) {
  auto first = Manager();
  first->SetSkinName("Flat");
  auto second = Manager();
  EXPECT_TRUE(first->IsDefault());
  EXPECT_FALSE(second->IsDefault());
  TRecForm* form = ShownForm();
  second->SetIsDefault(false);  // asks for nothing
  EXPECT_TRUE(first->IsDefault());
  EXPECT_TRUE(form->Received.empty());

  // Made default, a manager tells the forms of its skin again: loaded, or removed when it is
  // inactive.
  second->SetActive(false);
  // Cleared so that only messages sent by SetIsDefault are compared.
  form->Received.clear();
  second->SetIsDefault(true);
  EXPECT_TRUE(second->IsDefault());
  EXPECT_FALSE(first->IsDefault());
  EXPECT_EQ(form->Received, std::vector<int>{SMC_REMOVESKIN});
  form->Received.clear();
  first->SetIsDefault(true);
  // Only SMC_NEWSKIN arrives here, without the two refresh messages that follow it when a skin is
  // really loaded.
  EXPECT_EQ(form->Received, std::vector<int>{SMC_NEWSKIN});
  // Destroying the default manager leaves the program without one; the role does not pass to the
  // manager that remains.
  first.reset();
  EXPECT_EQ(DefaultManager, nullptr);
  EXPECT_FALSE(second->IsDefault());
}

// Every colour the recolouring changes, and the master bitmap's pixels, as one text.
std::string Colours(const TsSkinManager& m) {
  // The text serves only for comparing two states of the same skin. A skin must be loaded, since
  // the master bitmap is used without a null check.
  std::string text = std::to_string(m.Skin().Data.BorderColor) + " " + std::to_string(m.Skin().Data.Shadow1Color);
  for (const TsGeneralData& s : m.Skin().Sections) {
    text += " " + s.SectionName + "=" + std::to_string(s.Color) + "/" + std::to_string(s.Props[1].Color) + "/" +
            std::to_string(s.TextColor);
    if (s.Gradient)
      for (const graphics::TsGradStep& g : *s.Gradient) text += ":" + std::to_string(g.Color1);
  }
  gui::TBitmap* master = m.MasterBitmap();
  // A sample, not the whole bitmap: the leftmost pixel of rows 0, 7, 14 and so on, read as one
  // 32-bit value.
  for (int y = 0; y < master->Height(); y += 7) text += " " + std::to_string(*static_cast<uint32_t*>(master->ScanLine(y)));
  return text;
}

// Going back to 0 must give exactly the stored colours. That would fail if each change were
// applied on top of colours already shifted, because rounding would add up.
TEST_F(SkinManagerChange, HueAndSaturationRecolourEachLoadAfresh) {
  auto manager = Manager();
  manager->SetSkinName("Full");
  TRecForm* form = ShownForm();
  const std::string stored = Colours(*manager);
  // A copy, not a reference: the manager changes its sections when the hue changes, and the stored
  // colour is needed afterwards to work out the expected one.
  const TsGeneralData button = manager->Skin().Sections[size_t(SectionIndexOf(&manager->Skin(), "BUTTON"))];

  manager->SetHueOffset(30);
  const TsGeneralData& shifted = manager->Skin().Sections[size_t(SectionIndexOf(&manager->Skin(), "BUTTON"))];
  EXPECT_EQ(shifted.Color, graphics::AdjustHue(30, button.Color));
  EXPECT_EQ(shifted.Props[0].Color, shifted.Color);
  // Recolouring sends only the refresh pair. SMC_NEWSKIN is absent, as the skin itself is the
  // same.
  EXPECT_EQ(form->Received, (std::vector<int>{SMC_BEFOREREFRESH, SMC_REFRESH}));
  const std::string at30 = Colours(*manager);
  EXPECT_NE(at30, stored);
  form->Received.clear();
  manager->SetHueOffset(30);  // unchanged: nothing happens
  EXPECT_TRUE(form->Received.empty());
  EXPECT_EQ(Colours(*manager), at30);
  manager->SetHueOffset(0);
  EXPECT_EQ(Colours(*manager), stored);

  manager->SetSaturation(49);
  const std::string at49 = Colours(*manager);
  EXPECT_NE(at49, stored);
  // 150 % 101 = 49, so this must look exactly like the saturation of 49 set before.
  manager->SetSaturation(150);  // taken modulo 101
  EXPECT_EQ(Colours(*manager), at49);
  manager->SetSaturation(0);
  EXPECT_EQ(Colours(*manager), stored);
}

TEST_F(SkinManagerChange, TitleButtonsKeepTheirHueWhenTheSkinAsks) {
  auto manager = Manager();
  manager->SetSkinName("Extended");  // BIKEEPHUE 1: every title button keeps its colours
  const TsSkinArrays& skin = manager->Skin();
  // Copied, so that its rectangle stays valid whatever the hue change does to the mask list.
  const TsMaskData close = skin.Masks[size_t(MaskIndexNoInherit(&skin, "GLOBALINFO", "BICONCLOSE"))];
  // The indexes are kept across the hue change and used on the skin both before and after it, so
  // recolouring must not reorder the masks.
  const int glowIndex = MaskIndexNoInherit(&skin, "GLOBALINFO", "BICONCLOSEGLOW0");
  const int borderIndex = MaskIndexNoInherit(&skin, "GLOBALINFO", "EXBORDER");
  // Without a bitmap of its own, the button's image lies in the master bitmap at SourceRect. That
  // is why it is sampled there, while the glow and the border are sampled in their own bitmaps.
  ASSERT_EQ(close.Bitmap, nullptr);
  const int cx = close.SourceRect.left + 5, cy = close.SourceRect.top + 5;
  const uint32_t closeBefore = PixelAt(*manager->MasterBitmap(), cx, cy);
  const uint32_t glowBefore = PixelAt(*skin.Masks[size_t(glowIndex)].Bitmap, 3, 3);
  const uint32_t borderBefore = PixelAt(*skin.Masks[size_t(borderIndex)].Bitmap, 32, 20);
  // Somewhere outside the title buttons the master bitmap does change.
  const TsMaskData form = skin.Masks[size_t(MaskIndexNoInherit(&skin, "FORM", "TITLEBAR"))];
  const uint32_t titleBefore = PixelAt(*manager->MasterBitmap(), form.SourceRect.left + 10, form.SourceRect.top + 10);

  manager->SetHueOffset(120);
  const TsSkinArrays& after = manager->Skin();
  EXPECT_EQ(PixelAt(*manager->MasterBitmap(), cx, cy), closeBefore);
  EXPECT_EQ(PixelAt(*after.Masks[size_t(glowIndex)].Bitmap, 3, 3), glowBefore);
  // The border image belongs to GLOBALINFO as the buttons do, yet it is recoloured: the exemption
  // goes by title button, not by section.
  EXPECT_NE(PixelAt(*after.Masks[size_t(borderIndex)].Bitmap, 32, 20), borderBefore);
  EXPECT_NE(PixelAt(*manager->MasterBitmap(), form.SourceRect.left + 10, form.SourceRect.top + 10), titleBefore);
}

TEST_F(SkinManagerChange, ShadowTemplatesComeFromTheSkinOrTheBuiltInShadows) {
  ASSERT_TRUE(graphics::LayeredApiAvailable());
  auto manager = Manager();
  manager->SetSkinName("Extended");
  EXPECT_EQ(manager->ActiveShadowTemplate(), nullptr);  // extended borders are off
  EXPECT_EQ(manager->ShadowMargins(), gui::Rect(0, 0, 0, 0));
  manager->SetExtendedBorders(true);

  // The skin's EXBORDER image: two states of 64 x 64 above one layer row, borders 16, 40,
  // 16, 16; the form offset is 10.
  const TsSkinArrays& skin = manager->Skin();
  gui::TBitmap* exborder = skin.Masks[size_t(skin.CommonIndexes.ExtBorderMask)].Bitmap;
  ASSERT_NE(manager->ActiveShadowTemplate(), nullptr);
  EXPECT_EQ(manager->InactiveShadowTemplate()->Width(), 64);
  EXPECT_EQ(manager->InactiveShadowTemplate()->Height(), 64);
  EXPECT_EQ(PixelAt(*manager->InactiveShadowTemplate(), 32, 20), PixelAt(*exborder, 32, 20));
  // The active state is the second 64-pixel cell of the image, so x = 32 in the template is x = 96
  // in the image.
  EXPECT_EQ(PixelAt(*manager->ActiveShadowTemplate(), 32, 20), PixelAt(*exborder, 64 + 32, 20));
  EXPECT_EQ(manager->ShadowMargins(), gui::Rect(10, 10, 10, 10));  // border mode 1: the offset all round
  // The image's round corner holes (the key colour) stay transparent in both templates.
  for (gui::TBitmap* shadow : {manager->InactiveShadowTemplate(), manager->ActiveShadowTemplate()}) {
    int keyed = 0, holes = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t p = PixelAt(*shadow, x, y);
        // Counts pixels that still show the key colour, whatever their alpha; the hole count below
        // wants all four bytes zero, which is full transparency.
        keyed += (p & 0xFFFFFF) == 0xFF00FF;
        holes += p == 0;
      }
    EXPECT_EQ(keyed, 0);
    EXPECT_GT(holes, 4 * 8) << "the four corners' holes";
  }
  // The borders 16, 40, 16, 16 run left, top, right, bottom. Less the offset of 10 they give 6,
  // 30, 6, 6. The extended borders setting stays on across the change of skin.
  manager->SetSkinName("ExtendedMode0");
  EXPECT_EQ(manager->ShadowMargins(), gui::Rect(6, 30, 6, 6));     // each border less the offset

  // A skin without an image of its own takes the built-in shadows.
  manager->SetSkinName("Flat");
  // With desktop composition on, each margin grows by one pixel: 11, 7, 11, 11 becomes 12, 8, 12,
  // 12.
  const int more = graphics::DwmCompositionOn() ? 1 : 0;
  EXPECT_EQ(manager->ShadowMargins(), gui::Rect(11 + more, 7 + more, 11 + more, 11 + more));
  ASSERT_NE(manager->ActiveShadowTemplate(), nullptr);
  EXPECT_EQ(manager->ActiveShadowTemplate()->Width(), BuiltInShadowActive()->Width());
  manager->SetExtendedBorders(false);
  EXPECT_EQ(manager->ActiveShadowTemplate(), nullptr);
  EXPECT_EQ(manager->ShadowMargins(), gui::Rect(0, 0, 0, 0));
}

// A skin provider whose form a skin change covers and fades.
struct TChangeProvider : gui::TComponent {
  // The form owns the provider, so tests create it with new and never delete it. Its address is
  // stored as the form's Reply, which is how the skinning code gets from a form to the component
  // it hands to the FormSkinning slots.
  TChangeProvider(TRecForm* Form, TsSkinManager* Manager) : gui::TComponent(Form), form(Form), manager(Manager) {
    Form->IsSkinned = 1;
    Form->Reply = reinterpret_cast<win::LRESULT>(this);
    RegisterSkinnedForm(Form);
  }
  // Undoes the registration made in the constructor, so the list of skinned forms does not keep a
  // form whose provider is gone.
  ~TChangeProvider() override { UnregisterSkinnedForm(form); }
  TRecForm* form;
  TsSkinManager* manager;
  bool covered = false, inAnimation = false;
  gui::TBitmap cover;
  std::vector<std::string> calls;
};

// The cast is unchecked: it holds only while every provider that reaches the slots is a
// TChangeProvider, as in the one test that uses it.
TChangeProvider* Changing(gui::TComponent* p) { return static_cast<TChangeProvider*>(p); }

// The slots record what a skin change asks of the provider. A picture is taken before the outcome
// is known, so it appears in every case; the fade runs only when a new skin was loaded. The cover
// and animation flags must be down again in all three cases.
TEST_F(SkinManagerChange, FormsCapturedForAChangeAreUncoveredHoweverItEnds) {
  FormSkinning.ProviderManager = [](gui::TComponent* p) { return Changing(p)->manager; };
  FormSkinning.HasBorderForm = [](gui::TComponent*) { return true; };
  FormSkinning.PaintsNonClient = [](gui::TComponent*) { return true; };
  FormSkinning.SetInAnimation = [](gui::TComponent* p, bool v) { Changing(p)->inAnimation = v; };
  FormSkinning.SetCoveredForSkinChange = [](gui::TComponent* p, bool v) { Changing(p)->covered = v; };
  FormSkinning.CoverBitmap = [](gui::TComponent* p) { return &Changing(p)->cover; };
  FormSkinning.PaintFormWithControls = [](gui::TComponent* p, gui::TBitmap*) { Changing(p)->calls.push_back("picture"); };
  FormSkinning.AnimateSkinChange = [](gui::TComponent* p, int, uint8_t, int) { Changing(p)->calls.push_back("fade"); };
  auto manager = Manager();
  manager->SetExtendedBorders(true);
  TRecForm* form = ShownForm();
  auto* provider = new TChangeProvider(form, manager.get());
  const struct {
    const char* Name;
    std::vector<std::string> Calls;
    std::string SkinName;
  } cases[] = {
      {"Flat", {"picture", "fade"}, "Flat"},
      {"Broken", {"picture"}, "Flat"},    // the load fails: the old skin stays
      {"Nowhere", {"picture"}, "Nowhere"},  // found nowhere: the skin is removed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    provider->calls.clear();
    manager->SetSkinName(c.Name);
    EXPECT_EQ(provider->calls, c.Calls);
    EXPECT_EQ(manager->SkinName(), c.SkinName);
    EXPECT_FALSE(provider->covered);
    EXPECT_FALSE(provider->inAnimation);
    EXPECT_FALSE(AnimationRunning);
  }
}

// Stand-ins for the dialog skinning's hook.
int HookCalls = 0, Releases = 0;
// Counts the call and passes it on, so other hooks in the chain still run. The counters are
// globals because a hook procedure has no object to keep them in; the test resets them.
win::LRESULT CountingHook(int code, win::WPARAM wParam, win::LPARAM lParam) {
  ++HookCalls;
  return win::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(SkinManagerChange, OnlyTheDefaultManagerWithASkinHooksDialogs) {
  auto manager = Manager();
  manager->SetSkinName("Flat");
  EXPECT_FALSE(manager->CbtHookInstalled());  // no dialog skinning in the program
  FormSkinning.DialogHookProc = CountingHook;
  FormSkinning.ReleaseDialogHookObjects = [] { ++Releases; };
  HookCalls = Releases = 0;
  // The hook procedure was set after Flat was loaded, so another skin change is needed before the
  // manager installs it.
  manager->SetSkinName("Full");
  ASSERT_TRUE(manager->CbtHookInstalled());
  ShownForm();
  // Showing a form is enough to make the hook run, which proves that it is really in place and not
  // merely reported.
  EXPECT_GT(HookCalls, 0);
  auto other = Manager();
  other->SetSkinName("Flat");
  EXPECT_FALSE(other->CbtHookInstalled());
  manager->SetActive(false);
  EXPECT_FALSE(manager->CbtHookInstalled());
  EXPECT_EQ(Releases, 1);
  HookCalls = 0;
  ShownForm();
  // A second form is shown after the manager is deactivated: the count must stay at 0, so the hook
  // is really gone.
  EXPECT_EQ(HookCalls, 0);
}

// The application's main form, and a skin provider as far as the main-window hook sees one.
class TMainForm : public TRecForm {
  QUORVEX_CLASS(TMainForm, TRecForm)

public:
  using TRecForm::TRecForm;
};

class TProvider : public gui::TComponent {
public:
  // Marks the form as skinned and answers with its own address as TChangeProvider does, but does
  // not register the form, so it needs no destructor.
  explicit TProvider(TRecForm* Form) : gui::TComponent(Form) {
    Form->IsSkinned = 1;
    Form->Reply = reinterpret_cast<win::LRESULT>(this);
  }
};

TEST_F(SkinManagerChange, TheMainWindowHook) {
  auto manager = Manager();
  TMainForm* main = nullptr;
  gui::Application->CreateForm(main);
  ASSERT_EQ(gui::Application->MainForm(), main);
  main->Show();
  TRecForm* other = ShownForm();
  // Static, so that the lambdas below can set them without capturing anything; they are therefore
  // reset by hand on the next line.
  static gui::TComponent *restored, *minimised;
  restored = minimised = nullptr;
  FormSkinning.RestoreMainForm = [](gui::TComponent* p) {
    restored = p;
    return true;
  };
  FormSkinning.StartMinimizeAnim = [](gui::TComponent* p) { minimised = p; };
  FormSkinning.PaintsNonClient = [](gui::TComponent*) { return true; };
  auto send = [&](win::UINT msg, win::WPARAM wParam) {
    gui::TMessage m{msg, wParam, 0, 0};
    return manager->AppWindowHook(m);
  };
  EXPECT_TRUE(send(win::WM_THEMECHANGED, 0));  // swallowed
  EXPECT_FALSE(send(win::WM_SYSCOMMAND, win::SC_MINIMIZE));
  EXPECT_EQ(manager->SysCommandState(), 0);  // no skin: system commands are left alone

  manager->SetSkinName("Flat");
  main->Received.clear();
  other->Received.clear();
  // Activation is passed on rather than swallowed, but every form is told to repaint first.
  EXPECT_FALSE(send(gui::CM_ACTIVATE, 0));
  EXPECT_EQ(main->Received, std::vector<int>{SMC_INVALIDATE});
  EXPECT_EQ(other->Received, std::vector<int>{SMC_INVALIDATE});

  TProvider* provider = nullptr;
  // The rows run in order on one manager and one main form. SysCommandState ends at 2 after a
  // minimise, 1 after a restore and 0 after another command, whether or not the hook handled it.
  // The last row repeats the one before it and differs in result only because the form is
  // minimised by then.
  const struct {
    win::WPARAM Command;
    bool WithProvider, Handled;
    int State;
  } cases[] = {
      {win::SC_MINIMIZE, false, false, 2},
      {win::SC_RESTORE, false, false, 1},  // a main form without a provider restores as usual
      {win::SC_RESTORE, true, true, 1},
      {win::SC_MOVE, true, false, 0},
      // The provider's picture flies; the main form minimises without the system's animation.
      {win::SC_MINIMIZE, true, true, 2},
      // Already minimised: nothing more to animate.
      {win::SC_MINIMIZE, true, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Command) + (c.WithProvider ? " provider" : ""));
    // The provider is created at the first row that needs one and stays, so rows without a
    // provider must come first.
    if (c.WithProvider && !provider) provider = new TProvider(main);
    minimised = nullptr;
    EXPECT_EQ(send(win::WM_SYSCOMMAND, c.Command), c.Handled);
    EXPECT_EQ(manager->SysCommandState(), c.State);
    // The animation may start only for a minimise that the hook handled itself, and with the main
    // form's own provider.
    EXPECT_EQ(minimised, c.Command == win::SC_MINIMIZE && c.Handled ? provider : nullptr);
  }
  EXPECT_EQ(restored, provider);
  EXPECT_TRUE(win::IsIconic(main->Handle()));

  // With the animation off the command is left to the system.
  win::ShowWindow(main->Handle(), win::SW_RESTORE);
  manager->AnimEffects()->Minimizing()->SetActive(false);
  EXPECT_FALSE(send(win::WM_SYSCOMMAND, win::SC_MINIMIZE));
  EXPECT_EQ(minimised, nullptr);
  // The hook returned false and did not minimise the form itself; that is left to whoever handles
  // the command next.
  EXPECT_FALSE(win::IsIconic(main->Handle()));
}

}  // namespace
}  // namespace skin
