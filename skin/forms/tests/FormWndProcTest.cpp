// The form window procedure's stages: the skin commands answered in every stage (the form
// skinned, not skinned, being destroyed), what is relayed or passed on, and the hide
// animation that never waits on another animation's flag.
#include <optional>

#include "platform/gui/controls/StdCtrls.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class FormWndProc : public FormProcTest {};

int HideCount = 0;

enum class TStage { Skinned, NotSkinned };

win::LRESULT Cmd(gui::TForm* Form, int SubCommand, win::LPARAM LParam = 0) {
  return win::SendMessageA(Form->Handle(), SM_ALPHACMD, MakeSkinCmdWParam(SubCommand), LParam);
}

TEST_F(FormWndProc, SkinCommandsAreAnsweredInEveryStage) {
  for (TStage stage : {TStage::Skinned, TStage::NotSkinned}) {
    const bool skinned = stage == TStage::Skinned;
    SCOPED_TRACE(skinned ? "skinned" : "not skinned");
    gui::TForm* form = RecordedForm(gui::bsSizeable);
    TsSkinProvider* provider = ProviderOf(form);
    // A section the skin lacks leaves the form unskinned with the manager still active.
    if (!skinned) provider->SkinData()->SetSkinSection("NOSUCHSECTION");
    ASSERT_EQ(provider->SkinData()->Skinned(true), skinned);
    passed.Messages.clear();
    provider->SkinData()->FStateFlags = 0x21;
    EXPECT_EQ(Cmd(form, SMC_ISSKINNED), 1);
    EXPECT_EQ(Cmd(form, SMC_GETPROVIDER), reinterpret_cast<win::LRESULT>(static_cast<gui::TComponent*>(provider)));
    EXPECT_EQ(Cmd(form, SMC_OPAQUESTATE), 0x21);
    EXPECT_EQ(Cmd(form, SMC_GETAPPLICATION), reinterpret_cast<win::LRESULT>(gui::Application));
    // Both client offsets in one answer, the left one in the low word.
    const auto offsets = uint32_t(Cmd(form, SMC_GETCLIENTOFFSET));
    EXPECT_EQ(offsets & 0xFFFF, uint32_t(provider->ClientOffsetLeft()));
    EXPECT_EQ(offsets >> 16, uint32_t(provider->ClientOffsetTop()));
    EXPECT_EQ(offsets, 4u | (22u << 16));
    EXPECT_EQ(passed.Count(SM_ALPHACMD), 0);
    // A sub-command nobody handles reaches the form's own procedure only while not skinned.
    Cmd(form, 99);
    EXPECT_EQ(passed.CountCmd(99), skinned ? 0 : 1);
    delete form;
  }
}

// While the form is destroyed its procedure still answers that it is skinned.
TEST_F(FormWndProc, AFormBeingDestroyedStillAnswersSkinned) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  std::optional<win::LRESULT> answer, provider;
  form->OnDestroy = [&](gui::TObject*) {
    ASSERT_TRUE(form->ComponentState().Contains(gui::csDestroying));
    answer = Cmd(form, SMC_ISSKINNED);
    provider = Cmd(form, SMC_GETPROVIDER);
  };
  delete form;
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, 1);
  EXPECT_NE(*provider, 0);
}

// A control that counts the skin commands it gets.
struct TCmdCounter {
  gui::TWndMethod Previous;
  int RemoveSkin = 0;
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_REMOVESKIN) ++RemoveSkin;
    Previous(Message);
  }
};

TEST_F(FormWndProc, RemovingAnotherManagersSkinIsOnlyRelayedToTheControls) {
  gui::TForm* form = RecordedForm(gui::bsSizeable);
  auto* label = new gui::TLabel(form);
  label->SetParent(form);
  TCmdCounter counter{label->WindowProc};
  label->WindowProc = gui::Bind(&counter, &TCmdCounter::Proc);
  TsSkinProvider* provider = ProviderOf(form);
  const win::HWND wnd = form->Handle();
  TsSkinManager other;
  other.SetActive(false);
  counter.RemoveSkin = 0;
  passed.Messages.clear();
  Cmd(form, SMC_REMOVESKIN, reinterpret_cast<win::LPARAM>(&other));
  EXPECT_EQ(counter.RemoveSkin, 1);
  EXPECT_TRUE(provider->FSysMenuStripped);
  EXPECT_FALSE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_NE(RegionKind(form), win::ERROR);
  EXPECT_FALSE(provider->SkinData()->Cache()->Empty());
  EXPECT_EQ(passed.Count(SM_ALPHACMD), 0);
  // The form's own manager: the system menu, the region and the image go, and the
  // controls are told as well.
  Cmd(form, SMC_REMOVESKIN, reinterpret_cast<win::LPARAM>(manager.get()));
  EXPECT_EQ(counter.RemoveSkin, 2);
  EXPECT_TRUE(win::GetWindowLongA(wnd, win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_EQ(RegionKind(form), win::ERROR);
  EXPECT_TRUE(provider->SkinData()->Cache()->Empty());
  EXPECT_EQ(passed.Count(SM_ALPHACMD), 0);
  label->WindowProc = counter.Previous;
}

// The hide animation runs to its end inside the call; a flag held by another animation of
// the same thread cannot end while it waits, so the procedure does not wait for it.
TEST_F(FormWndProc, HidingNeverWaitsForAnotherAnimationsFlag) {
  FormAnimationSlots.AnimateHide = [](TsSkinProvider&) { ++HideCount; };
  manager->AnimEffects()->FormHide()->SetTime(200);
  for (TStage stage : {TStage::Skinned, TStage::NotSkinned}) {
    SCOPED_TRACE(stage == TStage::Skinned ? "skinned" : "not skinned");
    gui::TForm* form = RecordedForm(gui::bsSizeable);
    TsSkinProvider* provider = ProviderOf(form);
    if (stage == TStage::NotSkinned) provider->SkinData()->SetSkinSection("NOSUCHSECTION");
    HideCount = 0;
    AnimationRunning = true;
    form->Hide();
    session.PumpUntilIdle();
    EXPECT_EQ(HideCount, 1);
    EXPECT_TRUE(AnimationRunning);
    EXPECT_FALSE(provider->FNoAnimation);
    AnimationRunning = false;
    delete form;
  }
  FormAnimationSlots.AnimateHide = nullptr;
}

}  // namespace
}  // namespace skin::testing
