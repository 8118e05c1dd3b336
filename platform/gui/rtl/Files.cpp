/*
 * Wrappers over the POSIX file calls that report failure by value (false, -1 or an empty string)
 * instead of raising. A failed system call leaves its reason in errno, and RaiseLastOSError turns
 * that into an EOSError, so it must run before another call overwrites errno.
 */
#include "platform/gui/rtl/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

std::string SysErrorMessage(int errorCode) {
  char buffer[256];
  return strerror_r(errorCode, buffer, sizeof buffer);  // the GNU variant answers the text
}

void RaiseLastOSError() { RaiseLastOSError(errno); }

void RaiseLastOSError(int errorCode) {
  throw EOSError("System Error.  Code: %d.\n%s", {errorCode, SysErrorMessage(errorCode)});
}

bool FileExists(const std::string& fileName) {
  struct stat st;
  return stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& directory) {
  struct stat st;
  return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& directory) {
  if (directory.empty()) return false;
  // Walk the prefixes ending before each separator, then the whole path.
  for (size_t end = directory.find('/', 1);; end = directory.find('/', end + 1)) {
    // For "/a//b" the prefixes are "/a", "/a/" and "/a//b"; the second ends in a separator and is
    // skipped below.
    const std::string prefix = directory.substr(0, end);
    // EEXIST still counts as success when a folder is there now: another process may have made it
    // between the check and mkdir.
    if (!prefix.empty() && prefix.back() != '/' && !DirectoryExists(prefix) &&
        mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && DirectoryExists(prefix)))
      return false;
    if (end == std::string::npos) return true;
  }
}

bool CreateDir(const std::string& directory) { return mkdir(directory.c_str(), 0777) == 0; }

bool RemoveDir(const std::string& directory) { return rmdir(directory.c_str()) == 0; }

bool DeleteFile(const std::string& fileName) { return unlink(fileName.c_str()) == 0; }

int64_t FileAge(const std::string& fileName) {
  struct stat st;
  if (stat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return int64_t(st.st_mtime);
}

int64_t FileGetDate(int handle) {
  struct stat st;
  return fstat(handle, &st) == 0 ? int64_t(st.st_mtime) : -1;
}

std::string GetCurrentDir() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer was too small, so it doubles and tries again; any other failure
    // gives an empty string.
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace gui
