/*
 * Tells whether a path exists and how large a folder is, using one search class that hides whether
 * the wide or the 8-bit find calls are at work. FolderSizeW adds up the files through
 * FileSizeRecursive, except when a whole drive is asked for recursively; then it queries the
 * volume and walks nothing.
 */
#include <string>

#include "platform/win/kernel/FindFile.h"
#include "shell/PathRoutines.h"
#include "shell/PlatformFunctions.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

namespace {

// The find data of a search, wide or 8-bit, closed with the search.
class TFileSearch {
public:
  // FAnsiSearch records which of the two buffers the search fills, and the accessors below read
  // the buffer it names.
  explicit TFileSearch(const std::u16string& mask) {
    if (PlatformFunctions.FindFirstFileW)
      FHandle = PlatformFunctions.FindFirstFileW(mask.c_str(), &FWide);
    else
      FHandle = FindFirstFileA(WideToAnsi(mask).c_str(), &FAnsi), FAnsiSearch = true;
  }
  ~TFileSearch() {
    if (Found()) FindClose(FHandle);
  }
  TFileSearch(const TFileSearch&) = delete;
  TFileSearch& operator=(const TFileSearch&) = delete;

  bool Found() const { return FHandle != INVALID_HANDLE_VALUE; }
  bool Next() {
    return FAnsiSearch ? FindNextFileA(FHandle, &FAnsi) : PlatformFunctions.FindNextFileW
                                                              ? PlatformFunctions.FindNextFileW(FHandle, &FWide)
                                                              : FindNextFileW(FHandle, &FWide);
  }
  std::u16string Name() const { return FAnsiSearch ? AnsiToWide(FAnsi.cFileName) : std::u16string(FWide.cFileName); }
  DWORD Attributes() const { return FAnsiSearch ? FAnsi.dwFileAttributes : FWide.dwFileAttributes; }
  int64_t Size() const {
    const DWORD high = FAnsiSearch ? FAnsi.nFileSizeHigh : FWide.nFileSizeHigh;
    const DWORD low = FAnsiSearch ? FAnsi.nFileSizeLow : FWide.nFileSizeLow;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. With high 1 and low 5 the size is 4294967301.
    return int64_t(uint64_t(high) << 32 | low);
  }

private:
  HANDLE FHandle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW FWide{};
  WIN32_FIND_DATAA FAnsi{};
  bool FAnsiSearch = false;
};

}  // namespace

bool FileExistsW(std::u16string_view Path) { return TFileSearch(std::u16string(Path)).Found(); }

// Size is added to and never reset, which lets all levels of the recursion share one total; the
// caller starts it at 0. After false it holds only a partial sum.
bool FileSizeRecursive(std::u16string_view Path, bool Recurse, int64_t& Size) {
  const std::u16string folder = AddTrailingBackslashW(Path);
  TFileSearch search(folder + u"*.*");
  if (!search.Found()) return false;
  do {
    const std::u16string name = search.Name();
    const DWORD attributes = search.Attributes();
    if (Recurse && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // A link is never followed: a folder link may lead back up the tree.
      if (CompareTextW(name, u".") != 0 && CompareTextW(name, u"..") != 0 &&
          !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !FileSizeRecursive(folder + name, Recurse, Size))
        return false;
    } else {
      Size += search.Size();
    }
  } while (search.Next());
  // Next also fails on real errors, so only this code proves that the folder was read to its end.
  // It is read before the search closes, as FindClose could change it.
  return GetLastError() == ERROR_NO_MORE_FILES;
}

int64_t FolderSizeW(std::u16string_view Path, bool Recurse) {
  // A failed walk answers -1, while a failed drive query below answers 0.
  if (!Recurse || !IsDriveRootW(Path)) {
    int64_t size = 0;
    return FileSizeRecursive(Path, Recurse, size) ? size : -1;
  }
  ULARGE_INTEGER freeToCaller{}, total{};
  const std::u16string root(Path);
  if (PlatformFunctions.GetDiskFreeSpaceExW) {
    if (!PlatformFunctions.GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, nullptr)) return 0;
    return int64_t(total.QuadPart - freeToCaller.QuadPart);
  }
  DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
  if (!PlatformFunctions.GetDiskFreeSpaceA ||
      !PlatformFunctions.GetDiskFreeSpaceA(WideToAnsi(root).c_str(), &sectors, &bytes, &freeClusters, &clusters))
    return 0;
  return int64_t(sectors) * bytes * clusters;
}

}  // namespace shell
