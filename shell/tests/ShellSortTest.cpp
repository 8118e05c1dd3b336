// Ordering shell items (folders first, then the key, then the folder's order), sorting item
// lists by a folder's order, the streamable bases' version header and the owning item list.
#include <sys/time.h>

#include <filesystem>
#include <memory>

#include "platform/gui/streams/Streams.h"
#include "shell/NamespaceList.h"
#include "shell/ShellSort.h"
#include "shell/Streamables.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

using ShellSortTest = testing::ShellUserTest;

// Collapses a comparison result to -1, 0 or 1, so that a table can state a direction without
// fixing the magnitude: 17 gives 1 - 0 = 1, and -4 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Holds the sibling set the comparisons draw on, chosen so that keys can both tie and differ:
// a.txt and b.txt are 10 bytes each, big.png is 100 and noext is 5. Adding an entry under d
// changes the count of seven that the sibling sort expects.
class ShellSortTreeTest : public ShellSortTest {
protected:
  void SetUp() override {
    ShellSortTest::SetUp();
    fs::create_directories(Tree / "d/zdir");
    fs::create_directories(Tree / "d/Adir");
    Tree.Write("d/a.txt", std::string(10, 'x'));
    Tree.Write("d/b.txt", std::string(10, 'x'));
    Tree.Write("d/big.png", std::string(100, 'x'));
    Tree.Write("d/noext", std::string(5, 'x'));
    // Differs from b.txt only in case, so the two are separate files only where the file system
    // respects case.
    Tree.Write("d/B.TXT", "");
  }
  // The path operator binds tighter than the plus, so the name is appended to the finished "d/"
  // path. The raw item goes straight into an owner and is freed at the end of the caller's scope.
  std::unique_ptr<TNamespace> At(const char* name) { return std::unique_ptr<TNamespace>(Item(Tree / "d/" + name)); }
};

TEST_F(ShellSortTreeTest, FoldersComeFirstWhateverTheKey) {
  TShellSortHelper helper;
  auto dir = At("zdir"), small = At("noext"), big = At("big.png");
  // The first member is the low half of the time, so late is just one unit after early.
  const FILETIME early{1, 0}, late{2, 0};
  const struct {
    const char* key;
    std::function<int(TNamespace*, TNamespace*)> compare;
  } keys[] = {
      {"shell", [&](TNamespace* a, TNamespace* b) { return helper.CompareFoldersFirst(a, b); }},
      {"size", [&](TNamespace* a, TNamespace* b) { return helper.CompareBySize(a, b); }},
      {"time", [&](TNamespace* a, TNamespace* b) { return helper.CompareByFileTime(late, early, a, b); }},
      {"text", [&](TNamespace* a, TNamespace* b) { return helper.CompareByText(u"z", u"a", a, b); }},
      {"type", [&](TNamespace* a, TNamespace* b) { return helper.CompareByType(a, b); }},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    // For the text and time keys the folder is given the larger value ("z" against "a", late
    // against early). The key alone would put it last, so a negative result shows that the folder
    // check wins.
    EXPECT_LT(k.compare(dir.get(), small.get()), 0);
    EXPECT_GT(k.compare(big.get(), dir.get()), 0);
  }
  // Two folders, or two files, are equal to this comparison, which leaves the decision to a later
  // key. The unnamed owner of Adir lives until the whole statement ends, so its pointer stays
  // valid during the call.
  EXPECT_EQ(helper.CompareFoldersFirst(dir.get(), At("Adir").get()), 0);
  EXPECT_EQ(helper.CompareFoldersFirst(small.get(), big.get()), 0);
}

TEST_F(ShellSortTreeTest, KeysThenTheFoldersOrder) {
  TShellSortHelper helper;
  auto a = At("a.txt"), b = At("b.txt"), upperB = At("B.TXT"), big = At("big.png"), noext = At("noext");
  const FILETIME t1{1, 0}, t2{2, 0};
  // Where the key should decide, the items are passed against their folder order, so a helper that
  // ignored the key would fail. With times 1 and 2, b.txt comes before a.txt and gives -1; with
  // equal times the folder's order takes over and the same pair gives 1.
  const struct {
    const char* what;
    int got, sign;
  } cases[] = {
      {"smaller first", helper.CompareBySize(noext.get(), a.get()), -1},
      {"equal sizes: the folder's order", helper.CompareBySize(a.get(), b.get()), -1},
      {"equal sizes, other way", helper.CompareBySize(b.get(), a.get()), 1},
      {"earlier first", helper.CompareByFileTime(t1, t2, b.get(), a.get()), -1},
      {"equal times: the folder's order", helper.CompareByFileTime(t1, t1, b.get(), a.get()), 1},
      {"text ignores case", helper.CompareByText(u"ABC", u"abd", b.get(), a.get()), -1},
      {"equal texts: the folder's order", helper.CompareByText(u"x", u"X", a.get(), b.get()), -1},
      {"column 0 keeps a tie", helper.CompareByShell(0, a.get(), a.get()), 0},
      {"column 0: the folder's order", helper.CompareByShell(0, big.get(), a.get()), 1},
  };
  // The comparisons already ran while the table was being built, so the label is what tells a
  // failing case apart.
  for (const auto& c : cases) EXPECT_EQ(Sign(c.got), c.sign) << c.what;
}

// A folder whose order in columns above 0 ties everything, so the in-folder names decide.
class TieFolder : public testing::ForwardingFolder<IShellFolder> {
public:
  using ForwardingFolder::ForwardingFolder;
  // S_OK carries the code 0, which a caller reads as equal. Column 0 still goes to the wrapped
  // folder, so the same items can be compared both ways.
  HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) override {
    return column > 0 ? S_OK : ForwardingFolder::CompareIDs(column, a, b);
  }
};

TEST_F(ShellSortTreeTest, AboveColumnZeroTiesGoByNameIgnoringCase) {
  TShellSortHelper helper;
  auto a = At("a.txt"), upperB = At("B.TXT"), b = At("b.txt");
  // Each item's parent gets a wrapper around the folder it had before, because the parent's folder
  // is the one asked for the order.
  for (TNamespace* ns : {a.get(), upperB.get(), b.get()})
    TNamespaceAccess::SetShellFolder(ns->ParentNamespace(),
                                     ComPtr<IShellFolder>(new TieFolder(ns->ParentShellFolderIntf())).Get());
  // In plain character order 'B' (0x42) comes before 'a' (0x61), so a negative result here depends
  // on case being ignored.
  EXPECT_LT(helper.CompareByShell(1, a.get(), upperB.get()), 0);
  // Names that differ only in case stay equal even after the name fallback, so a result of 0 does
  // not mean that both are the same item.
  EXPECT_EQ(helper.CompareByShell(1, upperB.get(), b.get()), 0);
  EXPECT_EQ(helper.CompareByShell(0, upperB.get(), b.get()) != 0, true);  // column 0 is the folder's own
  // No parent folder: no order.
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  std::unique_ptr<TNamespace> tagged(TNamespace::CreateWithoutPIDL(1, nullptr));
  EXPECT_EQ(helper.CompareByShell(1, tagged.get(), a.get()), 0);
}

TEST_F(ShellSortTreeTest, ByExtensionOrByTypeName) {
  TShellSortHelper helper;
  // This setting chooses what CompareByType looks at. The extension is used first, and the type
  // name is set on the same helper at the end of the test.
  helper.FileSort = fsFileExtension;
  auto a = At("a.txt"), big = At("big.png"), noext = At("noext");
  EXPECT_LT(helper.CompareByType(noext.get(), a.get()), 0);  // no extension first
  EXPECT_LT(helper.CompareByType(big.get(), a.get()), 0);    // ".png" before ".txt"
  // Items outside the file system tie.
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  std::unique_ptr<TNamespace> desktop2(TNamespace::CreateFromPIDL(nullptr, nullptr));
  EXPECT_EQ(helper.CompareByType(desktop.get(), desktop2.get()), 0);
  helper.FileSort = fsFileType;  // ".PNG File" before ".TXT File"
  EXPECT_LT(helper.CompareByType(big.get(), a.get()), 0);
}

// A folder that orders the last byte of each list, failing for lists ending in 'f' (an
// inconsistent order must not take the sort outside its range).
class ByteFolder : public ComObject<IShellFolder> {
public:
  // Byte 2 is the first one after the two-byte length that opens an item, so a list built by Lists
  // is keyed by its single character.
  static unsigned Key(PCUIDLIST_RELATIVE p) { return reinterpret_cast<const uint8_t*>(p)[2]; }
  HRESULT CompareIDs(LPARAM, PCUIDLIST_RELATIVE a, PCUIDLIST_RELATIVE b) override {
    ++Calls;
    // An 'f' on either side fails the call, even against itself, so such an entry has no defined
    // place in the order.
    if (Key(a) == 'f' || Key(b) == 'f') return E_FAIL;
    // The signed difference travels in the low 16 bits of a success code: 'a' against 'd' is -3,
    // stored as 0xFFFD. A reader has to narrow it to a signed 16-bit value to get the sign back.
    return MAKE_HRESULT(0, 0, uint16_t(int16_t(int(Key(a)) - int(Key(b)))));
  }
  int Calls = 0;
  // The remaining methods exist so that the class can be instantiated. Sorting needs CompareIDs
  // alone.
  HRESULT ParseDisplayName(HWND, IBindCtx*, const WCHAR*, ULONG*, PIDLIST_RELATIVE*, ULONG*) override { return E_NOTIMPL; }
  HRESULT EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
  HRESULT BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF*) override { return E_NOTIMPL; }
  HRESULT GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void**) override { return E_NOTIMPL; }
  HRESULT GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET*) override { return E_NOTIMPL; }
  HRESULT SetNameOf(HWND, PCUITEMID_CHILD, const WCHAR*, SHGDNF, PITEMID_CHILD*) override { return E_NOTIMPL; }
};

// Makes one item list per character: a length of 3 in two bytes, the character, then two zero
// bytes as terminator. The object owns the bytes and pidls points into them, so it must outlive
// any list holding those pointers. Sorting moves the pointers and leaves the bytes in place.
struct Lists {
  explicit Lists(const std::string& keys) {
    for (char c : keys) bytes.push_back({3, 0, uint8_t(c), 0, 0});
    // A second pass is needed because the vector may move its arrays while it grows, which would
    // leave pointers taken earlier dangling.
    for (auto& b : bytes) pidls.push_back(reinterpret_cast<PItemIDList>(b.data()));
  }
  // Reads the characters through the pointers in their present order, so the string shows what a
  // sort did.
  std::string Keys() const {
    std::string s;
    for (PItemIDList p : pidls) s += char(ByteFolder::Key(p));
    return s;
  }
  std::vector<std::array<uint8_t, 5>> bytes;
  TPIDLArray pidls;
};

TEST_F(ShellSortTest, PIDLSortsUseTheFoldersOrder) {
  ComPtr<ByteFolder> folder(new ByteFolder);
  // Both bounds are inclusive. Sorting "dbeac" from 1 to 3 orders only b, e and a, giving "dabec"
  // with d and c untouched. A right bound below the left one, as in 1 to 0 or 0 to -1, leaves the
  // list as it was.
  const struct {
    std::string keys;
    int l, r;
    std::string sorted;
  } cases[] = {
      {"dbeac", 0, 4, "abcde"},     {"dbeac", 1, 3, "dabec"}, {"edcba", 0, 4, "abcde"},
      {"a", 0, 0, "a"},             {"ba", 1, 0, "ba"},        {"", 0, -1, ""},
      {"ccbbaa", 0, 5, "aabbcc"},   {"zyxwvutsrqponmlkjihg", 0, 19, "ghijklmnopqrstuvwxyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Lists array(c.keys);
    SortPIDLArray(array.pidls, folder.Get(), c.l, c.r);
    EXPECT_EQ(array.Keys(), c.sorted);
    // The first sort has reordered its own pointers, so the TList variant starts from a fresh set.
    Lists list(c.keys);
    gui::TList tlist;
    for (PItemIDList p : list.pidls) tlist.Add(p);
    SortPIDLList(&tlist, folder.Get(), c.l, c.r, 3);
    std::string keys;
    for (int i = 0; i < tlist.Count(); ++i) keys += char(ByteFolder::Key(static_cast<PItemIDList>(tlist.Items(i))));
    EXPECT_EQ(keys, c.sorted);
  }
  // Failing comparisons count as ties: the sort ends inside its range.
  Lists failing("fdfbfa");
  // The resulting order is not fixed, since comparisons with 'f' fail. The check is that the sort
  // returns and that six entries can still be read through.
  SortPIDLArray(failing.pidls, folder.Get(), 0, 5);
  EXPECT_EQ(failing.Keys().size(), 6u);
  // Indexes outside the entries are refused.
  Lists two("ba");
  EXPECT_THROW(SortPIDLArray(two.pidls, folder.Get(), 0, 5), gui::EListError);
  gui::TList empty;
  EXPECT_THROW(SortPIDLList(&empty, folder.Get(), 0, 1, 0), gui::EListError);
  SortPIDLArray(two.pidls, nullptr, 0, 1);  // no folder: nothing happens
  // The unchanged order also shows that the refused sort above moved nothing before it threw.
  EXPECT_EQ(two.Keys(), "ba");
}

TEST_F(ShellSortTreeTest, SortsRealSiblingsInTheFoldersOrder) {
  std::unique_ptr<TNamespace> d(Item(Tree / "d"));
  TPIDLArray children;
  d->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders},
                         [&](HWND, PItemIDList child, TNamespace*, void*, bool&) {
                           // Inserting at the front turns the enumeration order round, so children
                           // already delivered in order still give the sort work to do.
                           children.insert(children.begin(), child);  // reversed
                           return true;
                         },
                         nullptr);
  // Two folders and five files.
  ASSERT_EQ(children.size(), 7u);
  ComPtr<IShellFolder> folder = d->ShellFolderIntf();
  SortPIDLArray(children, folder.Get(), 0, int(children.size()) - 1);
  // Each neighbour must be strictly smaller, so a tie between siblings fails as well. Writing the
  // bound as i + 1 avoids subtracting from an unsigned size.
  for (size_t i = 0; i + 1 < children.size(); ++i)
    EXPECT_LT(int16_t(HRESULT_CODE(folder->CompareIDs(0, children[i], children[i + 1]))), 0) << i;
  // The callback kept the enumerated lists, so they are released here through the manager.
  for (PItemIDList child : children) GlobalPIDLManager->FreePIDL(child);
}

// A streamable object that stores one more value after the base's header.
class TStoredValue : public TStreamableClass {
public:
  int32_t Value = 0;
  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override {
    // The base goes first in both directions, because its optional version stands in front of the
    // value. Swapping the order on one side would read the version as the value.
    TStreamableClass::ReadFromStream(S, Version, ReadVerFromStream);
    S->ReadBuffer(&Value, 4);
  }
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override {
    TStreamableClass::WriteToStream(S, Version, WriteVerToStream);
    S->WriteBuffer(&Value, 4);
  }
};

TEST_F(ShellSortTest, StreamablesWriteAnOptionalVersion) {
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored);
    gui::TMemoryStream stream;
    TStoredValue out;
    EXPECT_EQ(out.StreamVersion(), -1);
    out.Value = 77;
    out.WriteToStream(&stream, -5, stored);
    EXPECT_EQ(out.StreamVersion(), -5);
    // Four bytes of version plus four of value make 8; without the version only the value's 4
    // remain.
    EXPECT_EQ(stream.Size(), stored ? 8 : 4);
    stream.SetPosition(0);
    TStoredValue in;
    in.ReadFromStream(&stream, 3, stored);
    // A version found in the stream replaces the argument, giving -5 rather than 3. Without one,
    // the caller's 3 is taken as it is.
    EXPECT_EQ(in.StreamVersion(), stored ? -5 : 3);
    EXPECT_EQ(in.Value, 77);
  }
  // Little-endian on disk; a short header is the stream's read error.
  const std::string file = Tree / "v.bin";
  TStoredValue out;
  out.Value = 1;
  out.WriteToFile(Wide(file), 0x01020304, true);
  gui::TFileStream check(file, gui::fmOpenRead);
  uint8_t bytes[8];
  check.ReadBuffer(bytes, 8);
  // The lowest byte of 0x01020304 comes first in the file, so byte 0 is 4 and byte 3 is 1.
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[3], 1);
  TStoredValue in;
  in.ReadFromFile(Wide(file), 0, true);
  EXPECT_EQ(in.StreamVersion(), 0x01020304);
  gui::TMemoryStream shortStream;
  // Two bytes are fewer than the four the version needs.
  shortStream.WriteBuffer("ab", 2);
  shortStream.SetPosition(0);
  EXPECT_THROW(in.ReadFromStream(&shortStream, 0, true), gui::EReadError);
  EXPECT_THROW(in.ReadFromFile(Wide(Tree / "absent"), 0, true), gui::EFOpenError);
  EXPECT_THROW(out.WriteToFile(Wide(Tree / "no/such/dir/f"), 0, true), gui::EFCreateError);
}

// A list that owns counted objects through its Clear.
class TOwningList : public TStreamableList {
public:
  // Counting the calls shows whether the reading methods empty the list through this override.
  void Clear() override {
    Cleared++;
    TStreamableList::Clear();
  }
  int Cleared = 0;
};

TEST_F(ShellSortTest, StreamableListsClearFirstAndStoreNoVersionInFiles) {
  TOwningList list;
  list.Add(&list);
  gui::TMemoryStream empty;
  // The version is passed with reading switched off, so 9 is recorded without touching the empty
  // stream.
  list.ReadFromStream(&empty, 9, false);  // nothing in the stream for it: emptied all the same
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Cleared, 1);
  EXPECT_EQ(list.StreamVersion(), 9);

  const std::string file = Tree / "l.bin";
  list.WriteToFile(Wide(file), 5, true);  // files carry no version for lists
  EXPECT_EQ(fs::file_size(file), 0u);
  // The 5 passed in is dropped and the recorded version becomes 0, even though the caller asked
  // for it to be written.
  EXPECT_EQ(list.StreamVersion(), 0);
  list.ReadFromFile(Wide(file), 5, true);
  EXPECT_EQ(list.StreamVersion(), 0);
  // Only the read from the file added a call; writing does not clear the list.
  EXPECT_EQ(list.Cleared, 2);
}

TEST_F(ShellSortTreeTest, NamespaceListOwnsItsItems) {
  TVirtualNameSpaceList list;
  // The list takes over the raw pointer and returns its index, so the test must not delete the
  // item itself.
  EXPECT_EQ(list.AddNamespace(Item(Tree / "d/a.txt")), 0);
  EXPECT_EQ(list.AddNamespace(Item(Tree / "d/b.txt")), 1);
  EXPECT_EQ(list.GetNamespace(1)->DisplayNameInFolder(), u"b.txt");
  // Two items occupy indexes 0 and 1, so 2 is the first index out of range.
  EXPECT_THROW(list.GetNamespace(2), gui::EListError);
  list.Delete(0);  // freed (the address sanitizer sees a leak otherwise)
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace shell
