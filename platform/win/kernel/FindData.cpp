/*
 * Turns what statx says of an entry into Win32 attributes, sizes and times. ReadFileEntry does the
 * reading; FindDataFromPath reaches it through Fill and adds the name, while ReadListedEntry falls
 * back on the listed type when it fails. That fallback depends on errno still holding the reason
 * of the failed read.
 */
#include "platform/win/kernel/FindData.h"

#include <dirent.h>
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
  // The access check runs only if some write bit is set. It follows links, and only a refusal
  // counts: a dangling link fails with ENOENT and is not marked read-only.
  return (mode & 0222) == 0 ||
         (faccessat(dirFd, name, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS));
}

// Trailing slashes are ignored, so "/usr/lib/" gives "lib"; the loop leaves at least one
// character, which keeps "/" whole.
std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return path;
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

template <class Data>
bool Fill(std::string_view path, Data& data, std::string_view& name) {
  // Zeroing the record also terminates the name, because the callers copy at most MAX_PATH - 1
  // characters into it.
  data = Data{};
  FileEntryFacts facts;
  if (path.empty() || !ReadFileEntry(AT_FDCWD, std::string(path).c_str(), facts)) return false;
  data.dwFileAttributes = facts.Attributes;
  data.ftCreationTime = FileTimeFromTimespec(facts.Creation);
  data.ftLastAccessTime = FileTimeFromTimespec(facts.LastAccess);
  data.ftLastWriteTime = FileTimeFromTimespec(facts.LastWrite);
  // A size of 5 GiB, 5368709120 bytes, is split into high 1 and low 1073741824.
  data.nFileSizeHigh = DWORD(uint64_t(facts.Size) >> 32);
  data.nFileSizeLow = DWORD(facts.Size);
  if (facts.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) data.dwReserved0 = IO_REPARSE_TAG_SYMLINK;
  // This is a view into the caller's path, not a copy, so it must be used while that text lives.
  name = LastComponent(path);
  return true;
}

// The bits the entry `name` has for its type: `mode` is its own, or its target's when it is a
// `link` that leads somewhere.
DWORD TypeAttributes(const char* name, unsigned mode, bool link) {
  DWORD attr = link ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
  // A link's own mode gets here only when the link dangles; otherwise the caller passes the
  // target's.
  if (S_ISDIR(mode))
    attr |= FILE_ATTRIBUTE_DIRECTORY;
  else if (S_ISREG(mode) || S_ISLNK(mode))
    attr |= FILE_ATTRIBUTE_ARCHIVE;
  else
    attr |= FILE_ATTRIBUTE_SYSTEM;
  // `name` may be a full path, and only its last part decides whether the entry is hidden.
  const std::string_view entry = LastComponent(name);
  if (entry.starts_with('.') && entry != "." && entry != "..") attr |= FILE_ATTRIBUTE_HIDDEN;
  return attr;
}

}  // namespace

bool ReadFileEntry(int dirFd, const char* name, FileEntryFacts& facts) {
  struct statx sx;
  // The entry itself is read first, since following the link at once would hide that it is one and
  // would fail for a dangling link.
  if (!StatAt(dirFd, name, AT_SYMLINK_NOFOLLOW, sx)) return false;
  const bool link = S_ISLNK(sx.stx_mode);
  if (link) {
    struct statx target;
    if (StatAt(dirFd, name, 0, target)) sx = target;  // a dangling link keeps its own
  }
  const unsigned mode = sx.stx_mode;
  DWORD attr = TypeAttributes(name, mode, link);
  if (ReadOnly(dirFd, name, mode)) attr |= FILE_ATTRIBUTE_READONLY;
  facts.Attributes = attr ? attr : FILE_ATTRIBUTE_NORMAL;
  facts.Size = S_ISREG(mode) ? int64_t(sx.stx_size) : 0;
  facts.LastWrite = ToTimespec(sx.stx_mtime);
  facts.LastAccess = ToTimespec(sx.stx_atime);
  // statx succeeds even where no birth time is kept, so the mask has to be asked before the field
  // is used.
  facts.Creation = (sx.stx_mask & STATX_BTIME) ? ToTimespec(sx.stx_btime) : facts.LastWrite;
  return true;
}

bool ReadListedEntry(int dirFd, const dirent& listed, FileEntryFacts& facts) {
  if (ReadFileEntry(dirFd, listed.d_name, facts)) return true;
  // errno must be tested before any other call can overwrite it.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  const bool link = listed.d_type == DT_LNK;
  const unsigned mode = listed.d_type == DT_DIR                                                ? S_IFDIR
                        : link || listed.d_type == DT_REG || listed.d_type == DT_UNKNOWN ? S_IFREG
                                                                                         : S_IFIFO;
  // Only the attributes are given, so size and times fall back to zero, including values `facts`
  // held before.
  facts = {TypeAttributes(listed.d_name, mode, link)};
  return true;
}

FILETIME FileTimeFromTimespec(const timespec& time) {
  // Times before 1601 are clamped to second 0, as the count is unsigned. The Unix epoch becomes
  // 11644473600 * 10000000 = 116444736000000000 ticks.
  const int64_t seconds = std::max<int64_t>(int64_t(time.tv_sec) + EpochDifference, 0);
  const uint64_t ticks = uint64_t(seconds) * 10000000u + uint64_t(time.tv_nsec) / 100u;
  return {DWORD(ticks), DWORD(ticks >> 32)};
}

bool FindDataFromPath(std::string_view path, WIN32_FIND_DATAW& data) {
  std::string_view name;
  if (!Fill(path, data, name)) return false;
  const std::u16string wide = PosixPathToWide(name);
  // Longer names are cut to 259 UTF-16 units.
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
