/*
 * Gives a scrolling window two skinned bars by handling its messages ahead of its previous
 * procedure. SkinWndProc first settles destruction and the detached and unskinned cases, then
 * sends skin commands to HandleSkinCmd and the rest to HandleWindowMessage. WM_NCCALCSIZE is the
 * source of the layout: it measures the frame edges and decides which bars are visible, and the
 * bar rectangles and hit tests are computed from those fields, so they mean something only after a
 * layout pass. UpdateBars re-reads the scroll state once the window has handled a message that may
 * have moved it. TacBaseWnd wraps the same handler with extra repaints before and after.
 */
#include "skin/adapters/ScrollWnd.h"

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/SkinManager.h"

namespace skin {

namespace {

// The system's scroll command for a vertical bar.
constexpr win::WPARAM kSysVScroll = 0xF077;

}  // namespace

TacScrollWnd::~TacScrollWnd() {
  HorzBar.reset();
  VertBar.reset();
}

void TacScrollWnd::Attach(bool Repaint) { SubclassWithBars(this, Handle, Repaint); }

// Works inwards from the window rectangle: the frame edges go first, then the strip of the
// vertical bar on whichever side it lies. In a window 200 wide and 100 high with edges of 2 and
// bars 17 thick, the vertical one on the right, the result is 2..181 by 81..98. A missing or
// hidden bar counts as 0 thick, so its own rectangle comes out empty.
void TacScrollWnd::GetHorzBarRect(gui::TRect& R) const {
  win::GetWindowRect(Handle, &R);
  const int vert = VertBar && VertBar->Visible ? GetScrollBarMetric(*VertBar, true, false) : 0;
  const int horz = HorzBar && HorzBar->Visible ? GetScrollBarMetric(*HorzBar, true, false) : 0;
  R.left += EdgeLeft;
  R.right -= EdgeRight;
  if (LeftScrollBar) R.left += vert;
  else R.right -= vert;
  R.bottom -= EdgeBottom;
  R.top = R.bottom - horz;
}

// Stops above the horizontal bar, so the two never overlap and a corner box is left between them.
// In the 200 by 100 example this gives 181..198 by 2..81.
void TacScrollWnd::GetVertBarRect(gui::TRect& R) const {
  win::GetWindowRect(Handle, &R);
  const int vert = VertBar && VertBar->Visible ? GetScrollBarMetric(*VertBar, true, false) : 0;
  const int horz = HorzBar && HorzBar->Visible ? GetScrollBarMetric(*HorzBar, true, false) : 0;
  R.top += EdgeTop;
  R.bottom -= horz + EdgeBottom;
  if (LeftScrollBar) {
    R.left += EdgeLeft;
    R.right = R.left + vert;
  } else {
    R.right -= EdgeRight;
    R.left = R.right - vert;
  }
}

// Leaves R untouched when it returns false.
bool TacScrollWnd::GetBarRect(int Kind, gui::TRect& R) const {
  if (Kind == sbkHorz) GetHorzBarRect(R);
  else if (Kind == sbkVert) GetVertBarRect(R);
  else return false;
  return true;
}

win::LRESULT TacScrollWnd::WMNCCalcSize(win::WPARAM WParam, win::LPARAM LParam) {
  // With a non-zero WParam the rectangle is the first of three in a structure, otherwise LParam
  // points straight at it. Either way it holds the window rectangle on entry and must hold the
  // client rectangle on return.
  win::RECT* rect = WParam ? &reinterpret_cast<win::NCCALCSIZE_PARAMS*>(LParam)->rgrc[0]
                           : reinterpret_cast<win::RECT*>(LParam);
  // Copied now because the previous procedure overwrites the rectangle in place.
  const win::RECT before = *rect;
  const win::DWORD style = win::DWORD(win::GetWindowLongA(Handle, win::GWL_STYLE));
  win::LRESULT result;
  // The previous procedure lays the client out as if there were no scroll bars.
  if (style & (win::WS_HSCROLL | win::WS_VSCROLL)) {
    // SetWindowLongA sends WM_STYLECHANGED before it returns, and the flag makes
    // HandleWindowMessage answer that with 0 instead of treating it as a real change. The original
    // style has to be back before the flag drops, since the style bits stay the record of which
    // bars the window wants.
    InternalChange = true;
    win::SetWindowLongA(Handle, win::GWL_STYLE, win::LONG(style & ~(win::WS_HSCROLL | win::WS_VSCROLL)));
    result = CallPrevWndProc(Handle, win::WM_NCCALCSIZE, WParam, LParam);
    win::SetWindowLongA(Handle, win::GWL_STYLE, win::LONG(style));
    InternalChange = false;
  } else {
    result = CallPrevWndProc(Handle, win::WM_NCCALCSIZE, WParam, LParam);
  }
  const win::RECT after = *rect;
  // The edges are whatever the previous procedure took off each side, without the bars. A left
  // side going from 100 to 102 gives EdgeLeft 2.
  EdgeLeft = after.left - before.left;
  EdgeRight = before.right - after.right;
  EdgeTop = after.top - before.top;
  EdgeBottom = before.bottom - after.bottom;
  if (!HorzBar || !VertBar) return result;
  const int width = after.right - after.left;
  // A bar needs both its style bit and enough room: one 17 thick in a client area 12 high is
  // hidden and takes no space. Both tests use the client area from before either bar was
  // subtracted, so the first bar does not influence the second.
  HorzBar->StyleFlags = (style & win::WS_HSCROLL) ? 8 : 0;
  const int horz = GetScrollBarMetric(*HorzBar, true, false);
  HorzBar->Visible = HorzBar->StyleFlags && horz <= after.bottom - after.top;
  if (HorzBar->Visible) rect->bottom -= horz;
  VertBar->StyleFlags = (style & win::WS_VSCROLL) ? 8 : 0;
  const int vert = GetScrollBarMetric(*VertBar, true, false);
  VertBar->Visible = VertBar->StyleFlags && vert <= width;
  if (VertBar->Visible) {
    if (LeftScrollBar) rect->left += vert;
    else rect->right -= vert;
  }
  return result;
}

win::LRESULT TacScrollWnd::WMNCHitTest(win::WPARAM WParam, win::LPARAM LParam) {
  // The signed casts matter on monitors left of or above the primary one, where screen coordinates
  // are negative: a low word of 0xFFF6 has to become -10, not 65526.
  const win::POINT p{int16_t(win::LOWORD(win::DWORD(LParam))), int16_t(win::HIWORD(win::DWORD(LParam)))};
  gui::TRect horz{}, vert{};
  if (HorzBar && VertBar) {
    GetHorzBarRect(horz);
    GetVertBarRect(vert);
    // The scroll codes returned here come back as WParam of the non-client mouse messages, where
    // HandleWindowMessage uses them to recognise a press on a bar.
    if (HorzBar->Visible && win::PtInRect(&horz, p)) return ScrollBarShown(*HorzBar) ? win::HTHSCROLL : win::HTNOWHERE;
    if (VertBar->Visible && win::PtInRect(&vert, p)) return ScrollBarShown(*VertBar) ? win::HTVSCROLL : win::HTNOWHERE;
    // The box spans from the end of the horizontal bar to the far side of the vertical one,
    // 181..198 by 81..98 in the example above. If either bar is hidden it is empty and no point
    // hits it.
    const gui::TRect corner = gui::Rect(horz.right, horz.top, vert.right, horz.bottom);
    if (win::PtInRect(&corner, p) && IsGripCorner(corner)) return win::HTBOTTOMRIGHT;
  }
  return CallPrevWndProc(Handle, win::WM_NCHITTEST, WParam, LParam);
}

win::LRESULT TacScrollWnd::WMStyleChanged(win::WPARAM WParam, win::LPARAM LParam) {
  // GWL_EXSTYLE is negative while WParam is unsigned, hence the cast. The new side takes effect in
  // the rectangles at once and in the client area at the next WM_NCCALCSIZE.
  if (win::GWL_EXSTYLE == int(WParam) && LParam)
    LeftScrollBar = reinterpret_cast<const win::STYLESTRUCT*>(LParam)->styleNew & win::WS_EX_LEFTSCROLLBAR;
  return CallPrevWndProc(Handle, win::WM_STYLECHANGED, WParam, LParam);
}

void TacScrollWnd::DetachOnDestroy() {
  // UnsubclassScrollWnd takes the pointer by reference, so it gets a local copy. FreeIt is false
  // because the adapter is still running this method.
  TacScrollWnd* self = this;
  UnsubclassScrollWnd(Handle, false, false, self);
}

void TacScrollWnd::SkinWndProc(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_DESTROY:
    // Taken before the detached and skinned checks, so that teardown runs in every state.
    case win::WM_NCDESTROY:
      PassDestroy(Message);
      return;
    case win::WM_UPDATEUISTATE:
      return;
    case gui::CM_RECREATEWND:
      if (!win::IsWindowVisible(Handle) && CommonData && dynamic_cast<gui::TComboBox*>(CommonData->FControl)) return;
      break;
    default:
      break;
  }
  // A detached adapter still in a chain stands aside.
  if (Detached) return PassOn(Message);
  // An unskinned window must still hear SMC_NEWSKIN from its own manager, as that is how it can
  // become skinned. The command is passed on afterwards as well.
  if (!CommonData || !CommonData->Skinned()) {
    if (CommonData && Message.Msg == SM_ALPHACMD) {
      const int cmd = SkinCmdOf(Message.WParam);
      if (cmd == SMC_NEWSKIN && Message.LParam == win::LPARAM(CommonData->SkinManager())) TakeNewSkin();
      // A control still in the colours of a skin whose indexes no longer fit the loaded one
      // must be reached by the next skin, which gives them back if it lacks the section.
      if (cmd == SMC_ISSKINNED && ParamsApplied) {
        Message.Result = 1;
        return;
      }
    }
    return PassOn(Message);
  }
  if (Message.Msg == SM_ALPHACMD) return HandleSkinCmd(Message);
  HandleWindowMessage(Message);
}

void TacScrollWnd::HandleSkinCmd(gui::TMessage& Message) {
  // LParam names the manager that sent the command. New skin, removal and refresh from another
  // manager are passed on without touching this window.
  const bool ours = Message.LParam == win::LPARAM(CommonData->SkinManager());
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      if (ours) {
        // The window switches first, so that receivers of the broadcast already find it with the
        // new skin.
        TakeNewSkin();
        BroadcastSkinMsg(CommonData->FControl, Handle, Message);
      }
      return PassOn(Message);
    case SMC_REMOVESKIN:
      if (ours) RestoreOwnParams();
      return PassOn(Message);
    case SMC_REFRESH:
      if (ours) {
        CommonData->ResolveIndexes();
        CommonData->FBgDirty = true;
      }
      return PassOn(Message);
    case SMC_PARENTUPDATED:
      if (CommonData->FInUpdate) {
        // The flag is recomputed, not just cleared. If IsUpdating still answers true, the bars
        // stay unpainted; otherwise the whole window is invalidated, frame and children included.
        CommonData->FInUpdate = false;
        CommonData->FInUpdate = CommonData->IsUpdating();
        if (!CommonData->FInUpdate)
          win::RedrawWindow(Handle, nullptr, nullptr,
                            win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_FRAME);
      }
      return PassOn(Message);
    case SMC_ISSKINNED:
      Message.Result = 1;
      return;
    case SMC_SETUPDATING:
      CommonData->SetUpdatingFlag(win::LOWORD(win::DWORD(Message.WParam)) == 1);
      return PassOn(Message);
    case SMC_SETSECTION:
      if (Message.LParam) CommonData->SetSkinSection(reinterpret_cast<TacSectionInfo*>(Message.LParam)->Name);
      return PassOn(Message);
    case SMC_GETBGCOLOR:
      // The previous procedure answers first, and the adapter's colour fills in only for a result
      // of 0. SMC_GETBGINFO works the same way, with btNotReady as the sign that nobody has
      // answered.
      PassOn(Message);
      if (Message.Result == 0) Message.Result = win::LRESULT(CommonData->BgColorFor(0, Handle));
      return;
    case SMC_GETBGINFO:
      PassOn(Message);
      if (auto* info = reinterpret_cast<TacBgInfo*>(Message.LParam); info && info->BgType == btNotReady)
        CommonData->FillBgInfo(*info, 0, Handle);
      return;
    case SMC_GETAPPLICATION:
      Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
      return;
    default:
      return PassOn(Message);
  }
}

void TacScrollWnd::HandleWindowMessage(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_STYLECHANGED:
      Message.Result = InternalChange ? 0 : WMStyleChanged(Message.WParam, Message.LParam);
      return;
    case win::WM_NCCALCSIZE:
      Message.Result = WMNCCalcSize(Message.WParam, Message.LParam);
      return;
    case win::WM_NCHITTEST:
      Message.Result = WMNCHitTest(Message.WParam, Message.LParam);
      return;
    case win::WM_NCPAINT:
      // The frame is drawn first, so that the skinned bars lie over whatever it drew there.
      PassOn(Message);
      if (win::IsWindowVisible(Handle)) {
        // The flag is refreshed here because UpdateBars reads only the stored value and would
        // otherwise act on an old one.
        CommonData->FInUpdate = CommonData->IsUpdating();
        if (!CommonData->FInUpdate && !Scrolling) PaintBars(nullptr);
      }
      return;
    case win::WM_NCMOUSEMOVE:
      Message.Result = WMNCMouseMove(Message.WParam, Message.LParam);
      return;
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCLBUTTONDBLCLK:
      // A press on a bar must not reach the previous procedure: the default handling would start
      // the system's own scroll loop and draw the standard bar over the skinned one.
      if (Message.WParam == win::WPARAM(win::HTHSCROLL) || Message.WParam == win::WPARAM(win::HTVSCROLL))
        Message.Result = StartBarTracking(Message.WParam, Message.LParam);
      else
        PassOn(Message);
      return;
    case win::WM_NCRBUTTONDOWN:
    case win::WM_NCRBUTTONUP:
    case win::WM_NCMBUTTONDOWN:
    case win::WM_NCMBUTTONUP:
      // No scroll-bar context menu over a skinned bar.
      if (Message.WParam == win::WPARAM(win::HTHSCROLL) || Message.WParam == win::WPARAM(win::HTVSCROLL))
        Message.Result = 0;
      else
        PassOn(Message);
      return;
    case win::WM_SYSCOMMAND:
      if (win::LOWORD(win::DWORD(Message.WParam)) == kSysVScroll) return;
      return PassOn(Message);
    case win::WM_TIMER:
      Message.Result = WMTimer(Message.WParam, Message.LParam);
      // Skipped during a scroll or thumb drag, so that the bars are not re-read in the middle of
      // it.
      if (!Scrolling && !ThumbTracking) UpdateBars(this, true);
      return;
    case win::WM_MOUSEMOVE:
      Message.Result = WMMouseMove(Message.WParam, Message.LParam);
      return;
    case win::WM_LBUTTONUP:
      Message.Result = EndScrollTracking(Message.WParam, Message.LParam);
      return;
    case win::WM_CAPTURECHANGED:
    case win::WM_CANCELMODE:
      // The tracking state is dropped before the window itself learns of the lost capture.
      CaptureLost();
      return PassOn(Message);
    case gui::CM_UIACTIVATE:
      PassOn(Message);
      // The size stays the same; SWP_FRAMECHANGED is what counts, as it forces a new
      // WM_NCCALCSIZE. A stored width of 0 means there is no measured size, and passing it would
      // collapse the window.
      if (WindowWidth != 0 && Message.Result == 0)
        win::SetWindowPos(Handle, nullptr, 0, 0, WindowWidth, WindowHeight,
                          win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_FRAMECHANGED | win::SWP_NOCOPYBITS |
                              win::SWP_NOOWNERZORDER | win::SWP_NOSENDCHANGING);
      return;
    default:
      break;
  }
  PassOn(Message);
  // Done after PassOn, when the window has already moved its scroll position.
  if (((Message.Msg == win::WM_MOUSEWHEEL || Message.Msg == gui::CM_MOUSEWHEEL) && !Scrolling) ||
      Message.Msg == gui::CM_FOCUSCHANGED)
    UpdateBars(this, true);
}

void UpdateBars(TacScrollWnd* Adapter, bool Repaint) {
  if (!Adapter || !win::IsWindowVisible(Adapter->Handle) || !Adapter->HorzBar || !Adapter->VertBar) return;
  if (Adapter->CommonData && Adapter->CommonData->FInUpdate) return;
  Adapter->HorzBar->ReadScrollInfo();
  Adapter->VertBar->ReadScrollInfo();
  if (Repaint && !AnimationRunning) Adapter->PaintBars(nullptr);
}

void TacBaseWnd::SkinWndProc(gui::TMessage& Message) {
  if (Detached || !CommonData || !CommonData->Skinned()) return TacScrollWnd::SkinWndProc(Message);
  const int cmd = Message.Msg == SM_ALPHACMD ? SkinCmdOf(Message.WParam) : 0;
  if (cmd == SMC_REFRESH && Message.LParam == win::LPARAM(CommonData->SkinManager())) {
    TacScrollWnd::SkinWndProc(Message);
    // Sent instead of invalidated, so the frame and bars are redrawn at once through the
    // WM_NCPAINT branch, after the base class has resolved the new skin indexes.
    if (win::IsWindowVisible(Handle)) win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
    return;
  }
  if (cmd == SMC_UPDATEBGCACHE) UpdateBGCache(CommonData, Handle, false);
  switch (Message.Msg) {
    case win::WM_SIZE:
      // Marked before the base class handles the message, so that nothing painted during it relies
      // on a background of the old size.
      CommonData->FBgDirty = true;
      break;
    case win::WM_SETCURSOR:
      return PassOn(Message);
    case gui::CN_KEYDOWN:
      return;
    default:
      break;
  }
  TacScrollWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_SIZE:
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
      // The window has handled the scroll or resize by now, so the re-read picks up the new
      // position and range.
      if (!Scrolling) UpdateBars(this, true);
      break;
    case win::WM_ENABLE:
    case gui::CM_ENABLEDCHANGED:
      if (win::IsWindowVisible(Handle)) win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace skin
