#pragma once
// Folders named by CSIDL, each as its root-based item list (the desktop: the empty list):
//   CSIDL_DESKTOP           the namespace's root
//   CSIDL_DESKTOPDIRECTORY  the folder behind the desktop (ShellPaths.h), always there
//   CSIDL_PERSONAL          the documents user folder, else $HOME
//   CSIDL_APPDATA           $XDG_CONFIG_HOME, else ~/.config, when it exists
//   CSIDL_TEMPLATES         the templates user folder, when there is one
// Every other folder does not exist here and fails with E_FAIL.
#include "platform/win/shell/ItemIdList.h"

namespace win {

inline constexpr int CSIDL_DESKTOP = 0x00, CSIDL_PROGRAMS = 0x02, CSIDL_CONTROLS = 0x03, CSIDL_PRINTERS = 0x04,
                     CSIDL_PERSONAL = 0x05, CSIDL_FAVORITES = 0x06, CSIDL_BITBUCKET = 0x0A,
                     CSIDL_DESKTOPDIRECTORY = 0x10, CSIDL_DRIVES = 0x11, CSIDL_NETWORK = 0x12,
                     CSIDL_TEMPLATES = 0x15, CSIDL_APPDATA = 0x1A, CSIDL_HISTORY = 0x22;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000, CSIDL_FLAG_MASK = 0xFF00;

// The parsing name of the documents folder on the desktop.
inline constexpr char16_t DocumentsParsingName[] = u"::{450d8fba-ad25-11d0-98a8-0800361b1103}";

HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* pidl);

}  // namespace win
