#pragma once
// What a directory search reports of one entry, read from the file system by the rules the
// class library's FindFirst keeps (see platform/gui/rtl/FileSearch.h):
//   FILE_ATTRIBUTE_DIRECTORY      folders, and symbolic links to folders
//   FILE_ATTRIBUTE_READONLY       the user may not write it (for root: no write bit at all)
//   FILE_ATTRIBUTE_HIDDEN         names starting with '.', except "." and ".."
//   FILE_ATTRIBUTE_SYSTEM         FIFOs, sockets and devices
//   FILE_ATTRIBUTE_ARCHIVE        regular files, and links to anything but a folder
//   FILE_ATTRIBUTE_REPARSE_POINT  symbolic links (dwReserved0 then holds the link tag)
//   FILE_ATTRIBUTE_NORMAL         only when none of the above applies
// Sizes and times are those of a link's target (of the link itself when it dangles); the
// creation time is the birth time where the file system keeps one, else the last write.
#include <dirent.h>

#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/win/Types.h"

namespace win {

using CHAR = char;

inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1, FILE_ATTRIBUTE_HIDDEN = 0x2, FILE_ATTRIBUTE_SYSTEM = 0x4,
                       FILE_ATTRIBUTE_DIRECTORY = 0x10, FILE_ATTRIBUTE_ARCHIVE = 0x20, FILE_ATTRIBUTE_NORMAL = 0x80,
                       FILE_ATTRIBUTE_TEMPORARY = 0x100, FILE_ATTRIBUTE_SPARSE_FILE = 0x200,
                       FILE_ATTRIBUTE_REPARSE_POINT = 0x400, FILE_ATTRIBUTE_COMPRESSED = 0x800,
                       FILE_ATTRIBUTE_OFFLINE = 0x1000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD IO_REPARSE_TAG_SYMLINK = 0xA000000C;

// 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
  friend bool operator==(const FILETIME&, const FILETIME&) = default;
};

// The wide and the 8-bit record differ only in their characters.
template <class Char>
struct FindDataOf {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  Char cFileName[MAX_PATH];
  Char cAlternateFileName[14];
};
using WIN32_FIND_DATAW = FindDataOf<WCHAR>;
using WIN32_FIND_DATAA = FindDataOf<CHAR>;
static_assert(sizeof(WIN32_FIND_DATAW) == 592 && sizeof(WIN32_FIND_DATAA) == 320);

// One entry as a directory search sees it.
struct FileEntryFacts {
  DWORD Attributes = 0;
  int64_t Size = 0;  // of regular files (a link's target); 0 for anything else
  timespec Creation{}, LastAccess{}, LastWrite{};
};

// Reads `name` in the folder `dirFd` (AT_FDCWD: `name` is a path); false when it is not
// there (or vanished meanwhile).
bool ReadFileEntry(int dirFd, const char* name, FileEntryFacts& facts);
// The same for an entry its folder's listing gave. One that is there but cannot be looked at
// (a failing disk, a lost mount) is kept with the bits its listed type gives it (a folder, a
// link, a file when the listing did not say, else a special file), no size and no times; false
// only when it is gone.
bool ReadListedEntry(int dirFd, const dirent& listed, FileEntryFacts& facts);

FILETIME FileTimeFromTimespec(const timespec& time);

// The find data of the entry at `path` (a POSIX path; its last component names it, "/" for
// the root). The wide name keeps non-UTF-8 bytes as PosixPathToWide does; the 8-bit one is
// the bytes. The short name stays empty. False (and the record zeroed) when there is no such
// entry.
bool FindDataFromPath(std::string_view path, WIN32_FIND_DATAW& data);
bool FindDataFromPath(std::string_view path, WIN32_FIND_DATAA& data);

}  // namespace win
