/*
 * Reads, checks, orders and writes the items of identifier lists. ReadItem validates one item and
 * returns a view whose name points into the source bytes, so those must outlive it. ReadItemList
 * repeats this up to the terminator and adds the rules about which item may stand where.
 * AppendItem writes the same layout but checks nothing and adds no list terminator.
 */
#include "platform/win/shell/ItemLayout.h"

#include <algorithm>

#include "platform/win/shell/ShellPaths.h"

namespace win {

namespace {

bool KnownKind(BYTE type) {
  switch (ItemKind(type)) {
    case ItemKind::Home:
    case ItemKind::Root:
    case ItemKind::Folder:
    case ItemKind::File: return true;
  }
  return false;
}

}  // namespace

int CompareItems(const ItemView& a, const ItemView& b) {
  const auto rank = [](ItemKind kind) { return int(kind); };  // Home < root < folder < file
  // Kind decides before name. The rank is the type byte itself, so the enum's values fix the sort
  // order.
  if (a.Kind != b.Kind) return rank(a.Kind) < rank(b.Kind) ? -1 : 1;
  return CompareItemNames(a.Name, b.Name);
}

bool IsValidItemName(std::string_view name) {
  // The explicit length 2 keeps the NUL in the search set; a plain literal would stop before it.
  return !name.empty() && name.size() <= MaxItemNameLength && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<ItemView> ReadItem(const BYTE* bytes, size_t limit) {
  if (!bytes || limit < 2) return std::nullopt;
  const WORD cb = WORD(bytes[0] | bytes[1] << 8);
  if (cb < ItemHeaderSize || limit < ItemHeaderSize) return std::nullopt;
  const BYTE type = bytes[2];
  if (!KnownKind(type)) return std::nullopt;
  const BYTE flags = bytes[3];
  if (flags & ~ItemFlagLink) return std::nullopt;
  ItemView item{ItemKind(type), (flags & ItemFlagLink) != 0, {}, cb};
  // These two consist of the header alone, so cb must be exactly 4 and the link flag clear.
  if (item.Kind == ItemKind::Home || item.Kind == ItemKind::Root)
    return cb == ItemHeaderSize && !item.Link ? std::optional(item) : std::nullopt;
  // The name runs to the first NUL, which must be the item's last byte.
  const size_t end = std::min<size_t>({cb, limit, ItemHeaderSize + MaxItemNameLength + 1});
  size_t at = ItemHeaderSize;
  while (at < end && bytes[at] != 0) ++at;
  // Refuses a name without a NUL in range, and one whose NUL comes before the item's end. For
  // "a.txt" cb is 10: the NUL is found at offset 9, and 9 + 1 matches.
  if (at == end || at + 1 != cb) return std::nullopt;
  item.Name = std::string_view(reinterpret_cast<const char*>(bytes) + ItemHeaderSize, at - ItemHeaderSize);
  return IsValidItemName(item.Name) ? std::optional(item) : std::nullopt;
}

std::optional<std::vector<ItemView>> ReadItemList(const BYTE* bytes, ListBase base, size_t limit) {
  if (!bytes) return std::nullopt;
  std::vector<ItemView> items;
  size_t at = 0;
  while (true) {
    // The subtraction cannot wrap: ReadItem accepts an item only if its whole size lies within the
    // bytes left.
    if (limit - at < 2) return std::nullopt;
    if (bytes[at] == 0 && bytes[at + 1] == 0) return items;
    // Nothing can lie below a file, so only the terminator may follow one.
    if (!items.empty() && items.back().Kind == ItemKind::File) return std::nullopt;
    const std::optional<ItemView> item = ReadItem(bytes + at, limit - at);
    if (!item) return std::nullopt;
    const bool virtualRoot = item->Kind == ItemKind::Home || item->Kind == ItemKind::Root;
    if (virtualRoot && (base != ListBase::Desktop || !items.empty())) return std::nullopt;
    items.push_back(*item);
    at += item->Size;
  }
}

void AppendItem(std::string& list, ItemKind kind, bool link, std::string_view name) {
  const bool entry = kind == ItemKind::Folder || kind == ItemKind::File;
  // The size counts header, name and NUL: "a.txt" gives 4 + 5 + 1 = 10, stored as 0A 00.
  const size_t cb = ItemHeaderSize + (entry ? name.size() + 1 : 0);
  list.push_back(char(cb & 0xFF));
  list.push_back(char(cb >> 8));
  list.push_back(char(kind));
  list.push_back(char(link ? ItemFlagLink : 0));
  if (entry) {
    list.append(name);
    list.push_back('\0');
  }
}

}  // namespace win
