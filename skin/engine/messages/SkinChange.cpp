/*
 * Holds forms still while a manager changes its skin, so that half-changed states do not show.
 * CaptureFormsBeforeSkinChange paints the old look into cover bitmaps, LockFormsForSkinChange
 * shows them and stops redrawing, and UnlockFormsAfterSkinChange fades or simply uncovers. They
 * must run in this order, with the capture while the old skin is still in place. Each call builds
 * the list of forms anew, and TacSkinChangeScope sees to the unlocking if the change is left
 * early.
 */
#include "skin/engine/messages/SkinChange.h"

#include <exception>
#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/SystemVersion.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

namespace {

bool ApplicationMinimized() { return gui::Application && win::IsIconic(gui::Application->Handle()); }

bool Minimized(gui::TCustomForm* Form) {
  return Form->WindowState() == gui::wsMinimized || (Form->HandleAllocated() && win::IsIconic(Form->WindowHandle()));
}

// Only the default manager's change counts as animated; a change of any other manager does not set
// AnimationRunning.
bool ChangeAnimated(TsSkinManager* Manager) {
  return Manager == DefaultManager && Manager->AnimEffects()->SkinChanging()->Active();
}

struct TEligible {
  gui::TCustomForm* Form;
  gui::TComponent* Provider;
};

// The registered forms a skin change of Manager shows on, with their providers.
std::vector<TEligible> EligibleForms(TsSkinManager* Manager, bool SkipMinimized) {
  std::vector<TEligible> eligible;
  for (gui::TCustomForm* form : SkinnedForms()) {
    if ((SkipMinimized && Minimized(form)) || form->FormStyle() == gui::fsMDIChild || form->Parent() ||
        !form->Visible())
      continue;
    // The form itself is asked for its provider; an answer of 0 means it has none, and the form is
    // left out.
    auto* provider = reinterpret_cast<gui::TComponent*>(SendSkinCmdToControl(form, SMC_GETPROVIDER, 0));
    if (provider && ProviderManager(provider) == Manager) eligible.push_back({form, provider});
  }
  return eligible;
}

uint8_t FormAlpha(gui::TCustomForm* Form) { return Form->AlphaBlend() ? Form->AlphaBlendValue() : 255; }

// While redrawing is off, changes to the window do not show. Each form switched off must be
// switched on again, or it stays frozen.
void SetRedraw(gui::TCustomForm* Form, bool On) { win::SendMessageA(Form->Handle(), win::WM_SETREDRAW, On, 0); }

// The animation runs first, while the form is still covered and locked. Then the cover goes,
// redrawing comes back and the form is repainted.
void FadeToNewSkin(TsSkinManager* Manager, const TEligible& E) {
  const TacSkinChanging* changing = Manager->AnimEffects()->SkinChanging();
  if (changing->Active()) {
    if (PaintsNonClient(E.Provider))
      AnimateSkinChange(E.Provider, changing->Time(), FormAlpha(E.Form), changing->Mode());
    else
      AnimateSkinChange(E.Provider, 0, 255, 0);
  }
  SetCoveredForSkinChange(E.Provider, false);
  if (E.Form->WindowState() == gui::wsMaximized && HasBorderForm(E.Provider)) ShowMaximizedAgain(E.Provider);
  SetRedraw(E.Form, true);
  SetInAnimation(E.Provider, false);
  // Switching redrawing on does not repaint what changed meanwhile, so the form is redrawn here
  // with its frame and children. On Windows before version 6, a provider that paints the frame has
  // the form's region rebuilt instead.
  if (PaintsNonClient(E.Provider) && gui::Win32MajorVersion() < 6)
    RebuildFormRegion(E.Provider);
  else
    win::RedrawWindow(E.Form->Handle(), nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_ERASE | win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
}

// What capture and lock changed, put back without fading.
void Uncover(const TEligible& E) {
  SetCoveredForSkinChange(E.Provider, false);
  SetRedraw(E.Form, true);
  SetInAnimation(E.Provider, false);
}

}  // namespace

void CaptureFormsBeforeSkinChange(TsSkinManager* Manager) {
  const gui::TComponentState state = Manager->ComponentState();
  if (ApplicationMinimized() || state.Contains(gui::csDesigning) || state.Contains(gui::csLoading) ||
      state.Contains(gui::csReading))
    return;
  if (ChangeAnimated(Manager)) AnimationRunning = true;
  for (const TEligible& e : EligibleForms(Manager, true)) {
    if (HasBorderForm(e.Provider)) {
      // The cover mode is switched on before the old look is painted into the cover bitmap.
      SetCoveredForSkinChange(e.Provider, true);
      if (gui::TBitmap* cover = CoverBitmap(e.Provider)) PaintFormWithControls(e.Provider, cover);
    }
    SetInAnimation(e.Provider, true);
  }
}

void LockFormsForSkinChange(TsSkinManager* Manager) {
  if (ApplicationMinimized()) return;
  if (ChangeAnimated(Manager)) AnimationRunning = true;
  for (const TEligible& e : EligibleForms(Manager, true)) {
    // Set here again because the capture returns early for a manager that is loading or in design
    // mode, while this method does not.
    SetInAnimation(e.Provider, true);
    // The cover is shown before redrawing is switched off, so the old look is in place when the
    // form freezes.
    if (HasBorderForm(e.Provider))
      if (gui::TBitmap* cover = CoverBitmap(e.Provider)) ShowCoverInBorderForm(e.Provider, cover, FormAlpha(e.Form));
    SetRedraw(e.Form, false);
  }
}

void UnlockFormsAfterSkinChange(TsSkinManager* Manager, bool Fade) {
  if (ApplicationMinimized()) return;
  if (Manager == DefaultManager) AnimationRunning = false;
  std::exception_ptr failure;
  for (const TEligible& e : EligibleForms(Manager, false)) {
    if (Minimized(e.Form)) continue;
    try {
      if (Fade)
        FadeToNewSkin(Manager, e);
      else
        Uncover(e);
    } catch (...) {
      // Neither this form nor the others may stay covered or frozen because one step failed.
      if (!failure) failure = std::current_exception();
      // A second failure is dropped so that the loop reaches the remaining forms; the first one is
      // kept and thrown after the loop.
      try {
        Uncover(e);
      } catch (...) {
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

// Unlocks without a fade when Finish was not called. An exception leaving a destructor would end
// the program, so it is held back here.
TacSkinChangeScope::~TacSkinChangeScope() {
  if (FFinished) return;
  try {
    UnlockFormsAfterSkinChange(FManager, false);
  } catch (...) {
    // Already leaving through a failure: the forms are unlocked all the same.
  }
}

void TacSkinChangeScope::Finish(bool Fade) {
  // Set before unlocking, so that the destructor does not unlock a second time if the call below
  // throws.
  FFinished = true;
  UnlockFormsAfterSkinChange(FManager, Fade);
}

}  // namespace skin
