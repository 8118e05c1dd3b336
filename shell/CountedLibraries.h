#pragma once
// Libraries loaded by name with a count of the library's own: each LoadLibraryCounted takes
// one platform reference and each FreeLibraryCounted gives one back, and FreeAllLibraries
// returns whatever is still held at shut-down. Used from the GUI thread only.
#include <string>

#include "platform/win/Types.h"

namespace shell {

struct TLibraryRecord {
  std::string Name;
  int Count = 0;
  win::HMODULE Handle = nullptr;
};

// The library's handle (one more platform reference), or nullptr when it cannot be loaded.
win::HMODULE LoadLibraryCounted(const std::string& Name);
// False when no record of that name (ignoring case) exists.
bool FreeLibraryCounted(const std::string& Name);
void FreeAllLibraries();
// The record of Name, or nullptr; for tests.
const TLibraryRecord* FindLibraryRecord(const std::string& Name);

}  // namespace shell
