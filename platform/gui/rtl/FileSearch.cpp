#include "platform/gui/rtl/FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/kernel/FileMask.h"
#include "platform/win/kernel/FindData.h"

namespace gui {

namespace {

// Windows error codes FindFirst and FindNext answer.
constexpr int ErrorFileNotFound = 2;
constexpr int ErrorPathNotFound = 3;
constexpr int ErrorTooManyOpenFiles = 4;
constexpr int ErrorAccessDenied = 5;
constexpr int ErrorInvalidHandle = 6;
constexpr int ErrorNoMoreFiles = 18;
constexpr int ErrorReadFault = 30;
constexpr int ErrorBadNetPath = 53;
constexpr int ErrorFilenameExcedRange = 206;

static_assert(faReadOnly == win::FILE_ATTRIBUTE_READONLY && faHidden == win::FILE_ATTRIBUTE_HIDDEN &&
              faSysFile == win::FILE_ATTRIBUTE_SYSTEM && faDirectory == win::FILE_ATTRIBUTE_DIRECTORY &&
              faArchive == win::FILE_ATTRIBUTE_ARCHIVE && faSymLink == win::FILE_ATTRIBUTE_REPARSE_POINT);

constexpr int faSpecial = faHidden | faSysFile | faVolumeID | faDirectory;

struct TSearchEntry {
  std::string Name;
  int Attr;
  int64_t Size;
  int64_t Time;
};

// Reads the attributes of the entry the folder's listing gave; false when it vanished
// meanwhile. One that cannot be looked at is kept as the listing names it: dropped, a folder's
// whole subtree would go unsearched and unreported. The attribute bits are the platform's,
// which carry the same values as the fa* constants.
bool ReadEntry(int dir, const dirent& listed, TSearchEntry& entry) {
  win::FileEntryFacts facts;
  if (!win::ReadListedEntry(dir, listed, facts)) return false;
  entry = {listed.d_name, int(facts.Attributes & ~win::FILE_ATTRIBUTE_NORMAL), facts.Size,
           int64_t(facts.LastWrite.tv_sec)};
  return true;
}

bool ListsBefore(const TSearchEntry& a, const TSearchEntry& b) { return win::ListsBeforeInFolder(a.Name, b.Name); }

// Only a folder that is not there is "not found": any other reason it could not be opened (a
// failing disk, a lost mount, a path past the limit) is its own, or a folder that could not be
// read, rec.ReadError saying why.
int OpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorPathNotFound;
    case EACCES:
    case EPERM: return ErrorAccessDenied;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    case ENAMETOOLONG: return ErrorFilenameExcedRange;
    default: return ErrorReadFault;
  }
}

}  // namespace

struct TSearchState {
  std::vector<TSearchEntry> Entries;
  size_t Next = 0;
};

namespace {

// Lists the folder open at `descriptor` (which stays open) into rec.
int SearchFolder(int descriptor, const win::FileMask& mask, int attr, TSearchRec& rec) {
  const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  DIR* dir = own < 0 ? nullptr : fdopendir(own);
  if (!dir) {
    rec.ReadError = errno;
    if (own >= 0) close(own);
    return OpenError(rec.ReadError);
  }
  rewinddir(dir);  // the copy shares the original's reading position
  rec.ExcludeAttr = ~attr & faSpecial;
  auto state = std::make_shared<TSearchState>();
  bool matched = false;
  for (;;) {
    // The end of the folder and a failed read both answer null; only a failure sets errno.
    errno = 0;
    const dirent* d = readdir(dir);
    if (!d) {
      rec.ReadError = errno;
      break;
    }
    TSearchEntry entry;
    if (!mask.Matches(d->d_name) || !ReadEntry(dirfd(dir), *d, entry)) continue;
    matched = true;
    if ((entry.Attr & rec.ExcludeAttr) == 0) state->Entries.push_back(std::move(entry));
  }
  closedir(dir);
  if (rec.ReadError != 0) return ErrorReadFault;
  if (state->Entries.empty()) return matched ? ErrorNoMoreFiles : ErrorFileNotFound;
  std::sort(state->Entries.begin(), state->Entries.end(), ListsBefore);
  rec.FindHandle = std::move(state);
  return FindNext(rec);
}

int OpenFolder(int at, const char* name, int flags) {
  return openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

}  // namespace

struct TFolder::THandle {
  THandle(int descriptor, std::string path) : Descriptor(descriptor), Path(std::move(path)) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { close(Descriptor); }
  const int Descriptor;
  const std::string Path;  // as it was reached, with a trailing separator
};

TFolder::TFolder(int descriptor, std::string path)
    : FHandle(std::make_shared<const THandle>(descriptor, std::move(path))) {}

TFolder TFolder::Open(const std::string& path) {
  const int descriptor = OpenFolder(AT_FDCWD, path.c_str(), 0);
  return descriptor < 0 ? TFolder() : TFolder(descriptor, path.ends_with('/') ? path : path + "/");
}

TFolder TFolder::Child(const std::string& name) const {
  if (!FHandle || name.empty() || name.find('/') != std::string::npos) return {};
  const int descriptor = OpenFolder(FHandle->Descriptor, name.c_str(), O_NOFOLLOW);
  return descriptor < 0 ? TFolder() : TFolder(descriptor, FHandle->Path + name + "/");
}

std::string TFolder::EntryPath(const std::string& name) const {
  if (!FHandle) return name;
  // Past the limit the path would not open: the folder's descriptor stands in for it.
  if (FHandle->Path.size() + name.size() < PATH_MAX) return FHandle->Path + name;
  return "/proc/self/fd/" + std::to_string(FHandle->Descriptor) + "/" + name;
}

int FindFirst(const std::string& path, int attr, TSearchRec& rec) {
  FindClose(rec);
  rec.ReadError = 0;
  if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') return ErrorBadNetPath;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const TFolder open = TFolder::Open(folder);
  if (!open.IsOpen()) {
    rec.ReadError = errno;
    return OpenError(rec.ReadError);
  }
  return FindFirst(open, slash == std::string::npos ? path : path.substr(slash + 1), attr, rec);
}

int FindFirst(const TFolder& folder, const std::string& mask, int attr, TSearchRec& rec) {
  FindClose(rec);
  rec.ReadError = 0;
  if (!folder.IsOpen()) return ErrorInvalidHandle;
  return SearchFolder(folder.FHandle->Descriptor, win::FileMask(mask), attr, rec);
}

int FindNext(TSearchRec& rec) {
  if (!rec.FindHandle) return ErrorInvalidHandle;
  TSearchState& state = *rec.FindHandle;
  if (state.Next >= state.Entries.size()) return ErrorNoMoreFiles;
  const TSearchEntry& entry = state.Entries[state.Next++];
  rec.Name = entry.Name;
  rec.Attr = entry.Attr;
  rec.Size = entry.Size;
  rec.Time = entry.Time;
  return 0;
}

void FindClose(TSearchRec& rec) { rec.FindHandle.reset(); }

}  // namespace gui
