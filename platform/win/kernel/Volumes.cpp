/*
 * Answers questions about disk space and folders from statvfs and stat. The wide and 8-bit forms
 * share their helpers: PathOf makes a UTF-8 path, with "." for null or empty, and the templates do
 * the arithmetic. A failed space query sets the last error and leaves the outputs untouched.
 */
#include "platform/win/kernel/Volumes.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Unicode.h"

namespace win {
namespace {

std::atomic<UINT> errorMode{0};

std::string PathOf(const char* path) { return path && *path ? path : "."; }
std::string PathOf(const WCHAR* path) { return path && *path ? Utf16ToUtf8(path) : "."; }

DWORD ErrorOf(int error) { return error == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorOfErrno(error); }

bool Query(const std::string& path, struct statvfs& out) {
  if (statvfs(path.c_str(), &out) == 0) return true;
  SetLastError(ErrorOf(errno));
  return false;
}

void Put(ULARGE_INTEGER* out, uint64_t value) {
  if (out) out->QuadPart = value;
}
void Put(DWORD* out, uint64_t value) {
  // Caps instead of wrapping: 0x100000000 clusters are reported as 0xFFFFFFFF, not 0.
  if (out) *out = DWORD(std::min<uint64_t>(value, 0xFFFFFFFF));
}

template <class Char>
BOOL FreeSpaceEx(const Char* directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                 ULARGE_INTEGER* totalFree) {
  struct statvfs fs;
  if (!Query(PathOf(directory), fs)) return FALSE;
  // f_bavail leaves out the blocks reserved for privileged users, which f_bfree below includes.
  // Widening first keeps the product in 64 bits.
  Put(freeToCaller, uint64_t(fs.f_bavail) * fs.f_frsize);
  Put(total, uint64_t(fs.f_blocks) * fs.f_frsize);
  Put(totalFree, uint64_t(fs.f_bfree) * fs.f_frsize);
  return TRUE;
}

template <class Char>
BOOL FreeSpace(const Char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
               DWORD* totalClusters) {
  struct statvfs fs;
  if (!Query(PathOf(root), fs)) return FALSE;
  constexpr uint64_t kSector = 512;
  // At least one sector, so sectorsPerCluster cannot become 0; 4096-byte blocks give 8.
  const uint64_t cluster = std::max<uint64_t>(fs.f_frsize, kSector);
  Put(sectorsPerCluster, cluster / kSector);
  Put(bytesPerSector, kSector);
  // Rescales file system blocks to clusters: 1000 blocks of 256 bytes make 500 clusters of 512.
  Put(freeClusters, uint64_t(fs.f_bavail) * fs.f_frsize / cluster);
  Put(totalClusters, uint64_t(fs.f_blocks) * fs.f_frsize / cluster);
  return TRUE;
}

UINT DriveType(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a folder counts as one; a plain file does not.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

}  // namespace

BOOL GetDiskFreeSpaceExW(const WCHAR* d, ULARGE_INTEGER* a, ULARGE_INTEGER* t, ULARGE_INTEGER* f) {
  return FreeSpaceEx(d, a, t, f);
}
BOOL GetDiskFreeSpaceExA(const char* d, ULARGE_INTEGER* a, ULARGE_INTEGER* t, ULARGE_INTEGER* f) {
  return FreeSpaceEx(d, a, t, f);
}
BOOL GetDiskFreeSpaceW(const WCHAR* r, DWORD* s, DWORD* b, DWORD* f, DWORD* t) { return FreeSpace(r, s, b, f, t); }
BOOL GetDiskFreeSpaceA(const char* r, DWORD* s, DWORD* b, DWORD* f, DWORD* t) { return FreeSpace(r, s, b, f, t); }

UINT GetDriveTypeW(const WCHAR* root) { return DriveType(PathOf(root)); }
UINT GetDriveTypeA(const char* root) { return DriveType(PathOf(root)); }
DWORD GetLogicalDrives() { return 0; }
// Swaps in one atomic step, so two threads setting modes each get the one they replaced.
UINT SetErrorMode(UINT mode) { return errorMode.exchange(mode); }

}  // namespace win
