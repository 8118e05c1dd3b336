/*
 * Looks up system functions at run time into one shared table, so that a missing export leaves a
 * null entry instead of keeping the program from starting, and answers which platform family and
 * version is running. BindPlatformFunctions has to run before the table is read or
 * UtilitiesPIDLManager is called, and FinalizeCommonUtilities takes both away again. Neither takes
 * a lock, so they belong where no other thread uses the table. ShellFileIconInit stands apart: it
 * looks its export up at each call and does not need the table.
 */
#include "shell/PlatformFunctions.h"

#include "platform/gui/rtl/SystemVersion.h"
#include "platform/win/user/Cursor.h"
#include "shell/CountedLibraries.h"
#include "shell/PIDLManager.h"

namespace shell {
using namespace win;

TPlatformFunctions PlatformFunctions;

namespace {

TCommonPIDLManager* UtilitiesPIDLMgr = nullptr;

// The slot's declared type supplies the cast, so nothing checks that the export really has that
// signature.
template <class P>
void Bind(HMODULE module, const char* name, P& slot) {
  slot = module ? reinterpret_cast<P>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

// Dereferences without a test, so it is valid only between BindPlatformFunctions and
// FinalizeCommonUtilities.
TCommonPIDLManager& UtilitiesPIDLManager() { return *UtilitiesPIDLMgr; }

void BindPlatformFunctions() {
  // A repeated call keeps the manager, so references already handed out stay valid, while the
  // table is emptied and bound afresh.
  if (!UtilitiesPIDLMgr) UtilitiesPIDLMgr = new TCommonPIDLManager;
  TPlatformFunctions& f = PlatformFunctions;
  f = {};
  const HMODULE shell32 = GetModuleHandleA("shell32.dll"), kernel32 = GetModuleHandleA("kernel32.dll"),
                user32 = GetModuleHandleA("user32.dll"), gdi32 = GetModuleHandleA("gdi32.dll");
  // advapi32 is taken as the platform does, though nothing here is bound from it.
  (void)GetModuleHandleA("advapi32.dll");
  LoadLibraryCounted("shlwapi.dll");
  const HMODULE userenv = LoadLibraryCounted("Userenv.dll");

  Bind(kernel32, "GetDiskFreeSpaceA", f.GetDiskFreeSpaceA);
  Bind(user32, "TrackMouseEvent", f.TrackMouseEvent);
  // On other platforms the wide entries keep the null from the reset above, even where a library
  // exports a stub of that name.
  if (IsUnicodePlatform()) {
    Bind(kernel32, "GetDriveTypeW", f.GetDriveTypeW);
    Bind(user32, "DrawTextW", f.DrawTextW);
    Bind(shell32, "SHGetFileInfoW", f.SHGetFileInfoW);
    Bind(shell32, "SHGetDataFromIDListW", f.SHGetDataFromIDListW);
    Bind(kernel32, "FindFirstFileW", f.FindFirstFileW);
    Bind(kernel32, "FindNextFileW", f.FindNextFileW);
    Bind(kernel32, "lstrcmpiW", f.lstrcmpiW);
    Bind(kernel32, "lstrcmpW", f.lstrcmpW);
    Bind(user32, "CharLowerBuffW", f.CharLowerBuffW);
    Bind(user32, "CharUpperBuffW", f.CharUpperBuffW);
    Bind(kernel32, "CreateDirectoryW", f.CreateDirectoryW);
    Bind(kernel32, "GetFileAttributesW", f.GetFileAttributesW);
    Bind(kernel32, "GetSystemDirectoryW", f.GetSystemDirectoryW);
    Bind(kernel32, "GetDiskFreeSpaceExW", f.GetDiskFreeSpaceExW);
    Bind(user32, "SetWindowTextW", f.SetWindowTextW);
    Bind(user32, "InsertMenuItemW", f.InsertMenuItemW);
    Bind(user32, "SendMessageW", f.SendMessageW);
    Bind(gdi32, "CreateFontIndirectW", f.CreateFontIndirectW);
    Bind(user32, "SystemParametersInfoW", f.SystemParametersInfoW);
    Bind(kernel32, "GetDiskFreeSpaceW", f.GetDiskFreeSpaceW);
    Bind(kernel32, "GetCurrentDirW", f.GetCurrentDirW);
    Bind(kernel32, "GetTempPathW", f.GetTempPathW);
    Bind(shell32, "SHDoDragDrop", f.SHDoDragDrop);
    Bind(kernel32, "ExpandEnvironmentStringsW", f.ExpandEnvironmentStringsW);
    Bind(userenv, "ExpandEnvironmentStringsForUserW", f.ExpandEnvironmentStringsForUserW);
    Bind(userenv, "ExpandEnvironmentStringsForUserA", f.ExpandEnvironmentStringsForUserA);
    Bind(kernel32, "FindFirstFileExW", f.FindFirstFileExW);
  }
  Bind(kernel32, "FindFirstFileExA", f.FindFirstFileExA);
  Bind(shell32, MAKEINTRESOURCEA(716), f.SHMultiFileProperties);
  Bind(shell32, MAKEINTRESOURCEA(701), f.CDefFolderMenu_Create2);
  Bind(shell32, MAKEINTRESOURCEA(700), f.CDefFolderMenu_Create);
}

void FinalizeCommonUtilities() {
  delete UtilitiesPIDLMgr;
  UtilitiesPIDLMgr = nullptr;
  // Emptied before the libraries are freed, so no entry is left pointing into an unloaded one.
  PlatformFunctions = {};
  FreeAllLibraries();
}

bool IsUnicodePlatform() { return gui::Win32Platform() == gui::VER_PLATFORM_WIN32_NT; }

bool IsFirstWin95Release() {
  // The Windows 95 family keeps the version in the build number's high word, hence the mask:
  // 0x040003B6 gives 950, which passes.
  return gui::Win32Platform() == gui::VER_PLATFORM_WIN32_WINDOWS && gui::Win32MajorVersion() == 4 &&
         gui::Win32MinorVersion() == 0 && (gui::Win32BuildNumber() & 0xFFFF) <= 1080;
}

// The family is tested too because Windows 95 also reports major version 4.
bool IsWinNT4() { return IsUnicodePlatform() && gui::Win32MajorVersion() < 5; }
bool IsWinVistaOrLater() { return IsUnicodePlatform() && gui::Win32MajorVersion() >= 6; }

bool ShellFileIconInit(bool Restore) {
  if (!IsUnicodePlatform()) return false;
  const HMODULE shell32 = LoadLibraryCounted("shell32.dll");
  using TFileIconInit = BOOL (*)(BOOL);
  auto fileIconInit = shell32 ? reinterpret_cast<TFileIconInit>(GetProcAddress(shell32, MAKEINTRESOURCEA(660))) : nullptr;
  return fileIconInit && fileIconInit(Restore) != 0;
}

}  // namespace shell
