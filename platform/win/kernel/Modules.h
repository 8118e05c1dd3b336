#pragma once
// Libraries loaded and functions bound at run time. Nothing is loaded from disk: a library is
// a table of functions registered in-process under its file name. The system's own libraries
// are registered on first use with the functions this platform provides; an optional library
// that is not registered fails to load, as it would on a system that lacks it. Tests register
// a stand-in to take the other path. The libraries a program links against (SystemModules.h)
// are in the process from the start: GetModuleHandleA finds them without a load.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win {

using FARPROC = void (*)();

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

struct ModuleExport {
  std::string Name;  // empty for a function exported by ordinal only
  FARPROC Address;
  WORD Ordinal = 0;  // 0: no ordinal
};
template <class Fn>
ModuleExport Export(std::string name, Fn* function) {
  return {std::move(name), reinterpret_cast<FARPROC>(function)};
}
template <class Fn>
ModuleExport ExportOrdinal(WORD ordinal, Fn* function) {
  return {std::string(), reinterpret_cast<FARPROC>(function), ordinal};
}

// Makes a library loadable under Name (matched without regard to case; ".dll" may be left
// off). It replaces a registration of that name; handles already loaded keep the exports
// they were loaded with until they are freed. A linked system library is replaced in the
// process too, so GetModuleHandleA finds the new registration.
void RegisterModule(std::string_view Name, std::vector<ModuleExport> Exports);
// Loads made from now on fail with ERROR_MOD_NOT_FOUND; a linked system library leaves the
// process (GetModuleHandleA no longer finds it).
void UnregisterModule(std::string_view Name);
// Puts back the platform's own registration of a system library after a test replaced it.
void RestoreSystemModule(std::string_view Name);

// Counted: each load needs a FreeLibrary. 0 and ERROR_MOD_NOT_FOUND when not registered.
HMODULE LoadLibraryA(const char* fileName);
HMODULE LoadLibraryW(const WCHAR* fileName);
inline HMODULE LoadLibrary(const char* fileName) { return LoadLibraryA(fileName); }
// The handle of a loaded library, without counting; 0 when it is not loaded.
HMODULE GetModuleHandleA(const char* moduleName);
// procName is a name, or an ordinal (a value below 65536, as MAKEINTRESOURCEA makes). nullptr and
// ERROR_PROC_NOT_FOUND (ERROR_INVALID_HANDLE for a bad module) when missing.
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);

}  // namespace win
