#include "shell/InterfaceHelpers.h"

#include "platform/gui/rtl/InterfacedObject.h"

namespace shell {

// Asked without taking the interface, so an object nothing holds yet stays alive.
bool ObjectSupports(gui::TObject* Instance, win::REFIID IID) { return gui::Supports(Instance, IID); }

bool QueryInterfaceOf(win::IUnknown* Intf, win::REFIID IID, void** Obj) {
  return Intf && Intf->QueryInterface(IID, Obj) == win::S_OK;
}

}  // namespace shell
