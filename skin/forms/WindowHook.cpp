/*
 * Gives windows a skin as a CBT hook reports them, and takes it back once they are gone. Creation
 * goes through OnCreate, which separates menus, dialogs and other windows; activation goes
 * straight to SkinNewWindow, so a window passed over at creation gets a second chance.
 * SkinNewWindow chooses between the form path and the dialog path, and both enter the new provider
 * in ProviderList before initialising it. That list holds raw pointers, so a provider must leave
 * it whenever it is deleted, while menu adapters live in a separate list of owning pointers.
 */
#include "skin/forms/WindowHook.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/win/user/Windows.h"
#include "skin/adapters/MnuWnd.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/ToolButtonGlyphs.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/DialogWnd.h"

namespace skin {

namespace {

// Compared with lpszClass as a plain number, because a window class can be given as an atom in
// place of a string pointer.
constexpr uintptr_t kMenuAtom = 0x8000, kDialogAtom = 0x8002;
// The library's own auxiliary forms carry OwnWindowTag; the bits of 0x61 may vary.
constexpr int32_t kOwnWindowTagBits = 0x61;

bool ApplicationGoing() {
  return gui::Application && gui::Application->ComponentState().Contains(gui::csDestroying);
}

bool Answers(win::HWND Wnd) { return WindowAnswersCmd(Wnd, SMC_ISSKINNED); }

bool HasRule(TacSkinningRule Rule) { return DefaultManager && DefaultManager->SkinningRules().Contains(Rule); }

// The platform answers a pop-up's owner as its parent; the hook asks for a real parent only,
// so that boxes and dialogs owned by the application or a form are still skinned.
bool HasParentWindow(win::HWND Wnd) {
  return (win::GetWindowLongA(Wnd, win::GWL_STYLE) & win::WS_CHILD) && win::GetParent(Wnd);
}

bool InSkipList(const std::string& ClassName) {
  const gui::TStringList* list = HookSkipClasses();
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->Strings(i) == ClassName) return true;
  return false;
}

void AddProvider(TacProvider* Provider) { ProviderList().push_back(Provider); }

// A form found by the hook: skinned by the rules, with its MDI children.
bool SkinForm(gui::TCustomForm* Form) {
  // Clearing bits 0, 5 and 6 before the comparison makes tags that differ only there count as the
  // same, so a form tagged OwnWindowTag + 0x20 is left alone too.
  if ((Form->Tag() & ~kOwnWindowTagBits) == OwnWindowTag) return false;
  const std::string className(Form->ClassName());
  if (InSkipList(className)) return false;
  if (!HasRule(className == "TMessageForm" ? srStdDialogs : srStdForms)) return false;
  auto* provider = new TacProvider(Form);
  AddProvider(provider);
  provider->InitForm(Form);
  if (Form->FormStyle() == gui::fsMDIForm)
    for (int i = 0; i < Form->MDIChildCount(); ++i) {
      gui::TForm* child = Form->MDIChildren(i);
      // HandleAllocated comes first, so a child without a window is never asked for its handle; a
      // child that already answers as skinned must not get a second provider.
      if (!child->HandleAllocated() || Answers(child->Handle())) continue;
      auto* childProvider = new TacProvider(child);
      AddProvider(childProvider);
      childProvider->InitForm(child);
    }
  return true;
}

// A standard dialog without a parent: skinned while the rules ask for dialogs.
bool SkinDialog(win::HWND Wnd, win::CREATESTRUCTA* Creating) {
  if (HasParentWindow(Wnd) || !HasRule(srStdDialogs)) return false;
  // With two skinned dialogs up, only a dialog holding a tool bar (a file dialog) is taken.
  if (CountVisibleDialogs() >= 2 && !HasChildOfClass(Wnd, "toolbarwindow32")) return false;
  auto* provider = new TacProvider(nullptr);
  AddProvider(provider);
  if (provider->InitDialog(Wnd, Creating)) return true;
  // The provider was listed before InitDialog ran, so on failure it has to leave the list before
  // the delete, or later searches would follow a dangling pointer.
  RemoveFromProviderList(provider);
  delete provider;
  return false;
}

std::string CreationClassName(win::HWND Wnd, const win::CREATESTRUCTA* Creating) {
  // An atom must not be dereferenced as a string, hence the IS_INTRESOURCE test before the first
  // character is read. An atom, an empty name or a missing record falls back to asking the window
  // itself.
  if (Creating && !win::IS_INTRESOURCE(Creating->lpszClass) && *Creating->lpszClass) return Creating->lpszClass;
  return GetWndClassName(Wnd);
}

// Sorts a window being created by its class atom first, since menus and dialogs have their own
// paths. Other atom classes are dropped, and named classes must pass the style, main form and
// parent tests before SkinNewWindow sees them.
void OnCreate(win::HWND Wnd, win::CREATESTRUCTA* Creating) {
  const auto cls = reinterpret_cast<uintptr_t>(Creating->lpszClass);
  if (cls == kMenuAtom) {
    if (DefaultManager && DefaultManager->SkinnedPopups() && !Answers(Wnd)) AdaptMenuWindow(Wnd, DefaultManager);
    return;
  }
  if (cls == kDialogAtom) {
    SkinNewWindow(Wnd, Creating);
    return;
  }
  if (win::IS_INTRESOURCE(Creating->lpszClass)) return;
  if (GetWndClassName(Wnd) == "TPUtilWindow" || Creating->dwExStyle == 0 || Creating->style == 0) return;
  // Once there is a main form, nothing is skinned here until that form has a window, and the main
  // form's own window is left out. Both can still be taken on activation.
  if (gui::Application && gui::Application->MainForm()) {
    gui::TCustomForm* main = gui::Application->MainForm();
    if (!main->HandleAllocated() || main->Handle() == Wnd) return;
  }
  if (!HasParentWindow(Wnd)) SkinNewWindow(Wnd, Creating);
}

void FreeDestroyedMenuAdapters() {
  std::vector<TAdapterPtr<TacMnuWnd>>& adapters = MenuAdapters();
  std::vector<TAdapterPtr<TacMnuWnd>> gone;
  // Moving an adapter out leaves a null entry, which the erase below removes. The adapters
  // themselves die with the local vector at the end, when the shared list is already consistent.
  for (auto& adapter : adapters)
    if (adapter && adapter->Detached) gone.push_back(std::move(adapter));
  std::erase(adapters, nullptr);
}

}  // namespace

std::vector<TacProvider*>& ProviderList() {
  static std::vector<TacProvider*> list;
  return list;
}

void RemoveFromProviderList(TacProvider* Provider) { std::erase(ProviderList(), Provider); }

win::LRESULT SkinCBTHookProc(int Code, win::WPARAM WParam, win::LPARAM LParam) {
  const win::LRESULT result = win::CallNextHookEx(nullptr, Code, WParam, LParam);
  if (ApplicationGoing()) return result;
  const auto wnd = reinterpret_cast<win::HWND>(WParam);
  switch (Code) {
    case win::HCBT_CREATEWND:
      if (wnd && LParam) OnCreate(wnd, reinterpret_cast<win::CBT_CREATEWNDA*>(LParam)->lpcs);
      break;
    case win::HCBT_DESTROYWND:
      // Goes by the Detached marks and not by the window in this notice, so a window whose adapter
      // is not yet marked waits for a later notice.
      FreeDestroyedProviders();
      break;
    case win::HCBT_ACTIVATE:
      SkinNewWindow(wnd);
      break;
    default:
      break;
  }
  return result;
}

bool SkinNewWindow(win::HWND Wnd, win::CREATESTRUCTA* Creating) {
  if (!DefaultManager || ApplicationGoing() || !Wnd || Answers(Wnd)) return false;
  const std::string className = CreationClassName(Wnd, Creating);
  const auto style = uint32_t(win::GetWindowLongA(Wnd, win::GWL_STYLE));
  // WS_CAPTION includes WS_BORDER, so a pop-up with a title passes while a bare WS_POPUP window,
  // such as a hint or a drop-down list, is refused.
  if ((style & win::WS_POPUP) && !(style & win::WS_BORDER)) return false;
  if (FindProviderByHandle(Wnd)) return false;
  gui::TCustomForm* form = FindFormByHandle(Wnd);
  // A form still loading falls through to the class test and is refused there unless its class is
  // the dialog class; a later activation tries it again.
  if (form && !form->ComponentState().Contains(gui::csLoading)) return SkinForm(form);
  if (className != "#32770") return false;
  return SkinDialog(Wnd, Creating);
}

TacProvider* FindProviderByHandle(win::HWND Wnd) {
  for (TacProvider* provider : ProviderList())
    if (provider->WndHandle == Wnd) return provider;
  return nullptr;
}

gui::TCustomForm* FindFormByHandle(win::HWND Wnd) {
  if (!gui::Screen) return nullptr;
  for (int i = gui::Screen->CustomFormCount() - 1; i >= 0; --i) {
    gui::TCustomForm* form = gui::Screen->CustomForms(i);
    if (form->HandleAllocated() && form->Handle() == Wnd) return form;
    if (form->FormStyle() != gui::fsMDIForm) continue;
    for (int j = 0; j < form->MDIChildCount(); ++j) {
      gui::TForm* child = form->MDIChildren(j);
      if (child->HandleAllocated() && child->Handle() == Wnd) return child;
    }
  }
  return nullptr;
}

int CountVisibleDialogs() {
  return int(std::ranges::count_if(ProviderList(), [](const TacProvider* P) {
    return P->DialogWnd && win::IsWindowVisible(P->DialogWnd->Handle);
  }));
}

bool HasChildOfClass(win::HWND Wnd, std::string_view LowerName) {
  for (win::HWND child = win::GetTopWindow(Wnd); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    std::string name = GetWndClassName(child);
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Searches depth first, so a tool bar nested several windows deep is found as well.
    if (name == LowerName || HasChildOfClass(child, LowerName)) return true;
  }
  return false;
}

void FreeDestroyedProviders() {
  std::vector<TacProvider*>& list = ProviderList();
  std::vector<TacProvider*> gone;
  for (TacProvider* provider : list)
    if (provider->DialogWnd && provider->DialogWnd->Detached) gone.push_back(provider);
  // Out of the list before they go: a window destroyed by a destructor finds none of them.
  for (TacProvider* provider : gone) RemoveFromProviderList(provider);
  for (TacProvider* provider : gone) delete provider;
  FreeDestroyedMenuAdapters();
}

void ReleaseHookObjects() {
  FreeMenuAdapters();
  // A form's provider leaves the list by itself as it goes; a dialog's is taken out first.
  while (!ProviderList().empty()) {
    TacProvider* provider = ProviderList().front();
    RemoveFromProviderList(provider);
    delete provider;
  }
}

std::vector<win::HWND> HookedDialogs() {
  std::vector<win::HWND> dialogs;
  for (const TacProvider* provider : ProviderList())
    if (provider->DialogWnd && !provider->DialogWnd->Detached) dialogs.push_back(provider->DialogWnd->Handle);
  return dialogs;
}

}  // namespace skin
