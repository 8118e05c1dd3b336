#include "platform/win/shell/FolderHandle.h"

#include <fcntl.h>
#include <unistd.h>

namespace win {

std::shared_ptr<const FolderHandle> FolderHandle::Open(int dirFd, const char* name) {
  // A handle that only names the folder: one that may be searched but not read has one too.
  const int fd = openat(dirFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  try {
    return std::make_shared<const FolderHandle>(fd);
  } catch (...) {
    close(fd);
    throw;
  }
}

FolderHandle::~FolderHandle() { close(fd_); }

}  // namespace win
