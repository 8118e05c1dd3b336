// Node storage: storages made, found and deleted by PIDL in the folders' order, the records
// they stream (byte for byte per version), records of vanished items, hostile records, and
// the check states the explorer tree keeps in it.
#include <gtest/gtest.h>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/shell/FolderLocations.h"

namespace vet::testing {
namespace {

// User data that streams one number after its version.
class TTestUserData : public shell::TStreamableClass {
  QUORVEX_CLASS(TTestUserData, shell::TStreamableClass)

public:
  int32_t Value = 0;
  void ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) override {
    inherited::ReadFromStream(S, Version, ReadVerFromStream);
    S->ReadBuffer(&Value, 4);
  }
  void WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) override {
    inherited::WriteToStream(S, Version, WriteVerToStream);
    S->WriteBuffer(&Value, 4);
  }
  void Assign(const gui::TPersistent* Source) override { Value = static_cast<const TTestUserData*>(Source)->Value; }
};

// A registered class that does not stream itself: a record naming it must never make one.
class TNotStreamable : public gui::TPersistent {
  QUORVEX_CLASS(TNotStreamable, gui::TPersistent)

public:
  static inline int Made = 0;
  TNotStreamable() { ++Made; }
};

std::string Hex(const std::string& Bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : Bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string Unhex(std::string Text) {
  std::erase(Text, ' ');
  std::string out;
  for (size_t i = 0; i + 1 < Text.size(); i += 2) out += char(std::stoi(Text.substr(i, 2), nullptr, 16));
  return out;
}

class NodeStorage : public ExplorerFoldersTest {
protected:
  NodeStorage() {
    static const bool registered = [] {
      gui::RegisterClasses({TTestUserData::StaticClass(), TNotStreamable::StaticClass()});
      return true;
    }();
    (void)registered;
  }
  // An absolute PIDL of a path in the temporary tree (root-based), freed with the test.
  shell::PItemIDList P(const std::string& Path) {
    shell::PItemIDList pidl = shell::ParsePathToPIDL(win::PosixPathToWide(Tree / Path), nullptr, false);
    EXPECT_NE(pidl, nullptr) << Path;
    pidls.emplace_back(pidl);
    return pidl;
  }
  shell::PItemIDList Desktop() {
    shell::PItemIDList desktop = nullptr;
    win::SHGetSpecialFolderLocation(nullptr, win::CSIDL_DESKTOP, &desktop);
    pidls.emplace_back(desktop);
    return desktop;
  }
  static int Storages(TNodeStorage* Storage) {
    int count = 1;
    if (TNodeStorageList* list = Storage->ChildNodeList())
      for (int i = 0; i < list->Count(); ++i) count += Storages(list->Storage(i));
    return count;
  }
  static std::string Write(TNodeStorage& Storage, int32_t Version) {
    gui::TStringStream stream;
    Storage.WriteToStream(&stream, Version, true);
    return stream.DataString();
  }
  static void Read(TNodeStorage& Storage, const std::string& Bytes, int32_t Version = 6) {
    gui::TStringStream stream(Bytes);
    Storage.ReadFromStream(&stream, Version, true);
  }
  struct TPIDLFree {
    void operator()(win::ITEMIDLIST* p) const { shell::GlobalPIDLManager->FreePIDL(p); }
  };
  std::vector<std::unique_ptr<win::ITEMIDLIST, TPIDLFree>> pidls;
};

TEST_F(NodeStorage, StoreMakesEveryMissingAncestorMixedOnlyUnderATriStateRoot) {
  Make({"a/b/c/"});
  for (uint8_t rootType : {uint8_t(vt::ctTriStateCheckBox), uint8_t(vt::ctCheckBox)}) {
    TRootNodeStorage root;
    root.Storage.CheckType = rootType;
    const int before = Storages(&root);
    TNodeStorage* leaf = root.Store(P("a/b/c"), stColumns);
    ASSERT_NE(leaf, nullptr);
    const int depth = shell::GlobalPIDLManager->ItemIDCount(P("a/b/c"));
    EXPECT_EQ(Storages(&root) - before, depth);
    EXPECT_EQ(leaf->Storage.Types, stColumns);
    const bool tri = rootType == vt::ctTriStateCheckBox;
    for (TNodeStorage* up = leaf->ParentNode(); up != &root; up = up->ParentNode()) {
      EXPECT_EQ(up->Storage.CheckState, tri ? vt::csMixedNormal : vt::csUncheckedNormal);
      EXPECT_EQ(up->Storage.Types, tri ? stCheckState : 0);
    }
  }
}

TEST_F(NodeStorage, FindAnswersOnlyOnceDataIsStoredAndOnlyForTheTypesAskedFor) {
  Make({"a/"});
  TRootNodeStorage root;
  shell::PItemIDList desktop = Desktop();
  EXPECT_EQ(root.Find(desktop, stCheckState), nullptr);
  root.Store(desktop, stCheckState);
  EXPECT_EQ(root.Find(desktop, stCheckState), &root);
  EXPECT_EQ(root.Find(desktop, stColumns), nullptr);
  TNodeStorage* a = root.Store(P("a"), stColumns);
  EXPECT_EQ(root.Find(P("a"), stColumns | stUserData), a);
  EXPECT_EQ(root.Find(P("a"), stCheckState), nullptr);
  TNodeStorage* found = nullptr;
  EXPECT_TRUE(root.FindStorage(P("a"), stColumns, found));
  EXPECT_EQ(found, a);
}

// Lookups of items with nothing stored, at every depth and through the cached folder, leave
// the records as they were: no empty child list is written for them.
TEST_F(NodeStorage, PlainLookupsLeaveTheStoredBytesUnchanged) {
  Make({"a/b/c/", "a/d/", "e/"});
  TRootNodeStorage root;
  root.Store(P("a/d"), stCheckState);
  const std::string before = Write(root, 6);
  const int records = Storages(&root);
  for (const char* path : {"a/b/c", "a/b", "e", "a/d", "a"}) {
    SCOPED_TRACE(path);
    root.Find(P(path), stCheckState | stColumns | stUserData);
    TNodeStorage* found = nullptr;
    root.FindStorage(P(path), stColumns, found);
    EXPECT_EQ(Write(root, 6), before);
    EXPECT_EQ(Storages(&root), records);
  }
  // A leaf's own record says it has no children.
  TNodeStorage* d = root.Find(P("a/d"), stCheckState);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ChildNodeList(), nullptr);
}

TEST_F(NodeStorage, SiblingsAreFoundThroughTheCachedFolderAndTheCallersPIDLStaysAsItWas) {
  Make({"f/one/", "f/two/"});
  TRootNodeStorage root;
  TNodeStorage* one = root.Store(P("f/one"), stCheckState);
  TNodeStorage* two = root.Store(P("f/two"), stCheckState);
  const int size = shell::GlobalPIDLManager->PIDLSize(P("f/two"));
  const std::string before(reinterpret_cast<const char*>(P("f/two")), size_t(size));
  EXPECT_EQ(root.Find(P("f/one"), stCheckState), one);
  EXPECT_EQ(root.CachedParent(), one->ParentNode());
  EXPECT_EQ(root.Find(P("f/two"), stCheckState), two);
  EXPECT_EQ(root.CachedParent(), two->ParentNode());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(P("f/two")), size_t(size)), before);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pidls.back().get()), size_t(size)), before);
}

TEST_F(NodeStorage, ChildrenKeepTheFoldersOrderWhateverTheOrderTheyCameIn) {
  Make({"f/apple/", "f/Banana/", "f/cherry/"});
  TRootNodeStorage root;
  for (const char* name : {"f/cherry", "f/apple", "f/Banana"}) root.Store(P(name), stCheckState);
  TNodeStorage* folder = root.Find(P("f/cherry"), stCheckState)->ParentNode();
  std::vector<std::u16string> names;
  for (int i = 0; i < folder->ChildNodeList()->Count(); ++i) {
    std::unique_ptr<shell::TNamespace> ns(new shell::TNamespace(
        shell::GlobalPIDLManager->DuplicatePIDL(folder->ChildNodeList()->Storage(i)->AbsolutePIDL()), nullptr));
    names.push_back(ns->DisplayNameInFolder());
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"apple", u"Banana", u"cherry"}));
  // Inserting one already there is refused by the search.
  EXPECT_THROW(NodeListBinarySearch(folder->ChildNodeList()->Storage(1)->RelativePIDL(), folder->ChildNodeList(),
                                    folder->GetShellFolder(), 2, 0),
               gui::Exception);
}

// A renamed item's record moves to where its new name sorts, takes the place of a stale
// record of that name, and the records below it follow.
TEST_F(NodeStorage, ARenamedRecordTakesItsNewPlaceAndTheRecordsBelowFollow) {
  Make({"f/apple/inner/", "f/banana/", "f/cherry/", "f/zebra/"});
  TRootNodeStorage root;
  for (const char* name : {"f/apple", "f/banana", "f/cherry", "f/zebra"})
    root.Store(P(name), stCheckState)->Storage.CheckState = uint8_t(vt::csCheckedNormal);
  root.Store(P("f/apple/inner"), stColumns);
  // The items change on disk: zebra is gone (its record is stale), apple becomes zebra.
  std::filesystem::remove_all(Tree / "f/zebra");
  shell::PItemIDList oldApple = P("f/apple");
  std::filesystem::rename(Tree / "f/apple", Tree / "f/zebra");
  TNodeStorage* record = root.FindNode(oldApple, false);
  ASSERT_NE(record, nullptr);
  record->Storage.CheckState = uint8_t(vt::csMixedNormal);
  root.Rename(record, P("f/zebra"));

  EXPECT_EQ(root.Find(P("f/zebra"), stCheckState), record);
  EXPECT_EQ(record->Storage.CheckState, vt::csMixedNormal);
  EXPECT_TRUE(shell::ILIsEqualSafe(record->AbsolutePIDL(), P("f/zebra")));
  for (const char* name : {"f/banana", "f/cherry"}) EXPECT_NE(root.Find(P(name), stCheckState), nullptr) << name;
  EXPECT_EQ(record->ParentNode()->ChildNodeList()->Count(), 3) << "the stale record went";
  EXPECT_EQ(record->ParentNode()->ChildNodeList()->Storage(2), record);
  TNodeStorage* inner = root.Find(P("f/zebra/inner"), stColumns);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->ParentNode(), record);
  EXPECT_TRUE(shell::ILIsEqualSafe(inner->AbsolutePIDL(), P("f/zebra/inner")));
  EXPECT_NE(inner->GetShellFolder(), nullptr) << "bound on the new path";
}

TEST_F(NodeStorage, DeleteRemovesOnlyWhatHoldsNothingAndKeepsWhatIsStoredBelow) {
  Make({"a/b/c/", "a/d/"});
  TRootNodeStorage root;
  TNodeStorage* b = root.Store(P("a/b"), stCheckState | stColumns);
  root.Store(P("a/b/c"), stCheckState);
  root.Delete(P("a/b"), stCheckState, false, false);
  EXPECT_EQ(root.Find(P("a/b"), stColumns), b);  // still holds its columns
  root.Delete(P("a/b"), stColumns, false, false);
  EXPECT_EQ(root.Find(P("a/b"), stColumns | stCheckState), nullptr);
  // The folder below keeps its check state: unchecking a folder does not erase its children.
  EXPECT_NE(root.Find(P("a/b/c"), stCheckState), nullptr);
  // A leaf that holds nothing goes, and so do the empty folders above it.
  root.Delete(P("a/b/c"), stCheckState, false, false);
  EXPECT_EQ(Storages(&root), 1);
  EXPECT_FALSE(root.HasData());
  // A delete on the root leaves what other storages hold findable.
  root.Store(P("a/d"), stCheckState);
  shell::PItemIDList desktop = Desktop();
  root.Store(desktop, stCheckState);
  root.Delete(desktop, stCheckState, false, false);
  EXPECT_TRUE(root.HasData());
  EXPECT_NE(root.Find(P("a/d"), stCheckState), nullptr);
  EXPECT_EQ(root.Find(desktop, stCheckState), nullptr);
}

TEST_F(NodeStorage, DeleteWithForceDropsEveryTypeButNotTheChildren) {
  Make({"a/b/"});
  TRootNodeStorage root;
  root.Store(P("a"), stCheckState | stColumns | stUserData)->Storage.UserData = std::make_unique<TTestUserData>();
  root.Store(P("a/b"), stColumns);
  root.Delete(P("a"), stCheckState, true, true);
  EXPECT_EQ(root.Find(P("a"), 0xFF), nullptr);
  EXPECT_NE(root.Find(P("a/b"), stColumns), nullptr);
}

// A desktop record holding a bit of everything, as each version writes it (versions stored).
struct GoldenCase {
  int32_t Version;
  std::string Hex;
};
const GoldenCase kGolden[] = {
    {1, "01000000 02000000 0000 01 01000000 00000000 03 02"
        " 02000000 6400 3200 02000000 0000 0100 02000000 01 00"
        " 01 0d000000 5454657374557365724461 7461 01000000 2a000000"},
    {2, "02000000 02000000 0000 01 02000000 00000000 03 02 01"
        " 02000000 6400 3200 02000000 0000 0100 02000000 01 00"
        " 01 0d000000 5454657374557365724461 7461 02000000 2a000000"},
    {4, "04000000 02000000 0000 01 04000000 00000000 03 02 01"
        " 02000000 6400 3200 02000000 0000 0100 02000000 01 00"
        " 01 0d000000 5454657374557365724461 7461 04000000 2a000000"
        " 07 0b000000 16000000 0b000000 16000000 21000000 2c000000 37000000 42000000"},
    {6, "06000000 02000000 0000 01 06000000 00000000 03 02 01"
        " 02000000 6400 3200 02000000 0000 0100 02000000 01 00"
        " 01 0d000000 5454657374557365724461 7461 06000000 2a000000"
        " 07 0b000000 16000000 0b000000 16000000 21000000 2c000000 37000000 42000000"
        " 8877665544332211"},
};

void FillGolden(TRootNodeStorage& Root) {
  TStorage& s = Root.Storage;
  s.Types = stCheckState | stColumns;
  s.CheckState = vt::csCheckedNormal;
  s.CheckType = vt::ctTriStateCheckBox;
  s.Columns.Widths = {100, 50};
  s.Columns.Positions = {0, 1};
  s.Columns.Visible = {1, 0};
  s.Columns.Extra[0] = 33, s.Columns.Extra[1] = 44, s.Columns.Extra[2] = 55;
  auto data = std::make_unique<TTestUserData>();
  data->Value = 42;
  s.UserData = std::move(data);
  s.Extension = {7, 11, 22, 0x1122334455667788, 66};
}

TEST_F(NodeStorage, RecordsOfEachVersionAreWrittenAndReadByteForByte) {
  for (const GoldenCase& c : kGolden) {
    TRootNodeStorage root;
    FillGolden(root);
    EXPECT_EQ(Hex(Write(root, c.Version)), Hex(Unhex(c.Hex))) << "version " << c.Version;
    TRootNodeStorage back;
    Read(back, Unhex(c.Hex), 99);  // the version in the record governs
    EXPECT_TRUE(back.HasData());
    EXPECT_EQ(back.StreamVersion(), c.Version);
    EXPECT_EQ(back.Storage.CheckState, vt::csCheckedNormal);
    EXPECT_EQ(back.Storage.CheckType, c.Version >= 2 ? vt::ctTriStateCheckBox : vt::ctNone);
    EXPECT_EQ(back.Storage.Columns.Widths, (std::vector<uint16_t>{100, 50}));
    EXPECT_EQ(back.Storage.Columns.Visible, (std::vector<uint8_t>{1, 0}));
    ASSERT_NE(back.Storage.UserData, nullptr);
    EXPECT_EQ(static_cast<TTestUserData*>(back.Storage.UserData.get())->Value, 42);
    EXPECT_EQ(back.Storage.Extension.Last, c.Version >= 4 ? 66 : 0);
    EXPECT_EQ(back.Storage.Extension.Wide, c.Version >= 6 ? 0x1122334455667788 : 0);
    EXPECT_EQ(Hex(Write(back, c.Version)), Hex(Unhex(c.Hex)));
    // What any older record holds comes out again as a full version-6 record.
    EXPECT_EQ(Write(back, 6).size(), Unhex(kGolden[3].Hex).size());
  }
}

TEST_F(NodeStorage, AStoreRoundTripsWithItsTreeAndDropsItemsThatVanished) {
  Make({"keep/inner/", "gone/"});
  TRootNodeStorage root;
  root.Storage.CheckType = vt::ctTriStateCheckBox;
  root.Store(P("keep/inner"), stCheckState)->Storage.CheckState = vt::csCheckedNormal;
  root.Store(P("gone"), stColumns)->Storage.Columns.Widths = {1};
  root.Find(P("gone"), stColumns)->Storage.Columns.Positions = {0};
  root.Find(P("gone"), stColumns)->Storage.Columns.Visible = {1};
  const std::string bytes = Write(root, 6);
  shell::PItemIDList gone = P("gone");
  std::filesystem::remove(Tree / "gone");
  TRootNodeStorage back;
  Read(back, bytes);
  EXPECT_EQ(back.Find(gone, 0xFF), nullptr);
  TNodeStorage* inner = back.Find(P("keep/inner"), stCheckState);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Storage.CheckState, vt::csCheckedNormal);
  EXPECT_EQ(Storages(&back), Storages(&root) - 1);
  // A copy is as deep as the original.
  TRootNodeStorage copy;
  copy.AssignStorage(&back);
  EXPECT_TRUE(copy.HasData());
  EXPECT_EQ(Write(copy, 6), Write(back, 6));
}

// Hostile records: each is refused with an exception and the storage keeps what it held.
TEST_F(NodeStorage, HostileRecordsAreRefusedAndLeaveTheStorageAsItWas) {
  Make({"a/"});
  const std::string v6 = "06000000 02000000 0000";  // version and the desktop's PIDL
  const std::string extension = " " + std::string(66, '0') + " " + std::string(16, '0');
  // Types, check state and type, three empty arrays, no user data, the extended rows.
  const std::string body = " 00 00 00 00000000 00000000 00000000 00" + extension;
  const std::string level = " 06000000 02000000 0000 01 06000000 01000000";  // one child follows
  std::string deep = v6 + " 01 06000000 01000000";
  for (int i = 0; i < 200; ++i) deep += level;
  deep += v6 + " 00" + body;
  for (int i = 0; i < 201; ++i) deep += body;
  const std::string className = "0e000000 544e6f7453747265616d61626c65";  // "TNotStreamable"
  const std::string arrays = " 00000000 00000000 00000000";
  struct Case {
    const char* What;
    std::string Record;
  };
  const Case cases[] = {
      {"a huge PIDL size", "06000000 ffffff7f 0000"},
      {"a PIDL past the end", "06000000 10000000 0000"},
      {"a PIDL without its terminator", "06000000 04000000 0400 0000 00" + body},
      {"a negative child count", v6 + " 01 06000000 ffffffff" + body},
      {"a child count past the end", v6 + " 01 06000000 00000100" + body},
      {"a HasChildren byte of 2", v6 + " 02" + body},
      {"an unknown check state", v6 + " 00 00 09 00" + arrays + " 00" + extension},
      {"an unknown check type", v6 + " 00 00 00 07" + arrays + " 00" + extension},
      {"unequal column arrays", v6 + " 00 00 00 00 01000000 0100 00000000 01000000 01 00" + extension},
      {"a negative array count", v6 + " 00 00 00 00 ffffffff 00000000 00000000 00" + extension},
      {"a negative class-name length", v6 + " 00 00 00 00" + arrays + " 01 ffffffff"},
      {"a class name past the end", v6 + " 00 00 00 00" + arrays + " 01 ff000000 41"},
      {"a registered class that does not stream", v6 + " 00 00 00 00" + arrays + " 01 " + className + " 06000000"},
      {"child lists nested too deep", deep},
  };
  TRootNodeStorage root;
  root.Store(P("a"), stCheckState)->Storage.CheckState = vt::csCheckedNormal;
  const std::string before = Write(root, 6);
  for (const Case& c : cases) {
    EXPECT_ANY_THROW(Read(root, Unhex(c.Record))) << c.What;
    EXPECT_TRUE(Write(root, 6) == before) << c.What;
  }
  EXPECT_EQ(TNotStreamable::Made, 0);
  // An unknown class is the class library's "not found".
  EXPECT_THROW(Read(root, Unhex(v6 + " 00 00 00 00" + arrays + " 01 03000000 585858")),
               gui::EClassNotFound);
  // Every cut of a good record fails the same way.
  const std::string good = before;
  for (size_t n = 0; n < good.size(); ++n) {
    TRootNodeStorage target;
    EXPECT_ANY_THROW(Read(target, good.substr(0, n))) << n;
    EXPECT_FALSE(target.HasData());
  }
  TRootNodeStorage whole;
  Read(whole, good);
  EXPECT_EQ(Write(whole, 6), good);
}

// The explorer tree keeps its check states in the storage.
TEST_F(NodeStorage, CheckStatesReturnWithTheNodeAndATriStateParentTurnsMixed) {
  Make({"root/a/x/", "root/a/z/", "root/b/y/"});
  TTestExplorerTree* tree = TreeAt("root", [](TTestExplorerTree* t) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + vt::TVTMiscOptions{vt::toCheckSupport});
    t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + vt::TVTAutoOptions{vt::toAutoTristateTracking});
    t->OnInitNode = [](vt::TBaseVirtualTree*, vt::PVirtualNode, vt::PVirtualNode Node, vt::TVirtualNodeInitStates&) {
      if (Node->CheckType == vt::ctNone) Node->CheckType = vt::ctTriStateCheckBox;
    };
  });
  vt::PVirtualNode a = Child(tree, tree->GetFirstNode(), "a");
  tree->SetNodeExpanded(a, true);
  tree->SetNodeCheckState(Child(tree, a, "x"), vt::csCheckedNormal);
  EXPECT_NE(tree->GetRootNodeStorage()->Find(P("root/a/x"), stCheckState), nullptr);
  // A checked folder's children come checked.
  vt::PVirtualNode b = Child(tree, tree->GetFirstNode(), "b");
  tree->SetNodeCheckState(b, vt::csCheckedNormal);
  tree->SetNodeExpanded(b, true);
  EXPECT_EQ(Child(tree, b, "y")->CheckState, vt::csCheckedNormal);
  EXPECT_NE(tree->GetRootNodeStorage()->Find(P("root/b/y"), stCheckState), nullptr);

  // The nodes go and come again; the folder's own record is dropped, so its state comes
  // from the child's alone.
  tree->GetRootNodeStorage()->Delete(P("root/a"), stCheckState, false, false);
  tree->SetActive(false);
  tree->SetActive(true);
  a = Child(tree, tree->GetFirstNode(), "a");
  tree->SetNodeExpanded(a, true);
  EXPECT_EQ(Child(tree, a, "x")->CheckState, vt::csCheckedNormal);
  EXPECT_EQ(a->CheckState, vt::csMixedNormal);
  // Unchecking deletes the record.
  tree->SetNodeCheckState(Child(tree, a, "x"), vt::csUncheckedNormal);
  EXPECT_EQ(tree->GetRootNodeStorage()->Find(P("root/a/x"), stCheckState), nullptr);
}

}  // namespace
}  // namespace vet::testing
