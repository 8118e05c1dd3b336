#pragma once
// Automatic skinning by a thread hook (WH_CBT) that the default skin manager installs while a
// skin is loaded: forms without a skin provider get one made at run time, standard dialogs
// ("#32770") a dialog adapter with adapters for their children, and pop-up menu windows a menu
// adapter. Everything made here is held in the provider list and the menu-adapter list and
// dropped as its window goes.
#include <string_view>
#include <vector>

#include "platform/win/Types.h"
#include "platform/win/user/Messages.h"

namespace gui {
class TCustomForm;
}

namespace skin {

class TacProvider;

// The hook procedure: the next hook is called first and its answer returned.
win::LRESULT SkinCBTHookProc(int Code, win::WPARAM WParam, win::LPARAM LParam);
// Skins the window when the rules allow it; true when a provider was made and it took.
// Creating is the window's creation record while the hook sees it being created.
bool SkinNewWindow(win::HWND Wnd, win::CREATESTRUCTA* Creating = nullptr);

// The providers the hook made and that are still in use.
std::vector<TacProvider*>& ProviderList();
void RemoveFromProviderList(TacProvider* Provider);
TacProvider* FindProviderByHandle(win::HWND Wnd);
// The form (or MDI child of a form) whose window Wnd is; nil when none.
gui::TCustomForm* FindFormByHandle(win::HWND Wnd);
// The hooked dialogs whose windows are visible.
int CountVisibleDialogs();
// Some window below Wnd has the class (lower case).
bool HasChildOfClass(win::HWND Wnd, std::string_view LowerName);
// Frees the providers whose dialog window was destroyed, and the menu adapters of menu windows
// that were.
void FreeDestroyedProviders();
// Frees every menu adapter and every provider: the hook is being removed.
void ReleaseHookObjects();
// The dialog windows of the providers the hook made.
std::vector<win::HWND> HookedDialogs();

}  // namespace skin
