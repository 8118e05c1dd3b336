#include "skin/adapters/MainWnd.h"

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterLink.h"
#include "skin/adapters/Subclassing.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/ManagerWatch.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"

namespace skin {

bool CreatingDialogChildren = false;
bool DefaultCustomFont = false;
bool RemovingAllAdapterItems = false;

namespace {

const win::WCHAR kNoTheme[] = u" ";

}  // namespace

TacMainWnd::TacMainWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                       bool /*Repaint*/)
    : Handle(Wnd), Manager(AManager), FLink(std::make_shared<TAdapterLink>()) {
  FLink->Adapter = this;
  // Visual styles would paint over the skin; a dialog keeps its own.
  FThemeWanted = Section != "DIALOG";
  if (Data) {
    CommonData = Data;
    if (!Manager) Manager = Data->SkinManager();
  } else {
    OwnsCommonData = true;
    CommonData = new TsCommonData(nullptr, true);
  }
  FManagerWatch = WatchManager(Manager);
  CommonData->SetCustomFont(DefaultCustomFont);
  if (CommonData->SkinSection().empty()) CommonData->SetSkinSection(Section);
  InDialog = CreatingDialogChildren;
}

bool TacMainWnd::FinishCreation(bool Repaint) {
  if (SetWindowThemeProc && FThemeWanted && !KeepsVisualStyles(Repaint)) {
    SetWindowThemeProc(Handle, kNoTheme, kNoTheme);
    FThemeOff = true;
  }
  SaveOwnParams();
  ParamsApplied = false;
  ReadWindowText();
  Attach(Repaint);
  if (!Attached()) {
    // Neither skinned nor half skinned: the control keeps all of its own look.
    RestoreOwnParams();
    Detached = true;
    return false;
  }
  if (gui::TControl* control = CommonData->FControl; control && MakesOwnerOpaque())
    control->SetControlStyle(control->ControlStyle().Include(gui::csOpaque));
  return true;
}

void TacMainWnd::Attach(bool /*Repaint*/) { SubclassWindow(this, Handle); }

namespace {

// A form's control adapter removing all its items leaves the windows alone, unless the skin
// itself is going.
bool LeavesWindow(const TsSkinManager* Manager) {
  return RemovingAllAdapterItems && !(Manager && Manager->RemovingSkin());
}

}  // namespace

void TacMainWnd::DetachInDestructor() {
  if (!CommonData || Detached || !Manager) return;
  if (!LeavesWindow(Manager)) {
    GiveProcBack(this, Handle);
    RestoreOwnParams();
  }
  Detached = true;
}

TacMainWnd::~TacMainWnd() {
  const bool leaveWindow = LeavesWindow(Manager);
  DetachInDestructor();
  // Never leave the window pointing at a freed adapter.
  if (GetWndAdapter(Handle) == this) win::RemovePropA(Handle, kAdapterProp);
  // Visual styles come back however the adapter was detached.
  if (FThemeOff && SetWindowThemeProc && !leaveWindow && win::IsWindow(Handle))
    SetWindowThemeProc(Handle, nullptr, nullptr);
  // Whatever still calls this adapter's procedure now reaches the one it replaced.
  FLink->SavedProc = SavedProcAddress;
  FLink->SavedMethod = SavedWindowProc;
  ForwardLinkThunk(*FLink, Handle);
  FLink->Adapter = nullptr;
  if (OwnsCommonData) delete CommonData;
  CommonData = nullptr;
  Manager = nullptr;
}

void DispatchToAdapter(TacMainWnd* Adapter, gui::TMessage& Message) {
  // Counted down however the message ends: a raise that left the count up would keep an
  // adapter freed meanwhile for ever, and defer every later FreeAdapter of one still alive.
  struct TDepth {
    TacMainWnd* Adapter;
    ~TDepth() {
      if (--Adapter->FMessageDepth == 0 && Adapter->FFreePending) delete Adapter;
    }
  };
  ++Adapter->FMessageDepth;
  const TDepth depth{Adapter};
  if (Message.Msg == CacheRefusedMessage()) {
    Adapter->FCacheRefusal.Report(Adapter->CommonData ? Adapter->CommonData->FControl : nullptr);
    return;
  }
  const bool painting = IsPaintingMessage(Message.Msg);
  if (painting && Adapter->FCacheRefusal.Refused(Adapter->Handle)) return Adapter->PaintUnskinned(Message);
  try {
    Adapter->SkinWndProc(Message);
  } catch (const gui::EOutOfResources&) {
    // Raised on, the failure would reach the message loop from inside painting, and the error
    // box, taking the focus and repainting the window, would raise it again.
    Adapter->FCacheRefusal.Refuse(Adapter->Handle);
    if (painting) Adapter->PaintUnskinned(Message);
    return;
  }
  if (painting) Adapter->FCacheRefusal.Made();
}

void TacMainWnd::PaintUnskinned(gui::TMessage& Message) {
  // The skin's paint may have begun and validated the window: all of it is the platform's now.
  if (Message.Msg == win::WM_PAINT && !Message.WParam) win::InvalidateRect(Handle, nullptr, true);
  PassOn(Message);
}

void FreeAdapter(TacMainWnd* Adapter) {
  if (!Adapter) return;
  if (Adapter->FMessageDepth > 0) {
    // The skin data it reads to let go of the window may go with its owner before the message
    // returns: let go now, and free only the adapter later.
    Adapter->DetachInDestructor();
    Adapter->FFreePending = true;
  } else {
    delete Adapter;
  }
}

void TacMainWnd::ReadWindowText() { WindowText = WindowTextOf(Handle); }

win::LRESULT TacMainWnd::CallPrevWndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM& LParam) {
  if (SavedWindowProc) {
    gui::TMessage message{Msg, WParam, LParam, 0};
    SavedWindowProc(message);
    LParam = message.LParam;
    return message.Result;
  }
  if (SavedProcAddress) return win::CallWindowProcA(SavedProcAddress, Wnd, Msg, WParam, LParam);
  return 0;
}

bool TacMainWnd::LeftToControl(const gui::TMessage& Message) const {
  return Message.Msg != SM_ALPHACMD && !CommonData->Skinned();
}

bool TacMainWnd::AnsweredUnskinned(gui::TMessage& Message) const {
  if (Message.Msg != SM_ALPHACMD || SkinCmdOf(Message.WParam) != SMC_ISSKINNED || CommonData->Skinned()) return false;
  Message.Result = 0;
  return true;
}

void TacMainWnd::SkinWndProc(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_DESTROY:
    case win::WM_NCDESTROY:
      if (CommonData && CommonData->FGlowIndex >= 0) {
        StopGlowEffect(CommonData->FGlowIndex);
        CommonData->FGlowIndex = -1;
      }
      PassDestroy(Message);
      return;
    case win::WM_SIZE:
      if (CommonData) CommonData->FBgDirty = true;
      break;
    case win::WM_SETTEXT:
      PassOn(Message);
      ReadWindowText();
      return;
    case win::WM_UPDATEUISTATE:
      return;
    case win::WM_MOUSEMOVE:
      if (DefaultManager && !DefaultManager->ComponentState().Contains(gui::csDesigning) &&
          win::IsWindowEnabled(Handle) && DefaultManager->HoveredWindow() != Handle)
        DefaultManager->SetHoveredControl(Handle);
      break;
    case win::WM_PRINT:
      Message.Result = win::SendMessageA(Handle, win::WM_PAINT, Message.WParam, Message.LParam);
      return;
    default:
      break;
  }
  HandleSkinCmd(Message);
}

void TacMainWnd::PassDestroy(gui::TMessage& Message) {
  if (!HasPrevProc()) {
    // Sending the message to the window again would come straight back here.
    Message.Result = win::DefWindowProcA(Handle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  PassOn(Message);
  if (Message.Result != 0) return;
  try {
    DetachOnDestroy();
  } catch (...) {
    // The window goes either way; its result stays the previous procedure's.
  }
}

void TacMainWnd::DetachOnDestroy() {
  TacMainWnd* self = this;
  UnsubclassAdapter(Handle, false, false, self);
}

void TacMainWnd::TakeNewSkin() {
  CommonData->ResolveIndexes();
  if (!ParamsApplied || CommonData->Skinned()) return;
  RestoreOwnColors();
  ParamsApplied = false;
}

void TacMainWnd::HandleSkinCmd(gui::TMessage& Message) {
  TsSkinManager* manager = CommonData ? CommonData->SkinManager() : nullptr;
  if (!manager || !manager->Active() || Message.Msg != SM_ALPHACMD) return PassOn(Message);
  const bool ours = Message.LParam == win::LPARAM(manager);
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      if (ours) {
        TakeNewSkin();
        CommonData->FBgDirty = true;
        BroadcastSkinMsg(CommonData->FControl, Handle, Message);
      }
      return PassOn(Message);
    case SMC_REMOVESKIN:
      if (ours) RestoreOwnParams();
      return PassOn(Message);
    case SMC_REFRESH:
      if (!ours) return PassOn(Message);
      CommonData->ResolveIndexes();
      CommonData->FBgDirty = true;
      CommonData->FInUpdate = false;
      if (win::IsWindowVisible(Handle)) win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      return;
    case SMC_PARENTUPDATED:
      if (!CommonData->FInUpdate) return PassOn(Message);
      CommonData->FInUpdate = false;
      CommonData->FInUpdate = CommonData->IsUpdating();
      if (!CommonData->FInUpdate)
        win::RedrawWindow(Handle, nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
      return;
    case SMC_ISSKINNED:
      Message.Result = 1;
      return;
    case SMC_ISUPDATING:
      Message.Result = CommonData->FInUpdate ? 1 : 0;
      return;
    case SMC_SETSECTION:
      if (Message.LParam) CommonData->SetSkinSection(reinterpret_cast<TacSectionInfo*>(Message.LParam)->Name);
      return PassOn(Message);
    case SMC_ISTRANSPARENT:
      if (!CommonData->FControl) return PassOn(Message);
      HandleSkinCommand(Message, CommonData);
      return;
    case SMC_GETBGCOLOR:
      PassOn(Message);
      if (Message.Result == 0) Message.Result = win::LRESULT(CommonData->BgColorFor(0, Handle));
      return;
    case SMC_UPDATEBGCACHE:
      UpdateBGCache(CommonData, Handle, false);
      return PassOn(Message);
    case SMC_GETBGINFO:
      if (Message.LParam) CommonData->FillBgInfo(*reinterpret_cast<TacBgInfo*>(Message.LParam), 0, Handle);
      return;
    case SMC_PRINTING:
      if (Message.LParam) CommonData->FStateFlags |= sfPrinting;
      else CommonData->FStateFlags &= uint16_t(~sfPrinting);
      CommonData->FPrintDC = reinterpret_cast<win::HDC>(Message.LParam);
      return PassOn(Message);
    case SMC_GETAPPLICATION:
      Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
      return;
    default:
      return PassOn(Message);
  }
}

}  // namespace skin
