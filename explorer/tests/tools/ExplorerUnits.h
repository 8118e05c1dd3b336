#pragma once
// The start-up a program needs to show explorer trees on its own: the forms, the shell
// library's units and the explorer's, in the program's order.
#include <array>

#include "explorer/ExplorerTree.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"
#include "tree/TreeGlobals.h"

namespace vet::tools {

inline void StartExplorerUnits() {
  static const std::array modules = {gui::FormsModule,
                                     shell::CommonResourcesModule,
                                     shell::ShellTypesModule,
                                     shell::CommonUtilitiesModule,
                                     shell::ShellUtilitiesModule,
                                     shell::CommonObjectsModule,
                                     shell::VirtualResourcesModule,
                                     vet::ExplorerTreeModule,
                                     vt::TreeControlModule};
  gui::InitializeModules(modules);
}

}  // namespace vet::tools
