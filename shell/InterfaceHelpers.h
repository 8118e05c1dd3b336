#pragma once
// Asking objects and interfaces for another interface.
#include "platform/gui/rtl/Object.h"
#include "platform/win/com/Unknown.h"

namespace shell {

// Whether the class library object answers IID; an object nothing holds yet stays alive.
bool ObjectSupports(gui::TObject* Instance, win::REFIID IID);
// False for nil; otherwise true only when QueryInterface answers S_OK, Obj then holding the
// new reference.
bool QueryInterfaceOf(win::IUnknown* Intf, win::REFIID IID, void** Obj);

}  // namespace shell
