#pragma once
// What a window's procedure chain holds of an adapter: the raw window's callable procedure
// and the control's WindowProc both go through a link. While the adapter lives the link hands
// each message to its SkinWndProc; once the adapter is freed while something else still
// calls the link (another subclass sat on top), the link forwards to the procedure the
// adapter had replaced, so the chain stays whole.
#include <memory>

#include "platform/gui/controls/Controls.h"
#include "platform/win/Types.h"

namespace skin {

class TacMainWnd;

struct TAdapterLink {
  TacMainWnd* Adapter = nullptr;
  // What the adapter replaced, for forwarding once it is gone.
  win::WNDPROC SavedProc = nullptr;
  gui::TWndMethod SavedMethod;
  // The raw window's callable procedure bound to this link (nil for controls).
  win::WNDPROC Thunk = nullptr;
};

// A callable window procedure bound to the link; nil when none is left.
win::WNDPROC MakeLinkThunk(TAdapterLink* Link);
// The WindowProc method for a control, holding the link alive while any copy of it lives.
gui::TWndMethod MakeLinkMethod(const std::shared_ptr<TAdapterLink>& Link);
// Frees the link's thunk (the window no longer calls it).
void FreeLinkThunk(TAdapterLink& Link);
// The adapter is going but its thunk may still be in the raw window's chain: the thunk
// forwards to the saved procedure without the link until the window is destroyed, then
// goes back to the pool.
void ForwardLinkThunk(TAdapterLink& Link, win::HWND Wnd);

}  // namespace skin
