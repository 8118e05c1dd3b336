#pragma once
// The bytes of one item of an item identifier list, as this platform lays them out (they
// are stored in files, so the layout is fixed):
//   u16 cb      little-endian, counting itself: the size of the whole item
//   u8  type    0x2E Home, 0x2F the file-system root (both: no payload, first item only),
//               0x31 a folder entry (a directory or a link to one), 0x32 any other entry
//   u8  flags   bit 0: the entry is a symbolic link; the other bits are 0
//   payload     entries only: the name's bytes (1 to 255, no '/', not "." or "..") and a NUL
// A u16 0 ends the list; alone it is the desktop. The reader trusts nothing: it reads a byte
// only where the layout read so far says one must be, never past cb, and refuses the item
// at the first byte that does not fit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Types.h"

namespace win {

enum class ItemKind : BYTE { Home = 0x2E, Root = 0x2F, Folder = 0x31, File = 0x32 };

inline constexpr BYTE ItemFlagLink = 0x01;
inline constexpr size_t ItemHeaderSize = 4;  // cb, type, flags
inline constexpr size_t MaxItemNameLength = 255;

struct ItemView {
  ItemKind Kind;
  bool Link;
  std::string_view Name;  // empty for Home and the root
  WORD Size;              // cb
  bool IsFolder() const { return Kind != ItemKind::File; }
};

// The item at `bytes` (at most `limit` bytes readable), or nothing when the bytes are the
// terminator or are not an item of this layout.
std::optional<ItemView> ReadItem(const BYTE* bytes, size_t limit = SIZE_MAX);

// Where a list starts, which decides the items it may hold.
enum class ListBase {
  Desktop,     // Home or the root may come first
  FileSystem,  // entries only
};

// The items of a whole list in order, or nothing when any item is malformed, Home or the
// root comes anywhere but first of a desktop-based list, or anything follows a file entry.
std::optional<std::vector<ItemView>> ReadItemList(const BYTE* bytes, ListBase base, size_t limit = SIZE_MAX);

// The order of items in a folder: Home, the root, then folders, then other entries, each
// kind by name (ShellPaths.h). The link flag plays no part.
int CompareItems(const ItemView& a, const ItemView& b);

// True for a name an entry item may carry.
bool IsValidItemName(std::string_view name);

// Appends one item's bytes (the name is checked by the caller).
void AppendItem(std::string& list, ItemKind kind, bool link, std::string_view name = {});

}  // namespace win
