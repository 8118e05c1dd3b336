#pragma once
// The adapter library's start-up and shutdown: the run-time bindings of GetScrollBarInfo
// ("user32") and the flat scroll bars ("comctl32"), and at shutdown the adapters that live
// for the process (page adapters, and what the form skinning registers: menu adapters and
// the hook's provider list).
#include <memory>
#include <vector>

#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/user/ScrollBarInfo.h"
#include "skin/adapters/MainWnd.h"

namespace skin {

using TGetScrollBarInfo = win::BOOL (*)(win::HWND, win::LONG, win::SCROLLBARINFO*);
using TInitializeFlatSB = win::BOOL (*)(win::HWND);
using TUninitializeFlatSB = win::HRESULT (*)(win::HWND);

// nil when the library or the function is missing.
extern TGetScrollBarInfo GetScrollBarInfoProc;
extern TInitializeFlatSB InitializeFlatSBProc;
extern TUninitializeFlatSB UninitializeFlatSBProc;

// The adapters made for the pages of tab and page controls; freed, front first, at shutdown.
std::vector<TAdapterPtr<TacMainWnd>>& PageAdapterList();

// Filled by the form skinning at its start-up: run at the adapter library's shutdown, menu
// adapters first, then the hook's provider list.
struct TAdapterShutdownSlots {
  void (*FreeMenuAdapters)() = nullptr;
  void (*FreeProviderList)() = nullptr;
};
extern TAdapterShutdownSlots AdapterShutdownSlots;

extern const gui::TModule AdapterModule;

}  // namespace skin
