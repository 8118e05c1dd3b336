/*
 * Creates windows whose messages go to a TWndMethod and ends that link with the window.
 * AllocateHWnd makes the window, then swaps its procedure for a thunk carrying a Binding pointer;
 * messages then arrive in CallMethod, which runs the method and returns its result. The bindings
 * sit in one map keyed by handle, and WM_NCDESTROY removes the entry, so DeallocateHWnd needs only
 * DestroyWindow.
 */
#include "platform/gui/rtl/UtilWindow.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/gui/rtl/Resources.h"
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

LRESULT CallMethod(void* data, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  static_cast<Binding*>(data)->Method(message);
  if (msg == WM_NCDESTROY) {
    // The window is gone: so is its binding (the method has returned).
    auto& bindings = Bindings();
    if (const auto it = bindings.find(hwnd); it != bindings.end()) {
      FreeWndProcThunk(it->second->Thunk);
      bindings.erase(it);
    }
  }
  return message.Result;
}

// Each class is registered once, with the default procedure; windows get their own.
const char* RegisteredClass(const char* Name) {
  static std::set<std::string, std::less<>> registered;
  if (!registered.contains(Name)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = HInstance;
    wc.lpszClassName = Name;
    RegisterClassA(&wc);
    registered.emplace(Name);
  }
  return Name;
}

}  // namespace

HWND AllocateHWnd(TWndMethod Method, const char* ClassName, DWORD Style, DWORD ExStyle) {
  HWND hwnd = CreateWindowExA(ExStyle, RegisteredClass(ClassName), "", Style, 0, 0, 0, 0, nullptr, nullptr, HInstance, nullptr);
  if (!hwnd) throw EOutOfResources("Out of system resources");
  // Without a method the window keeps DefWindowProcA from its class, and no binding is made.
  if (!Method) return hwnd;
  auto binding = std::make_unique<Binding>();
  binding->Method = std::move(Method);
  binding->Thunk = CreateWndProcThunk(&CallMethod, binding.get());
  // The window still has the default procedure here, so destroying it does not reach CallMethod.
  if (!binding->Thunk) {
    DestroyWindow(hwnd);
    throw EOutOfResources("Out of system resources");
  }
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding->Thunk));
  // The thunk holds the Binding's address, which stays the same when the unique_ptr moves into the
  // map.
  Bindings()[hwnd] = std::move(binding);
  return hwnd;
}

void DeallocateHWnd(HWND Wnd) { DestroyWindow(Wnd); }

}  // namespace gui
