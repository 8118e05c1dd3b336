#pragma once
// The file-system side of the namespace's items: where an item list leads, what the entry
// there is, and how it is named. Internal to the shell folders.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/kernel/HResult.h"
#include "platform/win/shell/ItemLayout.h"
#include "platform/win/shell/ShellFolder.h"

namespace win {

// A folder of the namespace: the desktop (no path) or a file-system folder. It holds its path
// alone, no descriptor: every call looks the folder up again, so what it answers is the folder
// at that path now (or an error), and showing it never pins its file system.
struct FolderPlace {
  std::optional<std::string> Path;
  bool IsDesktop() const { return !Path; }
  ListBase Base() const { return Path ? ListBase::FileSystem : ListBase::Desktop; }
};

// The path of the first item below `folder`, and of each item below the one before.
std::string ChildPath(const FolderPlace& folder, const ItemView& item);
// The path of the last of `items` below `folder`, and of the folder holding it.
struct ItemPlace {
  std::string Path, ParentPath;
};
ItemPlace PlaceOf(const FolderPlace& folder, const std::vector<ItemView>& items);

// The attributes of the entry at `place` that `item` names, as far as `asked` needs them: bits
// the item's bytes answer cost no look at the entry, the others are read from the file system.
// With SFGAO_VALIDATE asked, fails when the entry is gone or is no longer the kind of entry the
// item says; otherwise a vanished item keeps the attributes its bytes imply.
HRESULT ItemAttributes(const ItemPlace& place, const ItemView& item, SFGAOF asked, SFGAOF& attributes);
// The same for the last of `items` below `folder`, its path made only when the answer needs it.
HRESULT ItemAttributes(const FolderPlace& folder, const std::vector<ItemView>& items, SFGAOF asked,
                       SFGAOF& attributes);
// The desktop's own attributes.
SFGAOF DesktopAttributes();

// The result a failed look at an entry gives for its errno: each reason its own (a name past
// the system's limit, descriptors or memory run out), never one word for all.
HRESULT ResultOfErrno(int error);

// The item that names the existing entry `name` of the folder at `folderPath`; nothing (errno
// says why) when there is no such entry or it cannot be looked at.
std::optional<std::string> ItemForEntry(const std::string& folderPath, const std::string& name);
// The items for `components` below the folder at `folderPath` (each must exist, and only the
// last may be other than a folder), as bytes without terminator.
HRESULT ItemsForComponents(std::string folderPath, const std::vector<std::string>& components, std::string& items);

// The root-based items of an absolute path (reduced on its text first).
HRESULT ItemsForPath(std::string_view path, std::string& items);

// The path an absolute list leads to (the desktop: its folder); nothing for a list not of
// this layout.
std::optional<std::string> PathOfList(PCIDLIST_ABSOLUTE pidl);

// The items of a folder that `flags` ask for, in CompareItems order. The folder is opened once
// and each entry looked at relative to it, so they all come from one folder; a folder that
// cannot be listed (descriptors or memory run out, a failing disk) is that error, never empty;
// an entry that cannot be looked at is kept as the listing gave it. Throws std::bad_alloc.
HRESULT ListFolder(const FolderPlace& folder, SHCONTF flags, std::vector<std::string>& items);

// Names as GetDisplayNameOf gives them.
std::u16string ItemName(const ItemView& item, const std::string& path, SHGDNF flags);

}  // namespace win
