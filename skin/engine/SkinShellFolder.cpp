/*
 * Builds the process-wide shell objects at module start and takes them down at shutdown.
 * InitializeShellFolder first wraps the system icon list, then makes the desktop object, the lock
 * and the OLE session. A TacShellFolder owns two item lists, its own step and the joined path from
 * the top, and borrows its parent. Folders made later without a parent attach to the desktop
 * object, so that object has to exist first.
 */
#include "skin/engine/SkinShellFolder.h"

#include "graphics/AlphaImageList.h"
#include "platform/gui/rtl/OleErrors.h"
#include "platform/gui/rtl/StringList.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/user/controls/ImageList.h"
#include "skin/engine/ShellIdLists.h"

namespace skin {

TacShellFolder* DesktopFolderObject = nullptr;
graphics::TsAlphaImageList* SystemSmallImages = nullptr;
win::HIMAGELIST SystemSmallImageList = nullptr;
win::CRITICAL_SECTION ShellFolderLock{};

namespace {

// Counts the folders above Folder, not Folder itself. The constructor passes the new folder's
// parent, so a child of the desktop object gets 0 and a grandchild gets 1.
int AncestorCount(const TacShellFolder* Folder) {
  int count = 0;
  for (const TacShellFolder* p = Folder ? Folder->Parent() : nullptr; p; p = p->Parent()) ++count;
  return count;
}

// The item the system's icon list is asked about: the root of the file system, which is
// always there.
constexpr char SystemRootPath[] = "/";

bool OleStarted = false;

void InitializeShellFolder() {
  LoadSystemSmallIcons();
  MakeDesktopFolderObject();
  win::InitializeCriticalSection(&ShellFolderLock);
  // A success code that reports OLE as already initialised on this thread also counts, since it
  // too must be balanced by OleUninitialize.
  OleStarted = win::SUCCEEDED(win::OleInitialize(nullptr));
}

void FinalizeShellFolder() {
  // The desktop object holds a COM reference, so it goes before OLE is shut down.
  delete DesktopFolderObject;
  DesktopFolderObject = nullptr;
  win::DeleteCriticalSection(&ShellFolderLock);
  // Only a start that counted is undone, so the thread's other OLE users keep theirs.
  if (OleStarted) win::OleUninitialize();
  OleStarted = false;
  delete SystemSmallImages;  // shares the system's images: the system list survives
  SystemSmallImages = nullptr;
  SystemSmallImageList = nullptr;
}

}  // namespace

TacShellFolder::TacShellFolder(TacShellFolder* Parent, win::IShellFolder* Folder, win::LPCITEMIDLIST RelativeIdList)
    : FRelativeIdList(CopyIdList(RelativeIdList)),
      FAbsoluteIdList(nullptr),
      FParent(Parent ? Parent : DesktopFolderObject),
      FShellFolder(Folder),
      FLevel(AncestorCount(Parent)),
      FStrings(std::make_unique<gui::TStringList>()) {
  // Done in the body because FAbsoluteIdList is declared before FParent, which would not yet be
  // set in the initialiser list.
  FAbsoluteIdList = JoinIdLists(FParent ? FParent->FAbsoluteIdList : nullptr, FRelativeIdList);
}

TacShellFolder::~TacShellFolder() {
  FStrings.reset();
  FreeIdList(FRelativeIdList);
  FreeIdList(FAbsoluteIdList);
}

win::ComPtr<win::IShellFolder> GetDesktopShellFolder() {
  win::ComPtr<win::IShellFolder> folder;
  gui::OleCheck(win::SHGetDesktopFolder(folder.ReleaseAndGetAddressOf()));
  return folder;
}

win::LPITEMIDLIST GetDesktopIdList() {
  win::PIDLIST_ABSOLUTE list = nullptr;
  gui::OleCheck(win::SHGetSpecialFolderLocation(nullptr, win::CSIDL_DESKTOP, &list));
  return list;
}

void MakeDesktopFolderObject() {
  win::PIDLIST_ABSOLUTE list = nullptr;
  if (!win::SUCCEEDED(win::SHGetSpecialFolderLocation(nullptr, win::CSIDL_DESKTOP, &list)) || !list) return;
  // Frees the list on every way out, including when GetDesktopShellFolder raises. The new folder
  // keeps its own copy.
  struct TFree {
    win::LPITEMIDLIST List;
    ~TFree() { FreeIdList(List); }
  } free{list};
  // DesktopFolderObject is still nil while the constructor runs, so this object gets no parent.
  // The temporary reference lives until the statement ends, after the constructor has taken its
  // own.
  DesktopFolderObject = new TacShellFolder(nullptr, GetDesktopShellFolder().Get(), list);
}

void LoadSystemSmallIcons() {
  win::SHFILEINFOA info{};
  SystemSmallImageList = reinterpret_cast<win::HIMAGELIST>(
      win::SHGetFileInfoA(SystemRootPath, 0, &info, sizeof info, win::SHGFI_SYSICONINDEX | win::SHGFI_SMALLICON));
  // A repeated call refreshes the handle variable but leaves an existing wrapper alone.
  if (!SystemSmallImageList || SystemSmallImages) return;
  SystemSmallImages = new graphics::TsAlphaImageList(nullptr);
  // The system's images are taken as they are: no change handling runs over them while the
  // list takes the handle.
  SystemSmallImages->BeginChanging();
  SystemSmallImages->SetHandle(SystemSmallImageList);
  // Without sharing, deleting the wrapper would destroy an image list that belongs to the system.
  SystemSmallImages->SetShareImages(true);
  SystemSmallImages->EndChanging(true);
  SystemSmallImages->SetBkColor(gui::clNone);
}

const gui::TModule ShellFolderModule{"ShellFolder", InitializeShellFolder, FinalizeShellFolder};

}  // namespace skin
