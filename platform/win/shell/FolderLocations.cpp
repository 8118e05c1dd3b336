/*
 * Turns a CSIDL into an item list by finding the folder's path from the user's directories and
 * environment, then converting that path. The desktop skips the path step and gets the empty list.
 */
#include "platform/win/shell/FolderLocations.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/ShellPaths.h"

namespace win {

namespace {

// Relative paths are refused; a link to a folder passes, because stat follows it.
std::optional<std::string> ExistingFolder(std::string path) {
  struct stat st;
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return path;
}

std::optional<std::string> ConfigFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (auto folder = ExistingFolder(config ? config : "")) return folder;
  return ExistingFolder(JoinPath(HomeDirectory(), ".config"));
}

// Nothing for a folder this system does not have.
std::optional<std::string> SpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY: return DesktopDirectory();
    case CSIDL_PERSONAL: return UserDirectory("DOCUMENTS").value_or(HomeDirectory());
    case CSIDL_APPDATA: return ConfigFolder();
    case CSIDL_TEMPLATES: return UserDirectory("TEMPLATES");
    default: return std::nullopt;
  }
}

}  // namespace

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, PIDLIST_ABSOLUTE* pidl) {
  if (!pidl) return E_INVALIDARG;
  *pidl = nullptr;
  // Flags are dropped, not obeyed: 0x8005 (create plus personal) becomes 0x05, and no folder is
  // made here.
  csidl &= ~CSIDL_FLAG_MASK;
  std::string items;
  if (csidl != CSIDL_DESKTOP) {
    const std::optional<std::string> path = SpecialFolderPath(csidl);
    if (!path) return E_FAIL;
    // On failure `*pidl` is still null, as set above.
    if (HRESULT hr = ItemsForPath(*path, items); FAILED(hr)) return hr;
  }
  *pidl = AllocateItemIdList(items);
  return *pidl ? S_OK : E_OUTOFMEMORY;
}

}  // namespace win
