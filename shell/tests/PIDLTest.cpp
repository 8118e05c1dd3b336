// PIDL operations, the stream record and the list's stream form, hostile records, and the
// shell's comparison functions bound by ordinal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/streams/Streams.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/kernel/Modules.h"
#include "shell/PIDLList.h"
#include "shell/PIDLManager.h"
#include "shell/tests/ShellLibTestSupport.h"

namespace shell {
namespace {

using namespace win;

// The bytes of a list of items with these payloads, terminator included.
std::string ListBytes(std::initializer_list<std::string> items) {
  std::string bytes;
  for (const std::string& item : items) {
    // The size field counts itself: "abc" has 3 bytes, so cb is 5. It has 16 bits, so a payload
    // over 65533 bytes would wrap.
    const uint16_t cb = uint16_t(item.size() + 2);
    // Low byte first, as the item's size lies in memory.
    bytes += char(cb & 0xFF);
    bytes += char(cb >> 8);
    bytes += item;
  }
  // With no items this leaves just the two zero bytes, which is the desktop's list.
  return bytes + std::string(2, '\0');
}

// Keeps embedded zeros, as the length is explicit. It does not check size, so the caller must stay
// within the block.
std::string Bytes(PItemIDList pidl, int size) { return std::string(reinterpret_cast<const char*>(pidl), size_t(size)); }

// Stands in for the shell's comparisons: byte equality, and "parent" as a byte prefix.
BOOL SameBytes(const ITEMIDLIST* a, const ITEMIDLIST* b) {
  TCommonPIDLManager m;
  const int size = m.PIDLSize(const_cast<ITEMIDLIST*>(a));
  // The sizes are compared first, so memcmp reads no further than the end of either list.
  return size == m.PIDLSize(const_cast<ITEMIDLIST*>(b)) && std::memcmp(a, b, size_t(size)) == 0;
}
BOOL PrefixBytes(const ITEMIDLIST* parent, const ITEMIDLIST* child, BOOL) {
  TCommonPIDLManager m;
  // The parent's terminator is left out, since the child has its next item there. {"a"} gives 5 -
  // 2 = 3 bytes, {"a", "bb"} gives 9 - 2 = 7: 3 is less than 7 and the first three bytes agree.
  // The strict comparison means that a list is not its own parent.
  const int size = m.PIDLSize(const_cast<ITEMIDLIST*>(parent)) - 2;
  return size < m.PIDLSize(const_cast<ITEMIDLIST*>(child)) - 2 && std::memcmp(parent, child, size_t(size)) == 0;
}

class PIDLTest : public testing::ShellTest {
protected:
  void SetUp() override {
    std::vector<ModuleExport> exports = {ExportOrdinal(21, &SameBytes), ExportOrdinal(23, &PrefixBytes)};
    RegisterModule("shell32", exports);
    // Has to follow the registration, because binding looks the ordinals up in the module
    // registered at that moment.
    BindShellPIDLFunctions();
  }
  void TearDown() override {
    for (PItemIDList pidl : made) m.FreePIDL(pidl);
    RestoreSystemModule("shell32");
    BindShellPIDLFunctions();
  }
  // Builds the list in task memory, because TearDown hands every entry of made to FreePIDL.
  PItemIDList Make(std::initializer_list<std::string> items) {
    const std::string bytes = ListBytes(items);
    void* block = CoTaskMemAlloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    made.push_back(static_cast<PItemIDList>(block));
    return made.back();
  }
  // For new lists returned by the manager. A pointer into another list, such as LastItemID gives,
  // must not come here, as it is no block of its own.
  PItemIDList Keep(PItemIDList pidl) {
    made.push_back(pidl);
    return pidl;
  }

  TCommonPIDLManager m;
  std::vector<PItemIDList> made;
};

TEST_F(PIDLTest, SizesCountsAndTheDesktop) {
  // Each item takes its payload plus 2, and the list 2 more: {"a", "bb", "ccc"} is 3 + 4 + 5 + 2 =
  // 14. A null list has size 0, while the desktop has 2.
  PItemIDList desktop = Make({}), one = Make({"abc"}), three = Make({"a", "bb", "ccc"});
  const struct {
    PItemIDList pidl;
    int size, count;
    bool isDesktop;
  } cases[] = {{nullptr, 0, 0, false}, {desktop, 2, 0, true}, {one, 7, 1, false}, {three, 14, 3, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(m.PIDLSize(c.pidl), c.size);
    EXPECT_EQ(m.ItemIDCount(c.pidl), c.count);
    EXPECT_EQ(m.IsDesktopPIDL(c.pidl), c.isDesktop);
  }
  EXPECT_EQ(m.DuplicatePIDL(nullptr), nullptr);
  EXPECT_EQ(m.LastItemID(nullptr), nullptr);
  // The desktop has no item, so its last item is the terminator at its start.
  EXPECT_EQ(m.LastItemID(desktop), desktop);
  EXPECT_EQ(m.LastItemID(one), one);
  // LastItemID and NextItemID return pointers into the same block, and each tail reads as a list:
  // 5 + 2 = 7 bytes here, 4 + 5 + 2 = 11 for the next.
  EXPECT_EQ(Bytes(m.LastItemID(three), 7), ListBytes({"ccc"}));
  EXPECT_EQ(Bytes(m.NextItemID(three), 11), ListBytes({"bb", "ccc"}));
  EXPECT_EQ(Bytes(Keep(m.DuplicatePIDL(three)), 14), ListBytes({"a", "bb", "ccc"}));
}

TEST_F(PIDLTest, AppendSplitAndStrip) {
  PItemIDList a = Make({"a", "bb"}), b = Make({"ccc"}), desktop = Make({});
  // An empty or null first list adds nothing, and the result equals b.
  for (PItemIDList first : {desktop, static_cast<PItemIDList>(nullptr)})
    EXPECT_EQ(Bytes(Keep(m.AppendPIDL(first, b)), 7), ListBytes({"ccc"}));
  PItemIDList ab = Keep(m.AppendPIDL(a, b));
  EXPECT_EQ(m.ItemIDCount(ab), 3);
  // Two lists have two terminators but the joined one needs only one: 9 + 7 - 2 = 14.
  EXPECT_EQ(m.PIDLSize(ab), m.PIDLSize(a) + m.PIDLSize(b) - 2);
  EXPECT_EQ(Bytes(ab, m.PIDLSize(ab)), ListBytes({"a", "bb", "ccc"}));
  EXPECT_EQ(Bytes(Keep(m.AppendPIDL(a, nullptr)), 9), ListBytes({"a", "bb"}));

  const std::string before = Bytes(ab, 14);
  uint16_t saved = 1;
  PItemIDList cutAt = nullptr;
  // The split works in place: it zeroes the size of the last item, so the list ends there, and
  // reports the old value and its position. The item "ccc" had size 3 + 2 = 5.
  EXPECT_EQ(m.SplitLastItemID(ab, saved, cutAt), ab);
  EXPECT_EQ(saved, 5);
  EXPECT_EQ(m.ItemIDCount(ab), 2);
  // Writing the two saved bytes back undoes the split, as the item's payload was never touched.
  std::memcpy(cutAt, &saved, 2);
  EXPECT_EQ(Bytes(ab, 14), before);
  // With nothing to split off, the position is the terminator and the saved size 0, so putting it
  // back changes nothing.
  m.SplitLastItemID(desktop, saved, cutAt);
  EXPECT_EQ(cutAt, desktop);
  EXPECT_EQ(saved, 0);
  m.SplitLastItemID(nullptr, saved, cutAt);
  EXPECT_EQ(cutAt, nullptr);

  // Also in place, but without a saved size to restore. The block stays the same one, so made
  // still frees it once.
  EXPECT_EQ(m.StripLastItemID(ab), ab);
  EXPECT_EQ(m.ItemIDCount(ab), 2);
  EXPECT_EQ(m.StripLastItemID(nullptr), nullptr);
  EXPECT_TRUE(m.IsDesktopPIDL(m.StripLastItemID(desktop)));
}

TEST_F(PIDLTest, StartsWithLeavesTheListAsItWas) {
  PItemIDList parent = Make({"a"}), child = Make({"a", "bb"}), other = Make({"z", "bb"}), desktop = Make({});
  const std::string childBytes = Bytes(child, 9);
  // PrefixBytes alone would say no here, as it wants a longer child; the equal case has to come
  // from the other comparison.
  EXPECT_TRUE(m.StartsWithPIDL(child, child));
  EXPECT_TRUE(m.StartsWithPIDL(child, parent));
  EXPECT_FALSE(m.StartsWithPIDL(parent, child));
  EXPECT_FALSE(m.StartsWithPIDL(other, parent));
  // The desktop's list is empty, so every list starts with it, while a null list is the start of
  // none.
  EXPECT_TRUE(m.StartsWithPIDL(child, desktop));
  EXPECT_FALSE(m.StartsWithPIDL(child, nullptr));
  EXPECT_EQ(Bytes(child, 9), childBytes);
  // The parent comes first here, whereas StartsWithPIDL takes the longer list first.
  EXPECT_TRUE(ILIsParentSafe(parent, child, true));
  EXPECT_FALSE(ILIsParentSafe(nullptr, child, true));
  EXPECT_FALSE(ILIsEqualSafe(parent, nullptr));
}

TEST_F(PIDLTest, ComparisonsFailWhenTheShellLacksTheOrdinal) {
  // Two separate blocks with equal bytes, so a comparison of pointers could not pass for equality.
  PItemIDList a = Make({"a"}), b = Make({"a"});
  EXPECT_TRUE(ILIsEqualSafe(a, b));
  // Ordinal 21 is now absent. After binding again the equality test answers false instead of
  // calling the earlier function, and StartsWithPIDL loses its equal case too.
  RegisterModule("shell32", {ExportOrdinal(23, &PrefixBytes)});
  BindShellPIDLFunctions();
  EXPECT_FALSE(ILIsEqualSafe(a, b));
  EXPECT_FALSE(m.StartsWithPIDL(a, b));
}

TEST_F(PIDLTest, StreamRecordsAndListsHaveExactBytes) {
  gui::TMemoryStream stream;
  m.SavePIDLToStream(&stream, nullptr);
  m.SavePIDLToStream(&stream, Make({"ab"}));
  // The null list is four zero bytes; {"ab"} is a size of 6 and its 6 bytes: 4 + 4 + 6 = 14.
  EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size())),
            std::string("\0\0\0\0\x06\0\0\0\x04\0ab\0\0", 14));
  stream.SetPosition(0);
  // Reads just the four bytes of the null record, so the next call starts at the second one.
  EXPECT_EQ(m.LoadPIDLFromStream(&stream), nullptr);
  EXPECT_EQ(Bytes(Keep(m.LoadPIDLFromStream(&stream)), 6), ListBytes({"ab"}));
  EXPECT_EQ(m.LoadPIDLFromStream(nullptr), nullptr);

  TCommonPIDLList list;
  list.AddPIDLCopy(Make({"x"}));
  // Null and the desktop must stay apart in the stream: null is a size of 0, the desktop a size of
  // 2 with its terminator. In all 4 + 9 + 4 + 6 = 23 bytes.
  list.Add(nullptr);
  list.AddPIDLCopy(Make({}));
  gui::TMemoryStream out;
  EXPECT_TRUE(list.SaveToStream(&out));
  EXPECT_EQ(std::string(static_cast<const char*>(out.Memory()), size_t(out.Size())),
            std::string("\x03\0\0\0" "\x05\0\0\0\x03\0x\0\0" "\0\0\0\0" "\x02\0\0\0\0\0", 23));
  TCommonPIDLList back;
  back.AddPIDLCopy(Make({"kept"}));
  out.SetPosition(0);
  EXPECT_TRUE(back.LoadFromStream(&out));
  ASSERT_EQ(back.Count(), 4);  // appended after the entry already there
  EXPECT_EQ(Bytes(back.Items(1), 5), ListBytes({"x"}));
  EXPECT_EQ(back.Items(2), nullptr);
  EXPECT_TRUE(m.IsDesktopPIDL(back.Items(3)));
}

TEST_F(PIDLTest, HostileRecordsAnswerFalseWithWhatWasRead) {
  // Each record breaks one rule between the outer size and the items inside. "cb past the size"
  // has an item of 9 bytes in a record of 6; "terminator early" claims 8 bytes for a list that
  // ends after 6.
  const struct {
    const char* what;
    std::string record;  // follows one good record in a list that claims three entries
  } cases[] = {
      {"size 1", std::string("\x01\0\0\0\0", 5)},
      {"odd size without terminator", std::string("\x03\0\0\0\x03\0\0", 7)},
      {"cb of 1", std::string("\x06\0\0\0\x01\0ab\0\0", 10)},
      {"cb past the size", std::string("\x06\0\0\0\x09\0ab\0\0", 10)},
      {"no terminator", std::string("\x06\0\0\0\x04\0ab\x02\0", 10)},
      {"terminator early", std::string("\x08\0\0\0\x04\0ab\0\0\0\0", 12)},
      {"size past the stream", std::string("\x40\0\0\0\x04\0ab\0\0", 10)},
      {"size 2^31 - 1", std::string("\xff\xff\xff\x7f\x04\0ab\0\0", 10)},
      {"a short count", std::string()},
  };
  for (const auto& c : cases) {
    // The good record in front shows that a failure keeps what was read before it and adds nothing
    // for the bad one.
    const std::string bytes = std::string("\x03\0\0\0", 4) + std::string("\x06\0\0\0", 4) + ListBytes({"ab"}) + c.record;
    gui::TCustomMemoryStream stream(bytes.data(), int64_t(bytes.size()));
    TCommonPIDLList list;
    EXPECT_FALSE(list.LoadFromStream(&stream)) << c.what;
    ASSERT_EQ(list.Count(), 1) << c.what;
    EXPECT_EQ(Bytes(list.Items(0), 6), ListBytes({"ab"})) << c.what;
  }
  // Counts that hold no list: cut short, or negative (no empty list either).
  for (const std::string& count : {std::string("\x03\0", 2), std::string("\xff\xff\xff\xff", 4),
                                   std::string("\0\0\0\x80", 4)}) {
    gui::TCustomMemoryStream stream(count.data(), int64_t(count.size()));
    TCommonPIDLList list;
    EXPECT_FALSE(list.LoadFromStream(&stream)) << count.size();
    EXPECT_EQ(list.Count(), 0);
  }
}

TEST_F(PIDLTest, BorrowedListsLeaveTheirEntriesAlone) {
  PItemIDList owned = Make({"o"});
  {
    TCommonPIDLList list;
    // Must be set before the list goes away, since the flag decides whether the entries are freed
    // with it.
    list.SetBorrowedPIDLs(true);
    list.Add(owned);
  }
  EXPECT_EQ(m.ItemIDCount(owned), 1);  // still ours, freed by the fixture
  // Not passed to Keep: FreeAndNilPIDL releases it here, and TearDown would free it a second time.
  PItemIDList loose = m.DuplicatePIDL(owned);
  m.FreeAndNilPIDL(loose);
  EXPECT_EQ(loose, nullptr);
}

}  // namespace
}  // namespace shell
