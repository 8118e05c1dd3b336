// The change notifier: registrations and the threads they start and stop, lists forwarded
// to every registered control (and released for those that cannot take them), watch folders,
// redundant events, and a thread that ignores its stop.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/kernel/Sync.h"
#include "platform/win/shell/FolderLocations.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "shell/tests/ChangeNotifierTestSupport.h"

namespace shell {
namespace {

using namespace win;
using testing::ChangeNotifierTest;
using testing::TListReceiver;

// LockControlList hands out the list and leaves it locked, so the count is copied to a local
// before UnlockControlList. Returning it straight from the locked call would leave the list locked
// behind the caller.
int RecordCount(TVirtualChangeNotifier* Notifier) {
  const int count = Notifier->LockControlList()->Count();
  Notifier->UnlockControlList();
  return count;
}

// Looks a control's record up under the list's lock. The loop runs to its end instead of returning
// at a match, so the unlock is always reached. The pointer is used after the lock is given back,
// so it holds good only while that control stays registered; a control without a record gives
// nullptr.
TVirtualChangeControl* RecordOf(TVirtualChangeNotifier* Notifier, gui::TWinControl* Control) {
  TVirtualChangeControl* found = nullptr;
  gui::TList* records = Notifier->LockControlList();
  for (int i = 0; i < records->Count(); ++i)
    if (auto* record = static_cast<TVirtualChangeControl*>(records->Items(i)); record->Control == Control) found = record;
  Notifier->UnlockControlList();
  return found;
}

// Threads that write their start and their end (the object's destruction) in a journal.
std::vector<std::string> Journal;
// The base is a template parameter, so one wrapper journals the kernel, shell and dispatch threads
// alike. The entries follow the life of the thread object, not that of its ExecuteThread.
template <class Base>
class TJournalled : public Base {
public:
  TJournalled(TVirtualChangeNotifier* Notifier, std::string Name) : Base(Notifier), FName(std::move(Name)) {
    Journal.push_back("start " + FName);
  }
  // Runs before the destructor of Base, so the entry marks the beginning of the object's teardown.
  ~TJournalled() override { Journal.push_back("end " + FName); }

private:
  std::string FName;
};

// A dispatch thread that waits for its gate and for nothing else: it ignores a stop.
std::atomic<bool> StuckGone{false};
// The gate belongs to the test, which must keep the handle open until this thread has left its
// wait. StuckGone is atomic because the destructor can run on another thread while the test polls
// it.
class TStuckDispatch : public TVirtualChangeDispatchThread {
public:
  TStuckDispatch(TVirtualChangeNotifier* Notifier, HANDLE Gate) : TVirtualChangeDispatchThread(Notifier), FGate(Gate) {}
  ~TStuckDispatch() override { StuckGone = true; }

protected:
  void ExecuteThread() override { WaitForSingleObject(FGate, INFINITE); }

private:
  HANDLE FGate;
};

// Replaces just the three factory methods, so the notifier's own counting, starting and stopping
// run unchanged on threads the test can observe.
class TTestNotifier : public TVirtualChangeNotifier {
public:
  HANDLE StuckGate = nullptr;  // set: the dispatch thread ignores its stop until it opens

protected:
  TVirtualKernelChangeThread* NewKernelThread() override {
    return new TJournalled<TVirtualKernelChangeThread>(this, "kernel");
  }
  TVirtualShellChangeThread* NewShellThread() override {
    return new TJournalled<TVirtualShellChangeThread>(this, "shell");
  }
  TVirtualChangeDispatchThread* NewDispatchThread() override {
    // StuckGate is read when the dispatch thread is created, so it has to be set before the first
    // registration; setting it later leaves a running thread as it is. A stuck thread writes
    // nothing in the journal.
    if (StuckGate) return new TStuckDispatch(this, StuckGate);
    return new TJournalled<TVirtualChangeDispatchThread>(this, "dispatch");
  }
};

class ChangeNotifierRegistrationTest : public ChangeNotifierTest {
protected:
  // The journal is global and would otherwise carry entries over from the previous test. The
  // fixture's default notifier is replaced before anything registers with it; test is a plain
  // pointer to the same object, kept alive by notifier, which also lets TearDown unregister
  // everything.
  void SetUp() override {
    ChangeNotifierTest::SetUp();
    Journal.clear();
    notifier = test = new TTestNotifier;
  }
  TTestNotifier* test = nullptr;
};

TEST_F(ChangeNotifierRegistrationTest, RegisteringTwiceCountsOnceAndTheLastUnregistrationStopsTheThreadsInOrder) {
  EXPECT_TRUE(test->RegisterShellChangeNotify(first.get()));
  EXPECT_TRUE(test->RegisterShellChangeNotify(first.get()));
  EXPECT_EQ(RecordCount(test), 1);
  ASSERT_NE(test->ExistingShellThread(), nullptr);
  EXPECT_EQ(test->ExistingShellThread()->RefCount(), 1);
  // The dispatch thread counts the threads that feed it, not the controls: here that is the shell
  // thread alone.
  EXPECT_EQ(test->ExistingDispatchThread()->RefCount(), 1);
  EXPECT_EQ(test->ExistingKernelThread(), nullptr);
  EXPECT_NE(test->ExistingShellThread()->Registration(), 0u) << "registered with the shell on return";

  // One unregistration undoes both registrations, since the second one added no count.
  EXPECT_TRUE(test->UnregisterShellChangeNotify(first.get()));
  EXPECT_EQ(test->ExistingShellThread(), nullptr);
  EXPECT_EQ(test->ExistingDispatchThread(), nullptr);
  EXPECT_EQ(RecordCount(test), 0);
  // The dispatch thread starts before the shell thread and ends after it, so the producer has its
  // consumer for as long as it lives.
  EXPECT_EQ(Journal, (std::vector<std::string>{"start dispatch", "start shell", "end shell", "end dispatch"}));
  EXPECT_FALSE(test->UnregisterShellChangeNotify(first.get())) << "no record any more";
}

TEST_F(ChangeNotifierRegistrationTest, ARecordStaysWhileEitherRegistrationDoes) {
  test->RegisterShellChangeNotify(first.get());
  test->RegisterKernelChangeNotify(first.get(), {kfFileName});
  test->RegisterKernelChangeNotify(second.get(), {kfFileName});
  EXPECT_EQ(RecordCount(test), 2);
  // Three registrations, yet two references: one from the shell thread and one from the kernel
  // thread. The kernel thread's own count of 2 stands for the two controls.
  EXPECT_EQ(test->ExistingDispatchThread()->RefCount(), 2) << "one for each producing thread";
  EXPECT_EQ(test->ExistingKernelThread()->RefCount(), 2);

  test->UnregisterShellChangeNotify(first.get());
  EXPECT_EQ(test->ExistingShellThread(), nullptr);
  // The shell thread gave its reference back as it ended, taking the count from 2 to 1; the kernel
  // thread still holds the other.
  EXPECT_EQ(test->ExistingDispatchThread()->RefCount(), 1);
  ASSERT_NE(RecordOf(test, first.get()), nullptr);
  EXPECT_TRUE(RecordOf(test, first.get())->KernelRegistered);

  // The shell's answer: the kernel unregistration took the record away.
  EXPECT_FALSE(test->UnregisterChangeNotify(first.get()));
  EXPECT_EQ(RecordOf(test, first.get()), nullptr);
  // The second control is still registered for kernel changes, so the thread outlives the first
  // one's record.
  EXPECT_NE(test->ExistingKernelThread(), nullptr);
  test->UnregisterAll();
  EXPECT_EQ(RecordCount(test), 0);
  EXPECT_EQ(test->ExistingKernelThread(), nullptr);
  EXPECT_EQ(test->ExistingDispatchThread(), nullptr);
  EXPECT_EQ(Journal.back(), "end dispatch");
}

TEST_F(ChangeNotifierRegistrationTest, AnotherFilterKeepsTheCountAndRebuildsTheWatch) {
  const std::string folder = Tree / "watched";
  std::filesystem::create_directories(folder);
  test->RegisterKernelChangeNotify(first.get(), {kfFileName});
  test->ChangeWatchFolder(first.get(), Wide(folder));
  TVirtualKernelChangeThread* kernel = test->ExistingKernelThread();
  // Two handles are the thread's wake event and the one folder's watch. The build count is read
  // only after this, so a later rise comes from the new filter and not from the first set-up.
  ASSERT_TRUE(PumpUntil([&] { return kernel->HandleCount() == 2; }));
  const int builds = kernel->BuildCount();

  EXPECT_TRUE(test->RegisterKernelChangeNotify(first.get(), {kfFileName, kfSize}));
  EXPECT_EQ(kernel->RefCount(), 1);
  EXPECT_EQ(RecordOf(test, first.get())->KernelFilter, (TKernelChangeFilters{kfFileName, kfSize}));
  // The handle count is 2 before and after the change, so it proves nothing alone; the higher
  // build count shows that the watch was made anew.
  EXPECT_TRUE(PumpUntil([&] { return kernel->BuildCount() > builds && kernel->HandleCount() == 2; }));
}

// The two refusals differ: a control without a record gets false, while one registered for shell
// changes only raises an assertion. Once a kernel registration exists the folder is accepted, and
// setting the same one again also answers true.
TEST_F(ChangeNotifierRegistrationTest, WatchFoldersNeedARecordAndAKernelRegistration) {
  EXPECT_FALSE(test->ChangeWatchFolder(first.get(), u"/tmp")) << "no record";
  test->RegisterShellChangeNotify(first.get());
  try {
    test->ChangeWatchFolder(first.get(), u"/tmp");
    ADD_FAILURE() << "a shell-only control got a watch folder";
  } catch (const gui::EAssertionFailed& e) {
    EXPECT_NE(e.Message().find("Attempting to change WatchFolder with out registering a Kernel notifier in "
                               "TVirtualChangeNotifier class"),
              std::string::npos)
        << e.Message();
  }
  // The refused call must leave the record as it was, with no folder half set.
  EXPECT_TRUE(RecordOf(test, first.get())->WatchFolder().empty());
  test->RegisterKernelChangeNotify(first.get(), AllKernelChangeFilters);
  EXPECT_TRUE(test->ChangeWatchFolder(first.get(), u"/tmp"));
  EXPECT_EQ(RecordOf(test, first.get())->WatchFolder(), u"/tmp");
  EXPECT_TRUE(test->ChangeWatchFolder(first.get(), u"/tmp")) << "the same folder again";
}

TEST_F(ChangeNotifierRegistrationTest, ASpecialFolderNeedsAKernelRegistration) {
  EXPECT_THROW(test->RegisterKernelSpecialFolder(CSIDL_PERSONAL), gui::EAssertionFailed);
  test->RegisterKernelChangeNotify(first.get(), {kfFileName});
  test->RegisterKernelSpecialFolder(CSIDL_PERSONAL);
  TVirtualKernelChangeThread* kernel = test->ExistingKernelThread();
  ASSERT_EQ(kernel->SpecialPaths().size(), 1u);
  EXPECT_EQ(Narrow(kernel->SpecialPaths()[0]), Tree / "docs");
  EXPECT_NE(kernel->SpecialVirtualPIDL(0), nullptr) << "the documents' virtual name";
  // The wake event and the special folder's watch make two, although ChangeWatchFolder was not
  // called.
  EXPECT_TRUE(PumpUntil([&] { return kernel->HandleCount() == 2; })) << "watched without a watch folder";
}

// With three windows the count goes from 1 to 4 as the references are added, then to 3 when the
// dispatch thread's own is released. A control without a window adds none, which gives 1 + 2 - 1 =
// 2. Keep stops the receivers from releasing their lists, so the count can be read.
TEST_F(ChangeNotifierRegistrationTest, EveryRegisteredControlGetsAReferenceOfEachList) {
  struct Case {
    const char* what;
    bool thirdHasWindow;
    LONG refCount;  // once the window forwarded it and the dispatch thread's reference went
  } cases[] = {{"three windows", true, 3}, {"one without a window", false, 2}};
  for (const Case& c : cases) {
    TListReceiver third(host);
    if (!c.thirdHasWindow) third.DestroyHandle();
    for (TListReceiver* receiver : {first.get(), second.get(), &third}) {
      receiver->Keep = true;
      test->RegisterShellChangeNotify(receiver);
    }
    auto* list = new TVirtualShellEventList;
    list->RefCount = 1;  // as the dispatch thread posts it
    // Taken after the list was made, so it includes it; once the kept references are released the
    // count must be one lower.
    const int live = TVirtualShellEventList::LiveCount();
    ASSERT_TRUE(PostMessageA(test->NotifyWindow(), WM_SHELLNOTIFY, reinterpret_cast<WPARAM>(list), 0));
    ASSERT_TRUE(PumpUntil([&] { return first->Kept.size() == 1 && second->Kept.size() == 1; })) << c.what;
    // The wait above covers the first two receivers only; this lets the third one's message arrive
    // as well before the counts are compared.
    session.PumpUntilIdle();
    EXPECT_EQ(list->RefCount, c.refCount) << c.what;
    EXPECT_EQ(third.Kept.size(), c.thirdHasWindow ? 1u : 0u) << c.what;
    for (TListReceiver* receiver : {first.get(), second.get(), &third}) {
      // The exchange empties Kept, so the receiver's destructor does not release the same lists a
      // second time.
      for (TVirtualShellEventList* kept : std::exchange(receiver->Kept, {})) ReleaseEventList(kept);
      receiver->Keep = false;
    }
    EXPECT_EQ(TVirtualShellEventList::LiveCount(), live - 1) << c.what;
    // Must come before the end of the iteration, where third is destroyed while its record would
    // still point to it. It also lets the next case start without records.
    test->UnregisterAll();
  }
}

TEST_F(ChangeNotifierRegistrationTest, AListForAWindowThatWentBeforeTakingItIsReleasedOnce) {
  test->RegisterShellChangeNotify(first.get());
  test->RegisterShellChangeNotify(second.get());
  auto* list = new TVirtualShellEventList;
  list->RefCount = 1;
  const int live = TVirtualShellEventList::LiveCount();
  ASSERT_TRUE(PostMessageA(test->NotifyWindow(), WM_SHELLNOTIFY, reinterpret_cast<WPARAM>(list), 0));
  // Only the notifier's window is served: the list is posted on to both controls.
  MSG msg{};
  // The window and message filter takes the notifier's message alone and leaves the posts to the
  // controls in the queue. Pumping everything would let the first control take its list before its
  // window can be destroyed.
  ASSERT_TRUE(PeekMessageA(&msg, test->NotifyWindow(), WM_SHELLNOTIFY, WM_SHELLNOTIFY, PM_REMOVE));
  DispatchMessageA(&msg);
  // One reference for each of the two controls; the dispatch thread's own is gone: 1 + 2 - 1.
  EXPECT_EQ(list->RefCount, 2);
  first->DestroyHandle();  // goes before taking its list
  // Destroying the window releases the list still waiting for it. The second control then takes
  // and releases the last reference, which frees the list.
  EXPECT_EQ(list->RefCount, 1);
  session.PumpUntilIdle();
  EXPECT_EQ(second->Lists.size(), 1u);
  EXPECT_EQ(TVirtualShellEventList::LiveCount(), live - 1);
}

TEST_F(ChangeNotifierRegistrationTest, AThreadThatIgnoresItsStopIsLeftAliveNotFreed) {
  // A manual-reset event that starts unsignalled, so the thread blocks until SetEvent and the gate
  // then stays open.
  HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  test->StuckGate = gate;
  StuckGone = false;
  test->RegisterShellChangeNotify(first.get());
  const uint64_t before = clock::NowUs();
  test->UnregisterShellChangeNotify(first.get());  // the shell thread ends; the dispatch thread does not
  // Twelve rounds of 200 ms, in microseconds: at least 2.4 s must pass on the session's clock
  // before the notifier gives the thread up.
  EXPECT_GE(clock::NowUs() - before, 12 * 200 * 1000u) << "waited its rounds on the clock";
  EXPECT_EQ(test->ExistingDispatchThread(), nullptr);
  EXPECT_EQ(TCommonThread::AbandonedCount(), 1);
  EXPECT_FALSE(StuckGone) << "freed under a running thread";
  SetEvent(gate);  // it gets out, ends and frees itself
  // Its pending events go with its base part, after its own destructor said it was gone.
  while (TCommonThread::AbandonedCount() != 0 || !StuckGone || TVirtualShellEventList::LiveCount() != lists)
    std::this_thread::yield();
  // Closed only after the loop has seen the thread gone, because the thread waits on this handle.
  CloseHandle(gate);
}

// The kinds differ on purpose, as only the items decide. In the first case the folder below and
// the repeated folder are both covered by the first event, so three become one. The second case
// needs the comparison to work backwards too, since the covering event comes last. The siblings of
// the third case both stay, in their order.
TEST_F(ChangeNotifierRegistrationTest, RedundantEventsGoWhateverTheirKind) {
  PItemIDList a = ParsePathToPIDL(Wide(Tree.Path()), nullptr, false);
  std::filesystem::create_directories(Tree / "b");
  PItemIDList below = ParsePathToPIDL(Wide(Tree / "b"), nullptr, false);
  PItemIDList other = ParsePathToPIDL(Wide(Tree / "home"), nullptr, false);
  struct Case {
    const char* what;
    std::vector<std::pair<TShellChangeKind, PItemIDList>> events;
    std::vector<PItemIDList> kept;
  } cases[] = {
      {"equal and below an earlier one", {{ckUpdateDirectory, a}, {ckItemCreate, below}, {ckUpdateItem, a}}, {a}},
      {"an earlier one below a later one", {{ckUpdateItem, below}, {ckUpdateDirectory, a}}, {a}},
      {"unrelated", {{ckUpdateItem, below}, {ckUpdateItem, other}}, {below, other}},
  };
  for (const Case& c : cases) {
    gui::TList list;
    for (auto [kind, pidl] : c.events) list.Add(new TVirtualShellEvent(kind, pidl, nullptr, 0, 0, false));
    test->StripRedundantEvents(&list);
    // Stops the test on a wrong count, because the loop below indexes kept by the list's
    // positions.
    ASSERT_EQ(list.Count(), int(c.kept.size())) << c.what;
    for (int i = 0; i < list.Count(); ++i) {
      auto* event = static_cast<TVirtualShellEvent*>(list.Items(i));
      EXPECT_TRUE(ILIsEqual(event->PIDL1, c.kept[size_t(i)])) << c.what;
      // The list holds bare pointers, so the surviving events are deleted here by hand.
      delete event;
    }
  }
  for (PItemIDList pidl : {a, below, other}) PIDLMgr->FreePIDL(pidl);
}

// While no thread can be made (threads, or memory for their stacks, ran out) a registration is
// refused and nothing is kept: no thread that never runs, no changes piling up for it. Once
// threads can be made, the same registration starts the threads and changes reach the control.
TEST_F(ChangeNotifierRegistrationTest, ARegistrationWhileNoThreadCanBeMadeKeepsNothingAndWorksOnceThreadsAreBack) {
  PItemIDList folder = ParsePathToPIDL(Wide(Tree.Path()), nullptr, false);
  const struct {
    const char* what;
    std::function<bool(gui::TWinControl*)> registers;
  } cases[] = {
      {"kernel", [&](gui::TWinControl* c) { return test->RegisterKernelChangeNotify(c, {kfFileName}); }},
      {"shell", [&](gui::TWinControl* c) { return test->RegisterShellChangeNotify(c); }},
  };
  for (const auto& c : cases) {
    {
      // Thread creation fails for as long as this object lives; the closing brace brings it back
      // for the second half of the case.
      const win::testing::ThreadsRunOut noThreads;
      EXPECT_FALSE(c.registers(first.get())) << c.what;
      // Changes queued while the registration is refused have no thread to take them.
      for (int i = 0; i < 100; ++i) test->QueueChangeEvent(ckUpdateItem, folder, nullptr, nullptr);
    }
    EXPECT_EQ(RecordCount(test), 0) << c.what;
    EXPECT_EQ(test->ExistingKernelThread(), nullptr) << c.what;
    EXPECT_EQ(test->ExistingShellThread(), nullptr) << c.what;
    EXPECT_EQ(test->ExistingDispatchThread(), nullptr) << c.what;

    ASSERT_TRUE(c.registers(first.get())) << c.what;
    // Queued directly instead of through a file change, so both cases test delivery in the same
    // way, whichever producing thread was registered.
    test->QueueChangeEvent(ckUpdateItem, folder, nullptr, nullptr);
    // At most 100 rounds, each waiting up to 100 ms, so a change that is not delivered fails the
    // case after about 10 s of the clock.
    EXPECT_TRUE(PumpUntil([&] { return !first->Lists.empty(); }, 100)) << c.what;
    test->UnregisterAll();
    // Emptied after unregistering, so the shell case cannot pass on a list left by the kernel
    // case.
    first->Lists.clear();
  }
  PIDLMgr->FreePIDL(folder);
}

}  // namespace
}  // namespace shell
