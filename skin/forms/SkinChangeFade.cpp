#include "skin/forms/SkinChangeFade.h"

#include <memory>

#include "graphics/LayeredBinding.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SystemVersion.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/FormAnimations.h"
#include "skin/engine/MaskPixels.h"
#include "skin/engine/OutputWindow.h"
#include "skin/engine/SkinCmdSenders.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormShowHide.h"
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
  auto image = graphics::MakeBitmap32(cache->Width(), cache->Height());
  PaintFormImage(image.get(), form, 0, 0);
  SetAlphaChannel(image.get(), {0, 0, image->Width(), image->Height()}, 255, false);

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
    // The border window's own fade is not built: the new look shows at once, border included.
    ShowForm(form, FinalAlpha);
    if (BorderFormSlots.Update) BorderFormSlots.Update(Provider.FExtBorder, true, 255);
  } else if (graphics::LayeredApiAvailable()) {
    FadeInAnimationForm(Provider, steps, FinalAlpha, Mode);
  } else {
    FadeInOutputWindow(Provider, steps);
  }
}

}  // namespace skin
