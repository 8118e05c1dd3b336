// Enumerating the children of a shell item's folder, and the tests built on it.
#include <new>

#include "platform/gui/rtl/Exceptions.h"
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

// A folder that could not be listed is no empty folder: the count cannot tell them apart,
// the thread's last error does (gone, unreadable, a path too long, descriptors or memory run
// out, a failing disk), each its own reason.
static int FailedListing(HRESULT hr) {
  SetLastError(DWORD(FileErrorOfResult(hr)));
  return 0;
}

int TNamespace::Enumerate(HWND MessageWnd, SHCONTF Flags, const TEnumFolderCallback& Callback, void* Data,
                          const TEnumStartCallback& StartCallback) {
  // Memory running out (here or in the callback's work) ends the listing as a failure; no
  // exception leaves the library.
  try {
    return EnumerateListed(MessageWnd, Flags, Callback, Data, StartCallback);
  } catch (const std::bad_alloc&) {
    return FailedListing(E_OUTOFMEMORY);
  } catch (const gui::EOutOfMemory&) {
    return FailedListing(E_OUTOFMEMORY);
  }
}

int TNamespace::EnumerateListed(HWND MessageWnd, SHCONTF Flags, const TEnumFolderCallback& Callback, void* Data,
                                const TEnumStartCallback& StartCallback) {
  TQuietErrors quiet;
  ComPtr<IShellFolder> folder = ShellFolderIntf();
  ComPtr<IEnumIDList> children;
  const auto fail = FailedListing;
  const HRESULT gone = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  if (const HRESULT hr = Validate(); FAILED(hr)) return fail(hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? gone : hr);
  if (!folder) return fail(gone);
  if (const HRESULT hr = folder->EnumObjects(MessageWnd, Flags, children.ReleaseAndGetAddressOf()); FAILED(hr) || !children)
    return fail(FAILED(hr) ? hr : E_FAIL);
  if (StartCallback) StartCallback(this);
  int count = 0;
  bool terminate = false;
  PItemIDList child = nullptr;
  ULONG fetched = 0;
  HRESULT next = S_OK;
  // Terminate is tested before the next child is fetched, so no child is left unowned.
  while (!terminate && (next = children->Next(1, &child, &fetched)) == S_OK)
    if (Callback(MessageWnd, child, this, Data, terminate)) ++count;
  // A listing cut short is told as such, after the children it gave.
  SetLastError(FAILED(next) ? DWORD(FileErrorOfResult(next)) : ERROR_SUCCESS);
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
  bool has = false;
  HasEnumeratedChild(Flags, has);
  return has;
}

HRESULT TNamespace::HasEnumeratedChild(uint32_t Flags, bool& Has) {
  TQuietErrors quiet;
  Has = IsRecycleBin();
  if (Has || !IsFolder()) return S_OK;
  ComPtr<IShellFolder> folder = ShellFolderIntf();
  if (!folder) {
    const HRESULT validity = Validate();
    return FAILED(validity) ? validity : HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  ComPtr<IEnumIDList> children;
  if (const HRESULT hr = folder->EnumObjects(nullptr, Flags, children.ReleaseAndGetAddressOf()); FAILED(hr) || !children)
    return FAILED(hr) ? hr : E_FAIL;
  PItemIDList child = nullptr;
  ULONG fetched = 0;
  const HRESULT hr = children->Next(1, &child, &fetched);
  if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
  GlobalPIDLManager->FreePIDL(child);
  Has = true;
  return S_OK;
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
