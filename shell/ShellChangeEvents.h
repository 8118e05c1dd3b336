#pragma once
// The records in which shell and file-system changes travel: the twenty change kinds with
// their texts, one event per change, and the reference-counted list in which a batch of
// events goes from the notifier's dispatch thread to every receiving control. Also the
// notifier unit's start-up and shut-down: the shell entry points it binds, its allocator and
// the notify manager.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gui/rtl/Lists.h"
#include "platform/win/shell/ItemIdList.h"
#include "platform/win/shell/ShellNotify.h"
#include "platform/win/user/Messages.h"
#include "shell/PIDLManager.h"

namespace shell {

// A change list for a control: wParam the TVirtualShellEventList, lParam 0.
inline constexpr win::UINT WM_SHELLNOTIFY = win::WM_APP + 51;

// Stored in one byte; receivers switch on the numbers, so the order is fixed (the
// alphabetical order of the shell's event names).
enum TShellChangeKind : uint8_t {
  ckAssociationChanged,
  ckAttributes,
  ckItemCreate,
  ckItemDelete,
  ckDriveAdd,
  ckDriveAddGUI,
  ckDriveRemoved,
  ckFreeSpace,
  ckMediaInserted,
  ckMediaRemoved,
  ckMakeDirectory,
  ckNetworkShare,
  ckNetworkUnshare,
  ckFolderRename,
  ckItemRename,
  ckRemoveDirectory,
  ckServerDisconnect,
  ckUpdateDirectory,
  ckUpdateImage,
  ckUpdateItem,
};
inline constexpr int ShellChangeKindCount = 20;

// Display texts, indexed by kind (the first one's spelling is the one receivers show).
inline constexpr std::array<std::u16string_view, ShellChangeKindCount> ShellChangeKindNames = {
    u"Assocciation Changed", u"Attributes",      u"Item Create",       u"Item Delete",     u"Drive Add",
    u"Drive Add GUI",        u"Drive Removed",   u"Free Space",        u"Media Inserted",  u"Media Removed",
    u"Make Directory",       u"Network Share",   u"Network Unshare",   u"Folder Rename",   u"Item Rename",
    u"Remove Directory",     u"Server Disconnect", u"Update Directory", u"Update Image",   u"Update Item",
};

// The shell event (one SHCNE_* bit) each kind comes from, indexed by kind.
inline constexpr std::array<win::LONG, ShellChangeKindCount> ShellChangeKindEvents = {
    win::SHCNE_ASSOCCHANGED, win::SHCNE_ATTRIBUTES,   win::SHCNE_CREATE,      win::SHCNE_DELETE,
    win::SHCNE_DRIVEADD,     win::SHCNE_DRIVEADDGUI,  win::SHCNE_DRIVEREMOVED, win::SHCNE_FREESPACE,
    win::SHCNE_MEDIAINSERTED, win::SHCNE_MEDIAREMOVED, win::SHCNE_MKDIR,      win::SHCNE_NETSHARE,
    win::SHCNE_NETUNSHARE,   win::SHCNE_RENAMEFOLDER, win::SHCNE_RENAMEITEM,  win::SHCNE_RMDIR,
    win::SHCNE_SERVERDISCONNECT, win::SHCNE_UPDATEDIR, win::SHCNE_UPDATEIMAGE, win::SHCNE_UPDATEITEM,
};

// Whether the kind carries two values (Param1, Param2) instead of items.
constexpr bool CarriesValues(TShellChangeKind Kind) { return Kind == ckFreeSpace || Kind == ckUpdateImage; }

// One change. It owns its four lists (allocated through the unit's allocator) and is never
// changed once it is in a list, except Handled, which only its receiver writes.
class TVirtualShellEvent : public gui::TObject {
  QUORVEX_CLASS(TVirtualShellEvent, gui::TObject)

public:
  // Copies both lists (nil stays nil) and their parents.
  TVirtualShellEvent(TShellChangeKind Kind, PItemIDList PIDL1, PItemIDList PIDL2, int32_t Param1, int32_t Param2,
                     bool InvalidItem);
  ~TVirtualShellEvent() override;
  TVirtualShellEvent(const TVirtualShellEvent&) = delete;
  TVirtualShellEvent& operator=(const TVirtualShellEvent&) = delete;

  int32_t Param1 = 0;  // ckFreeSpace: the drive mask
  int32_t Param2 = 0;
  bool InvalidItem = false;  // the producer found the item no longer valid
  PItemIDList PIDL1 = nullptr;
  PItemIDList PIDL2 = nullptr;  // the new name of a rename
  PItemIDList ParentPIDL1 = nullptr;  // PIDL1 without its last item; the desktop for one item
  PItemIDList ParentPIDL2 = nullptr;
  TShellChangeKind Kind;
  bool Handled = false;  // set by a receiver's own handler to stop its further processing
};

// A thread-safe list with a reference count: every holder of a reference releases it once
// through ReleaseEventList.
class TVirtualReferenceCountedList : public gui::TThreadList {
  QUORVEX_CLASS(TVirtualReferenceCountedList, gui::TThreadList)

public:
  TVirtualReferenceCountedList() = default;
  win::LONG RefCount = 0;
  virtual void ClearItems() {}
};

// Events in arrival order; destroying the list destroys them.
class TVirtualShellEventList : public TVirtualReferenceCountedList {
  QUORVEX_CLASS(TVirtualShellEventList, TVirtualReferenceCountedList)

public:
  TVirtualShellEventList();
  ~TVirtualShellEventList() override;
  int32_t Stamp = 0;  // the serial number the notifier gives a list it delivers
  void ClearItems() override;
  // How many lists exist (for leak checks).
  static int LiveCount();
};

// Drops one reference; the list and its events go with the last.
void ReleaseEventList(TVirtualShellEventList* List);

// The shell's ILIsEqual and ILIsParent as bound by the unit; false when either list is nil
// or the entry point is not bound.
bool SafeILIsEqual(PItemIDList A, PItemIDList B);
bool SafeILIsParent(PItemIDList Parent, PItemIDList Child, bool Immediate);

// The two values of the pseudo item that SHCNE_FREESPACE and SHCNE_UPDATEIMAGE deliver in
// place of their first item. False when there is none, or its size leaves no room for both.
bool ReadPseudoItemValues(PItemIDList Item, int32_t& Param1, int32_t& Param2);

// The shell's notification entry points, bound by ordinal at the unit's start-up from the
// shell32 already in the process; each stays nil when it cannot be bound.
struct TShellNotifyEntryPoints {
  win::ULONG (*Register)(win::HWND, int, win::LONG, win::UINT, int, const win::SHChangeNotifyEntry*) = nullptr;
  win::BOOL (*Deregister)(win::ULONG) = nullptr;
  win::HANDLE (*Lock)(win::HANDLE, win::DWORD, win::PIDLIST_ABSOLUTE**, win::LONG*) = nullptr;
  win::BOOL (*Unlock)(win::HANDLE) = nullptr;
};
const TShellNotifyEntryPoints& ShellNotifyEntries();

// The unit's allocator for the events' lists.
TCommonPIDLManager& NotifierPIDLManager();

// The unit's start-up (once): binds the entry points, takes the shell allocator, makes the
// notify manager. Shut-down releases the global notifier, then frees the manager and the
// allocator.
void InitializeShellNotifierUnit();
void FinalizeShellNotifierUnit();

}  // namespace shell
