/*
 * Exercises worker threads, calls passed to the main thread, suspension, the critical section and
 * events, with the test body usually playing the main thread. A worker's Synchronize or Queue call
 * runs only when the main thread serves it, through CheckSynchronize or while it waits in WaitFor,
 * so each test chooses when that happens. Long waits are used for something that must happen, and
 * short ones to show that nothing does. Locals captured by a worker have to outlive it, which is
 * why the order of declarations and waits matters throughout.
 */
#include "platform/gui/rtl/Threads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {
namespace {

// Passed where the signal has to come: if it does not, the test hangs instead of reporting a
// timeout.
constexpr uint32_t Infinite = 0xFFFFFFFF;

// A thread whose Execute is given by the test.
class TTestThread : public TThread {
public:
  // FBody is set only after the base constructor has finished. Even with createSuspended false the
  // worker does not begin until AfterConstruction, so Execute can't find an empty function. The
  // tests make that call themselves.
  TTestThread(bool createSuspended, std::function<void(TTestThread&)> body)
      : TThread(createSuspended), FBody(std::move(body)) {}
  // The order matters. Terminate comes before Resume so that a parked worker sees the request as
  // soon as it wakes, and WaitFor comes last because it throws for a suspended thread. A body that
  // ignores Terminated is simply waited for.
  ~TTestThread() override {
    if (ThreadID() == 0) return;  // never started
    Terminate();  // Execute uses FBody: stop it before FBody goes
    Resume();
    WaitFor();
  }

  using TThread::Queue;
  using TThread::SetReturnValue;
  using TThread::Synchronize;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TTestThread&)> FBody;
};

// Runs the main thread's side until done holds.
void ServeUntil(const std::function<bool()>& done) {
  while (!done()) CheckSynchronize(10);
}

TEST(Thread, RunsExecuteAndWaitForAnswersTheReturnValue) {
  std::atomic<TThreadID> ranOn{0};
  TTestThread thread(false, [&](TTestThread& self) {
    ranOn = self.ThreadID();
    self.SetReturnValue(42);
  });
  EXPECT_TRUE(thread.Suspended());  // until AfterConstruction
  thread.AfterConstruction();
  EXPECT_EQ(thread.WaitFor(), 42);
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(ranOn, thread.ThreadID());
  EXPECT_NE(ranOn, MainThreadID());
  EXPECT_EQ(thread.WaitFor(), 42);  // waiting again is harmless
  EXPECT_FALSE(thread.FatalException());
}

TEST(Thread, CreatedSuspendedRunsOnlyWhenStarted) {
  // The arguments are manual reset and initial state, so this event starts unset and stays set
  // once signalled.
  TSimpleEvent ran(true, false);
  TTestThread thread(true, [&](TTestThread&) { ran.SetEvent(); });
  thread.AfterConstruction();
  EXPECT_EQ(ran.WaitFor(20), wrTimeout);
  // Waiting for a thread that has not been started would block for good, so it is refused with an
  // exception.
  EXPECT_THROW(thread.WaitFor(), EThread);
  // Resume also starts a thread that was created suspended. After that Start is an error, which
  // the next block checks.
  thread.Resume();
  EXPECT_EQ(ran.WaitFor(Infinite), wrSignaled);
  try {
    thread.Start();
    FAIL();
  } catch (const EThread& e) {
    EXPECT_EQ(e.Message(), "Cannot call Start on a running or suspended thread");
  }
  thread.Resume();  // nothing to do
  thread.WaitFor();
}

TEST(Thread, TerminateEndsALoopingThread) {
  TSimpleEvent running(true, false);
  TTestThread thread(true, [&](TTestThread& self) {
    running.SetEvent();
    while (!self.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    self.SetReturnValue(7);
  });
  thread.Start();
  // Makes sure that Execute has begun. Terminating earlier would skip it altogether, and the
  // return value 7 would never be set.
  running.WaitFor(Infinite);
  thread.Terminate();
  EXPECT_TRUE(thread.Terminated());
  EXPECT_EQ(thread.WaitFor(), 7);
}

TEST(Thread, TerminatedBeforeStartSkipsExecute) {
  // A plain bool is enough, because it is read only after WaitFor has returned and the worker is
  // done.
  bool ran = false;
  TTestThread thread(true, [&](TTestThread&) { ran = true; });
  thread.Terminate();
  thread.Start();
  thread.WaitFor();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(thread.Finished());
}

TEST(Thread, KeepsTheExceptionThatEscapedExecute) {
  TTestThread thread(true, [](TTestThread&) { throw EReadError("Stream read error"); });
  thread.Start();
  // WaitFor returns normally although Execute threw. The exception is kept in the thread object
  // and must be fetched and rethrown to learn its type.
  thread.WaitFor();
  ASSERT_TRUE(thread.FatalException());
  try {
    std::rethrow_exception(thread.FatalException());
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(Thread, SynchronizeRunsOnTheMainThreadAndWaits) {
  std::vector<std::string> log;  // touched by both threads, one at a time
  bool onMainThread = false;
  TTestThread thread(true, [&](TTestThread& self) {
    self.Synchronize([&] {
      onMainThread = IsMainThread();
      log.push_back("synchronized");
    });
    log.push_back("after");
  });
  thread.Start();
  // The worker is blocked inside Synchronize until this loop serves it, so "synchronized" is
  // always logged before "after".
  ServeUntil([&] { return thread.Finished(); });
  thread.WaitFor();
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(log, (std::vector<std::string>{"synchronized", "after"}));
}

TEST(Thread, SynchronizeHandsTheMethodsExceptionBack) {
  TTestThread thread(true, [](TTestThread& self) {
    // The lambda throws on the main thread, yet the exception comes out of Synchronize on the
    // worker. Nothing catches it there, so it escapes Execute and ends up in FatalException.
    self.Synchronize([] { throw EConvertError("bad"); });
  });
  thread.Start();
  thread.WaitFor();  // serves the synchronised call meanwhile
  ASSERT_TRUE(thread.FatalException());
  EXPECT_THROW(std::rethrow_exception(thread.FatalException()), EConvertError);
}

TEST(Thread, WaitForOnTheMainThreadServesSynchronizeAndOnTerminate) {
  int calls = 0;
  bool terminatedOnMainThread = false;
  TThread* sender = nullptr;
  TTestThread thread(true, [&](TTestThread& self) {
    // The counter needs no lock, since each increment runs on the main thread and the worker waits
    // for one call to end before making the next.
    for (int i = 0; i < 3; ++i) self.Synchronize([&] { ++calls; });
  });
  thread.SetOnTerminate([&](TThread* t) {
    sender = t;
    terminatedOnMainThread = IsMainThread();
  });
  thread.Start();
  thread.WaitFor();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(sender, &thread);
  EXPECT_TRUE(terminatedOnMainThread);
}

TEST(Thread, SynchronizeOnTheMainThreadRunsAtOnce) {
  bool ran = false;
  TThread::Synchronize(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
  ran = false;
  TThread::Queue(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
  // Both calls ran at once on the calling thread, so nothing was left in the queue to serve.
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Thread, QueueDoesNotWaitAndRunsInOrder) {
  std::vector<int> order;
  std::atomic<int> wakes{0};
  TSimpleEvent queued;
  // The hook is called for each method queued from the worker, so its counter is atomic.
  SetWakeMainThread([&] { ++wakes; });
  TTestThread thread(true, [&](TTestThread&) {
    // The index is captured by value because these lambdas run long after the loop has ended.
    for (int i = 0; i < 3; ++i) TThread::Queue(nullptr, [&order, i] { order.push_back(i); });
    queued.SetEvent();
  });
  thread.Start();
  // Waits on an event and not on the thread, because WaitFor would serve the queue and order would
  // no longer be empty below. The limit of ten seconds keeps a failure from hanging the test.
  ASSERT_EQ(queued.WaitFor(10000), wrSignaled);  // nothing served meanwhile
  // The hook refers to a local counter, so it must be removed before the test returns.
  SetWakeMainThread(nullptr);
  EXPECT_EQ(wakes, 3);
  EXPECT_TRUE(order.empty());
  // One call runs all three methods and answers true because there was work. The second call finds
  // nothing and answers false.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(CheckSynchronize());
  thread.WaitFor();
}

TEST(Thread, AQueuedMethodThatThrowsLeavesTheRestPending) {
  std::vector<int> order;
  TSimpleEvent queued;
  TTestThread thread(true, [&](TTestThread&) {
    TThread::Queue(nullptr, [] { throw EAbort("stop"); });
    TThread::Queue(nullptr, [&] { order.push_back(1); });
    queued.SetEvent();
  });
  thread.Start();
  ASSERT_EQ(queued.WaitFor(10000), wrSignaled);
  // The method that throws is taken off the queue, and the exception ends this round. The second
  // method stays pending and runs at the next call, giving {1}.
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, std::vector<int>{1});
  thread.WaitFor();
}

TEST(Thread, MethodsQueuedForADestroyedThreadAreDropped) {
  int ran = 0;
  // Made on the heap so that another thread can delete it. On the main thread, the destructor's
  // WaitFor would serve the queue and both methods would run, giving 11. Here the first is dropped
  // with its thread and only the second counts, giving 10.
  auto* thread = new TTestThread(true, [&](TTestThread& self) {
    self.Queue([&] { ++ran; });  // belongs to the thread
    TThread::Queue(nullptr, [&] { ran += 10; });  // belongs to nobody
  });
  thread->Start();
  // Destroyed where nothing serves the main thread's queue.
  std::thread([thread] { delete thread; }).join();
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(ran, 10);
}

TEST(Thread, FreeOnTerminateDeletesItself) {
  TSimpleEvent deleted(true, false);
  // Derives from TThread directly, because TTestThread's destructor waits for the thread to
  // finish, and here the thread itself does the deleting.
  struct TSelfFreeing : TThread {
    explicit TSelfFreeing(TSimpleEvent& deleted) : TThread(true), FDeleted(deleted) {}
    // Setting the event is the only sign of the deletion that the test can observe without
    // touching the object.
    ~TSelfFreeing() override { FDeleted.SetEvent(); }
    void Execute() override {}
    TSimpleEvent& FDeleted;
  };
  auto* thread = new TSelfFreeing(deleted);
  thread->SetFreeOnTerminate(true);
  EXPECT_THROW(thread->WaitFor(), EThread);
  // From here on the pointer must not be used, as the thread may delete itself at any moment.
  thread->Start();
  EXPECT_EQ(deleted.WaitFor(Infinite), wrSignaled);
}

TEST(Thread, CheckSynchronizeBelongsToTheMainThread) {
  // Carries the exception out of the other thread, where letting it escape would end the whole
  // program.
  std::exception_ptr error;
  std::thread other([&] {
    try {
      CheckSynchronize();
    } catch (...) {
      error = std::current_exception();
    }
  });
  other.join();
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), EThread);
  EXPECT_TRUE(IsMainThread());
}

// The ids are kept once asked: a child made by fork, whose only thread is the one that
// forked, is its own main thread whichever thread that was.
TEST(Thread, AForkedChildIsItsOwnMainThread) {
  const auto childSeesItself = [] {
    // On Linux the first thread's id equals the process id, which gives the test an independent
    // value to compare with.
    ASSERT_EQ(MainThreadID(), TThreadID(getpid()));  // asked before the fork
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, 0 for success and 1 for failure. Using _exit keeps
    // it from running the test program's exit handlers or flushing output buffers copied from the
    // parent.
    if (child == 0) _exit(IsMainThread() && MainThreadID() == TThreadID(getpid()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  childSeesItself();
  // Starts as true so that the final check shows the worker really stored false. The second fork
  // starts from that worker, whose copy is then the child's only thread and must count as its main
  // one.
  bool workerWasMain = true;
  std::thread worker([&] {
    workerWasMain = IsMainThread();
    childSeesItself();
  });
  worker.join();
  EXPECT_FALSE(workerWasMain);
  EXPECT_TRUE(IsMainThread());
}

TEST(Thread, DestroyingARunningThreadTerminatesAndWaits) {
  // Execute touches no member of the derived object, so the base destructor may stop it.
  static std::atomic<bool> running, ended;
  // A local class can't use the automatic variables of the function around it, so the two flags
  // are static.
  struct TLooping : TThread {
    TLooping() : TThread(true) {}
    void Execute() override {
      running = true;
      while (!Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ended = true;
    }
  };
  {
    TLooping thread;
    thread.Start();
    while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Execute sets this flag as its last step, so it is true here only if the destructor waited for
  // the loop to end.
  EXPECT_TRUE(ended);
}

// A worker looping on a timed wait, counting its rounds; Round is set after each.
struct SuspendFixture {
  std::atomic<int> rounds{0};
  TSimpleEvent round{false, false};  // auto reset
  // Nothing sets this event, so each wait on it times out and serves as a pause of one
  // millisecond.
  TSimpleEvent never;
  // Declared last so that it is destroyed first: the worker has stopped before the counter and the
  // events it uses go away.
  TTestThread thread{true, [this](TTestThread& self) {
                       while (!self.Terminated()) {
                         never.WaitFor(1);
                         ++rounds;
                         round.SetEvent();
                       }
                     }};
  // No round goes by within a wait well past the worker's own (timed-out waits are its pace).
  bool Parked() {
    // Clears the signal of an earlier round, which would otherwise end the wait at once and make a
    // parked worker look busy.
    round.ResetEvent();
    const int before = rounds;
    return round.WaitFor(100) == wrTimeout && rounds == before;
  }
};

TEST(ThreadSuspension, ASuspendedWorkerMakesNoProgressUntilResumed) {
  SuspendFixture f;
  f.thread.Start();
  ASSERT_EQ(f.round.WaitFor(Infinite), wrSignaled);
  EXPECT_FALSE(f.thread.Suspended());
  f.thread.Suspend();
  EXPECT_TRUE(f.thread.Suspended());
  f.round.WaitFor(100);  // at most the round it was in finishes
  EXPECT_TRUE(f.Parked());
  EXPECT_THROW(f.thread.WaitFor(), EThread);  // it would never end
  f.thread.Resume();
  EXPECT_FALSE(f.thread.Suspended());
  EXPECT_EQ(f.round.WaitFor(Infinite), wrSignaled);
  f.thread.Suspend();
  f.thread.Suspend();  // twice is once: one Resume lets it go
  f.round.WaitFor(100);
  EXPECT_TRUE(f.Parked());
  f.thread.Resume();
  EXPECT_EQ(f.round.WaitFor(Infinite), wrSignaled);
  f.thread.SetPriority(tpLower);
  EXPECT_EQ(f.thread.Priority(), tpLower);
}

TEST(ThreadSuspension, SuspendAskedForInsideSynchronizeTakesEffectAfterTheCall) {
  std::atomic<bool> synchronized{false}, after{false};
  TSimpleEvent afterSet;
  TTestThread thread(true, [&](TTestThread& self) {
    self.Synchronize([&] {
      // Suspended() is true straight away, but the worker still has to leave Synchronize. It parks
      // after that and before the next line of its body, so after stays false until Resume.
      self.Suspend();  // on the main thread, while the worker waits in Synchronize
      synchronized = true;
    });
    after = true;
    afterSet.SetEvent();
  });
  thread.Start();
  // Waits for the flag and not for Finished, because the worker parks and would never finish while
  // this loop runs.
  ServeUntil([&] { return synchronized.load(); });
  EXPECT_TRUE(thread.Suspended());
  EXPECT_EQ(afterSet.WaitFor(100), wrTimeout);
  EXPECT_FALSE(after);
  thread.Resume();
  EXPECT_EQ(afterSet.WaitFor(Infinite), wrSignaled);
  thread.WaitFor();
  EXPECT_TRUE(after);
}

TEST(ThreadSuspension, AThreadSuspendingItselfParksAtOnce) {
  std::atomic<int> step{0};
  TTestThread thread(true, [&](TTestThread& self) {
    step = 1;
    self.Suspend();
    step = 2;
  });
  thread.Start();
  while (!thread.Suspended() || step != 1) std::this_thread::yield();
  TSimpleEvent never;
  // Used as a pause of 50 milliseconds, long enough for a worker that had not really parked to
  // reach step 2.
  never.WaitFor(50);
  EXPECT_EQ(step, 1);
  thread.Resume();
  thread.WaitFor();
  EXPECT_EQ(step, 2);
}

TEST(ThreadSuspension, DestroyingASuspendedThreadEndsItCleanly) {
  // Execute touches no member of the derived object, so the base destructor may stop it.
  static std::atomic<int> rounds;
  static std::atomic<bool> ended;
  static TSimpleEvent round(false, false);
  rounds = 0;
  ended = false;
  // A round of an earlier run of this test (a repeated run) may have left the event set, which
  // would let the thread be destroyed before its Execute began.
  round.ResetEvent();
  struct TWorker : TThread {
    TWorker() : TThread(true) {}
    void Execute() override {
      TSimpleEvent never;
      while (!Terminated()) {
        never.WaitFor(1);
        ++rounds;
        round.SetEvent();
      }
      ended = true;
    }
  };
  {
    TWorker thread;
    thread.Start();
    // Execute has to have begun before the thread is destroyed, since a thread terminated earlier
    // skips it and ended would stay false.
    ASSERT_EQ(round.WaitFor(Infinite), wrSignaled);
    // The destructor now meets a parked worker. For ended to become true it must wake the worker,
    // let it see Terminated and wait for the end.
    thread.Suspend();
  }
  EXPECT_TRUE(ended);
  // A thread created suspended and never started goes just as quietly.
  { TWorker unstarted; }
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  TCriticalSection section;
  section.Enter();
  // The section is now held twice by this thread, once through Enter and once through Acquire, so
  // it takes two releases before another thread can get in.
  section.Acquire();
  // The attempt needs its own thread, because the holder could always enter again. A successful
  // attempt is undone at once so that it does not affect later checks.
  auto tryFromOtherThread = [&] {
    bool entered = false;
    std::thread([&] {
      entered = section.TryEnter();
      if (entered) section.Leave();
    }).join();
    return entered;
  };
  EXPECT_FALSE(tryFromOtherThread());
  section.Release();
  EXPECT_FALSE(tryFromOtherThread());
  section.Leave();
  EXPECT_TRUE(tryFromOtherThread());
  EXPECT_TRUE(section.TryEnter());
  section.Leave();
}

TEST(Event, ManualAndAutoReset) {
  // Each row gives the results of two polls in a row. An auto-reset event that starts set answers
  // the first and is used up by it, so the second times out; a manual one that starts set answers
  // both.
  const struct {
    bool manual, initial;
    TWaitResult first, second;
  } cases[] = {
      {true, true, wrSignaled, wrSignaled},
      {false, true, wrSignaled, wrTimeout},
      {true, false, wrTimeout, wrTimeout},
      {false, false, wrTimeout, wrTimeout},
  };
  for (const auto& c : cases) {
    TSimpleEvent event(c.manual, c.initial);
    EXPECT_EQ(event.WaitFor(0), c.first) << c.manual << c.initial;
    EXPECT_EQ(event.WaitFor(0), c.second) << c.manual << c.initial;
    event.SetEvent();
    EXPECT_EQ(event.WaitFor(0), wrSignaled);
    // The poll just before has used up the signal of an auto-reset event, while a manual one stays
    // set until ResetEvent.
    EXPECT_EQ(event.WaitFor(0), c.manual ? wrSignaled : wrTimeout);
    event.ResetEvent();
    EXPECT_EQ(event.WaitFor(0), wrTimeout);
  }
  TSimpleEvent simple;
  EXPECT_EQ(simple.WaitFor(0), wrTimeout);
}

TEST(Event, WaitForTimesOutOrWakesWhenSet) {
  TSimpleEvent event;
  // The steady clock does not jump when the system time is changed. Only the lower limit is
  // checked, since a busy machine may wake the thread late.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(event.WaitFor(30), wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

  TSimpleEvent autoReset(false, false);
  // It does not matter whether the signal comes before or after the wait begins, because the event
  // stays set until a wait takes it.
  std::thread setter([&] { autoReset.SetEvent(); });
  EXPECT_EQ(autoReset.WaitFor(Infinite), wrSignaled);
  setter.join();
  // The one signal was taken by the wait above, so nothing is left for this poll.
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);
}

}  // namespace
}  // namespace gui
