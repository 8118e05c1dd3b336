// Mouse messages of a skinned form's non-client area: caption buttons pressed and released,
// caption double-clicks, the system menu on the icon and on a right click, and the caption
// and title-icon repaints when the text or icon changes.
#include "graphics/DwmBinding.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// The command is sent, not posted, so the form has finished handling it when this returns; callers
// rely on that when they reset a flag or refresh the system menu right afterwards.
void SysCommand(gui::TCustomForm* Form, win::WPARAM Command) {
  win::SendMessageA(Form->Handle(), win::WM_SYSCOMMAND, Command, 0);
}

// The value starts at 0, so a failed query counts as full-window dragging being off.
bool DragFullWindows() {
  win::BOOL on = 0;
  win::SystemParametersInfoA(win::SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
  return on;
}

}  // namespace

// The hit code in WParam decides the path. A case either returns, which keeps the press from the
// saved window procedure, or breaks to the later tests, whose order matters: user title buttons,
// minimised form, maximised form, own border drag, fade, and last the saved procedure.
void TsSkinProvider::WMNCLButtonDown(gui::TMessage& Message) {
  const int hit = int(Message.WParam);
  const win::HWND wnd = FOwnerForm->Handle();
  // Without a skinned caption only a press on the icon is handled here; all else goes to the saved
  // procedure.
  if (!FDrawNonClientArea) {
    if (hit == win::HTSYSMENU) {
      SetHotButton(0, true);
      const gui::TPoint o = ImageOrigin();
      DropSysMenu(o.x + GetWndFrameWidth(wnd, FExtBorder, true),
                  o.y + OwnBorderWidth(true) + gui::RectHeight(GetIconRect()) + GetOwnFrameWidth(wnd, FExtBorder, false));
      return;
    }
    return FSavedWndProc(Message);
  }
  switch (hit) {
    case win::HTBORDER:
      if (FExtBorder) return FSavedWndProc(Message);
      break;
    case win::HTSYSMENU: {
      SetHotButton(0, true);
      // The double-click handler sets the updating flag under this same condition before it closes
      // the form. The wait leaves time for that second click, and a form that is updating
      // afterwards gets no menu.
      if (Manager() && !Manager()->SkinnedPopups()) {
        graphics::WaitProcessing(200);
        if (FSkinData->IsUpdating()) return;
      }
      const gui::TPoint o = ImageOrigin();
      if (FOwnerForm->FormStyle() != gui::fsMDIChild)
        DropSysMenu(o.x + GetWndFrameWidth(wnd, FExtBorder, false),
                    o.y + OwnBorderWidth(true) + gui::RectHeight(GetIconRect()) + GetOwnFrameWidth(wnd, FExtBorder, false));
      else if (MDIParentProvider)
        DropSysMenu(o.x, o.y + GetFormCaptionHeight(*this, false) + 4);
      return;
    }
    case win::HTMENU: return FSavedWndProc(Message);
    case win::HTMINBUTTON:
    case win::HTMAXBUTTON:
    case win::HTCLOSE:
    case win::HTHELP:
    case HitChildClose:
    case HitChildMax:
    case HitChildMin:
      // Minimise and restore of a maximised MDI child follow that child's own system menu: a
      // disabled command makes the press do nothing. The close button is not tested here.
      if (ActiveMDIChildProvider && ActiveMDIChildProvider->FSysMenu) {
        if (hit == HitChildMin && !ActiveMDIChildProvider->FSysMenu->EnabledMin()) return;
        if (hit == HitChildMax && !ActiveMDIChildProvider->FSysMenu->EnabledRestore()) return;
      }
      // The press sends no command; WMNCLButtonUp does that, so releasing elsewhere can still
      // cancel.
      SetPressedButton(hit);
      return;
    default: break;
  }
  // User buttons are numbered upwards from HitUserButton. With three of them, HitUserButton + 2
  // picks Items(2), while HitUserButton + 3 fails the test and goes on below.
  if (hit >= HitUserButton && hit - HitUserButton < FTitleButtons->Count()) {
    SetPressedButton(hit);
    TsTitleButton* button = FTitleButtons->Items(hit - HitUserButton);
    button->OnMouseDown(button, gui::mbLeft, {}, Message.XPos(), Message.YPos());
    return;
  }
  if (win::IsIconic(wnd)) {
    FOwnerForm->Perform(win::WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    return;
  }
  SetHotButton(0, true);
  // A press in the top strip of a maximised form, frame width plus caption height, only activates
  // the form and is swallowed, so no drag starts. A press below the strip goes on to the next
  // tests.
  if (win::IsZoomed(wnd)) {
    const gui::TPoint p = ScreenToImage(Message.XPos(), Message.YPos());
    if (p.y <= GetOwnFrameWidth(wnd, FExtBorder, true) + GetFormCaptionHeight(*this, true)) {
      if (!FOwnerForm->Active()) FOwnerForm->SetFocus();
      return;
    }
  }
  // Both the border drag and the fade below are used only when the system shows window contents
  // while dragging; otherwise the saved procedure takes the press.
  if (!DragFullWindows()) return FSavedWndProc(Message);
  if (FResizeMode == rmBorder && FOwnerForm->Enabled() && hit != win::HTMENU) {
    if (hit == win::HTCAPTION) FSavedWndProc(Message);
    // The sizing edges are the codes from HTLEFT (10) to HTBOTTOMRIGHT (17). HTCAPTION (2) lies
    // outside and moves the form; HTRIGHT (11) lies inside and sizes it.
    BorderDragMoving = hit < win::HTLEFT || hit > win::HTBOTTOMRIGHT;
    SysCommand(FOwnerForm, BorderDragMoving ? win::SC_MOVE : win::SC_SIZE);
    // The size command forgets the edge (it may come from the keyboard); a press on an edge
    // sizes by that edge.
    if (!BorderDragMoving) BorderDragHitCode = hit;
    win::POINT p{Message.XPos(), Message.YPos()};
    // Takes the press in screen coordinates. WMMouseMove then tracks the drag, and WMNCLButtonUp
    // or a double-click ends it.
    StartBorderDrag(p.x, p.y);
    return;
  }
  TsSkinManager* manager = Manager();
  // The fade needs a caption press, a form that is no MDI child, a blend value other than 255
  // (which would change nothing), the provider's permission and an installed slot. If one is
  // absent, the saved procedure moves the form.
  if (hit == win::HTCAPTION && FOwnerForm->FormStyle() != gui::fsMDIChild && manager &&
      manager->AnimEffects()->BlendOnMoving()->Active() && manager->AnimEffects()->BlendOnMoving()->BlendValue() != 255 &&
      FAllowBlendOnMoving && FormAnimationSlots.BlendOnMoving) {
    // The frame is repainted in its active look before the fade begins, since the background image
    // still shows the inactive one.
    if (!FActive) {
      FActive = true;
      FSkinData->FBgDirty = true;
      RepaintFrameNow();
    }
    FOwnerForm->SetFocus();
    // This call runs the system's move loop and comes back after the drag, so the press must not
    // be passed on as well.
    FormAnimationSlots.BlendOnMoving(*this);
    return;
  }
  FSavedWndProc(Message);
}

void TsSkinProvider::WMNCLButtonUp(gui::TMessage& Message) {
  if (!FDrawNonClientArea) return FSavedWndProc(Message);
  const int hit = int(Message.WParam);
  const win::HWND wnd = FOwnerForm->Handle();
  // Read once at entry, so the resets and commands below cannot alter the decision for this
  // release.
  const bool down = CaptionButtonDown;
  auto hotReset = [&](bool Repaint = true) { SetHotButton(0, Repaint); };
  // A button release counts only for a press that began on a caption element.
  switch (hit) {
    case win::HTMINBUTTON: {
      if (!down) {
        hotReset();
        return FSavedWndProc(Message);
      }
      const gui::TPoint p = ScreenToImage(Message.XPos(), Message.YPos());
      // A plain release outside the minimise button's rectangle is no click and is passed on.
      // Other messages routed here skip the rectangle test.
      if (Message.Msg == win::WM_NCLBUTTONUP && !win::RectContainsPoint(FMinButton.Rect, p))
        return FSavedWndProc(Message);
      hotReset();
      if (gui::Application->MainForm() == FOwnerForm) {
        // The flag covers just the synchronous minimise of the main form. Other forms take the
        // branch below, where the button restores a form that is already minimised.
        FNoAnimation = true;
        SysCommand(FOwnerForm, win::SC_MINIMIZE);
        FNoAnimation = false;
      } else {
        SysCommand(FOwnerForm, win::IsIconic(wnd) ? win::SC_RESTORE : win::SC_MINIMIZE);
      }
      FSkinData->FBgDirty = true;
      return;
    }
    case win::HTMAXBUTTON: {
      const bool zoomed = win::IsZoomed(wnd);
      // A maximised form passes if its menu allows restore, even with maximise disabled; a form
      // that is not maximised needs maximise enabled. Without a system menu object the release
      // does nothing.
      if (!FSysMenu || !(FSysMenu->EnabledMax() || (zoomed && FSysMenu->EnabledRestore()))) return;
      if (!down) {
        hotReset();
        return FSavedWndProc(Message);
      }
      const bool mdiChild = FOwnerForm->FormStyle() == gui::fsMDIChild;
      if (mdiChild && MDIParentProvider) MDIParentProvider->FSkinData->StartUpdating();
      hotReset();
      if (zoomed) {
        if (mdiChild)
          ActiveMDIChildProvider = nullptr;
        else
          FOwnerForm->SetWindowState(gui::wsNormal);
        SysCommand(FOwnerForm, win::SC_RESTORE);
        FOwnerForm->Repaint();
      } else {
        // Cleared before the command is sent, so code running inside it already finds no active
        // child provider.
        if (mdiChild) ActiveMDIChildProvider = nullptr;
        SysCommand(FOwnerForm, win::SC_MAXIMIZE);
      }
      if (FSysMenu) FSysMenu->RefreshItems(false);
      return;
    }
    case win::HTCLOSE:
      if (down) {
        // The button state is reset before the send, and no member is used after it, because
        // closing can destroy the form and this provider with it.
        FCloseButton.State = 0;
        SysCommand(FOwnerForm, win::SC_CLOSE);
      }
      return;
    case win::HTHELP:
      if (down) {
        SysCommand(FOwnerForm, win::SC_CONTEXTHELP);
        hotReset();
        if (FSysMenu) FSysMenu->RefreshItems(false);
        FOwnerForm->Perform(win::WM_NCPAINT, 0, 0);
      } else {
        hotReset();
      }
      return;
    case HitChildClose:
      // The child buttons sit on this form but act on its active MDI child, which may be absent.
      if (down && FOwnerForm->ActiveMDIChild()) {
        SysCommand(FOwnerForm->ActiveMDIChild(), win::SC_CLOSE);
        hotReset(false);
      }
      return;
    case HitChildMax:
      if (down && FOwnerForm->ActiveMDIChild()) SysCommand(FOwnerForm->ActiveMDIChild(), win::SC_RESTORE);
      hotReset(false);
      return;
    case HitChildMin:
      if (down && FOwnerForm->ActiveMDIChild()) {
        if (MDIParentProvider) MDIParentProvider->FSkinData->StartUpdating();
        SysCommand(FOwnerForm->ActiveMDIChild(), win::SC_MINIMIZE);
      }
      hotReset();
      return;
    default: break;
  }
  // Uses the same numbering as the press handler; the button's handler runs only if the press
  // began on a caption element.
  if (hit >= HitUserButton && hit - HitUserButton < FTitleButtons->Count()) {
    if (down) {
      TsTitleButton* button = FTitleButtons->Items(hit - HitUserButton);
      button->OnMouseUp(button, gui::mbLeft, {}, Message.XPos(), Message.YPos());
    }
    hotReset();
    return;
  }
  // Releasing on a minimised form opens the system menu at the cursor when there is an MDI parent
  // provider; otherwise the saved procedure decides.
  if (win::IsIconic(wnd) && Message.Msg == win::WM_NCLBUTTONUP) {
    if (MDIParentProvider) {
      win::POINT p{};
      win::GetCursorPos(&p);
      DropSysMenu(p.x, p.y);
      return;
    }
    return FSavedWndProc(Message);
  }
  if (FResizeMode == rmBorder && FOwnerForm->Enabled() && !win::IsZoomed(wnd) && BorderDragActive) {
    win::POINT p{};
    win::GetCursorPos(&p);
    // The drag is finished at the cursor's current screen position, before the mouse capture is
    // given up.
    EndBorderDrag(p.x, p.y);
    win::ReleaseCapture();
    return;
  }
  FSavedWndProc(Message);
}

void TsSkinProvider::WMNCLButtonDblClk(gui::TMessage& Message) {
  const win::HWND wnd = FOwnerForm->Handle();
  // The first click of the pair may have started a border drag. It is ended here first, so the
  // maximise or restore below does not run in the middle of it.
  if (FResizeMode == rmBorder && BorderDragActive) {
    win::POINT p{};
    win::GetCursorPos(&p);
    EndBorderDrag(p.x, p.y);
    win::ReleaseCapture();
    BorderDragActive = false;
  }
  if (Message.WParam == win::HTCAPTION && FSysMenu) {
    const bool zoomed = win::IsZoomed(wnd), iconic = win::IsIconic(wnd);
    bool sent = true;
    // A maximised or minimised form is restored, any other is maximised. If the first test fails,
    // a minimised form can still be restored; otherwise nothing is sent and the menu items stay as
    // they are.
    if ((FSysMenu->VisibleClose() && (FSysMenu->EnabledMax() || FSysMenu->EnabledRestore())) || (!HasBorder() && iconic))
      SysCommand(FOwnerForm, zoomed || iconic ? win::SC_RESTORE : win::SC_MAXIMIZE);
    else if (iconic)
      SysCommand(FOwnerForm, win::SC_RESTORE);
    else
      sent = false;
    if (sent) FSysMenu->RefreshItems(false);
  } else if (Message.WParam == win::HTSYSMENU) {
    // Tells a press handler still waiting in WMNCLButtonDown not to open the menu over a closing
    // form.
    if (Manager() && !Manager()->SkinnedPopups()) FSkinData->SetUpdatingFlag(true);
    FOwnerForm->Close();
  }
}

void TsSkinProvider::WMNCRButtonUp(gui::TMessage& Message) {
  if (!HasBorder()) return FSavedWndProc(Message);
  int hit = int(Message.WParam);
  // A WParam of -1 carries no hit code, so the border window, if present, works it out from the
  // message. With a skinned caption the form's own hit test replaces the code received.
  if (Message.WParam == win::WPARAM(-1) && FExtBorder && BorderFormSlots.HitCode)
    hit = BorderFormSlots.HitCode(FExtBorder, Message);
  else if (FDrawNonClientArea && GetFormCaptionHeight(*this, true))
    hit = HitTestCaption(Message);
  if (hit == win::HTCAPTION || hit == win::HTSYSMENU) {
    SetHotButton(0, true);
    DropSysMenu(Message.XPos(), Message.YPos());
  }
}

void TsSkinProvider::WMMouseMove(gui::TMessage& Message) {
  FSavedWndProc(Message);
  if (DefaultManager && !DefaultManager->ComponentState().Contains(gui::csDesigning))
    DefaultManager->SetHoveredControl(nullptr);
  if (FResizeMode != rmBorder || !FOwnerForm->Enabled() || !BorderDragActive) return;
  // The message carries client coordinates while the drag state is kept in screen coordinates,
  // hence the conversion.
  win::POINT p{Message.XPos(), Message.YPos()};
  win::ClientToScreen(FOwnerForm->Handle(), &p);
  TrackBorderDrag(p.x, p.y);
}

void TsSkinProvider::WMSetText(gui::TMessage& Message) {
  if (!FOwnerForm->Showing() || FOwnerForm->ControlState().Contains(gui::csCreating) || !FDrawNonClientArea)
    return FSavedWndProc(Message);
  // Both glows were made for the old caption text and must be built again.
  FActiveCaptionGlow.reset();
  FInactiveCaptionGlow.reset();
  // The parent's caption is covered and marked dirty instead of the child's while the child is
  // maximised. The cover stays up just for the saved procedure's handling of the new text.
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->WindowState() == gui::wsMaximized && MDIParentProvider) {
    MDIParentProvider->FSkinData->FBgDirty = true;
    MDIParentProvider->ShowCaptionCover(false);
    FSavedWndProc(Message);
    MDIParentProvider->HideCaptionCover();
  } else if (graphics::DwmCompositionOn()) {
    FSavedWndProc(Message);
    RepaintFrameNow();
  } else {
    FSkinData->FBgDirty = true;
    ShowCaptionCover(false);
    FSavedWndProc(Message);
    HideCaptionCover();
    if (FOwnerForm->AlphaBlend()) FOwnerForm->Perform(win::WM_NCPAINT, 0, 0);
  }
  if (FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, true, 255);
}

void TsSkinProvider::WMSetIcon(gui::TMessage& Message) {
  if (ComponentState().Contains(gui::csLoading) || !Message.LParam || AnimationRunning || !FOwnerForm->Showing())
    return FSavedWndProc(Message);
  const bool lock = !graphics::DwmCompositionOn();
  // Redrawing is off while the saved procedure takes the icon, which keeps the platform's own
  // caption from being drawn. It must be on again before RepaintFrameNow, or the frame would not
  // be painted.
  if (lock) FOwnerForm->Perform(win::WM_SETREDRAW, 0, 0);
  FSavedWndProc(Message);
  if (lock) FOwnerForm->Perform(win::WM_SETREDRAW, 1, 0);
  RepaintFrameNow();
}

}  // namespace skin
