#include "skin/adapters/AdapterLink.h"

#include "platform/win/user/Messaging.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

namespace {

// Called only while the adapter lives: as it goes, the thunk is freed or forwards without
// the link. The adapter may give the procedure back (and free the link) while it handles the
// message: nothing of the link is read afterwards.
win::LRESULT LinkProc(void* Data, win::HWND, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  gui::TMessage message{Msg, WParam, LParam, 0};
  DispatchToAdapter(static_cast<TAdapterLink*>(Data)->Adapter, message);
  return message.Result;
}

}  // namespace

win::WNDPROC MakeLinkThunk(TAdapterLink* Link) {
  Link->Thunk = win::CreateWndProcThunk(&LinkProc, Link);
  return Link->Thunk;
}

gui::TWndMethod MakeLinkMethod(const std::shared_ptr<TAdapterLink>& Link) {
  return gui::TWndMethod([Link](gui::TMessage& Message) {
    if (TacMainWnd* adapter = Link->Adapter) DispatchToAdapter(adapter, Message);
    else if (Link->SavedMethod) Link->SavedMethod(Message);
  });
}

void FreeLinkThunk(TAdapterLink& Link) {
  if (Link.Thunk) win::FreeWndProcThunk(Link.Thunk);
  Link.Thunk = nullptr;
}

void ForwardLinkThunk(TAdapterLink& Link, win::HWND Wnd) {
  if (Link.Thunk) win::ForwardWndProcThunk(Link.Thunk, Wnd, Link.SavedProc);
  Link.Thunk = nullptr;
}

}  // namespace skin
