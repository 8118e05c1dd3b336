#include "skin/adapters/TransPanelWnd.h"

#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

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

void TacTransPanelWnd::SkinWndProc(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      PaintWindow(Message);
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
