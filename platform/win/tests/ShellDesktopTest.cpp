// The desktop and its children, the folders behind them as the environment names them,
// special folders, find data and file information with the system image list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/shell/FileInfo.h"
#include "platform/win/shell/ItemLayout.h"
#include "platform/win/shell/ShellPaths.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/shell/SystemIcons.h"
#include "platform/win/tests/ItemListBytes.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/controls/CommCtrl.h"

using namespace win;
using namespace win::testing;

namespace {

// Asks the desktop for the name, so `pidl` must start at the desktop: a desktop child, a
// root-based list, or the bare list end for the desktop itself.
std::string PathOf(LPCITEMIDLIST pidl) { return WidePathToPosix(NameOf(Desktop().Get(), pidl, SHGDN_FORPARSING)); }

using DesktopNamespace = ShellTree;

}  // namespace

TEST_F(DesktopNamespace, ChildrenAreHomeTheRootAndTheDesktopFolder) {
  tree.Folder("desk/Projects");
  tree.File("desk/notes.txt");
  tree.File("desk/.secret");
  ComPtr<IShellFolder> desktop = Desktop();
  using Names = std::vector<std::string>;
  const std::string home = tree / "home";
  // Home and the root come before the desktop folder's own entries, folders come before files, and
  // ".secret" is left out because hidden entries were not asked for.
  EXPECT_EQ(Listed(desktop.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), (Names{"home", "/", "Projects", "notes.txt"}));
  EXPECT_EQ(Listed(desktop.Get(), SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN), (Names{".secret", "notes.txt"}));

  ComPtr<IEnumIDList> items;
  ASSERT_EQ(desktop->EnumObjects(nullptr, SHCONTF_FOLDERS, items.GetAddressOf()), S_OK);
  Pidl children[3];
  // Next may be given a null count pointer only when a single item is asked for, hence the loop
  // instead of one call for three.
  for (Pidl& child : children) ASSERT_EQ(items->Next(1, &child.p, nullptr), S_OK);
  // The bytes show how a child is stored: Home and the root are a bare kind without a name, so
  // their path is looked up when it is needed, while a folder carries its name relative to the
  // desktop folder.
  EXPECT_EQ(children[0].Bytes(), Item(ItemKind::Home) + kListEnd);
  EXPECT_EQ(children[1].Bytes(), Item(ItemKind::Root) + kListEnd);
  EXPECT_EQ(children[2].Bytes(), Item(ItemKind::Folder, "Projects") + kListEnd);
  EXPECT_EQ(PathOf(children[0].get()), home);
  EXPECT_EQ(PathOf(children[1].get()), "/");
  EXPECT_EQ(PathOf(children[2].get()), tree / "desk/Projects");
  EXPECT_EQ(NameOf(desktop.Get(), children[1].get(), SHGDN_NORMAL), u"/");

  // A desktop child is not the root-based list of the same folder, though both name it.
  const Pidl rooted = ParsePath(tree / "desk/Projects");
  // The rooted list starts with the root item and the child with a folder item, so comparing lists
  // cannot tell that two of them name the same folder; compare paths for that.
  EXPECT_FALSE(ILIsEqual(children[2].get(), rooted.get()));
  EXPECT_EQ(PathOf(rooted.get()), PathOf(children[2].get()));

  // The desktop itself.
  const Pidl self = FromBytes(kListEnd);
  EXPECT_EQ(NameOf(desktop.Get(), self.get(), SHGDN_NORMAL), u"Desktop");
  EXPECT_EQ(PathOf(self.get()), tree / "desk");
  // `bits` is both question and answer. Three attributes go in and two come back: the desktop does
  // not claim to be part of the file system, although it has a path. A count of 0 asks about the
  // folder itself.
  SFGAOF bits = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER;
  ASSERT_EQ(desktop->GetAttributesOf(0, nullptr, &bits), S_OK);
  EXPECT_EQ(bits, SFGAO_FOLDER | SFGAO_HASSUBFOLDER);

  // Home and the root stay where they are; the others may go where their folder lets them.
  constexpr SFGAOF moves = SFGAO_CANMOVE | SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANLINK;
  // The mask holds every attribute of interest, so a move bit that Home wrongly granted would show
  // up in the answer.
  EXPECT_EQ(Attributes(desktop.Get(), children[0].get(), moves | SFGAO_FILESYSTEM | SFGAO_FOLDER),
            SFGAO_FILESYSTEM | SFGAO_FOLDER);
  EXPECT_EQ(Attributes(desktop.Get(), children[1].get(), moves | SFGAO_FOLDER), SFGAO_FOLDER);
  EXPECT_EQ(Attributes(desktop.Get(), children[2].get(), moves), moves);

  // Binding to Home lists $HOME.
  tree.File("home/in-home");
  EXPECT_EQ(Listed(Bind(desktop.Get(), children[0].get()).Get(), SHCONTF_NONFOLDERS), Names{"in-home"});
}

// The order of precedence is the variable, then user-dirs.dirs, then ~/Desktop, then $HOME. Both
// "FromDirs" and "Desktop" exist during the whole table, so a row passes because its source ranks
// first and not because the others are absent. A variable that names a missing folder is passed
// over.
TEST_F(DesktopNamespace, TheDesktopFolderComesFromTheEnvironment) {
  tree.Folder("home/FromDirs");
  tree.Folder("home/Desktop");
  tree.Folder("config");
  const std::string dirs = "# comment\nXDG_DESKTOP_DIR=\"$HOME/FromDirs\"\n";
  const struct {
    const char* what;
    std::optional<std::string> xdgDesktop, xdgConfig, userDirs;
    std::string expected;
  } cases[] = {
      {"the variable", tree / "desk", std::nullopt, std::nullopt, tree / "desk"},
      {"user-dirs.dirs in ~/.config", std::nullopt, std::nullopt, dirs, tree / "home/FromDirs"},
      {"user-dirs.dirs in $XDG_CONFIG_HOME", std::nullopt, tree / "config", dirs, tree / "home/FromDirs"},
      {"~/Desktop", std::nullopt, std::nullopt, std::nullopt, tree / "home/Desktop"},
      {"a variable naming nothing", tree / "nowhere", std::nullopt, std::nullopt, tree / "home/Desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both variables are set or unset in each turn, so nothing is carried over from the row
    // before.
    env.Set("XDG_DESKTOP_DIR", c.xdgDesktop).Set("XDG_CONFIG_HOME", c.xdgConfig);
    const std::string config = c.xdgConfig.value_or(tree / "home/.config");
    // The second row leaves its file in ~/.config, where the "~/Desktop" row would find it and
    // answer "FromDirs".
    std::remove((config + "/user-dirs.dirs").c_str());
    // File() takes a path relative to the tree, so the tree's path and the slash after it are cut
    // off: "/tmp/t/home/.config" in a tree at "/tmp/t" becomes "home/.config".
    if (c.userDirs) tree.File(config.substr(tree.Path().size() + 1) + "/user-dirs.dirs", *c.userDirs);
    EXPECT_EQ(DesktopDirectory(), c.expected);
    EXPECT_EQ(PathOf(FromBytes(kListEnd).get()), c.expected);
  }
  // Without any of them the desktop is $HOME.
  env.Set("XDG_DESKTOP_DIR", std::nullopt).Set("XDG_CONFIG_HOME", std::nullopt);
  // With the folder gone the last fallback but one fails too; rmdir suffices because nothing was
  // put into it.
  rmdir((tree / "home/Desktop").c_str());
  std::remove((tree / "home/.config/user-dirs.dirs").c_str());
  EXPECT_EQ(DesktopDirectory(), tree / "home");
  // Without $HOME the account's home folder counts.
  env.Set("HOME", std::nullopt);
  // The account's folder differs between machines, so the test asks only for an absolute path.
  EXPECT_TRUE(HomeDirectory().starts_with('/'));
}

// A folder is located by its variable or its default, and the call fails where neither applies.
// The ids without a counterpart in the file system, such as drives, printers and the recycle bin,
// fail in the same way as a missing templates folder.
TEST_F(DesktopNamespace, NamedFoldersFollowTheEnvironment) {
  tree.Folder("docs");
  tree.Folder("templates");
  tree.Folder("cfg");
  const struct {
    const char* what;
    int csidl;
    std::vector<std::pair<std::string, std::optional<std::string>>> variables;
    std::optional<std::string> expected;  // nothing: the folder does not exist
  } cases[] = {
      {"desktop directory", CSIDL_DESKTOPDIRECTORY, {}, tree / "desk"},
      {"documents by variable", CSIDL_PERSONAL, {{"XDG_DOCUMENTS_DIR", tree / "docs"}}, tree / "docs"},
      {"documents default to home", CSIDL_PERSONAL, {}, tree / "home"},
      {"config by variable", CSIDL_APPDATA, {{"XDG_CONFIG_HOME", tree / "cfg"}}, tree / "cfg"},
      {"config by default", CSIDL_APPDATA, {}, tree / "home/.config"},
      {"templates", CSIDL_TEMPLATES | CSIDL_FLAG_CREATE, {{"XDG_TEMPLATES_DIR", tree / "templates"}}, tree / "templates"},
      {"no templates", CSIDL_TEMPLATES, {}, std::nullopt},
      {"drives", CSIDL_DRIVES, {}, std::nullopt},
      {"network", CSIDL_NETWORK, {}, std::nullopt},
      {"recycle bin", CSIDL_BITBUCKET, {}, std::nullopt},
      {"history", CSIDL_HISTORY, {}, std::nullopt},
      {"favorites", CSIDL_FAVORITES, {}, std::nullopt},
      {"programs", CSIDL_PROGRAMS, {}, std::nullopt},
      {"control panel", CSIDL_CONTROLS, {}, std::nullopt},
      {"printers", CSIDL_PRINTERS, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must live inside the loop: the row "documents default to home" follows one that sets
    // XDG_DOCUMENTS_DIR and would still see "docs" if that setting outlived its turn. The two
    // config rows depend on this as well.
    ScopedEnvironment local;
    for (const auto& [name, value] : c.variables) local.Set(name, value);
    Pidl pidl;
    const HRESULT hr = SHGetSpecialFolderLocation(nullptr, c.csidl, &pidl.p);
    if (!c.expected) {
      EXPECT_EQ(hr, E_FAIL);
      // A caller that looks at the pointer instead of the result must also see that there is no
      // folder.
      EXPECT_EQ(pidl.p, nullptr);
      continue;
    }
    ASSERT_EQ(hr, S_OK);
    EXPECT_TRUE(pidl.Bytes().starts_with(Item(ItemKind::Root)));  // root-based, never a desktop child
    EXPECT_EQ(PathOf(pidl.get()), *c.expected);
  }
  Pidl desktop;
  // CSIDL_DESKTOP is the namespace's top and gives the empty list, unlike CSIDL_DESKTOPDIRECTORY
  // in the table, which gives the root-based list of the folder behind it.
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop.p), S_OK);
  EXPECT_EQ(desktop.Bytes(), kListEnd);

  // The documents folder's parsing name leads to the same list.
  env.Set("XDG_DOCUMENTS_DIR", tree / "docs");
  Pidl parsed;
  ASSERT_EQ(Parse(Desktop().Get(), u"::{450D8FBA-AD25-11D0-98A8-0800361B1103}", parsed), S_OK);
  EXPECT_EQ(PathOf(parsed.get()), tree / "docs");
}

TEST_F(DesktopNamespace, FindDataOfItemsThroughTheirFolders) {
  tree.File("desk/on-desk.txt", "123");
  const std::string file = tree.File("home/doc.txt", "hello");
  tree.Link("home/doc-link", file);
  // A desktop child through the desktop folder's own folder, as the library asks for it.
  ComPtr<IShellFolder> deskFolder = BindPath(tree / "desk");
  Pidl onDesk;
  ASSERT_EQ(Parse(deskFolder.Get(), u"on-desk.txt", onDesk), S_OK);
  WIN32_FIND_DATAW w;
  ASSERT_EQ(SHGetDataFromIDListW(deskFolder.Get(), onDesk.get(), SHGDFIL_FINDDATA, &w, sizeof w), S_OK);
  EXPECT_EQ(std::u16string(w.cFileName), u"on-desk.txt");
  // The file holds "123", so its size is 3.
  EXPECT_EQ(w.nFileSizeLow, 3u);
  EXPECT_EQ(w.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  // The same one-item list works against the desktop as well, since the desktop shows this
  // folder's entries as its own children.
  ASSERT_EQ(SHGetDataFromIDListW(Desktop().Get(), onDesk.get(), SHGDFIL_FINDDATA, &w, sizeof w), S_OK);

  ComPtr<IShellFolder> home = BindPath(tree / "home");
  Pidl link;
  ASSERT_EQ(Parse(home.Get(), u"doc-link", link), S_OK);
  WIN32_FIND_DATAA a;
  ASSERT_EQ(SHGetDataFromIDListA(home.Get(), link.get(), SHGDFIL_FINDDATA, &a, sizeof a), S_OK);
  EXPECT_STREQ(a.cFileName, "doc-link");
  EXPECT_EQ(a.nFileSizeLow, 5u);  // the target's
  // The name is the link's own, the size is that of "hello" in the target, and the reparse-point
  // bit is what tells the link from a plain file.
  EXPECT_EQ(a.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT);

  // Each of these calls spoils one argument of the working call above: another format, a buffer
  // one byte short of the structure, and no folder.
  EXPECT_EQ(SHGetDataFromIDListW(home.Get(), link.get(), SHGDFIL_DESCRIPTIONID, &w, sizeof w), E_INVALIDARG);
  EXPECT_EQ(SHGetDataFromIDListW(home.Get(), link.get(), SHGDFIL_FINDDATA, &w, sizeof w - 1), E_INVALIDARG);
  EXPECT_EQ(SHGetDataFromIDListW(nullptr, link.get(), SHGDFIL_FINDDATA, &w, sizeof w), E_INVALIDARG);
}

// A file must get the same icon whether it is asked for by its item list or by a bare name with
// attributes, or views that mix the two ways would show different pictures. "photo.PNG" checks
// that the case of the extension does not matter; an unknown extension and a missing one both fall
// back to the document icon.
TEST_F(DesktopNamespace, IconIndexesAreTheSameByListAndByAttributes) {
  const struct {
    const char* name;
    bool folder;
    int icon;
  } cases[] = {
      {"photo.PNG", false, IconImage},   {"notes.txt", false, IconText},  {"tool.exe", false, IconExecutable},
      {"readme.zyxwv", false, IconDocument}, {"noext", false, IconDocument}, {"sub", true, IconFolder},
      {"song.mp3", false, IconAudio},    {"src.cpp", false, IconSource},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.folder ? tree.Folder(std::string("home/") + c.name) : tree.File(std::string("home/") + c.name);
    const Pidl pidl = ParsePath(path);
    for (UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON}) {
      SHFILEINFOW byList{}, byName{};
      // With SHGFI_PIDL the first argument is read as an item list, which is why a pointer of
      // another type is cast to a string. With SHGFI_SYSICONINDEX the return value is the image
      // list that the index belongs to.
      const DWORD_PTR list = SHGetFileInfoW(reinterpret_cast<const WCHAR*>(pidl.get()), 0, &byList, sizeof byList,
                                            SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SHELLICONSIZE | size);
      EXPECT_EQ(list, reinterpret_cast<DWORD_PTR>(SystemImageList(size == SHGFI_SMALLICON)));
      // The bare name is not a path into the tree, so the icon has to come from the extension and
      // the attributes passed in.
      SHGetFileInfoW(PosixPathToWide(c.name).c_str(), c.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &byName,
                     sizeof byName, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | size);
      EXPECT_EQ(byList.iIcon, c.icon);
      EXPECT_EQ(byName.iIcon, c.icon);
    }
  }
  // The stock questions the library asks, and the fixed items.
  SHFILEINFOA info{};
  // The pattern names no file, so the directory attribute decides; the answer here is the open
  // folder, not the closed one of the table above.
  SHGetFileInfoA("*.*", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, 0x4016);
  EXPECT_EQ(info.iIcon, IconFolderOpen);
  SHGetFileInfoA("*.zyxwv", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, 0x4014);
  EXPECT_EQ(info.iIcon, IconDocument);
  const struct {
    std::string list;
    int icon;
  } fixed[] = {{kListEnd, IconDesktop},
               {Item(ItemKind::Home) + kListEnd, IconHome},
               {Item(ItemKind::Root) + kListEnd, IconRoot}};
  for (const auto& f : fixed) {
    const Pidl pidl = FromBytes(f.list);
    // These items have no extension to go by, so the icon follows from the item's kind; the empty
    // list is the desktop.
    EXPECT_NE(SHGetFileInfoA(reinterpret_cast<const char*>(pidl.get()), 0, &info, sizeof info, 0x4009), 0u);
    EXPECT_EQ(info.iIcon, f.icon);
  }
  // Without SHGFI_USEFILEATTRIBUTES the file has to exist. The call also has to cope with a null
  // structure of size 0.
  EXPECT_EQ(SHGetFileInfoW(PosixPathToWide(tree / "home/missing").c_str(), 0, nullptr, 0, SHGFI_SYSICONINDEX), 0u);
}

TEST_F(DesktopNamespace, IconsMadeFromTheSystemImageList) {
  const std::string photo = tree.File("home/photo.png");
  const std::string folder = tree.Folder("home/sub");
  const struct {
    const std::string& path;
    int icon;
  } cases[] = {{photo, IconImage}, {folder, IconFolder}};
  for (const auto& c : cases)
    for (UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON}) {
      // SHGFI_LARGEICON is 0 and SHGFI_SMALLICON is not, so `size` itself tells them apart:
      // nonzero means 16 pixels, zero means 32.
      SCOPED_TRACE(c.path + (size ? " small" : " large"));
      SHFILEINFOA info{};
      ASSERT_EQ(SHGetFileInfoA(c.path.c_str(), 0, &info, sizeof info, SHGFI_ICON | size), 1u);
      ASSERT_NE(info.hIcon, nullptr);
      EXPECT_EQ(info.iIcon, c.icon);
      SIZE extent{};
      ASSERT_TRUE(GetIconSize(info.hIcon, &extent));
      EXPECT_EQ(extent.cx, size ? 16 : 32);
      EXPECT_EQ(extent.cy, extent.cx);
      // The icon shows what the list's entry shows.
      const HIMAGELIST list = SystemImageList(size == SHGFI_SMALLICON);
      uint32_t* bits[2] = {};
      BITMAPINFO bmi{};
      // The negative height puts the top row first, and 32-bit pixels need no row padding, so each
      // bitmap is one run of cx * cy values: 256 for the small icon, 1024 for the large one.
      bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), extent.cx, -extent.cy, 1, 32, BI_RGB};
      HDC dc = CreateCompatibleDC(nullptr);
      for (int i = 0; i < 2; ++i) {
        HBITMAP target = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits[i]), nullptr, 0);
        HGDIOBJ old = SelectObject(dc, target);
        // Both bitmaps start white, so where the icon is transparent they show the same background
        // and can be compared pixel for pixel.
        PatBlt(dc, 0, 0, extent.cx, extent.cy, WHITENESS);
        if (i == 0)
          DrawIconEx(dc, 0, 0, info.hIcon, 0, 0, 0, nullptr, DI_NORMAL);
        else
          ImageList_Draw(list, c.icon, dc, 0, 0, ILD_NORMAL);
        SelectObject(dc, old);
      }
      EXPECT_TRUE(std::equal(bits[0], bits[0] + extent.cx * extent.cy, bits[1]));
      DeleteDC(dc);
      // An icon handed out with SHGFI_ICON belongs to the caller, who has to destroy it.
      EXPECT_TRUE(DestroyIcon(info.hIcon));
    }
  SHFILEINFOA info{};
  EXPECT_EQ(SHGetFileInfoA((tree / "home/missing.png").c_str(), 0, &info, sizeof info, SHGFI_ICON), 0u);
  EXPECT_EQ(info.hIcon, nullptr);
}

TEST_F(DesktopNamespace, TypeAndDisplayNames) {
  const std::string folder = tree.Folder("home/Sub");
  // The byte FF cannot occur in UTF-8, so this name has no exact UTF-16 form. The file must still
  // be found by path and by list, while its display name shows U+FFFD in place of the byte.
  const std::string odd = tree.File("home/odd\xFF.txt");
  SHFILEINFOW w{};
  ASSERT_NE(SHGetFileInfoW(PosixPathToWide(folder).c_str(), 0, &w, sizeof w, SHGFI_TYPENAME | SHGFI_DISPLAYNAME), 0u);
  EXPECT_EQ(std::u16string(w.szTypeName), u"File Folder");
  EXPECT_EQ(std::u16string(w.szDisplayName), u"Sub");
  const Pidl pidl = ParsePath(odd);
  ASSERT_NE(SHGetFileInfoW(reinterpret_cast<const WCHAR*>(pidl.get()), 0, &w, sizeof w,
                           SHGFI_PIDL | SHGFI_TYPENAME | SHGFI_DISPLAYNAME),
            0u);
  // `w` still held "File Folder" from the call before, so the empty text shows that the field is
  // written for a file too.
  EXPECT_EQ(std::u16string(w.szTypeName), u"");
  EXPECT_EQ(std::u16string(w.szDisplayName), u"odd\uFFFD.txt");
  SHFILEINFOA a{};
  ASSERT_NE(SHGetFileInfoA(odd.c_str(), 0, &a, sizeof a, SHGFI_DISPLAYNAME), 0u);
  // EF BF BD is U+FFFD in UTF-8: the 8-bit call shows the same replaced name and not the raw byte.
  EXPECT_STREQ(a.szDisplayName, "odd\xEF\xBF\xBD.txt");
  const Pidl desktop = FromBytes(kListEnd);
  ASSERT_NE(SHGetFileInfoA(reinterpret_cast<const char*>(desktop.get()), 0, &a, sizeof a, SHGFI_PIDL | SHGFI_DISPLAYNAME), 0u);
  EXPECT_STREQ(a.szDisplayName, "Desktop");
}

TEST(SystemImageList, SixteenAndThirtyTwoPixelListsWithTheSameIndexes) {
  for (bool small : {true, false}) {
    HIMAGELIST list = SystemImageList(small);
    ASSERT_NE(list, nullptr);
    // Asking again gives the same handle, so the list is shared between callers and is not theirs
    // to destroy.
    EXPECT_EQ(list, SystemImageList(small));
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, small ? 16 : 32);
    EXPECT_EQ(cy, cx);
    EXPECT_GE(ImageList_GetImageCount(list), 30);
    // Equal counts in both sizes let one index serve either list; an icon added to just one of
    // them would shift or break the other.
    EXPECT_EQ(ImageList_GetImageCount(list), SystemIconCount);
  }
}
