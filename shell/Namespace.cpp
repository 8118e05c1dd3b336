/*
 * Represents one shell item by its absolute PIDL and a pointer to that list's last item, and
 * obtains shell interfaces for it when they are asked for. Requests go to the parent's folder,
 * naming the item by its relative PIDL, or to the item's own folder; a missing parent is built on
 * demand. Many results are cached, and InvalidateNamespace drops cached data so that later calls
 * fetch it again. GlobalPIDLManager must exist before a namespace is built from a PIDL. The free
 * functions at the end parse paths and prepare selections.
 */
#include "shell/Namespace.h"

#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "shell/FileObjects.h"
#include "shell/PlatformFunctions.h"
#include "shell/StandardFolders.h"

namespace shell {
using namespace win;

HWND ShellOwnerWindowHandle = nullptr;
bool ShellOwnerWindowEnabled = true;

namespace {

// The desktop's PIDL, or nil when the shell has none.
PItemIDList NewDesktopPIDL() {
  PItemIDList pidl = nullptr;
  SHGetSpecialFolderLocation(ShellOwnerWindow(), CSIDL_DESKTOP, &pidl);
  return pidl;
}

ComPtr<IShellFolder> DesktopFolder() {
  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.ReleaseAndGetAddressOf());
  return desktop;
}

// Whether the folder says its item `child` is a folder.
bool IsFolderItem(IShellFolder* folder, PCUITEMID_CHILD child) {
  // The variable works both ways: it goes in as the attributes asked about and comes back as those
  // the item has, which is why the bit is tested again after the call.
  SFGAOF attributes = SFGAO_FOLDER;
  PCUITEMID_CHILD items[] = {child};
  return SUCCEEDED(folder->GetAttributesOf(1, items, &attributes)) && (attributes & SFGAO_FOLDER);
}

// A special folder that is nil matches nothing, so the Is... tests built on this answer false
// instead of failing.
bool IsEqualTo(TNamespace* self, TNamespace* special) {
  return special && ILIsEqualSafe(self->AbsolutePIDL(), special->AbsolutePIDL());
}

}  // namespace

// The window is handed out only on the thread that owns it; other threads get nil and so run shell
// calls without an owner. A destroyed window yields thread ID 0, which matches no running thread.
HWND ShellOwnerWindow() {
  if (!ShellOwnerWindowEnabled || !ShellOwnerWindowHandle) return nullptr;
  return GetWindowThreadProcessId(ShellOwnerWindowHandle, nullptr) == GetCurrentThreadId() ? ShellOwnerWindowHandle
                                                                                          : nullptr;
}

// Takes over PIDL, and what it must contain depends on the parent: relative to AParent when one is
// given, absolute otherwise, and nil without a parent for the desktop. Except where both pointers
// name the same list, FRelativePIDL points into FAbsolutePIDL, so only the absolute list is ever
// freed.
TNamespace::TNamespace(PItemIDList PIDL, TNamespace* AParent) : FParent(AParent) {
  SetState(nsShellDetailsPossible, true);
  SetState(nsShellFolder2Possible, true);
  SetState(nsIconOverlayPossible, true);
  SetFreePIDLOnDestroy(true);
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  if (AParent && AParent->IsDesktop()) {
    // Directly below the desktop a relative PIDL is already absolute, so one list serves as both.
    FAbsolutePIDL = FRelativePIDL = PIDL;
  } else if (AParent) {
    FAbsolutePIDL = pidls.AppendPIDL(AParent->AbsolutePIDL(), PIDL);
    // The appended list is a new one, so the relative list that was passed in is released here,
    // even when appending failed.
    pidls.FreePIDL(PIDL);
    if (!FAbsolutePIDL) throw gui::EOutOfMemory("Out of memory");
    FRelativePIDL = pidls.LastItemID(FAbsolutePIDL);
  } else if (!PIDL || pidls.IsDesktopPIDL(PIDL)) {
    FAbsolutePIDL = FRelativePIDL = PIDL ? PIDL : NewDesktopPIDL();
  } else {
    FAbsolutePIDL = PIDL;
    FRelativePIDL = pidls.LastItemID(PIDL);
  }
}

// No PIDL is set and none of the states that the other constructor turns on are set here; methods
// such as ParentNamespace and ShellFolderIntf test for the absent PIDL themselves.
TNamespace::TNamespace(TWithoutPIDL, int ATag, TNamespace* AParent) : FParent(AParent), FItemTag(ATag) {}

TNamespace* TNamespace::CreateWithoutPIDL(int ATag, TNamespace* AParent) {
  return new TNamespace(TWithoutPIDL{}, ATag, AParent);
}

// The parsed PIDL passes to the new namespace, and the caller owns that namespace. A path the
// shell cannot parse raises the exception, so nil is never returned.
TNamespace* TNamespace::CreateFromFileName(const std::u16string& APath) {
  PItemIDList pidl = ParsePathToPIDL(APath, nullptr, false);
  if (!pidl) throw EVSTInvalidFileName("Trying to create a TNamespace on a non existant File object");
  return new TNamespace(pidl, nullptr);
}

TNamespace::~TNamespace() {
  // The manager may already be gone at shut-down; the PIDL is then left alone.
  if (FreePIDLOnDestroy() && GlobalPIDLManager) GlobalPIDLManager->FreePIDL(FAbsolutePIDL);
  delete FUserObject;
  ReleaseInterfaces();
  // Only a parent that ParentNamespace created is deleted; one passed to the constructor belongs
  // to someone else.
  if (State(nsOwnsParent)) delete FParent;
}

// The clone gets its own copy of the PIDL but no parent, so it builds one when needed. With
// FreePIDLOnDestroy false the copy outlives the clone and has to be freed elsewhere.
TNamespace* TNamespace::CloneNamespace(bool FreePIDLOnDestroy) {
  auto* clone = new TNamespace(GlobalPIDLManager->DuplicatePIDL(FAbsolutePIDL), nullptr);
  clone->SetFreePIDLOnDestroy(FreePIDLOnDestroy);
  return clone;
}

TNamespace* TNamespace::ParentNamespace() {
  if (FParent || !FAbsolutePIDL) return FParent;
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  // A list of three items gives a parent made from the first two. With fewer than two the parent
  // is a new desktop namespace, and that holds for the desktop itself too. A walk upward must
  // therefore stop at IsDesktop, as it will not reach nil there.
  if (pidls.ItemIDCount(FAbsolutePIDL) < 2) {
    FParent = new TNamespace(nullptr, nullptr);
  } else {
    PItemIDList copy = pidls.DuplicatePIDL(FAbsolutePIDL);
    if (!copy) return nullptr;
    FParent = new TNamespace(pidls.StripLastItemID(copy), nullptr);
  }
  SetState(nsOwnsParent, true);
  return FParent;
}

ComPtr<IShellFolder> TNamespace::ShellFolderIntf() {
  if (FShellFolder || !FAbsolutePIDL) return FShellFolder;
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  ComPtr<IShellFolder> desktop = DesktopFolder(), parent;
  if (!desktop) return nullptr;
  if (pidls.ItemIDCount(FAbsolutePIDL) < 2) {
    parent = desktop;
  } else if (FParent && !FParent->IsDesktop()) {
    // A child of a bound folder is bound from it: only its own item is looked up again.
    parent = FParent->ShellFolderIntf();
  } else {
    // The stripping is done on a duplicate because it cuts the list in place and FAbsolutePIDL
    // must stay whole. The shortened copy names the folder that holds this item.
    PItemIDList copy = pidls.StripLastItemID(pidls.DuplicatePIDL(FAbsolutePIDL));
    if (copy) desktop->BindToObject(copy, nullptr, IID_IShellFolder, reinterpret_cast<void**>(parent.ReleaseAndGetAddressOf()));
    pidls.FreePIDL(copy);
  }
  if (!parent) return nullptr;
  // An item that is not a folder gets the folder holding it. A result here therefore does not
  // prove that the item itself can be opened, and callers that need that check IsFolder as well.
  if (IsDesktop() || !IsFolderItem(parent.Get(), FRelativePIDL))
    FShellFolder = parent;
  else
    parent->BindToObject(FRelativePIDL, nullptr, IID_IShellFolder, reinterpret_cast<void**>(FShellFolder.ReleaseAndGetAddressOf()));
  return FShellFolder;
}

ComPtr<IShellFolder2> TNamespace::ShellFolder2Intf() {
  if (FShellFolder2 || !State(nsShellFolder2Possible)) return FShellFolder2;
  ComPtr<IShellFolder> folder = ShellFolderIntf();
  if (!folder) return nullptr;
  // Only a clear refusal of the interface is remembered. After another failure the next call asks
  // again.
  if (folder->QueryInterface(IShellFolder2::iid, reinterpret_cast<void**>(FShellFolder2.ReleaseAndGetAddressOf())) ==
      E_NOINTERFACE)
    SetState(nsShellFolder2Possible, false);
  return FShellFolder2;
}

ComPtr<IShellFolder> TNamespace::ParentShellFolderIntf() {
  TNamespace* parent = ParentNamespace();
  return parent ? parent->ShellFolderIntf() : nullptr;
}

// Without a parent folder the item's own interface is the fallback. Asking may create the parent
// namespace as a side effect.
ComPtr<IShellFolder2> TNamespace::ParentShellFolder2Intf() {
  return ParentShellFolderIntf() ? ParentNamespace()->ShellFolder2Intf() : ShellFolder2Intf();
}

ComPtr<IShellDetails> TNamespace::ShellDetailsIntf() {
  if (FShellDetails || !State(nsShellDetailsPossible)) return FShellDetails;
  // Systems that describe columns through IShellFolder2 no longer ask for IShellDetails.
  if (IsWinVistaOrLater()) {
    SetState(nsShellDetailsPossible, false);
    return nullptr;
  }
  // The cache is emptied here and both attempts below write straight into it. The item's own
  // folder is tried first, then the parent is asked for the details of this one item.
  void** out = reinterpret_cast<void**>(FShellDetails.ReleaseAndGetAddressOf());
  ComPtr<IShellFolder> own = ShellFolderIntf(), parent = ParentShellFolderIntf();
  if (!(own && SUCCEEDED(own->CreateViewObject(nullptr, IShellDetails::iid, out)) && FShellDetails) && parent) {
    PCUITEMID_CHILD items[] = {FRelativePIDL};
    if (FAILED(parent->GetUIObjectOf(nullptr, 1, items, IShellDetails::iid, nullptr, out))) FShellDetails = nullptr;
  }
  // A failure is remembered as well, so the two attempts are not repeated until
  // InvalidateNamespace sets the state again.
  SetState(nsShellDetailsPossible, bool(FShellDetails));
  return FShellDetails;
}

ComPtr<IShellDetails> TNamespace::ParentShellDetailsIntf() {
  return ParentShellFolderIntf() ? ParentNamespace()->ShellDetailsIntf() : ShellDetailsIntf();
}

// The data object is not cached: each call asks the shell for a new one, from the parent folder
// first and then from the item's own folder.
ComPtr<IDataObject> TNamespace::DataObjectIntf() {
  ComPtr<IDataObject> data;
  void** out = reinterpret_cast<void**>(data.ReleaseAndGetAddressOf());
  PCUITEMID_CHILD items[] = {FRelativePIDL};
  if (ComPtr<IShellFolder> parent = ParentShellFolderIntf();
      parent && SUCCEEDED(parent->GetUIObjectOf(ShellOwnerWindow(), 1, items, IDataObject::iid, nullptr, out)) && data)
    return data;
  if (ComPtr<IShellFolder> own = ShellFolderIntf(); own && SUCCEEDED(own->CreateViewObject(ShellOwnerWindow(), IDataObject::iid, out)))
    return data;
  return nullptr;
}

ComPtr<ICategoryProvider> TNamespace::CategoryProviderIntf() {
  // Non-folders stop here, because ShellFolderIntf would give them their parent's folder and so
  // the wrong provider.
  if (FCategoryProvider || !IsFolder()) return FCategoryProvider;
  if (ComPtr<IShellFolder> own = ShellFolderIntf())
    if (FAILED(own->CreateViewObject(ShellOwnerWindow(), ICategoryProvider::iid,
                                     reinterpret_cast<void**>(FCategoryProvider.ReleaseAndGetAddressOf()))))
      FCategoryProvider = nullptr;
  return FCategoryProvider;
}

// Tries three sources in turn: the parent folder for this item, the item's own folder as a view
// object, and a plain QueryInterface on that folder. A success code alone is not enough; the
// pointer must be filled too. Failures are not remembered, so every call on an empty cache goes
// through the sources again.
template <class I>
ComPtr<I> TNamespace::ViewObject(ComPtr<I>& Cache) {
  if (Cache) return Cache;
  void** out = reinterpret_cast<void**>(Cache.ReleaseAndGetAddressOf());
  PCUITEMID_CHILD items[] = {FRelativePIDL};
  if (ComPtr<IShellFolder> parent = ParentShellFolderIntf();
      parent && SUCCEEDED(parent->GetUIObjectOf(ShellOwnerWindow(), 1, items, I::iid, nullptr, out)) && Cache)
    return Cache;
  ComPtr<IShellFolder> own = ShellFolderIntf();
  // IsFolder is needed since for other items the own folder is really the parent, whose view
  // object would describe the wrong thing.
  if (own && IsFolder() && SUCCEEDED(own->CreateViewObject(ShellOwnerWindow(), I::iid, out)) && Cache) return Cache;
  if (own && SUCCEEDED(own->QueryInterface(I::iid, out)) && Cache) return Cache;
  Cache = nullptr;
  return nullptr;
}

ComPtr<IBrowserFrameOptions> TNamespace::BrowserFrameOptionsIntf() { return ViewObject(FBrowserFrameOptions); }
ComPtr<IQueryAssociations> TNamespace::QueryAssociationsIntf() { return ViewObject(FQueryAssociations); }

bool TNamespace::IsDesktop() { return GlobalPIDLManager->IsDesktopPIDL(FAbsolutePIDL); }
bool TNamespace::IsMyComputer() { return IsEqualTo(this, SpecialFolderDrives); }
bool TNamespace::IsNetworkNeighborhood() { return IsEqualTo(this, SpecialFolderNetwork); }
bool TNamespace::IsControlPanel() { return IsEqualTo(this, SpecialFolderControlPanel); }

bool TNamespace::IsInNetworkNeighborhood() {
  return SpecialFolderNetwork && ILIsParentSafe(SpecialFolderNetwork->AbsolutePIDL(), FAbsolutePIDL, false);
}

// Passes true for Immediate, so only direct children count, whereas the network test above accepts
// any depth.
bool TNamespace::IsInControlPanel() {
  return SpecialFolderControlPanel && ILIsParentSafe(SpecialFolderControlPanel->AbsolutePIDL(), FAbsolutePIDL, true);
}

// The first answer is stored and reused, so SpecialFolderRecycleBin has to be set before the first
// call.
bool TNamespace::IsRecycleBin() {
  if (!State(nsRecycleBinTested)) {
    SetState(nsIsRecycleBin, IsEqualTo(this, SpecialFolderRecycleBin));
    SetState(nsRecycleBinTested, true);
  }
  return State(nsIsRecycleBin);
}

bool TNamespace::IsParentOfNamespace(TNamespace* NS, bool Immediate) {
  return NS && ILIsParentSafe(FAbsolutePIDL, NS->AbsolutePIDL(), Immediate);
}
bool TNamespace::IsParentOfPIDL(PItemIDList PIDL, bool Immediate) { return ILIsParentSafe(FAbsolutePIDL, PIDL, Immediate); }
bool TNamespace::IsChildOfNamespace(TNamespace* NS, bool Immediate) {
  return NS && ILIsParentSafe(NS->AbsolutePIDL(), FAbsolutePIDL, Immediate);
}
bool TNamespace::IsChildOfPIDL(PItemIDList PIDL, bool Immediate) { return ILIsParentSafe(PIDL, FAbsolutePIDL, Immediate); }

PItemIDList TNamespace::ParseDisplayName(const std::u16string& Path) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  PItemIDList pidl = nullptr;
  ULONG attributes = 0;
  if (!desktop || FAILED(desktop->ParseDisplayName(ShellOwnerWindow(), nullptr, Path.c_str(), nullptr, &pidl, &attributes)))
    return nullptr;
  return pidl;
}

// Gives back a fresh list that the caller must free; the namespace keeps its present PIDL.
PItemIDList TNamespace::ReparsePIDL() { return ParseDisplayName(DisplayNameForParsing()); }

// The result is negative when PIDL sorts before this item and positive when it sorts after. The
// value -1 also stands for nil and for an absolute PIDL that is not a sibling, and 0 also for a
// comparison that could not be made, so neither value is proof by itself.
int TNamespace::ComparePIDL(PItemIDList PIDL, bool IsAbsolute, int Column) {
  if (!PIDL) return -1;
  Column = std::max(Column, 0);
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  if (pidls.IsDesktopPIDL(PIDL) && IsDesktop()) return 0;
  TNamespace* parent = ParentNamespace();
  PItemIDList other = PIDL;
  if (IsAbsolute) {
    // Only a sibling can be ordered by the folder that holds this item.
    if (pidls.ItemIDCount(PIDL) != pidls.ItemIDCount(FAbsolutePIDL) || !parent ||
        !ILIsParentSafe(parent->AbsolutePIDL(), PIDL, true))
      return -1;
    other = pidls.LastItemID(PIDL);
  }
  ComPtr<IShellFolder> folder = parent ? parent->ShellFolderIntf() : nullptr;
  if (!folder) return 0;
  const HRESULT hr = folder->CompareIDs(Column, other, FRelativePIDL);
  // The order sits in the low 16 bits of the result as a signed number: FFFF has to become -1, not
  // 65535, hence the cast through int16_t.
  return SUCCEEDED(hr) ? int(int16_t(HRESULT_CODE(hr))) : 0;
}

void TNamespace::SetValid(TCacheValid Bit, bool Value) {
  // Bit is a position, not a mask: 3 gives the mask 8. The 64-bit one keeps positions above 31
  // valid.
  const uint64_t mask = uint64_t(1) << Bit;
  FShellCache.CacheValid = Value ? FShellCache.CacheValid | mask : FShellCache.CacheValid & ~mask;
}

void TNamespace::FlushCache() {
  TCacheData& d = FShellCache.Data;
  d.InFolderName.clear();
  d.NormalName.clear();
  d.ParsingAddressName.clear();
  // Falls back to the icon last delivered instead of to no icon; the cleared valid bits below
  // still mark it as stale.
  d.IconIndex = FDeliveredIconIndex;
  d.OverlayIndex = d.OverlayIconIndex = -1;
  for (std::u16string* text : {&d.CreationTime, &d.LastAccessTime, &d.LastWriteTime, &d.SizeText, &d.SizeKBText, &d.TypeText})
    text->clear();
  d.FileSize = 0;
  d.ColumnCount = 0;
  d.Attributes = 0;
  d.DetailsOfCache.clear();
  FShellCache.CacheValid = 0;
  FExtractImage.reset();
  // The attached user object is deleted too, so pointers to it must not be kept across a flush.
  FreeUserObject();
}

void TNamespace::InvalidateNamespace(bool RefreshIcon) {
  // Refreshing the desktop directory below can lead back to this object, and this flag ends such a
  // round.
  if (FInvalidating) return;
  FInvalidating = true;
  TCacheData& d = FShellCache.Data;
  // Saved now because FlushCache resets the icon index and clears all valid bits; they are put
  // back at the end when the icon is to be kept.
  const bool iconValid = Valid(cvIconIndex), openIconValid = Valid(cvOpenIconIndex);
  const int icon = d.IconIndex, openIcon = d.OpenIconIndex;
  if (RefreshIcon) {
    SetState(nsIconRequestPending, false);
    SetState(nsImageIndexesReady, false);
  }
  ClearDetailsCache(true);
  FlushCache();
  // A parent built here is thrown away and made again by the ParentNamespace call below. A parent
  // supplied from outside stays.
  if (State(nsOwnsParent)) {
    delete FParent;
    FParent = nullptr;
    SetState(nsOwnsParent, false);
  }
  FShellDetails = nullptr;
  FShellFolder = nullptr;
  // Items on the desktop are shown from the folder behind it, which must refresh with them;
  // that folder itself (or an item it reaches back to) does not start the refresh again.
  TNamespace* parent = ParentNamespace();
  TNamespace* desktopDirectory = SpecialFolderDesktopDirectory;
  if (parent && parent->IsDesktop() && desktopDirectory && desktopDirectory != this &&
      !ILIsEqualSafe(desktopDirectory->AbsolutePIDL(), FAbsolutePIDL))
    desktopDirectory->InvalidateNamespace(true);
  FFindData.reset();
  FTypeNameRec.reset();
  SetState(nsShellDetailsPossible, true);
  SetState(nsShellFolder2Possible, true);
  FQueryInfo = nullptr;
  if (!RefreshIcon) {
    d.IconIndex = icon;
    d.OpenIconIndex = openIcon;
    // The old validity is restored, not simply set to true, so an index that was stale before
    // stays stale.
    SetValid(cvIconIndex, iconValid);
    SetValid(cvOpenIconIndex, openIconValid);
  }
  FInvalidating = false;
}

// Looks this item up among its parent's children and replaces the stored PIDL by the one the shell
// reports now. If no child compares equal, nothing changes, caches included; FileObjects must
// therefore include the item's own kind.
void TNamespace::InvalidateRelativePIDL(TFileObjects FileObjects) {
  ComPtr<IShellFolder> folder = ParentShellFolderIntf();
  ComPtr<IEnumIDList> children;
  if (!folder || FAILED(folder->EnumObjects(ShellOwnerWindow(), FileObjectsToEnumFlags(FileObjects),
                                            children.ReleaseAndGetAddressOf())) ||
      !children)
    return;
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  PItemIDList child = nullptr;
  ULONG fetched = 0;
  while (children->Next(1, &child, &fetched) == S_OK && fetched == 1) {
    const bool same = ComparePIDL(child, false, 0) == 0;
    if (same) {
      // The new list is complete before the old one is freed, so a failed append leaves the
      // namespace with its previous PIDL.
      PItemIDList renewed = pidls.AppendPIDL(ParentNamespace()->AbsolutePIDL(), child);
      if (renewed) {
        if (FreePIDLOnDestroy()) pidls.FreePIDL(FAbsolutePIDL);
        FAbsolutePIDL = renewed;
        FRelativePIDL = pidls.LastItemID(renewed);
        // The new list was allocated here, so this object must free it even if it did not own the
        // old one.
        SetFreePIDLOnDestroy(true);
      }
    }
    pidls.FreePIDL(child);
    if (same) {
      // Comes after the PIDLs are replaced, because invalidating looks at them and later calls
      // bind from them.
      InvalidateNamespace(true);
      return;
    }
  }
}

// Takes ownership of AObject and deletes the previous object. Passing the object already held is
// allowed and deletes nothing.
void TNamespace::SetUserObject(gui::TObject* AObject, bool ClearFlag) {
  if (FUserObject != AObject) delete FUserObject;
  FUserObject = AObject;
  SetState(nsHasUserObject, true);
  if (ClearFlag) SetState(nsUserObjectFlag, false);
}

void TNamespace::FreeUserObject() {
  delete FUserObject;
  FUserObject = nullptr;
  SetState(nsHasUserObject, false);
  SetState(nsUserObjectFlag, false);
}

// Assigning nil gives each reference back. The destructor calls this before it deletes an owned
// parent.
void TNamespace::ReleaseInterfaces() {
  FShellFolder = nullptr;
  FShellFolder2 = nullptr;
  FShellDetails = nullptr;
  FDropTarget = nullptr;
  FCurrentContextMenu = nullptr;
  FCurrentContextMenu2 = nullptr;
  FShellIcon = nullptr;
  FShellIconOverlay = nullptr;
  FQueryInfo = nullptr;
  FCategoryProvider = nullptr;
  FBrowserFrameOptions = nullptr;
  FQueryAssociations = nullptr;
}

bool IsFolderPIDL(PItemIDList PIDL) {
  if (!PIDL) return false;
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  if (pidls.IsDesktopPIDL(PIDL)) return true;
  ComPtr<IShellFolder> desktop = DesktopFolder(), folder;
  if (!desktop) return false;
  // The desktop folder holds a single-item list directly, so it can answer without binding another
  // folder.
  if (pidls.ItemIDCount(PIDL) == 1) return IsFolderItem(desktop.Get(), PIDL);
  // The folder above the last item answers for it; the list is whole again afterwards.
  PItemIDList copy = pidls.DuplicatePIDL(PIDL);
  if (!copy) return false;
  PItemIDList last = pidls.LastItemID(copy);
  // The last item lies inside the copy and would be cut off by the strip that follows, so it needs
  // a list of its own first.
  PItemIDList child = pidls.DuplicatePIDL(last);
  pidls.StripLastItemID(copy);
  bool folderItem = false;
  if (child && SUCCEEDED(desktop->BindToObject(copy, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder.ReleaseAndGetAddressOf()))) && folder)
    folderItem = IsFolderItem(folder.Get(), child);
  pidls.FreePIDL(child);
  pidls.FreePIDL(copy);
  return folderItem;
}

PItemIDList ParsePathToPIDL(const std::u16string& APath, HWND OwnerWindow, bool BringToFront) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  PItemIDList pidl = nullptr;
  ULONG attributes = 0;
  const HRESULT hr = desktop ? desktop->ParseDisplayName(OwnerWindow, nullptr, APath.c_str(), nullptr, &pidl, &attributes)
                             : E_FAIL;
  if (FAILED(hr)) {
    // Leaves the reason in the thread's last error, so a caller that gets nil should read it
    // before making other platform calls.
    SetLastError(DWORD(FileErrorOfResult(hr)));
    return nullptr;
  }
  if (BringToFront && gui::Application) BringWindowToTop(gui::Application->Handle());
  return pidl;
}

// Relative PIDLs mean something only within their folder, so a caller that hands the array to one
// folder must pass siblings.
void NamespaceArrayToPIDLArray(const TNamespaceArray& Namespaces, TPIDLArray& PIDLs) {
  PIDLs.clear();
  for (TNamespace* ns : Namespaces) PIDLs.push_back(ns->RelativePIDL());
}

// The caller must delete the list.
gui::TList* NamespaceArrayToList(const TNamespaceArray& Namespaces) {
  auto* list = new gui::TList;
  for (TNamespace* ns : Namespaces) list->Add(ns);
  return list;
}

// Removes repeated PIDLs and also every desktop entry. The list is left sorted deepest first,
// whatever its order was, and the namespaces taken out are not deleted here.
void StripDuplicateNamespaces(gui::TList* List) {
  if (!List || List->Count() == 0) return;
  TCommonPIDLManager& pidls = *GlobalPIDLManager;
  // Equal PIDLs have equal depth, so sorting by depth puts them in one run and the inner loop can
  // stop where the depth changes. With depths 3, 2, 2, 1 only the two middle entries are compared.
  List->Sort([](void* a, void* b) {
    return GlobalPIDLManager->ItemIDCount(static_cast<TNamespace*>(b)->AbsolutePIDL()) -
           GlobalPIDLManager->ItemIDCount(static_cast<TNamespace*>(a)->AbsolutePIDL());
  });
  const int count = List->Count();
  // Entries are marked first and cleared afterwards, because the comparisons still read the items
  // at those places.
  std::vector<bool> marked(size_t(count), false);
  auto at = [&](int i) { return static_cast<TNamespace*>(List->Items(i)); };
  for (int i = 0; i + 1 < count; ++i) {
    if (pidls.IsDesktopPIDL(at(i)->AbsolutePIDL())) {
      marked[size_t(i)] = true;
      continue;
    }
    const int depth = pidls.ItemIDCount(at(i)->AbsolutePIDL());
    for (int j = i + 1; j < count && pidls.ItemIDCount(at(j)->AbsolutePIDL()) == depth; ++j)
      if (ILIsEqualSafe(at(i)->AbsolutePIDL(), at(j)->AbsolutePIDL())) marked[size_t(j)] = true;
  }
  // The loop ends one short of the last entry, which still needs its desktop test; for a list of
  // one this is the only test.
  if (pidls.IsDesktopPIDL(at(count - 1)->AbsolutePIDL())) marked[size_t(count - 1)] = true;
  for (int i = 0; i < count; ++i)
    if (marked[size_t(i)]) List->SetItems(i, nullptr);
  List->Pack();
}

}  // namespace shell
