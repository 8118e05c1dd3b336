/*
 * Drives folder change handles with real changes in a temporary tree, and feeds the inotify record
 * splitter hand-made bytes. The usual course is to open a handle with one filter, change
 * something, wait for the signal, then re-arm or close the handle. Signals arrive asynchronously,
 * so an expected one gets a long timeout, while an expected silence is checked once another handle
 * has reported the same change. The test that uses up file descriptors runs in a process of its
 * own, since the lowered limit would break whatever ran after it.
 */
#include "platform/win/kernel/ChangeNotification.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "platform/win/kernel/FolderWatcher.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/kernel/Sync.h"
#include "platform/win/tests/TempTree.h"

namespace win {
namespace {

using testing::TempTree;
namespace fs = std::filesystem;

// Long enough for any loaded machine; a signal that comes at all comes far sooner.
constexpr DWORD kPatience = 10000;
// The union of the eight FILE_NOTIFY_CHANGE_* filters used below (0x01 to 0x40, and 0x100). Bit
// 0x80 belongs to none of them. A witness opened with this mask is signalled by whichever kind of
// change a case makes.
constexpr DWORD kAllFilters = 0x17F;

// Watches the folder itself, not its subtree. The caller closes the handle; a refused request
// gives INVALID_HANDLE_VALUE with the reason in GetLastError.
HANDLE Watch(const std::string& path, DWORD filter) {
  return FindFirstChangeNotificationW(PosixPathToWide(path).c_str(), FALSE, filter);
}

// Polls with a zero timeout, which leaves a change handle's state as it was. A failed wait also
// answers false, so this cannot tell a closed handle from a quiet one.
bool IsSignalled(HANDLE handle) { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }

// Waits until `witness` (opened after `handle` on the same folder, with a filter that sees the
// change) is signalled: by then the read that carried the change has reached `handle` too.
void AwaitWitness(HANDLE witness) { ASSERT_EQ(WaitForSingleObject(witness, kPatience), WAIT_OBJECT_0); }

// The temporary stream is flushed and closed at the end of the statement, so the write has reached
// the file system before this returns.
void Append(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::app) << text; }

// Opening a file is not yet an access to its data: inotify reports one when bytes are really read,
// so the file must not be empty.
void Read(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
}

// Each filter is paired with a change it must report, and some also with a change they must
// ignore. The ignored ones matter because a handle that signalled on everything would pass all the
// positive cases.
TEST(ChangeHandle, EachFilterSeesItsOwnChangesOnly) {
  struct Case {
    const char* what;
    DWORD filter;
    std::function<void(const TempTree&)> change;
    bool signals;
  } cases[] = {
      {"create a file", FILE_NOTIFY_CHANGE_FILE_NAME, [](const TempTree& t) { t.File("w/new"); }, true},
      {"rename a file", FILE_NOTIFY_CHANGE_FILE_NAME,
       [](const TempTree& t) { fs::rename(t / "w/old", t / "w/renamed"); }, true},
      {"delete a file", FILE_NOTIFY_CHANGE_FILE_NAME, [](const TempTree& t) { fs::remove(t / "w/old"); }, true},
      {"make a folder", FILE_NOTIFY_CHANGE_DIR_NAME, [](const TempTree& t) { t.Folder("w/sub"); }, true},
      {"create, seen as creation", FILE_NOTIFY_CHANGE_CREATION, [](const TempTree& t) { t.File("w/new"); }, true},
      {"write a file", FILE_NOTIFY_CHANGE_LAST_WRITE, [](const TempTree& t) { Append(t / "w/old", "more"); }, true},
      {"grow a file", FILE_NOTIFY_CHANGE_SIZE, [](const TempTree& t) { Append(t / "w/old", "more"); }, true},
      {"chmod a file", FILE_NOTIFY_CHANGE_ATTRIBUTES,
       [](const TempTree& t) { fs::permissions(t / "w/old", fs::perms::owner_read); }, true},
      {"chmod, seen as security", FILE_NOTIFY_CHANGE_SECURITY,
       [](const TempTree& t) { fs::permissions(t / "w/old", fs::perms::owner_read); }, true},
      {"read a file", FILE_NOTIFY_CHANGE_LAST_ACCESS, [](const TempTree& t) { Read(t / "w/old"); }, true},
      {"write, not a name change", FILE_NOTIFY_CHANGE_FILE_NAME,
       [](const TempTree& t) { Append(t / "w/old", "more"); }, false},
      {"write, not an attribute change", FILE_NOTIFY_CHANGE_ATTRIBUTES,
       [](const TempTree& t) { Append(t / "w/old", "more"); }, false},
      {"chmod, not a write", FILE_NOTIFY_CHANGE_LAST_WRITE,
       [](const TempTree& t) { fs::permissions(t / "w/old", fs::perms::owner_read); }, false},
      {"read, not a write", FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME,
       [](const TempTree& t) { Read(t / "w/old"); }, false},
  };
  // A fresh tree for each case keeps one case's renames, deletions and permission changes from
  // reaching the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.Folder("w");
    tree.File("w/old", "text");
    HANDLE handle = Watch(tree / "w", c.filter);
    HANDLE witness = Watch(tree / "w", kAllFilters);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_NE(witness, INVALID_HANDLE_VALUE);
    // The folder and `old` were made before the watch, so nothing may be pending yet; a signal
    // here would make the wait below meaningless.
    EXPECT_FALSE(IsSignalled(handle));
    c.change(tree);
    if (c.signals) {
      EXPECT_EQ(WaitForSingleObject(handle, kPatience), WAIT_OBJECT_0);
    } else {
      // Silence cannot be waited for directly: checked at once, the handle would look quiet merely
      // because the change had not been read yet.
      AwaitWitness(witness);
      EXPECT_FALSE(IsSignalled(handle));
    }
    EXPECT_TRUE(FindCloseChangeNotification(witness));
    EXPECT_TRUE(FindCloseChangeNotification(handle));
  }
}

// A change handle behaves like a manual-reset event: it stays signalled through successful waits
// until it is re-armed.
TEST(ChangeHandle, StaysSignalledUntilFindNextRearmsIt) {
  TempTree tree;
  HANDLE handle = FindFirstChangeNotificationA(tree.Path().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  tree.File("one");
  ASSERT_EQ(WaitForSingleObject(handle, kPatience), WAIT_OBJECT_0);
  EXPECT_TRUE(IsSignalled(handle)) << "a wait does not consume the change";
  // No name has changed since `one` appeared, so re-arming must leave the handle clear instead of
  // signalling the same change again.
  EXPECT_TRUE(FindNextChangeNotification(handle));
  EXPECT_FALSE(IsSignalled(handle));
  tree.File("two");
  EXPECT_EQ(WaitForSingleObject(handle, kPatience), WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(handle));
}

// inotify gives one watch descriptor per folder within an instance, so two handles on a folder
// have to keep their signalled states and lifetimes apart themselves.
TEST(ChangeHandle, HandlesOnOneFolderShareAWatchButNotTheirState) {
  TempTree tree;
  HANDLE first = Watch(tree.Path(), FILE_NOTIFY_CHANGE_FILE_NAME);
  HANDLE second = Watch(tree.Path(), FILE_NOTIFY_CHANGE_FILE_NAME);
  tree.File("a");
  ASSERT_EQ(WaitForSingleObject(first, kPatience), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(second, kPatience), WAIT_OBJECT_0);
  FindNextChangeNotification(first);
  EXPECT_TRUE(IsSignalled(second)) << "re-arming one handle leaves the other alone";
  EXPECT_TRUE(FindCloseChangeNotification(first));
  // `second` is still signalled from `a`; without re-arming, the wait below would succeed at once
  // and prove nothing about `b`.
  FindNextChangeNotification(second);
  tree.File("b");
  EXPECT_EQ(WaitForSingleObject(second, kPatience), WAIT_OBJECT_0) << "closing one handle keeps the shared watch";
  EXPECT_TRUE(FindCloseChangeNotification(second));
}

// Fills a wait to its limit of MAXIMUM_WAIT_OBJECTS (64) handles: a manual-reset event at index 0
// and folder handles at 1 to 63. Each handle has its own folder, so the index returned tells which
// folder changed.
TEST(ChangeHandle, SixtyThreeHandlesAndAnEventWaitTogether) {
  TempTree tree;
  HANDLE objects[MAXIMUM_WAIT_OBJECTS];
  objects[0] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  for (DWORD i = 1; i < MAXIMUM_WAIT_OBJECTS; ++i) {
    objects[i] = Watch(tree.Folder("f" + std::to_string(i)), FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(objects[i], INVALID_HANDLE_VALUE) << i;
  }
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, objects, FALSE, 0), WAIT_TIMEOUT);
  tree.File("f41/x");
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, objects, FALSE, kPatience), WAIT_OBJECT_0 + 41);
  // Handle 41 has not been re-armed, so two objects are now signalled; the wait must answer the
  // lowest index, 0.
  SetEvent(objects[0]);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, objects, FALSE, kPatience), WAIT_OBJECT_0);
  ResetEvent(objects[0]);
  // Both lower signals have to be cleared first, or the wait would return 0 or 41 before it came
  // to 63.
  FindNextChangeNotification(objects[41]);
  tree.File("f63/x");
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, objects, FALSE, kPatience), WAIT_OBJECT_0 + 63);
  for (HANDLE h : objects) EXPECT_TRUE(CloseHandle(h));
}

// Losing the watched folder counts as a change whatever the filter: the handle asks for
// attributes, yet deletion and renaming must signal it. After that it stays valid, can be re-armed
// and closed, but follows neither a new folder at the old path nor the old folder at its new path.
TEST(ChangeHandle, AFolderThatGoesAwaySignalsOnceThenStaysQuiet) {
  struct Case {
    const char* what;
    std::function<std::string(const TempTree&)> remove;  // answers where the folder is now
  } cases[] = {
      {"deleted", [](const TempTree& t) { fs::remove_all(t / "w"); return t.Folder("w"); }},
      {"moved away", [](const TempTree& t) { fs::rename(t / "w", t / "moved"); return t / "moved"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.Folder("w");
    tree.File("w/inside");
    HANDLE handle = Watch(tree / "w", FILE_NOTIFY_CHANGE_ATTRIBUTES);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const std::string now = c.remove(tree);
    ASSERT_EQ(WaitForSingleObject(handle, kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(FindNextChangeNotification(handle));
    // Opened on the folder's present location, so its signal proves that the permission change was
    // delivered while the old handle stayed quiet.
    HANDLE witness = Watch(now, kAllFilters);
    ASSERT_NE(witness, INVALID_HANDLE_VALUE);
    fs::permissions(now, fs::perms::owner_all);  // seen by a watch that still followed the folder
    AwaitWitness(witness);
    EXPECT_FALSE(IsSignalled(handle));
    EXPECT_TRUE(FindCloseChangeNotification(witness));
    EXPECT_TRUE(FindCloseChangeNotification(handle));
  }
}

// A rename keeps the inode, so inotify can give the second handle the descriptor the first one
// already has, with the move still unread. Handling that move must retire `before` without taking
// the watch away from `after`.
TEST(ChangeHandle, AHandleOpenedWhereAFolderMovedToKeepsWatchingIt) {
  TempTree tree;
  tree.Folder("w");
  HANDLE before = Watch(tree / "w", FILE_NOTIFY_CHANGE_FILE_NAME);
  fs::rename(tree / "w", tree / "moved");
  HANDLE after = Watch(tree / "moved", FILE_NOTIFY_CHANGE_FILE_NAME);  // most likely before the move is read
  ASSERT_NE(after, INVALID_HANDLE_VALUE);
  ASSERT_EQ(WaitForSingleObject(before, kPatience), WAIT_OBJECT_0);
  // The signal on `before` shows that the move has been read, so `after` being quiet here is a
  // result and not a matter of timing.
  EXPECT_FALSE(IsSignalled(after)) << "the move happened before this handle was opened";
  tree.File("moved/x");
  EXPECT_EQ(WaitForSingleObject(after, kPatience), WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(before));
  EXPECT_TRUE(FindCloseChangeNotification(after));
}

// The event is never set and the folder does not change during the wait, so the close is what must
// end it; a close that went unnoticed would show as WAIT_TIMEOUT.
TEST(ChangeHandle, ClosingAHandleEndsAnotherThreadsWaitWithFailure) {
  TempTree tree;
  HANDLE objects[2] = {CreateEventA(nullptr, TRUE, FALSE, nullptr), Watch(tree.Path(), FILE_NOTIFY_CHANGE_FILE_NAME)};
  std::promise<void> waiting;
  auto result = std::async(std::launch::async, [&] {
    waiting.set_value();
    return WaitForMultipleObjects(2, objects, FALSE, kPatience);
  });
  // The promise is set just before the wait begins, so the close may come before or during it.
  // Both orders must give WAIT_FAILED, which keeps the test free of a race.
  waiting.get_future().wait();
  EXPECT_TRUE(FindCloseChangeNotification(objects[1]));
  EXPECT_EQ(result.get(), WAIT_FAILED);
  tree.File("after-close");  // nothing is left to signal
  EXPECT_EQ(WaitForSingleObject(objects[1], 0), WAIT_FAILED);
  EXPECT_TRUE(CloseHandle(objects[0]));
}

// Each case must fail both ways: INVALID_HANDLE_VALUE as the result and the specific error as the
// reason.
TEST(ChangeHandle, RefusedRequestsNameTheirReason) {
  TempTree tree;
  const std::string file = tree.File("file");
  struct Case {
    const char* what;
    std::function<HANDLE()> open;
    DWORD error;
  } cases[] = {
      {"missing folder", [&] { return Watch(tree / "missing", FILE_NOTIFY_CHANGE_FILE_NAME); }, ERROR_PATH_NOT_FOUND},
      {"a file", [&] { return Watch(file, FILE_NOTIFY_CHANGE_FILE_NAME); }, 267},
      {"no filter", [&] { return Watch(tree.Path(), 0); }, ERROR_INVALID_PARAMETER},
      {"unknown filter bit", [&] { return Watch(tree.Path(), 0x200); }, ERROR_INVALID_PARAMETER},
      {"no path", [] { return FindFirstChangeNotificationW(nullptr, FALSE, 1); }, ERROR_INVALID_PARAMETER},
      {"no path (A)", [] { return FindFirstChangeNotificationA(nullptr, FALSE, 1); }, ERROR_INVALID_PARAMETER},
      {"subtree",
       [&] { return FindFirstChangeNotificationA(tree.Path().c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME); }, 50},
  };
  for (const Case& c : cases) {
    // Neighbouring cases expect the same error, so one left over from the case before could hide a
    // call that sets none.
    SetLastError(0);
    EXPECT_EQ(c.open(), INVALID_HANDLE_VALUE) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

// The event is manual-reset and starts signalled, so a mistaken re-arm would show as a cleared
// event and a mistaken close as a failed wait at the end.
TEST(ChangeHandle, OtherHandlesAreRefused) {
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  for (HANDLE h : {event, HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
    SetLastError(0);
    EXPECT_FALSE(FindNextChangeNotification(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindCloseChangeNotification(h));
  }
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0) << "the event was neither re-armed nor closed";
  EXPECT_TRUE(CloseHandle(event));
}

// Exits with 0 when a watch with no file descriptor left fails as it should.
void WatchWithoutFileDescriptors() {
  // Reads the current limits first so that only the soft limit is lowered; the hard limit is
  // passed back unchanged.
  rlimit none = {0, 0};
  getrlimit(RLIMIT_NOFILE, &none);
  none.rlim_cur = 0;
  setrlimit(RLIMIT_NOFILE, &none);
  // Uses a folder that exists, so the failure comes from the missing descriptor and not from the
  // path.
  const HANDLE h = Watch("/tmp", FILE_NOTIFY_CHANGE_FILE_NAME);
  // Leaves at once without running destructors or exit handlers, which might need a descriptor
  // themselves.
  std::_Exit(h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_NOT_ENOUGH_QUOTA ? 0 : 1);
}

TEST(ChangeHandleDeathTest, NoFileDescriptorLeftFailsTheWatchCleanly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own checks need file descriptors";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, so the inotify instance is not made yet
  EXPECT_EXIT(WatchWithoutFileDescriptors(), ::testing::ExitedWithCode(0), "");
}

TEST(InotifyRecords, SplitOnlyWhatTheBytesHold) {
  // Builds one record in inotify's layout: a 16-byte header of descriptor, mask, cookie and name
  // length, then the name. `length` is written as given, even when fewer bytes follow.
  auto record = [](int32_t wd, uint32_t mask, std::string name, uint32_t length) {
    std::string bytes(16, '\0');
    const uint32_t cookie = 7;
    std::memcpy(bytes.data(), &wd, 4);
    std::memcpy(bytes.data() + 4, &mask, 4);
    std::memcpy(bytes.data() + 8, &cookie, 4);
    std::memcpy(bytes.data() + 12, &length, 4);
    // Pads the name with NULs up to `length`, but by at most 16 bytes, so a huge claimed length
    // does not allocate that much. "abc" with 16 becomes 16 bytes; "x" with 0xFFFFFFF0 becomes 17.
    name.resize(std::min<size_t>(length, name.size() + 16), '\0');
    return bytes + name;
  };
  // 48 bytes: 16 + 16 for the first record and 16 for the nameless second. Cutting at 40 leaves 8
  // bytes of the second header; cutting at 20 leaves 4 bytes of the first name.
  const std::string two = record(1, 2, "abc", 16) + record(3, 4, "", 0);
  struct Case {
    const char* what;
    std::string bytes;
    // False when bytes are left that do not form a complete record. Records before the cut are
    // still delivered, so `names` can be filled even then. The oversized length also guards the
    // arithmetic: 16 + 0xFFFFFFF0 wraps to 0 in 32 bits.
    bool whole;
    std::vector<std::string> names;
  } cases[] = {
      {"two records", two, true, {"abc", ""}},
      {"cut inside the second header", two.substr(0, 40), false, {"abc"}},
      {"cut inside the first name", two.substr(0, 20), false, {}},
      {"a length past the end", record(1, 2, "x", 0xFFFFFFF0u), false, {}},
      {"a name without its NUL", record(1, 2, "wxyz", 4), true, {"wxyz"}},
      {"nothing", "", true, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    const bool whole = detail::SplitInotifyRecords(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                                   [&](const detail::InotifyRecord& r) { names.emplace_back(r.Name); });
    EXPECT_EQ(whole, c.whole) << c.what;
    EXPECT_EQ(names, c.names) << c.what;
  }
}

}  // namespace
}  // namespace win
