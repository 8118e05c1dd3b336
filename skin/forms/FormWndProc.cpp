// The form's window procedure in its three stages: the skin commands every stage answers,
// the form that is not skinned (or going), and the skinned form, whose messages are handed
// to the handlers of FormNonClientPaint.cpp, NonClientMouse.cpp, FormMoveSize.cpp and
// FormStateMessages.cpp.
#include "graphics/DwmBinding.h"
#include "graphics/LayeredBinding.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/paint/LayeredHelpers.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/FormServiceSlots.h"
#include "skin/forms/IconicThumbnails.h"
#include "skin/forms/MinimizeAnimation.h"
#include "skin/forms/MDIForm.h"
#include "skin/forms/PreviewHandshake.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

namespace {

// The slot is empty before this module's start and after its shutdown, so both it and the manager
// are tested.
void ClearMenuCache(TsSkinManager* Manager) {
  if (Manager && SkinnedMenuSlots.ClearCache) SkinnedMenuSlots.ClearCache(Manager);
}

// Skin commands carry the manager they come from as a pointer in lParam. A null manager matches an
// lParam of 0, which is why RemoveSkin still tests its manager after this check.
bool IsOwnManager(const TsCommonData* Data, win::LPARAM LParam) {
  return Data && reinterpret_cast<win::LPARAM>(Data->SkinManager()) == LParam;
}

}  // namespace

// Skin commands come first because some must be answered even by a form that is going or has no
// skin. What they leave open goes to one of the two procedures, and the choice is made anew for
// each message, so a form changes over as soon as its skin comes or goes.
void TsSkinProvider::FormWndProc(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD && AnswerSkinCommand(Message)) return;
  if (Message.Msg == ImageRefusedMessage()) return FallBackToPlatformFrame();
  if (Going(FOwnerForm) || !FSkinData || !FSkinData->Skinned(true))
    UnskinnedWndProc(Message);
  else
    SkinnedWndProc(Message);
}

// True ends the message here. False lets it go on to UnskinnedWndProc or SkinnedCommand, also for
// commands that have already been acted upon, such as SMC_NEWSKIN and SMC_ENDUPDATE.
bool TsSkinProvider::AnswerSkinCommand(gui::TMessage& Message) {
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      // A missing system menu means that the provider has not been set up yet. That is made up for
      // first, and the command then goes on to be handled as a change of skin.
      if (!Going(FOwnerForm) && IsOwnManager(FSkinData.get(), Message.LParam) && !FSysMenu) InitSkin();
      return false;
    case SMC_REMOVESKIN:
      RemoveSkin(Message);
      return true;
    case SMC_ISSKINNED:
      Message.Result = 1;
      return true;
    case SMC_ENDUPDATE:
      if (FSkinData && (FSkinData->FStateFlags & sfMenuChangePending)) {
        // The note is cleared before the message is sent, so that CMMenuChanged can set it again
        // if another update is running.
        FSkinData->FStateFlags &= uint16_t(~sfMenuChangePending);
        FOwnerForm->Perform(gui::CM_MENUCHANGED, 0, 0);
      }
      return false;
    case SMC_GETBGINFO:
      if (!FSkinData) return false;
      // lParam points to the caller's own structure, which is filled in place. It must stay valid
      // until the call returns.
      AnswerBgInfo(*reinterpret_cast<TacBgInfo*>(Message.LParam));
      return true;
    case SMC_OPAQUESTATE:
      Message.Result = FSkinData ? FSkinData->FStateFlags : 0;
      return true;
    case SMC_GETAPPLICATION:
      Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
      return true;
    case SMC_GETCLIENTOFFSET:
      // The left offset goes into the low word and the top into the high word: 8 and 30 give
      // 0x001E0008. The masks keep a negative offset from spilling into the other half.
      Message.Result = win::LRESULT(uint32_t(ClientOffsetLeft() & 0xFFFF) | (uint32_t(ClientOffsetTop() & 0xFFFF) << 16));
      return true;
    default:
      return false;
  }
}

void TsSkinProvider::RemoveSkin(gui::TMessage& Message) {
  // A command from another manager does not concern this form, but some of its controls may belong
  // to that manager, so it is handed down to them.
  if (!IsOwnManager(FSkinData.get(), Message.LParam)) {
    if (!Going(FOwnerForm)) BroadcastToControls(FOwnerForm, Message);
    return;
  }
  TsSkinManager* manager = Manager();
  FreeScrollAdapter();
  if (FOwnerForm->HandleAllocated()) SetDwmTransitions(FOwnerForm->WindowHandle(), false);
  HandleSkinCommand(Message, FSkinData.get());
  // These values were found for the skin that is leaving. Minus one makes sure that none of them
  // is used with the next skin.
  FMenuLines = FTitleSection = FCaptionSection = -1;
  BroadcastToControls(FOwnerForm, Message);
  // The controls have heard the command by now. Removing the adapters earlier would take them away
  // before the broadcast.
  RemoveAdapter();
  ClearMenuCache(manager);
  // The data and adapters are let go even for a form being destroyed. Everything below changes the
  // form itself and is left out then.
  if (Going(FOwnerForm)) return;
  if (manager) {
    UpdateFormMenus(false);
    UpdateSysMenuStyle(false);
    if (FOwnerForm->FormStyle() == gui::fsMDIForm && FMDIHelper) SetMdiHelper(false);
    if (HasBorder() && !FInMenuLoop && FOwnerForm->HandleAllocated()) {
      // The skin's shape is taken off the window, and the recorded outer rectangles go with it, so
      // the platform's frame gets its full rectangle.
      win::SetWindowRgn(FOwnerForm->WindowHandle(), nullptr, true);
      FOuterRects.clear();
    }
    RefreshMainMenu();
    if (FOwnerForm->ClientHandle())
      win::RedrawWindow(FOwnerForm->ClientHandle(), nullptr, nullptr,
                        win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE);
    UpdateExBorders(false);
  }
  for (int i = 0; i < FOwnerForm->ComponentCount(); ++i)
    if (auto* label = dynamic_cast<gui::TLabel*>(FOwnerForm->Components(i))) {
      // The labels go back to the system's text colour. Those that are not transparent count as
      // opaque again and fill their own background.
      label->Font()->SetColor(gui::clWindowText);
      if (!label->Transparent()) label->SetControlStyle(gui::TControlStyle(label->ControlStyle()).Include(gui::csOpaque));
    }
  // The counterpart to TakeNewSkin, under the same condition: a form that did not take the skin's
  // colour keeps its own.
  if (FUseGlobalColor && !FSkinData->CustomColor()) FOwnerForm->SetColor(gui::clBtnFace);
  if (FSkinData->FCache) FSkinData->FCache->SetSize(0, 0);
}

void TsSkinProvider::AnswerBgInfo(TacBgInfo& Info) {
  // The platform paints the form in its colour.
  if (ImageRefused()) return AnswerPlatformBg(Info, int32_t(GetFormColor()));
  // Whatever the caller left in the offset is discarded.
  Info.Offset = {0, 0};
  // A stale image is repainted now only if the form's look depends on it. During an update it
  // waits, unless an animation is painting and needs the current image.
  if (FSkinData->FBgDirty && (!FSkinData->IsUpdating() || FAnimPainting) && FSkinData->DependsOnParent())
    PaintFormCache(*this);
  if (Info.PleaseDraw) Info.Offset = {Info.Offset.x + ClientOffsetLeft(), Info.Offset.y + ClientOffsetTop()};
  FSkinData->FillBgInfo(Info, StateIndexFor(FSkinData->FSectionIndex), FOwnerForm->WindowHandle());
  // The answer names the image as background but holds no bitmap yet, so the image is painted and
  // lent out. It stays the property of the skin data.
  if (Info.BgType == btCache && !Info.PleaseDraw && !Info.Bmp) {
    PaintFormCache(*this);
    Info.Bmp = FSkinData->Cache();
  }
  // The child asks in client coordinates; the image also holds the frame.
  Info.Offset = {Info.Offset.x + ClientOffsetLeft(), Info.Offset.y + ClientOffsetTop()};
}

// A form without a skin answers two skin commands itself and passes the rest to the saved
// procedure. It looks at messages only after that procedure has handled them, so the platform's
// behaviour is unchanged.
void TsSkinProvider::UnskinnedWndProc(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_NEWSKIN:
        if (Going(FOwnerForm) || !FSkinData) break;
        if (IsOwnManager(FSkinData.get(), Message.LParam)) TakeNewSkin();
        // A new skin of another manager ends here as well, without reaching the saved procedure.
        return;
      case SMC_GETPROVIDER:
        // The cast to TComponent comes before the cast to a number, since the receiver turns the
        // number back into a TComponent pointer. With several base classes the two addresses could
        // differ.
        Message.Result = reinterpret_cast<win::LRESULT>(static_cast<gui::TComponent*>(this));
        return;
      default:
        break;
    }
  }
  FSavedWndProc(Message);
  switch (Message.Msg) {
    case win::WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(Message.LParam);
      TsSkinManager* manager = Manager();
      // Only a real hide is animated: a minimised form has nothing to show, and FNoAnimation shuts
      // out forms whose hide is already being animated or was animated before.
      if (manager && graphics::LayeredApiAvailable() && (pos->flags & win::SWP_HIDEWINDOW) &&
          !win::IsIconic(FOwnerForm->WindowHandle()) && !FNoAnimation && manager->Active() && FDrawNonClientArea &&
          manager->AnimEffects()->FormHide()->Active() && manager->AnimEffects()->FormHide()->Time() > 0)
        RunHideAnimation();
      break;
    }
    case gui::CM_MOUSEWHEEL:
      ForwardMouseWheel(Message);
      break;
    case win::WM_NCDESTROY:
      if (FOwnerForm->FormStyle() == gui::fsMDIChild) ChildWindowGone();
      break;
    case win::WM_NCACTIVATE:
      // Followed while no skin paints the caption, so that a skin coming back shows the form
      // in the state the system gave it meanwhile.
      FActive = Message.WParam != 0;
      break;
    default:
      break;
  }
}

// Called after the saved procedure has handled WM_NCDESTROY, so the parent is asked for its active
// child when this window is already gone.
void TsSkinProvider::ChildWindowGone() {
  TsSkinProvider* parent = WholeMDIParent();
  if (!parent || !parent->FMDIHelper || !parent->FSkinData->Skinned()) return;
  parent->InvalidateMenuLine();
  gui::TCustomForm* form = parent->Form();
  // The last child gone: nothing covers the client any more.
  if (!form->ActiveMDIChild() && form->ClientHandle())
    win::RedrawWindow(form->ClientHandle(), nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_ERASE | win::RDW_INTERNALPAINT | win::RDW_INVALIDATE);
}

// The indexes point into the tables of one particular skin and have to be looked up again after
// each change. The manager is used without a test, so callers must have one.
void TsSkinProvider::ResolveSkinIndexes() {
  TsSkinManager* manager = Manager();
  ClearMenuCache(manager);
  FSkinData->ResolveIndexes();
  FTitleSection = -1;
  // Called for its effect, not its result: with the stored section at minus one it has to be
  // looked up again.
  TitleSkinIndex();
  FCaptionSection = SectionIndexOf(&manager->Skin(), "CAPTION");
  FindTitleButtons();
}

// Turns a form that was unskinned until now into a skinned one. The indexes are resolved before
// the menus, the image and the adapters, which are all built from them.
void TsSkinProvider::TakeNewSkin() {
  TsSkinManager* manager = Manager();
  RetryImage();
  FreeButtonAnimations();
  ResolveSkinIndexes();
  UpdateSysMenuStyle(true);
  // When an MDI child has the activation, the screen names the child as active form and not its
  // parent. The parent's caption still has to be drawn as active.
  if (FOwnerForm->FormStyle() == gui::fsMDIForm && FOwnerForm->ActiveMDIChild() &&
      FOwnerForm->ActiveMDIChild() == gui::Screen->ActiveForm())
    FActive = true;
  // While the manager is still loading, its settings are not complete, so the menus are left for a
  // later refresh.
  if (!manager->ComponentState().Contains(gui::csLoading)) UpdateFormMenus(true);
  FSkinData->FBgDirty = true;
  FMenuLines = -1;
  if (FOwnerForm->FormStyle() == gui::fsMDIForm && !FMDIHelper) SetMdiHelper(true);
  if (FUseGlobalColor && !FSkinData->CustomColor()) FOwnerForm->SetColor(manager->GlobalColor());
  SetDwmTransitions(FOwnerForm->WindowHandle(), true);
  // An existing adapter only goes through the controls again. A second one would take over the
  // same controls twice.
  if (FCtrlAdapter)
    FCtrlAdapter->AddAllItems(nullptr);
  else
    MakeAdapter();
}

void TsSkinProvider::RunHideAnimation() {
  // The hide call is synchronous: when it returns the animation is over. AnimationRunning may
  // still be held by another animation of this thread, which only this thread can end, so
  // nothing waits for it here.
  FNoAnimation = true;
  // With the flag up, a hide message arriving during the animation fails the test in
  // UnskinnedWndProc and starts no second animation.
  if (FormAnimationSlots.AnimateHide) FormAnimationSlots.AnimateHide(*this);
  FNoAnimation = false;
}

// The skin commands of a skinned form that AnswerSkinCommand left open. They end here: one that is
// not listed, or that comes from another manager, is dropped without reaching the saved procedure.
void TsSkinProvider::SkinnedCommand(gui::TMessage& Message) {
  TsSkinManager* manager = Manager();
  const win::LPARAM own = reinterpret_cast<win::LPARAM>(manager);
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      if (Message.LParam != own) break;
      RetryImage();
      ResolveSkinIndexes();
      UpdateSysMenuStyle(FDrawNonClientArea);
      if (SkinnedMenuSlots.SyncActive) SkinnedMenuSlots.SyncActive(manager);
      FSkinData->FBgDirty = true;
      FMenuLines = -1;
      // Sent at once, after the indexes are resolved and the image is marked stale, so that the
      // frame is already painted with the new skin.
      if (FOwnerForm->HandleAllocated()) win::SendMessageA(FOwnerForm->WindowHandle(), win::WM_NCPAINT, 0, 0);
      if (FOwnerForm->FormStyle() == gui::fsMDIForm && !FMDIHelper) SetMdiHelper(true);
      break;
    case SMC_REFRESH:
      if (Message.LParam == own) Refresh(Message);
      break;
    case SMC_GETPROVIDER:
      Message.Result = reinterpret_cast<win::LRESULT>(static_cast<gui::TComponent*>(this));
      break;
    case SMC_SETUPDATING:
      FSkinData->SetUpdatingFlag(Message.WParamLo() == 1);
      // The image is marked stale at the start of an update, so that it is painted afresh once the
      // update is over.
      if (FSkinData->IsUpdating()) FSkinData->FBgDirty = true;
      break;
    case SMC_SETURGENT:
      HandleCommonMessage(Message, FSkinData.get());
      if (FSkinData->FUrgent) PaintFormCache(*this);
      break;
    case SMC_ISUPDATING:
      // Reports an update only where controls would have to wait for it: not while an animation
      // runs, and not when the form's look is independent of its parent image.
      Message.Result = !AnimationRunning && FSkinData->DependsOnParent() && FSkinData->IsUpdating() ? 1 : 0;
      break;
    case SMC_ISTRANSPARENT: {
      const TsGeneralData* section = FSkinData->Section();
      // The sum is compared before the logical and applies. A gradient of 0 and an image of 40
      // give 1; two zeros, or no section at all, give 0.
      Message.Result = section && section->GradientPercent + section->ImagePercent > 0 ? 1 : 0;
      Message.LParam = Message.Result;
      break;
    }
    case SMC_GETBGCOLOR:
      Message.Result = win::LRESULT(FSkinData->BgColorFor(0, nullptr));
      break;
    case SMC_SECTIONCHANGED:
      // lParam may name the control to start from. Zero means the whole form.
      if (!FOwnerForm->ComponentState().Contains(gui::csLoading) && FCtrlAdapter)
        FCtrlAdapter->AddAllItems(Message.LParam ? reinterpret_cast<gui::TWinControl*>(Message.LParam) : FOwnerForm);
      break;
    case SMC_BEFORESCROLL:
      // Painting is held back until SMC_AFTERSCROLL turns it on again. Both commands ask the same
      // question, so the two calls stay in pairs as long as the answer does not change in between.
      if (FSkinData->RepaintNeeded()) FOwnerForm->Perform(win::WM_SETREDRAW, 0, 0);
      break;
    case SMC_AFTERSCROLL:
      if (FSkinData->RepaintNeeded()) {
        FOwnerForm->Perform(win::WM_SETREDRAW, 1, 0);
        // Nothing was painted while drawing was off, so the form, its frame and all its children
        // are redrawn at once.
        win::RedrawWindow(FOwnerForm->Handle(), nullptr, nullptr,
                          win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE);
        if (MDIParentProvider == this && FOwnerForm->ClientHandle())
          win::RedrawWindow(FOwnerForm->ClientHandle(), nullptr, nullptr,
                            win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN | win::RDW_INVALIDATE);
      }
      break;
    default:
      break;
  }
}

// Brings adapters, menus and scroll bars up to date in any case, and paints only if the form can
// be seen. The caller has already checked that the command comes from the form's own manager.
void TsSkinProvider::Refresh(gui::TMessage& Message) {
  TsSkinManager* manager = Manager();
  RetryImage();
  if (FCtrlAdapter)
    FCtrlAdapter->AddAllItems(nullptr);
  else
    MakeAdapter();
  if (FDrawNonClientArea) UpdateScrollAdapter();
  if (FOwnerForm->Parent() && FOwnerForm->FormStyle() != gui::fsMDIChild) FSkinData->FStateFlags &= uint16_t(~sfOpaque);
  FMenuLines = -1;
  if (!manager->ComponentState().Contains(gui::csLoading)) {
    RefreshMainMenu();
    UpdateFormMenus(FSkinData->Skinned());
  }
  if (HasBorder()) FRegionDirty = true;
  // A hidden form stops here. The dropped menu line count and the stale region stay noted until it
  // is shown.
  if (!FOwnerForm->Visible() || !FOwnerForm->HandleAllocated()) return;
  FSkinData->FBgDirty = true;
  UpdateExBorders(manager->ExtendedBorders());
  const win::HWND wnd = FOwnerForm->Handle();
  if (!AnimationRunning) {
    gui::TForm* child = FOwnerForm->FormStyle() == gui::fsMDIForm ? FOwnerForm->ActiveMDIChild() : nullptr;
    // A maximised child covers the whole client, so the parent only needs its frame painted, and
    // the child is left to repaint itself.
    if (child && child->WindowState() == gui::wsMaximized) {
      win::SendMessageA(wnd, win::WM_NCPAINT, 0, 0);
      if (child->HandleAllocated()) win::InvalidateRect(child->Handle(), nullptr, true);
    } else {
      // Children are left out because the adapters pass the refresh on to them below. The MDI
      // client is a window of its own and therefore gets its own call.
      const win::UINT flags = win::RDW_FRAME | win::RDW_UPDATENOW | win::RDW_NOCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE;
      win::RedrawWindow(wnd, nullptr, nullptr, flags);
      if (FOwnerForm->ClientHandle()) win::RedrawWindow(FOwnerForm->ClientHandle(), nullptr, nullptr, flags);
    }
  }
  if (FUseGlobalColor && !FSkinData->CustomColor()) FOwnerForm->SetColor(manager->GlobalColor());
  if (FMDIHelper) FMDIHelper->ConnectIfNeeded();
  // The update has to be over before the controls get the message: they ask the form for its
  // background, and SMC_ISUPDATING would still tell them to wait.
  FSkinData->SetUpdatingFlag(false);
  SendToAdapter(Message);
  if (FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, true, 255);
}

void TsSkinProvider::SkinnedWndProc(gui::TMessage& Message) {
  const win::UINT msg = Message.Msg;
  if (msg == SM_ALPHACMD) return SkinnedCommand(Message);
  // An earlier form image was refused. As long as that still holds, the platform draws the form
  // and the skin handlers below are passed by.
  if (FRefusedImage.Any()) {
    if (ImageRefused()) {
      // Followed meanwhile, so that the skin's caption comes back in the state the system gave.
      if (msg == win::WM_NCACTIVATE) FActive = Message.WParam != 0;
      return FSavedWndProc(Message);
    }
    RetryImage();  // another size
  }
  // The border window hands its clicks on with wParam -1: the hit code is asked of it.
  if ((msg == win::WM_NCLBUTTONDOWN || msg == win::WM_NCLBUTTONUP) && Message.WParam == win::WPARAM(-1) &&
      FExtBorder && BorderFormSlots.HitCode)
    Message.WParam = win::WPARAM(BorderFormSlots.HitCode(FExtBorder, Message));
  // The groups are asked in turn and the first that answers true ends the message. A handler that
  // answers true has itself called the saved procedure where that was wanted. One that only
  // watched a message answers false, and the last line passes it on.
  if (NonClientAndMouseMessage(Message) || PaintingMessage(Message) || WindowStateMessage(Message) ||
      MenuAndEditorMessage(Message))
    return;
  FSavedWndProc(Message);
}

// The frame's hit tests and clicks, the mouse over the form.
bool TsSkinProvider::NonClientAndMouseMessage(gui::TMessage& Message) {
  switch (Message.Msg) {
    // The comma runs the handler first and then yields true, so these lines both handle the
    // message and claim it.
    case win::WM_NCHITTEST: return WMNCHitTest(Message), true;
    case win::WM_NCLBUTTONDOWN: return WMNCLButtonDown(Message), true;
    case win::WM_NCLBUTTONUP:
    case win::WM_LBUTTONUP: return WMNCLButtonUp(Message), true;
    case win::WM_NCLBUTTONDBLCLK: return WMNCLButtonDblClk(Message), true;
    case win::WM_NCRBUTTONDOWN:
      // A right press on the caption or the icon is kept from the system, whose own handling would
      // otherwise start there. Anywhere else on the frame it is passed on.
      if (Message.WParam != win::HTCAPTION && Message.WParam != win::HTSYSMENU) FSavedWndProc(Message);
      return true;
    case win::WM_NCRBUTTONUP: return WMNCRButtonUp(Message), true;
    case WM_TASKBARMENU: {
      win::POINT p{};
      win::GetCursorPos(&p);
      DropSysMenu(p.x, p.y);
      return true;
    }
    case win::WM_MOUSEMOVE: return WMMouseMove(Message), true;
    case win::WM_MOUSELEAVE:
    case gui::CM_MOUSELEAVE:
      // The highlight is taken off, but the message is not claimed, so the saved procedure still
      // learns that the mouse has left.
      SetHotButton(0, true);
      if (Manager() && Manager()->HoveredWindow()) Manager()->SetHoveredControl(nullptr);
      return false;
    case gui::CM_MOUSEWHEEL:
      FSavedWndProc(Message);
      ForwardMouseWheel(Message);
      return true;
    default: return false;
  }
}

// Painting, printing, the title's text and icon, and the taskbar's pictures.
bool TsSkinProvider::PaintingMessage(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_NCPAINT: return WMNCPaint(Message), true;
    case win::WM_NCACTIVATE: return WMNCActivate(Message), true;
    case win::WM_SETTEXT: return WMSetText(Message), true;
    case win::WM_SETICON: return WMSetIcon(Message), true;
    case win::WM_PAINT: return WMPaintMessage(Message), true;
    case win::WM_ERASEBKGND: return WMEraseBkgnd(Message), true;
    case win::WM_PRINT: return WMPrint(Message), true;
    // Claimed without painting anything and without reaching the saved procedure.
    case win::WM_PRINTCLIENT: return true;
    case win::WM_SYSCOLORCHANGE:
      FSavedWndProc(Message);
      RefreshMainMenu();
      return true;
    // The window manager's requests for the taskbar pictures are never passed on.
    case WM_DWMSENDICONICTHUMBNAIL: {
      const int width = win::HIWORD(win::DWORD(Message.LParam)), height = win::LOWORD(win::DWORD(Message.LParam));
      // The width comes in the high word and the height in the low word: 0x00C80078 asks for 200
      // by 120. A request with a zero side is answered with 0, and so is each one while the
      // previews are turned off.
      Message.Result = graphics::IconicPreviews && width && height &&
                       SendFormThumbnail(FOwnerForm->Handle(), *this, width, height);
      return true;
    }
    case WM_DWMSENDICONICLIVEPREVIEWBITMAP:
      Message.Result = graphics::IconicPreviews && SendFormLivePreview(FOwnerForm->Handle(), *this);
      return true;
    default: return false;
  }
}

// Creation and destruction, size, position, activation and visibility.
bool TsSkinProvider::WindowStateMessage(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_CREATE:
      // Looked up before the saved procedure handles the creation, while the sibling that was
      // active until now can still be asked for its state.
      if (FOwnerForm->FormStyle() == gui::fsMDIChild && MDIParentProvider) {
        const gui::TForm* active = MDIParentProvider->Form()->ActiveMDIChild();
        ZoomedChildOnCreate = active && active->WindowState() == gui::wsMaximized;
      }
      [[fallthrough]];
    case win::WM_NCCREATE:
      FSavedWndProc(Message);
      // The skin is set up once the saved procedure has handled the creation. An MDI child is left
      // out here.
      if (FOwnerForm->FormStyle() != gui::fsMDIChild) InitSkin();
      return true;
    case gui::CM_ENABLEDCHANGED:
      // Passed on first, so that the frame is painted in the form's new state.
      FSavedWndProc(Message);
      if (FDrawNonClientArea && FOwnerForm->HandleAllocated()) {
        FSkinData->FBgDirty = true;
        win::SendMessageA(FOwnerForm->Handle(), win::WM_NCPAINT, 0, 0);
      }
      return true;
    case win::WM_SYSCOMMAND: return WMSysCommand(Message), true;
    case win::WM_WINDOWPOSCHANGING: return WMWindowPosChanging(Message), true;
    case win::WM_WINDOWPOSCHANGED: return WMWindowPosChanged(Message), true;
    case win::WM_SIZE: return WMSize(Message), true;
    case win::WM_GETMINMAXINFO: return WMGetMinMaxInfo(Message), true;
    // Only watched: the running button animations belong to the old position and are ended, then
    // the message goes on.
    case win::WM_MOVE: FreeButtonAnimations(); return false;
    // The form outlives its window here (its window destroyed through the MDI client).
    case win::WM_NCDESTROY:
      FSavedWndProc(Message);
      if (FOwnerForm->FormStyle() == gui::fsMDIChild) ChildWindowGone();
      return true;
    case win::WM_SIZING:
      FSavedWndProc(Message);
      if (FExtBorder && BorderFormSlots.Update) BorderFormSlots.Update(FExtBorder, false, 255);
      return true;
    case win::WM_ACTIVATE: return WMActivate(Message), true;
    case win::WM_SETREDRAW:
      // Counts how often drawing was turned off. Off, off, on leaves one lock, and an extra on
      // stays at 0 instead of going negative, which would swallow the next off.
      if (Message.WParam == 1)
        FRedrawLocks = std::max(0, FRedrawLocks - 1);
      else
        ++FRedrawLocks;
      return false;
    case gui::CM_SHOWINGCHANGED: return CMShowingChanged(Message), true;
    case gui::CM_VISIBLECHANGED: return CMVisibleChanged(Message), true;
    case win::WM_SHOWWINDOW: return WMShowWindow(Message), true;
    case win::WM_CLOSE: return WMClose(Message), true;
    // The note is made for other code to see, and the system's question is still answered by the
    // saved procedure.
    case win::WM_QUERYENDSESSION: SessionEnding = true; return false;
    case win::WM_SETTINGCHANGE:
      FSkinData->FBgDirty = true;
      // The work area changes when the taskbar is moved or resized, so a minimise animation may
      // have to aim at another place.
      if (Message.WParam == win::SPI_SETWORKAREA) RetargetMinimizeAnim(*this);
      return false;
    default: return false;
  }
}

// Menus, the class library's notifications and the skin editor.
bool TsSkinProvider::MenuAndEditorMessage(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_INITMENUPOPUP: return WMInitMenuPopup(Message), true;
    case win::WM_ENTERIDLE: Message.Result = 0; return true;
    case gui::CM_MENUCHANGED: return CMMenuChanged(Message), true;
    case WM_CLASSLIBRARYQUERY:
    case WM_REGIONQUERY: Message.Result = 0; return true;
    case gui::CM_CONTROLLISTCHANGE: return CMControlListChange(Message), true;
    case win::WM_ENTERMENULOOP:
    case win::WM_EXITMENULOOP:
    case win::WM_MEASUREITEM:
    case win::WM_CONTEXTMENU:
    case win::WM_NOTIFY:
    case win::WM_STYLECHANGED:
    case gui::CM_FLOAT:
    case win::WM_MDIACTIVATE:
    case win::WM_MDIDESTROY:
    // MenuAndLibraryMessage calls the saved procedure itself, so these messages must be claimed,
    // or they would be handled twice.
    case win::WM_CHILDACTIVATE: return MenuAndLibraryMessage(Message), true;
    case win::WM_PARENTNOTIFY: return WMParentNotify(Message), true;
    case gui::CM_RECREATEWND: return RecreatePreviewWindow(*this, Message), true;
    case win::WM_COPYDATA: return EditorCopyData(*this, Message), true;
    case WM_SKINEDITOR: return EditorCommand(*this, Message), true;
    default: return false;
  }
}

}  // namespace skin
