// Thread requests served by a manager's worker and delivered to controls: priorities, flushes,
// unregistering, stopping (also a worker stuck in a request), failing requests, icon requests,
// and results whose control's window went.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gui/controls/Controls.h"
#include "platform/win/kernel/Clock.h"
#include "platform/win/kernel/ProcessThreads.h"
#include "platform/win/tests/ShellTestSupport.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "shell/ThreadManager.h"
#include "shell/tests/ShellItemsTestSupport.h"

namespace shell {
namespace {

using namespace win;
namespace fs = std::filesystem;

// What every test request shares: how many exist, and the order they were served in.
struct TLog {
  std::mutex Lock;
  std::vector<int> Served;
  std::atomic<int> Alive{0}, Tries{0};
  std::atomic<uint64_t> FirstTryUs{0}, LastTryUs{0};
  HANDLE Started = CreateEventA(nullptr, TRUE, FALSE, nullptr);  // a gated request is running
  HANDLE Gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);     // lets gated requests finish
  ~TLog() {
    CloseHandle(Started);
    CloseHandle(Gate);
  }
};
TLog* Log = nullptr;

// Serves by recording its Tag; with Gated it waits for the gate first; with Failing it never
// succeeds (with CopyOutOfMemory not even its copy on the worker is made).
class TTestRequest : public TCommonThreadRequest {
  QUORVEX_CLASS(TTestRequest, TCommonThreadRequest)

public:
  TTestRequest() { ++Log->Alive; }
  ~TTestRequest() override { --Log->Alive; }
  enum TFailure { Declines, OutOfMemory, Throws, CopyOutOfMemory };
  bool Gated = false, Failing = false;
  TFailure Failure = Declines;  // how a failing request fails

  void Assign(const gui::TPersistent* Source) override {
    TCommonThreadRequest::Assign(Source);
    if (auto* source = dynamic_cast<const TTestRequest*>(Source)) {
      Gated = source->Gated;
      Failing = source->Failing;
      Failure = source->Failure;
      if (Failing && Failure == CopyOutOfMemory) {
        Try();
        throw std::bad_alloc();
      }
    }
  }
  bool HandleRequest() override {
    if (Gated) {
      SetEvent(Log->Started);
      WaitForSingleObject(Log->Gate, INFINITE);
    }
    if (Failing) {
      Try();
      if (Failure == OutOfMemory) throw std::bad_alloc();
      if (Failure == Throws) throw std::runtime_error("request failed");
      return false;
    }
    std::lock_guard lock(Log->Lock);
    Log->Served.push_back(Tag);
    return true;
  }

private:
  static void Try() {
    const uint64_t now = clock::NowUs();
    if (Log->Tries++ == 0) Log->FirstTryUs = now;
    Log->LastTryUs = now;
  }
};

// A control that keeps the results it receives (tags in arrival order) and releases each.
class TResultControl : public gui::TWinControl {
  QUORVEX_CLASS(TResultControl, gui::TWinControl)

public:
  explicit TResultControl(HWND Host) : TWinControl(nullptr) {
    SetParentWindow(Host);
    HandleNeeded();
  }
  std::vector<int> Tags;
  std::vector<TCommonThreadRequest*> Raw;  // valid only while the message is handled
  int QueuedCounts = 0;
  int IconIndex = -2, OverlayIndex = -2;
  using TWinControl::DestroyHandle;

  void Dispatch(gui::TMessage& Message) override {
    if (Message.Msg == WM_COMMONTHREADCALLBACK) {
      auto* request = reinterpret_cast<TCommonThreadRequest*>(Message.LParam);
      EXPECT_EQ(Message.WParam, request->RequestID);
      Tags.push_back(request->Tag);
      QueuedCounts += request->QueuedCount;
      if (auto* icon = dynamic_cast<TShellIconThreadRequest*>(request)) {
        IconIndex = icon->ImageIndex;
        OverlayIndex = icon->OverlayIndex;
      }
      ReleaseThreadRequest(request);
      return;
    }
    inherited::Dispatch(Message);
  }
};

struct TRequestSlot {
  alignas(std::max_align_t) unsigned char Bytes[1024];
  bool Used = false;
};

// Its storage comes from a few fixed slots, the lowest free one first: a request made right
// after another was freed takes over its address, as any allocator may do.
class TSlotRequest : public TTestRequest {
  QUORVEX_CLASS(TSlotRequest, TTestRequest)

public:
  TSlotRequest() = default;
  static void* operator new(size_t Size) {
    std::lock_guard lock(SlotLock);
    if (Size <= sizeof(TRequestSlot::Bytes))
      for (TRequestSlot& slot : Slots)
        if (!std::exchange(slot.Used, true)) return slot.Bytes;
    throw std::bad_alloc();
  }
  static void operator delete(void* P) {
    std::lock_guard lock(SlotLock);
    for (TRequestSlot& slot : Slots)
      if (slot.Bytes == P) slot.Used = false;
  }

private:
  static inline std::mutex SlotLock;
  static inline TRequestSlot Slots[3];
};

class ThreadManagerTest : public testing::ShellUserTest {
protected:
  void SetUp() override {
    ShellUserTest::SetUp();
    Log = &log;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ThreadManagerTestHost";
    RegisterClassA(&wc);
    host = CreateWindowExA(0, "ThreadManagerTestHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
    manager = std::make_unique<TCommonThreadManager>();
    manager->SetEnabled(true);
    first = std::make_unique<TResultControl>(host);
    second = std::make_unique<TResultControl>(host);
    manager->RegisterControl(first.get());
    manager->RegisterControl(second.get());
  }
  void TearDown() override {
    SetEvent(log.Gate);
    manager.reset();
    first.reset();
    second.reset();
    session.PumpUntilIdle();
    DestroyWindow(host);
    CloseHandle(never);
    UnregisterClassA("ThreadManagerTestHost", nullptr);
    EXPECT_EQ(log.Alive, 0);  // every request freed exactly once (a second free is the sanitizer's)
    Log = nullptr;
    ShellUserTest::TearDown();
  }

  template <class T = TTestRequest>
  T* Request(TResultControl* control, int tag, uint8_t priority = 50, void* item = nullptr) {
    auto* request = new T;
    request->Control = control;
    request->Tag = tag;
    request->RequestID = 7;
    request->Priority = priority;
    request->Item = item;
    return request;
  }
  // Pumps the thread's messages until `done` holds (bounded, so a fault fails instead of
  // hanging).
  template <class Done>
  bool PumpUntil(Done done) {
    for (int rounds = 0; rounds < 10000 && !done(); ++rounds) {
      WaitForInput();
      session.PumpUntilIdle();
    }
    return done();
  }
  // Holds the worker in a gated request (tag 0, for the first control).
  void HoldWorker() {
    auto* gate = Request(first.get(), 0);
    gate->Gated = true;
    manager->AddRequest(gate, true);
    WaitForSingleObject(log.Started, INFINITE);
  }
  size_t Delivered() const { return first->Tags.size() + second->Tags.size(); }
  // Waits, without dispatching, until `served` requests ran and `alive` requests are left
  // (the copies posted to the hidden window once the queued ones are freed).
  void WaitPosted(size_t served, int alive) {
    auto posted = [&] {
      std::lock_guard lock(log.Lock);
      return log.Served.size() >= served && log.Alive == alive;
    };
    while (!posted()) WaitForInput();
  }
  // Until a message arrives or a short while passed.
  void WaitForInput() { MsgWaitForMultipleObjects(1, &never, FALSE, 100, QS_ALLINPUT); }

  display::HeadlessSession session;
  TLog log;
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND host = nullptr;
  std::unique_ptr<TCommonThreadManager> manager;
  std::unique_ptr<TResultControl> first, second;
};

TEST_F(ThreadManagerTest, LastInFirstOutWithinPriorities) {
  // Queued before the worker looks: two of priority 50, then one of 1.
  manager->AddRequest(Request(first.get(), 1), false);
  manager->AddRequest(Request(first.get(), 2), false);
  manager->AddRequest(Request(first.get(), 3, 1), false);
  manager->WorkerThread()->TriggerEvent();
  ASSERT_TRUE(PumpUntil([&] { return first->Tags.size() == 3; }));
  EXPECT_EQ(first->Tags, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(first->QueuedCounts, 2 + 1 + 0);  // what each left behind in the queue
}

TEST_F(ThreadManagerTest, FlushesByItemAndByControl) {
  int item1 = 0, item2 = 0;
  HoldWorker();
  manager->AddRequest(Request(first.get(), 1, 50, &item1), true);
  manager->AddRequest(Request(first.get(), 2, 50, &item2), true);
  manager->AddRequest(Request(second.get(), 3, 50, &item1), true);
  manager->FlushItemRequests(first.get(), &item1);
  EXPECT_EQ(log.Alive, 4);  // the gate's, its running copy, 2 and 3
  SetEvent(log.Gate);
  ASSERT_TRUE(PumpUntil([&] { return Delivered() == 3; }));
  EXPECT_EQ(first->Tags, (std::vector<int>{0, 2}));
  EXPECT_EQ(second->Tags, (std::vector<int>{3}));

  // A control's results already on their way are dropped with it; others still arrive.
  manager->FlushRequests(nullptr, 0, nullptr);
  first->Tags.clear();
  second->Tags.clear();
  manager->AddRequest(Request(first.get(), 4), true);
  manager->AddRequest(Request(second.get(), 5), true);
  WaitPosted(5, 2);
  manager->FlushRequests(first.get(), 0, nullptr);
  session.PumpUntilIdle();
  EXPECT_TRUE(first->Tags.empty());
  EXPECT_EQ(second->Tags, (std::vector<int>{5}));
}

TEST_F(ThreadManagerTest, FlushingAnItemKeepsTheControlsOtherResults) {
  int item1 = 0, item2 = 0;
  manager->AddRequest(Request(first.get(), 1, 50, &item1), true);
  manager->AddRequest(Request(first.get(), 2, 50, &item2), true);
  WaitPosted(2, 2);  // both results on their way, not yet dispatched
  manager->FlushItemRequests(first.get(), &item1);
  ASSERT_TRUE(PumpUntil([&] { return first->Tags.size() == 1; }));
  EXPECT_EQ(first->Tags, (std::vector<int>{2}));
}

TEST_F(ThreadManagerTest, UnregisteringDropsTheControlsRequestsAndResults) {
  HoldWorker();
  manager->AddRequest(Request(first.get(), 1), true);
  manager->AddRequest(Request(second.get(), 2), true);
  manager->UnregisterControl(first.get());
  SetEvent(log.Gate);
  ASSERT_TRUE(PumpUntil([&] { return second->Tags.size() == 1; }));
  PumpUntil([&] { return log.Alive == 0; });
  EXPECT_EQ(second->Tags, (std::vector<int>{2}));
  EXPECT_TRUE(first->Tags.empty());  // not even the request that was running
  manager->UnregisterControl(first.get());  // a second time changes nothing
}

TEST_F(ThreadManagerTest, DisablingWaitsForTheRunningRequest) {
  HoldWorker();
  manager->AddRequest(Request(first.get(), 1), true);
  // The gate opens once the stop was asked for: opened earlier, the worker could take the
  // queued request before it sees the stop. It is freed only after the gate opens.
  TCommonThread* worker = manager->WorkerThread();
  std::thread opener([&] {
    while (!worker->Terminated()) std::this_thread::yield();
    SetEvent(log.Gate);
  });
  manager->SetEnabled(false);
  opener.join();
  EXPECT_EQ(manager->WorkerThread(), nullptr);
  EXPECT_EQ(TCommonThread::AbandonedCount(), 0);
  EXPECT_EQ(log.Alive, 0);  // the running copy finished, the queued ones were freed
  // A disabled manager frees what it is given.
  manager->AddRequest(Request(first.get(), 2), true);
  EXPECT_EQ(log.Alive, 0);
  session.PumpUntilIdle();
  EXPECT_TRUE(first->Tags.empty());
}

TEST_F(ThreadManagerTest, AStuckWorkerIsLeftToEndByItself) {
  clock::SetVirtual(true);
  HoldWorker();
  const uint64_t before = clock::NowUs();
  manager->SetEnabled(false);  // gives up after its waits on the platform clock
  EXPECT_GE(clock::NowUs() - before, 2400000u);
  EXPECT_EQ(manager->WorkerThread(), nullptr);
  EXPECT_EQ(TCommonThread::AbandonedCount(), 1);
  clock::SetVirtual(false);
  SetEvent(log.Gate);  // it gets out, ends and frees itself
  while (TCommonThread::AbandonedCount() != 0 || log.Alive != 0) std::this_thread::yield();
}

TEST_F(ThreadManagerTest, AFailingRequestIsRetriedWithPauses) {
  clock::SetVirtual(true);
  // A request that throws, or whose copy cannot be made, fails as one that declines: the worker
  // goes on, the others are served, and it is tried again only after a pause.
  for (TTestRequest::TFailure failure : {TTestRequest::Declines, TTestRequest::OutOfMemory, TTestRequest::Throws,
                                         TTestRequest::CopyOutOfMemory}) {
    if (!manager) {
      manager = std::make_unique<TCommonThreadManager>();
      manager->SetEnabled(true);
      manager->RegisterControl(first.get());
      first->Tags.clear();
      log.Tries = 0;
    }
    auto* failing = Request(first.get(), 1);
    failing->Failing = true;
    failing->Failure = failure;
    manager->AddRequest(failing, true);
    manager->AddRequest(Request(first.get(), 2), true);
    ASSERT_TRUE(PumpUntil([&] { return first->Tags.size() == 1 && log.Tries >= 6; })) << failure;
    // Each try after the first waited on the clock; a busy loop tries thousands of times
    // while the clock stands.
    EXPECT_GE(log.LastTryUs - log.FirstTryUs, uint64_t(log.Tries - 1) * TCommonEventThread::RetryDelayMs * 1000 / 2)
        << failure;
    EXPECT_EQ(first->Tags, (std::vector<int>{2})) << failure;
    manager.reset();  // stops the worker; the failing request is freed with its queue
  }
  clock::SetVirtual(false);
}

// A worker that stops just before it posts a result until it is told to go on, or gives up
// waiting after a while (when whoever would tell it is itself held up).
class TPausingWorker : public TCommonEventThread {
public:
  std::mutex Lock;
  std::condition_variable Changed;
  bool Posting = false, GoOn = false;

protected:
  bool PostResult(TCommonThreadRequest* Clone) override {
    {
      std::unique_lock lock(Lock);
      Posting = true;
      Changed.notify_all();
      Changed.wait_for(lock, std::chrono::seconds(2), [&] { return GoOn; });
    }
    return TCommonEventThread::PostResult(Clone);
  }
};

class TPausingManager : public TCommonThreadManager {
public:
  TPausingWorker* Worker = nullptr;

protected:
  TCommonEventThread* NewWorkerThread() override { return Worker = new TPausingWorker; }
};

TEST_F(ThreadManagerTest, AResultOnItsWayOutIsDroppedWhenItsControlUnregisters) {
  auto pausing = std::make_unique<TPausingManager>();
  TPausingManager* paused = pausing.get();
  manager = std::move(pausing);
  manager->SetEnabled(true);
  manager->RegisterControl(first.get());
  manager->AddRequest(Request(first.get(), 1), true);
  {
    std::unique_lock lock(paused->Worker->Lock);
    ASSERT_TRUE(paused->Worker->Changed.wait_for(lock, std::chrono::seconds(20), [&] { return paused->Worker->Posting; }));
  }
  // The control goes while its result is being posted: the result is either still queued
  // or already posted, and dropped either way (the unregistering waits for the post).
  manager->UnregisterControl(first.get());
  {
    std::lock_guard lock(paused->Worker->Lock);
    paused->Worker->GoOn = true;
  }
  paused->Worker->Changed.notify_all();
  PumpUntil([&] { return log.Alive == 0; });
  session.PumpUntilIdle();
  EXPECT_TRUE(first->Tags.empty());
  EXPECT_EQ(log.Alive, 0);
}

TEST_F(ThreadManagerTest, ARequestQueuedInAFlushedOnesPlaceIsServedAndTheFlushedResultDropped) {
  auto* flushed = Request<TSlotRequest>(first.get(), 1);
  flushed->Gated = true;
  const void* place = flushed;
  manager->AddRequest(flushed, true);
  WaitForSingleObject(log.Started, INFINITE);  // its copy runs, held at the gate
  manager->FlushRequests(first.get(), 0, nullptr);
  auto* fresh = Request<TSlotRequest>(first.get(), 2);
  ASSERT_EQ(static_cast<const void*>(fresh), place) << "the new request sits where the flushed one was";
  manager->AddRequest(fresh, true);
  SetEvent(log.Gate);
  ASSERT_TRUE(PumpUntil([&] { return !first->Tags.empty(); }));
  PumpUntil([&] { return log.Alive == 0; });
  session.PumpUntilIdle();
  EXPECT_EQ(first->Tags, (std::vector<int>{2}));
  EXPECT_EQ(log.Alive, 0);
}

TEST_F(ThreadManagerTest, BadRequestsAreFreed) {
  manager->AddRequest(nullptr, true);
  try {
    manager->AddRequest(Request(nullptr, 1), true);
    ADD_FAILURE() << "no assertion";
  } catch (const gui::EAssertionFailed& e) {
    EXPECT_NE(e.Message().find("Error: Attemping to add a thread request for control or message id that is not registered"),
              std::string::npos);
  }
  EXPECT_EQ(log.Alive, 0);
  // A control that is not registered still gets its results.
  TResultControl stranger(host);
  manager->AddRequest(Request(&stranger, 9), true);
  ASSERT_TRUE(PumpUntil([&] { return stranger.Tags.size() == 1; }));
}

TEST_F(ThreadManagerTest, ResultsForAGoneWindowAreFreed) {
  int item1 = 0, item2 = 0;
  manager->AddRequest(Request(first.get(), 1, 50, &item1), true);
  manager->AddRequest(Request(first.get(), 2, 50, &item2), true);
  WaitPosted(2, 2);
  // Item 2's result goes on to the control's own queue; then the control's window goes.
  manager->FlushItemRequests(first.get(), &item1);
  first->DestroyHandle();
  session.PumpUntilIdle();
  EXPECT_TRUE(first->Tags.empty());
  EXPECT_EQ(log.Alive, 0);
  // A result dispatched to a control without a window is freed at once.
  manager->AddRequest(Request(first.get(), 3), true);
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard lock(log.Lock);  // the worker appends to it
    return log.Served.size() == 3 && log.Alive == 0;
  }));
  EXPECT_TRUE(first->Tags.empty());
}

TEST_F(ThreadManagerTest, IconRequestsDeliverTheItemsIndexes) {
  fs::create_directories(Tree / "d");
  Tree.Write("d/f.png", "x");
  for (const char* name : {"d", "d/f.png"})
    for (bool open : {false, true})
      for (bool large : {false, true}) {
        SCOPED_TRACE(std::string(name) + (open ? " open" : "") + (large ? " large" : ""));
        std::unique_ptr<TNamespace> ns(Item(Tree / name));
        auto* request = new TShellIconThreadRequest;
        request->Control = first.get();
        request->PIDL = GlobalPIDLManager->DuplicatePIDL(ns->AbsolutePIDL());
        request->Open = open;
        request->Large = large;
        first->IconIndex = -2;
        manager->AddRequest(request, true);
        ASSERT_TRUE(PumpUntil([&] { return first->IconIndex != -2; }));
        EXPECT_EQ(first->IconIndex, ns->IconIndex(open, large ? 1 : 0, true));
        EXPECT_EQ(first->OverlayIndex, ns->OverlayIndex());
      }
  // The global manager serves icons the same way.
  EXPECT_TRUE(GlobalThreadManager()->Enabled());
  EXPECT_EQ(GlobalThreadManager(), GlobalThreadManager());
}

TEST_F(ThreadManagerTest, ThreadObjectsStartAtResumeAndMapPriorities) {
  class TCounting : public TCommonThread {
  public:
    std::atomic<int> Ran{0};

  protected:
    void ExecuteThread() override {
      ++Ran;
      throw std::runtime_error("swallowed");
    }
  };
  TCounting thread;
  EXPECT_TRUE(thread.Suspended());
  EXPECT_EQ(WaitForSingleObject(thread.Handle(), 0), WAIT_TIMEOUT);
  const struct {
    int level, priority;
  } levels[] = {{0, THREAD_PRIORITY_IDLE}, {1, -2}, {2, -1}, {3, 0}, {4, 2}, {5, 1}, {6, 15}, {0x86, 15}};
  for (const auto& l : levels) {
    thread.SetPriorityLevel(l.level);
    EXPECT_EQ(GetThreadPriority(thread.Handle()), l.priority) << l.level;
  }
  thread.SetPriorityLevel(7);  // no such level: unchanged
  EXPECT_EQ(GetThreadPriority(thread.Handle()), 15);
  thread.IncRefCount();
  thread.IncRefCount();
  thread.DecRefCount();
  EXPECT_EQ(thread.RefCount(), 1);
  thread.RequestTerminate();  // starts it; it ends after its procedure
  ASSERT_EQ(WaitForSingleObject(thread.Handle(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(thread.Ran, 1);
  EXPECT_TRUE(thread.Finished());
  EXPECT_FALSE(thread.Running());
  EXPECT_TRUE(thread.Terminated());
  EXPECT_TRUE(thread.OLEInitialized());
}

// Requests queued while no worker can be made (threads ran out) wait in the queue; the next
// request makes a worker, which serves them all.
TEST_F(ThreadManagerTest, RequestsQueuedWhileNoWorkerCanBeMadeAreServedByTheNextOne) {
  {
    const win::testing::ThreadsRunOut noThreads;
    manager->AddRequest(Request(first.get(), 1), true);
  }
  ASSERT_NE(manager->WorkerThread(), nullptr);
  EXPECT_FALSE(manager->WorkerThread()->Made());
  manager->AddRequest(Request(first.get(), 2), true);
  for (int round = 0; round < 100 && first->Tags.size() < 2; ++round) {
    WaitForInput();
    session.PumpUntilIdle();
  }
  std::vector<int> tags = first->Tags;
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<int>{1, 2}));
}

// A thread that cannot be made (threads, or memory for their stacks, ran out) never runs, counts
// as finished and is freed by its stop at once, not left behind as one that would end later.
TEST_F(ThreadManagerTest, AThreadThatCannotBeMadeNeverRunsAndItsStopFreesIt) {
  static std::atomic<int> alive{0}, ran{0};
  class TCounted : public TCommonThread {
  public:
    TCounted() { ++alive; }
    ~TCounted() override { --alive; }

  protected:
    void ExecuteThread() override { ++ran; }
  };
  TCommonThread* thread = nullptr;
  {
    const win::testing::ThreadsRunOut noThreads;
    thread = new TCounted;
  }
  EXPECT_FALSE(thread->Made());
  EXPECT_TRUE(thread->Finished());
  thread->Resume();
  EXPECT_FALSE(thread->Running());
  EXPECT_TRUE(StopAndFreeThread(thread));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(TCommonThread::AbandonedCount(), 0);
}

}  // namespace
}  // namespace shell
