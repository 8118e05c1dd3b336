/*
 * Binds three functions of user32 and comctl32 by name when the module starts and tears the
 * adapter library down when it ends. A failed load or lookup leaves its pointer null, so a pointer
 * must be tested before it is called. Shutdown runs from the menu adapters through the bindings
 * and page adapters to the provider list.
 */
#include "skin/adapters/AdapterModule.h"

#include "platform/win/kernel/Modules.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

TGetScrollBarInfo GetScrollBarInfoProc = nullptr;
TInitializeFlatSB InitializeFlatSBProc = nullptr;
TUninitializeFlatSB UninitializeFlatSBProc = nullptr;
TAdapterShutdownSlots AdapterShutdownSlots;

namespace {

win::HMODULE User32Library = nullptr;
win::HMODULE ComCtlLibrary = nullptr;

void InitializeAdapters() {
  User32Library = win::LoadLibraryA("user32.dll");
  if (User32Library)
    GetScrollBarInfoProc = reinterpret_cast<TGetScrollBarInfo>(win::GetProcAddress(User32Library, "GetScrollBarInfo"));
  ComCtlLibrary = win::LoadLibraryA("comctl32.dll");
  if (ComCtlLibrary) {
    UninitializeFlatSBProc =
        reinterpret_cast<TUninitializeFlatSB>(win::GetProcAddress(ComCtlLibrary, "UninitializeFlatSB"));
    InitializeFlatSBProc = reinterpret_cast<TInitializeFlatSB>(win::GetProcAddress(ComCtlLibrary, "InitializeFlatSB"));
  }
}

void FinalizeAdapters() {
  if (AdapterShutdownSlots.FreeMenuAdapters) AdapterShutdownSlots.FreeMenuAdapters();
  // Cleared before the libraries are released, so whatever runs later in the shutdown finds null
  // instead of an address in an unloaded library.
  GetScrollBarInfoProc = nullptr;
  InitializeFlatSBProc = nullptr;
  UninitializeFlatSBProc = nullptr;
  if (User32Library) win::FreeLibrary(User32Library);
  if (ComCtlLibrary) win::FreeLibrary(ComCtlLibrary);
  User32Library = ComCtlLibrary = nullptr;
  // Erasing the first entry until none is left fixes the order, which clear() does not promise.
  auto& pages = PageAdapterList();
  while (!pages.empty()) pages.erase(pages.begin());
  if (AdapterShutdownSlots.FreeProviderList) AdapterShutdownSlots.FreeProviderList();
}

}  // namespace

std::vector<TAdapterPtr<TacMainWnd>>& PageAdapterList() {
  static std::vector<TAdapterPtr<TacMainWnd>> list;
  return list;
}

const gui::TModule AdapterModule{"SkinAdapters", InitializeAdapters, FinalizeAdapters};

}  // namespace skin
