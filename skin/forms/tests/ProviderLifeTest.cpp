// A skin provider's life on its form: who may own one, which of two providers works, the
// window procedure it takes and gives back, the preview switch and its defaults.
#include <string>
#include <vector>

#include "platform/gui/rtl/CommandLine.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "skin/forms/PreviewHandshake.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

// These tests put providers on a form, or on an owner that is none, and then read the form's
// WindowProc, the results of messages sent through Perform and the provider's own state. The order
// of creation and destruction is what matters: a provider takes over the procedure it finds and
// hands that one back when destroyed. TOwnProcedure, installed before the provider, makes this
// visible, because kProbe is answered only where the chain still reaches it. It lives on the
// test's stack, so its Previous must go back into the form before the test ends.
constexpr win::UINT kProbe = win::WM_USER + 77;

using ProviderLife = FormTest;

// Counts the probes that reach the form's own handling (the procedure the form had).
struct TOwnProcedure {
  // Must hold the form's procedure before Proc is installed, since everything except kProbe is
  // passed on to it.
  gui::TWndMethod Previous;
  int Probes = 0;
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == kProbe) {
      ++Probes;
      // A result other than 0, so the sender can tell an answer given here from an unhandled
      // message.
      Message.Result = 5;
      return;
    }
    Previous(Message);
  }
};

TEST_F(ProviderLife, ANonFormOwnerRaisesAbortAndLeavesNoProvider) {
  gui::TComponent owner(nullptr);
  try {
    TsSkinProvider provider(&owner);
    // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
    FAIL() << "no exception";
  } catch (const gui::EAbort& e) {
    EXPECT_STREQ(e.what(), "TsSkinProvider component may be used with forms only!");
  }
  // The provider was a local that never came to life; an entry left in the owner would point to
  // dead stack memory.
  EXPECT_EQ(owner.ComponentCount(), 0);
  try {
    TsSkinProvider provider(nullptr);
    FAIL() << "no exception";
  } catch (const gui::EAbort& e) {
    EXPECT_STREQ(e.what(), "TsSkinProvider component may be used with forms only!");
  }
}

TEST_F(ProviderLife, APlacedProviderReplacesAHookMadeOne) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  TOwnProcedure own{form->WindowProc};
  form->WindowProc = gui::Bind(&own, &TOwnProcedure::Proc);
  TsSkinProvider* hooked = TsSkinProvider::CreateByHook(form);
  EXPECT_TRUE(hooked->FHookMade);
  // The answer is a TComponent pointer carried as an integer, so the provider is cast to that base
  // first: a base part may have another address than the whole object.
  EXPECT_EQ(form->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETPROVIDER), 0),
            win::LRESULT(static_cast<gui::TComponent*>(hooked)));

  // From here on hooked points to a freed object and must not be used.
  auto* placed = new TsSkinProvider(form);
  EXPECT_EQ(ProviderOf(form), placed);
  EXPECT_EQ(form->ComponentCount(), 1);  // the hook-made one is gone
  EXPECT_FALSE(placed->FSecondary);
  EXPECT_EQ(form->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETPROVIDER), 0),
            win::LRESULT(static_cast<gui::TComponent*>(placed)));
  // The placed provider took over the form's own procedure, not the freed one's.
  EXPECT_EQ(form->Perform(kProbe, 0, 0), 5);
  // Exactly one: the probe went through the new provider to the form's procedure once, not twice.
  EXPECT_EQ(own.Probes, 1);
  delete placed;
  EXPECT_EQ(form->WindowProc, gui::Bind(&own, &TOwnProcedure::Proc));
  form->WindowProc = own.Previous;
}

TEST_F(ProviderLife, ASecondRunTimeProviderChangesNothingAndItsDestructionLeavesTheFirst) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  TsSkinProvider* first = Skin(form);
  // Kept for comparison after the second provider's creation and again after its deletion, since
  // neither may touch the procedure.
  const gui::TWndMethod working = form->WindowProc;
  auto* second = new TsSkinProvider(form);
  EXPECT_TRUE(second->FSecondary);
  EXPECT_EQ(form->WindowProc, working);
  EXPECT_EQ(second->FTitleBackBmp, nullptr);  // inert: no bitmaps
  second->PrepareForm();                      // never prepares
  EXPECT_EQ(second->FSysMenu, nullptr);
  // A secondary provider took no procedure, so it has none to give back; restoring one here would
  // cut off the first.
  delete second;
  EXPECT_EQ(form->WindowProc, working);
  EXPECT_EQ(form->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETPROVIDER), 0),
            win::LRESULT(static_cast<gui::TComponent*>(first)));
}

TEST_F(ProviderLife, DestroyingTheProviderGivesTheFormItsProcedureBack) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  TOwnProcedure own{form->WindowProc};
  form->WindowProc = gui::Bind(&own, &TOwnProcedure::Proc);
  TsSkinProvider* provider = Skin(form);
  EXPECT_NE(form->WindowProc, gui::Bind(&own, &TOwnProcedure::Proc));
  EXPECT_EQ(form->Perform(WM_REGIONQUERY, RegionOwnedAnswer, 0), 0);  // the provider answers, not the form
  delete provider;
  EXPECT_EQ(form->WindowProc, gui::Bind(&own, &TOwnProcedure::Proc));
  EXPECT_EQ(form->Perform(kProbe, 0, 0), 5);
  // With the provider gone nobody answers, and as this is not kProbe the count below stays at 1.
  EXPECT_EQ(form->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETPROVIDER), 0), 0);
  EXPECT_EQ(own.Probes, 1);
  form->WindowProc = own.Previous;
}

TEST_F(ProviderLife, TheDesignerAllowsOneProviderPerFormAndGivesNoProcedure) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  // Set before the provider is made, because its constructor chooses between design-time and
  // run-time behaviour.
  form->SetDesigning(true);
  const gui::TWndMethod own = form->WindowProc;
  auto* first = new TsSkinProvider(form);
  EXPECT_EQ(form->WindowProc, own);
  EXPECT_EQ(first->FTitleBackBmp, nullptr);
  try {
    // At run time a second provider becomes an inert secondary one; in the designer it raises
    // instead.
    TsSkinProvider second(form);
    FAIL() << "no exception";
  } catch (const gui::EAbort& e) {
    EXPECT_STREQ(e.what(), "Only one instance of the TsSkinProvider component is allowed!");
  }
  EXPECT_EQ(form->ComponentCount(), 1);
  form->SetDesigning(false);
}

TEST_F(ProviderLife, OnlyAFirstArgumentOfAcpreviewSetsPreviewPending) {
  struct TCase {
    std::vector<std::string> Arguments;
    bool Pending;
  } cases[] = {
      {{"/acpreview"}, true},
      {{"/acpreview", "x"}, true},
      {{"x", "/acpreview"}, false},
      {{"/ACPREVIEW"}, false},
      {{}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments.empty() ? "none" : c.Arguments[0] + " of " + std::to_string(c.Arguments.size()));
    gui::SetCommandLine(c.Arguments);
    // Starts from the opposite of the expected value, so a constructor that leaves the flag alone
    // fails. For "x", "/acpreview" it starts true and must end false.
    PreviewPending = !c.Pending;
    gui::TForm* form = MakeForm(gui::bsSizeable);
    delete new TsSkinProvider(form);
    EXPECT_EQ(PreviewPending, c.Pending);
    delete form;
  }
  // The command line and the flag outlive the test, so both are reset for the tests that follow.
  gui::SetCommandLine(std::vector<std::string>{});
  PreviewPending = false;
}

TEST_F(ProviderLife, StartsWithItsDefaults) {
  gui::TForm* form = MakeForm(gui::bsSizeable);
  auto* provider = new TsSkinProvider(form);
  EXPECT_EQ(provider->SnapBuffer(), 10);
  EXPECT_EQ(provider->ResizeMode(), rmStandard);
  EXPECT_EQ(provider->TitleIcon()->Width(), 0);
  EXPECT_EQ(provider->TitleIcon()->Height(), 0);
  EXPECT_TRUE(provider->TitleIcon()->Glyph()->Empty());
  EXPECT_EQ(provider->TitleButtons()->Count(), 0);
  EXPECT_TRUE(provider->AllowExtBorders());
  EXPECT_TRUE(provider->AllowBlendOnMoving());
  EXPECT_TRUE(provider->DrawNonClientArea());
  EXPECT_TRUE(provider->UseGlobalColor());
  EXPECT_TRUE(provider->ShowAppIcon());
  EXPECT_FALSE(provider->ScreenSnap());
  EXPECT_FALSE(provider->MakeSkinMenu());
  EXPECT_EQ(provider->GripMode(), gmNone);
  EXPECT_EQ(provider->CaptionAlignment(), gui::taLeftJustify);
  EXPECT_EQ(provider->SkinData()->SkinSection(), "FORM");
  EXPECT_EQ(provider->SkinData()->FCtrlKind, 224);
  EXPECT_TRUE(provider->AddedTitle()->ShowMainCaption());
  EXPECT_TRUE(provider->AddedTitle()->Text().empty());
  EXPECT_EQ(provider->AddedTitle()->Font()->Color(), gui::clNone);
  EXPECT_EQ(provider->FMenuLines, -1);
  EXPECT_TRUE(provider->FActive);
  // Still set after the form was prepared, so preparing alone does not clear either dirty flag.
  EXPECT_TRUE(provider->FRegionDirty);
  EXPECT_TRUE(provider->FMenuLineDirty);
  // The run-time form is taken over with a skin active: prepared at once, system menu
  // taken out of the style and noted.
  EXPECT_NE(provider->FSysMenu, nullptr);
  EXPECT_TRUE(provider->FSysMenuStripped);
  // Reads the style from the window itself, so the flag above is checked against what was really
  // done.
  EXPECT_FALSE(win::GetWindowLongA(form->Handle(), win::GWL_STYLE) & win::WS_SYSMENU);
  EXPECT_EQ(provider->TitleSkinName(), "FORMTITLE");
}

TEST_F(ProviderLife, ABsSizeToolWinFormCannotBlendWhileMoving) {
  gui::TForm* form = MakeForm(gui::bsSizeToolWin);
  TsSkinProvider* provider = Skin(form);
  // On a bsSizeable form this is true by default, so the border style alone turns it off here.
  EXPECT_FALSE(provider->AllowBlendOnMoving());
  EXPECT_TRUE(provider->UseGlobalColor());
  EXPECT_EQ(form->Color(), manager->GlobalColor());
}

}  // namespace
}  // namespace skin::testing
