/*
 * Builds the table that ties system module names to the functions this platform layer implements
 * for them. Each module name is paired with a list of exports, and an export is entered either
 * under its name or under a number. The entries hold addresses of functions declared in the
 * headers included here, so this one source file depends on the kernel, user, GDI and shell parts
 * together. Nothing is kept between calls: the table is put together afresh and handed to the
 * caller by value.
 */
#include "platform/win/kernel/SystemModules.h"

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/ChangeNotification.h"
#include "platform/win/kernel/Environment.h"
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/SystemInfo.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/shell/ContextMenu.h"
#include "platform/win/shell/DragImageHelper.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/ItemIdList.h"
#include "platform/win/shell/ShellApi.h"
#include "platform/win/shell/ShellNotify.h"
#include "platform/win/shell/ShellOrdinals.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/RecordedCalls.h"
#include "platform/win/user/ScrollBarInfo.h"
#include "platform/win/user/Theme.h"
#include "platform/win/user/Window.h"

namespace win {

// The result is a plain vector of pairs, so nothing here rejects a module listed twice; a new
// function belongs in the list its module already has. Module names are written in lower case and
// without a file extension, and a new entry should follow the same form. The caller owns the
// returned vector, and changing it does not affect what the next call returns.
std::vector<std::pair<std::string, std::vector<ModuleExport>>> SystemModules() {
  // Text functions appear under their exact W and A names, and one form does not imply the other:
  // DrawTextW is listed without a DrawTextA. In shell32 some functions are entered by ordinal
  // alone, such as SHGetImageList as 727, so their names are not in the table and changing a
  // number changes the key they are listed under. Named and numbered entries may be mixed in any
  // order within a list. The shlwapi entry has an empty list, which keeps the module itself in the
  // table although it offers no function.
  return {
      {"kernel32",
       {Export("GetVersion", &GetVersion), Export("IsWow64Process", &IsWow64Process),
        Export("lstrcmpW", &lstrcmpW), Export("lstrcmpiW", &lstrcmpiW), Export("lstrcmpA", &lstrcmpA),
        Export("lstrcmpiA", &lstrcmpiA), Export("GetTempPathW", &GetTempPathW),
        Export("GetTempPathA", &GetTempPathA), Export("GetSystemDirectoryW", &GetSystemDirectoryW),
        Export("GetSystemDirectoryA", &GetSystemDirectoryA),
        Export("ExpandEnvironmentStringsW", &ExpandEnvironmentStringsW),
        Export("ExpandEnvironmentStringsA", &ExpandEnvironmentStringsA),
        Export("GetDiskFreeSpaceExW", &GetDiskFreeSpaceExW), Export("GetDiskFreeSpaceExA", &GetDiskFreeSpaceExA),
        Export("GetDiskFreeSpaceW", &GetDiskFreeSpaceW), Export("GetDiskFreeSpaceA", &GetDiskFreeSpaceA),
        Export("GetDriveTypeW", &GetDriveTypeW), Export("GetDriveTypeA", &GetDriveTypeA),
        Export("GetLogicalDrives", &GetLogicalDrives), Export("SetErrorMode", &SetErrorMode),
        Export("FindFirstFileW", &FindFirstFileW), Export("FindFirstFileA", &FindFirstFileA),
        Export("FindFirstFileExW", &FindFirstFileExW), Export("FindFirstFileExA", &FindFirstFileExA),
        Export("FindNextFileW", &FindNextFileW), Export("FindNextFileA", &FindNextFileA),
        Export("FindClose", &FindClose), Export("GetFileAttributesW", &GetFileAttributesW),
        Export("GetFileAttributesA", &GetFileAttributesA), Export("CreateDirectoryW", &CreateDirectoryW),
        Export("CreateDirectoryA", &CreateDirectoryA),
        Export("FindFirstChangeNotificationW", &FindFirstChangeNotificationW),
        Export("FindFirstChangeNotificationA", &FindFirstChangeNotificationA),
        Export("FindNextChangeNotification", &FindNextChangeNotification),
        Export("FindCloseChangeNotification", &FindCloseChangeNotification)}},
      {"user32",
       {Export("UpdateLayeredWindow", &UpdateLayeredWindow),
        Export("SetLayeredWindowAttributes", &SetLayeredWindowAttributes), Export("DrawTextW", &DrawTextW),
        Export("CharUpperBuffW", &CharUpperBuffW), Export("CharLowerBuffW", &CharLowerBuffW),
        Export("CharUpperBuffA", &CharUpperBuffA), Export("CharLowerBuffA", &CharLowerBuffA),
        Export("InsertMenuItemW", &InsertMenuItemW), Export("SendMessageW", &SendMessageW),
        Export("SetWindowTextW", &SetWindowTextW), Export("SystemParametersInfoW", &SystemParametersInfoW),
        Export("TrackMouseEvent", &TrackMouseEvent), Export("GetScrollBarInfo", &GetScrollBarInfo)}},
      {"comctl32", {Export("InitializeFlatSB", &InitializeFlatSB), Export("UninitializeFlatSB", &UninitializeFlatSB)}},
      {"uxtheme", {Export("SetWindowTheme", &SetWindowTheme)}},
      {"gdi32", {Export("CreateFontIndirectW", &CreateFontIndirectW)}},
      {"advapi32", {Export("OpenProcessToken", &OpenProcessToken)}},
      {"shell32",
       {ExportOrdinal(2, &SHChangeNotifyRegister), ExportOrdinal(4, &SHChangeNotifyDeregister),
        ExportOrdinal(21, &ILIsEqual), ExportOrdinal(23, &ILIsParent),
        ExportOrdinal(644, &SHChangeNotification_Lock), ExportOrdinal(645, &SHChangeNotification_Unlock),
        ExportOrdinal(660, &FileIconInit), Export("SHChangeNotify", &SHChangeNotify),
        ExportOrdinal(727, &SHGetImageList), Export("SHGetFileInfoW", &SHGetFileInfoW),
        Export("SHGetDataFromIDListW", &SHGetDataFromIDListW),
        ExportOrdinal(700, &CDefFolderMenu_Create), ExportOrdinal(701, &CDefFolderMenu_Create2),
        Export("SHFileOperationW", &SHFileOperationW), Export("SHFileOperationA", &SHFileOperationA),
        Export("ShellExecuteExW", &ShellExecuteExW), Export("ShellExecuteExA", &ShellExecuteExA),
        Export("SHDoDragDrop", &SHDoDragDrop)}},
      {"shlwapi", {}},
      {"userenv",
       {Export("ExpandEnvironmentStringsForUserW", &ExpandEnvironmentStringsForUserW),
        Export("ExpandEnvironmentStringsForUserA", &ExpandEnvironmentStringsForUserA)}},
      {"msimg32", {Export("GradientFill", &GradientFill), Export("AlphaBlend", &AlphaBlend)}},
  };
}

}  // namespace win
