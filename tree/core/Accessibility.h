#pragma once
// The tree's binding to accessibility clients. The tree implements no accessible object of
// its own: a process-wide factory asks registered providers to make one for the tree and one
// for its focused item. The accessibility library is loaded on demand and reference counted;
// a system without it (this one has no accessibility service) hands out no factory, and the
// tree then gives clients the default answer.
#include <vector>

#include "platform/win/com/Accessible.h"
#include "platform/win/com/ComPtr.h"

namespace vt {

class TBaseVirtualTree;

// Loads the library on first use. The count is raised only by a successful load, so a system
// without the library is asked again next time without the count growing.
bool AcquireAccessibilityLibrary();
// Lowers the count (never below 0); the library goes when it reaches 0.
void ReleaseAccessibilityLibrary();
int AccessibilityLibraryReferences();
bool AccessibilityLibraryLoaded();

// Makes accessible objects for trees.
struct IVTAccessibleProvider : win::IUnknown {
  using Base = win::IUnknown;
  static constexpr win::IID iid = win::GUIDOf("A2A4A6A8-0B0D-4F11-9315-17191B1D1F21");
  virtual win::ComPtr<win::IAccessible> MakeAccessible(TBaseVirtualTree* Tree) = 0;
};

class TVTAccessibilityFactory {
public:
  TVTAccessibilityFactory() = default;
  // Releases the library once: the acquisition that made the factory possible.
  ~TVTAccessibilityFactory();
  TVTAccessibilityFactory(const TVTAccessibilityFactory&) = delete;
  TVTAccessibilityFactory& operator=(const TVTAccessibilityFactory&) = delete;

  // Provider 0 makes the tree's object; later ones its item's, the latest asked first.
  void RegisterProvider(win::ComPtr<IVTAccessibleProvider> Provider);
  void UnregisterProvider(IVTAccessibleProvider* Provider);
  // The tree's object while it has none, else its item's object (the one it holds, or the
  // first a provider makes); nil without providers.
  win::ComPtr<win::IAccessible> GetAccessible(TBaseVirtualTree* Tree);

private:
  std::vector<win::ComPtr<IVTAccessibleProvider>> FProviders;
};

// The factory; nil while the library cannot be loaded (every call tries again until it once
// could).
TVTAccessibilityFactory* GetAccessibilityFactory();
// Module end: the factory freed, then the library released until its count is 0.
void FinalizeAccessibility();

// LresultFromObject of the loaded library; 0 without it.
win::LRESULT AccessibleResult(const win::IID& Riid, win::WPARAM WParam, win::IUnknown* Object);

}  // namespace vt
