/*
 * Shows and hides a form by animating a picture of it in a separate window. For a show,
 * AnimateProviderShow paints the form image, ShowPictureAbove fades it in over the form, and
 * EndShow then makes the real form paint underneath before the picture goes behind it. For a hide,
 * AnimateProviderHide copies the image and passes it with a cover window to StartHideAnimation.
 * AnimationRunning is shared with the paint code and must be cleared on each way out, or the
 * form's ordinary paint messages draw nothing.
 */
#include "skin/forms/FormShowHide.h"

#include <memory>

#include "graphics/DwmBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

constexpr win::UINT kShowFlags = win::SWP_NOREDRAW | win::SWP_NOACTIVATE | win::SWP_NOCOPYBITS |
                                 win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING;

// Every way out of the show: the form paints again, shows and is redrawn whole.
void EndShow(TsSkinProvider& Provider, int FinalAlpha) {
  gui::TCustomForm* form = Provider.Form();
  const win::HWND wnd = form->Handle();
  Provider.FAnimPainting = false;
  if (form->AlphaBlend()) form->SetAlphaBlendValue(uint8_t(FinalAlpha));
  // Order matters from here: drawing is switched on and AnimationRunning cleared before
  // RedrawWindow, which paints at once. WMPaint would otherwise only validate the window and leave
  // it blank.
  win::SendMessageA(wnd, win::WM_SETREDRAW, 1, 0);
  AnimationRunning = false;
  win::RedrawWindow(wnd, nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                        win::RDW_ERASENOW | win::RDW_FRAME);
}

}  // namespace

std::unique_ptr<gui::TForm> MakeAnimationForm() {
  auto form = std::make_unique<gui::TForm>(nullptr);
  form->SetTag(OwnWindowTag);
  form->SetVisible(false);
  form->SetBorderStyle(gui::bsNone);
  const win::HWND wnd = form->Handle();
  // The tool window style keeps the animation window off the taskbar, and the other style keeps it
  // from taking the focus.
  win::SetWindowLongA(wnd, win::GWL_EXSTYLE,
                      win::GetWindowLongA(wnd, win::GWL_EXSTYLE) | win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE);
  return form;
}

void ShowPictureAbove(win::HWND Wnd, gui::TBitmap& Image, int Time, uint8_t FinalAlpha, TacAnimType Mode,
                      bool DialogStep, const std::function<void()>& ShowTarget) {
  std::unique_ptr<gui::TForm> animation = MakeAnimationForm();
  const win::HWND anim = animation->Handle();
  win::RECT r{};
  win::GetWindowRect(Wnd, &r);
  animation->SetBounds(r.left, r.top, Image.Width(), Image.Height());
  // SetWindowPos places a window below the one it is given, so naming the window just above Wnd
  // puts the animation directly over Wnd. If there is none, the null handle means the top of the
  // order.
  win::HWND after = win::GetWindow(Wnd, win::GW_HWNDPREV);
  if (win::GetWindowLongA(Wnd, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) {
    animation->SetFormStyle(gui::fsStayOnTop);
    after = win::HWND_TOPMOST;
  }
  // One step per 12 ms: 200 ms gives 16 steps. Below 12 ms there are none, and the picture starts
  // at FinalAlpha instead of 0.
  const int steps = Time / 12;
  win::SetWindowLongA(anim, win::GWL_EXSTYLE,
                      win::GetWindowLongA(anim, win::GWL_EXSTYLE) | win::WS_EX_LAYERED | win::WS_EX_NOACTIVATE);
  ShowLayeredImage(anim, &Image, steps > 0 ? 0 : FinalAlpha);
  win::ShowWindow(anim, win::SW_SHOWNOACTIVATE);
  win::SetWindowPos(anim, after, r.left, r.top, Image.Width(), Image.Height(), kShowFlags);
  RunShowSteps(anim, &Image, FinalAlpha, steps, Mode, DialogStep);
  win::SetWindowRgn(anim, nullptr, false);
  win::SetWindowPos(anim, nullptr, r.left, r.top, Image.Width(), Image.Height(), kShowFlags | win::SWP_NOZORDER);
  ShowLayeredImage(anim, &Image, FinalAlpha);
  // The target paints while the finished picture still covers it, so its drawing is not seen. With
  // composition on, the short sleep gives the new content time to reach the screen before the
  // picture moves behind Wnd.
  ShowTarget();
  if (graphics::DwmCompositionOn()) win::Sleep(12);
  win::SetWindowPos(anim, Wnd, 0, 0, 0, 0, kShowFlags | win::SWP_NOMOVE | win::SWP_NOSIZE);
}

void AnimateProviderShow(TsSkinProvider& Provider, int Time, uint8_t FinalAlpha, TacAnimType Mode) {
  gui::TCustomForm* form = Provider.Form();
  if (!Provider.SkinData() || !form->HandleAllocated()) return EndShow(Provider, FinalAlpha);
  AnimationRunning = true;
  // The border window fades in with the form's own picture only where it knows the form's
  // offsets; until then a form with one shows at once.
  if (Provider.FExtBorder) return EndShow(Provider, FinalAlpha);
  PaintFormCache(Provider);
  gui::TBitmap* cache = Provider.SkinData()->Cache();
  if (!cache || cache->Empty()) return EndShow(Provider, FinalAlpha);
  const auto image = OpaqueFormPicture(form, cache->Width(), cache->Height());
  ShowPictureAbove(form->Handle(), *image, Time, FinalAlpha, Mode, false, [&] { EndShow(Provider, FinalAlpha); });
  // Reached only after an animation has run; the early exits above do not raise the event.
  if (Provider.OnAfterAnimation) Provider.OnAfterAnimation(aeShowing);
}

void AnimateProviderHide(TsSkinProvider& Provider) {
  FreeAllGlowEffects();
  gui::TCustomForm* form = Provider.Form();
  TsSkinManager* manager = Provider.Manager();
  if (!manager || form->FormStyle() == gui::fsMDIChild || !form->HandleAllocated()) return;
  AnimationRunning = true;
  // With ffHideImageTaken set the existing image is used as it is, without painting it again.
  if (!(Provider.FFormFlags & ffHideImageTaken)) PaintFormCache(Provider);
  gui::TBitmap* cache = Provider.SkinData()->Cache();
  // The cover is taken out of the provider, so this function is now responsible for it: it is
  // deleted if there is no image, or else handed to StartHideAnimation.
  gui::TForm* cover = Provider.FHideCover;
  Provider.FHideCover = nullptr;
  if (!cache || cache->Empty()) {
    delete cover;
    AnimationRunning = false;
    return;
  }
  if (!cover) cover = MakeCoverForm(form->Handle());
  auto image = graphics::MakeBitmap32(cache->Width(), cache->Height());
  win::BitBlt(image->Canvas()->Handle(), 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), 0, 0,
              win::SRCCOPY);
  // Alpha is set to 255 over the whole copy because BitBlt does not produce a dependable alpha
  // channel, and a layered window would show pixels with zero alpha as transparent.
  SetAlphaChannel(image.get(), {0, 0, image->Width(), image->Height()}, 255, false);
  const TacFormHide* hide = manager->AnimEffects()->FormHide();
  StartHideAnimation(cover, std::move(image), hide->Time(), hide->Mode(), 255);
  AnimationRunning = false;
}

}  // namespace skin
