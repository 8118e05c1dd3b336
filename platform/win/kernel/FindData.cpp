#include "platform/win/kernel/FindData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/win/kernel/PathText.h"

namespace win {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t EpochDifference = 11644473600;

bool StatAt(int dirFd, const char* name, int flags, struct statx& sx) {
  return statx(dirFd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0;
}

timespec ToTimespec(const statx_timestamp& t) { return {time_t(t.tv_sec), long(t.tv_nsec)}; }

// Root may write anything, so for root a file is read-only when no write bit is set.
bool ReadOnly(int dirFd, const char* name, unsigned mode) {
  return (mode & 0222) == 0 ||
         (faccessat(dirFd, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS));
}

std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return path;
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

template <class Data>
bool Fill(std::string_view path, Data& data, std::string_view& name) {
  data = Data{};
  FileEntryFacts facts;
  if (path.empty() || !ReadFileEntry(AT_FDCWD, std::string(path).c_str(), facts)) return false;
  data.dwFileAttributes = facts.Attributes;
  data.ftCreationTime = FileTimeFromTimespec(facts.Creation);
  data.ftLastAccessTime = FileTimeFromTimespec(facts.LastAccess);
  data.ftLastWriteTime = FileTimeFromTimespec(facts.LastWrite);
  data.nFileSizeHigh = DWORD(uint64_t(facts.Size) >> 32);
  data.nFileSizeLow = DWORD(facts.Size);
  if (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) data.dwReserved0 = IO_REPARSE_TAG_SYMLINK;
  name = LastComponent(path);
  return true;
}

}  // namespace

bool ReadFileEntry(int dirFd, const char* name, FileEntryFacts& facts) {
  struct statx sx;
  if (!StatAt(dirFd, name, AT_SYMLINK_NOFOLLOW, sx)) return false;
  DWORD attr = 0;
  if (S_ISLNK(sx.stx_mode)) {
    attr |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct statx target;
    if (StatAt(dirFd, name, 0, target)) sx = target;  // a dangling link keeps its own
  }
  const unsigned mode = sx.stx_mode;
  if (S_ISDIR(mode))
    attr |= FILE_ATTRIBUTE_DIRECTORY;
  else if (S_ISREG(mode) || S_ISLNK(mode))
    attr |= FILE_ATTRIBUTE_ARCHIVE;
  else
    attr |= FILE_ATTRIBUTE_SYSTEM;
  const std::string_view entry = LastComponent(name);
  if (entry.starts_with('.') && entry != "." && entry != "..") attr |= FILE_ATTRIBUTE_HIDDEN;
  if (ReadOnly(dirFd, name, mode)) attr |= FILE_ATTRIBUTE_READONLY;
  facts.Attributes = attr ? attr : FILE_ATTRIBUTE_NORMAL;
  facts.Size = S_ISREG(mode) ? int64_t(sx.stx_size) : 0;
  facts.LastWrite = ToTimespec(sx.stx_mtime);
  facts.LastAccess = ToTimespec(sx.stx_atime);
  facts.Creation = (sx.stx_mask & STATX_BTIME) ? ToTimespec(sx.stx_btime) : facts.LastWrite;
  return true;
}

FILETIME FileTimeFromTimespec(const timespec& time) {
  const int64_t seconds = std::max<int64_t>(int64_t(time.tv_sec) + EpochDifference, 0);
  const uint64_t ticks = uint64_t(seconds) * 10000000u + uint64_t(time.tv_nsec) / 100u;
  return {DWORD(ticks), DWORD(ticks >> 32)};
}

bool FindDataFromPath(std::string_view path, WIN32_FIND_DATAW& data) {
  std::string_view name;
  if (!Fill(path, data, name)) return false;
  const std::u16string wide = PosixPathToWide(name);
  std::copy_n(wide.begin(), std::min<size_t>(wide.size(), MAX_PATH - 1), data.cFileName);
  return true;
}

bool FindDataFromPath(std::string_view path, WIN32_FIND_DATAA& data) {
  std::string_view name;
  if (!Fill(path, data, name)) return false;
  std::copy_n(name.begin(), std::min<size_t>(name.size(), MAX_PATH - 1), data.cFileName);
  return true;
}

}  // namespace win
