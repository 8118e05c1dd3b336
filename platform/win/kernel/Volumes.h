#pragma once
// Volumes: there are no drive letters, so no drive is logical and every path lies on the
// file system that holds it. Critical-error boxes do not exist either; the error mode is
// kept for whoever asks but changes nothing.
#include <cstdint>

#include "platform/win/Types.h"
#include "platform/win/kernel/LargeInteger.h"

namespace win {

inline constexpr UINT DRIVE_UNKNOWN = 0, DRIVE_NO_ROOT_DIR = 1, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3,
                      DRIVE_REMOTE = 4, DRIVE_CDROM = 5, DRIVE_RAMDISK = 6;
inline constexpr UINT SEM_FAILCRITICALERRORS = 0x1, SEM_NOGPFAULTERRORBOX = 0x2,
                      SEM_NOALIGNMENTFAULTEXCEPT = 0x4, SEM_NOOPENFILEERRORBOX = 0x8000;

// The file system holding `directory` (null: the current folder). Any result pointer may be
// null. The old form reports 512-byte sectors and counts clusters up to 0xFFFFFFFF.
BOOL GetDiskFreeSpaceExW(const WCHAR* directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);
BOOL GetDiskFreeSpaceExA(const char* directory, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);
BOOL GetDiskFreeSpaceW(const WCHAR* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters);
BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                       DWORD* totalClusters);

// DRIVE_FIXED for an existing folder (null: the current one), else DRIVE_NO_ROOT_DIR.
UINT GetDriveTypeW(const WCHAR* root);
UINT GetDriveTypeA(const char* root);
// No drive letters: always 0.
DWORD GetLogicalDrives();
// Answers the previous mode.
UINT SetErrorMode(UINT mode);

}  // namespace win
