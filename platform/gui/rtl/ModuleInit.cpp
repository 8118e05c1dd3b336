#include "platform/gui/rtl/ModuleInit.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace gui {

namespace {

// The modules initialised so far, in the order they were.
std::vector<TModule>& Initialized() {
  static std::vector<TModule> modules;
  return modules;
}

bool IsInitialized(std::string_view name) {
  return std::ranges::any_of(Initialized(), [name](const TModule& m) { return m.Name == name; });
}

// Finalises every initialised module, last first; answers the first failure.
std::exception_ptr FinalizeAll() {
  std::exception_ptr failure;
  auto& modules = Initialized();
  while (!modules.empty()) {
    const TModule module = modules.back();
    modules.pop_back();
    try {
      if (module.Finalize) module.Finalize();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  return failure;
}

}  // namespace

void InitializeModules(std::span<const TModule> modules) {
  for (const TModule& module : modules) {
    if (IsInitialized(module.Name)) continue;
    try {
      if (module.Initialize) module.Initialize();
    } catch (...) {
      FinalizeAll();  // the initialisation's failure is the one to report
      throw;
    }
    Initialized().push_back(module);
  }
}

void FinalizeModules() {
  if (std::exception_ptr failure = FinalizeAll()) std::rethrow_exception(failure);
}

}  // namespace gui
