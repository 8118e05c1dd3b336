#include "platform/win/kernel/Modules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/win/kernel/HandleTable.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/SystemModules.h"
#include "platform/win/kernel/Unicode.h"

namespace win {
namespace {

using Exports = std::vector<ModuleExport>;

struct Loaded {
  std::string key;
  std::shared_ptr<const Exports> exports;
  int count = 0;
};

// "USER32.DLL", "user32" and "User32.dll" name one library.
std::string KeyOf(std::string_view name) {
  std::string key(name);
  std::ranges::transform(key, key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (key.ends_with(".dll")) key.resize(key.size() - 4);
  return key;
}

struct State {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<const Exports>> registered;
  detail::HandleTable<Loaded> loaded;
  bool systemRegistered = false;
};

State& TheState() {
  static State state;
  return state;
}

void RegisterLocked(State& state, std::string_view name, Exports exports) {
  state.registered[KeyOf(name)] = std::make_shared<const Exports>(std::move(exports));
}

// Callers hold the lock.
void EnsureSystemModules(State& state) {
  if (state.systemRegistered) return;
  state.systemRegistered = true;
  for (auto& [name, exports] : SystemModules()) RegisterLocked(state, name, std::move(exports));
}

// With `exports`, only the load of that registration (a library registered anew after it was
// loaded is a different library).
uintptr_t LoadedHandleOf(const State& state, const std::string& key, const Exports* exports = nullptr) {
  uintptr_t found = 0;
  state.loaded.ForEach([&](uintptr_t handle, const Loaded& module) {
    if (module.key == key && (!exports || module.exports.get() == exports)) found = handle;
  });
  return found;
}

}  // namespace

void RegisterModule(std::string_view Name, std::vector<ModuleExport> Exports) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  EnsureSystemModules(state);
  RegisterLocked(state, Name, std::move(Exports));
}

void UnregisterModule(std::string_view Name) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  EnsureSystemModules(state);
  state.registered.erase(KeyOf(Name));
}

HMODULE LoadLibraryA(const char* fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  State& state = TheState();
  std::lock_guard guard(state.lock);
  EnsureSystemModules(state);
  const std::string key = KeyOf(fileName);
  const auto it = state.registered.find(key);
  if (it == state.registered.end()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  uintptr_t handle = LoadedHandleOf(state, key, it->second.get());
  if (!handle) handle = state.loaded.Insert(std::make_unique<Loaded>(Loaded{key, it->second, 0}));
  ++state.loaded.Find(handle)->count;
  return reinterpret_cast<HMODULE>(handle);
}

HMODULE LoadLibraryW(const WCHAR* fileName) {
  if (!fileName) return LoadLibraryA(nullptr);
  return LoadLibraryA(Utf16ToUtf8(fileName).c_str());
}

HMODULE GetModuleHandleA(const char* moduleName) {
  if (!moduleName) return nullptr;
  State& state = TheState();
  std::lock_guard guard(state.lock);
  const uintptr_t handle = LoadedHandleOf(state, KeyOf(moduleName));
  if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
  return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  const Loaded* loaded = state.loaded.Find(reinterpret_cast<uintptr_t>(module));
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An ordinal (a number below 65536 in place of a name): this table exports by name only.
  if (procName && (reinterpret_cast<uintptr_t>(procName) >> 16) != 0) {
    for (const ModuleExport& e : *loaded->exports)
      if (e.Name == procName) return e.Address;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  const uintptr_t handle = reinterpret_cast<uintptr_t>(module);
  Loaded* loaded = state.loaded.Find(handle);
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--loaded->count == 0) state.loaded.Remove(handle);
  return TRUE;
}

}  // namespace win
