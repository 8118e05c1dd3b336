#include "platform/win/shell/EntryTransfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FolderListing.h"
#include "platform/win/shell/ShellNotify.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/shell/Trash.h"

namespace win {
namespace {

// Whether `inner` is `outer` or lies below it (on the text of reduced paths).
bool IsWithin(const std::string& inner, const std::string& outer) {
  if (outer == "/") return true;
  return inner == outer || (inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/');
}

std::string Reduced(const std::string& path) {
  const auto parts = SplitAbsolutePath(path);
  if (!parts) return path;
  std::string out;
  for (const std::string& part : *parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// The errno a test set for changing the entry at `path` (0: none).
int ChangeFault(const std::string& path) {
  const int own = detail::ListingFault(detail::ListingStep::Change, path);
  return own ? own : detail::ListingFault(detail::ListingStep::Change, FolderOfPath(path));
}

int CopyFileBytes(const std::string& from, const std::string& to, mode_t mode) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return errno;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
  if (out < 0) {
    const int error = errno;
    close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && !error;) {
      const ssize_t n = write(out, buffer + done, size_t(got - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n < 0 ? errno : EIO;
      else done += n;
    }
    if (error) break;
  }
  close(in);
  if (close(out) != 0 && !error) error = errno;
  if (error) unlink(to.c_str());
  return error;
}

// Copies the entry at `from` to the new name `to` (which must not exist); EEXIST when it does.
int CopyTree(const std::string& from, const std::string& to) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return errno;
  if (const int fault = ChangeFault(to)) return fault;
  if (S_ISLNK(st.st_mode)) {
    std::string target(size_t(st.st_size) + 1, '\0');
    const ssize_t n = readlink(from.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    target.resize(size_t(n));
    return symlink(target.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  if (S_ISREG(st.st_mode)) return CopyFileBytes(from, to, st.st_mode);
  if (!S_ISDIR(st.st_mode)) return ENOTSUP;  // devices, pipes and sockets are not copied
  if (mkdir(to.c_str(), 0700) != 0) return errno;
  int error = 0;
  {
    const detail::Listing dir = detail::OpenListing(from.c_str());
    if (!dir) error = errno;
    for (bool first = true; dir && !error; first = false) {
      const dirent* d = detail::NextEntry(dir.get(), from.c_str(), first);
      if (!d) {
        error = errno;
        break;
      }
      const std::string name = d->d_name;
      if (name != "." && name != "..") error = CopyTree(JoinPath(from, name), JoinPath(to, name));
    }
  }
  if (!error && chmod(to.c_str(), st.st_mode & 07777) != 0) error = errno;
  if (error) DeleteEntry(to);
  return error;
}

int LinkTo(const std::string& source, const std::string& to) {
  return symlink(source.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int Place(Transfer how, const std::string& source, const std::string& to) {
  switch (how) {
    case Transfer::Copy: return CopyTree(source, to);
    case Transfer::Link: return LinkTo(source, to);
    case Transfer::Move: {
      const int error = MoveWithoutReplacing(source, to);
      if (error != EXDEV) return error;
      // Another file system: copy, and remove the source only once the copy is whole.
      // A source that cannot be removed whole leaves both: the copy holds everything.
      if (int copied = CopyTree(source, to)) return copied;
      const int removed = DeleteEntry(source);
      return removed == EEXIST ? ENOTEMPTY : removed;
    }
  }
  return EINVAL;
}

bool IsFolderEntry(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (const int fault = ChangeFault(from)) return fault;
  if (const int fault = ChangeFault(to)) return fault;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: check, then move (the gap is the best it allows).
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool IsProtectedPath(const std::string& path) {
  const std::string reduced = Reduced(path);
  for (const std::string& kept : {std::string("/"), Reduced(HomeDirectory()), Reduced(DesktopDirectory())})
    if (IsWithin(kept, reduced)) return true;
  return false;
}

void ReportChange(Change change, bool folder, const std::string& path, const std::string& newPath) {
  static constexpr LONG events[][2] = {{SHCNE_CREATE, SHCNE_MKDIR},
                                       {SHCNE_DELETE, SHCNE_RMDIR},
                                       {SHCNE_RENAMEITEM, SHCNE_RENAMEFOLDER}};
  const std::u16string first = PosixPathToWide(path), second = PosixPathToWide(newPath);
  SHChangeNotify(events[int(change)][folder], SHCNF_PATHW, first.c_str(),
                 change == Change::Renamed ? second.c_str() : nullptr);
}

int TransferEntry(Transfer how, const std::string& source, const std::string& folder, std::string& made,
                  const std::string& name) {
  struct stat st;
  if (source.empty() || source[0] != '/' || lstat(source.c_str(), &st) != 0) return source.empty() ? EINVAL : errno;
  if (how == Transfer::Move && IsProtectedPath(source)) return EPERM;
  const std::string reducedSource = Reduced(source), reducedFolder = Reduced(folder);
  // A folder never goes into itself.
  if (how != Transfer::Link && S_ISDIR(st.st_mode) && IsWithin(reducedFolder, reducedSource)) return EINVAL;
  // Moving an entry onto its own place does nothing.
  const std::string wanted = name.empty() ? NameOfPath(reducedSource) : name;
  if (how == Transfer::Move && Reduced(JoinPath(folder, wanted)) == reducedSource) {
    made = reducedSource;
    return 0;
  }
  const bool isFolder = S_ISDIR(st.st_mode);
  for (int number = 1; number <= kNumberedNameAttempts; ++number) {
    const std::string to = JoinPath(folder, number == 1 ? wanted : NumberedName(wanted, number));
    const int error = Place(how, source, to);
    if (error == EEXIST) continue;
    if (error) return error;
    made = to;
    if (how == Transfer::Move)
      ReportChange(Change::Renamed, isFolder, source, to);
    else
      ReportChange(Change::Created, how == Transfer::Copy ? isFolder : IsFolderEntry(to), to);
    return 0;
  }
  return EEXIST;
}

int DeleteEntry(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno;
  if (const int fault = ChangeFault(path)) return fault;
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 ? 0 : errno;
  std::vector<std::string> names;
  {
    const detail::Listing dir = detail::OpenListing(path.c_str());
    if (!dir) return errno;
    // A listing that fails part way says why; taken for its end, it would leave the folder
    // half emptied and say only that it is not empty.
    try {
      for (bool first = true; const dirent* d = detail::NextEntry(dir.get(), path.c_str(), std::exchange(first, false));) {
        const std::string_view name = d->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
      }
    } catch (const std::bad_alloc&) {
      return ENOMEM;
    }
    if (errno) return errno;
  }
  for (const std::string& name : names)
    if (int error = DeleteEntry(JoinPath(path, name))) return error;
  return rmdir(path.c_str()) == 0 ? 0 : errno;
}

}  // namespace win
