/*
 * Maps lower-cased library names to tables of functions and hands out counted handles to them. Two
 * tables sit behind one lock: the registrations, which decide what a new load gets, and the loads,
 * which share ownership of the exports they started with. The lock is taken in the public
 * functions, and the helpers that receive a State expect it held; the mutex is not recursive, so
 * such a helper must not call back into a function that locks.
 */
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

// One entry behind a handle. Several can carry the same key at once, when callers still hold loads
// of a registration that has since been replaced.
struct Loaded {
  std::string key;
  std::shared_ptr<const Exports> exports;
  // The callers' loads, plus one while `linked` is set.
  int count = 0;
  bool linked = false;  // holds the process's own reference of a linked system library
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

bool IsLinked(const std::string& key) {
  return std::ranges::find(kLinkedSystemModules, key) != std::end(kLinkedSystemModules);
}

// Drops the process's reference of a linked library; loads counted by callers keep it.
void Unlink(State& state, const std::string& key) {
  uintptr_t linked = 0;
  // The walk only notes the handle; the entry is removed afterwards, so the table does not change
  // while it is being walked.
  state.loaded.ForEach([&](uintptr_t handle, const Loaded& module) {
    if (module.key == key && module.linked) linked = handle;
  });
  if (!linked) return;
  Loaded* module = state.loaded.Find(linked);
  module->linked = false;
  // A linked library that callers loaded twice has count 3: it drops to 2 and the handle works on
  // until both are freed. Without such loads 1 drops to 0 and the entry goes.
  if (--module->count == 0) state.loaded.Remove(linked);
}

void RegisterLocked(State& state, std::string_view name, Exports exports) {
  const std::string key = KeyOf(name);
  auto registered = std::make_shared<const Exports>(std::move(exports));
  state.registered[key] = registered;
  if (!IsLinked(key)) return;
  // Must come before the insert: afterwards two linked entries would share the key, and Unlink
  // could pick the new one.
  Unlink(state, key);
  state.loaded.Insert(std::make_unique<Loaded>(Loaded{key, std::move(registered), 1, true}));
}

// Callers hold the lock.
void EnsureSystemModules(State& state) {
  if (state.systemRegistered) return;
  state.systemRegistered = true;
  // The lock is held here, so SystemModules must not call a function that takes it.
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
  // The system's tables go in first; otherwise their later registration would overwrite the
  // caller's.
  EnsureSystemModules(state);
  RegisterLocked(state, Name, std::move(Exports));
}

void UnregisterModule(std::string_view Name) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  EnsureSystemModules(state);
  const std::string key = KeyOf(Name);
  state.registered.erase(key);
  Unlink(state, key);
}

void RestoreSystemModule(std::string_view Name) {
  const std::string key = KeyOf(Name);
  // No lock is held in this loop, because RegisterModule takes it. A name outside the system's
  // table changes nothing.
  for (auto& [name, exports] : SystemModules())
    if (KeyOf(name) == key) RegisterModule(name, std::move(exports));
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
  // Starts at 0 because the next line counts this load, whether the entry is new or found. A
  // linked library's first load goes from 1 to 2.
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
  EnsureSystemModules(state);
  // The load of the current registration first: a library registered anew replaces the old.
  const std::string key = KeyOf(moduleName);
  const auto current = state.registered.find(key);
  uintptr_t handle = current != state.registered.end() ? LoadedHandleOf(state, key, current->second.get()) : 0;
  // Falls back to a load whose registration was replaced or removed while a caller still holds it.
  if (!handle) handle = LoadedHandleOf(state, key);
  if (!handle) SetLastError(ERROR_MOD_NOT_FOUND);
  return reinterpret_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  State& state = TheState();
  std::lock_guard guard(state.lock);
  // EnsureSystemModules is not needed: a live handle can only come from a call that already ran
  // it.
  const Loaded* loaded = state.loaded.Find(reinterpret_cast<uintptr_t>(module));
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const uintptr_t ordinal = reinterpret_cast<uintptr_t>(procName);
  if (ordinal >> 16 == 0) {  // an ordinal: a number below 65536 in place of a name
    // Ordinal 0 marks an export without one, so without the zero test a null procName would match
    // the first export known by name alone.
    for (const ModuleExport& e : *loaded->exports)
      if (ordinal != 0 && e.Ordinal == ordinal) return e.Address;
  } else {
    for (const ModuleExport& e : *loaded->exports)
      if (!e.Name.empty() && e.Name == procName) return e.Address;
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
  // Succeeds without counting down, so surplus calls cannot take the process's own reference:
  // after one load the count goes 2, 1, and then stays at 1.
  if (loaded->linked && loaded->count == 1) return TRUE;  // a linked library stays in the process
  if (--loaded->count == 0) state.loaded.Remove(handle);
  return TRUE;
}

}  // namespace win
