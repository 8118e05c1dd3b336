#include "platform/win/shell/ShellItems.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/win/kernel/FindData.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/FolderListing.h"
#include "platform/win/shell/ShellPaths.h"

namespace win {

namespace detail {

namespace {

Listing OpenListingWith(int folder, const char* name, const char* path, int flags) {
  BeforeListingOpen(path);
  if (const int error = detail::ListingFault(detail::ListingStep::Open, path)) {
    errno = error;
    return nullptr;
  }
  const int fd = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) return nullptr;
  Listing dir(fdopendir(fd));
  if (!dir) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return dir;
}

}  // namespace

Listing OpenListing(const char* path) { return OpenListingWith(AT_FDCWD, path, path, 0); }

Listing OpenListingAt(int folder, const char* name, const char* path) {
  return OpenListingWith(folder, name, path, O_NOFOLLOW);
}

// The folder's next entry; null at its end (errno 0) or when reading fails (errno set): a
// listing that ends is told from one that fails.
const dirent* NextEntry(DIR* dir, const char* path, bool first) {
  if (first) {
    if (const int error = detail::ListingFault(detail::ListingStep::Read, path)) {
      errno = error;
      return nullptr;
    }
  }
  errno = 0;
  return readdir(dir);
}

}  // namespace detail

namespace {

// A folder has subfolders when one turns up among this many entries.
constexpr int SubfolderScanLimit = 4096;

constexpr SFGAOF FolderBits = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_STORAGEANCESTOR;

bool IsVirtualRoot(const ItemView& item) { return item.Kind == ItemKind::Home || item.Kind == ItemKind::Root; }

using detail::Listing;
using detail::NextEntry;
using detail::OpenListing;

// No such entry: the one failure that says an entry is gone.
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR; }

bool IsDirectoryIn(DIR* dir, const char* name) {
  struct stat st;
  return fstatat(dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Whether the folder at `path` has a subfolder: a folder gone or that may not be read shows
// none; any other failure (running short, a failing disk) is no answer (errno set, nothing).
std::optional<bool> HasSubfolder(const char* path) {
  const Listing dir = OpenListing(path);
  if (!dir) {
    if (IsGone(errno) || errno == EACCES || errno == EPERM) return false;
    return std::nullopt;
  }
  int seen = 0;
  while (const dirent* d = NextEntry(dir.get(), path, seen == 0)) {
    if (++seen > SubfolderScanLimit) return false;
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    if (d->d_type == DT_DIR || ((d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) && IsDirectoryIn(dir.get(), d->d_name)))
      return true;
  }
  if (errno) return std::nullopt;
  return false;
}

bool Writable(const char* path) { return access(path, W_OK) == 0; }

std::string NameOf(const ItemView& item, const std::string& path) {
  if (item.Kind == ItemKind::Root) return "/";
  if (item.Kind == ItemKind::Home) return path == "/" ? path : path.substr(path.rfind('/') + 1);
  return std::string(item.Name);
}

// Bits only the entry itself answers; the item's bytes answer every other one (they were made
// from the entry when its folder was listed), or it is never set.
constexpr SFGAOF ParentWritableBits = SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANRENAME | SFGAO_CANLINK;
constexpr SFGAOF EntryBits = SFGAO_STREAM | SFGAO_READONLY | SFGAO_HASSUBFOLDER | SFGAO_DROPTARGET | ParentWritableBits;

// What the item's own bytes say: for bits that need no look at the entry, and for an entry
// that can no longer be asked.
SFGAOF AttributesOfBytes(const ItemView& item, const std::string& path) {
  SFGAOF bits = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_HASPROPSHEET;
  if (item.IsFolder()) bits |= FolderBits;
  if (item.Link) bits |= SFGAO_LINK;
  if (NameOf(item, path).starts_with('.')) bits |= SFGAO_HIDDEN;
  return bits;
}

// Looks at the entry `name` of the folder open as `dirFd` (whose path is `folderPath`).
bool LookAt(int dirFd, const char* name, std::string_view folderPath, int flags, struct stat& st) {
  if (const int error = detail::ListingFault(detail::ListingStep::Look, folderPath)) {
    errno = error;
    return false;
  }
  return fstatat(dirFd, name, &st, flags) == 0;
}

// The item for the entry `name` in the folder `folderPath` open as `dirFd` (AT_FDCWD: `name`
// is a path and `entry` its last component). Only an entry gone is dropped (errno says so);
// one that is there but cannot be looked at (in a folder that may be read but not searched,
// on a failing disk) is kept as the listing gave it: a folder or a file as `listedType` says,
// a file when the listing did not say. Without a listing (`listedType` DT_UNKNOWN and
// AT_FDCWD), such an entry is no item and errno tells why.
std::optional<std::string> ItemAt(int dirFd, const char* name, std::string_view folderPath, const std::string& entry,
                                  unsigned char listedType) {
  if (!IsValidItemName(entry)) {
    errno = ENOENT;
    return std::nullopt;
  }
  struct stat st;
  bool link = false, folder = false;
  if (LookAt(dirFd, name, folderPath, AT_SYMLINK_NOFOLLOW, st)) {
    link = S_ISLNK(st.st_mode);
    folder = link ? fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) : S_ISDIR(st.st_mode);
  } else if (IsGone(errno) || (listedType == DT_UNKNOWN && dirFd == AT_FDCWD)) {
    return std::nullopt;
  } else {
    link = listedType == DT_LNK;
    folder = listedType == DT_DIR;
  }
  std::string item;
  AppendItem(item, folder ? ItemKind::Folder : ItemKind::File, link, entry);
  return item;
}

// Adds the entries of the folder at `path` that `flags` ask for. Each is looked at relative to
// the open folder: what is listed is one folder's entries, whatever is renamed or mounted
// meanwhile, and a folder whose path is as long as the system takes still shows its children.
HRESULT AddEntries(const char* path, SHCONTF flags, std::vector<std::string>& items) {
  const Listing dir = OpenListing(path);
  if (!dir) return ResultOfErrno(errno);
  bool first = true;
  while (const dirent* d = NextEntry(dir.get(), path, std::exchange(first, false))) {
    const std::string name = d->d_name;
    if (name == "." || name == ".." || (name.starts_with('.') && !(flags & SHCONTF_INCLUDEHIDDEN))) continue;
    std::optional<std::string> item = ItemAt(dirfd(dir.get()), d->d_name, path, name, d->d_type);
    if (!item) continue;  // vanished meanwhile
    const bool folder = ItemKind((*item)[2]) == ItemKind::Folder;
    if (flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) items.push_back(std::move(*item));
  }
  return errno ? ResultOfErrno(errno) : S_OK;
}

// Reads the entry at `place`; false with errno set when it cannot.
bool ReadEntry(const ItemPlace& place, FileEntryFacts& facts) {
  if (const int error = detail::ListingFault(detail::ListingStep::Look, place.ParentPath)) {
    errno = error;
    return false;
  }
  return ReadFileEntry(AT_FDCWD, place.Path.c_str(), facts);
}

}  // namespace

HRESULT ItemAttributes(const ItemPlace& place, const ItemView& item, SFGAOF asked, SFGAOF& attributes) {
  const std::string& path = place.Path;
  const bool validate = asked & SFGAO_VALIDATE;
  if (!validate && !(asked & EntryBits)) {
    attributes = AttributesOfBytes(item, path);
    return S_OK;
  }
  FileEntryFacts facts;
  if (!ReadEntry(place, facts)) {
    // Whether a folder has subfolders is no word of its bytes: an entry that cannot be looked
    // at for now (a path too long, descriptors or memory run out) cannot answer it. One gone,
    // or in a folder that may be read but not searched, answers with what the listing knows.
    const bool known = errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EPERM;
    if (validate || (!known && item.IsFolder() && (asked & SFGAO_HASSUBFOLDER))) return ResultOfErrno(errno);
    attributes = AttributesOfBytes(item, path);
    return S_OK;
  }
  const bool folder = facts.Attributes & FILE_ATTRIBUTE_DIRECTORY;
  if (validate && folder != item.IsFolder()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  SFGAOF bits = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_HASPROPSHEET;
  if (folder) {
    bits |= FolderBits;
    if (asked & SFGAO_HASSUBFOLDER) {
      const std::optional<bool> has = HasSubfolder(path.c_str());
      if (!has) return ResultOfErrno(errno);
      if (*has) bits |= SFGAO_HASSUBFOLDER;
    }
    if ((asked & SFGAO_DROPTARGET) && Writable(path.c_str())) bits |= SFGAO_DROPTARGET;
  } else if (!(facts.Attributes & FILE_ATTRIBUTE_SYSTEM)) {
    bits |= SFGAO_STREAM;
  }
  if (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) bits |= SFGAO_LINK;
  if (NameOf(item, path).starts_with('.')) bits |= SFGAO_HIDDEN;
  if (facts.Attributes & FILE_ATTRIBUTE_READONLY) bits |= SFGAO_READONLY;
  // Home and the root stay where they are, whoever may write their parent.
  if ((asked & ParentWritableBits) && !IsVirtualRoot(item) && Writable(place.ParentPath.c_str())) bits |= ParentWritableBits;
  attributes = bits;
  return S_OK;
}

std::string ChildPath(const FolderPlace& folder, const ItemView& item) {
  if (folder.Path) return JoinPath(*folder.Path, item.Name);
  switch (item.Kind) {
    case ItemKind::Home: return HomeDirectory();
    case ItemKind::Root: return "/";
    default: return JoinPath(DesktopDirectory(), item.Name);
  }
}

ItemPlace PlaceOf(const FolderPlace& folder, const std::vector<ItemView>& items) {
  // The desktop folder costs a file read: it is looked up only when it is the place named or
  // holds the first item (Home and the root lie elsewhere).
  if (items.empty()) return {folder.Path ? *folder.Path : DesktopDirectory(), {}};
  const bool virtualRoot = !folder.Path && IsVirtualRoot(items.front());
  ItemPlace place{folder.Path ? *folder.Path : virtualRoot ? std::string() : DesktopDirectory(), {}};
  // The path grows in place: a deep folder's path is long, and is asked for often.
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + 1 == items.size()) place.ParentPath = place.Path;
    if (i == 0 && virtualRoot) {
      place.Path = ChildPath(folder, items[i]);
    } else {
      if (place.Path.empty() || place.Path.back() != '/') place.Path.push_back('/');
      place.Path.append(items[i].Name);
    }
  }
  return place;
}

HRESULT ItemAttributes(const FolderPlace& folder, const std::vector<ItemView>& items, SFGAOF asked,
                       SFGAOF& attributes) {
  const ItemView& item = items.back();
  if (!(asked & (SFGAO_VALIDATE | EntryBits)) && item.Kind != ItemKind::Home) {  // Home is named by its path
    attributes = AttributesOfBytes(item, {});
    return S_OK;
  }
  return ItemAttributes(PlaceOf(folder, items), item, asked, attributes);
}

SFGAOF DesktopAttributes() { return FolderBits | SFGAO_HASSUBFOLDER; }

HRESULT ResultOfErrno(int error) { return error == ENOMEM ? E_OUTOFMEMORY : HRESULT_FROM_WIN32(Win32ErrorOfErrno(error)); }

std::optional<std::string> ItemForEntry(const std::string& folderPath, const std::string& name) {
  return ItemAt(AT_FDCWD, JoinPath(folderPath, name).c_str(), folderPath, name, DT_UNKNOWN);
}

HRESULT ItemsForComponents(std::string folderPath, const std::vector<std::string>& components, std::string& items) {
  items.clear();
  bool inFile = false;
  for (const std::string& name : components) {
    if (inFile) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    std::optional<std::string> item = ItemForEntry(folderPath, name);
    if (!item) return ResultOfErrno(errno);
    inFile = ItemKind((*item)[2]) == ItemKind::File;
    items += *item;
    folderPath = JoinPath(folderPath, name);
  }
  return S_OK;
}

HRESULT ItemsForPath(std::string_view path, std::string& items) {
  const std::optional<std::vector<std::string>> components = SplitAbsolutePath(path);
  if (!components) return E_INVALIDARG;
  std::string below;
  if (HRESULT hr = ItemsForComponents("/", *components, below); FAILED(hr)) return hr;
  items.clear();
  AppendItem(items, ItemKind::Root, false);
  items += below;
  return S_OK;
}

std::optional<std::string> PathOfList(PCIDLIST_ABSOLUTE pidl) {
  if (!pidl) return std::nullopt;
  const auto items = ReadItemList(reinterpret_cast<const BYTE*>(pidl), ListBase::Desktop);
  if (!items) return std::nullopt;
  return PlaceOf(FolderPlace{}, *items).Path;
}

HRESULT ListFolder(const FolderPlace& folder, SHCONTF flags, std::vector<std::string>& items) {
  items.clear();
  if (folder.IsDesktop()) {
    if (flags & SHCONTF_FOLDERS) {
      items.emplace_back();
      AppendItem(items.back(), ItemKind::Home, false);
      items.emplace_back();
      AppendItem(items.back(), ItemKind::Root, false);
    }
    // A missing or unreadable desktop folder still shows Home and the root; any other
    // failure listing it (running short, a failing disk) is a failure.
    const HRESULT hr = AddEntries(DesktopDirectory().c_str(), flags, items);
    if (FAILED(hr) && hr != ResultOfErrno(ENOENT) && hr != ResultOfErrno(ENOTDIR) && hr != ResultOfErrno(EACCES)) return hr;
  } else if (HRESULT hr = AddEntries(folder.Path->c_str(), flags, items); FAILED(hr)) {
    return hr;
  }
  const auto view = [](const std::string& bytes) { return *ReadItem(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()); };
  std::sort(items.begin(), items.end(),
            [&](const std::string& a, const std::string& b) { return CompareItems(view(a), view(b)) < 0; });
  return S_OK;
}

std::u16string ItemName(const ItemView& item, const std::string& path, SHGDNF flags) {
  if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER)) return PosixPathToWide(path);
  const std::string name = NameOf(item, path);
  return (flags & SHGDN_FORPARSING) ? PosixPathToWide(name) : Utf8ToUtf16(name);
}

}  // namespace win
