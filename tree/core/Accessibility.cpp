/*
 * Connects trees to accessibility clients through oleacc.dll, which is loaded at run time.
 * WMGetObject obtains the factory, which exists only after the library was acquired, lets it make
 * the tree's object and the item's object, and answers the client through AccessibleResult. The
 * library's handle, count and function pointer are shared under one mutex; the factory state has
 * no lock of its own.
 */
#include "tree/core/Accessibility.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/win/kernel/Modules.h"
#include "tree/BaseVirtualTree.h"

namespace vt {

namespace {

using LresultFromObjectProc = win::LRESULT (*)(const win::IID&, win::WPARAM, win::IUnknown*);

struct TLibrary {
  std::mutex Lock;
  int References = 0;
  win::HMODULE Handle = nullptr;
  LresultFromObjectProc LresultFromObject = nullptr;
};

TLibrary& Library() {
  static TLibrary library;
  return library;
}

struct TFactoryState {
  std::unique_ptr<TVTAccessibilityFactory> Factory;
  bool Acquired = false;  // the library was once acquired successfully
};

TFactoryState& FactoryState() {
  static TFactoryState state;
  return state;
}

}  // namespace

bool AcquireAccessibilityLibrary() {
  TLibrary& library = Library();
  std::lock_guard lock(library.Lock);
  if (!library.Handle) {
    library.Handle = win::LoadLibraryA("oleacc.dll");
    if (!library.Handle) return false;
    // The pointer stays null if the export is not found; the acquisition still succeeds, and
    // AccessibleResult then answers 0.
    library.LresultFromObject =
        reinterpret_cast<LresultFromObjectProc>(win::GetProcAddress(library.Handle, "LresultFromObject"));
  }
  ++library.References;
  return true;
}

void ReleaseAccessibilityLibrary() {
  TLibrary& library = Library();
  std::lock_guard lock(library.Lock);
  if (library.References > 0) --library.References;
  if (library.Handle && library.References == 0) {
    win::FreeLibrary(library.Handle);
    library.Handle = nullptr;
    // Cleared together with the handle, so AccessibleResult does not call into an unloaded
    // library.
    library.LresultFromObject = nullptr;
  }
}

int AccessibilityLibraryReferences() {
  std::lock_guard lock(Library().Lock);
  return Library().References;
}

bool AccessibilityLibraryLoaded() {
  std::lock_guard lock(Library().Lock);
  return Library().Handle != nullptr;
}

win::LRESULT AccessibleResult(const win::IID& Riid, win::WPARAM WParam, win::IUnknown* Object) {
  LresultFromObjectProc proc;
  {
    // The lock covers only the reading of the pointer. std::mutex is not recursive, so a call that
    // came back into these functions while it was held would deadlock.
    std::lock_guard lock(Library().Lock);
    proc = Library().LresultFromObject;
  }
  return proc ? proc(Riid, WParam, Object) : 0;
}

// --- The factory ---

TVTAccessibilityFactory::~TVTAccessibilityFactory() { ReleaseAccessibilityLibrary(); }

// Null and already registered providers are ignored. Order matters, since GetAccessible goes by
// position: removing provider 0 moves the next one into its role.
void TVTAccessibilityFactory::RegisterProvider(win::ComPtr<IVTAccessibleProvider> Provider) {
  if (Provider && std::find(FProviders.begin(), FProviders.end(), Provider) == FProviders.end())
    FProviders.push_back(std::move(Provider));
}

void TVTAccessibilityFactory::UnregisterProvider(IVTAccessibleProvider* Provider) {
  std::erase_if(FProviders, [Provider](const auto& p) { return p.Get() == Provider; });
}

win::ComPtr<win::IAccessible> TVTAccessibilityFactory::GetAccessible(TBaseVirtualTree* Tree) {
  if (!Tree || FProviders.empty()) return nullptr;
  if (!Tree->Accessible()) return FProviders[0]->MakeAccessible(Tree);
  if (Tree->ItemAccessible()) return Tree->ItemAccessible();
  // With three providers this asks 2, then 1, and falls back to 0 below. With one provider i
  // starts at 0 and the loop is skipped; the check for an empty list keeps size() - 1 from
  // wrapping.
  for (size_t i = FProviders.size() - 1; i >= 1; --i)
    if (win::ComPtr<win::IAccessible> made = FProviders[i]->MakeAccessible(Tree)) return made;
  return FProviders[0]->MakeAccessible(Tree);
}

TVTAccessibilityFactory* GetAccessibilityFactory() {
  TFactoryState& state = FactoryState();
  // Acquired remembers the success, so repeated calls add one reference in all, the one the
  // factory's destructor gives back.
  if (!state.Acquired) state.Acquired = AcquireAccessibilityLibrary();
  if (!state.Acquired) return nullptr;
  if (!state.Factory) state.Factory = std::make_unique<TVTAccessibilityFactory>();
  return state.Factory.get();
}

void FinalizeAccessibility() {
  TFactoryState& state = FactoryState();
  // Destroying the factory already releases one reference; the loop below drains what other
  // callers still hold. Each call takes the library's lock itself, so it must not be held here.
  state.Factory.reset();
  state.Acquired = false;
  while (AccessibilityLibraryReferences() > 0) ReleaseAccessibilityLibrary();
}

// --- The tree ---

// Without the library the message takes its default course. With it, only OBJID_CLIENT is
// answered; other objects leave the result as it is, and the message is not passed on.
void TBaseVirtualTree::WMGetObject(gui::TMessage& Message) {
  TVTAccessibilityFactory* factory = GetAccessibilityFactory();
  if (!factory) return inherited::Dispatch(Message);
  if (!FAccessible) FAccessible = factory->GetAccessible(this);
  // The same call gives a different object because FAccessible is normally set by now; swapping
  // the two lines would make the tree's object the item's.
  if (!FItemAccessible) FItemAccessible = factory->GetAccessible(this);
  // The cast keeps the low 32 bits, so the negative OBJID_CLIENT also matches when a 64-bit LParam
  // carries it without sign extension.
  if (win::LONG(Message.LParam) != win::OBJID_CLIENT) return;
  Message.Result = FAccessible ? AccessibleResult(win::IAccessible::iid, Message.WParam, FAccessible.Get()) : 0;
}

void TBaseVirtualTree::NotifyAccessible(win::DWORD Event) {
  if (FAccessible && HandleAllocated()) win::NotifyWinEvent(Event, Handle(), win::OBJID_CLIENT, win::CHILDID_SELF);
}

}  // namespace vt
