#pragma once
// The shell library's units that need start-up work, in the order the program starts them:
// CommonResources, ShellTypes, CommonUtilities, CommonDataObject, ..., ShellUtilities, CommonObjects,
// ThreadManager, ..., VirtualResources, ..., VirtualShellNotifier.
#include "platform/gui/rtl/ModuleInit.h"

namespace shell {

extern const gui::TModule CommonResourcesModule;
extern const gui::TModule ShellTypesModule;
extern const gui::TModule CommonUtilitiesModule;
extern const gui::TModule CommonDataObjectModule;
extern const gui::TModule ShellUtilitiesModule;
extern const gui::TModule CommonObjectsModule;
extern const gui::TModule ThreadManagerModule;
extern const gui::TModule VirtualResourcesModule;
extern const gui::TModule VirtualShellNotifierModule;

}  // namespace shell
