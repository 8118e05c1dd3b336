// The skinned form's hit test, non-client painting, activation, client painting and printing.
#include "graphics/DCFills.h"
#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/paint/PaintChildren.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/MDIForm.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// The message is sent, not posted, so the frame has been handled when the call returns.
void SendNcPaint(win::HWND Wnd) {
  if (Wnd) win::SendMessageA(Wnd, win::WM_NCPAINT, 0, 0);
}

}  // namespace

void TsSkinProvider::WMNCHitTest(gui::TMessage& Message) {
  // The first hit test or frame paint after hooking prepares the form. The flag is cleared first
  // so that messages caused by PrepareForm do not start it again.
  if (FHookMade) {
    FHookMade = false;
    PrepareForm();
  }
  // Without a caption, or without skinned non-client drawing, the saved procedure answers alone.
  if (GetFormCaptionHeight(*this, true) == 0 || !FDrawNonClientArea) return FSavedWndProc(Message);
  Message.Result = HitTestCaption(Message);
  switch (Message.Result) {
    case win::HTNOWHERE:
    case win::HTCLIENT:
    case win::HTCAPTION:
    case win::HTMENU:
      // For these codes the saved procedure has the last word and may replace the result. The
      // pointer is on none of the caption buttons, so the hot one is reset.
      FSavedWndProc(Message);
      SetHotButton(0, true);
      break;
    default:
      break;
  }
  // The system's codes from HTLEFT to HTBOTTOMRIGHT run without a gap over the four sides and four
  // corners. TrackBorderDrag picks the edges to move from the code kept here.
  if (FResizeMode == rmBorder && BorderDragHitCode == 0 && FOwnerForm->Enabled() && Message.Result >= win::HTLEFT &&
      Message.Result <= win::HTBOTTOMRIGHT)
    BorderDragHitCode = int(Message.Result);
}

// Chooses between three outcomes: return and draw nothing while the form is not ready, hand the
// frame to the saved procedure, or paint it with the skin.
void TsSkinProvider::WMNCPaint(gui::TMessage& Message) {
  // A menu that has a line but no window handle yet cannot be measured or drawn, so the frame
  // waits.
  if ((FSkinData->FStateFlags & (sfUpdating | sfMenuChangePending)) ||
      (HasMenuLine() && !FOwnerForm->Menu()->WindowHandle()))
    return;
  if (FHookMade) {
    FHookMade = false;
    PrepareForm();
  }
  if (FOwnerForm->Parent()) {
    FSkinData->SetUpdatingFlag(FSkinData->IsUpdating());
    if (FSkinData->FInUpdate) return;
  }
  if (!FDrawNonClientArea || (AnimationRunning && FOwnerForm->FormStyle() == gui::fsMDIChild))
    return FSavedWndProc(Message);
  const win::HWND wnd = FOwnerForm->Handle();
  // A minimised form cannot use the image made for its normal state.
  if (win::IsIconic(wnd)) FSkinData->FBgDirty = true;
  if (FShowAnimating || !FOwnerForm->Showing() || ComponentState().Contains(gui::csLoading) ||
      FOwnerForm->ComponentState().Contains(gui::csDestroying) || !FSysMenu)
    return;
  // The adapter and the extended borders have to be in place before PaintNonClient; both are made
  // here on the first paint that gets this far.
  if (!FCtrlAdapter) MakeAdapter();
  if (!FSkinData->Cache() || FSkinData->Cache()->Empty()) UpdateExBorders(Manager()->ExtendedBorders());
  PaintNonClient();
  if (ImageRefused()) return FSavedWndProc(Message);  // the platform's frame, at once
  Message.Result = 0;
}

// Records the new state, lets the saved procedure handle the change with its own frame drawing
// kept out of sight where needed, then paints the skinned frame and brings the menus up to date.
// ffActivating stays set for the whole time and is cleared at both later exits.
void TsSkinProvider::WMNCActivate(gui::TMessage& Message) {
  if (ComponentState().Contains(gui::csDestroying)) return FSavedWndProc(Message);
  FFormFlags |= ffActivating;
  FActive = Message.WParam != 0;
  FSkinData->FBgDirty = true;
  FSkinData->SetUpdatingFlag(false);
  const win::HWND wnd = FOwnerForm->Handle();
  if (FOwnerForm->Showing()) {
    // The system's default handling of WM_NCACTIVATE draws a caption. With redraw switched off
    // around the call, that caption does not flash up over the skin.
    auto passLocked = [&] {
      FOwnerForm->Perform(win::WM_SETREDRAW, 0, 0);
      FSavedWndProc(Message);
      FOwnerForm->Perform(win::WM_SETREDRAW, 1, 0);
    };
    if (graphics::DwmCompositionOn()) {
      if (FShowAnimating || FOwnerForm->Menu())
        passLocked();
      else
        FSavedWndProc(Message);
    } else if (FShowAnimating || FHookMade) {
      passLocked();
    } else {
      // Without composition a cover lies over the caption during the call. It is used when the
      // form has no border window or shows a menu line, and not for a form with its own OnPaint.
      const bool cover = (!FExtBorder || HasMenuLine()) && !FOwnerForm->OnPaint;
      if (FExtBorder) UpdateFormRgn(false);
      if (cover) ShowCaptionCover(false);
      FSavedWndProc(Message);
      if (cover) HideCaptionCover();
    }
    // The form is not prepared yet, so everything including the children is invalidated; the paint
    // messages that follow call PrepareForm.
    if (FHookMade) win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_ALLCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE);
  } else {
    FSavedWndProc(Message);
  }
  // Kept because the steps below send further messages; the last line of the method puts it back.
  const win::LRESULT result = Message.Result;
  // An MDI child showing for the first time. The MDI client activates a new child while it
  // makes the child's window, before the form counts the window made or itself showing: a
  // child activated before it has its skin (no system menu yet) is showing for the first time.
  const gui::TFormState state = FOwnerForm->FormState();
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->Visible() &&
      ((state.Contains(gui::fsCreatedMDIChild) && state.Contains(gui::fsShowing)) || !FSysMenu))
    ShowInMDIParent();
  if ((win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED) && !FAnimTimer) SendNcPaint(wnd);
  if (FOwnerForm->ControlState().Contains(gui::csCreating)) {
    FFormFlags &= ~ffActivating;
    return;
  }
  if (HasBorder()) {
    const bool active = win::LOWORD(Message.WParam) != 0;
    if (ChildButtonsShown()) {
      // A parent showing its maximised child's buttons is drawn active as long as that child is
      // active, even when this message reports the parent as inactive.
      if (active || (FOwnerForm->ActiveMDIChild() && FOwnerForm->ActiveMDIChild()->Active())) {
        FActive = true;
        FMenuLines = -1;
      }
    } else if (active != FActive) {
      // FActive was taken from the whole WParam, active from its low word: 0x10000 is true there
      // and false here.
      FActive = active;
      FMenuLines = -1;
    }
  }
  // While the animation timer exists, neither the frame nor the border window is painted from
  // here.
  if (!FAnimTimer) {
    SendNcPaint(wnd);
    if (FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, true, 255);
  }
  if (!Designing(Manager())) UpdateFormMenus(FSkinData->Skinned());
  // Tried on each activation and each print until RefreshMainMenu succeeds once.
  if (!FMenusHooked && RefreshMainMenu()) FMenusHooked = true;
  if (FSkinData->Skinned() && !FCtrlAdapter) MakeAdapter();
  FFormFlags &= ~ffActivating;
  Message.Result = result;
}

// Gives a child its skin if it has none yet, then marks the parent's image stale before the
// parent's frame is refreshed; in the other order the frame would be painted from the old image.
// The MDI client is a window of its own and needs its own message.
void TsSkinProvider::ShowInMDIParent() {
  TsSkinProvider* parent = WholeMDIParent();
  if (!parent || !parent->FMDIHelper) return;
  gui::TCustomForm* form = parent->Form();
  if (!FSysMenu) InitSkin();
  parent->FSkinData->FBgDirty = true;
  parent->FMenuLines = -1;
  parent->FMDIHelper->RefreshParentFrame();
  SendNcPaint(form->Handle());
  if (form->ClientHandle()) SendNcPaint(form->ClientHandle());
}

// A form that depends on its parent's background is painted here through WMPaint. Any other
// visible form only validates its update region, and its picture comes from WMEraseBkgnd.
void TsSkinProvider::WMPaintMessage(gui::TMessage& Message) {
  if (FOwnerForm->ControlState().Contains(gui::csPaintCopy)) return;
  if (FExtBorder && !IsAnimPainting() && BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, false, 255);
  const win::HWND wnd = FOwnerForm->Handle();
  if (FSkinData->DependsOnParent()) {
    if (FOwnerForm->Showing()) {
      WMPaint(Message);
      if (ZoomedChildOnCreate) {
        // Cleared before the command is sent, since maximising paints the form and leads back
        // here.
        ZoomedChildOnCreate = false;
        if (FOwnerForm->FormStyle() == gui::fsMDIChild) win::SendMessageA(wnd, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
      }
      if (FOwnerForm->FormStyle() == gui::fsMDIForm) {
        // A DC passed in WParam belongs to the sender; only one fetched here is released.
        const win::HDC dc = Message.WParam ? reinterpret_cast<win::HDC>(Message.WParam) : win::GetDC(wnd);
        PaintChildrenToDC(dc, FOwnerForm, true, {0, 0});
        if (!Message.WParam) win::ReleaseDC(wnd, dc);
      }
      Message.Result = 0;
    } else if (FExtBorder || FOwnerForm->AlphaBlend()) {
      FSavedWndProc(Message);
    }
  } else if (FOwnerForm->Showing()) {
    // Asking for an erase makes BeginPaint send WM_ERASEBKGND, which is what renews a stale image.
    // Without the BeginPaint and EndPaint pair the region would stay invalid and WM_PAINT would
    // keep coming.
    if (!ComponentState().Contains(gui::csDestroying) && FSkinData->FBgDirty) win::InvalidateRect(wnd, nullptr, true);
    win::PAINTSTRUCT ps{};
    win::BeginPaint(wnd, &ps);
    win::EndPaint(wnd, &ps);
    Message.Result = 0;
  } else {
    FSavedWndProc(Message);
  }
  if (!IsAnimPainting() && FOwnerForm->OnPaint) FOwnerForm->OnPaint(FOwnerForm);
}

// Serves copy requests from the cache, leaves the background of parent-dependent forms to
// WM_PAINT, and otherwise paints the form with its controls at once. A result of 1 tells the
// system that nothing is left to erase.
void TsSkinProvider::WMEraseBkgnd(gui::TMessage& Message) {
  if (!FOwnerForm->Showing()) return FSavedWndProc(Message);
  if ((FSkinData->FStateFlags & sfUpdating) || FSkinData->IsUpdating()) return;
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  if (FOwnerForm->ControlState().Contains(gui::csPaintCopy) || Message.WParam == win::WPARAM(Message.LParam)) {
    if (dc && !FSkinData->FBgDirty) {
      // The cache holds the whole window, so the client's 0, 0 lies at the client offset: with
      // offsets 4 and 30 the copy starts at 4, 30. A stale image is not copied at all.
      if (FSkinData->DependsOnParent() && FSkinData->Cache())
        win::BitBlt(dc, 0, 0, FOwnerForm->Width(), FOwnerForm->Height(), FSkinData->Cache()->Canvas()->Handle(),
                    ClientOffsetLeft(), ClientOffsetTop(), win::SRCCOPY);
      else
        graphics::FillDCRect(dc, {0, 0, FOwnerForm->Width(), FOwnerForm->Height()}, FSkinData->BgColorFor(0, nullptr));
    }
  } else {
    gui::TForm* maximisedChild = FOwnerForm->FormStyle() == gui::fsMDIForm ? FOwnerForm->ActiveMDIChild() : nullptr;
    // Only a maximised child changes the choice below; any other active child counts as none.
    if (maximisedChild && maximisedChild->WindowState() != gui::wsMaximized) maximisedChild = nullptr;
    if (FSkinData->DependsOnParent() && !maximisedChild) {
      win::RECT clip{};
      if (FSkinData->IsUpdating() || (dc && win::GetClipBox(dc, &clip) != win::NULLREGION))
        Message.Result = 1;
      else
        EndChildUpdates(FOwnerForm);
      return;
    }
    const win::HWND wnd = FOwnerForm->Handle();
    win::RECT clip{};
    // Under composition the given DC may have an empty clip region, and drawing into it would show
    // nothing, so the window's own DC is used and released afterwards.
    const bool own = FCompositionOn && dc && win::GetClipBox(dc, &clip) == win::NULLREGION;
    const win::HDC target = own ? win::GetDC(wnd) : dc;
    // Valid only during PaintWithControls; it is reset before the DC is released so that no later
    // painting uses it.
    FSkinData->FPrintDC = target;
    PaintWithControls(target);
    FSkinData->FPrintDC = nullptr;
    if (own) win::ReleaseDC(wnd, target);
    if (ZoomedChildOnCreate) {
      ZoomedChildOnCreate = false;
      if (FOwnerForm->FormStyle() == gui::fsMDIChild) ActiveMDIChildProvider = this;
    }
  }
  Message.Result = 1;
}

// Draws the form into the caller's DC from back to front: frame, client area, child controls, MDI
// client, and the form's OnPaint last.
void TsSkinProvider::WMPrint(gui::TMessage& Message) {
  if (ComponentState().Contains(gui::csLoading) || FOwnerForm->FormState().Contains(gui::fsCreating) ||
      FOwnerForm->ComponentState().Contains(gui::csDestroying))
    return;
  SetDwmTransitions(FOwnerForm->WindowHandle(), true);
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && MDIParentProvider) {
    gui::TForm* active = MDIParentProvider->Form()->ActiveMDIChild();
    // A child behind another maximised child is not visible, so it prints nothing.
    if (active && active != FOwnerForm && active->WindowState() == gui::wsMaximized) return;
  }
  if (!FMenusHooked && RefreshMainMenu()) FMenusHooked = true;
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  FSkinData->SetUpdatingFlag(false);
  const win::HWND wnd = FOwnerForm->Handle();
  const bool mdiParent = FOwnerForm->FormStyle() == gui::fsMDIForm;
  const gui::TRect client = FOwnerForm->ClientRect();
  // Moves the origin to the client area and clips to it, so that children cannot draw over the
  // frame. The shift is added to the caller's origin and stays for all later drawing here: an
  // origin of 10, 10 with offsets 4 and 30 becomes 14, 40.
  auto toClient = [&] {
    win::POINT old{};
    win::GetViewportOrgEx(dc, &old);
    win::SetViewportOrgEx(dc, old.x + ClientOffsetLeft(), old.y + ClientOffsetTop(), nullptr);
    win::IntersectClipRect(dc, 0, 0, client.right, client.bottom);
  };
  if (FExtBorder) {
    if (FSkinData->FBgDirty) PaintFormCache(*this);
    gui::TBitmap* image = FSkinData->Cache();
    // The image includes the frame, so it is copied before the origin moves.
    win::BitBlt(dc, 0, 0, image->Width(), image->Height(), image->Canvas()->Handle(), 0, 0, win::SRCCOPY);
    toClient();
    if (!mdiParent) PaintChildrenToDC(dc, FOwnerForm, !(FFormFlags & ffHideImageTaken), {0, 0});
  } else {
    if (FDrawNonClientArea) {
      if (HasBorder() || !HasThickFrame(wnd)) {
        PaintFrameStrips(dc);
      } else {
        if (FSkinData->FBgDirty) PaintFormCache(*this);
        gui::TBitmap* image = FSkinData->Cache();
        const win::HDC source = image->Canvas()->Handle();
        // Only the four edge strips are copied: with BorderWidth 0 and a form of 800 by 600 they
        // are 3 pixels thick, the bottom one starting at 597.
        const int b = FOwnerForm->BorderWidth() + 3, w = FOwnerForm->Width(), h = FOwnerForm->Height();
        win::BitBlt(dc, 0, 0, w, b, source, 0, 0, win::SRCCOPY);
        win::BitBlt(dc, 0, 0, b, h, source, 0, 0, win::SRCCOPY);
        win::BitBlt(dc, 0, h - b, w, b, source, 0, h - b, win::SRCCOPY);
        win::BitBlt(dc, w - b, 0, b, h, source, w - b, 0, win::SRCCOPY);
      }
    }
    toClient();
    if (!(FSkinData->FStateFlags & sfOpaque)) {
      PaintClientArea(dc, true);
    } else {
      // The children are cut out of the clip region while the background is painted. The saved
      // state must be restored before they are drawn, or they would be clipped away themselves.
      const int saved = win::SaveDC(dc);
      graphics::ExcludeGraphicChildren(dc, FOwnerForm, 0, 0, 0);
      PaintClientArea(dc, true);
      win::RestoreDC(dc, saved);
      if (!mdiParent) PaintChildrenToDC(dc, FOwnerForm, true, {0, 0});
    }
  }
  if (mdiParent && FOwnerForm->ClientHandle())
    win::SendMessageA(FOwnerForm->ClientHandle(), win::WM_PRINT, Message.WParam, Message.LParam);
  if (FOwnerForm->OnPaint) {
    // The canvas only borrows the caller's DC for the event and must let go of it afterwards.
    FOwnerForm->Canvas()->SetHandle(dc);
    FOwnerForm->OnPaint(FOwnerForm);
    FOwnerForm->Canvas()->SetHandle(nullptr);
  }
}

}  // namespace skin
