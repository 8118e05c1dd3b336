// A skinned form's window state and life: system commands, activation, showing, hiding and
// closing, the menus it owns and the class library's notifications about its controls.
#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/OwnerDraw.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/AppWindowState.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/animations/ThreadedTimer.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/FormShowHide.h"
#include "skin/forms/MinimizeAnimation.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/MDIForm.h"
#include "skin/forms/PreviewHandshake.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// The message is sent, not posted, so the frame has been dealt with when this returns. The handle
// test comes first because asking a form for its handle would create a missing window.
void SendNcPaint(gui::TCustomForm* Form) {
  if (Form && Form->HandleAllocated()) win::SendMessageA(Form->Handle(), win::WM_NCPAINT, 0, 0);
}

}  // namespace

// The order is: first what concerns a top-level form, then the provider's own border drag, then
// one of three branches by form style that hands the command to the saved procedure, and last the
// common end of a minimise. A branch that has settled everything returns before that end.
void TsSkinProvider::WMSysCommand(gui::TMessage& Message) {
  // The system keeps the low four bits of the command for itself. A double click on the caption
  // can send 0xF032, for example, which must be masked to 0xF030 to match SC_MAXIMIZE.
  const win::WPARAM command = Message.WParam & 0xFFF0;
  const win::HWND wnd = FOwnerForm->Handle();
  const bool mdiChild = FOwnerForm->FormStyle() == gui::fsMDIChild;
  TsSkinManager* manager = Manager();
  if (!mdiChild && TopLevelSysCommand(Message, command, wnd, manager)) return;
  // In this mode the provider drags the border itself: it captures the mouse and notes whether the
  // form is moved or sized. The command is swallowed in any case, also while a drag is running or
  // the form is disabled, so the system's own move loop never starts from here.
  if (FResizeMode == rmBorder && (command == win::SC_MOVE || command == win::SC_SIZE)) {
    if (!BorderDragActive && FOwnerForm->Enabled()) {
      win::SetCapture(wnd);
      BorderDragFirstMove = true;
      BorderDragMoving = command == win::SC_MOVE;
      // Sizing starts with a cleared hit code, so that the edge of an earlier drag is not carried
      // over.
      if (!BorderDragMoving) BorderDragHitCode = 0;
    }
    return;
  }
  if (mdiChild) {
    if (MDIChildSysCommand(Message, command, wnd)) return;
  } else if (FOwnerForm->FormStyle() == gui::fsMDIForm) {
    FSavedWndProc(Message);
    if (command == win::SC_MINIMIZE || command == win::SC_MAXIMIZE || command == win::SC_RESTORE)
      if (MDIParentProvider) {
        // The parent's image and its stored number of menu lines belong to the old window state.
        // Both are thrown away before the frame is painted, or it would be painted from them.
        MDIParentProvider->FSkinData->FBgDirty = true;
        MDIParentProvider->FMenuLines = -1;
        SendNcPaint(MDIParentProvider->Form());
      }
  } else if (FormSysCommand(Message, command, wnd)) {
    // True means that the form is going or has lost its window during the command, so the lines
    // below must not touch it.
    return;
  }
  // The minimise of an MDI child gets here too, as MDIChildSysCommand answers false for it.
  if (Message.WParam == win::SC_MINIMIZE && !Going(FOwnerForm)) {
    if (manager && manager->AnimEffects()->Minimizing()->Active()) FShowAnimating = false;
    // The border is a window of its own, so it is hidden explicitly when the form is minimised.
    if (FExtBorder && BorderFormSlots.Wnd) win::ShowWindow(BorderFormSlots.Wnd(FExtBorder), win::SW_HIDE);
  }
}

// True means the command is finished, including its passing to the saved procedure where that was
// wanted. On false this method has not passed it on, and WMSysCommand still has to.
bool TsSkinProvider::TopLevelSysCommand(gui::TMessage& Message, win::WPARAM Command, win::HWND Wnd,
                                        TsSkinManager* SkinManager) {
  if (Message.WParam == SC_DRAGMOVE) FOwnerForm->Repaint();
  if (Command == win::SC_MAXIMIZE && !FOwnerForm->Parent() && MinimizedImage(*this)) {
    // Maximised straight from the animation's minimised state: the picture grows back first.
    WithoutSysAnimation([&] {
      StartRestoreAnim();
      FSavedWndProc(Message);
    });
    return true;
  }
  if (Command == win::SC_RESTORE) {
    // WMClose may have taken a picture of the form for its hide animation. A form that is restored
    // instead needs the real window again, so the flag is dropped and the border window is told to
    // show no picture.
    if (FFormFlags & ffHideImageTaken) {
      FFormFlags &= ~ffHideImageTaken;
      if (FExtBorder && BorderFormSlots.ShowImage) BorderFormSlots.ShowImage(FExtBorder, nullptr);
      WithoutSysAnimation([&] { FSavedWndProc(Message); });
      return true;
    }
    // Any form but the main one is restored here and is done. The main form goes on to the
    // application's hook below.
    if (gui::Application->MainForm() != FOwnerForm) {
      WithoutSysAnimation([&] { FSavedWndProc(Message); });
      return true;
    }
  }
  // The main form is the application's window here: its minimising, and its restoring from
  // the minimised state, are the commands the skin manager's application hook animates.
  const bool appCommand = Command == win::SC_MINIMIZE || (Command == win::SC_RESTORE && win::IsIconic(Wnd));
  if (appCommand && SkinManager && gui::Application->MainForm() == FOwnerForm) {
    if (SkinManager->AppWindowHook(Message)) return true;
    // Minimised the system's way while the picture flies (composition on): nothing of the
    // form's own minimise handling may take the animation's window away.
    if (FFormFlags & ffMinimizing) {
      FSavedWndProc(Message);
      return true;
    }
  }
  return false;
}

// The return value only decides whether WMSysCommand runs its minimise end. Both paths that answer
// false, minimise and the default, have already passed the message on.
bool TsSkinProvider::MDIChildSysCommand(gui::TMessage& Message, win::WPARAM Command, win::HWND Wnd) {
  TsSkinProvider* parent = Going(MDIParentProvider) ? nullptr : MDIParentProvider;
  // Leaving the maximised state changes the parent's menu line and client: it waits for
  // the parent's refresh below.
  bool c = FOwnerForm->WindowState() == gui::wsMaximized && Command != win::SC_MAXIMIZE;
  if (c && parent) parent->FSkinData->StartUpdating();
  const bool helper = parent && parent->FMDIHelper;
  // Every path ends the parent's update, also where no refresh of the parent ran.
  auto stopParent = [&] {
    if (parent) parent->FSkinData->StopUpdating(false);
  };
  switch (Command) {
    case win::SC_MINIMIZE:
      FSavedWndProc(Message);
      if (FSysMenu) FSysMenu->RefreshItems(true);
      FSkinData->FBgDirty = true;
      RefreshMDIParentFrame(true);
      stopParent();
      return false;
    case win::SC_MAXIMIZE: {
      ActiveMDIChildProvider = this;
      const win::LONG style = win::GetWindowLongA(Wnd, win::GWL_STYLE);
      // Without WS_VISIBLE the window is not drawn in the steps between its old and its maximised
      // size. The style is put back afterwards and the finished state is painted once.
      win::SetWindowLongA(Wnd, win::GWL_STYLE, style & ~win::LONG(win::WS_VISIBLE));
      FSavedWndProc(Message);
      // The style is read again instead of reusing the value from above, because maximising has
      // changed it meanwhile. Writing the old value back would undo that.
      win::SetWindowLongA(Wnd, win::GWL_STYLE, win::GetWindowLongA(Wnd, win::GWL_STYLE) | win::WS_VISIBLE);
      win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_ERASE | win::RDW_INTERNALPAINT);
      if (helper) RefreshMDIParentFrame(true);
      if (FSysMenu) FSysMenu->RefreshItems(true);
      stopParent();
      return true;
    }
    case win::SC_CLOSE: {
      // Only a child that is closed while maximised changes the parent's frame. A child in its
      // normal state leaves the frame alone.
      const bool refresh = helper && c;
      if (refresh) RefreshMDIParentFrame(true);
      if (parent) parent->FInMenuLoop = true;
      FSavedWndProc(Message);
      if (parent) parent->FInMenuLoop = false;
      // Closing may have set off the destruction of the form or of this provider, so the hot
      // button is reset only if both are still there.
      if (!Going(FOwnerForm) && !Going(this)) SetHotButton(0, false);
      if (refresh) RefreshMDIParentFrame(true);
      stopParent();
      return true;
    }
    case win::SC_RESTORE: {
      // WM_CREATE raises this flag when the active sibling is maximised at that moment. The
      // restore is then swallowed whole and does not reach the saved procedure, but the parent's
      // update still has to be ended.
      if (ZoomedChildOnCreate) {
        stopParent();
        return true;
      }
      // Read before the saved procedure changes the state. A child coming from the minimised state
      // now counts like one from the maximised state, while restoring one that is already normal
      // needs no refresh of the parent.
      c = c || FOwnerForm->WindowState() == gui::wsMinimized;
      BeginFormUpdate(true);
      FSavedWndProc(Message);
      FSkinData->FBgDirty = true;
      // Without WS_SYSMENU the system draws no caption buttons of its own. The style is taken off
      // after the saved procedure, which may have set it, and before the redraw of the frame.
      win::SetWindowLongA(Wnd, win::GWL_STYLE, win::GetWindowLongA(Wnd, win::GWL_STYLE) & ~win::LONG(win::WS_SYSMENU));
      EndFormUpdate(true);
      win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_ERASE | win::RDW_INVALIDATE);
      if (parent) RestoreOtherChildren(parent->FOwnerForm);
      if (c) RefreshMDIParentFrame(true);
      if (FSysMenu) FSysMenu->RefreshItems(true);
      stopParent();
      return true;
    }
    // Swallowed for a child: the saved procedure does not see the keyboard menu command, only the
    // parent's update is ended.
    case win::SC_KEYMENU:
      stopParent();
      return true;
    default:
      FSavedWndProc(Message);
      stopParent();
      return false;
  }
}

// The saved procedure runs first, so the code below sees the form in its new state. That call can
// also destroy the form or its window, which is the only case answered with true.
bool TsSkinProvider::FormSysCommand(gui::TMessage& Message, win::WPARAM Command, win::HWND Wnd) {
  FSavedWndProc(Message);
  if (Going(FOwnerForm) || !FOwnerForm->HandleAllocated()) return true;
  switch (Command) {
    case win::SC_MINIMIZE:
      // A minimised form shows nothing, so the memory of its image is given up. The restore branch
      // below marks the image stale so that it is painted anew.
      if (FSkinData->Cache()) FSkinData->Cache()->SetSize(0, 0);
      break;
    case win::SC_MAXIMIZE:
    case win::SC_RESTORE:
      if (FSysMenu && FSysMenu->VisibleMax()) FHotHitCode = win::HTMAXBUTTON;
      SetHotButton(0, true);
      if (Command == win::SC_RESTORE) {
        FSkinData->FBgDirty = true;
        if (HasBorder()) {
          win::RedrawWindow(Wnd, nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
          if (FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, true, 255);
        } else {
          // A null region gives the window its full rectangle back. The remembered outer
          // rectangles describe the old shape and have to go with it.
          win::SetWindowRgn(Wnd, nullptr, true);
          FOuterRects.clear();
        }
      }
      break;
    case win::SC_KEYMENU:
      // Alt+Space arrives as this command with a space in lParam. The skinned menu is dropped only
      // if the form has a border and a visible close button.
      if (Message.LParam == ' ' && FSysMenu && FSysMenu->VisibleClose() && HasBorder()) {
        // The menu opens under the title icon. With the image's origin at 100, 50, a frame width
        // of 8, a border width of 4 and an icon 16 high it opens at 108, 70.
        const gui::TPoint o = ImageOrigin();
        DropSysMenu(o.x + GetWndFrameWidth(Wnd, FExtBorder, true),
                    o.y + OwnBorderWidth(true) + gui::RectHeight(GetIconRect()));
      }
      break;
    default: break;
  }
  return false;
}

// Run after this child was restored: siblings that are still maximised go back to normal, so that
// none of them covers it. Each sibling with a window is redrawn, whether its state changed or not.
void TsSkinProvider::RestoreOtherChildren(gui::TCustomForm* Parent) {
  for (int i = 0; i < Parent->MDIChildCount(); ++i) {
    gui::TForm* child = Parent->MDIChildren(i);
    if (child == FOwnerForm || !child->HandleAllocated()) continue;
    if (child->WindowState() == gui::wsMaximized) child->SetWindowState(gui::wsNormal);
    win::RedrawWindow(child->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_ERASE | win::RDW_INTERNALPAINT);
  }
}

void TsSkinProvider::WMActivate(gui::TMessage& Message) {
  // A form that is not showing gets the plain handling only: no menus, scroll bars or sibling
  // frames are touched.
  if (!FOwnerForm->Showing()) return FSavedWndProc(Message);
  FSavedWndProc(Message);
  if (!FScrollAdapter && FDrawNonClientArea) UpdateScrollAdapter();
  if (FOwnerForm->ControlState().Contains(gui::csCreating)) return;
  FMenuLines = -1;
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && MDIParentProvider && MDIParentProvider->Form()) {
    gui::TCustomForm* parent = MDIParentProvider->Form();
    for (int i = 0; i < parent->MDIChildCount(); ++i) {
      // The active caption passes from one child to another, so the other visible children repaint
      // their frames too.
      gui::TForm* child = parent->MDIChildren(i);
      if (child != FOwnerForm && child->Visible()) SendNcPaint(child);
    }
    MDIParentProvider->FSkinData->FBgDirty = true;
  }
  // The high word of wParam tells whether the window is minimised, so only the low word is
  // compared. Activation by a mouse click has a value of its own and does not enter this branch.
  if (win::LOWORD(Message.WParam) == win::WA_ACTIVE) {
    if (!Designing(Manager())) UpdateFormMenus(FSkinData->Skinned());
    if (FSysMenu) FSysMenu->RefreshItems(false);
    if (FOwnerForm->BorderStyle() == gui::bsNone) EndChildUpdates(FOwnerForm);
  }
}

// While the skin data is updating, the change is only noted and not passed on. SMC_ENDUPDATE
// clears the note and sends the message once more, so several changes during one update end in a
// single rebuild. A form being created, hidden or animated passes the message straight on.
void TsSkinProvider::CMMenuChanged(gui::TMessage& Message) {
  if (FOwnerForm->FormState().Contains(gui::fsCreating) || !FOwnerForm->Visible() || IsAnimPainting())
    return FSavedWndProc(Message);
  if (FSkinData->FStateFlags & sfUpdating) {
    FSkinData->FStateFlags |= sfMenuChangePending;
    return;
  }
  FMenuLines = -1;
  FMenuLineDirty = true;
  FSkinData->FBgDirty = true;
  FSavedWndProc(Message);
}

// With a show animation, the form is first made invisible by layering, then really shown by the
// saved procedure, and only then faded in. That way its controls have their windows before the
// first picture is taken. Without an animation the saved procedure simply shows it.
void TsSkinProvider::CMShowingChanged(gui::TMessage& Message) {
  if (!FDrawNonClientArea || !FOwnerForm->Showing() || !FSkinData->Skinned()) return FSavedWndProc(Message);
  FFormFlags &= ~ffHideImageTaken;
  if (FExtBorder && BorderFormSlots.ShowImage) BorderFormSlots.ShowImage(FExtBorder, nullptr);
  // A timer left from an earlier animation must not run on into this show. Deleting null does
  // nothing, so no test is needed.
  delete FAnimTimer;
  FAnimTimer = nullptr;
  const win::HWND wnd = FOwnerForm->Handle();
  if (PreviewPending) PreviewHandshake(wnd);
  UpdateFormMenus(FSkinData->Skinned());
  if (FCtrlAdapter) FCtrlAdapter->AddAllItems(FOwnerForm);
  const TacFormShow* show = Manager()->AnimEffects()->FormShow();
  // The editor's preview shows at once.
  FShowAnimating = show->Active() && graphics::LayeredApiAvailable() && wnd != PreviewWindow;
  int finalAlpha = 255;
  bool madeLayered = false;
  if (FShowAnimating) {
    FSkinData->SetUpdatingFlag(true);
    FAnimPainting = true;
    madeLayered = SetLayeredStyle(wnd, true);
    if (madeLayered) {
      UpdateFormRgn(false);
      FRegionSetting = false;
    } else {
      // If the layered style could not be set here, the form's own alpha is used instead. It is
      // remembered as the end value and set to 0: a form with an alpha of 200 fades in to 200,
      // while the layered way ends at 255.
      finalAlpha = FOwnerForm->AlphaBlendValue();
      FOwnerForm->SetAlphaBlendValue(0);
    }
    SetChildrenRedraw(false);
  } else {
    FSkinData->SetUpdatingFlag(false);
  }
  UpdateExBorders(Manager()->ExtendedBorders());
  FSavedWndProc(Message);
  UpdateScrollAdapter();
  if (FShowAnimating) {
    // The children's drawing goes back on before the animation starts, as it has to show the form
    // with its controls.
    SetChildrenRedraw(true);
    if (madeLayered) SetLayeredStyle(wnd, false);
    FShowAnimating = false;
    AnimateProviderShow(*this, show->Time(), uint8_t(finalAlpha), show->Mode());
    FRegionSetting = false;
  }
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->WindowState() == gui::wsMaximized)
    RefreshMDIParentFrame(true);
}

// Addresses only the form's direct, visible children that have a window, as WM_SETREDRAW means
// nothing to a control without one. Each call with false needs a later call with true, or the
// children stay unpainted.
void TsSkinProvider::SetChildrenRedraw(bool On) {
  for (int i = 0; i < FOwnerForm->ControlCount(); ++i) {
    gui::TControl* child = FOwnerForm->Controls(i);
    if (dynamic_cast<gui::TWinControl*>(child) && child->Visible()) child->Perform(win::WM_SETREDRAW, On ? 1 : 0, 0);
  }
}

void TsSkinProvider::CMVisibleChanged(gui::TMessage& Message) {
  // Preparation was put off until the first show for such a provider. The flag is cleared first,
  // so it happens once, and it comes before the saved procedure puts the form on the screen.
  if (FHookMade && Message.WParam == 1) {
    FHookMade = false;
    PrepareForm();
    UpdateExBorders(Manager()->ExtendedBorders());
  }
  FSavedWndProc(Message);
  if (Message.WParam == 0) {
    // A hidden form needs no image, so its memory is released, unless the form is already going.
    if (FSkinData->Cache() && !Going(FOwnerForm)) FSkinData->Cache()->SetSize(0, 0);
    FreeButtonAnimations();
  } else if (FOwnerForm->Parent()) {
    EndChildUpdates(FOwnerForm);
  }
}

void TsSkinProvider::WMShowWindow(gui::TMessage& Message) {
  const win::HWND wnd = FOwnerForm->Handle();
  if (FOwnerForm->FormStyle() != gui::fsMDIChild) {
    if (Message.WParam == 1 && graphics::DwmCompositionOn() && !AnimationRunning &&
        !(win::GetWindowLongA(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED))
      win::RedrawWindow(wnd, nullptr, nullptr, win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_INVALIDATE);
    // The main form comes back because its application window is restored, and the minimise
    // animation is in charge of that. The message is passed on and nothing else is done.
    if (Message.LParam == win::SW_PARENTOPENING && Manager()->AnimEffects()->Minimizing()->Active() &&
        gui::Application->MainForm() == FOwnerForm)
      return FSavedWndProc(Message);
  }
  FSavedWndProc(Message);
  if (Message.WParam != 1) return;
  if (FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->WindowState() == gui::wsMaximized && MDIParentProvider)
    MDIParentProvider->InvalidateMenuLine();
  if (FOwnerForm->Parent() && FOwnerForm->FormStyle() != gui::fsMDIChild) {
    // A form placed inside another control may let its parent show through, so it no longer counts
    // as opaque and its image has to be painted again.
    FSkinData->FStateFlags &= uint16_t(~sfOpaque);
    FSkinData->FBgDirty = true;
  }
}

void TsSkinProvider::WMClose(gui::TMessage& Message) {
  TsSkinManager* manager = Manager();
  // The picture must be taken before the saved procedure, since closing can hide or destroy the
  // form and its controls. The flag keeps a picture that was already taken.
  if (manager && HideAnimationWantedFor(manager) && FDrawNonClientArea && !(FFormFlags & ffHideImageTaken))
    TakeHideImage();
  FSavedWndProc(Message);
}

// An effect with a time of 0 counts as none, and so does an empty slot, as after this module's
// shutdown. The manager must not be null.
bool TsSkinProvider::HideAnimationWantedFor(const TsSkinManager* Manager) {
  const TacFormHide* hide = Manager->AnimEffects()->FormHide();
  return hide->Active() && hide->Time() > 0 && FormAnimationSlots.AnimateHide;
}

void TsSkinProvider::CMControlListChange(gui::TMessage& Message) {
  FSavedWndProc(Message);
  auto* control = reinterpret_cast<gui::TControl*>(Message.WParam);
  if (!control) return;
  gui::TMessage opaque{SM_ALPHACMD, MakeSkinCmdWParam(SMC_OPAQUESTATE), 1, 0};
  if (auto* windowed = dynamic_cast<gui::TWinControl*>(control)) {
    if (FCtrlAdapter) FCtrlAdapter->AddItem(windowed);
    // The broadcast goes through the windowed control's children, and the Perform at the end
    // reaches the control itself, whether it has a window or not.
    BroadcastToControls(windowed, opaque);
  }
  control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_OPAQUESTATE), 1);
}

void TsSkinProvider::WMParentNotify(gui::TMessage& Message) {
  // The high word of wParam carries the child's identifier, so only the low word names the event.
  const int event = win::LOWORD(Message.WParam);
  if (ComponentState().Contains(gui::csLoading) || FOwnerForm->ComponentState().Contains(gui::csLoading) ||
      (event != win::WM_CREATE && event != win::WM_DESTROY))
    return FSavedWndProc(Message);
  FSavedWndProc(Message);
  // A new child window may need skinning, so the adapter goes through the controls again. A
  // destroyed one needs no such pass.
  if (event == win::WM_CREATE && FCtrlAdapter) FCtrlAdapter->AddAllItems(nullptr);
  gui::TMessage opaque{SM_ALPHACMD, MakeSkinCmdWParam(SMC_OPAQUESTATE), 1, 0};
  BroadcastToControls(FOwnerForm, opaque);
  if (FDrawNonClientArea && FScrollAdapter) UpdateBars(FScrollAdapter, true);
}

// The saved procedure stands between two switches. The first prepares what that procedure is about
// to use, such as hooked menu items; the second reacts to what it has done.
void TsSkinProvider::MenuAndLibraryMessage(gui::TMessage& Message) {
  TsSkinManager* manager = Manager();
  switch (Message.Msg) {
    case win::WM_ENTERMENULOOP:
      // Only an MDI parent with a maximised active child notes the menu loop. Leaving the loop
      // clears the flag in every case.
      if (FOwnerForm->FormStyle() == gui::fsMDIForm && FOwnerForm->ActiveMDIChild() &&
          FOwnerForm->ActiveMDIChild()->WindowState() == gui::wsMaximized)
        FInMenuLoop = true;
      break;
    case win::WM_EXITMENULOOP:
      FInMenuLoop = false;
      break;
    case win::WM_MEASUREITEM: {
      const auto* measure = reinterpret_cast<const win::MEASUREITEMSTRUCT*>(Message.LParam);
      // The item is hooked before the saved procedure measures it, so that the skinned menu can
      // give its size. The menu line test comes before the form's menu is used.
      if (measure && measure->CtlType == win::ODT_MENU && HasMenuLine() && manager && SkinnedMenuSlots.HookItem)
        if (gui::TMenuItem* item = FOwnerForm->Menu()->FindItem(measure->itemID, gui::fkCommand))
          SkinnedMenuSlots.HookItem(manager, item, true);
      break;
    }
    case win::WM_CONTEXTMENU:
      // Hooked just before the menu opens. The manager's setting is passed along, so a menu that
      // was skinned earlier is released when skinned popups have been turned off.
      if (FOwnerForm->PopupMenu() && manager && SkinnedMenuSlots.HookMenuComponent)
        SkinnedMenuSlots.HookMenuComponent(manager, FOwnerForm->PopupMenu(), manager->SkinnedPopups());
      break;
    default:
      break;
  }
  FSavedWndProc(Message);
  switch (Message.Msg) {
    case win::WM_NOTIFY: {
      // A tab control's page changed: the controls of the new page get skinned.
      constexpr win::UINT TabSelectionChanged = win::UINT(-551);
      const auto* header = reinterpret_cast<const win::NMHDR*>(Message.LParam);
      if (header && header->code == TabSelectionChanged && FCtrlAdapter) FCtrlAdapter->AddAllItems(nullptr);
      break;
    }
    case win::WM_STYLECHANGED:
      if (Message.WParam == win::WPARAM(win::GWL_EXSTYLE) && !(FFormFlags & (ffBlendOnMoving | ffMinimizing | ffRestoring)) &&
          FExtBorder && Message.LParam && BorderFormSlots.Update) {
        const auto* styles = reinterpret_cast<const win::STYLESTRUCT*>(Message.LParam);
        // The exclusive or leaves the bits that differ. If the layered bit is set in both styles
        // or in neither, the result has it at 0 and the border window is left alone.
        if ((styles->styleOld ^ styles->styleNew) & win::WS_EX_LAYERED) BorderFormSlots.Update(FExtBorder, true, 255);
      }
      break;
    case gui::CM_FLOAT:
      // The scroll adapter is dropped first. The refresh sent next makes a new one where the
      // provider draws the frame, see Refresh.
      FreeScrollAdapter();
      if (FOwnerForm->HandleAllocated()) SendSkinCmd(FOwnerForm->Handle(), SMC_REFRESH, reinterpret_cast<win::LPARAM>(manager));
      break;
    case win::WM_MDIACTIVATE:
    case win::WM_MDIDESTROY:
      if (FOwnerForm->FormStyle() == gui::fsMDIChild && FOwnerForm->WindowState() != gui::wsMaximized &&
          !Going(MDIParentProvider)) {
        FMenusHooked = false;
        MDIParentProvider->FMenuLineDirty = true;
        MDIParentProvider->FSkinData->FBgDirty = true;
        MDIParentProvider->FMenuLines = -1;
        SendNcPaint(MDIParentProvider->Form());
      }
      ActiveMDIChildProvider = this;
      break;
    case win::WM_CHILDACTIVATE:
      RefreshMainMenu();
      // Another child came forward maximised: its buttons and title are the parent's.
      if (TsSkinProvider* parent = WholeMDIParent(); parent && parent->FMDIHelper)
        if (const gui::TForm* active = parent->Form()->ActiveMDIChild();
            active && active->WindowState() == gui::wsMaximized)
          parent->FMDIHelper->RefreshParentFrame();
      break;
    default:
      break;
  }
}

}  // namespace skin
