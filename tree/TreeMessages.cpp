// The tree's window messages: the handlers by message number.
#include "platform/gui/ControlMessages.h"
#include "tree/BaseVirtualTree.h"

namespace vt {
using namespace gui;
using namespace win;

// Routes each window message by number to its handler and leaves the rest to the base class. Every
// case returns, so a listed message reaches the inherited dispatch only if its handler passes it
// on, as WMTimer does for timers it doesn't know. A new case must return too, or it would fall
// into the one below.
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
    // A nonzero result tells Windows the background is already erased, which avoids a flash of
    // background colour before painting.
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
  }
  // Reached only by messages without a case above, so default window behaviour is kept for them.
  inherited::Dispatch(Message);
}

// WParam carries the timer's id, and the first matching test ends the handler, so one message does
// the work of a single timer.
void TBaseVirtualTree::WMTimer(TMessage& Message) {
  const uintptr_t id = uintptr_t(Message.WParam);
  if (id == ScrollTimer) return ScrollTimerTick();
  if (id == SearchTimer) return EndIncrementalSearch();
  if (id == EditTimer) return DoEdit();
  // HandleChangeTimer both tests the id and does the work; false means the timer isn't one of the
  // tree's, and the base class must still get the message.
  if (!HandleChangeTimer(id)) inherited::Dispatch(Message);
}

}  // namespace vt
