#include "skin/forms/SkinChangeFade.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/SystemVersion.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/FormAnimations.h"
#include "skin/engine/messages/OutputWindow.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/MaskPixels.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/FormShowHide.h"
#include "skin/forms/PictureCopy.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

constexpr win::UINT kRedrawShown = win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                                   win::RDW_FRAME;

// Every way out: the flag is clear and the output window and the snapshot are gone.
struct TFadeEnd {
  ~TFadeEnd() {
    AnimationRunning = false;
    FreeOutputWindow();
  }
};

// The form paints again with its final alpha and is redrawn.
void ShowForm(gui::TCustomForm* Form, uint8_t FinalAlpha) {
  AnimationRunning = false;
  if (Form->AlphaBlend()) Form->SetAlphaBlendValue(FinalAlpha);
  win::SendMessageA(Form->Handle(), win::WM_SETREDRAW, 1, 0);
  win::RedrawWindow(Form->Handle(), nullptr, nullptr, kRedrawShown);
}

// The new picture fades in above the form in an animation window.
void FadeInAnimationForm(TsSkinProvider& Provider, int Steps, uint8_t FinalAlpha, TacAnimType Mode) {
  gui::TCustomForm* form = Provider.Form();
  PaintFormCache(Provider);
  gui::TBitmap* cache = Provider.SkinData()->Cache();
  if (!cache || cache->Empty()) return ShowForm(form, FinalAlpha);
  const auto image = OpaqueFormPicture(form, cache->Width(), cache->Height());

  const win::HWND wnd = form->Handle();
  OutputWindow = MakeAnimationForm().release();
  const win::HWND anim = OutputWindow->Handle();
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  OutputWindow->SetBounds(r.left, r.top, image->Width(), image->Height());
  win::HWND after = win::GetWindow(wnd, win::GW_HWNDPREV);
  if (win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) {
    static_cast<gui::TForm*>(OutputWindow)->SetFormStyle(gui::fsStayOnTop);
    after = win::HWND_TOPMOST;
  }
  win::SetWindowPos(anim, after, r.left, r.top, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE | win::SWP_NOCOPYBITS);
  win::SetWindowLongA(anim, win::GWL_EXSTYLE, win::GetWindowLongA(anim, win::GWL_EXSTYLE) | win::WS_EX_LAYERED);
  ShowLayeredImage(anim, image.get(), Steps > 0 ? 0 : FinalAlpha);
  win::ShowWindow(anim, win::SW_SHOWNOACTIVATE);
  RunShowSteps(anim, image.get(), FinalAlpha, Steps, Mode, false);
  ShowForm(form, FinalAlpha);
}

// How far above the form the new border window starts: a maximised form whose skin has a title
// height of its own for maximised forms takes that one.
int FadeOffsetTop(TsSkinProvider& Provider, const TacBorderForm& Border) {
  if (Provider.FSysTitleMin) return Border.ShadowSizes().top;
  const TsSkinManager* manager = Provider.SkinData()->SkinManager();
  const TsSkinData* skin = manager ? &manager->Skin().Data : nullptr;
  int top = Border.OwnerOffsetTop();
  if (skin && win::IsZoomed(Provider.Form()->Handle()) && skin->ExtTitleHeight != skin->ExtMaxTitleHeight)
    top += skin->ExtTitleHeight - skin->ExtMaxTitleHeight;
  return top;
}

// A form with a border window: a new border window fades the new picture in above the form
// while the old one fades the old picture out three times as fast.
void FadeBorderWindows(TsSkinProvider& Provider, int Steps, uint8_t FinalAlpha, TacAnimType Mode) {
  gui::TCustomForm* form = Provider.Form();
  TacBorderForm& border = *Provider.FExtBorder;
  gui::TBitmap* cache = Provider.SkinData()->Cache();
  std::unique_ptr<gui::TBitmap> old = std::move(Provider.FSkinChangeImage);
  if (!old && cache && !cache->Empty()) old = CopyOf(cache);
  // The new picture is made as the old one was: the form image with its controls.
  const std::unique_ptr<gui::TBitmap> image = graphics::MakeBitmap32(0, 0);
  PaintFormWithControls(&Provider, image.get());
  if (!old || !border.BorderWnd || image->Empty()) return ShowForm(form, FinalAlpha);

  // The old window is handed its own procedure back and goes at the end.
  const std::unique_ptr<gui::TForm> oldWindow(border.BorderWnd);
  oldWindow->WindowProc = border.SavedProc;
  border.BorderWnd = nullptr;
  border.CreateBorderWnd();
  const win::HWND wnd = form->Handle(), fresh = border.BorderWnd->Handle(), stale = oldWindow->Handle();
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  constexpr win::UINT kPlace = win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE |
                               win::SWP_NOCOPYBITS;
  border.BorderWnd->SetBounds(r.left - border.OwnerOffsetLeft(), r.top - FadeOffsetTop(Provider, border), image->Width(),
                              image->Height());
  win::SetWindowPos(fresh, win::GetWindow(wnd, win::GW_HWNDPREV), 0, 0, 0, 0, kPlace);
  ShowLayeredImage(fresh, image.get(), Steps > 0 ? 0 : FinalAlpha);
  win::ShowWindow(fresh, win::SW_SHOWNOACTIVATE);
  RunShowSteps(fresh, image.get(), FinalAlpha, Steps, Mode, false, [&](double Alpha) {
    ShowLayeredImage(stale, old.get(), int(std::clamp(std::nearbyint((FinalAlpha - Alpha) * 3), 0.0, 255.0)));
  });
  ShowForm(form, FinalAlpha);
  win::SetWindowRgn(fresh, border.MakeBorderRgn(), false);
  win::SetWindowPos(fresh, nullptr, 0, 0, 0, 0, kPlace | win::SWP_NOZORDER);
  border.UpdateBorderWnd(false, 255);
}

// The output window mixes the screen under the form with the new picture.
void FadeInOutputWindow(TsSkinProvider& Provider, int Steps) {
  gui::TCustomForm* form = Provider.Form();
  ShowOutputWindow(form);
  auto image = graphics::MakeBitmap32(form->Width(), form->Height());
  PaintFormImage(image.get(), form, 0, 0);
  if (!Provider.FExtBorder) {
    Provider.FillOuterRects();
    win::SetWindowRgn(OutputWindow->Handle(), Provider.MakeFormRgn(0, 0), false);
  }
  FadeOutputWindow(image.get(), Steps);
  AnimationRunning = false;
  if (!win::IsWindowVisible(form->Handle())) return;
  win::SendMessageA(form->Handle(), win::WM_SETREDRAW, 1, 0);
  if (gui::Win32MajorVersion() >= 6) win::RedrawWindow(form->Handle(), nullptr, nullptr, kRedrawShown);
  if (!(win::GetWindowLongA(form->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED))
    win::SetWindowPos(OutputWindow->Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_HIDEWINDOW | win::SWP_NOACTIVATE | win::SWP_NOREDRAW | win::SWP_NOZORDER |
                          win::SWP_NOMOVE | win::SWP_NOSIZE);
}

}  // namespace

void AnimateSkinChange(TsSkinProvider& Provider, int Time, uint8_t FinalAlpha, TacAnimType Mode) {
  AnimationRunning = true;
  const TFadeEnd end;
  gui::TCustomForm* form = Provider.Form();
  if (!Provider.SkinData() || !form->HandleAllocated()) return;
  const int steps = Time / 12;
  if (graphics::LayeredApiAvailable() && Provider.FExtBorder) {
    FadeBorderWindows(Provider, steps, FinalAlpha, Mode);
  } else if (graphics::LayeredApiAvailable()) {
    FadeInAnimationForm(Provider, steps, FinalAlpha, Mode);
  } else {
    FadeInOutputWindow(Provider, steps);
  }
}

}  // namespace skin
