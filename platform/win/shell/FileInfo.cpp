/*
 * Answers questions about one shell item: its display name, type, attributes, icon and find data,
 * and the device and inode behind a folder. Both SHGetFileInfo forms turn their text into a POSIX
 * path and meet in GetFileInfo, which reduces an item list or a path to one Described and then
 * fills in what the flags ask for. The find-data calls and GetFolderFileId start from a folder
 * instead, and work only on the namespace's own folders. Nothing is kept here between calls.
 */
#include "platform/win/shell/FileInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/NamespaceFolder.h"
#include "platform/win/shell/SystemIcons.h"
#include "platform/win/user/controls/ImageList.h"

namespace win {

namespace {

struct Described {
  std::u16string name;  // as people read it
  DWORD attributes;
  int icon = -1;        // the icon of a fixed item, -1 to take the one of its kind
};

// The result is a view into the caller's text, so that text must outlive it. Trailing slashes go
// first: "/tmp/x//" becomes "/tmp/x" and gives "x", while "/" stays "/".
std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos || path == "/" ? path : path.substr(slash + 1);
}

// The item's bytes tell a folder from the rest: the entry is read only when its other
// attributes count (`readEntry`, for its icon).
std::optional<Described> DescribeList(LPCITEMIDLIST pidl, DWORD given, bool useGiven, bool readEntry) {
  const auto items = ReadItemList(reinterpret_cast<const BYTE*>(pidl), ListBase::Desktop);
  if (!items) return std::nullopt;
  // An empty list is the desktop itself; it has to be answered here, since back() below needs at
  // least one item.
  if (items->empty()) return Described{u"Desktop", FILE_ATTRIBUTE_DIRECTORY, IconDesktop};
  const ItemView& item = items->back();
  const std::string path = PlaceOf(FolderPlace{}, *items).Path;
  Described d{ItemName(item, path, SHGDN_NORMAL), given};
  if (!useGiven) {
    WIN32_FIND_DATAA data;
    d.attributes = readEntry && FindDataFromPath(path, data) ? data.dwFileAttributes
                   : item.IsFolder()                         ? FILE_ATTRIBUTE_DIRECTORY
                                                             : FILE_ATTRIBUTE_NORMAL;
  }
  // Home and the root keep their fixed icons even when the attributes were the caller's.
  if (item.Kind == ItemKind::Home) d.icon = IconHome;
  if (item.Kind == ItemKind::Root) d.icon = IconRoot;
  return d;
}

std::optional<Described> DescribePath(const std::string& path, DWORD given, bool useGiven) {
  const std::string_view name = LastComponent(path);
  // Given attributes stand in for the entry, so the disk is not touched and the name need not
  // exist.
  if (useGiven) return Described{Utf8ToUtf16(name), given};
  WIN32_FIND_DATAA data;
  if (!FindDataFromPath(path, data)) return std::nullopt;
  return Described{Utf8ToUtf16(name), data.dwFileAttributes};
}

template <size_t N>
void CopyText(std::u16string_view text, WCHAR (&out)[N]) {
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
}

template <size_t N>
void CopyText(std::u16string_view text, CHAR (&out)[N]) {
  const std::string bytes = Utf16ToUtf8(text);
  // Say N is 4 and the text is "abé", the bytes 61 62 C3 A9: n starts at 3, byte 3 (A9) is a
  // continuation byte, so n drops to 2, where C3 starts a character, and "ab" is copied.
  size_t n = std::min(bytes.size(), N - 1);
  while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;  // whole characters
  std::copy_n(bytes.begin(), n, out);
  out[n] = 0;
}

// `posixPath` is what the caller's path text says, unused with SHGFI_PIDL.
template <class Char>
DWORD_PTR GetFileInfo(const void* path, const std::string& posixPath, DWORD given, FileInfoOf<Char>* info, UINT size,
                      UINT flags) {
  if (!path) return 0;
  const bool useGiven = flags & SHGFI_USEFILEATTRIBUTES;
  const std::optional<Described> d = (flags & SHGFI_PIDL)
                                         ? DescribeList(static_cast<LPCITEMIDLIST>(path), given, useGiven,
                                                        flags & (SHGFI_SYSICONINDEX | SHGFI_ICON))
                                         : DescribePath(posixPath, given, useGiven);
  if (!d) return 0;
  // A null or short `info` is not an error: nothing is written, but the return value is still
  // worked out, so a caller can ask for the image list alone.
  const bool filled = info && size >= sizeof *info;
  const bool folder = d->attributes & FILE_ATTRIBUTE_DIRECTORY;
  if (filled && (flags & SHGFI_DISPLAYNAME)) CopyText(d->name, info->szDisplayName);
  if (filled && (flags & SHGFI_TYPENAME)) CopyText(folder ? u"File Folder" : u"", info->szTypeName);
  if (!(flags & (SHGFI_SYSICONINDEX | SHGFI_ICON))) return 1;
  const int index =
      d->icon >= 0 ? d->icon : SystemIconIndex(Utf16ToUtf8(d->name), d->attributes, (flags & SHGFI_OPENICON) != 0);
  const HIMAGELIST list = SystemImageList(flags & SHGFI_SMALLICON);
  if (filled) info->iIcon = index;
  if (filled && (flags & SHGFI_ICON)) info->hIcon = ImageList_GetIcon(list, index, ILD_NORMAL);
  return (flags & SHGFI_SYSICONINDEX) ? reinterpret_cast<DWORD_PTR>(list) : 1;
}

template <class Data>
HRESULT GetFindData(IShellFolder* folder, PCUITEMID_CHILD pidl, int format, void* data, int size) {
  NamespaceFolder* ours = AsNamespaceFolder(folder);
  // The wrappers pick Data, so the size check is made against the very structure that is then
  // filled.
  if (!ours || !data || format != SHGDFIL_FINDDATA || size < int(sizeof(Data))) return E_INVALIDARG;
  const auto items = ours->Items(pidl);
  if (!items || items->empty()) return E_INVALIDARG;
  return FindDataFromPath(PlaceOf(ours->Place(), *items).Path, *static_cast<Data*>(data))
             ? S_OK
             : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

}  // namespace

DWORD_PTR SHGetFileInfoW(const WCHAR* path, DWORD fileAttributes, SHFILEINFOW* info, UINT size, UINT flags) {
  // With SHGFI_PIDL `path` points to an item list, not text, and must not be read as a string.
  const std::string posix = path && !(flags & SHGFI_PIDL) ? WidePathToPosix(path) : std::string();
  return GetFileInfo(path, posix, fileAttributes, info, size, flags);
}

DWORD_PTR SHGetFileInfoA(const char* path, DWORD fileAttributes, SHFILEINFOA* info, UINT size, UINT flags) {
  const std::string posix = path && !(flags & SHGFI_PIDL) ? std::string(path) : std::string();
  return GetFileInfo(path, posix, fileAttributes, info, size, flags);
}

HRESULT SHGetDataFromIDListW(IShellFolder* folder, PCUITEMID_CHILD pidl, int format, void* data, int size) {
  return GetFindData<WIN32_FIND_DATAW>(folder, pidl, format, data, size);
}

HRESULT SHGetDataFromIDListA(IShellFolder* folder, PCUITEMID_CHILD pidl, int format, void* data, int size) {
  return GetFindData<WIN32_FIND_DATAA>(folder, pidl, format, data, size);
}

bool GetFolderFileId(IShellFolder* folder, uint64_t& device, uint64_t& inode) {
  const NamespaceFolder* ours = AsNamespaceFolder(folder);
  // The desktop is turned away before `Path` is dereferenced below. On a false answer `device` and
  // `inode` are left as they were.
  if (!ours || ours->Place().IsDesktop()) return false;
  const FolderPlace& place = ours->Place();
  struct stat st;
  if (stat(place.Path->c_str(), &st) != 0) return false;
  device = st.st_dev;
  inode = st.st_ino;
  return true;
}

}  // namespace win
