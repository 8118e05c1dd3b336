/*
 * Loads the theme library at start-up, looks up one function in it, and releases the library at
 * shutdown.
 */
#include "skin/engine/ThemeBinding.h"

#include "platform/win/kernel/Modules.h"

namespace skin {

TSetWindowTheme SetWindowThemeProc = nullptr;
win::HMODULE ThemeLibrary = nullptr;

namespace {

void InitializeThemeBinding() {
  ThemeLibrary = win::LoadLibraryA("UXTHEME");
  if (ThemeLibrary)
    SetWindowThemeProc = reinterpret_cast<TSetWindowTheme>(win::GetProcAddress(ThemeLibrary, "SetWindowTheme"));
}

void FinalizeThemeBinding() {
  // Cleared before the library is freed, so the pointer never refers to unloaded code.
  SetWindowThemeProc = nullptr;
  if (ThemeLibrary) win::FreeLibrary(ThemeLibrary);
  ThemeLibrary = nullptr;
}

}  // namespace

const gui::TModule ThemeBindingModule{"ThemeBinding", InitializeThemeBinding, FinalizeThemeBinding};

}  // namespace skin
