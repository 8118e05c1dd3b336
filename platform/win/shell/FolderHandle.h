#pragma once
// An open handle of a file-system folder: its entries are looked up relative to it, so the
// system does not walk every folder above it again for each entry (the cost of a whole path
// grows with its depth). Closed when the last holder lets go. Internal to the shell folders.
#include <memory>

namespace win {

class FolderHandle {
public:
  // The folder `name` in the folder open as `dirFd` (AT_FDCWD: `name` is a path), a link
  // followed; null (errno set) when it cannot be opened.
  static std::shared_ptr<const FolderHandle> Open(int dirFd, const char* name);

  explicit FolderHandle(int fd) : fd_(fd) {}
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  int Fd() const { return fd_; }

private:
  const int fd_;
};

}  // namespace win
