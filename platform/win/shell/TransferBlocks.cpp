/*
 * Packs item lists and file paths into single byte blocks and unpacks them again. The Make
 * functions reserve a header, append the payload and store offsets into it, while the Read
 * functions check each position against the block's size before using it. ListAt does that check
 * for item lists, and ReadItemList then judges each joined result. A reader returns either the
 * full result or nothing, never a part.
 */
#include "platform/win/shell/TransferBlocks.h"

#include <cstring>

#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/ItemLayout.h"

namespace win {
namespace {

constexpr size_t kDropFilesHeader = 20;
// The code addresses fields by number (names offset at 0, wide flag at 16), so the struct must
// keep its 4 + 8 + 4 + 4 bytes without padding.
static_assert(sizeof(DROPFILES) == kDropFilesHeader);

// memcpy allows any alignment. The caller must have checked that four bytes are there.
uint32_t U32At(const BYTE* bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes + at, 4);
  return value;
}

void PutU32(std::string& out, size_t at, uint32_t value) { std::memcpy(out.data() + at, &value, 4); }

// The bytes of the whole list at `at` (terminator included), when it ends inside the block.
std::optional<std::string_view> ListAt(const BYTE* bytes, size_t size, size_t at) {
  size_t end = at;
  while (end + 2 <= size) {
    const size_t cb = bytes[end] | bytes[end + 1] << 8;
    if (cb == 0) return std::string_view(reinterpret_cast<const char*>(bytes) + at, end + 2 - at);
    // An item's size includes its own two bytes, so 1 is impossible. With 04 00 AA BB 00 00 the
    // walk goes from 0 to 4, meets the terminator and returns six bytes.
    if (cb < 2 || cb > size - end) return std::nullopt;
    end += cb;
  }
  return std::nullopt;
}

}  // namespace

std::string MakeIdListArray(std::string_view parent, const std::vector<std::string>& children) {
  // One count plus one offset for the parent and each child: two children need 4 * 4 = 16 bytes,
  // so the parent starts at 16.
  const size_t table = 4 * (children.size() + 2);
  std::string out(table, '\0');
  PutU32(out, 0, uint32_t(children.size()));
  PutU32(out, 4, uint32_t(out.size()));
  out += parent;
  for (size_t i = 0; i < children.size(); ++i) {
    // The offset is taken before the child is appended, when the block's size is exactly where the
    // child will start.
    PutU32(out, 8 + 4 * i, uint32_t(out.size()));
    out += children[i];
  }
  return out;
}

std::optional<std::vector<std::string>> ReadIdListArray(const void* block, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(block);
  // Eight bytes hold the count and the parent's offset. This test also keeps size / 4 - 2 from
  // wrapping; a 12-byte block gives 1, room for one child's offset.
  if (!bytes || size < 8) return std::nullopt;
  const size_t count = U32At(bytes, 0);
  if (count > size / 4 - 2) return std::nullopt;  // the offset table alone would not fit
  const auto at = [&](size_t i) { return ListAt(bytes, size, U32At(bytes, 4 + 4 * i)); };
  const std::optional<std::string_view> parent = at(0);
  if (!parent) return std::nullopt;
  // The parent's two-byte terminator is cut off, or the joined list would end before the child's
  // items.
  const std::string_view parentItems = parent->substr(0, parent->size() - 2);
  std::vector<std::string> lists;
  for (size_t i = 1; i <= count; ++i) {
    const std::optional<std::string_view> child = at(i);
    if (!child) return std::nullopt;
    std::string whole = std::string(parentItems) + std::string(*child);
    if (!ReadItemList(reinterpret_cast<const BYTE*>(whole.data()), ListBase::Desktop, whole.size()))
      return std::nullopt;
    lists.push_back(std::move(whole));
  }
  return lists;
}

std::string MakeDropFiles(const std::vector<std::string>& paths) {
  std::u16string names;
  for (const std::string& path : paths) names += PosixPathToWide(path) + u'\0';
  // With no paths this is the only unit, and ReadDropFiles reads the block back as an empty
  // vector.
  names += u'\0';
  std::string out(kDropFilesHeader, '\0');
  PutU32(out, 0, kDropFilesHeader);
  PutU32(out, 16, 1);
  out.append(reinterpret_cast<const char*>(names.data()), names.size() * 2);
  return out;
}

std::optional<std::vector<std::string>> ReadDropFiles(const void* block, size_t size) {
  const auto* bytes = static_cast<const BYTE*>(block);
  if (!bytes || size < kDropFilesHeader) return std::nullopt;
  const size_t start = U32At(bytes, 0);
  const bool wide = U32At(bytes, 16) != 0;
  const size_t unit = wide ? 2 : 1;
  // Names may start beyond the header but not inside it. A start equal to the size passes here and
  // fails below for want of a terminator.
  if (start < kDropFilesHeader || start > size) return std::nullopt;
  std::vector<std::string> paths;
  for (size_t at = start;;) {
    size_t end = at;
    // A wide unit reads two bytes, so the loop must test end + unit against the size before
    // calling this.
    const auto unitAt = [&](size_t i) { return wide ? (bytes[i] | bytes[i + 1] << 8) : bytes[i]; };
    while (end + unit <= size && unitAt(end) != 0) end += unit;
    if (end + unit > size) return std::nullopt;  // no terminator inside the block
    // An empty name is the only successful way out; bytes after it are ignored.
    if (end == at) return paths;
    if (wide) {
      std::u16string name((end - at) / 2, u'\0');
      // Units are put together from single bytes because the names may start at an odd offset.
      for (size_t i = 0; i < name.size(); ++i) name[i] = char16_t(unitAt(at + 2 * i));
      paths.push_back(WidePathToPosix(name));
    } else {
      paths.emplace_back(reinterpret_cast<const char*>(bytes) + at, end - at);
    }
    at = end + unit;
  }
}

}  // namespace win
