#include "platform/gui/FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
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
constexpr int ErrorBadNetPath = 53;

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

// Reads one entry's attributes; false when it vanished meanwhile. The attribute bits are the
// platform's, which carry the same values as the fa* constants.
bool ReadEntry(int dir, const char* name, TSearchEntry& entry) {
  win::FileEntryFacts facts;
  if (!win::ReadFileEntry(dir, name, facts)) return false;
  entry = {name, int(facts.Attributes & ~win::FILE_ATTRIBUTE_NORMAL), facts.Size, int64_t(facts.LastWrite.tv_sec)};
  return true;
}

bool ListsBefore(const TSearchEntry& a, const TSearchEntry& b) { return win::ListsBeforeInFolder(a.Name, b.Name); }

int OpenError(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return ErrorAccessDenied;
    case EMFILE:
    case ENFILE: return ErrorTooManyOpenFiles;
    default: return ErrorPathNotFound;
  }
}

}  // namespace

struct TSearchState {
  std::vector<TSearchEntry> Entries;
  size_t Next = 0;
};

int FindFirst(const std::string& path, int attr, TSearchRec& rec) {
  FindClose(rec);
  if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') return ErrorBadNetPath;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const win::FileMask mask(slash == std::string::npos ? path : std::string_view(path).substr(slash + 1));

  DIR* dir = opendir(folder.c_str());
  if (!dir) return OpenError(errno);
  rec.ExcludeAttr = ~attr & faSpecial;
  auto state = std::make_shared<TSearchState>();
  bool matched = false;
  while (const dirent* d = readdir(dir)) {
    TSearchEntry entry;
    if (!mask.Matches(d->d_name) || !ReadEntry(dirfd(dir), d->d_name, entry)) continue;
    matched = true;
    if ((entry.Attr & rec.ExcludeAttr) == 0) state->Entries.push_back(std::move(entry));
  }
  closedir(dir);
  if (state->Entries.empty()) return matched ? ErrorNoMoreFiles : ErrorFileNotFound;
  std::sort(state->Entries.begin(), state->Entries.end(), ListsBefore);
  rec.FindHandle = std::move(state);
  return FindNext(rec);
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
