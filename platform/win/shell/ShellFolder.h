#pragma once
// The shell namespace over the file system. Its root is the desktop, whose children are, in
// this order: Home ($HOME, named by its last component), the file-system root (named "/"),
// then the entries of the desktop folder (ShellPaths.h). The desktop itself is named
// "Desktop" and is no file-system item; its parsing name is the desktop folder's path. Every
// other item is a file-system entry named by its bytes; paths are the parsing names, and a
// path always parses to its root-based list (never to a desktop child).
//
// Folders answer: ParseDisplayName, EnumObjects (IEnumIDList), BindToObject (folders that
// exist), CompareIDs, GetAttributesOf, GetDisplayNameOf and SetNameOf. GetUIObjectOf gives
// the items' data object (ShellDataObject.h's formats), context menu (IContextMenu, 2 or 3;
// ContextMenu.h) and, for one folder item, its drop target (FolderDropTarget.h);
// CreateViewObject gives the folder's background menu and its own drop target (the
// desktop's drops go to its folder). They offer no other view or UI object (E_NOINTERFACE)
// and no storage (E_NOTIMPL). A folder refuses any item list not of this platform's layout
// with E_INVALIDARG.
#include "platform/win/com/Unknown.h"
#include "platform/win/shell/ItemIdList.h"

namespace win {

struct IBindCtx;

using SFGAOF = ULONG;
using SHCONTF = DWORD;
using SHGDNF = DWORD;

// What EnumObjects lists: folders (directories and links to them), the other entries, and
// with INCLUDEHIDDEN also names starting with '.'. The other flags are accepted and ignored.
inline constexpr SHCONTF SHCONTF_FOLDERS = 0x20, SHCONTF_NONFOLDERS = 0x40, SHCONTF_INCLUDEHIDDEN = 0x80,
                         SHCONTF_NETPRINTERSRCH = 0x200, SHCONTF_SHAREABLE = 0x400, SHCONTF_STORAGE = 0x800;

// NORMAL, INFOLDER and FOREDITING give the name as people read it (a byte that is not UTF-8
// shows as U+FFFD); FORPARSING the path, with INFOLDER only the name, both keeping stray
// bytes as U+DC80 + byte (PathText.h). FORADDRESSBAR changes nothing.
inline constexpr SHGDNF SHGDN_NORMAL = 0x0, SHGDN_INFOLDER = 0x1, SHGDN_FOREDITING = 0x1000,
                        SHGDN_FORADDRESSBAR = 0x4000, SHGDN_FORPARSING = 0x8000;

inline constexpr SFGAOF SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_STORAGE = 0x8,
                        SFGAO_CANRENAME = 0x10, SFGAO_CANDELETE = 0x20, SFGAO_HASPROPSHEET = 0x40,
                        SFGAO_DROPTARGET = 0x100, SFGAO_ENCRYPTED = 0x2000, SFGAO_ISSLOW = 0x4000,
                        SFGAO_GHOSTED = 0x8000, SFGAO_LINK = 0x10000, SFGAO_SHARE = 0x20000,
                        SFGAO_READONLY = 0x40000, SFGAO_HIDDEN = 0x80000, SFGAO_NONENUMERATED = 0x100000,
                        SFGAO_NEWCONTENT = 0x200000, SFGAO_STREAM = 0x400000, SFGAO_HASSTORAGE = 0x400000,
                        SFGAO_CANMONIKER = 0x400000, SFGAO_STORAGEANCESTOR = 0x800000,
                        SFGAO_VALIDATE = 0x1000000, SFGAO_REMOVABLE = 0x2000000, SFGAO_COMPRESSED = 0x4000000,
                        SFGAO_BROWSABLE = 0x8000000, SFGAO_FILESYSANCESTOR = 0x10000000,
                        SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000, SFGAO_HASSUBFOLDER = 0x80000000;

inline constexpr UINT STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2;

// A name a folder hands out. Folders here always answer STRRET_WSTR, the text allocated
// with CoTaskMemAlloc for the caller to free.
struct STRRET {
  UINT uType;
  union {
    WCHAR* pOleStr;
    UINT uOffset;
    char cStr[260];
  };
};

struct IEnumIDList : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("000214F2-0000-0000-C000-000000000046");

  // Up to `count` new lists (freed by the caller); S_FALSE when fewer were left. `fetched`
  // may be null only when count is 1.
  virtual HRESULT Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** copy) = 0;
};

struct IShellFolder : IUnknown {
  using Base = IUnknown;
  static constexpr IID iid = GUIDOf("000214E6-0000-0000-C000-000000000046");

  // The desktop parses "" (itself), absolute paths and the documents folder's
  // "::{450d8fba-ad25-11d0-98a8-0800361b1103}"; a file-system folder parses names and
  // relative paths below it. Entries must exist; links are not followed.
  virtual HRESULT ParseDisplayName(HWND owner, IBindCtx* context, const WCHAR* name, ULONG* eaten,
                                   PIDLIST_RELATIVE* pidl, ULONG* attributes) = 0;
  // Fails for a folder that cannot be read.
  virtual HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** items) = 0;
  // IShellFolder only, of a folder that exists; the empty list gives this folder.
  virtual HRESULT BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID riid, void** object) = 0;
  virtual HRESULT BindToStorage(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID riid, void** object) = 0;
  // Any column: the order of ItemLayout.h's CompareItems, item by item, a list before the
  // lists below it. The code of the answer is the signed 16-bit order.
  virtual HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) = 0;
  virtual HRESULT CreateViewObject(HWND owner, REFIID riid, void** object) = 0;
  // The bits asked for that every item has (none: the folder itself). With SFGAO_VALIDATE
  // an item that is gone fails.
  virtual HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) = 0;
  virtual HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT* reserved,
                                void** object) = 0;
  virtual HRESULT GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF flags, STRRET* name) = 0;
  // Renames an entry of this folder (rename(2) in place, never onto an existing name; Home,
  // the root, the home and desktop folders keep theirs) and answers its new item. A rename
  // that fails is shown in the system's error box owned by `owner`; no owner, no box.
  virtual HRESULT SetNameOf(HWND owner, PCUITEMID_CHILD pidl, const WCHAR* name, SHGDNF flags,
                            PITEMID_CHILD* renamed) = 0;
};
inline constexpr IID IID_IShellFolder = IShellFolder::iid;
inline constexpr IID IID_IEnumIDList = IEnumIDList::iid;

// The desktop folder, with a new reference.
HRESULT SHGetDesktopFolder(IShellFolder** folder);

}  // namespace win
