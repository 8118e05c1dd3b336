#include "graphics/LayeredBinding.h"

#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/kernel/Modules.h"

namespace graphics {
namespace {

win::HMODULE userModule = nullptr;

void InitializeLayeredBinding() {
  if (!UpdateLayeredWindowProc) {
    if (!userModule) userModule = win::LoadLibraryA("user32.dll");
    UpdateLayeredWindowProc =
        userModule ? reinterpret_cast<TUpdateLayeredWindow>(win::GetProcAddress(userModule, "UpdateLayeredWindow")) : nullptr;
    SetLayeredWindowAttributesProc =
        userModule ? reinterpret_cast<TSetLayeredWindowAttributes>(win::GetProcAddress(userModule, "SetLayeredWindowAttributes"))
                   : nullptr;
  }
  InitCheckBoxSize();
}

void FinalizeLayeredBinding() {
  UpdateLayeredWindowProc = nullptr;
  SetLayeredWindowAttributesProc = nullptr;
  if (userModule) win::FreeLibrary(userModule);
  userModule = nullptr;
}

}  // namespace

const gui::TModule LayeredBindingModule{"graphics.LayeredBinding", &InitializeLayeredBinding, &FinalizeLayeredBinding};

bool LayeredApiAvailable() { return UpdateLayeredWindowProc != nullptr; }

// The platform draws its check boxes at the size of the menu check mark; it keeps no bitmap of
// check-box glyphs to measure.
void InitCheckBoxSize() {
  CheckBoxWidth = win::GetSystemMetrics(win::SM_CXMENUCHECK);
  CheckBoxHeight = win::GetSystemMetrics(win::SM_CYMENUCHECK);
}

}  // namespace graphics
