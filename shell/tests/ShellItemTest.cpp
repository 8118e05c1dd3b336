// Shell items: identity, ownership of PIDLs and parents, folder interfaces, relations,
// comparison, refresh and the attached user object, on a temporary tree.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/gui/rtl/Lists.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
using testing::CountFolderOf;
namespace fs = std::filesystem;

using ShellItemTest = testing::ShellUserTest;

// Counts how many of its kind are alive, to see who frees a user object.
class TCountedObject : public gui::TObject {
public:
  TCountedObject() { ++Alive; }
  ~TCountedObject() override { --Alive; }
  // One count for the whole process. The tests compare it with absolute numbers, so each must
  // leave no object alive.
  static inline int Alive = 0;
};

// Names come in the order the folder enumerates them, which callers compare directly. Hidden items
// are not asked for. A missing folder interface or a failed enumeration gives an empty list, just
// as an empty folder does.
std::vector<std::u16string> ChildNames(TNamespace* ns) {
  ComPtr<IShellFolder> folder = ns->ShellFolderIntf();
  ComPtr<IEnumIDList> items;
  std::vector<std::u16string> names;
  if (!folder || FAILED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.GetAddressOf())))
    return names;
  PITEMID_CHILD child = nullptr;
  ULONG fetched = 0;
  // Next ends with S_FALSE, which is a success code, so the loop compares with S_OK; SUCCEEDED
  // would never stop it.
  while (items->Next(1, &child, &fetched) == S_OK) {
    // The item takes over the child list and frees it at the end of each round, so the loop frees
    // nothing itself. `ns` is only borrowed as the parent.
    TNamespace item(child, ns);
    names.push_back(item.DisplayNameInFolder());
  }
  return names;
}

// Covers who owns the list given to a constructor: one directly below the desktop is taken over as
// it stands, while one below another folder is replaced by a joined list.
TEST_F(ShellItemTest, ConstructorsKeepOrJoinTheirPIDL) {
  fs::create_directories(Tree / "a/b");
  TCommonPIDLManager& pidls = *GlobalPIDLManager;

  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  EXPECT_TRUE(desktop->IsDesktop());
  EXPECT_EQ(desktop->AbsolutePIDL(), desktop->RelativePIDL());
  EXPECT_TRUE(desktop->FreePIDLOnDestroy());

  // A desktop child is kept as it is, both absolute and relative.
  PItemIDList child = ParsePathToPIDL(u"/", nullptr, false);
  ASSERT_NE(child, nullptr);
  std::unique_ptr<TNamespace> root(TNamespace::CreateFromPIDL(child, desktop.get()));
  // Compares pointers, not contents: the item holds the very list it was given, so the test must
  // not free `child`.
  EXPECT_EQ(root->AbsolutePIDL(), child);
  EXPECT_EQ(root->RelativePIDL(), child);

  // Below another folder the relative PIDL is joined to the parent's list (and freed: the
  // address sanitizer sees a leak otherwise).
  std::unique_ptr<TNamespace> a(Item(Tree / "a"));
  // The temporary item lives until the end of the full expression, so its last ID is copied before
  // the list it points into is freed.
  PItemIDList b = pidls.DuplicatePIDL(pidls.LastItemID(std::unique_ptr<TNamespace>(Item(Tree / "a/b"))->AbsolutePIDL()));
  // `a` stays the property of the test though it is now a parent. It is declared first and
  // therefore destroyed after the items that refer to it.
  std::unique_ptr<TNamespace> joined(TNamespace::CreateFromPIDL(b, a.get()));
  EXPECT_EQ(Narrow(joined->DisplayNameForParsing()), Tree / "a/b");
  EXPECT_EQ(joined->ParentNamespace(), a.get());
  EXPECT_EQ(pidls.ItemIDCount(joined->AbsolutePIDL()), pidls.ItemIDCount(a->AbsolutePIDL()) + 1);

  std::unique_ptr<TNamespace> clone(joined->CloneNamespace(true));
  // Another pointer but equal contents: the clone has a list of its own, so each of the two can
  // free its own.
  EXPECT_NE(clone->AbsolutePIDL(), joined->AbsolutePIDL());
  EXPECT_TRUE(ILIsEqualSafe(clone->AbsolutePIDL(), joined->AbsolutePIDL()));

  // Without a list there is nothing to free on destruction, but the tag and the parent are kept.
  std::unique_ptr<TNamespace> tagged(TNamespace::CreateWithoutPIDL(42, a.get()));
  EXPECT_EQ(tagged->ItemTag(), 42);
  EXPECT_EQ(tagged->AbsolutePIDL(), nullptr);
  EXPECT_FALSE(tagged->FreePIDLOnDestroy());
  EXPECT_EQ(tagged->ParentNamespace(), a.get());
}

TEST_F(ShellItemTest, MissingPathRaisesTheLibrarysError) {
  for (const std::string& path : {Tree / "absent", std::string("relative/path"), Tree / "a/../absent/x"}) {
    SCOPED_TRACE(path);
    try {
      // Item should raise before delete runs. Should it return after all, the delete keeps the
      // item from leaking and the next line records the failure.
      delete Item(path);
      ADD_FAILURE() << "no exception";
    } catch (const EVSTInvalidFileName& e) {
      // The message is compared letter by letter, so its spelling is part of what is expected.
      EXPECT_EQ(e.Message(), "Trying to create a TNamespace on a non existant File object");
    }
  }
}

TEST_F(ShellItemTest, ParentsAreMadeOnceAndOwned) {
  fs::create_directories(Tree / "a/b");
  std::unique_ptr<TNamespace> b(Item(Tree / "a/b"));
  // Made on the first call and kept by `b`, which also frees it. The pointer must not be put into
  // a unique_ptr or used after `b` is gone.
  TNamespace* parent = b->ParentNamespace();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(b->ParentNamespace(), parent);
  EXPECT_EQ(Narrow(parent->DisplayNameForParsing()), Tree / "a");

  // The root (one item) and the desktop both have the desktop as parent.
  std::unique_ptr<TNamespace> root(Item("/"));
  EXPECT_TRUE(root->ParentNamespace()->IsDesktop());
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  EXPECT_TRUE(desktop->ParentNamespace()->IsDesktop());
  // The desktop answers with another desktop object, neither itself nor null. A walk up the
  // parents must therefore stop at IsDesktop and not wait for a null pointer.
  EXPECT_NE(desktop->ParentNamespace(), desktop.get());
}

// The folder interface of a file is that of its directory, so listing it gives the file itself
// along with its siblings. The empty "sub" shows that a folder lists its own contents instead.
TEST_F(ShellItemTest, AFilesFolderIsTheFolderThatHoldsIt) {
  fs::create_directories(Tree / "d/sub");
  Tree.Write("d/f.txt", "x");
  std::unique_ptr<TNamespace> file(Item(Tree / "d/f.txt")), folder(Item(Tree / "d"));
  EXPECT_EQ(ChildNames(file.get()), (std::vector<std::u16string>{u"sub", u"f.txt"}));
  EXPECT_EQ(ChildNames(folder.get()), ChildNames(file.get()));
  EXPECT_TRUE(ChildNames(std::unique_ptr<TNamespace>(Item(Tree / "d/sub")).get()).empty());
}

// The counting folder does not offer the second interface. Two requests but a single query show
// that the refusal is remembered, not just an interface that was found.
TEST_F(ShellItemTest, AMissingSecondFolderInterfaceIsAskedOnce) {
  std::unique_ptr<TNamespace> ns(Item(Tree.Path()));
  ComPtr<testing::CountingFolder> fake = CountFolderOf(ns.get());
  EXPECT_FALSE(ns->ShellFolder2Intf());
  EXPECT_FALSE(ns->ShellFolder2Intf());
  EXPECT_FALSE(ns->ParentShellFolder2Intf());
  EXPECT_EQ(fake->Folder2Queries, 1);

  // A refresh lets it be asked again.
  ns->InvalidateNamespace(false);
  // A new counting folder starts from zero, so the 1 below is a query made after the refresh.
  ComPtr<testing::CountingFolder> again = CountFolderOf(ns.get());
  EXPECT_FALSE(ns->ShellFolder2Intf());
  EXPECT_EQ(again->Folder2Queries, 1);
  // Details are never asked of a system that describes columns through the second interface.
  EXPECT_FALSE(ns->ShellDetailsIntf());
  EXPECT_FALSE(ns->HasShellDetails());
}

// -1 stands both for "not comparable" and for an ordinary order between siblings. The counter
// tells them apart: the first three calls must be settled without asking the folder.
TEST_F(ShellItemTest, ComparePIDLAsksTheParentOnlyForSiblings) {
  fs::create_directories(Tree / "d/x");
  for (const char* name : {"d/a", "d/c", "d/x/deep"}) Tree.Write(name, "");
  std::unique_ptr<TNamespace> a(Item(Tree / "d/a")), c(Item(Tree / "d/c")), deep(Item(Tree / "d/x/deep")),
      other(Item(Tree / "home"));
  ComPtr<testing::CountingFolder> parent = CountFolderOf(a->ParentNamespace());

  EXPECT_EQ(a->ComparePIDL(nullptr, true, 0), -1);
  EXPECT_EQ(a->ComparePIDL(deep->AbsolutePIDL(), true, 0), -1);  // another depth
  EXPECT_EQ(a->ComparePIDL(other->AbsolutePIDL(), true, 0), -1);  // same depth, another parent
  EXPECT_EQ(parent->Compares, 0);

  // The sign tells where the argument stands, not the item: asking `a` about "c" gives a positive
  // number, asking `c` about "a" a negative one.
  EXPECT_GT(a->ComparePIDL(c->AbsolutePIDL(), true, 0), 0);  // c sorts after a
  EXPECT_LT(c->ComparePIDL(a->AbsolutePIDL(), true, 0), 0);
  // With false the list is taken as relative to the same parent, so it is compared without a look
  // at the levels above.
  EXPECT_EQ(a->ComparePIDL(a->RelativePIDL(), false, -3), 0);
  // Three sibling comparisons but a count of two: `a` and `c` each made a parent of their own, and
  // only that of `a` has the counting folder.
  EXPECT_EQ(parent->Compares, 2);

  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  EXPECT_EQ(desktop->ComparePIDL(desktop->AbsolutePIDL(), true, 0), 0);
}

// In these calls a true flag accepts only the direct level and false any depth: "p" is above "g",
// but not directly. An item is never its own parent.
TEST_F(ShellItemTest, RelationsByPIDL) {
  fs::create_directories(Tree / "p/c/g");
  std::unique_ptr<TNamespace> p(Item(Tree / "p")), c(Item(Tree / "p/c")), g(Item(Tree / "p/c/g"));
  EXPECT_TRUE(p->IsParentOfNamespace(c.get(), true));
  EXPECT_TRUE(p->IsParentOfNamespace(g.get(), false));
  EXPECT_FALSE(p->IsParentOfNamespace(g.get(), true));
  EXPECT_FALSE(p->IsParentOfNamespace(p.get(), false));
  EXPECT_TRUE(g->IsChildOfNamespace(p.get(), false));
  EXPECT_TRUE(g->IsChildOfPIDL(c->AbsolutePIDL(), true));
  EXPECT_TRUE(c->IsParentOfPIDL(g->AbsolutePIDL(), true));
  EXPECT_FALSE(p->IsParentOfNamespace(nullptr, false));
  // The special folders this system does not have make every test against them false.
  for (TNamespace* ns : {p.get(), SpecialFolderDesktop}) {
    EXPECT_FALSE(ns->IsMyComputer());
    EXPECT_FALSE(ns->IsNetworkNeighborhood());
    EXPECT_FALSE(ns->IsInNetworkNeighborhood());
    EXPECT_FALSE(ns->IsControlPanel());
    EXPECT_FALSE(ns->IsInControlPanel());
    EXPECT_FALSE(ns->IsRecycleBin());
  }
  // ReparsePIDL returns a new list that belongs to the caller, hence the FreePIDL below.
  PItemIDList again = p->ReparsePIDL();
  EXPECT_TRUE(ILIsEqualSafe(again, p->AbsolutePIDL()));
  GlobalPIDLManager->FreePIDL(again);
  EXPECT_EQ(p->ParseDisplayName(Wide(Tree / "none")), nullptr);
}

TEST_F(ShellItemTest, StripDuplicateNamespacesKeepsTheDeepestOfEach) {
  fs::create_directories(Tree / "a/child");
  std::unique_ptr<TNamespace> a(Item(Tree / "a")), a2(Item(Tree / "a")), child(Item(Tree / "a/child")),
      desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  gui::TList list;
  // The list holds plain pointers. Stripping only removes entries, and the items themselves stay
  // with their unique_ptrs.
  for (TNamespace* ns : {a.get(), desktop.get(), a2.get(), child.get()}) list.Add(ns);
  StripDuplicateNamespaces(&list);
  // An ASSERT, since the lines below index the list and must not run on a shorter one. The desktop
  // and one of the two equal folders are gone, and the deepest item has moved to the front.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), child.get());
  // Which of two equal items survives is left open, so either is accepted.
  EXPECT_TRUE(list.Items(1) == a.get() || list.Items(1) == a2.get());

  gui::TList empty, onlyDesktop;
  StripDuplicateNamespaces(&empty);
  onlyDesktop.Add(desktop.get());
  StripDuplicateNamespaces(&onlyDesktop);
  EXPECT_EQ(onlyDesktop.Count(), 0);

  TPIDLArray pidls;
  NamespaceArrayToPIDLArray({a.get(), child.get()}, pidls);
  // The array holds the items' own relative lists, not copies, so it may neither free them nor
  // outlive the items.
  EXPECT_EQ(pidls, (TPIDLArray{a->RelativePIDL(), child->RelativePIDL()}));
  // The returned list is new and belongs to the caller. It keeps the order given, without sorting
  // by depth.
  std::unique_ptr<gui::TList> asList(NamespaceArrayToList({child.get(), a.get()}));
  EXPECT_EQ(asList->Count(), 2);
  EXPECT_EQ(asList->Items(0), child.get());
}

TEST_F(ShellItemTest, UserObjectsAreFreedOnceAndNeverLost) {
  std::unique_ptr<TNamespace> ns(Item(Tree.Path()));
  // A raw pointer because the item takes the object over. After the replacement below `first`
  // points to a freed object and must not be used.
  auto* first = new TCountedObject;
  ns->SetUserObject(first, false);
  ns->SetUserObjectFlag(true);
  EXPECT_TRUE(ns->HasUserObject());
  // Freeing the old object before storing the new one would destroy the very object being set, so
  // setting the same one again must change nothing.
  ns->SetUserObject(first, false);  // the same object again stays
  EXPECT_EQ(TCountedObject::Alive, 1);
  ns->SetUserObject(new TCountedObject, true);  // a new one replaces (and frees) the first
  EXPECT_EQ(TCountedObject::Alive, 1);
  // The flag was raised for the first object and does not pass to its replacement.
  EXPECT_FALSE(ns->UserObjectFlag());
  ns->FlushCache();
  EXPECT_EQ(TCountedObject::Alive, 0);
  EXPECT_FALSE(ns->HasUserObject());
  EXPECT_EQ(ns->UserObject(), nullptr);
  // Never flushed this time: destroying the item alone must free the object.
  ns->SetUserObject(new TCountedObject, false);
  ns.reset();
  EXPECT_EQ(TCountedObject::Alive, 0);
}

TEST_F(ShellItemTest, InvalidateKeepsOrForgetsIconIndexes) {
  std::unique_ptr<TNamespace> ns(Item(Tree.Path()));
  EXPECT_EQ(ns->DisplayNameInFolder(), Wide(fs::path(Tree.Path()).filename()));
  // Proves that reading the name filled the cache. Without this the check for zero after the
  // refresh would pass on a cache that was never used.
  EXPECT_TRUE(ns->ShellCache().CacheValid & (1ull << cvInFolderName));
  ns->InvalidateNamespace(false);
  EXPECT_EQ(ns->ShellCache().CacheValid, 0u);
  EXPECT_EQ(ns->ShellCache().Data.IconIndex, -1);
  // A refreshed item must still be usable and fetch its attributes again.
  EXPECT_TRUE(ns->IsFolder());
}

TEST_F(ShellItemTest, ViewObjectsTheFoldersDoNotOfferAnswerNothing) {
  Tree.Write("f.txt", "x");
  // A file and a folder are both tried. An interface that is not offered comes back as a null
  // pointer, and the answers built on one fall back to an empty text, GUID_NULL, 0 or false.
  for (const std::string& path : {Tree / "f.txt", Tree.Path()}) {
    SCOPED_TRACE(path);
    std::unique_ptr<TNamespace> ns(Item(path));
    EXPECT_TRUE(ns->DataObjectIntf());  // the one view object folders do offer
    EXPECT_FALSE(ns->CategoryProviderIntf());
    EXPECT_FALSE(ns->BrowserFrameOptionsIntf());
    EXPECT_FALSE(ns->QueryAssociationsIntf());
    EXPECT_FALSE(ns->QueryInfoIntf());
    EXPECT_EQ(ns->InfoTip(), u"");
    EXPECT_EQ(ns->ItemCLSID(), GUID_NULL);
    EXPECT_EQ(ns->DescriptionID(), 0);
    EXPECT_FALSE(ns->IsUnreadyOrRemoteDriveRoot());
  }
}

// Such an item knows only its tag and parent. The calls here must do without a list: the tests
// give false, texts are empty and sizes are 0.
TEST_F(ShellItemTest, AnItemWithoutPIDLAnswersNothing) {
  Tree.Write("f", "x");
  std::unique_ptr<TNamespace> parent(Item(Tree.Path())), sibling(Item(Tree / "f"));
  std::unique_ptr<TNamespace> ns(TNamespace::CreateWithoutPIDL(7, parent.get()));
  for (bool (TNamespace::*test)() : {&TNamespace::IsFolder, &TNamespace::IsFileSystem, &TNamespace::CanDelete,
                                     &TNamespace::IsDesktop, &TNamespace::IsArchiveFile, &TNamespace::IsLink})
    EXPECT_FALSE((ns.get()->*test)());
  for (std::u16string (TNamespace::*text)() :
       {&TNamespace::DisplayNameInFolder, &TNamespace::DisplayNameForParsing, &TNamespace::SizeText,
        &TNamespace::LastWriteTimeText, &TNamespace::AttributesText})
    EXPECT_EQ((ns.get()->*text)(), u"");
  EXPECT_EQ(ns->FileSize(), 0);
  EXPECT_EQ(ns->ComparePIDL(sibling->AbsolutePIDL(), true, 0), -1);
  // The same sibling gives -1 as an absolute list and 0 as a relative one. The 0 here does not
  // mean that the two are the same item.
  EXPECT_EQ(ns->ComparePIDL(sibling->RelativePIDL(), false, 0), 0);
  EXPECT_EQ(ns->ColumnText(1), u"");
  ns->InvalidateNamespace(true);
  gui::TList list;
  list.Add(ns.get());
  list.Add(sibling.get());
  StripDuplicateNamespaces(&list);
  // An item without a list is not taken for a duplicate, nor for the desktop, so both entries
  // stay.
  EXPECT_EQ(list.Count(), 2);
}

// The argument of InvalidateNamespace decides about the icon state: false keeps a pending request,
// true drops it.
TEST_F(ShellItemTest, IconFlagsAndWhatARefreshClears) {
  std::unique_ptr<TNamespace> ns(Item(Tree.Path()));
  ns->SetIconRequestPending(true);
  ns->SetThreadIconFlag(true);
  EXPECT_TRUE(ns->IconRequestPending());
  ns->InvalidateNamespace(false);
  EXPECT_TRUE(ns->IconRequestPending());
  ns->InvalidateNamespace(true);
  EXPECT_FALSE(ns->IconRequestPending());
  EXPECT_FALSE(ns->ImageIndexesReady());
  EXPECT_TRUE(ns->ThreadIconFlag());  // only its setter clears it
  ns->SetThreadIconFlag(false);
  EXPECT_FALSE(ns->ThreadIconFlag());
}

TEST_F(ShellItemTest, InvalidateRelativePIDLFindsTheItemAgainAfterAnOutsideChange) {
  Tree.Write("x", "data");
  std::unique_ptr<TNamespace> ns(Item(Tree / "x"));
  // Asked before the change so that a false answer is already known. The true one below can then
  // only come from the refresh.
  EXPECT_FALSE(ns->IsLink());
  // Outside, the file moves away and a link of the old name takes its place.
  fs::rename(Tree / "x", Tree / "x.old");
  // The rename has to come first, because a link cannot be made under a name still in use.
  fs::create_symlink("x.old", Tree / "x");
  ns->InvalidateRelativePIDL({foFolders, foNonFolders, foHidden});
  EXPECT_TRUE(ns->IsLink());
  EXPECT_EQ(Narrow(ns->DisplayNameForParsing()), Tree / "x");

  // An item that is gone keeps the list it had.
  std::unique_ptr<TNamespace> gone(Item(Tree / "x.old"));
  // A copy of the bytes, not the pointer: the call below may replace the list, and the old address
  // would then say nothing about its contents.
  const std::string before = std::string(reinterpret_cast<const char*>(gone->AbsolutePIDL()),
                                         size_t(GlobalPIDLManager->PIDLSize(gone->AbsolutePIDL())));
  fs::remove(Tree / "x.old");
  gone->InvalidateRelativePIDL({foFolders, foNonFolders, foHidden});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(gone->AbsolutePIDL()), before.size()), before);
}

TEST_F(ShellItemTest, TheDesktopDirectoryRefreshesWithDesktopItemsWithoutLooping) {
  // Enumerate the desktop for one of its own children (the root "/").
  std::unique_ptr<TNamespace> desktop(TNamespace::CreateFromPIDL(nullptr, nullptr));
  PItemIDList rootChild = ParsePathToPIDL(u"/", nullptr, false);
  // With no parent given the item makes its own, which must turn out to be the desktop for the
  // refresh below to reach the desktop directory.
  std::unique_ptr<TNamespace> onDesktop(TNamespace::CreateFromPIDL(rootChild, nullptr));
  ASSERT_TRUE(onDesktop->ParentNamespace()->IsDesktop());
  // Reading the name fills that folder's cache, so the zero after the refresh shows that it was
  // really cleared.
  EXPECT_FALSE(SpecialFolderDesktopDirectory->DisplayNameInFolder().empty());
  onDesktop->InvalidateNamespace(true);
  EXPECT_EQ(SpecialFolderDesktopDirectory->ShellCache().CacheValid, 0u);

  // Were the folder behind the desktop itself a desktop child, refreshing it must end.
  TNamespace* saved = SpecialFolderDesktopDirectory;
  // The global now points to the item being refreshed, so the refresh leads back to itself. The
  // check is that the next call returns at all.
  SpecialFolderDesktopDirectory = onDesktop.get();
  onDesktop->InvalidateNamespace(true);
  // And without that folder the desktop answers for itself.
  SpecialFolderDesktopDirectory = nullptr;
  onDesktop->InvalidateNamespace(true);
  EXPECT_EQ(desktop->DisplayNameInFolder(), u"Desktop");
  EXPECT_EQ(Narrow(desktop->DisplayNameForParsing()), Tree / "home/Desktop");
  EXPECT_FALSE(desktop->InfoTip().size());
  // The global has to be put back before the test ends: `onDesktop` is freed here, and later tests
  // use the same folder.
  SpecialFolderDesktopDirectory = saved;
}

}  // namespace
}  // namespace shell
