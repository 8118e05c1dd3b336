#pragma once
// Context menus of shell items: folders hand them out for items (GetUIObjectOf with
// IID_IContextMenu, 2 or 3) and for their background (CreateViewObject), and
// CDefFolderMenu_Create2 builds one for any folder through a callback.
//
// Item verbs: "open" (the default; files and folders go to the opener, ShellApi.h), "explore"
// (folders, with CMF_EXPLORE, then the default), "cut" and "copy" (the items' data object on
// the OLE clipboard with "Preferred DropEffect" 2 or 1), "paste" and "pastelink" (on one
// folder, when the clipboard holds items: dropped onto the folder's drop target, cut items
// moved and the clipboard emptied), "link" (a symbolic link beside each item), "delete" (to
// the trash; for good with CMIC_MASK_SHIFT_DOWN), "rename" (with CMF_CANRENAME: asks for the
// name in a small modal box), "copyaspath" (with CMF_EXTENDEDVERBS: the paths as text on the
// clipboard) and "properties" (a message box with name, path, type, size and time).
// Background verbs: a "New" submenu with "Folder" (verb "newfolder": "New Folder", then
// "New Folder (2)", …), "paste", "pastelink" and "properties".
//
// Verbs the items' attributes do not allow are shown grayed and refuse to run. Every command
// keeps its offset whatever the flags, so offsets from one QueryContextMenu stay valid.
#include <cstdint>

#include "platform/win/com/DataObject.h"
#include "platform/win/shell/ShellFolder.h"

namespace win {

using UINT_PTR = uintptr_t;

inline constexpr UINT CMF_NORMAL = 0x0, CMF_DEFAULTONLY = 0x1, CMF_VERBSONLY = 0x2, CMF_EXPLORE = 0x4,
                      CMF_NOVERBS = 0x8, CMF_CANRENAME = 0x10, CMF_NODEFAULT = 0x20, CMF_INCLUDESTATIC = 0x40,
                      CMF_EXTENDEDVERBS = 0x100;
inline constexpr UINT GCS_VERBA = 0x0, GCS_HELPTEXTA = 0x1, GCS_VALIDATEA = 0x2, GCS_VERBW = 0x4,
                      GCS_HELPTEXTW = 0x5, GCS_VALIDATEW = 0x6, GCS_UNICODE = 0x4;
inline constexpr DWORD CMIC_MASK_ICON = 0x10, CMIC_MASK_HOTKEY = 0x20, CMIC_MASK_FLAG_NO_UI = 0x400,
                       CMIC_MASK_UNICODE = 0x4000, CMIC_MASK_NO_CONSOLE = 0x8000, CMIC_MASK_ASYNCOK = 0x100000,
                       CMIC_MASK_SHIFT_DOWN = 0x10000000, CMIC_MASK_PTINVOKE = 0x20000000,
                       CMIC_MASK_CONTROL_DOWN = 0x40000000;

struct CMINVOKECOMMANDINFO {
  DWORD cbSize = sizeof(CMINVOKECOMMANDINFO);
  DWORD fMask = 0;
  HWND hwnd = nullptr;
  const char* lpVerb = nullptr;  // a verb, or a command offset as MAKEINTRESOURCEA(offset)
  const char* lpParameters = nullptr;
  const char* lpDirectory = nullptr;
  int nShow = 0;
  DWORD dwHotKey = 0;
  HANDLE hIcon = nullptr;
};

// With CMIC_MASK_UNICODE the wide fields are read in place of the 8-bit ones.
struct CMINVOKECOMMANDINFOEX {
  DWORD cbSize = sizeof(CMINVOKECOMMANDINFOEX);
  DWORD fMask = 0;
  HWND hwnd = nullptr;
  const char* lpVerb = nullptr;
  const char* lpParameters = nullptr;
  const char* lpDirectory = nullptr;
  int nShow = 0;
  DWORD dwHotKey = 0;
  HANDLE hIcon = nullptr;
  const char* lpTitle = nullptr;
  const WCHAR* lpVerbW = nullptr;
  const WCHAR* lpParametersW = nullptr;
  const WCHAR* lpDirectoryW = nullptr;
  const WCHAR* lpTitleW = nullptr;
  POINT ptInvoke{};
};

struct IContextMenu : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("000214E4-0000-0000-C000-000000000046");
  // Inserts the menu's commands at `indexMenu`, command ids from idCmdFirst up to idCmdLast
  // (commands that would pass it are left out). Answers the number of ids it took, as a
  // success code.
  virtual HRESULT QueryContextMenu(HMENU menu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT flags) = 0;
  // `info` is a CMINVOKECOMMANDINFO or, by its size, a CMINVOKECOMMANDINFOEX. An unknown
  // verb or offset fails with E_INVALIDARG.
  virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) = 0;
  // The verb (GCS_VERBA/W) or help text (GCS_HELPTEXTA/W) of a command offset into `name`,
  // which holds `size` characters (wide ones for the W types); a text that does not fit
  // fails with E_NOT_SUFFICIENT_BUFFER. GCS_VALIDATEA/W: S_OK for a command that exists.
  virtual HRESULT GetCommandString(UINT_PTR command, UINT type, UINT* reserved, char* name, UINT size) = 0;
};

struct IContextMenu2 : IContextMenu {
  using Base = IContextMenu;
  static constexpr IID iid = GUIDOf("000214F4-0000-0000-C000-000000000046");
  // The menus draw themselves: every menu message is answered S_OK.
  virtual HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

struct IContextMenu3 : IContextMenu2 {
  using Base = IContextMenu2;
  static constexpr IID iid = GUIDOf("BCFCE0A0-EC17-11D0-8D10-00A0C90F2719");
  virtual HRESULT HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};

inline constexpr IID IID_IContextMenu = IContextMenu::iid;
inline constexpr IID IID_IContextMenu2 = IContextMenu2::iid;
inline constexpr IID IID_IContextMenu3 = IContextMenu3::iid;

// The default folder menu's callback protocol.
inline constexpr UINT DFM_MERGECONTEXTMENU = 1, DFM_INVOKECOMMAND = 2, DFM_MENUFILLED = 3, DFM_MENURELEASED = 4,
                      DFM_MERGECONTEXTMENU_TOP = 10, DFM_INVOKECOMMANDEX = 12, DFM_MERGECONTEXTMENU_BOTTOM = 17;
inline constexpr int DFM_CMD_DELETE = -1, DFM_CMD_MOVE = -2, DFM_CMD_COPY = -3, DFM_CMD_LINK = -4,
                     DFM_CMD_PROPERTIES = -5, DFM_CMD_NEWFOLDER = -6, DFM_CMD_PASTE = -7, DFM_CMD_VIEWLIST = -8,
                     DFM_CMD_VIEWDETAILS = -9, DFM_CMD_PASTELINK = -10, DFM_CMD_PASTESPECIAL = -11;

// What a merge callback gets: the menu, where to insert, and the ids it may use; it moves
// idCmdFirst past the ids it took.
struct QCMINFO {
  HMENU hmenu;
  UINT indexMenu;
  UINT idCmdFirst;
  UINT idCmdLast;
  const void* pIdMap;
};

// What DFM_INVOKECOMMANDEX's lParam points at.
struct DFMICS {
  DWORD cbSize;
  DWORD fMask;  // the invoke record's fMask
  LPARAM lParam;
  UINT idCmdFirst;
  UINT idDefMax;
  CMINVOKECOMMANDINFO* pici;
  IUnknown* punkSite;
};

// The callback: (folder, owner, the items' data object or null, message, wParam, lParam).
// For DFM_INVOKECOMMANDEX, S_OK means it carried the command out; S_FALSE or E_NOTIMPL let
// the menu do its own default.
using LPFNDFMCALLBACK = HRESULT (*)(IShellFolder* folder, HWND owner, IDataObject* data, UINT message,
                                    WPARAM wParam, LPARAM lParam);

// Ordinal 701 (700 too): the menu of `items` (children of `folder`, whose absolute list is
// `folderList`; none: the folder's background). The folder is asked for the items'
// attributes, their data object (what the verbs act on) and a drop target (which offers
// "paste"). The callback (may be null) hears DFM_MERGECONTEXTMENU, _TOP and _BOTTOM while
// the menu is filled, DFM_MENUFILLED after, DFM_INVOKECOMMANDEX for a merged item's offset
// or a DFM_CMD_* command, and DFM_MENURELEASED when the menu goes. Registry keys are
// accepted and not read.
HRESULT CDefFolderMenu_Create2(PCIDLIST_ABSOLUTE folderList, HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items,
                               IShellFolder* folder, LPFNDFMCALLBACK callback, UINT keyCount, const uint32_t* keys,
                               IContextMenu** menu);
inline HRESULT CDefFolderMenu_Create(PCIDLIST_ABSOLUTE folderList, HWND owner, UINT count,
                                     PCUITEMID_CHILD_ARRAY items, IShellFolder* folder, LPFNDFMCALLBACK callback,
                                     UINT keyCount, const uint32_t* keys, IContextMenu** menu) {
  return CDefFolderMenu_Create2(folderList, owner, count, items, folder, callback, keyCount, keys, menu);
}

}  // namespace win
