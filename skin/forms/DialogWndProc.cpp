// The window procedure of a skinned dialog. "Passed on" is the scroll adapter's procedure,
// which hands the dialog procedure what it does not handle itself, followed by the steps
// after it at the end of SkinWndProc.
#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Atoms.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/BorderForm.h"
#include "skin/forms/DialogWnd.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// With RDW_UPDATENOW the window has painted by the time RedrawWindow returns.
constexpr win::UINT kRedrawAll = win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                                 win::RDW_FRAME;
// Without RDW_UPDATENOW this only invalidates; the painting comes with later paint messages.
constexpr win::UINT kRedrawFrame = win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN;
// Messages after which the dialog's children are looked at again: a new default button, and
// a request some dialogs send when they have added controls.
constexpr win::UINT kDialogSetDefId = win::WM_USER + 1, kDialogChildrenAdded = win::WM_USER + 302;

// Posted to a dialog after a command that may close it: when it is still shown when the
// message arrives, the command did not close it, and the picture taken for its hide goes.
win::UINT HideCaptureCheckMessage() {
  // Registered on first use and kept; the system gives the same number for the same string
  // throughout the session.
  static const win::UINT message = win::RegisterWindowMessageA("QuorvexDialogHideCaptureCheck");
  return message;
}

bool HideAnimationWanted(const TsSkinManager* Manager) {
  const TacFormHide* hide = Manager ? Manager->AnimEffects()->DialogHide() : nullptr;
  // A time of 0 counts as no animation, as does a missing manager or effect.
  return hide && hide->Active() && hide->Time() > 0;
}

bool ShowAnimationWanted(const TsSkinManager* Manager) {
  const TacDialogShow* show = Manager ? Manager->AnimEffects()->DialogShow() : nullptr;
  return show && show->Active() && show->Time() > 0;
}

// The commands after which the dialog may be skinned or not.
bool IsSkinChange(int Command) {
  return Command == SMC_NEWSKIN || Command == SMC_REFRESH || Command == SMC_REMOVESKIN;
}

}  // namespace

void TacDialogWnd::KeepSystemMenuInStep() {
  // The skin draws the caption's buttons in place of the system's: the dialog's own
  // WS_SYSMENU comes back whenever the skin has no section for it.
  if (!CommonData || !(uint32_t(FSavedStyle) & win::WS_SYSMENU)) return;
  // The live style is the base, not FSavedStyle, so that other bits changed since set-up survive.
  const auto style = uint32_t(win::GetWindowLongA(Handle, win::GWL_STYLE));
  // The section index may date from an earlier skin; Skinned() is asked only once it is resolved
  // again.
  CommonData->ResolveIndexes();
  // Only the WS_SYSMENU bit (0x00080000) differs: 0x94C80000 becomes 0x94C00000 under a skin that
  // paints the caption, and goes back when it no longer does.
  const uint32_t wanted =
      CommonData->Skinned() && !ImageRefused() ? style & ~win::WS_SYSMENU : style | win::WS_SYSMENU;
  // An unchanged style ends here, sparing the dialog a needless frame calculation.
  if (wanted == style) return;
  win::SetWindowLongA(Handle, win::GWL_STYLE, win::LONG(wanted));
  // The system caches frame data, so a style set with SetWindowLong shows in the frame only after
  // SWP_FRAMECHANGED; the other flags keep place, size, order and activation.
  win::SetWindowPos(Handle, nullptr, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED);
}

// Takes a message through stages whose order matters: destruction, the refused image and skin
// changes come before the test for a skin, because they must work on an unskinned dialog too. What
// is left reaches WindowMessage only while the skin paints the dialog.
void TacDialogWnd::SkinWndProc(gui::TMessage& Message) {
  if (Message.Msg == win::WM_DESTROY || Message.Msg == win::WM_NCDESTROY) {
    const win::HWND wnd = Handle;
    // The border window goes with the dialog, not when the adapter is freed later.
    UpdateExtBorders(false);
    Message.Result = CallPrevWndProc(wnd, Message.Msg, Message.WParam, Message.LParam);
    TacScrollWnd* self = this;
    // Must stay the last step, since nothing of the adapter may be used after it; hence the local
    // copies of the handle and the pointer.
    UnsubclassScrollWnd(wnd, false, false, self);
    return;
  }
  if (Message.Msg == ImageRefusedMessage()) return FallBackToPlatformFrame();
  if (Message.Msg == SM_ALPHACMD && IsSkinChange(SkinCmdOf(Message.WParam))) {
    const win::HWND wnd = Handle;
    // Comes before the command, so that a refusal under the old skin does not decide how the new
    // one is shown.
    RetryImage();
    if (Detached || !CommonData || !CommonData->Skinned()) TacScrollWnd::SkinWndProc(Message);
    else SkinCommand(Message);
    // Done after the command, which may change whether the dialog is skinned; a window that is
    // gone or an adapter already detached is left alone.
    if (win::IsWindow(wnd) && !Detached) KeepSystemMenuInStep();
    return;
  }
  if (Detached || !CommonData || !CommonData->Skinned()) return TacScrollWnd::SkinWndProc(Message);
  if (Message.Msg == SM_ALPHACMD) return SkinCommand(Message);
  if (FRefusedImage.Any()) {
    // While the size is the refused one, the platform handles the dialog through the scroll
    // adapter. At another size the image is tried again and the message goes on below.
    if (ImageRefused()) {
      // Followed meanwhile, so that the skin's caption comes back in the state the system gave.
      if (Message.Msg == win::WM_NCACTIVATE) FActive = win::LOWORD(Message.WParam) != 0;
      return TacScrollWnd::SkinWndProc(Message);
    }
    RetryImage();  // another size
  }
  if (Message.Msg == HideCaptureCheckMessage()) return DropHideCapture();
  WindowMessage(Message);
}

void TacDialogWnd::FallBackToPlatformFrame() {
  // Tested again because the message was posted: by now another size or skin may have lifted the
  // refusal, and then only the report remains to be made.
  if (ImageRefused()) {
    UpdateExtBorders(false);
    KeepSystemMenuInStep();
    // A null region gives the window back its full rectangle, so that the platform's frame is not
    // cut to the skin's corners.
    win::SetWindowRgn(Handle, nullptr, false);
    FOuterRects.clear();
    // The region just removed has to be made again if the skin's frame returns.
    FRegionDirty = true;
    win::RedrawWindow(Handle, nullptr, nullptr, kRedrawFrame);
  }
  FRefusedImage.Report(nullptr);
}

void TacDialogWnd::RetryImage() {
  // With no refusal to lift nothing is marked or redrawn, so the call costs little on an ordinary
  // skin change.
  if (!FRefusedImage.Retry()) return;
  CommonData->FBgDirty = true;
  FRegionDirty = true;
  KeepSystemMenuInStep();
  UpdateExtBorders(ExtendedBordersWanted());
  win::RedrawWindow(Handle, nullptr, nullptr, kRedrawFrame);
}

void TacDialogWnd::SkinCommand(gui::TMessage& Message) {
  // LParam names the manager that sent the command. Resolved indexes and button images are renewed
  // only for the dialog's own manager, while the brushes and the border window are renewed for a
  // new skin of any.
  const bool ours = Message.LParam == win::LPARAM(Manager);
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      FreeDialogBrush();
      FChildBrushes.Clear();
      UpdateExtBorders(ExtendedBordersWanted());
      if (ours) {
        CommonData->ResolveIndexes();
        FCaptionSection = SectionIndexOf(&Manager->Skin(), "CAPTION");
        LoadTitleButtons();
        // Passed down last, so that children asking the dialog for its background meet indexes
        // already resolved.
        PassToChildWindows(Handle, Message);
      }
      return;
    case SMC_REFRESH:
      CommonData->ResolveIndexes();
      UpdateExtBorders(ExtendedBordersWanted());
      // The skin data of a dialog belongs to no control: the image is marked here.
      CommonData->FBgDirty = true;
      CommonData->RequestRepaint();
      RefreshBorderWnd(true);
      return;
    case SMC_SETUPDATING:
      CommonData->FInUpdate = win::LOWORD(Message.WParam) == 1;
      if (CommonData->IsUpdating()) CommonData->FBgDirty = true;
      return TacScrollWnd::SkinWndProc(Message);
    case SMC_ISUPDATING:
      Message.Result = CommonData->FInUpdate;
      return;
    case SMC_ISTRANSPARENT: {
      const TsGeneralData* section = CommonData->Section();
      // Any share of gradient or image counts: 0 and 30 give 30 > 0, true; 0 and 0, or no section,
      // give false.
      Message.Result = section && section->GradientPercent + section->ImagePercent > 0;
      return;
    }
    case SMC_GETBGCOLOR:
      Message.Result = win::LRESULT(CommonData->BgColorFor(SectionState(), Handle));
      return;
    case SMC_INVALIDATE:
      // The border window is no child of the dialog, so invalidating the dialog does not reach it.
      RefreshBorderWnd(false);
      return TacScrollWnd::SkinWndProc(Message);
    case SMC_SKINCHILDREN:
      SkinChildWindows();
      return TacScrollWnd::SkinWndProc(Message);
    case SMC_GETBGINFO:
      AnswerBgInfo(*reinterpret_cast<TacBgInfo*>(Message.LParam));
      return;
    case SMC_GETCLIENTOFFSET:
      // The left offset is the low word and the top offset the high one: 8 and 30 give 30 * 65536
      // + 8 = 1966088.
      Message.Result = win::MAKELONG(win::WORD(ClientOffsetLeft()), win::WORD(ClientOffsetTop()));
      return;
    default:
      return TacScrollWnd::SkinWndProc(Message);
  }
}

void TacDialogWnd::WindowMessage(gui::TMessage& Message) {
  const win::HWND wnd = Handle;
  // Read once before any handler runs, because handling the message may itself show or hide the
  // dialog.
  const bool visible = win::IsWindowVisible(wnd);
  // The first family that answers true ends the handling; a false from all three sends the message
  // to the scroll adapter, whose dialog procedure may destroy the window.
  if (WindowStateMessage(Message, visible) || PaintMessage(Message, visible) || MouseMessage(Message)) return;
  TacScrollWnd::SkinWndProc(Message);
  if (win::IsWindow(wnd)) AfterPassingOn(Message);
}

bool TacDialogWnd::WindowStateMessage(gui::TMessage& Message, bool Visible) {
  const win::HWND wnd = Handle;
  switch (Message.Msg) {
    case win::WM_SIZE:
      WMSize(Message);
      return true;
    case win::WM_SETFOCUS:
      PassToDialog(Message);
      win::RedrawWindow(win::GetActiveWindow(), nullptr, nullptr, kRedrawAll);
      return true;
    case win::WM_ENABLE:
      if (!Visible) return false;
      // The dialog procedure goes first so that the new image shows the state it leaves. The frame
      // message is sent rather than posted, so PaintMessage has handled it before this one
      // returns.
      PassToDialog(Message);
      CommonData->FBgDirty = true;
      win::SendMessageA(wnd, win::WM_NCPAINT, 0, 0);
      return true;
    case win::WM_NCCREATE:
    case win::WM_SETTEXT:
      // Also a hidden dialog's title takes the text (the one of its creation record too): the
      // border window may paint it before the dialog's own frame is painted.
      PassToDialog(Message);
      // Follows the dialog procedure, since default handling is what stores the new text.
      ReadWindowText();
      CommonData->FBgDirty = true;
      if (!Visible) return true;
      // With a border window the title is painted there, otherwise in the dialog's own frame.
      if (FExtBorder)
        RefreshBorderWnd(true);
      else
        win::SendMessageA(wnd, win::WM_NCPAINT, 0, 0);
      return true;
    case win::WM_SHOWWINDOW:
      WMShowWindow(Message);
      return true;
    case win::WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(Message);
      return true;
    case win::WM_GETDLGCODE:
      return true;
    case win::WM_COMMAND:
      // The whole WParam is compared, so the notification code in the high word must be 0: a
      // button click with IDCANCEL is 0x00000002 and matches, an accelerator with it is 0x00010002
      // and does not.
      if ((Message.WParam == win::WPARAM(win::IDCANCEL) || Message.WParam == win::WPARAM(win::IDYES)) &&
          HideAnimationWanted(Manager)) {
        CloseCommand(Message);
        return true;
      }
      return false;
    case kDialogSetDefId:
      // The scroll adapter runs first; the window may be gone afterwards, so it is tested before
      // its children are visited.
      TacScrollWnd::SkinWndProc(Message);
      if (win::IsWindow(wnd)) SkinChildWindows();
      return true;
    case kDialogChildrenAdded:
      PassToDialog(Message);
      if (!win::IsWindow(wnd)) return true;
      // New children get their adapters before the redraw, which paints at once because of
      // RDW_UPDATENOW.
      SkinChildWindows();
      win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_FRAME);
      return true;
    case gui::CM_VISIBLECHANGED:
      TacScrollWnd::SkinWndProc(Message);
      // A WParam of 0 means the dialog was hidden, so fades still running on its buttons have
      // nothing left to show.
      if (Message.WParam == 0 && win::IsWindow(wnd)) FreeButtonFades();
      return true;
    case win::WM_PARENTNOTIFY:
      // Also a child of a nested page tells the dialog it goes.
      if (win::LOWORD(Message.WParam) == win::WM_DESTROY)
        FChildBrushes.Forget(reinterpret_cast<win::HWND>(Message.LParam));
      return false;
    default:
      return false;
  }
}

bool TacDialogWnd::PaintMessage(gui::TMessage& Message, bool Visible) {
  const win::HWND wnd = Handle;
  switch (Message.Msg) {
    case win::WM_PAINT:
      if (!FSkipPaint) {
        PassToDialog(Message);
        return true;
      }
      {
        // The empty pair validates the update region; without it the system would send WM_PAINT
        // again and again. BeginPaint also sends a pending WM_ERASEBKGND, and that draws the
        // image.
        win::PAINTSTRUCT ps;
        win::BeginPaint(wnd, &ps);
        win::EndPaint(wnd, &ps);
      }
      Message.Result = 0;
      return true;
    case win::WM_ERASEBKGND: {
      // Measured afresh, because the offsets of the client part depend on the window's present
      // size and place.
      GetWndGeometry();
      // Checked once, at the first erase, when children added after set-up may still lack an
      // adapter.
      if (!FChildrenChecked) {
        FChildrenChecked = true;
        SkinChildWindows();
      }
      const auto given = reinterpret_cast<win::HDC>(Message.WParam);
      // A device context is fetched, and released again, only when the message brings none.
      const win::WindowDc dc = win::WindowDc::UnlessGiven(given, wnd);
      // The context may belong to the sender, so the changes made while painting are undone.
      const int saved = win::SaveDC(dc);
      EraseBkgnd(dc);
      win::RestoreDC(dc, saved);
      // Tells the system that the background is done, so it does not fill it with the class brush.
      Message.Result = 1;
      return true;
    }
    case win::WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const win::DRAWITEMSTRUCT*>(Message.LParam);
      // Lets the window image show behind the text of an owner-drawn static. The drawing itself is
      // left to the dialog, hence the false.
      if (item && item->CtlType == win::ODT_STATIC) win::SetBkMode(item->hDC, win::TRANSPARENT);
      return false;
    }
    case win::WM_NCPAINT:
      if (!Visible) return false;
      GetWndGeometry();
      ReadWindowText();
      // Catches a border window that exists but is not yet shown. During an animation it is left
      // alone, so that it does not appear early.
      if (FExtBorder && !win::IsWindowVisible(FExtBorder->Wnd()) && !AnimationRunning) ShowBorderWnd();
      PaintNonClient();
      Message.Result = 1;
      return true;
    case win::WM_NCACTIVATE:
      if (!Visible) return false;
      // Default handling of this message draws the platform's caption directly. Redrawing is off
      // while the dialog procedure runs, so that this caption does not flash over the skin's.
      win::SendMessageA(wnd, win::WM_SETREDRAW, 0, 0);
      PassToDialog(Message);
      // Set before RepaintAll, since the section state, and with it the picture of the new image,
      // follows FActive.
      FActive = win::LOWORD(Message.WParam) != 0;
      win::SendMessageA(wnd, win::WM_SETREDRAW, 1, 0);
      RepaintAll();
      return true;
    case win::WM_CTLCOLORDLG:
      Message.Result = reinterpret_cast<win::LRESULT>(DialogBrush());
      return true;
    case win::WM_CTLCOLORSTATIC:
    case win::WM_CTLCOLORBTN:
      AnswerChildColors(Message);
      return true;
    default:
      return false;
  }
}

bool TacDialogWnd::MouseMessage(gui::TMessage& Message) {
  const win::HWND wnd = Handle;
  switch (Message.Msg) {
    case win::WM_NCHITTEST:
      WMNCHitTest(Message);
      return true;
    case win::WM_NCLBUTTONDOWN:
      // The outer border is left to the previous procedure, without the skin's own hit test.
      if (FExtBorder && Message.WParam == win::HTBORDER) {
        Message.Result = CallPrevWndProc(wnd, Message.Msg, Message.WParam, Message.LParam);
        return true;
      }
      // A WParam of -1 marks a press handed on by the border window, which knows the code. Other
      // presses are measured again by HitTest, because the skin's buttons need not lie where the
      // platform expects them; only the size grip's HTBOTTOMRIGHT is taken as it came.
      if (Message.WParam == win::WPARAM(-1)) {
        if (FExtBorder) Message.WParam = win::WPARAM(FExtBorder->GetHitCode(Message));
      } else if (Message.WParam != win::HTBOTTOMRIGHT) {
        Message.WParam = win::WPARAM(HitTest(Message));
      }
      WMNCLButtonDown(Message);
      return true;
    case win::WM_NCLBUTTONUP:
    // A press on the title may be released over the client area, which arrives as this message
    // instead of the non-client one.
    case win::WM_LBUTTONUP:
      BorderHitCode(Message);
      WMNCLButtonUp(Message);
      return true;
    case win::WM_NCLBUTTONDBLCLK:
      if (Message.WParam == win::HTCAPTION) {
        // A minimised or maximised dialog is restored, any other maximised. The message is not
        // passed on even when neither is allowed, so the platform cannot act on the double click a
        // second time.
        if (MaxEnabled() || RestoreEnabled()) {
          win::SendMessageA(wnd, win::WM_SYSCOMMAND, Minimized() || Maximized() ? win::SC_RESTORE : win::SC_MAXIMIZE, 0);
          RefreshSysMenuItems();
        }
        Message.WParam = 0;
      } else if (Message.WParam == win::HTSYSMENU) {
        win::SendMessageA(wnd, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
      }
      return true;
    case win::WM_NCRBUTTONDOWN:
      // Swallowed on the title and its icon, because the menu opens on release; elsewhere the
      // press is passed on.
      return Message.WParam == win::HTCAPTION || Message.WParam == win::HTSYSMENU;
    case win::WM_NCRBUTTONUP:
      BorderHitCode(Message);
      if (Message.WParam == win::HTCAPTION || Message.WParam == win::HTSYSMENU) {
        // The hot button is reset before the menu takes the mouse, or it could stay lit while the
        // menu is open.
        SetHotButton(0, true);
        // Non-client messages carry screen coordinates, and the macros keep their sign: a low word
        // of 0xFFF6 is x = -10, on a monitor left of the main one.
        DropSysMenu(win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam));
      }
      return true;
    case win::WM_MOUSEMOVE:
      // The pointer is over the dialog's own client area, so no child control counts as hovered
      // any more.
      if (win::IsWindowEnabled(wnd) && Manager) Manager->SetHoveredControl(nullptr);
      return false;
    case win::WM_MOUSELEAVE:
      SetHotButton(0, true);
      return false;
    default:
      return false;
  }
}

int TacDialogWnd::SectionState() const {
  // Children take the background the window image shows: the active picture while active.
  return ActiveStateIndex(Manager, CommonData->FSectionIndex, FActive);
}

void TacDialogWnd::AfterPassingOn(const gui::TMessage& Message) {
  if (Message.Msg == win::WM_SYSCOMMAND) {
    // The system uses the low four bits of a command itself: a caption double click sends 0xF032,
    // and masking gives 0xF030, SC_MAXIMIZE.
    const win::WPARAM command = Message.WParam & 0xFFF0;
    if (Message.WParam == SC_DRAGMOVE) {
      win::UpdateWindow(Handle);
      RefreshBorderWnd(false);
    } else if (command == win::SC_MAXIMIZE || command == win::SC_RESTORE) {
      // The command may have come from elsewhere than the button, so the button is named as the
      // hot one before the hot state is reset.
      if (HasMaxBox()) FHotHitCode = win::HTMAXBUTTON;
      SetHotButton(0, true);
    }
  } else if (Message.Msg == win::WM_SIZING && !(FFormFlags & dffBlendOnMoving)) {
    RefreshBorderWnd(false);
  }
}

void TacDialogWnd::PassToDialog(gui::TMessage& Message) { PassOn(Message); }

void TacDialogWnd::WMShowWindow(gui::TMessage& Message) {
  const win::HWND wnd = Handle;
  // Under composition the dialog is layered while its own show handling runs; the style is taken
  // off afterwards only if this call reported success.
  const bool layered = graphics::DwmCompositionOn() && SetLayeredStyle(wnd, true);
  PassToDialog(Message);
  if (!win::IsWindow(wnd)) return;
  if (layered) SetLayeredStyle(wnd, false);
  SetDwmTransitions(wnd, true);
  // A dialog shown again gets back the border window its hide dropped.
  if (Message.WParam == 1) UpdateExtBorders(ExtendedBordersWanted());
  if (Message.WParam == 1 && ShowAnimationWanted(Manager)) {
    // The title and the children's adapters have to be current before the animation, which shows
    // the dialog as a picture.
    ReadWindowText();
    SkinChildWindows();
    const TacDialogShow* show = Manager->AnimEffects()->DialogShow();
    AnimateDialogShow(*this, show->Time(), 255, show->Mode());
  }
}

void TacDialogWnd::WMWindowPosChanged(gui::TMessage& Message) {
  const win::HWND wnd = Handle;
  const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
  if (pos && (pos->flags & win::SWP_HIDEWINDOW) && graphics::LayeredApiAvailable()) {
    // Marked before passing on, so that a dialog shown again gets a newly made region.
    FRegionDirty = true;
    PassToDialog(Message);
    if (!win::IsWindow(wnd)) return;
    if (HideAnimationWanted(Manager)) {
      AnimateDialogHide(*this);
      SetLayeredStyle(wnd, false);
    }
    // Dropped only after the animation has run; WMShowWindow makes a new border window when the
    // dialog is shown again.
    UpdateExtBorders(false);
    return;
  }
  PassToDialog(Message);
  if (win::IsWindow(wnd) && !(FFormFlags & dffBlendOnMoving)) RefreshBorderWnd(false);
}

void TacDialogWnd::CloseCommand(gui::TMessage& Message) {
  const win::HWND wnd = Handle;
  // Taken from the screen while the dialog is certain to be still there. It goes into the window
  // image itself, which is why DropHideCapture marks that image stale when the border window
  // resumes.
  CaptureDialogImage(*this, CommonData->Cache(), true);
  // The border window keeps the picture itself; without one a cover shows it.
  if (FExtBorder)
    FExtBorder->ShowWholeImage();
  else
    FHideCover.reset(MakeCoverForm(wnd));
  PassToDialog(Message);
  // Whether the command closes the dialog shows once the dialog's own handling has ended.
  if (win::IsWindow(wnd) && (FHideCover || FExtBorder)) win::PostMessageA(wnd, HideCaptureCheckMessage(), 0, 0);
}

void TacDialogWnd::DropHideCapture() {
  // A hidden dialog was closed by the command, so its picture is left for the hide; one still
  // visible goes back to normal painting.
  if (!win::IsWindowVisible(Handle)) return;
  FHideCover.reset();
  // The flag is cleared and the image marked first, so that the refresh shows a new image instead
  // of the kept picture.
  if (FExtBorder && FExtBorder->Updating) {
    FExtBorder->Updating = false;
    CommonData->FBgDirty = true;
    RefreshBorderWnd(true);
  }
}

// Lets the dialog lay itself out at the new size, then brings image, border window, frame and
// children up to date in that order. Without a border window, marking and one full redraw are
// enough.
void TacDialogWnd::WMSize(gui::TMessage& Message) {
  const win::HWND wnd = Handle;
  if (!FExtBorder) {
    CommonData->FBgDirty = true;
    FRegionDirty = true;
    PassToDialog(Message);
    if (win::IsWindow(wnd))
      win::RedrawWindow(wnd, nullptr, nullptr,
                        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW | win::RDW_FRAME);
    return;
  }
  // Also taken by a WM_SIZE nested in the dialog's own handling, because the flag is set around
  // that call below; the outer call then does the painting.
  if (CommonData->FInUpdate) return PassToDialog(Message);
  const int width = ClientWidthOf(wnd), height = ClientHeightOf(wnd);
  // A shrinking dialog: its right corner images are drawn again where the client now ends.
  if (width < FPrevClientRect.right || height < FPrevClientRect.bottom || gui::RectWidth(FPrevClientRect) <= 0 ||
      gui::RectHeight(FPrevClientRect) <= 0)
    InvalidateCornerImages();
  const gui::TBitmap* old = CommonData->Cache();
  // The size is copied now, since the dialog procedure may cause the image to be rebuilt before
  // the comparison.
  const gui::TSize oldImage = old ? gui::TSize{old->Width(), old->Height()} : gui::TSize{0, 0};
  const bool dependedOnParent = CommonData->DependsOnParent();
  CommonData->FInUpdate = true;
  PassToDialog(Message);
  if (!win::IsWindow(wnd)) return;
  CommonData->FInUpdate = false;
  // While an animation runs nothing is painted here; only the new client size is noted at the end.
  if (!AnimationRunning) {
    const gui::TSize wanted = DialogImageSize(*this);
    // A hidden dialog only has its image marked. A visible one is repainted when the image size
    // really differs, except when it is minimised under composition.
    if (!win::IsWindowVisible(wnd)) {
      CommonData->FBgDirty = true;
    } else if ((oldImage.cx != wanted.cx || oldImage.cy != wanted.cy) &&
               !(Minimized() && graphics::DwmCompositionOn())) {
      CommonData->FBgDirty = true;
      FRegionDirty = true;
      // Without scroll bars the hole of the border window keeps to the old client size
      // until the dialog has painted the new one.
      const bool bars = win::GetWindowLongA(wnd, win::GWL_STYLE) & (win::WS_HSCROLL | win::WS_VSCROLL);
      // The flag holds for this one refresh only and is cleared right after it.
      if (!bars) FFormFlags |= dffBorderFromSize;
      RefreshBorderWnd(true);
      FFormFlags &= ~dffBorderFromSize;
      win::SendMessageA(wnd, win::WM_NCPAINT, 0, 0);
      // Children over a background that follows the width or the height take a new one.
      if (((CommonData->FBgKind & bgkWithHeight) && height != FPrevClientRect.bottom) ||
          ((CommonData->FBgKind & bgkWithWidth) && width != FPrevClientRect.right)) {
        gui::TMessage changed{SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTBGCHANGED, 1), 0, 0};
        BroadcastToChildWindows(wnd, changed);
      }
      const win::UINT erase = bars ? win::RDW_NOERASE : win::RDW_ERASE;
      // RDW_NOFRAME, because the frame was painted by the WM_NCPAINT just sent.
      win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_NOFRAME | erase);
      // Refreshed above the dialog while the dialog painted its new size; behind it again now.
      if (!bars)
        win::SetWindowPos(FExtBorder->Wnd(), wnd, 0, 0, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_NOACTIVATE |
                              win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
      if (dependedOnParent && !graphics::DwmCompositionOn() && (oldImage.cx > wanted.cx || oldImage.cy > wanted.cy))
        win::InvalidateRect(wnd, nullptr, false);
    }
  }
  // Stored last: the shrink test and the per-direction comparison above need the previous size.
  FPrevClientRect = {0, 0, width, height};
}

void TacDialogWnd::InvalidateCornerImages() {
  const TsSkinArrays* skin = Manager ? &Manager->Skin() : nullptr;
  const int section = CommonData->FSectionIndex;
  if (!SectionIndexValid(skin, section)) return;
  const std::string& name = skin->Sections[size_t(section)].SectionName;
  // A background that depends on the parent is not erased before it is painted again.
  const bool erase = !CommonData->DependsOnParent();
  const gui::TRect& prev = FPrevClientRect;
  for (const char* corner : {"IMGTOPRIGHT", "IMGBTMRIGHT"}) {
    const int index = MaskIndexOf(skin, section, name, corner);
    if (!MaskIndexValid(skin, index)) continue;
    const TsMaskData& mask = skin->Masks[size_t(index)];
    const int w = MaskImageWidth(mask), h = MaskImageHeight(mask);
    // The fourth letter tells the two names apart: T for the top image, B for the bottom one.
    const bool top = corner[3] == 'T';
    // With a previous client of 400 x 300 and an image of 20 x 10, the top area is (380, 0, 400,
    // 10) and the bottom one (380, 290, 400, 300).
    const win::RECT r{prev.right - w, top ? prev.top : prev.bottom - h, prev.right, top ? prev.top + h : prev.bottom};
    win::InvalidateRect(Handle, &r, erase);
  }
}

void TacDialogWnd::ShowBorderWnd() {
  if (graphics::DwmCompositionOn()) {
    // Set before the border window appears, so that the dialog is already cut to shape; no redraw
    // is asked for, since the calling WM_NCPAINT paints the frame next.
    UpdateDlgRegion(false);
    RefreshBorderWnd(true);
    win::SetFocus(Handle);
  } else {
    RefreshBorderWnd(true);
  }
}

void TacDialogWnd::BorderHitCode(gui::TMessage& Message) {
  // Other values are left as they came, and without a border window -1 is too.
  if (FExtBorder && Message.WParam == win::WPARAM(-1)) Message.WParam = win::WPARAM(FExtBorder->GetHitCode(Message));
}

bool TacDialogWnd::ExtendedBordersWanted() const { return Manager && Manager->GetExtendedBorders(); }

}  // namespace skin
