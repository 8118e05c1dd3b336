// Threads held at their start gate, waited for through their handles, with their exit codes;
// critical sections and interlocked operations shared between threads.
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/kernel/CriticalSection.h"
#include "platform/win/kernel/Interlocked.h"
#include "platform/win/kernel/LastError.h"
#include "platform/win/kernel/ProcessThreads.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Messaging.h"

namespace win {
namespace {

// Threads made with CreateThread report through a structure passed as their parameter, and the
// tests wait on the handles before they trust what is in it. One handle is followed from its held
// state through the exit code to its closing. Two events then bring a critical section into a
// known state, and four threads race on a pair of counters. The structures live on the test's
// stack, so the waits must come before the test returns.
struct Runs {
  std::atomic<int> ran{0};
  std::atomic<DWORD> id{0};
};

// The exit code is 40 plus the number of runs so far: the first run ends with 41, a value that can
// only come from here.
DWORD Procedure(void* parameter) {
  auto* run = static_cast<Runs*>(parameter);
  run->id = GetCurrentThreadId();
  return DWORD(++run->ran + 40);
}

TEST(Threads, HeldThreadsStartWhenEveryHoldIsGone) {
  Runs run;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, Procedure, &run, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  // A timeout of zero only polls: the thread has its id already but cannot end while it is held.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // Suspending and resuming answer the hold count from before the call: 1 here, left by
  // CREATE_SUSPENDED, then 2 and 1 on the way down. The thread starts when the count reaches 0.
  EXPECT_EQ(SuspendThread(thread), 1u);  // a second hold before the start
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(ResumeThread(thread), 1u);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.ran, 1);
  EXPECT_EQ(run.id, id);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 41u);
  // Started: no hold any more, and nothing more to resume.
  EXPECT_EQ(SuspendThread(thread), DWORD(-1));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ResumeThread(thread), 0u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(CloseHandle(thread));
  // A closed handle answers -1, the failure value, where the finished but open thread above
  // answered 0 for "not held".
  EXPECT_EQ(ResumeThread(thread), DWORD(-1));
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Threads, UnheldThreadsRunAtOnceAndOutliveTheirHandles) {
  Runs run;
  HANDLE first = CreateThread(nullptr, 0, Procedure, &run, 0, nullptr);
  ASSERT_NE(first, nullptr);
  HANDLE both[] = {first, CreateThread(nullptr, 0, Procedure, &run, 0, nullptr)};
  // TRUE waits for both threads, so the count is final and must be 2 in whichever order they ran.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(run.ran, 2);
  for (HANDLE h : both) CloseHandle(h);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A thread counts as finished once its own clean-up is over: its message queue is gone when
// the handle is signalled.
TEST(Threads, TheHandleIsSignalledOnlyAfterTheThreadsQueueIsGone) {
  DWORD id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
        return 0;
      },
      nullptr, 0, &id);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // Tried straight after the wait, without a retry: a handle signalled before the queue was gone
  // could let this post succeed.
  EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
  CloseHandle(thread);
}

// The events serve the lock test alone. In the counting test, counter is changed by interlocked
// calls only and plain only inside the section.
struct Shared {
  CRITICAL_SECTION section;
  HANDLE held, release;
  LONG counter = 0;
  int plain = 0;
};

TEST(CriticalSections, OneHolderAtATimeWhoMayEnterAgain) {
  Shared shared;
  InitializeCriticalSection(&shared.section);
  // Both events are manual-reset and start unset. Once set they stay set, so it does not matter
  // whether the wait or the SetEvent comes first.
  shared.held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  shared.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE holder = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* s = static_cast<Shared*>(p);
        EnterCriticalSection(&s->section);
        // Two enters need two leaves; after the first leave the section still belongs to this
        // thread.
        EnterCriticalSection(&s->section);  // again, as its owner
        SetEvent(s->held);
        WaitForSingleObject(s->release, INFINITE);
        LeaveCriticalSection(&s->section);
        LeaveCriticalSection(&s->section);
        return 0;
      },
      &shared, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(shared.held, INFINITE), WAIT_OBJECT_0);
  // Tried from a thread other than the holder, which would be let in again. The held event
  // guarantees that both of its enters are done.
  EXPECT_FALSE(TryEnterCriticalSection(&shared.section));
  SetEvent(shared.release);
  EnterCriticalSection(&shared.section);  // waits for the holder's last leave
  EXPECT_TRUE(TryEnterCriticalSection(&shared.section));
  LeaveCriticalSection(&shared.section);
  LeaveCriticalSection(&shared.section);
  WaitForSingleObject(holder, INFINITE);
  for (HANDLE h : {holder, shared.held, shared.release}) CloseHandle(h);
  // Deleted only after the holder has ended and this thread has left as often as it entered.
  DeleteCriticalSection(&shared.section);
  EXPECT_EQ(shared.section.Lock, nullptr);
}

TEST(Interlocked, CountsAndSwapsAcrossThreads) {
  Shared shared;
  InitializeCriticalSection(&shared.section);
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i)
    threads.push_back(CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
          auto* s = static_cast<Shared*>(p);
          // Four threads with 10000 rounds each make 40000 in both counters; a single lost update
          // would leave one lower.
          for (int n = 0; n < 10000; ++n) {
            InterlockedIncrement(&s->counter);
            EnterCriticalSection(&s->section);
            ++s->plain;
            LeaveCriticalSection(&s->section);
          }
          return 0;
        },
        &shared, 0, nullptr));
  // All threads must be over before the section they use is deleted and the counters are read.
  EXPECT_EQ(WaitForMultipleObjects(DWORD(threads.size()), threads.data(), TRUE, INFINITE), WAIT_OBJECT_0);
  for (HANDLE h : threads) CloseHandle(h);
  DeleteCriticalSection(&shared.section);
  EXPECT_EQ(shared.counter, 40000);
  EXPECT_EQ(shared.plain, 40000);

  LONG value = 5;
  // The decrement answers the new value, the exchanges the old one: 5 becomes 4, then 4 is
  // answered while 9 is stored.
  EXPECT_EQ(InterlockedDecrement(&value), 4);
  EXPECT_EQ(InterlockedExchange(&value, 9), 4);
  // The new value comes before the one compared with: 9 is not 8, so 1 is not stored until the
  // call that compares with 9.
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);  // no match: unchanged
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace win
