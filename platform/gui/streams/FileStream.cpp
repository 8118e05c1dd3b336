#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/Files.h"
#include "platform/gui/streams/Streams.h"

namespace gui {

namespace {

// One system call moves at most this much; larger transfers loop.
constexpr int64_t MaxTransfer = INT_MAX & ~0xFFF;

// Opens a file that must not be a folder. O_NONBLOCK keeps the open of a FIFO without a
// writer from hanging. What is opened for reading must be a regular file: a read from a FIFO
// or a device could wait for good, or act on the device. What is only written may be any
// file but a folder (a device such as /dev/null); O_NONBLOCK is cleared again so writes
// block as usual (a regular file ignores it, so it keeps it). Answers -1 with errno set.
int OpenFile(const std::string& fileName, int flags, bool reads) {
  const int fd = open(fileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (reads && !S_ISREG(st.st_mode))
    error = ENXIO;  // what the system itself answers for a socket
  else if (!S_ISREG(st.st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
}

}  // namespace

int64_t THandleStream::Read(void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = read(FHandle, static_cast<char*>(buffer) + done, size_t(std::min(count - done, MaxTransfer)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = write(FHandle, static_cast<const char*>(buffer) + done, size_t(std::min(count - done, MaxTransfer)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin > soEnd) return -1;
  return lseek(FHandle, offset, whence[origin]);
}

int64_t THandleStream::ReadAt(void* buffer, int64_t count, int64_t offset) {
  if (offset < 0) return -EINVAL;
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = pread(FHandle, static_cast<char*>(buffer) + done, size_t(std::min(count - done, MaxTransfer)),
                            off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -errno;
    if (n == 0) break;
    done += n;
  }
  return done;
}

void THandleStream::SetSize(int64_t newSize) {
  Seek(newSize, soBeginning);
  if (ftruncate(FHandle, newSize) != 0) RaiseLastOSError();
}

TFileStream::TFileStream(std::string fileName, uint16_t mode) : THandleStream(-1), FFileName(std::move(fileName)) {
  if (mode == fmCreate) {
    FHandle = OpenFile(FFileName, O_RDWR | O_CREAT | O_TRUNC, false);
    if (FHandle < 0) throw EFCreateError("Cannot create file \"%s\". %s", {FFileName, SysErrorMessage(errno)});
    return;
  }
  static constexpr int access[] = {O_RDONLY, O_WRONLY, O_RDWR};
  const unsigned accessMode = mode & 3;
  if (accessMode < 3)
    FHandle = OpenFile(FFileName, access[accessMode], accessMode != fmOpenWrite);
  else
    errno = EINVAL;
  if (FHandle < 0) throw EFOpenError("Cannot open file \"%s\". %s", {FFileName, SysErrorMessage(errno)});
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) close(FHandle);
}

}  // namespace gui
