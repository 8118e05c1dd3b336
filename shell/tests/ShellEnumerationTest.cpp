// Enumerating a shell item's children: what each set of file objects returns, callbacks and
// their ownership of the children, stopping early, the probe's listing of a folder, and the
// reasons a listing fails (a failing disk, memory running out).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/win/kernel/FindFile.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ListingFaults.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/shell/FileOperations.h"
#include "platform/win/tests/DeepFolders.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "shell/PIDLManager.h"
#include "shell/WideStrings.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

using ShellEnumerationTest = testing::ShellUserTest;

// An enumerator that counts the children handed out.
class CountingEnum : public ComObject<IEnumIDList> {
public:
  explicit CountingEnum(ComPtr<IEnumIDList> inner) : FInner(std::move(inner)) {}
  int Fetched = 0;
  HRESULT Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) override {
    const HRESULT hr = FInner->Next(count, items, fetched);
    if (hr == S_OK) Fetched += int(count);
    return hr;
  }
  HRESULT Skip(ULONG count) override { return FInner->Skip(count); }
  HRESULT Reset() override { return FInner->Reset(); }
  HRESULT Clone(IEnumIDList** copy) override { return FInner->Clone(copy); }

private:
  ComPtr<IEnumIDList> FInner;
};

// A folder whose enumerations count what they hand out; the last one made is kept.
class EnumCountingFolder : public testing::CountingFolder {
public:
  using CountingFolder::CountingFolder;
  ComPtr<CountingEnum> Last;
  HWND Owner = nullptr;
  HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** items) override {
    Owner = owner;
    ComPtr<IEnumIDList> inner;
    const HRESULT hr = CountingFolder::EnumObjects(owner, flags, inner.GetAddressOf());
    if (FAILED(hr)) return hr;
    Last = new CountingEnum(inner);
    *items = Last.Get();
    Last->AddRef();
    return S_OK;
  }
};

std::vector<std::string> Names(TNamespace* folder, TFileObjects objects) {
  std::vector<std::string> names;
  folder->EnumerateChildrenEx(nullptr, objects,
                              [&](HWND, PItemIDList child, TNamespace* parent, void*, bool&) {
                                TNamespace item(child, parent);
                                names.push_back(WideToPosixPath(item.DisplayNameInFolder()));
                                return true;
                              },
                              nullptr);
  std::sort(names.begin(), names.end());
  return names;
}

class ShellEnumerationTreeTest : public ShellEnumerationTest {
protected:
  void SetUp() override {
    ShellEnumerationTest::SetUp();
    fs::create_directories(Tree / "d/sub");
    fs::create_directories(Tree / "d/.hsub");
    Tree.Write("d/f.txt", "x");
    Tree.Write("d/.hf", "x");
    fs::create_symlink("sub", Tree / "d/linkdir");
    fs::create_directories(Tree / "empty");
    fs::create_directories(Tree / "onlyfile");
    Tree.Write("onlyfile/x", "");
  }
};

TEST_F(ShellEnumerationTreeTest, FileObjectsChooseTheChildren) {
  std::unique_ptr<TNamespace> d(Item(Tree / "d"));
  using V = std::vector<std::string>;
  const struct {
    TFileObjects objects;
    V names;
  } cases[] = {
      {{foFolders}, V{"linkdir", "sub"}},
      {{foNonFolders}, V{"f.txt"}},
      {{foFolders, foHidden}, V{".hsub", "linkdir", "sub"}},
      {{foFolders, foNonFolders}, V{"f.txt", "linkdir", "sub"}},
      {{foFolders, foNonFolders, foHidden}, V{".hf", ".hsub", "f.txt", "linkdir", "sub"}},
      {{foFolders, foNonFolders, foShareable, foNetworkPrinters}, V{"f.txt", "linkdir", "sub"}},
      {{}, V{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(d.get(), c.objects), c.names);
    // Without a callback the children are freed and counted.
    EXPECT_EQ(d->EnumerateChildrenEx(nullptr, c.objects, nullptr, nullptr), int(c.names.size()));
  }
  // The older form takes three switches and needs a callback.
  EXPECT_EQ(d->EnumerateChildren(nullptr, true, false, true, FreeChildPIDLCallback, nullptr), 3);
  EXPECT_EQ(d->EnumerateChildren(nullptr, true, true, true, nullptr, nullptr), 0);
  // A file enumerates the folder that holds it.
  std::unique_ptr<TNamespace> f(Item(Tree / "d/f.txt"));
  EXPECT_EQ(Names(f.get(), {foFolders, foNonFolders}), Names(d.get(), {foFolders, foNonFolders}));
}

TEST_F(ShellEnumerationTreeTest, CallbacksCountWhatTheyAcceptAndCanStop) {
  std::unique_ptr<TNamespace> d(Item(Tree / "d"));
  ComPtr<EnumCountingFolder> folder(new EnumCountingFolder(d->ShellFolderIntf()));
  TNamespaceAccess::SetShellFolder(d.get(), folder.Get());
  int started = 0, seen = 0;
  int data = 0;
  const int accepted = d->EnumerateChildrenEx(
      nullptr, {foFolders, foNonFolders, foHidden},
      [&](HWND, PItemIDList child, TNamespace* parent, void* Data, bool&) {
        EXPECT_EQ(parent, d.get());
        EXPECT_EQ(Data, &data);
        EXPECT_EQ(started, 1);  // the start comes first
        GlobalPIDLManager->FreePIDL(child);
        return ++seen % 2 == 1;
      },
      &data, [&](TNamespace* sender) {
        EXPECT_EQ(sender, d.get());
        ++started;
      });
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(accepted, 3);
  EXPECT_EQ(started, 1);

  // Terminate on the first child: no further child is fetched (nor left unowned).
  const int count = d->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders, foHidden},
                                           [](HWND, PItemIDList child, TNamespace*, void*, bool& terminate) {
                                             GlobalPIDLManager->FreePIDL(child);
                                             terminate = true;
                                             return true;
                                           },
                                           nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(folder->Last->Fetched, 1);
}

TEST_F(ShellEnumerationTreeTest, TheOwnerWindowReachesTheShellOnlyWhenEnabled) {
  std::unique_ptr<TNamespace> d(Item(Tree / "d"));
  ComPtr<EnumCountingFolder> folder(new EnumCountingFolder(d->ShellFolderIntf()));
  TNamespaceAccess::SetShellFolder(d.get(), folder.Get());
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    ShellOwnerWindowEnabled = enabled;
    HWND given = reinterpret_cast<HWND>(1);
    d->EnumerateChildrenEx(owner, {foFolders},
                           [&](HWND wnd, PItemIDList child, TNamespace*, void*, bool&) {
                             given = wnd;
                             GlobalPIDLManager->FreePIDL(child);
                             return true;
                           },
                           nullptr);
    EXPECT_EQ(given, enabled ? owner : nullptr);
    EXPECT_EQ(folder->Owner, enabled ? owner : nullptr);
  }
  ShellOwnerWindowEnabled = true;
}

TEST_F(ShellEnumerationTreeTest, ChildTestsAndMediaReadiness) {
  const struct {
    const char* path;
    bool subFolders, children;
  } cases[] = {{"d", true, true}, {"onlyfile", false, true}, {"empty", false, false}, {"d/f.txt", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<TNamespace> ns(Item(Tree / c.path));
    EXPECT_EQ(ns->HasSubFoldersByEnum(), c.subFolders);
    EXPECT_EQ(ns->HasChildrenByEnum(), c.children);
    EXPECT_EQ(ns->HasChildrenByFlags(SHCONTF_NONFOLDERS), c.children);
    EXPECT_TRUE(ns->TestMediaReady(true));  // no drive letters here
  }
  // A hidden folder counts only when hidden ones are asked for.
  std::unique_ptr<TNamespace> hidden(Item(Tree / "d/sub"));
  fs::create_directories(Tree / "d/sub/.only");
  EXPECT_FALSE(hidden->HasSubFoldersByFlags(SHCONTF_FOLDERS));
  EXPECT_TRUE(hidden->HasSubFoldersByFlags(SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN));

  // The recycle bin has children without being asked.
  std::unique_ptr<TNamespace> bin(Item(Tree / "empty"));
  TNamespace* recycleBin = SpecialFolderRecycleBin;
  SpecialFolderRecycleBin = bin.get();
  ComPtr<EnumCountingFolder> folder(new EnumCountingFolder(bin->ShellFolderIntf()));
  TNamespaceAccess::SetShellFolder(bin.get(), folder.Get());
  EXPECT_TRUE(bin->HasChildrenByEnum());
  EXPECT_FALSE(folder->Last);
  SpecialFolderRecycleBin = recycleBin;
}

TEST_F(ShellEnumerationTreeTest, AnItemGoneEnumeratesNothing) {
  std::unique_ptr<TNamespace> d(Item(Tree / "empty"));
  d->ShellFolderIntf();
  fs::remove(Tree / "empty");
  EXPECT_EQ(d->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders}, nullptr, nullptr), 0);
  EXPECT_FALSE(d->HasChildrenByEnum());
}

// The count alone cannot tell an empty folder from one that could not be listed: the last
// error does. Descriptors running out while a listing goes on (a callback that lists folders
// of its own, as a recursive collection does) is such a failure, and the listing around it
// still gives every child.
TEST_F(ShellEnumerationTreeTest, AFolderThatCannotBeListedSaysWhy) {
  std::unique_ptr<TNamespace> empty(Item(Tree / "empty")), gone(Item(Tree / "onlyfile")), d(Item(Tree / "d"));
  gone->ShellFolderIntf();
  fs::remove_all(Tree / "onlyfile");
  const struct {
    const char* what;
    TNamespace* folder;
    DWORD error;
  } cases[] = {{"empty", empty.get(), ERROR_SUCCESS}, {"gone", gone.get(), ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    SetLastError(12345);
    EXPECT_EQ(c.folder->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders}, nullptr, nullptr), 0) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }

  const std::string answer = win::testing::InChild([&]() -> std::string {
    win::testing::OpenFileLimit limit(win::testing::OpenFileLimit::Held() + 16);
    bool hogged = false;
    int inner = -1;
    DWORD innerError = 0;
    const int outer = d->EnumerateChildrenEx(
        nullptr, {foFolders, foNonFolders, foHidden},
        [&](HWND, PItemIDList child, TNamespace*, void*, bool&) {
          PIDLMgr->FreePIDL(child);
          if (inner < 0) {
            const win::testing::DescriptorShortage shortage;
            hogged = shortage.Short();
            inner = empty->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders}, nullptr, nullptr);
            innerError = GetLastError();
          }
          return true;
        },
        nullptr);
    if (!hogged || inner != 0 || innerError != ERROR_TOO_MANY_OPEN_FILES)
      return "inner listing: " + std::to_string(inner) + " children, error " + std::to_string(innerError);
    if (outer != 5 || GetLastError() != ERROR_SUCCESS) return "outer listing: " + std::to_string(outer) + " children";
    return {};
  });
  EXPECT_EQ(answer, "");
}

// The probe's listing, run as a user without privileges so a folder can be unreadable.
testing::ProbeRun RunList(const std::string& path, const std::string& home) {
  const std::string drop = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  return testing::RunProbe("list '" + path + "'", "HOME='" + home + "' XDG_DESKTOP_DIR= " + drop);
}

TEST_F(ShellEnumerationTest, ProbeListsAFolder) {
  const std::string t = Tree / "t";
  fs::create_directories(t + "/dir");
  fs::create_directories(t + "/shut");
  fs::create_directories(t + "/blind/sub");
  Tree.Write("t/blind/f", "12345");
  for (const auto& [name, size] : std::initializer_list<std::pair<const char*, size_t>>{
           {"s0", 0}, {"s1023", 1023}, {"s1024", 1024}, {"s1025", 1025}})
    Tree.Write(std::string("t/") + name, std::string(size, 'x'));
  fs::resize_file(Tree.Write("t/big", ""), 5ull << 30);  // sparse
  Tree.Write("t/tab\tand space.txt", "");
  Tree.Write("t/bad\xff", "");
  Tree.Write("t/.hidden", "");
  fs::create_symlink("dir", t + "/linkdir");
  fs::create_symlink("s1024", t + "/linkfile");
  fs::create_symlink("loop", t + "/loop");
  // The probe runs as a user without privileges (so a folder can be shut to it), who owns
  // the tree as its user would.
  fs::create_directories(Tree / "home/Desktop");
  Tree.Write("home/Desktop/note", "");
  chmod(Tree.Path().c_str(), 0755);
  if (geteuid() == 0) {
    ASSERT_EQ(system(("chown -hR 65534:65534 '" + t + "' '" + (Tree / "home") + "'").c_str()), 0);
  }
  chmod((t + "/shut").c_str(), 0);
  chmod((t + "/blind").c_str(), 0444);  // read, not searched: names and types, nothing more

  const testing::ProbeRun run = RunList(t, Tree / "home");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string expected =
      "blind\tblind\t" + t + "/blind\tR\t\tFile Folder\t1\t\n" +
      "dir\tdir\t" + t + "/dir\t\t\tFile Folder\t1\t\n" +
      "linkdir\tlinkdir\t" + t + "/linkdir\t\t\tFile Folder\t1\t\n" +
      "shut\tshut\t" + t + "/shut\tR\t\tFile Folder\t1\t\n" +
      ".hidden\t.hidden\t" + t + "/.hidden\tAH\t0\t.HIDDEN File\t0\t1 KB\n" +
      "bad\xef\xbf\xbd\tbad\xef\xbf\xbd\t" + t + "/bad\xff\tA\t0\t File\t0\t1 KB\n" +
      "big\tbig\t" + t + "/big\tA\t5,368,709,120\t File\t0\t5,242,880 KB\n" +
      "linkfile\tlinkfile\t" + t + "/linkfile\tA\t1,024\t File\t0\t1 KB\n" +
      "loop\tloop\t" + t + "/loop\tA\t0\t File\t0\t1 KB\n" +
      "s0\ts0\t" + t + "/s0\tA\t0\t File\t0\t1 KB\n" +
      "s1023\ts1023\t" + t + "/s1023\tA\t1,023\t File\t0\t1 KB\n" +
      "s1024\ts1024\t" + t + "/s1024\tA\t1,024\t File\t0\t1 KB\n" +
      "s1025\ts1025\t" + t + "/s1025\tA\t1,025\t File\t0\t1 KB\n" +
      // A tab in a name is printed escaped, so the line keeps its eight fields.
      "tab\\x09and space.txt\ttab\\x09and space.txt\t" + t + "/tab\\x09and space.txt\tA\t0\t.TXT File\t0\t1 KB\n";
  EXPECT_EQ(run.out, expected);

  const struct {
    std::string path;
    int status;
    std::string out, err;
  } cases[] = {
      {t + "/shut", 2, "", "shell_probe: " + t + "/shut: Access is denied.\n"},
      {t + "/blind", 0,
       "sub\tsub\t" + t + "/blind/sub\t\t\tFile Folder\t1\t\nf\tf\t" + t + "/blind/f\t\t0\t File\t0\t1 KB\n", ""},
      {t + "/blind/sub", 2, "", "shell_probe: " + t + "/blind/sub: Trying to create a TNamespace on a non existant File object\n"},
      {t + "/s0", 2, "", "shell_probe: " + t + "/s0: not a folder\n"},
      {t + "/absent", 2, "", "shell_probe: " + t + "/absent: Trying to create a TNamespace on a non existant File object\n"},
      {t + "/loop", 2, "", "shell_probe: " + t + "/loop: not a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const testing::ProbeRun r = RunList(c.path, Tree / "home");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  // "" is the desktop: Home, the root, then the desktop folder's entries.
  const testing::ProbeRun desktop = RunList("", Tree / "home");
  EXPECT_EQ(desktop.status, 0);
  EXPECT_EQ(desktop.out.substr(0, desktop.out.find('\n') + 1), "home\thome\t" + (Tree / "home") + "\t\t\tFile Folder\t1\t\n");
  EXPECT_NE(desktop.out.find("\n/\t/\t/\t"), std::string::npos);
  EXPECT_NE(desktop.out.find("note\tnote\t" + (Tree / "home/Desktop/note")), std::string::npos);
  fs::remove(t + "/loop");  // the tree's removal would stop at it
}

// Every answer about a folder that cannot be looked at gives its own reason, never a "no" or
// a word for all: short of descriptors (the folder still there), and a folder just past the
// path limit (a child its parent lists). "validate list child subfolder own": the Win32 error
// of each answer, 0 for an answer.
TEST_F(ShellEnumerationTreeTest, AnswersAboutAFolderThatCannotBeLookedAtGiveTheirReason) {
  const auto code = [](HRESULT hr) { return SUCCEEDED(hr) ? 0 : FileErrorOfResult(hr); };
  const auto answers = [&](TNamespace* Folder) {
    bool has = true;
    uint32_t attributes = 0;
    std::string out = std::to_string(code(Folder->Validate()));
    SetLastError(12345);
    Folder->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders}, nullptr, nullptr);
    out += " " + std::to_string(GetLastError());
    out += " " + std::to_string(code(Folder->HasEnumeratedChild(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, has)));
    out += " " + std::to_string(code(Folder->HasSubFolder(has)));
    out += " " + std::to_string(code(Folder->QueryAttributes(SFGAO_HASSUBFOLDER, true, false, attributes)));
    return has ? out + " (has)" : out;
  };

  win::testing::DeepFolders chain(Tree.Path());
  std::unique_ptr<TNamespace> top(Item(chain.LastNamed()));
  std::unique_ptr<TNamespace> deep;
  top->EnumerateChildrenEx(nullptr, {foFolders}, [&](HWND, PItemIDList child, TNamespace* parent, void*, bool&) {
    deep.reset(new TNamespace(child, parent));
    return true;
  }, nullptr);
  ASSERT_NE(deep, nullptr);
  // Its own attributes are its parent's, which a path still names.
  EXPECT_EQ(answers(deep.get()), "206 206 206 206 0");

  std::unique_ptr<TNamespace> d(Item(Tree / "d"));
  d->ShellFolderIntf();
  const std::string shortAnswers = win::testing::InChild([&] {
    win::testing::OpenFileLimit limit(win::testing::OpenFileLimit::Held() + 8);
    std::string out;
    {
      const win::testing::DescriptorShortage shortage;
      out = answers(d.get());
    }
    return out + " / " + answers(d.get());
  });
  EXPECT_EQ(shortAnswers, "0 4 4 4 4 / 0 0 0 0 0 (has)");
}

// The probe lists the lowest folder of a chain a path still names, with the folder below it
// that no path can name; asked for that one it ends with 2, never with an empty listing.
TEST_F(ShellEnumerationTest, ProbeListsToTheEndOfAChainPastThePathLimit) {
  win::testing::DeepFolders chain(Tree.Path());
  chain.WriteAtEveryLevel("f", 10);
  const std::string& name = chain.Below();
  const testing::ProbeRun last = testing::RunProbe("list '" + chain.LastNamed() + "'", "HOME='" + (Tree / "home") + "' ");
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.out.substr(0, name.size() * 2 + 2), name + "\t" + name + "\t");
  EXPECT_NE(last.out.find("\nf\tf\t"), std::string::npos) << last.out;
  const testing::ProbeRun below =
      testing::RunProbe("list '" + chain.LastNamed() + "/" + name + "'", "HOME='" + (Tree / "home") + "' ");
  EXPECT_EQ(below.status, 2);
  EXPECT_EQ(below.out, "");
  EXPECT_EQ(below.err, "shell_probe: " + chain.LastNamed() + "/" + name + ": " +
                           win::WidePathToPosix(win::FileErrorText(int(win::ERROR_FILENAME_EXCED_RANGE))) + "\n");
}


// Every errno keeps its own reason: only "no such entry" says an item is gone, and an errno
// the table does not know is a general failure, never "not found".
TEST(ErrnoReasons, OnlyNoSuchEntryMeansGone) {
  const struct {
    int error;
    DWORD code;
    const char16_t* text;
  } cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
      {ENOTDIR, ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
      {EIO, ERROR_IO_DEVICE, u"The request could not be performed because of an I/O device error."},
      {ESTALE, ERROR_DEV_NOT_EXIST, u"The specified network resource or device is no longer available."},
      {ENOTCONN, ERROR_DEV_NOT_EXIST, u"The specified network resource or device is no longer available."},
      {ELOOP, ERROR_CANT_RESOLVE_FILENAME, u"The name of the file cannot be resolved by the system."},
      {ENOSPC, ERROR_DISK_FULL, u"There is not enough space on the disk."},
      {EROFS, ERROR_WRITE_PROTECT, u"The media is write protected."},
      {EDQUOT, ERROR_DISK_QUOTA_EXCEEDED, u"The requested operation cannot be completed due to a disk quota violation."},
      {EPROTO, ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
      {4242, ERROR_GEN_FAILURE, u"A device attached to the system is not functioning."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(Win32ErrorOfErrno(c.error), c.code);
    EXPECT_EQ(DWORD(FileErrorOf(c.error)), c.code);
    EXPECT_EQ(FileErrorText(int(c.code)), c.text);
    EXPECT_EQ(ItemGone(HRESULT_FROM_WIN32(c.code)), c.error == ENOENT || c.error == ENOTDIR);
  }
  EXPECT_EQ(FileErrorOfResult(E_FAIL), int(ERROR_GEN_FAILURE));
  EXPECT_EQ(FileErrorOfResult(E_OUTOFMEMORY), 14);
}

// A folder on a failing disk (the platform's listing faults stand for it): its listing fails
// for the disk's reason, whether opening it or reading it fails, and "has subfolders" of it is
// that error, not "no"; the folder itself, which can no longer be looked at, is not gone. An
// entry that cannot be looked at in a folder that lists is kept as the listing gave it.
TEST_F(ShellEnumerationTreeTest, AFailingDiskGivesItsReasonNeverNotFoundOrEmpty) {
  struct Faults {
    ~Faults() { detail::ClearListingFaults(); }
  } faults;
  const auto code = [](HRESULT hr) { return SUCCEEDED(hr) ? 0 : DWORD(FileErrorOfResult(hr)); };
  const struct {
    int error;
    detail::ListingStep step;
    DWORD code;
  } cases[] = {
      {EIO, detail::ListingStep::Open, ERROR_IO_DEVICE},   {EIO, detail::ListingStep::Read, ERROR_IO_DEVICE},
      {ESTALE, detail::ListingStep::Read, ERROR_DEV_NOT_EXIST}, {ENOSPC, detail::ListingStep::Open, ERROR_DISK_FULL},
      {EPROTO, detail::ListingStep::Read, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.error) + (c.step == detail::ListingStep::Open ? " open" : " read"));
    std::unique_ptr<TNamespace> d(Item(Tree / "d"));
    std::unique_ptr<TNamespace> sub(Item(Tree / "d/sub"));
    detail::SetListingFault(Tree / "d", c.step, c.error);
    detail::SetListingFault(Tree / "d", detail::ListingStep::Look, c.error);
    SetLastError(0);
    EXPECT_EQ(d->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders}, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), c.code);
    bool has = true;
    EXPECT_EQ(code(d->HasEnumeratedChild(SHCONTF_FOLDERS, has)), c.code);
    EXPECT_FALSE(has);
    std::unique_ptr<TNamespace> parent(Item(Tree.Path()));
    std::unique_ptr<TNamespace> again;
    parent->EnumerateChildrenEx(nullptr, {foFolders}, [&](HWND, PItemIDList child, TNamespace* p, void*, bool&) {
      std::unique_ptr<TNamespace> item(new TNamespace(child, p));
      if (item->DisplayNameInFolder() == u"d") again = std::move(item);
      return true;
    }, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(code(again->HasSubFolder(has)), c.code) << "has subfolders";
    // The folder's children can no longer be looked at: an error, not gone.
    EXPECT_EQ(code(sub->Validate()), c.code);
    EXPECT_FALSE(ItemGone(sub->Validate()));
    detail::ClearListingFaults();

    // Only looking at the entries fails: every one is listed, as the listing saw it.
    detail::SetListingFault(Tree / "d", detail::ListingStep::Look, c.error);
    EXPECT_EQ(Names(d.get(), {foFolders, foNonFolders, foHidden}),
              (std::vector<std::string>{".hf", ".hsub", "f.txt", "linkdir", "sub"}));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(Names(d.get(), {foFolders}), (std::vector<std::string>{"sub"}));  // the link shows as the listing typed it
    detail::ClearListingFaults();
  }
  std::unique_ptr<TNamespace> d(Item(Tree / "d"));
  EXPECT_EQ(Names(d.get(), {foFolders}), (std::vector<std::string>{"linkdir", "sub"}));
}

// Memory running out while a folder of 20,000 entries is listed (in a child process whose
// address space is lowered step by step, from none to spare to enough): each listing (a
// shell listing, a copy of one, a search by pattern) ends, whole or with its out-of-memory
// error, and every descriptor it opened is closed again.
TEST_F(ShellEnumerationTest, ListingWithMemoryRunningOutFailsAndKeepsNoDescriptor) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's reserved shadow memory leaves no address-space limit to lower";
#else
  constexpr int Entries = 20000;
  ASSERT_TRUE(win::testing::MakeEmptyFiles(Tree / "many", Entries));
  std::unique_ptr<TNamespace> many(Item(Tree / "many"));
  many->ShellFolderIntf();
  const std::string answer = win::testing::InChild([&]() -> std::string {
    std::string wrong;
    int failed = 0;
    const rlim_t held = win::testing::OpenFileLimit::Held();
    const std::string pattern = Tree / "many/*";
    ComPtr<IEnumIDList> listed;
    if (many->ShellFolderIntf()->EnumObjects(nullptr, SHCONTF_NONFOLDERS, listed.GetAddressOf()) != S_OK)
      return std::string("no listing to copy");
    for (size_t margin = 0; margin <= size_t(512) << 20; margin = margin ? margin * 2 : 64 << 10) {
      int count = 0;
      DWORD error = 0, searchError = 0;
      HRESULT hr = S_OK, cloned = S_OK;
      HANDLE search = INVALID_HANDLE_VALUE;
      {
        const win::testing::MemoryShortage shortage(margin);
        SetLastError(0);
        count = many->EnumerateChildrenEx(nullptr, {foFolders, foNonFolders}, nullptr, nullptr);
        error = GetLastError();
        ComPtr<IEnumIDList> items, copy;
        hr = many->ShellFolderIntf()->EnumObjects(nullptr, SHCONTF_NONFOLDERS, items.GetAddressOf());
        cloned = listed->Clone(copy.GetAddressOf());
        WIN32_FIND_DATAA found;
        search = FindFirstFileA(pattern.c_str(), &found);
        searchError = search == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
      }
      if (search != INVALID_HANDLE_VALUE) FindClose(search);
      if (hr != S_OK && hr != E_OUTOFMEMORY) wrong += " EnumObjects: " + std::to_string(hr) + ";";
      if (cloned != S_OK && cloned != E_OUTOFMEMORY) wrong += " Clone: " + std::to_string(cloned) + ";";
      if (searchError != ERROR_SUCCESS && searchError != ERROR_NOT_ENOUGH_MEMORY)
        wrong += " FindFirstFile: " + std::to_string(searchError) + ";";
      if (win::testing::OpenFileLimit::Held() != held) wrong += " descriptors left open;";
      if (count == Entries && error == ERROR_SUCCESS) break;
      ++failed;
      if (count != 0 || (error != 14 && error != ERROR_NOT_ENOUGH_MEMORY))
        wrong += " " + std::to_string(margin >> 10) + " KB: " + std::to_string(count) + ", error " + std::to_string(error) + ";";
    }
    if (!failed) wrong += " memory never ran out;";
    return wrong;
  });
  EXPECT_EQ(answer, "");
#endif
}
}  // namespace
}  // namespace shell
