/*
 * Answers background requests from a tool bar's children and suppresses native background erasing
 * while skinned, leaving other messages to the common handler and then the base class.
 */
#include "skin/adapters/ToolBarLibWnd.h"

#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin {

void TacToolBarLibWnd::SkinWndProc(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_GETBGINFO && CommonData && Message.LParam) {
    GetWndGeometry(*this);
    auto& info = *reinterpret_cast<TacBgInfo*>(Message.LParam);
    CommonData->FillBgInfo(info, 0, Handle);
    // The children lie in the client area, which a frame moves from the window's corner.
    win::POINT origin{0, 0};
    win::ClientToScreen(Handle, &origin);
    // Shifts the answer from window to client coordinates: with the window at (100,50) on screen
    // and its client area at (102,52), 2 is added to each offset.
    info.Offset.x += origin.x - WindowBounds.left;
    info.Offset.y += origin.y - WindowBounds.top;
    return;
  }
  const bool skinned = CommonData && CommonData->Skinned();
  if (skinned && Message.Msg == win::WM_ERASEBKGND) return;
  if (skinned && Message.Msg == win::WM_NCPAINT && AnimationRunning) return;
  // The base class sees the message only if the common handler did not take it.
  if (!HandleCommonMessage(Message, CommonData)) TacMainWnd::SkinWndProc(Message);
  if (Message.Msg == win::WM_SIZE && CommonData && CommonData->Skinned())
    win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE);
}

}  // namespace skin
