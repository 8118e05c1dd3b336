#pragma once
// Shell change notifications: windows register for changes of parts of the namespace, and
// every change that SHChangeNotify reports, or that the file system reports for folders the
// process has enumerated (FolderChangeWatch.h), is posted to each window that asked for it.
// What it implements: registrations for any thread's windows, new delivery (a change block
// opened with SHChangeNotification_Lock) and old delivery (wParam points at the item pair),
// the pseudo item of SHCNE_FREESPACE and SHCNE_UPDATEIMAGE. What it does not: other
// programs' SHChangeNotify calls (notifications stay inside the process) and printers.
#include <cstddef>

#include "platform/win/shell/ItemIdList.h"

namespace win {

inline constexpr LONG SHCNE_RENAMEITEM = 0x1;
inline constexpr LONG SHCNE_CREATE = 0x2;
inline constexpr LONG SHCNE_DELETE = 0x4;
inline constexpr LONG SHCNE_MKDIR = 0x8;
inline constexpr LONG SHCNE_RMDIR = 0x10;
inline constexpr LONG SHCNE_MEDIAINSERTED = 0x20;
inline constexpr LONG SHCNE_MEDIAREMOVED = 0x40;
inline constexpr LONG SHCNE_DRIVEREMOVED = 0x80;
inline constexpr LONG SHCNE_DRIVEADD = 0x100;
inline constexpr LONG SHCNE_NETSHARE = 0x200;
inline constexpr LONG SHCNE_NETUNSHARE = 0x400;
inline constexpr LONG SHCNE_ATTRIBUTES = 0x800;
inline constexpr LONG SHCNE_UPDATEDIR = 0x1000;
inline constexpr LONG SHCNE_UPDATEITEM = 0x2000;
inline constexpr LONG SHCNE_SERVERDISCONNECT = 0x4000;
inline constexpr LONG SHCNE_UPDATEIMAGE = 0x8000;
inline constexpr LONG SHCNE_DRIVEADDGUI = 0x10000;
inline constexpr LONG SHCNE_RENAMEFOLDER = 0x20000;
inline constexpr LONG SHCNE_FREESPACE = 0x40000;
inline constexpr LONG SHCNE_EXTENDED_EVENT = 0x04000000;
inline constexpr LONG SHCNE_ASSOCCHANGED = 0x08000000;
inline constexpr LONG SHCNE_DISKEVENTS = 0x0002381F;
inline constexpr LONG SHCNE_GLOBALEVENTS = 0x0C0581E0;
inline constexpr LONG SHCNE_ALLEVENTS = 0x7FFFFFFF;
inline constexpr LONG SHCNE_INTERRUPT = LONG(0x80000000);

// How SHChangeNotify's items are given.
inline constexpr UINT SHCNF_IDLIST = 0x0;
inline constexpr UINT SHCNF_PATHA = 0x1;
inline constexpr UINT SHCNF_PRINTERA = 0x2;
inline constexpr UINT SHCNF_DWORD = 0x3;
inline constexpr UINT SHCNF_PATHW = 0x5;
inline constexpr UINT SHCNF_PRINTERW = 0x6;
inline constexpr UINT SHCNF_TYPE = 0xFF;
inline constexpr UINT SHCNF_FLUSH = 0x1000;
inline constexpr UINT SHCNF_FLUSHNOWAIT = 0x3000;

// Sources of a registration.
inline constexpr int SHCNRF_InterruptLevel = 0x0001;  // the file system's own changes
inline constexpr int SHCNRF_ShellLevel = 0x0002;      // what SHChangeNotify reports
inline constexpr int SHCNRF_RecursiveInterrupt = 0x1000;
inline constexpr int SHCNRF_NewDelivery = 0x8000;

struct SHChangeNotifyEntry {
  PCIDLIST_ABSOLUTE pidl;  // null: the desktop
  BOOL fRecursive;
};

// Ordinal 2. Registers `hwnd` for the events in `events` at or below the entries' items
// (directly below without fRecursive); `message` carries them. Returns the registration's
// id, or 0 (last error ERROR_INVALID_PARAMETER) without a window, a source level, an event
// or an entry.
ULONG SHChangeNotifyRegister(HWND hwnd, int sources, LONG events, UINT message, int entryCount,
                             const SHChangeNotifyEntry* entries);
// Ordinal 4. Ends a registration; its change blocks that no reader holds are freed.
BOOL SHChangeNotifyDeregister(ULONG registration);

// Reports a change to every registration it concerns. Items come as item lists
// (SHCNF_IDLIST), paths (SHCNF_PATHW, SHCNF_PATHA; a path that is gone is named by what the
// event says it was) or, for SHCNE_FREESPACE and SHCNE_UPDATEIMAGE, two values
// (SHCNF_DWORD). Delivery is always posted, so SHCNF_FLUSH has nothing to wait for.
void SHChangeNotify(LONG event, UINT flags, const void* item1, const void* item2);

// Ordinal 644. Opens the change block of a new-delivery message (wParam, lParam): the pair
// of item lists (either may be null) and the event. Null for anything else.
HANDLE SHChangeNotification_Lock(HANDLE change, DWORD processId, PIDLIST_ABSOLUTE** items, LONG* event);
// Ordinal 645. Closes what Lock opened; the block is freed with its last lock.
BOOL SHChangeNotification_Unlock(HANDLE lock);

// The change blocks alive at the moment: delivered or posted, and not yet freed (for tests
// and probes).
size_t ChangeBlocksHeld();

// Values of the pseudo item that SHCNE_FREESPACE and SHCNE_UPDATEIMAGE carry in place of
// their first item: a 10-byte item holding two u32 values after its size.
inline constexpr USHORT ValueItemSize = 10;

}  // namespace win
