// The shell namespace over a temporary tree: parsing and parsing names, enumeration,
// attributes, the desktop's children, special folders, item list relations and refusal of
// lists that are not of our layout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/ItemLayout.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/ItemListBytes.h"
#include "platform/win/tests/ShellTestSupport.h"

using namespace win;
using namespace win::testing;

namespace {

// A folder of each kind of entry the namespace tells apart.
class Namespace : public ShellTree {
protected:
  // The entries differ in one property each, so a wrong answer points at its cause. "a.TXT" and
  // "A.txt" differ only in case and need a file system that keeps them apart. The byte 0xFF occurs
  // in no valid UTF-8 text, so that name survives only if bytes are carried unchanged. Tests that
  // need further entries add them themselves, because the enumeration test compares complete
  // listings.
  Namespace() {
    t = tree.Folder("t");
    tree.Folder("t/Alpha/inner");
    tree.Folder("t/zeta");
    tree.File("t/beta.txt", "12345");
    tree.File("t/a.TXT");
    tree.File("t/A.txt");
    tree.File("t/.hidden");
    tree.Folder("t/.config");
    chmod(tree.File("t/locked").c_str(), 0444);
    tree.Link("t/link-file", "beta.txt");
    tree.Link("t/link-dir", "Alpha");
    tree.File("t/bad\xFFname");
  }
  std::string t;
};

}  // namespace

TEST_F(Namespace, ParsingNamesRoundTripWithExactBytes) {
  // Each path parses to its root-based list and that list's parsing name is the path
  // reduced on its text.
  const struct {
    // `canonical` is worked out from the text alone: "." and ".." parts, doubled slashes and a
    // trailing slash go, but links are not resolved.
    std::string path, canonical;
  } cases[] = {
      {t, t},
      {t + "/", t},
      {t + "/Alpha/./inner/", t + "/Alpha/inner"},
      {t + "/Alpha/inner/../../beta.txt", t + "/beta.txt"},
      {"/" + t + "//link-dir", t + "/link-dir"},  // the link is kept, not followed
      {t + "/link-dir/inner", t + "/link-dir/inner"},
      {t + "/bad\xFFname", t + "/bad\xFFname"},
      {"/", "/"},
  };
  ComPtr<IShellFolder> desktop = Desktop();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Pidl pidl;
    ULONG eaten = 0;
    ASSERT_EQ(desktop->ParseDisplayName(nullptr, nullptr, PosixPathToWide(c.path).c_str(), &eaten, &pidl.p, nullptr), S_OK);
    // The whole input counts as eaten, including slashes and dots that leave no trace in the list.
    EXPECT_EQ(eaten, PosixPathToWide(c.path).size());
    EXPECT_EQ(WidePathToPosix(NameOf(desktop.Get(), pidl.get(), SHGDN_FORPARSING)), c.canonical);
    // Asking for the address bar form as well must not change a parsing name.
    EXPECT_EQ(NameOf(desktop.Get(), pidl.get(), SHGDN_FORPARSING | SHGDN_FORADDRESSBAR),
              PosixPathToWide(c.canonical));
    EXPECT_TRUE(pidl.Bytes().starts_with(Item(ItemKind::Root)));
  }
  // The flag marks link-dir as a link. "inner" stays below link-dir and is not moved to Alpha,
  // where it really lies.
  const std::string tail = Item(ItemKind::Folder, "t") + Item(ItemKind::Folder, "link-dir", true) +
                           Item(ItemKind::Folder, "inner") + kListEnd;
  // Only the end is compared, because the items before "t" depend on where the temporary tree was
  // made.
  EXPECT_TRUE(ParsePath(t + "/link-dir/inner").Bytes().ends_with(tail));
  EXPECT_TRUE(ParsePath(t + "/link-file").Bytes().ends_with(Item(ItemKind::File, "link-file", true) + kListEnd));
  EXPECT_EQ(ParsePath("/").Bytes(), Item(ItemKind::Root) + kListEnd);

  Pidl none;
  // An empty name is the desktop itself, whose list is just the end mark.
  EXPECT_EQ(Parse(desktop.Get(), u"", none), S_OK);
  EXPECT_EQ(none.Bytes(), kListEnd);
  // The desktop takes absolute paths only. The failed parse also leaves a null list in place of
  // the one parsed before.
  EXPECT_EQ(Parse(desktop.Get(), u"t/beta.txt", none), E_INVALIDARG);
  EXPECT_EQ(none.p, nullptr);
  EXPECT_EQ(Parse(desktop.Get(), PosixPathToWide(t + "/missing"), none), HRESULT_FROM_WIN32(2));
  // A file has nothing below it, whether it is named directly or through a link. Only failure is
  // asked for, not a particular code.
  EXPECT_TRUE(FAILED(Parse(desktop.Get(), PosixPathToWide(t + "/beta.txt/x"), none)));
  EXPECT_TRUE(FAILED(Parse(desktop.Get(), PosixPathToWide(t + "/link-file/x"), none)));

  // A folder parses names below it, to lists relative to it.
  ComPtr<IShellFolder> folder = BindPath(t);
  ASSERT_EQ(Parse(folder.Get(), u"Alpha/inner", none), S_OK);
  // The list holds no root item, since it is relative to the folder that parsed it.
  EXPECT_EQ(none.Bytes(), Item(ItemKind::Folder, "Alpha") + Item(ItemKind::Folder, "inner") + kListEnd);
  // The reverse of the desktop's rule: a folder refuses an absolute path, even its own.
  EXPECT_EQ(Parse(folder.Get(), PosixPathToWide(t), none), E_INVALIDARG);
}

TEST_F(Namespace, ParsingAsksForAttributes) {
  Pidl pidl;
  // Goes in as the question and comes back as the answer. All three bits stay set because link-dir
  // is a link to a folder that holds "inner".
  ULONG attributes = SFGAO_FOLDER | SFGAO_LINK | SFGAO_HASSUBFOLDER;
  ASSERT_EQ(Parse(Desktop().Get(), PosixPathToWide(t + "/link-dir"), pidl, &attributes), S_OK);
  EXPECT_EQ(attributes, SFGAO_FOLDER | SFGAO_LINK | SFGAO_HASSUBFOLDER);
}

TEST_F(Namespace, EnumerationFollowsFlagsAndOrder) {
  ComPtr<IShellFolder> folder = BindPath(t);
  using Names = std::vector<std::string>;
  EXPECT_EQ(Listed(folder.Get(), SHCONTF_FOLDERS), (Names{"Alpha", "link-dir", "zeta"}));
  // Names sort with letters folded and ties go by bytes, so "A.txt" comes before "a.TXT": the two
  // fold to the same text and 'A' is the smaller byte.
  EXPECT_EQ(Listed(folder.Get(), SHCONTF_NONFOLDERS),
            (Names{"A.txt", "a.TXT", "bad\xFFname", "beta.txt", "link-file", "locked"}));
  // Folders come before other entries, so ".hidden" follows "zeta" although its name would sort
  // first.
  EXPECT_EQ(Listed(folder.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN),
            (Names{".config", "Alpha", "link-dir", "zeta", ".hidden", "A.txt", "a.TXT", "bad\xFFname", "beta.txt",
                   "link-file", "locked"}));
  // The hidden flag only widens a choice of kinds; without folders or other entries asked for,
  // nothing is listed.
  EXPECT_EQ(Listed(folder.Get(), SHCONTF_INCLUDEHIDDEN), Names{});

  // The enumerator: several at once, Skip past the end, Reset and an independent Clone.
  ComPtr<IEnumIDList> items;
  ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.GetAddressOf()), S_OK);
  PITEMID_CHILD got[4] = {};
  ULONG fetched = 0;
  // Takes Alpha and link-dir of the three folders, leaving the enumerator in front of zeta.
  EXPECT_EQ(items->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  ComPtr<IEnumIDList> copy;
  // The clone starts at the same place, after two of three. Reading zeta through the original does
  // not move it, so its first Skip(1) succeeds and the second finds the end.
  ASSERT_EQ(items->Clone(copy.GetAddressOf()), S_OK);
  // Fewer items than asked for is S_FALSE, but the one that was left is still delivered and
  // counted.
  EXPECT_EQ(items->Next(4, got + 2, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(NameOf(folder.Get(), got[2], SHGDN_NORMAL), u"zeta");
  // The caller owns each list that Next hands out and has to free it.
  for (int i = 0; i < 3; ++i) ILFree(got[i]);
  EXPECT_EQ(copy->Skip(1), S_OK);
  EXPECT_EQ(copy->Skip(1), S_FALSE);
  EXPECT_EQ(copy->Reset(), S_OK);
  ASSERT_EQ(copy->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(NameOf(folder.Get(), got[0], SHGDN_NORMAL), u"Alpha");
  ILFree(got[0]);
  // Without a place for the count, a caller could not tell how many items it got, so only one may
  // be asked for at a time.
  EXPECT_EQ(copy->Next(2, got, nullptr), E_INVALIDARG);
}

TEST_F(Namespace, AttributesOfEachKindOfEntry) {
  // A pipe is neither a folder nor a file with contents to stream, and in the table below it
  // differs from a plain file by that one bit.
  ASSERT_EQ(mkfifo((t + "/pipe").c_str(), 0644), 0);
  // A link whose target is missing is still an item, listed among the files with the link bit.
  tree.Link("t/dangling", "nowhere");
  ComPtr<IShellFolder> folder = BindPath(t);
  // Asks for more than any row expects, such as SFGAO_BROWSABLE and SFGAO_REMOVABLE, so a bit set
  // without reason shows as a difference.
  constexpr SFGAOF asked = SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_READONLY | SFGAO_STREAM |
                           SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_CANDELETE |
                           SFGAO_CANRENAME | SFGAO_CANCOPY | SFGAO_DROPTARGET | SFGAO_BROWSABLE | SFGAO_REMOVABLE;
  constexpr SFGAOF file = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANDELETE | SFGAO_CANRENAME | SFGAO_STREAM;
  constexpr SFGAOF folderBits = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANDELETE | SFGAO_CANRENAME | SFGAO_FOLDER |
                                SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET;
  const struct {
    const char* name;
    SFGAOF bits;
  } cases[] = {
      {"beta.txt", file},
      {".hidden", file | SFGAO_HIDDEN},
      {"locked", file | SFGAO_READONLY},
      {"link-file", file | SFGAO_LINK},
      {"dangling", file | SFGAO_LINK},
      {"pipe", file & ~SFGAO_STREAM},
      {"Alpha", folderBits | SFGAO_HASSUBFOLDER},
      {"zeta", folderBits},
      {"link-dir", folderBits | SFGAO_LINK | SFGAO_HASSUBFOLDER},
      {".config", folderBits | SFGAO_HIDDEN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pidl child;
    ASSERT_EQ(Parse(folder.Get(), PosixPathToWide(c.name), child), S_OK);
    EXPECT_EQ(Attributes(folder.Get(), child.get(), asked), c.bits);
    // Validation makes the folder look at the entry again, which must not change the answer while
    // the entry is unchanged.
    EXPECT_EQ(Attributes(folder.Get(), child.get(), asked | SFGAO_VALIDATE), c.bits);
    // Asked one at a time, as an item caching each answer asks: the same answers, whether the
    // item's bytes give them or the entry must be read.
    for (SFGAOF bit = 1; bit; bit <<= 1) {
      if (asked & bit) {
        EXPECT_EQ(Attributes(folder.Get(), child.get(), bit), c.bits & bit) << std::hex << bit;
      }
    }
  }

  // Several items: what they share; none: the folder itself.
  Pidl a, b;
  ASSERT_EQ(Parse(folder.Get(), u"beta.txt", a), S_OK);
  ASSERT_EQ(Parse(folder.Get(), u"link-dir", b), S_OK);
  const PCUITEMID_CHILD both[] = {a.get(), b.get()};
  SFGAOF bits = asked;
  ASSERT_EQ(folder->GetAttributesOf(2, both, &bits), S_OK);
  // Only bits that both items have remain. SFGAO_STREAM goes because link-dir is a folder, while
  // the folder and link bits go because beta.txt is neither.
  EXPECT_EQ(bits, SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANDELETE | SFGAO_CANRENAME);
  bits = asked;
  ASSERT_EQ(folder->GetAttributesOf(0, nullptr, &bits), S_OK);
  // With no items the question is about `t` itself, which has subfolders of its own.
  EXPECT_EQ(bits, folderBits | SFGAO_HASSUBFOLDER);
}

TEST_F(Namespace, UnreadableFolderIsAFolderThatCannotBeListed) {
  // Mode 0 keeps an ordinary user from both listing and searching the folder, yet its parent still
  // tells that it is one.
  chmod(tree.Folder("t/shut").c_str(), 0);
  chmod(tree.Path().c_str(), 0755);  // the way in stays open for anybody
  const std::string shut = t + "/shut";
  // The checks run as an ordinary user, because a privileged one could list the folder despite its
  // mode.
  EXPECT_TRUE(AsUnprivileged([&] {
    ComPtr<IShellFolder> folder = BindPath(t);
    Pidl child;
    if (Parse(folder.Get(), u"shut", child) != S_OK) return false;
    // Whether there are subfolders cannot be found out, so that bit is left clear and the folder
    // bit still comes back.
    const SFGAOF bits = Attributes(folder.Get(), child.get(), SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_VALIDATE);
    ComPtr<IShellFolder> bound = Bind(folder.Get(), child.get());
    ComPtr<IEnumIDList> items;
    // Binding works because it does not list anything. The listing then fails and hands out no
    // enumerator, so the caller cannot take the folder for an empty one.
    return bits == SFGAO_FOLDER && bound &&
           bound->EnumObjects(nullptr, SHCONTF_FOLDERS, items.GetAddressOf()) == HRESULT_FROM_WIN32(5) && !items;
  }));
}

// A folder that may be read but not searched: its listing gives names and types, but no entry
// in it can be looked at. Each is listed with what the listing knows; asking the entry itself
// is an error, never an answer made up.
TEST_F(Namespace, EntriesThatCannotBeLookedAtAreListedWithWhatIsKnown) {
  tree.Folder("t/blind/sub");
  tree.File("t/blind/f", "12345");
  // Read permission without search permission lets the names be listed, but every lookup of an
  // entry by its path is denied.
  chmod((t + "/blind").c_str(), 0444);
  chmod(tree.Path().c_str(), 0755);
  EXPECT_TRUE(AsUnprivileged([&] {
    ComPtr<IShellFolder> folder = BindPath(t + "/blind");
    bool ok = Listed(folder.Get(), SHCONTF_FOLDERS) == std::vector<std::string>{"sub"} &&
              Listed(folder.Get(), SHCONTF_NONFOLDERS) == std::vector<std::string>{"f"};
    ComPtr<IEnumIDList> items;
    PITEMID_CHILD sub = nullptr;
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.GetAddressOf()) != S_OK ||
        items->Next(1, &sub, nullptr) != S_OK)
      return false;
    HRESULT hr = S_OK;
    // Answered from the item alone: it is known to be a folder, and the unanswerable subfolder
    // question leaves its bit clear without an error.
    ok = ok && Attributes(folder.Get(), sub, SFGAO_FOLDER | SFGAO_HASSUBFOLDER, &hr) == SFGAO_FOLDER && hr == S_OK;
    // Validation has to look at the entry itself, so here the denied access becomes the result.
    Attributes(folder.Get(), sub, SFGAO_FOLDER | SFGAO_VALIDATE, &hr);
    ok = ok && hr == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    ILFree(sub);
    Pidl parsed;
    // Parsing also has to look at the entry to learn its kind, so it fails for a name that the
    // listing has just shown.
    ok = ok && Parse(Desktop().Get(), PosixPathToWide(t + "/blind/f"), parsed) == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    return ok;
  }));
}

// Below a folder whose path is as long as the system takes, the entries are still listed, but
// a path to them is an error the caller sees.
TEST_F(Namespace, AChainPastThePathLimitListsToItsLastNamedFolder) {
  DeepFolders chain(t);
  // The file "f" on each level gives the last folder that has a usable path one entry of each kind
  // to list.
  chain.WriteAtEveryLevel("f", 10);
  const std::string& name = chain.Below();
  // Guards the test itself: with a chain this short, the path limit would not have been reached.
  ASSERT_GT(chain.Names().size(), 2u);
  ComPtr<IShellFolder> folder = BindPath(chain.LastNamed());
  ASSERT_TRUE(folder);
  // Listing needs only the folder's own path, which still fits. Each entry's path would be longer,
  // and that is where the calls below fail.
  EXPECT_EQ(Listed(folder.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), (std::vector<std::string>{name, "f"}));
  Pidl below;
  // The short relative name fails just as the full path does on the next call, because the limit
  // applies to the joined path.
  EXPECT_EQ(Parse(folder.Get(), PosixPathToWide(name), below), HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(Parse(Desktop().Get(), PosixPathToWide(chain.LastNamed() + "/" + name), below),
            HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
  ComPtr<IEnumIDList> items;
  PITEMID_CHILD child = nullptr;
  ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.GetAddressOf()), S_OK);
  // The child comes from the listing because parsing cannot produce it, so the later steps are
  // tested with a real item.
  ASSERT_EQ(items->Next(1, &child, nullptr), S_OK);
  HRESULT hr = S_OK;
  Attributes(folder.Get(), child, SFGAO_FOLDER | SFGAO_VALIDATE, &hr);
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
  ComPtr<IShellFolder> bound;
  EXPECT_TRUE(FAILED(folder->BindToObject(child, nullptr, IID_IShellFolder, reinterpret_cast<void**>(bound.GetAddressOf()))));
  ILFree(child);
}

TEST_F(Namespace, ItemsInAFolderTheUserMayNotWriteStayPut) {
  const std::string readOnly = tree.Folder("t/ro");
  tree.File("t/ro/f");
  // Moving, renaming or deleting an entry changes its folder, and a link is made beside the item,
  // so all four need write permission here. Copying only reads the file.
  chmod(readOnly.c_str(), 0555);
  chmod(tree.Path().c_str(), 0755);
  EXPECT_TRUE(AsUnprivileged([&] {
    ComPtr<IShellFolder> folder = BindPath(t + "/ro");
    Pidl child;
    if (Parse(folder.Get(), u"f", child) != S_OK) return false;
    constexpr SFGAOF moves = SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANLINK;
    // Besides losing the four bits, the file counts as read-only for this user.
    return Attributes(folder.Get(), child.get(), moves | SFGAO_CANCOPY | SFGAO_READONLY) ==
           (SFGAO_CANCOPY | SFGAO_READONLY);
  }));
}

TEST_F(Namespace, ValidateFailsOnceAnItemIsGone) {
  ComPtr<IShellFolder> folder = BindPath(t);
  Pidl file, sub;
  ASSERT_EQ(Parse(folder.Get(), u".hidden", file), S_OK);
  ASSERT_EQ(Parse(folder.Get(), u"zeta", sub), S_OK);
  // The items were parsed while the entries existed and are kept, as a program keeps them while
  // the disk changes.
  ASSERT_EQ(unlink((t + "/.hidden").c_str()), 0);
  HRESULT hr = S_OK;
  Attributes(folder.Get(), file.get(), SFGAO_VALIDATE | SFGAO_HIDDEN, &hr);
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(2));
  // Without validation the item keeps what its bytes say.
  EXPECT_EQ(Attributes(folder.Get(), file.get(), SFGAO_HIDDEN | SFGAO_FOLDER, &hr), SFGAO_HIDDEN);
  // `hr` held the failure from the validated call, so this also shows that the unvalidated one
  // succeeded.
  EXPECT_EQ(hr, S_OK);
  // A folder replaced by a file is no longer the item that was parsed.
  ASSERT_EQ(rmdir((t + "/zeta").c_str()), 0);
  // The name exists again but as a file, so finding something at the path is not enough: the kind
  // must match the item as well.
  tree.File("t/zeta");
  Attributes(folder.Get(), sub.get(), SFGAO_VALIDATE, &hr);
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(2));
  WIN32_FIND_DATAW data;
  // The find data comes from the entry on disk and not from the item's bytes, so it fails without
  // any validate flag.
  EXPECT_EQ(SHGetDataFromIDListW(folder.Get(), file.get(), SHGDFIL_FINDDATA, &data, sizeof data), HRESULT_FROM_WIN32(2));
}

TEST_F(Namespace, DisplayNamesByFlags) {
  ComPtr<IShellFolder> folder = BindPath(t);
  Pidl odd;
  // A byte that is not valid UTF-8 travels in wide text as a lone surrogate, 0xDC00 plus the byte,
  // so 0xFF becomes 0xDCFF.
  ASSERT_EQ(Parse(folder.Get(), u"bad\xDCFFname", odd), S_OK);
  EXPECT_EQ(odd.Bytes(), Item(ItemKind::File, "bad\xFFname") + kListEnd);
  // Names meant for people show the replacement character and cannot be turned back into the file
  // name. Names asked for with SHGDN_FORPARSING keep the surrogate and can.
  const struct {
    SHGDNF flags;
    std::u16string name;
  } cases[] = {
      {SHGDN_NORMAL, u"bad\uFFFDname"},
      {SHGDN_INFOLDER, u"bad\uFFFDname"},
      {SHGDN_FOREDITING, u"bad\uFFFDname"},
      {SHGDN_FORADDRESSBAR, u"bad\uFFFDname"},
      {SHGDN_INFOLDER | SHGDN_FORPARSING, u"bad\xDCFFname"},
      {SHGDN_FORPARSING, PosixPathToWide(t + "/bad\xFFname")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(NameOf(folder.Get(), odd.get(), c.flags), c.name);
  }
  // The byte 0xFF survives the trip through a wide parsing name back to the same list.
  Pidl again;
  ASSERT_EQ(Parse(Desktop().Get(), NameOf(folder.Get(), odd.get(), SHGDN_FORPARSING), again), S_OK);
  // Only the end can match, as the new list starts at the root while `odd` is relative to the
  // folder.
  EXPECT_TRUE(again.Bytes().ends_with(odd.Bytes()));
  // A folder names itself when given the empty list.
  EXPECT_EQ(NameOf(folder.Get(), FromBytes(kListEnd).get(), SHGDN_NORMAL), u"t");
  EXPECT_EQ(NameOf(folder.Get(), FromBytes(kListEnd).get(), SHGDN_FORPARSING), PosixPathToWide(t));
}

TEST_F(Namespace, BindingReachesExistingFoldersOnly) {
  ComPtr<IShellFolder> desktop = Desktop();
  // The bound folder keeps the path it was reached by, through the link, and does not report the
  // one below Alpha.
  ComPtr<IShellFolder> inner = Bind(desktop.Get(), ParsePath(t + "/link-dir/inner").get());
  ASSERT_TRUE(inner);
  EXPECT_EQ(NameOf(inner.Get(), FromBytes(kListEnd).get(), SHGDN_FORPARSING), PosixPathToWide(t + "/link-dir/inner"));
  // Points somewhere on purpose, so the null check after the first failed call proves that the
  // output was cleared.
  void* object = &object;
  ComPtr<IShellFolder> self;
  EXPECT_EQ(inner->BindToObject(FromBytes(kListEnd).get(), nullptr, IID_IShellFolder,
                                reinterpret_cast<void**>(self.GetAddressOf())),
            S_OK);
  // The empty list means the folder itself, and binding to it gives back the same object and not a
  // second one.
  EXPECT_EQ(self.Get(), inner.Get());
  EXPECT_EQ(desktop->BindToObject(ParsePath(t + "/beta.txt").get(), nullptr, IID_IShellFolder, &object), E_INVALIDARG);
  EXPECT_EQ(object, nullptr);
  // The list has to be made while the folder exists; after the removal, parsing would fail before
  // binding was tried.
  Pidl gone = ParsePath(t + "/zeta");
  rmdir((t + "/zeta").c_str());
  EXPECT_EQ(desktop->BindToObject(gone.get(), nullptr, IID_IShellFolder, &object), HRESULT_FROM_WIN32(3));
  EXPECT_EQ(desktop->BindToObject(ParsePath(t).get(), nullptr, IID_IEnumIDList, &object), E_NOINTERFACE);
  EXPECT_EQ(desktop->GetUIObjectOf(nullptr, 0, nullptr, IID_IShellFolder, nullptr, &object), E_NOINTERFACE);
  EXPECT_EQ(desktop->CreateViewObject(nullptr, IID_IShellFolder, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

// A bound folder holds no descriptor between calls: a chain of them, kept, holds none. When
// no descriptor is free, a listing is that failure, never an empty folder, and so is the
// question whether a folder has subfolders; what needs none (binding, attributes) answers.
TEST_F(Namespace, BoundFoldersHoldNoDescriptors) {
  // Counted before any folder is bound, so that whatever the chain below keeps open would show in
  // the second count.
  const rlim_t before = OpenFileLimit::Held();
  ComPtr<IShellFolder> top = BindPath(t);
  Pidl alpha, inner, zeta, locked;
  ASSERT_EQ(Parse(top.Get(), u"link-dir", alpha), S_OK);
  // Each folder is bound from the one before it and all stay referenced, the way a program holds
  // on to a tree.
  ComPtr<IShellFolder> linked = Bind(top.Get(), alpha.get());
  ASSERT_EQ(Parse(linked.Get(), u"inner", inner), S_OK);
  ComPtr<IShellFolder> below = Bind(linked.Get(), inner.get());
  EXPECT_EQ(NameOf(below.Get(), FromBytes(kListEnd).get(), SHGDN_FORPARSING), PosixPathToWide(t + "/link-dir/inner"));
  EXPECT_EQ(Listed(linked.Get(), SHCONTF_FOLDERS), std::vector<std::string>{"inner"});
  EXPECT_EQ(Attributes(top.Get(), alpha.get(), SFGAO_HASSUBFOLDER | SFGAO_LINK | SFGAO_VALIDATE),
            SFGAOF(SFGAO_HASSUBFOLDER | SFGAO_LINK));
  // By now the folders have parsed, listed and answered attributes, so a descriptor kept by any of
  // those steps would be counted.
  EXPECT_EQ(OpenFileLimit::Held(), before);
  // These two are parsed before descriptors run out, so the calls under the limit test binding and
  // attributes only.
  ASSERT_EQ(Parse(top.Get(), u"zeta", zeta), S_OK);
  ASSERT_EQ(Parse(top.Get(), u"locked", locked), S_OK);

  constexpr HRESULT none = HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES);
  ComPtr<IShellFolder> desktop = Desktop();
  {
    // No descriptor below the lowest free one is free, and none from it on may be opened.
    const int lowestFree = open("/", O_PATH | O_CLOEXEC);
    // open returns the lowest free number. If that is 7, descriptors 0 to 6 are in use, and a
    // limit of 7 allows none from 7 on.
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    OpenFileLimit limit{rlim_t(lowestFree)};
    // Confirms that the limit works; otherwise the failures expected below would prove nothing.
    ASSERT_LT(open("/", O_PATH | O_CLOEXEC), 0);
    // Covers a folder near the top, one reached through a link and the desktop, whose listing must
    // fail in the same way.
    for (IShellFolder* folder : {top.Get(), below.Get(), desktop.Get()}) {
      ComPtr<IEnumIDList> items;
      EXPECT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.GetAddressOf()), none);
      EXPECT_FALSE(items);
    }
    HRESULT hr = S_OK;
    // Looking for subfolders means listing, so the whole call fails. Leaving the bit clear would
    // claim that there are none.
    Attributes(top.Get(), alpha.get(), SFGAO_FOLDER | SFGAO_HASSUBFOLDER, &hr);
    EXPECT_EQ(hr, none);
    EXPECT_TRUE(Bind(top.Get(), zeta.get()));
    EXPECT_EQ(Attributes(top.Get(), locked.get(), SFGAO_READONLY | SFGAO_CANDELETE | SFGAO_VALIDATE),
              SFGAOF(SFGAO_READONLY | SFGAO_CANDELETE));
  }
  // The limit ended with its scope, and the same folder object lists again, so the failure left
  // nothing behind in it.
  EXPECT_EQ(Listed(top.Get(), SHCONTF_FOLDERS), (std::vector<std::string>{"Alpha", "link-dir", "zeta"}));
}

// Another program changes what lies at a kept folder's path. Listed again, the folder gives
// the entries of the folder at its path now, each with a path that exists, attributes and
// size of that entry, and a binding that lists that folder; or it fails. Never a mix of the
// old and the new folder.
TEST_F(Namespace, AKeptFolderAnswersTheFolderAtItsPathNow) {
  namespace fs = std::filesystem;
  // Each case gets a fresh fixture: `change` alters the disk behind a folder that is already
  // bound, then `expected` is compared with what that folder lists.
  struct Case {
    const char* what;
    // Changes the fixture below `r`; answers "skip: why" when it cannot be made here.
    std::function<std::string(const std::string& r)> change;
    std::vector<std::string> expected;  // empty: the listing fails
    bool inChild = false;               // the change must not outlast the case (a mount)
  };
  // Reads errno after the call whose success it was given, so no other system call may come
  // between the two.
  const auto ok = [](bool done) { return done ? std::string() : std::string(strerror(errno)); };
  // "keep.txt" exists in old and new folders alike but can differ in size: "the old keep" is 12
  // bytes and "a new and longer keep" is 21. A size remembered from the old folder is noticed that
  // way.
  const auto fill = [](const std::string& folder, const std::string& keep) {
    fs::create_directories(folder + "/sub");
    std::ofstream(folder + "/keep.txt") << keep;
    std::ofstream(folder + "/sub/inner.txt") << "inner";
  };
  const Case cases[] = {
      {"renamed", [&](const std::string& r) { return ok(rename((r + "/A/x1").c_str(), (r + "/A/x2").c_str()) == 0); }, {}},
      {"parent renamed", [&](const std::string& r) { return ok(rename((r + "/A").c_str(), (r + "/B").c_str()) == 0); }, {}},
      {"parent moved",
       [&](const std::string& r) {
         fs::create_directories(r + "/C");
         return ok(rename((r + "/A").c_str(), (r + "/C/A").c_str()) == 0);
       },
       {}},
      {"replaced",
       [&](const std::string& r) {
         // The old folder lives on below "old", so a folder that followed the moved directory
         // would still list "oldonly.txt" and fail the case.
         if (rename((r + "/A").c_str(), (r + "/old").c_str()) != 0) return ok(false);
         fill(r + "/A/x1", "a new and longer keep");
         std::ofstream(r + "/A/x1/newonly.txt") << "new";
         return std::string();
       },
       {"sub", "keep.txt", "newonly.txt"}},
      {"a link put in its place",
       [&](const std::string& r) {
         fill(r + "/elsewhere", "kept elsewhere");
         std::ofstream(r + "/elsewhere/linked.txt") << "linked";
         if (rename((r + "/A/x1").c_str(), (r + "/A/gone").c_str()) != 0) return ok(false);
         // A relative link target is resolved from the folder holding the link, so "../elsewhere"
         // leads from A to the folder beside it.
         return ok(symlink("../elsewhere", (r + "/A/x1").c_str()) == 0);
       },
       {"sub", "keep.txt", "linked.txt"}},
      {"a file system mounted over it",
       [&](const std::string& r) {
         // Mounting may not be possible where the test runs; the reason is then passed on and the
         // case is reported as skipped.
         if (std::string skip = MountScratch(r + "/A/x1"); !skip.empty()) return skip;
         fill(r + "/A/x1", "on the mount");
         std::ofstream(r + "/A/x1/mounted.txt") << "mounted";
         return std::string();
       },
       {"sub", "keep.txt", "mounted.txt"},
       true},
  };
  constexpr SHCONTF all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
  // What the kept folder answers now, against what its path holds; empty when they agree.
  const auto check = [&](IShellFolder* kept, const std::string& path, const std::vector<std::string>& expected) {
    ComPtr<IEnumIDList> items;
    const HRESULT listed = kept->EnumObjects(nullptr, all, items.GetAddressOf());
    // For a path that is gone the listing itself must fail; an empty enumerator would count as a
    // wrong answer.
    if (expected.empty()) return FAILED(listed) ? std::string() : "listed a folder that is gone";
    if (listed != S_OK) return "not listed: " + std::to_string(listed);
    std::vector<std::string> names;
    std::string wrong;
    // Freeing the child in the loop header covers the `continue` below as well, so no path through
    // the body leaks it.
    for (PITEMID_CHILD child = nullptr; items->Next(1, &child, nullptr) == S_OK; ILFree(child)) {
      const std::string name = WidePathToPosix(NameOf(kept, child, SHGDN_INFOLDER | SHGDN_FORPARSING));
      const std::string full = WidePathToPosix(NameOf(kept, child, SHGDN_FORPARSING));
      names.push_back(name);
      struct stat st;
      // The full name has to lie below the kept path and also exist on disk. stat follows links,
      // so the link case is judged by what the link leads to.
      if (full != path + "/" + name || stat(full.c_str(), &st) != 0) {
        wrong += " " + full + " is not there;";
        continue;
      }
      HRESULT hr = S_OK;
      // Validation forces a look at the entry as it is now, and the answer is then compared with
      // what stat found.
      const SFGAOF bits = Attributes(kept, child, SFGAO_FOLDER | SFGAO_VALIDATE, &hr);
      if (hr != S_OK || bool(bits & SFGAO_FOLDER) != S_ISDIR(st.st_mode)) wrong += " " + name + " has other attributes;";
      WIN32_FIND_DATAW data{};
      // Sizes are compared for files only, since a directory's size depends on the file system.
      // The test files are tiny, so the low half is enough.
      if (SHGetDataFromIDListW(kept, child, SHGDFIL_FINDDATA, &data, int(sizeof data)) != S_OK ||
          (!S_ISDIR(st.st_mode) && data.nFileSizeLow != DWORD(st.st_size)))
        wrong += " " + name + " has another size;";
      if (S_ISDIR(st.st_mode)) {
        ComPtr<IShellFolder> bound = Bind(kept, child);
        // The fixture puts just "inner.txt" into "sub", so any other listing means that the
        // binding went to a different folder.
        if (!bound || Listed(bound.Get(), all) != std::vector<std::string>{"inner.txt"}) wrong += " " + name + " binds elsewhere;";
      }
    }
    // Compares the order as well as the names, so the new entries must be sorted like any listing.
    if (names != expected) wrong += " listed other entries;";
    return wrong;
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, because the changes rename and replace parts of the tree.
    const std::string r = tree.Folder("change" + std::to_string(index++));
    fill(r + "/A/x1", "the old keep");
    std::ofstream(r + "/A/x1/oldonly.txt") << "old";
    // Bound through its parent, as a tree reaches it.
    ComPtr<IShellFolder> parent = BindPath(r + "/A");
    Pidl x1;
    ASSERT_EQ(Parse(parent.Get(), u"x1", x1), S_OK);
    ComPtr<IShellFolder> kept = Bind(parent.Get(), x1.get());
    // The folder is listed once before the change, so anything it might remember from that listing
    // could show up afterwards.
    ASSERT_EQ(Listed(kept.Get(), all), (std::vector<std::string>{"sub", "keep.txt", "oldonly.txt"}));
    const auto run = [&] {
      // A change that failed is reported as such and the folder is not checked, so a broken setup
      // is not mistaken for a wrong answer.
      if (std::string failed = c.change(r); !failed.empty()) return failed.starts_with("skip: ") ? failed : "change: " + failed;
      return check(kept.Get(), r + "/A/x1", c.expected);
    };
    // A mount is made and checked inside the child, and only the resulting text comes back to be
    // judged here.
    const std::string answer = c.inChild ? InChild(run) : run();
    if (answer.starts_with("skip: "))
      std::cout << "[  SKIPPED ] " << c.what << ": " << answer.substr(6) << "\n";
    else
      EXPECT_EQ(answer, "");
  }
}

TEST_F(Namespace, CompareIdsAndListRelations) {
  ComPtr<IShellFolder> desktop = Desktop();
  const auto order = [&](const std::string& a, const std::string& b) {
    // The order sits in the low 16 bits of the HRESULT. Read as a signed 16-bit number, 0xFFFF
    // becomes -1.
    return int16_t(HRESULT_CODE(desktop->CompareIDs(0, FromBytes(a + kListEnd).get(), FromBytes(b + kListEnd).get())));
  };
  const std::string home = Item(ItemKind::Home), root = Item(ItemKind::Root);
  // Home, the root, folders, then other entries; names with letters folded, ties by bytes.
  const std::string ordered[] = {home,
                                 root,
                                 Item(ItemKind::Folder, "B"),
                                 Item(ItemKind::Folder, "b"),
                                 Item(ItemKind::Folder, "c"),
                                 Item(ItemKind::File, "A"),
                                 Item(ItemKind::File, "a"),
                                 Item(ItemKind::File, "a2")};
  // Compares every pair both ways and each entry with itself, so an order that holds in one
  // direction only is caught.
  for (size_t i = 0; i < std::size(ordered); ++i)
    for (size_t k = 0; k < std::size(ordered); ++k) EXPECT_EQ(order(ordered[i], ordered[k]), i < k ? -1 : i > k ? 1 : 0);
  EXPECT_EQ(order(root, root + Item(ItemKind::File, "x")), -1);  // a list before those below it
  // The link mark is not part of an item's identity: the same name and kind compare equal with or
  // without it.
  EXPECT_EQ(order(Item(ItemKind::File, "x"), Item(ItemKind::File, "x", true)), 0);

  const Pidl folder = ParsePath(t), child = ParsePath(t + "/Alpha"), grandchild = ParsePath(t + "/Alpha/inner");
  EXPECT_TRUE(ILIsEqual(folder.get(), ParsePath(t + "/Alpha/..").get()));
  EXPECT_FALSE(ILIsEqual(folder.get(), child.get()));
  // TRUE asks for a direct parent, so it accepts Alpha but refuses the grandchild, which FALSE
  // accepts.
  EXPECT_TRUE(ILIsParent(folder.get(), child.get(), TRUE));
  EXPECT_TRUE(ILIsParent(folder.get(), grandchild.get(), FALSE));
  EXPECT_FALSE(ILIsParent(folder.get(), grandchild.get(), TRUE));
  // A list is not its own parent, even when any depth is allowed.
  EXPECT_FALSE(ILIsParent(folder.get(), folder.get(), FALSE));
  EXPECT_FALSE(ILIsParent(child.get(), folder.get(), FALSE));
  // The empty list is the desktop, which lies above every other list.
  EXPECT_TRUE(ILIsParent(FromBytes(kListEnd).get(), folder.get(), FALSE));
  // Names that differ only in case sort next to each other but remain different items.
  EXPECT_FALSE(ILIsParent(ParsePath(t + "/A.txt").get(), ParsePath(t + "/a.TXT").get(), FALSE));
  EXPECT_FALSE(ILIsEqual(ParsePath(t + "/A.txt").get(), ParsePath(t + "/a.TXT").get()));
}

TEST_F(Namespace, ItemListHelpers) {
  const Pidl list = ParsePath(t + "/Alpha/inner");
  const std::string bytes = list.Bytes();
  // The size includes the end mark, while a null list has size 0.
  EXPECT_EQ(ILGetSize(list.get()), bytes.size());
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  // ILFindLastID points into `list`, so the item is cloned before Pidl takes ownership of it.
  const Pidl last(ILClone(ILFindLastID(list.get())));
  EXPECT_EQ(last.Bytes(), Item(ItemKind::Folder, "inner") + kListEnd);
  const Pidl first(ILCloneFirst(list.get()));
  EXPECT_EQ(first.Bytes(), Item(ItemKind::Root) + kListEnd);
  Pidl parent(ILClone(list.get()));
  // Shortens the list in place, which is why it works on a clone and leaves `list` whole for the
  // comparison below.
  EXPECT_TRUE(ILRemoveLastID(parent.p));
  EXPECT_TRUE(ILIsEqual(parent.get(), ParsePath(t + "/Alpha").get()));
  const Pidl joined(ILCombine(parent.get(), last.get()));
  // Joining the shortened list and its last item gives back the original bytes, with a single end
  // mark.
  EXPECT_EQ(joined.Bytes(), bytes);
  // One null side counts as empty and gives a copy of the other; two null sides give null, not an
  // empty list.
  EXPECT_EQ(Pidl(ILCombine(nullptr, last.get())).Bytes(), last.Bytes());
  EXPECT_EQ(ILCombine(nullptr, nullptr), nullptr);
  const Pidl desktop = FromBytes(kListEnd);
  EXPECT_TRUE(ILIsEmpty(desktop.get()));
  // An empty list has no item to remove, which is reported as FALSE.
  EXPECT_FALSE(ILRemoveLastID(desktop.p));
  EXPECT_EQ(ILGetNext(desktop.get()), nullptr);
  // With no last item to point at, the list itself is returned and not null.
  EXPECT_EQ(ILFindLastID(desktop.get()), desktop.get());
  EXPECT_EQ(ILGetNext(ILFindLastID(list.get())), nullptr);
}

TEST_F(Namespace, FoldersRefuseHostileLists) {
  ComPtr<IShellFolder> desktop = Desktop(), folder = BindPath(t);
  const std::string file = Item(ItemKind::File, "beta.txt");
  const struct {
    const char* what;
    std::string bytes;
    // Set for a list that is valid from the desktop but not inside a folder, so the checks that
    // use absolute lists are skipped for it.
    bool fineOnTheDesktop = false;
  } cases[] = {
      {"cb 1", std::string("\x01\x00\x00\x00", 4)},
      {"cb 3", std::string("\x03\x00\x32\x00\x00", 5)},
      {"cb past the end", std::string("\x40\x00\x32\x00" "beta.txt\0\0\0", 14)},
      {"unknown type", std::string("\x07\x00\x30\x00" "ab\0\0\0", 9)},
      {"unknown flag", std::string("\x07\x00\x32\x80" "ab\0\0\0", 9)},
      {"'/' in a name", Item(ItemKind::File, "../t") + kListEnd},
      {"no NUL", std::string("\x06\x00\x32\x00" "ab\0\0", 8)},
      {"a file item followed by more", file + file + kListEnd},
      {"the root inside a folder", Item(ItemKind::Root) + kListEnd, true},
      {"Home after the root", Item(ItemKind::Root) + Item(ItemKind::Home) + kListEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lengths given in the table keep NUL bytes inside the strings; without them each would be
    // cut at its first NUL.
    const Pidl bad = FromBytes(c.bytes);
    const PCUITEMID_CHILD list[] = {bad.get()};
    // A valid partner makes sure that the refusal comes from the bad list, which is tried on
    // either side of the comparison.
    const Pidl good = FromBytes(file + kListEnd);
    SFGAOF bits = SFGAO_FOLDER;
    EXPECT_EQ(folder->GetAttributesOf(1, list, &bits), E_INVALIDARG);
    EXPECT_EQ(folder->CompareIDs(0, bad.get(), good.get()), E_INVALIDARG);
    EXPECT_EQ(folder->CompareIDs(0, good.get(), bad.get()), E_INVALIDARG);
    STRRET name{};
    EXPECT_EQ(folder->GetDisplayNameOf(bad.get(), SHGDN_FORPARSING, &name), E_INVALIDARG);
    void* object = nullptr;
    EXPECT_EQ(folder->BindToObject(bad.get(), nullptr, IID_IShellFolder, &object), E_INVALIDARG);
    WIN32_FIND_DATAW data;
    EXPECT_EQ(SHGetDataFromIDListW(folder.Get(), bad.get(), SHGDFIL_FINDDATA, &data, sizeof data), E_INVALIDARG);
    if (c.fineOnTheDesktop) continue;
    SHFILEINFOW info{};
    // SHGFI_PIDL makes the first argument an item list in place of a path. The call answers 0 for
    // a malformed one.
    EXPECT_EQ(SHGetFileInfoW(reinterpret_cast<const WCHAR*>(bad.get()), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_SYSICONINDEX), 0u);
    // A malformed list equals nothing, not even itself, so comparing the same pointer gives no
    // shortcut.
    EXPECT_FALSE(ILIsEqual(bad.get(), bad.get()));
    EXPECT_EQ(desktop->CompareIDs(0, bad.get(), good.get()), E_INVALIDARG);
  }
  // cb 0 is the end of a list: where an item must be, the empty list is refused.
  const Pidl empty = FromBytes(kListEnd + "\x32\x00junk");
  const PCUITEMID_CHILD list[] = {empty.get()};
  SFGAOF bits = SFGAO_FOLDER;
  // One empty item is an error, although asking with a count of zero is allowed and means the
  // folder itself.
  EXPECT_EQ(folder->GetAttributesOf(1, list, &bits), E_INVALIDARG);
  WIN32_FIND_DATAA data;
  // The ANSI variant has to refuse the same list as the wide one.
  EXPECT_EQ(SHGetDataFromIDListA(folder.Get(), empty.get(), SHGDFIL_FINDDATA, &data, sizeof data), E_INVALIDARG);
}
