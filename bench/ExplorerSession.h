#pragma once
// The start-up the explorer benchmarks share: the forms, the shell library's units with its
// thread manager, and the explorer's, on the in-memory display.
#include <array>

#include "explorer/ExplorerTree.h"
#include "platform/display/Headless.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/rtl/ModuleInit.h"
#include "shell/ShellModules.h"
#include "tree/TreeGlobals.h"

struct ExplorerSession {
  ExplorerSession() {
    static const std::array modules = {gui::FormsModule,
                                       shell::CommonResourcesModule,
                                       shell::ShellTypesModule,
                                       shell::CommonUtilitiesModule,
                                       shell::ShellUtilitiesModule,
                                       shell::CommonObjectsModule,
                                       shell::ThreadManagerModule,
                                       shell::VirtualResourcesModule,
                                       vet::ExplorerTreeModule,
                                       vt::TreeControlModule};
    gui::InitializeModules(modules);
  }
  ~ExplorerSession() { gui::FinalizeModules(); }
  display::HeadlessSession session;
};
