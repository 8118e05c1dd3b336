// The item layout read back from bytes: well-formed lists in, everything else refused
// without reading a byte the layout does not vouch for (the buffers are exact, so ASan
// catches any read past them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/shell/ItemLayout.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/tests/ItemListBytes.h"

using namespace win;

namespace {

using win::testing::Item;

// The names read point into the bytes, so they are kept until the next read.
std::optional<std::vector<ItemView>> Read(const std::string& bytes, ListBase base = ListBase::Desktop) {
  // Static because each ItemView's Name refers to these bytes after the function returns. A second
  // call overwrites them, so finish with one result before reading another list.
  static std::vector<BYTE> exact;
  exact.assign(bytes.begin(), bytes.end());
  return ReadItemList(exact.data(), base, exact.size());
}

// Appends the list end itself, so a case that needs a missing or cut terminator must pass its raw
// bytes instead. With no items the result is the terminator alone.
std::string List(std::initializer_list<std::string> items) {
  std::string bytes;
  for (const std::string& item : items) bytes += item;
  return bytes + win::testing::kListEnd;
}

}  // namespace

// An item is a two-byte size, low byte first, that counts itself, then a type byte, a flag byte
// and, for folders and files, the name with its NUL. The explicit lengths keep std::string from
// stopping at the first zero byte.
TEST(ItemLayout, WritesTheDocumentedBytes) {
  EXPECT_EQ(Item(ItemKind::Home), std::string("\x04\x00\x2E\x00", 4));
  EXPECT_EQ(Item(ItemKind::Root), std::string("\x04\x00\x2F\x00", 4));
  // 2 + 1 + 1 + 2 + 1 makes 7. The literal is split because a hex escape would otherwise take the
  // letters "ab" as further digits.
  EXPECT_EQ(Item(ItemKind::Folder, "ab", true), std::string("\x07\x00\x31\x01" "ab\0", 7));
  EXPECT_EQ(Item(ItemKind::File, "x.txt"), std::string("\x0A\x00\x32\x00" "x.txt\0", 10));
  // 4 bytes of header, 255 of name and the NUL.
  EXPECT_EQ(Item(ItemKind::File, std::string(255, 'n')).size(), 260u);
}

TEST(ItemLayout, ReadsWellFormedLists) {
  const auto items = Read(List({Item(ItemKind::Root), Item(ItemKind::Folder, "home", true), Item(ItemKind::File, "\xFF")}));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].Kind, ItemKind::Root);
  EXPECT_EQ((*items)[1].Name, "home");
  EXPECT_TRUE((*items)[1].Link);
  EXPECT_EQ((*items)[2].Name, "\xFF");
  EXPECT_EQ((*items)[2].Kind, ItemKind::File);
  // An empty list is a value, not a refusal, so the optional is set and holds no items.
  EXPECT_TRUE(Read(List({}))->empty());  // the desktop
  // 255 bytes is the longest name accepted; the refusals below include one of 256.
  EXPECT_TRUE(Read(List({Item(ItemKind::Folder, std::string(255, 'n'))})));
}

TEST(ItemLayout, RefusesHostileLists) {
  const std::string file = Item(ItemKind::File, "a");
  const struct {
    const char* what;
    std::string bytes;
    // Only the last row overrides this, to have Home refused when the list starts from the file
    // system.
    ListBase base = ListBase::Desktop;
  } cases[] = {
      {"nothing at all", ""},
      {"half a terminator", std::string(1, '\0')},
      {"no terminator", file},
      {"cb 1", List({std::string("\x01\x00", 2)})},
      {"cb 3", List({std::string("\x03\x00\x32", 3)})},
      {"cb past the end", std::string("\x40\x00\x32\x00" "ab", 6)},
      {"cb past the name's end", List({std::string("\x08\x00\x32\x00" "ab\0", 7)})},
      {"cb short of the name's end", List({std::string("\x05\x00\x32\x00" "ab\0", 7)})},
      {"unknown type", List({std::string("\x06\x00\x33\x00" "a\0", 6)})},
      {"unknown flag", List({std::string("\x06\x00\x32\x02" "a\0", 6)})},
      {"link flag on the root", List({std::string("\x04\x00\x2F\x01", 4)})},
      {"payload on Home", List({std::string("\x06\x00\x2E\x00" "a\0", 6)})},
      {"'/' in a name", List({Item(ItemKind::File, "a/b")})},
      {"no NUL", List({std::string("\x06\x00\x32\x00" "ab", 6)})},
      {"empty name", List({std::string("\x05\x00\x32\x00\0", 5)})},
      {"NUL inside the name", List({std::string("\x07\x00\x32\x00" "a\0b\0", 8)})},
      {"dot", List({Item(ItemKind::Folder, ".")})},
      {"dot dot", List({Item(ItemKind::Folder, "..")})},
      {"name of 256 bytes", List({Item(ItemKind::File, std::string(256, 'n'))})},
      {"a file item followed by more", List({file, Item(ItemKind::File, "b")})},
      {"the root after the first item", List({Item(ItemKind::Folder, "a"), Item(ItemKind::Root)})},
      {"Home below a folder", List({Item(ItemKind::Home)}), ListBase::FileSystem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Read(c.bytes, c.base));
  }
}

TEST(ShellPaths, AbsolutePathsReduceOnTheirText) {
  const struct {
    const char* path;
    std::vector<std::string> parts;
  } cases[] = {
      {"/", {}},
      {"//usr///lib/", {"usr", "lib"}},
      {"/a/./b/../c", {"a", "c"}},
      {"/../..", {}},
      {"/a/b/../../..", {}},
      {"/x\xFFy", {"x\xFFy"}},
  };
  // In "/a/./b/../c" the dot adds nothing and the dot dot drops "b", leaving "a" and "c". A dot
  // dot with nothing left to drop is ignored, so "/../.." gives no parts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto parts = SplitAbsolutePath(c.path);
    ASSERT_TRUE(parts);
    EXPECT_EQ(*parts, c.parts);
  }
  EXPECT_FALSE(SplitAbsolutePath(""));
  EXPECT_FALSE(SplitAbsolutePath("relative/path"));
  EXPECT_FALSE(SplitAbsolutePath("/" + std::string(256, 'n')));
}

TEST(ShellPaths, NamesOrderWithAsciiFoldedAndTiesByBytes) {
  // Listed in ascending order. "Z" before "_" shows that letters fold to upper case: 0x5A sorts
  // below 0x5F, but a lower-case 0x7A would not. Bytes from 0x80 up compare as unsigned and so
  // come last.
  const char* ordered[] = {"A", "a", "ab", "B", "b.txt", "Z", "_", "\xC3\x89", "\xFF"};
  // Takes every pair both ways round, and each name with itself, so the order must also be
  // antisymmetric.
  for (size_t i = 0; i < std::size(ordered); ++i)
    for (size_t k = 0; k < std::size(ordered); ++k) {
      SCOPED_TRACE(std::string(ordered[i]) + " / " + ordered[k]);
      EXPECT_EQ(CompareItemNames(ordered[i], ordered[k]), i < k ? -1 : i > k ? 1 : 0);
    }
}
