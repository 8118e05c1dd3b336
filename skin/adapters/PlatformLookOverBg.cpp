/*
 * Composes a child window's picture off screen from two bitmaps: one receives the parent's
 * background through SMC_GETBGINFO, the other the window's own look from its previous procedure.
 * The look is laid over the background with the face colour left out, and the result is copied to
 * the screen in one step. Every refusal comes before BeginPaint, so the caller can still handle
 * the message.
 */
#include "skin/adapters/PlatformLookOverBg.h"

#include "graphics/PNGDraw.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/MainWnd.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin {

bool PaintPlatformLookOverBg(TacMainWnd& Adapter, gui::TMessage& Message) {
  const win::HWND wnd = Adapter.Handle, parent = win::GetParent(wnd);
  win::RECT client{};
  win::GetClientRect(wnd, &client);
  const int w = client.right, h = client.bottom;
  // Controls of forms keep the system's own look whole; a dialog's children lie on its image.
  if (!Adapter.InDialog || !parent || w <= 0 || h <= 0) return false;
  win::POINT at{0, 0};
  // The child's client origin in the parent's coordinates tells the parent which piece of its
  // picture is wanted.
  win::MapWindowPoints(wnd, parent, &at, 1);
  const auto back = graphics::MakeBitmap32(w, h);
  TacBgInfo info;
  info.DC = back->Canvas()->Handle();
  info.R = gui::Rect(0, 0, w, h);
  info.Offset = {at.x, at.y};
  info.PleaseDraw = 1;
  SendSkinCmd(parent, SMC_GETBGINFO, reinterpret_cast<win::LPARAM>(&info));
  if (info.BgType == btNotReady) return false;
  const auto look = graphics::MakeBitmap32(w, h);
  win::LPARAM what = win::PRF_CLIENT;
  Adapter.CallPrevWndProc(wnd, win::WM_PRINTCLIENT, reinterpret_cast<win::WPARAM>(look->Canvas()->Handle()), what);
  // Any pixel of exactly the face colour is left out, wherever it lies in the look.
  win::TransparentBlt(info.DC, 0, 0, w, h, look->Canvas()->Handle(), 0, 0, w, h, win::GetSysColor(win::COLOR_BTNFACE));
  win::PAINTSTRUCT ps{};
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::HDC dc = given ? given : win::BeginPaint(wnd, &ps);
  win::BitBlt(dc, 0, 0, w, h, info.DC, 0, 0, win::SRCCOPY);
  // EndPaint belongs to the BeginPaint above and must not run for a DC the caller gave.
  if (!given) win::EndPaint(wnd, &ps);
  Message.Result = 0;
  return true;
}

}  // namespace skin
