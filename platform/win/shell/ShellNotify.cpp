/*
 * Keeps the windows' registrations and posts them a message for each change that concerns them. A
 * change enters through SHChangeNotify, which turns its items into item lists, or through
 * RouteShellChange directly; Route then picks the registrations by source, event and position in
 * the namespace, and Deliver posts a block with its own copies of the lists. With new delivery the
 * receiver opens the block by handle and closes it again; with old delivery it reads the lists
 * through a pointer. One mutex guards registrations and blocks, which live in a single registry
 * for the whole process.
 */
#include "platform/win/shell/ShellNotify.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/kernel/HandleTable.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/kernel/ThreadSafety.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/shell/ItemLayout.h"
#include "platform/win/shell/ShellItems.h"
#include "platform/win/shell/ShellNotifyRouting.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"

namespace win {
namespace {

// Events that carry two numbers instead of a place. No root can cover them, so Route sends them to
// every registration that asked for the event.
constexpr LONG kValueEvents = SHCNE_FREESPACE | SHCNE_UPDATEIMAGE;
// Events whose subject is a folder. When the path is already gone, this decides the kind of its
// last item: SHCNE_RMDIR names a folder, SHCNE_DELETE a file.
constexpr LONG kFolderEvents = SHCNE_MKDIR | SHCNE_RMDIR | SHCNE_RENAMEFOLDER | SHCNE_UPDATEDIR | SHCNE_DRIVEADD |
                               SHCNE_DRIVEADDGUI | SHCNE_DRIVEREMOVED | SHCNE_MEDIAINSERTED | SHCNE_MEDIAREMOVED |
                               SHCNE_NETSHARE | SHCNE_NETUNSHARE | SHCNE_SERVERDISCONNECT;

// An item list held by value: its bytes with the terminator.
using ListBytes = std::string;
// The pointer borrows the string's bytes, so it holds only while the string lives unchanged.
LPCITEMIDLIST AsList(const ListBytes& bytes) { return reinterpret_cast<LPCITEMIDLIST>(bytes.data()); }
ListBytes BytesOf(LPCITEMIDLIST list) { return ListBytes(reinterpret_cast<const char*>(list), ILGetSize(list)); }

struct Entry {
  // The desktop is stored as the bare two-byte terminator, so a root is never an empty string.
  ListBytes Root;
  bool Recursive;
};

struct Registration {
  HWND Window;
  int Sources;
  LONG Events;
  UINT Message;
  std::vector<Entry> Entries;

  // The item is an entry's root, or lies below one (directly, unless the entry is recursive).
  bool Covers(LPCITEMIDLIST item) const {
    if (!item) return false;
    // Without Recursive, a root of /home covers /home and /home/a but not /home/a/b.
    for (const Entry& e : Entries)
      if (ILIsEqual(AsList(e.Root), item) || ILIsParent(AsList(e.Root), item, !e.Recursive)) return true;
    return false;
  }
};

// What one delivery carries; freed with its last lock, with its registration, or when its
// message cannot be delivered.
struct ChangeBlock {
  // An id and not a pointer, because a block that a reader holds open can outlive its
  // registration.
  ULONG Registration;
  LONG Event;
  // The address of this array is given to receivers, so a block must not move while it is in use;
  // the table holds it through a unique_ptr. The block owns both lists, and a copy of it would
  // free them twice.
  PIDLIST_ABSOLUTE Items[2] = {nullptr, nullptr};
  // Zero means posted but not open, the state in which ending the registration frees the block.
  int Locks = 0;
  ~ChangeBlock() {
    ILFree(Items[0]);
    ILFree(Items[1]);
  }
};

class Registry {
public:
  ULONG Add(Registration registration) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    // Ids start at 1, since SHChangeNotifyRegister returns 0 for failure.
    const ULONG id = next_++;
    registrations_.emplace(id, std::move(registration));
    return id;
  }

  bool Remove(ULONG id) QV_EXCLUDES(mutex_) {
    // Declared before the lock so that it is destroyed after it: the lists are freed once the
    // mutex is released.
    std::vector<std::unique_ptr<ChangeBlock>> freed;
    MutexLock lock(mutex_);
    if (!registrations_.erase(id)) return false;
    // The handles are collected first because removing blocks during the walk would change the
    // table being walked. Blocks with open locks stay, and their last Unlock frees them.
    std::vector<uintptr_t> unread;
    blocks_.ForEach([&](uintptr_t handle, const ChangeBlock& b) {
      if (b.Registration == id && b.Locks == 0) unread.push_back(handle);
    });
    for (uintptr_t handle : unread) freed.push_back(blocks_.Remove(handle));
    return true;
  }

  void Route(int level, LONG event, PCIDLIST_ABSOLUTE first, PCIDLIST_ABSOLUTE second) QV_EXCLUDES(mutex_) {
    // A change without any item has no place to compare, so it goes to every registration that
    // asked for the event, as the value events do.
    const bool everywhere = (event & kValueEvents) || (!first && !second);
    MutexLock lock(mutex_);
    for (auto& [id, r] : registrations_) {
      if (!(r.Sources & level) || !(r.Events & event)) continue;
      // A rename inside one folder may have both items covered, yet the registration gets a single
      // message. The mutex is held throughout, which works because posting only queues the message
      // and runs no window procedure here.
      if (everywhere || r.Covers(first) || r.Covers(second)) Deliver(id, r, event, first, second);
    }
  }

  detail::InterruptInterest Interest() QV_EXCLUDES(mutex_) {
    detail::InterruptInterest interest;
    MutexLock lock(mutex_);
    for (const auto& [id, r] : registrations_) {
      if (!(r.Sources & SHCNRF_InterruptLevel)) continue;
      // Set even when all entries are recursive; those add no root of their own. The result is
      // made of copies, so the caller can use it without the mutex.
      interest.Any = true;
      for (const Entry& e : r.Entries)
        if (!e.Recursive)
          if (auto path = FolderPathOf(e.Root)) interest.Roots.push_back({std::move(*path), e.Root});
    }
    return interest;
  }

  HANDLE Lock(HANDLE change, PIDLIST_ABSOLUTE** items, LONG* event) QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    ChangeBlock* block = blocks_.Find(reinterpret_cast<uintptr_t>(change));
    if (!block) return SetLastError(ERROR_INVALID_HANDLE), nullptr;
    // Every successful Lock needs its own Unlock. The item pointer handed out leads into the block
    // itself and is good until the last of them.
    ++block->Locks;
    if (items) *items = block->Items;
    if (event) *event = block->Event;
    return change;
  }

  bool Unlock(HANDLE locked) QV_EXCLUDES(mutex_) {
    // Outlives the lock below, so the block's lists are freed outside the mutex.
    std::unique_ptr<ChangeBlock> freed;
    MutexLock lock(mutex_);
    const uintptr_t handle = reinterpret_cast<uintptr_t>(locked);
    ChangeBlock* block = blocks_.Find(handle);
    // A block that was posted but not opened cannot be closed; otherwise the count would drop
    // below zero. After two Locks the first Unlock leaves 1 and the second frees the block, so a
    // third no longer finds it.
    if (!block || block->Locks == 0) return SetLastError(ERROR_INVALID_HANDLE), false;
    if (--block->Locks == 0) freed = blocks_.Remove(handle);
    return true;
  }

  size_t BlockCount() QV_EXCLUDES(mutex_) {
    MutexLock lock(mutex_);
    return blocks_.Count();
  }

private:
  static std::optional<std::string> FolderPathOf(const ListBytes& root) {
    const auto items = ReadItemList(reinterpret_cast<const BYTE*>(root.data()), ListBase::Desktop);
    // A list with no items is the desktop and must be tested first, as back() needs an element. A
    // list that ends in something other than a folder gives no path.
    if (!items || (!items->empty() && !items->back().IsFolder())) return std::nullopt;
    return PlaceOf(FolderPlace{}, *items).Path;
  }

  void Deliver(ULONG id, const Registration& r, LONG event, PCIDLIST_ABSOLUTE first, PCIDLIST_ABSOLUTE second)
      QV_REQUIRES(mutex_) {
    auto made = std::make_unique<ChangeBlock>();
    made->Registration = id;
    made->Event = event;
    made->Items[0] = ILClone(first);
    made->Items[1] = ILClone(second);
    if ((first && !made->Items[0]) || (second && !made->Items[1])) return;  // out of memory: this delivery is lost
    // Taken before ownership moves into the table, because old delivery posts the address of the
    // block's item pair.
    ChangeBlock* block = made.get();
    const uintptr_t handle = blocks_.Insert(std::move(made));
    // New delivery sends the handle and the process id, old delivery the item pair and the event.
    // An old-delivery receiver gets no handle to close, so its block stays until the registration
    // ends.
    const bool posted = (r.Sources & SHCNRF_NewDelivery)
                            ? PostMessageW(r.Window, r.Message, WPARAM(handle), LPARAM(GetCurrentProcessId()))
                            : PostMessageW(r.Window, r.Message, reinterpret_cast<WPARAM>(block->Items), LPARAM(event));
    // Without a message nobody would learn of the block, so it is dropped at once.
    if (!posted) blocks_.Remove(handle);
  }

  Mutex mutex_;
  std::map<ULONG, Registration> registrations_ QV_GUARDED_BY(mutex_);
  ULONG next_ QV_GUARDED_BY(mutex_) = 1;
  detail::HandleTable<ChangeBlock> blocks_ QV_GUARDED_BY(mutex_);
};

// Never destroyed: the file-system reader may still route a change while the process ends.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Root-based items of an absolute path. Entries that are gone are named as folders, but for
// the last when `lastIsFile`.
std::optional<ListBytes> ListOfPath(std::string_view path, bool lastIsFile) {
  const auto components = SplitAbsolutePath(path);
  if (!components) return std::nullopt;
  // The folder path grows along with the items, so each name is looked up in the folder named
  // before it. Once a folder is gone, the names below it are not found either and are built from
  // their text.
  std::string items, folder = "/";
  AppendItem(items, ItemKind::Root, false);
  for (size_t i = 0; i < components->size(); ++i) {
    const std::string& name = (*components)[i];
    if (std::optional<std::string> item = ItemForEntry(folder, name)) {
      const bool isLast = i + 1 == components->size();
      // The kind byte follows the item's two-byte size. A file in the middle of a path cannot hold
      // the rest, so the path names nothing.
      if (!isLast && ItemKind((*item)[2]) == ItemKind::File) return std::nullopt;
      items += *item;
    } else if (IsValidItemName(name)) {
      // For SHCNE_DELETE of /tmp/a/x with a already gone, a becomes a folder item and x a file
      // item.
      AppendItem(items, lastIsFile && i + 1 == components->size() ? ItemKind::File : ItemKind::Folder, false, name);
    } else {
      return std::nullopt;
    }
    folder = JoinPath(folder, name);
  }
  items.append(2, '\0');
  return items;
}

// The pseudo item of the value-carrying events.
ListBytes ValueItem(DWORD first, DWORD second) {
  // Twelve bytes: the size 10 at 0, the values at 2 and 6, and the zero terminator at 10. The
  // values are copied bytewise because those offsets are not aligned for a DWORD.
  ListBytes bytes(ValueItemSize + 2, '\0');
  const USHORT size = ValueItemSize;
  std::memcpy(bytes.data(), &size, 2);
  std::memcpy(bytes.data() + 2, &first, 4);
  std::memcpy(bytes.data() + 6, &second, 4);
  return bytes;
}

// The items SHChangeNotify was given, as lists; nothing for a form it does not take.
std::optional<std::pair<std::optional<ListBytes>, std::optional<ListBytes>>> ItemsOf(LONG event, UINT flags,
                                                                                     const void* item1,
                                                                                     const void* item2) {
  // Drops the flush bits, so 0x1005 is read as SHCNF_PATHW. In the result, an empty outer optional
  // means the call is refused, and an empty inner one means that item was null.
  const UINT type = flags & SHCNF_TYPE;
  if (event & kValueEvents) {
    // A value event given in any other form is still reported, with both values zero.
    DWORD values[2] = {0, 0};
    if (type == SHCNF_DWORD) {
      // The numbers travel in the pointer arguments themselves, which are not dereferenced.
      values[0] = DWORD(reinterpret_cast<uintptr_t>(item1));
      values[1] = DWORD(reinterpret_cast<uintptr_t>(item2));
    } else if (type == SHCNF_IDLIST && item1 && ItemSize(static_cast<LPCITEMIDLIST>(item1)) == ValueItemSize) {
      std::memcpy(values, static_cast<const BYTE*>(item1) + 2, 8);
    }
    return std::pair(ValueItem(values[0], values[1]), std::nullopt);
  }
  const auto one = [&](const void* item) -> std::optional<std::optional<ListBytes>> {
    // A null item is accepted whatever the type says, before the type is looked at.
    if (!item) return std::optional<ListBytes>();
    switch (type) {
      case SHCNF_IDLIST:  // a list of another layout names nothing here
        if (!ReadItemList(static_cast<const BYTE*>(item), ListBase::Desktop)) return std::nullopt;
        return BytesOf(static_cast<LPCITEMIDLIST>(item));
      case SHCNF_PATHA:
      case SHCNF_PATHW: {
        const std::string path = type == SHCNF_PATHA ? std::string(static_cast<const char*>(item))
                                                     : WidePathToPosix(static_cast<const WCHAR*>(item));
        auto list = ListOfPath(path, !(event & kFolderEvents));
        if (!list) return std::nullopt;
        return std::optional<ListBytes>(std::move(*list));
      }
      default: return std::nullopt;
    }
  };
  // One item that cannot be read refuses the whole change, even when the other is good.
  auto first = one(item1), second = one(item2);
  if (!first || !second) return std::nullopt;
  return std::pair(std::move(*first), std::move(*second));
}

LPCITEMIDLIST OrNull(const std::optional<ListBytes>& list) { return list ? AsList(*list) : nullptr; }

}  // namespace

ULONG SHChangeNotifyRegister(HWND hwnd, int sources, LONG events, UINT message, int entryCount,
                             const SHChangeNotifyEntry* entries) {
  if (!IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  if (!(sources & (SHCNRF_InterruptLevel | SHCNRF_ShellLevel)) || !(events & SHCNE_ALLEVENTS) || entryCount < 1 ||
      !entries)
    return SetLastError(ERROR_INVALID_PARAMETER), 0;
  // The mask removes the SHCNE_INTERRUPT bit, which is not an event to match.
  Registration registration{hwnd, sources, events & SHCNE_ALLEVENTS, message, {}};
  for (int i = 0; i < entryCount; ++i) {
    const PCIDLIST_ABSOLUTE root = entries[i].pidl;
    // Each root is checked before its size is taken and its bytes are copied. One bad entry fails
    // the call with nothing registered, because Add comes after the loop.
    if (root && !ReadItemList(reinterpret_cast<const BYTE*>(root), ListBase::Desktop))
      return SetLastError(ERROR_INVALID_PARAMETER), 0;
    registration.Entries.push_back({root ? BytesOf(root) : ListBytes(2, '\0'), entries[i].fRecursive != FALSE});
  }
  const ULONG id = TheRegistry().Add(std::move(registration));
  // Runs after Add, so the new registration is already part of the interest that the watches
  // follow. A registration for the shell level alone does not change that interest.
  if (sources & SHCNRF_InterruptLevel) detail::RefreshFolderWatches();
  return id;
}

BOOL SHChangeNotifyDeregister(ULONG registration) {
  if (!TheRegistry().Remove(registration)) return FALSE;
  // Remove does not tell which sources the registration had, so the watches are refreshed after
  // every successful removal.
  detail::RefreshFolderWatches();
  return TRUE;
}

void SHChangeNotify(LONG event, UINT flags, const void* item1, const void* item2) {
  event &= SHCNE_ALLEVENTS;
  if (!event) return;
  const auto items = ItemsOf(event, flags, item1, item2);
  // There is no result to return, so a change whose items cannot be read is dropped silently.
  if (!items) return;
  // The pointers borrow from items, which lives until the call returns; each delivery makes its
  // own clones.
  detail::RouteShellChange(SHCNRF_ShellLevel, event, OrNull(items->first), OrNull(items->second));
}

// The process id is ignored, as the blocks belong to this process's registry.
HANDLE SHChangeNotification_Lock(HANDLE change, DWORD, PIDLIST_ABSOLUTE** items, LONG* event) {
  return TheRegistry().Lock(change, items, event);
}

BOOL SHChangeNotification_Unlock(HANDLE lock) { return TheRegistry().Unlock(lock) ? TRUE : FALSE; }

size_t ChangeBlocksHeld() { return TheRegistry().BlockCount(); }

namespace detail {

void RouteShellChange(int level, LONG event, PCIDLIST_ABSOLUTE first, PCIDLIST_ABSOLUTE second) {
  TheRegistry().Route(level, event, first, second);
}

InterruptInterest InterruptLevelInterest() { return TheRegistry().Interest(); }

}  // namespace detail
}  // namespace win
