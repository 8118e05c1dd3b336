// The tree's window messages: the handlers by message number, the timer dispatch, and the
// messages no other area owns (non-client size and hit test, enabling, cancel mode, the 3-D
// look).
#include <algorithm>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;
using namespace win;

void TBaseVirtualTree::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHANGESTATE: return WMChangeState(Message);
    case WM_NCDESTROY: return WMNCDestroy(Message);
    case WM_TIMER: return WMTimer(Message);
    case WM_KEYDOWN: return WMKeyDown(Message);
    case WM_KEYUP: return WMKeyUp(Message);
    case WM_GETDLGCODE: return WMGetDlgCode(Message);
    case WM_SETFOCUS: return WMSetFocus(Message);
    case WM_KILLFOCUS: return WMKillFocus(Message);
    case WM_CHAR: return WMChar(Message);
    case WM_LBUTTONDOWN: return WMLButtonDown(Message);
    case WM_LBUTTONUP: return WMLButtonUp(Message);
    case WM_LBUTTONDBLCLK: return WMLButtonDblClk(Message);
    case WM_RBUTTONDOWN: return WMRButtonDown(Message);
    case WM_RBUTTONUP: return WMRButtonUp(Message);
    case WM_CONTEXTMENU: return WMContextMenu(Message);
    case WM_RBUTTONDBLCLK: return WMRButtonDblClk(Message);
    case WM_MBUTTONDOWN: return WMMButtonDown(Message);
    case WM_MBUTTONUP: return WMMButtonUp(Message);
    case WM_MBUTTONDBLCLK: return WMMButtonDblClk(Message);
    case WM_SETCURSOR: return WMSetCursor(Message);
    case CM_MOUSELEAVE: return CMMouseLeave(Message);
    case WM_PAINT: return WMPaint(Message);
    case WM_PRINT: return WMPrint(Message);
    case WM_PRINTCLIENT: return WMPrintClient(Message);
    case WM_NCPAINT: return WMNCPaint(Message);
    case WM_NCCALCSIZE: return WMNCCalcSize(Message);
    case WM_NCHITTEST: return WMNCHitTest(Message);
    case WM_ERASEBKGND: Message.Result = 1; return;  // every pixel comes from PaintTreeArea
    case CM_COLORCHANGED: return CMColorChanged(Message);
    case CM_FONTCHANGED: return CMFontChanged(Message);
    case CM_SYSCOLORCHANGE: return CMSysColorChange(Message);
    case WM_THEMECHANGED: return WMThemeChanged(Message);
    case WM_VSCROLL: return WMVScroll(Message);
    case WM_HSCROLL: return WMHScroll(Message);
    case WM_SIZE: return WMSize(Message);
    case CM_MOUSEWHEEL: return CMMouseWheel(Message);
    case CM_BIDIMODECHANGED: return CMBiDiModeChanged(Message);
    case CM_HINTSHOW: return CMHintShow(Message);
    case CM_HINTSHOWPAUSE: return CMHintShowPause(Message);
    case WM_CANCELMODE: return WMCancelMode(Message);
    case WM_ENABLE: return WMEnable(Message);
    case CM_ENABLEDCHANGED: return CMEnabledChanged(Message);
    case CM_CTL3DCHANGED: return CMCtl3DChanged(Message);
    case CM_BORDERCHANGED: return Header()->RefreshHeaderFrame();
    case WM_CUT: return CutToClipboard();
    case WM_COPY: return CopyToClipboard();
    case WM_PASTE: PasteFromClipboard(); return;
    case TVM_GETITEMRECT: return TVMGetItemRect(Message);
    case TVM_GETNEXTITEM: return TVMGetNextItem(Message);
    case TVM_GETITEMA: return TVMGetItemA(Message);
    case WM_GETOBJECT: return WMGetObject(Message);
    case CM_DRAG: return CMDrag(Message);
    case CM_BASE + 2000: Message.Result = 1; return;
  }
  inherited::Dispatch(Message);
}

// Timer 3 is the header's, which sees it first; other identifiers are not the tree's.
void TBaseVirtualTree::WMTimer(TMessage& Message) {
  switch (uintptr_t(Message.WParam)) {
    case ExpandTimer: return DoDragExpand();
    case EditTimer: return DoEdit();
    case ScrollTimer: return ScrollTimerTick();
    case ChangeTimer:
    case StructureChangeTimer: HandleChangeTimer(uintptr_t(Message.WParam)); return;
    case SearchTimer: return EndIncrementalSearch();
  }
}

// The system takes the mouse away: whatever the mouse or the keyboard had begun ends.
void TBaseVirtualTree::WMCancelMode(TMessage& Message) {
  for (uintptr_t timer : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) StopTimer(timer);
  FSearchBuffer.clear();
  FLastSearchNode = nullptr;
  DoStateChange({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                     tsOLEDragPending, tsLibDragPending});
  inherited::Dispatch(Message);
}

void TBaseVirtualTree::WMEnable(TMessage& Message) {
  DefaultHandler(Message);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE | RDW_INVALIDATE);
}

void TBaseVirtualTree::CMEnabledChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  if (IsDesigning() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_NOERASE | RDW_INVALIDATE);
}

// The client edge of a single border follows the 3-D look, so the window is made anew.
void TBaseVirtualTree::CMCtl3DChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  if (FBorderStyle == bsSingle && HandleAllocated()) RecreateWnd();
}

// The border of BorderWidth pixels and the header live in the non-client area, around and
// above the client rectangle.
void TBaseVirtualTree::WMNCCalcSize(TMessage& Message) {
  inherited::Dispatch(Message);
  if (!Message.LParam) return;
  RECT& client = *reinterpret_cast<RECT*>(Message.LParam);
  const int border = BorderWidth();
  client = {client.left + border, client.top + border, std::max(client.left + border, client.right - border),
            std::max(client.top + border, client.bottom - border)};
  if (Header()->Options().Contains(hoVisible)) client.top += Header()->Height();
}

// Over the header the system is told "border", so that clicks there come as non-client mouse
// messages for the header to handle. The system answers "bar" from the client area out to the
// window's edge; the bars are only their own width beside the client area, and the frame
// around them (BorderWidth, the bevel) is border.
void TBaseVirtualTree::WMNCHitTest(TMessage& Message) {
  inherited::Dispatch(Message);
  const POINT screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  if (Message.Result == HTVSCROLL || Message.Result == HTHSCROLL) {
    RECT c;
    win::GetClientRect(Handle(), &c);
    win::MapWindowPoints(Handle(), nullptr, reinterpret_cast<POINT*>(&c), 2);
    const bool leftBar = GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR;
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    const RECT bar = Message.Result == HTHSCROLL ? RECT{c.left, c.bottom, c.right, c.bottom + cy}
                     : leftBar                   ? RECT{c.left - cx, c.top, c.left, c.bottom}
                                                 : RECT{c.right, c.top, c.right + cx, c.bottom};
    if (!PtInRect(&bar, screen)) Message.Result = HTBORDER;
  }
  if (IsDesigning() || !Header()->Options().Contains(hoVisible)) return;
  POINT p = screen;
  win::ScreenToClient(Handle(), &p);
  if (Header()->PointInHeader({p.x, p.y})) Message.Result = HTBORDER;
}

}  // namespace vt
