/*
 * Turns a shell item into the text and numbers a file list shows: names, type, attributes,
 * tooltip, times and sizes. Names are asked of the parent folder by the item's relative PIDL,
 * while times and sizes build on the item's find data, with a fresh file search where that is
 * stale or absent. Many results are kept in FShellCache.Data, where a validity bit tells whether a
 * slot is filled; a filled slot is returned as it is until its bit is cleared. Failures give empty
 * text or zero, not an error.
 */
#include "platform/gui/rtl/Format.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/FileTimes.h"
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/Volumes.h"
#include "shell/CommonResources.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/PlatformFunctions.h"
#include "shell/ShellNames.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

std::u16string TNamespace::DisplayNameOf(SHGDNF Flags) {
  ComPtr<IShellFolder> folder = ParentShellFolderIntf();
  STRRET name{};
  if (!folder || FAILED(folder->GetDisplayNameOf(FRelativePIDL, Flags, &name))) return {};
  // The PIDL goes along because a STRRET may hold only an offset into the item instead of the text
  // itself.
  return StrRetToWide(name, FRelativePIDL);
}

// The desktop's parsing names are those of the folder behind it, so file-system code can
// treat the desktop as that folder; without that folder the desktop names itself.
std::u16string TNamespace::DesktopDirectoryName(SHGDNF Flags) {
  TNamespace* directory = SpecialFolderDesktopDirectory;
  if (IsDesktop() && directory && directory != this) return directory->DisplayNameOf(Flags);
  return DisplayNameOf(Flags);
}

// Bit and Slot must belong together, and a pair must be used with one set of Flags only, since the
// flags are not checked on a hit. An empty name from a failed call is cached too, and is not asked
// for again until the bit is cleared.
std::u16string TNamespace::CachedName(TCacheValid Bit, std::u16string& Slot, SHGDNF Flags) {
  if (!Valid(Bit)) {
    Slot = DisplayNameOf(Flags);
    SetValid(Bit);
  }
  return Slot;
}

std::u16string TNamespace::DisplayNameForAddressBar() { return DisplayNameOf(SHGDN_FORADDRESSBAR); }
std::u16string TNamespace::DisplayNameForAddressBarInFolder() {
  return DisplayNameOf(SHGDN_FORADDRESSBAR | SHGDN_INFOLDER);
}
std::u16string TNamespace::DisplayNameForEditing() { return DisplayNameOf(SHGDN_FOREDITING); }
std::u16string TNamespace::DisplayNameForEditingInFolder() { return DisplayNameOf(SHGDN_FOREDITING | SHGDN_INFOLDER); }
std::u16string TNamespace::DisplayNameForParsing() { return DesktopDirectoryName(SHGDN_FORPARSING); }
std::u16string TNamespace::DisplayNameForParsingInFolder() {
  return DesktopDirectoryName(SHGDN_FORPARSING | SHGDN_INFOLDER);
}
std::u16string TNamespace::DisplayNameInFolder() {
  return CachedName(cvInFolderName, FShellCache.Data.InFolderName, SHGDN_INFOLDER);
}
std::u16string TNamespace::DisplayNameNormal() {
  return CachedName(cvNormalName, FShellCache.Data.NormalName, SHGDN_NORMAL);
}
// Goes straight to DisplayNameOf, so the desktop gives its own name here and not that of its
// directory, unlike DisplayNameForParsing.
std::u16string TNamespace::DisplayNameForParsingAddress() {
  return CachedName(cvParsingAddressName, FShellCache.Data.ParsingAddressName, SHGDN_FORPARSING | SHGDN_FORADDRESSBAR);
}
std::u16string TNamespace::DisplayNameForParsingAddressInFolder() {
  return DisplayNameOf(SHGDN_FORPARSING | SHGDN_FORADDRESSBAR | SHGDN_INFOLDER);
}

// Taken from the parsing name because the shell can hide extensions in the names it shows.
std::u16string TNamespace::FileExtension() { return ExtractFileExtW(DisplayNameForParsingInFolder()); }

std::u16string TNamespace::FindDataFileName() {
  const WIN32_FIND_DATAW* data = FindData();
  return data && IsFileSystem() ? std::u16string(data->cFileName) : std::u16string();
}

std::u16string TNamespace::ShortFileName() {
  const WIN32_FIND_DATAW* data = FindData();
  if (!data || !IsFileSystem()) return {};
  // The alternate name is empty when the entry has no separate short name; the long one then
  // serves in capitals, so readme.txt gives README.TXT.
  return data->cAlternateFileName[0] ? std::u16string(data->cAlternateFileName) : UpperCaseW(data->cFileName);
}

void TNamespace::LoadTypeName() {
  // The type is asked for once: a filled FTypeNameRec is kept, even if its text is only the
  // fallback built from the extension.
  if (FTypeNameRec) return;
  SHFILEINFOW info{};
  std::u16string name;
  if (PlatformFunctions.SHGetFileInfoW &&
      PlatformFunctions.SHGetFileInfoW(reinterpret_cast<const WCHAR*>(FAbsolutePIDL), 0, &info, sizeof info,
                                       SHGFI_TYPENAME | SHGFI_PIDL))
    name = info.szTypeName;
  // A type the system does not name is called by its extension.
  if (name.empty()) name = UpperCaseW(ExtractFileExtW(DisplayNameForParsing())) + STR_FILE;
  FTypeNameRec = std::move(name);
}

std::u16string TNamespace::FileTypeText() {
  if (!Valid(cvTypeText)) {
    LoadTypeName();
    // Clearing cvTypeText alone only copies FTypeNameRec again; it does not make the shell look up
    // the type afresh.
    FShellCache.Data.TypeText = FTypeNameRec.value_or(std::u16string());
    SetValid(cvTypeText);
  }
  return FShellCache.Data.TypeText;
}

std::u16string TNamespace::AttributeLetters(bool UpperCase) {
  // The order must match STR_ATTRIBUTE_LETTERS, since the loop pairs flag and letter by position.
  const bool present[] = {IsArchiveFile(), IsHiddenFile(), IsReadOnlyFile(), IsSystemFile(), IsCompressedFile()};
  std::u16string text;
  for (size_t i = 0; i < std::size(present); ++i)
    if (present[i]) text += STR_ATTRIBUTE_LETTERS[i];
  return UpperCase ? text : LowerCaseW(text);
}

std::u16string TNamespace::AttributesText() { return IsFileSystem() ? AttributeLetters(true) : std::u16string(); }

// Tries the parent folder's object for this item first, then the view object of the item's own
// folder, and for the desktop at last its directory. Only success is kept in FQueryInfo; after a
// failure the next call goes through all the steps again.
ComPtr<IQueryInfo> TNamespace::QueryInfoIntf() {
  if (FQueryInfo) return FQueryInfo;
  void** out = reinterpret_cast<void**>(FQueryInfo.ReleaseAndGetAddressOf());
  PCUITEMID_CHILD items[] = {FRelativePIDL};
  if (ComPtr<IShellFolder> parent = ParentShellFolderIntf();
      parent && SUCCEEDED(parent->GetUIObjectOf(ShellOwnerWindow(), 1, items, IQueryInfo::iid, nullptr, out)) &&
      FQueryInfo)
    return FQueryInfo;
  if (ComPtr<IShellFolder> own = ShellFolderIntf();
      own && SUCCEEDED(own->CreateViewObject(ShellOwnerWindow(), IQueryInfo::iid, out)) && FQueryInfo)
    return FQueryInfo;
  FQueryInfo = nullptr;
  // The test against this keeps the call below from recursing without end when the desktop
  // directory is the item itself.
  if (IsDesktop() && SpecialFolderDesktopDirectory && SpecialFolderDesktopDirectory != this)
    return SpecialFolderDesktopDirectory->QueryInfoIntf();
  return nullptr;
}

std::u16string TNamespace::InfoTip() {
  ComPtr<IQueryInfo> info = QueryInfoIntf();
  WCHAR* tip = nullptr;
  if (!info || FAILED(info->GetInfoTip(0, &tip)) || !tip) return {};
  std::u16string text(tip);
  // The shell allocates the tip and the caller must free it, so the text is copied first.
  CoTaskMemFree(tip);
  return text;
}

// Times.

bool FileTimeIsSet(const FILETIME& FileTime) { return FileTime.dwLowDateTime != 0 || FileTime.dwHighDateTime != 0; }

namespace {

// The result is meaningful only when this returns true; both conversions can fail.
bool ToLocalSystemTime(const FILETIME& FileTime, SYSTEMTIME& local) {
  FILETIME localTime;
  return FileTimeToLocalFileTime(&FileTime, &localTime) && FileTimeToSystemTime(&localTime, &local);
}

}  // namespace

std::u16string FileTimeToLocalText(const FILETIME& FileTime) {
  SYSTEMTIME local;
  // An unset time gives empty text; converted, it would show as a date around the start of 1601,
  // where FILETIME begins.
  if (!FileTimeIsSet(FileTime) || !ToLocalSystemTime(FileTime, local)) return {};
  return AnsiToWide(gui::DateTimeToStr(gui::SystemTimeToDateTime(local)));
}

gui::TDateTime FileTimeToLocalDateTime(const FILETIME& FileTime) {
  SYSTEMTIME local;
  // A failed conversion gives 0, which a caller cannot tell from a real TDateTime of 0.
  return ToLocalSystemTime(FileTime, local) ? gui::SystemTimeToDateTime(local) : 0;
}

void TNamespace::RefreshFileTimes() {
  if (Valid(cvFileTimesRead)) return;
  // Set before the work, so a failed search is not repeated at each call; the times the shell
  // reported then stay in use.
  SetValid(cvFileTimesRead);
  if (!FindData() || !IsFileSystem() || !PlatformFunctions.FindFirstFileW) return;
  // The shell may report times from its own cache; the file system has the current ones.
  WIN32_FIND_DATAW fresh{};
  const HANDLE search = PlatformFunctions.FindFirstFileW(DisplayNameForParsingAddress().c_str(), &fresh);
  if (search == INVALID_HANDLE_VALUE) return;
  // Only the first record is needed, so the handle is closed at once.
  FindClose(search);
  // Only the three times are replaced; size and attributes stay as the shell gave them. FFindData
  // is written directly, which relies on the FindData call above having returned a record.
  FFindData->ftCreationTime = fresh.ftCreationTime;
  FFindData->ftLastAccessTime = fresh.ftLastAccessTime;
  FFindData->ftLastWriteTime = fresh.ftLastWriteTime;
}

// The refresh must come first, as it is what loads and updates FFindData. Without find data the
// result is a zero time, which FileTimeToLocalText turns into empty text.
FILETIME TNamespace::CreationFileTime() {
  RefreshFileTimes();
  return FFindData ? FFindData->ftCreationTime : FILETIME{};
}
FILETIME TNamespace::LastAccessFileTime() {
  RefreshFileTimes();
  return FFindData ? FFindData->ftLastAccessTime : FILETIME{};
}
FILETIME TNamespace::LastWriteFileTime() {
  RefreshFileTimes();
  return FFindData ? FFindData->ftLastWriteTime : FILETIME{};
}

gui::TDateTime TNamespace::CreationDateTime() { return FileTimeToLocalDateTime(CreationFileTime()); }
gui::TDateTime TNamespace::LastAccessDateTime() { return FileTimeToLocalDateTime(LastAccessFileTime()); }
gui::TDateTime TNamespace::LastWriteDateTime() { return FileTimeToLocalDateTime(LastWriteFileTime()); }

// Shared by the three time texts: Time names the getter to run when Bit is not set. An item
// outside the file system caches an empty text.
std::u16string TNamespace::TimeText(TCacheValid Bit, std::u16string& Slot, FILETIME (TNamespace::*Time)()) {
  if (!Valid(Bit)) {
    Slot = IsFileSystem() && FindData() ? FileTimeToLocalText((this->*Time)()) : std::u16string();
    SetValid(Bit);
  }
  return Slot;
}

std::u16string TNamespace::CreationTimeText() {
  return TimeText(cvCreationTime, FShellCache.Data.CreationTime, &TNamespace::CreationFileTime);
}
std::u16string TNamespace::LastAccessTimeText() {
  return TimeText(cvLastAccessTime, FShellCache.Data.LastAccessTime, &TNamespace::LastAccessFileTime);
}
std::u16string TNamespace::LastWriteTimeText() {
  return TimeText(cvLastWriteTime, FShellCache.Data.LastWriteTime, &TNamespace::LastWriteFileTime);
}

// Sizes.

int64_t TNamespace::FileSize() {
  if (!Valid(cvFileSize)) {
    FShellCache.Data.FileSize = 0;
    // Folders count as size 0 unless they are browsable, and so do items outside the file system;
    // the 0 is cached like a real size.
    if ((!IsFolder() || IsBrowsable()) && IsFileSystem()) {
      // The item's find data, read once for its attributes and times, holds the size: the
      // entry is searched afresh only when the item has none.
      WIN32_FIND_DATAW found{};
      const WIN32_FIND_DATAW* data = FindData();
      if (!data && PlatformFunctions.FindFirstFileW) {
        const HANDLE search = PlatformFunctions.FindFirstFileW(DisplayNameForParsing().c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
          FindClose(search);
          data = &found;
        }
      }
      // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
      // High 1 and low 5 give 4294967296 + 5 = 4294967301.
      if (data) FShellCache.Data.FileSize = int64_t((uint64_t(data->nFileSizeHigh) << 32) | data->nFileSizeLow);
    }
    SetValid(cvFileSize);
  }
  return FShellCache.Data.FileSize;
}

namespace {

// The n format groups digits by the locale's separator, so 1234567 becomes 1,234,567 where that is
// a comma. A double holds whole numbers exactly up to 2^53.
std::u16string Thousands(int64_t value) { return AnsiToWide(gui::Format("%0.0n", {double(value)})); }

}  // namespace

std::u16string TNamespace::SizeText() {
  if (Valid(cvSizeText)) return FShellCache.Data.SizeText;
  // Returns without setting the bit, so an item with no size is tested anew at each call.
  if ((IsFolder() && !IsBrowsable()) || !IsFileSystem()) return {};
  FShellCache.Data.SizeText = Thousands(FileSize());
  SetValid(cvSizeText);
  return FShellCache.Data.SizeText;
}

std::u16string TNamespace::SizeKBText() {
  if (Valid(cvSizeKBText)) return FShellCache.Data.SizeKBText;
  if ((IsFolder() && !IsBrowsable()) || !IsFileSystem()) return {};
  std::u16string text = STR_ONE_KB;
  // Sizes are rounded to the nearest KB, but never shown as zero: 3000 bytes are 2.93 and give 3,
  // while 100 bytes are 0.098, round to 0 and are raised to STR_ONE_KB. An empty file keeps that
  // text from the start.
  if (FileSize() > 0) {
    text = AnsiToWide(gui::Format("%0.0n", {double(FileSize()) / 1024.0})) + u" " + STR_KB;
    if (text == STR_ZERO_KB) text = STR_ONE_KB;
  }
  FShellCache.Data.SizeKBText = text;
  SetValid(cvSizeKBText);
  return text;
}

bool DiskFreeSpaceW(const std::u16string& Root, uint32_t& SectorsPerCluster, uint32_t& BytesPerSector,
                    uint32_t& FreeClusters, uint32_t& TotalClusters) {
  DWORD sectors = 0, bytes = 0, free = 0, total = 0;
  const BOOL ok = PlatformFunctions.GetDiskFreeSpaceW
                      ? PlatformFunctions.GetDiskFreeSpaceW(Root.c_str(), &sectors, &bytes, &free, &total)
                      : GetDiskFreeSpaceA(WideToAnsi(Root).c_str(), &sectors, &bytes, &free, &total);
  // Written on failure too, so callers must test the result before they use the numbers.
  SectorsPerCluster = sectors, BytesPerSector = bytes, FreeClusters = free, TotalClusters = total;
  return ok != FALSE;
}

std::u16string TNamespace::SizeOnDiskText() {
  if ((IsFolder() && !IsBrowsable()) || !IsFileSystem()) return {};
  // There are no drive roots: the file system that holds the item tells its cluster size.
  uint32_t sectors = 0, bytes = 0, free = 0, total = 0;
  const uint64_t cluster = DiskFreeSpaceW(DisplayNameForParsing(), sectors, bytes, free, total)
                               ? uint64_t(sectors) * bytes
                               : 0;
  // Without a cluster size the division below would be by zero, so the plain size is shown
  // instead.
  if (cluster == 0) return SizeText();
  const uint64_t size = uint64_t(FileSize());
  // Rounds up to whole clusters: with 4096-byte clusters, 5000 gives (5000 + 4095) / 4096 = 2,
  // thus 8192. An exact 4096 stays 4096, and 0 stays 0.
  return Thousands(int64_t((size + cluster - 1) / cluster * cluster));
}

// Recurse is not part of the cached result: after a call with one setting, the other returns the
// same number unless Force is set. For an item that is no file-system folder nothing is computed
// and the stored value is returned as it is.
int64_t TNamespace::FolderSize(bool Force, bool Recurse) {
  if ((Force || !Valid(cvFolderSize)) && IsFileSystem() && IsFolder()) {
    FShellCache.Data.FolderSize = FolderSizeW(DisplayNameForParsing(), Recurse);
    SetValid(cvFolderSize);
  }
  return FShellCache.Data.FolderSize;
}

}  // namespace shell
