// Reading shortcuts: the fields a symbolic link fills, a link left as it was, what is not a
// link, and the show-command and hot-key mappings.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "shell/VirtualShellLink.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

using VirtualShellLinkTest = testing::ShellUserTest;

// The symlink stores the relative text "target", while TargetPath is expected as the full path
// under d, so this also checks that a relative target is resolved against the link's own folder.
TEST_F(VirtualShellLinkTest, ReadsALinkAndLeavesItUntouched) {
  fs::create_directories(Tree / "d/target");
  fs::create_symlink("target", Tree / "d/link");
  struct stat before {};
  // lstat describes the link itself; stat would follow it and compare the target folder instead.
  lstat((Tree / "d/link").c_str(), &before);
  TVirtualShellLink link;
  // Seeded so that the empty Arguments expected below can only come from ReadLink overwriting the
  // field.
  link.Arguments = u"stale";
  ASSERT_TRUE(link.ReadLink(Wide(Tree / "d/link")));
  EXPECT_EQ(link.FileName, Wide(Tree / "d/link"));
  EXPECT_EQ(Narrow(link.TargetPath), Tree / "d/target");
  EXPECT_EQ(link.Arguments, u"");  // every successful call replaces its field
  EXPECT_EQ(link.Description, u"");
  EXPECT_EQ(link.WorkingDirectory, u"");
  EXPECT_EQ(link.IconLocation, u"");
  EXPECT_EQ(link.LinkIconIndex, 0);
  EXPECT_EQ(link.HotKey, 0);
  EXPECT_TRUE(link.HotKeyModifiers.Empty());
  EXPECT_EQ(link.ShowCmd, swShowNormal);
  ASSERT_NE(link.TargetIDList, nullptr);
  std::unique_ptr<TNamespace> target(Item(Tree / "d/target"));
  EXPECT_TRUE(ILIsEqualSafe(link.TargetIDList, target->AbsolutePIDL()));

  struct stat after {};
  lstat((Tree / "d/link").c_str(), &after);
  // Seconds and nanoseconds are compared because a quick rewrite could fall within the same
  // second; the inode shows that the link was not replaced by a new one.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::read_symlink(Tree / "d/link"), "target");

  // A link whose target went: loaded, with no item list; the old list is freed.
  fs::create_symlink("gone", Tree / "d/dangling");
  // The same object is read into again, so TargetIDList is non-null beforehand and the nullptr
  // below shows that the old list does not linger.
  ASSERT_TRUE(link.ReadLink(Wide(Tree / "d/dangling")));
  EXPECT_EQ(Narrow(link.TargetPath), Tree / "d/gone");
  EXPECT_EQ(link.TargetIDList, nullptr);
}

TEST_F(VirtualShellLinkTest, WhatIsNotALinkIsRefused) {
  fs::create_directories(Tree / "d");
  Tree.Write("d/plain", "x");
  fs::create_symlink("plain", Tree / "d/link");
  TVirtualShellLink link;
  ASSERT_TRUE(link.ReadLink(Wide(Tree / "d/link")));
  // A regular file, a folder and a missing path, all tried on one object that already holds a good
  // link. A refusal empties FileName but leaves the target path and item list of the last
  // successful read.
  for (const char* path : {"d/plain", "d", "d/absent"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(link.ReadLink(Wide(Tree / path)));
    EXPECT_EQ(link.FileName, u"");
    EXPECT_EQ(Narrow(link.TargetPath), Tree / "d/plain");  // the rest stays
    EXPECT_NE(link.TargetIDList, nullptr);
  }
  link.FreeTargetIDList();
  EXPECT_EQ(link.TargetIDList, nullptr);
  EXPECT_TRUE(link.ShellLinkA());
  EXPECT_EQ(link.ShellLinkA(), link.ShellLinkA());  // made once
}

TEST(VirtualShellLinkMapping, ShowCommandsAndHotKeys) {
  const struct {
    int value;
    TShellLinkShowCmd cmd;
  } shows[] = {{0, swHide},          {1, swShowNormal},      {2, swShowMinimized}, {3, swMaximize},
               {4, swShowNoActivate}, {5, swShow},            {6, swMinimize},      {7, swShowMinNoActive},
               {8, swShowNA},         {9, swRestore},         {10, swShowDefault}};
  for (const auto& s : shows) {
    TShellLinkShowCmd cmd = swHide;
    EXPECT_TRUE(ShowCmdOf(s.value, cmd)) << s.value;
    EXPECT_EQ(cmd, s.cmd) << s.value;
  }
  for (int value : {11, 255, -1}) {
    // Starts at a value that none of these numbers should produce, so a write on the failing path
    // would show.
    TShellLinkShowCmd cmd = swRestore;
    EXPECT_FALSE(ShowCmdOf(value, cmd));
    EXPECT_EQ(cmd, swRestore);  // left unchanged
  }
  // The bits combine freely: 0x2 | 0x4 is 6 and gives control with alt, 0x1 | 0x8 is 9 and gives
  // shift with the extended key.
  EXPECT_EQ(HotKeyModifiersOf(0x2 | 0x4), (TShellLinkHotKeyModifiers{hkmAlt, hkmControl}));
  EXPECT_EQ(HotKeyModifiersOf(0x1 | 0x8), (TShellLinkHotKeyModifiers{hkmShift, hkmExtendedKey}));
  // 0xF0 has none of the four low bits set, so unknown bits must be ignored and not turned into
  // modifiers.
  EXPECT_TRUE(HotKeyModifiersOf(0xF0).Empty());
}

}  // namespace
}  // namespace shell
