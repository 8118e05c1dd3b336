// The caption cover: a small window laid over a skinned form's caption while the system
// paints its own caption (activation, a new text), so that only the skinned caption is seen.
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

// Places the cover exactly over the caption area, creating it on first use; later calls only move
// and show the same window until HideCaptionCover frees it.
void TsSkinProvider::ShowCaptionCover(bool FullHeight) {
  // With FExtBorder only the menu lines get covered, so a form without a menu has nothing to
  // cover.
  if (!FDrawNonClientArea || IsAnimPainting() || FRedrawLocks > 0 || (FExtBorder && !FOwnerForm->Menu()) ||
      (FFormFlags & ffBlendOnMoving) || !FOwnerForm->HandleAllocated())
    return;
  const bool mdiChild = FOwnerForm->FormStyle() == gui::fsMDIChild;
  if (mdiChild && MDIParentProvider && MDIParentProvider->FRedrawLocks > 0) return;
  if (!FCaptionCover) {
    FCaptionCover = new gui::TForm(gui::Application);
    // This tag makes the control adapter pass the cover over when it looks for controls to skin.
    FCaptionCover->SetTag(OwnWindowTag);
    FCaptionCover->OnPaint = [](gui::TObject*) {};
    FCaptionCoverProc = FCaptionCover->WindowProc;
    FCaptionCover->WindowProc = gui::Bind(this, &TsSkinProvider::CaptionCoverProc);
    FCaptionCover->SetBorderStyle(gui::bsNone);
  }
  const win::HWND wnd = FOwnerForm->Handle();
  int left = FOwnerForm->Left(), top = FOwnerForm->Top(), width = FOwnerForm->Width();
  int height = FullHeight ? FOwnerForm->Height() : HeaderHeight();
  // Inserting the cover behind the window just above the form puts it directly over the form,
  // without covering other windows.
  win::HWND after = win::GetWindow(wnd, win::GW_HWNDPREV);
  if (!after) after = win::HWND_TOP;
  if (FExtBorder) {
    const int frame = GetWndFrameWidth(wnd, FExtBorder, false), lines = MenuLineCount() * MenuLineHeight();
    height = lines + 2;
    // With one menu line of 20 and a frame of 8, a form 400 wide gets a cover 22 high and 384
    // wide.
    top = FOwnerForm->Top() + ClientOffsetTop() - lines - GetShadowSizes().top - GetExTitleDelta(FExtBorder) - 1;
    left = FOwnerForm->Left() + frame;
    width = FOwnerForm->Width() - 2 * frame;
  } else if (mdiChild) {
    // An MDI child's position is relative to the client window, the cover's to the screen: a child
    // at (10, 20) with the client origin at (100, 150) gives (112, 172).
    win::POINT p{left + 2, top + 2};
    if (MDIParentProvider && MDIParentProvider->Form()->ClientHandle())
      win::ClientToScreen(MDIParentProvider->Form()->ClientHandle(), &p);
    left = p.x;
    top = p.y;
    height = HeaderHeight();
    after = win::HWND_TOP;
  }
  // A topmost form would stay above an ordinary window, so this overrides either earlier choice.
  if (win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) after = win::HWND_TOPMOST;
  win::SetWindowPos(FCaptionCover->Handle(), after, left, top, width, height,
                    win::SWP_NOREDRAW | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW | win::SWP_NOOWNERZORDER |
                        win::SWP_NOSENDCHANGING);
}

void TsSkinProvider::HideCaptionCover() {
  if (!FCaptionCover) return;
  // The form's own procedure goes back first, so messages sent during destruction bypass
  // CaptionCoverProc.
  FCaptionCover->WindowProc = FCaptionCoverProc;
  delete std::exchange(FCaptionCover, nullptr);
}

void TsSkinProvider::CaptionCoverProc(gui::TMessage& Message) {
  // Dropping the erase keeps the background colour from being filled in.
  if (Message.Msg == win::WM_ERASEBKGND) return;
  FCaptionCoverProc(Message);
}

}  // namespace skin
