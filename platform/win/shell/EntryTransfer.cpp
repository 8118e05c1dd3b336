#include "platform/win/shell/EntryTransfer.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <tuple>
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

bool SameObject(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The path with every link resolved; empty (errno set) when it cannot be.
std::string Resolved(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

// Whether the folder at `folder` (links followed) is the object `entry` or lies below it:
// each folder from it up to "/" is compared with the entry by device and inode.
bool LiesWithin(const std::string& folder, const struct stat& entry) {
  std::string at = Resolved(folder);
  if (at.empty()) return false;
  for (;;) {
    struct stat st;
    if (lstat(at.c_str(), &st) == 0 && SameObject(st, entry)) return true;
    if (at == "/") return false;
    at = FolderOfPath(at);
  }
}

// A descriptor closed when it goes.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  // Closes it now: 0, or the errno close(2) answered.
  int Close() {
    const int result = close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
  }

private:
  int fd_;
};

// Whether the open folder `fd` is the object `entry` or lies below it: each folder from it up
// to the root, reached through "..", is compared with the entry by device and inode. 0 when
// it does not, kIntoItself when it does, or the errno that kept it from being known. The
// folders are only passed, never listed: one the user may not list is passed too.
int HeldLiesWithin(int fd, const struct stat& entry) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  std::unique_ptr<Descriptor> held;  // the folder above, once the walk is past `fd`
  while (!SameObject(st, entry)) {
    auto up = std::make_unique<Descriptor>(openat(held ? held->get() : fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat above;
    if (up->get() < 0 || fstat(up->get(), &above) != 0) return errno;
    if (SameObject(above, st)) return 0;  // the root
    held = std::move(up);
    st = above;
  }
  return kIntoItself;
}

// A folder open during a walk. Only the nearest kHeldLevels folders of a walk hold their
// descriptors, so a tree of any depth is walked with a bounded number: a folder let go is
// opened again from the one above when the walk is back in it, and checked to be the same.
class WalkFolder {
public:
  // The walk's first folder (negative: it could not be opened), held for the walk.
  explicit WalkFolder(int fd) : fd_(fd) {}
  // The folder `name` in `above`, open as `fd` and looked at as `st`.
  WalkFolder(const WalkFolder& above, std::string name, int fd, const struct stat& st)
      : above_(&above), name_(std::move(name)), fd_(fd), looked_(st) {
    LetGoFarthest();
  }
  WalkFolder(const WalkFolder&) = delete;
  WalkFolder& operator=(const WalkFolder&) = delete;
  ~WalkFolder() {
    if (fd_ >= 0) close(fd_);
  }

  // The descriptor, opened again when it was let go; negative (errno set) when it cannot be
  // or the folder there is another one now. Taken again after any deeper walk: a descriptor
  // let go meanwhile may have been reused.
  int Fd() const {
    if (fd_ >= 0 || !above_) return fd_;
    const int parent = above_->Fd();
    if (parent < 0) return -1;
    const int fd = openat(parent, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !SameObject(st, looked_)) {
      close(fd);
      errno = ENOENT;
      return -1;
    }
    fd_ = fd;
    LetGoFarthest();
    return fd_;
  }

private:
  static constexpr int kHeldLevels = 16;

  // Lets go the folder kHeldLevels above this one (never the walk's first).
  void LetGoFarthest() const {
    const WalkFolder* far = this;
    for (int i = 0; i < kHeldLevels && far; ++i) far = far->above_;
    if (far && far->above_ && far->fd_ >= 0) {
      close(far->fd_);
      far->fd_ = -1;
    }
  }

  const WalkFolder* above_ = nullptr;
  std::string name_;
  mutable int fd_;
  struct stat looked_ {};
};

// An entry named by its folder, opened, and its name there. The folder is the entry's path
// with links resolved, so what the guards checked is what is acted on; the entry itself is
// never followed (".../lnk/" names the link lnk).
struct Place {
  std::string Path;  // the folder's resolved path joined with the name
  std::string Name;
};

int PlaceOf(const std::string& path, Place& place) {
  if (path.empty() || path[0] != '/') return EINVAL;
  std::string text = path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const std::string name = NameOfPath(text);
  if (text == "/" || name == "." || name == "..") {
    // Only a folder itself is named so: it is where its links lead.
    const std::string real = Resolved(text);
    if (real.empty()) return errno;
    place = {real, NameOfPath(real)};
    return 0;
  }
  const std::string folder = Resolved(FolderOfPath(text));
  if (folder.empty()) return errno;
  place = {JoinPath(folder, name), name};
  return 0;
}

// A folder that is acted in but not listed is only passed: a folder the user may write in but
// not list (a drop box) takes and gives entries as the system allows.
constexpr int kPassedFolder = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The folder holding the entry, open (negative, errno set, when it cannot be).
int OpenFolderOf(const Place& place) {
  return open(FolderOfPath(place.Path).c_str(), kPassedFolder);
}

// The errno a test set for changing the entry at `path` (0: none).
int ChangeFault(const std::string& path) {
  detail::BeforeChange(path);
  const int own = detail::ListingFault(detail::ListingStep::Change, path);
  return own ? own : detail::ListingFault(detail::ListingStep::Change, FolderOfPath(path));
}

// Whether another file system is mounted on the folder `name` in `parent` (looked at as `st`).
bool IsMountPoint(int parent, const char* name, const std::string& path, const struct stat& st, dev_t device) {
  if (st.st_dev != device || detail::ListingFault(detail::ListingStep::Mount, path)) return true;
  struct statx sx;
  return statx(parent, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &sx) == 0 &&
         (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// The names in the folder `name` in `parent`, opened without following a link and checked to
// be the folder looked at as `st`; the open folder goes to `folder`.
int NamesIn(const WalkFolder& parent, const std::string& name, const std::string& path, const struct stat& st,
            std::unique_ptr<WalkFolder>& folder, std::vector<std::string>& names) {
  const int at = parent.Fd();
  if (at < 0) return errno;
  const detail::Listing dir = detail::OpenListingAt(at, name.c_str(), path.c_str());
  if (!dir) return errno;
  struct stat opened;
  if (fstat(dirfd(dir.get()), &opened) != 0) return errno;
  if (!SameObject(opened, st)) return ENOENT;  // what was looked at is gone from there
  const int fd = fcntl(dirfd(dir.get()), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return errno;
  folder = std::make_unique<WalkFolder>(parent, name, fd, st);
  // A listing that fails part way says why; taken for its end, it would leave the folder half
  // emptied and say only that it is not empty.
  try {
    for (bool first = true; const dirent* d = detail::NextEntry(dir.get(), path.c_str(), std::exchange(first, false));) {
      const std::string_view entry = d->d_name;
      if (entry != "." && entry != "..") names.emplace_back(entry);
    }
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return errno;
}

// What a copy copied, each entry as it was looked at before it was read: a move removes only
// these, unchanged since (a write moves the modification time, as does an entry added to a
// folder or taken from it; the change time would move too as another link to a file goes).
class CopiedEntries {
public:
  void Note(const struct stat& st) { seen_[{st.st_dev, st.st_ino}] = As(st); }
  bool Holds(const struct stat& st) const {
    const auto it = seen_.find({st.st_dev, st.st_ino});
    return it != seen_.end() && it->second == As(st);
  }

private:
  using Looked = std::tuple<time_t, long, off_t>;
  static Looked As(const struct stat& st) { return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_size}; }
  std::map<std::pair<dev_t, ino_t>, Looked> seen_;
};

// The failure of an entry that is not as it was copied (PlaceEntry tells it).
constexpr int kNotAsCopied = -2;

// Whether the user may remove entries from the open folder `folder`: 0, or the errno (EACCES,
// EROFS) a removal there would meet, found before anything is removed.
int MayRemoveIn(const WalkFolder& folder) {
  const int at = folder.Fd();
  if (at < 0) return errno;
  return faccessat(at, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Removes the entry `name` in the open folder `parent` (a folder with everything in it), or
// with `act` false only checks that it may: a folder another file system is mounted on, at
// any depth, refuses the whole entry (EBUSY), as does one the user may not change (EACCES,
// EROFS), and nothing is entered through a link. With
// `only`, an entry it does not hold as it is refuses the rest (kNotAsCopied).
int RemoveAt(const WalkFolder& parent, const std::string& name, const std::string& path, dev_t device, bool act,
             const CopiedEntries* only) {
  const int at = parent.Fd();
  if (at < 0) return errno;
  struct stat st;
  if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (only && !only->Holds(st)) return kNotAsCopied;
  if (!S_ISDIR(st.st_mode)) {
    if (!act) return 0;
    if (const int fault = ChangeFault(path)) return fault;
    return unlinkat(at, name.c_str(), 0) == 0 ? 0 : errno;
  }
  if (IsMountPoint(at, name.c_str(), path, st, device)) return EBUSY;
  if (act)
    if (const int fault = ChangeFault(path)) return fault;
  std::unique_ptr<WalkFolder> folder;
  std::vector<std::string> names;
  if (const int error = NamesIn(parent, name, path, st, folder, names)) return error;
  if (!act && !names.empty())
    if (const int error = MayRemoveIn(*folder)) return error;
  for (const std::string& entry : names)
    if (const int error = RemoveAt(*folder, entry, JoinPath(path, entry), device, act, only)) return error;
  if (!act) return 0;
  const int again = parent.Fd();
  if (again < 0) return errno;
  return unlinkat(again, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Deletes the entry `name` in `parent` for good, once all of it is seen to be deletable (with
// `only`: once all of it is seen to be what a copy copied). Memory running out is its
// failure, so a failed copy's remains are still cleared above it.
int RemoveWhole(const WalkFolder& parent, const std::string& name, const std::string& path,
                const CopiedEntries* only = nullptr) try {
  const int at = parent.Fd();
  struct stat st;
  if (at < 0 || fstat(at, &st) != 0) return errno;
  int error = MayRemoveIn(parent);
  if (!error) error = RemoveAt(parent, name, path, st.st_dev, false, only);
  return error ? error : RemoveAt(parent, name, path, st.st_dev, true, only);
} catch (const std::bad_alloc&) {
  return ENOMEM;
}

// Copies the bytes of the file `fromName`, looked at as `looked`; `st` receives it as opened,
// before it was read.
int CopyFileBytes(int fromParent, const std::string& fromName, const struct stat& looked, int toParent,
                  const std::string& toName, struct stat& st) {
  const Descriptor in(openat(fromParent, fromName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (in.get() < 0) return errno;
  if (fstat(in.get(), &st) != 0) return errno;
  if (!SameObject(st, looked)) return ENOENT;
  int error = 0;
  {
    Descriptor out(
        openat(toParent, toName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, looked.st_mode & 07777));
    if (out.get() < 0) return errno;
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = read(in.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) error = errno;
        break;
      }
      for (ssize_t done = 0; done < got && !error;) {
        const ssize_t n = write(out.get(), buffer + done, size_t(got - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else done += n;
      }
      if (error) break;
    }
    // A disk that fills as the bytes reach it may say so only as the file closes.
    if (const int closed = out.Close(); closed && !error) error = closed;
  }
  if (error) unlinkat(toParent, toName.c_str(), 0);
  return error;
}

// Copies the entry `fromName` in `fromParent` to the new name `toName` in `toParent` (EEXIST
// when it is taken). Links are copied as links and never entered. `failedAt` receives the
// path of the entry a failure is about; `copied`, when given, each entry copied.
int CopyAt(const WalkFolder& fromParent, const std::string& fromName, const std::string& fromPath,
           const WalkFolder& toParent, const std::string& toName, const std::string& toPath, std::string& failedAt,
           CopiedEntries* copied) {
  const auto fail = [&](int error) {
    if (error && failedAt.empty()) failedAt = fromPath;
    return error;
  };
  const int fromAt = fromParent.Fd();
  if (fromAt < 0) return fail(errno);
  const int toAt = toParent.Fd();
  if (toAt < 0) return fail(errno);
  struct stat st;
  if (fstatat(fromAt, fromName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(errno);
  if (const int fault = ChangeFault(toPath)) return fail(fault);
  if (S_ISLNK(st.st_mode)) {
    std::string target(size_t(st.st_size) + 1, '\0');
    const ssize_t n = readlinkat(fromAt, fromName.c_str(), target.data(), target.size());
    if (n < 0) return fail(errno);
    target.resize(size_t(n));
    if (symlinkat(target.c_str(), toAt, toName.c_str()) != 0) return fail(errno);
    if (copied) copied->Note(st);
    return 0;
  }
  if (S_ISREG(st.st_mode)) {
    struct stat opened;
    if (const int error = CopyFileBytes(fromAt, fromName, st, toAt, toName, opened)) return fail(error);
    if (copied) copied->Note(opened);
    return 0;
  }
  if (!S_ISDIR(st.st_mode)) return fail(ENOTSUP);  // devices, pipes and sockets are not copied
  std::unique_ptr<WalkFolder> from;
  std::vector<std::string> names;
  if (const int error = NamesIn(fromParent, fromName, fromPath, st, from, names)) return fail(error);
  if (mkdirat(toAt, toName.c_str(), 0700) != 0) return fail(errno);
  int error = 0;
  {
    const int fd = openat(toAt, toName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat made {};
    if (fd < 0 || fstat(fd, &made) != 0) error = errno;
    const WalkFolder to(toParent, toName, fd, made);
    // Memory running out part way is the copy's failure: what it made goes like any other.
    try {
      for (size_t i = 0; i < names.size() && !error; ++i)
        error = CopyAt(*from, names[i], JoinPath(fromPath, names[i]), to, names[i], JoinPath(toPath, names[i]),
                       failedAt, copied);
    } catch (const std::bad_alloc&) {
      error = ENOMEM;
    }
    if (!error) {
      const int at = to.Fd();
      if (at < 0 || fchmod(at, st.st_mode & 07777) != 0) error = errno;
    }
  }
  if (error) RemoveWhole(toParent, toName, toPath);
  else if (copied) copied->Note(st);
  return fail(error);
}

// rename(2) of `fromName` in `fromAt` to `toName` in `toAt` that refuses to replace; the
// paths name them for the faults tests set.
int MoveAt(int fromAt, const std::string& fromName, const std::string& fromPath, int toAt, const std::string& toName,
           const std::string& toPath) {
  if (const int fault = ChangeFault(fromPath)) return fault;
  if (const int fault = ChangeFault(toPath)) return fault;
  if (renameat2(fromAt, fromName.c_str(), toAt, toName.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: check, then move (the gap is the best it allows).
  struct stat st;
  if (fstatat(toAt, toName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(fromAt, fromName.c_str(), toAt, toName.c_str()) == 0 ? 0 : errno;
}

// Puts the entry `source` in the open folder `from` (looked at as `looked`) as `toName` in the
// open folder `to`.
int PlaceEntry(Transfer how, const WalkFolder& from, const Place& source, const struct stat& looked,
               const WalkFolder& to, const std::string& toName, const std::string& toPath, std::string& failedAt) {
  failedAt.clear();
  switch (how) {
    case Transfer::Copy: return CopyAt(from, source.Name, source.Path, to, toName, toPath, failedAt, nullptr);
    case Transfer::Link:
      failedAt = source.Path;
      if (const int fault = ChangeFault(toPath)) return fault;
      return symlinkat(source.Path.c_str(), to.Fd(), toName.c_str()) == 0 ? 0 : errno;
    case Transfer::Move: {
      const int error = MoveAt(from.Fd(), source.Name, source.Path, to.Fd(), toName, toPath);
      if (error != EXDEV) return failedAt = source.Path, error;
      // Another file system: copy, and remove the source only once the copy is whole, and
      // only what was copied, unchanged since. A source that cannot be removed whole leaves
      // both: the copy holds everything copied, the source everything else.
      CopiedEntries copied;
      if (int error = CopyAt(from, source.Name, source.Path, to, toName, toPath, failedAt, &copied)) return error;
      failedAt = source.Path;
      const int removed = RemoveWhole(from, source.Name, source.Path, &copied);
      if (removed == kNotAsCopied) return S_ISDIR(looked.st_mode) ? ENOTEMPTY : EBUSY;
      return removed == EEXIST ? ENOTEMPTY : removed;
    }
  }
  return EINVAL;
}

// Whether `path` is a kept folder or holds one, by its reduced text.
bool HoldsKeptByText(const std::string& path, const std::vector<std::string>& kept) {
  const std::string reduced = Reduced(path);
  for (const std::string& folder : kept)
    if (IsWithin(Reduced(folder), reduced)) return true;
  return false;
}

// Whether the object `entry` is a kept folder or holds one, through any links.
bool HoldsKeptObject(const struct stat& entry, const std::vector<std::string>& kept) {
  for (const std::string& folder : kept)
    if (LiesWithin(folder, entry)) return true;
  return false;
}

std::vector<std::string> KeptFolders() { return {"/", HomeDirectory(), DesktopDirectory()}; }

// Looks at the entry of `place` in its open folder `folder`, without following it; with
// `guarded`, EPERM for a kept folder or one holding one, by its text first (the root has no
// folder to look in), then by what it is.
int LookAt(const WalkFolder& folder, const Place& place, struct stat& st, bool guarded) {
  const int openError = folder.Fd() < 0 ? errno : 0;
  const std::vector<std::string> kept = guarded ? KeptFolders() : std::vector<std::string>{};
  if (HoldsKeptByText(place.Path, kept)) return EPERM;
  if (openError) return openError;
  if (fstatat(folder.Fd(), place.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return HoldsKeptObject(st, kept) ? EPERM : 0;
}

// The path an open folder was reached at, links resolved; `named` resolved when the system
// cannot tell.
std::string HeldPath(int fd, const std::string& named) {
  char text[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), text, sizeof text);
  if (n > 0 && size_t(n) < sizeof text && text[0] == '/') return std::string(text, size_t(n));
  return Resolved(named);
}

}  // namespace

TargetFolder::TargetFolder(const std::string& path) {
  fd_ = open(path.c_str(), kPassedFolder);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  path_ = HeldPath(fd_, path);
  if (path_.empty()) error_ = errno ? errno : ENOENT;
}

TargetFolder::~TargetFolder() {
  if (fd_ >= 0) close(fd_);
}

int MoveWithoutReplacing(int folder, const std::string& name, const std::string& path, const std::string& to) {
  return MoveAt(folder, name, path, AT_FDCWD, to, to);
}

std::string EntryName(const std::string& path) {
  Place place;
  if (PlaceOf(path, place) == 0) return place.Name;
  std::string text = path;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return NameOfPath(text);
}

bool IsProtectedPath(const std::string& path) {
  const std::vector<std::string> kept = KeptFolders();
  if (HoldsKeptByText(path, kept)) return true;
  // The same by identity: the object the path names, its links resolved as an act would.
  Place place;
  struct stat st;
  return PlaceOf(path, place) == 0 && lstat(place.Path.c_str(), &st) == 0 && HoldsKeptObject(st, kept);
}

void ReportChange(Change change, bool folder, const std::string& path, const std::string& newPath) {
  static constexpr LONG events[][2] = {{SHCNE_CREATE, SHCNE_MKDIR},
                                       {SHCNE_DELETE, SHCNE_RMDIR},
                                       {SHCNE_RENAMEITEM, SHCNE_RENAMEFOLDER}};
  const std::u16string first = PosixPathToWide(path), second = PosixPathToWide(newPath);
  SHChangeNotify(events[int(change)][folder], SHCNF_PATHW, first.c_str(),
                 change == Change::Renamed ? second.c_str() : nullptr);
}

int TransferEntry(Transfer how, const std::string& sourcePath, const TargetFolder& folder, std::string& made,
                  const std::string& name) try {
  made = sourcePath;
  Place source;
  if (const int error = PlaceOf(sourcePath, source)) return error;
  made = source.Path;
  // The entry's folder and the target are held from here on: what is checked is acted on.
  const WalkFolder from(OpenFolderOf(source));
  struct stat st;
  if (const int error = LookAt(from, source, st, how == Transfer::Move)) return error;
  if (folder.Error()) return folder.Error();
  const bool isFolder = S_ISDIR(st.st_mode);
  // A folder never goes into itself, whatever links lead there.
  if (how != Transfer::Link && isFolder)
    if (const int within = HeldLiesWithin(folder.Fd(), st)) return within;
  // Moving an entry onto its own place does nothing.
  const std::string wanted = name.empty() ? source.Name : name;
  struct stat here, there;
  if (how == Transfer::Move && wanted == source.Name && fstat(from.Fd(), &here) == 0 &&
      fstat(folder.Fd(), &there) == 0 && SameObject(here, there))
    return 0;
  const WalkFolder to(fcntl(folder.Fd(), F_DUPFD_CLOEXEC, 0));
  if (to.Fd() < 0) return errno;
  // Only a taken name for the entry itself tries the next number; any other failure, an
  // "already exists" inside a copied folder included, is the transfer's own.
  for (int number = 1; number <= kNumberedNameAttempts; ++number) {
    const std::string toName = number == 1 ? wanted : NumberedName(wanted, number);
    const std::string toPath = JoinPath(folder.Path(), toName);
    std::string failedAt;
    const int error = PlaceEntry(how, from, source, st, to, toName, toPath, failedAt);
    if (error == EEXIST && failedAt == source.Path) continue;
    if (error) {
      // A name taken inside a copied folder is told by that name; any other failure by the source.
      if (error == EEXIST) made = failedAt;
      return error;
    }
    made = toPath;
    if (how == Transfer::Move)
      ReportChange(Change::Renamed, isFolder, source.Path, toPath);
    else
      ReportChange(Change::Created, how == Transfer::Copy && isFolder, toPath);
    return 0;
  }
  return EEXIST;
} catch (const std::bad_alloc&) {
  return ENOMEM;
}

int DeleteEntry(const std::string& path, bool toTrash) try {
  Place place;
  if (const int error = PlaceOf(path, place)) return error;
  const WalkFolder folder(OpenFolderOf(place));
  struct stat st;
  if (const int error = LookAt(folder, place, st, true)) return error;
  const int error = toTrash ? MoveToTrash(folder.Fd(), place.Name, place.Path)
                            : RemoveWhole(folder, place.Name, place.Path);
  if (!error) ReportChange(Change::Deleted, S_ISDIR(st.st_mode), place.Path);
  return error;
} catch (const std::bad_alloc&) {
  return ENOMEM;
}

int RenameEntry(const std::string& path, const std::string& name) try {
  Place place;
  if (const int error = PlaceOf(path, place)) return error;
  const WalkFolder folder(OpenFolderOf(place));
  struct stat st;
  if (const int error = LookAt(folder, place, st, true)) return error;
  return MoveAt(folder.Fd(), place.Name, place.Path, folder.Fd(), name, JoinPath(FolderOfPath(place.Path), name));
} catch (const std::bad_alloc&) {
  return ENOMEM;
}

}  // namespace win
