// Enumerating the children of a shell item's folder, and the tests built on it.
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Volumes.h"
#include "platform/win/shell/FileOperations.h"
#include "shell/Namespace.h"
#include "shell/PathRoutines.h"
#include "shell/StandardFolders.h"

namespace shell {
using namespace win;

namespace {

// Critical-error boxes (an empty removable drive) must not stop the GUI while the shell
// looks into a folder.
class TQuietErrors {
public:
  TQuietErrors() : FOld(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~TQuietErrors() { SetErrorMode(FOld); }
  TQuietErrors(const TQuietErrors&) = delete;
  TQuietErrors& operator=(const TQuietErrors&) = delete;

private:
  UINT FOld;
};

}  // namespace

bool FreeChildPIDLCallback(HWND, PItemIDList APIDL, TNamespace*, void*, bool&) {
  GlobalPIDLManager->FreePIDL(APIDL);
  return true;
}

int TNamespace::Enumerate(HWND MessageWnd, SHCONTF Flags, const TEnumFolderCallback& Callback, void* Data,
                          const TEnumStartCallback& StartCallback) {
  TQuietErrors quiet;
  ComPtr<IShellFolder> folder = ShellFolderIntf();
  ComPtr<IEnumIDList> children;
  // A folder that could not be listed is no empty folder: the count cannot tell them apart,
  // the thread's last error does (gone, unreadable, descriptors run out).
  if (!folder || !IsValid()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  if (const HRESULT hr = folder->EnumObjects(MessageWnd, Flags, children.ReleaseAndGetAddressOf()); FAILED(hr) || !children) {
    SetLastError(DWORD(FileErrorOfResult(FAILED(hr) ? hr : E_FAIL)));
    return 0;
  }
  if (StartCallback) StartCallback(this);
  int count = 0;
  bool terminate = false;
  PItemIDList child = nullptr;
  ULONG fetched = 0;
  // Terminate is tested before the next child is fetched, so no child is left unowned.
  while (!terminate && children->Next(1, &child, &fetched) == S_OK)
    if (Callback(MessageWnd, child, this, Data, terminate)) ++count;
  SetLastError(ERROR_SUCCESS);
  return count;
}

int TNamespace::EnumerateChildren(HWND MessageWnd, bool Folders, bool NonFolders, bool IncludeHidden,
                                  const TEnumFolderCallback& Callback, void* Data) {
  if (!Callback) return 0;
  SHCONTF flags = 0;
  if (Folders) flags |= SHCONTF_FOLDERS;
  if (NonFolders) flags |= SHCONTF_NONFOLDERS;
  if (IncludeHidden) flags |= SHCONTF_INCLUDEHIDDEN;
  return Enumerate(MessageWnd, flags, Callback, Data, nullptr);
}

int TNamespace::EnumerateChildrenEx(HWND MessageWnd, TFileObjects FileObjects, const TEnumFolderCallback& Callback,
                                    void* Data, const TEnumStartCallback& StartCallback) {
  if (!ShellOwnerWindowEnabled) MessageWnd = nullptr;
  return Enumerate(MessageWnd, FileObjectsToEnumFlags(FileObjects), Callback ? Callback : FreeChildPIDLCallback, Data,
                   StartCallback);
}

bool TNamespace::HasEnumeratedChild(uint32_t Flags) {
  TQuietErrors quiet;
  if (IsRecycleBin()) return true;
  if (!IsFolder()) return false;
  ComPtr<IShellFolder> folder = ShellFolderIntf();
  ComPtr<IEnumIDList> children;
  if (!folder || FAILED(folder->EnumObjects(nullptr, Flags, children.ReleaseAndGetAddressOf())) || !children)
    return false;
  PItemIDList child = nullptr;
  ULONG fetched = 0;
  if (children->Next(1, &child, &fetched) != S_OK) return false;
  GlobalPIDLManager->FreePIDL(child);
  return true;
}

bool TNamespace::TestMediaReady(bool AllowPrompt) {
  const std::u16string name = DisplayNameForParsing();
  if (name.size() != 3 || !IsDriveRootW(name)) return true;
  if (DriveIsReady(name[0])) return true;
  EnumerateChildrenEx(AllowPrompt ? ShellOwnerWindow() : nullptr, {foFolders, foNonFolders, foHidden}, nullptr,
                      nullptr);
  return false;
}

}  // namespace shell
