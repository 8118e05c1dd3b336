#pragma once
// What the shell tells of one item: its icon in the system image list, type and display
// names (SHGetFileInfo), and its find data (SHGetDataFromIDList).
#include "platform/win/kernel/FindData.h"
#include "platform/win/shell/ShellFolder.h"

namespace win {

using DWORD_PTR = uintptr_t;

template <class Char>
struct FileInfoOf {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  Char szDisplayName[MAX_PATH];
  Char szTypeName[80];
};
using SHFILEINFOW = FileInfoOf<WCHAR>;
using SHFILEINFOA = FileInfoOf<CHAR>;

inline constexpr UINT SHGFI_LARGEICON = 0x0, SHGFI_SMALLICON = 0x1, SHGFI_OPENICON = 0x2, SHGFI_SHELLICONSIZE = 0x4,
                      SHGFI_PIDL = 0x8, SHGFI_USEFILEATTRIBUTES = 0x10, SHGFI_ICON = 0x100, SHGFI_DISPLAYNAME = 0x200,
                      SHGFI_TYPENAME = 0x400, SHGFI_SYSICONINDEX = 0x4000;

// `path` is a path, or with SHGFI_PIDL an absolute item list; with SHGFI_USEFILEATTRIBUTES
// only its name and `fileAttributes` count (nothing need exist). Fills what `flags` ask for:
// SYSICONINDEX the icon's index (SMALLICON: in the 16-pixel list, OPENICON: of an open
// folder), ICON a new icon made from that entry (the caller destroys it), TYPENAME "File
// Folder" for folders and nothing for others, DISPLAYNAME the name.
// Answers the system image list with SYSICONINDEX, else nonzero; 0 when the item is not there.
DWORD_PTR SHGetFileInfoW(const WCHAR* path, DWORD fileAttributes, SHFILEINFOW* info, UINT size, UINT flags);
DWORD_PTR SHGetFileInfoA(const char* path, DWORD fileAttributes, SHFILEINFOA* info, UINT size, UINT flags);

inline constexpr int SHGDFIL_FINDDATA = 1, SHGDFIL_NETRESOURCE = 2, SHGDFIL_DESCRIPTIONID = 3;

// The find data (SHGDFIL_FINDDATA only) of the item `pidl` of `folder`, one of the
// namespace's folders.
HRESULT SHGetDataFromIDListW(IShellFolder* folder, PCUITEMID_CHILD pidl, int format, void* data, int size);
HRESULT SHGetDataFromIDListA(IShellFolder* folder, PCUITEMID_CHILD pidl, int format, void* data, int size);

// The device and inode of the file-system folder that `folder` (one of the namespace's
// folders) shows, a link's target: what makes two folders the same. False for the desktop,
// any other folder, and a folder that cannot be looked at.
bool GetFolderFileId(IShellFolder* folder, uint64_t& device, uint64_t& inode);

}  // namespace win
