#include "skin/adapters/AdapterLink.h"

#include <algorithm>
#include <vector>

#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

namespace {

// Links whose adapter is gone while a raw window still calls their thunk.
std::vector<std::shared_ptr<TAdapterLink>>& Orphans() {
  static std::vector<std::shared_ptr<TAdapterLink>> orphans;
  return orphans;
}

void DropOrphan(TAdapterLink* Link) {
  auto& orphans = Orphans();
  const auto it = std::find_if(orphans.begin(), orphans.end(), [&](const auto& l) { return l.get() == Link; });
  if (it == orphans.end()) return;
  FreeLinkThunk(**it);
  orphans.erase(it);
}

win::LRESULT LinkProc(void* Data, win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  auto* link = static_cast<TAdapterLink*>(Data);
  if (TacMainWnd* adapter = link->Adapter) {
    // The adapter may give the procedure back (and free the link) while it handles the
    // message: nothing of the link is read afterwards.
    gui::TMessage message{Msg, WParam, LParam, 0};
    DispatchToAdapter(adapter, message);
    return message.Result;
  }
  const win::LRESULT result = link->SavedProc ? win::CallWindowProcA(link->SavedProc, Wnd, Msg, WParam, LParam)
                                              : win::DefWindowProcA(Wnd, Msg, WParam, LParam);
  if (Msg == win::WM_NCDESTROY) DropOrphan(link);
  return result;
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

void KeepOrphanLink(std::shared_ptr<TAdapterLink> Link) {
  Link->Adapter = nullptr;
  Orphans().push_back(std::move(Link));
}

}  // namespace skin
