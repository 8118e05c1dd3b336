// The skinned-forms registry, the broadcasts to every form, and the three steps of a skin
// change on forms whose provider is a stand-in that keeps its state.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/tests/HeadlessApp.h"
#include "platform/win/user/Window.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/messages/SkinChange.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/SkinTestControls.h"

namespace skin {
namespace {

using testing::TRecControl;
using testing::TRecForm;

// A skin provider as far as the skin change sees one.
class TFakeProvider : public gui::TComponent {
public:
  // Creating a provider is what makes Form skinned: the flag is set, the reply points here and the
  // registry takes the form in. The tests keep providers on the stack, so each one goes before the
  // form that owns it.
  TFakeProvider(TRecForm* Form, TsSkinManager* Manager) : gui::TComponent(Form), form(Form), manager(Manager) {
    Form->IsSkinned = 1;
    Form->Reply = reinterpret_cast<win::LRESULT>(this);  // the answer to SMC_GETPROVIDER
    RegisterSkinnedForm(Form);
  }
  ~TFakeProvider() override { UnregisterSkinnedForm(form); }

  TRecForm* form;
  // The skin change functions take a manager, and a form whose provider names a different one is
  // left out of the change.
  TsSkinManager* manager;
  // True gets the form a picture and a cover before the fade; false means it is only locked and
  // faded, with its own alpha.
  bool borderForm = true;
  bool covered = false;
  bool inAnimation = false;
  bool failFade = false;
  // Made on the first request by the CoverBitmap slot and owned here, so the raw pointer the slot
  // returns is good as long as the provider lives.
  std::unique_ptr<gui::TBitmap> cover;
  // The paint and fade calls in the order they came, as text: "fade 100 255 0" is time 100, alpha
  // 255, mode 0.
  std::vector<std::string> calls;
};

// The cast is unchecked, so each slot that uses it must be given a TFakeProvider.
TFakeProvider* Fake(gui::TComponent* Provider) { return static_cast<TFakeProvider*>(Provider); }

class SkinnedFormsTest : public gui::testing::HeadlessAppTest {
protected:
  SkinnedFormsTest() {
    InitializeSkinCommand();
    FormSkinning.ProviderManager = [](gui::TComponent* p) { return Fake(p)->manager; };
    FormSkinning.HasBorderForm = [](gui::TComponent* p) { return Fake(p)->borderForm; };
    FormSkinning.PaintsNonClient = [](gui::TComponent*) { return true; };
    FormSkinning.SetInAnimation = [](gui::TComponent* p, bool v) { Fake(p)->inAnimation = v; };
    FormSkinning.SetCoveredForSkinChange = [](gui::TComponent* p, bool v) { Fake(p)->covered = v; };
    FormSkinning.CoverBitmap = [](gui::TComponent* p) {
      if (!Fake(p)->cover) Fake(p)->cover = std::make_unique<gui::TBitmap>();
      return Fake(p)->cover.get();
    };
    FormSkinning.PaintFormWithControls = [](gui::TComponent* p, gui::TBitmap*) { Fake(p)->calls.push_back("picture"); };
    FormSkinning.ShowCoverInBorderForm = [](gui::TComponent* p, gui::TBitmap*, uint8_t alpha) {
      Fake(p)->calls.push_back("cover " + std::to_string(alpha));
    };
    FormSkinning.AnimateSkinChange = [](gui::TComponent* p, int time, uint8_t alpha, int mode) {
      // Throws before recording, so a failed fade leaves no "fade" entry in calls.
      if (Fake(p)->failFade) throw std::runtime_error("fade failed");
      Fake(p)->calls.push_back("fade " + std::to_string(time) + " " + std::to_string(alpha) + " " + std::to_string(mode));
    };
  }
  // Both are globals that outlive the fixture. Without the reset the next test would start with
  // these slots, or with the flag that the minimised test leaves set.
  ~SkinnedFormsTest() override {
    FormSkinning = TFormSkinningSlots();
    AnimationRunning = false;
  }

  // The application owns the form, so the tests do not delete it.
  TRecForm* ShownForm() {
    auto* form = new TRecForm(gui::Application);
    form->SetBounds(10, 10, 120, 80);
    form->Show();
    return form;
  }

  TsSkinManager manager{nullptr};
};

// Removal does not keep the order. Taking a out of {a, b, c} moves c into slot 0 and gives {c, b};
// taking out b, now the last, just shortens the list.
TEST_F(SkinnedFormsTest, TheRegistryFillsAGapWithItsLastEntry) {
  TRecForm a, b, c, d;
  const auto list = [] { return std::vector<gui::TCustomForm*>(SkinnedForms().begin(), SkinnedForms().end()); };
  using L = std::vector<gui::TCustomForm*>;
  RegisterSkinnedForm(&a);
  UnregisterSkinnedForm(&a);
  EXPECT_EQ(list(), L{});  // the only form
  for (TRecForm* f : {&a, &b, &c}) RegisterSkinnedForm(f);
  // The steps share one registry, each starting from what the one before left. Removing d, which
  // was never registered, and b a second time must change nothing.
  const struct {
    gui::TCustomForm* removed;
    L after;
  } steps[] = {{&d, {&a, &b, &c}}, {&a, {&c, &b}}, {&b, {&c}}, {&b, {&c}}, {&c, {}}};
  for (const auto& s : steps) {
    UnregisterSkinnedForm(s.removed);
    EXPECT_EQ(list(), s.after);
  }
}

TEST_F(SkinnedFormsTest, EveryFormOfTheApplicationGetsABroadcastOnce) {
  TRecForm* plain = ShownForm();
  auto* control = new TRecControl(plain);
  control->SetParent(plain);
  control->IsSkinned = 1;
  control->HandleNeeded();
  TRecForm* skinned = ShownForm();
  TFakeProvider provider(skinned, &manager);
  TRecForm* dying = ShownForm();
  // Marks the form as being destroyed without freeing it, so its empty Received list can still be
  // read below.
  dying->Destroying();
  gui::TMessage message{SM_ALPHACMD, MakeSkinCmdWParam(SMC_NEWSKIN), reinterpret_cast<win::LPARAM>(&manager), 0};
  BroadcastToForms(message);
  EXPECT_EQ(plain->Received, std::vector<int>{SMC_NEWSKIN});
  EXPECT_EQ(control->Received, std::vector<int>{SMC_NEWSKIN});
  EXPECT_EQ(skinned->Received, std::vector<int>{SMC_NEWSKIN});  // through the registry only
  EXPECT_TRUE(dying->Received.empty());

  // The registry alone, then the dialogs the hook adapts while they are visible.
  static std::vector<win::HWND> dialogs;
  TRecForm* dialog = ShownForm();
  TRecForm* hiddenDialog = ShownForm();
  hiddenDialog->Hide();
  dialogs = {dialog->Handle(), hiddenDialog->Handle()};
  // The lambda captures nothing and so converts to any kind of callback; it can read dialogs
  // because that vector is static.
  FormSkinning.HookedDialogWindows = [] { return dialogs; };
  // Cleared so that only the second broadcast counts for this form. The skinned form is not
  // cleared and therefore ends with two messages, one from each broadcast.
  plain->Received.clear();
  BroadcastToSkinnedForms(message);
  EXPECT_TRUE(plain->Received.empty());
  EXPECT_EQ(skinned->Received.size(), 2u);
  EXPECT_EQ(dialog->Received, std::vector<int>{SMC_NEWSKIN});
  EXPECT_TRUE(hiddenDialog->Received.empty());
}

// Three forms tell the cases apart: one with a border form, one without, and one whose provider
// belongs to another manager and must stay untouched throughout.
TEST_F(SkinnedFormsTest, ASkinChangeCoversLocksAndFadesTheEligibleForms) {
  TRecForm* bordered = ShownForm();
  TFakeProvider withBorder(bordered, &manager);
  TRecForm* plain = ShownForm();
  TFakeProvider withoutBorder(plain, &manager);
  withoutBorder.borderForm = false;
  // A value other than 255 shows in the fade below whether the form's own alpha was used.
  plain->SetAlphaBlendValue(200);
  plain->SetAlphaBlend(true);
  TsSkinManager other(nullptr);
  TRecForm* foreign = ShownForm();
  TFakeProvider otherManager(foreign, &other);
  ASSERT_EQ(DefaultManager, &manager);

  CaptureFormsBeforeSkinChange(&manager);
  EXPECT_TRUE(AnimationRunning);
  EXPECT_TRUE(withBorder.covered);
  // Without a border form there is nothing to cover, yet the form still takes part in the
  // animation.
  EXPECT_FALSE(withoutBorder.covered);
  EXPECT_EQ(withBorder.calls, std::vector<std::string>{"picture"});
  EXPECT_TRUE(withBorder.inAnimation);
  EXPECT_TRUE(withoutBorder.inAnimation);
  EXPECT_FALSE(otherManager.inAnimation);

  LockFormsForSkinChange(&manager);
  // The picture taken during capture is shown at full opacity before redrawing is switched off.
  EXPECT_EQ(withBorder.calls.back(), "cover 255");
  EXPECT_EQ(bordered->Redraws, std::vector<bool>{false});
  EXPECT_EQ(plain->Redraws, std::vector<bool>{false});
  EXPECT_TRUE(foreign->Redraws.empty());

  UnlockFormsAfterSkinChange(&manager, true);
  EXPECT_FALSE(AnimationRunning);
  EXPECT_EQ(withBorder.calls.back(), "fade 100 255 0");
  EXPECT_EQ(withoutBorder.calls.back(), "fade 100 200 0");  // the form's own alpha
  for (TFakeProvider* p : {&withBorder, &withoutBorder}) {
    EXPECT_FALSE(p->covered);
    EXPECT_FALSE(p->inAnimation);
    // One false from the lock and one true from the unlock; a missing or doubled call would show
    // here.
    EXPECT_EQ(p->form->Redraws, (std::vector<bool>{false, true}));
  }
}

TEST_F(SkinnedFormsTest, AMinimisedApplicationSkipsCaptureLockAndUnlock) {
  TRecForm* form = ShownForm();
  TFakeProvider provider(form, &manager);
  // It is the application's window that is minimised, not the form, and that alone makes all three
  // steps return early.
  win::ShowWindow(gui::Application->Handle(), win::SW_MINIMIZE);
  ASSERT_TRUE(win::IsIconic(gui::Application->Handle()));
  CaptureFormsBeforeSkinChange(&manager);
  LockFormsForSkinChange(&manager);
  EXPECT_FALSE(AnimationRunning);
  // Set by hand, because the skipped capture left it false and an unlock that wrongly ran would
  // otherwise go unnoticed.
  AnimationRunning = true;
  UnlockFormsAfterSkinChange(&manager, true);
  EXPECT_TRUE(AnimationRunning);  // untouched
  EXPECT_FALSE(provider.covered);
  EXPECT_FALSE(provider.inAnimation);
  EXPECT_TRUE(provider.calls.empty());
  EXPECT_TRUE(form->Redraws.empty());
}

// The exception must reach the caller, but only after both forms are uncovered, out of animation
// and redrawing again, or they would stay frozen on screen.
TEST_F(SkinnedFormsTest, AFailingFadeStillUnlocksEveryForm) {
  TRecForm* first = ShownForm();
  TFakeProvider failing(first, &manager);
  failing.failFade = true;
  TRecForm* second = ShownForm();
  TFakeProvider fine(second, &manager);
  CaptureFormsBeforeSkinChange(&manager);
  LockFormsForSkinChange(&manager);
  EXPECT_THROW(UnlockFormsAfterSkinChange(&manager, true), std::runtime_error);
  EXPECT_FALSE(AnimationRunning);
  for (TFakeProvider* p : {&failing, &fine}) {
    EXPECT_FALSE(p->covered);
    EXPECT_FALSE(p->inAnimation);
    EXPECT_EQ(p->form->Redraws, (std::vector<bool>{false, true}));
  }
}

TEST_F(SkinnedFormsTest, AChangeThatRaisesBetweenLockAndUnlockIsUndone) {
  TRecForm* form = ShownForm();
  TFakeProvider provider(form, &manager);
  try {
    // Declared inside the try block, so its destructor runs while the exception unwinds, before
    // the handler is entered. That destructor is what unlocks the forms.
    TacSkinChangeScope scope(&manager);
    CaptureFormsBeforeSkinChange(&manager);
    LockFormsForSkinChange(&manager);
    throw std::runtime_error("the skin would not load");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(AnimationRunning);
  EXPECT_FALSE(provider.covered);
  EXPECT_FALSE(provider.inAnimation);
  EXPECT_EQ(form->Redraws, (std::vector<bool>{false, true}));
  EXPECT_TRUE(provider.calls.size() == 2u);  // picture and cover, no fade

  // A finished change fades and is not undone again.
  form->Redraws.clear();
  {
    TacSkinChangeScope scope(&manager);
    LockFormsForSkinChange(&manager);
    // Finish does the unlocking with a fade. The scope's destructor follows at once and must not
    // unlock again, which would add a second true to Redraws.
    scope.Finish(true);
  }
  EXPECT_EQ(form->Redraws, (std::vector<bool>{false, true}));
  EXPECT_EQ(provider.calls.back(), "fade 100 255 0");
}

}  // namespace
}  // namespace skin
