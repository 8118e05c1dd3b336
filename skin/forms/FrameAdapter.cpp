// The frame adapter's life and window procedure; its painting is in FrameAdapterPaint.cpp.
#include "skin/forms/FrameAdapter.h"

#include <utility>

#include "platform/gui/controls/MenuComponents.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/forms/Frames.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

namespace {

// A null owner also raises, because dynamic_cast of null gives null. The fixed text stands in
// whenever the looked-up one is empty, so the exception always carries a message.
gui::TWinControl* FrameOwner(gui::TComponent* AOwner) {
  if (auto* frame = dynamic_cast<gui::TCustomFrame*>(AOwner)) return frame;
  const std::string& text = SkinText(acs_FrameAdapterError);
  throw gui::Exception(text.empty() ? std::string(FrameAdapterErrorText) : text);
}

// The null rectangle and null region make the call cover the entire client area; Flags decide
// about erasing, children and the non-client frame.
void RedrawWhole(gui::TWinControl* Control, win::UINT Flags) {
  if (Control->HandleAllocated()) win::RedrawWindow(Control->WindowHandle(), nullptr, nullptr, Flags);
}

bool ThirdPartyRule(const TsSkinManager* Manager) {
  return Manager && Manager->SkinningRules().Contains(srThirdParty);
}

}  // namespace

// The order matters. FrameOwner may throw, so it runs before the frame is touched, and FSkinData
// has to exist before WindowProc is replaced, because FrameWndProc reaches it through Manager()
// and Inactive().
TsFrameAdapter::TsFrameAdapter(gui::TComponent* AOwner) : gui::TComponent(AOwner) {
  gui::TWinControl* frame = FrameOwner(AOwner);
  FSkinData = std::make_unique<TsCommonData>(frame, true);
  // A section equal to the upper-cased class name counts as unset, just like an empty one; any
  // other name is kept.
  if (FSkinData->SkinSection().empty() || FSkinData->SkinSection() == gui::UpperCase(ClassName()))
    FSkinData->SetSkinSection("GROUPBOX");
  FSkinData->FCtrlKind = ckFrameAdapter;
  FFrame = frame;
  // PassOn calls this saved procedure, so it must be taken before the next line overwrites it.
  SavedWindowProc = frame->WindowProc;
  frame->WindowProc = gui::Bind(this, &TsFrameAdapter::FrameWndProc);
  AfterConstruction();
}

// The query is put to the frame whose procedure was just replaced. At run time AnswerSkinCommand
// replies 1 to SMC_ISSKINNED, while in design mode FrameWndProc hands the command to the saved
// procedure. A frame without a window handle resolves its section in either case.
void TsFrameAdapter::AfterConstruction() {
  if (FFrame && (QueryControlCmd(FFrame, SMC_ISSKINNED) == 1 || !FFrame->HandleAllocated()))
    FSkinData->ResolveIndexes();
}

// The scroll adapter goes first, while FFrame can still supply the window handle. The old
// WindowProc is put back before FSkinData is released, since a message arriving in between would
// otherwise make FrameWndProc use freed data.
TsFrameAdapter::~TsFrameAdapter() {
  FreeScrollAdapter();
  if (FFrame && SavedWindowProc) FFrame->WindowProc = SavedWindowProc;
  FFrame = nullptr;
  FSkinData.reset();
}

void TsFrameAdapter::FreeScrollAdapter() {
  if (!FScrollWnd) return;
  // The field is cleared before the unsubclassing, so code that runs during that call already sees
  // no scroll adapter and a second FreeScrollAdapter returns at once.
  TacScrollWnd* scroll = std::exchange(FScrollWnd, nullptr);
  UnsubclassScrollWnd(FFrame && FFrame->HandleAllocated() ? FFrame->WindowHandle() : nullptr, true, false, scroll);
}

bool TsFrameAdapter::Designing() const { return ComponentState().Contains(gui::csDesigning); }

void TsFrameAdapter::Loaded() {
  inherited::Loaded();
  if (!FFrame || QueryControlCmd(FFrame, SMC_ISSKINNED) != 1 || !FSkinData || !Manager()) return;
  FSkinData->ResolveIndexes();
  if (!Manager()->Skin().Data.Active || Designing()) return;
  HookPopupMenus();
  if (FSkinData->Skinned() && ThirdPartyRule(Manager())) NotifyFormSectionChanged(FFrame);
}

// Covers only the popup menus the frame itself owns as components. It runs from Loaded and again
// on each SMC_NEWSKIN from this manager, so the same menu can be handed over more than once.
void TsFrameAdapter::HookPopupMenus() {
  TsSkinManager* manager = Manager();
  if (!manager || !manager->SkinnedPopups() || !manager->Menus()) return;
  for (int i = 0; i < FFrame->ComponentCount(); ++i)
    if (auto* popup = dynamic_cast<gui::TPopupMenu*>(FFrame->Components(i)))
      manager->Menus()->HookMenuComponent(popup, true);
}

// The manager travels in LParam because receivers such as AnswerSkinCommand compare it with their
// own manager and ignore a new skin that comes from another.
void TsFrameAdapter::SkinChildren() {
  FSkinData->ResolveIndexes();
  gui::TMessage message{SM_ALPHACMD, MakeSkinCmdWParam(SMC_NEWSKIN, 1), win::LPARAM(Manager()), 0};
  BroadcastToControls(FFrame, message);
}

// The order of the tests counts: the two Going checks come before FSkinData is read, and the
// manager is tested for null before its skin is.
bool TsFrameAdapter::Inactive() const {
  const TsSkinManager* manager = Manager();
  return Going(this) || Going(FFrame) || !FSkinData->Skinned() || !manager || !manager->Skin().Data.Active;
}

// AnswerSkinCommand comes before the Inactive test because SMC_NEWSKIN has to reach an adapter
// that is not skinned yet. When it returns false the command goes on: to ActiveSkinCommand if the
// adapter is active, otherwise through InactiveMessage to the saved procedure.
void TsFrameAdapter::FrameWndProc(gui::TMessage& Message) {
  if (Designing()) return PassOn(Message);
  if (Message.Msg == SM_ALPHACMD && AnswerSkinCommand(Message)) return;
  if (Inactive()) return InactiveMessage(Message);
  if (Message.Msg == SM_ALPHACMD) return ActiveSkinCommand(Message);
  ActiveMessage(Message);
}

bool TsFrameAdapter::AnswerSkinCommand(gui::TMessage& Message) {
  // Only the new, remove and refresh commands use this test; SMC_GETSECTIONINFO carries an address
  // in LParam instead. With no manager, an LParam of 0 counts as a match, which is why SMC_REFRESH
  // still checks Manager() below.
  const bool own = Message.LParam == win::LPARAM(Manager());
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      if (!own) return false;
      BroadcastToControls(FFrame, Message);
      HandleCommonMessage(Message, FSkinData.get());
      HookPopupMenus();
      return true;
    case SMC_REMOVESKIN:
      if (!own) return false;
      FreeScrollAdapter();
      HandleCommonMessage(Message, FSkinData.get());
      BroadcastToControls(FFrame, Message);
      // SWP_FRAMECHANGED makes Windows recalculate the non-client area now that the scroll adapter
      // is gone. The zero position and size are ignored because of the NOMOVE and NOSIZE flags.
      if (FFrame->HandleAllocated())
        win::SetWindowPos(FFrame->WindowHandle(), nullptr, 0, 0, 0, 0,
                          win::SWP_FRAMECHANGED | win::SWP_NOMOVE | win::SWP_NOSIZE);
      RedrawWhole(FFrame, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                              win::RDW_FRAME);
      return true;
    case SMC_REFRESH:
      if (!own) return false;
      HandleCommonMessage(Message, FSkinData.get());
      FSkinData->ResolveIndexes();
      if (Manager()) {
        BroadcastToControls(FFrame, Message);
        RedrawWhole(FFrame, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW |
                                win::RDW_FRAME);
        UpdateScrollAdapter(FSkinData.get(), FScrollWnd);
      }
      return true;
    case SMC_ISSKINNED:
      Message.Result = 1;
      return true;
    case SMC_BEFOREREFRESH:
      BroadcastToControls(FFrame, Message);
      return false;
    case SMC_GETSECTIONINFO:
      if (Message.LParam) *reinterpret_cast<int32_t*>(Message.LParam) = FSkinData->FSectionIndex;
      return true;
    case SMC_BEFORESCROLL:
      // SMC_AFTERSCROLL repeats this test to turn drawing back on. Keep the two alike, or a frame
      // could be left with drawing switched off.
      if (QueryControlCmd(FFrame, SMC_ISTRANSPARENT) == 1 || FSkinData->RepaintNeeded())
        FFrame->Perform(win::WM_SETREDRAW, 0, 0);
      return false;
    case SMC_AFTERSCROLL:
      if (QueryControlCmd(FFrame, SMC_ISTRANSPARENT) == 1 || FSkinData->RepaintNeeded()) {
        FFrame->Perform(win::WM_SETREDRAW, 1, 0);
        // Turning WM_SETREDRAW back on does not repaint by itself, so what changed during the
        // scroll is drawn here.
        RedrawWhole(FFrame, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW | win::RDW_FRAME);
      }
      return false;
    case SMC_GETAPPLICATION:
      Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
      return true;
    default:
      return false;
  }
}

// A frame made after the skin was loaded becomes skinned the first time it shows.
void TsFrameAdapter::InactiveMessage(gui::TMessage& Message) {
  const TsSkinManager* manager = Manager();
  if (manager && manager->Skin().Data.Active &&
      (Message.Msg == gui::CM_VISIBLECHANGED || Message.Msg == gui::CM_SHOWINGCHANGED) && FFrame->HandleAllocated() &&
      !Going(this) && !Going(FFrame))
    SkinChildren();
  PassOn(Message);
}

void TsFrameAdapter::ActiveSkinCommand(gui::TMessage& Message) {
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_PARENTUPDATED:
      if (FSkinData->FInUpdate) {
        FSkinData->SetUpdatingFlag(false);
        RedrawWhole(FFrame, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
      }
      return;
    case SMC_SETUPDATING:
      FSkinData->SetUpdatingFlag(SkinCmdFlagSet(Message.WParam));
      for (int i = 0; i < FFrame->ControlCount(); ++i)
        FFrame->Controls(i)->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    case SMC_ISUPDATING:
      // The answer is 1 only when sfOpaque is clear and an update is pending; an opaque frame
      // answers 0 even during an update.
      Message.Result = !(FSkinData->FStateFlags & sfOpaque) && FSkinData->FInUpdate ? 1 : 0;
      return;
    case SMC_ISTRANSPARENT: {
      // A negative section index or a missing manager gives a null section and the answer 0. With
      // a section, GradientPercent 0 and ImagePercent 30 sum to 30 and give 1; if both are 0,
      // RepaintNeeded decides.
      const TsGeneralData* section = FSkinData->FSectionIndex >= 0 && Manager() ? FSkinData->Section() : nullptr;
      Message.Result =
          section && (section->GradientPercent + section->ImagePercent > 0 || FSkinData->RepaintNeeded()) ? 1 : 0;
      return;
    }
    case SMC_GETBGCOLOR:
      Message.Result = win::LRESULT(BgColorAnswer());
      return;
    default:
      HandleCommonMessage(Message, FSkinData.get());
      return;
  }
}

void TsFrameAdapter::ActiveMessage(gui::TMessage& Message) {
  TsCommonData& data = *FSkinData;
  switch (Message.Msg) {
    case win::WM_MOVE:
    case win::WM_SIZE: {
      // A resize always dirties the background. A move does so only if RepaintNeeded says so, and
      // a background that is already dirty stays dirty.
      data.FBgDirty = data.FBgDirty || Message.Msg == win::WM_SIZE || data.RepaintNeeded();
      if (data.FBgDirty) {
        gui::TMessage changed{SM_ALPHACMD, MakeSkinCmdWParam(SMC_BGCHANGED, 1), 0, 0};
        FFrame->Broadcast(changed);
      }
      if (Message.Msg == win::WM_SIZE && FFrame->HandleAllocated())
        win::InvalidateRect(FFrame->WindowHandle(), nullptr, true);
      return PassOn(Message);
    }
    case win::WM_PAINT:
      if (!FFrame->Parent() || Going(this)) return PassOn(Message);
      PaintFrame(reinterpret_cast<win::HDC>(Message.WParam));
      Message.Result = 0;
      return;
    case win::WM_ERASEBKGND:
      if (!FFrame->Showing()) return PassOn(Message);
      if (AnimationRunning) return;
      data.FInUpdate = data.IsUpdating();
      // Painting is skipped during an update, and also while a background that depends on the
      // parent is still dirty. The result is 1 either way, so Windows does not erase the frame
      // itself.
      if (!data.FInUpdate && !(data.DependsOnParent() && data.FBgDirty))
        PaintFrameTo(reinterpret_cast<win::HDC>(Message.WParam));
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      // The message is not passed on, so the saved procedure draws no non-client area while the
      // skin is active.
      data.FInUpdate = data.IsUpdating();
      Message.Result = 0;
      return;
    case win::WM_PARENTNOTIFY: {
      // The low word of WParam holds the child event. Only creation and destruction matter here,
      // and neither counts while the adapter is loading or the frame is being created.
      const auto event = win::LOWORD(win::DWORD(Message.WParam));
      if ((event != win::WM_CREATE && event != win::WM_DESTROY) || ComponentState().Contains(gui::csLoading) ||
          FFrame->ControlState().Contains(gui::csCreating))
        return PassOn(Message);
      if (event == win::WM_CREATE) {
        if (FFrame->HandleAllocated()) SkinChildren();
        if (ThirdPartyRule(Manager())) NotifyFormSectionChanged(FFrame);
      }
      PassOn(Message);
      // The bars are updated last, once the saved procedure has dealt with the child that came or
      // went.
      UpdateBars(FScrollWnd, false);
      return;
    }
    case win::WM_PRINT: {
      // The update flag is cleared before painting to the caller's DC, and the bars are painted
      // after the frame so that they lie on top.
      data.SetUpdatingFlag(false);
      const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
      if (ControlCanPaint(FFrame)) {
        PaintFrameTo(dc);
        if (FScrollWnd) FScrollWnd->PaintBars(dc);
      }
      return;
    }
    case gui::CM_VISIBLECHANGED:
      data.FBgDirty = true;
      PassOn(Message);
      // The command re-enters FrameWndProc and, with the manager in LParam, passes the own test in
      // AnswerSkinCommand, which resolves the section again, redraws the frame and updates the
      // scroll adapter.
      if (TsSkinManager* manager = Manager())
        FFrame->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_REFRESH), win::LPARAM(manager));
      return;
    case gui::CM_MOUSEENTER:
      PassOn(Message);
      if (DefaultManager && FFrame->HandleAllocated()) DefaultManager->SetHoveredControl(FFrame->WindowHandle());
      return;
    case gui::CM_SHOWINGCHANGED:
      // The saved procedure runs first, so the scroll adapter is updated after the frame has
      // handled its change of showing state.
      PassOn(Message);
      UpdateScrollAdapter(FSkinData.get(), FScrollWnd);
      if (ThirdPartyRule(Manager())) NotifyFormSectionChanged(FFrame);
      return;
    default:
      return PassOn(Message);
  }
}

QUORVEX_PUBLISHED_DEF(TsFrameAdapter, QUORVEX_READONLY(SkinData))

}  // namespace skin
