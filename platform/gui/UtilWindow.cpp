/*
 * Creates hidden windows whose messages reach a bound method through a window-procedure thunk.
 * Bindings owns the method and thunk for each handle from AllocateHWnd until DeallocateHWnd, which
 * must be called to release them.
 */
#include "platform/gui/UtilWindow.h"

#include <map>
#include <memory>

#include "platform/gui/Resources.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

struct Binding {
  TWndMethod Method;
  WNDPROC Thunk = nullptr;
};

std::map<HWND, std::unique_ptr<Binding>>& Bindings() {
  static std::map<HWND, std::unique_ptr<Binding>> bindings;
  return bindings;
}

LRESULT CallMethod(void* data, HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  static_cast<Binding*>(data)->Method(message);
  return message.Result;
}

const char* UtilWindowClass() {
  // The static initialiser registers the class once, on first use.
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = HInstance;
    wc.lpszClassName = "TPUtilWindow";
    RegisterClassA(&wc);
    return "TPUtilWindow";
  }();
  return name;
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method) {
  HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, UtilWindowClass(), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, HInstance, nullptr);
  if (!hwnd) throw EOutOfResources("Out of system resources");
  // Such a window keeps DefWindowProcA and gets no map entry, which DeallocateHWnd allows for.
  if (!Method) return hwnd;
  auto binding = std::make_unique<Binding>();
  binding->Method = std::move(Method);
  // The thunk keeps this raw pointer. Moving the unique_ptr into the map leaves the Binding at its
  // address.
  binding->Thunk = CreateWndProcThunk(&CallMethod, binding.get());
  if (!binding->Thunk) {
    DestroyWindow(hwnd);
    throw EOutOfResources("Out of system resources");
  }
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding->Thunk));
  Bindings()[hwnd] = std::move(binding);
  return hwnd;
}

void DeallocateHWnd(HWND Wnd) {
  auto& bindings = Bindings();
  const auto it = bindings.find(Wnd);
  // Restored before DestroyWindow, whose closing messages would otherwise still reach the method.
  // The thunk is freed only once the window is gone.
  if (it != bindings.end()) SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
  DestroyWindow(Wnd);
  if (it != bindings.end()) {
    FreeWndProcThunk(it->second->Thunk);
    bindings.erase(it);
  }
}

}  // namespace gui
