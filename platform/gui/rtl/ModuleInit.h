#pragma once
// Start-up and shut-down of the program's modules in one explicit order, instead of relying
// on the order in which C++ runs static initialisers.
//
// Each subsystem that needs start-up work exports a TModule; the program's list is
// ProgramModules(), defined once by the application (its ModuleList.cpp), in dependency
// order. Test fixtures run the part of it they need with InitializeModules(list).
#include <span>
#include <string_view>

namespace gui {

struct TModule {
  std::string_view Name;  // identifies the module; each is initialised once
  void (*Initialize)();   // either may be null
  void (*Finalize)();
};

std::span<const TModule> ProgramModules();

// Initialises, in list order, each module not yet initialised. When one fails, every
// module initialised so far is finalised in reverse order and the exception propagates.
void InitializeModules(std::span<const TModule> modules);
inline void InitializeModules() { InitializeModules(ProgramModules()); }
// Finalises the initialised modules in reverse order. Every one is finalised even when
// another fails; the first failure propagates afterwards.
void FinalizeModules();

}  // namespace gui
