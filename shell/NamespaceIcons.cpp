// The icons of a shell item: its indexes in the system image list, its overlays, the icon
// interfaces it can hand out, and the stock indexes used before any item is known.
#include "platform/win/shell/FileInfo.h"
#include "shell/Namespace.h"
#include "shell/PlatformFunctions.h"
#include "shell/ShellIcons.h"
#include "shell/StandardFolders.h"

namespace shell {
using namespace win;

// When set, OverlayIndex gives an overlay to a reparse point whose folder fails to report one;
// otherwise such an item gets -1.
bool ReparseOverlayEnabled = false;

namespace {

// SHGetFileInfo's icon index: iIcon of a zero-filled record, 0 when the call fails (or the
// platform has no wide entry point, which every system this runs on has).
int FileInfoIcon(const WCHAR* path, DWORD attributes, UINT flags) {
  SHFILEINFOW info{};
  if (!PlatformFunctions.SHGetFileInfoW) return 0;
  return PlatformFunctions.SHGetFileInfoW(path, attributes, &info, sizeof(info), flags) ? info.iIcon : 0;
}

// SHGFI_USEFILEATTRIBUTES makes the shell go by the given pattern and attributes alone, so the
// stock patterns need not match a file on disk.
constexpr UINT kStockFlags = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SHELLICONSIZE;
constexpr char16_t kDocumentsFolder[] = u"::{450d8fba-ad25-11d0-98a8-0800361b1103}";

}  // namespace

// Kind 4 needs the desktop namespace: until that exists it falls back to the closed folder of kind
// 0, and it gives -1, as an unknown kind does, when the folder's name cannot be parsed.
int DefaultSysImageIndex(uint8_t Kind) {
  switch (Kind) {
    case 0:
      return FileInfoIcon(u"*.*", FILE_ATTRIBUTE_DIRECTORY, kStockFlags);
    case 1:
      return FileInfoIcon(u"*.*", FILE_ATTRIBUTE_DIRECTORY, kStockFlags | SHGFI_OPENICON);
    case 2:
      return FileInfoIcon(u"*.zyxwv", FILE_ATTRIBUTE_NORMAL, kStockFlags);
    case 3:
      return 29;
    case 4: {
      if (!SpecialFolderDesktop) return DefaultSysImageIndex(0);
      PItemIDList pidl = SpecialFolderDesktop->ParseDisplayName(kDocumentsFolder);
      if (!pidl) return -1;
      TNamespace documents(pidl, nullptr);
      return documents.IconIndex(false, 0, true);
    }
    default:
      return -1;
  }
}

int TNamespace::AskIconIndex(bool Open, uint8_t IconSize) {
  int index = 0;
  if (ComPtr<IShellIcon> icons = ShellIconIntf();
      icons && SUCCEEDED(icons->GetIconOf(FRelativePIDL, Open ? GIL_OPENICON : 0, &index)))
    return index;
  // Reached when there is no IShellIcon or its call fails. GetIconOf takes no size, so IconSize
  // counts only from here on: 1 leaves out the small-icon flag, other values set it.
  UINT flags = SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SHELLICONSIZE;
  if (IconSize != 1) flags |= SHGFI_SMALLICON;
  if (Open) flags |= SHGFI_OPENICON;
  // With SHGFI_PIDL the shell reads this argument as an absolute item list and not as a string,
  // hence the cast.
  return FileInfoIcon(reinterpret_cast<const WCHAR*>(FAbsolutePIDL), 0, flags);
}

// Closed and open indexes are cached under separate bits, but IconSize is part of neither: a call
// with another size gets the stored index unless Force is set.
int TNamespace::IconIndex(bool Open, uint8_t IconSize, bool Force) {
  TCacheData& d = FShellCache.Data;
  if (!Open) {
    if (!Valid(cvIconIndex) || Force) {
      d.IconIndex = FDeliveredIconIndex = AskIconIndex(false, IconSize);
      SetValid(cvIconIndex);
    }
    return d.IconIndex;
  }
  if (!Valid(cvOpenIconIndex) || Force) {
    TNamespace* parent = ParentNamespace();
    // Items directly in the Control Panel are not asked for an open icon; the 0 leads to the
    // closed one below, as does FileInfoIcon's 0 on failure.
    int index = parent && parent->IsControlPanel() ? 0 : AskIconIndex(true, IconSize);
    // An item without an open look of its own shows its closed icon.
    if (index == 0) index = AskIconIndex(false, IconSize);
    d.OpenIconIndex = index;
    SetValid(cvOpenIconIndex);
  }
  return d.OpenIconIndex;
}

// Takes indexes already found, so that IconIndex and OverlayIndex then answer from the cache
// without asking the shell.
void TNamespace::SetImageIndexes(int ImageIndex, int OverlayIndex, bool ClearPending) {
  SetState(nsImageIndexesReady, true);
  FShellCache.Data.IconIndex = FDeliveredIconIndex = ImageIndex;
  FShellCache.Data.OverlayIndex = OverlayIndex;
  SetValid(cvIconIndex);
  SetValid(cvOverlayIndex);
  if (ClearPending) SetState(nsIconRequestPending, false);
  SetThreadIconFlag(true);
}

int TNamespace::OverlayIndex() {
  TCacheData& d = FShellCache.Data;
  if (Valid(cvOverlayIndex)) return d.OverlayIndex;
  TNamespace* parent = ParentNamespace();
  if (ComPtr<IShellIconOverlay> overlays = parent ? parent->ShellIconOverlayIntf() : nullptr) {
    int index = -1;
    if (FAILED(overlays->GetOverlayIndex(FRelativePIDL, &index)))
      index = ReparseOverlayEnabled && IsUnicodePlatform() && !IsWinNT4() && IsReparsePointFile() ? 4 : -1;
    d.OverlayIndex = index;
  }
  // Set even when no overlay interface was found, so the stored value stands and the folder is not
  // asked at every call.
  SetValid(cvOverlayIndex);
  return d.OverlayIndex;
}

// No validity bit guards this value: 0 or more is kept, while a negative result makes the next
// call ask again.
int TNamespace::OverlayIconIndex() {
  TCacheData& d = FShellCache.Data;
  if (d.OverlayIconIndex >= 0) return d.OverlayIconIndex;
  TNamespace* parent = ParentNamespace();
  if (ComPtr<IShellIconOverlay> overlays = parent ? parent->ShellIconOverlayIntf() : nullptr) {
    int index = -1;
    d.OverlayIconIndex = SUCCEEDED(overlays->GetOverlayIconIndex(FRelativePIDL, &index)) ? index : -1;
  }
  return d.OverlayIconIndex;
}

ComPtr<IShellIcon> TNamespace::ShellIconIntf() {
  if (FShellIcon) return FShellIcon;
  if (ComPtr<IShellFolder> parent = ParentShellFolderIntf())
    if (FAILED(parent->QueryInterface(IShellIcon::iid, reinterpret_cast<void**>(FShellIcon.ReleaseAndGetAddressOf()))))
      FShellIcon = nullptr;
  return FShellIcon;
}

ComPtr<IShellIconOverlay> TNamespace::ShellIconOverlayIntf() {
  if (FShellIconOverlay || !State(nsIconOverlayPossible)) return FShellIconOverlay;
  // Points into the field itself, so the field must be null before each query writes to it, or a
  // held reference would be lost.
  void** out = reinterpret_cast<void**>(FShellIconOverlay.ReleaseAndGetAddressOf());
  bool answered = false;
  for (const ComPtr<IShellFolder>& folder : {ShellFolderIntf(), ParentShellFolderIntf()}) {
    if (!folder) continue;
    const HRESULT hr = folder->QueryInterface(IShellIconOverlay::iid, out);
    // E_NOINTERFACE is a plain no. Another failure may pass, so it keeps nsIconOverlayPossible set
    // and a later call tries again.
    if (hr != E_NOINTERFACE) answered = true;
    if (SUCCEEDED(hr) && FShellIconOverlay) return FShellIconOverlay;
    FShellIconOverlay = nullptr;
  }
  // A folder that never offers overlays is not asked again.
  if (!answered) SetState(nsIconOverlayPossible, false);
  return nullptr;
}

ComPtr<IExtractIconA> TNamespace::ExtractIconAIntf() { return UIObjectOf<IExtractIconA>({FRelativePIDL}); }
ComPtr<IExtractIconW> TNamespace::ExtractIconWIntf() { return UIObjectOf<IExtractIconW>({FRelativePIDL}); }

// Created on first use and owned by this item; callers must not delete the pointer.
TExtractImage* TNamespace::ExtractImageHelper() {
  if (!FExtractImage) FExtractImage = std::make_unique<TExtractImage>(this);
  return FExtractImage.get();
}

}  // namespace shell
