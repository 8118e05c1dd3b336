#include "skin/adapters/TransPanelWnd.h"

#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin {

void TacTransPanelWnd::PaintWindow(gui::TMessage& Message) {
  win::RECT r{};
  win::GetWindowRect(Handle, &r);
  WindowBounds = gui::Rect(r.left, r.top, r.right, r.bottom);
  WindowWidth = r.right - r.left;
  WindowHeight = r.bottom - r.top;
  const TPaintScope paint(Handle);
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::HDC dc = given ? given : win::GetWindowDC(Handle);
  CommonData->FBgDirty = true;
  EmptyCache(*CommonData, WindowWidth, WindowHeight);
  // The base procedure rebuilds the cache from what lies beneath.
  SendSkinCmd(Handle, SMC_UPDATEBGCACHE, 0);
  const gui::TRect all = gui::Rect(0, 0, WindowWidth, WindowHeight);
  CopyCacheExceptChildWindows(Handle, *CommonData, all, all, dc, false, 0, 0);
  if (!given) win::ReleaseDC(Handle, dc);
}

bool TacTransPanelWnd::AskParentForBg(TacBgInfo& Info) {
  const win::HWND parent = win::GetParent(Handle);
  if (!parent) return false;
  // A parent asked to draw copies from its own image, so there the place moves first.
  win::POINT at{0, 0};
  win::MapWindowPoints(Handle, parent, &at, 1);
  const bool draw = Info.PleaseDraw;
  if (draw) Info.Offset = {Info.Offset.x + at.x, Info.Offset.y + at.y};
  SendSkinCmd(parent, SMC_GETBGINFO, reinterpret_cast<win::LPARAM>(&Info));
  if (Info.BgType == btNotReady) {
    if (draw) Info.Offset = {Info.Offset.x - at.x, Info.Offset.y - at.y};
    return false;
  }
  if (!draw && Info.BgType == btCache) Info.Offset = {Info.Offset.x + at.x, Info.Offset.y + at.y};
  return true;
}

void TacTransPanelWnd::SkinWndProc(gui::TMessage& Message) {
  // The children's background is what lies beneath the page: its parent's, at the page's place.
  if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_GETBGINFO && Message.LParam &&
      AskParentForBg(*reinterpret_cast<TacBgInfo*>(Message.LParam)))
    return;
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      PaintWindow(Message);
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      Message.Result = 0;
      return;
    case win::WM_CTLCOLORSTATIC:
    case win::WM_CTLCOLORBTN:
      // The children lie on the background of the window beneath: it answers their colours
      // unless the page's own procedure has a brush of its own.
      TacMainWnd::SkinWndProc(Message);
      if (!Message.Result || Message.Result == reinterpret_cast<win::LRESULT>(win::GetSysColorBrush(win::COLOR_BTNFACE)))
        Message.Result = win::SendMessageA(win::GetParent(Handle), Message.Msg, Message.WParam, Message.LParam);
      return;
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
