/*
 * Wraps the system's icon lists in image list components and keeps one shared small and one shared
 * large instance. Reload does the work for a change of kind, a refresh and construction alike: it
 * drops the current handle, then asks the shell for the list of the current kind. The two
 * instances are made on first use and live until FreeSystemImageLists.
 */
#include "shell/SysImages.h"

#include <memory>

#include "platform/win/kernel/Modules.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/user/Cursor.h"
#include "shell/PIDLManager.h"
#include "shell/PlatformFunctions.h"

namespace shell {
using namespace win;

namespace {

constexpr IID IID_IImageList = GUIDOf("46EB5926-582E-4017-9FDF-E8998DAA0950");

std::unique_ptr<TCommonSysImages> Small, Large;

// The desktop item serves only as a valid argument: the wanted list is the call's return value,
// and info is not read.
HIMAGELIST DesktopList(bool small) {
  PIDLIST_ABSOLUTE desktop = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) return nullptr;
  SHFILEINFOA info{};
  const UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : 0);
  const auto list = SHGetFileInfoA(reinterpret_cast<const char*>(desktop), 0, &info, sizeof info, flags);
  // The item list was allocated for this call and is no longer needed once the handle is known.
  TCommonPIDLManager().FreePIDL(desktop);
  return reinterpret_cast<HIMAGELIST>(list);
}

}  // namespace

TCommonSysImages::TCommonSysImages(gui::TComponent* AOwner) : gui::TImageList(AOwner) {
  // Set before the first Reload, so that replacing a handle never destroys a list owned by the
  // system.
  SetShareImages(true);
  SetDrawingStyle(gui::dsTransparent);
  Reload();
}

void TCommonSysImages::SetImageKind(TSysImageListSize Value) {
  FImageKind = Value;
  Reload();
}

void TCommonSysImages::Reload() {
  SetHandle(nullptr);  // shared: the system list itself stays
  if (FImageKind == sisJumbo || FImageKind == sisExtraLarge) {
    void* list = nullptr;
    // The shell's index is not the enum value: sisJumbo is 3 but asks for list 4.
    if (SUCCEEDED(ShellGetImageList(FImageKind == sisJumbo ? 4 : 2, IID_IImageList, &list)) && list) {
      SetHandle(static_cast<HIMAGELIST>(list));
      return;
    }
  }
  // Reached for small and large, and for the two bigger kinds when the shell gave no list; only
  // sisSmall takes the small one.
  SetHandle(DesktopList(FImageKind == sisSmall));
}

TCommonSysImages* SmallSysImages() {
  if (!Small) Small = std::make_unique<TCommonSysImages>();
  return Small.get();
}

TCommonSysImages* LargeSysImages() {
  if (!Large) {
    Large = std::make_unique<TCommonSysImages>();
    // The constructor has loaded the small list, so this switches the kind and loads again.
    Large->SetImageKind(sisLarge);
  }
  return Large.get();
}

void RefreshSystemImageLists() {
  if (Small) Small->Reload();
  if (Large) Large->Reload();
}

void FreeSystemImageLists() {
  // Pointers handed out earlier are invalid from here on; a later request makes a new instance.
  Small.reset();
  Large.reset();
}

// List is written only by the shell's export, so a caller should set it to null first, as Reload
// does.
HRESULT ShellGetImageList(int Index, REFIID IID, void** List) {
  if (!IsUnicodePlatform()) return E_NOTIMPL;
  HMODULE shell32 = LoadLibraryA("shell32.dll");
  using TSHGetImageList = HRESULT (*)(int, REFIID, void**);
  auto getImageList =
      shell32 ? reinterpret_cast<TSHGetImageList>(GetProcAddress(shell32, MAKEINTRESOURCEA(727))) : nullptr;
  const HRESULT result = getImageList ? getImageList(Index, IID, List) : E_NOTIMPL;
  // Gives back just the reference taken above.
  if (shell32) FreeLibrary(shell32);
  return result;
}

}  // namespace shell
