/*
 * Binds three desktop composition functions at run time, so the program also starts where
 * DWMAPI.DLL is absent. Each wrapper resolves its function on first use, loading the library if
 * needed, and keeps the pointer for later calls. When the function can't be found, the wrappers
 * return an error, do nothing or report composition as off.
 */
#include "graphics/DwmBinding.h"

#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemInfo.h"

namespace graphics {
namespace {

using SetWindowAttributeFn = win::HRESULT (*)(win::HWND, win::DWORD, const void*, win::DWORD);
using IsCompositionEnabledFn = win::HRESULT (*)(win::BOOL*);
using InvalidateIconicBitmapsFn = win::HRESULT (*)(win::HWND);

SetWindowAttributeFn setWindowAttribute = nullptr;
IsCompositionEnabledFn isCompositionEnabled = nullptr;
InvalidateIconicBitmapsFn invalidateIconicBitmaps = nullptr;

// Resolves `name` from the loaded library into `fn`; false (fn untouched) when unavailable.
template <class Fn>
bool Resolve(Fn& fn, const char* name) {
  if (fn) return true;
  EnsureDwmLibrary();
  if (!DwmModule) return false;
  fn = reinterpret_cast<Fn>(win::GetProcAddress(DwmModule, name));
  return fn != nullptr;
}

}  // namespace

void EnsureDwmLibrary() {
  if (!DwmModule) DwmModule = win::LoadLibraryA("DWMAPI.DLL");
}

win::HRESULT DwmSetAttribute(win::HWND Wnd, win::DWORD Attribute, const void* Data, win::DWORD DataSize) {
  if (!Resolve(setWindowAttribute, "DwmSetWindowAttribute")) return win::E_NOTIMPL;
  return setWindowAttribute(Wnd, Attribute, Data, DataSize);
}

void DwmInvalidateIconics(win::HWND Wnd) {
  // The low byte of GetVersion is the major version; 6 is Windows Vista, the first with this
  // library.
  if ((win::GetVersion() & 0xFF) < 6) return;
  if (Resolve(invalidateIconicBitmaps, "DwmInvalidateIconicBitmaps")) invalidateIconicBitmaps(Wnd);
}

bool DwmCompositionOn() {
  if ((win::GetVersion() & 0xFF) < 6) return false;
  if (!Resolve(isCompositionEnabled, "DwmIsCompositionEnabled")) return false;
  win::BOOL enabled = win::FALSE;
  return isCompositionEnabled(&enabled) == win::S_OK && enabled;
}

void ReleaseDwmLibrary() {
  if (DwmModule) win::FreeLibrary(DwmModule);
  DwmModule = nullptr;
  // Resolve accepts any non-null pointer, so stale ones would lead into unloaded code. Clearing
  // them lets a later call load the library again.
  setWindowAttribute = nullptr;
  isCompositionEnabled = nullptr;
  invalidateIconicBitmaps = nullptr;
}

}  // namespace graphics
