/*
 * Exercises change notification from end to end, from a report to what a registered window
 * receives. Changes enter either through SHChangeNotify or through commands that alter the disk
 * from another process. They travel as window messages to a Receiver, whose own thread copies each
 * one into a list that the test thread waits on and compares. Other tests skip the Receiver and
 * hold a window whose messages nobody reads, which lets them inspect the delivery blocks
 * themselves. The folder tests depend on enumeration as well as registration, since only both
 * together make an enumerated folder watched.
 */
#include "platform/win/shell/ShellNotify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/shell/FolderChangeWatch.h"
#include "platform/win/shell/ItemLayout.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Windows.h"

namespace win {
namespace {

using testing::ParsePath;
using testing::Pidl;
using testing::TempTree;
namespace fs = std::filesystem;

// Two message numbers let the window procedure tell which way a change was packed, because wParam
// and lParam mean different things in each delivery.
constexpr UINT kNewMessage = WM_APP + 55, kOldMessage = WM_APP + 56;
// Bounds each wait, so a change that never comes fails the test instead of hanging it.
constexpr auto kPatience = std::chrono::seconds(10);
// Reaches every registration that asks for it, whatever its entries.
constexpr LONG kMarker = SHCNE_ASSOCCHANGED;

// A change copied out of its message, so it can still be compared after the block or array it came
// in is gone.
struct Change {
  LONG Event;
  std::string First, Second;  // the item lists' bytes; empty for none
  // Lets whole vectors of changes be compared, which checks order and both lists at once.
  bool operator==(const Change&) const = default;
};

// The size includes the two-byte terminator, so an empty list gives two zero bytes while a null
// list gives an empty string, and the two stay distinct in comparisons.
std::string BytesOf(LPCITEMIDLIST list) {
  return list ? std::string(reinterpret_cast<const char*>(list), ILGetSize(list)) : std::string();
}
std::string ListOf(const std::string& path) { return ParsePath(path).Bytes(); }
// A view, not a copy: the string must outlive each use of the pointer. A temporary string lasts
// only to the end of the full expression that contains the call.
LPCITEMIDLIST AsList(const std::string& bytes) { return reinterpret_cast<LPCITEMIDLIST>(bytes.data()); }

// A window on a thread of its own with its own GetMessage loop; it records the changes that
// reach it, opening new-delivery blocks with Lock and Unlock as a receiver does.
class Receiver {
public:
  // Returns only once the thread has published its window, so a test can register at once and read
  // the handle without locking.
  Receiver() : thread_([this] { Run(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return window_ != nullptr; });
  }
  // Ends the registrations before the window goes away, then lets WM_QUIT break the message loop
  // so the thread destroys its own window. An id the test has already ended is simply refused
  // here, and the result is ignored.
  ~Receiver() {
    for (ULONG id : registrations_) SHChangeNotifyDeregister(id);
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

  HWND Window() const { return window_; }

  // Picks the message from the delivery bit in `sources`, so Proc unpacks each change the way it
  // was asked for. The id is kept for the destructor.
  ULONG Register(int sources, LONG events, const std::vector<SHChangeNotifyEntry>& entries) {
    const UINT message = (sources & SHCNRF_NewDelivery) ? kNewMessage : kOldMessage;
    const ULONG id = SHChangeNotifyRegister(window_, sources, events, message, int(entries.size()), entries.data());
    EXPECT_NE(id, 0u);
    registrations_.push_back(id);
    return id;
  }
  ULONG Register(int sources, LONG events, const std::string& root, bool recursive) {
    return Register(sources, events, {{AsList(root), recursive}});
  }

  // Waits for `count` changes in all, answering every change so far.
  std::vector<Change> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // An expectation rather than an assertion, since a function that returns a value cannot use
    // ASSERT. After a timeout the caller gets the shorter list, so it must check the size before
    // indexing.
    EXPECT_TRUE(changed_.wait_for(lock, kPatience, [&] { return changes_.size() >= count; }))
        << "only " << changes_.size() << " of " << count << " changes came";
    // Copied while the lock is held, because the receiver thread may append at any moment. The
    // result can hold more than `count` changes.
    return changes_;
  }
  // Reports a marker and waits for it: what was posted before it has arrived by then.
  // Answers the changes between `from` and the marker.
  std::vector<Change> Settle(size_t from = 0) {
    // Works only if one of this receiver's registrations has kMarker in its mask; otherwise the
    // wait below times out.
    SHChangeNotify(kMarker, SHCNF_IDLIST, nullptr, nullptr);
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(changed_.wait_for(lock, kPatience, [&] {
      // The search starts at `from` so that a marker left by an earlier call does not end the wait
      // at once. Callers that settle repeatedly therefore pass a Count() taken before they report.
      return std::any_of(changes_.begin() + std::min(from, changes_.size()), changes_.end(),
                         [](const Change& c) { return c.Event == kMarker; });
    }));
    std::vector<Change> between(changes_.begin() + std::min(from, changes_.size()), changes_.end());
    std::erase_if(between, [](const Change& c) { return c.Event == kMarker; });
    return between;
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return changes_.size();
  }

private:
  // Runs on the receiver's thread. Messages sent while the window is being created find no
  // Receiver pointer yet and take the default path.
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || (message != kNewMessage && message != kOldMessage)) return DefWindowProcW(hwnd, message, wParam, lParam);
    // If the block cannot be opened, the event stays -1 and is recorded all the same, so a failed
    // lock shows up as a mismatch rather than as silence.
    Change change{-1, {}, {}};
    if (message == kNewMessage) {
      PIDLIST_ABSOLUTE* items = nullptr;
      LONG event = 0;
      // In new delivery wParam is the block's handle and lParam the process id; the lists and the
      // event can be read only through the lock.
      if (HANDLE lock = SHChangeNotification_Lock(HANDLE(wParam), DWORD(lParam), &items, &event)) {
        // The lists must be copied before the unlock, after which their memory may no longer be
        // read.
        change = {event, BytesOf(items[0]), BytesOf(items[1])};
        SHChangeNotification_Unlock(lock);
      }
    } else {
      // In old delivery wParam points straight at the pair of lists and lParam is the event, so
      // there is nothing to open or close.
      auto* items = reinterpret_cast<PIDLIST_ABSOLUTE*>(wParam);
      change = {LONG(lParam), BytesOf(items[0]), BytesOf(items[1])};
    }
    std::lock_guard lock(self->mutex_);
    self->changes_.push_back(change);
    self->changed_.notify_all();
    return 0;
  }

  static const WCHAR* ClassName() {
    // A static local registers the class once per process, however many receivers are made;
    // registering the same name again would fail.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = u"QNotifyReceiver";
      return RegisterClassW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    return u"QNotifyReceiver";
  }

  // The window is created, pumped and destroyed here because its messages go to the thread that
  // created it, and only that thread may destroy it.
  void Run() {
    HWND hwnd = CreateWindowExW(0, ClassName(), u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Set before the window is published below, so no registered change can reach Proc while it
    // still lacks its Receiver.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard lock(mutex_);
      threadId_ = GetCurrentThreadId();
      window_ = hwnd;
      changed_.notify_all();
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(hwnd);
  }

  // Guards `changes_` and the handover of `window_` and `threadId_` from the new thread to the
  // constructor.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Change> changes_;
  // Touched only by the thread that owns the Receiver, so it needs no lock.
  std::vector<ULONG> registrations_;
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  // Declared last so that it starts last: the thread uses the mutex, the condition variable and
  // the window fields at once, and members are built in declaration order.
  std::thread thread_;
};

constexpr int kShellNew = SHCNRF_ShellLevel | SHCNRF_NewDelivery;
constexpr int kInterruptNew = SHCNRF_InterruptLevel | SHCNRF_NewDelivery;

TEST(ShellNotify, AWindowOnAWorkerThreadReceivesChangesInBothDeliveries) {
  TempTree tree;
  const std::string file = tree.File("file"), renamed = tree / "renamed", folder = tree.Folder("folder");
  // Lists are parsed while their items exist. The file is renamed next, so its list has to be
  // taken now and the new name's list only afterwards.
  const std::string fileList = ListOf(file), folderList = ListOf(folder);
  fs::rename(file, renamed);
  const std::string renamedList = ListOf(renamed);
  for (int delivery : {SHCNRF_NewDelivery, 0}) {
    SCOPED_TRACE(delivery ? "new delivery" : "old delivery");
    Receiver receiver;
    // Two zero bytes are a bare terminator, the empty list that names the desktop. Taken
    // recursively, it covers the whole namespace.
    receiver.Register(SHCNRF_ShellLevel | delivery, SHCNE_ALLEVENTS, std::string(2, '\0'), true);
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, PosixPathToWide(renamed).c_str(), nullptr);
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_IDLIST | SHCNF_FLUSH, AsList(folderList), nullptr);
    // The old path no longer exists at this point, yet it must still produce the list parsed
    // before the rename.
    SHChangeNotify(SHCNE_RENAMEITEM, SHCNF_PATHA, file.c_str(), renamed.c_str());
    const std::vector<Change> expected = {
        {SHCNE_CREATE, renamedList, {}},
        {SHCNE_UPDATEDIR, folderList, {}},
        {SHCNE_RENAMEITEM, fileList, renamedList},
    };
    EXPECT_EQ(receiver.WaitFor(3), expected);
  }
}

TEST(ShellNotify, EntriesTakeTheirItemAndWhatLiesBelowAsStated) {
  TempTree tree;
  tree.Folder("a/sub");
  tree.Folder("b");
  const std::string a = ListOf(tree / "a"), inA = ListOf(tree.File("a/file")),
                    deep = ListOf(tree.File("a/sub/deep")), inB = ListOf(tree.File("b/file")),
                    sub = ListOf(tree / "a/sub");
  struct Case {
    const char* what;
    LONG event;
    const std::string *first, *second;
    // Whether the change is expected under each kind of entry. A rename counts if either of its
    // lists is in reach: moving a/sub/deep to b is seen recursively, but not otherwise, because
    // `deep` lies two levels below a.
    bool recursive, nonRecursive;
  } cases[] = {
      {"the entry's own folder", SHCNE_UPDATEDIR, &a, nullptr, true, true},
      {"an item in it", SHCNE_CREATE, &inA, nullptr, true, true},
      {"a folder in it", SHCNE_MKDIR, &sub, nullptr, true, true},
      {"an item deeper down", SHCNE_DELETE, &deep, nullptr, true, false},
      {"an item elsewhere", SHCNE_CREATE, &inB, nullptr, false, false},
      {"moved in from elsewhere", SHCNE_RENAMEITEM, &inB, &inA, true, true},
      {"moved out to elsewhere", SHCNE_RENAMEITEM, &deep, &inB, true, false},
  };
  for (bool recursive : {true, false}) {
    Receiver receiver;
    receiver.Register(kShellNew, SHCNE_ALLEVENTS, a, recursive);
    for (const Case& c : cases) {
      const size_t before = receiver.Count();
      SHChangeNotify(c.event, SHCNF_IDLIST, AsList(*c.first), c.second ? AsList(*c.second) : nullptr);
      // A change that should not come cannot be waited for, so the marker sets the point at which
      // its absence is certain.
      const std::vector<Change> got = receiver.Settle(before);
      const bool expected = recursive ? c.recursive : c.nonRecursive;
      EXPECT_EQ(got.size(), expected ? 1u : 0u) << c.what << (recursive ? " (recursive)" : " (not recursive)");
    }
  }
}

TEST(ShellNotify, OnlyEventsInTheMaskAreDeliveredAndOnlyUntilDeregistered) {
  TempTree tree;
  const std::string file = ListOf(tree.File("file"));
  Receiver receiver;
  // The marker is part of the mask because Settle depends on it; DELETE and ATTRIBUTES are left
  // out and must not arrive.
  const ULONG creates = receiver.Register(kShellNew, SHCNE_CREATE | kMarker, std::string(2, '\0'), true);
  SHChangeNotify(SHCNE_DELETE, SHCNF_IDLIST, AsList(file), nullptr);
  SHChangeNotify(SHCNE_ATTRIBUTES, SHCNF_IDLIST, AsList(file), nullptr);
  SHChangeNotify(SHCNE_CREATE, SHCNF_IDLIST, AsList(file), nullptr);
  EXPECT_EQ(receiver.Settle(), (std::vector<Change>{{SHCNE_CREATE, file, {}}}));

  receiver.Register(kShellNew, kMarker, std::string(2, '\0'), true);  // keeps the markers coming
  EXPECT_TRUE(SHChangeNotifyDeregister(creates));
  EXPECT_FALSE(SHChangeNotifyDeregister(creates)) << "a registration ends once";
  // Counted after the first round, so its CREATE and marker are not mistaken for new arrivals.
  const size_t before = receiver.Count();
  SHChangeNotify(SHCNE_CREATE, SHCNF_IDLIST, AsList(file), nullptr);
  EXPECT_TRUE(receiver.Settle(before).empty());
}

TEST(ShellNotify, ValueEventsCarryTheirPseudoItemToEveryRegistration) {
  TempTree tree;
  Receiver receiver;
  // The entry is one folder, not recursive, and the value items lie nowhere below it, so their
  // arrival shows that entries do not filter these events.
  receiver.Register(kShellNew, SHCNE_ALLEVENTS, ListOf(tree.Path()), false);
  // Builds a ten-byte item, a two-byte size and two 32-bit values, followed by the terminator. For
  // 0x24 and 3 the bytes are 0A 00, 24 00 00 00, 03 00 00 00, 00 00.
  auto valueItem = [](DWORD first, DWORD second) {
    std::string bytes = {10, 0};
    bytes.append(reinterpret_cast<const char*>(&first), 4).append(reinterpret_cast<const char*>(&second), 4);
    return bytes.append(2, '\0');
  };
  const std::string given = valueItem(0x24, 3);
  // With SHCNF_DWORD the pointer argument is itself the number and is not followed. The null
  // second argument becomes the value 0.
  SHChangeNotify(SHCNE_FREESPACE, SHCNF_DWORD, reinterpret_cast<const void*>(uintptr_t(0x24)), nullptr);
  SHChangeNotify(SHCNE_UPDATEIMAGE, SHCNF_DWORD, reinterpret_cast<const void*>(uintptr_t(7)),
                 reinterpret_cast<const void*>(uintptr_t(0xFFFFFFFF)));
  SHChangeNotify(SHCNE_FREESPACE, SHCNF_IDLIST, AsList(given), nullptr);
  SHChangeNotify(SHCNE_FREESPACE, SHCNF_PATHA, "/", nullptr);  // no drives here: an empty mask
  const std::vector<Change> expected = {
      {SHCNE_FREESPACE, valueItem(0x24, 0), {}},
      {SHCNE_UPDATEIMAGE, valueItem(7, 0xFFFFFFFF), {}},
      {SHCNE_FREESPACE, given, {}},
      {SHCNE_FREESPACE, valueItem(0, 0), {}},
  };
  EXPECT_EQ(receiver.WaitFor(4), expected);
}

TEST(ShellNotify, PathsThatAreGoneAreNamedByWhatTheEventSays) {
  TempTree tree;
  const std::string file = tree.File("file"), folder = tree.Folder("folder");
  const std::string fileList = ListOf(file), folderList = ListOf(folder);
  fs::remove(file);
  fs::remove(folder);
  Receiver receiver;
  receiver.Register(kShellNew, SHCNE_ALLEVENTS, ListOf(tree.Path()), false);
  // Nothing is left on disk to show what the path was, so the event decides: DELETE names a file
  // and RMDIR a folder.
  SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, file.c_str(), nullptr);
  SHChangeNotify(SHCNE_RMDIR, SHCNF_PATHW, PosixPathToWide(folder).c_str(), nullptr);
  const std::vector<Change> got = receiver.WaitFor(2);
  // Must stop the test here, since WaitFor can return fewer than two changes after a timeout.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(ILIsEqual(AsList(got[0].First), AsList(fileList)));
  EXPECT_TRUE(ILIsEqual(AsList(got[1].First), AsList(folderList))) << "named as a folder, not as a file";
}

TEST(ShellNotify, RefusedCallsFailCleanly) {
  Receiver receiver;
  // A null list in an entry stands for the desktop.
  const SHChangeNotifyEntry desktop{nullptr, TRUE};
  const std::string broken = {3, 0, 0x31, 0, 0};  // an item too short for its kind
  const SHChangeNotifyEntry bad{AsList(broken), TRUE};
  // Each row spoils one argument of an otherwise valid registration, so a refusal can be traced to
  // that argument.
  struct Case {
    const char* what;
    HWND hwnd;
    int sources;
    LONG events;
    int count;
    const SHChangeNotifyEntry* entries;
  } cases[] = {
      {"no window", nullptr, kShellNew, SHCNE_ALLEVENTS, 1, &desktop},
      {"no source level", receiver.Window(), SHCNRF_NewDelivery, SHCNE_ALLEVENTS, 1, &desktop},
      {"no events", receiver.Window(), kShellNew, 0, 1, &desktop},
      {"no entries", receiver.Window(), kShellNew, SHCNE_ALLEVENTS, 0, &desktop},
      {"a null entry array", receiver.Window(), kShellNew, SHCNE_ALLEVENTS, 1, nullptr},
      {"a malformed entry", receiver.Window(), kShellNew, SHCNE_ALLEVENTS, 1, &bad},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SHChangeNotifyRegister(c.hwnd, c.sources, c.events, kNewMessage, c.count, c.entries), 0u) << c.what;
  // Zero is what a failed registration returns, so it must never name a live one.
  EXPECT_FALSE(SHChangeNotifyDeregister(0));
  EXPECT_FALSE(SHChangeNotifyDeregister(0xDEAD));
  PIDLIST_ABSOLUTE* items = nullptr;
  LONG event = 0;
  EXPECT_EQ(SHChangeNotification_Lock(HANDLE(uintptr_t(0x12345)), GetCurrentProcessId(), &items, &event), nullptr);
  EXPECT_EQ(SHChangeNotification_Lock(nullptr, 0, &items, &event), nullptr);
  EXPECT_FALSE(SHChangeNotification_Unlock(HANDLE(uintptr_t(0x12345))));
  // Forms it does not take are dropped, never read as something else.
  SHChangeNotify(SHCNE_CREATE, SHCNF_PRINTERA, "printer", nullptr);
  SHChangeNotify(SHCNE_CREATE, SHCNF_PATHA, "relative/path", nullptr);
  SHChangeNotify(0, SHCNF_IDLIST, nullptr, nullptr);
}

TEST(ShellNotify, UnreadBlocksAreFreedWithTheirRegistration) {
  TempTree tree;
  const std::string file = ListOf(tree.File("file"));
  // A baseline, because the count may already include blocks from elsewhere; only the difference
  // matters.
  const size_t held = ChangeBlocksHeld();
  const SHChangeNotifyEntry desktop{nullptr, TRUE};
  // This window belongs to the test thread, which runs no message loop, so posted changes stay
  // unread.
  HWND quiet = test::MakeWindow(WS_POPUP, {0, 0, 1, 1});
  ASSERT_NE(quiet, nullptr);
  const ULONG id = SHChangeNotifyRegister(quiet, kShellNew, SHCNE_ALLEVENTS, kNewMessage, 1, &desktop);
  // One registration and five reports make five blocks, hence `held + 5` below.
  for (int i = 0; i < 5; ++i) SHChangeNotify(SHCNE_CREATE, SHCNF_IDLIST, AsList(file), nullptr);
  EXPECT_EQ(ChangeBlocksHeld(), held + 5);
  EXPECT_TRUE(SHChangeNotifyDeregister(id));
  EXPECT_EQ(ChangeBlocksHeld(), held);
  MSG msg;
  // The posted messages outlive the registration and still carry the handles of freed blocks, so
  // opening one must give null.
  while (PeekMessageW(&msg, quiet, 0, 0, PM_REMOVE)) {
    PIDLIST_ABSOLUTE* items = nullptr;
    LONG event = 0;
    if (msg.message == kNewMessage) {
      EXPECT_EQ(SHChangeNotification_Lock(HANDLE(msg.wParam), DWORD(msg.lParam), &items, &event), nullptr)
          << "a freed block cannot be opened";
    }
  }
  DestroyWindow(quiet);
}

TEST(ShellNotify, ALockedBlockOutlivesItsRegistrationUntilUnlocked) {
  TempTree tree;
  const std::string file = ListOf(tree.File("file"));
  const size_t held = ChangeBlocksHeld();
  const SHChangeNotifyEntry desktop{nullptr, TRUE};
  HWND quiet = test::MakeWindow(WS_POPUP, {0, 0, 1, 1});
  const ULONG id = SHChangeNotifyRegister(quiet, kShellNew, SHCNE_ALLEVENTS, kNewMessage, 1, &desktop);
  SHChangeNotify(SHCNE_CREATE, SHCNF_IDLIST, AsList(file), nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, quiet, kNewMessage, kNewMessage, PM_REMOVE));
  PIDLIST_ABSOLUTE* items = nullptr;
  LONG event = 0;
  HANDLE lock = SHChangeNotification_Lock(HANDLE(msg.wParam), DWORD(msg.lParam), &items, &event);
  ASSERT_NE(lock, nullptr);
  // Ends the registration while the lock is open. The block must stay until the unlock, which then
  // brings the count back to the baseline.
  EXPECT_TRUE(SHChangeNotifyDeregister(id));
  EXPECT_EQ(BytesOf(items[0]), file) << "still readable under the lock";
  EXPECT_EQ(event, SHCNE_CREATE);
  EXPECT_TRUE(SHChangeNotification_Unlock(lock));
  EXPECT_FALSE(SHChangeNotification_Unlock(lock)) << "a lock is closed once";
  EXPECT_EQ(ChangeBlocksHeld(), held);
  DestroyWindow(quiet);
}

TEST(ShellNotify, ProgramsFindTheEntriesByOrdinalAndName) {
  HMODULE shell32 = GetModuleHandleA("shell32.dll");
  const struct {
    WORD ordinal;
    FARPROC function;
  } ordinals[] = {
      {2, reinterpret_cast<FARPROC>(&SHChangeNotifyRegister)},
      {4, reinterpret_cast<FARPROC>(&SHChangeNotifyDeregister)},
      {644, reinterpret_cast<FARPROC>(&SHChangeNotification_Lock)},
      {645, reinterpret_cast<FARPROC>(&SHChangeNotification_Unlock)},
  };
  // Looks each function up by number, as a program importing by ordinal would, and expects the
  // very address linked here.
  for (const auto& o : ordinals) EXPECT_EQ(GetProcAddress(shell32, MAKEINTRESOURCEA(o.ordinal)), o.function) << o.ordinal;
  EXPECT_EQ(GetProcAddress(shell32, "SHChangeNotify"), reinterpret_cast<FARPROC>(&SHChangeNotify));
  EXPECT_NE(GetProcAddress(GetModuleHandleA("kernel32.dll"), "FindFirstChangeNotificationW"), nullptr);
}

// Lists a folder through the namespace, as a program browsing it does.
void Enumerate(const std::string& path) {
  // A listing that fails comes back as the single entry "<failed>"; an empty folder is still a
  // success.
  EXPECT_NE(testing::Listed(testing::BindPath(path).Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            std::vector<std::string>{"<failed>"});
}

// Runs the command in a child process and returns when it has finished. No SHChangeNotify call is
// involved, so the change can be noticed only by watching the folder.
void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Folds neighbouring repeats, since one command may cause several updates of a folder: A, A, B
// becomes A, B, while A, B, A keeps all three.
std::vector<std::string> FoldersOf(const std::vector<Change>& changes) {
  std::vector<std::string> lists;
  for (const Change& c : changes) {
    EXPECT_EQ(c.Event, SHCNE_UPDATEDIR);
    EXPECT_TRUE(c.Second.empty());
    if (lists.empty() || lists.back() != c.First) lists.push_back(c.First);
  }
  return lists;
}

TEST(FolderChanges, AnotherProcessesChangesInAnEnumeratedFolderArriveAsFolderUpdates) {
  TempTree tree;
  const std::string seen = tree.Folder("seen"), unseen = tree.Folder("unseen");
  tree.File("seen/old");
  Receiver receiver;
  receiver.Register(kInterruptNew, SHCNE_ALLEVENTS, ListOf(tree.Path()), true);
  // Only `seen` is enumerated. The first command also touches a file in `unseen`, which must bring
  // no update although it lies under the registered root.
  Enumerate(seen);
  struct Case {
    const char* what;
    std::string command;
  } cases[] = {
      {"create", "touch '" + tree / "unseen/x" + "' '" + seen + "/new'"},
      {"rename", "mv '" + seen + "/new' '" + seen + "/renamed'"},
      {"delete", "rm '" + seen + "/renamed'"},
      {"write", "echo more >> '" + seen + "/old'"},
  };
  for (const Case& c : cases) {
    const size_t before = receiver.Count();
    Shell(c.command);
    const std::vector<Change> got = receiver.WaitFor(before + 1);
    // Looks only at changes from this command on. A late repeat from an earlier command names the
    // same folder and folds into the same entry.
    EXPECT_EQ(FoldersOf({got.begin() + before, got.end()}), std::vector<std::string>{ListOf(seen)}) << c.what;
  }
  (void)unseen;
}

TEST(FolderChanges, AMoveBetweenEnumeratedFoldersReportsTheOldFolderFirst) {
  TempTree tree;
  const std::string from = tree.Folder("from"), to = tree.Folder("to");
  tree.File("from/item");
  Receiver receiver;
  Enumerate(to);  // the order of enumeration plays no part
  Enumerate(from);
  receiver.Register(kInterruptNew, SHCNE_UPDATEDIR, ListOf(tree.Path()), true);
  Shell("mv '" + from + "/item' '" + to + "/item'");
  std::vector<std::string> folders;
  // Repeats make the number of changes unpredictable, so the wait grows by one until two folders
  // appear. With from, from, to it ends at a count of 3; after nine tries it gives up.
  for (size_t count = 1; folders.size() < 2 && count < 10; ++count) folders = FoldersOf(receiver.WaitFor(count));
  EXPECT_EQ(folders, (std::vector<std::string>{ListOf(from), ListOf(to)}));
}

class FolderChangesAtHome : public testing::ShellTree {};

TEST_F(FolderChangesAtHome, AFolderInsideHomeIsReportedUnderBothItsNames) {
  const std::string folder = tree.Folder("home/docs");
  std::string home;
  AppendItem(home, ItemKind::Home, false);
  // Copied before the terminator is added to `home`; otherwise the terminator would sit in the
  // middle and end the list ahead of "docs".
  std::string viaHome = home;
  AppendItem(viaHome, ItemKind::Folder, false, "docs");
  home.append(2, '\0');
  viaHome.append(2, '\0');
  Receiver receiver;
  // Both roots reach the same folder, one by its path and one through the Home item, so a single
  // change on disk yields two differently named updates.
  receiver.Register(kInterruptNew, SHCNE_UPDATEDIR, {{AsList(ListOf(tree.Path())), TRUE}, {AsList(home), TRUE}});
  Enumerate(folder);
  Shell("touch '" + folder + "/new'");
  std::vector<std::string> names = FoldersOf(receiver.WaitFor(2));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());  // one read or several
  std::vector<std::string> expected = {ListOf(folder), viaHome};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

TEST(FolderChanges, WatchesFollowInterruptLevelRegistrationsAndTheirRoots) {
  TempTree tree;
  const std::string listed = tree.Folder("listed"), root = tree.Folder("root"), other = tree.Folder("other");
  // Asks for the current set of watched folders on each call, so the checks below follow
  // registrations as they come and go.
  auto watched = [](const std::string& path) {
    const auto all = WatchedShellFolders();
    return std::find(all.begin(), all.end(), path) != all.end();
  };
  Enumerate(listed);
  {
    Receiver shellOnly;
    shellOnly.Register(kShellNew, SHCNE_ALLEVENTS, ListOf(root), false);
    // Holds only while no other interrupt-level registration is alive; each Receiver ends its own
    // when it is destroyed.
    EXPECT_FALSE(watched(listed)) << "shell-level registrations watch nothing";
    Receiver receiver;
    const ULONG id = receiver.Register(kInterruptNew, SHCNE_ALLEVENTS,
                                       {{AsList(ListOf(root)), FALSE}, {AsList(ListOf(other)), TRUE}});
    // `listed` lies under neither root, so its watch comes from having been enumerated, and it
    // lasts only while an interrupt-level registration exists.
    EXPECT_TRUE(watched(listed)) << "enumerated before the registration";
    EXPECT_TRUE(watched(root)) << "a non-recursive root";
    EXPECT_FALSE(watched(other)) << "a recursive root that was never enumerated";
    SHChangeNotifyDeregister(id);
    EXPECT_FALSE(watched(listed));
    EXPECT_FALSE(watched(root));
  }
}

TEST(FolderChanges, TheLeastRecentlyEnumeratedFoldersLoseTheirWatchBeyondTheCap) {
  TempTree tree;
  Receiver receiver;
  receiver.Register(kInterruptNew, SHCNE_ALLEVENTS, ListOf(tree.Path()), true);
  std::vector<std::string> folders;
  // The bound is inclusive, so one folder more than the cap is enumerated and exactly one must
  // lose its watch.
  for (size_t i = 0; i <= MaxWatchedEnumeratedFolders; ++i) {
    folders.push_back(tree.Folder("f" + std::to_string(i)));
    tree.File("f" + std::to_string(i) + "/x");
    Enumerate(folders.back());
    // Makes folder 0 recent again, which leaves folder 1 as the oldest and the one to be dropped.
    // The cap must be at least 10 for this step to run.
    if (i == 10) Enumerate(folders[0]);  // enumerated again: recent once more
  }
  const auto all = WatchedShellFolders();
  auto watched = [&](const std::string& path) { return std::find(all.begin(), all.end(), path) != all.end(); };
  EXPECT_TRUE(watched(folders[0]));
  EXPECT_FALSE(watched(folders[1]));
  EXPECT_TRUE(watched(folders[2]));
  EXPECT_TRUE(watched(folders.back()));
  // Counts only this tree's folders, since the watched set is shared by the whole process.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const std::string& p) { return p.starts_with(tree.Path()); }),
            ptrdiff_t(MaxWatchedEnumeratedFolders));
}

}  // namespace
}  // namespace win
