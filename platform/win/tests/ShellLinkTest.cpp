// The shell-link class over symbolic links: made without registration, loaded read-only,
// its target as an absolute path and as an item list, its other texts empty.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/win/com/ClassTable.h"
#include "platform/win/com/Stream.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/shell/ShellLink.h"
#include "platform/win/tests/ShellTestSupport.h"

namespace win::testing {
namespace {

namespace fs = std::filesystem;

class ShellLinkTest : public ShellTree {
protected:
  // The interface type picks the id asked for, so the same helper makes the wide and the 8-bit
  // face.
  template <class I>
  ComPtr<I> Make() {
    ComPtr<I> link;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, I::iid,
                               reinterpret_cast<void**>(link.GetAddressOf())),
              S_OK);
    return link;
  }
  // Returns another interface of the same object, so what is loaded through it changes what `link`
  // answers.
  static ComPtr<IPersistFile> FileOf(IUnknown* link) {
    ComPtr<IPersistFile> file;
    EXPECT_EQ(link->QueryInterface(IPersistFile::iid, reinterpret_cast<void**>(file.GetAddressOf())), S_OK);
    return file;
  }
};

// A relative target counts from the folder the link is in: "dir" in "t/rel" becomes "t/dir". Just
// one step is followed and ".." stays in the text. A dangling link still loads and gives its path,
// but no item list, since there is nothing to list.
TEST_F(ShellLinkTest, ReadsTheTargetsOfSymbolicLinks) {
  tree.Folder("t/dir");
  tree.File("t/dir/f.txt", "x");
  fs::create_symlink("dir", tree / "t/rel");
  fs::create_symlink(tree / "t/dir/f.txt", tree / "t/abs");
  fs::create_symlink("dir/../dir/f.txt", tree / "t/dots");
  fs::create_symlink("gone", tree / "t/dangling");
  const struct {
    const char* link;
    std::string path;
    bool listed;
  } cases[] = {
      {"t/rel", tree / "t/dir", true},
      {"t/abs", tree / "t/dir/f.txt", true},
      {"t/dots", tree / "t/dir/../dir/f.txt", true},  // not resolved further
      {"t/dangling", tree / "t/gone", false},
  };
  // One object serves all rows, so each Load must replace what the row before left behind.
  ComPtr<IShellLinkW> link = Make<IShellLinkW>();
  ComPtr<IPersistFile> file = FileOf(link.Get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(file->Load(PosixPathToWide(tree / c.link).c_str(), STGM_READ), S_OK);
    WCHAR path[MAX_PATH];
    WIN32_FIND_DATAW data;
    EXPECT_EQ(link->GetPath(path, MAX_PATH, &data, SLGP_UNCPRIORITY), S_OK);
    EXPECT_EQ(WidePathToPosix(path), c.path);
    // "f.txt" holds one byte; the folder and the missing target report size 0.
    EXPECT_EQ(data.nFileSizeLow, c.listed && c.path.ends_with(".txt") ? 1u : 0u);
    PIDLIST_ABSOLUTE pidl = nullptr;
    const HRESULT listed = link->GetIDList(&pidl);
    EXPECT_EQ(SUCCEEDED(listed), c.listed);
    if (c.listed) EXPECT_EQ(ParsePath(c.path).Bytes(), Pidl(pidl).Bytes());
    else EXPECT_EQ(pidl, nullptr);
  }
  // The 8-bit face gives the same path as its bytes, cut to the buffer.
  ComPtr<IShellLinkA> narrow;
  ASSERT_EQ(link->QueryInterface(IShellLinkA::iid, reinterpret_cast<void**>(narrow.GetAddressOf())), S_OK);
  ASSERT_EQ(file->Load(PosixPathToWide(tree / "t/rel").c_str(), STGM_READ), S_OK);
  char bytes[8];
  EXPECT_EQ(narrow->GetPath(bytes, sizeof bytes, nullptr, 0), S_OK);
  // Eight bytes hold seven of the path and the terminator, and the cut still counts as success.
  EXPECT_EQ(std::string(bytes), (tree / "t/dir").substr(0, 7));
  EXPECT_EQ(narrow->GetPath(bytes, 0, nullptr, 0), E_INVALIDARG);
}

TEST_F(ShellLinkTest, OtherTextsAreEmptyAndNothingIsWritten) {
  tree.Folder("t");
  tree.File("t/f", "x");
  fs::create_symlink("f", tree / "t/link");
  // lstat looks at the link itself; stat would follow it to "f" and miss a rewritten link.
  struct stat before {};
  lstat((tree / "t/link").c_str(), &before);
  ComPtr<IShellLinkA> link = Make<IShellLinkA>();
  ComPtr<IPersistFile> file = FileOf(link.Get());
  const std::u16string name = PosixPathToWide(tree / "t/link");
  ASSERT_EQ(file->Load(name.c_str(), STGM_READWRITE), S_OK);
  // The variables start with values that differ from the expected ones, so a call that succeeds
  // without writing its answer is noticed.
  char text[16] = "junk";
  int index = 7;
  EXPECT_EQ(link->GetArguments(text, 16), S_OK);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(link->GetDescription(text, 16), S_OK);
  EXPECT_EQ(link->GetWorkingDirectory(text, 16), S_OK);
  EXPECT_EQ(link->GetIconLocation(text, 16, &index), S_OK);
  EXPECT_EQ(index, 0);
  WORD hotKey = 1;
  int show = 0;
  EXPECT_EQ(link->GetHotkey(&hotKey), S_OK);
  EXPECT_EQ(hotKey, 0);
  EXPECT_EQ(link->GetShowCmd(&show), S_OK);
  EXPECT_EQ(show, 1);
  EXPECT_EQ(link->SetArguments("x"), E_NOTIMPL);
  // Save reports success but leaves the link as it was, which the times and the target below
  // confirm.
  EXPECT_EQ(file->Save(name.c_str(), TRUE), S_OK);
  EXPECT_EQ(file->IsDirty(), S_FALSE);
  WCHAR* current = nullptr;
  EXPECT_EQ(file->GetCurFile(&current), S_OK);
  EXPECT_EQ(std::u16string(current), name);
  // GetCurFile allocates the text with the COM task allocator, and the caller frees it.
  CoTaskMemFree(current);
  struct stat after {};
  lstat((tree / "t/link").c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // The nanoseconds matter, because a rewrite within the same second would leave tv_sec equal.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(fs::read_symlink(tree / "t/link"), "f");
}

// After a failed Load the object is as good as empty: its getters answer S_FALSE, which
// SUCCEEDED() accepts, so callers have to compare with S_OK.
TEST_F(ShellLinkTest, WhatIsNotALinkFailsToLoad) {
  tree.Folder("t/dir");
  tree.File("t/plain", "x");
  ComPtr<IShellLinkW> link = Make<IShellLinkW>();
  ComPtr<IPersistFile> file = FileOf(link.Get());
  for (const std::string& path : {tree / "t/plain", tree / "t/dir", tree / "t/absent"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(FAILED(file->Load(PosixPathToWide(path).c_str(), STGM_READ)));
    // The buffer starts filled, so the zero checked below must have been written by GetPath.
    WCHAR text[4] = u"abc";
    EXPECT_EQ(link->GetPath(text, 4, nullptr, 0), S_FALSE);
    EXPECT_EQ(text[0], 0);
    PIDLIST_ABSOLUTE pidl = nullptr;
    EXPECT_EQ(link->GetIDList(&pidl), S_FALSE);
    WCHAR* current = nullptr;
    EXPECT_EQ(file->GetCurFile(&current), S_FALSE);
    // Freeing null does nothing, so this is right whether or not a text came back.
    CoTaskMemFree(current);
  }
  EXPECT_EQ(file->Load(nullptr, STGM_READ), E_INVALIDARG);
  // Other interfaces are not offered; a registered class of the same id would come first.
  ComPtr<IUnknown> other;
  // The class is found here but lacks the interface; in the next call the class itself is not
  // available as a local server, hence the different error.
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellFolder,
                             reinterpret_cast<void**>(other.GetAddressOf())),
            E_NOINTERFACE);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellLinkW,
                             reinterpret_cast<void**>(other.GetAddressOf())),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace win::testing
