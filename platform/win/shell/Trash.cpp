#include "platform/win/shell/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/win/shell/EntryTransfer.h"
#include "platform/win/shell/ShellPaths.h"

namespace win {
namespace {

// The device of the nearest existing folder at or above `path`: 0, or the errno that kept
// it from being known.
int DeviceOf(std::string path, dev_t& device) {
  struct stat st;
  while (stat(path.c_str(), &st) != 0) {
    if (path == "/" || errno != ENOENT) return errno;
    path = FolderOfPath(path);
  }
  device = st.st_dev;
  return 0;
}

// The top folder of the file system `path` lives on.
std::string MountTop(std::string path, dev_t device) {
  struct stat st;
  while (path != "/") {
    const std::string parent = FolderOfPath(path);
    if (stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    path = parent;
  }
  return path;
}

int MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return 0;
  if (errno != EEXIST) return errno;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int MakeFolders(const std::string& path) {
  if (path == "/") return 0;
  if (int error = MakeFolder(path); error != ENOENT) return error;
  if (int error = MakeFolders(FolderOfPath(path))) return error;
  return MakeFolder(path);
}

// A top-level trash must be a real folder of ours that nobody else may write into.
bool IsSafeTopTrash(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Paths in trash records are URL-escaped, all but the unreserved bytes and '/'.
std::string Escaped(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Writes all of `text`: 0, or the errno of the write that failed.
int WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

int MoveInto(const std::string& trash, int folder, const std::string& name, const std::string& path,
             const std::string& recorded) {
  if (int error = MakeFolder(trash + "/files")) return error;
  if (int error = MakeFolder(trash + "/info")) return error;
  const std::string record = "[Trash Info]\nPath=" + Escaped(recorded) + "\nDeletionDate=" + Now() + "\n";
  for (int number = 1; number <= kNumberedNameAttempts; ++number) {
    const std::string stored = number == 1 ? name : NumberedName(name, number);
    const std::string info = trash + "/info/" + stored + ".trashinfo";
    const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // A full disk says so, whether the write or the close finds it.
    int error = WriteAll(fd, record);
    if (close(fd) != 0 && !error) error = errno;
    if (error) {
      unlink(info.c_str());
      return error;
    }
    error = MoveWithoutReplacing(folder, name, path, trash + "/files/" + stored);
    if (error == 0) return 0;
    unlink(info.c_str());
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

}  // namespace

std::string HomeTrashDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string base = data && data[0] == '/' ? std::string(data) : JoinPath(HomeDirectory(), ".local/share");
  return JoinPath(base, "Trash");
}

std::string NumberedName(const std::string& name, int number) {
  const size_t dot = name.rfind('.');
  const size_t split = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, split) + " (" + std::to_string(number) + ")" + name.substr(split);
}

int MoveToTrash(int folder, const std::string& name, const std::string& path) {
  struct stat entry;
  if (path.empty() || path[0] != '/' || path == "/") return EINVAL;
  if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  const std::string home = HomeTrashDirectory();
  // A home trash that cannot be looked at fails the move; it is never a reason to use another.
  dev_t homeDevice = 0;
  if (int error = DeviceOf(home, homeDevice)) return error;
  if (homeDevice == entry.st_dev) {
    if (int error = MakeFolders(home)) return error;
    return MoveInto(home, folder, name, path, path);
  }
  const std::string top = MountTop(FolderOfPath(path), entry.st_dev);
  const std::string trash = JoinPath(top, ".Trash-" + std::to_string(geteuid()));
  if (int error = MakeFolder(trash)) return error;
  if (!IsSafeTopTrash(trash)) return EPERM;
  // Top-level trashes record paths below their top, so the volume may be mounted elsewhere.
  return MoveInto(trash, folder, name, path, top == "/" ? path.substr(1) : path.substr(top.size() + 1));
}

}  // namespace win
