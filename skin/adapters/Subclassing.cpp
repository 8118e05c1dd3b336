#include "skin/adapters/Subclassing.h"

#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterLink.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"

namespace skin {

namespace {

// The control whose WindowProc the adapter takes: a skin provider's form, else the owner
// control; nil for a raw window.
gui::TControl* MethodOwner(const TacMainWnd& Adapter) {
  if (!Adapter.CommonData) return nullptr;
  if (gui::TCustomForm* form = Adapter.CommonData->ProviderForm()) return form;
  return Adapter.CommonData->FControl;
}

}  // namespace

void SubclassWindow(TacMainWnd* Adapter, win::HWND Wnd) {
  Adapter->Scrolling = false;
  Adapter->Handle = Wnd;
  gui::TControl* owner = MethodOwner(*Adapter);
  // Without a procedure of its own to install (no thunk left) the window is not marked.
  if (!owner && !MakeLinkThunk(Adapter->FLink.get())) return;
  win::SetPropA(Wnd, kAdapterProp, Adapter);
  if (owner) {
    Adapter->FLink->SavedMethod = owner->WindowProc;
    Adapter->SavedWindowProc = owner->WindowProc;
    Adapter->FMethod = MakeLinkMethod(Adapter->FLink);
    owner->WindowProc = Adapter->FMethod;
    return;
  }
  Adapter->SavedProcAddress = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtrA(Wnd, win::GWLP_WNDPROC));
  Adapter->FLink->SavedProc = Adapter->SavedProcAddress;
  Adapter->ProcInstance = Adapter->FLink->Thunk;
  win::SetWindowLongPtrA(Wnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(Adapter->ProcInstance));
}

bool GiveProcBack(TacMainWnd* Adapter, win::HWND Wnd) {
  if (Adapter->SavedWindowProc) {
    gui::TControl* owner = MethodOwner(*Adapter);
    // A WindowProc put on top of the adapter's keeps calling it: writing the saved method
    // back would cut that one off.
    if (!owner || !(owner->WindowProc == Adapter->FMethod)) return false;
    owner->WindowProc = Adapter->SavedWindowProc;
    return true;
  }
  if (!Adapter->ProcInstance ||
      reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtrA(Wnd, win::GWLP_WNDPROC)) != Adapter->ProcInstance)
    return false;
  win::SetWindowLongPtrA(Wnd, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(Adapter->SavedProcAddress));
  Adapter->SavedProcAddress = nullptr;
  FreeLinkThunk(*Adapter->FLink);
  Adapter->ProcInstance = nullptr;
  return true;
}

void UnsubclassAdapter(win::HWND Wnd, bool FreeIt, bool Repaint, TacMainWnd*& Adapter) {
  if (!Adapter) return;
  if (!Adapter->Detached) {
    const bool restored = GiveProcBack(Adapter, Wnd);
    win::RemovePropA(Wnd, kAdapterProp);
    Adapter->RestoreOwnParams();
    if (win::IsWindowVisible(Wnd)) RedrawWndFrame(Wnd, Repaint);
    Adapter->Detached = restored;
  }
  if (FreeIt) {
    FreeAdapter(Adapter);
    Adapter = nullptr;
  }
}

TacMainWnd* GetWndAdapter(win::HWND Wnd) {
  return Wnd ? static_cast<TacMainWnd*>(win::GetPropA(Wnd, kAdapterProp)) : nullptr;
}

}  // namespace skin
