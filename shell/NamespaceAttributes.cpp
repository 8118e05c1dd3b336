/*
 * Answers questions about a shell item by asking its parent folder for attribute bits, by reading
 * its find data, and by checking that it still exists. QueryAttributes gets the bits,
 * TestAttributes turns them into yes or no, and CachedAttribute keeps some of the answers in
 * FShellCache until their valid bit is cleared. File attributes take another path: LoadFindData
 * fills FFindData from the shell or, failing that, from the disk, and FileAttribute reads it.
 * Removable items and unready or remote drive roots count as valid without being asked.
 */
#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Volumes.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/PlatformFunctions.h"
#include "shell/StandardFolders.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

// Attributes is zero after a failure, so a caller who must tell a plain no from an unanswered
// question has to look at the result. FolderItself asks with no items and validates too. Bits
// outside Mask, such as an added SFGAO_VALIDATE, are cut off before the answer is given.
HRESULT TNamespace::QueryAttributes(uint32_t Mask, bool FolderItself, bool Validate, uint32_t& Attributes) {
  Attributes = 0;
  ComPtr<IShellFolder> folder = ParentShellFolderIntf();
  if (!folder) return E_FAIL;
  SFGAOF attributes = Mask;
  PCUITEMID_CHILD items[] = {FRelativePIDL};
  HRESULT hr;
  // The desktop has no item in any folder: it answers for itself.
  if (FolderItself || IsDesktop())
    attributes |= FolderItself ? SFGAO_VALIDATE : 0, hr = folder->GetAttributesOf(0, nullptr, &attributes);
  else if (Validate)
    attributes |= SFGAO_VALIDATE, hr = folder->GetAttributesOf(1, items, &attributes);
  else
    hr = folder->GetAttributesOf(1, items, &attributes);
  // The word a failed call leaves behind is no answer.
  if (SUCCEEDED(hr)) Attributes = attributes & Mask;
  return hr;
}

// All bits of Mask must be set, and a failed query counts as no.
bool TNamespace::TestAttributes(uint32_t Mask, bool FolderItself, bool Validate) {
  uint32_t attributes = 0;
  return SUCCEEDED(QueryAttributes(Mask, FolderItself, Validate, attributes)) && attributes == Mask;
}

// A failed query is stored as a no like any other and stays until the valid bit is cleared. That
// is why RenameItem asks QueryAttributes again when the kept answer is no.
bool TNamespace::CachedAttribute(TCacheValid Bit, TCachedAttribute Attribute, uint32_t Flag) {
  uint32_t& bits = FShellCache.Data.Attributes;
  if (!Valid(Bit)) {
    if (TestAttributes(Flag, false, false))
      bits |= 1u << Attribute;
    else
      bits &= ~(1u << Attribute);
    SetValid(Bit);
  }
  return bits & (1u << Attribute);
}

bool TNamespace::IsFileSystem() { return CachedAttribute(cvFileSystem, caFileSystem, SFGAO_FILESYSTEM); }
bool TNamespace::IsFolder() { return CachedAttribute(cvFolder, caFolder, SFGAO_FOLDER); }
bool TNamespace::CanDelete() { return CachedAttribute(cvCanDelete, caCanDelete, SFGAO_CANDELETE); }
bool TNamespace::CanRename() { return CachedAttribute(cvCanRename, caCanRename, SFGAO_CANRENAME); }
bool TNamespace::IsHidden() { return CachedAttribute(cvHidden, caHidden, SFGAO_HIDDEN); }
bool TNamespace::CanCopy() { return CachedAttribute(cvCanCopy, caCanCopy, SFGAO_CANCOPY); }
bool TNamespace::CanMove() { return CachedAttribute(cvCanMove, caCanMove, SFGAO_CANMOVE); }
bool TNamespace::CanLink() { return CachedAttribute(cvCanLink, caCanLink, SFGAO_CANLINK); }
bool TNamespace::IsLink() { return CachedAttribute(cvLink, caLink, SFGAO_LINK); }
bool TNamespace::IsFileSysAncestor() { return CachedAttribute(cvFileSysAncestor, caFileSysAncestor, SFGAO_FILESYSANCESTOR); }
bool TNamespace::IsBrowsable() { return CachedAttribute(cvBrowsable, caBrowsable, SFGAO_BROWSABLE); }

bool TNamespace::CanMoniker() { return TestAttributes(SFGAO_CANMONIKER, false, false); }
bool TNamespace::HasStorage() { return TestAttributes(SFGAO_HASSTORAGE, false, false); }
bool TNamespace::IsStream() { return TestAttributes(SFGAO_STREAM, false, false); }
bool TNamespace::IsEncrypted() { return TestAttributes(SFGAO_ENCRYPTED, false, false); }
bool TNamespace::HasPropSheet() { return TestAttributes(SFGAO_HASPROPSHEET, false, false); }
bool TNamespace::HasSubFolder() { return TestAttributes(SFGAO_HASSUBFOLDER, false, false); }

// Unlike the plain form, this lets the caller tell an item without subfolders from one that could
// not be asked. MayHoldChildren judges such a pair of values.
HRESULT TNamespace::HasSubFolder(bool& Has) {
  uint32_t attributes = 0;
  const HRESULT hr = QueryAttributes(SFGAO_HASSUBFOLDER, false, false, attributes);
  Has = attributes != 0;
  return hr;
}
bool TNamespace::IsSlow() { return TestAttributes(SFGAO_ISSLOW, false, false); }
bool TNamespace::HasNewContent() { return TestAttributes(SFGAO_NEWCONTENT, false, false); }
bool TNamespace::IsNonEnumerated() { return TestAttributes(SFGAO_NONENUMERATED, false, false); }
bool TNamespace::IsReadOnly() { return TestAttributes(SFGAO_READONLY, false, false); }
bool TNamespace::IsRemovable() { return TestAttributes(SFGAO_REMOVABLE, false, false); }
bool TNamespace::IsShared() { return TestAttributes(SFGAO_SHARE, false, false); }
bool TNamespace::IsStorage() { return TestAttributes(SFGAO_STORAGE, false, false); }
bool TNamespace::IsStorageAncestor() { return TestAttributes(SFGAO_STORAGEANCESTOR, false, false); }

// The shell is asked first and the disk second. The disk is tried once: cvFindDataFallback then
// blocks further loads, even if nothing was found. For a removable item the disk is left alone and
// the bit stays clear, so the next call asks the shell again.
void TNamespace::LoadFindData() {
  if (FFindData || IsDesktop() || Valid(cvFindDataFallback)) return;
  bool useFallback = true;
  TNamespace* parent = ParentNamespace();
  // Items on the desktop are entries of the folder behind it.
  ComPtr<IShellFolder> folder = parent && parent->IsDesktop() && SpecialFolderDesktopDirectory
                                    ? SpecialFolderDesktopDirectory->ShellFolderIntf()
                                    : ParentShellFolderIntf();
  if (!ParentShellFolderIntf()) return;
  auto data = std::make_unique<WIN32_FIND_DATAW>();
  if (folder && PlatformFunctions.SHGetDataFromIDListW)
    useFallback = FAILED(PlatformFunctions.SHGetDataFromIDListW(folder.Get(), FRelativePIDL, SHGDFIL_FINDDATA,
                                                                data.get(), int(sizeof *data)));
  if (!useFallback) {
    FFindData = std::move(data);
    return;
  }
  // A failed shell call leaves no half-filled record behind.
  *data = WIN32_FIND_DATAW{};
  if (IsRemovable()) return;
  SetValid(cvFindDataFallback);
  const std::u16string path = DisplayNameForParsing();
  const HANDLE search = PlatformFunctions.FindFirstFileW ? PlatformFunctions.FindFirstFileW(path.c_str(), data.get())
                                                         : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) return;
  // The search serves only to fill the record and is closed at once. The record is handed over
  // after that, so a search that finds nothing leaves FFindData null.
  FindClose(search);
  FFindData = std::move(data);
}

const WIN32_FIND_DATAW* TNamespace::FindData() {
  LoadFindData();
  return FFindData.get();
}

// Without find data the answer is no for whichever flag is asked, FILE_ATTRIBUTE_NORMAL included,
// so a no does not prove the opposite.
bool TNamespace::FileAttribute(uint32_t Flag) {
  const WIN32_FIND_DATAW* data = FindData();
  return data && IsFileSystem() && (data->dwFileAttributes & Flag);
}

bool TNamespace::IsReadOnlyFile() { return FileAttribute(FILE_ATTRIBUTE_READONLY); }
bool TNamespace::IsHiddenFile() { return FileAttribute(FILE_ATTRIBUTE_HIDDEN); }
bool TNamespace::IsSystemFile() { return FileAttribute(FILE_ATTRIBUTE_SYSTEM); }
bool TNamespace::IsDirectoryFile() { return FileAttribute(FILE_ATTRIBUTE_DIRECTORY); }
bool TNamespace::IsArchiveFile() { return FileAttribute(FILE_ATTRIBUTE_ARCHIVE); }
bool TNamespace::IsNormalFile() { return FileAttribute(FILE_ATTRIBUTE_NORMAL); }
bool TNamespace::IsTemporaryFile() { return FileAttribute(FILE_ATTRIBUTE_TEMPORARY); }
bool TNamespace::IsSparseFile() { return FileAttribute(FILE_ATTRIBUTE_SPARSE_FILE); }
bool TNamespace::IsReparsePointFile() { return FileAttribute(FILE_ATTRIBUTE_REPARSE_POINT); }
bool TNamespace::IsOfflineFile() { return FileAttribute(FILE_ATTRIBUTE_OFFLINE); }

// Shares the bit word with the shell attributes but takes its value from the find data; missing
// find data is kept as a no.
bool TNamespace::IsCompressedFile() {
  uint32_t& bits = FShellCache.Data.Attributes;
  if (!Valid(cvCompressed)) {
    if (FileAttribute(FILE_ATTRIBUTE_COMPRESSED))
      bits |= 1u << caCompressed;
    else
      bits &= ~(1u << caCompressed);
    SetValid(cvCompressed);
  }
  return bits & (1u << caCompressed);
}

// SFGAO_VALIDATE makes the folder check that the item is there instead of answering from what the
// id holds. S_OK also comes back when nothing was checked: no folder, a removable item, or an
// unready or remote drive root.
HRESULT TNamespace::Validate() {
  if (IsRemovable()) return S_OK;
  ComPtr<IShellFolder> folder = ParentShellFolderIntf();
  if (!folder || IsUnreadyOrRemoteDriveRoot()) return S_OK;
  SFGAOF attributes = SFGAO_VALIDATE;
  if (IsDesktop()) return folder->GetAttributesOf(0, nullptr, &attributes);
  PCUITEMID_CHILD items[] = {FRelativePIDL};
  return folder->GetAttributesOf(1, items, &attributes);
}

bool TNamespace::IsValid() { return SUCCEEDED(Validate()); }

bool ItemGone(HRESULT Result) {
  return Result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || Result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

// A failure other than not found leaves the question open and counts as yes: access denied gives
// true, while a missing path, or a success with nothing found, gives false.
bool MayHoldChildren(HRESULT Result, bool Found) { return Found || (FAILED(Result) && !ItemGone(Result)); }

bool TNamespace::Description(SHDESCRIPTIONID& Description) {
  Description = {};
  ComPtr<IShellFolder> folder = ParentShellFolderIntf();
  return folder && SUCCEEDED(SHGetDataFromIDListA(folder.Get(), FRelativePIDL, SHGDFIL_DESCRIPTIONID, &Description,
                                                  int(sizeof Description)));
}

// The class id in the shell's description goes first; if it is missing or null, the item's own
// folder is asked through IPersistFolder. GUID_NULL means that neither gave one.
CLSID TNamespace::ItemCLSID() {
  SHDESCRIPTIONID description;
  if (Description(description) && description.clsid != GUID_NULL) return description.clsid;
  CLSID clsid = GUID_NULL;
  ComPtr<IPersistFolder> persist;
  if (ComPtr<IShellFolder> own = ShellFolderIntf();
      own && SUCCEEDED(own->QueryInterface(IPersistFolder::iid, reinterpret_cast<void**>(persist.GetAddressOf()))) &&
      persist && FAILED(persist->GetClassID(&clsid)))
    clsid = GUID_NULL;
  return clsid;
}

uint8_t TNamespace::DescriptionID() {
  SHDESCRIPTIONID description;
  return Description(description) ? uint8_t(description.dwDescriptionId) : 0;
}

bool TNamespace::HasShellDetails() {
  TNamespace* parent = ParentNamespace();
  if (!parent) return false;
  return parent->ShellFolder2Intf() || ParentShellDetailsIntf();
}

// Works on a copy, so FAbsolutePIDL stays whole. Ids are stripped from the end until three are
// left: a list of 6 loses three, and one of 2 or 3 is asked as it is. A shorter list answers
// false.
bool TNamespace::OnRemovableMedia() {
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  const int count = pidls.ItemIDCount(FAbsolutePIDL);
  if (count < 2) return false;
  PItemIDList copy = pidls.DuplicatePIDL(FAbsolutePIDL);
  if (!copy) return false;
  for (int i = count; i > 3; --i) pidls.StripLastItemID(copy);
  TNamespace head(copy, nullptr);
  return head.IsRemovable();
}

bool TNamespace::IsUnreadyOrRemoteDriveRoot() {
  // A drive root lies directly below the computer: a longer list names none, and a deep
  // folder's long parsing name need not be built (nor its list counted) to say so.
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  PItemIDList item = FAbsolutePIDL;
  // The walk stops at the empty id that ends the list. The computer and a drive bring count to 2
  // and go on to the path check; a folder on that drive makes it 3 and ends here.
  for (int count = 0; item && !pidls.IsDesktopPIDL(item); item = pidls.NextItemID(item))
    if (++count > 2) return false;
  const std::u16string path = DisplayNameForParsing();
  if (!IsDriveRootW(path)) return false;
  const UINT type = PlatformFunctions.GetDriveTypeW ? PlatformFunctions.GetDriveTypeW(path.c_str())
                                                    : GetDriveTypeA(WideToAnsi(path).c_str());
  return type == DRIVE_NO_ROOT_DIR || type == DRIVE_REMOTE;
}

}  // namespace shell
