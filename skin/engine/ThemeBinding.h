#pragma once
// The visual-styles entry SetWindowTheme, bound from "UXTHEME" at start-up. Adapters switch
// visual styles off on the windows they take over through it; callers test it for nil.
#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/Types.h"
#include "platform/win/kernel/HResult.h"

namespace skin {

using TSetWindowTheme = win::HRESULT (*)(win::HWND, const win::WCHAR*, const win::WCHAR*);

// nil when the library or the function is missing.
extern TSetWindowTheme SetWindowThemeProc;
// The loaded library; 0 when it did not load.
extern win::HMODULE ThemeLibrary;

extern const gui::TModule ThemeBindingModule;

}  // namespace skin
