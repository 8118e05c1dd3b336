#include "platform/win/kernel/FindFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/win/kernel/FileMask.h"
#include "platform/win/kernel/HandleTable.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"

namespace win {
namespace {

struct Search {
  std::vector<std::string> paths;  // every entry's path, in report order
  size_t next = 0;
};

struct Searches {
  std::mutex lock;
  detail::HandleTable<Search> table;
};

Searches& TheSearches() {
  static Searches searches;
  return searches;
}

// A folder named in a path that has no such entry is a path not found.
DWORD FolderErrorOf(int error) { return error == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorOfErrno(error); }

// The entries `path` names, or the error why there is none. An entry bearing the very name
// comes first, so a caller asking for one entry by its path gets that one even when the name
// holds a wildcard; a name with wildcards then goes on to every other entry it matches.
DWORD Collect(const std::string& path, std::vector<std::string>& paths) {
  if (path.empty() || path.back() == '/') return ERROR_FILE_NOT_FOUND;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string mask = path.substr(slash == std::string::npos ? 0 : slash + 1);
  const bool wildcards = FileMask::HasWildcards(mask);
  struct stat st;
  const bool exists = lstat(path.c_str(), &st) == 0;
  if (exists) paths.push_back(path);
  if (exists && !wildcards) return ERROR_SUCCESS;
  // Closed however the listing ends, memory running out included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return exists ? ERROR_SUCCESS : FolderErrorOf(errno);
  std::vector<std::string> names;
  int error = 0;
  if (wildcards) {
    const FileMask matcher(mask);
    for (errno = 0; const dirent* d = readdir(dir.get()); errno = 0)
      if (d->d_name != mask && matcher.Matches(d->d_name)) names.emplace_back(d->d_name);
    error = errno;
  }
  // A listing that failed part way is no list of what matched.
  if (error) return FolderErrorOf(error);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ListsBeforeInFolder(a, b); });
  for (const std::string& name : names) paths.push_back(folder + name);
  return paths.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

// Fills `data` from the search's next entry that still exists. An entry that is there but
// cannot be read (its folder may not be searched, its path is too long) ends the call with its
// error, so a caller summing up a folder knows it missed one; the next call goes on after it.
template <class Data>
DWORD Next(Search& search, Data& data) {
  while (search.next < search.paths.size()) {
    if (FindDataFromPath(search.paths[search.next++], data)) return ERROR_SUCCESS;
    if (errno != ENOENT && errno != ENOTDIR) return Win32ErrorOfErrno(errno);
  }
  return ERROR_NO_MORE_FILES;
}

std::string PathOf(const WCHAR* path) { return path ? WidePathToPosix(path) : std::string(); }
std::string PathOf(const char* path) { return path ? std::string(path) : std::string(); }

// Memory running out while searching fails the call with its error: no exception leaves it.
template <class Name, class Data>
HANDLE First(const Name* name, Data* data) try {
  if (!data) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  auto search = std::make_unique<Search>();
  if (const DWORD error = Collect(PathOf(name), search->paths)) return SetLastError(error), INVALID_HANDLE_VALUE;
  if (const DWORD error = Next(*search, *data))
    return SetLastError(error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error), INVALID_HANDLE_VALUE;
  Searches& searches = TheSearches();
  std::lock_guard guard(searches.lock);
  return reinterpret_cast<HANDLE>(searches.table.Insert(std::move(search)));
} catch (const std::bad_alloc&) {
  return SetLastError(ERROR_NOT_ENOUGH_MEMORY), INVALID_HANDLE_VALUE;
}

template <class Data>
BOOL NextFile(HANDLE handle, Data* data) try {
  Searches& searches = TheSearches();
  std::lock_guard guard(searches.lock);
  Search* search = searches.table.Find(reinterpret_cast<uintptr_t>(handle));
  if (!search || !data) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  if (const DWORD error = Next(*search, *data)) return SetLastError(error), FALSE;
  return TRUE;
} catch (const std::bad_alloc&) {
  return SetLastError(ERROR_NOT_ENOUGH_MEMORY), FALSE;
}

DWORD Attributes(const std::string& path) {
  FileEntryFacts facts;
  return !path.empty() && ReadFileEntry(AT_FDCWD, path.c_str(), facts) ? facts.Attributes : INVALID_FILE_ATTRIBUTES;
}

BOOL MakeDirectory(const std::string& path) {
  if (!path.empty() && mkdir(path.c_str(), 0777) == 0) return TRUE;
  SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : FolderErrorOf(errno));
  return FALSE;
}

}  // namespace

HANDLE FindFirstFileW(const WCHAR* fileName, WIN32_FIND_DATAW* data) { return First(fileName, data); }
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* data) { return First(fileName, data); }

HANDLE FindFirstFileExW(const WCHAR* fileName, FINDEX_INFO_LEVELS, void* data, FINDEX_SEARCH_OPS, void*, DWORD) {
  return First(fileName, static_cast<WIN32_FIND_DATAW*>(data));
}
HANDLE FindFirstFileExA(const char* fileName, FINDEX_INFO_LEVELS, void* data, FINDEX_SEARCH_OPS, void*, DWORD) {
  return First(fileName, static_cast<WIN32_FIND_DATAA*>(data));
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) { return NextFile(search, data); }
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) { return NextFile(search, data); }

BOOL FindClose(HANDLE search) {
  Searches& searches = TheSearches();
  std::lock_guard guard(searches.lock);
  if (!searches.table.Remove(reinterpret_cast<uintptr_t>(search))) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
  return TRUE;
}

DWORD GetFileAttributesW(const WCHAR* fileName) { return Attributes(PathOf(fileName)); }
DWORD GetFileAttributesA(const char* fileName) { return Attributes(PathOf(fileName)); }
BOOL CreateDirectoryW(const WCHAR* path, SECURITY_ATTRIBUTES*) { return MakeDirectory(PathOf(path)); }
BOOL CreateDirectoryA(const char* path, SECURITY_ATTRIBUTES*) { return MakeDirectory(PathOf(path)); }

}  // namespace win
