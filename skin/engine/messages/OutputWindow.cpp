/*
 * Lays a window over a form and plays a cross-fade in it from the old picture to the new one.
 * ShowOutputWindow must come first, since FadeOutputWindow uses OutputWindow without checking it;
 * FreeOutputWindow ends the sequence. All three work on the same global window and snapshot, so
 * one fade can run at a time. The pictures go straight into the window's device context, not
 * through paint messages.
 */
#include "skin/engine/messages/OutputWindow.h"

#include <algorithm>

#include "graphics/Blending.h"
#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

namespace {
constexpr win::DWORD kStepMs = 12;

void Refresh() {
  // The message is sent, not posted, so the preview has handled each picture before the fade goes
  // on.
  if (SkinPreviewWnd) win::SendMessageA(SkinPreviewWnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_REFRESH), 0);
}

void Show(win::HDC DC, gui::TBitmap* Image) {
  win::BitBlt(DC, 0, 0, Image->Width(), Image->Height(), Image->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  Refresh();
}
}  // namespace

gui::TWinControl* OutputWindow = nullptr;
std::unique_ptr<gui::TBitmap> OutputSnapshot;
win::HWND SkinPreviewWnd = nullptr;

TOutputWindow::TOutputWindow(gui::TComponent* AOwner) : gui::TCustomControl(AOwner) {
  SetText("acOutputWindow");
  SetVisible(false);
  SetColor(gui::TColor(0xFF00FF));
  SetTag(OwnWindowTag);
}

void TOutputWindow::CreateParams(gui::TCreateParams& Params) {
  gui::TCustomControl::CreateParams(Params);
  // With a parent the inherited style stays, and the window becomes an ordinary child beside the
  // form.
  if (Parent() || ParentWindow()) return;
  Params.Style = win::WS_POPUP;
  auto* owner = dynamic_cast<gui::TWinControl*>(Owner());
  if (owner && owner->HandleAllocated() &&
      (win::GetWindowLongA(owner->WindowHandle(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST))
    Params.ExStyle |= win::WS_EX_TOPMOST;
  Params.WndParent = gui::Application->Handle();
}

void TOutputWindow::Dispatch(gui::TMessage& Message) {
  // Only what the fade draws into the window's context shows.
  switch (Message.Msg) {
    case win::WM_ERASEBKGND: Message.Result = 1; return;
    case win::WM_NCPAINT: Message.Result = 0; return;
    default: gui::TCustomControl::Dispatch(Message);
  }
}

void ShowOutputWindow(gui::TWinControl* Form) {
  const win::HWND wnd = Form->Handle();
  win::RECT r{};
  win::GetWindowRect(wnd, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (!OutputSnapshot) OutputSnapshot = graphics::MakeBitmap32(w, h);
  const win::HDC screen = win::GetDC(nullptr);
  // Copied before the output window is shown; otherwise the picture would hold that window instead
  // of the form.
  win::BitBlt(OutputSnapshot->Canvas()->Handle(), 0, 0, w, h, screen, r.left, r.top, win::SRCCOPY);
  win::ReleaseDC(nullptr, screen);
  if (!OutputWindow) OutputWindow = new TOutputWindow(Form);
  // A form inside a parent is placed in the parent's coordinates through BoundsRect; a top-level
  // form uses the screen coordinates in r.
  if (Form->Parent()) {
    OutputWindow->SetParent(Form->Parent());
    PlaceControlAfter(OutputWindow, Form);
    OutputWindow->SetBoundsRect(Form->BoundsRect());
    win::ShowWindow(OutputWindow->Handle(), win::SW_SHOWNA);
    return;
  }
  OutputWindow->SetBounds(r.left, r.top, w, h);
  win::SetWindowPos(OutputWindow->Handle(), win::GetWindow(wnd, win::GW_HWNDPREV), 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
}

void FreeOutputWindow() {
  // Deleting null does nothing, so this may also be called when no window was made.
  delete OutputWindow;
  OutputWindow = nullptr;
  OutputSnapshot.reset();
}

void FadeOutputWindow(gui::TBitmap* Image, int Steps) {
  const win::HWND wnd = OutputWindow->Handle();
  const win::WindowDc dc = win::WindowDc::Whole(wnd);
  if (Steps > 0 && OutputSnapshot) {
    auto mix = graphics::MakeBitmap32(Image->Width(), Image->Height());
    // With 4 steps, step is 63 and the weights are 255, 192, 129, 66 and 3, with four pauses
    // between the five mixes. The first picture is the pure snapshot.
    const int step = 255 / Steps;
    for (int i = 0, weight = 255; i <= Steps; ++i, weight -= step) {
      graphics::MixBitmaps(mix.get(), OutputSnapshot.get(), Image, nullptr, std::max(0, weight));
      Show(dc, mix.get());
      // No pause after the last mix, because the final picture follows at once.
      if (i == Steps) break;
      win::Sleep(kStepMs);
    }
  }
  // Rounding can leave the snapshot a small weight in the last mix, so the image is drawn once
  // more unmixed.
  Show(dc, Image);
}

}  // namespace skin
