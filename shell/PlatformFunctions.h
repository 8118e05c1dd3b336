#pragma once
// The platform's optional and wide functions, bound by name once at start-up
// (BindPlatformFunctions) and only read afterwards. An entry the platform does not export
// stays null; every caller tests its entry before calling. Beside it, the tests of the
// platform family and version that choose between wide and 8-bit calls.
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Environment.h"
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/shell/DragImageHelper.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"

namespace shell {

struct TPlatformFunctions {
  // Bound on every platform.
  decltype(&win::GetDiskFreeSpaceA) GetDiskFreeSpaceA = nullptr;
  decltype(&win::TrackMouseEvent) TrackMouseEvent = nullptr;
  // Bound on the NT platform only.
  decltype(&win::GetDriveTypeW) GetDriveTypeW = nullptr;
  decltype(&win::DrawTextW) DrawTextW = nullptr;
  decltype(&win::SHGetFileInfoW) SHGetFileInfoW = nullptr;
  decltype(&win::SHGetDataFromIDListW) SHGetDataFromIDListW = nullptr;
  decltype(&win::FindFirstFileW) FindFirstFileW = nullptr;
  decltype(&win::FindNextFileW) FindNextFileW = nullptr;
  decltype(&win::lstrcmpiW) lstrcmpiW = nullptr;
  decltype(&win::lstrcmpW) lstrcmpW = nullptr;
  decltype(&win::CharLowerBuffW) CharLowerBuffW = nullptr;
  decltype(&win::CharUpperBuffW) CharUpperBuffW = nullptr;
  decltype(&win::CreateDirectoryW) CreateDirectoryW = nullptr;
  decltype(&win::GetFileAttributesW) GetFileAttributesW = nullptr;
  decltype(&win::GetSystemDirectoryW) GetSystemDirectoryW = nullptr;
  decltype(&win::GetDiskFreeSpaceExW) GetDiskFreeSpaceExW = nullptr;
  decltype(&win::SetWindowTextW) SetWindowTextW = nullptr;
  decltype(&win::InsertMenuItemW) InsertMenuItemW = nullptr;
  decltype(&win::SendMessageW) SendMessageW = nullptr;
  decltype(&win::CreateFontIndirectW) CreateFontIndirectW = nullptr;
  decltype(&win::SystemParametersInfoW) SystemParametersInfoW = nullptr;
  decltype(&win::GetDiskFreeSpaceW) GetDiskFreeSpaceW = nullptr;
  win::FARPROC GetCurrentDirW = nullptr;  // asked for by a name no library exports
  decltype(&win::GetTempPathW) GetTempPathW = nullptr;
  decltype(&win::SHDoDragDrop) SHDoDragDrop = nullptr;
  decltype(&win::ExpandEnvironmentStringsW) ExpandEnvironmentStringsW = nullptr;
  decltype(&win::ExpandEnvironmentStringsForUserW) ExpandEnvironmentStringsForUserW = nullptr;
  decltype(&win::ExpandEnvironmentStringsForUserA) ExpandEnvironmentStringsForUserA = nullptr;
  decltype(&win::FindFirstFileExW) FindFirstFileExW = nullptr;
  // Bound on every platform.
  decltype(&win::FindFirstFileExA) FindFirstFileExA = nullptr;
  // Bound on every platform, by ordinal: 716 multi-file properties, 701 and 700 the
  // default folder context menu.
  win::FARPROC SHMultiFileProperties = nullptr;
  win::FARPROC CDefFolderMenu_Create2 = nullptr;
  win::FARPROC CDefFolderMenu_Create = nullptr;
};

// Filled by BindPlatformFunctions, the start-up of the common utilities.
extern TPlatformFunctions PlatformFunctions;

// Creates the unit's PIDL manager, loads the optional libraries and fills the table.
void BindPlatformFunctions();
// Empties the table, frees the unit's PIDL manager and every counted library.
void FinalizeCommonUtilities();

class TCommonPIDLManager;
// The common utilities' own PIDL manager (made by BindPlatformFunctions).
TCommonPIDLManager& UtilitiesPIDLManager();

bool IsUnicodePlatform();
bool IsFirstWin95Release();
bool IsWinNT4();
bool IsWinVistaOrLater();
// The shell's FileIconInit (export ordinal 660) on the NT platform; false elsewhere or when
// shell32 does not export it.
bool ShellFileIconInit(bool Restore);

}  // namespace shell
