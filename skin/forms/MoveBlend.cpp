/*
 * Fades a form while the user drags it and gives it back its own alpha afterwards.
 * StartBlendOnMoving puts a TacMoveTimer in the provider's FAnimTimer, runs the whole drag inside
 * one call and then calls StopBlendOnMoving. Meanwhile each tick applies the current alpha and
 * lowers it for the next. The ffBlendOnMoving bit is set for that whole time and keeps a second
 * start out.
 */
#include "skin/forms/MoveBlend.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/LayeredAlpha.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

constexpr win::UINT kRedrawAll = win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW;

}  // namespace

TacMoveTimer::TacMoveTimer(gui::TComponent* AOwner) : TacThreadedTimer(AOwner, true) {}

void TacMoveTimer::DoTick() {
  if (!Enabled() || !win::IsWindow(Wnd)) return;
  if (BorderForm) {
    // The border window carries the whole picture while its owner waits behind, invisible.
    if (const win::HWND border = BorderForm->Wnd())
      UpdateLayeredBmp(border, BorderForm->OwnerSkinData->Cache(), CurrentAlpha, nullptr);
  } else {
    SetLayered(Wnd, true);
    SetAlpha(Wnd, CurrentAlpha);
  }
  // The alpha was applied before this step, so the first tick still shows the starting value. The
  // maximum keeps the cast from wrapping below 0.
  if (CurrentAlpha > TargetAlpha) CurrentAlpha = uint8_t(std::max(0, CurrentAlpha - AlphaStep));
}

void StartBlendOnMoving(TsSkinProvider& Provider) {
  TsSkinManager* manager = Provider.Manager();
  if (!manager || (Provider.FFormFlags & ffBlendOnMoving) || !manager->AnimEffects()->BlendOnMoving()->Active()) return;
  Provider.FFormFlags |= ffBlendOnMoving;
  // Whatever timer the provider had goes, including a minimise timer with its saved picture.
  delete Provider.FAnimTimer;
  auto* timer = new TacMoveTimer(&Provider);
  Provider.FAnimTimer = timer;
  gui::TCustomForm* form = Provider.Form();
  const win::HWND wnd = form->Handle();
  const TacBlendOnMoving* blend = manager->AnimEffects()->BlendOnMoving();
  timer->CurrentAlpha = form->AlphaBlend() ? form->AlphaBlendValue() : 255;
  timer->Provider = &Provider;
  timer->Wnd = wnd;
  // Where blending is not allowed the target is 255, so the fall and the step are 0 and the form
  // stays as it is.
  timer->TargetAlpha = Provider.AllowBlendOnMoving() ? blend->BlendValue() : 255;
  const int fall = 255 - timer->TargetAlpha;
  // A blend value of 155 and a time of 120 give a fall of 100 over 10 ticks, so 10 per tick. A
  // time of 12 or less takes the whole fall in one tick.
  timer->AlphaStep =
      uint8_t(blend->Time() <= 12 ? fall : std::clamp(int(std::nearbyint(fall / (blend->Time() / 12.0))), 0, 255));
  timer->SetInterval(12);
  if (!form->AlphaBlend()) {
    // The form turns layered under a cover, so the switch never shows.
    std::unique_ptr<gui::TForm> cover(MakeCoverForm(wnd));
    // A window just made layered shows nothing until its alpha is set, hence the 255 at once and
    // the immediate redraw before the cover goes.
    SetLayered(wnd, true);
    SetAlpha(wnd, 255);
    win::RedrawWindow(wnd, nullptr, nullptr, kRedrawAll);
  }
  timer->SetEnabled(true);
  // Returns when the drag has ended; the ticks do the fading during this call.
  form->Perform(win::WM_SYSCOMMAND, SC_DRAGMOVE, 0);
  StopBlendOnMoving(Provider);
}

void StopBlendOnMoving(TsSkinProvider& Provider) {
  gui::TCustomForm* form = Provider.Form();
  const win::HWND wnd = form->Handle();
  if (form->AlphaBlend()) {
    SetAlpha(wnd, form->AlphaBlendValue());
  } else if (win::IsWindow(wnd)) {
    // The cover hides the form until the end of this block, while it loses the layered style and
    // repaints with its frame.
    std::unique_ptr<gui::TForm> cover(MakeCoverForm(wnd));
    SetLayered(wnd, false);
    win::UpdateWindow(wnd);
    if (Provider.FAnimTimer) Provider.FAnimTimer->SetEnabled(false);
    win::RedrawWindow(wnd, nullptr, nullptr, kRedrawAll | win::RDW_FRAME);
  }
  Provider.FFormFlags &= ~ffBlendOnMoving;
  if (auto* timer = dynamic_cast<TacMoveTimer*>(Provider.FAnimTimer)) timer->CurrentAlpha = 255;
  delete Provider.FAnimTimer;
  // Set to null because the minimise code and the next start both look at this pointer.
  Provider.FAnimTimer = nullptr;
}

}  // namespace skin
